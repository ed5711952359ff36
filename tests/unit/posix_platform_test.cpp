// The real platform's write on a non-blocking standard output: a write
// larger than the pipe is taken in part, the rest once the reader makes room.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/platform.hpp"

namespace {

// Reads `fd` to its end, once the pipe is full (or a bounded wait is over).
std::string drainOnceFull(int fd) {
  const int capacity = fcntl(fd, F_GETPIPE_SZ);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int queued = 0;
  while (ioctl(fd, FIONREAD, &queued) == 0 && queued < capacity && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string received;
  char chunk[65536];
  ssize_t count = 0;
  while ((count = read(fd, chunk, sizeof chunk)) > 0) received.append(chunk, static_cast<std::size_t>(count));
  return received;
}

TEST(PosixPlatform, AWriteToAFullNonBlockingPipeWaitsAndWritesEveryByte) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  const int capacity = fcntl(ends[0], F_GETPIPE_SZ);
  std::string bytes;
  for (int i = 0; i < 3 * capacity + 123; ++i) bytes += static_cast<char>('a' + i % 26);

  std::fflush(stdout);
  const int savedOutput = dup(STDOUT_FILENO);
  dup2(ends[1], STDOUT_FILENO);
  close(ends[1]);
  std::string received;
  std::thread reader([&] { received = drainOnceFull(ends[0]); });
  const auto result = console_runtime::systemPlatform().write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  dup2(savedOutput, STDOUT_FILENO);  // the pipe's last write end goes: the reader sees its end
  close(savedOutput);
  reader.join();
  close(ends[0]);

  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.written, static_cast<std::int32_t>(bytes.size()));
  EXPECT_TRUE(received == bytes) << "the reader got " << received.size() << " bytes, not the ones written";
}

}  // namespace
