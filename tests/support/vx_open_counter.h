// Test helper: counts how often files and directories are opened, from the kernel's own record of
// the opens (inotify). A test watches the directories it cares about, runs the code under test and
// then asks how many times a file in them, or a watched directory itself (a listing), was opened:
//
//   VxOpenCounter counter;
//   ASSERT_TRUE(counter.watch(dir + "/types"));
//   ... the call ...
//   EXPECT_EQ(counter.opens(dir + "/types", ""), 1);          // the directory listed once
//   EXPECT_EQ(counter.opens(dir + "/types", "job.conf"), 1);  // a file in it read once
//
// The kernel records an open as it happens, so once the call has returned every open it made is
// counted; nothing here waits or depends on timing. It records closes as well: the kernel folds
// an event into an identical one just before it, and a close between two opens keeps them apart.
// Opens made through other paths to the same file (a link) count under the name used.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <string>

class VxOpenCounter {
 public:
  VxOpenCounter() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~VxOpenCounter() {
    if (fd_ >= 0) close(fd_);
  }
  VxOpenCounter(const VxOpenCounter&) = delete;
  VxOpenCounter& operator=(const VxOpenCounter&) = delete;

  // Starts counting the opens of `dir` and of the entries in it. False when it cannot be watched.
  bool watch(const std::string& dir) {
    if (fd_ < 0) return false;
    const int wd = inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_CLOSE);
    if (wd < 0) return false;
    dirs_[wd] = dir;
    return true;
  }

  // The opens of the entry `name` of the watched `dir` since the watch began; an empty name counts
  // the opens of the directory itself.
  int opens(const std::string& dir, const std::string& name) {
    drain();
    const auto found = opens_.find(dir + "/" + name);
    return found == opens_.end() ? 0 : found->second;
  }

 private:
  void drain() {
    alignas(inotify_event) char events[16384];
    for (;;) {
      const ssize_t n = read(fd_, events, sizeof events);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if ((event->mask & IN_OPEN) != 0) {
          const std::string name = event->len > 0 ? std::string(event->name) : std::string();
          ++opens_[dirs_[event->wd] + "/" + name];
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  int fd_;
  std::map<int, std::string> dirs_;
  std::map<std::string, int> opens_;
};
