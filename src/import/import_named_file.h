// Files that a model file names (meshes, skeletons, material scripts) are
// read only when they are plain data of a bounded size: a name pointing at a
// FIFO, a device or a folder must not block or flood the import.
#pragma once
#include "base/str.h"

namespace MV {
// Larger referenced files are refused.
constexpr Long IMPORT_NAMED_FILE_CAP = Long(512) << 20;

// True when `name` is an entry of the mounted paks, or a regular file on
// disk (as given, or under the data path when relative), of at most
// IMPORT_NAMED_FILE_CAP bytes; `size` is its size then.
Bool ImportNamedFileOk(const Str& name, Long& size);
} // namespace MV
