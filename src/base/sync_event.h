// Auto-reset event: a successful wait resets it, one `on` releases one waiter.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "base/types.h"

namespace MV {
struct SyncEvent {
  SyncEvent();  // not signalled
  ~SyncEvent();
  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;

  void on() const;  // signal
  void off() const; // reset
  // Up to `time` milliseconds (negative: without limit); false only when the
  // time ran out. True at once on an event that is not (or no longer) there.
  Bool wait(Int time = -1) const;

 private:
  mutable std::mutex              _mutex;
  mutable std::condition_variable _cv;
  mutable Bool                    _signaled = false;
  std::atomic<Bool>               _created{false};
};
} // namespace MV
