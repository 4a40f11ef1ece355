/*
 * Parks threads on a condition variable until a mutex-guarded flag is set; the flag stays set
 * after the notification, so a signal sent while nobody waits is kept for the next wait.
 */
#include "base/sync_event.h"

#include <chrono>

namespace MV {
SyncEvent::SyncEvent() { _created.store(true, std::memory_order_release); }
SyncEvent::~SyncEvent() { _created.store(false, std::memory_order_release); }

void SyncEvent::on() const {
  if (!_created.load(std::memory_order_acquire)) return;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _signaled = true;
  }
  _cv.notify_one();
}

void SyncEvent::off() const {
  if (!_created.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(_mutex);
  _signaled = false;
}

Bool SyncEvent::wait(Int time) const {
  if (!_created.load(std::memory_order_acquire)) return true;
  std::unique_lock<std::mutex> lock(_mutex);
  if (time < 0) _cv.wait(lock, [this] { return _signaled; });
  else if (!_cv.wait_for(lock, std::chrono::milliseconds(time), [this] { return _signaled; })) return false;
  // Cleared under the same lock, so one signal lets only one waiter through.
  _signaled = false;
  return true;
}
} // namespace MV
