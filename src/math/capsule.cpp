/*
 * Builds capsules from two points, transforms them, and tests or measures them against other
 * shapes. Overlap and distance both reduce the capsule to its inner segment and bring the radius
 * back as a threshold or a subtraction. The plane functions instead pick the one surface point
 * deepest against the normal and treat it as a plain point.
 */
#include "math/capsule.h"

#include "base/str.h"
#include "math/matrix.h"

namespace MV {
Capsule& Capsule::set(Flt r, const Vec& from, const Vec& to) {
  setEdge(r, from, to);
  // Adds the caps to the centre distance: r = 1 with centres 4 apart gives h = 6, so edge() ends
  // 6/2 - 1 = 2 from pos, back on from and to.
  h += 2 * r;
  return *this;
}
Capsule& Capsule::setEdge(Flt r, const Vec& from, const Vec& to) {
  this->r = r;
  pos = Avg(from, to);
  up = to - from;
  // normalize() returns the length up had before, which here is the tip-to-tip height.
  h = up.normalize();
  return *this;
}

Str Capsule::asText() const { return S + "Radius: " + r + ", Height: " + h + ", Pos: " + pos + ", Up: " + up; }

Capsule& Capsule::operator*=(const Matrix3& m) {
  pos *= m;
  up *= m;
  // The transformed up still carries the stretch along the axis, so h must take it as up is made
  // unit again.
  h *= up.normalize();
  r *= m.maxScale();
  return *this;
}
// The axes, then the translation: a point times a matrix adds m.pos last.
Capsule& Capsule::operator*=(const Matrix& m) {
  *this *= m.orn();
  pos += m.pos;
  return *this;
}

// --- tests and distances ------------------------------------------------------------------
Bool Cuts(const Vec& p, const Capsule& c) { return Dist(p, c.edge()) <= c.r; }
Bool Cuts(const Edge& e, const Capsule& c) { return Dist(e, c.edge()) <= c.r; }
Bool Cuts(const Ball& b, const Capsule& c) { return Dist(b.pos, c.edge()) <= b.r + c.r; }
Bool Cuts(const Capsule& a, const Capsule& b) { return Dist(a.edge(), b.edge()) <= a.r + b.r; }

Flt Dist(const Vec& p, const Capsule& c) { return Max(Dist(p, c.edge()) - c.r, 0.0f); }
Flt Dist(const Edge& e, const Capsule& c) { return Max(Dist(e, c.edge()) - c.r, 0.0f); }
Flt Dist(const Ball& b, const Capsule& c) { return Max(Dist(b.pos, c.edge()) - b.r - c.r, 0.0f); }
Flt Dist(const Capsule& a, const Capsule& b) { return Max(Dist(a.edge(), b.edge()) - a.r - b.r, 0.0f); }
Flt Dist(const Capsule& c, const Plane& p) { return DistCapsulePlane(c, p.pos, p.normal); }
Flt DistCapsulePlane(const Capsule& c, const Vec& plane_pos, const Vec& plane_normal) {
  // nearest() already steps out by r, so the radius is not subtracted again.
  return DistPointPlane(c.nearest(plane_normal), plane_pos, plane_normal);
}

// --- sweeps -------------------------------------------------------------------------------------
Bool SweepCapsulePlane(const Capsule& c, const Vec& move, const Plane& p, Flt* hit_frac, Vec* hit_pos) {
  if (Dot(p.normal, move) >= 0) return false;
  // A sweep doesn't turn the capsule, so the same point stays deepest throughout the move.
  return SweepPointPlane(c.nearest(p.normal), move, p, hit_frac, hit_pos);
}
} // namespace MV
