// The Skeleton mode's input: the bone and point under the mouse,
// selecting, dragging by the operation, the skin brush's rules and
// painting, the wheel, the display ragdoll; and the Animation mode's
// handle dot of the selected bone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "edit/asset/model_editor_draw.h"
#include "file/data_path.h"
#include "graphics/camera.h"
#include "graphics/renderer.h"
#include "graphics/shader.h"
#include "graphics/shader_param.h"
#include "graphics/tech_names.h"
#include "graphics/vtx_ind_buf.h"
#include "mesh/default_shader.h"
#include "mvshdr/engine_shaders.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "skel_tools_frame.h"
#include "testing/temp_dir.h"

namespace skel_tools_test {
namespace {
class SkelModeTest : public SkelToolsFrame {
 protected:
  static bool Near(const Vec& a, const Vec& b, Flt eps = 1e-4f) { return Dist(a, b) < eps; }
  // The mouse to a world point as view 2 shows it, one frame.
  void hoverAt(const Vec& p) {
    mouseTo(OnScreen(2, p));
    frame();
  }
};

TEST_F(SkelModeTest, HoverPicksTheNearerOfBoneAndPoint) {
  Toggle(u"ME View/Skeleton Bones", true);
  Toggle(u"ME View/Skeleton Points", true);
  hoverAt(Vec(0, 0.75f, 0)); // the spine's middle
  ASSERT_EQ(ME.lit(), &ME.view[2]);
  EXPECT_EQ(ME.litBone, 1);
  EXPECT_EQ(ME.litSlot, -1);
  hoverAt(Vec(0.48f, 1, 0)); // along the hand point, past the arm's tip
  EXPECT_EQ(ME.litBone, -1);
  EXPECT_EQ(ME.litSlot, 0);
  // On both (the arm lies under the hand's segment): equally near, the point stays.
  hoverAt(Vec(0.4f, 1, 0));
  EXPECT_EQ(ME.litSlot, 0);
  EXPECT_EQ(ME.litBone, -1);
  // The toggles off, the paint mode on, or off the views: nothing lit.
  Toggle(u"ME View/Skeleton Points", false);
  hoverAt(Vec(0.4f, 1, 0));
  EXPECT_EQ(ME.litBone, 2);
  Toggle(Edit::SkelMenuPaintMode, true);
  frame();
  EXPECT_EQ(ME.litBone, -1);
  Toggle(Edit::SkelMenuPaintMode, false);
  offViews();
  EXPECT_EQ(ME.litBone, -1);
}

TEST_F(SkelModeTest, EqualDistancesPickTheHigherIndex) {
  // A copy of the spine on top of it.
  const SkelBone spine = ME.skel.bones[1];
  ME.skel.bones.New() = spine;
  ME.skelRefresh();
  Toggle(u"ME View/Skeleton Bones", true);
  hoverAt(Vec(0, 0.75f, 0));
  EXPECT_EQ(ME.litBone, 3);
}

TEST_F(SkelModeTest, LeftClickSelectsRightDragMovesWithOneSnapshot) {
  Toggle(u"ME View/Skeleton Bones", true);
  ME.op(0);
  hoverAt(Vec(0, 0.75f, 0));
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(ME.selectedBone, 1);
  EXPECT_EQ(ME.selectedSlot, -1);
  // Right drag: the spine's tip moves, the arm's start with it.
  button(1, true);
  frame();
  EXPECT_TRUE(MEUndo.valid);
  const std::string snapshot = model_editor_test::Bytes(MEUndo.skel);
  MVTest::PW::Harness::DiMouseMove(30, 0);
  frame();
  MVTest::PW::Harness::DiMouseMove(30, 0);
  frame();
  button(1, false);
  frame();
  EXPECT_EQ(model_editor_test::Bytes(MEUndo.skel), snapshot); // taken once, at the press
  EXPECT_TRUE(ME.skelChanged);
  const SkelBone& spine = ME.skel.bones[1];
  EXPECT_TRUE(Near(spine.pos, Vec(0, 0.5f, 0)));
  EXPECT_GT(Dist(spine.to(), Vec(0, 1, 0)), 1e-3f);
  EXPECT_TRUE(Near(ME.skel.bones[2].pos, spine.to()));
  EXPECT_TRUE(Near(ME.skel.bones[2].to(), Vec(0.4f, 1, 0))); // its tip kept
  // A click on nothing (the view's corner) clears both selections.
  ME.selSlot(0);
  mouseTo(ME.view[2].screenPos() + Vec2(ME.view[2].size().x * 0.05f, -ME.view[2].size().y * 0.95f));
  frame();
  ASSERT_EQ(ME.lit(), &ME.view[2]);
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_EQ(ME.selectedBone, -1);
  EXPECT_EQ(ME.selectedSlot, -1);
}

TEST_F(SkelModeTest, DraggingByOperationAndModifiers) {
  SetCam(Matrix(Vec(0, 0, -5)), false);
  const Vec  t = ScreenToPosDM(Vec2(0.1f, 0), Cam.dist);
  const Vec2 m(0.1f, 0);
  struct Case {
    const char* what;
    Int         op;
    bool        shift, ctrl, alt;
    Vec         spine_pos, spine_to, arm_pos, arm_to;
  } cases[] = {
      {"tip and children's starts", 0, false, false, false, Vec(0, 0.5f, 0), Vec(0, 1, 0) + t, Vec(0, 1, 0) + t,
       Vec(0.4f, 1, 0)},
      {"tip only", 0, true, false, false, Vec(0, 0.5f, 0), Vec(0, 1, 0) + t, Vec(0, 1, 0), Vec(0.4f, 1, 0)},
      {"start only", 0, false, true, false, Vec(0, 0.5f, 0) + t, Vec(0, 1, 0), Vec(0, 1, 0), Vec(0.4f, 1, 0)},
      {"whole bone", 0, true, true, false, Vec(0, 0.5f, 0) + t, Vec(0, 1, 0) + t, Vec(0, 1, 0), Vec(0.4f, 1, 0)},
      {"tip and descendants", 0, true, false, true, Vec(0, 0.5f, 0), Vec(0, 1, 0) + t, Vec(0, 1, 0) + t,
       Vec(0.4f, 1, 0) + t},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeFixture();
    ME.op(c.op);
    ME.selBone(1);
    Edit::SkelDrag(m, c.shift, c.ctrl, c.alt);
    const Skeleton& s = ME.skel;
    EXPECT_TRUE(Near(s.bones[1].pos, c.spine_pos));
    EXPECT_TRUE(Near(s.bones[1].to(), c.spine_to));
    EXPECT_TRUE(Near(s.bones[2].pos, c.arm_pos));
    EXPECT_TRUE(Near(s.bones[2].to(), c.arm_to));
  }
  // Alt rolls: the direction kept, the perpendicular turned.
  makeFixture();
  ME.op(0);
  ME.selBone(1);
  const Vec perp = ME.skel.bones[1].perp;
  Edit::SkelDrag(Vec2(0.3f, 0.2f), false, false, true);
  EXPECT_TRUE(Near(ME.skel.bones[1].dir, Vec(0, 1, 0)));
  EXPECT_NEAR(AbsAngleBetween(perp, ME.skel.bones[1].perp), 0.5f, 1e-4f);
  // Rotate: the roll by a quarter with Shift.
  ME.op(2);
  Edit::SkelDrag(Vec2(0.3f, 0.2f), true, false, false);
  EXPECT_NEAR(AbsAngleBetween(perp, ME.skel.bones[1].perp), 0.625f, 1e-4f);
  // Scale: width by x / 2, skin range by y, clamped.
  ME.op(1);
  ME.skel.bones[1].width = 0.2f, ME.skel.bones[1].frac = 0.3f;
  Edit::SkelDrag(Vec2(0.2f, 0.4f), false, false, false);
  EXPECT_NEAR(ME.skel.bones[1].width, 0.3f, 1e-5f);
  EXPECT_NEAR(ME.skel.bones[1].frac, 0.7f, 1e-5f);
  Edit::SkelDrag(Vec2(10, -10), false, false, false);
  EXPECT_FLOAT_EQ(ME.skel.bones[1].width, 2);
  EXPECT_FLOAT_EQ(ME.skel.bones[1].frac, 0);

  // Nothing selected: the whole skeleton moves (a quarter with Shift) or scales.
  makeFixture();
  ME.op(0);
  Edit::SkelDrag(m, true, false, false);
  EXPECT_TRUE(Near(ME.skel.bones[0].pos, t * 0.25f));
  EXPECT_TRUE(Near(ME.skel.points[0].pos, Vec(0.4f, 1, 0) + t * 0.25f));
  ME.op(1);
  Edit::SkelDrag(Vec2(0.5f, 0.5f), false, false, false); // x 2
  EXPECT_NEAR(ME.skel.bones[2].length, 0.8f, 1e-5f);
  ME.op(2);
  const std::string before = model_editor_test::Bytes(ME.skel);
  Edit::SkelDrag(m, false, false, false);
  EXPECT_EQ(model_editor_test::Bytes(ME.skel), before);
}

TEST_F(SkelModeTest, DraggingAPoint) {
  SetCam(Matrix(Vec(0, 0, -5)), false);
  ME.selSlot(0);
  ASSERT_TRUE(Near(ME.target, Vec(0.15f, 0, 0)));
  SkelPoint& p = ME.skel.points[0];
  // Plain: the handle moves by half the movement and the point turns to it.
  Edit::SkelDrag(Vec2(0, 0.2f), false, false, false);
  const Vec handle = Vec(0.15f, 0, 0) + ScreenToPosD(Vec2(0, 0.1f), Cam.dist);
  EXPECT_TRUE(Near(ME.target, handle));
  EXPECT_TRUE(Near(p.dir, !handle));
  EXPECT_NEAR(Dot(p.dir, p.perp), 0, 1e-5f);
  EXPECT_TRUE(Near(p.pos, Vec(0.4f, 1, 0)));
  // Ctrl moves it; Alt rolls it about its direction.
  Edit::SkelDrag(Vec2(0.2f, 0), true, true, false);
  EXPECT_TRUE(Near(p.pos, Vec(0.4f, 1, 0) + ScreenToPosD(Vec2(0.05f, 0), Cam.dist)));
  const Vec dir = p.dir, perp = p.perp;
  Edit::SkelDrag(Vec2(0.1f, 0.1f), false, false, true);
  EXPECT_TRUE(Near(p.dir, dir));
  EXPECT_NEAR(AbsAngleBetween(perp, p.perp), 0.2f, 1e-4f);
}

// --- the skin brush ---
TEST_F(SkelModeTest, SkinBrushRules) {
  // Paint bone P = 2 (the spine + 1), other O = 1 (the hip + 1), strength 0.25.
  struct Case {
    const char* what;
    VecB4       m;
    Flt         w;
    bool        shift, ctrl, left, right;
    VecB4       m_after;
    Flt         w_after;
  } cases[] = {
      {"right: P's share grows", {2, 1, 0, 0}, 0.5f, false, false, false, true, {2, 1, 0, 0}, 0.75f},
      {"right: P in slot 1", {1, 2, 0, 0}, 0.5f, false, false, false, true, {1, 2, 0, 0}, 0.25f},
      {"left: O's share grows", {2, 1, 0, 0}, 0.5f, false, false, true, false, {2, 1, 0, 0}, 0.25f},
      {"both: as the left", {2, 1, 0, 0}, 0.5f, false, false, true, true, {2, 1, 0, 0}, 0.25f},
      {"right: P enters beside O", {5, 1, 0, 0}, 0.7f, false, false, false, true, {2, 1, 0, 0}, 0.25f},
      {"right: P enters, then O: P has all", {5, 6, 0, 0}, 0.7f, false, false, false, true, {1, 2, 0, 0}, 0},
      {"right: clamped", {2, 1, 0, 0}, 0.9f, false, false, false, true, {2, 1, 0, 0}, 1},
      {"shift: P in slot 0", {2, 1, 0, 0}, 0.3f, true, false, false, true, {2, 1, 0, 0}, 1},
      {"shift: P in slot 1", {1, 2, 0, 0}, 0.3f, true, false, true, false, {1, 2, 0, 0}, 0},
      {"shift: absent, w high", {5, 6, 0, 0}, 0.6f, true, false, false, true, {5, 2, 0, 0}, 0},
      {"shift: absent, w low", {5, 6, 0, 0}, 0.4f, true, false, false, true, {2, 6, 0, 0}, 1},
      {"ctrl right: grows", {1, 2, 0, 0}, 0.5f, false, true, false, true, {1, 2, 0, 0}, 0.25f},
      {"ctrl right: absent, w high", {5, 6, 0, 0}, 0.6f, false, true, false, true, {5, 2, 0, 0}, 1},
      {"ctrl right: absent, w low", {5, 6, 0, 0}, 0.4f, false, true, false, true, {2, 6, 0, 0}, 0},
      {"ctrl left: shrinks", {2, 1, 0, 0}, 0.5f, false, true, true, false, {2, 1, 0, 0}, 0.25f},
      {"ctrl left: both slots P", {2, 2, 0, 0}, 0.5f, false, true, true, false, {2, 1, 0, 0}, 0.75f},
      {"ctrl left: absent", {5, 6, 0, 0}, 0.5f, false, true, true, false, {5, 6, 0, 0}, 0.5f},
  };
  for (const Case& c : cases) {
    VecB4 m = c.m;
    Flt   w = c.w;
    Edit::SkinBrushVertex(m, w, 2, 1, 0.25f, c.shift, c.ctrl, c.left, c.right);
    EXPECT_EQ(m.x, c.m_after.x) << c.what;
    EXPECT_EQ(m.y, c.m_after.y) << c.what;
    EXPECT_NEAR(w, c.w_after, 1e-6f) << c.what;
  }
}

TEST_F(SkelModeTest, SkinBrushPaintsInsideTheRadiusAtTheHitDepth) {
  // Vertexes in the z = 0 plane (facing the camera at z = -5), one behind
  // at z = 1, one facing away, one outside the brush; all half spine, half hip.
  ME.mesh.create(1);
  MeshBase& b = ME.mesh.parts[0].base;
  const Vec at[] = {Vec(0, 0, 0), Vec(0.1f, 0, 0), Vec(0, 0, 1), Vec(0, 0.01f, 0), Vec(3, 0, 0)};
  b.create(5, 0, 0, 0, VTX_POS | VTX_NRM | VTX_MATRIX | VTX_BLEND);
  for (Int v = 0; v < 5; v++) {
    b.vtx.pos(v) = at[v];
    b.vtx.nrm(v) = Vec(0, 0, v == 3 ? 1.0f : -1.0f);
    b.vtx.matrix(v) = VecB4{2, 1, 0, 0};
    b.vtx.blend(v) = 0.5f;
  }
  ME.mesh.setBox(); // the largest dimension 3: depth tolerance 0.135
  auto camera = [] {
    ME.view[2].camera.setSpherical(Vec(0, 0, 0), 0, 0, 0, 5);
    ME.view[2].setViewportCamera();
  };
  camera();
  mouseTo(PosToScreen(Vec(0, 0, 0)));
  frame();
  camera();
  ME.pickDist = 5;
  ME.vtxPickRadius = 0.2f;
  ME.selBone(1);
  ASSERT_TRUE(Edit::SkinBrushPaint(false, false, false, true));
  EXPECT_GT(b.vtx.blend(0), 0.5f);
  EXPECT_GT(b.vtx.blend(1), 0.5f);
  EXPECT_LT(b.vtx.blend(1), b.vtx.blend(0)); // weaker off the centre
  EXPECT_EQ(b.vtx.blend(2), 0.5f);            // behind the hit
  EXPECT_EQ(b.vtx.blend(3), 0.5f);            // facing away
  EXPECT_EQ(b.vtx.blend(4), 0.5f);            // outside the brush
  Toggle(u"ME View/Vertex Back-faced", true);
  Edit::SkinBrushPaint(false, false, false, true);
  EXPECT_GT(b.vtx.blend(3), 0.5f);
  // A part without weights is left alone.
  b.exclude(VTX_BLEND);
  EXPECT_FALSE(Edit::SkinBrushPaint(false, false, false, true));
}

TEST_F(SkelModeTest, PaintModeByMouse) {
  model_editor_test::MakeMesh(1);
  MeshBase& b = ME.mesh.parts[0].base;
  b.include(VTX_MATRIX | VTX_BLEND);
  for (Int v = 0; v < b.vtxs(); v++) b.vtx.matrix(v) = VecB4{2, 1, 0, 0}, b.vtx.blend(v) = 0.5f;
  ME.selBone(1);
  Toggle(Edit::SkelMenuPaintMode, true);
  Toggle(u"ME View/Vertex Back-faced", true);
  mouseTo(ViewCentre(2));
  frame();
  ASSERT_EQ(ME.lit(), &ME.view[2]);
  // Ctrl and the wheel: the brush radius by ScaleFactor(0.2 x the wheel).
  const Flt radius = ME.vtxPickRadius;
  ctrl(true);
  frame();
  wheel(1);
  frame();
  ctrl(false);
  frame();
  EXPECT_NEAR(ME.vtxPickRadius, radius * 1.2f, 1e-5f);
  ME.vtxPickRadius = 3;
  auto total = [&] {
    Flt sum = 0;
    for (Int v = 0; v < b.vtxs(); v++) sum += b.vtx.blend(v);
    return sum;
  };
  const Flt start = total();
  // The left button alone: weight to the parent (the spine's share falls).
  button(0, true);
  frame();
  EXPECT_TRUE(MEUndo.valid);
  EXPECT_TRUE(ME.meshChanged);
  frames(3);
  button(0, false);
  frame();
  const Flt after_left = total();
  EXPECT_LT(after_left, start);
  // The right button alone: to the selected bone.
  button(1, true);
  frames(4);
  button(1, false);
  frame();
  EXPECT_GT(total(), after_left);
  EXPECT_EQ(ME.selectedBone, 1); // no selection by the brush's clicks
}

TEST_F(SkelModeTest, CtrlWheelScalesThePointsMeshes) {
  ME.slotMeshes.New().slot = u"Hand";
  ME.slotMeshes.New().slot = u"other";
  ME.selSlot(0);
  mouseTo(ViewCentre(2));
  frame();
  ctrl(true);
  frame();
  wheel(-1); // ScaleFactor(-0.2) = 1 / 1.2
  frame();
  ctrl(false);
  frame();
  EXPECT_NEAR(ME.slotMeshes[0].matrix.x.x, 1 / 1.2f, 1e-5f);
  EXPECT_NEAR(ME.slotMeshes[0].matrix.z.z, 1 / 1.2f, 1e-5f);
  EXPECT_FLOAT_EQ(ME.slotMeshes[1].matrix.x.x, 1);
}

TEST_F(SkelModeTest, RagdollShownIsMadeEachFrame) {
  ME.skel.bones[1].flag |= BONE_RAGDOLL;
  ME.skelRefresh();
  mouseTo(ViewCentre(2));
  frame();
  EXPECT_FALSE(ME.ragdoll.bones());
  Toggle(u"ME View/Skeleton Ragdoll", true);
  frame();
  EXPECT_EQ(ME.ragdoll.bones(), 1);
}

// The views draw the display ragdoll only as made from the skeleton as it
// stands: an edit since makes it again, in both modes.
TEST_F(SkelModeTest, ViewsDrawTheRagdollOfTheCurrentSkeleton) {
  const Color white(255, 255, 255, 128);
  auto ragdoll_prims = [&] {
    VI.clearBatches();
    D.lock.on();
    Edit::DrawModelEditorAids();
    VI.end();
    D.lock.off();
    int n = 0;
    for (Int i = 0; i < VI.batches().elms(); i++)
      if (VI.batches()[i].color == white) n += VI.batches()[i].prims;
    return n;
  };
  SetCam(Matrix(Vec(0, 0, -5)), false);
  ME.skel.bones[1].flag |= BONE_RAGDOLL;
  ME.skelRefresh();
  EXPECT_EQ(ragdoll_prims(), 0); // toggle off
  Toggle(u"ME View/Skeleton Ragdoll", true);
  mouseTo(ViewCentre(2));
  frame(); // the Skeleton mode makes it
  ASSERT_EQ(ME.ragdoll.bones(), 1);
  const int one = ragdoll_prims();
  EXPECT_GT(one, 0);
  // An edit outside the Skeleton mode's frame (as undo or the Animation
  // mode's tools make): the stale ragdoll is not drawn, a fresh one is.
  ME.mode(ModelEditor::ANIMATION);
  ME.skel.bones[2].flag |= BONE_RAGDOLL;
  ME.skelRefresh();
  ME.poseSkel();
  EXPECT_GT(ragdoll_prims(), one);
  EXPECT_EQ(ME.ragdoll.bones(), 2);
  // An edit in place, with no refresh: the ragdoll follows it.
  ME.skel.bones[2].flag &= ~BONE_RAGDOLL;
  EXPECT_EQ(ragdoll_prims(), one);
  EXPECT_EQ(ME.ragdoll.bones(), 1);
  Toggle(u"ME View/Skeleton Ragdoll", false);
  EXPECT_EQ(ragdoll_prims(), 0);
}

// The paint mode's solid pass: each shown skinned part in the simple
// shader's bone-highlight technique with the selected bone lit, an
// unskinned one in a plain technique, depth tested; nothing in the other
// passes.
TEST_F(SkelModeTest, PaintModeDrawsTheBoneHighlightTechnique) {
  namespace H = Platform::D3D9::Harness;
  const std::string tech = TechNameSimple(1, 1, 0, 1, 0, 0, 4, 1, 0)();
  MVTest::TempDir   dir;
  std::string       error;
  // And the plain techniques an unskinned part may be given.
  std::vector<std::string> names = {tech};
  for (Int textures = 0; textures <= 2; textures++)
    for (Int normals = 0; normals <= 1; normals++)
      for (Int colour = 0; colour <= 1; colour++)
        for (Int precision = 0; precision <= 1; precision++)
          names.push_back(TechNameSimple(0, 1, textures, normals, 0, colour, 0, precision, 0)());
  ASSERT_TRUE(EngineShaderWrite(dir.path(), D.shaderModel(), "Simple",
                                EngineTechsText(names) + "param BoneHighlight float\n", error))
      << error;
  const Str saved = DataPath();
  DataPath(Str((dir.path() + "/").c_str()));
  for (Int i = 0; i < 3; i++) {
    MeshPart& p = ME.mesh.parts.New();
    p.base.create(3, 0, 1, 0, VTX_POS | VTX_NRM | VTX_MATRIX | VTX_BLEND | TRI_IND);
    for (Int v = 0; v < 3; v++)
      p.base.vtx.pos(v) = Vec(Flt(v), Flt(i), 0), p.base.vtx.nrm(v) = Vec(0, 0, -1),
      p.base.vtx.matrix(v) = VecB4(Byte(i + 1), 0, 0, 0), p.base.vtx.blend(v) = 1;
    p.base.tri.ind(0) = VecI(0, 1, 2);
    p.setRender(false);
  }
  MeshPart& plain = ME.mesh.parts.New();
  plain.base.create(3, 0, 1, 0, VTX_POS | VTX_NRM | TRI_IND);
  for (Int v = 0; v < 3; v++) plain.base.vtx.pos(v) = Vec(Flt(v), 3, 0), plain.base.vtx.nrm(v) = Vec(0, 0, -1);
  plain.base.tri.ind(0) = VecI(0, 1, 2);
  plain.setRender(false);
  ME.mesh.parts[1].flag |= MSHP_HIDDEN;
  ME.selectedBone = 2;
  ShaderParam* highlight = null;
  auto pass = [&](RENDER_MODE mode) {
    H::ClearDrawLog(D3D);
    Renderer.mode(mode);
    Edit::RenderModelEditorScene();
    Renderer.mode(RM_SIMPLE);
    if (!highlight) highlight = FindShaderParam("BoneHighlight");
    return H::DrawLog(D3D);
  };
  // Off: the solid pass draws nothing of the model editor's own.
  EXPECT_TRUE(pass(RM_SOLID).empty());
  Toggle(u"Skeleton/Vertex Paint Mode", true);
  ASSERT_TRUE(Edit::IsVertexPaintMode());
  EXPECT_TRUE(pass(RM_PREPARE).empty()); // the paint mode draws in the solid pass only
  const auto draws = pass(RM_SOLID);
  ASSERT_EQ(draws.size(), 3u); // the hidden part skipped
  for (const auto& d : draws) EXPECT_NE(d.zEnable, 0u);
  EXPECT_EQ(draws[0].ps, "ref:" + tech);
  EXPECT_EQ(draws[1].ps, "ref:" + tech);
  EXPECT_EQ(draws[2].ps.compare(0, 6, "ref:T0"), 0) << draws[2].ps; // unskinned: a plain technique
  EXPECT_EQ(draws[0].cull, draws[1].cull); // no material: the default, culled
  ASSERT_TRUE(highlight);
  Flt value = 0;
  std::memcpy(&value, highlight->data, sizeof(value));
  EXPECT_EQ(value, 3); // the selected bone + 1
  Toggle(u"Skeleton/Vertex Paint Mode", false);
  ME.selectedBone = -1;
  ME.mesh.del();
  Shaders.del();
  ShaderChoiceReset();
  DataPath(saved);
}

// --- the Animation mode's handle ---
TEST_F(SkelModeTest, AnimationHandleDotOfTheSelectedBone) {
  ME.mode(ModelEditor::ANIMATION);
  Toggle(u"ME View/Skeleton Bones", true);
  SetCam(Matrix(Vec(0, 0, -5)), false);
  // The RED squares 0.02 wide (the dots of size 0.01) drawn, with the last one's centre.
  auto red_dot = [](Vec2& at) {
    VI.clearBatches();
    D.lock.on();
    Edit::DrawModelEditorAids();
    VI.end();
    D.lock.off();
    int n = 0;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      if (b.color != RED || b.type != VI_2D_FLAT) continue;
      for (Int v = 0; v + 3 < b.vtxs(); v += 4) {
        const Vec2 a = b.vtxAs<Vec2>(v), z = b.vtxAs<Vec2>(v + 3);
        if (Abs(Abs(z.x - a.x) - 0.02f) > 1e-4f) continue;
        n++, at = (a + z) / 2;
      }
    }
    return n;
  };
  Vec2 at;
  EXPECT_EQ(red_dot(at), 0); // nothing selected
  ME.selBone(1);
  ME.poseSkel();
  ASSERT_EQ(red_dot(at), 1);
  EXPECT_LT(Dist(at, PosToScreen(Vec(0, 1, 0))), 1e-4f); // the posed tip
  // Position keys: at the posed start.
  ME.animKeyModeSet(2);
  ASSERT_EQ(red_dot(at), 1);
  EXPECT_LT(Dist(at, PosToScreen(Vec(0, 0.5f, 0))), 1e-4f);
}
} // namespace
} // namespace skel_tools_test
