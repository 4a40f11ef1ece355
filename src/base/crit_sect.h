// Recursive lock and its scope guards. Every operation checks `created`
// first, so a global lock used before its construction or after its
// destruction during shut-down does nothing instead of failing.
#pragma once
#include <atomic>
#include <mutex>

#include "base/types.h"

namespace MV {
struct CritSect {
  CritSect();
  ~CritSect();
  CritSect(const CritSect&) = delete;
  CritSect& operator=(const CritSect&) = delete;

  // The owning thread may enter again and must leave as often as it entered.
  void on() const;
  // Only the owner leaves; a call from another thread does nothing.
  void off() const;
  Bool tryOn() const; // enters only if possible at once
  Bool owned() const; // the calling thread holds it
  Bool created() const { return _created.load(std::memory_order_acquire); }

 private:
  mutable std::mutex        _mutex;
  mutable std::atomic<UInt> _owner{0}; // thread id of the holder, 0 when free
  mutable Int               _depth = 0; // nesting of the holder, touched only by it
  std::atomic<Bool>         _created{false};
};

// Enters at construction, leaves at destruction.
struct CritSectLock {
  explicit CritSectLock(const CritSect& lock) : _cs(&lock) { lock.on(); }
  ~CritSectLock() { _cs->off(); }
  CritSectLock(const CritSectLock&) = delete;
  CritSectLock& operator=(const CritSectLock&) = delete;

 private:
  const CritSect* _cs;
};

// A guard that can let go of its lock and take it back before its scope ends.
struct CritSectLockEx {
  explicit CritSectLockEx(const CritSect& lock, Bool on = true) : _on(on), _cs(&lock) { if (on) lock.on(); }
  ~CritSectLockEx() { off(); }
  CritSectLockEx(const CritSectLockEx&) = delete;
  CritSectLockEx& operator=(const CritSectLockEx&) = delete;

  Bool isOn() const { return _on; }
  void on() { if (!_on) { _on = true; _cs->on(); } }
  void off() { if (_on) { _on = false; _cs->off(); } }

 private:
  Bool            _on;
  const CritSect* _cs;
};
} // namespace MV
