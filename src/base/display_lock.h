// The display lock as the foundation knows it: the display hands it over
// when it is made. A thread holding it lets go of it while it waits for the
// foundation's caches and workers, which may need the display themselves,
// and takes it back afterwards.
#pragma once
#include "base/crit_sect.h"

namespace MV {
void      SetDisplayLock(CritSect* lock); // null: none
CritSect* CurrentDisplayLock();           // null when no display has handed it over

// Lets go of the display lock as often as the calling thread entered it:
// how often (0 when it does not hold it). Letting go of one level only would
// keep it held by a thread that entered it twice. TakeBackDisplayLock enters
// it that often again.
Int  GiveUpDisplayLock();
void TakeBackDisplayLock(Int depth);

// Gives the display lock up (GiveUpDisplayLock) for its scope.
struct DisplayLockGiveUp {
  DisplayLockGiveUp();
  ~DisplayLockGiveUp();
  DisplayLockGiveUp(const DisplayLockGiveUp&) = delete;
  DisplayLockGiveUp& operator=(const DisplayLockGiveUp&) = delete;

 private:
  CritSect* _lock;
  Int       _depth = 0;
};
} // namespace MV
