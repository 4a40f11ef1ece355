// Capsules against the other shapes: the triangle, box and oriented box
// tests and distances, and the sweeps of points, balls and capsules.
#include "math/box.h"
#include "math/capsule.h"
#include "math/circle.h"
#include "math/obox.h"
#include "math/tri.h"

namespace MV {
namespace {
// The capsule in the oriented box's local space.
Capsule LocalCapsule(const Capsule& c, const OBox& o) {
  Capsule l = c;
  l.pos.div(o.matrix, true);
  l.up.div(o.matrix.orn(), true);
  return l;
}
} // namespace

Bool Cuts(const Tri& t, const Capsule& c) { return Dist(c.edge(), t) <= c.r; }
Bool Cuts(const Box& b, const Capsule& c) { return Dist(c.edge(), b) <= c.r; }
Bool Cuts(const OBox& o, const Capsule& c) { return Cuts(o.box, LocalCapsule(c, o)); }
Flt Dist(const Tri& t, const Capsule& c) { return Max(Dist(c.edge(), t) - c.r, 0.0f); }
Flt Dist(const Box& b, const Capsule& c) { return Max(Dist(c.edge(), b) - c.r, 0.0f); }
Flt Dist(const OBox& o, const Capsule& c) { return Dist(o.box, LocalCapsule(c, o)); }

// --- sweeps -------------------------------------------------------------------------------------
Bool SweepPointCapsule(const Vec& point, const Vec& move, const Capsule& c, Flt* hit_frac, Vec* hit_normal) {
  return SweepBallEdge(Ball(c.r, point), move, c.edge(), hit_frac, hit_normal);
}
Bool SweepBallCapsule(const Ball& b, const Vec& move, const Capsule& c, Flt* hit_frac, Vec* hit_normal) {
  return SweepBallEdge(Ball(b.r + c.r, b.pos), move, c.edge(), hit_frac, hit_normal);
}

Bool SweepCapsuleEdge(const Capsule& c, const Vec& move, const Edge& e, Flt* hit_frac, Vec* hit_normal) {
  Flt half = c.h * 0.5f - c.r;
  // Across the axis the capsule is a circle at the origin and the edge a 2D
  // edge, turned to face the move (circle sweeps meet an edge's front only).
  Matrix m;
  m.setPosDir(c.pos, c.up);
  Vec2 e0 = m.convert(e.p[0], true), e1 = m.convert(e.p[1], true), m2 = m.orn().convert(move, true);
  Vec2 d = e1 - e0;
  Bool swap = Dot(Perp(d), m2) > 0;
  if (swap) {
    std::swap(e0, e1);
    d = -d;
  }
  Flt f;
  Vec2 n;
  Int cap; // +1 the top cap, -1 the bottom cap
  Bool stands = false;
  if (SweepCircleEdge(Circle(c.r, 0, 0), m2, Edge2(e0, e1), &f, &n)) {
    // Whether the contact lies along the inner segment: the capsule has moved
    // u along its axis, the edge's point of contact sits at w.
    Flt u = Dot(c.up, move) * f;
    Flt wa = DistPointPlane(e.p[0], c.pos, c.up), wb = DistPointPlane(e.p[1], c.pos, c.up);
    if (swap) std::swap(wa, wb);
    if (Equal(e0, e1, EPS)) { // the edge runs along the axis
      if (Min(wa, wb) > u + half) cap = 1;
      else if (u - half <= Max(wa, wb)) stands = true, cap = 0;
      else cap = -1;
    } else {
      Vec2 q = m2 * f - n * c.r;
      Flt s = Sat(Dot(q - e0, d) / Dot(e1 - e0, d)), w = wa + (wb - wa) * s;
      stands = Abs(w - u) <= half;
      cap = u < w ? 1 : -1;
    }
  } else {
    cap = Dist(c.pos - c.up * half, e) > Dist(c.pos + c.up * half, e) ? 1 : -1;
  }
  // An edge that already passes within r of the axis line (beyond the caps,
  // or the capsule would touch it) hides the first contact from the circle
  // sweep, which starts inside the edge there and meets only something
  // later: a cap can reach the edge first. Both caps are swept then, and the
  // earliest of the three contacts wins.
  if (DistPointEdge(Vec2(0, 0), e0, e1) < c.r) {
    Bool hit = stands;
    Vec best_n = stands ? m.orn().convert(n) : Vec(0, 0, 0);
    for (Int k = 1; k >= -1; k -= 2) {
      Flt cf;
      Vec cn;
      if (SweepBallEdge(Ball(c.r, c.pos + c.up * (half * k)), move, e, &cf, &cn) && (!hit || cf < f)) {
        hit = true;
        f = cf;
        best_n = cn;
      }
    }
    if (hit) {
      if (hit_frac) *hit_frac = f;
      if (hit_normal) *hit_normal = best_n;
    }
    return hit;
  }
  if (stands) {
    if (hit_frac) *hit_frac = f;
    if (hit_normal) *hit_normal = m.orn().convert(n);
    return true;
  }
  return SweepBallEdge(Ball(c.r, c.pos + c.up * (half * cap)), move, e, hit_frac, hit_normal);
}

Bool SweepCapsuleTri(const Capsule& c, const Vec& move, const Tri& t, Flt* hit_frac, Vec* hit_normal) {
  if (Dot(t.n, move) >= 0) return false; // moving away from the front
  if (SweepPointTri(c.nearest(t.n), move, t, hit_frac, null)) {
    if (hit_normal) *hit_normal = t.n;
    return true;
  }
  Bool hit = false;
  Flt best = 0;
  Vec best_n;
  for (Int i = 2; i >= 0; i--) {
    Flt f;
    Vec n;
    if (SweepCapsuleEdge(c, move, t.edge(i), &f, &n) && (!hit || f < best)) {
      hit = true;
      best = f;
      best_n = n;
    }
  }
  if (!hit) return false;
  if (hit_frac) *hit_frac = best;
  if (hit_normal) *hit_normal = best_n;
  return true;
}
} // namespace MV
