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
#include "control/sweep_options.h"
#include "control/loopback_option.h"
#include "control/measure_option.h"
#include "control/usage.h"
#include "control/walk_option.h"
#include "platform/audio_outputs.h"
#include "records/exit_status.h"
#include "synth/signal_table.h"

namespace {

// Writes `text` to stdout; a failed write is told on stderr and fails the run.
int Answer(const std::string& text) {
  // Cleared first so that a value left by some earlier call is not reported as the reason when
  // this write fails without setting one.
  errno = 0;
  // The flush belongs to the test: fwrite may only fill stdout's buffer, so a full disk or a
  // closed pipe can first show when the buffer is pushed out. Left to the program's end, that
  // failure would come after the exit status was chosen. An empty text writes 0 of 0 bytes and
  // counts as written.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    // With errno still 0, strerror would describe success, so a fixed text stands in for it.
    ReportToPerson(std::string("standard output: ") +
                   (errno != 0 ? std::strerror(errno) : "write failed"));
    return kExitFailed;
  }
  return kExitAsAsked;
}

// Writes the device list even when the ALSA outputs could not be read, so the bindings are still
// shown; only afterwards does that failure go to standard error and fail the run. A failed write
// of the list is told by Answer itself, so a run can report both.
int ListDevices() {
  const SystemOutputList outputs = ListSystemOutputs();
  const std::vector<DeviceBinding> bindings = ListDeviceBindings();
  const int status = Answer(DeviceListText(bindings, TryBindings(bindings), outputs));
  // An empty failure text means the ALSA outputs were read, so the result of the write alone
  // decides the exit status.
  if (outputs.failure.empty()) return status;
  // Answer has already flushed the list, so on a shared terminal this line comes after it and not
  // in its middle.
  ReportToPerson("the ALSA outputs cannot be listed: " + Escaped(outputs.failure));
  // Replaces the kExitAsAsked of a complete write, so that a script does not take a list lacking
  // the ALSA outputs for a full one.
  return kExitFailed;
}

// The help switches of the system the slash options come from.
constexpr std::string_view kHelpWords[] = {"/?", "-?", "/h"};

// FindLongOption takes the first row that matches, so a name, a letter or another word used twice
// would hide the later row. The fields of a row must keep the order in which LongOption declares
// them, as C++ requires of designated initialisers. ReadCommandLine looks at Answer, then flag,
// and otherwise calls Take unchecked, so a row with none of the three would call a null pointer. A
// row with Take needs a valueName, which LongForm prints: without one, "--fade=MS" would show as
// "--fade=". Setting valueWhenAbsent also stops the option from taking the next word as its value:
// "--fade 20" works, "--walk 3" does not.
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
     .help = "no progress lines on standard output, and off a terminal no line of what plays; "
             "failures stay on standard error"},
    {.name = "seconds",
     .Take = TakeSeconds,
     .valueName = "S",
     .help = "play S seconds (2.5 allowed) and stop; with /r or -o, record S seconds, over /r"},
    {.name = "output",
     .shortForm = 'o',
     .Take = TakeOutput,
     .valueName = "FILE",
     .help = "record into FILE instead of test.wav (- for standard output, the console lines "
             "then on standard error); without a length, until stopped"},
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
     .help = "the sweep's length (10); a log sweep's is made synchronised, its own length "
             "shown on the playing line (10.0162 s for 10)"},
    {.name = "sweep-law", .Take = TakeSweepLaw, .valueName = "LAW",
     .help = "log (synchronised) or linear"},
    {.name = "sweeps", .Take = TakeSweeps, .valueName = "N",
     .help = "play N sweeps and end (without it, they repeat); the sweep fades out over its "
             "last 1/24 octave"},
    {.name = "gap", .Take = TakeGap, .valueName = "S", .help = "silence after each sweep (1)"},
    {.name = "lead", .Take = TakeLead, .valueName = "S", .help = "silence before the first sweep (0)"},
    {.name = "inverse", .Take = TakeInverse, .valueName = "FILE",
     .help = "write the sweep's inverse filter into FILE (32-bit float WAV): the sweep "
             "convolved with it is a unit impulse at index N - 1, N the sweep's frames"},
    {.name = "period", .Take = TakePeriod, .valueName = "FRAMES",
     .help = "the periodic pink noise's period, a power of two from 4096 to 1048576 (65536)"},
    {.name = "mute",
     .Take = TakeMuteList,
     .valueName = "LIST",
     .help = "silence these channels, by number from 1, range or speaker: --mute=3,4 "
             "--mute=1-2,5 --mute=FC,LFE (over /m)"},
    {.name = "invert",
     .Take = TakeInvertList,
     .valueName = "LIST",
     .help = "invert these channels, as --mute names them: --invert=2 --invert=FR (over /i)"},
    {.name = "solo",
     .Take = TakeSoloChannel,
     .valueName = "CHANNEL",
     .help = "play one channel, by number or speaker, the others silent: --solo=3 --solo=FC "
             "(over /m)"},
    {.name = "walk",
     .Take = TakeWalkSeconds,
     .valueName = "SECONDS",
     .valueWhenAbsent = "2",
     .help = "one channel at a time, SECONDS each (default 2), each turn opening with as many "
             "pips as its channel's number; the others silent"},
    {.name = "loopback",
     .Take = TakeLoopback,
     .valueName = "CAPTURE",
     .help = "play a check signal (--seconds, else /r seconds, else 5 s) and compare what the "
             "ALSA capture "
             "device CAPTURE records with it: bit-perfect (exit 0) or what the path changed (exit 1)"},
    {.name = "measure",
     .Take = TakeMeasure,
     .valueName = "CAPTURE",
     .help = "play the measurement sequence and measure what the ALSA capture device CAPTURE "
             "records of it: level, latency, response, noise, THD, IMD, crosstalk, jitter "
             "(exit 0, 1 when nothing usable came back); -o FILE records the sequence"},
    {.name = "tests", .Take = TakeTests, .valueName = "LIST",
     .help = "--measure's tests, a comma between each: all (the default), level, response, "
             "noise, thd, imd, crosstalk, jitter; level always runs"},
    {.name = "report", .Take = TakeReport, .valueName = "json|FILE",
     .help = "--measure's figures and curves as JSON, on standard output in place of the table "
             "or into FILE.json"},
    {.name = "plot", .Take = TakePlot, .valueName = "FILE",
     .help = "--measure draws the frequency response and the THD+N spectrum into FILE.png or "
             "FILE.svg"},
    {.name = "save-capture", .Take = TakeSaveCapture, .valueName = "WAV",
     .help = "--measure keeps what came back in the file WAV"},
    {.name = "response", .Take = TakeResponse, .valueName = "FILE",
     .help = "--measure writes the frequency response into FILE, a line of \"frequency dB "
             "phase\" for each frequency"},
};

}  // namespace

// The span looks at a constexpr array with static lifetime, so it and pointers to its rows stay
// valid for the whole run. The help row's Answer calls this function only when help is asked for,
// which lets the table print itself without needing itself while it is being initialised.
std::span<const LongOption> LongOptions() { return kLongOptions; }
