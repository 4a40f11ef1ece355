// Fog drawn as screen-space passes that read the scene's position target:
// the one global fog of the sky pass, and local volumes (an oriented box, a
// box thickening with height, a ball) that objects draw on request. A local
// volume is drawn as its mesh while the camera is outside it, and over the
// whole screen while the camera is inside or near it.
#pragma once
#include "math/vec.h"

namespace MV {
struct Ball;
struct OBox;

struct FogClass {
  Bool draw = false;
  Bool affect_sky = false; // drawn after the sky and clouds, else before the sky
  Flt  density = 0;        // 0..0.9999 as drawn
  Vec  color{0.5f, 0.5f, 0.5f};

  // The sky pass calls this before the sky (false) and after the sky, the
  // astros and the clouds (true); only the call matching affect_sky acts.
  // When the fog is off, or the scene's depth cannot be read, or its
  // technique is missing, "FogColor_Density" becomes zero and nothing is drawn.
  void drawPass(Bool after_sky);
};
extern FogClass Fog;

// Local volumes, drawn now; no-ops without readable depth or without the
// volume's three techniques, and when the volume is outside the frustum.
void FogDraw(const OBox& box, Flt density, const Vec& color);
void HeightFogDraw(const OBox& box, Flt density, const Vec& color);
void FogDraw(const Ball& ball, Flt density, const Vec& color);
} // namespace MV
