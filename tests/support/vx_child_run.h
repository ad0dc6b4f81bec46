// Test helper: runs a piece of a test in a forked child, for calls that end the process or change
// process-wide limits. The child's standard output and error go to files of their own; the parent
// waits for it and gets how it ended and what it printed.
//
//   const VxChildRun run = runInChild([] { vxSendJobStatus(&subjob); return 0; });
//   EXPECT_EQ(run.exitCode, 1);
//
// Only the forking thread lives on in the child, and a thread that held a lock at the fork (one
// just starting, say) leaves it held there for ever. So fork while no other thread runs: a stand-in
// the child talks to listens before the fork and starts serving in `afterFork`, which the parent
// runs once the child is on its way.
//
//   worker.listen("127.0.0.71");
//   const VxChildRun run = runInChild([] { ...; return 0; }, [&] { worker.startServing(); });
//
// A child that has not ended after kChildLimitMs is killed (signal SIGKILL), so a hang fails the
// test instead of stalling the run. The body's result is the child's
// exit code when it returns; the child then ends with _exit, running no destructors of the parent's
// objects. Under the sanitizers, their notes ("==<pid>==...", such as the leak check's remark that
// the parent's threads are gone) are left out of `err`; a leak still shows as the exit code.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

struct VxChildRun {
  int exitCode = -1;  // -1 when the child did not exit by itself
  int signal = 0;     // the signal that ended it, or 0
  std::string out;    // its standard output
  std::string err;    // its standard error
};

inline std::string readWholeStream(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  return text;
}

inline std::string withoutSanitizerNotes(const std::string& text) {
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(start, 2, "==") != 0) kept.append(text, start, end - start);
    start = end;
  }
  return kept;
}

constexpr int kChildLimitMs = 60000;

// Waits for the child, killing it once it has run past the limit.
inline int waitForChild(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildLimitMs);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return status;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      return waitpid(child, &status, 0) == child ? status : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

inline VxChildRun runInChild(const std::function<int()>& body, const std::function<void()>& afterFork = {}) {
  VxChildRun run;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) return run;
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    const int code = body();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(code);
  }
  if (child > 0) {
    if (afterFork) afterFork();
    const int status = waitForChild(child);
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (status != -1 && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.out = readWholeStream(out);
  run.err = withoutSanitizerNotes(readWholeStream(err));
  std::fclose(out);
  std::fclose(err);
  return run;
}
