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

 private:
  RENDER_MODE _mode = RM_SIMPLE;
  Bool        _mirror = false;
};

extern RendererClass Renderer;
} // namespace MV
