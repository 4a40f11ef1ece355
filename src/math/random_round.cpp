// Random points in and on balls, tubes, capsules and tori.
#include "math/capsule.h"
#include "math/matrix.h"
#include "math/random.h"
#include "math/torus.h"
#include "math/tube.h"

namespace MV {
namespace {
// The point of the disc of radius r around the origin (inside) or on its
// circle: the angle, then (inside) the distance, uniform over the disc. The
// same draws as a circle's point.
Vec2 DiscPoint(Randomizer& rnd, Flt r, Bool inside) {
  Flt phi = rnd.f() * PI2, dist = inside ? Sqrt(rnd.f()) * r : r;
  return Vec2(Cos(phi), Sin(phi)) * dist;
}

// The ball's point around the origin.
Vec BallPoint(Randomizer& rnd, Flt r, Bool inside) {
  Flt phi = rnd.f() * PI2;
  Flt y = rnd.f() * 2 - 1, h = Sqrt(1 - y * y);
  Vec dir(h * Cos(phi), y, h * Sin(phi));
  return dir * (inside ? Cbrt(rnd.f()) * r : r);
}

Vec TubePoint(Randomizer& rnd, Flt r, Flt h, const Vec& pos, const Vec& up, Bool inside) {
  Vec p = PerpN(up), q = Cross(up, p);
  Vec2 c = DiscPoint(rnd, r, inside);
  Flt t = h * (rnd.f() - 0.5f);
  return pos + q * c.x + p * c.y + up * t;
}
} // namespace

Vec Randomizer::sphere(const Ball& ball, Flt min_y, Flt max_y) {
  Flt phi = f() * PI2;
  Flt y = f(min_y, max_y), h = Sqrt(1 - y * y);
  return ball.pos + Vec(h * Cos(phi), y, h * Sin(phi)) * ball.r;
}

Vec Randomizer::operator()(const Ball& ball, Bool inside) { return ball.pos + BallPoint(*this, ball.r, inside); }

Vec Randomizer::operator()(const Tube& tube, Bool inside) {
  return TubePoint(*this, tube.r, tube.h, tube.pos, tube.up, inside);
}

Vec Randomizer::operator()(const Capsule& c, Bool inside) {
  Flt u = f();
  Dbl r = c.r, total, caps;
  if (inside) {
    total = PID * r * r * (c.h - 2 * r / 3);
    caps = 4.1887902047863905 * r * r * r;
  } else {
    total = PI2D * r * c.h;
    caps = 4 * PID * r * r;
  }
  if (u * total >= caps) return TubePoint(*this, c.r, c.h - 2 * c.r, c.pos, c.up, inside);
  Vec b = BallPoint(*this, c.r, inside);
  return c.pos + b + c.up * ((c.h * 0.5f - c.r) * Sign(Dot(b, c.up)));
}

Vec Randomizer::operator()(const Torus& torus, Bool inside) {
  Vec2 c = DiscPoint(*this, torus.r, inside);
  Flt a = f() * PI2;
  Matrix m;
  m.setPosUp(torus.pos, torus.up).rotateYVec(a);
  return Vec(torus.R + c.x, c.y, 0) * m;
}
} // namespace MV
