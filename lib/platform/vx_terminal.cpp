/*
 * Reads one byte of standard input with echo and line buffering off, through a function pointer
 * that a test can swap for its own source.
 */
#include "vx_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

int terminalKey() {
  termios saved;
  const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  // Unsigned, so that byte 0xFF is returned as 255 and stays distinct from the -1 for end or
  // error.
  unsigned char key = 0;
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &key, 1);
  } while (n < 0 && errno == EINTR);
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return n == 1 ? key : -1;
}

VxKeySource keySource = terminalKey;

}  // namespace

int readHiddenKey() { return keySource(); }

VxKeySource setKeySource(VxKeySource source) {
  const VxKeySource old = keySource;
  keySource = source ? source : terminalKey;
  return old;
}
