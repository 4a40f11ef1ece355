// Shadows on the stand-in display: the directional splits (fractions,
// counts, cells, pull-back, jitter, the lookup matrices), the six faces of
// point lights with their border, cone maps, the shadow term and its blur,
// and stencil shadows. What each map saw is recorded by the scene's render
// function; the lookup matrices are read back from the constants and put
// through points whose place in the map is known.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "graphics/shadow_draw.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace shadow_test {
namespace D9 = Platform::D3D9;

// What the scene's render function saw each time it was called.
struct Shot {
  RENDER_MODE mode;
  RectI       view;
  Vec2        fov;
  Flt         from, range;
  Matrix      cam;
  Byte        bias, colMask, stencil, stencilRef;
  Bool        clip;
  const void* target;
};
std::vector<Shot> Shots;
void RecordShot() {
  const Image* t = Renderer.boundTarget(0);
  Shots.push_back({Renderer(), CurrentViewport.recti, CurrentViewport.fov, CurrentViewport.from,
                   CurrentViewport.range, CamMatrix, D.biasMode, D.colWriteMask[0], D.stencilMode, D.stencilRefValue,
                   D.clipOn, t});
}

constexpr Int SIZE = 64; // shadowMapSize

// A constant's value as the matrix the shader reads: register r holds
// output component r (three registers for a Matrix, four for a Matrix4).
struct Lookup {
  Flt r[4][4] = {};
  explicit Lookup(const ShaderParam* p) {
    for (Int i = 0; i < Min(4, p->gpuSize / 16); i++)
      for (Int k = 0; k < 4; k++) r[i][k] = reinterpret_cast<const Flt*>(p->data)[4 * i + k];
  }
  Vec4 operator()(const Vec& v) const {
    Flt o[4];
    for (Int i = 0; i < 4; i++) o[i] = r[i][0] * v.x + r[i][1] * v.y + r[i][2] * v.z + r[i][3];
    return Vec4(o[0], o[1], o[2], o[3]);
  }
};

class Shadows : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    InitLightGlobals();
    Make(SM_3);
  }
  void TearDown() override {
    GraphicsSceneHooks = SceneHooks();
    Renderer.renderFunc = nullptr;
    D.shadowMapSplit = nullptr;
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }

  // The display made again for the shader model, with small maps.
  static void Make(SHADER_MODEL model) {
    MainShader.del();
    D.del();
    D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
    caps.PixelShaderVersion = D9::D3DPS_VERSION(model == SM_2 ? 2 : 3, 0);
    D9::Harness::SetCaps(caps);
    D.shadowMapSize(SIZE);
    D.create();
    ASSERT_EQ(D.shaderModel(), model);
    MVTest::ClearShaderMaps();
    std::vector<Byte> bytes = MVTest::ShaderFileBytes(MVTest::MainLikeShader(model));
    File              f(bytes.data(), UInt(bytes.size()));
    ASSERT_TRUE(MainShader.load(f));
    ASSERT_TRUE(Renderer.rtCreate());
    ASSERT_TRUE(Renderer.shadowMap.is());
    D.viewRect(null);
    Reset();
    D.shadowMode(SHADOW_MAP).shadowMapNum(6).shadowFrac(1).shadowJitter(false).shadowReduceFlicker(false);
    Renderer.curType = RT_DEFERRED;
    GraphicsSceneHooks = SceneHooks();
    Renderer.renderFunc = RecordShot;
    Renderer.shadowRange = D.viewRange() * D.shadowFrac();
    Shots.clear();
    D9::Harness::ClearDrawLog(D3D);
  }

  // A directional light shining down and forward, as the current light.
  static LightDir Sun() {
    LightDir l(Vec(0.3f, -1, 0.5f), Vec(1, 1, 1), 0, 0, 0);
    CurrentLight = Light(l);
    CurrentLight.rect = MainViewport.rect;
    return l;
  }
  // A point light at pos whose screen rectangle is `side` screen units across.
  static void Point(const Vec& pos, Flt side) {
    CurrentLight = Light(LightPoint(4, pos, Vec(1, 1, 1), 0, 0));
    CurrentLight.rect.set(-side / 2, -side / 2, side / 2, side / 2);
  }

  std::map<const void*, std::string> Names() {
    RendererClass&                     r = Renderer;
    std::map<const void*, std::string> n;
    auto add = [&](const Image& i, const std::string& name) {
      if (i.surface()) n[i.surface()] = name;
      if (i.baseTexture()) n[i.baseTexture()] = name;
    };
    add(r.shdScreen, "shdScreen"), add(r.waterPos, "waterPos"), add(r.col, "col"), add(r.ds, "ds");
    return n;
  }
  // "Technique>target" for every draw.
  std::vector<std::string> Route() {
    std::map<const void*, std::string> n = Names();
    auto name = [&](const void* p) { return p ? (n.count(p) ? n[p] : std::string("?")) : std::string("-"); };
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) out.push_back(d.ps.substr(4) + ">" + name(d.targets[0]));
    return out;
  }
};

typedef std::vector<std::string> Steps;

// --- split fractions and counts ------------------------------------------------------------------------------
TEST_F(Shadows, SplitFractionsRunFromZeroToOneAndGrow) {
  for (Int n = 1; n <= 6; n++) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ShadowSplitFraction(0, n), 0);
    EXPECT_EQ(ShadowSplitFraction(n, n), 1);
    for (Int i = 0; i < n; i++) EXPECT_LT(ShadowSplitFraction(i, n), ShadowSplitFraction(i + 1, n));
  }
  // Two splits: 0.0175 + 0.5 (0.5^2.3 - 0.0175).
  EXPECT_NEAR(ShadowSplitFraction(1, 2), 0.0175f + 0.5f * (std::pow(0.5f, 2.3f) - 0.0175f), 1e-6f);
  EXPECT_NEAR(ShadowSplitFraction(1, 2), 0.1103f, 1e-4f);
  // The display's own function decides the inner splits only.
  D.shadowMapSplit = [](Int i, Int n) { return Flt(i) / (2 * n); };
  EXPECT_EQ(ShadowSplitFraction(0, 4), 0);
  EXPECT_EQ(ShadowSplitFraction(1, 4), 0.125f);
  EXPECT_EQ(ShadowSplitFraction(3, 4), 0.375f);
  EXPECT_EQ(ShadowSplitFraction(4, 4), 1);
}

TEST_F(Shadows, SplitCountsFollowTheShaderModelAndTheRenderer) {
  struct Row {
    SHADER_MODEL model;
    RENDER_TYPE  type;
    Byte         num;
    Int          want;
  } rows[] = {
      {SM_3, RT_DEFERRED, 6, 6}, {SM_3, RT_DEFERRED, 3, 3}, {SM_3, RT_DEFERRED, 9, 6}, {SM_3, RT_FORWARD, 1, 2},
      {SM_3, RT_FORWARD, 3, 4},  {SM_3, RT_FORWARD, 5, 6},  {SM_2, RT_DEFERRED, 6, 4}, {SM_2, RT_FORWARD, 3, 4},
      {SM_2, RT_DEFERRED, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "model " << r.model << " type " << r.type << " num " << Int(r.num));
    if (D.shaderModel() != r.model) Make(r.model);
    D.shadowMapNum(r.num);
    Renderer.curType = r.type;
    EXPECT_EQ(D.shadowMapSplits(), r.want);
    // The routine renders that many maps and says so.
    Shots.clear();
    Int n = -1;
    EXPECT_FALSE(DrawDirShadows(&n, Sun(), false));
    EXPECT_EQ(n, r.want);
    EXPECT_EQ(Int(Shots.size()), r.want);
  }
}

// --- directional maps ------------------------------------------------------------------------------------------
TEST_F(Shadows, DirectionalSplitsFillTheAtlasCellsInOrder) {
  Matrix cam;
  cam.setRotateXY(0.3f, 0.8f).move(Vec(5, 2, -3));
  Camera().set(cam).set();
  const LightDir l = Sun();
  Int            n = 0;
  DrawDirShadows(&n, l, false);
  ASSERT_EQ(n, 6);
  ASSERT_EQ(Shots.size(), 6u);
  const Int cell[6] = {4, 5, 0, 1, 2, 3};
  const Flt R = Renderer.shadowRange, B = Min(MainViewport.fov_tan.x, MainViewport.fov_tan.y) * 1.3032253f / R;
  for (Int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    const Shot& s = Shots[i];
    const Int   col = cell[i] & 1, row = cell[i] >> 1;
    EXPECT_EQ(s.mode, RM_SHADOW);
    EXPECT_EQ(s.view, RectI(col * SIZE, row * SIZE, (col + 1) * SIZE, (row + 1) * SIZE));
    EXPECT_EQ(s.range, 8 * R);
    EXPECT_EQ(s.from, 0);
    EXPECT_EQ(s.bias, BIAS_SHADOW);
    EXPECT_EQ(s.colMask, 0); // depth only
    // The light camera looks along the light.
    Vec d = l.dir;
    d.normalize();
    EXPECT_NEAR(Dot(s.cam.z, d), 1, 1e-5f);
    // "ShdStep[i]": where the split ends.
    EXPECT_NEAR(*reinterpret_cast<const Flt*>(MainShader.ShdStep[i]->data),
                ShadowSplitFraction(i + 1, 6) * D.viewRange(), 1e-3f);
    // A point on the light camera's axis lands on the cell's centre; its
    // depth is that seen from the camera before the pull-back of this
    // split's texel, less the bias terms.
    const Vec  q = s.cam.pos + s.cam.z * 7;
    const Vec  v = q / CamMatrixMain;
    const Vec4 uv = Lookup(MainShader.ShdMatrix6[i])(v);
    EXPECT_NEAR(uv.x, col ? 0.75f : 0.25f, 1e-4f);
    EXPECT_NEAR(uv.y, row / 3.0f + 1 / 6.0f, 1e-4f);
    EXPECT_NEAR(uv.w, 1, 1e-5f);
    const Flt pull = Max(s.fov.x, s.fov.y) / SIZE;
    EXPECT_NEAR(uv.z, (7 - pull) / (8 * R) - B * (0.000375f * v.z + 0.0005875f), 1e-5f);
  }
  // Splits cover growing slices of the view.
  for (Int i = 1; i < 6; i++) EXPECT_GT(Max(Shots[i].fov.x, Shots[i].fov.y), Max(Shots[i - 1].fov.x, Shots[i - 1].fov.y));
  // Back in the pass it was called from, colour writes on again.
  EXPECT_EQ(Renderer(), RM_SIMPLE);
  EXPECT_EQ(D.colWriteMask[0], 15);
  EXPECT_EQ(D.biasMode, BIAS_NONE);
}

TEST_F(Shadows, JitterTakesSplitZerosValueForEverySplit) {
  for (Bool jitter : {false, true}) {
    SCOPED_TRACE(jitter);
    D.shadowJitter(jitter);
    Shots.clear();
    DrawDirShadows(nullptr, Sun(), false);
    ASSERT_EQ(Shots.size(), 6u);
    const Flt a = jitter ? 2.5f * Max(Shots[0].fov.x, Shots[0].fov.y) / SIZE : 0;
    const Flt* j = reinterpret_cast<const Flt*>(MainShader.ShdJitterDir->data);
    EXPECT_NEAR(j[0], a, 1e-6f);
    EXPECT_NEAR(j[1], -a / 2, 1e-6f);
    // Each camera is pulled back by its own texel plus a: the lookup of the
    // camera's own position tells how far.
    for (Int i = 0; i < 6; i++) {
      const Shot& s = Shots[i];
      const Vec4  uv = Lookup(MainShader.ShdMatrix6[i])(s.cam.pos / CamMatrixMain);
      const Flt   R = Renderer.shadowRange, B = Min(MainViewport.fov_tan.x, MainViewport.fov_tan.y) * 1.3032253f / R;
      const Flt   v_z = (s.cam.pos / CamMatrixMain).z;
      const Flt   pulled = -(uv.z + B * (0.000375f * v_z + 0.0005875f)) * 8 * R;
      EXPECT_NEAR(pulled, Max(s.fov.x, s.fov.y) / SIZE + a, 1e-3f) << i;
    }
  }
}

TEST_F(Shadows, FlickerReductionKeepsTheSplitSizeWhileTheCameraTurns) {
  D.shadowReduceFlicker(true);
  std::vector<Vec2> sizes;
  for (Flt yaw : {0.0f, 0.7f, 1.9f}) {
    Matrix cam;
    cam.setRotateXY(0.2f, yaw);
    Camera().set(cam).set();
    Shots.clear();
    DrawDirShadows(nullptr, Sun(), false);
    ASSERT_EQ(Shots.size(), 6u);
    sizes.push_back(Shots[3].fov);
    // A square, up to the texel snapping.
    EXPECT_NEAR(Shots[3].fov.x, Shots[3].fov.y, Shots[3].fov.x / SIZE);
  }
  EXPECT_NEAR(sizes[1].x, sizes[0].x, sizes[0].x / SIZE * 1.01f);
  EXPECT_NEAR(sizes[2].x, sizes[0].x, sizes[0].x / SIZE * 1.01f);
}

TEST_F(Shadows, TexelSnappingPutsTheMapsEdgesOnWholeTexels) {
  // Wherever the camera stands, the light camera's edges in the light's
  // frame lie on multiples of the texel, so the map's texels do not crawl.
  D.shadowReduceFlicker(true); // a fixed size: the texel is the size over the map's
  for (Flt x : {0.0f, 0.37f, 1.91f, -5.3f}) {
    SCOPED_TRACE(x);
    Camera().set(Matrix(Vec(x, 0.2f * x, 0))).set();
    Shots.clear();
    DrawDirShadows(nullptr, Sun(), false);
    for (const Shot& s : Shots) {
      const Flt tx = 2 * s.fov.x / SIZE, ty = 2 * s.fov.y / SIZE;
      const Flt lo_x = (Dot(s.cam.pos, s.cam.x) - s.fov.x) / tx, lo_y = (Dot(s.cam.pos, s.cam.y) - s.fov.y) / ty;
      EXPECT_NEAR(lo_x, std::round(lo_x), 0.01f);
      EXPECT_NEAR(lo_y, std::round(lo_y), 0.01f);
    }
  }
}

TEST_F(Shadows, UnderShaderModel2SplitsGoToCubeFacesWithTheirLookup) {
  Make(SM_2);
  D.shadowJitter(true); // not used by shader model 2
  const LightDir l = Sun();
  Int            n = 0;
  DrawDirShadows(&n, l, false);
  ASSERT_EQ(n, 4);
  ASSERT_EQ(Shots.size(), 4u);
  const Int  cell[4] = {4, 5, 0, 1};
  const Vec  face[6] = {Vec(1, 0, 0), Vec(-1, 0, 0), Vec(0, 1, 0), Vec(0, -1, 0), Vec(0, 0, 1), Vec(0, 0, -1)};
  for (Int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    const Shot& s = Shots[i];
    EXPECT_EQ(s.view, RectI(0, 0, SIZE, SIZE)); // the whole face, no border
    EXPECT_EQ(s.bias, BIAS_NONE);
    // A point on the camera's axis looks up along the face's direction,
    // with its depth in z and w alike.
    const Vec4 o = Lookup(MainShader.ShdMatrix6[i])((s.cam.pos + s.cam.z * 5) / CamMatrixMain);
    const Vec  dir(o.x, o.y, o.z);
    EXPECT_NEAR(dir.length(), 5, 1e-4f); // distances in world units, as the faces hold them
    EXPECT_NEAR(Dot(dir, face[cell[i]]), 5, 1e-4f);
    EXPECT_NEAR(o.w, 5, 1e-4f); // the jitter's a stays 0
  }
  // A point off the axis keeps its x and y scaled by the half sizes, on face 4 unpermuted.
  const Shot& s = Shots[0];
  const Vec   p = s.cam.pos + s.cam.x * s.fov.x * 0.5f + s.cam.y * s.fov.y * 0.25f + s.cam.z * 3;
  const Vec4  o = Lookup(MainShader.ShdMatrix6[0])(p / CamMatrixMain);
  EXPECT_NEAR(o.x, 0.5f, 1e-4f);
  EXPECT_NEAR(o.y, 0.25f, 1e-4f);
}

TEST_F(Shadows, CloudShadowsGoIntoTheCloudsMapsCells) {
  ASSERT_TRUE(Renderer.cloudsMap.is());
  static std::vector<Shot> clouds;
  static Flt               strength;
  GraphicsSceneHooks.cloudsShadowImage = [] { return true; };
  GraphicsSceneHooks.cloudsShadowStrength = [] { return strength; };
  GraphicsSceneHooks.cloudsDrawShadow = [] {
    const size_t n = Shots.size();
    RecordShot();
    clouds.push_back(Shots.back());
    Shots.resize(n);
  };
  struct Row {
    Flt         strength, vol;
    Bool        drawn;
    const char* term;
  } rows[] = {
      {0.5f, 0, true, "ShdDir6C>shdScreen"},
      {0.0002f, 0, false, "ShdDir6>shdScreen"},  // too weak
      {0.0002f, 0.5f, true, nullptr}, // wanted by the volumetric light alone (maps only: no effect files here)
  };
  D.volLight(true);
  const Int cs = D.cloudsMapSize(), cell[6] = {4, 5, 0, 1, 2, 3};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.strength << " " << r.vol);
    strength = r.strength;
    clouds.clear();
    Shots.clear();
    D9::Harness::ClearDrawLog(D3D);
    LightDir l = Sun();
    l.vol = r.vol;
    DrawDirShadows(nullptr, l, r.term != nullptr);
    ASSERT_EQ(Shots.size(), 6u);
    ASSERT_EQ(clouds.size(), r.drawn ? 6u : 0u);
    for (size_t i = 0; i < clouds.size(); i++) {
      const Int col = cell[i] & 1, row = cell[i] >> 1;
      EXPECT_EQ(clouds[i].target, &Renderer.cloudsMap);
      EXPECT_EQ(clouds[i].colMask, 1); // red only
      EXPECT_EQ(clouds[i].view, RectI(col * cs, row * cs, (col + 1) * cs, (row + 1) * cs));
      EXPECT_EQ(clouds[i].cam.pos, Shots[i].cam.pos);
    }
    // The map's targets back after each clouds' cell.
    for (const Shot& s : Shots) EXPECT_EQ(s.target, &Renderer.shadowMapCol);
    if (r.term) {
      EXPECT_EQ(Route(), Steps{r.term});
      EXPECT_EQ(MainShader.ShdMap1->image, &Renderer.cloudsMap);
    }
  }
}

// --- point lights -----------------------------------------------------------------------------------------------
TEST_F(Shadows, PointBorderFollowsTheLightsScreenSize) {
  // 800 x 600: the smaller screen extent is 1 (D.h()), so t = side / 2.
  ASSERT_NEAR(Min(D.w(), D.h()), 1, 1e-6f);
  struct Row {
    Flt side, local;
    Int border;
  } rows[] = {
      {2, 1, 0},     // the whole screen: full faces
      {4, 1, 0},     // beyond it, clamped
      {1, 1, 16},    // t 0.5: u 16, v 16
      {1, 0.5f, 24}, // u 8: v 24
      {0.1f, 1, 30},     // u 1.6 -> 2: v 30
      {0.0625f, 1, 31},  // u 1: v 31, the limit s/2 - 1
      {0, 1, 31},        // v 32: beyond the limit
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "side " << r.side << " local " << r.local);
    D.shadowMapSizeLocal(r.local);
    Point(Vec(0, 0, 5), r.side);
    Shots.clear();
    DrawPointShadows(CurrentLight.range(), false);
    ASSERT_EQ(Shots.size(), 6u);
    const Int q = SIZE - 2 * r.border;
    // Face 4 first: column 0, row 2, shrunk by the border.
    EXPECT_EQ(Shots[0].view, RectI(r.border, 2 * SIZE + r.border, SIZE - r.border, 3 * SIZE - r.border));
    EXPECT_NEAR(Shots[0].fov.x, 2 * std::atan(2.0f / q + 1), 1e-6f);
    EXPECT_NEAR(Shots[0].fov.y, Shots[0].fov.x, 1e-6f);
    // "ShdJitter" off.
    EXPECT_EQ(*reinterpret_cast<const Vec2*>(MainShader.ShdJitter->data), Vec2(0, 0));
  }
}

TEST_F(Shadows, PointFacesInOrderWithTheirCellsAndLookups) {
  Matrix cam;
  cam.setRotateXY(-0.2f, 0.4f).move(Vec(1, 1, -2));
  Camera().set(cam).set();
  const Vec pos(1.5f, 1, 3);
  ASSERT_TRUE(FrustumMain(pos));
  Point(pos, 2); // border 0
  D.shadowJitter(true);
  DrawPointShadows(CurrentLight.range(), false);
  // All six faces, with no frustum test, in the order 4, 5, 1, 0, 3, 2.
  ASSERT_EQ(Shots.size(), 6u);
  const Int order[6] = {4, 5, 1, 0, 3, 2};
  const Vec dir[6] = {Vec(1, 0, 0), Vec(-1, 0, 0), Vec(0, 1, 0), Vec(0, -1, 0), Vec(0, 0, 1), Vec(0, 0, -1)};
  const Vec2 centre[6] = {{0.25f, 1 / 6.0f}, {0.75f, 1 / 6.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 5 / 6.0f}, {0.75f, 5 / 6.0f}};
  for (Int k = 0; k < 6; k++) {
    const Int f = order[k];
    SCOPED_TRACE(f);
    const Shot& s = Shots[k];
    EXPECT_EQ(s.view, RectI((f & 1) * SIZE, (f >> 1) * SIZE, ((f & 1) + 1) * SIZE, ((f >> 1) + 1) * SIZE));
    EXPECT_EQ(s.cam.pos, pos);
    EXPECT_NEAR(Dot(s.cam.z, dir[f]), 1, 1e-6f);
    EXPECT_EQ(s.from, 0.05f);
    EXPECT_NEAR(s.range, CurrentLight.range(), 1e-5f);
    // A point ahead of the face, on its axis, lands on the cell's centre.
    const Vec4 o = Lookup(MainShader.ShdMatrix6[f])((pos + dir[f] * 2) / CamMatrixMain);
    EXPECT_NEAR(o.x / o.w, centre[f].x, 1e-4f);
    EXPECT_NEAR(o.y / o.w, centre[f].y, 1e-4f);
  }
  // "ShdMatrix": view space to the light's axis-aligned frame.
  const Vec  p(0.3f, -0.2f, 4);
  const Vec4 o = Lookup(MainShader.ShdMatrix)(p);
  const Vec  want = (p * CamMatrixMain) - pos;
  EXPECT_NEAR(o.x, want.x, 1e-4f);
  EXPECT_NEAR(o.y, want.y, 1e-4f);
  EXPECT_NEAR(o.z, want.z, 1e-4f);
  // "ShdJitter" for the full faces.
  EXPECT_EQ(*reinterpret_cast<const Vec2*>(MainShader.ShdJitter->data), Vec2(8.192f / SIZE, -4.096f / SIZE));
}

TEST_F(Shadows, UnderShaderModel2PointFacesAreWholeCubeFacesClearedToTwiceTheReach) {
  Make(SM_2);
  D.shadowJitter(true);
  Point(Vec(0, 0, 5), 0.1f); // small on screen: the border rule is the atlas's only
  DrawPointShadows(7, false);
  ASSERT_EQ(Shots.size(), 6u);
  for (const Shot& s : Shots) {
    EXPECT_EQ(s.view, RectI(0, 0, SIZE, SIZE));
    EXPECT_NEAR(s.fov.x, PI_2, 1e-6f);
    EXPECT_EQ(s.bias, BIAS_NONE);
  }
  // Each face (a cube face surface, unnamed here) filled with 2 x the reach:
  // nothing lies further. One draw a face.
  EXPECT_EQ(Route(), Steps(6, "SetCol>?"));
  EXPECT_EQ(*reinterpret_cast<const Vec4*>(MainShader.Color0->data), Vec4(14, 14, 14, 14));
  EXPECT_EQ(*reinterpret_cast<const Vec2*>(MainShader.ShdJitter->data), Vec2(8.192f / SIZE, -4.096f / SIZE));
}

TEST_F(Shadows, PointFacesOutsideTheViewAreSkipped) {
  // Behind the camera (at the origin looking along +z): only the faces
  // whose view reaches into the main view are drawn.
  struct Row {
    Vec              pos;
    Flt              reach;
    std::vector<Int> faces;
  } rows[] = {
      {Vec(0, 0, -50), 10, {}},     // falls short
      {Vec(0, 0, -50), 60, {4}},    // +z reaches in front of the camera
      {Vec(30, 0, -5), 60, {4, 1}}, // off to the side: +z and -x
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.pos.x << " " << r.pos.z << " reach " << r.reach);
    ASSERT_FALSE(FrustumMain(r.pos));
    Point(r.pos, 0.5f);
    Shots.clear();
    DrawPointShadows(r.reach, false);
    std::vector<Int> drawn;
    for (const Shot& s : Shots) drawn.push_back((s.view.min.y / SIZE) * 2 + s.view.min.x / SIZE);
    EXPECT_EQ(drawn, r.faces);
  }
}

// --- cone lights ------------------------------------------------------------------------------------------------
TEST_F(Shadows, ConeMapUsesTheTwoByTwoSquareShrunkByItsBorder) {
  struct Row {
    Flt side, cone;
    Int border;
  } rows[] = {
      {2, 2, 0},     // u = 64 - 64 = 0
      {2, 1, 32},    // u = 64 - 32
      {1, 1, 48},    // u = 64 - 16
      {0, 1, 63},    // u = 64: at most c - 1
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "side " << r.side << " cone " << r.cone);
    D.shadowMapSizeCone(r.cone);
    const LightCone l(6, Vec(0, 2, 1), Vec(0, -0.6f, 0.8f), Vec(1, 1, 1), 0, 0);
    CurrentLight = Light(l);
    CurrentLight.rect.set(-r.side / 2, -r.side / 2, r.side / 2, r.side / 2);
    D.shadowJitter(true);
    Shots.clear();
    EXPECT_FALSE(DrawConeShadows(l, false));
    ASSERT_EQ(Shots.size(), 1u);
    const Int used = 2 * (SIZE - r.border);
    EXPECT_EQ(Shots[0].view, RectI(r.border, r.border, 2 * SIZE - r.border, 2 * SIZE - r.border));
    EXPECT_NEAR(Shots[0].fov.x, 2 * std::atan(1.0f), 1e-6f);
    EXPECT_EQ(Shots[0].range, 6);
    EXPECT_EQ(*reinterpret_cast<const Vec2*>(MainShader.ShdJitter->data), Vec2(8.192f / used, -4.096f / used));
    // The cone's axis lands on the square's centre; its edge on the used square's edge.
    const Vec4 a = Lookup(MainShader.ShdMatrix4)((l.pyramid.pos + l.pyramid.dir * 3) / CamMatrixMain);
    EXPECT_NEAR(a.x / a.w, 0.5f, 1e-4f);
    EXPECT_NEAR(a.y / a.w, 1 / 3.0f, 1e-4f);
    const Vec  side = Matrix(static_cast<const OrientP&>(l.pyramid)).x;
    const Vec4 e = Lookup(MainShader.ShdMatrix4)((l.pyramid.pos + l.pyramid.dir * 3 + side * 3) / CamMatrixMain);
    EXPECT_NEAR(e.x / e.w, 0.5f + 0.25f * used / SIZE, 1e-3f);
    // "ShdMatrix": the cone's frame with the opening taken out.
    const Vec4 s = Lookup(MainShader.ShdMatrix)((l.pyramid.pos + l.pyramid.dir * 3 + side * 3) / CamMatrixMain);
    EXPECT_NEAR(s.x, 3, 1e-4f);
    EXPECT_NEAR(s.z, 3, 1e-4f);
  }
}

// --- the shadow term -----------------------------------------------------------------------------------------------
TEST_F(Shadows, ShadowTermDrawsIntoTheScreenTermWithWaterAndBlur) {
  static Bool water;
  GraphicsSceneHooks.waterThroughRenderer = [] { return water; };
  struct Row {
    Bool  water;
    Byte  soft;
    Steps want;
  } rows[] = {
      {false, 0, {"ShdDir6>shdScreen"}},
      {true, 0, {"ShdDir6>shdScreen", "ShdDir6>shdScreen"}},
      {false, 1, {"ShdDir6>shdScreen", "ShdBlur>shdScreen"}},
      {false, 2, {"ShdDir6>shdScreen", "ShdBlurH>shdScreen"}},
      {true, 2, {"ShdDir6>shdScreen", "ShdDir6>shdScreen", "ShdBlurHW>shdScreen"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "water " << r.water << " soft " << Int(r.soft));
    water = r.water;
    D.shadowSoft(r.soft);
    D9::Harness::ClearDrawLog(D3D);
    DrawDirShadows(nullptr, Sun(), true);
    EXPECT_EQ(Route(), r.want);
    EXPECT_EQ(CurrentViewport.recti, MainViewport.recti); // drawn over the main view, not the last map's
    EXPECT_EQ(D.colWriteMask[0], 15);
    EXPECT_FALSE(D.depthLocked);
    EXPECT_EQ(MainShader.Pos->image, &Renderer.pos);
  }
  // In the mirror view the water's pass is left out.
  water = true;
  D.shadowSoft(0);
  Renderer.mirror(true);
  D9::Harness::ClearDrawLog(D3D);
  Point(Vec(0, 0, 5), 1);
  DrawPointShadows(CurrentLight.range(), true);
  Renderer.mirror(false);
  EXPECT_EQ(Route(), Steps{"ShdPnt>shdScreen"});
  EXPECT_EQ(CurrentViewport.recti, MainViewport.recti);
}

// The shadow term samples the light's maps through "ShdMap": the depth map
// from shader model 3, the F32 cube of distances below it.
TEST_F(Shadows, ShadowTermReadsTheMapsOfTheShaderModel) {
  for (SHADER_MODEL model : {SM_3, SM_2}) {
    SCOPED_TRACE(Int(model));
    Make(model);
    const Image& map = model >= SM_3 ? Renderer.shadowMap : Renderer.shadowMapCol;
    ASSERT_TRUE(map.is());
    EXPECT_EQ(MainShader.ShdMap->image, &map);
    D.shadowSoft(0);
    D9::Harness::ClearDrawLog(D3D);
    DrawDirShadows(nullptr, Sun(), true);
    const auto draws = D9::Harness::DrawLog(D3D);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().ps.compare(0, 10, "ref:ShdDir"), 0) << draws.back().ps;
    EXPECT_EQ(draws.back().textures[1], map.baseTexture());
    EXPECT_NE(map.baseTexture(), nullptr);
  }
}

TEST_F(Shadows, ForwardRendersMapsWithoutATerm) {
  Renderer.curType = RT_FORWARD;
  DrawDirShadows(nullptr, Sun(), false);
  Point(Vec(0, 0, 5), 1);
  DrawPointShadows(CurrentLight.range(), false);
  EXPECT_EQ(Route(), Steps{});
  EXPECT_EQ(Shots.size(), 12u);
}

// --- stencil shadows ------------------------------------------------------------------------------------------------
TEST_F(Shadows, StencilShadowsCountAroundSixteenInTheLightsRectangle) {
  D.shadowMode(SHADOW_STENCIL);
  Renderer.set(&Renderer.col, &Renderer.ds, true);
  Matrix cam;
  cam.setRotateXY(0.1f, 0.6f).move(Vec(2, 0, 1));
  Camera().set(cam).set();
  const LightDir l = Sun();
  Int            n = -1;
  EXPECT_TRUE(DrawDirShadows(&n, l, true));
  EXPECT_EQ(n, -1); // no maps, no count
  // The volumes: counting in the low five bits from 16, colour off, clipped.
  ASSERT_EQ(Shots.size(), 1u);
  const Shot& s = Shots[0];
  EXPECT_EQ(s.mode, RM_SHD_STENCIL);
  EXPECT_EQ(s.stencil, STENCIL_LOW5_SET);
  EXPECT_EQ(s.stencilRef, 16);
  EXPECT_EQ(s.colMask, 0);
  EXPECT_TRUE(s.clip);
  // Then the light's test: the low five bits back at 16.
  EXPECT_EQ(D.stencilMode, STENCIL_LOW5_TEST);
  EXPECT_EQ(D.stencilRefValue, 16);
  EXPECT_FALSE(D.clipOn);
  EXPECT_EQ(D.colWriteMask[0], 15);
  const Flt* range = reinterpret_cast<const Flt*>(MainShader.ShdStencilRange->data);
  EXPECT_NEAR(*range, D.viewRange() * 16 - 0.2f, 1e-3f);
  const Vec* vec = reinterpret_cast<const Vec*>(MainShader.ShdStencilVec->data);
  const Vec  want = l.dir / CamMatrixMain.orn();
  EXPECT_NEAR(vec->x, want.x, 1e-5f);
  EXPECT_NEAR(vec->y, want.y, 1e-5f);
  EXPECT_NEAR(vec->z, want.z, 1e-5f);
  // The rectangle cleared once; nothing else drawn.
  EXPECT_EQ(Route(), Steps{"SetCol>col"});
  EXPECT_EQ(Renderer(), RM_SIMPLE);
}

TEST_F(Shadows, SoftStencilShadowsBecomeABlurredTerm) {
  D.shadowMode(SHADOW_STENCIL).shadowSoft(1);
  Renderer.set(&Renderer.col, &Renderer.ds, true);
  const Vec pos(1, 2, 6);
  Point(pos, 1);
  EXPECT_TRUE(DrawPointShadows(CurrentLight.range(), true));
  // Cleared to 0, filled with 1 where the stencil passes, blurred; the scene's target back.
  EXPECT_EQ(Route(), (Steps{"SetCol>shdScreen", "SetCol>shdScreen", "ShdBlur>shdScreen"}));
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.col);
  EXPECT_EQ(Renderer.depthTarget(), &Renderer.ds);
  EXPECT_EQ(D.stencilMode, STENCIL_NONE);
  const Vec* vec = reinterpret_cast<const Vec*>(MainShader.ShdStencilVec->data);
  EXPECT_NEAR(Dist(*vec, pos / CamMatrixMain), 0, 1e-5f);
  // With multisampling or the forward renderer the stencil is kept hard.
  D9::Harness::ClearDrawLog(D3D);
  Renderer.curType = RT_FORWARD;
  DrawPointShadows(CurrentLight.range(), true);
  EXPECT_EQ(Route(), Steps{"SetCol>col"});
  EXPECT_EQ(D.stencilMode, STENCIL_LOW5_TEST);
}
} // namespace shadow_test
