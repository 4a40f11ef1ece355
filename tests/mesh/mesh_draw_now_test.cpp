// Parts drawn at once (blend, overlay, outline, behind) and editable meshes
// drawn through the batcher, on the stand-in device: the draw log's
// programs and triangle counts, the Main shader's constants, the recorded
// batches' vertices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "graphics/vtx_ind_buf.h"
#include "math/tri.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/mesh_fixtures.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_draw_now_test {
namespace D9 = Platform::D3D9;

// Read by ChooseAuto on each call, so a test can switch between a technique and none without
// registering another chooser.
ShaderTech* AutoTech = nullptr; // what the test's technique chooser gives
ShaderTech* ChooseAuto(RENDER_MODE, Material**, UInt, Int, Bool) { return AutoTech; }

// Fixture for the whole file: three parts with distinct triangle counts, one technique and one
// locked material. Tests draw, then read the results from the draw log, the shader constants or
// the batcher.
class MeshDrawNow : public MVTest::StandInDisplayTest {
 protected:
  // Order matters here: the shader maps are emptied before the shader is loaded, the default
  // techniques and tech are taken from the loaded shader, and the draw log is cleared last so a
  // test starts with no recorded draws.
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    VI.setDefaultTechs(MainShader.shader());
    Camera().set(MatrixIdentity).set();
    SetMatrix(MatrixIdentity);
    InitMaterial();
    material.reset();
    material.color = Vec4(0.5f, 0.25f, 1, 0.5f);
    material.validate();
    // The parts are given no material of their own; the constants the blend test expects come from
    // this one.
    MaterialLock = &material;
    MaterialClear();
    tech = MainShader.findTech("PosNrm");
    ASSERT_TRUE(tech);
    for (Int i = 0; i < 3; i++) MakePart(parts[i], i + 1);
    D9::Harness::ClearDrawLog(D3D);
  }
  // The globals set up here outlive a test, so they are reset before the objects they point at go
  // away: MaterialLock points into this fixture, and the default techniques belong to MainShader.
  // The parts and the shader are released while the display still exists, hence the base class's
  // TearDown last.
  void TearDown() override {
    MaterialLock = nullptr;
    MaterialClear();
    D.setShaderFunc(nullptr);
    Renderer.mode(RM_SIMPLE);
    VI.setDefaultTechs(null);
    for (MeshPart& p : parts) p.del();
    MainShader.del();
    MVTest::ClearShaderMaps();
    StandInDisplayTest::TearDown();
  }
  // A part of `tris` triangles (told apart in the log by their count).
  static void MakePart(MeshPart& p, Int tris) {
    // Triangles share no vertices: triangle t owns vertices 3t to 3t + 2, so triangle 1 uses 3, 4
    // and 5. They all lie on the same spot at z 5, in front of the camera, with normals facing it;
    // the count alone matters.
    p.base.create(3 * tris, 0, tris, 0, VTX_NRM);
    for (Int t = 0; t < tris; t++) {
      for (Int k = 0; k < 3; k++) {
        p.base.vtx.pos(3 * t + k) = Vec(Flt(k == 1), Flt(k == 2), 5);
        p.base.vtx.nrm(3 * t + k) = Vec(0, 0, -1);
      }
      p.base.tri.ind(t).set(3 * t, 3 * t + 1, 3 * t + 2);
    }
    ASSERT_TRUE(p.render.create(p.base, p.base.flag(), false, false));
  }
  struct Draw {
    std::string tech;
    UInt        prims;
  };
  // Takes the log and empties it, so each call returns just the draws made since the previous one.
  // The recorded pixel program tag stands for the technique.
  static std::vector<Draw> Draws() {
    std::vector<Draw> out;
    for (const D9::Harness::DrawRecord& r : D9::Harness::DrawLog(D3D)) out.push_back({r.ps, r.prims});
    D9::Harness::ClearDrawLog(D3D);
    return out;
  }
  // Reads the first four floats of a constant's stored bytes. A missing parameter or one without
  // data reads as zeros, which then fails a comparison with a non-zero expected value instead of
  // crashing.
  static Vec4 Param(ShaderParam* p) {
    Vec4 v(0, 0, 0, 0);
    if (p && p->data) std::memcpy(&v, p->data, 16);
    return v;
  }

  Material    material;
  ShaderTech* tech = nullptr;
  MeshPart    parts[3];
};

TEST_F(MeshDrawNow, BlendSendsTheColourOverrideOnlyWhenGivenOrForNonBlendMaterials) {
  parts[0].shader[RM_BLEND] = tech;
  // The override multiplies the material's colour per channel: 0.5 * 0.5, 0.25 * 2, 1 * 1 and 0.5
  // * 0.5 give the second row's (0.25, 0.5, 1, 0.25). For the default material alpha counts as 1
  // first, so the last row's alpha is 1 * 0.5.
  const Vec4 tint(0.5f, 2, 1, 0.5f);
  struct Row {
    const char*        what;
    MATERIAL_TECHNIQUE technique;
    const Vec4*        color;
    Vec4               sent;       // "Material"'s first four floats after the draw
    Bool               depth_write;
  } rows[] = {
      {"blend material, no colour: as bound", MATERIAL_TECH_BLEND, nullptr, Vec4(0.5f, 0.25f, 1, 0.5f), false},
      {"blend material, a colour", MATERIAL_TECH_BLEND, &tint, Vec4(0.25f, 0.5f, 1, 0.25f), false},
      {"default material, no colour: alpha 1", MATERIAL_TECH_DEFAULT, nullptr, Vec4(0.5f, 0.25f, 1, 1), true},
      {"default material, a colour", MATERIAL_TECH_DEFAULT, &tint, Vec4(0.25f, 0.5f, 1, 0.5f), true},
  };
  for (const Row& r : rows) {
    material.technique = r.technique;
    // Culling differs between the techniques, so the cullOn check below sees both values.
    material.cull = r.technique == MATERIAL_TECH_DEFAULT;
    material.validate();
    // The same material object is changed from row to row, so the previous binding is dropped
    // before the draw.
    MaterialClear();
    parts[0].drawBlend(r.color);
    const std::vector<Draw> d = Draws();
    ASSERT_EQ(d.size(), 1u) << r.what;
    EXPECT_EQ(d[0].tech, "ref:PosNrm") << r.what;
    EXPECT_EQ(Param(MainShader.Material), r.sent) << r.what;
    EXPECT_EQ(D.depthWriteOn, r.depth_write) << r.what;
    EXPECT_EQ(D.cullOn, material.cull) << r.what;
    EXPECT_EQ(D.alphaMode, ALPHA_BLEND_FACTOR) << r.what;
    // After an override the material is forgotten: binding it again sends its block.
    material.setBlend();
    EXPECT_EQ(Param(MainShader.Material), material.color) << r.what;
  }
}

TEST_F(MeshDrawNow, BlendFallsBackToTheBlendLightEntryAndHiddenPartsDrawNothing) {
  // Lives on the stack while parts[1] points at it, so the pointer is taken back at the end of the
  // test, before the fixture deletes the part.
  BlendLightTechSet set;
  set.shadow[2] = tech;
  parts[1].shader_blend_light = &set;
  Renderer.blendLight = 8; // entry 2
  parts[1].drawBlend();
  Renderer.blendLight = 4; // entry 1: none
  parts[1].drawBlend();
  parts[0].drawBlend(); // no technique at all
  parts[2].shader[RM_BLEND] = tech;
  // This part has a blend technique and would otherwise draw, so the flag is what stops it.
  parts[2].flag |= MSHP_HIDDEN;
  parts[2].drawBlend();
  const std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 1u);
  // Of the four calls just one draws, and 2 triangles identify it as parts[1].
  EXPECT_EQ(d[0].prims, 2u);
  Renderer.blendLight = 0;
  parts[1].shader_blend_light = nullptr;
}

TEST_F(MeshDrawNow, OverlayDrawsOnlyInTheOverlayPassWithItsImageAndColour) {
  parts[0].shader[RM_OVERLAY] = tech;
  Image image;
  ASSERT_TRUE(image.create2DTry(2, 2, IMAGE_B8G8R8A8));
  const Color c(10, 20, 30, 40);
  // The part has an overlay technique throughout, so the renderer's mode is the sole reason
  // nothing is drawn in these passes.
  for (RENDER_MODE m : {RM_BLEND, RM_SOLID, RM_OUTLINE}) {
    Renderer.mode(m);
    parts[0].drawOverlay(image, c);
    EXPECT_TRUE(Draws().empty()) << m;
  }
  Renderer.mode(RM_OVERLAY);
  // Starts from a non-zero alpha, so the 0 checked below must have been set by the overlay draw.
  DisplayState::blendFactor(Color(1, 2, 3, 4));
  parts[0].drawOverlay(image, c);
  const std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Param(MainShader.Color0), c.asVec4());
  EXPECT_EQ(MainShader.Col->get(), &image);
  EXPECT_EQ(D.blendFactorColor.a, 0);
  EXPECT_TRUE(D.cullOn && D.depthOn);
}

TEST_F(MeshDrawNow, LevelsDrawOutlinesLastToFirstAndBehindFirstToLast) {
  Mesh mesh;
  mesh.create(3);
  for (Int i = 0; i < 3; i++) {
    MakePart(mesh.parts[i], i + 1);
    mesh.parts[i].shader[RM_OUTLINE] = tech;
    mesh.parts[i].shader[RM_BEHIND] = tech;
  }
  // A part without a technique for the pass is skipped: outlines come out as 3, 2, 1 triangles,
  // but the behind pass as 1, 3.
  mesh.parts[1].shader[RM_BEHIND] = nullptr;
  const Color hl(200, 100, 50, 255), c0(1, 2, 3, 4), c1(5, 6, 7, 8);
  const Matrix at(Vec(1, 2, 3));
  Renderer.outlineBegun = true; // the outline target is the renderer's business
  mesh.drawOutline(hl, at);
  std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].prims, 3u);
  EXPECT_EQ(d[2].prims, 1u);
  const Vec4 sent = Param(MainShader.Highlight);
  // Compared with a tolerance because a byte such as 200 reaches the shader as the fraction 200 /
  // 255 and is scaled back here.
  EXPECT_NEAR(sent.x * 255, 200, 1e-3f);
  EXPECT_NEAR(sent.y * 255, 100, 1e-3f);
  EXPECT_NEAR(sent.z * 255, 50, 1e-3f);
  EXPECT_EQ(ObjMatrix.pos, at.pos);
  mesh.drawBehind(c0, c1);
  d = Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].prims, 1u);
  EXPECT_EQ(d[1].prims, 3u);
  EXPECT_EQ(Param(MainShader.Color0), c0.asVec4());
  EXPECT_EQ(Param(MainShader.Color1), c1.asVec4());
}

// --- editable meshes through the batcher ---------------------------------------------------------------------------
TEST_F(MeshDrawNow, AutoDrawsTrianglesThenQuadsWithTheTangentSignRule) {
  // drawAuto takes its technique from the registered chooser, so this value decides whether the
  // mesh is drawn.
  AutoTech = tech;
  D.setShaderFunc(ChooseAuto);
  MeshBase m;
  m.create(4, 0, 1, 1, VTX_NRM | VTX_TAN | VTX_TEX0);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5), Vec(0, 1, 5)});
  for (Int i = 0; i < 4; i++) {
    m.vtx.nrm(i) = Vec(0, 0, -1);
    m.vtx.tan(i) = Vec(1, 0, 0);
    m.vtx.tex0(i) = Vec2(Flt(i), 0);
  }
  m.tri.ind(0).set(0, 1, 2);
  m.quad.ind(0).set(0, 1, 2, 3);
  // The expected w is the side on which the binormal lies. With normal (0, 0, -1) and tangent (1,
  // 0, 0) the cross product is (0, -1, 0), so a binormal of (0, 1, 0) opposes it and gives -1.
  struct Row {
    const char* what;
    Bool        binormals;
    Vec         binormal;
    Flt         w;
  } rows[] = {
      {"no binormals: w 1", false, Vec(0, 0, 0), 1},
      {"binormal along cross(normal, tangent): w 1", true, Vec(0, -1, 0), 1},
      {"binormal against it: w -1", true, Vec(0, 1, 0), -1},
  };
  for (const Row& r : rows) {
    // Binormals stay in the mesh once included, so the row without them has to run first.
    if (r.binormals) {
      m.include(VTX_BIN);
      for (Int i = 0; i < 4; i++) m.vtx.bin(i) = r.binormal;
    }
    VI.clearBatches();
    // A recognisable blend mode set beforehand, to show that drawAuto puts back what it found.
    DisplayState::alpha(ALPHA_ADD);
    m.drawAuto(nullptr);
    ASSERT_EQ(VI.batches().elms(), 2) << r.what; // the triangles, then the quads
    const DrawBatch& tris = VI.batches()[0];
    const DrawBatch& quads = VI.batches()[1];
    EXPECT_EQ(tris.type, VI_3D_FULL) << r.what;
    ASSERT_EQ(tris.vtxs(), 3) << r.what;
    // The one quad is batched as two triangles.
    EXPECT_EQ(quads.prims, 2) << r.what;
    for (Int i = 0; i < tris.vtxs(); i++) {
      const Vtx3DFull& v = tris.vtxAs<Vtx3DFull>(i);
      EXPECT_EQ(v.tan, Vec4(1, 0, 0, r.w)) << r.what << " " << i;
      EXPECT_EQ(v.tex0, Vec2(Flt(i), 0)) << r.what;
      EXPECT_EQ(v.color.a, 0) << r.what; // no colours: zero
    }
    EXPECT_EQ(D.alphaMode, ALPHA_ADD) << r.what; // restored
  }
  // Without vertex normals the face normals are used; without a technique nothing is drawn.
  m.exclude(VTX_NRM | VTX_TAN | VTX_BIN);
  m.include(TRI_NRM);
  m.tri.nrm(0) = Vec(0, 0, -1);
  VI.clearBatches();
  m.drawAuto(nullptr);
  // Just the triangle was given a face normal, so its batch, the first, is the one read; the
  // quad's result is left open.
  ASSERT_GE(VI.batches().elms(), 1);
  EXPECT_EQ(VI.batches()[0].vtxAs<Vtx3DFull>(2).nrm, Vec(0, 0, -1));
  // The chooser stays registered but now answers null.
  AutoTech = nullptr;
  VI.clearBatches();
  m.drawAuto(nullptr);
  EXPECT_EQ(VI.batches().elms(), 0);
}

// The counts add up from the mesh: 4 vertices give 4 normal lines and 4 tangent lines, and the
// triangle and the quad give one each, so 4 + 4 + 2 = 10. Taking away the face or the tangent
// colour leaves 8 or 6.
TEST_F(MeshDrawNow, NormalLinesPerColourAndAZeroAlphaSkipsItsLines) {
  MeshBase m;
  m.create(4, 0, 1, 1, VTX_NRM | VTX_TAN);
  MVTest::MeshSetPositions(m, {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5), Vec(0, 1, 5)});
  for (Int i = 0; i < 4; i++) m.vtx.nrm(i) = Vec(0, 0, -1), m.vtx.tan(i) = Vec(1, 0, 0);
  m.tri.ind(0).set(0, 1, 2);
  m.quad.ind(0).set(0, 1, 2, 3);
  const Color face(255, 0, 0, 255), vtx(0, 255, 0, 255), tan(0, 0, 255, 255), none(9, 9, 9, 0);
  struct Row {
    const char* what;
    Color       face, tangent;
    Int         lines;
  } rows[] = {
      {"every colour: 4 normals, 4 tangents, 2 faces", face, tan, 10},
      {"face alpha 0: vertex lines only", none, tan, 8},
      {"tangent alpha 0", face, none, 6},
  };
  for (const Row& r : rows) {
    VI.clearBatches();
    // The last colour is opaque in each row, yet adds no lines because the mesh has no binormals.
    m.drawNormals(0.5f, r.face, vtx, r.tangent, tan);
    Int lines = 0;
    // Lines may be spread over several batches, so their counts are summed rather than read from
    // one.
    for (Int b = 0; b < VI.batches().elms(); b++) {
      EXPECT_EQ(VI.batches()[b].flags, VI_LINE) << r.what;
      lines += VI.batches()[b].prims;
    }
    EXPECT_EQ(lines, r.lines) << r.what;
  }
  // The last batch holds the face lines: from the quad's centre along its computed normal.
  VI.clearBatches();
  m.drawNormals(2, face, none, none, none);
  ASSERT_EQ(VI.batches().elms(), 1);
  const DrawBatch& b = VI.batches()[0];
  // Two lines of two vertices: the triangle's at 0 and 1, the quad's at 2 and 3. The quad's starts
  // at the mean of its corners, (0.5, 0.5, 5), and ends 2 units along the normal, the length
  // passed in.
  ASSERT_EQ(b.vtxs(), 4);
  EXPECT_EQ(b.vtxAs<Vtx3DFlat>(2).pos, Vec(0.5f, 0.5f, 5));
  EXPECT_EQ(b.vtxAs<Vtx3DFlat>(3).pos, Vec(0.5f, 0.5f, 5) + GetNormal(Vec(0, 0, 5), Vec(1, 0, 5), Vec(0, 1, 5)) * 2);
}
} // namespace mesh_draw_now_test
