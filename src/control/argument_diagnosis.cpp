// SPDX-License-Identifier: MIT
#include "control/argument_diagnosis.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/escaped_text.h"
#include "control/option_table.h"

namespace {

// Retraces the option scan over the argument text and explains, line by line, whatever was not
// simply taken. The text is first cut into tokens; Diagnosis then walks them in order, storing
// option numbers in the settings it returns and sending words to the handler that can best guess
// what was meant. A handler may move the shared index past tokens it has already explained, so
// nothing is reported twice. The frequency is checked against the rate only after the walk, when
// both are final.
constexpr const char* kPrefix = "tonegen: ";

bool IsOptionLetter(char c) { return FindSlashOption(c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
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
  // Reads the first character, so the number must not be empty; callers pass text that
  // IsSignedNumber has accepted.
  if (number.front() == '-' || number.front() == '+') number.remove_prefix(1);
  return number;
}

// The text in pieces as the scan meets them: an option ("/", its letter and
// the digits right after it), a run of blanks, or a word: any other byte and
// what follows it up to a blank or a slash. A word is passed over whole.
enum class Kind { kOption, kBlank, kWord };

// A piece of the text from `begin` up to but not including `end`. `digits` is a view into the same
// text, which must outlive the token.
struct Token {
  Kind kind;
  std::size_t begin;
  std::size_t end;
  std::string_view digits;  // of an option; may be empty
};

// The tokens cover the text without gaps, so neighbours in the vector are neighbours in the text.
// "/f440Hz -5" becomes the option "/f440", the word "Hz", a blank and the word "-5".
std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t begin = i;
    if (text[i] == '/' && i + 1 < text.size() && IsOptionLetter(text[i + 1])) {
      i += 2;
      // A minus joins the option only if the option allows it and a digit follows. It stays inside
      // the token but out of `digits`, which is how TakeOption can later tell that it was there.
      if (SlashOptionOf(text[begin + 1]).bMinusReadAsBelow && i + 1 < text.size() &&
          text[i] == '-' && IsDigit(text[i + 1])) {
        ++i;
      }
      const std::size_t digits = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      tokens.push_back({Kind::kOption, begin, i, text.substr(digits, i - digits)});
    } else if (IsBlank(text[i])) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      tokens.push_back({Kind::kBlank, begin, i, {}});
    } else {
      // The first byte is taken whatever it is. A slash with no option letter after it starts a
      // word here, and without this step the loop below would stop on it and the scan would never
      // advance.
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
std::optional<ULONG> InHertz(const SlashOption& option, std::string_view digits,
                             std::string_view word) {
  // Counts have no hertz reading. The limit of seven digits keeps the conversion and the
  // multiplication by 1000 far inside 64 bits.
  if (option.unit == Unit::kCount || digits.size() > 7) return std::nullopt;
  std::string_view fraction;
  // `word` has at least one byte, as every word token does. Once the fraction is cut off, what is
  // left is the unit and may be empty.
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
  // Without a unit, only a rate with a fraction and a whole part under 1000 passes, so "/s44.1" is
  // read as kilohertz but "/s4410.5" is not.
  if (!kilo && !(unit.empty() && option.unit == Unit::kRate && !fraction.empty() && whole < 1000))
    return std::nullopt;
  // For "/s44.1k", 44 gives 44000 and the digit 1 adds 1 * 100, which makes 44100. Each further
  // digit is worth a tenth of the one before, down to single hertz.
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

// Cutting back to 32 bits after each digit gives the same result as taking the whole number modulo
// 2^32, and keeps the running value from overflowing however long the text is. "4294967736" gives
// 440 with the wrapped mark set.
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

std::string Quoted(std::string_view piece) { return "\"" + Escaped(piece) + "\""; }

// "/a /b /c ...": every option letter, in alphabetical order.
std::string OptionList() {
  std::string letters;
  for (const SlashOption& option : SlashOptions()) letters += option.letter;
  std::sort(letters.begin(), letters.end());
  std::string list;
  for (char letter : letters) list += std::string(list.empty() ? "/" : " /") + letter;
  return list;
}

// "write /v0 to /v192": the numbers the option takes as they are.
std::string WriteRange(const SlashOption& option) {
  return "write " + OptionText(option, 0) + " to " + OptionText(option, option.ulLimit);
}

// The part of a line after the number: what became of it and how to write it.
std::string ClampedText(const SlashOption& option, ULONG n) {
  return option.Clamped(n, option.ulLimit) + "; " + WriteRange(option);
}

std::string IgnoredText(const SETTINGS& taken, const SlashOption& option, ULONG n) {
  // Read after the number was ignored, so this is the earlier value that stays in force.
  const ULONG current = option.Field(taken);
  if (option.rule == NumberRule::kIgnoreZero) {
    return "ignored: a " + option.noun + " cannot be 0; the " + option.noun + " stays " +
           option.Meaning(current) + "; write the " + option.noun + ", e.g. " + option.example;
  }
  return "ignored: there is no " + option.noun + " " + std::to_string(n) + "; it stays " +
         OptionText(option, current) + " (" + option.Meaning(current) + "); " +
         WriteRange(option) + ": " + option.choices;
}

// Holds the state of one walk over the text. The token vector is not changed after construction,
// so pointers to its elements stay valid for the object's life.
class Diagnosis {
 public:
  explicit Diagnosis(std::string_view text) : text_(text), tokens_(Tokens(text)) {}

  // Good for one call, since the result is moved out at the end. The index is a member so that the
  // handlers can step over tokens they have used; blanks by themselves need no line.
  ArgumentDiagnosis Run() {
    for (i_ = 0; i_ < tokens_.size(); ++i_) {
      const Token& token = tokens_[i_];
      if (token.kind == Kind::kOption) {
        TakeOption(token);
      } else if (token.kind == Kind::kWord) {
        PassOver(token);
      }
    }
    // Left until the end because a later option can still raise the rate: in "/f30000 /s96000" the
    // frequency is judged by 96000, not by the rate in force when it was read.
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

  // The option of a token of that kind.
  const SlashOption& OptionOf(const Token& token) const {
    return SlashOptionOf(text_[token.begin + 1]);
  }

  void TakeOption(const Token& token) {
    const SlashOption& option = OptionOf(token);
    if (token.digits.empty()) {
      TakeOptionWithoutNumber(token, option);
      return;
    }
    const Number number = ValueOf(token.digits);
    const Outcome outcome = TakeNumber(option, result_.taken, number.ulValue);
    // An ignored number set nothing, so the earlier setter stays the one to name. A clamped number
    // did set the field and counts.
    if (outcome != Outcome::kIgnored) NoteSetter(option, token);
    // There are digits here, so the token has at least three bytes. The third is a minus only
    // where Tokens let one join the option.
    if (text_[token.begin + 2] == '-') {
      Say(Quoted(Piece(token)) + ": taken as " + OptionText(option, number.ulValue) + " (" +
          option.Meaning(number.ulValue) + "): " + option.signNote + "; write " +
          OptionText(option, number.ulValue));
    }
    std::string what;
    if (outcome == Outcome::kClamped) {
      what = ClampedText(option, number.ulValue);
    } else if (outcome == Outcome::kIgnored) {
      what = IgnoredText(result_.taken, option, number.ulValue);
    }
    // A wrapped number can be clamped or ignored as well; both facts then go into one line, with
    // the wrap first because it explains the value that was judged.
    if (number.bWrapped) {
      const std::string wrap = "the number is more than 4294967295 and wraps round to " +
                               std::to_string(number.ulValue);
      Say(Quoted(Piece(token)) + ": " + wrap +
          (what.empty() ? ": taken as " + option.Meaning(number.ulValue) + "; write " +
                              OptionText(option, number.ulValue) + " if that is meant"
                        : "; " + what));
    } else if (!what.empty()) {
      Say(Quoted(Piece(token)) + ": " + what);
    }
  }

  // "/v" alone counts as "/v0"; a number the person meant for it may follow
  // after blanks or a sign ("/v -20", "/f 440"), which the scan passes over.
  void TakeOptionWithoutNumber(const Token& token, const SlashOption& option) {
    const Outcome outcome = TakeNumber(option, result_.taken, 0);  // only /s0 is not taken
    if (outcome == Outcome::kTaken) NoteSetter(option, token);
    std::size_t end = token.end;
    std::string_view meant;  // the number as written after the letter, sign and all
    // Looks one token ahead for a number joined by its sign, as in "/f+440", and two ahead for one
    // after blanks, as in "/f 440".
    for (std::size_t skip : {1, 2}) {
      const Token* next = At(i_ + skip);
      if (next == nullptr) break;
      // Two tokens ahead counts only across a blank. In "/v/f440+3" the "+3" follows another
      // option and must not be claimed for /v.
      const bool reachable = skip == 1 || At(i_ + 1)->kind == Kind::kBlank;
      if (reachable && IsWord(next) && IsSignedNumber(Piece(*next))) {
        meant = Piece(*next);
        end = next->end;
        // Steps over the number, which this line already explains; otherwise the walk would report
        // it again as a stray word.
        i_ += skip;
        break;
      }
    }
    std::string line = Quoted(Piece(token.begin, end)) +
                       ": no number right after the letter: taken as " + OptionText(option, 0);
    line += outcome == Outcome::kTaken ? " (" + option.Meaning(0) + ")"
                                       : ", which is ignored: the " + option.noun + " stays " +
                                             option.Meaning(option.Field(result_.taken));
    if (meant.empty()) {
      line += "; write the number right after the letter, e.g. " + option.example;
    } else {
      line += ", and " + Quoted(meant) + " is passed over; write /" + option.letter +
              std::string(Unsigned(meant));
      if (meant.front() == '-' && !option.signNote.empty()) line += " (" + option.signNote + ")";
    }
    Say(line);
  }

  // The order of the tests matters. A word joined to an option's number is explained with that
  // option first, so in "/f440f880" the "f880" is not treated as an option that lacks its slash.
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

  // Needs digits on both sides of the first point or comma: "44.1" and "-3,5" pass, ".5" and "5."
  // do not.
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
        // For "//f440" this explains the extra slash only. The index is not moved, so the walk
        // goes on to the option itself and takes it.
        Say(Quoted(Piece(token.begin, next->end)) + ": the first slash is passed over; write " +
            std::string(Piece(*next)));
      } else {
        Say(Quoted(word) + ": passed over: no option letter after the slash; write the letter "
                           "and its number right after it, as in /f440");
      }
      return;
    }
    const char letter = word[1];
    // Tokens has already turned a slash with a valid letter into an option, so a letter that is
    // valid only once lowered must have been upper case. Digits are copied up to the first other
    // byte: "/F440Hz" suggests "/f440".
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
          OptionList());
    } else {
      Say(Quoted(word) + ": passed over: no option letter after the slash; the options are " +
          OptionList());
    }
  }

  // A word written right after an option's number: "/f440Hz", "/f440.5",
  // "/s44.1k".
  void PassOverAfterOption(const Token& option, std::string_view word) {
    // The word begins exactly where the option ends, as a blank would have been a token between
    // them, so adding its length spans both.
    const std::string whole = Quoted(Piece(option.begin, option.end + word.size()));
    const std::string written(Piece(option));
    // The hertz reading is tried first because it can offer the number that was meant: "/f1k"
    // suggests 1000, where the branches below would only repeat the digits as they stand.
    if (const std::optional<ULONG> hertz = InHertz(OptionOf(option), option.digits, word)) {
      Say(whole + ": " + Quoted(word) + " is passed over: numbers are whole hertz; write " +
          OptionText(OptionOf(option), *hertz));
    } else if ((word.front() == '.' || word.front() == ',') && AllDigits(word.substr(1))) {
      // A point with no digits after it, as in "/f440.", does not match here and gets the general
      // line below.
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
    // Anything but digits after the letter makes it an ordinary word, so "-foo" is not explained
    // as an option.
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
      // Skips the blank and the number, both covered by the line above.
      i_ += 2;
    } else {
      Say(Quoted(word) + ": passed over: options start with a slash and have their number "
                         "right after the letter, as in " + SlashOptionOf(letter).example);
    }
    return true;
  }

  // Which option last set the frequency or the rate: the line about a
  // lowered frequency names it.
  void NoteSetter(const SlashOption& option, const Token& token) {
    if (option.letter == kFrequencyLetter) frequencySetter_ = &token;
    if (option.letter == kRateLetter) rateSetter_ = &token;
  }

  void BoundFrequency() {
    const SlashOption& frequency = SlashOptionOf(kFrequencyLetter);
    const SlashOption& rate = SlashOptionOf(kRateLetter);
    SETTINGS& taken = result_.taken;
    // Taken from the rate as it stands after the whole scan, which is the default if no option set
    // one.
    const ULONG bound = HighestFrequency(rate.Field(taken));
    if (frequency.Field(taken) <= bound) return;
    const std::string reason = "the frequency must stay below half the rate of " +
                               rate.Meaning(rate.Field(taken)) + "; write at most " +
                               OptionText(frequency, bound) + " or a higher rate";
    if (frequencySetter_ != nullptr) {
      Say(Quoted(Piece(*frequencySetter_)) + ": lowered to " + frequency.Meaning(bound) +
          " after the scan: " + reason);
    } else {
      // With no frequency option the frequency is still the default, so a rate option must have
      // brought the bound below it. This relies on the default frequency fitting the default rate;
      // otherwise there would be no setter to point to.
      Say(Quoted(Piece(*rateSetter_)) + ": the frequency of " +
          frequency.Meaning(frequency.Field(taken)) + " is lowered to " +
          frequency.Meaning(bound) + " after the scan: " + reason);
    }
    // Stored last because the lines above still quote the frequency as it was before.
    frequency.Store(taken, bound);
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t i_ = 0;
  const Token* frequencySetter_ = nullptr;
  const Token* rateSetter_ = nullptr;
  ArgumentDiagnosis result_;
};

}  // namespace

// The text has to stay valid only during this call, since the returned lines are strings of their
// own.
ArgumentDiagnosis DiagnoseArguments(std::string_view text) { return Diagnosis(text).Run(); }
