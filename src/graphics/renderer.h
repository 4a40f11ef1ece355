// The renderer's state that drawing code reads: the current pass and the
// mirrored view.
#pragma once
#include "math/vec.h"

namespace MV {
enum RENDER_MODE : Int {
  RM_SIMPLE      = 0,
  RM_EARLY_Z     = 1,
  RM_SOLID       = 2,
  RM_SOLID_M     = 3, // solid pass of the mirrored view
  RM_AMBIENT     = 4,
  RM_OVERLAY     = 5,
  RM_OUTLINE     = 6,
  RM_BEHIND      = 7,
  RM_FUR         = 8,
  RM_BLEND       = 9,
  RM_SHADOW      = 10, // shadow maps: the camera's frustums are kept
  RM_SHD_STENCIL = 11,
  RM_CLOUD       = 12,
  RM_WATER       = 13,
  RM_PALETTE     = 14,
  RM_PALETTE1    = 15,
  RM_PREPARE     = 16,
};

struct RendererClass {
  RENDER_MODE operator()() const { return _mode; } // the current pass
  RendererClass& mode(RENDER_MODE mode) { _mode = mode; return *this; }

  // While the mirrored view (a water reflection) is drawn, about mirrorPlane.
  Bool mirror() const { return _mirror; }
  RendererClass& mirror(Bool on) { _mirror = on; return *this; }

  struct {
    Vec pos{0, 0, 0}, normal{0, 0, 0}; // a Plane: a point on it and its unit normal
  } mirrorPlane;

  // --- per frame, as the application frame calls it ------------------------------------
  // The fade's drawing and the stage timing's once-a-second averages arrive
  // with the renderer's frame; these keep their state.
  void update();                     // once per frame before the state update: advances a running fade
  void setFade(Flt time, Bool flag); // a screen fade of `time` seconds, captured at the next fadeDraw
  void fadeDraw();                   // inside the display lock after the state's draw
  void clearHdr();                   // the HDR adaptation starts again (a new state, a device reset);
                                     // nothing to clear until the adapted-luminance images exist
  Bool fadeRequested() const { return _fadeRequested; }
  Bool fading() const { return _fading; }
  Flt  fadeProgress() const { return _fadeProgress; } // 0 .. 1 of the running fade

  // Per-stage time measurement; the state draw adds the presentation's time.
  Bool           timeMeasure() const { return _timeMeasure; }
  RendererClass& timeMeasure(Bool on) { _timeMeasure = on; return *this; }
  void           timeGpuWaitAdd(Flt seconds); // and one measured frame
  Flt            timeGpuWaitTotal() const { return _timeGpuWait; }
  Int            timeMeasuredFrames() const { return _timeFrames; }

 private:
  RENDER_MODE _mode = RM_SIMPLE;
  Bool        _mirror = false;
  Bool        _fadeRequested = false, _fading = false, _fadeFlag = false, _timeMeasure = false;
  Flt         _fadeTime = 0, _fadeProgress = 0, _timeGpuWait = 0;
  Int         _timeFrames = 0;
};

extern RendererClass Renderer;
} // namespace MV
