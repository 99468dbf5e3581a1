// SPDX-License-Identifier: MIT
// The ALSA mixer on ALSA's "null" device (Ampmix00), which needs no sound
// hardware: device binding, format set-up and refusal, buffers, the mixer
// thread's hand-back, and commands out of order.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "event_log.h"
#include "mixer_playback.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/audio_mixer.h"
#include "platform/audio_outputs.h"
#include "platform/mixer_additions.h"
#include "platform/mixer_notices.h"

namespace {

using namespace std::chrono_literals;

// Drives the mixer by commands on ALSA's null device and checks the codes, texts and handed-back
// buffers that result. A Playback goes through a fixed order: Open, SetUp, Allocate, Write, then
// Deallocate, DeInit and Close; StartAll gets it ready for writing in one call. Buffers come back
// on the mixer's own thread and appear as events in EventLog, so tests wait on the log and do not
// assume that a write has finished. The log and the environment are shared by the whole process,
// so the fixture clears the one and unsets two bindings in the other for each test.
class AlsaMixerTest : public ::testing::Test {
 protected:
  // Events left by an earlier test would satisfy WaitFor(1) before this test's own buffer came
  // back.
  void SetUp() override { EventLog::Clear(); }
  // A binding in the caller's environment would send these tests to another output; unset,
  // Ampmix00 opens on the null device.
  ScopedEnv unbound0{"AMPMIX00", nullptr};
  ScopedEnv unbound5{"AMPMIX05", nullptr};
};

// The cases fill this by position, so the order bits, channels, rate must stay.
struct Format {
  ULONG bits, channels, rate;
};

class AcceptedFormat : public AlsaMixerTest, public ::testing::WithParamInterface<Format> {};

// The null device takes every format we offer, so each one sets up, with a
// buffer of whole frames lasting about 25 ms, and plays.
TEST_P(AcceptedFormat, SetsUpWithAboutTwentyFiveMillisecondsOfWholeFrames) {
  // Each parameter runs the whole life of a device, from open to close, so no format depends on
  // what another left behind.
  const Format format = GetParam();
  Playback playback;
  ASSERT_EQ(playback.Open(), 0U);
  ASSERT_EQ(playback.SetUp(format.bits, format.channels, format.rate), 0U)
      << ErrorText(MIXERR_UNSUPPORTED_RATE);
  const ULONG frameBytes = format.bits / 8 * format.channels;
  // Adding 500 before the division rounds to the nearest frame: 44100 Hz gives 1103000 / 1000 =
  // 1103 frames, which in 16-bit stereo is 4412 bytes.
  const ULONG frames = (format.rate * 25 + 500) / 1000;
  EXPECT_EQ(playback.setup.ulBufferSize, frames * frameBytes);
  EXPECT_NE(playback.setup.pmixWrite, nullptr);
  ASSERT_EQ(playback.Allocate(), 0U);
  EXPECT_EQ(playback.Write(&playback.ring[0]), 0U);
  // Wait before releasing the buffers, since a release drops what is still queued and the event
  // might then never come.
  EXPECT_TRUE(EventLog::WaitFor(1));
  // The steps are undone in reverse order; DeInit is refused while buffers are held.
  EXPECT_EQ(playback.Deallocate(), 0U);
  EXPECT_EQ(playback.DeInit(), 0U);
  EXPECT_EQ(playback.Close(), 0U);
}

// Crosses 4 widths, 5 channel counts and 4 rates into 80 formats. The lists include both ends of
// the accepted ranges: 1 and 8 channels, 1000 and 768000 Hz.
std::vector<Format> EveryWidthAndChannelCountAtSomeRates() {
  std::vector<Format> formats;
  for (ULONG bits : {8U, 16U, 24U, 32U}) {
    for (ULONG channels : {1U, 2U, 3U, 6U, 8U}) {
      for (ULONG rate : {1000U, 44100U, 192000U, 768000U})
        formats.push_back({bits, channels, rate});
    }
  }
  return formats;
}

INSTANTIATE_TEST_SUITE_P(OnNull, AcceptedFormat,
                         ::testing::ValuesIn(EveryWidthAndChannelCountAtSomeRates()),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores, for example 16bit_2ch_44100Hz.
                           return std::to_string(info.param.bits) + "bit_" +
                                  std::to_string(info.param.channels) + "ch_" +
                                  std::to_string(info.param.rate) + "Hz";
                         });

TEST_F(AlsaMixerTest, RefusedFormatsSayWhatWasAskedAndWhatTheDeviceTakes) {
  struct Case {
    Format format;
    ULONG code;
    const char* text;
  };
  // Each row has one bad value among good ones, so the expected code does not depend on the order
  // in which the mixer checks them.
  const Case cases[] = {
      {{12, 2, 48000},
       MIXERR_UNSUPPORTED_BITS,
       "Ampmix00 cannot play 12-bit samples; it takes 8, 16, 24 or 32 bits."},
      {{0, 2, 48000},
       MIXERR_UNSUPPORTED_BITS,
       "Ampmix00 cannot play 0-bit samples; it takes 8, 16, 24 or 32 bits."},
      {{16, 9, 48000},
       MIXERR_UNSUPPORTED_CHANNELS,
       "Ampmix00 cannot play 9 channels; it takes 1 to 8."},
      {{16, 0, 48000},
       MIXERR_UNSUPPORTED_CHANNELS,
       "Ampmix00 cannot play 0 channels; it takes 1 to 8."},
      {{16, 2, 500},
       MIXERR_UNSUPPORTED_RATE,
       "Ampmix00 cannot play at 500 Hz; it takes 1000 to 768000 Hz."},
      {{16, 2, 4000000},
       MIXERR_UNSUPPORTED_RATE,
       "Ampmix00 cannot play at 4000000 Hz; it takes 1000 to 768000 Hz."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Playback playback;
    ASSERT_EQ(playback.Open(), 0U);
    EXPECT_EQ(playback.SetUp(c.format.bits, c.format.channels, c.format.rate), c.code);
    // The code alone holds neither the device name nor the value asked for, so the text relies on
    // details kept from the refusal just made. Read it before another command fails.
    EXPECT_EQ(ErrorText(c.code), c.text);
    // A refused set-up must not hand out a write routine.
    EXPECT_EQ(playback.setup.pmixWrite, nullptr);
    // A refusal leaves the device as it was: a format it takes still sets up.
    EXPECT_EQ(playback.SetUp(), 0U);
  }
}

TEST_F(AlsaMixerTest, RefusesAnythingButPcmPlayback) {
  Playback playback;
  ASSERT_EQ(playback.Open(), 0U);
  playback.SetUp();  // fills the record the way the program does
  // Without this take-down the next set-up would be refused as out of order, and the format tag
  // would go untested.
  playback.DeInit();
  // The rest of the record stays as a successful set-up filled it, so the tag is the only thing
  // left to refuse.
  playback.setup.ulFormatTag = 2;
  EXPECT_EQ(mciSendCommand(playback.open.usDeviceID, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT,
                           &playback.setup, 0),
            MIXERR_NOT_PCM_PLAYBACK);
}

TEST_F(AlsaMixerTest, HandsEveryBufferBackOnceInOrderFromAnotherThread) {
  Playback playback;
  playback.StartAll();
  for (std::size_t i = 0; i < playback.ring.size(); ++i) {
    EXPECT_EQ(playback.ring[i].ulBufferLength, playback.setup.ulBufferSize);
    // Each buffer's user parameter points to the next one and the last wraps round to the first:
    // with eight, ring[7] leads to ring[0].
    EXPECT_EQ(playback.ring[i].ulUserParm, &playback.ring[(i + 1) % playback.ring.size()]);
  }
  // Round the ring five times, keeping no more than eight with the mixer.
  constexpr std::size_t kSubmitted = 40;
  for (std::size_t sent = 0; sent < kSubmitted; ++sent) {
    // A buffer may be sent again only once it is back. Before send 8, which reuses ring[0], one
    // event must have come; before send 39, which reuses ring[7], 32 must have.
    if (sent >= 8) {
      ASSERT_TRUE(EventLog::WaitFor(sent - 7));
    }
    ASSERT_EQ(playback.Write(&playback.ring[sent % 8]), 0U);
  }
  ASSERT_TRUE(EventLog::WaitFor(kSubmitted));
  ASSERT_EQ(playback.Deallocate(), 0U);  // the thread is gone: no event can follow

  const auto events = EventLog::Events();
  ASSERT_EQ(events.size(), kSubmitted);
  for (std::size_t i = 0; i < kSubmitted; ++i) {
    // Event i must carry the buffer of send i, so a lost, doubled or swapped buffer shows up here
    // or in the count above.
    EXPECT_EQ(events[i].buffer, &playback.ring[i % 8]) << "event " << i;
    EXPECT_NE(events[i].thread, std::this_thread::get_id());
  }
}

// The null device plays nothing, so a stream it was given is played out as
// soon as its end is taken; until then, and for a stream not ended, it may
// still be playing.
TEST_F(AlsaMixerTest, TellsWhetherTheDeviceHasAnythingLeftToPlay) {
  Playback playback;
  ASSERT_EQ(playback.Open(), 0U);
  const USHORT id = playback.open.usDeviceID;
  // Starts at true, so a query that succeeds without writing its answer fails the checks that
  // expect false.
  const auto leftToPlay = [&] {
    bool left = true;
    EXPECT_EQ(QueryLeftToPlay(id, &left), 0U);
    return left;
  };
  // Polls every millisecond up to the limit. The query after the loop decides, so an end reached
  // during the last sleep still counts.
  const auto playedOutWithin = [&](std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (leftToPlay() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(1ms);
    }
    return !leftToPlay();
  };
  EXPECT_FALSE(leftToPlay()) << "no mixer yet";
  ASSERT_EQ(playback.SetUp(), 0U);
  ASSERT_EQ(playback.Allocate(), 0U);
  EXPECT_FALSE(leftToPlay()) << "given nothing yet";
  ASSERT_EQ(playback.Write(&playback.ring[0]), 0U);
  // Getting the buffer back shows only that the mixer is done with it, not that the stream has
  // played out, as the next check shows.
  ASSERT_TRUE(EventLog::WaitFor(1));
  // This has to wait out the full 50 ms: the answer must stay true, not just be true once.
  EXPECT_FALSE(playedOutWithin(50ms)) << "a stream not ended";
  // Only this second buffer carries the flag, so the change in the answer comes from the end of
  // the stream.
  playback.ring[1].ulFlags = kBufferEndsStream;
  ASSERT_EQ(playback.Write(&playback.ring[1]), 0U);
  EXPECT_TRUE(playedOutWithin(2s)) << "the end of the stream, on a device that plays nothing";

  EXPECT_EQ(QueryLeftToPlay(id, nullptr), MIXERR_MISSING_PARAMETER);
  bool left = false;
  // The addition yields an int, hence the cast back; the id next to the open one belongs to no
  // open device.
  EXPECT_EQ(QueryLeftToPlay(static_cast<USHORT>(id + 1), &left), MIXERR_DEVICE_NOT_OPEN);
  ASSERT_EQ(playback.Deallocate(), 0U);
  EXPECT_FALSE(leftToPlay()) << "no buffers";
}

// Buffers still queued when the memory is released are dropped, not played
// from freed memory: ASan and TSan watch this one.
TEST_F(AlsaMixerTest, DeallocationWithBuffersQueuedStopsTheThreadBeforeFreeing) {
  EventLog::Clear(5ms);  // the mixer thread dawdles in the event routine
  Playback playback;
  playback.StartAll();
  // At 5 ms an event, handing back all eight takes about 40 ms, so the release below finds buffers
  // still queued.
  for (auto& buffer : playback.ring) ASSERT_EQ(playback.Write(&buffer), 0U);
  EXPECT_EQ(playback.Deallocate(), 0U);
  const std::size_t handedBack = EventLog::Events().size();
  EXPECT_LT(handedBack, 8U);
  // The set-up still stands, so the handle is known and the refusal is about streaming. After
  // Close the same write gives MIXERR_INVALID_MIX_HANDLE instead.
  EXPECT_EQ(playback.Write(&playback.ring[0]), MIXERR_NOT_STREAMING);
  // Four times the event routine's delay: a thread still at work would have logged another buffer
  // by then.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(EventLog::Events().size(), handedBack);

  // The device streams again after new buffers.
  EventLog::Clear();
  // No new SetUp is needed, because releasing the buffers leaves the format in place.
  ASSERT_EQ(playback.Allocate(), 0U);
  EXPECT_EQ(playback.Write(&playback.ring[0]), 0U);
  EXPECT_TRUE(EventLog::WaitFor(1));
}

TEST_F(AlsaMixerTest, CloseReleasesWhatIsStillHeld) {
  Playback playback;
  playback.StartAll();
  for (auto& buffer : playback.ring) playback.Write(&buffer);
  // Close comes without Deallocate or DeInit, and with buffers possibly still queued; it has to
  // release all of it itself.
  EXPECT_EQ(playback.Close(), 0U);
  EXPECT_EQ(playback.Write(&playback.ring[0]), MIXERR_INVALID_MIX_HANDLE);
}

TEST_F(AlsaMixerTest, WriteRoutineTakesOnlyWholeFramesOfItsOwnBuffers) {
  Playback playback;
  playback.StartAll();
  // 64 bytes are 16 whole frames of 4 bytes, so only the address is wrong.
  std::array<BYTE, 64> foreign{};
  MCI_MIX_BUFFER outside{.pBuffer = foreign.data(), .ulBufferLength = 64};
  MCI_MIX_BUFFER tooLong = playback.ring[0];
  // One whole frame more, so the length fails for its size and not for a part frame.
  tooLong.ulBufferLength += 4;
  MCI_MIX_BUFFER partFrame = playback.ring[0];
  partFrame.ulBufferLength = 6;  // 16-bit stereo frames are 4 bytes
  MCI_MIX_BUFFER intoNext = playback.ring[0];  // one frame on, into the buffer behind it
  intoNext.pBuffer = static_cast<BYTE*>(intoNext.pBuffer) + 4;
  MCI_MIX_BUFFER pastLast = playback.ring[playback.ring.size() - 1];
  // The last buffer has none behind it, so moving it one frame on runs past the end of the memory
  // granted.
  pastLast.pBuffer = static_cast<BYTE*>(pastLast.pBuffer) + 4;
  EXPECT_EQ(playback.Write(&outside), MIXERR_FOREIGN_BUFFER);
  EXPECT_EQ(playback.Write(&tooLong), MIXERR_FOREIGN_BUFFER);
  EXPECT_EQ(playback.Write(&intoNext), MIXERR_FOREIGN_BUFFER);
  EXPECT_EQ(playback.Write(&pastLast), MIXERR_FOREIGN_BUFFER);
  EXPECT_EQ(playback.Write(&partFrame), MIXERR_FOREIGN_BUFFER);
  // The buffer is a good one here; only the handle is wrong.
  EXPECT_EQ(playback.setup.pmixWrite(playback.setup.ulMixHandle + 1000, &playback.ring[0], 1),
            MIXERR_INVALID_MIX_HANDLE);
}

TEST_F(AlsaMixerTest, DeviceNamesBindThroughTheEnvironment) {
  struct Case {
    const char* name;
    const char* ampmix05;  // nullptr: unset
    const char* ampmix00;
    ULONG code;
    const char* text;  // nullptr: not checked
  };
  // Names match in any case but need exactly two digits, from 00 to 08. Unset, Ampmix00 still
  // opens while Ampmix05 counts as unbound. A binding ALSA does not know fails at open, with
  // ALSA's reason in the text.
  const Case cases[] = {
      {"Ampmix00", nullptr, nullptr, 0, nullptr},
      {"AMPMIX00", nullptr, nullptr, 0, nullptr},
      {"Ampmix00", nullptr, "", MIXERR_DEVICE_NOT_BOUND,
       "Ampmix00 is not bound to an output: set AMPMIX00 to an ALSA device name."},
      {"Ampmix05", nullptr, nullptr, MIXERR_DEVICE_NOT_BOUND,
       "Ampmix05 is not bound to an output: set AMPMIX05 to an ALSA device name."},
      {"Ampmix05", "null", nullptr, 0, nullptr},
      {"ampMIX05", "null", nullptr, 0, nullptr},
      {"Ampmix05", "nosuchpcm", nullptr, MIXERR_OPEN_FAILED,
       "Ampmix05 (ALSA nosuchpcm) cannot be opened: Unknown PCM nosuchpcm"},
      {"Ampmix09", nullptr, nullptr, MIXERR_NO_SUCH_DEVICE,
       "There is no audio device \"Ampmix09\": use Ampmix00 to Ampmix08."},
      {"Ampmix0", nullptr, nullptr, MIXERR_NO_SUCH_DEVICE, nullptr},
      {"Ampmix005", nullptr, nullptr, MIXERR_NO_SUCH_DEVICE, nullptr},
      {"", nullptr, nullptr, MIXERR_NO_SUCH_DEVICE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " AMPMIX05=" + (c.ampmix05 ? c.ampmix05 : "(unset)"));
    // These override the fixture's unset variables for one row, and must be in place before the
    // open.
    ScopedEnv env5("AMPMIX05", c.ampmix05);
    ScopedEnv env0("AMPMIX00", c.ampmix00);
    Playback playback(c.name);
    EXPECT_EQ(playback.Open(), c.code);
    if (c.text) {
      EXPECT_EQ(ErrorText(c.code), c.text);
    }
    if (c.code == 0) {
      EXPECT_EQ(playback.SetUp(), 0U) << "opened, the device plays";
    }
  }
}

// An output chosen for the run plays for every device, bound or not, and the
// texts name it by itself.
TEST_F(AlsaMixerTest, AChosenOutputHoldsOverEveryBinding) {
  struct Case {
    const char* name;
    const char* ampmix05;  // nullptr: unset
    const char* chosen;
    ULONG code;
    const char* text;  // of the open, or else of a 12-bit set-up
  };
  // The row bound to nosuchpcm would fail if its binding were still used. Ampmix09 is refused all
  // the same, so a chosen output does not make every name valid.
  const Case cases[] = {
      {"Ampmix05", nullptr, "null", 0,
       "ALSA null cannot play 12-bit samples; it takes 8, 16, 24 or 32 bits."},
      {"Ampmix05", "", "null", 0, nullptr},
      {"Ampmix05", "nosuchpcm", "null", 0, nullptr},
      {"Ampmix00", nullptr, "nosuchpcm", MIXERR_OPEN_FAILED,
       "ALSA nosuchpcm cannot be opened: Unknown PCM nosuchpcm"},
      {"Ampmix09", nullptr, "null", MIXERR_NO_SUCH_DEVICE,
       "There is no audio device \"Ampmix09\": use Ampmix00 to Ampmix08."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " chosen " + c.chosen);
    ScopedEnv env5("AMPMIX05", c.ampmix05);
    ChooseOutput(c.chosen);
    Playback playback(c.name);
    EXPECT_EQ(playback.Open(), c.code);
    if (c.code != 0) {
      EXPECT_EQ(ErrorText(c.code), c.text);
    } else {
      if (c.text) {
        // The 12-bit request is there to fail, since its text shows how the device is named: "ALSA
        // null", without Ampmix05. The set-up after it must still succeed.
        EXPECT_EQ(playback.SetUp(12), MIXERR_UNSUPPORTED_BITS);
        EXPECT_EQ(ErrorText(MIXERR_UNSUPPORTED_BITS), c.text);
      }
      EXPECT_EQ(playback.SetUp(), 0U);
      EXPECT_EQ(playback.Allocate(), 0U);
      EXPECT_EQ(PlayingDeviceLabel(), "ALSA null");
    }
    ChooseOutput("");
  }
}

TEST_F(AlsaMixerTest, CommandsOutOfOrderGiveErrorCodes) {
  Playback playback;
  EXPECT_EQ(playback.SetUp(), MIXERR_DEVICE_NOT_OPEN) << "set-up before open";
  EXPECT_EQ(playback.Close(), MIXERR_DEVICE_NOT_OPEN);
  ASSERT_EQ(playback.Open(), 0U);
  const USHORT id = playback.open.usDeviceID;
  // Opening is addressed to device 0, which gives out the id; an id already given out does not
  // take the command.
  EXPECT_EQ(mciSendCommand(id, MCI_OPEN, MCI_WAIT | MCI_OPEN_SHAREABLE, &playback.open, 0),
            MIXERR_UNKNOWN_COMMAND)
      << "open goes to device 0";
  EXPECT_EQ(playback.Allocate(), MIXERR_OUT_OF_ORDER) << "buffers before set-up";
  EXPECT_EQ(playback.Deallocate(), MIXERR_OUT_OF_ORDER);
  EXPECT_EQ(playback.DeInit(), MIXERR_OUT_OF_ORDER);
  ASSERT_EQ(playback.SetUp(), 0U);
  EXPECT_EQ(playback.SetUp(), MIXERR_OUT_OF_ORDER) << "set-up twice";
  EXPECT_EQ(playback.Deallocate(), MIXERR_OUT_OF_ORDER) << "release before allocation";
  ASSERT_EQ(playback.Allocate(), 0U);
  EXPECT_EQ(playback.Allocate(), MIXERR_OUT_OF_ORDER) << "allocation twice";
  EXPECT_EQ(playback.DeInit(), MIXERR_OUT_OF_ORDER) << "take-down with buffers held";
  // With neither the allocate nor the release flag, MCI_BUFFER says nothing to do and counts as
  // unknown.
  EXPECT_EQ(mciSendCommand(id, MCI_BUFFER, MCI_WAIT, &playback.buffers, 0), MIXERR_UNKNOWN_COMMAND);
  EXPECT_EQ(mciSendCommand(id, 99, MCI_WAIT, nullptr, 0), MIXERR_UNKNOWN_COMMAND);
  EXPECT_EQ(mciSendCommand(id, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, nullptr, 0),
            MIXERR_MISSING_PARAMETER);
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_SHAREABLE, nullptr, 0),
            MIXERR_MISSING_PARAMETER);
  // Buffers are still held here, so this also shows that the refused commands did not disturb the
  // state.
  EXPECT_EQ(playback.Close(), 0U);
  EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, nullptr, 0), MIXERR_DEVICE_NOT_OPEN)
      << "close twice";
}

TEST_F(AlsaMixerTest, BufferRequestsOutOfRangeAreRefused) {
  struct Case {
    ULONG count, bytes;
  };
  // Each row breaks one limit. 4002 is no multiple of the 4-byte frame, while 16 MiB + 4 is, so
  // that one is refused for size alone.
  const Case cases[] = {{0, 4000}, {257, 4000}, {8, 0}, {8, 4002}, {8, 16 * 1024 * 1024 + 4}};
  Playback playback;
  ASSERT_EQ(playback.Open(), 0U);
  ASSERT_EQ(playback.SetUp(), 0U);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.bytes));
    // The list has room for the ring only, far fewer than 257 entries, so a request must be
    // refused before anything is written to it.
    MCI_BUFFER_PARMS request{
        .ulNumBuffers = c.count, .ulBufferSize = c.bytes, .pBufList = playback.ring.data()};
    // Had an earlier row been granted, this would answer MIXERR_OUT_OF_ORDER, so each row also
    // checks the one before.
    EXPECT_EQ(mciSendCommand(playback.open.usDeviceID, MCI_BUFFER, MCI_WAIT | MCI_ALLOCATE_MEMORY,
                             &request, 0),
              MIXERR_BAD_BUFFER_REQUEST);
    EXPECT_EQ(playback.ring[0].pBuffer, nullptr) << "nothing granted";
  }
}

// Every code has a text a user can act on, within the program's 80 bytes.
TEST(MixerErrorTexts, EveryCodeHasATextWithinEightyBytes) {
  for (ULONG code = MIXERR_FIRST; code <= MIXERR_LAST; ++code) {
    // One byte more than the call is told of: text[80] is a guard that must keep its fill value.
    std::array<char, 81> text;
    text.fill('\x7f');
    mciGetErrorString(code, text.data(), 80);
    const std::size_t length = std::strlen(text.data());
    EXPECT_GT(length, 10U) << code;
    // Below 80, not equal to it, because the terminating zero has to fit in the 80 bytes too.
    EXPECT_LT(length, 80U) << code;
    EXPECT_EQ(text[80], '\x7f') << code << ": wrote past 80 bytes";
  }
  // A code outside the range still gets a text with its number in it, but the call reports the
  // code as unknown.
  EXPECT_EQ(ErrorText(42), "Unknown audio mixer error 42.");
  std::array<char, 80> text{};
  EXPECT_EQ(mciGetErrorString(42, text.data(), text.size()), MIXERR_UNKNOWN_ERROR);
}

TEST_F(AlsaMixerTest, TextsFitTheBufferGivenAlsoWithLongDetails) {
  // At 200 characters the name cannot fit in 80 bytes, so the text has to be cut.
  const std::string longName(200, 'x');
  ScopedEnv env("AMPMIX05", longName.c_str());
  Playback playback("Ampmix05");
  ASSERT_EQ(playback.Open(), MIXERR_OPEN_FAILED);
  EXPECT_LT(ErrorText(MIXERR_OPEN_FAILED).size(), 80U);
  // Searching backwards from position 0 can match only at the start: the cut must keep the front,
  // where the device is named.
  EXPECT_EQ(ErrorText(MIXERR_OPEN_FAILED).rfind("Ampmix05 (ALSA xxxx", 0), 0U);

  std::array<char, 12> small;
  small.fill('#');
  // Told of 10 bytes in an array of 12: nine characters, "Ampmix05 ", then the zero at index 9.
  // Index 10 must keep its '#'.
  mciGetErrorString(MIXERR_OPEN_FAILED, small.data(), 10);
  EXPECT_STREQ(small.data(), "Ampmix05 ");
  EXPECT_EQ(small[10], '#');
  EXPECT_EQ(mciGetErrorString(MIXERR_OPEN_FAILED, small.data(), 0), MIXERR_MISSING_PARAMETER);
  // The 'A' is left from the call before; a size of 0 leaves no room even for a terminating zero.
  EXPECT_EQ(small[0], 'A') << "no room: nothing written";
}

// libasound complains on stderr unless told otherwise; the user must see
// only our texts.
TEST_F(AlsaMixerTest, NothingOfAlsaReachesStderr) {
  ScopedEnv env("AMPMIX05", "nosuchpcm");
  ScopedEnv env4("AMPMIX04", "hw:97,0");
  // Capture starts before the Playback objects exist, so anything printed while making them would
  // be caught as well.
  testing::internal::CaptureStderr();
  Playback bogus("Ampmix05");
  Playback noCard("Ampmix04");
  EXPECT_EQ(bogus.Open(), MIXERR_OPEN_FAILED);
  EXPECT_EQ(noCard.Open(), MIXERR_OPEN_FAILED);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "");
  // Both opens failed with the same code, and the text tells of the later one, Ampmix04. What
  // follows the colon is ALSA's own wording and is left unchecked.
  EXPECT_NE(ErrorText(MIXERR_OPEN_FAILED).find("Ampmix04 (ALSA hw:97,0) cannot be opened: "),
            std::string::npos);
}

}  // namespace
