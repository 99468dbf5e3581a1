// SPDX-License-Identifier: MIT
#pragma once
// A command line for the option tests: the slash options of `text` scanned
// into Settings, then `words` read as the long options, not yet applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/long_options.h"
#include "control/options.h"

inline LongOptionValues ReadArguments(const char* pszText, std::vector<std::string> words) {
  ParseOptions(pszText);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  const CommandLine line = ReadCommandLine(argv);
  EXPECT_FALSE(line.answered);
  return line.values;
}
