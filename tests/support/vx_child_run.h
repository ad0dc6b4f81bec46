// Test helper: runs a piece of a test in a forked child, for calls that end the process or change
// process-wide limits. The child's standard output and error go to files of their own; the parent
// waits for it and gets how it ended and what it printed.
//
//   const VxChildRun run = runInChild([] { vxSendJobStatus(&subjob); return 0; });
//   EXPECT_EQ(run.exitCode, 1);
//
// Only the forking thread lives on in the child: a stand-in's serving thread stays in the parent
// and goes on answering (and recording) what the child sends. The body's result is the child's
// exit code when it returns; the child then ends with _exit, running no destructors of the parent's
// objects. Under the sanitizers, their notes ("==<pid>==...", such as the leak check's remark that
// the parent's threads are gone) are left out of `err`; a leak still shows as the exit code.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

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

inline VxChildRun runInChild(const std::function<int()>& body) {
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
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.out = readWholeStream(out);
  run.err = withoutSanitizerNotes(readWholeStream(err));
  std::fclose(out);
  std::fclose(err);
  return run;
}
