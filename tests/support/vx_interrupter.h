// Test helper: interrupts the thread that makes it with SIGUSR1, caught by a handler that does
// nothing and installed without SA_RESTART, every `period` until it is stopped; the signal is then
// handled as before. So each system call that thread waits in comes back early with EINTR:
//
//   VxInterrupter interrupter(std::chrono::milliseconds(1));
//   ASSERT_TRUE(interrupter.installed());
//   ... the wait under test ...
//   interrupter.stop();
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

class VxInterrupter {
 public:
  explicit VxInterrupter(std::chrono::microseconds period) {
    struct sigaction quiet;
    std::memset(&quiet, 0, sizeof quiet);
    quiet.sa_handler = ignore;
    sigemptyset(&quiet.sa_mask);
    installed_ = sigaction(SIGUSR1, &quiet, &previous_) == 0;
    if (!installed_) return;
    const pthread_t target = pthread_self();
    thread_ = std::thread([this, target, period] {
      while (!stopped_) {
        pthread_kill(target, SIGUSR1);
        std::this_thread::sleep_for(period);
      }
    });
  }
  VxInterrupter(const VxInterrupter&) = delete;
  VxInterrupter& operator=(const VxInterrupter&) = delete;
  ~VxInterrupter() { stop(); }

  // Whether the handler could be installed, and so the thread is interrupted.
  bool installed() const { return installed_; }
  void stop() {
    if (!installed_) return;
    stopped_ = true;
    thread_.join();
    sigaction(SIGUSR1, &previous_, nullptr);
    installed_ = false;
  }

 private:
  static void ignore(int) {}

  struct sigaction previous_ = {};
  bool installed_ = false;
  std::atomic<bool> stopped_{false};
  std::thread thread_;
};
