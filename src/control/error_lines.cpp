// SPDX-License-Identifier: MIT
#include "control/error_lines.h"

#include "platform/error_console.h"

// Writes `text` as it stands, so callers put outside text through Escaped first.
void ReportToPerson(std::string_view text) {
  std::string line = "tonegen: ";
  line += text;
  WriteErrorLine(line);
}

// Doubling the backslash keeps a literal \n in the input distinct from an escaped line feed. Byte
// 0x1b gives the digits 1 and b; bytes from 0x80 up pass unchanged, so UTF-8 stays readable.
std::string Escaped(std::string_view outside) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char ch : outside) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': text += "\\\\"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          text += "\\x";
          text += kHex[byte >> 4];
          text += kHex[byte & 0xF];
        } else {
          text += ch;
        }
    }
  }
  return text;
}
