// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "console/escaped_text.h"

namespace {

TEST(Escaped, WritesControlCharactersAndBrokenUtf8AsEscapes) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"hw:CARD=USB,DEV=0", "hw:CARD=USB,DEV=0"},
      {"", ""},
      {"a\x1b[31mb", "a\\x1b[31mb"},
      {"one\ntwo\r\tthree", "one\\ntwo\\r\\tthree"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"\\x1b as typed", "\\\\x1b as typed"},
      // UTF-8 text stays as it is.
      {"Fran\xc3\xa7ois \xe2\x82\xac \xf0\x9f\x94\x8a", "Fran\xc3\xa7ois \xe2\x82\xac \xf0\x9f\x94\x8a"},
      // The C1 controls (U+009B is a terminal's CSI) and bytes that are no UTF-8.
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},
      {"\x9b" "2J", "\\x9b2J"},
      {"\xc3", "\\xc3"},
      {"\xc0\xaf", "\\xc0\\xaf"},          // overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xe2\x82" "x", "\\xe2\\x82x"},
      // Each side of the edges: the last C1 control and the no-break space after it,
      // the code points round the surrogates, and the last code point there is.
      {"\xc2\x9f", "\\xc2\\x9f"},                 // U+009F
      {"\xc2\xa0", "\xc2\xa0"},                   // U+00A0
      {"\xed\x9f\xbf", "\xed\x9f\xbf"},           // U+D7FF
      {"\xed\xbf\xbf", "\\xed\\xbf\\xbf"},        // U+DFFF
      {"\xee\x80\x80", "\xee\x80\x80"},           // U+E000
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},   // U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.shown) << c.shown;
}

}  // namespace
