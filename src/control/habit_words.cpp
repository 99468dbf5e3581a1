// SPDX-License-Identifier: MIT
#include "control/habit_words.h"

#include <algorithm>
#include <vector>

#include "console/escaped_text.h"

namespace {

// What a habit means here: the form it is written in ("/f", "--seconds="),
// with a number in place when none was given, and the words before and after.
struct Meaning {
  std::string_view form;
  std::string_view example;
  std::string_view what;  // "the frequency is written ": after a short option
  // Follows the written form in the answer; empty for the meanings that need no remark.
  std::string_view note = {};
};

constexpr Meaning kFrequency{"/f", "440", "the frequency is written "};
constexpr Meaning kRate{"/s", "48000", "the rate is written "};
constexpr Meaning kBits{"/b", "16", "the bits per sample are written "};
constexpr Meaning kChannels{"/c", "2", "the channel count is written "};
constexpr Meaning kLevel{"/v", "20", "the level is written ", " (dB below full scale)"};
constexpr Meaning kWaveform{"/w", "2", "the waveform is written "};
constexpr Meaning kLength{"--seconds=", "5", "a length is "};
constexpr Meaning kRecord{"/r", "10", "seconds recorded are written "};

struct ShortHabit {
  char letter;
  Meaning meaning;
};
// Letters stand in lower case, as RefuseHabit lowers the word's letter before it looks. The entry
// for r points to /s and not to /r, and its note tells the two apart.
constexpr ShortHabit kShortHabits[] = {
    {'f', kFrequency},
    {'r', {"/s", "48000", "the rate is ", " (/r is seconds recorded)"}},
    {'s', kRate},
    {'b', kBits},
    {'c', kChannels},
    {'v', kLevel},
    {'w', kWaveform},
    {'t', kLength},
    {'d', kLength},
    {'m', {"--mute=", "3,4", "muted channels are "}},
    {'i', {"--invert=", "2", "inverted channels are "}},
};

struct LongHabit {
  std::string_view name;
  Meaning meaning;
};
// These names are matched exactly and in this case only; other spellings go on to Nearest.
constexpr LongHabit kLongHabits[] = {
    {"frequency", kFrequency}, {"freq", kFrequency},     {"rate", kRate},
    {"sample-rate", kRate},    {"samplerate", kRate},    {"bits", kBits},
    {"bit-depth", kBits},      {"depth", kBits},         {"channels", kChannels},
    {"volume", kLevel},        {"level", kLevel},        {"gain", kLevel},
    {"waveform", kWaveform},   {"wave", kWaveform},      {"duration", kLength},
    {"length", kLength},       {"time", kLength},        {"record", kRecord},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "440", "-20", "2.5": what a person writes as a number.
bool IsNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // A comma counts as a decimal point, which also lets "3,4" after -m through as a value, so the
  // answer reads "--mute=3,4".
  const std::size_t point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  return !whole.empty() && std::ranges::all_of(whole, IsDigit) &&
         (point == std::string_view::npos || (!fraction.empty() && std::ranges::all_of(fraction, IsDigit)));
}

// The form with the number given, or its example: a slash option takes whole
// numbers without a sign ("-v -20" is /v20).
std::string Written(const Meaning& meaning, std::string_view number) {
  if (meaning.form.front() == '/') {
    if (!number.empty() && (number.front() == '-' || number.front() == '+')) number.remove_prefix(1);
    // What is not all digits gives way to the example: "-v 2.5" is answered with /v20, since a
    // slash option could not take 2.5. Forms that begin with "--" keep the number as it was typed.
    if (!std::ranges::all_of(number, IsDigit)) number = {};
  }
  return std::string(meaning.form) + std::string(number.empty() ? meaning.example : number);
}

// The word's value: joined to it, or the next word when that is a number.
struct Value {
  // A view into the process's words, empty when no number was given; Written then shows the
  // example.
  std::string_view number;
  std::string shown;  // the words as the line names them
};

Value ValueOf(std::span<char* const> words, std::size_t i, std::string_view joined,
              std::string_view word) {
  // A joined value is decisive: "-fabc" yields no number, and the next word is not looked at.
  if (!joined.empty()) return {IsNumber(joined) ? joined : std::string_view{}, Escaped(word)};
  // The next word counts only when it is a number, so a file name or another option after "-f" is
  // not quoted as its value.
  if (i + 1 < words.size() && IsNumber(words[i + 1])) {
    return {words[i + 1], Escaped(word) + " " + Escaped(words[i + 1])};
  }
  return {{}, Escaped(word)};
}

// The edits that turn one name into the other (insert, delete, replace).
std::size_t Distance(std::string_view a, std::string_view b) {
  // One row of the edit table is enough: before round i, row[j] holds the edits between the first
  // i-1 letters of a and the first j of b.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Kept before row[j] is overwritten, because the next column needs it as its diagonal. Two
      // swapped letters cost 2, as there is no edit for a swap.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The option a misspelt or shortened name is nearest to: the one option it
// begins, else two edits at most, and fewer than half its letters.
const LongOption* Nearest(std::string_view name, std::span<const LongOption> options) {
  const auto begun = [name](const LongOption& option) { return option.name.starts_with(name); };
  // An empty name begins every option, so it is kept out here; below, its distance is the option's
  // whole length, which fails the half-length test. A beginning shared by several options goes on
  // to the distance.
  if (!name.empty() && std::ranges::count_if(options, begun) == 1) {
    return &*std::ranges::find_if(options, begun);
  }
  const LongOption* nearest = nullptr;
  // Starting at 3 admits at most 2 edits, and the strict comparison below lets the first option
  // win a tie.
  std::size_t best = 3;
  for (const LongOption& option : options) {
    const std::size_t distance = Distance(name, option.name);
    // Short names need closer spelling: one edit is enough for a name of 4 letters ("sed" for
    // "seed"), but two are not, as 4 is not below 4.
    if (distance < best && distance * 2 < option.name.size()) {
      best = distance;
      nearest = &option;
    }
  }
  return nearest;
}

std::string RefuseLong(std::span<char* const> words, std::size_t i,
                   std::span<const LongOption> options) {
  const std::string_view word = words[i];
  const std::string_view rest = word.substr(2);
  const std::size_t equals = rest.find('=');
  const std::string_view name = rest.substr(0, equals);
  const std::string_view joined =
      equals == std::string_view::npos ? std::string_view{} : rest.substr(equals + 1);
  // Habits come before the nearest spelling, so a name with a known meaning is never answered with
  // an option that merely looks like it.
  for (const LongHabit& habit : kLongHabits) {
    if (habit.name != name) continue;
    const Value value = ValueOf(words, i, joined, word);
    return value.shown + ": write " + Written(habit.meaning, value.number) +
           std::string(habit.meaning.note);
  }
  if (const LongOption* option = Nearest(name, options)) {
    std::string written = "--" + std::string(option->name);
    // The value is carried over as given, even an empty one: the "=" stays in the suggested word.
    if (equals != std::string_view::npos) written += "=" + Escaped(joined);
    return Escaped(word) + ": there is no such option; write " + written;
  }
  return "unknown option \"" + Escaped(word) + "\"; tonegen --help lists the options";
}

// Builds the list from the option table, so a new short form appears in the refusal by itself. A
// shortForm of 0 means the option has none.
std::string ShortForms(std::span<const LongOption> options) {
  std::string forms;
  for (const LongOption& option : options) {
    if (option.shortForm == 0) continue;
    forms += (forms.empty() ? "-" : " -") + std::string(1, option.shortForm);
  }
  return forms;
}

}  // namespace

// Returns the line that refuses words[i], or nullopt when the word is no habit and should be read
// in another way. Every word that starts with "--" gets a refusal, so options that exist must be
// recognised before this is called.
std::optional<std::string> RefuseHabit(std::span<char* const> words, std::size_t i,
                                   std::span<const LongOption> options) {
  const std::string_view word = words[i];
  if (word.starts_with("--")) return RefuseLong(words, i, options);
  // A lone "-", a number such as "-5" and a slash option pass through here without a refusal.
  if (word.size() < 2 || word[0] != '-' || !IsLetter(word[1])) return std::nullopt;
  for (const ShortHabit& habit : kShortHabits) {
    if (habit.letter != Lower(word[1])) continue;
    // "-f440" has its value joined; for "-f 440" the joined part is empty and ValueOf looks at the
    // next word.
    const Value value = ValueOf(words, i, word.substr(2), word);
    return value.shown + ": " + std::string(habit.meaning.what) +
           Written(habit.meaning, value.number) + std::string(habit.meaning.note);
  }
  return Escaped(word) + ": tonegen has no such option; its short options are " +
         ShortForms(options) + " (tonegen --help lists them all)";
}

std::optional<std::string> RefuseDetachedValue(const LongOption& option, std::string_view next) {
  // Only a number is taken for a stray value: "--seconds 5" is answered with "--seconds=5", while
  // any other next word is left to be judged by itself.
  if (!IsNumber(next)) return std::nullopt;
  const std::string name = "--" + std::string(option.name);
  return name + " " + Escaped(next) + ": the value needs \"=\"; write " + name + "=" +
         Escaped(next);
}
