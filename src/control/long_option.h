// SPDX-License-Identifier: MIT
#pragma once
// A long option's row and the values the rows read, apart from the table of
// rows (long_option_table.h), so that the options' own files and --help see
// the rows' shape without reaching back to the table.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/channel_choice.h"
#include "control/signal_option_values.h"

// What the command line's long options ask of the run, as they were read.
struct LongOptionValues {
  bool bStrict = false;  // a diagnosed argument text is refused
  bool bQuiet = false;   // no console lines on standard output
  std::string device;    // -D: the ALSA device to play on; "" for the devices' bindings
  unsigned ulFadeMs = 0; // --fade: milliseconds of each fade
  std::string sOutput;   // -o/--output: the recording's file name; "" for test.wav
  // --seconds: the run's length, exactly, as ullSecondsTimes1e9 / 1e9 s; 0: not given.
  unsigned long long ullSecondsTimes1e9 = 0;
  std::string sSeconds;  // --seconds as written, for the lines that name it
  SignalOptionValues signal;  // --signal and its options
  // --mute, --invert and --solo: the channels named.
  std::optional<ChannelChoice> muteChannels, invertChannels, soloChannel;
  std::optional<unsigned long> walkMs;  // --walk: each turn in milliseconds
  std::string loopbackCapture;  // --loopback: the capture device; "" for no check
  std::string measureCapture;   // --measure: the capture device; "" for no measurement
  std::optional<unsigned char> measureTests;  // --tests, as measure/sequence.h numbers them
  // --report, --plot, --save-capture and --response: "" when not given.
  std::string sReport, sPlot, sSaveCapture, sResponseFile;
};

struct LongOption {
  std::string_view name;  // written after "--": "help"
  char shortForm = 0;     // written after "-": 'h'; 0 for none
  // What the option does: exactly one of Answer, flag and Take.
  // Answers on standard output and returns the exit status.
  int (*Answer)() = nullptr;
  // What a flag sets.
  bool LongOptionValues::*flag = nullptr;
  // Reads the value of "--name=value", "--name value" or "-x value" into the
  // values; returns why it is refused, or "" when it is taken.
  std::string (*Take)(std::string_view value, LongOptionValues& values) = nullptr;
  std::string_view valueName = {};  // the value in --help: "FILE" for "--output=FILE"
  // Not empty: the value is optional, given only as "--name=value"; the word
  // "--name" alone takes this one, and the next word is never the value.
  std::string_view valueWhenAbsent = {};
  std::string_view help = {};       // its text in --help: "show this help"
  // Other whole words that mean the same: "/?" for help.
  std::span<const std::string_view> otherWords = {};
};

// The option's long form as --help shows it and a refusal points to:
// "--help", "--output=FILE", "--walk[=SECONDS]" for an optional value.
std::string LongForm(const LongOption& option);
