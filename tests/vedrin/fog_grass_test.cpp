// Fog volumes and grass patches on the stand-in display. Fog: drawn only in
// the blend pass and in its own weather type (never without one), with the
// colour's alpha as density, always as an axis-aligned box standing on its
// position; its record loads without replaying creation and fails when cut
// short; the world files and finds it by its own place. Grass: hidden in
// snow and fall, drawn otherwise; its 12 bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "game/chr_fixtures.h"
#include "game/obj_container.h"
#include "game/world_manager.h"
#include "game/object_fixtures.h"
#include "graphics/frustum.h"
#include "graphics/graphics_state.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/object_grass.h"
#include "objects/volume_fog.h"
#include "platform/d3d9/d3d9.h"

using namespace MV;

namespace fog_grass_test {
namespace D9 = Platform::D3D9;

// The renderer's unit box (-1..1), which the fog's mesh form draws.
void UnitBox() {
  RendererClass::VolumeMesh& box = Renderer.volBox;
  box.pos.setNum(8);
  for (Int i = 0; i < 8; i++) box.pos[i].set((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
  static const UShort IND[36] = {3, 7, 5, 3, 5, 1, 0, 4, 6, 0, 6, 2, 6, 7, 3, 6, 3, 2,
                                 0, 1, 5, 0, 5, 4, 7, 6, 4, 7, 4, 5, 1, 0, 2, 1, 2, 3};
  box.ind.setNum(36);
  for (Int i = 0; i < 36; i++) box.ind[i] = IND[i];
}

class FogVolumes : public MVTest::GraphicsState {
 protected:
  Game::ObjMemx<volumeFog> fogs;

  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    VI.setDefaultTechs(MainShader.shader());
    Renderer.curType = RT_DEFERRED; // depth can be read
    UnitBox();
    GetEnvironmentPresets().weatherKind = WEATHER_RAIN;
    D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    fogs.clear();
    GetEnvironmentPresets().weatherKind = 0;
    Renderer.mode(RM_SIMPLE);
    Renderer.volBox.del();
    VI.setDefaultTechs(null);
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // A volume at `at` (in view: the camera stands at the origin looking
  // along +z) sized by the template's scale, of weather type `weather`
  // (-1: none given), coloured `col`.
  volumeFog& make(const Vec& at, const Vec& size, Int weather, const Color& col = Color(51, 102, 153, 128),
                  Flt turn = 0) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.matrix.orn().setRotateY(turn);
    p.scale(true, size);
    MVTest::NewParam(p, u"col", PARAM_COLOR).value.c = col;
    if (weather >= 0) MVTest::IntParam(p, u"weatherType", weather);
    p.sortParams();
    volumeFog& f = fogs.New();
    f.create(p);
    return f;
  }
  // The programs the volume drew with in that pass.
  static std::vector<std::string> Draw(volumeFog& f, RENDER_MODE mode) {
    D9::Harness::ClearDrawLog(D3D);
    Renderer.mode(mode);
    f.drawFog();
    Renderer.mode(RM_SIMPLE);
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) out.push_back(d.ps);
    D9::Harness::ClearDrawLog(D3D);
    return out;
  }
  static Vec4 Sent() {
    Vec4 v(0, 0, 0, 0);
    if (ShaderParam* p = MainShader.LocalFogColor_Density; p && p->data) std::memcpy(&v, p->data, 16);
    return v;
  }
};

TEST_F(FogVolumes, ConstructedBlackWithoutWeather) {
  volumeFog& f = fogs.New();
  EXPECT_TRUE(f.color.r == 0 && f.color.g == 0 && f.color.b == 0 && f.color.a == 255);
  EXPECT_EQ(f.size, Vec(1, 1, 1));
  EXPECT_EQ(f.weatherType, -1);
  EXPECT_EQ(f.fogMatrix.pos, Vec(0, 0, 0));
  EXPECT_EQ(f.fogMatrix.x, Vec(0, 0, 0));
}

TEST_F(FogVolumes, DrawnOnlyInTheBlendPassOfItsWeatherType) {
  const struct {
    Int         weather; // -1: no "weatherType"
    Int         kind;    // the presets' weather kind
    RENDER_MODE mode;
    bool        drawn;
  } rows[] = {
      {1, 1, RM_BLEND, true},     {1, 0, RM_BLEND, false},   {1, 4, RM_BLEND, false},
      {1, 1, RM_PALETTE, false},  {1, 1, RM_SOLID, false},   {4, 4, RM_BLEND, true},
      {0, 0, RM_BLEND, true},     {-1, 0, RM_BLEND, false},  {-1, 1, RM_BLEND, false},
      {-1, 2, RM_BLEND, false},   {-1, 3, RM_BLEND, false},  {-1, 4, RM_BLEND, false},
  };
  for (const auto& r : rows) {
    volumeFog& f = make(Vec(0, -1, 10), Vec(4, 2, 6), r.weather);
    GetEnvironmentPresets().weatherKind = r.kind;
    EXPECT_EQ(Draw(f, r.mode), r.drawn ? std::vector<std::string>{"ref:FogBox"} : std::vector<std::string>{})
        << r.weather << " " << r.kind << " " << r.mode;
    fogs.objRemove(&f);
  }
}

TEST_F(FogVolumes, AnAxisAlignedBoxOnItsPositionWithTheAlphaAsDensity) {
  // Turned 0.7 about y: the box is drawn along the world's axes all the same.
  for (const Flt turn : {0.0f, 0.7f}) {
    volumeFog& f = make(Vec(1, -2, 12), Vec(4, 2, 6), 3, Color(51, 102, 153, 128), turn);
    EXPECT_EQ(f.size.x, 4);
    GetEnvironmentPresets().weatherKind = 3;
    ASSERT_EQ(Draw(f, RM_BLEND), std::vector<std::string>{"ref:FogBox"}) << turn;
    // The unit box onto the volume: half sizes along the world's axes, the
    // centre half its height above the position.
    EXPECT_NEAR(Dist(ObjMatrix.x, Vec(2, 0, 0)), 0, 1e-5f) << turn;
    EXPECT_NEAR(Dist(ObjMatrix.y, Vec(0, 1, 0)), 0, 1e-5f) << turn;
    EXPECT_NEAR(Dist(ObjMatrix.z, Vec(0, 0, 3)), 0, 1e-5f) << turn;
    EXPECT_NEAR(Dist(ObjMatrix.pos, Vec(1, -1, 12)), 0, 1e-5f) << turn;
    const Vec4 sent = Sent();
    EXPECT_NEAR(sent.x, 0.2f, 1e-5f);
    EXPECT_NEAR(sent.y, 0.4f, 1e-5f);
    EXPECT_NEAR(sent.z, 0.6f, 1e-5f);
    EXPECT_NEAR(sent.w, 128 / 255.0f, 1e-5f);
    fogs.objRemove(&f);
  }
}

TEST_F(FogVolumes, TheRecordLoadsWithoutCreationAndFailsCutShort) {
  volumeFog& f = make(Vec(20, 0, 50), Vec(8, 3, 10), 1, Color(10, 20, 30, 40));
  const std::string saved = MVTest::SavedState(f);
  volumeFog&        back = fogs.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_TRUE(back.color.r == 10 && back.color.g == 20 && back.color.b == 30 && back.color.a == 40);
  EXPECT_EQ(back.size, Vec(8, 3, 10));
  EXPECT_EQ(back.weatherType, 1);
  EXPECT_EQ(back.pos(), Vec(20, 0, 50)) << "the world files the volume by its own place";
  EXPECT_EQ(MVTest::SavedState(back), saved);
  // The fields are the record's, not a creation's: a changed weather type
  // comes back as saved.
  f.weatherType = 4;
  ASSERT_TRUE(MVTest::LoadState(back, MVTest::SavedState(f)));
  EXPECT_EQ(back.weatherType, 4);
  for (const size_t cut : {size_t(1), size_t(4), size_t(12), size_t(48), size_t(64), size_t(68)}) {
    volumeFog& shortOne = fogs.New();
    EXPECT_FALSE(MVTest::LoadState(shortOne, saved.substr(0, saved.size() - cut))) << cut;
  }
}

// In a world: the volume is filed and found by the place it stands on.
class FogInTheWorld : public MVTest::ChrTest {
 protected:
  Game::ObjMemx<volumeFog> fogs;
  void SetUp() override {
    ChrTest::SetUp();
    Game::World.setObjType(fogs, 24);
  }
  void TearDown() override {
    fogs.clear();
    ChrTest::TearDown();
  }
};

TEST_F(FogInTheWorld, FiledAndFoundByItsOwnPlace) {
  Game::ObjParams p = MVTest::ObjTemplate(Vec(20, 0, 20));
  p.scale(true, Vec(4, 2, 4));
  volumeFog& f = MVTest::PlaceObj(fogs, p, 24);
  EXPECT_EQ(f.pos(), Vec(20, 0, 20));
  Memc<Game::Obj*> found;
  Game::World.objGet(found, MV::Box(Vec(19, -1, 19), Vec(21, 1, 21)), 24);
  ASSERT_EQ(found.elms(), 1);
  EXPECT_EQ(found[0], &f);
  Game::World.objGet(found, MV::Box(Vec(-1, -1, -1), Vec(1, 1, 1)), 24);
  EXPECT_EQ(found.elms(), 0) << "not at the origin";
}

// --- grass ---

ShaderTech Solid;
// "grass.mesh": one solid part, a 1 m box.
Bool LoadGrassMesh(Mesh& m, const Str&) {
  m.create(1);
  m.parts[0].shader[RM_SOLID] = &Solid;
  m.box = MV::Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f));
  return true;
}

class GrassPatches : public MVTest::GraphicsState {
 protected:
  Game::ObjMemx<ObjectGrass> patches;

  void SetUp() override {
    GraphicsState::SetUp();
    ResourceLoader<Mesh> = LoadGrassMesh;
    Renderer.curType = RT_DEFERRED;
    Frustum.set(MV::Box(Vec(-10, -10, -10), Vec(10, 10, 10)));
    DrawListsClear();
  }
  void TearDown() override {
    patches.clear();
    DrawListsClear();
    GetEnvironmentPresets().weatherKind = 0;
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
    GraphicsState::TearDown();
  }
  ObjectGrass& make() {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(1, 0, 2));
    p.mesh(true, MeshPtr().require(u"grass.mesh"));
    ObjectGrass& g = patches.New();
    g.flag = true;
    g.create(p);
    return g;
  }
  // Whether a draw preparation queued the patch's mesh.
  static bool Drawn(ObjectGrass& g) {
    DrawListsClear();
    EXPECT_EQ(g.drawPrepare(), 0u);
    const bool drawn = DrawInstances.elms() > 0;
    DrawListsClear();
    return drawn;
  }
};

TEST_F(GrassPatches, HiddenInSnowAndFall) {
  ObjectGrass& g = make();
  EXPECT_FALSE(g.flag) << "cleared by creation";
  const struct {
    Int  kind;
    bool drawn;
  } rows[] = {{WEATHER_RAIN, true}, {WEATHER_SNOW, false}, {WEATHER_CLEAR, true}, {WEATHER_CLOUDY, true},
              {WEATHER_FALL, false}};
  for (const auto& r : rows) {
    GetEnvironmentPresets().weatherKind = r.kind;
    EXPECT_TRUE(g.update());
    EXPECT_EQ(Drawn(g), r.drawn) << r.kind;
  }
}

TEST_F(GrassPatches, TwelveBytesKeptAsTheyStandFlagCleared) {
  ObjectGrass& g = make();
  for (Int i = 0; i < ObjectGrass::VALUES; i++) g.values[i] = Byte(0xA0 + i);
  const std::string saved = MVTest::SavedState(g);
  ObjectGrass&      back = patches.New();
  back.flag = true;
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_EQ(std::memcmp(back.values, g.values, ObjectGrass::VALUES), 0);
  EXPECT_FALSE(back.flag) << "cleared by the load";
  EXPECT_EQ(back.mesh(), g.mesh());
  EXPECT_EQ(saved.substr(saved.size() - 12), std::string("\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB"));
  for (const size_t cut : {size_t(1), size_t(11), size_t(12), saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(patches.New(), saved.substr(0, saved.size() - cut))) << cut;
}
} // namespace fog_grass_test
