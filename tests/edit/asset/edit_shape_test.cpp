// Shape editing by mouse: each operation on each kind of shape with Ctrl and
// Shift, under a camera looking along +z (screen right is world +x, screen
// up world +y).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "application/kb_codes.h"
#include "edit/asset/edit_shape.h"
#include "graphics/camera.h"
#include "math/matrix3.h"
#include "math/shape.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::EditShape;
using Edit::ME;

// Every byte of the union zeroed and only the member's bytes written, so that
// shapes compare float by float (a constructed Shape leaves the union's tail
// indeterminate, and copying it would bring that in).
template <typename T> Shape Make(const T& member) {
  Shape s;
  std::memset(static_cast<void*>(&s), 0, sizeof(s));
  s.type = Shape(member).type;
  std::memcpy(static_cast<void*>(&s.point), &member, sizeof(T));
  return s;
}
// The shapes' floats equal within eps (both made by Make and copies of it).
::testing::AssertionResult Same(const Shape& a, const Shape& b, Flt eps = 1e-5f) {
  if (a.type != b.type) return ::testing::AssertionFailure() << "type " << a.type << " vs " << b.type;
  // The union's floats, after the type.
  const size_t at = size_t(reinterpret_cast<const char*>(&a.point) - reinterpret_cast<const char*>(&a));
  constexpr size_t most = sizeof(Shape) / sizeof(Flt);
  const size_t     n = (sizeof(Shape) - at) / sizeof(Flt);
  Flt              fa[most], fb[most];
  std::memcpy(fa, &a.point, n * sizeof(Flt));
  std::memcpy(fb, &b.point, n * sizeof(Flt));
  for (size_t i = 0; i < n; i++)
    if (!(Abs(fa[i] - fb[i]) <= eps))
      return ::testing::AssertionFailure() << "float " << i << ": " << fa[i] << " vs " << fb[i] << "  ("
                                           << Str8(a.asText(true))() << " vs " << Str8(b.asText(true))() << ")";
  return ::testing::AssertionSuccess();
}

const Capsule TheCapsule(0.25f, 2.0f, Vec(1, 0, 0), Vec(0, 1, 0)); // caps at y -0.75 and 0.75
const Tube    TheTube(0.25f, 2.0f, Vec(1, 0, 0), Vec(0, 1, 0));
const Edge    TheEdge(Vec(0, 0, 0), Vec(1, 1, 0));
const Ball    TheBall(0.5f, Vec(0, 1, 0));
const Box     TheBox(Vec(-1, 0, 0), Vec(1, 2, 2)); // centre (0, 1, 1)
const OBox    TheOBox(Box(Vec(-1, -1, -1), Vec(1, 2, 3)), Matrix(Vec(0, 1, 0)));
const Cone    TheCone(0.5f, 0.2f, 1.0f, Vec(0, 0, 0), Vec(0, 1, 0));
const Torus   TheTorus(1.0f, 0.2f, Vec(0, 0, 0), Vec(0, 1, 0));
const Pyramid ThePyramid(0.5f, 1.0f, Vec(0, 1, 0), Vec(0, -1, 0));

class EditShapeTest : public ModelEditorFrame {
 protected:
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Edit::Mode(Edit::MODE_MODEL);
    frame();
    Edit::Viewport4::View& v = ME.view[2];
    v.camera.setSpherical(Vec(0, 0, 0), 0, 0, 0, 4);
    v.setViewportCamera();
  }
};

TEST_F(EditShapeTest, CameraLooksAlongZAndMoveFollowsTheMouse) {
  ASSERT_NEAR(Dist(Cam.matrix.x, Vec(1, 0, 0)), 0, 1e-5f);
  ASSERT_NEAR(Dist(Cam.matrix.y, Vec(0, 1, 0)), 0, 1e-5f);
  ASSERT_NEAR(Dist(Cam.matrix.z, Vec(0, 0, 1)), 0, 1e-5f);
  // A ball at the camera's target stays under the mouse.
  Shape      s = Make(Ball(0.5f, Vec(0, 0, 0)));
  const Vec2 before = PosToScreen(s.ball.pos), d(0.1f, -0.05f);
  EXPECT_TRUE(EditShape(s, d, 0, false, false));
  const Vec2 after = PosToScreen(s.ball.pos);
  EXPECT_NEAR(after.x, before.x + d.x, 1e-4f);
  EXPECT_NEAR(after.y, before.y + d.y, 1e-4f);
  EXPECT_NEAR(s.ball.pos.z, 0, 1e-5f);
  EXPECT_FLOAT_EQ(s.ball.r, 0.5f);
}

TEST_F(EditShapeTest, OperationTable) {
  const Vec2 d(0.2f, 0.1f);
  const Vec  w = ScreenToPosDM(d, Cam.dist); // the world movement under the mouse
  ASSERT_GT(w.x, 0);
  ASSERT_GT(w.y, 0);
  struct Row {
    const char* what;
    Shape       shape;
    Int         op;
    Bool        ctrl, shift;
    Vec2        d;
    std::function<void(Shape&)> expect; // applied to a copy of the shape
  };
  auto turned = [](Flt angle) {
    return [angle](Shape& s) {
      const Vec pos = s.pos();
      Matrix    m;
      m.setPos(-pos);
      Matrix3 r;
      r.setRotate(Vec(0, 0, 1), angle);
      m.mul(r);
      m.move(pos);
      s *= m;
    };
  };
  const Row rows[] = {
      // Move: the whole shape, Shift not slowing it.
      {"ball moves", Make(TheBall), 0, false, false, d, [&](Shape& s) { s.ball.pos += w; }},
      {"ball moves with shift at full speed", Make(TheBall), 0, false, true, d, [&](Shape& s) { s.ball.pos += w; }},
      {"box moves", Make(TheBox), 0, false, false, d, [&](Shape& s) { s.box += w; }},
      {"capsule moves", Make(TheCapsule), 0, false, false, d, [&](Shape& s) { s.capsule.pos += w; }},
      // Ctrl drags the lower cap, Shift the upper one; the other end and the radius stay.
      {"capsule ctrl: lower cap", Make(TheCapsule), 0, true, false, d,
       [&](Shape& s) { s.capsule.set(0.25f, Vec(1, -0.75f, 0) + w, Vec(1, 0.75f, 0)); }},
      {"capsule shift: upper cap", Make(TheCapsule), 0, false, true, d,
       [&](Shape& s) { s.capsule.set(0.25f, Vec(1, -0.75f, 0), Vec(1, 0.75f, 0) + w); }},
      {"capsule ctrl before shift", Make(TheCapsule), 0, true, true, d,
       [&](Shape& s) { s.capsule.set(0.25f, Vec(1, -0.75f, 0) + w, Vec(1, 0.75f, 0)); }},
      {"edge ctrl: first point", Make(TheEdge), 0, true, false, d, [&](Shape& s) { s.edge.p[0] += w; }},
      {"edge shift: second point", Make(TheEdge), 0, false, true, d, [&](Shape& s) { s.edge.p[1] += w; }},
      {"edge ctrl before shift", Make(TheEdge), 0, true, true, d, [&](Shape& s) { s.edge.p[0] += w; }},
      {"edge moves", Make(TheEdge), 0, false, false, d, [&](Shape& s) { s.edge.p[0] += w, s.edge.p[1] += w; }},
      {"tube ctrl moves it whole", Make(TheTube), 0, true, false, d, [&](Shape& s) { s.tube.pos += w; }},
      // Uniform scale about the position: 1 + 0.3, a quarter with Shift,
      // 1 / 1.3 for the opposite movement.
      {"ball scales", Make(TheBall), 1, false, false, d, [](Shape& s) { s.ball.r *= 1.3f; }},
      {"ball scales a quarter with shift", Make(TheBall), 1, false, true, d, [](Shape& s) { s.ball.r *= 1.075f; }},
      {"ball shrinks", Make(TheBall), 1, false, false, -d, [](Shape& s) { s.ball.r /= 1.3f; }},
      {"box scales about its centre", Make(TheBox), 1, false, false, d,
       [](Shape& s) { s.box.set(Vec(0, 1, 1) - Vec(1.3f, 1.3f, 1.3f), Vec(0, 1, 1) + Vec(1.3f, 1.3f, 1.3f)); }},
      {"capsule scales", Make(TheCapsule), 1, false, false, d,
       [](Shape& s) { s.capsule.r *= 1.3f, s.capsule.h *= 1.3f; }},
      {"pyramid scales its height", Make(ThePyramid), 1, false, false, d, [](Shape& s) { s.pyramid.h *= 1.3f; }},
      // Ctrl: by the axes. x moves 0.2 on screen (world x), y 0.1 (world y).
      {"box ctrl per axis", Make(TheBox), 1, true, false, d,
       [](Shape& s) { s.box.set(Vec(-1.2f, 1 - 1.1f, 0), Vec(1.2f, 1 + 1.1f, 2)); }},
      {"box ctrl shift per axis", Make(TheBox), 1, true, true, d,
       [](Shape& s) { s.box.set(Vec(-1.05f, 1 - 1.025f, 0), Vec(1.05f, 1 + 1.025f, 2)); }},
      {"obox ctrl: its local box", Make(TheOBox), 1, true, false, d,
       [](Shape& s) { s.obox.box.set(Vec(-1.2f, -1.1f, -1), Vec(1.2f, 2.2f, 3)); }},
      {"capsule ctrl: radius by x, height by y", Make(TheCapsule), 1, true, false, d,
       [](Shape& s) { s.capsule.r *= 1.2f, s.capsule.h *= 1.1f; }},
      {"tube ctrl: radius by x, height by y", Make(TheTube), 1, true, false, d,
       [](Shape& s) { s.tube.r *= 1.2f, s.tube.h *= 1.1f; }},
      {"ball ctrl: radius by x", Make(TheBall), 1, true, false, d, [](Shape& s) { s.ball.r *= 1.2f; }},
      {"cone ctrl: its lower radius", Make(TheCone), 1, true, false, d, [](Shape& s) { s.cone.r_low *= 1.2f; }},
      {"torus ctrl: its tube radius", Make(TheTorus), 1, true, false, d, [](Shape& s) { s.torus.r *= 1.2f; }},
      {"pyramid ctrl: its scale", Make(ThePyramid), 1, true, false, d, [](Shape& s) { s.pyramid.scale *= 1.2f; }},
      {"edge ctrl scale stays", Make(TheEdge), 1, true, false, d, [](Shape&) {}},
      // Rotate about the camera's forward axis through the position.
      {"box cannot turn", Make(TheBox), 2, false, false, d, [](Shape&) {}},
      {"obox turns", Make(TheOBox), 2, false, false, d, turned(-0.3f)},
      {"obox turns a quarter with shift", Make(TheOBox), 2, false, true, d, turned(-0.075f)},
      {"capsule turns", Make(TheCapsule), 2, false, false, d, turned(-0.3f)},
      {"capsule turns back", Make(TheCapsule), 2, true, false, -d, turned(0.3f)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Shape s = r.shape, expected = r.shape;
    r.expect(expected);
    EXPECT_TRUE(EditShape(s, r.d, r.op, r.ctrl, r.shift));
    EXPECT_TRUE(Same(s, expected));
  }
}

TEST_F(EditShapeTest, StillMouseAndOtherOperationsChangeNothing) {
  const Shape shapes[] = {Make(TheEdge),  Make(TheBox),   Make(TheOBox),  Make(TheBall),   Make(TheCapsule),
                          Make(TheTube),  Make(TheTorus), Make(TheCone),  Make(ThePyramid)};
  for (const Shape& shape : shapes)
    for (Int op = -1; op <= 3; op++)
      for (int mods = 0; mods < 4; mods++) {
        SCOPED_TRACE(std::string(Str8(ShapeTypeName(shape.type))()) + " op " + std::to_string(op) + " mods " +
                     std::to_string(mods));
        const Bool ctrl = mods & 1, shift = mods & 2;
        Shape      s = shape;
        EXPECT_EQ(EditShape(s, Vec2(0, 0), op, ctrl, shift), op >= 0 && op <= 2);
        EXPECT_EQ(std::memcmp(&s, &shape, sizeof(s)), 0);
        if (op < 0 || op > 2) {
          EXPECT_FALSE(EditShape(s, Vec2(0.3f, 0.2f), op, ctrl, shift));
          EXPECT_EQ(std::memcmp(&s, &shape, sizeof(s)), 0);
        }
      }
}

TEST_F(EditShapeTest, TheEditorsOperationAndKeys) {
  // The member reads the editor's operation and the keyboard.
  ME.op(1);
  key(KB_LCTRL, true);
  frame();
  ME.view[2].setViewportCamera();
  Shape capsule = Make(TheCapsule);
  EXPECT_TRUE(ME.editShape(capsule, Vec2(0.2f, 0.1f)));
  EXPECT_NEAR(capsule.capsule.r, 0.3f, 1e-5f);
  EXPECT_NEAR(capsule.capsule.h, 2.2f, 1e-5f);
  key(KB_LCTRL, false);
  frame();
  ME.view[2].setViewportCamera();
  ME.op(3); // select: not a shape edit
  EXPECT_FALSE(ME.editShape(capsule, Vec2(0.2f, 0.1f)));
  EXPECT_NEAR(capsule.capsule.r, 0.3f, 1e-5f);
}
} // namespace
} // namespace model_editor_test
