// SPDX-License-Identifier: MIT
// The option lines of --help are made from the option tables and broken to
// fit 80 columns: an option's text goes on to a next line only where its next
// word would not fit, and there it starts under the text's first word.
#include "control/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "control/long_option_table.h"

namespace {

// "  /a n ...", "  -h, --help ...", or "      --strict ..." for one without a short form.
bool IsOptionLine(const std::string& line) {
  const std::size_t begin = line.find_first_not_of(' ');
  return begin != std::string::npos && begin >= 2 && (line[begin] == '/' || line[begin] == '-');
}

TEST(UsageText, BreaksAnOptionsTextOnlyWhereItsNextWordWouldPassColumn80UnderTheText) {
  std::vector<std::string> lines;
  std::istringstream text(UsageText(LongOptions()));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  std::size_t broken = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 80u) << lines[i];
    if (i == 0 || !IsOptionLine(lines[i - 1]) || !lines[i].starts_with("   ") ||
        IsOptionLine(lines[i]))
      continue;
    const std::size_t begin = lines[i].find_first_not_of(' ');
    const std::string& option = lines[i - 1];
    const std::size_t column =
        option.find_first_not_of(' ', option.find("  ", option.find_first_not_of(' ')));
    EXPECT_EQ(begin, column) << "not under the text:\n" << lines[i - 1] << "\n" << lines[i];
    const std::string word = lines[i].substr(begin, lines[i].find(' ', begin) - begin);
    EXPECT_GT(lines[i - 1].size() + 1 + word.size(), 80u)
        << "\"" << word << "\" fits on the line before:\n" << lines[i - 1] << "\n" << lines[i];
    ++broken;
  }
  EXPECT_GT(broken, 0u) << "no option's text went on to a next line";
}

}  // namespace
