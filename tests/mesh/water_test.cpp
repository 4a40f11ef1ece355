// Water on the stand-in device: the under-water test of areas, the area
// record, the ocean's settings, the frame preparation (the water under the
// camera, the reflection requests), the technique choice, the constants
// uploaded once until validated, the bump image and the wave grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/log.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/effect_groups.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics/shader_fixture.h"
#include "graphics/shader_param.h"
#include "mesh/water.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "testing/file_bytes.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace water_test {
namespace D9 = Platform::D3D9;

// A mesh of positions and faces (texture coordinates zero).
MeshBase WaterSurface(const std::vector<Vec>& pos, const std::vector<VecI>& tris, const std::vector<VecI4>& quads) {
  MeshBase m(Int(pos.size()), 0, Int(tris.size()), Int(quads.size()), VTX_POS | VTX_TEX0 | TRI_IND | QUAD_IND);
  for (size_t i = 0; i < pos.size(); i++) m.vtx.pos(Int(i)) = pos[i], m.vtx.tex0(Int(i)).set(0, 0);
  for (size_t i = 0; i < tris.size(); i++) m.tri.ind(Int(i)) = tris[i];
  for (size_t i = 0; i < quads.size(); i++) m.quad.ind(Int(i)) = quads[i];
  return m;
}

// --- under, without a device ---------------------------------------------------------------------------------
TEST(WaterAreaUnderTest, FacesAndDepths) {
  const UInt shaders = Shaders.mode(CACHE_ALL_NULL); // no effect group without a display
  // A sloped quad whose corner 2 leaves the plane of corners 0, 1, 3: y = x
  // on that plane; a triangle whose box is 0.01 high, which counts as flat.
  WaterArea sloped;
  sloped.create(WaterSurface({{0, 0, 0}, {4, 4, 0}, {4, 9, 4}, {0, 0, 4}}, {}, {{0, 1, 2, 3}}), true, 1, null);
  WaterArea flat;
  flat.create(WaterSurface({{0, 0, 0}, {4, 0.01f, 0}, {0, 0, 4}}, {{0, 1, 2}}, {}), false, 2, null);
  struct Row {
    const WaterArea* area;
    Vec              pos;
    bool             under;
    Flt              depth;
  } rows[] = {
      {&sloped, {2, 1.5f, 1}, true, 0.5f},   // in the 0-1-2 half, still by corners 0, 1, 3
      {&sloped, {3, 2.5f, 3}, true, 0.5f},   // in the 0-2-3 half
      {&sloped, {2, 2, 2}, true, 0},         // exactly at the surface
      {&sloped, {2, 1, 2}, false, 0},        // `depth` below is not under
      {&sloped, {2, 2.1f, 2}, false, 0},     // above the surface
      {&sloped, {5, 1, 1}, false, 0},        // outside the box
      {&flat, {1, -1, 1}, true, 1.01f},      // measured from the box top, not the face
      {&flat, {3.5f, -1, 3.5f}, false, 0},   // in the box, on no face
      {&flat, {1, -2.5f, 1}, false, 0},      // below the box by more than depth
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.pos.x) + " " + std::to_string(r.pos.y) + " " + std::to_string(r.pos.z));
    Flt d = -1;
    EXPECT_EQ(r.area->under(r.pos, &d), r.under);
    if (r.under) {
      EXPECT_NEAR(d, r.depth, 1e-5f);
    }
  }
  EXPECT_EQ(flat.params, &Water);
  EXPECT_EQ(sloped.box.max.y, 9);
  Shaders.mode(shaders);
}

// The last face holding the point wins, and faces with an index outside the
// vertices are passed over, wherever they stand in the scan.
TEST(WaterAreaUnderTest, LastValidFaceWins) {
  WaterArea stacked;
  stacked.mesh.create(WaterSurface({{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {0, 1, 0}, {4, 1, 0}, {0, 1, 4}},
                                   {{0, 2, 1}, {3, 5, 4}, {0, 2, -1}, {0, 99, 1}, {6, 2, 1}}, {}),
                      VTX_POS | TRI_IND | QUAD_IND);
  ASSERT_TRUE(stacked.mesh.getBox(stacked.box));
  stacked.depth = 1;
  Flt d = -1;
  EXPECT_TRUE(stacked.under(Vec(1, 0.5f, 1), &d)); // the upper face, listed later
  EXPECT_NEAR(d, 0.5f, 1e-6f);
  EXPECT_FALSE(stacked.under(Vec(3, 0.5f, 3), &d)); // beside both faces
}

// --- with a device -------------------------------------------------------------------------------------------
std::vector<const WaterArea*> SceneAreas;
Int                           WaterPasses[3] = {0, 0, 0}; // render function calls in RM_WATER by mode

void WaterScene() {
  if (Renderer() != RM_WATER) return;
  WaterPasses[Water.mode]++;
  for (const WaterArea* a : SceneAreas) a->draw();
}

Bool WaterTestImageLoad(Image&, const Str& name) { return !Contains(Str8(name)(), "missing", false, false); }

class WaterTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    std::string error;
    ASSERT_TRUE(EngineShaderWrite(dir.path(), D.shaderModel(), "Water", EngineGroupText("Water"), error)) << error;
    ResourceLoader<Image> = WaterTestImageLoad;
    previousLog = LogCapture(&log);
    D.viewFrom(0.1f).viewRange(100);
    Camera().setFromAt(Vec(0, 10, -20), Vec(0, 0, 0)).set();
    Renderer.renderFunc = WaterScene;
    SceneAreas.clear();
    for (Int& n : WaterPasses) n = 0;
    Water.images(Images.get(u"water/d.gfx"), Images.get(u"water/n.gfx"), ImagePtr());
  }
  void TearDown() override {
    Water.images(ImagePtr(), ImagePtr(), ImagePtr());
    Water.del();
    Water.draw_ocean = false;
    Water.plane.set(Vec(0, 0, 0), Vec(0, 1, 0));
    Water.max1light = true;
    Water.under_params = null;
    Water.visible = Water.deferred = false;
    Water.wave_scale = 0.25f;
    SceneAreas.clear();
    Renderer.renderFunc = null;
    LogCapture(previousLog);
    ResourceLoader<Image> = nullptr;
    MainShader.del();
    MVTest::ClearShaderMaps();
    WaterParamsCache.del();
    DataPath(saved);
    StandInDisplayTest::TearDown();
    D9::Harness::SetCaps(D9::Harness::DefaultCaps());
  }
  // A flat square lake of half size 10 at height y, with the ocean's images.
  static void Lake(WaterArea& a, Flt y, Flt depth = 1) {
    a.create(WaterSurface({{-10, y, -10}, {-10, y, 10}, {10, y, 10}, {10, y, -10}}, {}, {{0, 1, 2, 3}}), true, depth,
             null);
  }
  static Flt ParamX(CChar8* name) {
    ShaderParam* p = FindShaderParam(name);
    EXPECT_NE(p, nullptr) << name;
    Flt v = 0;
    if (p) std::memcpy(&v, p->data, 4);
    return v;
  }

  MVTest::TempDir dir;
  Str             saved, log;
  Str*            previousLog = nullptr;
};

TEST_F(WaterTest, ReflectionRendererClampsAndRefusesDeferred) {
  Water.reflectionRenderer(RENDER_TYPE(5));
  EXPECT_EQ(Water.reflectionRenderer(), RT_SIMPLE);
  Water.reflectionRenderer(RT_FORWARD);
  EXPECT_EQ(Renderer.waterReflectionType, RT_FORWARD);
  D.del();
  D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
  caps.NumSimultaneousRTs = 1;
  D9::Harness::SetCaps(caps);
  D.create();
  Water.reflectionRenderer(RT_DEFERRED);
  EXPECT_EQ(Water.reflectionRenderer(), RT_FORWARD);
  Water.reflectionRenderer(RT_SIMPLE);
}

TEST_F(WaterTest, CameraJustAboveAnAreaIsFullyUnderWater) {
  WaterArea a;
  Lake(a, 0);
  SceneAreas = {&a};
  Water.draw_ocean = true;
  Camera().setFromAt(Vec(0, 0.05f, 0), Vec(0, 0.05f, 5)).set();
  Water.prepare();
  ASSERT_EQ(Water.under_params, &Water);
  EXPECT_NEAR(Water.under_factor, 1.5f, 1e-4f);
  EXPECT_TRUE(Water.cameraUnder());
  EXPECT_NEAR(Water.under_plane.pos.y, 0.2f, 1e-5f); // moved by view from + 0.1
  EXPECT_FALSE(Water.visible);
  EXPECT_FALSE(Renderer.mirrorRequested);
  EXPECT_EQ(WaterPasses[2], 1);
  EXPECT_EQ(WaterPasses[1], 0);
  Water.draw();
  EXPECT_EQ(WaterPasses[0], 0); // the areas are not drawn
  EXPECT_FALSE(Water.drawing);
}

TEST_F(WaterTest, ReflectionRequestsOceanFirstThenTheFirstArea) {
  WaterArea low, high;
  Lake(low, -2), Lake(high, -1);
  SceneAreas = {&low, &high};
  Water.prepare(); // no ocean
  ASSERT_TRUE(Renderer.mirrorRequested);
  EXPECT_EQ(Renderer.mirrorPlane.pos.y, -2); // the first area
  EXPECT_EQ(Renderer.mirrorPriority, 0);
  EXPECT_EQ(Renderer.mirrorShift, 2);

  Renderer.mirrorRequested = false;
  Water.draw_ocean = true;
  Water.plane.pos.y = -3;
  Water.prepare();
  EXPECT_TRUE(Water.visible);
  ASSERT_TRUE(Renderer.mirrorRequested);
  EXPECT_EQ(Renderer.mirrorPlane.pos.y, -3); // the ocean over every area
  EXPECT_EQ(Renderer.mirrorPriority, 1);
  EXPECT_GT(Water.y_mul_add.x, 0);

  // Areas above the camera request nothing.
  Renderer.mirrorRequested = false;
  Water.draw_ocean = false;
  WaterArea above;
  Lake(above, 20);
  SceneAreas = {&above};
  Water.prepare();
  EXPECT_FALSE(Renderer.mirrorRequested);
}

TEST_F(WaterTest, TechniquesFollowWavesSplitsAndDepth) {
  Water.draw_ocean = true;
  Water.prepare();
  ASSERT_TRUE(WaterFx.load());
  Water.deferred = true;
  EXPECT_EQ(Water.oceanTech(), WaterFx.Lake); // no bump map without vertex waves
  Water.bump_map = &Water.bump_image;
  EXPECT_EQ(Water.oceanTech(), WaterFx.Ocean);
  Water.wave_scale = 0.0002f;
  EXPECT_EQ(Water.oceanTech(), WaterFx.Lake);
  EXPECT_EQ(Water.areaTech(false), WaterFx.River);
  Water.deferred = false;
  Water.light_splits = 3;
  Water.soft = true;
  EXPECT_EQ(Water.oceanTech(), WaterFx.LakeL[3][1]);
  Water.wave_scale = 0.25f;
  EXPECT_EQ(Water.oceanTech(), WaterFx.OceanL[3][1]);
  EXPECT_EQ(Water.areaTech(true), WaterFx.LakeL[3][1]);
  Water.bump_map = null;
}

TEST_F(WaterTest, ConstantsUploadOnceUntilValidated) {
  ASSERT_TRUE(WaterFx.load()); // the group's constants
  WaterParams other;
  Water.prepare();
  Water.density = 2; // clamped
  Water.validate();
  Water.set();
  EXPECT_EQ(ParamX("WaterDns"), 0.9999f);
  EXPECT_EQ(ParamX("WaterRflFake"), 0.0f); // no fake reflection image
  EXPECT_EQ(ParamX("WaterRgh_2"), 0.5f);
  Water.density = 0.5f;
  Water.set();
  EXPECT_EQ(ParamX("WaterDns"), 0.9999f); // still the uploaded values
  other.validate();
  Water.set();
  EXPECT_EQ(ParamX("WaterDns"), 0.9999f);
  Water.validate();
  Water.set();
  EXPECT_EQ(ParamX("WaterDns"), 0.5f);
  other.density = 0.005f;
  other.set();
  EXPECT_EQ(ParamX("WaterDns"), 0.01f);
  EXPECT_EQ(ParamX("WaterRfl"), 0.0f); // no reflection image this frame
  EXPECT_EQ(FindShaderImage("Col")->get(), nullptr);
  Water.set();
  EXPECT_EQ(FindShaderImage("Col")->get(), Water.diffuse()());
  EXPECT_EQ(ParamX("WaterDns"), 0.5f);
}

TEST_F(WaterTest, BumpImageByVertexTextureFormats) {
  ASSERT_TRUE(WaterFx.load()); // the group's constants
  // The stand-in samples only 32-bit floats in vertex shaders: the normal
  // image's alpha is copied into a float image.
  const ImagePtr held = Water.normal(); // kept while the water lets go of it
  Image*         normal = held();
  ASSERT_NE(normal, nullptr);
  ASSERT_TRUE(normal->create2DTry(4, 4, IMAGE_B8G8R8A8, 1));
  ASSERT_TRUE(normal->lock(LOCK_WRITE));
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) normal->color(x, y, Color(0, 0, 0, Byte(x * 60)));
  normal->unlock();
  Water.images(Water.diffuse(), ImagePtr(), ImagePtr());
  Water.images(Water.diffuse(), held, ImagePtr());
  ASSERT_EQ(Water.bump_map, &Water.bump_image);
  EXPECT_EQ(Water.bump_image.type(), IMAGE_F32);
  ASSERT_TRUE(Water.bump_image.lock(LOCK_READ));
  EXPECT_NEAR(Water.bump_image.pixelF(3, 2), 180 / 255.0f, 1e-5f);
  Water.bump_image.unlock();
  Water.validate();
  Water.set();
  ShaderParam* dot = FindShaderParam("WaterBumpDot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(reinterpret_cast<const Vec4*>(dot->data)->x, 1.0f);

  // A format vertex shaders can sample is used as it is.
  D9::Harness::SetVertexTextureFormats({D9::D3DFMT_A8R8G8B8, D9::D3DFMT_R32F});
  Water.images(Water.diffuse(), ImagePtr(), ImagePtr());
  Water.images(Water.diffuse(), held, ImagePtr());
  EXPECT_EQ(Water.bump_map, Water.normal()());
  EXPECT_FALSE(Water.bump_image.is());
  Water.validate();
  Water.set();
  EXPECT_EQ(reinterpret_cast<const Vec4*>(dot->data)->w, 1.0f);
  EXPECT_EQ(reinterpret_cast<const Vec4*>(dot->data)->x, 0.0f);
  normal->del();
  D9::Harness::SetVertexTextureFormats({D9::D3DFMT_R32F, D9::D3DFMT_A32B32G32R32F});
}

TEST_F(WaterTest, WaveGridRemapsTheInnerVertices) {
  Water.create();
  EXPECT_EQ(Water.mesh.vtxs(), 80 * 130);
  EXPECT_EQ(Water.mesh.tris(), 2 * 79 * 129);
  MeshBase grid(Water.mesh, VTX_POS);
  Flt lo = 1, hi = 0;
  for (Int i = 0; i < grid.vtx.elms(); i++) lo = Min(lo, grid.vtx.pos(i).x), hi = Max(hi, grid.vtx.pos(i).x);
  EXPECT_NEAR(lo, (1 / 79.0f - 0.5f) * 6 + 0.5f, 1e-4f) << "the inner ring moves out";
  EXPECT_NEAR(hi, (78 / 79.0f - 0.5f) * 6 + 0.5f, 1e-4f);
}

TEST_F(WaterTest, DrawnOceanUsesTheWaterStencilAndRestoresState) {
  WaterArea river;
  Lake(river, 1);
  river.lake = false;
  SceneAreas = {&river};
  Water.draw_ocean = true;
  Water.wave_scale = 0; // the flat quad
  Water.prepare();
  ASSERT_TRUE(Water.visible);
  D9::Harness::ClearDrawLog(D3D);
  Water.draw();
  const auto draws = D9::Harness::DrawLog(D3D);
  ASSERT_FALSE(draws.empty());
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].ps, "ref:LakeL0S"); // the flat ocean
  EXPECT_EQ(draws[1].ps, "ref:RiverL0S");
  EXPECT_EQ(draws[1].prims, 2u);
  for (const auto& d : draws) EXPECT_NE(d.stencil, 0u);
  EXPECT_EQ(WaterPasses[0], 1); // the areas' turn
  EXPECT_FALSE(Water.drawing);
  EXPECT_EQ(D.stencilMode, STENCIL_NONE);
}

TEST_F(WaterTest, AreaRecordRoundTripsAndRefusesDamage) {
  WaterParams* sea = WaterParamsCache.get(u"sea.water");
  ASSERT_EQ(sea, nullptr); // no such file
  MVTest::TempDir files;
  WaterParams     p;
  p.density = 0.9f;
  const Str name = Str((files.path() + "/lake.water").c_str());
  ASSERT_TRUE(p.save(name));
  WaterArea a;
  Lake(a, 3, 2.5f);
  a.params = WaterParamsCache.get(name());
  ASSERT_NE(a.params, nullptr);
  File f;
  f.writeMem();
  ASSERT_TRUE(a.save(f));
  const std::vector<Byte> bytes = MVTest::Written(f);
  WaterArea b;
  File      in(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(b.load(in));
  EXPECT_EQ(b.params, a.params);
  EXPECT_EQ(b.depth, 2.5f);
  EXPECT_TRUE(b.lake);
  EXPECT_EQ(b.box.max.y, 3);
  EXPECT_EQ(b.mesh.quads(), 1);
  EXPECT_EQ(b.mesh_render.vtxs(), a.mesh_render.vtxs());
  File again;
  again.writeMem();
  ASSERT_TRUE(b.save(again));
  EXPECT_EQ(MVTest::Written(again), bytes);

  std::vector<Byte> version1 = bytes;
  version1[0] = 1;
  std::vector<Byte> broken_tag = bytes;
  broken_tag[30] ^= 0xFF; // inside "MSHB"
  std::vector<std::vector<Byte>> cases = {version1, broken_tag,
                                          std::vector<Byte>(bytes.begin(), bytes.end() - 3)};
  // A parameters name the cache cannot load.
  {
    File g;
    g.writeMem();
    WaterArea c;
    Lake(c, 1);
    ASSERT_TRUE(c.save(g));
    std::vector<Byte> v = MVTest::Written(g);
    v.resize(v.size() - 4); // the empty name
    const char missing[] = "nope.water";
    const UInt n = UInt(sizeof(missing) - 1);
    v.insert(v.end(), reinterpret_cast<const Byte*>(&n), reinterpret_cast<const Byte*>(&n) + 4);
    v.insert(v.end(), missing, missing + n);
    cases.push_back(v);
  }
  for (const std::vector<Byte>& c : cases) {
    WaterArea t;
    Lake(t, 7);
    File      g(c.data(), UInt(c.size()));
    EXPECT_FALSE(t.load(g));
    EXPECT_EQ(t.box.max.y, 7);
    EXPECT_EQ(t.params, &Water);
  }
  EXPECT_NE(std::string(Str8(log)()).find("Can't load \"nope.water\""), std::string::npos) << Str8(log)();
}
TEST_F(WaterTest, Max1LightResetsTheDeviceAndFallsBack) {
  namespace PW = Platform::Win32;
  EXPECT_FALSE(Renderer.waterCol.is());
  PW::Log().clear();
  Water.max1Light(false);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 1u);
  EXPECT_FALSE(Water.max1Light());
  EXPECT_TRUE(Renderer.waterCol.is()); // the deferred water's targets
  Water.max1Light(false);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 1u); // no change, no reset
  Water.max1Light(true);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 2u);
  PW::FailNext("Reset");
  Water.max1Light(false); // refused by the device: back to true, reset again
  EXPECT_TRUE(Water.max1Light());
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 4u);
  EXPECT_FALSE(Renderer.waterCol.is());
}

TEST_F(WaterTest, DrawingStateFollowsTheReflectionImage) {
  Renderer.mirrorRendered = false;
  Water.begin();
  EXPECT_TRUE(Water.drawing);
  EXPECT_TRUE(Renderer.hasGlow);
  EXPECT_EQ(D.stencilMode, STENCIL_BIT5_SET);
  EXPECT_EQ(ParamX("WaterRes"), 1.0f);
  EXPECT_EQ(reinterpret_cast<const Vec4*>(FindShaderParam("WaterClamp")->data)->z, 0.0f);
  Water.end();
  EXPECT_FALSE(Water.drawing);
  Water.end(); // nothing while not drawing
  ASSERT_TRUE(Renderer.final.is());
  Renderer.mirrorRendered = true;
  Renderer.mirrorShift = 1;
  Renderer.mirrorRect.set(0, 0, 400, 300);
  Water.begin();
  Water.begin(); // nothing while drawing
  EXPECT_EQ(ParamX("WaterRes"), 2.0f);
  const Vec4  clamp = *reinterpret_cast<const Vec4*>(FindShaderParam("WaterClamp")->data);
  const Flt   w = Flt(Renderer.final.hwX()), h = Flt(Renderer.final.hwY());
  EXPECT_FLOAT_EQ(clamp.x, 0.5f / w);
  EXPECT_FLOAT_EQ(clamp.w, 298.5f / h);
  Water.end();
  Renderer.mirrorRendered = false;
}

TEST_F(WaterTest, WavesDrawTheGridWithTheBand) {
  Water.create(); // the water files load as empty images here
  Water.bump_map = Water.normal()(); // as a vertex-sampled normal image gives
  Water.draw_ocean = true;
  Water.prepare();
  ASSERT_TRUE(Water.visible);
  D9::Harness::ClearDrawLog(D3D);
  Water.draw();
  const auto draws = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].ps, "ref:OceanL0S");
  EXPECT_EQ(draws[0].prims, UInt(2 * 79 * 129));
  const Vec2 band = *reinterpret_cast<const Vec2*>(FindShaderParam("WaterYMulAdd")->data);
  EXPECT_EQ(band.x, Water.y_mul_add.x);
  EXPECT_GT(band.x, 0);
  EXPECT_LE(band.x, 1);
  Water.bump_map = null;
}
} // namespace water_test

namespace water_test {
void NoScene() {}

// A deferred frame with the ocean in view: the renderer's "Apply" draws from
// the scene with "Col1" the water's colour target and "Col2" that scene,
// both through the clamping sampler.
TEST_F(WaterTest, DeferredFrameAppliesTheWaterWithItsImages) {
  RendererHooksSet();
  Water.max1Light(false); // the deferred water's targets
  Renderer.type(RT_DEFERRED);
  ASSERT_EQ(Renderer.type(), RT_DEFERRED);
  Water.draw_ocean = true;
  Water.wave_scale = 0;
  D9::Harness::ClearDrawLog(D3D);
  Renderer(NoScene);
  ASSERT_TRUE(Water.deferred);
  const auto draws = D9::Harness::DrawLog(D3D);
  size_t     at = draws.size();
  for (size_t i = 0; i < draws.size(); i++)
    if (!draws[i].ps.compare(0, 9, "ref:Apply")) at = i;
  ASSERT_LT(at, draws.size());
  const auto* apply = &draws[at];
  ASSERT_NE(Renderer.waterCol.baseTexture(), nullptr);
  EXPECT_EQ(apply->textures[1], Renderer.waterCol.baseTexture());
  ASSERT_NE(apply->textures[0], nullptr);
  EXPECT_EQ(apply->textures[2], apply->textures[0]); // the scene it draws from
  for (CChar8* name : {"Col1", "Col2"}) {
    ShaderImage* i = FindShaderImage(name);
    ASSERT_NE(i, nullptr) << name;
    EXPECT_EQ(i->sampler, &SamplerShadowMap) << name;
  }
}
} // namespace water_test
