#include "base/display_lock.h"

namespace MV {
namespace {
constinit CritSect* Lock = null;
} // namespace

void      SetDisplayLock(CritSect* lock) { Lock = lock; }
CritSect* CurrentDisplayLock() { return Lock; }

DisplayLockGiveUp::DisplayLockGiveUp() : _lock(Lock) {
  if (_lock)
    while (_lock->owned()) _lock->off(), _depth++;
}
DisplayLockGiveUp::~DisplayLockGiveUp() {
  for (Int i = 0; i < _depth; i++) _lock->on();
}
} // namespace MV
