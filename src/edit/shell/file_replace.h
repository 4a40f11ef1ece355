// Files the editor writes whole go first to a temporary name in the same
// folder, then replace the old file by a rename: a failed write leaves the
// old file as it was. Failures are logged, never shown in a box (most happen
// at shut-down).
#pragma once
#include "base/str.h"

namespace MV::Edit {
Str  TemporaryName(const Str& name); // name + "@new"
// After `written` (the temporary file's write succeeded) renames it over
// `name`; else, or when the rename fails, deletes it and logs. True when
// `name` now holds the new contents.
Bool ReplaceWithTemporary(const Str& name, Bool written);
} // namespace MV::Edit
