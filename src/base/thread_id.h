// The calling thread's system id, as the engine's locks and threads use it.
#pragma once
#include "base/types.h"

namespace MV {
// Never 0 for a running thread; cached per thread, so it costs no system call.
UInt GetThreadId();
} // namespace MV
