// SPDX-License-Identifier: MIT
// The ALSA mixer on devices that keep what they are given: ALSA's file plugin
// in front of null, alone or behind a plugin that takes only some sample
// formats. Checks the bytes the device got: the same sample values in the
// container it takes (the first that holds them, of those it offers), after
// a lead-in of true silence; that each channel reaches the device's channel
// of its speaker, as the device's map says or, without one, in ALSA's order;
// that a device taking 24-bit samples in mono only
// refuses them in stereo; that a device holding a tail shorter than its buffer
// is started, one holding nothing never; and that releasing the buffers while
// the device is still reading one never frees it under the reader (ASan
// watches this one).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "event_log.h"
#include "mixer_playback.h"
#include "platform/alsa/alsa_pcm.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/alsa/pcm_format.h"

namespace {

using namespace std::chrono_literals;

// The configuration the tests were started with (in a cross build, a copy
// of the system's without the host's plugin hooks), or the system's.
const std::string kBaseConfig = [] {
  const char* path = std::getenv("ALSA_CONFIG_PATH");
  return std::string(path != nullptr && *path != '\0' ? path : "/usr/share/alsa/alsa.conf");
}();

// An ALSA configuration of its own: the base one, and devices that write what
// they get into device.raw: "bytes" reports no channel map, "alsa_order"
// reports ALSA's order of six channels, "settable" too but takes any order of
// them asked for, and those that take only some formats report the WAVE
// order. "slow" takes 100 ms over each transfer;
// "S24_LE_or_S32_LE" takes both containers; "mono_24" takes 16-bit samples in
// stereo but 24-bit ones (in S24_LE or S32_LE) in mono only; it and "holding"
// never play what they are given.
class DeviceBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventLog::Clear();
    const std::string config = dir_ + "/asound.conf";
    std::ofstream out(config);
    const std::string file = "file \"" + raw_ + "\" format raw";
    out << "<" << kBaseConfig << ">\n"
        << "pcm_type.only_format { lib \"" << ONLY_FORMAT_PLUGIN << "\" }\n"
        << "pcm_type.fixed_buffer { lib \"" << FIXED_BUFFER_PLUGIN << "\" }\n"
        << "pcm_type.channel_map { lib \"" << CHANNEL_MAP_PLUGIN << "\" }\n"
        << "pcm.wave_order { type channel_map slave.pcm \"null\" chmap [ \"MONO\" \"FL,FR\" "
        << "\"FL,FR,FC\" \"FL,FR,RL,RR\" \"FL,FR,FC,RL,RR\" \"FL,FR,FC,LFE,RL,RR\" "
        << "\"FL,FR,FC,LFE,RC,SL,SR\" \"FL,FR,FC,LFE,RL,RR,SL,SR\" ] }\n"
        << "pcm.bytes { type file slave.pcm \"null\" " << file << " }\n"
        << "pcm.alsa_order { type file slave.pcm { type channel_map slave.pcm \"null\" "
        << "chmap \"FL,FR,RL,RR,FC,LFE\" } " << file << " }\n"
        << "pcm.settable { type file slave.pcm { type channel_map slave.pcm \"null\" "
        << "chmap \"FL,FR,RL,RR,FC,LFE\" settable true } " << file << " }\n";
    for (const char* format : {"S16_LE", "S24_LE", "S32_LE"}) {
      out << "pcm.only_" << format << " { type file slave.pcm { type only_format slave.pcm "
          << "\"wave_order\" format " << format << " } " << file << " }\n";
    }
    out << "pcm.S24_LE_or_S32_LE { type file slave.pcm { type only_format slave.pcm \"wave_order\" "
        << "format [S32_LE S24_LE] } " << file << " }\n"
        << "pcm.mono_24 { type fixed_buffer format [S16_LE S24_LE S32_LE] bytes 33604 }\n"
        << "pcm.holding { type fixed_buffer format S16_LE bytes 33604 }\n";
    out << "pcm.slow { type file slave.pcm { type only_format slave.pcm \"null\" format S16_LE "
        << "delay 100 } " << file << " }\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<BYTE> DeviceBytes() const {
    std::ifstream in(raw_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Tests run side by side: each has a folder of its own.
  static std::string MakeDir() {
    std::string name = ::testing::TempDir() + "tonegen-device-bytes-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "no scratch folder: " << name;
    return name;
  }

  const std::string dir_ = MakeDir();
  const std::string raw_ = dir_ + "/device.raw";
  ScopedEnv config_{"ALSA_CONFIG_PATH", (dir_ + "/asound.conf").c_str()};
};

// The value of a program sample: 8-bit unsigned around 0x80, 24-bit packed.
std::int64_t ProgramValue(const BYTE* p, ULONG bits) {
  if (bits == 8) return p[0] - 128;
  if (bits == 16) return static_cast<std::int16_t>(p[0] | p[1] << 8);
  std::int64_t v = p[0] + p[1] * 256 + p[2] * 65536;
  return v >= 1 << 23 ? v - (1 << 24) : v;
}

// The value a device sample holds in its container.
std::int64_t ContainerValue(const BYTE* p, const std::string& format) {
  if (format == "S16_LE") {
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

struct ContainerCase {
  const char* pcm;
  const char* format;  // the container the device gets
  ULONG bits, channels;
  std::int64_t scale;  // the container's value per program value
};

void PrintTo(const ContainerCase& c, std::ostream* os) {
  *os << c.bits << "-bit, " << c.channels << " channel(s), on " << c.pcm << " into " << c.format;
}

class ContainerTest : public DeviceBytesTest,
                      public ::testing::WithParamInterface<ContainerCase> {};

// Two buffers of extremes and a ramp, then the device's bytes: a lead-in of
// zeros, then each sample's value times the container's scale, nothing else.
TEST_P(ContainerTest, DeviceGetsTheSameValuesAfterTrueSilence) {
  const ContainerCase c = GetParam();
  ScopedEnv bind("AMPMIX05", c.pcm);
  {
    Playback playback("Ampmix05");
    ASSERT_EQ(playback.Open(), 0U);
    ASSERT_EQ(playback.SetUp(c.bits, c.channels, 48000), 0U) << ErrorText(MIXERR_UNSUPPORTED_BITS);
    ASSERT_EQ(playback.Allocate(), 0U);
    const ULONG bytes = playback.setup.ulBufferSize;
    static const BYTE kExtremes[] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80,
                                     0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x80, 0x7F, 0xFF};
    for (int b = 0; b < 2; ++b) {
      auto* samples = static_cast<BYTE*>(playback.ring[b].pBuffer);
      for (ULONG i = 0; i < bytes; ++i) samples[i] = static_cast<BYTE>(i * 37 + b * 101 + 5);
      std::memcpy(samples, kExtremes, sizeof kExtremes);
    }
    ASSERT_EQ(playback.Write(&playback.ring[0]), 0U);
    ASSERT_EQ(playback.Write(&playback.ring[1]), 0U);
    ASSERT_TRUE(EventLog::WaitFor(2));
    std::vector<std::int64_t> expected;
    for (int b = 0; b < 2; ++b) {
      const auto* samples = static_cast<const BYTE*>(playback.ring[b].pBuffer);
      for (ULONG i = 0; i < bytes; i += c.bits / 8)
        expected.push_back(ProgramValue(samples + i, c.bits) * c.scale);
    }
    ASSERT_EQ(playback.Close(), 0U);  // the file device writes out what it holds

    const std::vector<BYTE> got = DeviceBytes();
    const std::size_t width = std::string(c.format) == "S16_LE" ? 2 : 4;
    const std::size_t played = expected.size() * width;
    ASSERT_GT(got.size(), played) << "a lead-in comes first";
    const std::size_t leadIn = got.size() - played;
    EXPECT_EQ(leadIn % (width * c.channels), 0U);
    EXPECT_GE(leadIn / (width * c.channels), 480U) << "at least 10 ms of lead-in";
    EXPECT_EQ(std::vector<BYTE>(got.begin(), got.begin() + leadIn), std::vector<BYTE>(leadIn, 0))
        << "the lead-in is true silence in the container";
    std::size_t wrong = 0;
    for (std::size_t s = 0; s < expected.size(); ++s) {
      if (ContainerValue(&got[leadIn + s * width], c.format) != expected[s] && wrong++ < 5)
        ADD_FAILURE() << "sample " << s << ": "
                      << ContainerValue(&got[leadIn + s * width], c.format) << ", not "
                      << expected[s];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ContainerTest,
    ::testing::Values(ContainerCase{"only_S24_LE", "S24_LE", 24, 1, 1},
                      ContainerCase{"only_S24_LE", "S24_LE", 24, 2, 1},
                      ContainerCase{"only_S32_LE", "S32_LE", 24, 1, 256},
                      ContainerCase{"only_S32_LE", "S32_LE", 24, 2, 256},
                      ContainerCase{"only_S32_LE", "S32_LE", 16, 2, 65536},
                      ContainerCase{"only_S16_LE", "S16_LE", 8, 1, 256},
                      ContainerCase{"only_S16_LE", "S16_LE", 8, 2, 256},
                      // Every channel of wider frames, in its own place.
                      ContainerCase{"only_S24_LE", "S24_LE", 24, 3, 1},
                      ContainerCase{"only_S32_LE", "S32_LE", 24, 6, 256},
                      ContainerCase{"only_S16_LE", "S16_LE", 8, 8, 256},
                      ContainerCase{"only_S32_LE", "S32_LE", 24, 8, 256},
                      // Of two containers, the one that holds the samples as they are.
                      ContainerCase{"S24_LE_or_S32_LE", "S24_LE", 24, 1, 1},
                      ContainerCase{"S24_LE_or_S32_LE", "S24_LE", 24, 2, 1}),
    [](const ::testing::TestParamInfo<ContainerCase>& info) {
      return std::to_string(info.param.bits) + "bit_" + std::to_string(info.param.channels) +
             "ch_on_" + info.param.pcm;
    });

// Six channels, each sample naming its channel, on a device without a map,
// one in ALSA's order, one set from it to the WAVE order, and one in the WAVE
// order: each device channel gets the tone's channel of its speaker.
TEST_F(DeviceBytesTest, EachChannelReachesTheDevicesChannelOfItsSpeaker) {
  struct Case {
    const char* pcm;
    const char* format;
    int toneChannelOfDevice[6];
  };
  const Case cases[] = {{"bytes", "S16_LE", {0, 1, 4, 5, 2, 3}},
                        {"alsa_order", "S16_LE", {0, 1, 4, 5, 2, 3}},
                        {"settable", "S16_LE", {0, 1, 2, 3, 4, 5}},
                        {"only_S16_LE", "S16_LE", {0, 1, 2, 3, 4, 5}},
                        {"only_S32_LE", "S32_LE", {0, 1, 2, 3, 4, 5}}};
  for (const Case& c : cases) {
    std::filesystem::remove(raw_);
    EventLog::Clear();
    ScopedEnv bind("AMPMIX05", c.pcm);
    const ULONG bits = std::string(c.format) == "S16_LE" ? 16 : 24;
    Playback playback("Ampmix05");
    ASSERT_EQ(playback.Open(), 0U);
    ASSERT_EQ(playback.SetUp(bits, 6, 48000), 0U);
    ASSERT_EQ(playback.Allocate(), 0U);
    const ULONG bytes = playback.setup.ulBufferSize, sampleBytes = bits / 8;
    for (int b = 0; b < 2; ++b) {
      auto* samples = static_cast<BYTE*>(playback.ring[b].pBuffer);
      for (ULONG i = 0; i < bytes / sampleBytes; ++i) {
        // The channel (1 to 6) in the top byte of every sample.
        std::memset(samples + i * sampleBytes, 0, sampleBytes);
        samples[i * sampleBytes + sampleBytes - 1] = static_cast<BYTE>(i % 6 + 1);
      }
    }
    ASSERT_EQ(playback.Write(&playback.ring[0]), 0U);
    ASSERT_EQ(playback.Write(&playback.ring[1]), 0U);
    ASSERT_TRUE(EventLog::WaitFor(2));
    ASSERT_EQ(playback.Close(), 0U);

    const std::vector<BYTE> got = DeviceBytes();
    const std::size_t width = std::string(c.format) == "S16_LE" ? 2 : 4;
    const std::size_t played = 2 * bytes / sampleBytes * width;
    // After the lead-in's silence, every sample holds its channel.
    std::size_t start = 0;
    while (start < got.size() && got[start] == 0) ++start;
    start -= start % (width * 6);
    ASSERT_GE(got.size() - start, played) << c.pcm;
    std::size_t wrong = 0;
    for (std::size_t s = 0; s < played / width; ++s) {
      const BYTE top = got[start + s * width + width - 1];
      if (top != c.toneChannelOfDevice[s % 6] + 1 && wrong++ < 3) {
        ADD_FAILURE() << c.pcm << ": device channel " << s % 6 << " got tone channel " << +top;
      }
    }
  }
}

// What no container holds is refused, with the widths the device can play.
TEST_F(DeviceBytesTest, RefusalsNameTheWidthsTheDeviceCanPlayInSomeContainer) {
  struct Case {
    const char* pcm;
    ULONG bits;
    const char* text;
  };
  const Case cases[] = {
      {"only_S24_LE", 16, "Ampmix05 cannot play 16-bit samples; it takes 24 bits."},
      {"only_S24_LE", 32, "Ampmix05 cannot play 32-bit samples; it takes 24 bits."},
      {"only_S32_LE", 8, "Ampmix05 cannot play 8-bit samples; it takes 16, 24 or 32 bits."},
      {"only_S16_LE", 24, "Ampmix05 cannot play 24-bit samples; it takes 8 or 16 bits."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedEnv bind("AMPMIX05", c.pcm);
    Playback playback("Ampmix05");
    ASSERT_EQ(playback.Open(), 0U);
    EXPECT_EQ(playback.SetUp(c.bits), MIXERR_UNSUPPORTED_BITS);
    EXPECT_EQ(ErrorText(MIXERR_UNSUPPORTED_BITS), c.text);
  }
}

// Where a device takes the channels only with some formats, the refusal
// comes from the container of the samples, never from a format that could
// take the channels but not the samples.
TEST_F(DeviceBytesTest, ChannelsAreRefusedWhereNoContainerOfTheSamplesTakesThem) {
  ScopedEnv bind("AMPMIX05", "mono_24");
  struct Case {
    ULONG bits, channels;
    ULONG result;
  };
  for (const Case& c : {Case{24, 2, MIXERR_UNSUPPORTED_CHANNELS}, Case{24, 1, 0}, Case{16, 2, 0}}) {
    SCOPED_TRACE(std::to_string(c.bits) + "-bit, " + std::to_string(c.channels) + " channel(s)");
    Playback playback("Ampmix05");
    ASSERT_EQ(playback.Open(), 0U);
    EXPECT_EQ(playback.SetUp(c.bits, c.channels), c.result);
    if (c.result != 0) {
      EXPECT_EQ(ErrorText(c.result), "Ampmix05 cannot play 2 channels; it takes 1.");
    }
  }
}

// The end of a stream shorter than the device's buffer never fills it, so the
// device does not start by itself: it is started by hand, but only when it
// holds frames, for an empty device would only run dry.
TEST_F(DeviceBytesTest, AHeldTailIsStartedAnEmptyDeviceNever) {
  const DeviceBinding binding{"Ampmix05", "holding"};
  std::unique_ptr<AlsaPcm> pcm;
  ASSERT_EQ(AlsaPcm::Open(binding, &pcm), 0U);
  PcmLayout layout;
  ASSERT_EQ(SetUpPcm(pcm->Handle(), binding, 16, 2, 48000, &layout), 0U);
  pcm->SetSizes(layout.ringFrames, layout.periodFrames, layout.ulFramesPerSecond);
  ASSERT_EQ(snd_pcm_prepare(pcm->Handle()), 0);

  pcm->StartHeld();
  EXPECT_EQ(snd_pcm_state(pcm->Handle()), SND_PCM_STATE_PREPARED) << "started empty";
  const std::vector<BYTE> frames(100 * layout.ulFrameBytes);
  ASSERT_EQ(pcm->Write(frames.data(), 100), 100);
  EXPECT_EQ(snd_pcm_state(pcm->Handle()), SND_PCM_STATE_PREPARED) << "started before it is full";
  pcm->StartHeld();
  EXPECT_EQ(snd_pcm_state(pcm->Handle()), SND_PCM_STATE_RUNNING);
}

// The mixer thread is inside the device's slow read of a buffer when the
// buffers are released: they may go only once the thread has stopped.
TEST_F(DeviceBytesTest, ReleasingTheBuffersWhileTheDeviceReadsOneWaitsForTheReader) {
  ScopedEnv bind("AMPMIX05", "slow");
  Playback playback("Ampmix05");
  playback.StartAll();
  for (auto& buffer : playback.ring) ASSERT_EQ(playback.Write(&buffer), 0U);
  // The lead-in takes the first 100 ms; then the thread hands the device the
  // queued buffers, and the device reads them 100 ms later.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(playback.Deallocate(), 0U);
  EXPECT_LT(EventLog::Events().size(), 8U);
  EXPECT_EQ(playback.DeInit(), 0U);
  EXPECT_EQ(playback.Close(), 0U);
}

}  // namespace
