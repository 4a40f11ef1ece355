#include "graphics/renderer.h"

#include "base/time.h"

namespace MV {
RendererClass Renderer;
} // namespace MV

namespace MV {
void RendererClass::update() {
  if (!_fading) return;
  _fadeProgress += _fadeTime > 0 ? Time.ad() / _fadeTime : 1;
  if (_fadeProgress >= 1) {
    _fading = false;
    _fadeProgress = 1;
  }
}

void RendererClass::setFade(Flt time, Bool flag) {
  _fadeTime = time;
  _fadeFlag = flag;
  _fadeRequested = true;
}

void RendererClass::fadeDraw() {
  if (!_fadeRequested) return;
  // The frame just drawn is what fades away.
  _fadeRequested = false;
  _fading = true;
  _fadeProgress = 0;
}

void RendererClass::clearHdr() {}

void RendererClass::timeGpuWaitAdd(Flt seconds) {
  _timeGpuWait += seconds;
  _timeFrames++;
}
} // namespace MV
