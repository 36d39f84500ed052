// Every POSIX write goes through one call, which the file system reports
// from and the screen's output waits on. On a pipe that holds less than is
// written: the count it gives is what the reader gets, and the screen's
// output waits for room instead of losing the rest.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "host/fd_output.h"
#include "host/posix/posix_calls.h"

namespace kolvex {
namespace {

// Bytes whose order shows: a piece lost or sent twice changes them.
std::string countingBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>(at % 251);
  return bytes;
}

class FullPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    // The smallest room a pipe has: one page.
    const int room = ::fcntl(writeEnd_, F_SETPIPE_SZ, 4096);
    ASSERT_GT(room, 0);
    room_ = static_cast<std::size_t>(room);
  }

  void TearDown() override {
    if (readEnd_ >= 0) ::close(readEnd_);
    ::close(writeEnd_);
  }

  // Reads until size bytes came, or nothing came for a second.
  std::string readUpTo(std::size_t size) {
    std::string got;
    while (got.size() < size) {
      pollfd ready{readEnd_, POLLIN, 0};
      if (::poll(&ready, 1, 1000) <= 0) break;
      char buffer[1024];
      const ssize_t delivered = ::read(readEnd_, buffer, sizeof buffer);
      if (delivered < 0 && errno == EAGAIN) continue;
      if (delivered <= 0) break;
      got.append(buffer, static_cast<std::size_t>(delivered));
    }
    return got;
  }

  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::size_t room_ = 0;
};

TEST_F(FullPipe, TheWriteCountsWhatTheReaderGetsAndSaysWhyItStopped) {
  const std::string bytes = countingBytes(room_ * 3);
  const posix::Written written = posix::writeAll(writeEnd_, bytes.data(), bytes.size());
  const int why = errno;
  ASSERT_TRUE(written.failed);
  EXPECT_EQ(why, EAGAIN);
  EXPECT_GT(written.stored, 0U);
  EXPECT_LT(written.stored, bytes.size());
  EXPECT_EQ(readUpTo(written.stored), bytes.substr(0, written.stored));
  char more = 0;
  EXPECT_EQ(::read(readEnd_, &more, 1), -1) << "more than counted";
}

TEST_F(FullPipe, TheScreensOutputWaitsForRoomAndLosesNothing) {
  const std::string bytes = countingBytes(room_ * 8 + 123);
  // Once the reader has what it waited for it goes, so that an output
  // still writing ends on the broken pipe instead of waiting for ever.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  std::string got;
  std::thread reader([&] {
    got = readUpTo(bytes.size());
    ::close(readEnd_);
    readEnd_ = -1;
  });
  screen::sendAll(writeEnd_, bytes);
  reader.join();
  ::sigaction(SIGPIPE, &before, nullptr);
  EXPECT_EQ(got, bytes);
}

}  // namespace
}  // namespace kolvex
