// SPDX-License-Identifier: MIT
#pragma once
// Text from outside the program (the environment, the command line, the sound
// layer), made safe to show on a terminal: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 are written as escapes (\n, \t, \r,
// \x1b), and a backslash as \\, so nothing the text holds can move the
// cursor, recolour or clear the screen, and every escape reads one way.
#include <string>
#include <string_view>

std::string Escaped(std::string_view text);
