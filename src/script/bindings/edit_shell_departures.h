// The editor shell's functions from scripts. They live in the editor's
// namespace, which the wrappers would take for a class, so each is served
// here; the state's start and update tell the main loop whether to go on,
// and a script calls them for their effect: their forms drop that answer.
// The lists name these with via=.
#pragma once
#include "edit/shell/editor.h"

namespace MV::Departure {
inline Bool EditInit(State& edit, State* game, State* mini_maps) { return Edit::Init(edit, game, mini_maps); }
inline void EditInitPre() { Edit::InitPre(); }
inline void EditShut() { Edit::Shut(); }
inline Edit::MODE EditMode() { return Edit::Mode(); }
inline void EditModeSet(Edit::MODE m) { Edit::Mode(m); }
inline void EditStateInit() { Edit::StateInit(); }
inline void EditStateUpdate() { Edit::StateUpdate(); }
inline void EditStateDraw() { Edit::StateDraw(); }
inline void EditStateShut() { Edit::StateShut(); }
} // namespace MV::Departure
