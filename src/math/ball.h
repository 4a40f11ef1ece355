// Balls (spheres): Ball (Flt) and BallD (Dbl). The cheapest bounding volume:
// tests and distances against points, segments, balls and planes, the line
// and segment intersections, and the point sweeps. Tests count touching.
#pragma once
#include "math/vec.h"

namespace MV {
struct Box;
struct Color;
struct CSkeleton;
struct Edge;
struct EdgeD;
struct OBox;
struct Plane;
struct Shape;
struct Str;
struct Tri;

struct Ball {
  Flt r;   // radius, expected >= 0 (nothing checks it)
  Vec pos; // centre

  Ball() = default;
  constexpr Ball(Flt r, const Vec& pos) : r(r), pos(pos) {}
  // Around the box's centre through its corners (half the diagonal).
  explicit Ball(const Box& b);
  explicit Ball(const OBox& o); // the same for its local box, at its centre
  // A box, oriented box or ball shape; any other kind gives the zero ball.
  explicit Ball(const Shape& s);

  Ball& set(Flt r, const Vec& pos) { this->r = r; this->pos = pos; return *this; }
  // The box's centre transformed by m; the radius is the box's diagonal
  // times the length of m's x axis times 0.75 - 1.5 times the enclosing
  // ball, which meshes use to cull their stencil shadows.
  Ball& set(const Box& b, const Matrix& m);
  // set(b, skel.matrix()): the animated skeleton's root matrix (animation library).
  Ball& setAnimated(const Box& b, const CSkeleton& skel);

  Flt area() const { return Flt(12.566370614359172 * (Dbl(r) * r)); }
  Flt volume() const { return Flt(4.1887902047863905 * (Dbl(r) * r * r)); }
  // The point furthest along -n (n a unit normal): the part of the ball
  // deepest behind a plane with that normal.
  Vec nearest(const Vec& n) const { return pos - n * r; }

  Ball& operator+=(const Vec& v) { pos += v; return *this; }
  Ball& operator-=(const Vec& v) { pos -= v; return *this; }
  Ball& operator+=(Flt e) { r += e; return *this; }
  Ball& operator-=(Flt e) { r -= e; return *this; }
  Ball& extend(Flt e) { r += e; return *this; }
  Ball& operator*=(Flt s) { r *= s; pos *= s; return *this; }
  Ball& operator/=(Flt s) { return *this *= 1 / s; }
  // The centre is transformed and the radius grows by the largest axis scale.
  Ball& operator*=(const Matrix3& m);
  Ball& operator*=(const Matrix& m);

  Str asText() const; // "Radius: " r ", Pos: " pos

  // Through the batcher (graphics library). A latitude-longitude sphere with
  // y up: res.x segments around y, res.y latitudes from pole to pole (each
  // below 0: 24, at least 3); quads when fill, else meridians and parallels.
  void draw(const Color& color, Bool fill = false, const VecI2& res = VecI2(-1, -1)) const;
  // The zone between the latitudes from and to (radians from the plane across
  // up, positive towards up), res.x segments around up and res.y latitudes
  // from `from` to `to`.
  void drawAngle(const Color& color, Flt from, Flt to, const Vec& up, Bool fill = false,
                 const VecI2& res = VecI2(-1, -1)) const;
  // A cube of res x res cells a face (below 0: 12, at least 1) pushed onto the sphere.
  void draw2(const Color& color, Bool fill = false, Int res = -1) const;
};

inline Ball operator+(const Ball& b, const Vec& v) { return Ball(b.r, b.pos + v); }
inline Ball operator-(const Ball& b, const Vec& v) { return Ball(b.r, b.pos - v); }
inline Ball operator*(const Ball& b, Flt s) { Ball r = b; return r *= s; }
inline Ball operator/(const Ball& b, Flt s) { Ball r = b; return r /= s; }
inline Ball operator*(const Ball& b, const Matrix3& m) { Ball r = b; return r *= m; }
inline Ball operator*(const Ball& b, const Matrix& m) { Ball r = b; return r *= m; }

struct BallD {
  Dbl  r;
  VecD pos;

  BallD() = default;
  constexpr BallD(Dbl r, const VecD& pos) : r(r), pos(pos) {}

  BallD& set(Dbl r, const VecD& pos) { this->r = r; this->pos = pos; return *this; }
};

// --- tests and distances ------------------------------------------------------------------
inline Bool Cuts(const Vec& p, const Ball& b) { return Dist2(p, b.pos) <= b.r * b.r; }
Bool Cuts(const Edge& e, const Ball& b);
inline Bool Cuts(const Ball& a, const Ball& b) { return Dist2(a.pos, b.pos) <= Sqr(a.r + b.r); }
Bool Cuts(const Tri& t, const Ball& b);
// Early outs per axis, then the squared distance to the box.
Bool Cuts(const Box& x, const Ball& b);
// In the oriented box's local space (its axes must be orthonormal).
Bool Cuts(const OBox& o, const Ball& b);

// Never negative.
Flt Dist(const Vec& p, const Ball& b);
Flt Dist(const Edge& e, const Ball& b);
Flt Dist(const Ball& a, const Ball& b);
Flt Dist(const Tri& t, const Ball& b);
Flt Dist(const Box& x, const Ball& b);
Flt Dist(const OBox& o, const Ball& b);
// Signed: negative when the ball reaches behind the plane.
Flt Dist(const Ball& b, const Plane& p);
Flt DistBallPlane(const Ball& b, const Vec& plane_pos, const Vec& plane_normal);

// --- lines and segments -----------------------------------------------------------------------
// The line through pos with unit direction dir: 0 points, 1 (touching, in a)
// or 2 (a first along dir, then b). The pointers may be null.
Int CutsStrBall(const Vec& pos, const Vec& dir, const Ball& ball, Vec* a = null, Vec* b = null);
// The crossings of the sphere's surface that lie on the segment p0-p1: with 2
// as for the line, with 1 that point in a (b untouched).
Int CutsEdgeBall(const Vec& p0, const Vec& p1, const Ball& ball, Vec* a = null, Vec* b = null);

// --- sweeps: the outputs are written on contact when not null ------------------------------------
// The point moves against the ball; the normal is the ball's surface normal at the contact.
Bool SweepPointBall(const Vec& point, const Vec& move, const Ball& ball, Flt* hit_frac = null, Vec* hit_normal = null);
Bool SweepPointBall(const VecD& point, const VecD& move, const BallD& ball, Dbl* hit_frac = null,
                    VecD* hit_normal = null);
// The ball moves against the point; the normal points from the point to the centre at contact.
Bool SweepBallPoint(const Ball& ball, const Vec& move, const Vec& point, Flt* hit_frac = null, Vec* hit_normal = null);
Bool SweepBallPoint(const BallD& ball, const VecD& move, const VecD& point, Dbl* hit_frac = null,
                    VecD* hit_normal = null);
// The ball moves against the segment: its round middle in the plane across
// the segment, then an end when the contact falls beyond it (or the middle
// is missed). The normal points from the segment's nearest point to the
// centre at contact.
Bool SweepBallEdge(const Ball& ball, const Vec& move, const Edge& edge, Flt* hit_frac = null, Vec* hit_normal = null);
Bool SweepBallEdge(const BallD& ball, const VecD& move, const EdgeD& edge, Dbl* hit_frac = null,
                   VecD* hit_normal = null);
} // namespace MV
