/*
 * Seeds the generator and turns its draws into vectors, directions and points on edges and
 * rectangles. Those results all come from f(), so changing the number or order of draws changes
 * what a given seed produces. randomize() replaces the whole state, which starts a new sequence.
 */
#include "math/random.h"

#include "math/edge.h"
#include "math/rect.h"
#include "platform/uuid.h"

namespace MV {
// Static storage leaves the three words zero until they are seeded, so draws made before that
// repeat from run to run.
Randomizer Random;

static UInt LittleEndianUInt(const uint8_t* b) {
  return UInt(b[0]) | UInt(b[1]) << 8 | UInt(b[2]) << 16 | UInt(b[3]) << 24;
}

Randomizer& Randomizer::randomize() {
  uint8_t id[16];
  Platform::CreateUuid(id);
  s0 = LittleEndianUInt(id);
  s1 = LittleEndianUInt(id + 4);
  s2 = LittleEndianUInt(id + 8);
  return *this;
}

// Each draw goes into a local first: argument evaluation order is unspecified.
Vec2 Randomizer::vec2() {
  Flt y = f();
  return Vec2(f(), y);
}
Vec2 Randomizer::vec2(Flt s) {
  Flt y = f(s);
  return Vec2(f(s), y);
}
Vec2 Randomizer::vec2(Flt min, Flt max) {
  Flt y = f(min, max);
  return Vec2(f(min, max), y);
}
Vec Randomizer::vec() {
  Flt z = f(), y = f();
  return Vec(f(), y, z);
}
Vec Randomizer::vec(Flt s) {
  Flt z = f(s), y = f(s);
  return Vec(f(s), y, z);
}
Vec Randomizer::vec(Flt min, Flt max) {
  Flt z = f(min, max), y = f(min, max);
  return Vec(f(min, max), y, z);
}

// theta has been drawn already; phi is the next draw.
static Vec DirAround(Randomizer& r, const Vec& d, Flt theta) {
  Flt phi = r.f() * PI2;
  Vec p = PerpN(d), q = Cross(d, p);
  return (q * Cos(phi) + p * Sin(phi)) * Sin(theta) + d * Cos(theta);
}
Vec Randomizer::dir(const Vec& d, Flt angle) { return DirAround(*this, d, f(angle)); }
Vec Randomizer::dir(const Vec& d, Flt min, Flt max) { return DirAround(*this, d, f(min, max)); }

Vec Randomizer::operator()(const Edge& edge) { return edge.p[0] + (edge.p[1] - edge.p[0]) * f(); }

Vec2 Randomizer::operator()(const Rect& rect, Bool inside) {
  Flt w = rect.max.x - rect.min.x, h = rect.max.y - rect.min.y;
  if (inside) {
    Flt y = rect.min.y + f() * h;
    return Vec2(rect.min.x + f() * w, y);
  }
  // d is a distance along the perimeter, reduced by each side passed. With w 4 and h 2, a d of 11
  // loses 4 twice; the remaining 3 exceeds h, so the point is on the right side at min.y + 1.
  Flt d = f() * 2 * (w + h);
  if (w >= d) return Vec2(rect.min.x + d, rect.min.y);
  d -= w;
  if (w >= d) return Vec2(rect.min.x + d, rect.max.y);
  d -= w;
  if (h >= d) return Vec2(rect.min.x, rect.min.y + d);
  return Vec2(rect.max.x, rect.min.y + d - h);
}
} // namespace MV
