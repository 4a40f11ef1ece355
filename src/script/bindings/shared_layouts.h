// One wrapper serves texts of different classes only where the classes
// hold the same components at the same places: the wrapper of the first
// text of a group reads and writes the others' objects as its own class.
// The generated sources check that every operand of a group has one size;
// these check that the components line up as well.
#pragma once
#include <cstddef>

#include "base/uid.h"
#include "math/circle.h"
#include "math/color.h"
#include "math/edge.h"
#include "math/plane.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV::Bind {
// set(Flt,Flt,Flt), operator*=(Flt) and the three-number constructor of Vec
// and Circle: radius, centre x, centre y in the places of x, y, z.
static_assert(sizeof(Circle) == sizeof(Vec) && offsetof(Circle, r) == offsetof(Vec, x) &&
              offsetof(Circle, pos) + offsetof(Vec2, x) == offsetof(Vec, y) &&
              offsetof(Circle, pos) + offsetof(Vec2, y) == offsetof(Vec, z));
static_assert(sizeof(CircleD) == sizeof(VecD) && offsetof(CircleD, r) == offsetof(VecD, x) &&
              offsetof(CircleD, pos) + offsetof(VecD2, x) == offsetof(VecD, y) &&
              offsetof(CircleD, pos) + offsetof(VecD2, y) == offsetof(VecD, z));

// set(Flt,Flt,Flt,Flt) of Vec4, Rect and Edge2 and the four-number
// constructors of Vec4 and Rect: four floats in a row.
static_assert(sizeof(Rect) == sizeof(Vec4) && offsetof(Rect, min) == offsetof(Vec4, x) &&
              offsetof(Rect, max) == offsetof(Vec4, z) && sizeof(Vec2) == 2 * sizeof(Flt));
static_assert(sizeof(Edge2) == sizeof(Vec4) && offsetof(Edge2, p) == offsetof(Vec4, x) &&
              sizeof(Edge2::p[0]) == offsetof(Vec4, z));

// The bitwise equality of VecD2 and Vec4: sixteen bytes with no padding,
// compared as four 32-bit words.
static_assert(sizeof(VecD2) == 2 * sizeof(Dbl) && sizeof(Vec4) == 4 * sizeof(Flt) && sizeof(VecD2) == sizeof(Vec4));

// Shifts and equality of VecI4, RectI and UID: four 32-bit words.
static_assert(sizeof(RectI) == sizeof(VecI4) && offsetof(RectI, min) == offsetof(VecI4, x) &&
              offsetof(RectI, max) == offsetof(VecI4, z) && sizeof(VecI2) == 2 * sizeof(Int));
static_assert(sizeof(UID) == sizeof(VecI4) && sizeof(UID::i) == sizeof(VecI4));

// Compare of Color and VecB4: four unsigned bytes in order.
static_assert(sizeof(Color) == sizeof(VecB4) && offsetof(Color, r) == offsetof(VecB4, x) &&
              offsetof(Color, g) == offsetof(VecB4, y) && offsetof(Color, b) == offsetof(VecB4, z) &&
              offsetof(Color, a) == offsetof(VecB4, w));
} // namespace MV::Bind
