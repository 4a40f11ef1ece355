/*
 * Appends each editor callback's name to a log separate from the one the drawing functions share.
 */
#include "script/bindings/edit_seam.h"

namespace MV::EditSeam {
// The log is built on the first call, so callers need no set-up.
Platform::CallLog& SeamLog() {
  static Platform::CallLog log;
  return log;
}

void StateInit() { SeamLog().add("Edit.StateInit", "", 0); }
void StateShut() { SeamLog().add("Edit.StateShut", "", 0); }
void StateUpdate() { SeamLog().add("Edit.StateUpdate", "", 0); }
void StateDraw() { SeamLog().add("Edit.StateDraw", "", 0); }
void InitPre() { SeamLog().add("Edit.InitPre", "", 0); }
void Shut() { SeamLog().add("Edit.Shut", "", 0); }
} // namespace MV::EditSeam
