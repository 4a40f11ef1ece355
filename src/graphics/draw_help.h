// Helpers shared by the debug draws of the math types.
#pragma once
#include <initializer_list>

#include "graphics/vtx_ind_buf.h"

namespace MV {
// A resolution argument: negative takes the draw's default, others are raised to the least it can draw.
inline Int DrawResolution(Int res, Int neg, Int min) { return res < 0 ? neg : Max(res, min); }

// The corners (Vec2 or Vec) in the order given, as one batch of the kind (VI_FLAG) in the colour.
template <typename V> void DrawCorners(const Color& color, UInt flags, std::initializer_list<V> corners) {
  VI.color(color);
  VI.setType(sizeof(V) == sizeof(Vec) ? VI_3D_FLAT : VI_2D_FLAT, flags);
  if (V* v = static_cast<V*>(VI.addVtx(Int(corners.size()))))
    for (const V& c : corners) *v++ = c;
  VI.end();
}
} // namespace MV
