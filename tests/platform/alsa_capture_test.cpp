// SPDX-License-Identifier: MIT
// The ALSA capture on devices made for it: ALSA's null device (silence, as
// fast as it is read), behind a plugin that takes one container only, ALSA's
// file plugin giving the samples of a file as if recorded, and a device that
// never delivers a frame. The capture hands over exactly the frames asked for
// in the program's format, each sample the value the device recorded, in
// order however often it is taken, in a ring that fails the capture when its
// reader leaves it full; it refuses what the device cannot record with a
// reason, and ends a stalled capture with its reason within seconds.
#include "platform/alsa/alsa_capture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class AlsaCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ALSA_CONFIG_PATH");
    const std::string config = dir_ + "/asound.conf";
    std::ofstream out(config);
    out << "<" << (base != nullptr && *base != '\0' ? base : "/usr/share/alsa/alsa.conf") << ">\n"
        << "pcm_type.only_format { lib \"" << ONLY_FORMAT_PLUGIN << "\" }\n"
        << "pcm_type.fixed_buffer { lib \"" << FIXED_BUFFER_PLUGIN << "\" }\n"
        << "pcm.holding { type fixed_buffer format S16_LE bytes 33604 }\n"
        // A device that records the samples of recorded_, in the format asked,
        // and the same for devices that take one container only.
        << "pcm.recorded { type file slave.pcm \"null\" file \"/dev/null\" infile \""
        << recorded_ << "\" }\n"
        // The same, 20 ms for each read: the ring is taken while it fills.
        << "pcm.slow { type only_format slave.pcm \"null\" format S16_LE delay 20 }\n"
        << "pcm.recorded_slowly { type file slave.pcm \"slow\" file \"/dev/null\" infile \""
        << recorded_ << "\" }\n"
;
    for (const char* container : {"S32_LE", "S24_LE", "S16_LE"}) {
      out << "pcm.only_" << container << " { type only_format slave.pcm \"null\" format "
          << container << " }\n"
          << "pcm.recorded_" << container << " { type file slave.pcm \"only_" << container
          << "\" file \"/dev/null\" infile \"" << recorded_ << "\" }\n";
    }
    out.close();
    previous_ = std::getenv("ALSA_CONFIG_PATH") != nullptr ? std::getenv("ALSA_CONFIG_PATH") : "";
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  void TearDown() override {
    AlsaAudioCapture().StopCapture();
    if (previous_.empty())
      unsetenv("ALSA_CONFIG_PATH");
    else
      setenv("ALSA_CONFIG_PATH", previous_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }

  // Waits, a bounded time, for the capture to end.
  static CaptureProgress Ended() {
    const auto limit = Clock::now() + 5s;
    CaptureProgress progress = AlsaAudioCapture().CaptureSoFar();
    while (!progress.bEnded && Clock::now() < limit) {
      std::this_thread::sleep_for(10ms);
      progress = AlsaAudioCapture().CaptureSoFar();
    }
    return progress;
  }

  // Everything the capture hands over once it has ended and stopped.
  static std::vector<BYTE> TakeAll(AudioCapture& capture) {
    std::vector<BYTE> frames;
    capture.TakeCaptured(&frames);
    return frames;
  }

  void Record(const std::vector<BYTE>& bytes) const {
    std::ofstream(recorded_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  static std::string MakeDir() {
    std::string name = ::testing::TempDir() + "tonegen-capture-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "no scratch folder: " << name;
    return name;
  }

  const std::string dir_ = MakeDir();
  const std::string recorded_ = dir_ + "/recorded.raw";
  std::string previous_;
};

TEST_F(AlsaCaptureTest, HoldsExactlyTheFramesAskedForInTheProgramsFormat) {
  struct Case {
    const char* device;
    CaptureFormat format;
    ULONG frameBytes;
  };
  // 24-bit samples from a device that takes only S32_LE come back packed.
  for (const Case& c : {Case{"null", {16, 2, 48000}, 4}, Case{"only_S32_LE", {24, 2, 48000}, 6},
                        Case{"null", {8, 1, 8000}, 1}}) {
    AudioCapture& capture = AlsaAudioCapture();
    ASSERT_EQ(capture.StartCapture(c.device, c.format, 10001), "") << c.device;
    const CaptureProgress progress = Ended();
    EXPECT_TRUE(progress.bEnded);
    EXPECT_FALSE(progress.bFailed);
    EXPECT_EQ(progress.ullFrames, 10001u);
    EXPECT_EQ(capture.StopCapture(), "");
    const std::vector<BYTE> frames = TakeAll(capture);
    ASSERT_EQ(frames.size(), 10001u * c.frameBytes) << c.device;
    EXPECT_TRUE(TakeAll(capture).empty()) << c.device << ": handed over twice";
    // ALSA's null device read directly gives zero bytes, whatever the
    // format; behind a plugin, what its buffer happened to hold.
    if (std::string(c.device) == "null") {
      EXPECT_EQ(std::count(frames.begin(), frames.end(), 0), static_cast<long>(frames.size()));
    }
  }
}

// The signed value of sample (frame, channel) at `bits` bits: the extremes in
// turn on every channel, and between them values that change from sample to
// sample.
std::int64_t SampleValue(ULONG bits, std::size_t frame, ULONG channel) {
  const std::int64_t most = (std::int64_t{1} << (bits - 1)) - 1;
  const std::int64_t extremes[] = {-most - 1, most, -1, 0, 1};
  if (frame % 2 == 0) return extremes[(frame / 2 + channel) % 5];
  const std::uint64_t mixed = (frame * 7919 + channel * 104729) * 2654435761u;
  return static_cast<std::int64_t>(mixed % static_cast<std::uint64_t>(2 * most + 2)) - most - 1;
}

void AppendLittleEndian(std::vector<BYTE>& bytes, std::uint64_t value, ULONG count) {
  for (ULONG i = 0; i < count; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Every sample of every frame and channel comes back as the value the device
// recorded in its container, whatever else the container held (a device's
// own low bits, a top byte that is no sign extension), across several reads.
TEST_F(AlsaCaptureTest, GivesBackEverySampleTheDeviceRecordedInTheProgramsFormat) {
  struct Case {
    const char* device;
    CaptureFormat format;
    ULONG containerBytes;  // of one sample as the device gives it
    ULONG shift;           // the bits below the value in the container
  };
  constexpr std::size_t kFrames = 10001;
  for (const Case& c : {Case{"recorded_S32_LE", {24, 2, 48000}, 4, 8},
                        Case{"recorded_S32_LE", {24, 3, 44100}, 4, 8},
                        Case{"recorded_S24_LE", {24, 2, 96000}, 4, 0},
                        Case{"recorded_S16_LE", {8, 2, 8000}, 2, 8},
                        Case{"recorded", {16, 2, 48000}, 2, 0},
                        Case{"recorded", {24, 1, 48000}, 3, 0}}) {
    const ULONG bits = c.format.ulBitsPerSample;
    const ULONG channels = c.format.ulChannels;
    std::vector<BYTE> recorded, expected;
    for (std::size_t frame = 0; frame < kFrames; ++frame) {
      for (ULONG channel = 0; channel < channels; ++channel) {
        const std::int64_t value = SampleValue(bits, frame, channel);
        const std::uint64_t valueBits = static_cast<std::uint64_t>(value) & ((1ULL << bits) - 1);
        // What the container holds beyond the value: never 0, seldom a sign extension.
        const std::uint64_t beyond = 1 + (frame * 3 + channel) % 255;
        const std::uint64_t below = beyond & ((1ULL << c.shift) - 1);
        const ULONG top = bits + c.shift;
        const std::uint64_t above = c.containerBytes * 8 > top ? beyond << top : 0;
        AppendLittleEndian(recorded, above | valueBits << c.shift | below, c.containerBytes);
        // The program's 8-bit samples are unsigned, offset by 128.
        const auto program = bits == 8 ? static_cast<std::uint64_t>(value + 128) : valueBits;
        AppendLittleEndian(expected, program, bits / 8);
      }
    }
    Record(recorded);
    const std::string name = std::string(c.device) + ", " + std::to_string(bits) + "-bit, " +
                             std::to_string(channels) + " channels";

    AudioCapture& capture = AlsaAudioCapture();
    ASSERT_EQ(capture.StartCapture(c.device, c.format, kFrames), "") << name;
    EXPECT_TRUE(Ended().bEnded) << name;
    EXPECT_EQ(capture.StopCapture(), "") << name;
    const std::vector<BYTE> frames = TakeAll(capture);
    ASSERT_EQ(frames.size(), expected.size()) << name;
    const auto wrong = std::mismatch(frames.begin(), frames.end(), expected.begin());
    if (wrong.first != frames.end()) {
      const auto sample = static_cast<std::size_t>(wrong.first - frames.begin()) / (bits / 8);
      ADD_FAILURE() << name << ": frame " << sample / channels << ", channel "
                    << sample % channels + 1 << " is not the value recorded";
    }
  }
}

// 16-bit mono samples that count up from `first`, wrapping.
std::vector<BYTE> CountingSamples(std::size_t first, std::size_t count) {
  std::vector<BYTE> bytes;
  for (std::size_t i = first; i < first + count; ++i) AppendLittleEndian(bytes, i & 0xFFFF, 2);
  return bytes;
}

// The ring holds 10 s (80000 frames at 8000 Hz): a capture of more, taken as
// it goes, comes out whole and in order across the ring's wraps; one left
// untaken fails once the ring is full, and what it holds is the start.
TEST_F(AlsaCaptureTest, HandsOverACaptureLongerThanItsRingInOrderAndFailsWhenNotTaken) {
  constexpr std::size_t kFrames = 200000, kRingFrames = 80000;
  Record(CountingSamples(0, kFrames));
  AudioCapture& capture = AlsaAudioCapture();
  ASSERT_EQ(capture.StartCapture("recorded_slowly", {16, 1, 8000}, kFrames), "");
  std::vector<BYTE> all, taken;
  const auto limit = Clock::now() + 20s;
  while (!capture.CaptureSoFar().bEnded && Clock::now() < limit) {
    capture.TakeCaptured(&taken);
    EXPECT_EQ(taken.size() % 2, 0u);
    all.insert(all.end(), taken.begin(), taken.end());
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(capture.StopCapture(), "");
  capture.TakeCaptured(&taken);
  all.insert(all.end(), taken.begin(), taken.end());
  EXPECT_TRUE(all == CountingSamples(0, kFrames)) << all.size() / 2 << " frames";

  ASSERT_EQ(capture.StartCapture("recorded", {16, 1, 8000}, kFrames), "");
  const CaptureProgress progress = Ended();
  EXPECT_TRUE(progress.bFailed);
  EXPECT_EQ(capture.StopCapture(),
            "the capture from recorded was not taken in time: the comparison fell behind it");
  // Whole reads (4096 frames) up to the ring's size.
  const std::vector<BYTE> held = TakeAll(capture);
  EXPECT_GT(held.size() / 2, kRingFrames - 4096);
  EXPECT_LE(held.size() / 2, kRingFrames);
  EXPECT_TRUE(held == CountingSamples(0, held.size() / 2));
}

TEST_F(AlsaCaptureTest, RefusesWhatItCannotOpenOrRecordWithAReason) {
  AudioCapture& capture = AlsaAudioCapture();
  EXPECT_EQ(capture.StartCapture("no_such_device", {16, 2, 48000}, 100),
            "the capture device no_such_device cannot be opened: Unknown PCM no_such_device");
  EXPECT_EQ(capture.StartCapture("holding", {24, 2, 48000}, 100),
            "the capture device holding cannot record 24-bit samples; it takes 8 or 16 bits.");
  EXPECT_EQ(capture.StartCapture("holding", {16, 2, 400}, 100).find("cannot record at 400 Hz"),
            27u);
  EXPECT_TRUE(capture.CaptureSoFar().bEnded);  // nothing runs
}

TEST_F(AlsaCaptureTest, ACaptureThatDeliversNothingEndsWithItsReasonWithinSeconds) {
  AudioCapture& capture = AlsaAudioCapture();
  const auto start = Clock::now();
  ASSERT_EQ(capture.StartCapture("holding", {16, 2, 48000}, 48000), "");
  const CaptureProgress progress = Ended();
  EXPECT_TRUE(progress.bFailed);
  EXPECT_EQ(progress.ullFrames, 0u);
  EXPECT_EQ(capture.StopCapture(), "the capture from holding stopped delivering: nothing came for 2 s");
  EXPECT_LT(Clock::now() - start, 4s);
  // Stopped early, a capture ends at once with what it has, without a failure.
  ASSERT_EQ(capture.StartCapture("holding", {16, 2, 48000}, 48000), "");
  const auto stop = Clock::now();
  EXPECT_EQ(capture.StopCapture(), "");
  EXPECT_LT(Clock::now() - stop, 1s);
}

}  // namespace
