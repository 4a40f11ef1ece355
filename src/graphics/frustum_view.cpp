// The frustums of the camera's view and the stencil-shadow culling: the
// parts of the frustum that read the display, the camera, the renderer and
// the light being drawn.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "math/shape.h"

namespace MV {
FrustumClass Frustum, FrustumMain, FrustumGrass;

namespace {
void CameraSet() { Frustum.set(); }
// Camera::set() rebuilds the frustums; linked in with the globals above.
[[maybe_unused]] const Bool HookInstalled = (FrustumUpdate = CameraSet, true);
} // namespace

FrustumClass& FrustumClass::set() {
  set(Renderer() == RM_SHADOW ? CurrentViewport.range : D.viewRange());
  if (Renderer() != RM_SHADOW) { // the shadow passes keep the camera's frustums
    FrustumMain = *this;
    FrustumGrass.set(Min(D.grassRange(), D.viewRange()));
  }
  return *this;
}

FrustumClass& FrustumClass::set(Flt range) {
  // A shadow map's frustum is the light's view.
  const DisplayViewport& v = Renderer() == RM_SHADOW ? CurrentViewport : MainViewport;
  Bool persp = v.perspective();
  Vec2 w = v.fov; // orthographic half sizes
  // Camera space first.
  if (persp) {
    Vec2 s = v.fov_sin, c = v.fov_cos;
    plane[0].set(Vec(0, 0, 0), Vec(c.x, 0, -s.x));
    plane[1].set(Vec(0, 0, 0), Vec(-c.x, 0, -s.x));
    plane[2].set(Vec(0, 0, 0), Vec(0, c.y, -s.y));
    plane[3].set(Vec(0, 0, 0), Vec(0, -c.y, -s.y));
  } else {
    plane[0].set(Vec(w.x, 0, 0), Vec(1, 0, 0));
    plane[1].set(Vec(-w.x, 0, 0), Vec(-1, 0, 0));
    plane[2].set(Vec(0, w.y, 0), Vec(0, 1, 0));
    plane[3].set(Vec(0, -w.y, 0), Vec(0, -1, 0));
  }
  plane[4].set(Vec(0, 0, range), Vec(0, 0, 1));
  plane[5].set(Vec(0, 0, v.from), Vec(0, 0, -1));
  for (Int i = FRUSTUM_NEAR; i >= 0; i--) {
    plane[i].pos *= CamMatrix;
    plane[i].normal *= CamMatrix.orn();
  }
  mirror = Renderer.mirror();
  if (mirror) {
    plane[FRUSTUM_MIRROR].set(Renderer.mirrorPlane.pos, -Renderer.mirrorPlane.normal);
    plane_n_abs[FRUSTUM_MIRROR] = Abs(plane[FRUSTUM_MIRROR].normal);
  }
  perspective = persp;
  matrix = CamMatrix;
  if (persp) {
    this->range = range;
    fov_tan = v.fov_tan;
    fov_cos = v.fov_cos;
  } else {
    size.set(w.x, w.y, range * 0.5f);
    matrix.pos += matrix.z * (range * 0.5f); // the middle of the depth range
  }
  setNormalAbs(0, FRUSTUM_NEAR);
  if (persp) setPerspectivePoints();
  else setOrthographicPoints();
  return *this;
}

// --- stencil shadows -----------------------------------------------------------------------------------
namespace {
Bool Outside(const FrustumClass& f, Int p, const Vec& q) { return Dist(q, f.plane[p]) > 0; }

// Directional light: the shadow runs from the object along E; the nearest
// point of the object towards the inside of each plane stands for it.
template <typename Nearest> Bool DirShadow(const FrustumClass& f, Nearest&& nearest) {
  Vec e = CurrentLight.dir.dir * (f.range * 16);
  for (Int p = FRUSTUM_NEAR; p >= 0; p--) {
    Vec q = nearest(f.plane[p].normal);
    if (Outside(f, p, q) && Outside(f, p, q + e)) return false;
  }
  return true;
}

// Point, square and cone lights: the shadow runs from the object away from
// the light up to its range.
template <typename Nearest> Bool LocalShadow(const FrustumClass& f, Nearest&& nearest) {
  Vec l = CurrentLight.pos();
  Flt range = CurrentLight.range();
  for (Int p = FRUSTUM_NEAR; p >= 0; p--) {
    Vec q = nearest(f.plane[p].normal);
    if (!Outside(f, p, q)) continue;
    Vec u = q - l;
    Flt len = u.normalize();
    if (len >= range || Outside(f, p, q + u * (range - len))) return false;
  }
  return true;
}

Bool CornersShadow(const FrustumClass& f, const Vec (&c)[8]) {
  Vec pts[16];
  Int n = 0;
  if (CurrentLight.kind == LIGHT_DIR) {
    Vec e = CurrentLight.dir.dir * (f.range * 16);
    for (Int i = 0; i < 8; i++) {
      pts[n++] = c[i];
      pts[n++] = c[i] + e;
    }
  } else {
    Vec l = CurrentLight.pos();
    Flt range = CurrentLight.range();
    for (Int i = 0; i < 8; i++) {
      pts[n++] = c[i];
      Vec u = c[i] - l;
      if (u.length() < range) {
        u.normalize();
        pts[n++] = l + u * range;
      }
    }
  }
  for (Int p = FRUSTUM_NEAR; p >= 0; p--) {
    Bool all = true;
    for (Int i = 0; i < n && all; i++) all = Outside(f, p, pts[i]);
    if (all) return false;
  }
  return true;
}
} // namespace

Bool FrustumClass::stencilShadow(const Vec& point) const {
  auto nearest = [&](const Vec&) { return point; };
  return CurrentLight.kind == LIGHT_DIR ? DirShadow(*this, nearest) : LocalShadow(*this, nearest);
}

Bool FrustumClass::stencilShadow(const Ball& b) const {
  auto nearest = [&](const Vec& n) { return b.nearest(n); };
  if (CurrentLight.kind == LIGHT_DIR) return DirShadow(*this, nearest);
  return Cuts(CurrentLight.pos(), b) || LocalShadow(*this, nearest);
}

Bool FrustumClass::stencilShadow(const Capsule& c) const {
  auto nearest = [&](const Vec& n) { return c.nearest(n); };
  if (CurrentLight.kind == LIGHT_DIR) return DirShadow(*this, nearest);
  return Cuts(CurrentLight.pos(), c) || LocalShadow(*this, nearest);
}

Bool FrustumClass::stencilShadow(const Box& b) const {
  if (CurrentLight.kind != LIGHT_DIR && Cuts(CurrentLight.pos(), b)) return true;
  Vec c[8];
  b.toCorners(c);
  return CornersShadow(*this, c);
}

Bool FrustumClass::stencilShadow(const OBox& o) const {
  if (CurrentLight.kind != LIGHT_DIR && Cuts(CurrentLight.pos(), o)) return true;
  Vec c[8];
  o.toCorners(c);
  return CornersShadow(*this, c);
}

Bool FrustumClass::stencilShadow(const Box& b, const Matrix& m) const { return stencilShadow(OBox(b, m)); }

Bool FrustumClass::stencilShadow(const Shape& s) const {
  switch (s.type) {
    case SHAPE_POINT: return stencilShadow(s.point);
    case SHAPE_BOX: return stencilShadow(s.box);
    case SHAPE_OBOX: return stencilShadow(s.obox);
    case SHAPE_BALL: return stencilShadow(s.ball);
    case SHAPE_CAPSULE: return stencilShadow(s.capsule);
    default: return false;
  }
}

Bool FrustumClass::stencilShadow(const Shape* shapes, Int n) const {
  if (shapes)
    for (Int i = n - 1; i >= 0; i--)
      if (stencilShadow(shapes[i])) return true;
  return false;
}

Bool StencilShadowTest(const Ball& b) {
  if (CurrentLight.kind != LIGHT_POINT && CurrentLight.kind != LIGHT_SQR && CurrentLight.kind != LIGHT_CONE)
    return false;
  Vec l = CurrentLight.pos(), u = b.pos - l, eye = CamMatrix.pos;
  Flt len = u.normalize();
  if (len <= b.r) return false; // the light is inside the ball
  Flt t = DistPointPlane(eye, l, u);
  if (t < len - b.r) return true; // the camera is nearer to the light than the ball's near side
  Flt k = Sqrt(1 - Sqr(b.r / len)); // the cosine of the shadow cone's half-angle
  return t / Dist(eye, l) < k;
}
} // namespace MV
