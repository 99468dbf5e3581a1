// SPDX-License-Identifier: MIT
#pragma once
// The one grammar of the long options' number values (--seconds, --walk,
// --fade, --rms, --from, --to, --sweep-seconds, --seed, --sweeps, --gap,
// --lead, --period): an optional sign, "+" or "-"; then digits with an
// optional fraction ("5", "05", "5.25") or a fraction alone (".5"). No
// exponent, no blank, no point without a digit after it ("5."), no empty
// text. Each option has its number of decimal places: more are refused, not
// rounded. "-0" is 0. The value is read exactly, as a whole count of
// 10^-places, never through floating point, and one outside the option's
// range is refused. (The slash options keep their own number rule,
// options.h.)
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What an option's value is: its decimal places (0 to 9), its range in
// units of 10^-places, and the unit it counts ("seconds", "Hz"; "" for none).
template <std::integral T>
struct DecimalForm {
  int iPlaces = 0;
  T lowest = 0;
  T highest = 0;
  std::string_view unit;
};

// A number as its sign and its size in units of 10^-places; 0 is never negative.
struct SignedUnits {
  bool bNegative = false;
  std::uint64_t ullUnits = 0;
};

// `text` under the grammar with `iPlaces` decimal places; nullopt when it is
// not of the grammar, has more decimals, or passes 64 bits.
std::optional<SignedUnits> ReadUnits(std::string_view text, int iPlaces);

// Whether a is less than b.
bool Below(SignedUnits a, SignedUnits b);

// What a refusal says the value must be, from the form: "a whole number of
// Hz from 1 to 1000000", "dBFS from -200 to 10, at most two decimals".
std::string FormText(int iPlaces, SignedUnits lowest, SignedUnits highest, std::string_view unit);

template <std::integral T>
SignedUnits UnitsOf(T n) {
  if (n >= 0) return {false, static_cast<std::uint64_t>(n)};
  return {true, std::uint64_t{0} - static_cast<std::uint64_t>(n)};
}

// Reads `text` as a value of `form` into `value`: returns "" when it is
// taken, else the form's text for the refusal, `value` left as it was.
template <std::integral T>
std::string ReadDecimal(std::string_view text, const DecimalForm<T>& form, T& value) {
  const SignedUnits lowest = UnitsOf(form.lowest);
  const SignedUnits highest = UnitsOf(form.highest);
  const std::optional<SignedUnits> read = ReadUnits(text, form.iPlaces);
  if (!read || Below(*read, lowest) || Below(highest, *read)) {
    return FormText(form.iPlaces, lowest, highest, form.unit);
  }
  // Within the range, so within T: the two's complement of a negative size.
  value = static_cast<T>(read->bNegative ? std::uint64_t{0} - read->ullUnits : read->ullUnits);
  return "";
}

// As above, into an option's value that stays nullopt until it is taken.
template <std::integral T>
std::string ReadDecimal(std::string_view text, const DecimalForm<T>& form, std::optional<T>& into) {
  T value = 0;
  std::string refused = ReadDecimal(text, form, value);
  if (refused.empty()) into = value;
  return refused;
}
