/*
 * Checks hidden key reading against real descriptors placed under standard input. One test puts a
 * pseudo-terminal there and types from a second thread while the read waits; the other uses a pipe
 * that runs dry. Both replace descriptor 0 for the whole process and put the saved one back
 * afterwards.
 */
#include "vx_terminal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace vx_terminal_test {

namespace {

// Standard input becomes the far end of a pseudo-terminal for the life of the object.
class PseudoTerminalInput {
 public:
  PseudoTerminalInput() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // After an early return ok_ stays false and the untouched descriptors stay -1, which tells the
    // destructor what there is to restore and close.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    savedStdin_ = dup(STDIN_FILENO);
    if (slave_ >= 0 && savedStdin_ >= 0) ok_ = dup2(slave_, STDIN_FILENO) == STDIN_FILENO;
  }
  ~PseudoTerminalInput() {
    if (savedStdin_ >= 0) {
      dup2(savedStdin_, STDIN_FILENO);
      close(savedStdin_);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return ok_; }
  int master() const { return master_; }
  bool echoOn() const {
    termios t;
    return tcgetattr(slave_, &t) == 0 && (t.c_lflag & ECHO) != 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  int savedStdin_ = -1;
  bool ok_ = false;
};

TEST(VxTerminal, AKeyTypedWhileReadingIsNotEchoedAndTheSettingsComeBack) {
  PseudoTerminalInput terminal;
  ASSERT_TRUE(terminal.ok());
  ASSERT_TRUE(terminal.echoOn());
  // The key is typed once the read has switched echo off.
  std::thread typist([&] {
    // The wait makes the key arrive during the hidden read. It gives up after 10000 sleeps of 1
    // ms, so the key is still sent and the read can return.
    for (int i = 0; i < 10000 && terminal.echoOn(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    (void)!write(terminal.master(), "k", 1);
  });
  const int key = readHiddenKey();
  typist.join();
  EXPECT_EQ(key, 'k');
  EXPECT_TRUE(terminal.echoOn());
  pollfd echoed{terminal.master(), POLLIN, 0};
  EXPECT_EQ(poll(&echoed, 1, 100), 0);  // nothing came back to the screen
}

TEST(VxTerminal, TheEndOfInputIsMinusOne) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const int saved = dup(STDIN_FILENO);
  dup2(pipeEnds[0], STDIN_FILENO);
  (void)!write(pipeEnds[1], "z", 1);
  // With the write end closed, the pipe reports end of input once 'z' is taken; otherwise the
  // second read would block.
  close(pipeEnds[1]);
  EXPECT_EQ(readHiddenKey(), 'z');
  EXPECT_EQ(readHiddenKey(), -1);
  dup2(saved, STDIN_FILENO);
  close(saved);
  close(pipeEnds[0]);
}

}  // namespace

}  // namespace vx_terminal_test
