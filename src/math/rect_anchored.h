// Rectangles built relative to an anchor point: each is a plain Rect whose
// constructors place it by the corner or side mid-point named in its type
// (R right, L left, U up, D down, C centre; y up), from a point and a size
// given as a Vec2, as two Flt or as four Flt (x, y, w, h). Rect_C also takes
// a centre and a half size r, which is not halved again.
#pragma once
#include "math/rect.h"

namespace MV {
#define MV_ANCHORED_RECT(Name, setter)                                                                               \
  struct Name : Rect {                                                                                               \
    Name(const Vec2& p, const Vec2& size) { setter(p, size); }                                                       \
    Name(const Vec2& p, Flt w, Flt h) { setter(p, w, h); }                                                           \
    Name(Flt x, Flt y, Flt w, Flt h) { setter(x, y, w, h); }                                                         \
  }
MV_ANCHORED_RECT(Rect_RU, setRU);
MV_ANCHORED_RECT(Rect_LU, setLU);
MV_ANCHORED_RECT(Rect_RD, setRD);
MV_ANCHORED_RECT(Rect_LD, setLD);
MV_ANCHORED_RECT(Rect_R, setR);
MV_ANCHORED_RECT(Rect_L, setL);
MV_ANCHORED_RECT(Rect_U, setU);
MV_ANCHORED_RECT(Rect_D, setD);
#undef MV_ANCHORED_RECT

struct Rect_C : Rect {
  Rect_C(const Vec2& c, const Vec2& size) { setC(c, size); }
  Rect_C(const Vec2& c, Flt w, Flt h) { setC(c, w, h); }
  Rect_C(Flt x, Flt y, Flt w, Flt h) { setC(x, y, w, h); }
  Rect_C(const Vec2& c, Flt r) { setC(c, r); }
  Rect_C(Flt x, Flt y, Flt r) { setC(x, y, r); }
};
} // namespace MV
