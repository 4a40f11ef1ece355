// DayProgress: the day's progress, the tutorial room and the hints. The
// player's work fills it; here are the tutorial switch the settings set and
// the hint and reset the frame and the saved games call.
#pragma once
#include "base/types.h"

struct DayProgress {
  MV::Bool tutorialHints = true; // while off, a new day introduces no tutorial stage
  MV::Bool holdEnvironment = false; // the tutorial room's fixed environment: the clock leaves day and night alone
  MV::Int  hint = 0;             // the hint shown, 0 none
  MV::Bool chapterReturned = false; // back from a chapter's world: the next day starts after loading
  MV::Bool inTutorial = false;
  MV::Bool spotted = false; // a character sees the player on day 2 (set by the HUD)
  MV::Bool runNotice = true; // the run key's notice still shows; the first run clears it

  void showHint(MV::Int h) { hint = h; }
  void reset() { hint = 0; }
  // The tutorial's per-frame steps and the hints' belong to the player's work.
  void updateTutorial() {}
  void updateHints() {}
};

inline DayProgress& GetDayProgress() {
  static DayProgress d;
  return d;
}
