// DayProgress: the day's progress, the tutorial room and the hints. The
// player's work fills it; here are the tutorial switch the settings set and
// the hint and reset the frame and the saved games call.
#pragma once
#include "base/str.h"
#include "base/types.h"

struct Player;

struct DayProgress {
  MV::Bool tutorialRequest = false; // a trip to the tutorial room is asked for
  MV::Bool tutorialHints = true; // while off, a new day introduces no tutorial stage
  MV::Bool holdEnvironment = false; // the tutorial room's fixed environment: the clock leaves day and night alone
  MV::Int  hint = 0;             // the hint shown, 0 none
  MV::Bool chapterReturned = false; // back from a chapter's world: the next day starts after loading
  MV::Bool inTutorial = false;
  MV::Bool spotted = false; // a character sees the player on day 2 (set by the HUD)
  MV::Bool runNotice = true; // the run key's notice still shows; the first run clears it
  MV::Bool tutorialExit = false; // the tutorial is over; the return fade runs
  MV::Int  chapter = 0;          // the last chapter opened, 0..5 (the tutorial agent's script reads it)
  MV::Flt  fade = 0;             // 0..1: the tutorial room's screen effect and the return fade

  void showHint(MV::Int h) { hint = h; }
  // Back to the start of a game; the tutorial-hints switch is the settings'
  // and stays.
  void reset() {
    const MV::Bool hints = tutorialHints;
    *this = DayProgress();
    tutorialHints = hints;
  }
  // The tutorial's per-frame steps and the hints' belong to the player's work.
  void updateTutorial() {}
  void updateHints() {}
  // Called by the tutorial agent's script at the end of its lesson; a second
  // call while the return fade runs changes nothing.
  void finishTutorial() {
    if (tutorialExit) return;
    fade = 0;
    tutorialExit = true;
  }
  // With tutorial hints on, the day's chapter when it is above the last one
  // opened: it becomes the chapter and true.
  MV::Bool advanceChapter();
  // A chapter's trip to the tutorial room is asked for; the player in pyjamas
  // (chapter 1 also ends the game's start).
  void     startChapter(MV::Int day);
};

// The chapter a day opens: day 0 the first, 2 the second, 5 the third, 8 the
// fourth, 9 the fifth; 0 for the others.
MV::Int ChapterOfDay(MV::Int day);
// The levels a chapter's return to the world grants on that day (days 1, 2,
// 5, 9 and 10; the others change nothing).
void GrantDayLevels(MV::Int day);
// The text of mini-tutorial hint n with the player's keys named: 2..7 only
// outside the tutorial room, 8..42 only in it; empty for the others (1, 14..20,
// above 42, below 1).
MV::Str HintText(MV::Int n, const Player& p, MV::Bool inTutorial);

inline DayProgress& GetDayProgress() {
  static DayProgress d;
  return d;
}
