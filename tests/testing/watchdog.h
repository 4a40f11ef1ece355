// A watchdog for loops over hostile inputs: a case still running after the
// limit is a hang, and ends the test program with the case's name (no
// timing is asserted; the limit only turns a hang into a failure).
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace MVTest {
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(60)) : limit_(limit), thread_([this] { run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // A new case starts: its time begins now.
  void begin(const std::string& what) {
    std::lock_guard<std::mutex> g(lock_);
    what_ = what;
    serial_++;
    wake_.notify_all();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> g(lock_);
    while (!stop_) {
      unsigned long seen = serial_;
      if (!wake_.wait_for(g, limit_, [&] { return stop_ || serial_ != seen; })) {
        std::fprintf(stderr, "watchdog: still running after %llds: %s\n", (long long)limit_.count(), what_.c_str());
        std::abort();
      }
    }
  }

  std::chrono::seconds    limit_;
  std::mutex              lock_;
  std::condition_variable wake_;
  std::string             what_;
  unsigned long           serial_ = 0;
  bool                    stop_ = false;
  std::thread             thread_;
};
} // namespace MVTest
