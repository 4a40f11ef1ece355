// Random points in and on triangles, quads and pyramids (declared with the
// generator).
#include "math/pyramid.h"
#include "math/quad.h"
#include "math/random.h"

namespace MV {
namespace {
template <typename V> V TriInside(Randomizer& r, const V& p0, const V& p1, const V& p2) {
  Flt u1 = r.f(), u2 = r.f();
  if (u1 + u2 > 1) {
    u1 = 1 - u1;
    u2 = 1 - u2;
  }
  return p0 + (p1 - p0) * u1 + (p2 - p0) * u2;
}

// One draw over the summed side lengths: the first side longer than what is
// left holds the point; corner 0 when rounding leaves none.
template <typename V, Int N> V OnSides(Randomizer& r, const V (&p)[N]) {
  Flt len[N], total = 0;
  for (Int i = 0; i < N; i++) total += len[i] = Dist(p[i], p[i + 1 == N ? 0 : i + 1]);
  Flt l = r.f() * total;
  for (Int i = 0; i < N; i++) {
    if (len[i] > l) return p[i] + (p[i + 1 == N ? 0 : i + 1] - p[i]) * (l / len[i]);
    l -= len[i];
  }
  return p[0];
}

template <typename V, typename T> V QuadInside(Randomizer& r, const V (&p)[4]) {
  Flt a = T(p[0], p[1], p[3]).area(), b = T(p[1], p[2], p[3]).area();
  return a >= r.f() * (a + b) ? TriInside(r, p[0], p[1], p[3]) : TriInside(r, p[1], p[2], p[3]);
}
} // namespace

Vec2 Randomizer::operator()(const Tri2& tri, Bool inside) {
  return inside ? TriInside(*this, tri.p[0], tri.p[1], tri.p[2]) : OnSides(*this, tri.p);
}
Vec Randomizer::operator()(const Tri& tri, Bool inside) {
  return inside ? TriInside(*this, tri.p[0], tri.p[1], tri.p[2]) : OnSides(*this, tri.p);
}
Vec2 Randomizer::operator()(const Quad2& quad, Bool inside) {
  return inside ? QuadInside<Vec2, Tri2>(*this, quad.p) : OnSides(*this, quad.p);
}
Vec Randomizer::operator()(const Quad& quad, Bool inside) {
  return inside ? QuadInside<Vec, Tri>(*this, quad.p) : OnSides(*this, quad.p);
}

Vec Randomizer::operator()(const Pyramid& pyramid, Bool inside) {
  const Vec &pos = pyramid.pos, &dir = pyramid.dir, &perp = pyramid.perp, x = pyramid.cross();
  const Flt scale = pyramid.scale, h = pyramid.h;
  if (inside) {
    Flt a = Cbrt(f()) * h, u1 = f(), u2 = f();
    return pos + dir * a + perp * (scale * (2 * u1 - 1) * a) + x * (scale * (2 * u2 - 1) * a);
  }
  Flt v = pyramid.area() * f(), base = Sqr(2 * scale * h);
  if (base > v) {
    Flt u1 = f();
    return pos + dir * h + perp * (scale * h * (2 * u1 - 1)) + x * (scale * h * (2 * v / base - 1));
  }
  Vec c[5];
  pyramid.toCorners(c);
  Int side = Int((*this)() & 3); // the four sides have the same area
  return TriInside(*this, c[0], c[1 + side], c[side == 3 ? 1 : 2 + side]);
}
} // namespace MV
