// The two questions start-up asks the system about the running program.
#pragma once
#include "base/str.h"

namespace MV {
// Whether the process runs elevated: false when its token cannot be opened;
// true when the system cannot tell (no elevation information), otherwise
// the token's answer.
Bool IsElevated();
// The executable's full path as the system gives it, in a buffer of 260 characters.
Str ModulePath();
} // namespace MV
