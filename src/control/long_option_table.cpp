// SPDX-License-Identifier: MIT
#include "control/long_option_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "control/channel_masks.h"
#include "control/device_list.h"
#include "control/device_option.h"
#include "control/fade_option.h"
#include "control/output_option.h"
#include "control/seconds_option.h"
#include "control/signal_options.h"
#include "control/loopback_option.h"
#include "control/usage.h"
#include "control/walk_option.h"
#include "platform/audio_outputs.h"
#include "records/exit_status.h"
#include "synth/signal_table.h"

namespace {

// Writes `text` to stdout; a failed write is told on stderr and fails the run.
int Answer(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    ReportToPerson(std::string("standard output: ") +
                   (errno != 0 ? std::strerror(errno) : "write failed"));
    return kExitFailed;
  }
  return kExitAsAsked;
}

int ListDevices() {
  const SystemOutputList outputs = ListSystemOutputs();
  const std::vector<DeviceBinding> bindings = ListDeviceBindings();
  const int status = Answer(DeviceListText(bindings, TryBindings(bindings), outputs));
  if (outputs.failure.empty()) return status;
  ReportToPerson("the ALSA outputs cannot be listed: " + Escaped(outputs.failure));
  return kExitFailed;
}

// The help switches of the system the slash options come from.
constexpr std::string_view kHelpWords[] = {"/?", "-?", "/h"};

constexpr LongOption kLongOptions[] = {
    {.name = "help",
     .shortForm = 'h',
     .Answer = [] { return Answer(UsageText(LongOptions())); },
     .help = "show this help",
     .otherWords = kHelpWords},
    {.name = "version",
     .shortForm = 'V',
     .Answer = [] { return Answer(VersionText()); },
     .help = "show the version"},
    {.name = "list-devices",
     .shortForm = 'l',
     .Answer = ListDevices,
     .help = "show what each device plays on and whether it opens, and the ALSA outputs"},
    {.name = "device",
     .shortForm = 'D',
     .Take = TakeDevice,
     .valueName = "NAME",
     .help = "play on the ALSA device NAME (hw:1,0, plughw:CARD=USB, pulse, null)"},
    {.name = "strict",
     .flag = &LongOptionValues::bStrict,
     .help = "refuse a text with anything told on standard error, a value lowered or an "
             "option not used (exit 2)"},
    {.name = "quiet",
     .shortForm = 'q',
     .flag = &LongOptionValues::bQuiet,
     .help = "no progress lines on standard output; failures stay on standard error"},
    {.name = "seconds",
     .Take = TakeSeconds,
     .valueName = "S",
     .help = "play S seconds (2.5 allowed) and stop; with /r or -o, record S seconds, over /r"},
    {.name = "output",
     .shortForm = 'o',
     .Take = TakeOutput,
     .valueName = "FILE",
     .help = "record into FILE instead of test.wav; without a length, until stopped"},
    {.name = "fade",
     .Take = TakeFade,
     .valueName = "MS",
     .help = "raised-cosine fade in over MS ms (0 to 60000), and out at the end "
             "or on Ctrl-C"},
    {.name = "signal", .Take = TakeSignal, .valueName = "NAME", .help = kSignalNameList},
    {.name = "seed", .Take = TakeSeed, .valueName = "N", .help = "the noises' generator (1)"},
    {.name = "rms", .Take = TakeRms, .valueName = "DB", .help = "a noise's RMS level, dBFS (-18.5)"},
    {.name = "from", .Take = TakeFrom, .valueName = "HZ", .help = "the sweep's first frequency (20)"},
    {.name = "to", .Take = TakeTo, .valueName = "HZ", .help = "the sweep's last frequency (20000)"},
    {.name = "sweep-seconds", .Take = TakeSweepSeconds, .valueName = "S",
     .help = "the sweep's length before it starts again (10)"},
    {.name = "sweep-law", .Take = TakeSweepLaw, .valueName = "LAW",
     .help = "log (synchronised) or linear"},
    {.name = "mute",
     .Take = TakeMuteList,
     .valueName = "LIST",
     .help = "silence these channels, numbered from 1: --mute=3,4 (over /m)"},
    {.name = "invert",
     .Take = TakeInvertList,
     .valueName = "LIST",
     .help = "invert these channels, numbered from 1: --invert=2 (over /i)"},
    {.name = "walk",
     .Take = TakeWalkSeconds,
     .valueName = "SECONDS",
     .valueWhenAbsent = "2",
     .help = "one channel at a time, SECONDS each (default 2), each turn opening with as many "
             "pips as its channel's number; the others silent"},
    {.name = "loopback",
     .Take = TakeLoopback,
     .valueName = "CAPTURE",
     .help = "play a check signal (/r seconds, 5 without /r) and compare what the ALSA capture "
             "device CAPTURE records with it: bit-perfect (exit 0) or what the path changed (exit 1)"},
};

}  // namespace

std::span<const LongOption> LongOptions() { return kLongOptions; }
