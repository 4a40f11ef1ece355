// The screen fade (a captured frame drawn over the new ones with falling
// opacity), the per-stage time averages, and the HDR adaptation restart.
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

void RendererClass::backBufferCopy(Image& dest) {
  if (D3D && backBuffer.surface() && dest.surface())
    D3D->StretchRect(backBuffer.surface(), null, dest.surface(), null, D9::D3DTEXF_NONE);
}

// --- fade ----------------------------------------------------------------------------------------------------
void RendererClass::setFade(Flt time, Bool previous_frame) {
  if (!fadeImage.is()) return;
  if (time <= 0) return clearFade();
  if (previous_frame) {
    CritSectLock guard(D.lock);
    backBufferCopy(fadeImage);
    fading = true;
    fadeRequested = false;
    fadeProgress = 0;
    fadeDuration = time;
  } else {
    fadeRequested = true;
    fadeDuration = time;
  }
}

void RendererClass::clearFade() {
  fading = fadeRequested = false;
  fadeDuration = fadeProgress = 0;
}

void RendererClass::fadeDraw() {
  if (fading && MainShader.Blend) {
    if (MainShader.Step) MainShader.Step->set(1 - fadeProgress);
    MainShader.Blend->draw(fadeImage);
  }
  if (fadeRequested) {
    backBufferCopy(fadeImage);
    fading = true;
    fadeRequested = false;
    fadeProgress = 0;
  }
}

void RendererClass::update() {
  if (fading) {
    fadeProgress += Time.ad() / fadeDuration;
    if (fadeProgress >= 1) clearFade();
  }
  if (_timeMeasuring) {
    const Flt now = Time.curTime();
    if (now - _timeStart > 1) {
      for (Int i = 0; i < STAGE_GPU_WAIT; i++) _timeAvg[i] = _timeFrames ? _timeSum[i] / _timeFrames : 0;
      _timeAvg[STAGE_GPU_WAIT] = _timeGpuWaits ? _timeSum[STAGE_GPU_WAIT] / _timeGpuWaits : 0;
      for (Flt& t : _timeSum) t = 0;
      _timeFrames = _timeGpuWaits = 0;
      _timeStart = now;
    }
  }
}

// --- time measurement -----------------------------------------------------------------------------------------
RendererClass& RendererClass::timeMeasure(Bool on) {
  if (on != _timeMeasuring) {
    _timeMeasuring = on;
    _timeStart = Time.curTime();
  }
  return *this;
}

void RendererClass::timeGpuWaitAdd(Flt seconds) {
  _timeSum[STAGE_GPU_WAIT] += seconds;
  _timeGpuWaits++;
}

// --- HDR --------------------------------------------------------------------------------------------------------
void RendererClass::clearHdr() {
  if (!lumChain.elms()) return;
  for (Image* i : {&lumChain[lumChain.elms() - 1], &lumAdapt0, &lumAdapt1}) i->clearHw(Vec4(1, 1, 1, 1));
}
} // namespace MV
