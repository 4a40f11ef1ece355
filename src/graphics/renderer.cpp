#include "graphics/renderer.h"

#include "base/global_order.h"
#include "base/time.h"
#include "graphics/display.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::RENDERER) RendererClass Renderer;
} // namespace MV

namespace MV {
void RendererClass::update() {
  // The stage times shown are those of the last full second.
  if (_timeMeasure) {
    const Flt now = Time.curTime(), elapsed = now - _secondStart;
    if (elapsed >= 1) {
      for (Int i = 0; i < STAGES; i++) {
        _stageShown[i] = _stageSum[i] / elapsed;
        _stageSum[i] = 0;
      }
      _secondStart = now;
      _secondFrames = 0;
    }
  }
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
  if (_fadeRequested) {
    // The frame just drawn is what fades away: captured now, drawn from the next frame on.
    _fadeRequested = false;
    _fading = true;
    _fadeProgress = 0;
    if (back.is() && (_fadeImage.hwX() != back.hwX() || _fadeImage.hwY() != back.hwY()))
      _fadeImage.createTry(back.hwX(), back.hwY(), 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1, false);
    if (back.is() && _fadeImage.is()) back.copyHw(_fadeImage, false);
    return;
  }
  if (!_fading || !_fadeImage.is()) return;
  // Over the new frame, more transparent as the fade goes on.
  ALPHA_MODE alpha = DisplayState::alpha(ALPHA_BLEND);
  _fadeImage.draw(Color(255, 255, 255, Byte(Mid(1 - _fadeProgress, 0.0f, 1.0f) * 255 + 0.5f)), Color(0, 0, 0, 0),
                  Rect(-D.w(), -D.h(), D.w(), D.h()));
  DisplayState::alpha(alpha);
}

void RendererClass::clearHdr() {}

RendererClass& RendererClass::timeMeasure(Bool on) {
  if (on && !_timeMeasure) {
    for (Int i = 0; i < STAGES; i++) _stageSum[i] = _stageShown[i] = 0;
    _secondStart = Time.curTime();
    _secondFrames = 0;
  }
  _timeMeasure = on;
  return *this;
}

void RendererClass::timeGpuWaitAdd(Flt seconds) {
  _timeGpuWait += seconds;
  _timeFrames++;
}
} // namespace MV

namespace MV {
RectI RendererClass::screenToPixelIIn(const Rect& r) const {
  Flt sx = bound.unscaled.x / (2 * D.w()), sy = bound.unscaled.y / (2 * D.h());
  return RectI(Trunc((r.min.x + D.w()) * sx + 0.999f), Trunc((D.h() - r.max.y) * sy + 0.999f),
               Trunc((r.max.x + D.w()) * sx + 0.001f), Trunc((D.h() - r.min.y) * sy + 0.001f));
}

static Int SuperSampleTimes8(Byte level) {
  static const Int eighths[] = {8, 9, 10, 12, 14, 16};
  return eighths[level <= 5 ? level : 5];
}

void SuperSampleRect(RectI& r, Byte level) {
  if (!level) return;
  Int k = SuperSampleTimes8(level);
  r.set(r.min.x * k / 8, r.min.y * k / 8, r.max.x * k / 8, r.max.y * k / 8);
}

void SuperSampleRectDown(RectI& r, Byte level) {
  if (!level) return;
  Int k = SuperSampleTimes8(level);
  r.set(r.min.x * 8 / k, r.min.y * 8 / k, r.max.x * 8 / k, r.max.y * 8 / k);
}
} // namespace MV
