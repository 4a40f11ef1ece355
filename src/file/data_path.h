// The data path: the folder against which relative resource names are
// retried. Set at start-up, read afterwards.
#pragma once
#include "base/str.h"

namespace MV {
// Never null; empty while not set.
CChar* DataPath();
// A path starting with "../" (or "..\") is taken from the executable's
// folder, any other as given; one backslash is appended unless the path is
// empty or ends with a separator. Kept up to 259 characters.
void DataPath(const Str& path);

// The one name of a resource given relative to the data path: the path's
// lexical form (NormalizePath), and a name that climbs out of the data
// folder and back into it ("../Data/x" under the data path "data\") taken
// relative to the data path again ("x"). Caches, the mounted paks and FExist
// look names up in this form.
Str DataName(const Str& name);
} // namespace MV
