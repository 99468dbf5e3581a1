// SPDX-License-Identifier: MIT
// A failure the console shows by its code gets one line on standard error
// that names what failed and why; an output that cannot be opened gets the
// ways out. Standard output stays as it was.
#include "console/failure_reasons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/long_options.h"
#include "control/program.h"
#include "doubles/program_fixture.h"
#include "records/exit_status.h"

namespace {

using Step = ScriptedMixer::Step;

// Services that keep, for each injected failure, the reason a real system gives.
class NotingOs : public FakeOs {
 public:
  bool LatestFailureNote(APIRET rc, FailureNote* note) override {
    if (rc != ERROR_DISK_FULL) return false;
    std::snprintf(note->object, sizeof note->object, "test.wav");
    std::snprintf(note->reason, sizeof note->reason, "No space left on device");
    return true;
  }
};

class FailureReasonsTest : public ::testing::Test {
 protected:
  FailureReasonsTest() { RestoreRunStates(); }
};

TEST_F(FailureReasonsTest, AFailedFileWriteNamesTheFileAndTheSystemsReason) {
  NotingOs os;
  FakeErrorConsole errors;
  errors.TieTo(&os);
  ScriptedMixer mixer;
  os.FailCall(FakeOs::Call::kFileWrite, 3, ERROR_DISK_FULL);  // after the header and a buffer

  EXPECT_EQ(os.Run(ProgramEntry, "/a0/r1/s1000/b8/c1"), kExitFailed);

  const std::string console = os.Console();
  const std::size_t status = console.find("[00000070]\r\n");
  ASSERT_NE(status, std::string::npos) << console;
  ASSERT_EQ(errors.Events().size(), 2u);
  EXPECT_EQ(errors.Events()[1], "@" + std::to_string(status + 12) +
                                    " line tonegen: test.wav: No space left on device");
}

TEST_F(FailureReasonsTest, AWaitThatTimesOutSaysTheOutputStoppedTakingSamples) {
  FakeOs os;
  FakeErrorConsole errors;
  ScriptedMixer mixer;
  mixer.StopHandingBackAfter(3);
  EXPECT_EQ(os.Run(ProgramEntry, "/a0"), kExitFailed);
  ASSERT_EQ(errors.Lines().size(), 2u);
  EXPECT_EQ(errors.Lines()[1], "tonegen: the audio output stopped taking samples: "
                               "no played buffer came back in time");
}

TEST_F(FailureReasonsTest, WithoutTheSystemsReasonTheCodeIsNamed) {
  FakeOs os;
  EXPECT_EQ(ExplainStatus(ERROR_ACCESS_DENIED),
            "a system call failed with result code 5; the system gave no reason");
}

TEST_F(FailureReasonsTest, OnlyAnOutputThatCannotBeOpenedIsShownTheWaysOut) {
  struct Case {
    const char* pszArguments;
    Step step;
    std::vector<std::string> lines;
    const char* device = "";  // -D
  };
  // Every failure has the device text on stderr too.
  const std::string reason = "tonegen: Ampmix05 (ALSA hw:7) cannot be opened: no such card";
  const Case cases[] = {
      {"/a5", Step::Open,
       {reason,
        "tonegen: Ampmix05 cannot play here: /a0 runs without sound, AMPMIX05=<ALSA name> binds "
        "Ampmix05 to another output, tonegen -l lists the outputs"}},
      {"", Step::Open,
       {reason,
        "tonegen: Ampmix03 cannot play here: /a0 runs without sound, AMPMIX03=<ALSA name> binds "
        "Ampmix03 to another output, tonegen -l lists the outputs"}},
      {"/a0", Step::Open,
       {reason,
        "tonegen: Ampmix00 cannot play here: AMPMIX00=<ALSA name> binds Ampmix00 to another "
        "output, tonegen -l lists the outputs"}},
      {"", Step::Open,
       {reason,
        "tonegen: ALSA hw:7 cannot play here: -D null runs without sound, -D <ALSA name> plays "
        "on another output, tonegen -l lists the outputs"},
       "hw:7"},
      {"/a5", Step::SetUp, {reason}},
      {"", Step::SetUp, {reason}, "hw:7"},
      {"/a5", Step::Allocate, {reason}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszArguments);
    RestoreRunStates();
    FakeOs os;
    FakeErrorConsole errors;
    ScriptedMixer mixer;
    mixer.FailAt(c.step, 42);
    mixer.SetErrorText(42, "Ampmix05 (ALSA hw:7) cannot be opened: no such card");
    CommandLineValues.device = c.device;
    EXPECT_EQ(os.Run(ProgramEntry, c.pszArguments), kExitFailed);
    CommandLineValues.device.clear();
    EXPECT_EQ(errors.Lines(), c.lines);
    // The device text on the console is as it was.
    const std::string console = os.Console();
    EXPECT_EQ(console.substr(console.size() - 53), "Ampmix05 (ALSA hw:7) cannot be opened: no such card\r\n");
  }
}

}  // namespace
