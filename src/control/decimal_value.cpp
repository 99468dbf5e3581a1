// SPDX-License-Identifier: MIT
#include "control/decimal_value.h"

namespace {

// Reads decimal text into an exact whole count of its smallest unit, and writes such counts back
// for refusals. ReadUnits checks the grammar and scales the number, Below orders two results by
// sign and size, and FormText describes the allowed range. The ReadDecimal templates in the header
// join the three. Counts compared with each other must have the same number of places.
constexpr int kMostPlaces = 9;

bool IsDigits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "0.001", "-200", "999999999.999999999": the number without trailing zeros.
std::string Written(SignedUnits n, int iPlaces) {
  std::string digits = std::to_string(n.ullUnits);
  // Pads with zeros so that a digit is left before the point: 1 with 3 places becomes "0001", then
  // "0" and "001".
  if (static_cast<int>(digits.size()) <= iPlaces) {
    digits.insert(0, static_cast<std::size_t>(iPlaces + 1) - digits.size(), '0');
  }
  std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(iPlaces));
  std::string fraction = digits.substr(text.size());
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return (n.bNegative ? "-" : "") + text;
}

}  // namespace

std::optional<SignedUnits> ReadUnits(std::string_view text, int iPlaces) {
  if (iPlaces < 0 || iPlaces > kMostPlaces) return std::nullopt;
  const bool bNegative = text.starts_with('-');
  if (bNegative || text.starts_with('+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const bool bFractionOk = point == std::string_view::npos || !fraction.empty();
  // IsDigits accepts empty text, so ".5" passes with no whole part; a lone sign or "." is refused
  // by the other tests.
  if ((whole.empty() && fraction.empty()) || !bFractionOk || !IsDigits(whole) ||
      !IsDigits(fraction) || static_cast<int>(fraction.size()) > iPlaces) {
    return std::nullopt;
  }
  std::uint64_t ullUnits = 0;
  const auto append = [&ullUnits](char c) {
    return !__builtin_mul_overflow(ullUnits, 10u, &ullUnits) &&
           !__builtin_add_overflow(ullUnits, static_cast<unsigned>(c - '0'), &ullUnits);
  };
  for (const char c : whole) {
    if (!append(c)) return std::nullopt;
  }
  // Missing decimals are filled with zeros: "5.25" with 3 places appends 2, 5 and 0 to 5, giving
  // 5250. These zeros can overflow as well, and are checked the same way.
  for (int i = 0; i < iPlaces; ++i) {
    if (!append(i < static_cast<int>(fraction.size()) ? fraction[i] : '0')) return std::nullopt;
  }
  return SignedUnits{bNegative && ullUnits != 0, ullUnits};
}

bool Below(SignedUnits a, SignedUnits b) {
  if (a.bNegative != b.bNegative) return a.bNegative;
  // Among negatives the larger size is the lesser number: -5 is below -3.
  return a.bNegative ? a.ullUnits > b.ullUnits : a.ullUnits < b.ullUnits;
}

std::string FormText(int iPlaces, SignedUnits lowest, SignedUnits highest, std::string_view unit) {
  static constexpr const char* kCounts[] = {"", "one", "two", "three", "four",
                                            "five", "six", "seven", "eight", "nine"};
  const std::string range = "from " + Written(lowest, iPlaces) + " to " + Written(highest, iPlaces);
  if (iPlaces == 0) {
    return "a whole number " + (unit.empty() ? "" : "of " + std::string(unit) + " ") + range;
  }
  return std::string(unit) + " " + range + ", at most " + kCounts[iPlaces] +
         (iPlaces == 1 ? " decimal" : " decimals");
}
