// SPDX-License-Identifier: MIT
// The mixer thread against a scripted device: partial writes, a full device,
// interrupted calls, underruns and a device that fails for good; how many
// writes and wake-ups it takes.
#include "platform/alsa/mixer_stream.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "event_log.h"
#include "platform/alsa/mixer_errors.h"
#include "platform/mixer_additions.h"
#include "platform/mixer_notices.h"

namespace {

using namespace std::chrono_literals;

constexpr ULONG kFrameBytes = 4;
const StreamFormat kFormat{kFrameBytes, 0, 0};  // no lead-in: the bytes taken are the buffers'

// Takes the frames it is told to, in the order told; then everything, or
// nothing at all once told to stay full. A drain ends at once, or once the
// device is dropped, or only when the test lets it.
class ScriptedPort : public PcmPort {
 public:
  enum class DrainEnd { kAtOnce, kOnDrop, kWhenLet };

  explicit ScriptedPort(std::deque<long> script = {}) : script_(std::move(script)) {}

  long Write(const BYTE* pFrames, ULONG frames) override {
    std::lock_guard guard(mutex_);
    asked_.push_back(frames);
    eventsAtWrite_.push_back(EventLog::Events().size());
    long result = full_ ? -EAGAIN : static_cast<long>(frames);
    if (!script_.empty()) {
      result = std::min<long>(script_.front(), frames);
      script_.pop_front();
    }
    if (result > 0) taken_.insert(taken_.end(), pFrames, pFrames + result * kFrameBytes);
    return result;
  }
  void Wait(int wakeFd) override {
    pollfd wake{wakeFd, POLLIN, 0};
    const bool woken = poll(&wake, 1, 0) > 0;
    const std::size_t events = EventLog::Events().size();
    std::this_thread::sleep_for(1ms);
    std::lock_guard guard(mutex_);
    ++waits_;
    if (woken) ++wokenWaits_;
    eventsAtWait_.push_back(events);
  }
  int Recover(int error) override {
    std::lock_guard guard(mutex_);
    ++recoveries_;
    return recoverable_ ? 0 : error;
  }
  void StartHeld() override {
    std::lock_guard guard(mutex_);
    ++startsHeld_;
  }
  void Drain() override {
    std::unique_lock lock(mutex_);
    ++drains_;
    bytesAtDrain_.push_back(taken_.size());
    eventsAtDrain_.push_back(EventLog::Events().size());
    const int drops = drops_;
    changed_.notify_all();
    changed_.wait(lock, [&] {
      return drainEnd_ == DrainEnd::kAtOnce || (drainEnd_ == DrainEnd::kOnDrop && drops_ > drops) ||
             drainLet_;
    });
    ++drainsEnded_;
    changed_.notify_all();
  }
  void Drop() override {
    std::lock_guard guard(mutex_);
    ++drops_;
    changed_.notify_all();
  }
  std::string Reason(int error) override { return "reason " + std::to_string(error); }

  void EndDrains(DrainEnd end) {
    std::lock_guard guard(mutex_);
    drainEnd_ = end;
  }
  void LetDrainsEnd() {
    std::lock_guard guard(mutex_);
    drainLet_ = true;
    changed_.notify_all();
  }
  // Waits until `drains` drains began and `ended` of them ended.
  bool AwaitDrains(int drains, int ended = 0) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return drains_ >= drains && drainsEnded_ >= ended; });
  }
  bool AwaitDrops(int drops) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return drops_ >= drops; });
  }
  int Drains() {
    std::lock_guard guard(mutex_);
    return drains_;
  }
  int Drops() {
    std::lock_guard guard(mutex_);
    return drops_;
  }
  // At each drain: the bytes taken so far, and the buffers handed back.
  std::vector<std::size_t> BytesAtDrain() {
    std::lock_guard guard(mutex_);
    return bytesAtDrain_;
  }
  std::vector<std::size_t> EventsAtDrain() {
    std::lock_guard guard(mutex_);
    return eventsAtDrain_;
  }

  void StayFull() {
    std::lock_guard guard(mutex_);
    full_ = true;
  }
  void FailRecovery() {
    std::lock_guard guard(mutex_);
    recoverable_ = false;
  }
  std::vector<BYTE> Taken() {
    std::lock_guard guard(mutex_);
    return taken_;
  }
  int Waits() {
    std::lock_guard guard(mutex_);
    return waits_;
  }
  int Recoveries() {
    std::lock_guard guard(mutex_);
    return recoveries_;
  }
  // Times the thread found the queue empty for a while and went to sleep.
  int StartsHeld() {
    std::lock_guard guard(mutex_);
    return startsHeld_;
  }
  // Waits that began with the mixer's wake-up descriptor readable.
  int WokenWaits() {
    std::lock_guard guard(mutex_);
    return wokenWaits_;
  }
  // The frames each write offered, and the buffers handed back before it.
  std::vector<ULONG> Asked() {
    std::lock_guard guard(mutex_);
    return asked_;
  }
  std::vector<std::size_t> EventsAtWrite() {
    std::lock_guard guard(mutex_);
    return eventsAtWrite_;
  }
  std::vector<std::size_t> EventsAtWait() {
    std::lock_guard guard(mutex_);
    return eventsAtWait_;
  }

 private:
  std::mutex mutex_;
  std::deque<long> script_;
  std::vector<BYTE> taken_;
  bool full_ = false;
  bool recoverable_ = true;
  int waits_ = 0;
  int wokenWaits_ = 0;
  int recoveries_ = 0;
  int startsHeld_ = 0;
  std::vector<ULONG> asked_;
  std::vector<std::size_t> eventsAtWrite_, eventsAtWait_;
  std::condition_variable changed_;  // a drain began or ended, a drop
  DrainEnd drainEnd_ = DrainEnd::kAtOnce;
  bool drainLet_ = false;
  int drains_ = 0, drainsEnded_ = 0, drops_ = 0;
  std::vector<std::size_t> bytesAtDrain_, eventsAtDrain_;
};

// Keeps what the mixer thread notes.
class NoteLog : public MixerObserver {
 public:
  NoteLog() { ObserveMixer(this); }
  ~NoteLog() override { ObserveMixer(nullptr); }
  void UnderrunRecovered(ULONG ulStarvedMs) override {
    std::lock_guard guard(mutex_);
    starved_.push_back(ulStarvedMs);
  }
  void OutputLost(const std::string& text) override {
    std::lock_guard guard(mutex_);
    lost_.push_back(text);
  }
  std::vector<ULONG> Starved() {
    std::lock_guard guard(mutex_);
    return starved_;
  }
  std::vector<std::string> Lost() {
    std::lock_guard guard(mutex_);
    return lost_;
  }

 private:
  std::mutex mutex_;
  std::vector<ULONG> starved_;
  std::vector<std::string> lost_;
};

// Eight buffers of ten frames, each byte telling its buffer and place.
struct Ring {
  Ring() {
    for (std::size_t i = 0; i < records.size(); ++i) {
      for (std::size_t b = 0; b < memory[i].size(); ++b)
        memory[i][b] = static_cast<BYTE>(i * 40 + b);
      records[i] = {.pBuffer = memory[i].data(), .ulBufferLength = 40};
    }
  }
  std::vector<BYTE> AllBytes() const {
    std::vector<BYTE> bytes;
    for (const auto& buffer : memory) bytes.insert(bytes.end(), buffer.begin(), buffer.end());
    return bytes;
  }
  std::array<std::array<BYTE, 40>, 8> memory;
  std::array<MCI_MIX_BUFFER, 8> records{};
};

class MixerStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { EventLog::Clear(); }
  // Queues the first buffer as the stream's one and last.
  void QueueTheLastBuffer(MixerStream& stream) {
    ring.records[0].ulFlags = kBufferEndsStream;
    stream.Queue(&ring.records[0], 1);
  }
  // Plays the eight buffers at 1000 frames a second on a device whose buffer
  // lasts 50 ms: the underruns counted and how long each was noted to starve.
  struct Starving {
    ULONG underruns;
    std::vector<ULONG> starved;
  };
  Starving PlayThroughAFiftyFrameBuffer(ScriptedPort& port) {
    NoteLog notes;
    const StreamFormat format{kFrameBytes, 0, 0, 1000, 50};
    MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
    for (auto& record : ring.records) stream.Queue(&record, 1);
    EXPECT_TRUE(EventLog::WaitFor(8, 5000ms));
    stream.Stop();
    EXPECT_EQ(port.Taken(), ring.AllBytes());
    return {stream.Underruns(), notes.Starved()};
  }
  Ring ring;
};

TEST_F(MixerStreamTest, PlaysEveryByteInOrderThroughPartialWritesAFullDeviceAndInterrupts) {
  ScriptedPort port({3, -EAGAIN, 0, -EINTR, 7, 1, -EAGAIN, 25});
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  for (auto& record : ring.records) ASSERT_EQ(stream.Queue(&record, 1), 0U);
  ASSERT_TRUE(EventLog::WaitFor(8));
  stream.Stop();

  EXPECT_EQ(port.Taken(), ring.AllBytes());
  EXPECT_GE(port.Waits(), 3);
  const auto events = EventLog::Events();
  ASSERT_EQ(events.size(), 8U);
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].buffer, &ring.records[i]);
  EXPECT_EQ(stream.Underruns(), 0U);
  EXPECT_EQ(port.Drains(), 0) << "no buffer ended the stream";
  EXPECT_EQ(port.Drops(), 0) << "what the device took is its owner's to drop";
}

// The event comes only once the device has taken the buffer's last byte.
TEST_F(MixerStreamTest, HandsABufferBackOnlyWhenTheDeviceTookAllOfIt) {
  ScriptedPort port({9});  // one frame of the first buffer stays behind
  port.StayFull();
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  ASSERT_EQ(stream.Queue(ring.records.data(), 2), 0U);  // two records in one call
  EXPECT_FALSE(EventLog::WaitFor(1, 50ms));
  stream.Stop();
  EXPECT_TRUE(EventLog::Events().empty());
  EXPECT_EQ(port.Taken().size(), 36U);
}

TEST_F(MixerStreamTest, RecoversAndCountsUnderruns) {
  NoteLog notes;
  ScriptedPort port({4, -EPIPE, 6, -ESTRPIPE, -EPIPE});
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  for (auto& record : ring.records) stream.Queue(&record, 1);
  ASSERT_TRUE(EventLog::WaitFor(8));
  EXPECT_EQ(stream.Underruns(), 2U);  // a suspend is no underrun
  EXPECT_EQ(port.Recoveries(), 3);
  EXPECT_EQ(port.Taken(), ring.AllBytes());
  EXPECT_EQ(notes.Starved().size(), 2U);  // each underrun noted as it is recovered
}

// The output starves from the moment it has played all it was given: here
// 100 frames at 1000 a second, then nothing for 400 ms.
TEST_F(MixerStreamTest, AnUnderrunIsNotedWithHowLongTheOutputStarved) {
  class StallingPort : public ScriptedPort {
   public:
    StallingPort() : ScriptedPort({10, 10, 10, 10, 10, 10, 10, 10, 10, 10}) {}
    long Write(const BYTE* pFrames, ULONG frames) override {
      if (++writes_ == 11) {
        std::this_thread::sleep_for(400ms);
        return -EPIPE;
      }
      return ScriptedPort::Write(pFrames, frames);
    }

   private:
    int writes_ = 0;
  };
  NoteLog notes;
  StallingPort port;
  const StreamFormat format{kFrameBytes, 0, 0, 1000};
  MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
  for (auto& record : ring.records) stream.Queue(&record, 1);
  for (auto& record : ring.records) stream.Queue(&record, 1);
  ASSERT_TRUE(EventLog::WaitFor(16, 5000ms));
  const std::vector<ULONG> starved = notes.Starved();
  ASSERT_EQ(starved.size(), 1U);
  // 400 ms of stall less the 100 ms it still had to play, and whatever time
  // passed between the first write and the stall; never the whole stall.
  EXPECT_GE(starved[0], 300U);
  EXPECT_LT(starved[0], 400U);
}

// A sound server's plugin may not say that its stream ran dry. A device left
// 300 ms without frames, though its whole buffer lasts only 50 ms, has played
// out what it had when it last refused more: the next write it takes ends an
// underrun, found by the clock, and the plugin's late word of it right after
// counts no second one. A plugin stopped with the program may first call
// itself full once more, from what it knew before the stall.
TEST_F(MixerStreamTest, AnUnderrunTheDeviceDoesNotTellIsFoundByTheClockAndCountedOnce) {
  class UntellingPort : public ScriptedPort {
   public:
    explicit UntellingPort(std::deque<long> script) : ScriptedPort(std::move(script)) {}
    void Wait(int wakeFd) override {
      if (!stalled_) std::this_thread::sleep_for(300ms);
      stalled_ = true;
      ScriptedPort::Wait(wakeFd);
    }

   private:
    bool stalled_ = false;
  };
  for (const std::deque<long>& script : {std::deque<long>{10, 10, -EAGAIN, 10, -EPIPE},
                                         std::deque<long>{10, 10, -EAGAIN, -EAGAIN, 10, -EPIPE}}) {
    SCOPED_TRACE(script.size() == 5 ? "taken after the stall" : "full once more after the stall");
    EventLog::Clear();
    UntellingPort port(script);
    const Starving played = PlayThroughAFiftyFrameBuffer(port);
    EXPECT_EQ(played.underruns, 1U);
    EXPECT_EQ(port.Recoveries(), 1);  // the device is still made ready again
    ASSERT_EQ(played.starved.size(), 1U);
    EXPECT_GE(played.starved[0], 200U);  // 300 ms less the 50 ms it had, and some leeway
    EXPECT_LT(played.starved[0], 300U);
  }
}

// A device that refuses frames is full, however long ago it was fed: a sink
// that starts late (here it takes 20 frames, then refuses more for 200 ms,
// though its whole buffer lasts 50 ms) has not run dry. Nor has one that
// takes 10 frames and then refuses more for 100 ms. A stall of 300 ms that
// follows is an underrun of that stall less the buffer the device held when
// it last refused, not counted from the last frames it took.
TEST_F(MixerStreamTest, ADeviceThatRefusesFramesIsFullNotDry) {
  class LateSinkPort : public ScriptedPort {
   public:
    LateSinkPort() : ScriptedPort(Script()) {}
    void Wait(int wakeFd) override {
      std::this_thread::sleep_for(++waits_ <= 15 ? 20ms : 300ms);
      ScriptedPort::Wait(wakeFd);
    }

   private:
    static std::deque<long> Script() {
      std::deque<long> script{10, 10};
      script.insert(script.end(), 10, -EAGAIN);
      script.push_back(10);
      script.insert(script.end(), 6, -EAGAIN);
      return script;
    }
    int waits_ = 0;
  };
  LateSinkPort port;
  const Starving played = PlayThroughAFiftyFrameBuffer(port);
  EXPECT_EQ(played.underruns, 1U) << "the late start is no underrun";
  ASSERT_EQ(played.starved.size(), 1U);
  EXPECT_GE(played.starved[0], 200U);  // 300 ms less the 50 ms the full device held, and some leeway
  EXPECT_LT(played.starved[0], 300U);
}

// A starting device may lose the start of what it gets: it gets silence first,
// at the very start and again after an underrun, never inside a buffer's bytes.
TEST_F(MixerStreamTest, EachStartOfTheDevicePlaysTheLeadInOfSilenceFirst) {
  ScriptedPort port({3, 10, 4, -EPIPE});
  const StreamFormat format{kFrameBytes, 0x80, 3};
  MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
  for (auto& record : ring.records) stream.Queue(&record, 1);
  ASSERT_TRUE(EventLog::WaitFor(8));

  const std::vector<BYTE> silence(12, 0x80);
  const std::vector<BYTE> all = ring.AllBytes();
  std::vector<BYTE> expected = silence;
  expected.insert(expected.end(), all.begin(), all.begin() + 56);  // buffer 0, 4 frames of 1
  expected.insert(expected.end(), silence.begin(), silence.end());
  expected.insert(expected.end(), all.begin() + 56, all.end());
  EXPECT_EQ(port.Taken(), expected);
}

TEST_F(MixerStreamTest, ALeadInLongerThanItsBlockOfSilenceIsPlayedWhole) {
  ScriptedPort port;
  const StreamFormat format{kFrameBytes, 0x80, 10000};
  MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
  stream.Queue(ring.records.data(), 8);
  ASSERT_TRUE(EventLog::WaitFor(8));
  std::vector<BYTE> expected(10000 * kFrameBytes, 0x80);
  const std::vector<BYTE> all = ring.AllBytes();
  expected.insert(expected.end(), all.begin(), all.end());
  EXPECT_EQ(port.Taken(), expected);
}

// Queued buffers that follow each other in memory (the ring's memory is one
// block) reach the device in one write; a gap or the ring's wrap starts another.
TEST_F(MixerStreamTest, BuffersThatFollowEachOtherInMemoryGoInOneWrite) {
  struct Case {
    std::vector<std::size_t> order;
    std::vector<ULONG> asked;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, {80}},
      {{0, 2, 4}, {10, 10, 10}},
      {{5, 6, 7, 0, 1}, {30, 20}},
      {{3, 4, 3}, {20, 10}},
  };
  for (const Case& c : cases) {
    EventLog::Clear();
    std::vector<MCI_MIX_BUFFER> records;
    for (std::size_t i : c.order) records.push_back(ring.records[i]);
    ScriptedPort port;
    MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
    stream.Queue(records.data(), static_cast<ULONG>(records.size()));
    ASSERT_TRUE(EventLog::WaitFor(records.size()));
    stream.Stop();
    EXPECT_EQ(port.Asked(), c.asked);
    const auto events = EventLog::Events();
    ASSERT_EQ(events.size(), records.size());
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].buffer, &records[i]);
  }
}

// Once the device has the stream's last buffer it plays out all it holds:
// after that buffer's last frame and after it went back, before anything
// queued behind it, though that follows it in memory. The next stream starts
// with the lead-in again; an empty buffer can end a stream too.
TEST_F(MixerStreamTest, TheStreamsLastBufferIsPlayedOutBeforeWhatFollowsIt) {
  ScriptedPort port;
  const StreamFormat format{kFrameBytes, 0x80, 3};
  MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
  ring.records[3].ulFlags = kBufferEndsStream;
  ring.records[7].ulFlags = kBufferEndsStream;
  MCI_MIX_BUFFER empty{.pBuffer = ring.memory[0].data(), .ulFlags = kBufferEndsStream};
  stream.Queue(ring.records.data(), 8);
  stream.Queue(&empty, 1);
  ASSERT_TRUE(EventLog::WaitFor(9));
  ASSERT_TRUE(port.AwaitDrains(3, 3));
  // A Stop while the thread still waits on the last drain would drop it.
  while (port.StartsHeld() == 0) std::this_thread::sleep_for(1ms);  // done, awaiting buffers
  stream.Stop();

  EXPECT_EQ(port.Asked(), (std::vector<ULONG>{3, 40, 3, 40}));
  EXPECT_EQ(port.BytesAtDrain(), (std::vector<std::size_t>{172, 344, 344}));
  EXPECT_EQ(port.EventsAtDrain(), (std::vector<std::size_t>{4, 8, 9}));
  EXPECT_EQ(port.Drops(), 0);
  EXPECT_FALSE(stream.DrainLeftRunning());
}

// The closing pause asks whether the device has anything left to play: it
// has from the first buffer until the stream's end has played out, and again
// once a new stream begins; a stopped stream plays nothing.
TEST_F(MixerStreamTest, HasLeftToPlayUntilTheStreamsEndHasPlayedOut) {
  ScriptedPort port;
  port.EndDrains(ScriptedPort::DrainEnd::kWhenLet);
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  const auto playedOutWithin = [&](std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (stream.LeftToPlay() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(1ms);
    }
    return !stream.LeftToPlay();
  };
  EXPECT_FALSE(stream.LeftToPlay());
  stream.Queue(&ring.records[1], 2);
  ASSERT_TRUE(EventLog::WaitFor(2));
  // Taken, but a stream that was not ended may still be playing them.
  EXPECT_FALSE(playedOutWithin(50ms));
  QueueTheLastBuffer(stream);
  ASSERT_TRUE(port.AwaitDrains(1));
  EXPECT_FALSE(playedOutWithin(50ms));  // the end still plays out
  port.LetDrainsEnd();
  EXPECT_TRUE(playedOutWithin(10s));
  stream.Queue(&ring.records[3], 1);
  EXPECT_TRUE(stream.LeftToPlay());
  stream.Stop();
  EXPECT_FALSE(stream.LeftToPlay());
}

// A break drops the end at once: Stop does not wait for the drain, whose own
// limit here (the device's buffer lasts seven weeks) is never reached.
TEST_F(MixerStreamTest, StopDropsADrainUnderWay) {
  ScriptedPort port;
  port.EndDrains(ScriptedPort::DrainEnd::kOnDrop);
  const StreamFormat format{kFrameBytes, 0, 0, 1000, 0xFFFFFFFF};
  MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
  QueueTheLastBuffer(stream);
  ASSERT_TRUE(port.AwaitDrains(1));
  std::thread stopping([&] { stream.Stop(); });
  EXPECT_TRUE(port.AwaitDrops(1));
  port.LetDrainsEnd();  // in case the drop did not come
  stopping.join();
  EXPECT_TRUE(port.AwaitDrains(1, 1));
  EXPECT_FALSE(stream.DrainLeftRunning());
}

// A drain that takes longer than the device's buffer lasts (50 ms) and the
// margin is dropped; the device then plays on.
TEST_F(MixerStreamTest, ADrainThatTakesTooLongIsDropped) {
  ScriptedPort port;
  port.EndDrains(ScriptedPort::DrainEnd::kOnDrop);
  const StreamFormat format{kFrameBytes, 0, 0, 1000, 50};
  MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
  QueueTheLastBuffer(stream);
  ASSERT_TRUE(port.AwaitDrops(1));
  ASSERT_TRUE(port.AwaitDrains(1, 1));
  stream.Queue(&ring.records[1], 1);
  ASSERT_TRUE(EventLog::WaitFor(2));
  stream.Stop();
  const std::vector<BYTE> all = ring.AllBytes();
  EXPECT_EQ(port.Taken(), std::vector<BYTE>(all.begin(), all.begin() + 80));
  EXPECT_FALSE(stream.DrainLeftRunning());
}

// Some plugins go on waiting in their drain after a drop: the stream still
// stops, and tells that the device belongs to that drain now.
TEST_F(MixerStreamTest, ADrainThatADropDoesNotEndIsLeftWithTheDevice) {
  ScriptedPort port;
  port.EndDrains(ScriptedPort::DrainEnd::kWhenLet);
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  QueueTheLastBuffer(stream);
  ASSERT_TRUE(port.AwaitDrains(1));
  stream.Stop();
  EXPECT_EQ(port.Drops(), 1);
  EXPECT_TRUE(stream.DrainLeftRunning());
  port.LetDrainsEnd();
  ASSERT_TRUE(port.AwaitDrains(1, 1));  // out of the port before it goes
}

// The buffers played go back together once the device is full, before the
// thread sleeps: the program then wakes once to refill them all.
TEST_F(MixerStreamTest, HandsBackWhatItPlayedWhenTheDeviceIsFull) {
  ScriptedPort port({10, 10, 10, -EAGAIN});
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  stream.Queue(ring.records.data(), 8);
  ASSERT_TRUE(EventLog::WaitFor(8));
  stream.Stop();
  const std::vector<std::size_t> atWrite = port.EventsAtWrite();
  ASSERT_GE(atWrite.size(), 5U);
  EXPECT_EQ(std::vector<std::size_t>(atWrite.begin(), atWrite.begin() + 4),
            (std::vector<std::size_t>{0, 0, 0, 0}));
  ASSERT_FALSE(port.EventsAtWait().empty());
  EXPECT_EQ(port.EventsAtWait().front(), 3U);
}

// While the thread waits for room in the device, a newly queued buffer has
// nothing for it to do and does not wake it; nor does one queued after the
// thread slept for want of buffers and was woken by the first.
TEST_F(MixerStreamTest, ABufferQueuedWhileTheDeviceIsFullDoesNotWakeTheThread) {
  ScriptedPort port;
  port.StayFull();
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  while (port.StartsHeld() == 0) std::this_thread::sleep_for(1ms);  // asleep, awaiting buffers
  stream.Queue(&ring.records[0], 1);
  while (port.Waits() == 0) std::this_thread::sleep_for(1ms);
  stream.Queue(&ring.records[1], 1);
  const int waits = port.Waits();
  while (port.Waits() < waits + 3) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(port.WokenWaits(), 0);
  stream.Stop();
}

// An output faster than the clock (the null one) soon holds more than half
// its buffer's time: then a queued buffer does not wake the thread, and
// buffers gather until half of the eight lent are queued, which go in one
// write. One left short of that is played after the thread's short wait,
// and the device is not started early for it.
TEST_F(MixerStreamTest, WhileTheDeviceHoldsPlentyBuffersGatherUntilHalfAreQueued) {
  ScriptedPort port;
  // 1000 frames a second and a buffer of 100: the eight buffers of ten
  // frames that start the stream fill 80 ms of it, more than half.
  const StreamFormat format{kFrameBytes, 0, 0, 1000, 100, 8};
  MixerStream stream(port, format, &EventLog::Record, "Ampmix03 (ALSA test)");
  stream.Queue(ring.records.data(), 8);
  ASSERT_TRUE(EventLog::WaitFor(8));
  // Asleep once it handed them back; each pause would be time enough to wake it.
  const auto handedBack = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(1ms);
    stream.Queue(&ring.records[i], 1);
  }
  const bool quick = std::chrono::steady_clock::now() - handedBack < 8ms;
  ASSERT_TRUE(EventLog::WaitFor(12));
  stream.Queue(&ring.records[4], 1);
  ASSERT_TRUE(EventLog::WaitFor(13));
  if (!quick) GTEST_SKIP() << "the queueing took longer than the thread's short wait";
  EXPECT_EQ(port.Asked(), (std::vector<ULONG>{80, 40, 10}));
}

// The device took a buffer, and answers full only once Stop has begun: the
// buffer is dropped with the rest, never handed back after Stop.
TEST_F(MixerStreamTest, NothingComesBackOnceStopHasBegun) {
  class FullAtStopPort : public ScriptedPort {
   public:
    FullAtStopPort() : ScriptedPort({10}) {}
    long Write(const BYTE* pFrames, ULONG frames) override {
      if (++writes_ == 1) return ScriptedPort::Write(pFrames, frames);
      reached = true;
      while (stream->Queue(nullptr, 0) != MIXERR_NOT_STREAMING) std::this_thread::sleep_for(1ms);
      return -EAGAIN;
    }
    MixerStream* stream = nullptr;
    std::atomic<bool> reached{false};  // the write after the first has begun

   private:
    int writes_ = 0;  // mixer thread only
  };
  FullAtStopPort port;
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  port.stream = &stream;
  stream.Queue(ring.records.data(), 2);
  while (!port.reached) std::this_thread::sleep_for(1ms);
  stream.Stop();
  EXPECT_EQ(port.Taken().size(), 40U);  // all of the first buffer
  EXPECT_TRUE(EventLog::Events().empty());
}

// After a fatal error nothing comes back, so the program's wait times out
// and it closes the device; the text says which device and why.
TEST_F(MixerStreamTest, StopsHandingBackAfterAFatalDeviceError) {
  struct Case {
    std::deque<long> script;
    bool recoverable;
  };
  const Case cases[] = {
      {{10, 10, -ENODEV}, true}, {{10, 10, -EPIPE}, false}, {{10, 10, -EIO}, true}};
  for (const Case& c : cases) {
    EventLog::Clear();
    NoteLog notes;
    ScriptedPort port(c.script);
    if (!c.recoverable) port.FailRecovery();
    MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
    for (auto& record : ring.records) stream.Queue(&record, 1);
    ASSERT_TRUE(EventLog::WaitFor(2));
    EXPECT_FALSE(EventLog::WaitFor(3, 50ms));
    EXPECT_EQ(stream.Queue(&ring.records[0], 1), MIXERR_DEVICE_LOST);
    EXPECT_FALSE(stream.LeftToPlay());  // a lost device plays nothing more
    std::array<char, 80> text{};
    mciGetErrorString(MIXERR_DEVICE_LOST, text.data(), text.size());
    EXPECT_EQ(std::string(text.data()).rfind("Ampmix03 (ALSA test) stopped playing: reason -", 0),
              0U)
        << text.data();
    // The whole text, as the person is told it.
    ASSERT_EQ(notes.Lost().size(), 1U);
    EXPECT_EQ(notes.Lost()[0], "Ampmix03 (ALSA test) stopped playing: reason " +
                                   std::to_string(c.recoverable ? c.script.back() : -EPIPE));
    stream.Stop();
    EXPECT_EQ(EventLog::Events().size(), 2U);
  }
}

// Stopping drops what is queued and ends the thread even while the device
// takes nothing; the device is not touched once Stop has returned.
TEST_F(MixerStreamTest, StopDropsTheQueueAndReturnsWhileTheDeviceIsFull) {
  ScriptedPort port;
  port.StayFull();
  MixerStream stream(port, kFormat, &EventLog::Record, "Ampmix03 (ALSA test)");
  for (auto& record : ring.records) stream.Queue(&record, 1);
  while (port.Waits() == 0) std::this_thread::sleep_for(1ms);
  stream.Stop();
  const int waits = port.Waits();
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(port.Waits(), waits);
  EXPECT_TRUE(EventLog::Events().empty());
  EXPECT_EQ(stream.Queue(&ring.records[0], 1), MIXERR_NOT_STREAMING);
}

// The process's signal thread takes the break key; the mixer thread never may.
TEST_F(MixerStreamTest, TheMixerThreadBlocksSigintSigtermAndSighup) {
  static std::string blocked;
  static std::atomic<bool> probed{false};
  struct Probe {
    static LONG Event(ULONG, MCI_MIX_BUFFER*, ULONG) {
      std::ifstream status("/proc/thread-self/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0) blocked = line.substr(7);
      }
      probed = true;
      return 0;
    }
  };
  ScriptedPort port;
  {
    MixerStream stream(port, kFormat, &Probe::Event, "Ampmix03 (ALSA test)");
    stream.Queue(&ring.records[0], 1);
    // The buffer comes back once the thread has nothing left to write.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!probed && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
  }  // joined: `blocked` is written
  ASSERT_TRUE(probed);
  const unsigned long long mask = std::stoull(blocked, nullptr, 16);
  EXPECT_EQ(mask & 0x4003ULL, 0x4003ULL) << "SIGHUP (1), SIGINT (2), SIGTERM (15): " << blocked;
}

}  // namespace
