// The frustum's shapes (boxes and pyramids of the shadow maps) and its
// visibility tests. The tests run for every object in every pass: they work
// on the precomputed tangents, cosines and absolute normals and return at the
// first certain separation.
#include "graphics/frustum.h"

#include "math/shape.h"

namespace MV {
void FrustumClass::setNormalAbs(Int from, Int to) {
  for (Int i = from; i <= to; i++) plane_n_abs[i] = Abs(plane[i].normal);
}

// The eye and the four far corners.
void FrustumClass::setPerspectivePoints() {
  Flt x = fov_tan.x * range, y = fov_tan.y * range;
  point[0] = matrix.pos;
  point[1] = Vec(-x, y, range) * matrix;
  point[2] = Vec(x, y, range) * matrix;
  point[3] = Vec(x, -y, range) * matrix;
  point[4] = Vec(-x, -y, range) * matrix;
  points = 5;
  static const VecI2 E[8] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};
  for (Int i = 0; i < 8; i++) edge[i] = E[i];
  edges = 8;
}

// The near four corners, then the far four, around the frame's centre.
void FrustumClass::setOrthographicPoints() {
  Flt x = size.x, y = size.y, h = size.z;
  for (Int i = 0; i < 2; i++, h = -h) {
    Flt z = -h;
    point[i * 4 + 0] = Vec(-x, y, z) * matrix;
    point[i * 4 + 1] = Vec(x, y, z) * matrix;
    point[i * 4 + 2] = Vec(x, -y, z) * matrix;
    point[i * 4 + 3] = Vec(-x, -y, z) * matrix;
  }
  points = 8;
  static const VecI2 E[12] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {1, 2},
                              {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  for (Int i = 0; i < 12; i++) edge[i] = E[i];
  edges = 12;
}

FrustumClass& FrustumClass::set(const Box& b) {
  plane[0].set(Vec(b.max.x, 0, 0), Vec(1, 0, 0));
  plane[1].set(Vec(b.min.x, 0, 0), Vec(-1, 0, 0));
  plane[2].set(Vec(0, b.max.y, 0), Vec(0, 1, 0));
  plane[3].set(Vec(0, b.min.y, 0), Vec(0, -1, 0));
  plane[4].set(Vec(0, 0, b.max.z), Vec(0, 0, 1));
  plane[5].set(Vec(0, 0, b.min.z), Vec(0, 0, -1));
  mirror = false;
  perspective = false;
  size = b.size() * 0.5f;
  matrix = Matrix(b.center());
  setNormalAbs(0, 5);
  setOrthographicPoints();
  return *this;
}

FrustumClass& FrustumClass::set(const Pyramid& p) {
  Vec2 sc(p.scale, 1); // the sine and cosine of the half-angle
  sc.normalize();
  Flt s = sc.x, c = sc.y;
  matrix = Matrix(static_cast<const OrientP&>(p));
  plane[0].set(Vec(0, 0, 0), Vec(c, 0, -s));
  plane[1].set(Vec(0, 0, 0), Vec(-c, 0, -s));
  plane[2].set(Vec(0, 0, 0), Vec(0, c, -s));
  plane[3].set(Vec(0, 0, 0), Vec(0, -c, -s));
  for (Int i = 0; i < 4; i++) {
    plane[i].pos *= matrix;
    plane[i].normal *= matrix.orn();
  }
  plane[4].set(p.pos + p.dir * p.h, p.dir);
  plane[5].set(p.pos, -p.dir);
  mirror = false;
  perspective = true;
  fov_tan.set(p.scale, p.scale);
  fov_cos.set(c, c);
  range = p.h;
  setNormalAbs(0, 5);
  setPerspectivePoints();
  return *this;
}

// --- visibility ------------------------------------------------------------------------------------
namespace {
// q in the frustum's frame: x across, y up, z the depth.
struct FrustumLocal {
  Flt x, y, z;
  FrustumLocal(const FrustumClass& f, const Vec& q) {
    Vec d = q - f.matrix.pos;
    x = Dot(d, f.matrix.x);
    y = Dot(d, f.matrix.y);
    z = Dot(d, f.matrix.z);
  }
};

// A box centred at c whose extent along plane k's normal is rho(k).
template <typename Rho> Bool BoxVisible(const FrustumClass& f, const Vec& c, Rho&& rho) {
  Vec d = c - f.matrix.pos;
  if (f.perspective) {
    // Each offset is taken only when the tests before it have passed.
    Flt z = Dot(d, f.matrix.z);
    if (z < 0 || z > f.range) {
      Flt r = rho(FRUSTUM_FAR);
      if (z < -r || z > f.range + r) return false;
    }
    // hx > tan*depth + rho/cos and the like, multiplied through by the cosine.
    Flt t = f.fov_tan.x * z, x = Dot(d, f.matrix.x);
    if (Abs(x) > t && ((x - t) * f.fov_cos.x > rho(FRUSTUM_RIGHT) || (-x - t) * f.fov_cos.x > rho(FRUSTUM_LEFT)))
      return false;
    Flt y = Dot(d, f.matrix.y);
    t = f.fov_tan.y * z;
    if (Abs(y) > t && ((y - t) * f.fov_cos.y > rho(FRUSTUM_TOP) || (-y - t) * f.fov_cos.y > rho(FRUSTUM_BOTTOM)))
      return false;
    if (f.mirror) {
      Flt m = Dist(c, f.plane[FRUSTUM_MIRROR]);
      if (m > 0 && m > rho(FRUSTUM_MIRROR)) return false;
    }
    return true;
  }
  Flt y = Abs(Dot(d, f.matrix.y));
  if (y > f.size.y && y > rho(FRUSTUM_TOP) + f.size.y) return false;
  Flt x = Abs(Dot(d, f.matrix.x));
  if (x > f.size.x && x > rho(FRUSTUM_RIGHT) + f.size.x) return false;
  Flt z = Abs(Dot(d, f.matrix.z));
  if (z > f.size.z && z > rho(FRUSTUM_FAR) + f.size.z) return false;
  return true;
}

Bool OrientedBoxVisible(const FrustumClass& f, const Box& b, const Matrix& m) {
  Vec e = b.size() * 0.5f;
  Vec a[3] = {m.x * e.x, m.y * e.y, m.z * e.z};
  return BoxVisible(f, b.center() * m, [&](Int k) {
    const Vec& n = f.plane[k].normal;
    return Abs(Dot(a[0], n)) + Abs(Dot(a[1], n)) + Abs(Dot(a[2], n));
  });
}
} // namespace

Bool FrustumClass::operator()(const Vec& p) const {
  FrustumLocal l(*this, p);
  if (perspective) {
    if (l.z < 0 || l.z > range) return false;
    if (Abs(l.x) > fov_tan.x * l.z || Abs(l.y) > fov_tan.y * l.z) return false;
    return !(mirror && Dist(p, plane[FRUSTUM_MIRROR]) > 0);
  }
  return Abs(l.y) <= size.y && Abs(l.x) <= size.x && Abs(l.z) <= size.z;
}

Bool FrustumClass::operator()(const Ball& b) const {
  Vec d = b.pos - matrix.pos;
  Flt r = b.r;
  if (perspective) {
    // Each offset is taken only when the tests before it have passed.
    Flt z = Dot(d, matrix.z);
    if (z < -r || z > range + r) return false;
    // |hx| > tan*depth + r/cos, multiplied through by the cosine.
    if ((Abs(Dot(d, matrix.x)) - fov_tan.x * z) * fov_cos.x > r) return false;
    if ((Abs(Dot(d, matrix.y)) - fov_tan.y * z) * fov_cos.y > r) return false;
    return !(mirror && Dist(b, plane[FRUSTUM_MIRROR]) > 0);
  }
  return Abs(Dot(d, matrix.y)) <= size.y + r && Abs(Dot(d, matrix.x)) <= size.x + r &&
         Abs(Dot(d, matrix.z)) <= size.z + r;
}

// Invisible when both ends of the inner segment lie beyond the same plane by
// more than the radius. Each side plane is tried on its own: ends beyond
// opposite side planes still leave the middle in view.
Bool FrustumClass::operator()(const Capsule& c) const {
  FrustumLocal a(*this, c.pointD()), b(*this, c.pointU());
  Flt r = c.r;
  if (perspective) {
    if (a.z < -r && b.z < -r) return false;
    if (a.z > range + r && b.z > range + r) return false;
    Flt wx = r / fov_cos.x, wy = r / fov_cos.y;
    Flt ta = fov_tan.x * a.z + wx, tb = fov_tan.x * b.z + wx;
    if ((a.x > ta && b.x > tb) || (-a.x > ta && -b.x > tb)) return false;
    ta = fov_tan.y * a.z + wy;
    tb = fov_tan.y * b.z + wy;
    if ((a.y > ta && b.y > tb) || (-a.y > ta && -b.y > tb)) return false;
    return !(mirror && Dist(c, plane[FRUSTUM_MIRROR]) > 0);
  }
  Vec s = size + r;
  if ((a.y > s.y && b.y > s.y) || (-a.y > s.y && -b.y > s.y)) return false;
  if ((a.x > s.x && b.x > s.x) || (-a.x > s.x && -b.x > s.x)) return false;
  if ((a.z > s.z && b.z > s.z) || (-a.z > s.z && -b.z > s.z)) return false;
  return true;
}

Bool FrustumClass::operator()(const Box& b) const {
  Vec e = b.size() * 0.5f;
  return BoxVisible(*this, b.center(), [&](Int k) { return Dot(e, plane_n_abs[k]); });
}
Bool FrustumClass::operator()(const Box& b, const Matrix& m) const { return OrientedBoxVisible(*this, b, m); }
Bool FrustumClass::operator()(const OBox& o) const { return OrientedBoxVisible(*this, o.box, o.matrix); }

Bool FrustumClass::operator()(const Box& b, Bool& fully_inside) const {
  fully_inside = true;
  Vec e = b.size() * 0.5f, c = b.center();
  auto rho = [&](Int k) { return Dot(e, plane_n_abs[k]); };
  FrustumLocal l(*this, c);
  if (perspective) {
    Flt t = rho(FRUSTUM_FAR);
    if (t > l.z) {
      if (l.z < -t) return false;
      fully_inside = false;
    }
    if (l.z > range - t) {
      if (l.z > range + t) return false;
      fully_inside = false;
    }
    // The side pairs: the centre's offset against the plane's offset at its
    // depth, widened by the box's extent along the plane's normal.
    Flt h[2] = {l.x, l.y};
    for (Int axis = 0; axis < 2; axis++) {
      Flt v = fov_tan[axis] * l.z, w0 = rho(FRUSTUM_RIGHT + 2 * axis) / fov_cos[axis],
          w1 = rho(FRUSTUM_LEFT + 2 * axis) / fov_cos[axis];
      if (h[axis] > v - w0) {
        if (h[axis] > v + w0) return false;
        fully_inside = false;
      }
      if (h[axis] < w1 - v) {
        if (h[axis] < -v - w1) return false;
        fully_inside = false;
      }
    }
    if (mirror) {
      Flt r = Dist(c, plane[FRUSTUM_MIRROR]), o = rho(FRUSTUM_MIRROR);
      if (r > -o) {
        if (r > o) return false;
        fully_inside = false;
      }
    }
    return true;
  }
  Flt c3[3] = {Abs(l.y) - size.y, Abs(l.x) - size.x, Abs(l.z) - size.z};
  const Int planes[3] = {FRUSTUM_TOP, FRUSTUM_RIGHT, FRUSTUM_FAR};
  for (Int i = 0; i < 3; i++) {
    Flt t = rho(planes[i]);
    if (c3[i] > -t) {
      if (c3[i] > t) return false;
      fully_inside = false;
    }
  }
  return true;
}

Bool FrustumClass::operator()(const Shape& s) const {
  switch (s.type) {
    case SHAPE_POINT: return (*this)(s.point);
    case SHAPE_BOX: return (*this)(s.box);
    case SHAPE_OBOX: return (*this)(s.obox);
    case SHAPE_BALL: return (*this)(s.ball);
    case SHAPE_CAPSULE: return (*this)(s.capsule);
    default: return false;
  }
}

Bool FrustumClass::operator()(const Shape* shapes, Int n) const {
  if (shapes)
    for (Int i = n - 1; i >= 0; i--)
      if ((*this)(shapes[i])) return true;
  return false;
}

// --- two frustums -----------------------------------------------------------------------------------
namespace {
// An edge of a crossing a plane of b at a point that b holds (taken a little
// inside b, so that the crossing of b's own boundary counts).
Bool EdgesCut(const FrustumClass& a, const FrustumClass& b) {
  for (Int i = a.edges - 1; i >= 0; i--) {
    Edge e(a.point[a.edge[i].x], a.point[a.edge[i].y]);
    for (Int p = FRUSTUM_NEAR; p >= 0; p--) {
      Vec hit;
      if (Cuts(e, b.plane[p], &hit) && b(hit - b.plane[p].normal * 0.0002f)) return true;
    }
  }
  return false;
}
} // namespace

Bool FrustumClass::cuts(const FrustumClass& f) const { return EdgesCut(*this, f) || EdgesCut(f, *this); }
} // namespace MV
