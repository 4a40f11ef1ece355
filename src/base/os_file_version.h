// The version stamped into a program file.
#pragma once
#include "base/str.h"

namespace MV {
// The major file version of a PE program or library: the high 16 bits of the
// most significant file version word in the fixed record (52 bytes) at the
// root of its version resource. -1 when the file is no PE file, has no
// version resource, or its root block is not that record.
Int FileVersion(const Str& file);
} // namespace MV
