// The Mesh mode's input on a small fixture part in one view: the lit
// vertex and face, clicks, rectangles and regions, moving vertexes, picking
// parts (mouse and touch), and the tools' mouse work (fur brush, custom
// texture transforms, manual leaf attachments, materials, cloth, the
// texture-mapping shape); the selection rectangle as the views draw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "application/kb_codes.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/time.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "graphics/vtx_ind_buf.h"
#include "material_data.h"
#include "mesh_mode_frame.h"
#include "testing/mesh_render_read.h"

namespace mesh_mode_test {
namespace {
// Feeds simulated mouse, keyboard and touch input to the mesh editor and checks what it leaves
// behind: the lit and selected elements, the vertex and render data, and the undo step. Input set
// by mouseTo, button and the key helpers takes effect in the next frame(), so a press and its
// release each need a frame of their own. ME, the editor, is shared state, so the table cases
// clear selections or rebuild the part first and let go of keys afterwards. Faces are one Int:
// with SIGN_BIT set it is a quad, a plain index is a triangle, and -1 is none.
constexpr Int Q0 = Int(SIGN_BIT | 0); // the grid's first quad (0 1 4 3)

// Both points lie in quad 0 and differ only in how close a vertex is. NearVtx0 serves the cases
// where vertexes must be ignored: the quad is expected there although a vertex is close by.
class MeshModeTest : public MeshModeFrame {
 protected:
  // The centre of the grid's first quad: no vertex within reach.
  static Vec2 InQuad0() { return Screen(At(-0.5f, 0.5f)); }
  // Near the grid's first vertex, inside the first quad.
  static Vec2 NearVtx0() { return Screen(At(-0.9f, 0.9f)); }
};

// --- hover ---------------------------------------------------------------------------------------
TEST_F(MeshModeTest, HoverLightsTheNearestVertexElseTheFaceUnderTheMouse) {
  mouseTo(ScreenOf(4));
  frame();
  // The table below means something only if this view is what the mouse is over; a window lying on
  // top would take the mouse instead.
  ASSERT_EQ(Gui.ms(), &ME.view[2]);
  // Spacing sanity: neighbours are beyond the reach, a quad's centre too.
  ASSERT_GT(Dist(ScreenOf(0), ScreenOf(1)), 2 * Edit::MeshHoverRange);
  ASSERT_GT(Dist(InQuad0(), ScreenOf(0)), Edit::MeshHoverRange);

  // vtx and face are the expected lit indexes. A lit vertex suppresses the face, so no row expects
  // both.
  struct Case {
    const char* what;
    Vec2        at;
    bool        faces_selected, vtxs_selected, alt, cloth, outside;
    Int         vtx, face;
  } cases[] = {
      {"on vertex 4 and 9: the lower index", ScreenOf(4), false, false, false, false, false, 4, -1},
      {"just beside vertex 1", ScreenOf(1) + Vec2(0.01f, 0.005f), false, false, false, false, false, 1, -1},
      {"no vertex near: the face", InQuad0(), false, false, false, false, false, -1, Q0},
      {"the triangle", Screen(At(3.3f, 0.3f)), false, false, false, false, false, -1, 0},
      {"faces selected: no vertex", NearVtx0(), true, false, false, false, false, -1, Q0},
      {"vertexes selected: no face", InQuad0(), false, true, false, false, false, -1, -1},
      {"Alt: no vertex", NearVtx0(), false, false, true, false, false, -1, Q0},
      {"cloth editing: vertexes only", InQuad0(), false, false, false, true, false, -1, -1},
      {"cloth editing lights vertexes", ScreenOf(2), false, false, false, true, false, 2, -1},
      {"outside the views", Vec2(0, D.h() - 0.01f), false, false, false, false, true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A leftover selection would change the outcome, since the kind already selected decides
    // whether vertexes or faces may be lit.
    ME.faceSel.clear();
    ME.vtxSel.clear();
    // The selected quad 2 and vertex 8 are not the elements under the mouse, so these rows show
    // that the kind of the selection matters, not the element.
    if (c.faces_selected) ME.faceSel.New() = 2 | Int(SIGN_BIT);
    if (c.vtxs_selected) ME.vtxSel.New() = 8;
    // The command is a switch: the second run after the checks turns cloth editing off again, so
    // that the next case starts without it.
    if (c.cloth) run("Cloth/Edit");
    if (c.alt) alt(true);
    mouseTo(c.at);
    frame();
    if (!c.outside) {
      ASSERT_EQ(Gui.ms(), &ME.view[2]);
    }
    EXPECT_EQ(ME.litVtx, c.vtx);
    EXPECT_EQ(ME.litFace, c.face);
    if (c.alt) alt(false);
    if (c.cloth) run("Cloth/Edit");
    frame();
  }
}

// The mouse stays on vertex 1 throughout, so each change in the lit vertex comes from the toggle,
// the part selection or the rectangle flag alone.
TEST_F(MeshModeTest, BackFacedVertexesCountOnlyWithTheirToggle) {
  Base().vtx.nrm(1) = View().camera.matrix.z; // faces away
  Toggle(u"ME View/Vertex Back-faced", false);
  mouseTo(ScreenOf(1));
  frame();
  EXPECT_EQ(ME.litVtx, -1);
  Toggle(u"ME View/Vertex Back-faced", true);
  frame();
  EXPECT_EQ(ME.litVtx, 1);
  // No part selected, or a rectangle under way: nothing is lit.
  ME.selPart(-1, false);
  frame();
  EXPECT_EQ(ME.litVtx, -1);
  // With the part selected again and the mouse still on vertex 1, only the rectangle flag keeps
  // the vertex unlit. MeshHover is called directly, and the flag is put back by hand because no
  // button release follows to clear it.
  ME.selPart(0, false);
  ME.rectActive = true;
  Edit::MeshHover(true);
  EXPECT_EQ(ME.litVtx, -1);
  ME.rectActive = false;
}

TEST_F(MeshModeTest, NearestProjectedVertexTable) {
  // NearestProjectedVtx takes no view argument, so View() is called first for its effect, not for
  // its result.
  View();
  const MeshPart& p = ME.mesh.parts[0];
  const Vec2 v5 = ScreenOf(5);
  // The rows bracket the limit: 0.024 away is within a range of 0.025, 0.026 is not, and widening
  // the range to 0.03 takes it in. The last row is a tie between vertexes 4 and 9, which the lower
  // index wins.
  struct Case {
    Vec2 at;
    Flt  range;
    Int  want;
  } cases[] = {{v5, 0.025f, 5}, {v5 + Vec2(0.024f, 0), 0.025f, 5}, {v5 + Vec2(0.026f, 0), 0.025f, -1},
               {v5 + Vec2(0.026f, 0), 0.03f, 5}, {ScreenOf(4), 0.025f, 4}};
  for (const Case& c : cases) EXPECT_EQ(Edit::NearestProjectedVtx(p, c.at, true, c.range), c.want) << c.at.x;
  // A part without vertexes gives -1 even with a range this wide.
  MeshPart none;
  EXPECT_EQ(Edit::NearestProjectedVtx(none, v5, true, 1), -1);
}

// --- clicks --------------------------------------------------------------------------------------
TEST_F(MeshModeTest, ClicksReplaceShiftAddsCtrlToggles) {
  clickAt(ScreenOf(4)); // every vertex at the position
  EXPECT_EQ(Sorted(ME.vtxSel), (std::vector<Int>{4, 9}));
  EXPECT_EQ(ME.faceSel.elms(), 0);
  clickAt(InQuad0()); // vertexes selected: no face lit, so the selection empties
  EXPECT_EQ(ME.vtxSel.elms(), 0);
  // The same click again, now with no vertexes selected, lights the face and takes it. Going from
  // vertexes to a face therefore needs two clicks.
  clickAt(InQuad0());
  EXPECT_EQ(Sorted(ME.faceSel), (std::vector<Int>{Q0}));
  clickAt(Screen(At(2.5f, -2.5f))); // nothing there
  EXPECT_EQ(ME.faceSel.elms(), 0);

  // Shift: added while held, along the way.
  shift(true);
  mouseTo(ScreenOf(0));
  frame();
  button(0, true);
  frame();
  mouseTo(ScreenOf(1));
  frame();
  button(0, false);
  frame();
  shift(false);
  EXPECT_EQ(Sorted(ME.vtxSel), (std::vector<Int>{0, 1}));
  // Ctrl: toggled at the release.
  ctrl(true);
  // Starting from 0 and 1, the click on vertex 1 takes it out and the click on vertex 4 puts in
  // both 4 and 9, which share a position. That leaves 0, 4 and 9.
  clickAt(ScreenOf(1));
  clickAt(ScreenOf(4));
  ctrl(false);
  EXPECT_EQ(Sorted(ME.vtxSel), (std::vector<Int>{0, 4, 9}));
}

TEST_F(MeshModeTest, ClickGesturesAndRectangles) {
  const Vec2 corner = Screen(At(-2, 2)), inside = Screen(At(0.5f, -0.5f)); // the rectangle holds 0 1 3 4 9
  // Time and distance together make a rectangle: 3 frames (48 ms) of dragging still count as a
  // click, and so do 12 frames (192 ms) with a movement of only 0.01. In the Ctrl row with 0 and 8
  // selected, 0 lies inside and drops out, 1, 3, 4 and 9 join, and 8 lies outside and stays.
  struct Case {
    const char*      what;
    std::vector<Int> before;
    bool             ctrl_at_press, ctrl_at_release, alt_at_release;
    Vec2             from, to;
    int              frames; // of 16 ms, moving from `from` to `to` with the button held
    bool             rect;
    std::vector<Int> after;
  } cases[] = {
      {"quick click", {}, false, false, false, ScreenOf(3), ScreenOf(3), 0, false, {3}},
      {"short drag: a click where released", {}, false, false, false, corner, ScreenOf(1), 3, false, {1}},
      {"held long, hardly moved", {7}, false, false, false, ScreenOf(3), ScreenOf(3) + Vec2(0.01f, 0), 12, false, {3}},
      {"long drag: a rectangle", {7}, false, false, false, corner, inside, 12, true, {0, 1, 3, 4, 9}},
      {"Ctrl at the press: never a rectangle", {7}, true, false, false, corner, inside, 12, false, {7}},
      {"Ctrl only at the release: toggles inside", {0, 8}, false, true, false, corner, inside, 12, true, {1, 3, 4, 8, 9}},
      {"Alt at the release: removes inside", {0, 8}, false, false, true, corner, inside, 12, true, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ME.vtxSel.clear();
    ME.faceSel.clear();
    for (Int v : c.before) ME.vtxSel.New() = v;
    if (c.ctrl_at_press) ctrl(true); // and held to the end
    mouseTo(c.from);
    frame();
    button(0, true);
    frame();
    // The last step lands exactly on c.to. The release modifiers go down only in that step, so the
    // press and the earlier movement run without them. With 0 frames the loop is skipped and
    // nothing is divided by zero.
    for (int i = 1; i <= c.frames; i++) {
      mouseTo(c.from + (c.to - c.from) * (Flt(i) / c.frames));
      if (i == c.frames && c.ctrl_at_release) ctrl(true);
      if (i == c.frames && c.alt_at_release) alt(true);
      frame();
    }
    // Checked while the button is still down, because the release ends the rectangle.
    EXPECT_EQ(ME.rectActive, c.rect);
    button(0, false);
    frame();
    // The keys are let go only after the release frame, since that is the frame in which they
    // choose between replacing, toggling and removing.
    ctrl(false), alt(false);
    frame();
    EXPECT_EQ(Sorted(ME.vtxSel), c.after);
    EXPECT_FALSE(ME.rectActive);
    EXPECT_FALSE(ME.rectAllowed);
    EXPECT_EQ(ME.rectTime, 0);
  }
}

TEST_F(MeshModeTest, TheRectangleIsDrawnInTheViewItIsDraggedIn) {
  const Vec2 from = Screen(At(-2, 2));
  mouseTo(from);
  frame();
  button(0, true);
  frame();
  for (int i = 1; i <= 12; i++) {
    mouseTo(from + Vec2(0.01f, -0.01f) * Flt(i));
    frame();
  }
  ASSERT_TRUE(ME.rectActive);
  // Draws the aids for one view into an emptied batch list and counts the flat coloured 2D batches
  // that start with a cyan vertex, which is how the selection rectangle shows up. A null view must
  // give none.
  auto cyan = [](const Viewport* v) {
    VI.clearBatches();
    D.lock.on();
    Edit::DrawModelEditorAids(v);
    VI.end();
    D.lock.off();
    int n = 0;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      // The vtxs() test comes before the read of vertex 0, which an empty batch does not have.
      n += b.type == VI_2D_COL && b.vtxs() && b.vtxAs<Vtx2DCol>(0).color == CYAN;
    }
    return n;
  };
  View();
  EXPECT_EQ(cyan(&ME.view[2]), 1);
  EXPECT_EQ(cyan(&ME.view[0]), 0);
  EXPECT_EQ(cyan(nullptr), 0);
  button(0, false);
  frame();
  View();
  EXPECT_EQ(cyan(&ME.view[2]), 0);
}

// --- regions -------------------------------------------------------------------------------------
TEST_F(MeshModeTest, AltClickAddsTheConnectedRegion) {
  // The part must start without face adjacency, or the later check could not show that the click
  // built it.
  ASSERT_FALSE(Base().quad.adjFace());
  alt(true);
  clickAt(InQuad0());
  EXPECT_EQ(Sorted(ME.faceSel), (std::vector<Int>{Int(SIGN_BIT | 0), Int(SIGN_BIT | 1), Int(SIGN_BIT | 2),
                                                  Int(SIGN_BIT | 3)}));
  EXPECT_TRUE(Base().quad.adjFace()); // made first
  clickAt(Screen(At(3.3f, 0.3f)));      // the triangle's region joins, the rest stays
  // The four quads of the grid plus triangle 0. The triangle is not connected to the grid, so the
  // first click did not reach it.
  EXPECT_EQ(ME.faceSel.elms(), 5);
  EXPECT_TRUE(ME.faceSel.has(0));
  alt(false);
  // With Shift the region grows along the way while held.
  ME.faceSel.clear();
  alt(true), shift(true);
  mouseTo(InQuad0());
  frame();
  button(0, true);
  frame();
  // Checked with the button still down: the press alone adds the four quads, and passing over the
  // triangle makes it five without a release.
  EXPECT_EQ(ME.faceSel.elms(), 4);
  mouseTo(Screen(At(3.3f, 0.3f)));
  frame();
  EXPECT_EQ(ME.faceSel.elms(), 5);
  button(0, false);
  frame();
  alt(false), shift(false);
}

// --- moving vertexes -----------------------------------------------------------------------------
TEST_F(MeshModeTest, RightDragMovesTheSelectedVertexes) {
  struct Case {
    const char* what;
    bool        shift, ctrl;
  } cases[] = {{"plain", false, false}, {"Shift: a quarter", true, false}, {"Ctrl: along the normals", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makePart();
    // Vertexes 4 and 9 start at the same position, so both are later measured against p4 and must
    // have moved by the same amount.
    ME.vtxSel.New() = 4;
    ME.vtxSel.New() = 99; // stale: dropped at the press
    ME.vtxSel.New() = 9;
    const Vec p4 = Base().vtx.pos(4), p1 = Base().vtx.pos(1);
    mouseTo(InQuad0());
    frame();
    if (c.shift) shift(true);
    if (c.ctrl) ctrl(true);
    Vec  want(0, 0, 0);
    // Works out the expected step separately and adds it to want. Ms.d() holds one frame's
    // movement only, so this must run once after every frame of the drag, the press frame
    // included. Ctrl uses the vertical movement alone, along the negated camera z axis, which
    // points back towards the viewer.
    auto moved = [&] { // this frame's movement, as the step makes it
      View();
      const Flt f = c.shift ? 0.25f : 1;
      if (c.ctrl) want += -View().camera.matrix.z * (Ms.d().y * f * D.viewFov() * Cam.dist * 0.15f);
      else want += ScreenToPosDM(Ms.d() * f, Cam.dist);
    };
    button(1, true);
    frame();
    moved();
    EXPECT_TRUE(MEUndo.valid);
    EXPECT_EQ(Sorted(ME.vtxSel), (std::vector<Int>{4, 9}));
    for (int i = 0; i < 4; i++) {
      MVTest::PW::Harness::DiMouseMove(6, -4);
      frame();
      moved();
    }
    EXPECT_TRUE(ME.meshChanged);
    button(1, false);
    frame();
    shift(false), ctrl(false);
    frame();
    // Without a real expected movement, an editor that moved nothing would pass the comparisons
    // below.
    ASSERT_GT(want.length(), 1e-4f);
    for (Int v : {4, 9}) {
      const Vec d = Base().vtx.pos(v) - p4;
      EXPECT_NEAR(Dist(d, want), 0, 1e-4f) << v;
    }
    EXPECT_EQ(Base().vtx.pos(1), p1);
    // The render data follows at the release.
    Box box;
    ASSERT_TRUE(ME.mesh.parts[0].render.getBox(box));
    Box base_box(Base());
    EXPECT_NEAR(Dist(box.min, base_box.min) + Dist(box.max, base_box.max), 0, 1e-4f);
    // One undo brings back the position from before the press, so the whole drag is a single step.
    MEUndo.undo();
    EXPECT_EQ(Base().vtx.pos(4), p4);
  }
}

// --- picking parts -------------------------------------------------------------------------------
TEST_F(MeshModeTest, WithoutASelectedPartALeftPressPicksThePartHit) {
  makePart(3, -1); // parts 1 and 2 stand far away
  ME.mesh.parts[0].base.move(View().camera.matrix.x * 1.0f); // five cells to the right
  ME.mesh.parts[2].base.move(-View().camera.matrix.x * 200);
  // Only the base data was moved, so the render data and the box are rebuilt before the clicks.
  ME.mesh.setRender();
  ME.mesh.setBox();
  clickAt(InQuad0()); // nothing there now
  EXPECT_EQ(ME.selectedPart, -1);
  // The first quad's centre was at x = -0.5, and five cells to the right makes it 4.5.
  clickAt(Screen(At(4.5f, 0.5f))); // part 0's first quad where it went
  EXPECT_EQ(ME.selectedPart, 0);
  EXPECT_EQ(ME.vtxSel.elms(), 0); // the press was eaten: no click selection
  // A press outside the views picks nothing.
  ME.selPart(-1, false);
  clickAt(Vec2(0, D.h() - 0.01f));
  EXPECT_EQ(ME.selectedPart, -1);
}

TEST_F(MeshModeTest, TouchesPickPartsInTheSelectOperation) {
  makePart(1, -1);
  // Builds a single touch by hand and calls the handler directly, without a frame. The list is
  // emptied again so that no later code sees the touch.
  auto touch = [&](GuiObj* on) {
    Touches.clear();
    Touch& t = Touches.New();
    t._state = 1 | 2;
    t._pos = InQuad0();
    t._guiObj = on;
    Edit::MeshTouchSelect();
    Touches.clear();
  };
  touch(&ME.view[2]); // the Move operation: nothing
  EXPECT_EQ(ME.selectedPart, -1);
  ME.op(3);
  // The position is the same in all three touches. Here only the object under the touch differs,
  // so being over a view is what decides.
  touch(&ME.partLine); // not over a view
  EXPECT_EQ(ME.selectedPart, -1);
  touch(&ME.view[2]);
  EXPECT_EQ(ME.selectedPart, 0);
}

// --- fur brush -----------------------------------------------------------------------------------
class FurBrushTest : public MeshModeTest {
 protected:
  // Static so that the hook lambdas can read them without capturing the fixture. Their values
  // outlast a test, so each test sets both before it paints.
  static inline Int Tab = 0;
  static inline Flt Level = 0.5f;
  void hooks() override {
    MeshModeTest::hooks();
    Edit::MEHooks.furTab = [] { return Tab; };
    Edit::MEHooks.furLevel = [] { return Level; };
  }
  // Saves a fur material to a file and loads it back, since parts take materials by MaterialPtr,
  // then switches the paint tool on for every test of this class.
  void SetUp() override {
    MeshModeTest::SetUp();
    Material m;
    m.technique = MATERIAL_TECH_FUR;
    ASSERT_TRUE(m.save(dataName("fur.mtrl")));
    fur.require(dataName("fur.mtrl")());
    ASSERT_TRUE(fur);
    run("Vertex Fur Length/Paint");
    ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_FUR_LENGTH);
  }
  void TearDown() override {
    fur.clear();
    MeshModeTest::TearDown();
  }
  MaterialPtr fur;
};

TEST_F(FurBrushTest, PaintsFurPartsNearTheMouse) {
  // The centre vertex afterwards: base + per_dt x the frame time, within [0.01, 1] (the brush's
  // strength at its centre is 4 x 0.5 + 1 per second).
  struct Case {
    const char* what;
    Int         tab;
    Flt         level, start; // start: the sizes before (-1: none, made 1)
    int         button;
    bool        fur_material;
    Flt         base, per_dt;
  } cases[] = {
      {"decrease (left)", 0, 0.5f, -1, 0, true, 1, -3},
      {"increase (right), clamped at 1", 0, 0.5f, -1, 1, true, 1, 3},
      {"increase from 0.5", 0, 0.5f, 0.5f, 1, true, 0.5f, 3},
      {"set to level 0.7", 1, 0.7f, -1, 0, true, 0.7f, 0},
      {"set to level 0: the least size", 1, 0, -1, 0, true, 0, 0},
      {"no fur material: untouched", 1, 0.7f, -1, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makePart();
    if (c.fur_material) ME.mesh.parts[0].setMaterial(fur);
    if (c.start >= 0) {
      Base().include(VTX_SIZE);
      for (Int v = 0; v < Base().vtxs(); v++) Base().vtx.size(v) = c.start;
    }
    Tab = c.tab, Level = c.level;
    mouseTo(ScreenOf(4));
    frame();
    button(c.button, true);
    frame();
    // Read before the release frame replaces it: the expected change is that of the press frame
    // alone.
    const Flt dt = Time.d();
    button(c.button, false);
    frame();
    // On a part without fur the brush must not even create the sizes, so there is nothing to read
    // and the remaining checks are skipped.
    if (!c.fur_material) {
      EXPECT_FALSE(Base().vtx.size());
      EXPECT_FALSE(ME.meshChanged);
      continue;
    }
    ASSERT_TRUE(Base().vtx.size());
    EXPECT_NEAR(Base().vtx.size(4), Mid(c.base + c.per_dt * dt, 0.01f, 1.0f), 2e-3f);
    EXPECT_NEAR(Base().vtx.size(9), Base().vtx.size(4), 1e-6f); // the same place
    EXPECT_EQ(Base().vtx.size(0), c.start >= 0 ? c.start : 1);  // beyond the brush
    EXPECT_TRUE(ME.meshChanged);
    EXPECT_TRUE(MEUndo.valid);
  }
}

TEST_F(FurBrushTest, CtrlWheelScalesTheBrushAndDepthLimitsThePaint) {
  ME.vtxPickRadius = 0.05f;
  mouseTo(ScreenOf(4));
  frame();
  ctrl(true);
  wheel(1);
  frame();
  // One wheel step multiplies the radius by 1.2 and a step back divides by it, so the pair returns
  // to the start.
  EXPECT_NEAR(ME.vtxPickRadius, 0.05f * 1.2f, 1e-6f);
  wheel(-1);
  frame();
  EXPECT_NEAR(ME.vtxPickRadius, 0.05f, 1e-6f);
  ctrl(false);
  frame();
  // A vertex far behind the surface under the mouse is not painted.
  ME.mesh.parts[0].setMaterial(fur);
  // Vertex 9 shared its place with vertex 4; it is now pushed 0.5 away from the camera, so depth
  // is what sets the two apart.
  Base().vtx.pos(9) += View().camera.matrix.z * 0.5f;
  Tab = 1, Level = 0.3f;
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_NEAR(Base().vtx.size(4), 0.3f, 1e-6f);
  // Painting creates the sizes for the whole part at 1, so exactly 1 means that the brush passed
  // this vertex by.
  EXPECT_EQ(Base().vtx.size(9), 1);
}

// --- texture transform ---------------------------------------------------------------------------
TEST_F(MeshModeTest, CustomTextureTransformByTheOperation) {
  run("Texture Transform/Custom");
  ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_TEX_CUSTOM);
  // Operation 0 moves, 1 scales and 2 rotates. Shift takes a quarter of the mouse movement, and
  // Ctrl scales the two axes separately.
  struct Case {
    Int  op;
    bool shift, ctrl;
  } cases[] = {{0, false, false}, {0, true, false}, {1, false, false}, {1, true, false},
               {1, false, true},  {2, false, false}};
  for (const Case& c : cases) {
    // Packs the case into one number for the failure text: operation 1 with Shift reads 12, with
    // Ctrl 11.
    SCOPED_TRACE(c.op * 10 + c.shift * 2 + c.ctrl);
    makePart();
    MeshBase& b = Base();
    b.include(VTX_TEX0);
    // Gives the vertexes a grid of coordinates. Vertex 5, the one checked, gets (5 % 3, 5 / 3) =
    // (2, 1): neither zero nor equal in both parts, so scaling and rotating both change it.
    for (Int v = 0; v < b.vtxs(); v++) b.vtx.tex0(v) = Vec2(Flt(v % 3), Flt(v / 3));
    ME.op(c.op);
    const Vec2 t5 = b.vtx.tex0(5);
    Vec2       want = t5;
    mouseTo(InQuad0());
    frame();
    if (c.shift) shift(true);
    if (c.ctrl) ctrl(true);
    // Scaling and rotating build on the value reached so far, so the steps must be applied frame
    // by frame in the same order, not once from the summed movement.
    auto moved = [&] { // this frame's change, as the step makes it
      const Flt  f = c.shift ? 0.25f : 1;
      const Vec2 d = Ms.d();
      if (c.op == 0) want += d * f;
      else if (c.op == 1 && c.ctrl) want *= Vec2(ScaleFactor(d.x * f), ScaleFactor(d.y * f));
      else if (c.op == 1) want *= ScaleFactor((d.x + d.y) * f);
      else want.rotate((d.x + d.y) * f);
    };
    button(1, true);
    frame();
    moved();
    EXPECT_TRUE(MEUndo.valid);
    for (int i = 0; i < 3; i++) {
      MVTest::PW::Harness::DiMouseMove(5, 3);
      frame();
      moved();
    }
    button(1, false);
    frame();
    shift(false), ctrl(false);
    frame();
    EXPECT_NEAR(Dist(ME.mesh.parts[0].base.vtx.tex0(5), want), 0, 1e-4f);
    EXPECT_GT(Dist(want, t5), 1e-3f);
    EXPECT_TRUE(ME.meshChanged);
  }
  ME.op(0);
}

// --- leaf attachment -----------------------------------------------------------------------------
TEST_F(MeshModeTest, ManualLeafAttachmentFromTheMeanHelperPosition) {
  run("Tree Leaf Attachment/Manual");
  ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_LEAF_MANUAL);
  struct Case {
    const char* what;
    bool        helpers; // present before, in the render data too
  } cases[] = {{"none: from the origin", false}, {"from their mean, written into the render buffer", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makePart();
    Vec start(0, 0, 0);
    if (c.helpers) {
      Base().include(VTX_HLP);
      for (Int v = 0; v < Base().vtxs(); v++) Base().vtx.hlp(v) = Vec(Flt(v), 1, 2);
      // Rebuilt after the helpers are added, so that the render buffer already has room for them;
      // an offset of 0 or more shows that it does.
      ME.mesh.parts[0].setRender();
      ASSERT_GE(ME.mesh.parts[0].render.vtxOfs(VTX_HLP), 0);
      // For 13 vertexes the x values 0 to 12 add up to 78, and 78 / 13 = 6; y and z are the same
      // everywhere.
      start = Vec(6, 1, 2); // the mean of 0 .. 12
    }
    mouseTo(InQuad0());
    frame();
    button(1, true);
    frame();
    View();
    Vec want = start + ScreenToPosD(Ms.d(), Cam.dist);
    for (int i = 0; i < 3; i++) {
      MVTest::PW::Harness::DiMouseMove(4, 4);
      frame();
      View();
      want += ScreenToPosD(Ms.d(), Cam.dist);
    }
    button(1, false);
    frame();
    ASSERT_TRUE(Base().vtx.hlp());
    // Every vertex ends at the same point, whatever its helper was before: the tool moves one
    // shared attachment position, not each helper by itself.
    for (Int v = 0; v < Base().vtxs(); v++) EXPECT_NEAR(Dist(Base().vtx.hlp(v), want), 0, 1e-4f) << v;
    const std::vector<Vec> render = MVTest::RenderComponent<Vec>(ME.mesh.parts[0].render, VTX_HLP);
    // The count is checked first, because the loop below would pass on an empty list.
    ASSERT_EQ(Int(render.size()), ME.mesh.parts[0].render.vtxs());
    for (const Vec& h : render) EXPECT_NEAR(Dist(h, want), 0, 1e-4f);
    EXPECT_TRUE(ME.meshChanged);
    EXPECT_TRUE(MEUndo.valid);
  }
}

// --- materials -----------------------------------------------------------------------------------
class MaterialPickTest : public MeshModeTest {
 protected:
  void hooks() override {
    MeshModeTest::hooks();
    Edit::InstallMaterialEditor();
  }
  void SetUp() override {
    MeshModeTest::SetUp();
    ASSERT_TRUE(MVEditData::WriteMaterialFiles(data.path()));
    // Loading makes this the edited material, so the tests start with the editor showing full.
    Edit::MaterialEdit.load(dataName("full.mtrl"), false);
    full = Edit::MaterialEdit.editedRef;
    plain.require(dataName("plain.mtrl")());
    ASSERT_TRUE(full && plain);
    // Out of the fixture view's way.
    Edit::MaterialEdit.move(Vec2(D.w() - Edit::MaterialEdit.rect.max.x, D.h() - Edit::MaterialEdit.rect.max.y));
    frame();
    ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_MATERIAL);
  }
  void TearDown() override {
    full.clear(), plain.clear();
    MeshModeTest::TearDown();
  }
  MaterialPtr full, plain;
};

TEST_F(MaterialPickTest, RightAssignsTheEditorsMaterialLeftCyclesThePartsMaterials) {
  mouseTo(InQuad0());
  frame();
  ASSERT_EQ(Gui.ms(), &ME.view[2]);
  clickAt(InQuad0(), 1);
  EXPECT_EQ(ME.mesh.parts[0].material(0), full);
  EXPECT_TRUE(ME.meshChanged);
  EXPECT_TRUE(MEUndo.valid);
  // A part of two materials: left clicks show them in turn.
  ME.mesh.parts[0].setMaterial(plain, full, MaterialPtr(), MaterialPtr());
  clickAt(InQuad0());
  EXPECT_EQ(Edit::MaterialEdit.editedRef, plain); // the one after `full`
  clickAt(InQuad0());
  EXPECT_EQ(Edit::MaterialEdit.editedRef, full);
  clickAt(InQuad0());
  EXPECT_EQ(Edit::MaterialEdit.editedRef, plain);
  // Nothing under the mouse: nothing changes.
  MEUndo.del();
  clickAt(Screen(At(2.5f, -2.5f)), 1);
  EXPECT_FALSE(MEUndo.valid);
  EXPECT_EQ(ME.mesh.parts[0].material(0), plain);
}

// --- cloth and the texture-mapping shape ---------------------------------------------------------
TEST_F(MeshModeTest, ClothMarkingAndTheMappingShapeRunAsTheirTool) {
  run("Cloth/Edit");
  // The flags do not exist until the first mark. Vertex 3 reading 0 shows that creating them
  // leaves the other vertexes unmarked.
  clickAt(ScreenOf(4), 1); // marks every vertex at the lit one's position
  ASSERT_TRUE(Base().vtx.flag());
  EXPECT_EQ(Base().vtx.flag(4), 1);
  EXPECT_EQ(Base().vtx.flag(9), 1);
  EXPECT_EQ(Base().vtx.flag(3), 0);
  run("Cloth/Edit");

  // Static so that the hook can count without a capture, and set to 0 separately because a static
  // keeps its value if the test runs again in the same process.
  static int drags = 0;
  drags = 0;
  Edit::MEHooks.texMapDrag = [] { drags++; };
  run("Texture Operations/Set Texture Mapping");
  ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_TEX_MAP);
  mouseTo(InQuad0());
  frames(3);
  EXPECT_GE(drags, 3);
  const int before = drags;
  // The tool stays on, but with the mouse outside the views the hook must not be called, so the
  // count stands still.
  mouseTo(Vec2(0, D.h() - 0.01f)); // outside the views
  frames(2);
  EXPECT_EQ(drags, before);
}
} // namespace
} // namespace mesh_mode_test
