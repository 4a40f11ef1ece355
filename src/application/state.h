// States: the program runs as a sequence of them, exactly one active at a
// time. A switch requested from anywhere (State::set) takes effect at the
// start of the next frame: the old state's shut, then the new state's init.
#pragma once
#include "base/types.h"

namespace MV {
struct State {
  Flt _time = 0; // read through time()
  // Any of them may be null: a null init or shut is skipped, a null update
  // ends the program at the next frame, a null draw at the next drawn frame.
  Bool (*update)() = null; // once per frame; false ends the program
  void (*draw)() = null;   // once per drawn frame, inside the display lock
  Bool (*init)() = null;   // when the state becomes active; false ends the program
  void (*shut)() = null;   // when it stops being active

  constexpr State(Bool (*update)(), void (*draw)(), Bool (*init)() = null, void (*shut)() = null)
      : update(update), draw(draw), init(init), shut(shut) {}

  Flt time() const { return _time; } // application seconds since it became active

  State& set(); // requested for the next frame
  // Requested with a screen fade of fade_time; nothing when it already is the
  // requested state (the fade is not started again).
  State& set(Flt fade_time, Bool flag);
};

extern State* StateActive; // null before the first frame and after shut-down
extern State* StateNext;   // StateMain when the program starts
extern State  StateMain;   // update: the program's Main; an empty draw
extern State  StateExit;   // no callbacks: selecting it ends the program in order

// The two halves of a frame: the main loop and the window's move-and-size
// timer call them; false ends the program.
Bool UpdateState();
Bool DrawState();
// Shut-down: the active state's shut, then no state is active.
void ShutState();
} // namespace MV
