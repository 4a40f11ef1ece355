// Free functions over the system's processes, by numeric id (0: none). A
// process that cannot be opened counts as absent: no name, no wait, no kill.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
UInt ProcGet(Ptr window);        // the process that owns the window
// The current process's priority class: below -1 idle, -1 below normal, 0
// normal, 1 above normal, above 1 high.
void ProcPriority(Int priority);
void ProcList(Memc<UInt>& list); // the running processes, as the system lists them (at most 2048)
// The full path of the process's executable, from its first module or else
// from the system's image-name query (looked up in "Kernel32.dll" once).
Str  ProcName(UInt id);
// A name with a drive (or starting at this system's root) is a full path,
// compared as a path; any other name is compared, case ignored, with the
// processes' executable file names. The first match; 0 when none.
UInt ProcFind(const Str& name);
Ptr  ProcWindow(UInt id);        // its first visible or minimised top-level window
void ProcWait(UInt id);          // until it ends
void ProcClose(UInt id);         // the close command posted to each of its top-level windows
void ProcClose(const Str& name);
Bool ProcKill(UInt id);          // terminated with exit code 0
Bool ProcKill(const Str& name);
} // namespace MV
