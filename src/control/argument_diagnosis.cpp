// SPDX-License-Identifier: MIT
#include "control/argument_diagnosis.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/escaped_text.h"

namespace {

constexpr std::string_view kLetters = "abcfimrsvw";
constexpr const char* kOptionList = "/a /b /c /f /i /m /r /s /v /w";
constexpr const char* kPrefix = "tonegen: ";

bool IsOptionLetter(char c) { return kLetters.find(c) != std::string_view::npos; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// "440", "-20", "+3": what a person writes as a number.
bool IsSignedNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return AllDigits(text);
}

// A signed number without its sign.
std::string_view Unsigned(std::string_view number) {
  if (number.front() == '-' || number.front() == '+') number.remove_prefix(1);
  return number;
}

// The text in pieces as the scan meets them: an option ("/", its letter and
// the digits right after it), a run of blanks, or a word: any other byte and
// what follows it up to a blank or a slash. A word is passed over whole.
enum class Kind { kOption, kBlank, kWord };

struct Token {
  Kind kind;
  std::size_t begin;
  std::size_t end;
  std::string_view digits;  // of an option; may be empty
};

std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t begin = i;
    if (text[i] == '/' && i + 1 < text.size() && IsOptionLetter(text[i + 1])) {
      i += 2;
      while (i < text.size() && IsDigit(text[i])) ++i;
      tokens.push_back({Kind::kOption, begin, i, text.substr(begin + 2, i - begin - 2)});
    } else if (IsBlank(text[i])) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      tokens.push_back({Kind::kBlank, begin, i, {}});
    } else {
      ++i;
      while (i < text.size() && !IsBlank(text[i]) && text[i] != '/') ++i;
      tokens.push_back({Kind::kWord, begin, i, {}});
    }
  }
  return tokens;
}

// What "/f1k", "/s48k" or "/s44.1k" mean in hertz: the option's digits,
// then a fraction of up to three digits and "k" or "kHz" in any case; a rate
// under 1000 with a fraction ("/s44.1") is taken as kilohertz too. nullopt for
// anything else, and for what would not fit in 32 bits.
std::optional<ULONG> InHertz(char letter, std::string_view digits, std::string_view word) {
  if ((letter != 'f' && letter != 's') || digits.size() > 7) return std::nullopt;
  std::string_view fraction;
  if (word.front() == '.' || word.front() == ',') {
    std::size_t end = 1;
    while (end < word.size() && IsDigit(word[end])) ++end;
    fraction = word.substr(1, end - 1);
    word.remove_prefix(end);
    if (fraction.empty() || fraction.size() > 3) return std::nullopt;
  }
  std::string unit(word);
  for (char& c : unit) c = Lower(c);
  const std::uint64_t whole = std::stoull(std::string(digits));
  const bool kilo = unit == "k" || unit == "khz";
  if (!kilo && !(unit.empty() && letter == 's' && !fraction.empty() && whole < 1000))
    return std::nullopt;
  std::uint64_t hertz = whole * 1000;
  std::uint64_t place = 100;
  for (char c : fraction) {
    hertz += static_cast<std::uint64_t>(c - '0') * place;
    place /= 10;
  }
  if (hertz > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<ULONG>(hertz);
}

// The number as the scan takes it (modulo 2^32), and whether it was larger.
struct Number {
  ULONG ulValue = 0;
  bool bWrapped = false;
};

Number ValueOf(std::string_view digits) {
  std::uint64_t value = 0;
  bool wrapped = false;
  for (char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) {
      wrapped = true;
      value &= 0xFFFFFFFFu;
    }
  }
  return {static_cast<ULONG>(value), wrapped};
}

// How each option treats its number, and what became of one.
enum class Rule { kAny, kClampAbove, kIgnoreAbove, kIgnoreZero };
enum class Outcome { kTaken, kClamped, kIgnored };

struct OptionRule {
  char letter;
  Rule rule;
  ULONG ulLimit;
  const char* example;  // a well-written use
};

constexpr OptionRule kRules[] = {
    {'a', Rule::kClampAbove, 8, "/a0"},     {'b', Rule::kAny, 0, "/b16"},
    {'c', Rule::kAny, 0, "/c1"},            {'f', Rule::kAny, 0, "/f440"},
    {'i', Rule::kIgnoreAbove, 3, "/i1"},    {'m', Rule::kIgnoreAbove, 3, "/m1"},
    {'r', Rule::kClampAbove, 300, "/r10"},  {'s', Rule::kIgnoreZero, 0, "/s48000"},
    {'v', Rule::kClampAbove, 192, "/v20"},  {'w', Rule::kIgnoreAbove, 4, "/w2"},
};

const OptionRule& RuleOf(char letter) {
  for (const OptionRule& rule : kRules)
    if (rule.letter == letter) return rule;
  return kRules[0];  // not reached: only option letters come here
}

void Store(SETTINGS& taken, char letter, ULONG n) {
  switch (letter) {
    case 'a': taken.szDeviceName[7] = static_cast<char>('0' + n); break;
    case 'b': taken.ulBitsPerSample = n; break;
    case 'c': taken.ulChannels = n; break;
    case 'f': taken.ulFrequency = n; break;
    case 'i': taken.bInvertMask = static_cast<BYTE>(n); break;
    case 'm': taken.bMuteMask = static_cast<BYTE>(n); break;
    case 'r': taken.ulRecordLimit = n; break;
    case 's': taken.ulSamplesPerSec = n; break;
    case 'v': taken.bAttenuation = static_cast<BYTE>(n); break;
    case 'w': taken.bWaveform = static_cast<BYTE>(n); break;
  }
}

std::string Quoted(std::string_view piece) { return "\"" + Escaped(piece) + "\""; }

std::string OptionText(char letter, ULONG n) { return std::string("/") + letter + std::to_string(n); }

std::string Plural(ULONG n, const char* one, const char* more) {
  return std::to_string(n) + " " + (n == 1 ? one : more);
}

std::string Channels(BYTE mask, const char* done) {
  static constexpr const char* kWhich[] = {"no channel", "the first channel", "the second channel",
                                           "both channels"};
  return std::string(kWhich[mask & 3]) + " " + done;
}

std::string WaveformName(ULONG n) {
  static constexpr const char* kNames[] = {"sine", "sine", "square", "triangle", "sawtooth"};
  return kNames[n];
}

// What a taken value means, in words.
std::string Meaning(char letter, ULONG n) {
  switch (letter) {
    case 'a': return std::string("Ampmix0") + static_cast<char>('0' + n);
    case 'b': return Plural(n, "bit per sample", "bits per sample");
    case 'c': return Plural(n, "channel", "channels");
    case 'f': return std::to_string(n) + " Hz";
    case 'i': return Channels(static_cast<BYTE>(n), "inverted");
    case 'm': return Channels(static_cast<BYTE>(n), "muted");
    case 'r': return n == 0 ? "no recording" : std::to_string(n) + " s recorded";
    case 's': return Plural(n, "frame per second", "frames per second");
    case 'v': return std::to_string(n) + " dB below full scale";
    default: return WaveformName(n);
  }
}

// What the scan's state holds for the option's field.
ULONG Current(const SETTINGS& taken, char letter) {
  switch (letter) {
    case 'i': return taken.bInvertMask;
    case 'm': return taken.bMuteMask;
    case 's': return taken.ulSamplesPerSec;
    default: return taken.bWaveform;
  }
}

// The part of a line after the number: what became of it and how to write it.
std::string ClampedText(char letter, ULONG n) {
  switch (letter) {
    case 'a':
      return "there is no device " + std::to_string(n) +
             ": took the last one, Ampmix08; write /a0 to /a8";
    case 'r': return "records 300 s, the longest recording; write /r0 to /r300";
    default: return "took 192 dB below full scale, the lowest level; write /v0 to /v192";
  }
}

std::string IgnoredText(const SETTINGS& taken, char letter, ULONG n) {
  const ULONG current = Current(taken, letter);
  const std::string stays = OptionText(letter, current) + " (" + Meaning(letter, current) + ")";
  switch (letter) {
    case 's':
      return "ignored: a rate cannot be 0; the rate stays " + Meaning(letter, current) +
             "; write the rate, e.g. /s48000";
    case 'w':
      return "ignored: there is no waveform " + std::to_string(n) + "; it stays " + stays +
             "; write /w0 to /w4: 0 or 1 sine, 2 square, 3 triangle, 4 sawtooth";
    default:
      return std::string("ignored: there is no ") + (letter == 'm' ? "mute " : "invert ") +
             std::to_string(n) + "; it stays " + stays + "; write /" + letter + "0 to /" +
             letter + "3: 1 the first channel, 2 the second, 3 both";
  }
}

class Diagnosis {
 public:
  explicit Diagnosis(std::string_view text) : text_(text), tokens_(Tokens(text)) {}

  ArgumentDiagnosis Run() {
    for (i_ = 0; i_ < tokens_.size(); ++i_) {
      const Token& token = tokens_[i_];
      if (token.kind == Kind::kOption) {
        TakeOption(token);
      } else if (token.kind == Kind::kWord) {
        PassOver(token);
      }
    }
    BoundFrequency();
    return std::move(result_);
  }

 private:
  std::string_view Piece(std::size_t begin, std::size_t end) const {
    return text_.substr(begin, end - begin);
  }
  std::string_view Piece(const Token& token) const { return Piece(token.begin, token.end); }
  const Token* At(std::size_t index) const {
    return index < tokens_.size() ? &tokens_[index] : nullptr;
  }
  bool IsWord(const Token* token) const { return token != nullptr && token->kind == Kind::kWord; }
  void Say(const std::string& line) { result_.lines.push_back(kPrefix + line); }

  // Applies the option's rule to the state of the scan.
  Outcome Apply(char letter, ULONG n) {
    const OptionRule& rule = RuleOf(letter);
    const bool outside = rule.rule == Rule::kIgnoreZero ? n == 0 : n > rule.ulLimit;
    if (rule.rule == Rule::kAny || !outside) {
      Store(result_.taken, letter, n);
      return Outcome::kTaken;
    }
    if (rule.rule == Rule::kClampAbove) {
      Store(result_.taken, letter, rule.ulLimit);
      return Outcome::kClamped;
    }
    return Outcome::kIgnored;  // the state keeps the value from before
  }

  void TakeOption(const Token& token) {
    const char letter = text_[token.begin + 1];
    if (token.digits.empty()) {
      TakeOptionWithoutNumber(token, letter);
      return;
    }
    const Number number = ValueOf(token.digits);
    const Outcome outcome = Apply(letter, number.ulValue);
    if (outcome != Outcome::kIgnored) NoteSetter(letter, token);
    std::string what;
    if (outcome == Outcome::kClamped) {
      what = ClampedText(letter, number.ulValue);
    } else if (outcome == Outcome::kIgnored) {
      what = IgnoredText(result_.taken, letter, number.ulValue);
    }
    if (number.bWrapped) {
      const std::string wrap = "the number is more than 4294967295 and wraps round to " +
                               std::to_string(number.ulValue);
      Say(Quoted(Piece(token)) + ": " + wrap +
          (what.empty() ? ": taken as " + Meaning(letter, number.ulValue) + "; write " +
                              OptionText(letter, number.ulValue) + " if that is meant"
                        : "; " + what));
    } else if (!what.empty()) {
      Say(Quoted(Piece(token)) + ": " + what);
    }
  }

  // "/v" alone counts as "/v0"; a number the person meant for it may follow
  // after blanks or a sign ("/v -20", "/f 440"), which the scan passes over.
  void TakeOptionWithoutNumber(const Token& token, char letter) {
    const Outcome outcome = Apply(letter, 0);  // only /s0 is not taken
    if (outcome == Outcome::kTaken) NoteSetter(letter, token);
    std::size_t end = token.end;
    std::string_view meant;  // the number as written after the letter, sign and all
    for (std::size_t skip : {1, 2}) {
      const Token* next = At(i_ + skip);
      if (next == nullptr) break;
      const bool reachable = skip == 1 || At(i_ + 1)->kind == Kind::kBlank;
      if (reachable && IsWord(next) && IsSignedNumber(Piece(*next))) {
        meant = Piece(*next);
        end = next->end;
        i_ += skip;
        break;
      }
    }
    std::string line = Quoted(Piece(token.begin, end)) +
                       ": no number right after the letter: taken as " + OptionText(letter, 0);
    line += outcome == Outcome::kTaken ? " (" + Meaning(letter, 0) + ")"
                                       : ", which is ignored: the rate stays " +
                                             Meaning('s', result_.taken.ulSamplesPerSec);
    if (meant.empty()) {
      line += std::string("; write the number right after the letter, e.g. ") +
              RuleOf(letter).example;
    } else {
      line += ", and " + Quoted(meant) + " is passed over; write /" + letter +
              std::string(Unsigned(meant));
      if (meant.front() == '-' && letter == 'v')
        line += " (levels count down from full scale, without a sign)";
    }
    Say(line);
  }

  void PassOver(const Token& token) {
    const std::string_view word = Piece(token);
    const Token* previous = i_ > 0 ? At(i_ - 1) : nullptr;
    if (word.front() == '/') {
      PassOverSlash(token);
    } else if (previous != nullptr && previous->kind == Kind::kOption && !previous->digits.empty()) {
      PassOverAfterOption(*previous, word);
    } else if (!PassOverMisspelledOption(token)) {
      if (IsSignedNumber(word) || IsDecimal(word)) {
        Say(Quoted(word) + ": passed over: a number counts only right after its option letter, "
                           "as in /f440");
      } else {
        Say(Quoted(word) + ": passed over: not an option; an option is a slash, a lower-case "
                           "letter and a number, as in /f440 (tonegen --help lists them)");
      }
    }
  }

  static bool IsDecimal(std::string_view word) {
    const std::size_t point = word.find_first_of(".,");
    return point != std::string_view::npos && IsSignedNumber(word.substr(0, point)) &&
           AllDigits(word.substr(point + 1));
  }

  void PassOverSlash(const Token& token) {
    const std::string_view word = Piece(token);
    if (word.size() == 1) {
      const Token* next = At(i_ + 1);
      if (next != nullptr && next->kind == Kind::kOption) {
        Say(Quoted(Piece(token.begin, next->end)) + ": the first slash is passed over; write " +
            std::string(Piece(*next)));
      } else {
        Say(Quoted(word) + ": passed over: no option letter after the slash; write the letter "
                           "and its number right after it, as in /f440");
      }
      return;
    }
    const char letter = word[1];
    if (IsOptionLetter(Lower(letter))) {
      std::string written = std::string("/") + Lower(letter);
      std::size_t digits = 2;
      while (digits < word.size() && IsDigit(word[digits])) ++digits;
      written += word.substr(2, digits - 2);
      Say(Quoted(word) + ": passed over: options are lower case; write " +
          (digits > 2 ? written : written + " with its number"));
    } else if (letter == '?' || letter == 'h' || letter == 'H') {
      Say(Quoted(word) + ": passed over: there is no such option; for help run tonegen --help");
    } else if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) {
      Say(Quoted(word) + ": passed over: there is no option /" + letter + "; the options are " +
          kOptionList);
    } else {
      Say(Quoted(word) + ": passed over: no option letter after the slash; the options are " +
          kOptionList);
    }
  }

  // A word written right after an option's number: "/f440Hz", "/f440.5",
  // "/s44.1k".
  void PassOverAfterOption(const Token& option, std::string_view word) {
    const std::string whole = Quoted(Piece(option.begin, option.end + word.size()));
    const std::string written(Piece(option));
    const char letter = text_[option.begin + 1];
    if (const std::optional<ULONG> hertz = InHertz(letter, option.digits, word)) {
      Say(whole + ": " + Quoted(word) + " is passed over: numbers are whole hertz; write /" +
          letter + std::to_string(*hertz));
    } else if ((word.front() == '.' || word.front() == ',') && AllDigits(word.substr(1))) {
      Say(whole + ": " + Quoted(word) + " is passed over: numbers are whole; write " + written);
    } else {
      Say(whole + ": " + Quoted(word) + " is passed over: an option ends with its number; "
                                        "leave it out: " + written);
    }
  }

  // "-f440", "f440", "\f440", "-F440", and "-f 440" over two words: an option
  // written without its slash.
  bool PassOverMisspelledOption(const Token& token) {
    const std::string_view word = Piece(token);
    std::size_t start = 0;
    while (start < word.size() && (word[start] == '-' || word[start] == '\\')) ++start;
    if (start == word.size() || !IsOptionLetter(Lower(word[start]))) return false;
    const char letter = Lower(word[start]);
    const std::string_view digits = word.substr(start + 1);
    if (!digits.empty() && !AllDigits(digits)) return false;
    if (!digits.empty()) {
      Say(Quoted(word) + ": passed over: options start with a slash; write /" + letter +
          std::string(digits));
      return true;
    }
    if (start == 0) return false;  // a lone letter is just a word
    const Token* blank = At(i_ + 1);
    const Token* number = At(i_ + 2);
    if (blank != nullptr && blank->kind == Kind::kBlank && IsWord(number) &&
        IsSignedNumber(Piece(*number))) {
      Say(Quoted(Piece(token.begin, number->end)) +
          ": passed over: options start with a slash and have the number right after the "
          "letter; write /" + letter + std::string(Unsigned(Piece(*number))));
      i_ += 2;
    } else {
      Say(Quoted(word) + ": passed over: options start with a slash and have their number "
                         "right after the letter, as in " + RuleOf(letter).example);
    }
    return true;
  }

  // Which option last set the frequency or the rate: the line about a
  // lowered frequency names it.
  void NoteSetter(char letter, const Token& token) {
    if (letter == 'f') frequencySetter_ = &token;
    if (letter == 's') rateSetter_ = &token;
  }

  void BoundFrequency() {
    SETTINGS& taken = result_.taken;
    const ULONG rate = taken.ulSamplesPerSec;
    const ULONG bound = rate < 2 ? 0 : rate / 2 - 1;
    if (taken.ulFrequency <= bound) return;
    const std::string reason = "the frequency must stay below half the rate of " +
                               Meaning('s', rate) + "; write at most /f" +
                               std::to_string(bound) + " or a higher rate";
    if (frequencySetter_ != nullptr) {
      Say(Quoted(Piece(*frequencySetter_)) + ": lowered to " + std::to_string(bound) +
          " Hz after the scan: " + reason);
    } else {
      Say(Quoted(Piece(*rateSetter_)) + ": the frequency of " + Meaning('f', taken.ulFrequency) +
          " is lowered to " + std::to_string(bound) + " Hz after the scan: " + reason);
    }
    taken.ulFrequency = bound;
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t i_ = 0;
  const Token* frequencySetter_ = nullptr;
  const Token* rateSetter_ = nullptr;
  ArgumentDiagnosis result_;
};

}  // namespace

ArgumentDiagnosis DiagnoseArguments(std::string_view text) { return Diagnosis(text).Run(); }
