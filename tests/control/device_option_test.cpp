// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/device_option.h"
#include "doubles/fake_error_console.h"
#include "doubles/program_fixture.h"
#include "platform/audio_outputs.h"
#include "records/settings.h"

namespace {

// Checks both halves of -D: TakeDevice accepts or refuses the name and stores it in the option
// values, and ApplyDevice then makes it the chosen output. The bytes of "\xc3\xa9" are above 0x7f
// and are taken, though they are negative where char is signed, so a plain comparison with the
// space character would refuse them.
TEST(TakeDevice, TakesAnyNameButAnEmptyOneOrOneWithControlCharacters) {
  struct Case {
    std::string value;
    std::string refusal;  // "" when taken
  };
  const Case cases[] = {
      {"hw:1,0", ""},
      {"plughw:CARD=USB,DEV=0", ""},
      {"file:'/tmp/a b.raw',raw", ""},
      {"\xc3\xa9t\xc3\xa9", ""},
      {"", "an ALSA device name cannot be empty"},
      {"hw:1\t,0", "an ALSA device name cannot hold control characters"},
      {"hw:1,0\n", "an ALSA device name cannot hold control characters"},
      {"\x1b[2J", "an ALSA device name cannot hold control characters"},
      {"x\x7f", "an ALSA device name cannot hold control characters"},
  };
  for (const Case& c : cases) {
    LongOptionValues values;
    EXPECT_EQ(TakeDevice(c.value, values), c.refusal) << c.value;
    EXPECT_EQ(values.device, c.refusal.empty() ? c.value : "") << c.value;
  }
}

class ApplyDeviceTest : public ProgramFixture {
 protected:
  // The chosen output outlives a test, so it is cleared here; otherwise the last row's "pulse"
  // would still be chosen in the next one.
  ~ApplyDeviceTest() override { ChooseOutput(""); }
};

// -D chooses the output and holds over a device /a named, saying so; without
// it nothing is chosen and nothing said, whatever /a named.
TEST_F(ApplyDeviceTest, ChoosesTheOutputAndHoldsOverTheDeviceOfSlashA) {
  struct Case {
    const char* device;      // -D, "" for none
    char digit;              // of /a
    std::vector<std::string> lines;
  };
  // With -D, /a3 draws no notice while /a0 and /a8 do.
  const Case cases[] = {
      {"", '3', {}},
      {"", '1', {}},
      {"hw:1,0", '3', {}},
      {"hw:1,0", '0',
       {"tonegen: -D hw:1,0 holds over /a0: the tone plays on ALSA hw:1,0, not on Ampmix00"}},
      {"pulse", '8',
       {"tonegen: -D pulse holds over /a8: the tone plays on ALSA pulse, not on Ampmix08"}},
  };
  for (const Case& c : cases) {
    FakeErrorConsole errors;
    // A choice already in place shows that an empty -D clears it and does not merely leave it
    // alone.
    ChooseOutput("left over");
    // Index 7 is the digit that ends "Ampmix0n". It is set for each row because a row with -D puts
    // it back to 3.
    Settings.szDeviceName[7] = c.digit;
    EXPECT_EQ(ApplyDevice(c.device), "");
    EXPECT_EQ(ChosenOutput(), c.device);
    EXPECT_STREQ(Settings.szDeviceName,
                 *c.device != '\0' ? "Ampmix03" : std::string("Ampmix0").append(1, c.digit).c_str());
    EXPECT_EQ(errors.Lines(), c.lines) << c.device << " /a" << c.digit;
  }
}

}  // namespace
