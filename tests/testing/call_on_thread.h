// A call made on a thread of its own, for tests that check that it waits
// for something: the thread starts at once; blocked() is true once it
// sleeps in the kernel, done() once the call returned.
#pragma once
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "testing/thread_state.h"
#include "testing/wait_until.h"

namespace MVTest {
class CallOnThread {
 public:
  explicit CallOnThread(std::function<void()> call)
      : thread_([this, call = std::move(call)] {
          tid_ = uint32_t(syscall(SYS_gettid));
          call();
          done_ = true;
        }) {}
  ~CallOnThread() { join(); }
  CallOnThread(const CallOnThread&) = delete;
  CallOnThread& operator=(const CallOnThread&) = delete;

  // Until the thread has started and sleeps in the kernel (or has ended).
  bool blocked() { return WaitUntil([&] { return tid_.load() != 0; }) && WaitUntilBlocked(tid_); }
  bool done() const { return done_; }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<uint32_t> tid_{0};
  std::atomic<bool>     done_{false};
  std::thread           thread_; // last: starts once the flags exist
};
} // namespace MVTest
