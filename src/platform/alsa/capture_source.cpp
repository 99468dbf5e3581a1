// SPDX-License-Identifier: MIT
#include "platform/alsa/capture_source.h"

#include <string_view>

#include "platform/alsa/pcm_definitions.h"

namespace {

// Follows an ALSA capture device through its definitions, keeping the type of the last one that
// states a type, and marks the source as a monitor once a name or a source field met on the way
// contains "monitor".
bool SaysMonitor(std::string_view name) { return name.find("monitor") != std::string_view::npos; }

}  // namespace

CaptureSource FindCaptureSource(const std::string& device) {
  CaptureSource source;
  WalkPcmDefinitions(
      device,
      [&](snd_config_t* definition, std::string_view type) -> snd_config_t* {
        // Leaving before the assignment keeps the type found at an earlier definition.
        if (type.empty()) return nullptr;
        source.type = type;
        // The sound servers' plugins name the source they record: a
        // monitor's name says so ("alsa_output.usb-...monitor").
        for (const char* key : {"device", "target.object", "capture_node"}) {
          if (SaysMonitor(PcmStringField(definition, key))) source.bNamedMonitor = true;
        }
        return PcmField(definition, type == "asym" ? "capture.pcm" : "slave.pcm");
      },
      [&](std::string_view name) {
        if (SaysMonitor(name)) source.bNamedMonitor = true;
      });
  return source;
}
