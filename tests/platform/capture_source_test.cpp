// SPDX-License-Identifier: MIT
// What a capture device is, from ALSA's configuration alone (nothing is
// opened): its definition followed down plugins' slaves, an asym device's
// capture side and definitions in place, to the device that records, and a
// name on the way that says monitor.
#include "platform/alsa/capture_source.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(CaptureSourceTest, FollowsTheDefinitionToTheDeviceThatRecords) {
  const std::string config = ::testing::TempDir() + "tonegen-capture-source.conf";
  const char* before = std::getenv("ALSA_CONFIG_PATH");
  const std::string previous = before != nullptr ? before : "";
  std::ofstream(config) << "<" << (previous.empty() ? "/usr/share/alsa/alsa.conf" : previous) << ">\n"
                        << "pcm.server_monitor { type plug slave.pcm { type pulse device "
                           "\"alsa_output.usb.monitor\" } }\n"
                        << "pcm.server_input { type pulse device \"alsa_input.usb\" }\n"
                        << "pcm.graph { type pipewire }\n"
                        << "pcm.both_ways { type asym playback.pcm \"null\" capture.pcm "
                           "\"server_monitor\" }\n"
                        << "pcm.mixed { type route slave.pcm \"both_ways\" ttable.0.0 1 }\n"
                        << "pcm.looped { type plug slave.pcm \"hw:Loopback,1\" }\n";
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  snd_config_update_free_global();
  struct Case {
    const char* device;
    const char* type;
    bool bMonitor;
  };
  for (const Case& c : {Case{"server_monitor", "pulse", true}, Case{"plug:server_monitor", "pulse", true},
                        Case{"mixed", "pulse", true}, Case{"server_input", "pulse", false},
                        Case{"graph", "pipewire", false}, Case{"looped", "hw", false},
                        Case{"hw:0,0", "hw", false}, Case{"null", "null", false},
                        Case{"tone_monitor", "", true}}) {
    const CaptureSource source = FindCaptureSource(c.device);
    EXPECT_EQ(source.type, c.type) << c.device;
    EXPECT_EQ(source.bNamedMonitor, c.bMonitor) << c.device;
  }
  if (previous.empty()) {
    unsetenv("ALSA_CONFIG_PATH");
  } else {
    setenv("ALSA_CONFIG_PATH", previous.c_str(), 1);
  }
  snd_config_update_free_global();
  std::remove(config.c_str());
}

}  // namespace
