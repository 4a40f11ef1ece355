// DayProgress: the story's chapters and what the game teaches on screen. A
// day that opens a chapter takes the player to the tutorial room (a dream),
// where he wakes up, is taught the new power by short hints naming his keys,
// and is brought back to the main world with the day's levels. It also
// shows a few standing notices and the opening showcase of the powers.
//
// Bodies: day_progress.cpp (chapters, levels, hint texts), tutorial_room.cpp
// (the trip, the wake-up, the return), day_hints.cpp (drawing the hints,
// the notices and the showcase).
#pragma once
#include "base/str.h"
#include "base/types.h"
#include "sound/sound.h"

struct Player;

struct DayProgress {
  MV::Bool tutorialRequest = false; // a trip to the tutorial room is asked for
  MV::Bool inTutorial = false;      // the tutorial room runs (the player's creation there sets it)
  MV::Bool chapterReturned = false; // back from a chapter's world: the next day starts after loading
  MV::Bool tutorialHints = true;    // while off, a new day opens no chapter (the settings' switch)
  MV::Bool showcase = false;        // the opening showcase of the powers runs
  MV::Bool useNotice = false;       // a usable animated object may be used now (set by it)
  MV::Bool spottedNotice = false;   // a character sees the player on day 2 (set by the HUD)
  MV::Bool runNotice = false;       // the run key's notice shows; the first run clears it
  MV::Bool tutorialExit = false;    // the tutorial is over; the return fade runs
  MV::Int  chapter = 0;             // the last chapter opened, 0..5 (the tutorial agent's script reads it)
  MV::Int  hint = 0;                // the mini-tutorial hint shown, 0 none
  MV::Bool wakeDone = false;        // the wake-up in the tutorial room has ended
  MV::Flt  fade = 0;                // 0..1: the tutorial room's screen effect and the return fade
  MV::Bool introDone = false;       // the tutorial room's intro is set up
  MV::Flt  showcaseTime = 0;        // seconds in the showcase's state
  MV::Int  showcaseState = 0;       // 0..6
  MV::Sound showcaseSound;
  MV::Bool holdEnvironment = false; // the tutorial room's fixed environment: the clock leaves day and night alone

  DayProgress() = default;
  DayProgress(const DayProgress&) = delete;
  DayProgress& operator=(const DayProgress&) = delete;

  void showHint(MV::Int h) { hint = h; }
  // Back to the start of a game, the showcase's sound let go; the
  // tutorial-hints switch is the settings' and stays.
  void reset();
  // Once a frame (the gameplay frame): the trip to the tutorial room, its
  // intro and wake-up, the return fade.
  void updateTutorial();
  // Once a frame in the gameplay draw: the notices, the hint in the hint box,
  // the tutorial room's screen effect and the GUI over it.
  void updateHints();
  // The run-key, usable-object and spotted notices (outside scenes), then
  // the showcase while it runs.
  void drawNotices();
  // With no scene holding the camera: the black fade, the request and the
  // intro's flags cleared, true; else false.
  MV::Bool startTutorial();
  // The tutorial's end: the agent and its helper dealt with, the hand put
  // away, the day's levels granted, back to the main world.
  void returnToWorld();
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

 private:
  void showcaseStep();
};

// The chapter a day opens: day 0 the first, 2 the second, 5 the third, 8 the
// fourth, 9 the fifth; 0 for the others.
MV::Int ChapterOfDay(MV::Int day);
// The levels a chapter's return to the world grants on that day (days 1, 2,
// 5, 9 and 10; the others change nothing).
void GrantDayLevels(MV::Int day);
// Mini-tutorial text n (category 39).
MV::Str MiniTutorialText(MV::Int n);
// The text of mini-tutorial hint n with the player's keys named: 2..7 only
// outside the tutorial room, 8..42 only in it; empty for the others (1, 14..20,
// above 42, below 1).
MV::Str HintText(MV::Int n, const Player& p, MV::Bool inTutorial);

inline DayProgress& GetDayProgress() {
  static DayProgress d;
  return d;
}
