// A node's local transform at one time, from the channels that animate it:
// keys found by binary search and values interpolated linearly. Allocates
// nothing, so animations of many bones and keys sample quickly.
#include "import/dae_animation.h"

namespace MV {
namespace {
// Key k's time: the float at k × stride (0 beyond the floats).
struct DaeKeys {
  Int lo = 0, hi = 0;
  Flt f = 0;

  DaeKeys(const DaeSource& times, Flt t) {
    const Int count = Int((I64(times.floats.elms()) + times.stride - 1) / times.stride);
    if (count == 1 || t <= times.flt(0)) return;
    if (t >= times.flt(count - 1)) {
      lo = hi = count - 1;
      return;
    }
    // The first time greater than t; unsorted times still end inside.
    Int a = 1, b = count - 1;
    while (a < b) {
      const Int mid = a + (b - a) / 2;
      if (times.flt(mid) > t) b = mid;
      else a = mid + 1;
    }
    hi = a;
    lo = a - 1;
    const Flt t0 = times.flt(lo), span = times.flt(hi) - t0;
    // Equal key times give the first of them, never a division by zero.
    if (span > 0) f = Sat((t - t0) / span);
  }
};

Flt LerpFlt(const DaeSource& s, const DaeKeys& k) { return Lerp(s.flt(k.lo), s.flt(k.hi), k.f); }
} // namespace

void SampleDaeNode(DaeNode& node, Flt t) {
  node.color = Vec4(1, 1, 1, 1);
  node.animated = node.local;
  Matrix3 r(1.0f);
  Bool    rotated = false;
  for (Int i = node.channels.elms() - 1; i >= 0; i--) {
    const DaeChannel& c = *node.channels[i];
    if (!c.times || !c.times->floats.elms()) continue;
    const DaeKeys k(*c.times, t);
    Matrix&       m = node.animated;
    if (c.transparency) node.color.w = LerpFlt(*c.transparency, k);
    if (c.translation) m.pos = Lerp(c.translation->vec(k.lo), c.translation->vec(k.hi), k.f);
    if (c.x) m.pos.x = LerpFlt(*c.x, k);
    if (c.y) m.pos.y = LerpFlt(*c.y, k);
    if (c.z) m.pos.z = LerpFlt(*c.z, k);
    if (c.rot_x) r.rotateX(Flt(LerpFlt(*c.rot_x, k) * 0.017453292519943295)), rotated = true;
    if (c.rot_y) r.rotateY(Flt(LerpFlt(*c.rot_y, k) * 0.017453292519943295)), rotated = true;
    if (c.rot_z) r.rotateZ(Flt(LerpFlt(*c.rot_z, k) * 0.017453292519943295)), rotated = true;
    if (c.scale) r.scale(LerpFlt(*c.scale, k)), rotated = true;
    if (c.matrix) {
      const Matrix a = c.matrix->matrix(k.lo);
      if (k.lo == k.hi) m = a;
      else {
        const Matrix b = c.matrix->matrix(k.hi);
        m.x = Lerp(a.x, b.x, k.f);
        m.y = Lerp(a.y, b.y, k.f);
        m.z = Lerp(a.z, b.z, k.f);
        m.pos = Lerp(a.pos, b.pos, k.f);
      }
    }
  }
  // Animated angles and scales replace the node's own orientation.
  if (rotated) node.animated.orn() = r;
}
} // namespace MV
