// Capsules: the points within r of an inner segment along up. The height h
// includes both hemispherical caps (h = 2r is a ball); up is a unit vector.
// The character and limb volume: tests and distances against points,
// segments, balls, capsules and planes, and the plane sweep. Tests count
// touching.
#pragma once
#include "math/ball.h"
#include "math/edge.h"

namespace MV {
struct Box;
struct OBox;
struct Tri;

struct Capsule {
  Flt r, h;    // radius; total height, caps included (expected >= 2r)
  Vec pos, up; // centre; unit axis direction

  Capsule() = default;
  Capsule(Flt r, Flt h, const Vec& pos, const Vec& up) : r(r), h(h), pos(pos), up(up) {}
  // from and to are the centres of the caps.
  Capsule(Flt r, const Vec& from, const Vec& to) { set(r, from, to); }

  Capsule& set(Flt r, Flt h, const Vec& pos, const Vec& up) {
    this->r = r; this->h = h; this->pos = pos; this->up = up;
    return *this;
  }
  // from and to are the centres of the caps (from = to leaves up zero).
  Capsule& set(Flt r, const Vec& from, const Vec& to);
  // from and to are the tips.
  Capsule& setEdge(Flt r, const Vec& from, const Vec& to);

  // The ends of the inner segment: the centres of the caps.
  Vec  pointD() const { return pos - up * (h * 0.5f - r); }
  Vec  pointU() const { return pos + up * (h * 0.5f - r); }
  Ball ballD() const { return Ball(r, pointD()); }
  Ball ballU() const { return Ball(r, pointU()); }
  Edge edge() const { return Edge(pointD(), pointU()); }

  // h * r * 2pi in double; the volume takes the bracket in float (2/3 as a
  // float), the rest in double.
  Flt area() const { return Flt(Dbl(h) * r * PI2D); }
  Flt volume() const { return Flt(Dbl(h - r * 0.6666667f) * r * r * PID); }
  // The point furthest along -n (n a unit normal).
  Vec nearest(const Vec& n) const { return pos - n * r - up * ((h * 0.5f - r) * Sign(Dot(up, n))); }

  Capsule& operator+=(const Vec& v) { pos += v; return *this; }
  Capsule& operator-=(const Vec& v) { pos -= v; return *this; }
  // The radius alone: the inner segment shortens by twice the amount.
  Capsule& operator+=(Flt e) { r += e; return *this; }
  Capsule& operator-=(Flt e) { r -= e; return *this; }
  // The radius and the height: the inner segment stays.
  Capsule& extend(Flt e) { r += e; h += 2 * e; return *this; }
  Capsule& operator*=(Flt s) { r *= s; h *= s; pos *= s; return *this; }
  Capsule& operator/=(Flt s) { return *this *= 1 / s; }
  // up stays a unit vector; h scales with the axis, r with the largest axis scale.
  Capsule& operator*=(const Matrix3& m);
  Capsule& operator*=(const Matrix& m);

  Str asText() const; // "Radius: " r ", Height: " h ", Pos: " pos ", Up: " up

  // A tube of radius min(r, h/2) with two hemispheres, through the batcher
  // (graphics library); res segments around up (below 0: 24, at least 3).
  void draw(const Color& color, Bool fill = false, Int res = -1) const;
};

inline Capsule operator+(const Capsule& c, const Vec& v) { Capsule r = c; return r += v; }
inline Capsule operator-(const Capsule& c, const Vec& v) { Capsule r = c; return r -= v; }
inline Capsule operator*(const Capsule& c, Flt s) { Capsule r = c; return r *= s; }
inline Capsule operator/(const Capsule& c, Flt s) { Capsule r = c; return r /= s; }
inline Capsule operator*(const Capsule& c, const Matrix3& m) { Capsule r = c; return r *= m; }
inline Capsule operator*(const Capsule& c, const Matrix& m) { Capsule r = c; return r *= m; }

// --- tests and distances (S is the capsule's inner segment) -----------------------------------
Bool Cuts(const Vec& p, const Capsule& c);
Bool Cuts(const Edge& e, const Capsule& c);
Bool Cuts(const Ball& b, const Capsule& c);
Bool Cuts(const Capsule& a, const Capsule& b);
Bool Cuts(const Tri& t, const Capsule& c);
Bool Cuts(const Box& b, const Capsule& c);
// In the oriented box's local space (its axes must be orthonormal).
Bool Cuts(const OBox& o, const Capsule& c);

// Never negative.
Flt Dist(const Vec& p, const Capsule& c);
Flt Dist(const Edge& e, const Capsule& c);
Flt Dist(const Ball& b, const Capsule& c);
Flt Dist(const Capsule& a, const Capsule& b);
Flt Dist(const Tri& t, const Capsule& c);
Flt Dist(const Box& b, const Capsule& c);
Flt Dist(const OBox& o, const Capsule& c);
// Signed distance of the capsule's lowest point: negative when it reaches behind the plane.
Flt Dist(const Capsule& c, const Plane& p);
Flt DistCapsulePlane(const Capsule& c, const Vec& plane_pos, const Vec& plane_normal);

// --- sweeps -------------------------------------------------------------------------------------
// The outputs are written only on contact; a zero move makes none.
// A point (a ball) against the capsule: the normal is the capsule's outward
// surface normal at the contact (from its inner segment to the centre).
Bool SweepPointCapsule(const Vec& point, const Vec& move, const Capsule& c, Flt* hit_frac = null,
                       Vec* hit_normal = null);
Bool SweepBallCapsule(const Ball& b, const Vec& move, const Capsule& c, Flt* hit_frac = null, Vec* hit_normal = null);
// The capsule's side in the plane across its axis, then a cap when the
// contact falls beyond the inner segment; the normal points from the edge
// towards the capsule.
Bool SweepCapsuleEdge(const Capsule& c, const Vec& move, const Edge& e, Flt* hit_frac = null, Vec* hit_normal = null);
// Only moves against the triangle's front: its face (normal t.n), else the
// nearest of its three edges.
Bool SweepCapsuleTri(const Capsule& c, const Vec& move, const Tri& t, Flt* hit_frac = null, Vec* hit_normal = null);
// The capsule's lowest point against the plane's front; hit_pos is that point
// at contact. Moves that do not approach the plane make no contact.
Bool SweepCapsulePlane(const Capsule& c, const Vec& move, const Plane& p, Flt* hit_frac = null, Vec* hit_pos = null);
} // namespace MV
