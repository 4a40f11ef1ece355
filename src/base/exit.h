// The fatal-error path: the message goes to App.errorText, the exit callback
// and the error box, and the process ends.
#pragma once
#include "base/types.h"

namespace MV {
struct Str;

// Ends the program with the message (cut to 1023 characters). Never returns.
[[noreturn]] void Exit(CChar* message);
[[noreturn]] void Exit(CChar8* message);
[[noreturn]] void Exit(const Str& message);
// Ends the program with the message already in App.errorText: exit callback,
// error box, breakpoint under APP_BREAKPOINT_ON_ERROR, exit code -1.
[[noreturn]] void ExitNow();
// Raises a breakpoint when a debugger is attached.
void Break();

} // namespace MV
