// SPDX-License-Identifier: MIT
#include "control/option_table.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "records/speakers.h"

namespace {

// Holds the slash options as rows of data: how each number is stored, read back, put into words
// and limited. The option scan finds a row by its letter and passes the number to TakeNumber,
// which applies the row's rule and writes through its Store function. The small functions at the
// top build the words the rows share. The rows are built once and then handed out by reference.
std::string Number(ULONG n) { return std::to_string(n); }

// 0 takes the plural form: "0 channels", "1 channel", "2 channels".
std::string Plural(ULONG n, const char* one, const char* more) {
  return Number(n) + " " + (n == 1 ? one : more);
}

// Makes one digit only, so n must be 0 to 9; the limit of 8 on /a keeps to that. The prefix is
// seven characters long, which puts the digit at index 7, the one that /a's Store and Field use.
std::string DeviceName(ULONG n) { return std::string("Ampmix0") + static_cast<char>('0' + n); }

std::string Level(ULONG n) { return Number(n) + " dB below full scale"; }

std::string Channels(ULONG mask, const char* done) {
  static constexpr const char* kWhich[] = {"no channel", "the first channel", "the second channel",
                                           "both channels"};
  // The mask is cut to its two low bits, so the index stays within the four texts: 2 with "muted"
  // gives "the second channel muted".
  return std::string(kWhich[mask & 3]) + " " + done;
}

// "0 or 1 sine, 2 square, ...": each number with its name, numbers of one name together.
std::string WaveformChoices() {
  // With names 0 and 1 both "sine" and 2 "square", n = 0 writes "0 or 1 sine", n = 1 is skipped
  // and n = 2 adds ", 2 square".
  std::string text;
  const auto same = [](ULONG a, ULONG b) {
    return std::strcmp(kWaveformNames[a], kWaveformNames[b]) == 0;
  };
  for (ULONG n = 0; n < std::size(kWaveformNames); ++n) {
    if (n > 0 && same(n, n - 1)) continue;  // said with the one before
    if (!text.empty()) text += ", ";
    text += Number(n);
    // The bound is tested first, so that same() does not read past the last name.
    if (n + 1 < std::size(kWaveformNames) && same(n, n + 1)) text += " or " + Number(n + 1);
    text += std::string(" ") + kWaveformNames[n];
  }
  return text;
}

// "channels: 1 to 8; eight in the usual order 1 front left, ..., 8 side right".
std::string ChannelHelp() {
  std::string order;
  for (ULONG ulChannel = 0; ulChannel < 8; ++ulChannel) {
    // Channels count from 0 in the code and from 1 in the text, hence the + 1.
    order += (ulChannel == 0 ? "" : ", ") + Number(ulChannel + 1) + " " +
             kSpeakerNames[WavePosition(8, ulChannel)];
  }
  return "channels: 1 to 8, in the usual order, each on the speaker of its name (eight: " +
         order + ")";
}

constexpr const char* kChannelChoices = "1 the first channel, 2 the second, 3 both";

// The functions in a row are lambdas without captures, as they must convert to plain function
// pointers; whatever they need comes in as an argument. The order of the rows is the order of
// --help.
std::vector<SlashOption> Rows() {
  const std::string waveforms = WaveformChoices();
  return {
      {.letter = 'a', .rule = NumberRule::kClampAbove, .ulLimit = 8,
       .Store = [](SETTINGS& s, ULONG n) { s.szDeviceName[7] = static_cast<char>('0' + n); },
       .Field = [](const SETTINGS& s) -> ULONG { return s.szDeviceName[7] - '0'; },
       .Meaning = DeviceName, .example = "/a0", .help = "device Ampmix0n",
       .Clamped = [](ULONG n, ULONG ulLimit) {
         // Uses both numbers: /a9 gives "there is no device 9: took the last one, Ampmix08".
         return "there is no device " + Number(n) + ": took the last one, " + DeviceName(ulLimit);
       }},
      {.letter = 'b', .rule = NumberRule::kAny, .ulLimit = 0,
       .Store = [](SETTINGS& s, ULONG n) { s.ulBitsPerSample = n; },
       .Field = [](const SETTINGS& s) -> ULONG { return s.ulBitsPerSample; },
       .Meaning = [](ULONG n) { return Plural(n, "bit per sample", "bits per sample"); },
       .example = "/b16", .help = "bits per sample: 8, 16, 24 or 32"},
      {.letter = 'c', .rule = NumberRule::kAny, .ulLimit = 0,
       .Store = [](SETTINGS& s, ULONG n) { s.ulChannels = n; },
       .Field = [](const SETTINGS& s) -> ULONG { return s.ulChannels; },
       .Meaning = [](ULONG n) { return Plural(n, "channel", "channels"); },
       .example = "/c1", .help = ChannelHelp()},
      {.letter = kRateLetter, .rule = NumberRule::kIgnoreZero, .ulLimit = 0,
       .Store = [](SETTINGS& s, ULONG n) { s.ulSamplesPerSec = n; },
       .Field = [](const SETTINGS& s) -> ULONG { return s.ulSamplesPerSec; },
       .Meaning = [](ULONG n) { return Plural(n, "frame per second", "frames per second"); },
       .example = "/s48000", .unit = Unit::kRate, .help = "frames per second: 1000 to 768000",
       .noun = "rate"},
      {.letter = kFrequencyLetter, .rule = NumberRule::kAny, .ulLimit = 0,
       .Store = [](SETTINGS& s, ULONG n) {
         s.ulFrequency = n;
         // Records that a frequency was asked for, which the value alone cannot tell when it
         // equals the default.
         s.bFrequencyGiven = true;
       },
       .Field = [](const SETTINGS& s) -> ULONG { return s.ulFrequency; },
       .Meaning = [](ULONG n) { return Number(n) + " Hz"; },
       .example = "/f440", .unit = Unit::kHertz,
       .help = "frequency in Hz: 0 to rate/2-1, higher is lowered"},
      {.letter = 'w', .rule = NumberRule::kIgnoreAbove, .ulLimit = std::size(kWaveformNames) - 1,
       .Store = [](SETTINGS& s, ULONG n) {
         // The row's limit is the last index of kWaveformNames and larger numbers are ignored, so
         // Meaning can index the names with any number taken.
         s.bWaveform = static_cast<BYTE>(n);
         s.bWaveformGiven = true;
       },
       .Field = [](const SETTINGS& s) -> ULONG { return s.bWaveform; },
       .Meaning = [](ULONG n) { return std::string(kWaveformNames[n]); },
       .example = "/w2", .help = "waveform: " + waveforms, .noun = "waveform",
       .choices = waveforms},
      {.letter = 'v', .rule = NumberRule::kClampAbove, .ulLimit = 192,
       .Store = [](SETTINGS& s, ULONG n) { s.bAttenuation = static_cast<BYTE>(n); },
       .Field = [](const SETTINGS& s) -> ULONG { return s.bAttenuation; },
       .Meaning = Level, .example = "/v20", .help = "level in dB below full scale",
       .Clamped = [](ULONG, ULONG ulLimit) {
         // The number given is left unnamed because the words need the limit only: /v200 is told
         // as "took 192 dB below full scale, the lowest level".
         return "took " + Level(ulLimit) + ", the lowest level";
       },
       .signNote = "levels count down from full scale, without a sign",
       .bMinusReadAsBelow = true},
      {.letter = 'm', .rule = NumberRule::kIgnoreAbove, .ulLimit = 3,
       .Store = [](SETTINGS& s, ULONG n) { s.bMuteMask = static_cast<BYTE>(n); },
       .Field = [](const SETTINGS& s) -> ULONG { return s.bMuteMask; },
       .Meaning = [](ULONG n) { return Channels(n, "muted"); },
       .example = "/m1", .help = "mute: 1 first channel, 2 second, 3 both (any: --mute)",
       .noun = "mute",
       .choices = kChannelChoices},
      {.letter = 'i', .rule = NumberRule::kIgnoreAbove, .ulLimit = 3,
       .Store = [](SETTINGS& s, ULONG n) { s.bInvertMask = static_cast<BYTE>(n); },
       .Field = [](const SETTINGS& s) -> ULONG { return s.bInvertMask; },
       .Meaning = [](ULONG n) { return Channels(n, "inverted"); },
       .example = "/i1", .help = "invert: 1 first channel, 2 second, 3 both (any: --invert)",
       .noun = "invert",
       .choices = kChannelChoices},
      {.letter = 'r', .rule = NumberRule::kClampAbove, .ulLimit = 300,
       .Store = [](SETTINGS& s, ULONG n) {
         // Seconds at this point. DeriveValues turns the field into bytes after the scan, so Field
         // gives seconds only until then.
         s.ulRecordLimit = n;
         s.bRecordLimitGiven = true;
       },
       .Field = [](const SETTINGS& s) -> ULONG { return s.ulRecordLimit; },
       .Meaning = [](ULONG n) { return n == 0 ? "no recording" : Number(n) + " s recorded"; },
       .example = "/r10", .help = "record n seconds into test.wav",
       .defaultMeaning = "no file: play until stopped",
       .Clamped = [](ULONG, ULONG ulLimit) {
         return "records " + Number(ulLimit) + " s, the longest recording";
       }},
  };
}

}  // namespace

std::span<const SlashOption> SlashOptions() {
  // Built on the first call and not changed afterwards, so the span and the row pointers that
  // FindSlashOption returns stay valid while the program runs.
  static const std::vector<SlashOption> rows = Rows();
  return rows;
}

const SlashOption* FindSlashOption(char letter) {
  // The match is exact, case included. The zero byte matches no row, so a "/" that ends the
  // argument text is simply passed over.
  for (const SlashOption& option : SlashOptions())
    if (option.letter == letter) return &option;
  return nullptr;
}

// The result is not checked for nullptr, so the letter must be one that has a row.
const SlashOption& SlashOptionOf(char letter) { return *FindSlashOption(letter); }

Outcome TakeNumber(const SlashOption& option, SETTINGS& settings, ULONG n) {
  // For kAny this value means nothing, since its limit is 0 and any n above that looks outside;
  // the next test therefore asks for the rule first. /s0 is outside by kIgnoreZero, /m4 by its
  // limit of 3.
  const bool outside = option.rule == NumberRule::kIgnoreZero ? n == 0 : n > option.ulLimit;
  if (option.rule == NumberRule::kAny || !outside) {
    option.Store(settings, n);
    return Outcome::kTaken;
  }
  if (option.rule == NumberRule::kClampAbove) {
    // Stores the limit in place of n: /r500 leaves 300 in the field.
    option.Store(settings, option.ulLimit);
    return Outcome::kClamped;
  }
  // Store is not called, so the field keeps the default or what an earlier use of the option set.
  return Outcome::kIgnored;
}

std::string OptionText(const SlashOption& option, ULONG n) {
  return std::string("/") + option.letter + Number(n);
}
