// SPDX-License-Identifier: MIT
#include "control/usage.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "control/long_option.h"
#include "control/option_table.h"
#include "platform/audio_outputs.h"
#include "records/settings.h"
#include "version.h"

namespace {

// Builds the help text from the option tables and a default-constructed SETTINGS. SlashOptionLines
// lists the slash options, while LongOptionLines and LongOptionSynopsis both go through the
// caller's long options, once for the list and once for the usage lines. UsageText joins these
// with fixed paragraphs. Only the generated parts are wrapped to kColumns; the fixed paragraphs
// carry their own line breaks and must be kept narrow by hand.
constexpr std::size_t kColumns = 80;

// `head`, then `text` broken at blanks into lines of at most kColumns, each
// line after the first starting under the text's first.
std::string Hanging(const std::string& head, std::string_view text) {
  std::string lines = head;
  std::size_t column = head.size();
  bool lineStarted = false;
  while (!text.empty()) {
    const std::string_view word = text.substr(0, text.find(' '));
    // Drops the word and the blank after it. The last word has no blank, and the min keeps the
    // removal from running past the end of the text.
    text.remove_prefix(std::min(word.size() + 1, text.size()));
    // The 1 is the blank before the word: from column 74 a word of 5 ends at 80 and stays, one of
    // 6 moves down. A word too long for any line is still placed, since a line not yet started is
    // never broken.
    if (lineStarted && column + 1 + word.size() > kColumns) {
      lines += '\n' + std::string(head.size(), ' ');
      column = head.size();
      // Keeps the first word of the new line from getting a blank in front, which would push it
      // out of line with the text above.
      lineStarted = false;
    }
    if (lineStarted) {
      lines += ' ';
      ++column;
    }
    lines += word;
    column += word.size();
    lineStarted = true;
  }
  return lines + '\n';
}

// What the rule does with a number outside the option's values.
std::string RuleWords(const SlashOption& option) {
  // With a limit of 100, kClampAbove gives ": 0 to 100, larger gives 100". The words begin with
  // their own punctuation because they are joined straight onto the help.
  const std::string limit = std::to_string(option.ulLimit);
  switch (option.rule) {
    case NumberRule::kAny: break;
    case NumberRule::kClampAbove: return ": 0 to " + limit + ", larger gives " + limit;
    case NumberRule::kIgnoreAbove: return "; larger is ignored";
    case NumberRule::kIgnoreZero: return ", 0 is ignored";
  }
  return "";
}

std::string SlashOptionLines() {
  const SETTINGS defaults;
  std::string lines;
  for (const SlashOption& option : SlashOptions()) {
    // The parenthesis opened here is closed in the Hanging call, after the default's meaning where
    // there is one.
    std::string text = option.help + RuleWords(option) + " (default " +
                       std::to_string(option.Field(defaults));
    if (!option.defaultMeaning.empty()) text += ", " + option.defaultMeaning;
    lines += Hanging(std::string("  /") + option.letter + " n  ", text + ")");
  }
  return lines;
}

// "-h, --help"; without a short form, "--name" under the long forms.
std::string Forms(const LongOption& option) {
  // The four blanks are as wide as "-h, ", so the long forms line up whether or not there is a
  // short one.
  const std::string shortForm =
      option.shortForm != 0 ? std::string("-") + option.shortForm + ", " : "    ";
  return shortForm + LongForm(option);
}

// The help, with the other words that mean the same: "show this help (also /? -? /h)".
std::string HelpWords(const LongOption& option) {
  std::string help(option.help);
  // The first word is preceded by the opening parenthesis, the later ones by a blank; the closing
  // one is added at the end only when there were words.
  std::string_view separator = " (also ";
  for (const std::string_view word : option.otherWords) {
    help += separator;
    help += word;
    separator = " ";
  }
  return option.otherWords.empty() ? help : help + ")";
}

std::string LongOptionLines(std::span<const LongOption> options) {
  std::size_t width = 0;
  // The widest form has to be known before any line is written, so that all help texts start in
  // the same column.
  for (const LongOption& option : options) width = std::max(width, Forms(option).size());
  std::string lines;
  for (const LongOption& option : options) {
    const std::string forms = Forms(option);
    // Pads to the widest form and two blanks more: with a width of 20, a form of 12 gets 10. The
    // padding is part of the head, so wrapped lines indent by it too.
    lines += Hanging("  " + forms + std::string(width - forms.size() + 2, ' '), HelpWords(option));
  }
  return lines;
}

// "-h | --help | -V | --version ..." for the answers; "[--strict] [-q | --quiet]
// [-o FILE | --output=FILE]" for the flags and the values, then `tail`; broken
// into lines of at most kColumns between the options, each line after the
// first starting under the first option.
std::string LongOptionSynopsis(std::span<const LongOption> options, bool bFlags,
                               const std::string& tail = "") {
  std::vector<std::string> groups;
  for (const LongOption& option : options) {
    // An option with an Answer function belongs to the answers' usage line, one without to the
    // flags' line; bFlags chooses which kind is kept.
    if ((option.Answer == nullptr) != bFlags) continue;
    const std::string value(option.valueName);
    std::string forms;
    if (option.shortForm != 0) {
      forms = std::string("-") + option.shortForm + (value.empty() ? "" : " " + value) + " | ";
    }
    forms += LongForm(option);
    if (bFlags) groups.push_back("[" + forms + "]");
    else groups.push_back((groups.empty() ? "" : "| ") + forms);
  }
  // Added as a group of its own, so that it wraps like an option.
  if (!tail.empty()) groups.push_back(tail);
  // Only its width is used, for the indent; the caller writes the words. Both of UsageText's
  // openings, "Usage: tonegen " and the one with blanks, are 15 characters wide and must stay as
  // wide as this.
  const std::string head = "Usage: tonegen ";
  std::string lines;
  std::size_t column = head.size();
  for (const std::string& group : groups) {
    // True at the start and again after each break, so no blank opens a line and a group wider
    // than the line is placed without another break.
    const bool first = column == head.size();
    if (!first && column + 1 + group.size() > kColumns) {
      lines += '\n' + std::string(head.size(), ' ');
      column = head.size();
    } else if (!first) {
      lines += ' ';
      ++column;
    }
    lines += group;
    column += group.size();
  }
  return lines;
}

}  // namespace

std::string UsageText(std::span<const LongOption> options) {
  // The defaults come from the settings themselves, so the text cannot drift.
  const SETTINGS d;
  return "Usage: tonegen " + LongOptionSynopsis(options, true, "[/option number]...") + "\n"
         "       tonegen " + LongOptionSynopsis(options, false) + "\n"
         "\n"
         "Plays one exact test tone until it is stopped (Ctrl-C) or --seconds pass;\n"
         "with /r or -o it also records the samples it plays into test.wav (or FILE)\n"
         "and stops when that is done.\n"
         "Each option is a slash, a lower-case letter and a whole number, written\n"
         "together (/f440/s48000) or apart (/f440 /s48000); the last valid one counts.\n"
         "What is passed over, clamped or ignored is told on standard error.\n"
         "\n" +
         SlashOptionLines() + LongOptionLines(options) +
         "\n"
         "Devices: " + d.szDeviceName + " (the default) plays on ALSA \"default\", the system's\n"
         "output; Ampmix00 on ALSA \"null\", which plays nothing (quick files); the\n"
         "others are not bound. " + BindingVariable('n') + "=<ALSA name> binds Ampmix0n, e.g.\n" +
         BindingVariable('1') + "=hw:1,0; set but empty, it unbinds it. -D <ALSA name> plays on\n"
         "that output, whatever /a says. tonegen -l or aplay -L lists the names.\n"
         "\n"
         "Exit status: 0 the run reached its length (or -h, -V, -l), or the --loopback\n"
         "path is bit-perfect; 1 a device, file or output failure ended the run, or the\n"
         "--loopback path is not bit-perfect or gave back nothing usable;\n"
         "2 an unknown option (-f 440, --frequency=440), a bad value, or --strict and a\n"
         "text with anything told on standard error; nothing played; 128+N ended by\n"
         "signal N (130 for Ctrl-C), the file finished.\n"
         "\n"
         "Examples:\n"
         "  tonegen /f440                    440 Hz sine at full scale until Ctrl-C\n"
         "  tonegen /a0/r10/b24/s96000/v20   10 s of 24-bit 96 kHz at -20 dBFS into\n"
         "                                   test.wav, playing nothing\n"
         "  tonegen /a0/s44100/b16 --seconds=2.5 -o ref.wav\n"
         "                                   exactly 110250 frames into ref.wav\n"
         "  tonegen --loopback=hw:2,0 /b24/s96000\n"
         "                                   does the default output reach the input\n"
         "                                   hw:2,0 bit-perfect at 24-bit 96 kHz?\n";
}

// The literals are joined by the compiler, so TONEGEN_VERSION has to be a string literal.
std::string VersionText() { return "tonegen " TONEGEN_VERSION "\n"; }
