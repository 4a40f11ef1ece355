// World folders: what a world folder and a session folder hold, and the
// helpers that the world editor's loading, saving and session window share.
//
// A world folder holds "Edit" (the saved "Settings", "Area/<x>, <y>" files
// and "Global/<group>.pak"), the session folders "Temp <time>" of unsaved
// changes, "Game" (the build's output) and "MiniMap". A world never saved
// lives in a "World Editor Temp <time>" folder beside the executable.
#pragma once
#include "base/str.h"

namespace MV::Edit {
// The folder or any folder below it holds at least one file.
Bool HasFiles(const Str& folder);

// A folder the editor may delete with everything in it: absolute, no link,
// and named as a session - "World Editor Temp " directly beside the
// executable, or "Temp " directly inside `world` (when given).
Bool IsSessionFolder(Str path, const Str& world);
// A fresh session folder made exclusively inside `parent`: "Temp " + the UTC
// time inside a world, else "World Editor Temp " + the time; empty on failure.
Str NewSessionFolder(const Str& parent, Bool in_world);
} // namespace MV::Edit
