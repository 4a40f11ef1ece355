// The fire ball on the physics stand-in and the manual clock: placed at the
// player's combustion start and aimed, its flight on the real frame time
// (the same under slow motion), one explosion on its first contact, the
// embers and dying out of a stopped ball, the end of its particle life, its
// light.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/cache_loader.h"
#include "base/time.h"
#include "application/kb_codes.h"
#include "game/chr_fixtures.h"
#include "graphics/camera.h"
#include "graphics/light.h"
#include "graphics/particles.h"
#include "objects/fire_ball.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "game_type_enum.h"
#include "ui/game_hud.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace fire_ball_test {
// "obj/particles/firedown.obj": an ember, here a plain static object;
// "obj/special/fireball.obj": the fire ball with a small box body.
Bool LoadEmbers(Game::ObjParams& t, const Str& name) {
  if (Equal(name(), u"obj/special/fireball.obj")) {
    t.type(true, "OBJ_FIREBALL");
    t.phys(true, PhysBodyPtr().require(u"item.phys"));
    return true;
  }
  if (!Equal(name(), u"obj/particles/firedown.obj")) return false;
  t.type(true, "OBJ_STATIC");
  return true;
}

class FireBalls : public MVTest::ChrTest {
 protected:
  GameGlobals&                  g = GetGameGlobals();
  VedrinTest::GameFolder        files;
  Player*                       player = nullptr;
  Game::ObjMemx<Game::Static>   embers;
  Actor                         wall;

  void SetUp() override {
    ChrTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    ResourceLoader<Game::ObjParams> = LoadEmbers;
    Game::World.setObjType(g.fireBalls, 30);
    Game::World.setObjType(embers, 0);
    std::filesystem::create_directories(files.path("data/particle"));
    for (const char* n : {"firedie", "fire_sparks3", "fire_smoke"}) {
      Particles p;
      p.create(ImagePtr(), Color(255, 128, 0, 255), 4, 0.1f, 1);
      ASSERT_TRUE(p.save(Str((std::string("data/particle/") + n + ".particle").c_str()), false));
    }
    player = &static_cast<Player&>(g.players.objNew());
    player->pos(Vec(5, 0, 5));
    player->combustionStart = Vec(5, 1, 5);
    GetSkillManager().exploded = false;
    // The first frame after the set-up only starts the game clock's count.
    Tick();
  }
  void TearDown() override {
    g.fireBalls.clear();
    embers.clear();
    g.players.objClear();
    wall.del();
    GetSkillManager().exploded = false;
    GetEffectsManager().explosionOn = false;
    Time.speed(1);
    Game::ObjParams::_Objs.del();
    ResourceLoader<Game::ObjParams> = nullptr;
    ChrTest::TearDown();
  }
  FireBall& ball(Flt charge, const Vec& target = Vec(5, 1, 100)) {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(0, 20, 0));
    p.type(true, "OBJ_FIREBALL");
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    FireBall& b = MVTest::PlaceObj(g.fireBalls, p, 30);
    b.aimAt(target);
    b.charge = charge;
    return b;
  }
  // One frame of 20 ms of real time; false when the ball leaves.
  bool frame(FireBall& b) {
    Tick();
    const bool stays = b.update();
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
    return stays;
  }
  // Frames until it leaves, at most `max`.
  Int life(FireBall& b, Int max) {
    for (Int f = 1; f <= max; f++)
      if (!frame(b)) return f;
    return -1;
  }
};

TEST_F(FireBalls, CreatedAtTheHandAndAimed) {
  FireBall& b = ball(0.5f, Vec(5, 1, 9));
  EXPECT_EQ(b.pos(), Vec(5, 1, 5)) << "the player's combustion start";
  EXPECT_EQ(b.actor().group(), FireBall::GROUP);
  EXPECT_EQ(b.direction, Vec(0, 0, 1));
  EXPECT_FALSE(b.exploded || b.stopped || b.dying);
  for (const Particles& s : b.sets) EXPECT_EQ(s.life_total, 3);
}

// 10 frames of 20 ms at charge 0.5: (0.5 × 2 + 1) × 5 × 0.2 = 2 units, at
// any time speed.
TEST_F(FireBalls, TheFlightIsTheSameUnderSlowMotion) {
  Flt ages[2];
  for (Int i = 0; i < 2; i++) {
    const Flt speed = i ? 0.25f : 1.0f;
    g.fireBalls.clear();
    Time.speed(speed);
    FireBall& b = ball(0.5f);
    for (Int f = 0; f < 10; f++) frame(b);
    EXPECT_NEAR(b.pos().z, 7, 1e-3f) << speed;
    ages[i] = b.age;
  }
  EXPECT_NEAR(ages[0], 0.2f, 1e-4f) << "its age is game time";
  EXPECT_NEAR(ages[1], 0.05f, 1e-4f);
}

// Touching a box: one explosion, then the drift at 2 per charge unit, the
// embers and the end within a second.
TEST_F(FireBalls, ItExplodesOnceOnContact) {
  wall.create(MV::Box(Vec(3, 0, 6.5f), Vec(7, 3, 7.5f)), 0);
  SkillManager& sk = GetSkillManager();
  FireBall&     b = ball(0.5f);
  Int           f = 0;
  while (!b.exploded && f < 50) frame(b), f++;
  ASSERT_TRUE(b.exploded);
  EXPECT_TRUE(b.stopped);
  EXPECT_TRUE(sk.exploded);
  EXPECT_EQ(sk.blastRadius, 0.5f) << "the charge is the radius";
  sk.exploded = false;
  const Flt z = b.pos().z;
  frame(b);
  EXPECT_NEAR(b.pos().z, z + 2 * 2 * 0.02f, 1e-4f) << "drifting on";
  EXPECT_TRUE(b.dying);
  EXPECT_EQ(embers.elms(), FireBall::EMBERS);
  const Int left = life(b, 100);
  EXPECT_GT(left, 40);
  EXPECT_LE(left, 51) << "dies out a second after stopping";
  EXPECT_FALSE(sk.exploded) << "exactly once";
}

// A script stops it: no explosion, the embers fall, it stays and dies out.
TEST_F(FireBalls, AStoppedBallDropsEmbersAndDiesOut) {
  FireBall& b = ball(0.5f);
  frame(b);
  b.stopped = true;
  b.charge = 0;
  const Vec at = b.pos();
  frame(b);
  EXPECT_TRUE(b.dying);
  EXPECT_EQ(embers.elms(), FireBall::EMBERS);
  EXPECT_EQ(b.pos(), at) << "it stays where it is";
  const Int left = life(b, 100);
  EXPECT_GT(left, 40);
  EXPECT_LE(left, 51);
  EXPECT_FALSE(b.exploded);
  EXPECT_FALSE(GetSkillManager().exploded);
  EXPECT_EQ(embers.elms(), FireBall::EMBERS) << "the embers only once";
}

TEST_F(FireBalls, UntouchedItFliesUntilItsParticleLifeEnds) {
  FireBall& b = ball(0);
  EXPECT_NEAR(life(b, 400), 150, 1) << "3 s of game time";
  EXPECT_FALSE(b.exploded);
}

TEST_F(FireBalls, ItLightsItsPlace) {
  FireBall& b = ball(0);
  // A light out of the active camera's view is not added: the view is set
  // here (an earlier suite's camera may look anywhere), then put back.
  const Camera kept = Cam;
  Camera       view;
  view.setFromAt(Vec(0, 20, -5), b.pos()).set();
  FrameLights.clear();
  b.drawPrepare();
  EXPECT_EQ(FrameLights.elms(), 1);
  FrameLights.clear();
  Camera(kept).set();
}
// The combustion power's release marks the hand (here the player's place:
// the test's body has no hand point) as the place the ball starts from.
TEST_F(FireBalls, TheCombustionReleaseMarksTheHandForTheBall) {
  static const InputButton USE(INPUT_KEYBOARD, KB_SPACE);
  ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"FireBalls"));
  for (const char16_t* name : {u"data/particle/sparkles.particle", u"data/particle/explosion2.particle",
                               u"data/particle/skeletonFire2.particle"})
    ASSERT_TRUE(Particles().save(name, false));
  const Matrix cam = Cam.matrix;
  Vec          z(0, -1, -1);
  z.normalize();
  Cam.matrix.setPosDir(Vec(5, 1.7f, 5), z); // the aim meets the ground ahead
  player->ctrl.actor.create(MV::Capsule(0.3f, 1.8f, Vec(5, 0.9f, 5), Vec(0, 1, 0)));
  player->keyUse = &USE;
  player->power = 4;
  SkillManager& sk = GetSkillManager();
  sk.combustionLevel = 5;
  GetGameHud().energy = 100;
  const auto frame = [&] {
    Tick();
    VedrinTest::ReadInput();
    sk.combustion();
  };
  VedrinTest::HoldKey(KB_SPACE, true);
  for (Int f = 0; f < 50; f++) frame(); // a second's charge
  EXPECT_GT(sk.buildUp, 0.4f);
  VedrinTest::HoldKey(KB_SPACE, false);
  frame();
  EXPECT_TRUE(sk.fired);
  EXPECT_EQ(player->combustionStart, player->pos());
  sk.cancelCombustion();
  sk.charging = sk.fired = false;
  sk.combustionLevel = 0;
  player->ctrl.actor.del();
  Cam.matrix = cam;
  VedrinTest::CloseInputWindow();
}
} // namespace fire_ball_test
