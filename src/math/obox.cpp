#include "math/obox.h"

#include "base/str.h"
#include "math/edge.h"
#include "math/plane.h"
#include "math/torus.h"

namespace MV {
OBox::OBox(const Torus& t) {
  Flt e = t.R + t.r;
  box.set(Vec(-e, -t.r, -e), Vec(e, t.r, e));
  matrix.setPosUp(t.pos, t.up);
}

Str OBox::asText() const { return box.asText(); }

void OBox::toCorners(Vec (&c)[8]) const {
  Vec s = box.size(), dx = matrix.x * s.x, dy = matrix.y * s.y, dz = matrix.z * s.z;
  c[0] = box.min * matrix;
  c[1] = c[0] + dx;
  c[2] = c[0] + dy;
  c[3] = c[1] + dy;
  c[4] = c[0] + dz;
  c[5] = c[1] + dz;
  c[6] = c[2] + dz;
  c[7] = c[3] + dz;
}

// Each side of the box along a local axis adds to the max of the world
// components where it points up, to the min where it points down.
Box::Box(const OBox& o) {
  min = max = o.box.min * o.matrix;
  Vec s = o.box.size();
  const Vec* axes[3] = {&o.matrix.x, &o.matrix.y, &o.matrix.z};
  for (Int i = 0; i < 3; i++) {
    Vec v = *axes[i] * s[i];
    for (Int j = 0; j < 3; j++)
      if (v[j] > 0) max[j] += v[j];
      else min[j] += v[j];
  }
}

namespace {
// The lengths of the axes go into the box, the axes become unit length.
void Renormalize(OBox& o) {
  Vec* axes[3] = {&o.matrix.x, &o.matrix.y, &o.matrix.z};
  for (Int i = 0; i < 3; i++) {
    Flt l = axes[i]->normalize();
    o.box.min[i] *= l;
    o.box.max[i] *= l;
  }
}
} // namespace

OBox& OBox::mul(const Matrix3& m, Bool normalized) {
  matrix.mul(m);
  if (!normalized) Renormalize(*this);
  return *this;
}
OBox& OBox::mul(const Matrix& m, Bool normalized) {
  matrix.mul(m);
  if (!normalized) Renormalize(*this);
  return *this;
}
OBox& OBox::div(const Matrix3& m, Bool normalized) {
  matrix.div(m, normalized);
  if (!normalized) Renormalize(*this);
  return *this;
}
OBox& OBox::div(const Matrix& m, Bool normalized) {
  matrix.div(m, normalized);
  if (!normalized) Renormalize(*this);
  return *this;
}

// Mirroring through the plane of axis i: that world component of every
// point changes sign, so the position and the other components of axis i
// change sign, the i components of the other axes change sign, and the box
// range of axis i turns over - the axes stay right-handed.
namespace {
OBox& MirrorAxis(OBox& o, Int i) {
  Vec* axes[3] = {&o.matrix.x, &o.matrix.y, &o.matrix.z};
  o.matrix.pos[i] = -o.matrix.pos[i];
  for (Int k = 0; k < 3; k++) {
    Vec& a = *axes[k];
    if (k == i) { Flt keep = a[i]; a = -a; a[i] = keep; }
    else a[i] = -a[i];
  }
  Flt lo = o.box.min[i];
  o.box.min[i] = -o.box.max[i];
  o.box.max[i] = -lo;
  return o;
}
} // namespace
OBox& OBox::mirrorX() { return MirrorAxis(*this, 0); }
OBox& OBox::mirrorY() { return MirrorAxis(*this, 1); }
OBox& OBox::mirrorZ() { return MirrorAxis(*this, 2); }

// --- tests ---------------------------------------------------------------------------------------------
Bool Cuts(const Vec& p, const OBox& o) {
  Vec l = p;
  return Cuts(l.div(o.matrix, true), o.box);
}
Bool Cuts(const Edge& e, const OBox& o) {
  Edge l = e;
  return Cuts(l.div(o.matrix, true), o.box);
}

Bool Cuts(const Box& a, const OBox& b) {
  Vec ea = a.size() * 0.5f, eb = b.box.size() * 0.5f, T = b.center() - a.center();
  const Vec A[3] = {b.matrix.x, b.matrix.y, b.matrix.z};
  const Vec M[3] = {Abs(A[0]), Abs(A[1]), Abs(A[2])};
  // The world axes.
  for (Int j = 0; j < 3; j++)
    if (Abs(T[j]) > ea[j] + eb.x * M[0][j] + eb.y * M[1][j] + eb.z * M[2][j]) return false;
  // The box's axes.
  for (Int i = 0; i < 3; i++)
    if (Abs(Dot(T, A[i])) > Dot(ea, M[i]) + eb[i]) return false;
  // World axis j crossed with box axis i; k, l and the box axes b, c follow
  // cyclically.
  for (Int j = 0; j < 3; j++) {
    Int k = (j + 1) % 3, l = (j + 2) % 3;
    for (Int i = 0; i < 3; i++) {
      Int bi = (i + 1) % 3, ci = (i + 2) % 3;
      Flt proj = T[l] * A[i][k] - T[k] * A[i][l];
      if (Abs(proj) > ea[k] * M[i][l] + ea[l] * M[i][k] + eb[bi] * M[ci][j] + eb[ci] * M[bi][j]) return false;
    }
  }
  return true;
}

Bool Cuts(const OBox& a, const OBox& b) {
  OBox local(b.box, b.matrix);
  local.matrix.div(a.matrix, true);
  return Cuts(a.box, local);
}

// --- distances -------------------------------------------------------------------------------------------
Flt Dist2(const Vec& p, const OBox& o) {
  Vec l = p;
  return Dist2(l.div(o.matrix, true), o.box);
}
Flt Dist(const Vec& p, const OBox& o) {
  Vec l = p;
  return Dist(l.div(o.matrix, true), o.box);
}
Flt Dist(const Edge& e, const OBox& o) {
  Edge l = e;
  return Dist(l.div(o.matrix, true), o.box);
}

// From corner 0, every side along an axis that runs against the normal
// lowers the distance.
Flt Dist(const OBox& o, const Plane& plane) {
  Flt d = DistPointPlane(o.box.min * o.matrix, plane.pos, plane.normal);
  Vec s = o.box.size();
  const Vec* axes[3] = {&o.matrix.x, &o.matrix.y, &o.matrix.z};
  for (Int i = 0; i < 3; i++) {
    Flt e = Dot(*axes[i], plane.normal);
    if (e < 0) d += s[i] * e;
  }
  return d;
}

Bool SweepPointBox(const Vec& point, const Vec& move, const OBox& o, Flt* hit_frac, Vec* hit_pos) {
  Vec p = point, m = move;
  p.div(o.matrix, true);
  m.div(o.matrix.orn(), true);
  Flt f;
  if (!SweepPointBox(p, m, o.box, &f, null)) return false;
  if (hit_frac) *hit_frac = f;
  if (hit_pos) *hit_pos = point + move * f;
  return true;
}
} // namespace MV
