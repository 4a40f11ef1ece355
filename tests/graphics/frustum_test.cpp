// The view frustum: building it from the camera, a box and a pyramid; the
// visibility tests against direct plane tests; frustum pairs; the
// stencil-shadow tests.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "graphics_state.h"
#include "math/shape.h"

using namespace MV;

namespace {
class FrustumTest : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    Clean();
  }
  void TearDown() override {
    Clean();
    GraphicsState::TearDown();
  }
  static void Clean() {
    Renderer.mode(RM_SIMPLE).mirror(false);
    CurrentLight = Light();
    D.grassRange(50);
    Camera().set(MatrixIdentity).set();
  }
  // A 90 degree vertical view (tangents 4/3 and 1), range 100, from a
  // turned camera at (1, 2, 3).
  static Matrix Look() {
    Matrix m;
    m.setRotateXY(0.3f, -0.8f).move(Vec(1, 2, 3));
    return m;
  }
  static void SetCamera(const Matrix& m) {
    Camera c;
    c.set(m).set();
  }
};

Bool Same(const FrustumClass& a, const FrustumClass& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// The planes the visibility tests stand for: the right, left, top, bottom and
// far planes, the plane through the eye (perspective; the near distance is
// not used) or the back of the depth range (orthographic), and the mirror
// plane of a perspective frustum.
std::vector<Plane> TestPlanes(const FrustumClass& f) {
  std::vector<Plane> p(f.plane, f.plane + 5);
  Flt back = f.perspective ? 0 : f.size.z;
  p.push_back(Plane(f.matrix.pos - f.matrix.z * back, -f.matrix.z));
  if (f.perspective && f.mirror) p.push_back(f.plane[FRUSTUM_MIRROR]);
  return p;
}

// > 0 when all the points lie outside one plane: over the planes, the largest
// of each plane's smallest point distance.
Flt Separation(const std::vector<Plane>& planes, const Vec* pts, Int n) {
  Flt worst = -1e30f;
  for (const Plane& p : planes) {
    Flt nearest = 1e30f;
    for (Int i = 0; i < n; i++) nearest = Min(nearest, Dist(pts[i], p));
    worst = Max(worst, nearest);
  }
  return worst;
}
// > 0 when a point lies outside some plane, <= 0 when it lies inside all.
Flt Outside(const std::vector<Plane>& planes, const Vec& q) {
  Flt worst = -1e30f;
  for (const Plane& p : planes) worst = Max(worst, Dist(q, p));
  return worst;
}

// Each draw in a statement of its own: the order in which a compiler
// evaluates a call's arguments must not change the sample. The draws go
// last argument first, the order of the sample these tests were tuned on.
struct Rng {
  std::mt19937 g{21};
  Flt operator()(Flt a, Flt b) { return std::uniform_real_distribution<Flt>(a, b)(g); }
  Vec vec(Flt a, Flt b) {
    Flt z = (*this)(a, b), y = (*this)(a, b), x = (*this)(a, b);
    return Vec(x, y, z);
  }
  Vec dir() { Vec v = vec(-1, 1); return v.normalize() > 0.1f ? v : Vec(0, 1, 0); }
};

// --- building ----------------------------------------------------------------------------------------
TEST_F(FrustumTest, CameraSetBuildsTheGlobals) {
  View90();
  SetCamera(Look());
  const FrustumClass& f = Frustum;
  EXPECT_TRUE(f.perspective);
  EXPECT_FALSE(f.mirror);
  EXPECT_EQ(f.range, 100);
  EXPECT_EQ(f.matrix.pos, Look().pos);
  EXPECT_NEAR(f.fov_tan.y, 1, 1e-6f);
  EXPECT_NEAR(f.fov_tan.x, 4 / 3.0f, 1e-5f);
  EXPECT_EQ(f.points, 5);
  EXPECT_EQ(f.edges, 8);
  EXPECT_EQ(f.point[0], Look().pos);
  EXPECT_TRUE(Equal(f.point[2], Vec(f.fov_tan.x * 100, 100, 100) * Look(), 1e-3f));
  // Every corner lies on the planes it belongs to, and inside the others.
  for (Int i = 1; i < 5; i++)
    for (Int p = 0; p < 6; p++) EXPECT_LE(Dist(f.point[i], f.plane[p]), 1e-3f) << i << " " << p;
  EXPECT_NEAR(Dist(f.matrix.pos + f.matrix.z * 0.05f, f.plane[FRUSTUM_NEAR]), 0, 1e-6f); // the near distance
  for (Int p = 0; p < 6; p++) EXPECT_EQ(f.plane_n_abs[p], Abs(f.plane[p].normal));
  EXPECT_TRUE(Same(FrustumMain, Frustum));
  EXPECT_EQ(FrustumGrass.range, 50);
  EXPECT_EQ(FrustumGrass.matrix.pos, Look().pos);
}

TEST_F(FrustumTest, GrassUsesTheSmallerRange) {
  D.grassRange(200);
  Frustum.set();
  EXPECT_EQ(FrustumGrass.range, 100);
  D.grassRange(30);
  Frustum.set();
  EXPECT_EQ(FrustumGrass.range, 30);
  EXPECT_EQ(FrustumMain.range, 100);
}

TEST_F(FrustumTest, ShadowModeChangesFrustumOnly) {
  SetCamera(Look());
  FrustumClass main = FrustumMain, grass = FrustumGrass;
  Renderer.mode(RM_SHADOW);
  Matrix other;
  other.setRotateY(2).move(Vec(-5, 0, 1));
  SetCamera(other);
  EXPECT_EQ(Frustum.matrix.pos, other.pos);
  EXPECT_TRUE(Same(FrustumMain, main));
  EXPECT_TRUE(Same(FrustumGrass, grass));
  // A shadow map's box also leaves them alone.
  Frustum.set(Box(Vec(0, 0, 0), Vec(1, 2, 3)));
  EXPECT_TRUE(Same(FrustumMain, main));
  Renderer.mode(RM_SOLID);
  Frustum.set();
  EXPECT_EQ(FrustumMain.matrix.pos, other.pos);
}

TEST_F(FrustumTest, OrthographicFromTheView) {
  D.viewFov(3, FOV_ORTHO_Y); // half height 3, half width 4
  SetCamera(Look());
  const FrustumClass& f = Frustum;
  EXPECT_FALSE(f.perspective);
  EXPECT_EQ(f.points, 8);
  EXPECT_EQ(f.edges, 12);
  EXPECT_NEAR(f.size.x, 4, 1e-5f);
  EXPECT_EQ(f.size.y, 3);
  EXPECT_EQ(f.size.z, 50);
  EXPECT_TRUE(Equal(f.matrix.pos, Look().pos + Look().z * 50, 1e-4f));
  EXPECT_TRUE(Equal(f.point[0], Vec(-f.size.x, 3, -50) * f.matrix, 1e-4f));
  EXPECT_TRUE(Equal(f.point[6], Vec(f.size.x, -3, 50) * f.matrix, 1e-4f));
  for (Int i = 0; i < 8; i++)
    for (Int p = 0; p < 5; p++) EXPECT_LE(Dist(f.point[i], f.plane[p]), 1e-3f);
}

TEST_F(FrustumTest, OrthographicSetupsKeepThePerspectiveNumbers) {
  FrustumClass f = Frustum; // perspective, from the fixture's camera
  f.set(Box(Vec(0, 0, 0), Vec(2, 4, 6)));
  EXPECT_EQ(f.range, Frustum.range);
  EXPECT_EQ(f.fov_tan, Frustum.fov_tan);
  EXPECT_EQ(f.fov_cos, Frustum.fov_cos);
}

// --- points, balls, capsules, boxes against direct plane tests ---------------------------------------
TEST_F(FrustumTest, SampledShapesAgainstThePlanes) {
  Rng r;
  for (Int view = 0; view < 4; view++) {
    D.viewFov(view < 2 ? 1.2f : 20.0f, view < 2 ? FOV_Y : FOV_ORTHO_Y);
    Renderer.mirror(view % 2 == 1);
    Renderer.mirrorPlane.pos = Look().pos + Look().z * 30;
    Renderer.mirrorPlane.normal = !Vec(0.3f, 1, -0.2f);
    SetCamera(Look());
    const FrustumClass& f = Frustum;
    std::vector<Plane> planes = TestPlanes(f);
    Int visible = 0, hidden = 0;
    for (Int i = 0; i < 3000; i++) {
      Vec c = Look().pos + r.vec(-120, 120);
      // Points.
      Flt out = Outside(planes, c);
      if (Abs(out) > 1e-3f) { EXPECT_EQ(f(c), out <= 0) << view << " point " << i; }
      // Balls: outside when beyond one plane by more than the radius.
      Ball b(r(0.1f, 20), c);
      Flt sep = out - b.r;
      if (Abs(sep) > 1e-3f) { EXPECT_EQ(f(b), sep <= 0) << view << " ball " << i; }
      // Capsules: both ends of the inner segment beyond one plane by more than the radius.
      Vec     end = c + r.vec(-60, 60);
      Capsule k(r(0.1f, 5), c, end);
      Vec ends[2] = {k.pointD(), k.pointU()};
      sep = Separation(planes, ends, 2) - k.r;
      if (Abs(sep) > 1e-2f) { EXPECT_EQ(f(k), sep <= 0) << view << " capsule " << i; }
      // Boxes, plain and oriented: all eight corners beyond one plane.
      Box x(c, c + r.vec(0.1f, 30));
      Vec corners[8];
      x.toCorners(corners);
      sep = Separation(planes, corners, 8);
      if (Abs(sep) > 1e-2f) {
        EXPECT_EQ(f(x), sep <= 0) << view << " box " << i;
        (f(x) ? visible : hidden)++;
      }
      Bool inside;
      EXPECT_EQ(f(x, inside), f(x)) << view << " box " << i;
      Flt deepest = -1e30f; // the corner nearest to leaving
      for (const Vec& q : corners) deepest = Max(deepest, Outside(planes, q));
      if (Abs(deepest) > 1e-2f && f(x)) { EXPECT_EQ(inside, deepest <= 0) << view << " box " << i; }
      Matrix m;
      Flt angle = r(-3, 3);
      Vec axis  = r.dir();
      m.setRotate(axis, angle).move(c);
      OBox o(Box(Vec(0, 0, 0), r.vec(0.1f, 30)), m);
      o.toCorners(corners);
      sep = Separation(planes, corners, 8);
      if (Abs(sep) > 1e-2f) {
        EXPECT_EQ(f(o), sep <= 0) << view << " obox " << i;
        EXPECT_EQ(f(o.box, o.matrix), sep <= 0) << view << " obox " << i;
      }
    }
    EXPECT_GT(visible, 100) << view;
    EXPECT_GT(hidden, 100) << view;
  }
}

TEST_F(FrustumTest, PerspectiveEdgeCases) {
  View90(); // tangents 4/3 and 1 from the origin along +z
  Frustum.set();
  const FrustumClass& f = Frustum;
  EXPECT_TRUE(f(Vec(0, 10, 10)));         // exactly on the top plane
  EXPECT_TRUE(f(Vec(0, 0, 0)));           // the eye
  EXPECT_FALSE(f(Vec(0, 0, -0.01f)));     // behind the eye
  EXPECT_TRUE(f(Vec(0, 0, 0.01f)));       // nearer than the near distance 0.05
  EXPECT_FALSE(f(Vec(0, 0, 100.5f)));     // beyond the range
  EXPECT_TRUE(f(Ball(1, Vec(0, 0, -0.5f))));  // behind the eye by less than the radius
  EXPECT_FALSE(f(Ball(1, Vec(0, 0, -1.5f))));
  // A capsule across the whole view, both ends beyond opposite side planes.
  Capsule across(0.1f, Vec(-200, 0, 10), Vec(200, 0, 10));
  EXPECT_TRUE(f(across));
  EXPECT_FALSE(f(across + Vec(0, 0, -20))); // the same behind the eye
  Capsule up_across(0.1f, Vec(0, -200, 10), Vec(0, 200, 10));
  EXPECT_TRUE(f(up_across));
  // Boxes with the inside report.
  Bool inside = false;
  EXPECT_TRUE(f(Box(1, Vec(0, 0, 10)), inside));
  EXPECT_TRUE(inside);
  EXPECT_TRUE(f(Box(1, Vec(0, 0, 100)), inside)); // across the far plane
  EXPECT_FALSE(inside);
  EXPECT_FALSE(f(Box(1, Vec(0, 0, 102)), inside));
  EXPECT_TRUE(f(Box(1, Vec(0, 0, 0)), inside)); // around the eye
  EXPECT_FALSE(inside);
}

TEST_F(FrustumTest, OrthographicEdgeCasesAndCapsules) {
  D.viewFov(2, FOV_ORTHO_Y);
  Frustum.set(); // x within 8/3, y within 2, z from 0 to 100
  const FrustumClass& f = Frustum;
  EXPECT_TRUE(f(Vec(0, 2, 50)));
  EXPECT_FALSE(f(Vec(0, 2.01f, 50)));
  EXPECT_TRUE(f(Vec(0, 0, 0)));
  EXPECT_FALSE(f(Vec(0, 0, -0.01f)));
  EXPECT_TRUE(f(Capsule(0.1f, Vec(-50, 0, 10), Vec(50, 0, 10))));
  EXPECT_TRUE(f(Capsule(0.1f, Vec(0, 0, -50), Vec(0, 0, 150))));
  EXPECT_FALSE(f(Capsule(0.1f, Vec(-50, 3, 10), Vec(50, 3, 10))));
  Bool inside;
  EXPECT_TRUE(f(Box(0.5f, Vec(0, 0, 50)), inside));
  EXPECT_TRUE(inside);
  EXPECT_TRUE(f(Box(0.5f, Vec(0, 2, 50)), inside));
  EXPECT_FALSE(inside);
}

TEST_F(FrustumTest, MirrorPlane) {
  View90();
  Renderer.mirror(true);
  Renderer.mirrorPlane.pos = Vec(0, -1, 0);
  Renderer.mirrorPlane.normal = Vec(0, 1, 0); // the reflected world lies above it
  Frustum.set();
  EXPECT_TRUE(Frustum.mirror);
  EXPECT_TRUE(Equal(Frustum.plane[FRUSTUM_MIRROR].normal, Vec(0, -1, 0)));
  Vec below(0, -3, 10); // in view, on the outer side of the mirror plane
  EXPECT_FALSE(Frustum(below));
  EXPECT_TRUE(Frustum(Vec(0, 3, 10)));
  EXPECT_FALSE(Frustum(Ball(1, below)));
  EXPECT_TRUE(Frustum(Ball(3, below)));
  EXPECT_FALSE(Frustum(Box(0.5f, below)));
  EXPECT_FALSE(Frustum(Capsule(0.5f, below, below + Vec(1, 0, 0))));
  // An orthographic frustum does not consult it.
  D.viewFov(5, FOV_ORTHO_Y);
  Frustum.set();
  EXPECT_TRUE(Frustum.mirror);
  EXPECT_TRUE(Frustum(below));
}

// --- boxes and pyramids of shadow maps -------------------------------------------------------------------
TEST_F(FrustumTest, BoxFrustum) {
  Box b(Vec(-1, 2, 3), Vec(4, 6, 5));
  FrustumClass f;
  f.set(b);
  EXPECT_FALSE(f.perspective);
  EXPECT_FALSE(f.mirror);
  EXPECT_EQ(f.size, Vec(2.5f, 2, 1));
  EXPECT_EQ(f.matrix.pos, b.center());
  EXPECT_EQ(f.point[0], Vec(-1, 6, 3));
  EXPECT_EQ(f.point[2], Vec(4, 2, 3));
  EXPECT_EQ(f.point[7], Vec(-1, 2, 5));
  Rng r;
  for (Int i = 0; i < 2000; i++) {
    Vec p = r.vec(-3, 8);
    if (Dist(p, b) < 1e-3f && !Cuts(p, b)) continue;
    Box shrunk = b;
    shrunk.extend(-1e-3f);
    if (Cuts(p, b) && !Cuts(p, shrunk)) continue; // on the surface
    EXPECT_EQ(f(p), Cuts(p, b)) << i;
    Box small(p, p + r.vec(0.1f, 1));
    EXPECT_EQ(f(small), Cuts(small, b)) << i;
  }
}

TEST_F(FrustumTest, PyramidFrustum) {
  Pyramid p(0.5f, 10, Vec(1, 2, 3), !Vec(1, 0.5f, -0.3f));
  FrustumClass f;
  f.set(p);
  EXPECT_TRUE(f.perspective);
  EXPECT_EQ(f.range, 10);
  EXPECT_EQ(f.fov_tan, Vec2(0.5f, 0.5f));
  EXPECT_NEAR(f.fov_cos.x, 1 / Sqrt(1.25f), 1e-6f);
  Vec corners[5];
  p.toCorners(corners);
  for (Int i = 0; i < 5; i++) EXPECT_TRUE(Equal(f.point[i], corners[i], 1e-4f)) << i;
  Rng r;
  Int in = 0;
  for (Int i = 0; i < 3000; i++) {
    Vec q = p.pos + r.vec(-12, 12);
    // Away from the surface: compare with the pyramid's own test on shrunk and grown pyramids.
    Bool inside = Cuts(q, p);
    if (inside && !Cuts(q, Pyramid(0.5f * 0.99f, 10 * 0.99f, p.pos + p.dir * 0.05f, p.dir))) continue;
    if (!inside && Cuts(q, Pyramid(0.5f * 1.01f, 10.1f, p.pos - p.dir * 0.05f, p.dir))) continue;
    EXPECT_EQ(f(q), inside) << i;
    in += inside;
  }
  EXPECT_GT(in, 20);
}

// --- two frustums -------------------------------------------------------------------------------------
TEST_F(FrustumTest, Cuts) {
  FrustumClass a, b, c, far_away, small;
  a.set(Box(Vec(0, 0, 0), Vec(4, 4, 4)));
  b.set(Box(Vec(2, 2, 2), Vec(6, 6, 6)));
  c.set(Pyramid(0.3f, 10, Vec(2, 2, -5), Vec(0, 0, 1))); // pierces a
  far_away.set(Box(Vec(100, 0, 0), Vec(101, 1, 1)));
  small.set(Box(Vec(1, 1, 1), Vec(2, 2, 2))); // wholly inside a
  EXPECT_TRUE(a.cuts(b));
  EXPECT_TRUE(b.cuts(a));
  EXPECT_TRUE(a.cuts(c));
  EXPECT_TRUE(c.cuts(a));
  EXPECT_FALSE(a.cuts(far_away));
  EXPECT_FALSE(far_away.cuts(c));
  EXPECT_FALSE(a.cuts(small)); // containment is not a crossing
  EXPECT_FALSE(small.cuts(a));
  View90();
  Frustum.set();
  FrustumClass seen;
  seen.set(Box(Vec(-1, -1, 50), Vec(1, 1, 150))); // across the far plane
  EXPECT_TRUE(Frustum.cuts(seen));
}

// --- shapes -------------------------------------------------------------------------------------------
TEST_F(FrustumTest, ShapeForms) {
  View90();
  Frustum.set();
  Vec in(0, 0, 10), out(0, 0, -10);
  struct Row { Shape s; Bool want; } rows[] = {
      {Shape(in), true},
      {Shape(out), false},
      {Shape(Box(1, in)), true},
      {Shape(Box(1, out)), false},
      {Shape(OBox(Box(1, Vec(0, 0, 0)), Matrix(in))), true},
      {Shape(OBox(Box(1, Vec(0, 0, 0)), Matrix(out))), false},
      {Shape(Ball(1, in)), true},
      {Shape(Ball(1, out)), false},
      {Shape(Capsule(1, in, in + Vec(1, 0, 0))), true},
      {Shape(Capsule(1, out, out + Vec(1, 0, 0))), false},
      {Shape(Tube(1, 2, in, Vec(0, 1, 0))), false}, // kinds without a test
      {Shape(Edge(in, in + Vec(1, 0, 0))), false},
      {Shape(Plane(in, Vec(0, 1, 0))), false},
      {Shape(), false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Frustum(r.s), r.want) << r.s.type;
    EXPECT_EQ(Frustum(&r.s, 1), r.want) << r.s.type;
  }
  Shape list[3] = {Shape(out), Shape(Ball(1, out)), Shape(in)};
  EXPECT_TRUE(Frustum(list, 3));
  EXPECT_FALSE(Frustum(list, 2));
  EXPECT_FALSE(Frustum(list, 0));
  EXPECT_FALSE(Frustum(static_cast<const Shape*>(nullptr), 3));
}

// --- stencil shadows -------------------------------------------------------------------------------------
TEST_F(FrustumTest, StencilShadowDirectional) {
  View90();
  Frustum.set(); // looking along +z from the origin, range 100
  CurrentLight = Light(LightDir(Vec(0, 0, 1), Vec(1, 1, 1), 0, 0, 0)); // shining along +z
  Vec behind(0, 0, -10);
  EXPECT_FALSE(Frustum(behind));
  EXPECT_TRUE(Frustum.stencilShadow(behind)); // its shadow runs into the view
  EXPECT_TRUE(Frustum.stencilShadow(Ball(1, behind)));
  EXPECT_TRUE(Frustum.stencilShadow(Capsule(1, behind, behind + Vec(1, 0, 0))));
  EXPECT_TRUE(Frustum.stencilShadow(Box(1, behind)));
  EXPECT_TRUE(Frustum.stencilShadow(OBox(Box(1, Vec(0, 0, 0)), Matrix(behind))));
  CurrentLight.dir.dir.set(0, 0, -1); // shining away from the view
  EXPECT_FALSE(Frustum.stencilShadow(behind));
  EXPECT_FALSE(Frustum.stencilShadow(Ball(1, behind)));
  EXPECT_FALSE(Frustum.stencilShadow(Capsule(1, behind, behind + Vec(1, 0, 0))));
  EXPECT_FALSE(Frustum.stencilShadow(Box(1, behind)));
  EXPECT_FALSE(Frustum.stencilShadow(Box(1, Vec(0, 0, 0)), Matrix(behind)));
  EXPECT_TRUE(Frustum.stencilShadow(Vec(0, 0, 10))); // in view
  // Beside the view, the shadow falling sideways away from it.
  CurrentLight.dir.dir.set(1, 0, 0);
  Vec right(300, 0, 10);
  EXPECT_FALSE(Frustum.stencilShadow(Ball(1, right)));
  CurrentLight.dir.dir.set(-1, 0, 0);
  EXPECT_TRUE(Frustum.stencilShadow(Ball(1, right)));
  Shape shapes[2] = {Shape(Ball(1, right)), Shape(Torus(1, 0.1f, right, Vec(0, 1, 0)))};
  EXPECT_TRUE(Frustum.stencilShadow(shapes, 2));
  EXPECT_FALSE(Frustum.stencilShadow(shapes[1]));
}

TEST_F(FrustumTest, StencilShadowPointLight) {
  View90();
  Frustum.set();
  CurrentLight = Light(LightSqr(30, Vec(0, 0, -20), Vec(1, 1, 1), 0, 0)); // behind the eye, range 30
  Vec behind(0, 0, -10);
  EXPECT_TRUE(Frustum.stencilShadow(behind)); // pushed out to z = 10
  EXPECT_TRUE(Frustum.stencilShadow(Ball(1, behind)));
  EXPECT_TRUE(Frustum.stencilShadow(Box(1, behind)));
  EXPECT_FALSE(Frustum.stencilShadow(Vec(0, 0, -25))); // on the far side of the light
  EXPECT_FALSE(Frustum.stencilShadow(Box(1, Vec(0, 0, -25))));
  // Beyond the light's range.
  EXPECT_FALSE(Frustum.stencilShadow(Ball(1, Vec(0, 40, -10))));
  // The shadow ends before the view: the light's range runs out first.
  CurrentLight.sqr.range = 12;
  EXPECT_FALSE(Frustum.stencilShadow(behind));
  EXPECT_FALSE(Frustum.stencilShadow(Box(1, behind)));
  // The light inside the object: its shadow is everywhere.
  EXPECT_TRUE(Frustum.stencilShadow(Ball(1, Vec(0, 0, -20.5f))));
  EXPECT_TRUE(Frustum.stencilShadow(Box(1, Vec(0, 0, -20.5f))));
  EXPECT_TRUE(Frustum.stencilShadow(Capsule(1, Vec(0, 0, -20.5f), Vec(0, 0, -25))));
  EXPECT_TRUE(Frustum.stencilShadow(OBox(Box(1, Vec(0, 0, 0)), Matrix(Vec(0, 0, -20.5f)))));
}

TEST_F(FrustumTest, StencilShadowTest) {
  Ball b(1, Vec(0, 0, 10));
  CurrentLight = Light(LightDir(Vec(0, 0, 1), Vec(1, 1, 1), 0, 0, 0));
  EXPECT_FALSE(StencilShadowTest(b)); // directional lights never
  CurrentLight = Light(LightPoint(100, Vec(0, 0, 0), Vec(1, 1, 1), 0, 0));
  EXPECT_FALSE(StencilShadowTest(Ball(1, Vec(0, 0, 0.5f)))); // the light inside the ball
  SetCamera(Matrix(Vec(0, 0, -5)));
  EXPECT_TRUE(StencilShadowTest(b)); // the camera nearer to the light
  SetCamera(Matrix(Vec(0, 0.1f, 30)));
  EXPECT_FALSE(StencilShadowTest(b)); // inside the shadow cone behind the ball
  SetCamera(Matrix(Vec(0, 20, 30)));
  EXPECT_TRUE(StencilShadowTest(b)); // behind the ball, outside its shadow
  CurrentLight = Light();
  EXPECT_FALSE(StencilShadowTest(b));
}
} // namespace
