#include "math/box.h"

#include <cfloat>

#include "base/str.h"
#include "math/ball.h"
#include "math/capsule.h"
#include "math/circle.h"
#include "math/cone.h"
#include "math/edge.h"
#include "math/rect.h"
#include "math/torus.h"
#include "math/tube.h"
#include "math/vec_arrays.h"

namespace MV {
Str Box::asText() const { return S + "Min: " + min + ", Max: " + max; }
Str BoxI::asText() const { return S + "Min: " + min + ", Max: " + max; }

Bool Box::from(const Vec* points, Int n) { return MinMax(points, n, min, max); }
Bool BoxD::from(const VecD* points, Int n) { return MinMax(points, n, min, max); }

void Box::toCorners(Vec (&corners)[8]) const {
  for (Int i = 0; i < 8; i++)
    corners[i].set((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
}

Box& Box::operator*=(const Matrix3& m) {
  Vec c[8];
  toCorners(c);
  Transform(c, m, 8);
  MinMax(c, 8, min, max);
  return *this;
}
Box& Box::operator*=(const Matrix& m) {
  Vec c[8];
  toCorners(c);
  Transform(c, m, 8);
  MinMax(c, 8, min, max);
  return *this;
}

// --- boxes around other shapes ------------------------------------------------------------------------
Box::Box(const Rect& r) : min(r.min, 0), max(r.max, 0) {}
Box::Box(const Circle& c) : min(c.pos.x - c.r, c.pos.y - c.r, 0), max(c.pos.x + c.r, c.pos.y + c.r, 0) {}
Box::Box(const Edge& e) { MinMax(e.p, 2, min, max); }
BoxD::BoxD(const EdgeD& e) { MinMax(e.p, 2, min, max); }

Box::Box(const Ball& b) : min(b.pos - b.r), max(b.pos + b.r) {}

// The two cap centres, then the caps' radius on every axis.
Box::Box(const Capsule& c) {
  Vec d = c.up * (c.h * 0.5f - c.r);
  from(c.pos - d, c.pos + d);
  extend(c.r);
}

// The two cap centres, then each cap disk's reach across axis i.
Box::Box(const Tube& t) {
  Vec d = t.up * (t.h * 0.5f);
  from(t.pos - d, t.pos + d);
  for (Int i = 0; i < 3; i++) {
    Flt e = t.r * Sqrt(1 - t.up[i] * t.up[i]);
    min[i] -= e;
    max[i] += e;
  }
}

// The ring's reach across axis i, plus the tube's radius.
Box::Box(const Torus& t) : min(t.pos), max(t.pos) {
  for (Int i = 0; i < 3; i++) {
    Flt e = t.R * Sqrt(1 - t.up[i] * t.up[i]) + t.r;
    min[i] -= e;
    max[i] += e;
  }
}

// The two rim disks, each reaching r*Sqrt(1 - up_i^2) from its centre on axis i.
Box::Box(const Cone& c) : min(c.pos), max(c.pos) {
  Vec top = c.pos + c.up * c.h;
  for (Int i = 0; i < 3; i++) {
    Flt s = Sqrt(1 - c.up[i] * c.up[i]), lo = c.r_low * s, hi = c.r_high * s;
    min[i] -= lo;
    max[i] += lo;
    if (top[i] - hi < min[i]) min[i] = top[i] - hi;
    if (top[i] + hi > max[i]) max[i] = top[i] + hi;
  }
}

Rect::Rect(const Box& b) : min(b.min.xy()), max(b.max.xy()) {}

// --- tests ---------------------------------------------------------------------------------------------
Bool Cuts(const Rect& r, const Box& b) {
  return b.max.x >= r.min.x && r.max.x >= b.min.x && b.max.y >= r.min.y && r.max.y >= b.min.y;
}

namespace {
// The face of axis I that a point entering along move crosses first: the
// min face when the point is at or below it and move points up the axis,
// else the max face when at or above it and move points down. True when
// the crossing lies within move (t <= 1) and inside the face's ranges on
// the other two axes; t is returned.
template <Int I> inline Bool EnterFace(const Vec& point, const Vec& move, const Box& b, Flt& t) {
  constexpr Int J = (I + 1) % 3, K = (I + 2) % 3;
  Flt plane;
  if (point[I] <= b.min[I] && move[I] > 0) plane = b.min[I];
  else if (point[I] >= b.max[I] && move[I] < 0) plane = b.max[I];
  else return false;
  t = (plane - point[I]) / move[I];
  if (!(t <= 1)) return false;
  Flt aj = point[J] + move[J] * t, ak = point[K] + move[K] * t;
  return aj >= b.min[J] && aj <= b.max[J] && ak >= b.min[K] && ak <= b.max[K];
}
// The x faces before y before z; t is the fraction of the face hit.
inline Bool Enter(const Vec& point, const Vec& move, const Box& b, Flt& t) {
  return EnterFace<0>(point, move, b, t) || EnterFace<1>(point, move, b, t) || EnterFace<2>(point, move, b, t);
}
} // namespace

Bool Cuts(const Edge& e, const Box& b) {
  if (Cuts(e.p[0], b) || Cuts(e.p[1], b)) return true;
  Flt t;
  return Enter(e.p[0], e.p[1] - e.p[0], b, t);
}

// --- distances -----------------------------------------------------------------------------------------
Flt Dist2(const Vec& p, const Box& b) { return Dist2(p, p & b); }
Flt Dist(const Vec& p, const Box& b) { return Dist(p, p & b); }

Flt Dist(const Box& a, const Box& b) {
  Flt g[3];
  for (Int i = 0; i < 3; i++) {
    g[i] = Abs((a.min[i] + a.max[i]) * 0.5f - (b.min[i] + b.max[i]) * 0.5f) -
           ((a.max[i] - a.min[i]) + (b.max[i] - b.min[i])) * 0.5f;
    if (g[i] < 0) g[i] = 0;
  }
  return Sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
}

// The corner furthest behind the plane: per axis max where the normal's
// component is <= 0, min where it is > 0.
Flt Dist(const Box& b, const Plane& plane) {
  const Vec& n = plane.normal;
  Vec c(n.x > 0 ? b.min.x : b.max.x, n.y > 0 ? b.min.y : b.max.y, n.z > 0 ? b.min.z : b.max.z);
  return DistPointPlane(c, plane.pos, n);
}

// The segment, centred on the box, is cut by each axis's slab into the
// pieces below, within and above it (at most 3, 9, then 27 pieces), and
// each piece's coordinate on that axis is folded to its distance beyond the
// slab. Being wholly on one side of every slab, each folded piece is linear,
// so its distance from the origin is the distance of the original piece
// from the box.
Flt Dist(const Edge& e, const Box& b) {
  Vec c = b.center(), half = b.size() * 0.5f;
  Edge pieces[27], next[27];
  Int n = 1;
  pieces[0].set(e.p[0] - c, e.p[1] - c);
  for (Int i = 0; i < 3; i++) {
    Flt h = half[i];
    Int m = 0;
    for (Int k = 0; k < n; k++) {
      Vec lo = pieces[k].p[0], hi = pieces[k].p[1];
      if (hi[i] < lo[i]) { Vec t = lo; lo = hi; hi = t; }
      Flt a = lo[i], z = hi[i];
      Vec cut_lo = lo, cut_hi = hi; // where the piece enters and leaves the slab
      if (a < -h) {
        if (z <= -h) next[m++].set(lo, hi);
        else {
          cut_lo = PointOnPlane(lo, hi, a + h, z + h);
          next[m++].set(lo, cut_lo);
        }
      }
      if (z > h) {
        if (a >= h) next[m++].set(lo, hi);
        else {
          cut_hi = PointOnPlane(lo, hi, a - h, z - h);
          next[m++].set(cut_hi, hi);
        }
      }
      if (a <= h && z >= -h) next[m++].set(cut_lo, cut_hi);
    }
    for (Int k = 0; k < m; k++)
      for (Vec& p : next[k].p) {
        Flt f = Abs(p[i]) - h;
        p[i] = f < 0 ? 0 : f;
      }
    for (Int k = 0; k < m; k++) pieces[k] = next[k];
    n = m;
  }
  Flt dist = FLT_MAX;
  const Vec origin(0, 0, 0);
  for (Int k = 0; k < n; k++) {
    Flt d = Dist(origin, pieces[k]);
    if (d < dist) dist = d;
  }
  return dist;
}

// --- sweep ---------------------------------------------------------------------------------------------
Bool SweepPointBox(const Vec& point, const Vec& move, const Box& box, Flt* hit_frac, Vec* hit_pos) {
  if (Cuts(point, box)) {
    if (hit_frac) *hit_frac = 0;
    if (hit_pos) *hit_pos = point;
    return true;
  }
  Flt t;
  if (!Enter(point, move, box, t)) return false;
  if (hit_frac) *hit_frac = t;
  if (hit_pos) *hit_pos = point + move * t;
  return true;
}
} // namespace MV
