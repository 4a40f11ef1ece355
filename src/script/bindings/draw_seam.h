// The parameterless display and drawing functions that scripts call and
// the display, drawing and particle code does not have yet: each records
// its call in SeamLog() ("DisplayState.zUnlock" ...) and does nothing else.
// The binding lists name them (via=) until the real ones come with their
// subsystems; VtxIndBufEnd already ends the batch of the global batcher.
#pragma once
#include "platform/call_log.h"

namespace MV {
struct Image;

namespace Seam {
// The calls of the seams of this folder, oldest first.
Platform::CallLog& SeamLog();

void         DisplayStateZUnlock();     // "void MV.DisplayState.zUnlock()"
const Image& DisplayDrawFxEnd();        // "const MV.Image& MV.DisplayDraw.fxEnd()": the effect target
void         DisplayClearZ();           // "void MV.Display.clearZ()"
void         VtxIndBufWrap();           // "void MV.VtxIndBuf.wrap()"
void         VtxIndBufWrapX();          // "void MV.VtxIndBuf.wrapX()"
void         VtxIndBufWrapY();          // "void MV.VtxIndBuf.wrapY()"
void         VtxIndBufEnd();            // "void MV.VtxIndBuf.end()": VI.end()
void         DrawParticleEnd();         // "void MV.DrawParticleEnd()"
void         DrawAnimatedParticleEnd(); // "void MV.DrawAnimatedParticleEnd()": the same body
} // namespace Seam
} // namespace MV
