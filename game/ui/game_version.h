// The version texts of the game's two version files: the working copy's
// metadata (".svn/entries", development builds) and "version.txt" (shipped
// builds, written from the first).
#pragma once
#include "base/str.h"

namespace MV {
struct FileText;
}

// The second element of the metadata: the working copy's revision. False
// when the text has fewer than two elements or the second is empty.
MV::Bool VersionFromEntries(MV::FileText& f, MV::Str& version);
// The value of the first entry named "Version" (any case). False without one.
MV::Bool VersionFromFile(MV::FileText& f, MV::Str& version);
// "version.txt" holding the version, written whole or not at all.
MV::Bool WriteVersionFile(const MV::Str& name, const MV::Str& version);
