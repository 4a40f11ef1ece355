/*
 * Keeps the display's lock and lets a waiting thread leave every level of it, then enter it as
 * often again.
 */
#include "base/display_lock.h"

namespace MV {
namespace {
constinit CritSect* Lock = null;
} // namespace

void      SetDisplayLock(CritSect* lock) { Lock = lock; }
CritSect* CurrentDisplayLock() { return Lock; }

Int GiveUpDisplayLock() {
  Int depth = 0;
  if (Lock)
    while (Lock->owned()) Lock->off(), depth++;
  return depth;
}
void TakeBackDisplayLock(Int depth) {
  for (Int i = 0; i < depth; i++) Lock->on();
}

// Remembers the lock itself, so the destructor re-enters the one released even if SetDisplayLock
// ran meanwhile.
DisplayLockGiveUp::DisplayLockGiveUp() : _lock(Lock), _depth(GiveUpDisplayLock()) {}
DisplayLockGiveUp::~DisplayLockGiveUp() {
  for (Int i = 0; i < _depth; i++) _lock->on();
}
} // namespace MV
