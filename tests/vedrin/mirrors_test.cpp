// Mirrors and parallel-world objects on the physics stand-in and the
// manual clock. Mirrors: the mirror image on the first part's material, the
// reflected camera and its fields of view (tangents of the half extents
// over the last look-at distance), the render distance that asks for
// reflections without drawing, the record. Parallel-world objects: shown
// and hidden at once with the parallel world, their body in both worlds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "game/chr_fixtures.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/mirror_object.h"
#include "objects/parallel_object.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "part_meshes.h"
#include "testing/lod_choice.h"

using namespace MV;

namespace mirrors_test {
// "mirror.mesh": one part "glass" in "glass.mtrl"; the rest as the rig's.
Bool LoadMirrorMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"mirror.mesh")) return MVTest::LoadChrMesh(m, name);
  m.box = MV::Box(Vec(-0.6f, -0.4f, -0.05f), Vec(0.6f, 0.4f, 0.05f));
  VedrinTest::NameParts(m, {"glass"});
  m.parts[0].setMaterial(MaterialPtr().require(u"glass.mtrl"));
  return true;
}
// "mirror.phys": a pane 1.2 wide, 0.8 high; the rest as the rig's.
Bool LoadMirrorBody(PhysBody& b, const Str& name) {
  if (!Equal(name(), u"mirror.phys")) return MVTest::LoadChrBody(b, name);
  b.parts.New().create(Shape(MV::Box(Vec(-0.6f, -0.4f, -0.05f), Vec(0.6f, 0.4f, 0.05f))));
  return true;
}

class Mirrors : public MVTest::ChrTest {
 protected:
  GameGlobals&   g = GetGameGlobals();
  CameraControl& cc = GetCameraControl();
  Player*        player = nullptr;

  void SetUp() override {
    ChrTest::SetUp();
    ResourceLoader<Mesh> = LoadMirrorMesh;
    ResourceLoader<PhysBody> = LoadMirrorBody;
    ResourceLoader<Material> = MVTest::BlankMaterial;
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(5, 0.9f, 5), Vec(0, 1, 0)));
    player->pos(Vec(5, 0, 5));
    cc.reset();
    cc.cubeRequest = false;
    GetEffectsManager().parallelWorld = false;
    look(Vec(0, 0, 1));
  }
  void TearDown() override {
    GetEffectsManager().parallelWorld = false;
    cc.cubeRequest = false;
    cc.cubeFovX = cc.cubeFovY = CameraControl::CUBE_FOV;
    cc.cubeNear = 0;
    g.mirrors.clear();
    g.parallels.clear();
    g.players.objClear();
    _Meshes.del();
    ResourceLoader<Material> = nullptr;
    ChrTest::TearDown();
  }
  // The view from (5, 1, 5) along dir: the engine's camera and frustum.
  void look(const Vec& dir) { cc.viewCam.setPosDir(Vec(5, 1, 5), dir).set(); }
  // A mirror at (5, 1, 8) facing the view (its z axis along +z).
  MirrorObject& mirror(Flt renderDist = -1) {
    Game::ObjParams p = MVTest::ChrTemplate(Vec(5, 1, 8), u"mirror.mesh", u"mirror.phys");
    if (renderDist >= 0) MVTest::FltParam(p, u"renderDist", renderDist);
    MirrorObject& m = g.mirrors.New();
    m.create(p);
    return m;
  }
  void Run(MirrorObject& m, Flt seconds) {
    for (Int i = 0; i < Int(seconds * 50 + 0.5f); i++) {
      Tick();
      EXPECT_TRUE(m.update());
    }
  }
  static Material& Glass(MirrorObject& m) { return *m.mesh()->parts[0].material(0)(); }
};

TEST_F(Mirrors, TheFirstPartShowsTheMirrorImageAfterCreationAndLoad) {
  MirrorObject& m = mirror(9);
  EXPECT_EQ(Glass(m).base_0(), &cc.cubeMap);
  EXPECT_EQ(m.renderDist, 9);
  const std::string saved = MVTest::SavedState(m);
  Glass(m).base_0.clear();
  MirrorObject& back = g.mirrors.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_EQ(Glass(back).base_0(), &cc.cubeMap);
  EXPECT_EQ(back.renderDist, 9) << "kept by the record";
  EXPECT_LT(Dist(back.pos(), Vec(5, 1, 8)), 0.001f);
  for (size_t keep : {size_t(0), saved.size() / 2, saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.mirrors.New(), saved.substr(0, keep))) << keep;
  EXPECT_EQ(mirror().renderDist, 6) << "without the parameter";
}

// The eye is the view mirrored in the mirror's plane, one z axis behind;
// the fields of view use the distance the previous frame left, through the
// tangent.
TEST_F(Mirrors, TheReflectedCameraAndItsFieldsOfViewFromTheTangent) {
  MirrorObject& m = mirror();
  Run(m, 0.6f);
  ASSERT_TRUE(m.near);
  cc.cubeCam.setFromAt(Vec(5, 1, 12), Vec(5, 1, 8)); // 4 from its look-at point
  EXPECT_EQ(m.drawPrepare(), 1u);
  EXPECT_TRUE(cc.cubeRequest);
  EXPECT_FLOAT_EQ(cc.cubeNear, 4);
  EXPECT_FLOAT_EQ(cc.cubeFovX, 2 * std::tan(0.6f / 4));
  EXPECT_FLOAT_EQ(cc.cubeFovY, 2 * std::tan(0.4f / 4));
  EXPECT_LT(Dist(cc.cubeCam.matrix.pos, Vec(5, 1, 10)), 1e-4f) << "(5, 1, 11) less the z axis";
  EXPECT_LT(Dist(cc.cubeCam.at, Vec(5, 1, 8)), 1e-4f);
  // The next frame measures the camera this one set: 2 away.
  cc.cubeRequest = false;
  EXPECT_EQ(m.drawPrepare(), 1u);
  EXPECT_FLOAT_EQ(cc.cubeNear, 2);
  EXPECT_FLOAT_EQ(cc.cubeFovX, 2 * std::tan(0.6f / 2));
  EXPECT_NE(cc.cubeFovX, 2 * std::atan(0.6f / 2));
  // A camera on its look-at point gives no distance: the last fields stay.
  cc.cubeCam.setFromAt(Vec(5, 1, 8), Vec(5, 1, 8));
  EXPECT_EQ(m.drawPrepare(), 1u);
  EXPECT_FLOAT_EQ(cc.cubeFovX, 2 * std::tan(0.6f / 2));
  EXPECT_FLOAT_EQ(cc.cubeNear, 2);
  EXPECT_TRUE(std::isfinite(cc.cubeFovY));
}

// Reflections are asked for only near (within the render distance, on the
// viewer's band) and in view; the mesh is drawn below 20 whatever else.
TEST_F(Mirrors, TheRenderDistanceDecidesTheRequestAndTheDraw) {
  const struct {
    const char* what;
    Flt         renderDist;
    Vec         player, dir;
    Bool        request;
    UInt        mask;
  } rows[] = {
      {"near and in view", 6, Vec(5, 0, 5), Vec(0, 0, 1), true, 1},
      {"beyond its distance", 6, Vec(5, 0, -1), Vec(0, 0, 1), false, 1},
      {"looking away", 6, Vec(5, 0, 5), Vec(0, 0, -1), false, 1},
      {"another storey band", 6, Vec(5, 6.5f, 7), Vec(0, 0, 1), false, 1},
      {"20: asks, draws nothing", 20, Vec(5, 0, -8), Vec(0, 0, 1), true, 0},
      {"30 out of view", 30, Vec(5, 0, 5), Vec(0, 0, -1), false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    MirrorObject& m = mirror(r.renderDist);
    player->pos(r.player);
    look(r.dir);
    Run(m, 0.6f);
    cc.cubeRequest = false;
    EXPECT_EQ(m.drawPrepare(), r.mask);
    EXPECT_EQ(cc.cubeRequest, r.request);
    g.mirrors.clear();
  }
}

// --- parallel-world objects ---

class ParallelObjects : public Mirrors {
 protected:
  ParellelObject& make() {
    Game::ObjParams p = MVTest::ChrTemplate(Vec(5, 0, 9), u"box.mesh", u"box.phys");
    ParellelObject& o = g.parallels.New();
    o.create(p);
    return o;
  }
};

TEST_F(ParallelObjects, ShownAndHiddenAtOnceWithTheParallelWorldItsBodyInBoth) {
  ParellelObject& o = make();
  EffectsManager& fx = GetEffectsManager();
  ASSERT_TRUE(o.actor().is());
  for (const Bool on : {false, true, false, true}) {
    fx.parallelWorld = on;
    EXPECT_TRUE(o.update());
    EXPECT_EQ(o.drawPrepare(), on ? 1u : 0u) << on;
    EXPECT_TRUE(o.actor().collision() && o.actor().ray()) << on;
  }
  look(Vec(0, 0, -1));
  EXPECT_EQ(o.drawPrepare(), 0u) << "out of view";
  const std::string saved = MVTest::SavedState(o);
  ParellelObject&   back = g.parallels.New();
  ASSERT_TRUE(MVTest::LoadState(back, saved));
  EXPECT_LT(Dist(back.pos(), Vec(5, 0, 9)), 0.001f);
  for (size_t keep : {size_t(0), saved.size() / 2, saved.size() - 1})
    EXPECT_FALSE(MVTest::LoadState(g.parallels.New(), saved.substr(0, keep))) << keep;
}
} // namespace mirrors_test
