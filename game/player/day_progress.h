// DayProgress: the day's progress, the tutorial room and the hints. The
// player's work fills it; here is the tutorial switch the settings set.
#pragma once
#include "base/types.h"

struct DayProgress {
  MV::Bool tutorialHints = true; // while off, a new day introduces no tutorial stage
};

inline DayProgress& GetDayProgress() {
  static DayProgress d;
  return d;
}
