// The Physics mode: shapes sized to the mesh or the selected part, convex
// hulls with their vertex limits, triangle-mesh bodies, the two failure
// messages, copy and delete, and picking and dragging parts by mouse and
// touch in a view looking along +z at the origin.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "application/kb_codes.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "edit/asset/phys_mode.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "gui/msg_box.h"
#include "math/shape.h"
#include "mesh/mesh_base.h"
#include "model_editor_view_menus.h"
#include "platform/physx/harness.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::MEUndo;
using Edit::ModelEditor;
namespace C = Edit::PhysCmd;

// One part holding a box from min to max (flat boxes too).
void BoxMesh(const Vec& min, const Vec& max) {
  ME.mesh.create(1);
  ME.mesh.parts[0].base.create(Box(min, max));
  // The part was filled directly, so the mesh's own box is recomputed here; the commands that size
  // a shape to the whole mesh depend on it being current.
  ME.mesh.setBox();
}
// One part of vertexes only, no faces.
void PointsMesh(std::initializer_list<Vec> points) {
  ME.mesh.create(1);
  MeshBase& b = ME.mesh.parts[0].base;
  // Only the vertex count is non-zero, which gives the convex and triangle-mesh commands a part
  // with positions but nothing to build a surface from.
  b.create(Int(points.size()), 0, 0, 0, 0);
  Int i = 0;
  for (const Vec& p : points) b.vtx.pos(i++) = p;
  ME.mesh.setBox();
}
// A round part of many vertexes.
void DenseMesh() {
  ME.mesh.create(1);
  ME.mesh.parts[0].base.create(Ball(1, Vec(0, 0, 0)), 0, 8);
  ME.mesh.setBox();
}
// Converts the physics part back into a plain mesh and counts its vertexes, so a hull's size is
// checked without reading the cooked data.
Int HullVtxs(const PhysPart& p) {
  MeshBase m;
  m.create(p);
  return m.vtxs();
}
// Absolute tolerance in world units, meant for the positions near the origin that these tests use.
bool Near(const Vec& a, const Vec& b) { return Dist(a, b) < 1e-4f; }

class PhysModeTest : public ModelEditorViewFrame {
 protected:
  // The base hooks go in first, so that the Physics mode's own are the ones left in place.
  void hooks() override {
    ModelEditorViewFrame::hooks();
    Edit::InstallPhysicsMode();
  }
  // Puts every test in the same state: the model editor in Physics mode, operation 0 and a known
  // camera in view 2. The frames in between let each mode change take effect before the next step
  // relies on it.
  void SetUp() override {
    ModelEditorViewFrame::SetUp();
    Edit::Mode(Edit::MODE_MODEL);
    frame();
    ME.mode(ModelEditor::PHYSICS);
    ME.op(0);
    // Target at the origin, all angles zero, distance 4: the eye is at z = -4, so world x and y
    // offsets show up as plain screen offsets.
    ME.view[2].camera.setSpherical(Vec(0, 0, 0), 0, 0, 0, 4);
    frame();
    Edit::PhysDragging = false;
  }
  void TearDown() override {
    // Buttons, touches and the drag flag outlive the fixture's own members, so a test that stops
    // halfway through a drag would otherwise pass them on to the next one.
    button(0, false), button(1, false);
    Touches.clear();
    Edit::PhysDragging = false;
    ModelEditorViewFrame::TearDown();
  }
  // A fresh start: no body, no selection, no snapshot, nothing unsaved.
  static void Fresh() {
    ME.phys.del();
    // Both part indexes and the mesh part index go back to -1, meaning none. A test that wants a
    // selection must therefore set it after this call.
    ME.selectedPhysPart = ME.litPhysPart = -1;
    ME.selectedPart = -1;
    ME.physChanged = false;
    MEUndo.del();
  }
  static Vec2 OnScreen(const Vec& p) {
    // PosToScreen projects through the active camera, so view 2's has to be set first. It stays
    // active after the call.
    ME.view[2].setViewportCamera();
    return PosToScreen(p);
  }
  // Every message box closed, its request gone.
  void noMessages() {
    // The frame runs first, so that requests still waiting are dealt with before the boxes are
    // deleted. A failed ASSERT here leaves only this helper, not the test that called it.
    frame();
    MsgBoxesDel();
    ASSERT_EQ(MsgRequests(), 0);
  }
  // Counts the messages titled "Error" with exactly this text, so a test can tell one report from
  // none or from a repeated one.
  static size_t Messages(CChar* text) {
    size_t n = 0;
    for (const auto& m : messages())
      if (m.first == "Error" && m.second == Utf8(Str(text))) n++;
    return n;
  }
};

TEST_F(PhysModeTest, ShapesAreSizedToTheReferenceBox) {
  // Each row builds a mesh, picks a mesh part or none (-1), runs one command and names the shape
  // expected. The ball's radius is half the diagonal of its box: for a unit cube sqrt(3 * 0.5 *
  // 0.5) = 0.8660254. Capsule and tube take a quarter of the height as radius: height 1 gives
  // 0.25, and a flat mesh raised to 0.1 gives 0.025.
  struct Row {
    const char*                what;
    std::function<void()>      mesh;
    Int                        part; // selected
    void (*command)();
    Shape                      expect;
  };
  const Row rows[] = {
      {"a flat mesh's box is 0.1 high", [] { BoxMesh(Vec(-1, 0, -1), Vec(1, 0, 1)); }, -1, C::AddBox,
       Shape(OBox(Box(Vec(-1, -0.05f, -1), Vec(1, 0.05f, 1)), Matrix(1.0f)))},
      {"the mesh's box over both parts", [] { MakeMesh(2); }, -1, C::AddBox,
       Shape(OBox(Box(Vec(-0.5f, -0.5f, -0.5f), Vec(2.5f, 0.5f, 0.5f)), Matrix(1.0f)))},
      {"the selected part's ball", [] { MakeMesh(2); }, 1, C::AddBall, Shape(Ball(0.8660254f, Vec(2, 0, 0)))},
      {"a single point's ball is 0.05 wide", [] { PointsMesh({Vec(1, 2, 3)}); }, -1, C::AddBall,
       Shape(Ball(0.05f, Vec(1, 2, 3)))},
      {"a capsule a quarter as wide as high", [] { MakeMesh(2); }, -1, C::AddCapsule,
       Shape(Capsule(0.25f, 1, Vec(1, 0, 0), Vec(0, 1, 0)))},
      {"a flat mesh's tube is 0.1 high", [] { BoxMesh(Vec(-1, 0, -1), Vec(1, 0, 1)); }, -1, C::AddTube,
       Shape(Tube(0.025f, 0.1f, Vec(0, 0, 0), Vec(0, 1, 0)))},
      {"a part past the parts is no selection", [] { MakeMesh(2); }, 5, C::AddTube,
       Shape(Tube(0.25f, 1, Vec(1, 0, 0), Vec(0, 1, 0)))},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Fresh();
    r.mesh();
    // Set after Fresh, which clears it. Index 5 with two parts must give the same tube as -1
    // would, centred at x = 1 between both parts.
    ME.selectedPart = r.part;
    r.command();
    ASSERT_EQ(ME.phys.parts.elms(), 1);
    const PhysPart& p = ME.phys.parts[0];
    EXPECT_EQ(p.type(), PHYS_SHAPE);
    EXPECT_FLOAT_EQ(p.density, 1);
    // The type is asserted before the texts are compared, because the fields that matter differ
    // from one shape type to the next.
    ASSERT_EQ(p.shape.type, r.expect.type);
    EXPECT_EQ(Str8(p.shape.asText(true)), Str8(r.expect.asText(true)));
    EXPECT_TRUE(MEUndo.valid && ME.physChanged);
  }
}

TEST_F(PhysModeTest, ConvexBodiesStandAloneAndRefuseCopies) {
  Fresh();
  MakeMesh(1);
  C::AddBox();
  C::ConvexMax(); // replaces the box
  ASSERT_EQ(ME.phys.parts.elms(), 1);
  EXPECT_EQ(ME.phys.parts[0].type(), PHYS_CONVEX);
  // The part is a box, so its hull keeps just the 8 corners.
  EXPECT_EQ(HullVtxs(ME.phys.parts[0]), 8);
  EXPECT_TRUE(Edit::PhysComplex());

  // Copy refused, not even a snapshot taken.
  ME.selectedPhysPart = 0;
  // The commands above left a snapshot and the changed flag behind; both are cleared so that
  // anything found after the copy was caused by the copy.
  MEUndo.del();
  ME.physChanged = false;
  C::CopySelected();
  EXPECT_EQ(ME.phys.parts.elms(), 1);
  EXPECT_FALSE(MEUndo.valid || ME.physChanged);

  // A shape empties the complex body; then shapes add up and copy.
  C::AddBall();
  ASSERT_EQ(ME.phys.parts.elms(), 1);
  EXPECT_EQ(ME.phys.parts[0].shape.type, SHAPE_BALL);
  // Index 0 was selected and named the hull that is now gone, so the selection has to be dropped
  // with it.
  EXPECT_EQ(ME.selectedPhysPart, -1);
  C::AddBox();
  ME.selectedPhysPart = -1;
  ME.litPhysPart = 0; // nothing selected: the part under the cursor
  C::CopySelected();
  ASSERT_EQ(ME.phys.parts.elms(), 3);
  // A copy goes to the end of the list. The body was ball, box; copying part 0 makes ball, box,
  // ball, and copying part 1 next adds a box at index 3.
  EXPECT_EQ(ME.phys.parts[2].shape.type, SHAPE_BALL);
  ME.selectedPhysPart = 1;
  C::CopySelected();
  ASSERT_EQ(ME.phys.parts.elms(), 4);
  EXPECT_EQ(ME.phys.parts[3].shape.type, SHAPE_OBOX);

  // The triangle mesh replaces everything too.
  C::CreateMesh();
  ASSERT_EQ(ME.phys.parts.elms(), 1);
  EXPECT_EQ(ME.phys.parts[0].type(), PHYS_MESH);
  EXPECT_EQ(Messages(Edit::PhysMeshFailed), 0u);
}

TEST_F(PhysModeTest, ConvexVertexLimits) {
  struct Row {
    void (*command)();
    Int limit;
  };
  const Row rows[] = {{C::Convex16, 16}, {C::Convex32, 32}, {C::Convex64, 64}, {C::Convex128, 128}};
  Fresh();
  DenseMesh();
  C::ConvexMax();
  ASSERT_EQ(ME.phys.parts.elms(), 1);
  const Int all = HullVtxs(ME.phys.parts[0]);
  // The unlimited hull must exceed the largest limit, otherwise the rows below could pass without
  // any limit being applied.
  EXPECT_GT(all, 128);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.limit);
    r.command();
    ASSERT_EQ(ME.phys.parts.elms(), 1);
    EXPECT_EQ(ME.phys.parts[0].type(), PHYS_CONVEX);
    const Int n = HullVtxs(ME.phys.parts[0]);
    EXPECT_LE(n, r.limit);
    // The lower bound catches a hull that meets its limit by collapsing to almost nothing.
    EXPECT_GE(n, 8);
  }
  // A limit above the mesh's vertex count: the whole hull.
  BoxMesh(Vec(0, 0, 0), Vec(1, 2, 3));
  C::Convex128();
  ASSERT_EQ(ME.phys.parts.elms(), 1);
  EXPECT_EQ(HullVtxs(ME.phys.parts[0]), 8);
  // The selected part alone.
  MakeMesh(2);
  ME.selectedPart = 1;
  C::Convex16();
  Box box;
  ASSERT_TRUE(ME.phys.getBox(box));
  // Part 1 spans x from 1.5 to 2.5. A hull over both parts would start at x = -0.5, so the minimum
  // shows that the other part was left out.
  EXPECT_TRUE(Near(box.min, Vec(1.5f, -0.5f, -0.5f)));
  EXPECT_TRUE(Near(box.max, Vec(2.5f, 0.5f, 0.5f)));
}

TEST_F(PhysModeTest, FailuresLeaveAnEmptyBodyThatUndoRestores) {
  // Each row prepares a mesh or a forced cooking failure, then runs a command that must end with
  // an empty body. The message column tells which of the two texts is expected, or null for
  // silence.
  struct Row {
    const char*           what;
    std::function<void()> prepare;
    void (*command)();
    const char*           message; // null: none, the body empty
  };
  const Row rows[] = {
      {"a single point has no hull", [] { PointsMesh({Vec(1, 1, 1)}); }, C::ConvexMax, "convex"},
      {"a hull of a single point with a limit", [] { PointsMesh({Vec(1, 1, 1)}); }, C::Convex16, "convex"},
      {"cooking the hull fails",
       [] {
         MakeMesh(1);
         // Armed after the mesh is made and directly before the command, so that no setup step
         // uses up the failure.
         Platform::PhysX::Harness::FailNth("NxCookConvexMesh");
       },
       C::Convex32, "convex"},
      {"a part without faces", [] { PointsMesh({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)}); }, C::CreateMesh, "mesh"},
      {"cooking the mesh fails",
       [] {
         MakeMesh(1);
         Platform::PhysX::Harness::FailNth("NxCookTriangleMesh");
       },
       C::CreateMesh, "mesh"},
      {"no parts: no hull and no message", [] { ME.mesh.del(); }, C::ConvexMax, nullptr},
      {"no parts: no mesh and no message", [] { ME.mesh.del(); }, C::CreateMesh, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Fresh();
    MakeMesh(1);
    C::AddBall(); // the body before
    // The flag is cleared before the command takes its snapshot, which is why the undo below is
    // expected to bring back both the ball and an unchanged state.
    ME.physChanged = false;
    MEUndo.del();
    noMessages();
    r.prepare();
    r.command();
    EXPECT_EQ(ME.phys.parts.elms(), 0);
    EXPECT_TRUE(ME.physChanged);
    // The comparison turns into 1 or 0, so each row checks that its own message came once and that
    // the other did not come at all.
    EXPECT_EQ(Messages(Edit::PhysConvexFailed), size_t(r.message && std::string(r.message) == "convex"));
    EXPECT_EQ(Messages(Edit::PhysMeshFailed), size_t(r.message && std::string(r.message) == "mesh"));
    EXPECT_EQ(MsgRequests(), r.message ? 1 : 0);
    MEUndo.undo();
    ASSERT_EQ(ME.phys.parts.elms(), 1);
    EXPECT_EQ(ME.phys.parts[0].shape.type, SHAPE_BALL);
    EXPECT_FALSE(ME.physChanged);
  }
}

TEST_F(PhysModeTest, DeleteTheSelectedElseTheLitPart) {
  Fresh();
  MakeMesh(1);
  C::AddBox();
  C::AddBall();
  C::AddTube();
  MEUndo.del();
  C::DeleteSelected(); // nothing selected or lit: nothing at all
  EXPECT_EQ(ME.phys.parts.elms(), 3);
  EXPECT_FALSE(MEUndo.valid);
  ME.litPhysPart = 1;
  C::DeleteSelected();
  ASSERT_EQ(ME.phys.parts.elms(), 2);
  // The parts were box, ball, tube. With index 1 removed the tube moves down from 2 to 1, so an
  // index kept from before would name another part; the lit index is reset for that reason.
  EXPECT_EQ(ME.phys.parts[1].shape.type, SHAPE_TUBE);
  EXPECT_EQ(ME.litPhysPart, -1);
  EXPECT_TRUE(MEUndo.valid);
  ME.selectedPhysPart = 1;
  ME.litPhysPart = 0; // the selection wins
  C::DeleteSelected();
  ASSERT_EQ(ME.phys.parts.elms(), 1);
  // Selected 1 was the tube and lit 0 the box. The box remaining proves that the selected part was
  // the one deleted.
  EXPECT_EQ(ME.phys.parts[0].shape.type, SHAPE_OBOX);
  EXPECT_EQ(ME.selectedPhysPart, -1);
}

TEST_F(PhysModeTest, PickTheNearestShapeTheRayCrosses) {
  Fresh();
  ME.phys.parts.New().create(Ball(0.3f, Vec(0, 0, 0)));
  ME.phys.parts.New().create(Ball(0.3f, Vec(0.25f, 0, 0)));
  ME.phys.parts.New().create(Ball(0.3f, Vec(2, 0, 0)));
  MakeMesh(1);
  ME.phys.parts.New().createConvex(static_cast<const MeshLod&>(ME.mesh)); // never picked
  const Vec2 a = OnScreen(Vec(0, 0, 0)), b = OnScreen(Vec(0.25f, 0, 0));
  EXPECT_EQ(Edit::PhysPick(a), 0);
  EXPECT_EQ(Edit::PhysPick(b), 1);
  // Off the centre of ball 2 but inside its radius of 0.3, so the hit depends on the shape's
  // surface and not on its centre.
  EXPECT_EQ(Edit::PhysPick(OnScreen(Vec(2.2f, 0, 0))), 2);
  EXPECT_EQ(Edit::PhysPick(OnScreen(Vec(1, 0, 0))), -1); // the convex box alone there
  EXPECT_EQ(Edit::PhysPick(OnScreen(Vec(0, 1, 0))), -1);
}

TEST_F(PhysModeTest, MouseSelectsAndTheRightButtonDragsWithOneSnapshot) {
  Fresh();
  ME.phys.parts.New().create(Ball(0.3f, Vec(0, 0, 0)));
  ME.phys.parts.New().create(Ball(0.3f, Vec(1, 0, 0)));
  const Vec2 at = OnScreen(Vec(1, 0, 0));
  mouseTo(at);
  frame();
  ASSERT_EQ(ME.lit(), &ME.view[2]);
  EXPECT_EQ(ME.litPhysPart, 1);
  EXPECT_EQ(ME.selectedPhysPart, -1);
  button(0, true);
  // A frame has to run between press and release, or the editor would never see the button down.
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(ME.selectedPhysPart, 1);
  EXPECT_FALSE(MEUndo.valid); // selecting changes nothing

  // Dragged in steps, the ball follows the mouse.
  button(1, true);
  frame();
  Vec2 moved(0, 0);
  for (int i = 1; i <= 3; i++) {
    MVTest::PW::Harness::DiMouseMove(6, -3);
    frame();
    // Ms.d() holds the movement of the latest frame only, so it is summed frame by frame. The
    // harness moves in device units while the expected position is in screen units, hence the sum
    // is used and not 6 and -3.
    moved += Ms.d();
  }
  button(1, false);
  frame();
  ASSERT_GT(moved.x, 0);
  // Compared on the screen, where the rule is simple: the ball's projected centre moves by as much
  // as the mouse did.
  const Vec2 now = OnScreen(ME.phys.parts[1].shape.ball.pos);
  EXPECT_NEAR(now.x, at.x + moved.x, 1e-3f);
  EXPECT_NEAR(now.y, at.y + moved.y, 1e-3f);
  EXPECT_TRUE(ME.physChanged);
  EXPECT_FALSE(Edit::PhysDragging);
  // The snapshot is the one before the drag began.
  MEUndo.undo();
  EXPECT_TRUE(Near(ME.phys.parts[1].shape.ball.pos, Vec(1, 0, 0)));
  EXPECT_FALSE(ME.physChanged);
  MEUndo.undo();

  // Off the views nothing is lit and a press selects nothing.
  mouseTo(Vec2(0, D.h() - 0.01f));
  frame();
  EXPECT_EQ(ME.litPhysPart, -1);
  EXPECT_EQ(ME.selectedPhysPart, 1);
}

TEST_F(PhysModeTest, TouchLayoutSelectsInSelectAndDragsOtherwise) {
  Fresh();
  ME.phys.parts.New().create(Ball(0.3f, Vec(0, 0, 0)));
  ME.phys.parts.New().create(Ball(0.3f, Vec(1, 0, 0)));
  // Adding a tab makes index 3 valid, which op(3) below selects.
  ME.opTabs.New(u"Select"); // the touch layout's fourth operation
  const Vec2 at = OnScreen(Vec(1, 0, 0));
  mouseTo(at);
  frame();
  EXPECT_EQ(ME.litPhysPart, -1); // the Move operation picks nothing
  ME.op(3);
  frame();
  EXPECT_EQ(ME.litPhysPart, 1);
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(ME.selectedPhysPart, 1);
  // A finger touching a view in the Select operation picks under it.
  auto touch = [](GuiObj* on, const Vec2& pos, const Vec2& d, Byte state) {
    Touches.clear();
    Touch& t = Touches.New();
    t._state = state;
    t._pos = pos;
    t._d = d;
    t._guiObj = on;
    // The mode's update is called directly in place of a whole frame, so it sees exactly the one
    // touch set up here. The touch's GUI object decides whether it counts as being over a view.
    Edit::UpdatePhysicsMode();
    Touches.clear();
  };
  touch(&ME.view[2], OnScreen(Vec(0, 0, 0)), Vec2(0, 0), 1); // held, not pressed now
  // The finger is over ball 0, yet the selection stays at 1, because only the state with the
  // pressed bit added picks a part.
  EXPECT_EQ(ME.selectedPhysPart, 1);
  touch(&ME.view[2], OnScreen(Vec(0, 0, 0)), Vec2(0, 0), 1 | 2);
  EXPECT_EQ(ME.selectedPhysPart, 0);

  // Move: the left button drags, a finger by half its movement.
  ME.op(0);
  // Cleared so that a valid snapshot after the drag can only come from the drag.
  MEUndo.del();
  const Vec2 ball0 = OnScreen(Vec(0, 0, 0));
  mouseTo(ball0);
  frame();
  button(0, true);
  frame();
  MVTest::PW::Harness::DiMouseMove(8, 0);
  frame();
  // Read before the release runs another frame, which would replace the movement with its own.
  const Flt dx = Ms.d().x;
  button(0, false);
  frame();
  ASSERT_GT(dx, 0);
  // Ball 0 moves because the finger selected it above; in the Move operation no part is lit that
  // could be dragged instead.
  EXPECT_NEAR(OnScreen(ME.phys.parts[0].shape.ball.pos).x, ball0.x + dx, 1e-3f);
  EXPECT_TRUE(MEUndo.valid);
  // The mouse leaves the views so that only the touches below can act on the part.
  mouseTo(Vec2(0, D.h() - 0.01f));
  frame();
  const Vec2 before = OnScreen(ME.phys.parts[0].shape.ball.pos);
  touch(&ME.view[2], before, Vec2(0, 0.04f), 1);
  // A finger movement of 0.04 gives 0.02 on the screen. The next touch, over a text line, must
  // leave that 0.02 as it is; a second drag would have made it 0.04.
  EXPECT_NEAR(OnScreen(ME.phys.parts[0].shape.ball.pos).y, before.y + 0.02f, 1e-3f);
  touch(&ME.partLine, before, Vec2(0, 0.04f), 1); // not over a view
  EXPECT_NEAR(OnScreen(ME.phys.parts[0].shape.ball.pos).y, before.y + 0.02f, 1e-3f);
}
} // namespace
} // namespace model_editor_test
