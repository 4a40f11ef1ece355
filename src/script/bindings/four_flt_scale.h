// "operator*=(Flt)" of AxisRoll, Edge2, Rect and Vec4: one wrapper serves
// the four texts (orient.binds, share group four_flt_scale), since each of
// these types is four Flt in a row and the number multiplies all four. The
// assertions below hold the layouts to that; should one change, the types
// need wrappers of their own.
#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "math/edge.h"
#include "math/orient.h"
#include "math/rect.h"
#include "math/vec4.h"

namespace MV::Departure {
static_assert(sizeof(Vec2) == 2 * sizeof(Flt) && sizeof(Vec) == 3 * sizeof(Flt));
static_assert(std::is_same_v<decltype(AxisRoll::axis), Vec> && std::is_same_v<decltype(AxisRoll::roll), Flt> &&
              offsetof(AxisRoll, roll) == 3 * sizeof(Flt) && sizeof(AxisRoll) == 4 * sizeof(Flt));
static_assert(std::is_same_v<decltype(Edge2::p), Vec2[2]> && sizeof(Edge2) == 4 * sizeof(Flt));
static_assert(std::is_same_v<decltype(Rect::min), Vec2> && std::is_same_v<decltype(Rect::max), Vec2> &&
              offsetof(Rect, max) == 2 * sizeof(Flt) && sizeof(Rect) == 4 * sizeof(Flt));
static_assert(std::is_same_v<decltype(Vec4::w), Flt> && offsetof(Vec4, w) == 3 * sizeof(Flt) &&
              sizeof(Vec4) == 4 * sizeof(Flt));

template <typename T> inline T& ScaleFourFlt(T& o, Flt s) {
  static_assert(sizeof(T) == 4 * sizeof(Flt) && std::is_trivially_copyable_v<T>, "four Flt in a row");
  Flt f[4];
  std::memcpy(f, static_cast<const void*>(&o), sizeof f);
  for (Flt& c : f) c *= s;
  std::memcpy(static_cast<void*>(&o), f, sizeof f);
  return o;
}
inline AxisRoll& AxisRollScale(AxisRoll& o, Flt s) { return ScaleFourFlt(o, s); }
inline Edge2&    Edge2Scale(Edge2& o, Flt s) { return ScaleFourFlt(o, s); }
inline Rect&     RectScale(Rect& o, Flt s) { return ScaleFourFlt(o, s); }
inline Vec4&     Vec4Scale(Vec4& o, Flt s) { return ScaleFourFlt(o, s); }
} // namespace MV::Departure
