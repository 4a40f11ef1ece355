/*
 * Throws script faults; only the pointer is kept, so the text must outlive the throw.
 */
#include "script/script_fault.h"

namespace MV {
void ThrowScriptFault(CChar8* what) { throw ScriptFault{what}; }
} // namespace MV
