// The repository's files on disk: version file names, element folders, and
// whole files read and written straight through the platform's handles
// (without a File's disk buffer, which small files do not need).
#pragma once
#include "base/date_time.h"
#include "base/str.h"

namespace MV {
struct File;

// The version file of `time` in an element folder.
Str VcVersionFile(const Str& dir, const DateTime& time);
// Makes an element folder, or finds it made: true when `dir` is then a
// folder and no symbolic link; `created` tells which (a new folder holds no
// index yet). Trying to make it first spares a search of the parent for a
// name that is not there yet.
Bool VcMakeDir(const Str& dir, Bool* created = null);
// The whole file `name` appended to `out` at its position.
Bool VcReadFile(const Str& name, File& out);
// `name` created (or emptied) and given data's bytes from its position to
// its end; on failure nothing of it is left.
Bool VcWriteFile(const Str& name, File& data);
} // namespace MV
