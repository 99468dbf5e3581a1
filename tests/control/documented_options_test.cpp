// SPDX-License-Identifier: MIT
// Every option of the option tables is in --help, the man page and the
// README, and every option they name is one of the tables' (or a word named
// as what it is not: a habit of another tool, a build tool's option).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "control/long_option_table.h"
#include "control/option_table.h"
#include "control/usage.h"

namespace {

using Names = std::set<std::string>;

std::string SourceFile(const std::string& path) {
  std::ifstream file(std::string(SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The man page as it reads: "\-" a hyphen, no font changes.
std::string ManText() {
  std::string text = std::regex_replace(SourceFile("docs/tonegen.1"), std::regex(R"(\\f[BIRP])"), "");
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

Names Matches(const std::string& text, const std::string& pattern) {
  Names names;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

// "--name" words, "-x" words and "/x" letters written with a number or "n".
Names LongNames(const std::string& text) {
  return Matches(text, R"((?:^|[^\w-])--([a-z][a-z0-9-]*))");
}
Names ShortForms(const std::string& text) { return Matches(text, R"((?:^|[^\w-])-([A-Za-z])\b)"); }
Names SlashLetters(const std::string& text) {
  return Matches(text, R"((?:^|[^\w/.])/([a-z])(?:[0-9]| n\b))");
}

// Named in the documents, and not tonegen's: the habits refused with how
// they are written here, placeholders, and the build's own options.
const Names kNotOptions = {"frequency", "duration", "foo",    "name",
                           "build",     "install",  "prefix", "strip", "target"};

struct Document {
  const char* name;
  std::string text;
};

TEST(DocumentedOptions, HelpManPageAndReadmeNameEveryOptionAndNoOther) {
  Names longNames, shortForms, slashLetters;
  for (const LongOption& option : LongOptions()) {
    longNames.insert(std::string(option.name));
    if (option.shortForm != 0) shortForms.insert(std::string(1, option.shortForm));
  }
  for (const SlashOption& option : SlashOptions()) slashLetters.insert(std::string(1, option.letter));

  const Document documents[] = {{"--help", UsageText(LongOptions())},
                                {"docs/tonegen.1", ManText()},
                                {"README.md", SourceFile("README.md")}};
  for (const Document& document : documents) {
    SCOPED_TRACE(document.name);
    ASSERT_FALSE(document.text.empty());
    const Names named = LongNames(document.text);
    const Names shorts = ShortForms(document.text);
    const Names letters = SlashLetters(document.text);
    for (const std::string& name : longNames) EXPECT_TRUE(named.contains(name)) << "--" << name;
    for (const std::string& form : shortForms) EXPECT_TRUE(shorts.contains(form)) << "-" << form;
    for (const std::string& letter : slashLetters) EXPECT_TRUE(letters.contains(letter)) << "/" << letter;
    for (const std::string& name : named) {
      EXPECT_TRUE(longNames.contains(name) || kNotOptions.contains(name)) << "--" << name;
    }
    for (const std::string& letter : letters) EXPECT_TRUE(slashLetters.contains(letter)) << "/" << letter;
  }
}

}  // namespace
