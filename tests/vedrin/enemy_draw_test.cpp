// A character's drawing, pose and footsteps on the physics stand-in and the
// manual clock: the draw masks by cutscene, activity and nearness; decals by
// kind and state; the outline under the cursor; the health marker's bar and
// when it shows; the layered motions by state and the eyelids by mode; and
// the footstep file from the ground below (a static object, a wall, bare
// terrain) and the gait.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "cutscenes/cutscene_director.h"
#include "actor_rig.h"
#include "game/chr_fixtures.h"
#include "graphics/camera.h"
#include "mesh/material.h"
#include "objects/game_globals.h"
#include "objects/static_object.h"
#include "objects/world_classes.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace enemy_draw_test {
// Each animation lifts one bone by its own amount, so that a pose tells
// which ones played: the main and mind-control motions and the eyelids'.
struct AnimDef {
  const char16_t* name;
  const char*     bone;
  Flt             lift;
};
constexpr AnimDef ANIMS[] = {
    {u"anim/main.anim", "Body", 0.1f},
    {u"anim/mc.anim", "Body", 0.2f},
    {u"Anim/vedrin/global_eyeLid.anim", "Head", 0.01f},
    {u"Anim/vedrin/global_eyeLidClose.anim", "Head", 0.02f},
    {u"Anim/vedrin/global_eyeLidOpen.anim", "Head", 0.03f},
};
Bool LoadAnimation(Animation& a, const Str& name) {
  // The walk the characters fall back on: a one-second cycle with a step.
  if (Equal(name(), u"Anim/vedrin/walk2.anim")) {
    a._length = 1;
    a.loop(true);
    a.getBone("Body").poss.setNum(1);
    a.events.New().set("step", 0.5f);
    return true;
  }
  for (const AnimDef& d : ANIMS) {
    if (!Equal(name(), d.name)) continue;
    a._length = 1;
    a.loop(true);
    AnimKeys& k = a.getBone(d.bone);
    k.poss.setNum(1);
    k.poss[0] = {0, Vec(0, d.lift, 0), Vec(0, 0, 0)};
    return true;
  }
  return MVTest::LoadChrAnimation(a, name);
}

// "slab.mesh": a 2 m slab of one part on "slab.mtrl", whose user type (the
// ground kind) each case sets.
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"slab.mesh")) return VedrinTest::LoadActorMesh(m, name);
  m.create(1);
  m.parts[0].base.create(MV::Box(Vec(-1, -1, -1), Vec(1, 1, 1)));
  m.parts[0].setMaterial(MaterialPtr().require(u"slab.mtrl"));
  m.setBox();
  return true;
}
Bool LoadMaterial(Material& m, const Str& name) {
  if (!Equal(name(), u"slab.mtrl") && !Equal(name(), u"terrain.mtrl")) return false;
  m.reset();
  return true;
}

class EnemyDraw : public VedrinTest::ActorFrames {
 protected:
  GameGlobals& g = GetGameGlobals();
  Player*      player = nullptr;

  void SetUp() override {
    ActorFrames::SetUp();
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ResourceLoader<Material> = LoadMaterial;
    ResourceLoader<Animation> = LoadAnimation;
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->pos(Vec(7, 0, 5));
  }
  void TearDown() override {
    GetCutsceneDirector().number = 0;
    GetEffectsManager().parallelShown = false;
    g.objUnderCursor.clear();
    g.enemies.clear();
    g.statics.clear();
    g.walls.clear();
    g.players.objClear();
    _Materials.del();
    ResourceLoader<Material> = nullptr;
    ActorFrames::TearDown();
  }
  // A character past its spawning frames, settled on the ground, near.
  EnemyManager& make(const Vec& at = Vec(5, 0, 5)) {
    EnemyManager& e = makeActor(ActorTemplate(at), 30);
    EXPECT_TRUE(e.nearby);
    return e;
  }
  static Flt Lift(EnemyManager& e, CChar8* bone) { return e.skel.bone(e.skel.findBoneI(bone)).pos.y; }
};

// --- the draw passes ---

TEST_F(EnemyDraw, MasksByCutsceneActivityAndNearness) {
  constexpr UInt BLEND = EnemyManager::DRAW_BLEND, NEAR = EnemyManager::DRAW_NEAR;
  EnemyManager&  e = make();
  const struct {
    const char* what;
    Bool        actor;
    Int         cutscene; // the director's number
    Int         state;
    Bool        inactive, nearby;
    UInt        mask;
  } rows[] = {
      {"a cutscene's actor: drawn at once, the blend pass", true, 5, 2, false, false, BLEND},
      {"another cutscene hides it", false, 5, 2, false, true, 0},
      {"speaking in the cutscene", false, 5, 23, false, true, NEAR},
      {"out of play: the blend pass, nothing drawn", false, 0, 2, true, true, BLEND},
      {"out of play in its cutscene state", false, 5, 23, true, true, BLEND},
      {"not near", false, 0, 2, false, false, 0},
      {"near: the body, the outline, overlay and blend passes", false, 0, 2, false, true, NEAR},
  };
  for (const auto& r : rows) {
    e.cutsceneActor = r.actor;
    GetCutsceneDirector().number = r.cutscene;
    e.state = r.state;
    e.inactive = r.inactive;
    e.nearby = r.nearby;
    EXPECT_EQ(e.drawPrepare(), r.mask) << r.what;
    e.drawShadow(); // every form draws or skips without a display
  }
}

TEST_F(EnemyDraw, DecalsByKindOnlyOnceDeadOrFlagged) {
  EnemyManager& e = make();
  const struct {
    Int             kind, state;
    Bool            flag;
    const char16_t* image; // null: none
  } rows[] = {
      {0, 1, false, u"Decal/cracks.gfx"}, {1, 2, true, u"Decal/ice.gfx"},   {2, 1, false, u"Decal/blood.gfx"},
      {2, 2, false, nullptr},             {2, 21, false, nullptr},          {3, 1, true, nullptr},
      {4, 1, true, nullptr},              {-1, 1, true, nullptr},
  };
  for (const auto& r : rows) {
    e.decalKind = r.kind, e.state = r.state, e.decal = r.flag;
    const char16_t* got = e.decalImage();
    if (!r.image) {
      EXPECT_EQ(got, nullptr) << r.kind << " " << r.state << " " << r.flag;
    } else {
      EXPECT_TRUE(got && Equal(got, r.image)) << r.kind << " " << r.state << " " << r.flag;
    }
  }
  // The overlay pass first takes a negative health to 0 (no decal to draw).
  e.health = -4;
  e.drawOverlay();
  EXPECT_EQ(e.health, 0);
}

TEST_F(EnemyDraw, TheOutlineOnlyUnderTheCursorOutsideTheParallelWorld) {
  EnemyManager& e = make();
  EnemyManager& other = make(Vec(8, 0, 8));
  const struct {
    EnemyManager* under;
    Bool          parallel, outlined;
  } rows[] = {{&e, false, true}, {&e, true, false}, {&other, false, false}, {nullptr, false, false}};
  for (const auto& r : rows) {
    e.outline = !r.outlined;
    g.objUnderCursor.set(r.under);
    GetEffectsManager().parallelShown = r.parallel;
    e.drawOutline();
    EXPECT_EQ(e.outline, r.outlined) << (r.under == &e) << r.parallel;
  }
}

// --- the health marker ---

TEST_F(EnemyDraw, TheMarkersBarFillsByHealth) {
  const Vec2 p(0.3f, -0.2f);
  const struct {
    Flt health, filled; // the filled part's width
  } rows[] = {{40, 0.08f}, {99, 0.198f}, {0, 0}, {-20, 0}, {150, 0.2f}};
  for (const auto& r : rows) {
    const EnemyMarkerRects m = EnemyMarkerLayout(p, r.health);
    EXPECT_NEAR(m.filled.max.x - m.filled.min.x, r.filled, 1e-5f) << r.health;
    EXPECT_NEAR(m.filled.min.x, 0.2f, 1e-5f) << "from 0.1 left of the point";
    EXPECT_NEAR(m.filled.min.y, -0.325f, 1e-5f);
    EXPECT_NEAR(m.filled.max.y, -0.3f, 1e-5f);
  }
  const EnemyMarkerRects m = EnemyMarkerLayout(p, 40);
  EXPECT_NEAR(m.bar.min.x, 0.2f, 1e-5f);
  EXPECT_NEAR(m.bar.max.x, 0.4f, 1e-5f) << "the whole bar, 0.2 wide";
  EXPECT_NEAR(m.bar.min.y, -0.325f, 1e-5f);
  EXPECT_NEAR(m.bar.max.y, -0.3f, 1e-5f);
  EXPECT_NEAR(m.cursor.min.x, 0.2f, 1e-5f);
  EXPECT_NEAR(m.cursor.min.y, -0.3f, 1e-5f);
  EXPECT_NEAR(m.cursor.max.x, 0.4f, 1e-5f);
  EXPECT_NEAR(m.cursor.max.y, -0.1f, 1e-5f) << "the fire cursor's square, 0.1 about the point";
}

TEST_F(EnemyDraw, TheMarkerShowsForTheHurtAndLivingInView) {
  EnemyManager& e = make();
  const Vec     head = e.headPos();
  const struct {
    const char* what;
    Flt         health;
    Int         state;
    Bool        facing; // the camera looks at the head
    Bool        shown;
  } rows[] = {
      {"hurt", 40, 2, true, true},      {"unhurt", 100, 2, true, false},  {"dead", 40, 1, true, false},
      {"burning", 40, 21, true, false}, {"out of view", 40, 2, false, false},
  };
  for (const auto& r : rows) {
    Camera c;
    c.setFromAt(head + Vec(0, 0, -4), r.facing ? head : head + Vec(0, 0, -8)).set();
    e.health = r.health, e.state = r.state;
    EXPECT_EQ(e.markerShown(), r.shown) << r.what;
    e.drawMarker(); // without a display it draws nothing either way
  }
}

// --- the pose ---

TEST_F(EnemyDraw, TheMainMotionInItsStatesTheMindControlOneElsewhere) {
  EnemyManager& e = make();
  e.mainMotion.set(e.skel, u"anim/main.anim");
  e.mcMotion.set(e.skel, u"anim/mc.anim");
  e.mainMotion.blend = e.mcMotion.blend = 1;
  const struct {
    Int state;
    Flt body; // the "Body" bone's lift
  } rows[] = {{9, 0.1f}, {12, 0.1f}, {21, 0.1f}, {23, 0.1f}, {2, 0.2f}, {14, 0.2f}, {26, 0.2f}};
  for (const auto& r : rows) {
    e.state = r.state;
    e.animate();
    EXPECT_NEAR(Lift(e, "Body"), r.body, 1e-4f) << r.state;
  }
}

TEST_F(EnemyDraw, TheEyelidsByModeAndNoPoseOutOfPlay) {
  EnemyManager& e = make();
  const struct {
    Int mode;
    Flt head; // the "Head" bone's lift
  } modes[] = {{0, 0.01f}, {1, 0.02f}, {2, 0.03f}, {3, 0}, {-1, 0}};
  for (const auto& m : modes) {
    e.setEyelids(m.mode);
    e.animate();
    EXPECT_NEAR(Lift(e, "Head"), m.head, 1e-4f) << m.mode;
  }
  // Dead, out of play, not near or with the animation off: the pose is kept.
  e.setEyelids(1);
  e.animate();
  const struct {
    const char* what;
    void (*set)(EnemyManager&);
  } gates[] = {
      {"dead", [](EnemyManager& c) { c.state = 1; }},
      {"out of play", [](EnemyManager& c) { c.inactive = true; }},
      {"not near", [](EnemyManager& c) { c.nearby = false; }},
      {"animation off", [](EnemyManager& c) { c.animOff = true; }},
  };
  for (const auto& gate : gates) {
    e.state = 2, e.inactive = false, e.nearby = true, e.animOff = false;
    gate.set(e);
    e.setEyelids(2);
    e.animate();
    EXPECT_NEAR(Lift(e, "Head"), 0.02f, 1e-4f) << gate.what;
  }
}

// The walking pose starts each frame from the bind pose; without it (an
// action moving the body itself) the look around's turns must not add up.
TEST_F(EnemyDraw, TurnsDoNotPileUpWithoutTheWalkingPose) {
  EnemyManager& e = make();
  e.actionKinematic = true;
  e.talking = true;
  e.talkEnd = Time.time() + 10;
  e.lookAt = false; // the turn stays as it is
  e.lookYaw = 0.5f;
  e.animate();
  const Vec first = e.skel.bone(e.skel.findBoneI("Head")).rot.axis;
  ASSERT_TRUE(first.any()) << "the head is turned";
  for (Int i = 0; i < 3; i++) e.animate();
  const Vec later = e.skel.bone(e.skel.findBoneI("Head")).rot.axis;
  EXPECT_LT(Dist(first, later), 1e-5f);
}

// --- footsteps ---

// With the sound layer on the stand-ins and five takes of each footstep file
// the cases play in the data folder.
class EnemySteps : public EnemyDraw {
 protected:
  VedrinTest::GameFolder data;

  void SetUp() override {
    EnemyDraw::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"EnemySteps"));
    Platform::DSound::Reset();
    Platform::DSound::SetLogging(true);
    Platform::WinMM::Reset();
    std::filesystem::create_directories(data.path("data/sound/sfx/movement"));
    for (const char* f : {"walk_wood_0", "run_gravel_0", "walk_tile_0", "walk_snow_0", "walk_carpet_0"})
      for (Int n = 1; n <= 5; n++)
        ASSERT_TRUE(SndTest::WriteSoundFile(data.path(std::string("data/sound/sfx/movement/") + f + std::to_string(n) + ".wav"),
                                            SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(220, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
    // Area (0, 0) from a file, so that its terrain takes a material map.
    MVTest::WriteArea(*folder, 0, 0, {});
    Game::World.del();
    Game::World.init(Game::WORLD_FULL, 0);
    ASSERT_TRUE(Game::World.NewTry(folder->path));
    Game::World.update(Vec2(0, 0));
    ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0)));
  }
  void TearDown() override {
    terrain.clear();
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    EnemyDraw::TearDown();
  }
  static size_t Plays() { return Platform::DSound::Log().count("IDirectSoundBuffer_Play"); }

  MaterialPtr terrain;
  // The terrain of area (0, 0): one material of that ground kind.
  void Terrain(Int kind) {
    Game::Area* area = Game::World.areaActive(VecI2(0, 0));
    ASSERT_NE(area, nullptr);
    Game::Area::Data* d = area->getData();
    ASSERT_NE(d, nullptr);
    if (!terrain) {
      ASSERT_TRUE(d->materialMap.createTry(1, 1, 1, IMAGE_I8, IMAGE_SOFT));
      d->materialMap.pixel(0, 0, 0);
      terrain.require(u"terrain.mtrl");
      d->materials.New() = terrain;
    }
    terrain->user_type = kind;
  }
};

TEST_F(EnemySteps, TheGroundBelowAndTheGaitChooseTheFile) {
  enum Under { STATIC, WALL, TERRAIN };
  const struct {
    const char* what;
    Under       under;
    Int         kind;
    Bool        run;
    const char* file; // the takes' common start; null: silent
  } rows[] = {
      {"a static object's wood", STATIC, 3, false, "sound/sfx/movement/walk_wood_0"},
      {"a wall's gravel, running", WALL, 1, true, "sound/sfx/movement/run_gravel_0"},
      {"the terrain's tile", TERRAIN, 6, false, "sound/sfx/movement/walk_tile_0"},
      {"snow whatever the gait", STATIC, 9, true, "sound/sfx/movement/walk_snow_0"},
      {"silent ground 7", WALL, 7, true, nullptr},
      {"silent ground 8", TERRAIN, 8, false, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EnemyManager& e = make();
    if (r.under == TERRAIN) {
      Terrain(r.kind);
    } else {
      Game::ObjParams t = MVTest::ChrTemplate(Vec(5, -0.95f, 5), u"slab.mesh", u"box.phys");
      Game::Static&   s = r.under == STATIC ? static_cast<Game::Static&>(g.statics.New())
                                            : static_cast<Game::Static&>(g.walls.New());
      s.create(t);
      MaterialPtr slab;
      slab.require(u"slab.mtrl");
      slab->user_type = r.kind;
      if (r.under == STATIC) Terrain(6); // not read: the static lies between
    }
    e.action = Game::ACTION_MOVE_DIR;
    e.running = r.run;
    e.distToPlayer = 2;
    const size_t before = Plays();
    e.animateStepOccured();
    if (!r.file) {
      EXPECT_EQ(Plays(), before);
    } else {
      EXPECT_EQ(Plays(), before + 1);
      const std::string name = Str8(e.footstep.name())();
      ASSERT_EQ(name.size(), std::strlen(r.file) + 5) << name;
      EXPECT_EQ(name.substr(0, name.size() - 5), r.file);
      EXPECT_GE(name[name.size() - 5], '1');
      EXPECT_LE(name[name.size() - 5], '5');
      EXPECT_NEAR(e.footstep.volume(), 0.3f, 1e-4f);
      EXPECT_EQ(e.footstep.range(), 6);
    }
    EXPECT_TRUE(e.ctrl.actor.ray()) << "the capsule still takes rays";
    g.enemies.clear();
    g.statics.clear();
    g.walls.clear();
  }
}

// The walking pose's steps reach the character's footsteps (a step at half
// of each second of the walk).
TEST_F(EnemySteps, AWalkingCharacterIsHeard) {
  Terrain(4);
  EnemyManager& e = make();
  const size_t  before = Plays();
  e.moveTo(Vec(5, 0, 9), true);
  run(e, 1.5f);
  EXPECT_GE(Plays(), before + 1);
}

TEST_F(EnemySteps, OnlyNearWithinSixAndMoving) {
  EnemyManager& e = make();
  Terrain(4);
  const struct {
    const char* what;
    Bool        nearby;
    Flt         dist;
    Game::CHR_ACTION action;
    Bool        plays;
  } rows[] = {
      {"near and moving", true, 5.9f, Game::ACTION_MOVE_TO, true},
      {"not near", false, 2, Game::ACTION_MOVE_TO, false},
      {"at the range", true, 6, Game::ACTION_MOVE_TO, false},
      {"standing", true, 2, Game::ACTION_NONE, false},
  };
  for (const auto& r : rows) {
    e.nearby = r.nearby;
    e.distToPlayer = r.dist;
    e.action = r.action;
    const size_t before = Plays();
    e.animateStepOccured();
    EXPECT_EQ(Plays(), before + (r.plays ? 1 : 0)) << r.what;
  }
}
} // namespace enemy_draw_test
