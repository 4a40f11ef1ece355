// The data browser's test data, written with the engine's own writers: a
// small data folder with set modification times, and its index pak.
#pragma once
#include <string>

namespace MVEditData {
// Under `data`: "Alpha.gfx", "beta.MTRL", "a2.mesh", "a10.mesh", "b.obj",
// "c.skel", "d.anim", "e.phys", "notes.txt", the folder "Sub" with
// "inner.gfx", and the folder "Town.world" with "h.pak". Every file holds its
// own name as text and has the modification time 2020-05-01 12:00:00 UTC
// plus its index in minutes.
bool WriteBrowserTree(const std::string& data);
// The data folder's index pak (the data folder's path followed by
// ".index.pak"): "a2.mesh" (present on disk), "ghost.mesh" (missing on
// disk), the folder "Shadow" (missing on disk, with "deep.gfx") and
// "Sub/inner.gfx".
bool WriteBrowserIndex(const std::string& data);
} // namespace MVEditData
