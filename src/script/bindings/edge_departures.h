// Edge forms for scripts whose text the engine's C++ does not have as such:
//   reverse    exchanges the two points with Swap, over the size of one point
//   Edge2      the scaling and division by a Vec2 into a new edge (the
//              in-place forms on a copy)
//   _I set     from an edge: the planar forms with no normal
//   Cuts       of a point and an edge: CutsPointEdge against a temporary
//              _I form of the edge, built as its set from an edge does
//   VecI4      from two VecI2, served with the edges
// The lists name these with via=; a method's object comes first.
#pragma once
#include "base/reorder.h"
#include "math/edge.h"
#include "math/vec_int.h"

namespace MV::Departure {
// --- reverse --------------------------------------------------------------------------------------------
template <typename E> inline E& ReverseEdge(E& e) {
  Swap(&e.p[0], &e.p[1], UInt(sizeof(e.p[0])));
  return e;
}
inline Edge2&  Edge2Reverse(Edge2& e) { return ReverseEdge(e); }
inline EdgeD2& EdgeD2Reverse(EdgeD2& e) { return ReverseEdge(e); }
inline Edge&   EdgeReverse(Edge& e) { return ReverseEdge(e); }
inline EdgeD&  EdgeDReverse(EdgeD& e) { return ReverseEdge(e); }

// --- Edge2 by a Vec2 ---------------------------------------------------------------------------------------
inline Edge2 Edge2TimesVec2(const Edge2& e, const Vec2& v) { Edge2 r = e; return r *= v; }
inline Edge2 Edge2DividedVec2(const Edge2& e, const Vec2& v) { Edge2 r = e; return r /= v; }

// --- precomputed forms from an edge -----------------------------------------------------------------------
inline void Edge2ISetEdge(Edge2_I& o, const Edge2& e) { o.set(e.p[0], e.p[1], null); }
inline void EdgeD2ISetEdge(EdgeD2_I& o, const EdgeD2& e) { o.set(e.p[0], e.p[1], null); }

// --- a point on an edge --------------------------------------------------------------------------------------
inline Bool CutsPointEdge2(const Vec2& point, const Edge2& e, Vec2* snapped) {
  Edge2_I i(e.p[0], e.p[1], null);
  return CutsPointEdge(point, i, snapped);
}
inline Bool CutsPointEdgeD2(const VecD2& point, const EdgeD2& e, VecD2* snapped) {
  EdgeD2_I i(e.p[0], e.p[1], null);
  return CutsPointEdge(point, i, snapped);
}
inline Bool CutsPointEdge3(const Vec& point, const Edge& e, Vec* snapped) {
  Edge_I i(e.p[0], e.p[1]);
  return CutsPointEdge(point, i, snapped);
}
inline Bool CutsPointEdgeD3(const VecD& point, const EdgeD& e, VecD* snapped) {
  EdgeD_I i(e.p[0], e.p[1]);
  return CutsPointEdge(point, i, snapped);
}

// --- VecI4 from two halves -------------------------------------------------------------------------------------
inline VecI4 VecI4OfHalves(const VecI2& a, const VecI2& b) { return VecI4(a.x, a.y, b.x, b.y); }
} // namespace MV::Departure
