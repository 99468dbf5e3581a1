// SPDX-License-Identifier: MIT
// The ALSA capture on devices made for it: ALSA's null device (silence, as
// fast as it is read), behind a plugin that takes one container only, and a
// device that never delivers a frame. The capture holds exactly the frames
// asked for in the program's format, refuses what the device cannot record
// with a reason, and ends a stalled capture with its reason within seconds.
#include "platform/alsa/alsa_capture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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
        << "pcm.only_S32_LE { type only_format slave.pcm \"null\" format S32_LE }\n"
        << "pcm.holding { type fixed_buffer format S16_LE bytes 33604 }\n";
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

  static std::string MakeDir() {
    std::string name = ::testing::TempDir() + "tonegen-capture-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "no scratch folder: " << name;
    return name;
  }

  const std::string dir_ = MakeDir();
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
    EXPECT_EQ(progress.ulFrames, 10001u);
    const CapturedSound sound = capture.StopCapture();
    EXPECT_EQ(sound.failure, "");
    ASSERT_EQ(sound.frames.size(), 10001u * c.frameBytes) << c.device;
    // ALSA's null device read directly gives zero bytes, whatever the
    // format; behind a plugin, what its buffer happened to hold.
    if (std::string(c.device) == "null") {
      EXPECT_EQ(std::count(sound.frames.begin(), sound.frames.end(), 0),
                static_cast<long>(sound.frames.size()));
    }
  }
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
  EXPECT_EQ(progress.ulFrames, 0u);
  const CapturedSound sound = capture.StopCapture();
  EXPECT_EQ(sound.failure, "the capture from holding stopped delivering: nothing came for 2 s");
  EXPECT_LT(Clock::now() - start, 4s);
  // Stopped early, a capture ends at once with what it has, without a failure.
  ASSERT_EQ(capture.StartCapture("holding", {16, 2, 48000}, 48000), "");
  const auto stop = Clock::now();
  EXPECT_EQ(capture.StopCapture().failure, "");
  EXPECT_LT(Clock::now() - stop, 1s);
}

}  // namespace
