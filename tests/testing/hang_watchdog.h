// A guard for loops over hostile inputs: a case still running after the
// limit is a hang, and the watchdog ends the test program with the case's
// label (a stuck reader would otherwise stall the suite until ctest's own
// timeout). It never judges speed: the limit is far beyond any real case.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace MVTest {
class HangWatchdog {
 public:
  explicit HangWatchdog(std::chrono::seconds limit = std::chrono::seconds(10)) : limit_(limit), thread_([this] { run(); }) {}
  ~HangWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;

  // A case begins (ending the one before).
  void begin(const std::string& label) {
    std::lock_guard<std::mutex> lock(mutex_);
    label_ = label;
    serial_++;
    running_ = true;
    wake_.notify_all();
  }
  void end() {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    wake_.notify_all();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (!running_) {
        wake_.wait(lock);
        continue;
      }
      const unsigned long serial = serial_;
      if (!wake_.wait_for(lock, limit_, [&] { return quit_ || !running_ || serial_ != serial; })) {
        std::fprintf(stderr, "hang: case '%s' still running after %lld s\n", label_.c_str(),
                     static_cast<long long>(limit_.count()));
        std::abort();
      }
    }
  }

  std::chrono::seconds    limit_;
  std::mutex              mutex_;
  std::condition_variable wake_;
  std::string             label_;
  unsigned long           serial_ = 0;
  bool                    running_ = false, quit_ = false;
  std::thread             thread_;
};
} // namespace MVTest
