// The editor shell's entry and state callbacks as scripts reach them, until
// the editor shell provides them: empty, except that each records its call
// in SeamLog() ("Edit.StateInit" ...). The binding lists name them (via=).
#pragma once
#include "platform/call_log.h"

namespace MV::EditSeam {
// The calls of the seams, oldest first.
Platform::CallLog& SeamLog();

void StateInit();   // "void MV.Edit.StateInit()"
void StateShut();   // "void MV.Edit.StateShut()"
void StateUpdate(); // "void MV.Edit.StateUpdate()"
void StateDraw();   // "void MV.Edit.StateDraw()"
void InitPre();     // "void MV.Edit.InitPre()"
void Shut();        // "void MV.Edit.Shut()"
} // namespace MV::EditSeam
