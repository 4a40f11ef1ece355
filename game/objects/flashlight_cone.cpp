/*
 * Turns a flashlight's matrix into a single cone light and hands it to the renderer.
 */
#include "objects/flashlight_cone.h"

#include "graphics/color.h"
#include "graphics/light.h"
#include "math/matrix.h"

using namespace MV;

void FlashlightCone(const Matrix& m, Flt range) {
  LightCone(range, m.pos + m.y * 0.2f, !m.y, Vec(0.6f, 0.6f, 0.4f), 0.05f, 0.1f)
      .add(1, nullptr, nullptr, 1, TRANSPARENT, 0);
}
