#include "base/crit_sect.h"

#include "base/thread_id.h"
#include "platform/process.h"

namespace MV {
UInt GetThreadId() {
  thread_local UInt id = Platform::ThreadId();
  return id;
}

CritSect::CritSect() { _created.store(true, std::memory_order_release); }
CritSect::~CritSect() { _created.store(false, std::memory_order_release); }

// The holder is the only thread that can find its own id in _owner, so a
// relaxed read is enough to tell re-entry from a first entry.
void CritSect::on() const {
  if (!created()) return;
  UInt me = GetThreadId();
  if (_owner.load(std::memory_order_relaxed) == me) {
    _depth++;
    return;
  }
  _mutex.lock();
  _owner.store(me, std::memory_order_relaxed);
  _depth = 1;
}

void CritSect::off() const {
  if (!created()) return;
  if (_owner.load(std::memory_order_relaxed) != GetThreadId()) return;
  if (--_depth > 0) return;
  _owner.store(0, std::memory_order_relaxed);
  _mutex.unlock();
}

Bool CritSect::tryOn() const {
  if (!created()) return false;
  UInt me = GetThreadId();
  if (_owner.load(std::memory_order_relaxed) == me) {
    _depth++;
    return true;
  }
  if (!_mutex.try_lock()) return false;
  _owner.store(me, std::memory_order_relaxed);
  _depth = 1;
  return true;
}

Bool CritSect::owned() const { return created() && _owner.load(std::memory_order_relaxed) == GetThreadId(); }
} // namespace MV
