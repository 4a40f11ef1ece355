// Billboard levels: the window and its place in the level window, the
// normal encoding and the dilation on known pixels, and generation on the
// stand-in display with a capture fill standing in for the rendered views
// (the camera of each view, the atlases' cells, the files, the quads and
// their level, blended models, bad input, and failures that keep the old
// billboard whole).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "edit/asset/billboard_atlas.h"
#include "edit/asset/mesh_billboard.h"
#include "edit/asset/mesh_edit_lod.h"
#include "edit/shell/file_replace.h"
#include "file/fs.h"
#include "graphics/renderer.h"
#include "mesh/astro.h"
#include "mesh/material.h"
#include "mesh_mode_frame.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "testing/msg_lines.h"

namespace mesh_mode_test {
namespace {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;
using Edit::MeshEditLod;

// --- pixel rules ---
TEST(BillboardAtlas, NormalEncodingTable) {
  struct Case {
    Color in, out;
  } cases[] = {
      {{128, 128, 128, 9}, {0, 128, 0, 128}},     // background, whatever its alpha
      {{127, 129, 129, 9}, {0, 128, 0, 128}},     // within 1 of 128 is background too
      {{130, 128, 128, 9}, {9, 127, 255, 130}},   // b not above 128: moved, not normalised
      {{200, 55, 100, 7}, {7, 200, 255, 200}},
      {{200, 55, 255, 7}, {7, 218, 255, 218}},    // (0.57, 0.57) normalised to (0.71, 0.71)
      {{255, 128, 200, 3}, {3, 127, 255, 255}},   // x already 1
      {{128, 128, 130, 0}, {0, 37, 255, 218}},    // b alone off grey: (0.004, -0.004) becomes 45 degrees
      {{0, 255, 129, 1}, {1, 37, 255, 37}},       // b = 129 is near grey but r and g are not: (-1, -1) normalised
  };
  for (const Case& c : cases) {
    const Color o = Edit::BillboardNormal(c.in);
    EXPECT_EQ(o, c.out) << Int(c.in.r) << " " << Int(c.in.g) << " " << Int(c.in.b) << " -> " << Int(o.r) << " "
                        << Int(o.g) << " " << Int(o.b) << " " << Int(o.a);
  }
}

TEST(BillboardAtlas, CellsTwoAcrossTopRowFirst) {
  EXPECT_EQ(Edit::BillboardCell(0, 64), VecI2(0, 0));
  EXPECT_EQ(Edit::BillboardCell(1, 64), VecI2(64, 0));
  EXPECT_EQ(Edit::BillboardCell(2, 64), VecI2(0, 64));
  EXPECT_EQ(Edit::BillboardCell(5, 16), VecI2(16, 32));
}

// A view into its cell: normals encoded, colours with the alpha asked for,
// nothing outside the cell written; super-sampling 5 (twice the size)
// reads every second pixel.
TEST(BillboardAtlas, CapturedViewsIntoTheirCells) {
  Image captured;
  ASSERT_TRUE(captured.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false));
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) captured.color(x, y, Color(Byte(200 + x), Byte(50 + y), Byte(x == y ? 128 : 100), 9));
  captured.color(0, 0, Color(128, 128, 128, 9)); // background
  struct Case {
    Byte  superSample;
    VecI2 read[2][2]; // the captured pixel behind atlas pixel (2 + x, y)
  } cases[] = {{0, {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}}, {5, {{{0, 0}, {2, 0}}, {{0, 2}, {2, 2}}}}};
  for (const Case& c : cases) {
    Image normals, colours;
    ASSERT_TRUE(normals.createTry(4, 2, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false));
    ASSERT_TRUE(colours.createTry(4, 2, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false));
    Edit::BillboardNormalsToAtlas(captured, c.superSample, normals, VecI2(2, 0), 2);
    Edit::BillboardColorsToAtlas(captured, c.superSample, colours, VecI2(2, 0), 2, 128);
    for (Int y = 0; y < 2; y++)
      for (Int x = 0; x < 4; x++) {
        if (x < 2) {
          EXPECT_EQ(normals.color(x, y), Color(0, 0, 0, 0)) << x << "," << y;
          EXPECT_EQ(colours.color(x, y), Color(0, 0, 0, 0)) << x << "," << y;
          continue;
        }
        const VecI2 r = c.read[y][x - 2];
        Color       want = captured.color(r.x, r.y);
        EXPECT_EQ(normals.color(x, y), Edit::BillboardNormal(want)) << Int(c.superSample) << " " << x << "," << y;
        want.a = 128;
        EXPECT_EQ(colours.color(x, y), want) << Int(c.superSample) << " " << x << "," << y;
      }
  }
}

// Covered pixels A at (0, 0) and C at (0, 2) of a 4 x 3 atlas: their
// neighbours take the first covered one row by row (so (1, 1) takes A, not
// C), with mask 0, and pixels two away stay as they were.
TEST(BillboardAtlas, DilationTakesTheFirstCoveredNeighbourOnce) {
  Image atlas;
  ASSERT_TRUE(atlas.createTry(4, 3, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1, false));
  const Color empty(1, 2, 0, 3), A(10, 20, 255, 30), C(40, 50, 200, 60);
  for (Int y = 0; y < 3; y++)
    for (Int x = 0; x < 4; x++) atlas.color(x, y, empty);
  atlas.color(0, 0, A);
  atlas.color(0, 2, C);
  Edit::DilateBillboardNormals(atlas);
  const Color a0(10, 20, 0, 30), c0(40, 50, 0, 60);
  const Color want[3][4] = {{A, a0, empty, empty}, {a0, a0, empty, empty}, {C, c0, empty, empty}};
  for (Int y = 0; y < 3; y++)
    for (Int x = 0; x < 4; x++) EXPECT_EQ(atlas.color(x, y), want[y][x]) << x << "," << y;
}

// --- generation ---
// What the capture fill saw of each view: the active camera and the
// display's view when the colour target was read back.
struct Seen {
  std::vector<Flt>      yaw, fovX, fovY;
  std::vector<Vec>      at;
  std::vector<RectI>    rect;
  std::vector<FOV_MODE> mode;
  std::vector<bool>     square;
  int                   colour = 0, normal = 0, other = 0;
};

// View k's pixels: a colour exact in DXT5's 5:6:5, and a normal that is
// no background and has b below 128 (so its encoding is a plain move).
Color ViewColour(int k) {
  const Color c[] = {{255, 0, 0, 77}, {0, 255, 0, 77}, {0, 0, 255, 77}, {255, 255, 255, 77},
                     {255, 255, 0, 77}, {0, 255, 255, 77}, {255, 0, 255, 77}, {0, 0, 0, 77}};
  return c[k % 8];
}
// (The normal target keeps 2 bits of alpha: 0, 85, 170 or 255 come back whole.)
Color ViewNormal(int k) { return Color(Byte(20 + 30 * k), Byte(60 + 10 * k), 100, Byte(85 * (k % 4))); }

// A colour as a target pixel of its format.
D9::D3DCOLOR TargetPixel(const Color& c, D9::D3DFORMAT format) {
  auto ten = [](Byte v) { return D9::D3DCOLOR((v * 1023 + 127) / 255); };
  if (format == D9::D3DFMT_A2B10G10R10) return D9::D3DCOLOR(c.a / 85) << 30 | ten(c.b) << 20 | ten(c.g) << 10 | ten(c.r);
  return D9::D3DCOLOR(c.a) << 24 | D9::D3DCOLOR(c.r) << 16 | D9::D3DCOLOR(c.g) << 8 | c.b;
}

void FillViews(const D9::Harness::CaptureTarget& t, void* user) {
  Seen&       s = *static_cast<Seen*>(user);
  const bool  colour = t.surface == Renderer.col.surface(), normal = t.surface == Renderer.nrm.surface();
  if (colour) {
    s.colour++;
    s.yaw.push_back(Cam.yaw);
    s.at.push_back(Cam.at);
    s.rect.push_back(D.viewRectI());
    s.mode.push_back(D.viewFovMode());
    s.fovX.push_back(D.viewFovX());
    s.fovY.push_back(D.viewFovY());
    s.square.push_back(D.viewForceSquarePixel());
  } else if (normal) {
    s.normal++;
  } else {
    s.other++;
    return;
  }
  ASSERT_TRUE(t.format == D9::D3DFMT_A8R8G8B8 || t.format == D9::D3DFMT_A2B10G10R10) << t.format;
  const D9::D3DCOLOR p = TargetPixel(colour ? ViewColour(t.capture) : ViewNormal(t.capture), t.format);
  for (D9::UINT y = 0; y < t.height; y++)
    for (D9::UINT x = 0; x < t.width; x++) std::memcpy(t.bits + size_t(y) * t.pitch + x * 4, &p, 4);
}

// The test display has no material techniques: parts are given none.
ShaderTech*        NoTech(RENDER_MODE, Material**, UInt, Int, Bool) { return null; }
ForwardTechSet*    NoForward(Material**, UInt, Int, Bool) { return null; }
BlendLightTechSet* NoBlendLight(Material**, UInt, Int, Bool) { return null; }

class MeshBillboardTest : public MeshModeFrame {
 protected:
  Seen                 seen;
  ShaderFunc           shaderFunc = null;
  ShaderForwardFunc    forwardFunc = null;
  ShaderBlendLightFunc blendLightFunc = null;

  void hooks() override {
    MeshModeFrame::hooks();
    Edit::InstallMeshEditLod();
  }
  void SetUp() override {
    MeshModeFrame::SetUp();
    shaderFunc = D.shaderFunc(), forwardFunc = D.shaderForwardFunc(), blendLightFunc = D.shaderBlendLightFunc();
    D.setShaderFunc(NoTech).setShaderForwardFunc(NoForward).setShaderBlendLightFunc(NoBlendLight);
    boxMesh();
    ME.setMeshPath(dataName("Thing.mesh"));
    ME.meshChanged = false;
    D9::Harness::SetCaptureFill(FillViews, &seen);
    MsgBoxesDel();
  }
  void TearDown() override {
    D9::Harness::SetCaptureFill(nullptr);
    MsgBoxesDel();
    D.setShaderFunc(shaderFunc).setShaderForwardFunc(forwardFunc).setShaderBlendLightFunc(blendLightFunc);
    MeshModeFrame::TearDown();
  }
  static MeshEditLod::Billboard& W() { return Edit::MeshLodWin.billboard; }
  // The billboard level's render data dropped: the views choose the
  // techniques of every level, and the test display has none to give.
  static void NoTechniques() {
    for (Int i = 1; i < ME.mesh.lods(); i++) ME.mesh.lod(i).delRender();
  }

  // One part: a box x -0.5..1.5, y 0..2, z -0.5..0.5 (the origin inside
  // its x-z rectangle, off its centre), and one extra level at distance 3.
  // Base data only: the views' pixels come from the capture fill.
  static void boxMesh(const MaterialPtr& material = MaterialPtr()) {
    ME.mesh.create(1);
    ME.mesh.parts[0].base.create(Box(Vec(-0.5f, 0, -0.5f), Vec(1.5f, 2, 0.5f)), VTX_NRM | VTX_TEX0, 2);
    if (material) ME.mesh.parts[0].setMaterial(material);
    MeshLod& l = ME.mesh.newLod();
    l.create(ME.mesh, ~0u);
    l.dist2 = 9;
    ME.mesh.setBox();
  }
  Str file(CChar* suffix) const { return dataName("Thing") + suffix; }
  static std::string Bytes(const Str& name) {
    File f;
    if (!f.readStdTry(name)) return "";
    std::string s(size_t(f.size()), '\0');
    f.get(s.data(), Int(s.size()));
    return s;
  }
  static Color Pixel(const Str& gfx, Int x, Int y) {
    Image img, soft;
    if (!img.load(gfx) || !img.copyTry(soft, -1, -1, -1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1)) return Color(0, 0, 0, 0);
    return soft.color(x, y);
  }
  // The billboard level's quad k: its vertex box and texture coordinates' box.
  static void QuadBoxes(const MeshBase& b, Int k, Box& pos, Rect& tex) {
    pos = Box(b.vtx.pos(4 * k));
    tex = Rect(b.vtx.tex0(4 * k), b.vtx.tex0(4 * k));
    for (Int v = 4 * k; v < 4 * k + 4; v++) {
      pos.include(b.vtx.pos(v));
      tex.include(b.vtx.tex0(v));
    }
  }
};

TEST_F(MeshBillboardTest, WindowLayoutOpensFromTheLevelWindowAndHidesWithIt) {
  MeshEditLod::Billboard& w = W();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(Utf8(w.title), "Create Billboard LOD");
  EXPECT_NEAR(w.rect.min.x, D.w() - 0.5f, 1e-5f);
  EXPECT_NEAR(w.rect.max.x, D.w(), 1e-5f);
  EXPECT_NEAR(w.rect.min.y, 0.525f, 1e-5f);
  EXPECT_NEAR(w.rect.max.y, 0.875f, 1e-5f);
  EXPECT_EQ(Utf8(w.quadsText.text), "Quads");
  EXPECT_EQ(Utf8(w.texSizeText.text), "Texture Size");
  EXPECT_EQ(Utf8(w.quads.text()), "2");
  EXPECT_EQ(Utf8(w.texSize.text()), "64");
  EXPECT_EQ(Utf8(w.generate.text), "Generate");
  EXPECT_NEAR(w.generate.rect.w(), 0.22f, 1e-5f);
  EXPECT_NEAR(w.generate.rect.h(), 0.06f, 1e-5f);
  EXPECT_NEAR(w.generate.rect.centerX(), w.clientSize().x / 2, 1e-5f);
  EXPECT_GT(w.quads.rect.min.x, w.quadsText.rect.min.x);
  EXPECT_GT(w.texSize.rect.min.x, w.texSizeText.rect.min.x);
  EXPECT_NEAR(w.quads.rect.centerY(), w.quadsText.rect.centerY(), 0.03f);
  // "Create Billboard" shows it; hiding the level window hides it too.
  ME.setMeshTool(ModelEditor::MESH_TOOL_LOD);
  frame();
  ASSERT_TRUE(Edit::MeshLodWin.visible());
  EXPECT_FALSE(Edit::MeshLodWin.createBillboard.disabled());
  clickAt(Edit::MeshLodWin.createBillboard.screenPos() +
          Vec2(Edit::MeshLodWin.createBillboard.size().x / 2, -Edit::MeshLodWin.createBillboard.size().y / 2));
  frame();
  EXPECT_TRUE(w.visible());
  ME.setMeshTool(ModelEditor::MESH_TOOL_LOD); // toggled off: the level window hides
  frame();
  EXPECT_FALSE(Edit::MeshLodWin.visible());
  EXPECT_FALSE(w.visible());
}

// Quads "2" and size "64": a 128 x 128 atlas of four cells, views at yaw
// pi, 1.5 pi, 2 pi and 2.5 pi, each an orthographic 64 x 64 view centred
// on the model along the camera's right axis.
TEST_F(MeshBillboardTest, GenerateRendersFourViewsIntoCellsAndAppendsTheQuadLevel) {
  const RENDER_TYPE type = Renderer.type();
  const Vec         ambient = D.ambientColor();
  const RectI       rect = D.viewRectI();
  const Flt         yaw = Cam.yaw;
  const Int         levels = ME.mesh.lods();
  MeshEditLod::Billboard& w = W();
  w.activate();
  frame();
  PW::Log().clear();
  clickAt(w.generate.screenPos() + Vec2(w.generate.size().x / 2, -w.generate.size().y / 2));
  EXPECT_EQ(messages().size(), 0u) << (messages().empty() ? "" : messages()[0].second);
  // The views.
  ASSERT_EQ(seen.colour, 4);
  EXPECT_EQ(seen.normal, 4);
  EXPECT_EQ(PW::Log().count("Harness_CaptureFill"), 8u);
  const Flt right_at[4] = {0.5f, 0, 0.5f, 0}; // the box's middle along the right axis (+-x, then +-z)
  const Flt width[4] = {2, 1, 2, 1};
  for (int k = 0; k < 4; k++) {
    EXPECT_NEAR(seen.yaw[k], PI + k * PI / 2, 1e-5f) << k;
    EXPECT_NEAR(seen.at[k].x, right_at[k], 1e-4f) << k;
    EXPECT_NEAR(seen.at[k].y, 1, 1e-4f) << k;
    EXPECT_NEAR(seen.at[k].z, 0, 1e-4f) << k;
    EXPECT_EQ(seen.rect[k], RectI(0, 0, 64, 64)) << k;
    EXPECT_EQ(seen.mode[k], FOV_ORTHO_XY) << k;
    EXPECT_NEAR(seen.fovX[k], width[k] * 0.51f, 1e-4f) << k;
    EXPECT_NEAR(seen.fovY[k], 2 * 0.51f, 1e-4f) << k;
    EXPECT_TRUE(seen.square[k]) << k;
  }
  // Everything changed for the views is back.
  EXPECT_EQ(Renderer.type(), type);
  EXPECT_EQ(D.ambientColor(), ambient);
  EXPECT_TRUE(AstrosDraw);
  EXPECT_EQ(D.viewRectI(), rect);
  EXPECT_EQ(Cam.yaw, yaw);
  // The files: the colour atlas as DXT5 with alpha 128, the normal atlas
  // with each view's encoded normal in its cell.
  Image colour;
  ASSERT_TRUE(colour.load(file(u".billboard.gfx")));
  EXPECT_EQ(colour.type(), IMAGE_DXT5);
  EXPECT_EQ(colour.x(), 128);
  EXPECT_EQ(colour.y(), 128);
  Image normal;
  ASSERT_TRUE(normal.load(file(u".billboard.n.gfx")));
  EXPECT_EQ(normal.type(), IMAGE_B8G8R8A8);
  for (int k = 0; k < 4; k++) {
    const VecI2 cell((k % 2) * 64, (k / 2) * 64);
    const Color c = ViewColour(k), n = ViewNormal(k);
    for (VecI2 p : {VecI2(0, 0), VecI2(63, 63), VecI2(31, 7)}) {
      EXPECT_EQ(Pixel(file(u".billboard.gfx"), cell.x + p.x, cell.y + p.y), Color(c.r, c.g, c.b, 128)) << k;
      EXPECT_EQ(Pixel(file(u".billboard.n.gfx"), cell.x + p.x, cell.y + p.y), Color(n.a, Byte(255 - n.g), 255, n.r))
          << k;
    }
  }
  Material m;
  ASSERT_TRUE(m.load(file(u".billboard.mtrl")));
  EXPECT_EQ(m.technique, MATERIAL_TECH_ALPHA_TEST);
  EXPECT_FLOAT_EQ(m.color.w, 0.5f);
  EXPECT_FLOAT_EQ(m.specular, 1);
  EXPECT_FLOAT_EQ(m.rough, 1);
  EXPECT_FLOAT_EQ(m.bump, 0);
  EXPECT_TRUE(m.cull);
  EXPECT_TRUE(m.base_0 && m.base_1);
  // The level: one part of four quads on the billboard material, 5 beyond the last level.
  ASSERT_EQ(ME.mesh.lods(), levels + 1);
  const MeshLod& level = ME.mesh.lod(levels);
  EXPECT_FLOAT_EQ(level.dist2, Sqr(3.0f + 5));
  ASSERT_EQ(level.parts.elms(), 1);
  const MeshPart& part = level.parts[0];
  EXPECT_EQ(part.base.quads(), 4);
  ASSERT_EQ(part.base.vtxs(), 16);
  MaterialPtr billboard;
  ASSERT_TRUE(billboard.find(file(u".billboard.mtrl")()));
  EXPECT_EQ(part.material(0)(), billboard());
  EXPECT_TRUE(part.base.vtx.tan());
  EXPECT_GT(part.render.vtxs(), 0);
  for (int k = 0; k < 4; k++) {
    Box  pos;
    Rect tex;
    QuadBoxes(part.base, k, pos, tex);
    const bool across_x = k % 2 == 0;
    EXPECT_NEAR(pos.min.x, across_x ? -0.5f : 0, 1e-4f) << k;
    EXPECT_NEAR(pos.max.x, across_x ? 1.5f : 0, 1e-4f) << k;
    EXPECT_NEAR(pos.min.z, across_x ? 0 : -0.5f, 1e-4f) << k;
    EXPECT_NEAR(pos.max.z, across_x ? 0 : 0.5f, 1e-4f) << k;
    EXPECT_NEAR(pos.min.y, 0, 1e-4f) << k;
    EXPECT_NEAR(pos.max.y, 2, 1e-4f) << k;
    EXPECT_NEAR(tex.min.x, (k % 2) * 0.5f, 1e-5f) << k;
    EXPECT_NEAR(tex.max.x, (k % 2) * 0.5f + 0.5f, 1e-5f) << k;
    EXPECT_NEAR(tex.min.y, (k / 2) * 0.5f, 1e-5f) << k;
    EXPECT_NEAR(tex.max.y, (k / 2) * 0.5f + 0.5f, 1e-5f) << k;
  }
  EXPECT_TRUE(ME.meshChanged);
}

TEST_F(MeshBillboardTest, GeneratingAgainReplacesTheLevelAndKeepsItsDistance) {
  ASSERT_TRUE(Edit::GenerateBillboard(u"3", u"16"));
  const Int levels = ME.mesh.lods();
  NoTechniques();
  ME.mesh.lod(levels - 1).dist2 = 2500;
  ME.selLod(levels - 1);
  ASSERT_TRUE(Edit::GenerateBillboard(u"2", u"16"));
  ASSERT_EQ(ME.mesh.lods(), levels);
  EXPECT_FLOAT_EQ(ME.mesh.lod(levels - 1).dist2, 2500);
  EXPECT_EQ(ME.mesh.lod(levels - 1).parts[0].base.quads(), 4); // the new one: two quads' four views
  EXPECT_EQ(ME.selectedLod, levels - 1);
  Image colour;
  ASSERT_TRUE(colour.load(file(u".billboard.gfx")));
  EXPECT_EQ(colour.y(), 32);
}

TEST_F(MeshBillboardTest, BlendedModelWritesNoNormalAtlasAndABlendLightMaterial) {
  MaterialPtr glass;
  const UInt  mode = _Materials.mode(CACHE_DUMMY);
  glass.get(dataName("Glass.mtrl")());
  _Materials.mode(mode);
  ASSERT_TRUE(glass);
  glass->technique = MATERIAL_TECH_BLEND;
  boxMesh(glass);
  ASSERT_TRUE(Edit::GenerateBillboard(u"2", u"16"));
  EXPECT_EQ(seen.colour, 4);
  EXPECT_EQ(seen.normal, 0);
  EXPECT_FALSE(FExistStd(file(u".billboard.n.gfx")));
  Material m;
  ASSERT_TRUE(m.load(file(u".billboard.mtrl")));
  EXPECT_EQ(m.technique, MATERIAL_TECH_BLEND_LIGHT);
  EXPECT_FLOAT_EQ(m.color.w, 1);
  EXPECT_FALSE(m.base_1);
  // Colours divided by their alpha: 255 stays (clamped), 0 stays.
  EXPECT_EQ(Pixel(file(u".billboard.gfx"), 0, 0), Color(255, 0, 0, 77));
  const MeshBase& b = ME.mesh.lod(ME.mesh.lods() - 1).parts[0].base;
  for (Int v = 0; v < b.vtxs(); v++) EXPECT_EQ(b.vtx.nrm(v), Vec(0, 1, 0)) << v;
}

// Nothing is made, with a message, and the mesh and the files stay.
TEST_F(MeshBillboardTest, BadInputMakesNothing) {
  struct Case {
    const char* what;
    CChar *     quads, *size;
    void (*setUp)(MeshBillboardTest&);
    const char* message; // the start of its text
  } cases[] = {
      {"unsaved", u"2", u"64", [](MeshBillboardTest&) { ME.setMeshPath(Str()); }, "Please save the mesh first"},
      {"empty mesh", u"2", u"64", [](MeshBillboardTest&) { ME.mesh.del(); }, "The mesh has nothing to render"},
      {"zero box", u"2", u"64",
       [](MeshBillboardTest&) {
         MeshBase& b = ME.mesh.parts[0].base;
         for (Int v = 0; v < b.vtxs(); v++) b.vtx.pos(v) = Vec(1, 1, 1);
       },
       "The mesh has no size to render"},
      {"flat mesh", u"2", u"64",
       [](MeshBillboardTest&) {
         MeshBase& b = ME.mesh.parts[0].base;
         for (Int v = 0; v < b.vtxs(); v++) b.vtx.pos(v).y = 0;
       },
       "The mesh has no size to render"},
      {"quads 0", u"0", u"64", null, "Can't create texture"},
      {"quads negative", u"-2", u"64", null, "Can't create texture"},
      {"quads no number", u"many", u"64", null, "Can't create texture"},
      {"quads huge", u"99999999999", u"64", null, "Can't create texture"},
      {"size 0", u"2", u"0", null, "Can't create texture"},
      {"size negative", u"2", u"-64", null, "Can't create texture"},
      {"size no number", u"2", u"big", null, "Can't create texture"},
      {"size huge", u"2", u"100000", null, "Can't create texture"},
      {"size past the screen", u"2", u"2048", null, "The texture size is larger than the screen"},
  };
  for (const Case& c : cases) {
    boxMesh();
    ME.setMeshPath(dataName("Thing.mesh"));
    ME.meshChanged = false;
    if (c.setUp) c.setUp(*this);
    const Int levels = ME.mesh.lods();
    seen = Seen();
    EXPECT_FALSE(Edit::GenerateBillboard(c.quads, c.size)) << c.what;
    const auto m = messages();
    ASSERT_EQ(m.size(), 1u) << c.what << ": " << (m.empty() ? "" : m.back().second);
    EXPECT_EQ(m[0].first, "Error") << c.what;
    EXPECT_EQ(m[0].second.rfind(c.message, 0), 0u) << c.what << ": " << m[0].second;
    EXPECT_EQ(ME.mesh.lods(), levels) << c.what;
    EXPECT_FALSE(ME.meshChanged) << c.what;
    for (CChar* s : {u".billboard.gfx", u".billboard.n.gfx", u".billboard.mtrl"})
      EXPECT_FALSE(FExistStd(file(s))) << c.what << " " << Str8(s)();
    EXPECT_TRUE(AstrosDraw) << c.what;
    MVTest::HearMsgBoxes();
  }
}

// A read-back failing half-way, or a file that cannot be written, keeps
// the old billboard's files byte for byte and its level.
TEST_F(MeshBillboardTest, AFailedGenerationKeepsTheOldBillboardWhole) {
  ASSERT_TRUE(Edit::GenerateBillboard(u"2", u"16"));
  const std::string gfx = Bytes(file(u".billboard.gfx")), nrm = Bytes(file(u".billboard.n.gfx")),
                    mtrl = Bytes(file(u".billboard.mtrl"));
  ASSERT_FALSE(gfx.empty());
  const Int levels = ME.mesh.lods();
  NoTechniques();
  const RENDER_TYPE type = Renderer.type();
  ME.meshChanged = false;
  struct Fault {
    const char* what;
    void (*arm)(const Str& mtrl);
  } faults[] = {
      {"read-back", [](const Str&) { PW::FailNext("GetRenderTargetData"); }},
      // The material's temporary name taken by a folder: its write fails after the images'.
      {"material file", [](const Str& mtrl) { FCreateDir(Edit::TemporaryName(mtrl)); }},
  };
  for (const Fault& f : faults) {
    f.arm(file(u".billboard.mtrl"));
    EXPECT_FALSE(Edit::GenerateBillboard(u"3", u"32")) << f.what;
    EXPECT_EQ(messages().size(), 1u) << f.what;
    MVTest::HearMsgBoxes();
    EXPECT_EQ(Bytes(file(u".billboard.gfx")), gfx) << f.what;
    EXPECT_EQ(Bytes(file(u".billboard.n.gfx")), nrm) << f.what;
    EXPECT_EQ(Bytes(file(u".billboard.mtrl")), mtrl) << f.what;
    EXPECT_FALSE(FExistStd(Edit::TemporaryName(file(u".billboard.gfx")))) << f.what;
    EXPECT_EQ(ME.mesh.lods(), levels) << f.what;
    EXPECT_FALSE(ME.meshChanged) << f.what;
    EXPECT_EQ(Renderer.type(), type) << f.what;
    EXPECT_TRUE(AstrosDraw) << f.what;
  }
}
} // namespace
} // namespace mesh_mode_test
