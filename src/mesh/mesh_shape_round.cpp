// Shapes around an axis: the capsule, the tube, the cone (with both radii,
// pointed, or none) and the torus. All but the torus are built along the
// local y axis and placed by their position and up direction.
#include <cmath>

#include "math/capsule.h"
#include "math/cone.h"
#include "math/matrix.h"
#include "math/torus.h"
#include "math/tube.h"
#include "mesh/mesh_shape_util.h"

namespace MV {
using namespace ShapeUtil;

namespace {
Matrix PosUp(const Vec& pos, const Vec& up) {
  Matrix m;
  m.setPosUp(pos, up);
  return m;
}
} // namespace

// --- capsule ----------------------------------------------------------------------------------
MeshBase& MeshBase::create(const Capsule& capsule, UInt flags, Int segments, Int rings) {
  segments = Res(segments, 12, 3);
  rings = Res(rings, 5, 2);
  Flt h2 = capsule.h * 0.5f, R = Min(capsule.r, h2);
  Int row = segments + 1, bands = rings - 1, lower = bands * row, top = 2 * lower, bottom = top + 1;
  create(top + 2, 0, 2 * segments, segments * (2 * rings - 3), flags & VTX_TEX0);
  auto up = [row](Int ring, Int k) { return ring * row + k; };
  auto dn = [row, lower](Int ring, Int k) { return lower + ring * row + k; };
  for (Int n = 0; n < bands; n++) {
    Flt lat = Flt(n) / bands * (PI / 2), cl = std::cos(lat), sl = std::sin(lat);
    Flt t = h2 > 0 ? ((Flt(n) / bands * R + h2 - R) / h2 + 1) / 2 : 0.5f; // a flat capsule has no height to map
    for (Int j = 0; j <= segments; j++) {
      Flt lon = Flt(j) / segments * PI2;
      Vec p(std::cos(lon) * cl * R, h2 - R + sl * R, std::sin(lon) * cl * R);
      vtx.pos(up(n, j)) = p;
      vtx.pos(dn(n, j)).set(p.x, -p.y, p.z);
      if (vtx.tex0()) {
        vtx.tex0(up(n, j)).set(Flt(j) / segments, t);
        vtx.tex0(dn(n, j)).set(Flt(j) / segments, 1 - t);
      }
    }
  }
  vtx.pos(top).set(0, h2, 0);
  vtx.pos(bottom).set(0, -h2, 0);
  if (vtx.tex0()) {
    vtx.tex0(top).set(0.5f, 1);
    vtx.tex0(bottom).set(0.5f, 0);
  }
  Int last = bands - 1;
  VecI* t = tri.ind();
  for (Int k = 0; k < segments; k++) *t++ = VecI(up(last, k + 1), up(last, k), top);
  for (Int k = 0; k < segments; k++) *t++ = VecI(dn(last, k), dn(last, k + 1), bottom);
  VecI4* q = quad.ind();
  for (Int k = 0; k < segments; k++) *q++ = VecI4(up(0, k), up(0, k + 1), dn(0, k + 1), dn(0, k));
  for (Int n = 0; n < last; n++)
    for (Int k = 0; k < segments; k++) *q++ = VecI4(up(n + 1, k), up(n + 1, k + 1), up(n, k + 1), up(n, k));
  for (Int n = 0; n < last; n++)
    for (Int k = 0; k < segments; k++) *q++ = VecI4(dn(n, k), dn(n, k + 1), dn(n + 1, k + 1), dn(n + 1, k));
  transform(PosUp(capsule.pos, capsule.up));
  if (flags & VTX_NRM) {
    // The seam and the poles are single points to the normals, so they come out smooth.
    setVtxDup(0, EPS).setNormals().exclude(VTX_DUP);
  }
  FrameFromTex(*this, flags);
  return *this;
}

// --- tube and cone ----------------------------------------------------------------------------
namespace {
// The layout the tube and the two-radius cone share: a top cap ring and a
// bottom cap ring of n vertices, then a top and a bottom side ring of n + 1;
// two cap fans and n side quads, all wound outwards.
void RingFaces(MeshBase& m, Int n) {
  VecI* t = m.tri.ind();
  for (Int k = 0; k + 2 < n; k++) *t++ = VecI(0, k + 2, k + 1);
  for (Int k = 0; k + 2 < n; k++) *t++ = VecI(n, n + k + 1, n + k + 2);
  Int top = 2 * n, bottom = 3 * n + 1;
  VecI4* q = m.quad.ind();
  for (Int k = 0; k < n; k++) *q++ = VecI4(top + k, top + k + 1, bottom + k + 1, bottom + k);
}

// One vertex's values; absent arrays are skipped.
void Put(MeshBase& m, Int i, const Vec& pos, const Vec& nrm, const Vec& tan, const Vec& bin, const Vec2& tex) {
  m.vtx.pos(i) = pos;
  if (m.vtx.nrm()) m.vtx.nrm(i) = nrm;
  if (m.vtx.tan()) m.vtx.tan(i) = tan;
  if (m.vtx.bin()) m.vtx.bin(i) = bin;
  if (m.vtx.tex0()) m.vtx.tex0(i) = tex;
}
} // namespace

MeshBase& MeshBase::create(const Tube& tube, UInt flags, Int segments) {
  Int n = Res(segments, 12, 3);
  create(4 * n + 2, 0, 2 * n - 4, n, flags & FRAME_TEX);
  Flt r = tube.r, h2 = tube.h * 0.5f;
  for (Int k = 0; k <= n; k++) {
    Flt a = k * PI2 / n, c = std::cos(a), s = std::sin(a);
    if (k < n) {
      Put(*this, k, Vec(r * c, h2, r * s), Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, -1), Vec2((c + 1) / 2, 0.5f - s / 2));
      Put(*this, n + k, Vec(r * c, -h2, r * s), Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 1), Vec2((c + 1) / 2, (s + 1) / 2));
    }
    Vec nrm(c, 0, s), tan(-s, 0, c), bin(0, -1, 0);
    Put(*this, 2 * n + k, Vec(r * c, h2, r * s), nrm, tan, bin, Vec2(Flt(k) / n, 0));
    Put(*this, 3 * n + 1 + k, Vec(r * c, -h2, r * s), nrm, tan, bin, Vec2(Flt(k) / n, 1));
  }
  RingFaces(*this, n);
  return transform(PosUp(tube.pos, tube.up));
}

MeshBase& MeshBase::create(const Cone& cone, UInt flags, Int segments) {
  Bool low = cone.r_low > EPS, high = cone.r_high > EPS;
  if (!low && !high) return del();
  Int n = Res(segments, 12, 3);
  flags &= FRAME_TEX;
  // The unit normal of the side's profile, from (r_low, 0) to (r_high, h).
  Vec2 side(cone.h, cone.r_low - cone.r_high);
  side.normalize();
  auto sideNrm = [&](Flt c, Flt s) { return Vec(c * side.x, side.y, s * side.x); };
  auto sideBin = [&](Flt c, Flt s) { return Vec(c * side.y, -side.x, s * side.y); };
  if (low && high) {
    create(4 * n + 2, 0, 2 * n - 4, n, flags);
    for (Int k = 0; k <= n; k++) {
      Flt a = k * PI2 / n, c = std::cos(a), s = std::sin(a);
      Vec ph(cone.r_high * c, cone.h, cone.r_high * s), pl(cone.r_low * c, 0, cone.r_low * s);
      if (k < n) {
        Put(*this, k, ph, Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, -1), Vec2(c, 1 - s));
        Put(*this, n + k, pl, Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 1), Vec2(c, s));
      }
      Vec tan(-s, 0, c);
      Put(*this, 2 * n + k, ph, sideNrm(c, s), tan, sideBin(c, s), Vec2(Flt(k) / n, 0));
      Put(*this, 3 * n + 1 + k, pl, sideNrm(c, s), tan, sideBin(c, s), Vec2(Flt(k) / n, 1));
    }
    RingFaces(*this, n);
  } else {
    // Pointed: the cap ring (n), the side ring (n + 1) and n + 1 copies of
    // the apex, one per side triangle so that each keeps its own frame.
    Bool apexTop = !high;
    Flt r = apexTop ? cone.r_low : cone.r_high, y = apexTop ? 0 : cone.h, apexY = apexTop ? cone.h : 0;
    Int sideRing = n, apex = 2 * n + 1;
    create(3 * n + 2, 0, 2 * n - 2, 0, flags);
    for (Int k = 0; k <= n; k++) {
      Flt a = k * PI2 / n, c = std::cos(a), s = std::sin(a);
      Vec p(r * c, y, r * s), tan(-s, 0, c);
      if (k < n) {
        if (apexTop) Put(*this, k, p, Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 1), Vec2(c, s));
        else         Put(*this, k, p, Vec(0, 1, 0), Vec(1, 0, 0), Vec(0, 0, -1), Vec2(c, 1 - s));
      }
      Put(*this, sideRing + k, p, sideNrm(c, s), tan, sideBin(c, s), Vec2(Flt(k) / n, apexTop ? 1 : 0));
      Put(*this, apex + k, Vec(0, apexY, 0), Vec(0, apexTop ? 1 : -1, 0), tan, sideBin(c, s), Vec2(0.5f, apexTop ? 0 : 1));
    }
    VecI* t = tri.ind();
    for (Int k = 0; k + 2 < n; k++) *t++ = apexTop ? VecI(0, k + 1, k + 2) : VecI(0, k + 2, k + 1);
    for (Int k = 0; k < n; k++)
      *t++ = apexTop ? VecI(apex + k, sideRing + k + 1, sideRing + k) : VecI(sideRing + k, sideRing + k + 1, apex + k);
  }
  return transform(PosUp(cone.pos, cone.up));
}

// --- torus ------------------------------------------------------------------------------------
MeshBase& MeshBase::create(const Torus& torus, UInt flags, Int rings, Int segments) {
  rings = Res(rings, 12, 3);
  segments = Res(segments, 12, 3);
  Int row = segments + 1;
  create((rings + 1) * row, 0, 0, rings * segments, flags & FRAME_TEX);
  Matrix3 axes;
  axes.setUp(torus.up);
  for (Int i = 0; i <= rings; i++) {
    Flt t = i * PI2 / rings;
    Vec d = axes.x * std::cos(t) + axes.z * std::sin(t), tan = axes.x * std::sin(t) - axes.z * std::cos(t);
    for (Int j = 0; j <= segments; j++) {
      Flt s = j * PI2 / segments;
      Vec n = d * std::cos(s) + axes.y * std::sin(s);
      Put(*this, i * row + j, torus.pos + d * torus.R + n * torus.r, n, tan, axes.y * std::cos(s) - d * std::sin(s),
          Vec2((1 - Flt(i) / rings) * 4, Flt(j) / segments));
    }
  }
  VecI4* q = quad.ind();
  for (Int i = 0; i < rings; i++)
    for (Int j = 0; j < segments; j++) *q++ = VecI4(i * row + j, i * row + j + 1, (i + 1) * row + j + 1, (i + 1) * row + j);
  return *this;
}
} // namespace MV
