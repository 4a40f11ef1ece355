// The program's entry: start-up, the main loop when start-up succeeded, and
// shut-down. The program's main calls WinMain with its module and command
// line; a host that runs the engine itself calls StartMVManually.
#pragma once
#include "base/types.h"

namespace MV {
Int  WinMain(Ptr instance, Ptr previous_instance, CChar8* cmd_line, Int show); // 0
void StartMVManually(Ptr instance); // null: the executable's own module; no command line
} // namespace MV
