// SPDX-License-Identifier: MIT
// What a terminal shows after the bytes on standard input: carriage return
// goes to the start of the line, line feed to the next line, every other
// byte is written over what stands at the cursor. Prints the lines, trailing
// blanks cut. A byte that would make a terminal do anything else (ESC, BEL,
// backspace, ...) is printed as <XX> in hexadecimal, so a test sees it.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main() {
  std::vector<std::string> lines(1);
  std::size_t row = 0, column = 0;
  const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  for (const char ch : input) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\r') {
      column = 0;
      continue;
    }
    if (ch == '\n') {
      ++row;
      column = 0;
      if (lines.size() <= row) lines.emplace_back();
      continue;
    }
    std::string shown(1, ch);
    if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", byte);
      shown = hex;
    }
    for (const char c : shown) {
      std::string& line = lines[row];
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  for (std::string& line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    std::cout << line << '\n';
  }
}
