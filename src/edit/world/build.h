// The world build's application state and its thread. WorldEditor::build
// checks and cleans (BuildStart), then switches to the state, whose init
// starts the thread; the thread runs the nine stages once - flushing the
// session, detecting the areas and writing the game "Settings", the terrain
// pass over the areas in blocks, embedding, mesh overlays, water, paths,
// waypoints - and "Done" removes the build's marker. Escape or browser back
// stops it after the current stage; the state then returns to the one given.
#pragma once
#include "base/types.h"

namespace MV {
struct State;
struct Thread;
} // namespace MV
namespace MV::Edit {
struct BuildState;

extern State StateBuild;
// What the state's init does before the thread starts (progress cleared,
// no stop, no report), and what its shut does once the thread has ended:
// the report of duplicate ids, unsaved waypoints and unreadable game files
// (one message), the lists freed and every area unloaded.
void BuildBegin(BuildState& b);
void BuildEnd(BuildState& b);
// The thread function (its user pointer is the BuildState): the stages, then false.
Bool BuildThread(Thread& t);
} // namespace MV::Edit
