/*
 * Records script drawing calls by name in one shared log, except VtxIndBufEnd, which goes to the
 * global batcher unlogged.
 */
#include "script/bindings/draw_seam.h"

#include "graphics/image.h"
#include "graphics/vtx_ind_buf.h"

namespace MV::Seam {
Platform::CallLog& SeamLog() {
  static Platform::CallLog log;
  return log;
}

void DisplayStateZUnlock() { SeamLog().add("DisplayState.zUnlock", "", 0); }

// The image is static, so the returned reference stays valid after the call.
const Image& DisplayDrawFxEnd() {
  static Image target;
  SeamLog().add("DisplayDraw.fxEnd", "", 0);
  return target;
}

void DisplayClearZ() { SeamLog().add("Display.clearZ", "", 0); }
void VtxIndBufWrap() { SeamLog().add("VtxIndBuf.wrap", "", 0); }
void VtxIndBufWrapX() { SeamLog().add("VtxIndBuf.wrapX", "", 0); }
void VtxIndBufWrapY() { SeamLog().add("VtxIndBuf.wrapY", "", 0); }
void VtxIndBufEnd() { VI.end(); }
void DrawParticleEnd() { SeamLog().add("DrawParticleEnd", "", 0); }
// Logged as "DrawParticleEnd", so the log cannot tell the two apart.
void DrawAnimatedParticleEnd() { DrawParticleEnd(); }
} // namespace MV::Seam
