// Walls on the physics stand-in: the weather gate, the wet look in rain and
// back (per wall on a shared material), the glints, the season's parts and
// snow material, and the record that replays the template.
#include <gtest/gtest.h>

#include <string>

#include "base/time.h"
#include "game/chr_fixtures.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/wall.h"
#include "part_meshes.h"

using namespace MV;

namespace walls_test {
using VedrinTest::Hidden;

// "house.mesh": "brick" (brick.mtrl), "leaves", "snow" (roof.mtrl) and a
// part without a material; any other name a box without parts.
Bool LoadWallMesh(Mesh& m, const Str& name) {
  m.box = MV::Box(Vec(-1, 0, -1), Vec(1, 2, 1));
  if (!Equal(name(), u"house.mesh")) return true;
  VedrinTest::NameParts(m, {"brick", "leaves", "snow", "bare"});
  m.parts[0].setMaterial(MaterialPtr().require(u"brick.mtrl"));
  m.parts[2].setMaterial(MaterialPtr().require(u"roof.mtrl"));
  return true;
}
// Every material grey (0.8) with its specular 0.3, roof_snow.mtrl white.
Bool LoadWallMaterial(Material& m, const Str& name) {
  m.reset();
  m.color = Equal(name(), u"roof_snow.mtrl") ? Vec4(1, 1, 1, 1) : Vec4(0.8f, 0.8f, 0.8f, 1);
  m.specular = 0.3f;
  return true;
}

class Walls : public MVTest::ChrTest {
 protected:
  GameGlobals& g = GetGameGlobals();
  Int          weatherKind = 0; // the preset's kind before the test, put back after it

  void SetUp() override {
    ChrTest::SetUp();
    weatherKind = GetEnvironmentPresets().weatherKind;
    ResourceLoader<Mesh> = LoadWallMesh;
    ResourceLoader<Material> = LoadWallMaterial;
  }
  void TearDown() override {
    // Not 0: that is rain, and a night that comes later applies its preset
    // with the last kind, asking for a water mesh the next world lacks.
    GetEnvironmentPresets().weatherKind = weatherKind;
    g.walls.clear();
    _Meshes.del();
    ResourceLoader<Material> = nullptr;
    ChrTest::TearDown();
  }
  static Game::ObjParams Template(const Vec& at, const char16_t* mesh = u"house.mesh") {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(mesh));
    p.phys(true, PhysBodyPtr().require(u"box.phys"));
    return p;
  }
  Wall& make(Game::ObjParams p) {
    p.sortParams();
    Wall& w = g.walls.New();
    w.create(p);
    return w;
  }
  static Material& Mat(Wall& w, Int part) { return *w.mesh()->parts[part].material(0)(); }
};

TEST_F(Walls, AWallOfOneWeatherNeitherCollidesNorTakesRaysInAnother) {
  const struct {
    Int  type, kind;
    Bool exists;
  } rows[] = {{5, 0, true}, {5, 1, true}, {1, 1, true}, {1, 0, false}, {1, 2, false}};
  for (const auto& r : rows) {
    Game::ObjParams p = Template(Vec(5, 0, 5), u"box.mesh");
    MVTest::NewParam(p, u"WeatherType", PARAM_INT).value.i = r.type;
    Wall& w = make(p);
    GetEnvironmentPresets().weatherKind = r.kind;
    EXPECT_TRUE(w.update());
    EXPECT_EQ(w.actor().ray(), r.exists) << r.type << " in " << r.kind;
    EXPECT_EQ(w.actor().collision(), r.exists) << r.type << " in " << r.kind;
    EXPECT_EQ(w.drawPrepare(), 0u) << "draws itself";
    if (!r.exists) {
      GetEnvironmentPresets().weatherKind = r.type;
      w.update();
      EXPECT_TRUE(w.actor().ray() && w.actor().collision()) << "back in its weather";
    }
    g.walls.clear();
  }
}

// The shared materials darken once per outside wall when the rain starts
// and brighten once per wall when it stops; the specular comes back.
TEST_F(Walls, TheWetLookComesWithTheRainOncePerWallAndGoesWithIt) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::BoolParam(p, u"outside", true);
  Wall& a = make(p);
  Wall& b = make(p);
  Wall& inside = make(Template(Vec(9, 0, 9)));
  const Vec first = a.glints[0].pos;
  GetEnvironmentPresets().weatherKind = WEATHER_CLEAR;
  a.update();
  EXPECT_FALSE(a.wet);
  GetEnvironmentPresets().weatherKind = WEATHER_RAIN;
  a.update();
  EXPECT_TRUE(a.wet);
  EXPECT_NEAR(Mat(a, 0).color.x, 0.4f, 1e-5f);
  EXPECT_NEAR(Mat(a, 0).color.w, 0.5f, 1e-5f) << "all four components";
  EXPECT_EQ(Mat(a, 0).specular, 2);
  EXPECT_EQ(Mat(a, 2).specular, 2);
  b.update();
  inside.update();
  EXPECT_NEAR(Mat(a, 0).color.x, 0.2f, 1e-5f) << "the second wall on the same material";
  EXPECT_FALSE(inside.wet);
  for (Int i = 0; i < 10; i++) {
    Tick();
    a.update();
  }
  // The parts have no faces: a point on them is the wall's own place.
  EXPECT_GT(Dist(first, a.pos()), 0.5f) << "they start over the body";
  for (const Glint& gl : a.glints) EXPECT_LT(Dist(gl.pos, a.pos()), 0.001f) << "moved onto the mesh";
  GetEnvironmentPresets().weatherKind = WEATHER_CLOUDY;
  a.update();
  b.update();
  EXPECT_FALSE(a.wet || b.wet);
  EXPECT_NEAR(Mat(a, 0).color.x, 0.8f, 1e-5f);
  EXPECT_NEAR(Mat(a, 0).specular, 0.3f, 1e-6f) << "the value saved for that part";
  a.update();
  EXPECT_NEAR(Mat(a, 0).color.x, 0.8f, 1e-5f) << "only once";
}

TEST_F(Walls, TheSeasonSwapsThePartsAndTheSnowMaterial) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"snowmtrl", u"roof_snow.mtrl");
  MVTest::NewParam(p, u"snowpart", PARAM_INT).value.i = 2;
  Wall& w = make(p);
  w.applySeason(WEATHER_SNOW);
  EXPECT_TRUE(Hidden(*w.mesh(), 1) && !Hidden(*w.mesh(), 2)) << "leaves hidden, snow shown";
  EXPECT_EQ(Mat(w, 2).color.x, 1) << "the snow material on the snow part";
  w.applySeason(WEATHER_FALL);
  EXPECT_TRUE(!Hidden(*w.mesh(), 1) && Hidden(*w.mesh(), 2));
  EXPECT_NEAR(Mat(w, 2).color.x, 0.8f, 1e-5f) << "roof.mtrl, the name without \"_snow\"";

  // Without "snowmtrl" only the parts change.
  Wall& plain = make(Template(Vec(9, 0, 9)));
  plain.applySeason(WEATHER_SNOW);
  EXPECT_TRUE(Hidden(*plain.mesh(), 1) && !Hidden(*plain.mesh(), 2));
  EXPECT_NEAR(Mat(plain, 2).color.x, 0.8f, 1e-5f);
}

TEST_F(Walls, TheRecordIsTheTemplateReplayedAndCutRecordsFail) {
  Game::ObjParams p = Template(Vec(5, 0, 5));
  MVTest::TextParam(p, u"name", u"lobby");
  MVTest::BoolParam(p, u"outside", true);
  MVTest::BoolParam(p, u"shd", false);
  Wall& w = make(p);
  EXPECT_EQ(w.specular.elms(), 2) << "one per part with a material";
  const std::string saved = MVTest::SavedState(w);
  ASSERT_EQ(saved.substr(0, 4), std::string("OBJ\0", 4)) << "the parameter block only";
  Wall& back = g.walls.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_EQ(std::string(Str8(back.name())()), "lobby");
  EXPECT_TRUE(back.outside);
  EXPECT_FALSE(back.shadows);
  EXPECT_LT(Dist(back.pos(), Vec(5, 0, 5)), 0.001f);
  for (size_t keep : {size_t(0), size_t(3), saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.walls.New(), saved.substr(0, keep))) << keep;
}
} // namespace walls_test
