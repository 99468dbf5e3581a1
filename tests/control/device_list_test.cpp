// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "control/device_list.h"

namespace {

// Feeds DeviceListText a set of bindings, a parallel list of open failures and the system's
// outputs, and compares the whole text it builds. The bindings cover each source the list words
// differently, a name with control characters and a name too long for the column. A failure
// belongs to the binding at the same index, and for a bound device "" means that it opened. The
// later tests use shorter lists to pin down the column width and what is left out.
const std::vector<DeviceBinding> kBindings = {
    {"Ampmix00", "null", BindingSource::kBuiltIn},
    {"Ampmix01", "hw:CARD=USB,DEV=0", BindingSource::kVariable},
    {"Ampmix02", "", BindingSource::kUnboundByVariable},
    {"Ampmix03", "default", BindingSource::kBuiltIn},
    {"Ampmix04", "x\x1b]0;owned\a\n", BindingSource::kVariable},
    {"Ampmix05", "", BindingSource::kNone},
    {"Ampmix06", "file:'/a/very/long/path/played.raw',raw", BindingSource::kVariable},
};

// Whether each of kBindings opens: nothing is said of the unbound ones.
const std::vector<std::string> kOpenFailures = {
    "", "Cannot get card index for 1", "", "", "no such\x1b[2J", "", "",
};

TEST(DeviceListText, NamesEachBindingItsSourceAndWhetherItOpensThenTheOutputsEscaped) {
  // The outputs' second member is the error from listing them, "" here. A newline inside a
  // description starts another indented line, and one at its end adds no empty line; other control
  // characters are escaped.
  const SystemOutputList outputs{{{"default", "Default ALSA Output (currently PulseAudio Sound Server)"},
                                  {"hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nDirect hardware device"},
                                  {"evil\x1b[2J", "line\x1b[31m\n"}},
                                 ""};
  // The column is measured on the escaped text: the name of Ampmix04 is 12 characters raw but 19
  // as printed, and "null" is padded to 19 before the two separating spaces. The long name of
  // Ampmix06 runs past the column and keeps just the two spaces.
  EXPECT_EQ(DeviceListText(kBindings, kOpenFailures, outputs),
            "Devices (/a0 to /a8) and what they play on:\n"
            "  Ampmix00  null                 built in (AMPMIX00 is not set); opens\n"
            "  Ampmix01  hw:CARD=USB,DEV=0    from AMPMIX01; does not open: Cannot get card index for 1\n"
            "  Ampmix02  not bound            AMPMIX02 is set but empty\n"
            "  Ampmix03  default              built in (AMPMIX03 is not set); the default device; opens\n"
            "  Ampmix04  x\\x1b]0;owned\\x07\\n  from AMPMIX04; does not open: no such\\x1b[2J\n"
            "  Ampmix05  not bound            set AMPMIX05 to bind it\n"
            "  Ampmix06  file:'/a/very/long/path/played.raw',raw  from AMPMIX06; opens\n"
            "\n"
            "ALSA outputs on this machine (bind one with AMPMIX0n=<name>, or play on it with -D <name>):\n"
            "  default\n"
            "      Default ALSA Output (currently PulseAudio Sound Server)\n"
            "  hw:CARD=PCH,DEV=0\n"
            "      HDA Intel PCH, ALC892 Analog\n"
            "      Direct hardware device\n"
            "  evil\\x1b[2J\n"
            "      line\\x1b[31m\n");
}

TEST(DeviceListText, SaysWhenThereAreNoOutputsAndLeavesThemOutWhenTheyCannotBeListed) {
  const std::vector<DeviceBinding> one(kBindings.begin(), kBindings.begin() + 1);
  // The column is 9 wide, the length of "not bound", although no row here says that: "null" gets
  // five spaces of padding and then the two separating ones.
  EXPECT_EQ(DeviceListText(one, {"it did not answer within a second"}, SystemOutputList{}),
            "Devices (/a0 to /a8) and what they play on:\n"
            "  Ampmix00  null       built in (AMPMIX00 is not set); does not open: it did not answer "
            "within a second\n"
            "\n"
            "ALSA outputs on this machine (bind one with AMPMIX0n=<name>, or play on it with -D <name>):\n"
            "  none\n");
  // With an error the whole section goes, its heading and the blank line before it included, and
  // the error itself is not printed. An empty list without an error reads "none" instead.
  EXPECT_EQ(DeviceListText(one, {"it did not answer within a second"},
                           SystemOutputList{{}, "No such file or directory"}),
            "Devices (/a0 to /a8) and what they play on:\n"
            "  Ampmix00  null       built in (AMPMIX00 is not set); does not open: it did not answer "
            "within a second\n");
}

// An output of up to 24 characters sets the column; a longer one does not.
TEST(DeviceListText, OutputsOfUpTo24CharactersLineUp) {
  const auto listing = [](const char* pcm) {
    // The failures are left empty, so the rows end after the source and say neither "opens" nor
    // "does not open".
    return DeviceListText({{"Ampmix00", "null", BindingSource::kBuiltIn},
                           {"Ampmix01", pcm, BindingSource::kVariable}},
                          {}, SystemOutputList{{}, "not listed"});
  };
  // This name is exactly 24 characters, so "null" is padded to 24.
  EXPECT_EQ(listing("plughw:CARD=Device,DEV=0"),
            "Devices (/a0 to /a8) and what they play on:\n"
            "  Ampmix00  null                      built in (AMPMIX00 is not set)\n"
            "  Ampmix01  plughw:CARD=Device,DEV=0  from AMPMIX01\n");
  // One character more, 25, and the name no longer counts: the column falls back to 9 and this row
  // alone sticks out.
  EXPECT_EQ(listing("plughw:CARD=Devices,DEV=0"),
            "Devices (/a0 to /a8) and what they play on:\n"
            "  Ampmix00  null       built in (AMPMIX00 is not set)\n"
            "  Ampmix01  plughw:CARD=Devices,DEV=0  from AMPMIX01\n");
}

}  // namespace
