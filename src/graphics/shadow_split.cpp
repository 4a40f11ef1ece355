// Directional shadow splits: where each split of the view range starts, and
// the orthographic light camera that covers the main view's slice of it;
// the atlas transform that addresses one cell of the shadow map.
#include <cmath>

#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/shadow_draw.h"

namespace MV {
Matrix4 ShadowAtlas;

void ShadowAtlasInit() {
  ShadowAtlas.x = Vec4(0.25f, 0, 0, 0);
  ShadowAtlas.y = Vec4(0, -1.0f / 6, 0, 0);
  ShadowAtlas.z = Vec4(0, 0, 1, 0);
  ShadowAtlas.pos = Vec4(0, 0, 0, 1);
}

Vec2 ShadowAtlasCell(Int index) { return Vec2((index & 1) ? 0.75f : 0.25f, Flt(index >> 1) / 3 + 1.0f / 6); }

Flt ShadowSplitFraction(Int i, Int n) {
  if (i <= 0) return 0;
  if (i >= n) return 1;
  if (D.shadowMapSplit) return D.shadowMapSplit(i, n);
  // Splits grow with distance, starting nearly even.
  const Flt c = Flt(i) / n;
  return 0.035f * c + c * (std::pow(c, 2.3f) - 0.035f * c);
}

void ShadowDirSplitSetup(const FrustumClass& main, const Matrix3& o, Flt start, Flt end, Flt depth, Int map_size,
                         Bool reduce_flicker, ShadowDirSplit& out) {
  // The slice's corners: the near four, then the far four, in the same order.
  Vec c[8];
  if (main.perspective) {
    const Vec& eye = main.point[0];
    for (Int i = 0; i < 4; i++) {
      const Vec d = main.point[1 + i] - eye;
      c[i] = eye + d * start;
      c[4 + i] = eye + d * end;
    }
  } else {
    for (Int i = 0; i < 4; i++) {
      const Vec d = main.point[4 + i] - main.point[i];
      c[i] = main.point[i] + d * start;
      c[4 + i] = main.point[i] + d * end;
    }
  }
  // Bounds in the light's frame.
  Vec lo, hi;
  for (Int i = 0; i < 8; i++) {
    const Vec l(Dot(c[i], o.x), Dot(c[i], o.y), Dot(c[i], o.z));
    if (!i) lo = hi = l;
    else {
      lo.x = Min(lo.x, l.x), lo.y = Min(lo.y, l.y), lo.z = Min(lo.z, l.z);
      hi.x = Max(hi.x, l.x), hi.y = Max(hi.y, l.y), hi.z = Max(hi.z, l.z);
    }
  }
  // A square that keeps its size while the camera turns.
  if (reduce_flicker) {
    const Flt h = Max(Dist(c[0], c[6]), Dist(c[4], c[6])) * 0.5f;
    const Flt x = (lo.x + hi.x) * 0.5f, y = (lo.y + hi.y) * 0.5f;
    lo.x = x - h, hi.x = x + h;
    lo.y = y - h, hi.y = y + h;
  }
  // Whole texels, so that moving the camera does not move the map's texels.
  if (map_size > 0) {
    const Flt tx = (hi.x - lo.x) / map_size, ty = (hi.y - lo.y) / map_size;
    if (tx > 0) lo.x = std::floor(lo.x / tx) * tx, hi.x = std::floor(hi.x / tx) * tx;
    if (ty > 0) lo.y = std::floor(lo.y / ty) * ty, hi.y = std::floor(hi.y / ty) * ty;
  }
  const Flt x = (lo.x + hi.x) * 0.5f, y = (lo.y + hi.y) * 0.5f, z = hi.z - depth;
  out.light.orn() = o;
  out.light.pos = o.x * x + o.y * y + o.z * z;
  out.half.set((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f);
}
} // namespace MV
