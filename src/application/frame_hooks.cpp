/*
 * Defines the program's callbacks and the hook table, all null at first.
 */
#include "application/frame_hooks.h"

namespace MV {
void (*InitPre)() = null;
Bool (*Init)() = null;
void (*Shut)() = null;
Bool (*Main)() = null;

FrameHooks AppHooks;
} // namespace MV
