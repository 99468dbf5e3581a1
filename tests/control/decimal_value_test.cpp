// SPDX-License-Identifier: MIT
// The one grammar of the long options' number values: what it takes,
// exactly, and what it refuses; the refusal's text from the option's form;
// and each option's places and range as the command line meets them.
#include "control/decimal_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "control/long_options.h"
#include "doubles/fake_error_console.h"

namespace {

// Runs ReadDecimal over tables of texts, each with the form it is read against, and then over the
// command line's own options. A form's places scale the value: the result and both bounds count
// units of the last decimal, so with two places "5.25" is 525 and a highest of 10000 means 100.
// ReadDecimal returns "" when it takes a text and otherwise a description of what the form takes.
// ReadCommandLine puts that description into the line it prints, which the last test compares
// whole.
TEST(ReadDecimal, TakesTheGrammarExactlyAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    DecimalForm<std::int64_t> form;
    std::optional<std::int64_t> value;  // nullopt: refused
  };
  constexpr DecimalForm<std::int64_t> kWhole{.iPlaces = 0, .lowest = -100, .highest = 100, .unit = ""};
  constexpr DecimalForm<std::int64_t> kTwo{.iPlaces = 2, .lowest = -10000, .highest = 10000, .unit = ""};
  // Eighteen nines are nine digits before the point and nine after. They fit in a signed 64-bit
  // value, which ends near 9.22e18; a nineteenth nine would not.
  constexpr DecimalForm<std::int64_t> kNine{
      .iPlaces = 9, .lowest = 0, .highest = 999'999'999'999'999'999, .unit = ""};
  // Missing decimals count as zeros, so "5.2" with two places gives 520, while a decimal too many
  // is refused even when it is zero. The last row would wrap to 5, inside the range, if its digits
  // were gathered in 64 bits with no overflow check.
  const Case cases[] = {
      {"5", kWhole, 5},
      {"05", kWhole, 5},
      {"+5", kWhole, 5},
      {"-5", kWhole, -5},
      {"-0", kWhole, 0},
      {"0000000000000000000000000000000007", kWhole, 7},  // more digits than 64 bits hold
      {"5.25", kTwo, 525},
      {"5.2", kTwo, 520},
      {".5", kTwo, 50},
      {"-.05", kTwo, -5},
      {"+.5", kTwo, 50},
      {"-0.00", kTwo, 0},
      {"100", kTwo, 10000},
      {"-100", kTwo, -10000},
      {"999999999.999999999", kNine, 999'999'999'999'999'999},
      {"0.000000001", kNine, 1},
      // Not of the grammar.
      {"", kWhole, std::nullopt},
      {"+", kWhole, std::nullopt},
      {"-", kWhole, std::nullopt},
      {".", kTwo, std::nullopt},
      {"-.", kTwo, std::nullopt},
      {"5.", kTwo, std::nullopt},
      {"+-5", kWhole, std::nullopt},
      {"--5", kWhole, std::nullopt},
      {"1.2.3", kTwo, std::nullopt},
      {"1e2", kWhole, std::nullopt},
      {" 5", kWhole, std::nullopt},
      {"5 ", kWhole, std::nullopt},
      {"5,5", kTwo, std::nullopt},
      {"0x10", kWhole, std::nullopt},
      {"nan", kTwo, std::nullopt},
      {"inf", kTwo, std::nullopt},
      // More decimals than the places, even zeros: refused, not rounded.
      {"5.0", kWhole, std::nullopt},
      {"5.255", kTwo, std::nullopt},
      {"5.250", kTwo, std::nullopt},
      {"0.0000000001", kNine, std::nullopt},
      // Outside the range, by one unit, and past 64 bits.
      {"101", kWhole, std::nullopt},
      {"-101", kWhole, std::nullopt},
      {"100.01", kTwo, std::nullopt},
      {"-100.01", kTwo, std::nullopt},
      {"1000000000", kNine, std::nullopt},
      {"-0.000000001", kNine, std::nullopt},
      {"99999999999999999999", kWhole, std::nullopt},
      {"18446744073709551621", kWhole, std::nullopt},  // 2^64 + 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A sentinel that no taken row expects, so the check below also shows that a refusal leaves
    // the caller's value untouched.
    std::int64_t value = 12345;
    const std::string form = ReadDecimal(c.text, c.form, value);
    EXPECT_EQ(form.empty(), c.value.has_value()) << form;
    EXPECT_EQ(value, c.value.value_or(12345));
  }
}

// A seed takes all of 64 unsigned bits, and a narrow type what it holds.
TEST(ReadDecimal, TakesTheWholeRangeOfItsType) {
  // No places are given, and the results below are unscaled. The highest is the type's own
  // maximum, so a check made only after adding a digit would come too late.
  constexpr DecimalForm<std::uint64_t> kSeed{.lowest = 0, .highest = ~std::uint64_t{0}, .unit = ""};
  std::uint64_t ullValue = 0;
  EXPECT_EQ(ReadDecimal("18446744073709551615", kSeed, ullValue), "");
  EXPECT_EQ(ullValue, ~std::uint64_t{0});
  // This is 2^64, which would wrap to 0, and the -1 after it would wrap to the maximum. Both
  // results lie inside the range, so the refusal has to come from the digits and the sign, not
  // from the stored value.
  EXPECT_NE(ReadDecimal("18446744073709551616", kSeed, ullValue), "");
  EXPECT_NE(ReadDecimal("-1", kSeed, ullValue), "");
  // A minus sign alone is no reason to refuse: negative zero is 0, which an unsigned form takes.
  EXPECT_EQ(ReadDecimal("-0", kSeed, ullValue), "");
  EXPECT_EQ(ullValue, 0u);

  // The bounds are the type's limits in hundredths: INT32_MIN, -2147483648, is -21474836.48. Its
  // magnitude is one more than INT32_MAX, so it cannot be built as a positive 32-bit number and
  // then negated.
  constexpr DecimalForm<std::int32_t> kNarrow{
      .iPlaces = 2, .lowest = INT32_MIN, .highest = INT32_MAX, .unit = "dB"};
  std::int32_t lValue = 0;
  EXPECT_EQ(ReadDecimal("-21474836.48", kNarrow, lValue), "");
  EXPECT_EQ(lValue, INT32_MIN);
  EXPECT_EQ(ReadDecimal("21474836.47", kNarrow, lValue), "");
  EXPECT_EQ(lValue, INT32_MAX);
  // One hundredth past the highest. The refusal writes the bounds back as decimals, so they read
  // in the unit the user types and not in hundredths.
  EXPECT_EQ(ReadDecimal("21474836.48", kNarrow, lValue),
            "dB from -21474836.48 to 21474836.47, at most two decimals");
}

// "x" fits no form, so each row gets its refusal text. Bounds are scaled back and lose their
// trailing zeros: with two places -20000 reads -200, and with one place 5 reads 0.5. With no
// places the text starts "a whole number", followed by "of" and the unit only when there is a
// unit; with places the unit comes first and the number of decimals is spelled out, "decimal"
// being singular for one.
TEST(ReadDecimal, RefusesWithTheFormsPlacesRangeAndUnit) {
  struct Case {
    DecimalForm<std::int64_t> form;
    std::string text;
  };
  const Case cases[] = {
      {{.iPlaces = 0, .lowest = 1, .highest = 1000000, .unit = "Hz"},
       "a whole number of Hz from 1 to 1000000"},
      {{.iPlaces = 0, .lowest = 0, .highest = 7, .unit = ""}, "a whole number from 0 to 7"},
      {{.iPlaces = 2, .lowest = -20000, .highest = 1000, .unit = "dBFS"},
       "dBFS from -200 to 10, at most two decimals"},
      {{.iPlaces = 1, .lowest = 5, .highest = 25, .unit = "s"}, "s from 0.5 to 2.5, at most one decimal"},
      {{.iPlaces = 3, .lowest = -1, .highest = 3600000, .unit = "seconds"},
       "seconds from -0.001 to 3600, at most three decimals"},
  };
  for (const Case& c : cases) {
    std::int64_t value = 0;
    EXPECT_EQ(ReadDecimal("x", c.form, value), c.text);
  }
}

// Each option's places and range, and the refusal's line naming the option
// and its form.
TEST(ReadDecimal, EachOptionKeepsItsPlacesAndRange) {
  struct Case {
    std::string word;
    std::string line;  // "" when taken
  };
  // The lowest is one unit of the ninth decimal, so zero is out of range. "-0" still gets a line
  // of its own below, saying a length must be more than 0, where "-1" gets this general text.
  const std::string kSeconds = "seconds from 0.000000001 to 999999999.999999999, at most nine decimals";
  // Many rows sit on a bound or one step past it: --walk takes 3600 and refuses 3600.001. Others
  // break the places instead, as 5.5 does for --fade, and get the same text, because it states
  // places and range together.
  const Case cases[] = {
      {"--seconds=+2", ""},
      {"--seconds=.000000001", ""},
      {"--seconds=5.", "tonegen: bad value \"5.\" for --seconds: " + kSeconds + "; write --seconds=S"},
      {"--seconds=-1", "tonegen: bad value \"-1\" for --seconds: " + kSeconds + "; write --seconds=S"},
      {"--seconds=-0",
       "tonegen: bad value \"-0\" for --seconds: a length must be more than 0 seconds; write --seconds=S"},
      {"--walk=.5", ""},
      {"--walk=3600", ""},
      {"--walk=0.0005", "tonegen: bad value \"0.0005\" for --walk: seconds from 0.001 to 3600, at most "
                        "three decimals; write --walk[=SECONDS]"},
      {"--walk=3600.001", "tonegen: bad value \"3600.001\" for --walk: seconds from 0.001 to 3600, at "
                          "most three decimals; write --walk[=SECONDS]"},
      {"--fade=+60000", ""},
      {"--fade=5.5", "tonegen: bad value \"5.5\" for --fade: a whole number of ms from 0 to 60000; "
                     "write --fade=MS"},
      {"--fade=60001", "tonegen: bad value \"60001\" for --fade: a whole number of ms from 0 to 60000; "
                       "write --fade=MS"},
      {"--rms=-200", ""},
      {"--rms=+10.00", ""},
      {"--rms=-200.01", "tonegen: bad value \"-200.01\" for --rms: dBFS from -200 to 10, at most two "
                        "decimals; write --rms=DB"},
      {"--from=1", ""},
      {"--to=1000001", "tonegen: bad value \"1000001\" for --to: a whole number of Hz from 1 to 1000000; "
                       "write --to=HZ"},
      {"--sweep-seconds=86400", ""},
      {"--sweep-seconds=0.0005", "tonegen: bad value \"0.0005\" for --sweep-seconds: seconds from 0.001 "
                                 "to 86400, at most three decimals; write --sweep-seconds=S"},
      {"--seed=+18446744073709551615", ""},
      {"--seed=1.0", "tonegen: bad value \"1.0\" for --seed: a whole number from 0 to "
                     "18446744073709551615; write --seed=N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // A fresh console for each row, in place before the command line is read, so that the lines
    // compared below belong to this row alone.
    FakeErrorConsole errors;
    // argv needs writable characters and the row is const, so the word is copied. The array holds
    // only this word, with no program name before it.
    std::string word = c.word;
    char* const argv[] = {word.data()};
    const CommandLine line = ReadCommandLine(argv);
    EXPECT_EQ(line.answered.has_value(), !c.line.empty());
    EXPECT_EQ(errors.Lines(), c.line.empty() ? std::vector<std::string>{} : std::vector{c.line});
  }
}

}  // namespace
