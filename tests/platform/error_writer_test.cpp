// SPDX-License-Identifier: MIT
// Standard error's writer, on a pipe: the bytes of each call as they would be
// written at once, in writes a pipe takes whole, and, while the pipe takes
// nothing, the standing line's redraws giving way to the newest, lines held
// up to the bound and the rest counted, waits that give up, and a writer that
// still stops.
#include "platform/posix/error_writer.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string Dropped(std::size_t count) { return "dropped " + std::to_string(count); }

class ErrorWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    ASSERT_EQ(fcntl(fds_[0], F_SETFL, O_NONBLOCK), 0);  // read without waiting
  }
  void TearDown() override {
    writer_.reset();
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }

  ErrorWriter& Writer(std::size_t maxLines = 100) {
    writer_ = std::make_unique<ErrorWriter>(fds_[1], maxLines, Dropped);
    return *writer_;
  }

  // The pipe full before the writer writes anything: page after page until
  // it takes no more. Written afterwards as standard error is, with writes
  // that wait.
  void Fill() {
    const std::string page(4096, '#');
    ASSERT_EQ(fcntl(fds_[1], F_SETFL, O_NONBLOCK), 0);
    while (write(fds_[1], page.data(), page.size()) > 0) filler_ += page;
    ASSERT_EQ(fcntl(fds_[1], F_SETFL, 0), 0);
  }

  // What the pipe holds now.
  std::string Take() {
    std::string taken;
    char buffer[1024];
    for (ssize_t count; (count = read(fds_[0], buffer, sizeof buffer)) > 0;) {
      taken.append(buffer, static_cast<std::size_t>(count));
    }
    return taken;
  }

  // Takes the filler, so that the pipe takes bytes again, and all the
  // writer writes after it.
  std::string TakeFillerThenTheRest() {
    std::string taken = Take();
    EXPECT_TRUE(writer_->AwaitWritten(10s));
    taken += Take();
    EXPECT_EQ(taken.substr(0, filler_.size()), filler_);
    return taken.substr(std::min(filler_.size(), taken.size()));
  }

  int fds_[2] = {-1, -1};
  std::string filler_;
  std::unique_ptr<ErrorWriter> writer_;
};

TEST_F(ErrorWriterTest, WritesEachCallAsItWouldBeWrittenAtOnce) {
  ErrorWriter& writer = Writer();
  writer.WriteLine("tonegen: playing");
  writer.EndStanding();  // none shown: nothing
  writer.ShowStanding("0:00.0 ok");
  writer.WriteLine("tonegen: underrun");
  ASSERT_TRUE(writer.AwaitWritten(10s));
  writer.ShowStanding("0:01.0 ok!");
  writer.EndStanding();
  writer.WriteLine("tonegen: 1 underrun");
  ASSERT_TRUE(writer.AwaitWritten(10s));
  EXPECT_EQ(Take(),
            "tonegen: playing\n"
            "\r0:00.0 ok"
            "\r         \rtonegen: underrun\n0:00.0 ok"
            "\r         \r0:01.0 ok!"
            "\n"
            "tonegen: 1 underrun\n");
}

// No write is longer than PIPE_BUF: a pipe that polls writable takes that
// many bytes without the write waiting for a reader (the writer could not
// stop while it waits), and takes them whole, never mixed with another
// writer's. A call's bytes go in as few writes as that allows, so that a line
// that fits, with the standing line's wipe and redraw, is one write. Each
// write is a message of its own on a sequenced-packet socket, which shows
// their sizes.
TEST(ErrorWriterWrites, EachIsAtMostPipeBufBytesAndACallTakesAsFewAsThatAllows) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
  const std::string fits(PIPE_BUF - 1, 'a');      // with its line end, PIPE_BUF bytes
  const std::string longer(3 * PIPE_BUF + 9, 'b');  // and its line end, 10 bytes more
  const std::string wiped = "\r      \r";
  const std::string below(PIPE_BUF - wiped.size() - 7, 'c');  // with "\nstatus" too
  {
    ErrorWriter writer(fds[1], 100, Dropped);
    writer.WriteLine(fits);
    writer.WriteLine(longer);
    writer.ShowStanding("status");
    writer.WriteLine(below);
    EXPECT_TRUE(writer.AwaitWritten(10s));
  }
  std::vector<std::size_t> sizes;
  std::string taken;
  std::vector<char> message(8 * PIPE_BUF);
  for (ssize_t count; (count = recv(fds[0], message.data(), message.size(), MSG_DONTWAIT)) > 0;) {
    sizes.push_back(static_cast<std::size_t>(count));
    taken.append(message.data(), static_cast<std::size_t>(count));
  }
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(taken, fits + "\n" + longer + "\n\rstatus" + wiped + below + "\nstatus");
  const std::size_t kPipeBuf = PIPE_BUF;
  EXPECT_EQ(sizes, (std::vector<std::size_t>{kPipeBuf, kPipeBuf, kPipeBuf, kPipeBuf, 10, 7,
                                             kPipeBuf}));
}

TEST_F(ErrorWriterTest, RedrawsThatCannotBeWrittenGiveWayToTheNewest) {
  Fill();
  ErrorWriter& writer = Writer();
  writer.ShowStanding("first");
  writer.ShowStanding("second");
  writer.ShowStanding("third");
  writer.WriteLine("line");
  // The first may already be under way when the others come.
  const std::string newest = "\r     \rline\nthird";
  EXPECT_THAT(TakeFillerThenTheRest(),
              ::testing::AnyOf("\rthird" + newest, "\rfirst\r     \rthird" + newest));
}

TEST_F(ErrorWriterTest, LinesBeyondTheBoundAreCountedWhereTheyWouldHaveStood) {
  Fill();
  ErrorWriter& writer = Writer(3);
  for (const char* line : {"n1", "n2", "n3", "n4", "n5", "n6"}) writer.WriteLine(line);
  writer.ShowStanding("status");
  writer.WriteLine("n7");  // dropped too, counted with the others
  EXPECT_EQ(TakeFillerThenTheRest(), "n1\nn2\nn3\ndropped 4\n\rstatus");
  writer.WriteLine("n8");
  ASSERT_TRUE(writer.AwaitWritten(10s));
  EXPECT_EQ(Take(), "\r      \rn8\nstatus");
}

TEST_F(ErrorWriterTest, AWaitThatRanOutGivesUpAtOnceUntilThePipeTakesBytes) {
  Fill();
  ErrorWriter& writer = Writer();
  writer.WriteLine("held");
  EXPECT_FALSE(writer.AwaitWritten(50ms));
  // However long it may wait: the pipe still takes nothing.
  auto again = std::async(std::launch::async, [&] { return writer.AwaitWritten(1h); });
  const bool gaveUp = again.wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(gaveUp) << "waited again for a pipe that takes nothing";
  EXPECT_EQ(TakeFillerThenTheRest(), "held\n");  // which also ends a wait that did not give up
  EXPECT_EQ(again.get(), !gaveUp);
}

TEST_F(ErrorWriterTest, StopsWhileThePipeTakesNothing) {
  Fill();
  Writer().WriteLine("never written");
  auto stopped = std::async(std::launch::async, [&] { writer_.reset(); });
  if (stopped.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "the writer did not stop";
    Take();  // lets it write, and so stop
    return;
  }
  EXPECT_EQ(Take(), filler_);
}

TEST_F(ErrorWriterTest, LinesForADescriptorThatFailsAreLostAndNotWaitedFor) {
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);  // as the program ignores it
  ErrorWriter& writer = Writer();
  close(fds_[0]);
  fds_[0] = -1;
  writer.WriteLine("lost");
  writer.ShowStanding("lost too");
  EXPECT_TRUE(writer.AwaitWritten(10s));
  writer_.reset();
  sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
