// The weather on the physics stand-in and the manual clock: the rain and
// snow set-up on the "watermesh" trigger (the first of the name kept, a
// world without one ends the program), the rain step's fall, respawn and
// splashes on the terrain, the ripples, the snow's drift and wind, a water
// mesh that left memory, the rain screen by the view and the shelter, the
// player getting wet and drying, the wet ground of the player's area, and
// the garden's season ground on the material cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "base/time.h"
#include "frame/game_states.h"
#include "frame/gameplay_state.h"
#include "game/chr_fixtures.h"
#include "game/game_area.h"
#include "graphics/camera.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/season_ground.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/weather.h"
#include "part_meshes.h"
#include "player/effects_manager.h"
#include "player/player.h"

using namespace MV;

namespace weather_test {
constexpr Flt WATER_Y = 10, TERRAIN_Y = 2.5f, FRAME = 0.02f; // the fixture's tick
const char16_t GRASS[] = u"Scene/outside/garden/ground/materials/grass.mtrl";
const char16_t SOIL[] = u"Scene/outside/garden/ground/materials/soil.mtrl";

// Every material load by name, in order.
std::vector<std::string> Loads;

struct MaterialLook {
  Vec4 color;
  Int  technique, userType;
};
// The garden's grass (technique 10) and soil with their snow and fall
// variants, the area's ground, the grass objects', the player's skin (user
// type 7) and shirt.
const std::map<std::string, MaterialLook> LOOKS = {
    {"Scene/outside/garden/ground/materials/grass.mtrl", {Vec4(0.2f, 0.7f, 0.35f, 1), 10, 0}},
    {"Scene/outside/garden/ground/materials/grass_snow.mtrl", {Vec4(0.9f, 0.9f, 1, 1), 10, 0}},
    {"Scene/outside/garden/ground/materials/grass_fall.mtrl", {Vec4(0.7f, 0.56f, 0.28f, 1), 10, 0}},
    {"Scene/outside/garden/ground/materials/soil.mtrl", {Vec4(0.4f, 0.3f, 0.2f, 1), 0, 0}},
    {"Scene/outside/garden/ground/materials/soil_snow.mtrl", {Vec4(1, 1, 1, 1), 0, 0}},
    {"Scene/outside/garden/ground/materials/soil_fall.mtrl", {Vec4(0.5f, 0.35f, 0.14f, 1), 0, 0}},
    {"Mtrl/House/wall.mtrl", {Vec4(0.8f, 0.8f, 0.8f, 1), 10, 0}},
    {"ground.mtrl", {Vec4(0.6f, 0.5f, 0.4f, 1), 0, 0}},
    {"grassobj.mtrl", {Vec4(0.4f, 0.8f, 0.4f, 0.8f), 0, 0}},
    {"skin.mtrl", {Vec4(1, 0.9f, 0.8f, 1), 0, 7}},
    {"shirt.mtrl", {Vec4(0.9f, 0.9f, 0.9f, 1), 0, 0}},
};

Bool LoadMaterial(Material& m, const Str& name) {
  const std::string n = std::string(Str8(name)());
  Loads.push_back(n);
  m.reset();
  auto it = LOOKS.find(n);
  if (it == LOOKS.end()) return false;
  m.color = it->second.color;
  m.technique = MATERIAL_TECHNIQUE(it->second.technique);
  m.user_type = it->second.userType;
  m.specular = 0.25f;
  return true;
}

void BoxPart(MeshPart& part, const MV::Box& box, const char16_t* material) {
  part.base.create(box);
  if (material) part.setMaterial(MaterialPtr().require(material));
}

// "water.mesh": a flat 20 m square at its object's height (inside area
// (0, 0) where the fixture puts it); "grass.mesh" a grass object's tuft; "body.mesh" the
// player's skin and shirt; "tree.mesh" a static with "leaves" and "snow".
Bool LoadMesh(Mesh& m, const Str& name) {
  m.box = MV::Box(Vec(-1, 0, -1), Vec(1, 2, 1));
  if (Equal(name(), u"water.mesh")) {
    m.create(1);
    BoxPart(m.parts[0], MV::Box(Vec(-10, 0, -10), Vec(10, 0, 10)), nullptr);
  } else if (Equal(name(), u"grass.mesh")) {
    m.create(1);
    BoxPart(m.parts[0], MV::Box(Vec(-0.2f, 0, -0.2f), Vec(0.2f, 0.3f, 0.2f)), u"grassobj.mtrl");
  } else if (Equal(name(), u"body.mesh")) {
    m.create(2);
    BoxPart(m.parts[0], MV::Box(Vec(-0.3f, 1.5f, -0.2f), Vec(0.3f, 1.8f, 0.2f)), u"skin.mtrl");
    BoxPart(m.parts[1], MV::Box(Vec(-0.3f, 0, -0.2f), Vec(0.3f, 1.5f, 0.2f)), u"shirt.mtrl");
  } else if (Equal(name(), u"tree.mesh")) {
    VedrinTest::NameParts(m, {"trunk", "leaves", "snow"});
  }
  return true;
}

class WeatherTest : public MVTest::ChrTest {
 protected:
  GameGlobals&        g = GetGameGlobals();
  EnvironmentPresets& env = GetEnvironmentPresets();
  Weather             w;

  void SetUp() override {
    ChrTest::SetUp();
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Material> = LoadMaterial;
    // Built on first use, the effects manager loads a material of its own:
    // built here, before the loads are counted, whichever test runs first.
    GetEffectsManager();
    Loads.clear();
    Saves.mode = GameSaves::MAIN;
    env.clearFlags();
    Time.speed(1);
  }
  void TearDown() override {
    w.reset();
    env.clearFlags();
    g.triggers.clear();
    g.statics.clear();
    g.players.objClear();
    GetEffectsManager().parallelWorld = false;
    Saves.mode = 0;
    _Meshes.del();
    ResourceLoader<Material> = nullptr;
    _Materials.del();
    ChrTest::TearDown();
  }
  TriggerObject& water(const Vec& at = Vec(12, WATER_Y, 12), const char16_t* name = u"watermesh") {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"water.mesh"));
    MVTest::TextParam(p, u"name", name);
    p.sortParams();
    TriggerObject& t = g.triggers.New();
    t.create(p);
    return t;
  }
  StaticObject& staticObject(const char16_t* mesh, const char16_t* name) {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(6, 0, 6));
    p.mesh(true, MeshPtr().require(mesh));
    if (name) MVTest::TextParam(p, u"name", name);
    p.sortParams();
    StaticObject& s = g.statics.New();
    s.create(p);
    return s;
  }
  // Area (0, 0) in the world and active: the fixture's folder has none, so
  // the world is opened again with its areas set by hand.
  Game::Area::Data* area() {
    Game::World.del();
    Game::World.init(Game::WORLD_MANUAL, 0);
    if (!Game::World.NewTry(folder->path)) return nullptr;
    Game::Area::Data* d = MVTest::ManualArea(Game::World, VecI2(0, 0), Game::AREA_ACTIVE);
    return Game::World.areaActive(VecI2(0, 0)) ? d : nullptr;
  }
  // The terrain of area (0, 0) at one height.
  void terrain() {
    Game::Area::Data* d = area();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->height().createTry(3, 3, 1, IMAGE_F32, IMAGE_SOFT));
    for (Int y = 0; y < 3; y++)
      for (Int x = 0; x < 3; x++) d->height().pixelF(x, y, TERRAIN_Y);
  }
  // A player of the body mesh, its colours and values as made, at (5, 0, 5).
  Player& player() {
    Player& p = static_cast<Player&>(g.players.objNew());
    p.mesh.require(u"body.mesh");
    for (Int i = 0; i < p.mesh->parts.elms(); i++) {
      const Material& m = *p.mesh->parts[i].material(0)();
      p.bodyColours.New() = m.color;
      p.bodyValues.New() = m.specular;
    }
    return p;
  }
  void frame(Int n = 1) {
    for (Int i = 0; i < n; i++) {
      Tick();
      w.update();
    }
  }
  void draws(Int n) {
    for (Int i = 0; i < n; i++) {
      Tick();
      w.drawRain();
    }
  }
  static void look(const Vec& dir) { Cam.setPosDir(Vec(5, 1.7f, 5), dir).set(); }
  // A material kept in the cache while the test holds it.
  static MaterialPtr Held(const char16_t* name) {
    MaterialPtr m;
    m.require(name);
    return m;
  }
};

// --- set-up ---

TEST_F(WeatherTest, RainPlacesEveryRecordOnTheFirstWaterMeshAndSnowBelowIt) {
  TriggerObject& first = water();
  water(Vec(40, 50, 40)); // a second of the name, later in the container
  w.set(true, WEATHER_RAIN);
  EXPECT_EQ(w.waterMesh.get(), &first) << "the first in the container's order";
  EXPECT_TRUE(env.weatherOn);
  EXPECT_EQ(env.weatherKind, WEATHER_RAIN);
  EXPECT_EQ(w.fall.glow, 10);
  EXPECT_EQ(w.splashes.glow, 50);
  for (Int i = 0; i < Weather::FALL_RECORDS; i++) {
    const Vec& p = w.fallRecords[i].pos;
    ASSERT_NEAR(p.y, WATER_Y, 1e-4f) << i;
    ASSERT_TRUE(p.x >= 2 - 1e-3f && p.x <= 22 + 1e-3f && p.z >= 2 - 1e-3f && p.z <= 22 + 1e-3f) << i;
    ASSERT_EQ(w.spawnHeights[i], p.y) << i;
  }
  for (Int i = 0; i < Weather::SPLASH_RECORDS; i++) {
    ASSERT_GE(w.splashRecords[i].radius, 0.04f);
    ASSERT_LE(w.splashRecords[i].radius, 0.08f);
  }
  EXPECT_EQ(w.windTimer, 1);

  w.set(true, WEATHER_SNOW);
  EXPECT_EQ(w.fall.glow, 50);
  EXPECT_EQ(w.splashes.glow, 0) << "the rain's splashes deleted, not left standing in the snow";
  Flt low = 100, high = -100;
  for (Int i = 0; i < Weather::FALL_RECORDS; i++) {
    const Flt y = w.fallRecords[i].pos.y;
    low = Min(low, y), high = Max(high, y);
    ASSERT_EQ(w.spawnHeights[i], y);
  }
  // (10 - 5) times 1 to 2.
  EXPECT_GE(low, 5 - 1e-4f);
  EXPECT_LE(high, 10 + 1e-4f);
  EXPECT_GT(high - low, 4) << "spread";
}

TEST_F(WeatherTest, RainOrSnowWithoutAWaterMeshEndsTheProgram) {
  water(Vec(12, WATER_Y, 12), u"pond");
  for (Int kind : {WEATHER_RAIN, WEATHER_SNOW})
    EXPECT_EXIT(w.set(true, kind), testing::ExitedWithCode(255),
                "ERROR: M0NK3Y_M15TAK3_10850  \n Water mesh missing from this level pls add one if you want rain in "
                "it\\.");
  // Clear weather needs none.
  w.set(false, WEATHER_CLEAR);
  EXPECT_FALSE(env.weatherOn);
}

// A later preset in a world whose water mesh is gone keeps the old
// reference, which no longer designates it.
TEST_F(WeatherTest, AWaterMeshThatLeftMemoryStopsTheStepsAndEndsTheNextSetUp) {
  water();
  w.set(true, WEATHER_RAIN);
  frame();
  g.triggers.clear();
  const Vec before = w.fallRecords[0].pos;
  frame(5);
  EXPECT_EQ(w.fallRecords[0].pos, before) << "no step";
  EXPECT_EXIT(w.set(true, WEATHER_RAIN), testing::ExitedWithCode(255), "Water mesh missing");
}

TEST_F(WeatherTest, NothingInTheMenuOrTheParallelWorld) {
  water();
  Saves.mode = GameSaves::MENU;
  w.set(true, WEATHER_RAIN);
  EXPECT_FALSE(env.weatherOn);
  EXPECT_FALSE(w.waterMesh.valid());
  Saves.mode = GameSaves::MAIN;
  w.set(true, WEATHER_RAIN);
  GetEffectsManager().parallelWorld = true;
  const Vec before = w.fallRecords[0].pos;
  frame(3);
  EXPECT_EQ(w.fallRecords[0].pos, before);
}

// --- the rain and snow steps ---

TEST_F(WeatherTest, RainFallsRespawnsOnTheWaterMeshAndSplashesOnTheTerrain) {
  terrain();
  water();
  w.set(true, WEATHER_RAIN);
  std::vector<Vec> snow_part;
  for (Int i = Weather::RAIN_RECORDS; i < Weather::FALL_RECORDS; i++) snow_part.push_back(w.fallRecords[i].pos);
  std::vector<bool> respawned(Weather::RAIN_RECORDS, false);
  // 15 m at 10 to 50 m/s: every record comes back within 1.5 s.
  for (Int f = 0; f < 110; f++) {
    std::vector<Flt> y(Weather::RAIN_RECORDS);
    for (Int i = 0; i < Weather::RAIN_RECORDS; i++) y[size_t(i)] = w.fallRecords[i].pos.y;
    frame();
    const Flt d = Time.d();
    for (Int i = 0; i < Weather::RAIN_RECORDS; i++) {
      const RawParticles::Particle& r = w.fallRecords[i];
      const Flt                     step = y[size_t(i)] - r.pos.y;
      if (step < 0) {
        respawned[size_t(i)] = true;
        ASSERT_NEAR(r.pos.y, WATER_Y, 1e-4f) << "back on the water mesh";
        ASSERT_GE(y[size_t(i)], WATER_Y - 15 - 1e-3f) << "only once more than 15 m down";
        ASSERT_LT(y[size_t(i)] - 50 * d, WATER_Y - 15 + 1e-3f);
      } else {
        ASSERT_GE(step, 10 * d - 1e-4f);
        ASSERT_LE(step, 50 * d + 1e-4f);
      }
      ASSERT_GE(r.pos.y, w.spawnHeights[i] - 15) << i;
      ASSERT_EQ(r.vel, Vec(0, -1000, 0));
      ASSERT_EQ(r.color, Color(255, 255, 255, 75));
      ASSERT_TRUE(r.radius >= 0.04f && r.radius <= 0.06f);
    }
  }
  for (Int i = 0; i < Weather::RAIN_RECORDS; i++) ASSERT_TRUE(respawned[size_t(i)]) << i;
  for (Int i = Weather::RAIN_RECORDS; i < Weather::FALL_RECORDS; i++)
    ASSERT_EQ(w.fallRecords[i].pos, snow_part[size_t(i - Weather::RAIN_RECORDS)]) << "beyond the rain's 4000";
  for (Int i = 0; i < Weather::SPLASH_RECORDS; i++) {
    const RawParticles::Particle& s = w.splashRecords[i];
    ASSERT_EQ(s.pos.y, TERRAIN_Y) << "on the terrain, not the water mesh";
    ASSERT_EQ(s.color, Color(200, 200, 255, 150));
    ASSERT_LT(s.radius, 0.05f);
    ASSERT_TRUE(s.angle >= 0 && s.angle <= 3);
    ASSERT_EQ(s.vel, Vec(0, 0, 0));
  }
}

// The ripples step once 0.02 s have passed: every frame of 30 ms, 16 to a
// round, each round adding 0.1 to both values.
TEST_F(WeatherTest, TheRipplesStepSixteenToARound) {
  water();
  w.set(true, WEATHER_RAIN);
  for (Int i = 0; i < 20; i++) {
    Tick(30);
    w.update();
  }
  EXPECT_EQ(w.rippleCount, 4);
  EXPECT_NEAR(w.rippleA, 20.1f, 1e-4f);
  EXPECT_NEAR(w.rippleB, 0.1f, 1e-6f);
  EXPECT_NEAR(w.nextRipple, Time.time() + 0.02f, 1e-4f);
}

TEST_F(WeatherTest, SnowDriftsFallsSlowlyAndTheWindWaitsASecond) {
  water();
  w.set(true, WEATHER_SNOW);
  const Vec        first = w.fallRecords[0].pos;
  const Vec        beyond = w.fallRecords[Weather::SNOW_RECORDS].pos;
  std::vector<Flt> spawned(w.spawnHeights.data(), w.spawnHeights.data() + Weather::SNOW_RECORDS);
  g.loading = true;
  frame(80);
  EXPECT_EQ(w.windTimer, 1) << "held while loading";
  g.loading = false;
  frame(49);
  EXPECT_GT(w.windTimer, 0);
  frame(2);
  EXPECT_LT(w.windTimer, 0);
  EXPECT_EQ(w.fallRecords[Weather::SNOW_RECORDS].pos, beyond) << "beyond the snow's 2000";
  const RawParticles::Particle& r = w.fallRecords[0];
  EXPECT_EQ(r.vel, Vec(0, 0, 0));
  EXPECT_EQ(r.color, Color(255, 255, 255, 50));
  EXPECT_TRUE(r.radius >= 0.05f && r.radius <= 0.08f);
  // 131 frames at 1 to 3 m/s: 2.6 to 7.9 m, no respawn yet (8 m).
  EXPECT_GT(first.y - r.pos.y, 2.6f);
  EXPECT_LT(first.y - r.pos.y, 7.9f);
  EXPECT_NE(r.pos.x, first.x) << "drift with the time's sine";
  EXPECT_NEAR(r.pos.x - first.x, r.pos.z - first.z, 1e-5f);
  // Further on every flake has come back, 5 m under the mesh and spread 5 m.
  frame(700);
  for (Int i = 0; i < Weather::SNOW_RECORDS; i++) {
    ASSERT_NE(w.spawnHeights[i], spawned[size_t(i)]) << i;
    ASSERT_GE(w.fallRecords[i].pos.y, w.spawnHeights[i] - 8);
    ASSERT_GE(w.spawnHeights[i], WATER_Y - 10 - 1e-4f);
    ASSERT_LE(w.spawnHeights[i], WATER_Y + 1e-4f);
  }
}

// --- the rain screen, the shelter and the wet player ---

TEST_F(WeatherTest, TheRainScreenRampsUpAtTheHorizonAndDownLookingAtTheGround) {
  water();
  w.set(true, WEATHER_RAIN);
  const struct {
    Vec  dir;
    Bool grows;
  } rows[] = {{Vec(0, 0, 1), true},      {Vec(0, 1, 1), true},  {Vec(0, -1, 1), true}, // 45 degrees from down
              {Vec(0, -1, 0.6f), false}, {Vec(0, -1, 0), false}};               // 31 and 0 degrees
  for (const auto& r : rows) {
    w.rainScreen = 0.5f;
    look(r.dir);
    draws(8);
    EXPECT_NEAR(w.rainScreen, r.grows ? 0.66f : 0.34f, 1e-4f) << r.dir.y << ", " << r.dir.z;
  }
  // About a second to full strength, then it stays there.
  w.rainScreen = 0;
  look(Vec(0, 0, 1));
  draws(49);
  EXPECT_LT(w.rainScreen, 1);
  draws(2);
  const Flt full = w.rainScreen;
  EXPECT_GE(full, 1 - 1e-4f);
  EXPECT_LE(full, 1 + FRAME);
  draws(10);
  EXPECT_EQ(w.rainScreen, full);
  EXPECT_GT(w.pulseTimer, 0);
  EXPECT_LE(w.pulseTimer, 1);
  look(Vec(0, -1, 0));
  draws(60);
  EXPECT_LE(w.rainScreen, 0) << "down to 0";
  EXPECT_GT(w.rainScreen, -FRAME) << "and no further";
}

TEST_F(WeatherTest, ThePlayerGetsWetUnderTheSkyAndDriesUnderARoof) {
  water();
  Player& p = player();
  w.set(true, WEATHER_RAIN);
  look(Vec(0, -1, 0));
  Material& skin = *p.mesh->parts[0].material(0)();
  Material& shirt = *p.mesh->parts[1].material(0)();
  const Vec4 shirt_color = shirt.color;
  p.roofAbove = true;
  draws(1);
  EXPECT_FALSE(p.roofAbove) << "open sky";
  EXPECT_EQ(p.weatherOnBody, 1);
  EXPECT_NEAR(skin.color.x, 1 - 5 * FRAME, 1e-5f);
  EXPECT_NEAR(skin.color.w, 1 - 5 * FRAME, 1e-5f) << "every component";
  EXPECT_NEAR(skin.specular, 0.25f + 10 * FRAME, 1e-5f);
  EXPECT_EQ(shirt.color, shirt_color) << "not of user type 7";
  draws(40);
  EXPECT_EQ(p.weatherOnBody, 2) << "fully wet once the red is down to 0.5";
  EXPECT_LE(skin.color.x, 0.5f);
  const Flt wet = skin.color.x;
  draws(5);
  EXPECT_EQ(skin.color.x, wet) << "no darker";
  EXPECT_EQ(p.weatherTimer, 0);
  // The drops sit on the skin (its box) or at the origin for the shirt.
  for (const RawParticles::Particle& d : p.wetDrops) {
    EXPECT_EQ(d.color, Color(200, 200, 255, 150));
    EXPECT_LT(d.radius, 0.025f);
    const Bool on_skin = d.pos.y >= 1.5f - 1e-4f && d.pos.y <= 1.8f + 1e-4f;
    EXPECT_TRUE(on_skin || d.pos == Vec(0, 0, 0)) << d.pos.x << ", " << d.pos.y << ", " << d.pos.z;
  }
  // A roof: the drying eases the colour back and the specular at once.
  Actor roof;
  roof.create(MV::Box(Vec(0, 4, 0), Vec(10, 5, 10)), 0, nullptr, true);
  draws(1);
  EXPECT_TRUE(p.roofAbove);
  EXPECT_EQ(p.weatherOnBody, 1);
  EXPECT_GT(skin.color.x, wet);
  EXPECT_EQ(skin.specular, 0.25f);
  draws(146);
  EXPECT_EQ(p.weatherOnBody, 1) << "3 s of drying";
  draws(5);
  EXPECT_EQ(p.weatherOnBody, 0);
  EXPECT_EQ(p.weatherTimer, 0);
  roof.del();
}

// Under a roof the screen fades first (the sound following it), and only
// then does the player dry.
TEST_F(WeatherTest, UnderARoofTheRainScreenFadesBeforeThePlayerDries) {
  water();
  Player& p = player();
  w.set(true, WEATHER_RAIN);
  look(Vec(0, 0, 1));
  draws(25);
  EXPECT_NEAR(w.rainScreen, 0.5f, 1e-4f);
  const Int wet = p.weatherOnBody;
  EXPECT_GT(wet, 0);
  Actor roof;
  roof.create(MV::Box(Vec(0, 4, 0), Vec(10, 5, 10)), 0, nullptr, true);
  draws(24);
  EXPECT_TRUE(p.roofAbove);
  EXPECT_GT(w.rainScreen, 0);
  EXPECT_EQ(p.weatherOnBody, wet) << "no drying while the screen fades";
  draws(3);
  EXPECT_LE(w.rainScreen, 0);
  EXPECT_EQ(p.weatherOnBody, 1) << "drying";
  roof.del();
}

// --- the wet ground ---

TEST_F(WeatherTest, TwoRainPresetsInARowDarkenTheGroundOnceAndClearDriesIt) {
  water();
  player();
  Game::Area::Data* d = area();
  ASSERT_NE(d, nullptr);
  Mesh& area_mesh = d->mesh.meshes.New();
  area_mesh.create(1);
  BoxPart(area_mesh.parts[0], MV::Box(Vec(0, -1, 0), Vec(32, 0, 32)), u"ground.mtrl");
  StaticObject& tuft = staticObject(u"grass.mesh", u"GRASSOBJECT02");
  Material& ground = *d->mesh.meshes[0].parts[0].material(0)();
  Material& grass = *tuft.mesh()->parts[0].material(0)();
  for (Int round = 0; round < 2; round++) {
    w.set(true, WEATHER_RAIN);
    EXPECT_TRUE(env.wetGround);
    EXPECT_EQ(ground.color, Vec4(0.3f, 0.3f, 0.3f, 1)) << round;
    EXPECT_EQ(ground.specular, 2);
    EXPECT_NEAR(grass.color.y, 0.4f, 1e-6f) << "halved once, round " << round;
    EXPECT_NEAR(grass.color.w, 0.4f, 1e-6f) << "all four";
  }
  w.set(false, WEATHER_CLOUDY);
  EXPECT_FALSE(env.wetGround);
  EXPECT_EQ(ground.color, LOOKS.at("ground.mtrl").color) << "its own file again";
  EXPECT_EQ(ground.specular, 0.25f);
  EXPECT_EQ(grass.color, LOOKS.at("grassobj.mtrl").color);
  d->mesh.del(); // before the materials go
}

// --- the season ground ---

struct SeasonStep {
  Int  kind;
  Bool snow, fall;
  Flt  green;  // the grass's green
  size_t loads; // materials loaded
};

// Each kind after the last: the flags, the grass, and how many of the two
// garden materials were loaded (a switch back and forth loads both twice,
// a kind already shown none).
TEST_F(WeatherTest, TheSeasonGroundFollowsThePresets) {
  water();
  MaterialPtr grass = Held(GRASS), soil = Held(SOIL), wall = Held(u"Mtrl/House/wall.mtrl");
  const Flt   fall_green = 0.56f / 1.4f;
  const SeasonStep steps[] = {
      {WEATHER_SNOW, true, false, 0.9f, 2},       {WEATHER_FALL, false, true, fall_green, 4},
      {WEATHER_FALL, false, true, fall_green, 0}, {WEATHER_CLEAR, false, false, 0.7f, 2},
      {WEATHER_CLOUDY, false, false, 0.7f, 0},    {WEATHER_FALL, false, true, fall_green, 2},
      {WEATHER_SNOW, true, false, 0.9f, 4},       {WEATHER_RAIN, false, false, 0.7f, 2},
  };
  for (const SeasonStep& s : steps) {
    Loads.clear();
    w.set(s.kind == WEATHER_RAIN || s.kind == WEATHER_SNOW, s.kind);
    EXPECT_EQ(env.snowGround, s.snow) << s.kind;
    EXPECT_EQ(env.fallGround, s.fall) << s.kind;
    EXPECT_NEAR(grass->color.y, s.green, 1e-5f) << s.kind;
    EXPECT_EQ(Loads.size(), s.loads) << s.kind;
    for (const std::string& l : Loads) EXPECT_EQ(l.find("Mtrl/House"), std::string::npos) << "outside the garden";
  }
  EXPECT_EQ(wall->color.y, 0.8f) << "technique 10 outside the garden is not touched";
  EXPECT_EQ(soil->color, LOOKS.at("Scene/outside/garden/ground/materials/soil.mtrl").color);
}

TEST_F(WeatherTest, FallAfterSnowRestoresFirstAndAClearKindRestoresBoth) {
  water();
  MaterialPtr grass = Held(GRASS), soil = Held(SOIL);
  w.set(true, WEATHER_SNOW);
  Loads.clear();
  w.set(false, WEATHER_FALL);
  const std::vector<std::string> after_snow = {
      "Scene/outside/garden/ground/materials/grass.mtrl", "Scene/outside/garden/ground/materials/soil.mtrl",
      "Scene/outside/garden/ground/materials/grass_fall.mtrl", "Scene/outside/garden/ground/materials/soil_fall.mtrl"};
  std::vector<std::string> got = Loads;
  std::sort(got.begin(), got.end());
  std::vector<std::string> want = after_snow;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_NE(std::find(Loads.begin(), Loads.end(), after_snow[0]), Loads.end());
  EXPECT_LT(std::find(Loads.begin(), Loads.end(), after_snow[0]) - Loads.begin(),
            std::find(Loads.begin(), Loads.end(), after_snow[2]) - Loads.begin())
      << "restored before it falls";
  const Vec4 fall = LOOKS.at("Scene/outside/garden/ground/materials/grass_fall.mtrl").color;
  EXPECT_NEAR(grass->color.y, fall.y / 1.4f, 1e-6f);
  EXPECT_NEAR(grass->color.z, fall.z / 1.4f, 1e-6f);
  EXPECT_EQ(grass->color.x, fall.x) << "green and blue only";
  EXPECT_EQ(soil->color, LOOKS.at("Scene/outside/garden/ground/materials/soil_fall.mtrl").color) << "not grass";
  // Both switched (a debug reset can leave both flags): a clear kind
  // restores both, and the grass is exactly its own file again.
  env.snowGround = true;
  Loads.clear();
  w.set(false, WEATHER_CLEAR);
  EXPECT_FALSE(env.snowGround || env.fallGround);
  EXPECT_EQ(Loads.size(), 4u) << "snow off, then fall off";
  EXPECT_EQ(grass->color, LOOKS.at("Scene/outside/garden/ground/materials/grass.mtrl").color);
  EXPECT_EQ(soil->color, LOOKS.at("Scene/outside/garden/ground/materials/soil.mtrl").color);
}

TEST_F(WeatherTest, EveryStaticTakesTheSeason) {
  water();
  StaticObject& tree = staticObject(u"tree.mesh", nullptr);
  w.set(true, WEATHER_SNOW);
  EXPECT_TRUE(VedrinTest::Hidden(*tree.mesh(), 1) && !VedrinTest::Hidden(*tree.mesh(), 2));
  w.set(false, WEATHER_CLEAR);
  EXPECT_TRUE(!VedrinTest::Hidden(*tree.mesh(), 1) && VedrinTest::Hidden(*tree.mesh(), 2));
}

TEST_F(WeatherTest, ResetDeletesTheSetsAndZeroesTheValues) {
  water();
  w.set(true, WEATHER_RAIN);
  frame(3);
  w.rainScreen = 0.7f;
  w.reset();
  EXPECT_FALSE(w.fall.image || w.splashes.image);
  EXPECT_FALSE(w.waterMesh.valid());
  EXPECT_EQ(w.rainScreen, 0);
  EXPECT_EQ(w.rippleA, 0);
  EXPECT_EQ(w.rippleCount, 0);
  EXPECT_EQ(w.fallRecords[0].pos, Vec(0, 0, 0));
}
// The gameplay's shut leaves the program's weather as it was made.
TEST_F(WeatherTest, TheGameplayShutResetsTheGlobalWeather) {
  water();
  TheWeather.set(true, WEATHER_RAIN);
  Tick();
  TheWeather.update();
  EXPECT_TRUE(TheWeather.waterMesh.valid());
  GameplayShut();
  EXPECT_FALSE(TheWeather.waterMesh.valid());
  EXPECT_FALSE(TheWeather.fall.image || TheWeather.splashes.image);
  EXPECT_EQ(TheWeather.rippleA, 0);
  EXPECT_EQ(TheWeather.fallRecords[0].pos, Vec(0, 0, 0));
}
} // namespace weather_test
