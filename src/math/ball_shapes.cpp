// Balls against the other shapes: balls around boxes, the triangle, box and
// oriented box tests and distances, and the ball's sweep against a segment.
#include "math/ball.h"
#include "math/box.h"
#include "math/circle.h"
#include "math/obox.h"
#include "math/tri.h"

namespace MV {
Ball::Ball(const Box& b) : r(b.size().length() * 0.5f), pos(b.center()) {}
Ball::Ball(const OBox& o) : r(o.box.size().length() * 0.5f), pos(o.center()) {}

Ball& Ball::set(const Box& b, const Matrix& m) {
  pos = b.center() * m;
  r = b.size().length() * m.x.length() * 0.75f;
  return *this;
}

// --- tests and distances ------------------------------------------------------------------
Bool Cuts(const Tri& t, const Ball& b) { return Dist(b.pos, t) <= b.r; }
Flt Dist(const Tri& t, const Ball& b) { return Max(Dist(b.pos, t) - b.r, 0.0f); }

namespace {
Vec LocalPoint(const Vec& p, const OBox& o) {
  Vec l = p;
  return l.div(o.matrix, true);
}
} // namespace

Bool Cuts(const Box& x, const Ball& b) {
  for (Int i = 0; i < 3; i++)
    if (b.pos[i] < x.min[i] - b.r || b.pos[i] > x.max[i] + b.r) return false;
  return Dist2(b.pos, x) <= b.r * b.r;
}
Flt Dist(const Box& x, const Ball& b) { return Max(Dist(b.pos, x) - b.r, 0.0f); }

Bool Cuts(const OBox& o, const Ball& b) { return Cuts(o.box, Ball(b.r, LocalPoint(b.pos, o))); }
Flt Dist(const OBox& o, const Ball& b) { return Dist(o.box, Ball(b.r, LocalPoint(b.pos, o))); }

// --- sweep against a segment ----------------------------------------------------------------------
namespace {
template <typename T, typename V, typename V2, typename B, typename E, typename M, typename C>
Bool SweepBallEdgeT(const B& ball, const V& move, const E& edge, T* hit_frac, V* hit_normal) {
  // In the plane across the segment the segment is the point (0, 0) and the
  // ball a circle; a zero-length segment gives zero axes and so a zero move
  // there, which leaves the ends (one point) to sweep.
  V k = edge.p[1] - edge.p[0];
  k.normalize();
  M m;
  m.setPosDir(edge.p[0], k);
  V2 centre = m.convert(ball.pos, true), move2 = m.orn().convert(move, true), n2;
  T f;
  Int end;
  if (SweepCirclePoint(C(ball.r, centre), move2, V2(0, 0), &f, &n2)) {
    V c = ball.pos + move * f;
    if (DistPointPlane(c, edge.p[0], k) < 0) end = 0;      // beyond the start
    else if (DistPointPlane(c, edge.p[1], k) > 0) end = 1; // beyond the end
    else {
      if (hit_frac) *hit_frac = f;
      if (hit_normal) *hit_normal = m.orn().convert(n2);
      return true;
    }
  } else {
    end = NearestI(ball.pos, edge.p[0], edge.p[1]);
  }
  return SweepBallPoint(ball, move, edge.p[end], hit_frac, hit_normal);
}
} // namespace

Bool SweepBallEdge(const Ball& ball, const Vec& move, const Edge& edge, Flt* hit_frac, Vec* hit_normal) {
  return SweepBallEdgeT<Flt, Vec, Vec2, Ball, Edge, Matrix, Circle>(ball, move, edge, hit_frac, hit_normal);
}
Bool SweepBallEdge(const BallD& ball, const VecD& move, const EdgeD& edge, Dbl* hit_frac, VecD* hit_normal) {
  return SweepBallEdgeT<Dbl, VecD, VecD2, BallD, EdgeD, MatrixD, CircleD>(ball, move, edge, hit_frac, hit_normal);
}
} // namespace MV
