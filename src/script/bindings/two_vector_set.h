// "set" of two vectors for the edges, rectangles, boxes and planes: each of
// these types is two vectors in a row (the ends, min and max, pos and
// normal), so one wrapper serves every text whose vectors have one size
// (share groups set_two_8, set_two_12 and set_two_16 in plane.binds,
// set_two_24 in edge3.binds). The first vector's bytes go to the
// object's first vector, then the second's to its second, as the engine's
// two assignments do (a second vector that is the object's own first one is
// read after the first is stored). The sizes come from the types; the
// assertions below hold the layouts to the sharing.
#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "math/box.h"
#include "math/edge.h"
#include "math/plane.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec_int.h"

namespace MV::Departure {
template <typename T, typename V> constexpr Bool TwoInARow(size_t second) {
  return std::is_trivially_copyable_v<T> && std::is_trivially_copyable_v<V> && sizeof(T) == 2 * sizeof(V) &&
         second == sizeof(V);
}
static_assert(TwoInARow<Edge2, Vec2>(offsetof(Edge2, p) + sizeof(Vec2)) && offsetof(Edge2, p) == 0);
static_assert(TwoInARow<Plane2, Vec2>(offsetof(Plane2, normal)) && offsetof(Plane2, pos) == 0);
static_assert(TwoInARow<Rect, Vec2>(offsetof(Rect, max)) && offsetof(Rect, min) == 0);
static_assert(TwoInARow<RectI, VecI2>(offsetof(RectI, max)) && offsetof(RectI, min) == 0);
static_assert(TwoInARow<EdgeD2, VecD2>(offsetof(EdgeD2, p) + sizeof(VecD2)) && offsetof(EdgeD2, p) == 0);
static_assert(TwoInARow<PlaneD2, VecD2>(offsetof(PlaneD2, normal)) && offsetof(PlaneD2, pos) == 0);
static_assert(TwoInARow<Box, Vec>(offsetof(Box, max)) && offsetof(Box, min) == 0);
static_assert(TwoInARow<BoxI, VecI>(offsetof(BoxI, max)) && offsetof(BoxI, min) == 0);
static_assert(TwoInARow<Edge, Vec>(offsetof(Edge, p) + sizeof(Vec)) && offsetof(Edge, p) == 0);
static_assert(TwoInARow<Plane, Vec>(offsetof(Plane, normal)) && offsetof(Plane, pos) == 0);
static_assert(TwoInARow<EdgeD, VecD>(offsetof(EdgeD, p) + sizeof(VecD)) && offsetof(EdgeD, p) == 0);
static_assert(TwoInARow<PlaneD, VecD>(offsetof(PlaneD, normal)) && offsetof(PlaneD, pos) == 0);
// The vectors of one group have one size.
static_assert(sizeof(Vec2) == sizeof(VecI2) && sizeof(Vec) == sizeof(VecI));

template <typename T, typename V> inline T& SetTwoVectors(T& o, const V& first, const V& second) {
  static_assert(TwoInARow<T, V>(sizeof(V)), "two vectors in a row");
  Byte* at = reinterpret_cast<Byte*>(&o);
  std::memmove(at, &first, sizeof(V));
  std::memmove(at + sizeof(V), &second, sizeof(V));
  return o;
}
inline Edge2&   Edge2SetTwo(Edge2& o, const Vec2& a, const Vec2& b) { return SetTwoVectors(o, a, b); }
inline Plane2&  Plane2SetTwo(Plane2& o, const Vec2& a, const Vec2& b) { return SetTwoVectors(o, a, b); }
inline Rect&    RectSetTwo(Rect& o, const Vec2& a, const Vec2& b) { return SetTwoVectors(o, a, b); }
inline RectI&   RectISetTwo(RectI& o, const VecI2& a, const VecI2& b) { return SetTwoVectors(o, a, b); }
inline EdgeD2&  EdgeD2SetTwo(EdgeD2& o, const VecD2& a, const VecD2& b) { return SetTwoVectors(o, a, b); }
inline PlaneD2& PlaneD2SetTwo(PlaneD2& o, const VecD2& a, const VecD2& b) { return SetTwoVectors(o, a, b); }
inline Box&     BoxSetTwo(Box& o, const Vec& a, const Vec& b) { return SetTwoVectors(o, a, b); }
inline BoxI&    BoxISetTwo(BoxI& o, const VecI& a, const VecI& b) { return SetTwoVectors(o, a, b); }
inline Edge&    EdgeSetTwo(Edge& o, const Vec& a, const Vec& b) { return SetTwoVectors(o, a, b); }
inline Plane&   PlaneSetTwo(Plane& o, const Vec& a, const Vec& b) { return SetTwoVectors(o, a, b); }
inline EdgeD&   EdgeDSetTwo(EdgeD& o, const VecD& a, const VecD& b) { return SetTwoVectors(o, a, b); }
inline PlaneD&  PlaneDSetTwo(PlaneD& o, const VecD& a, const VecD& b) { return SetTwoVectors(o, a, b); }
} // namespace MV::Departure
