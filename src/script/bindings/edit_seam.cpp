#include "script/bindings/edit_seam.h"

namespace MV::EditSeam {
void StateInit() { Seam::SeamLog().add("Edit.StateInit", "", 0); }
void StateShut() { Seam::SeamLog().add("Edit.StateShut", "", 0); }
void StateUpdate() { Seam::SeamLog().add("Edit.StateUpdate", "", 0); }
void StateDraw() { Seam::SeamLog().add("Edit.StateDraw", "", 0); }
void InitPre() { Seam::SeamLog().add("Edit.InitPre", "", 0); }
void Shut() { Seam::SeamLog().add("Edit.Shut", "", 0); }
} // namespace MV::EditSeam
