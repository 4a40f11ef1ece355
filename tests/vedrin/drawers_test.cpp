// Drawers on the physics stand-in: the parameters, the slide out to 0.9 of
// the depth as a path obstacle and back, the player's use with a key (and
// "ACH_JAIL" for key 2) or the locked answer, the statistic of the first
// opening, the viewer's checks, the automatic close, the floor rule and the
// saved record.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "application/mouse.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "frame/game_settings.h"
#include "graphics/camera.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/object_fixtures.h"
#include "game/path_world.h"
#include "mesh/mesh.h"
#include "objects/box_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/steam/steam_api.h"
#include "platform/winmm/mixer.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/wait_until.h"
#include "ui/inventory.h"
#include "manual_frames.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace drawers_test {
namespace ST = Platform::Steam;
constexpr Flt DEPTH = 0.4f, TRAVEL = 0.9f * DEPTH;

// "drawer.mesh": 0.6 wide, 0.2 high, DEPTH deep.
Bool LoadDrawerMesh(Mesh& m, const Str&) {
  m.box = Box(Vec(-0.3f, 0, -DEPTH / 2), Vec(0.3f, 0.2f, DEPTH / 2));
  return true;
}

class Drawers : public MVTest::ObjPhysicsTest {
 protected:
  std::unique_ptr<MVTest::ManualClock> clock;
  VedrinTest::GameFolder               files;
  PathWorld                            paths;
  GameGlobals&                         g = GetGameGlobals();
  Player*                              player = nullptr;

  void SetUp() override {
    ObjPhysicsTest::SetUp();
    clock = std::make_unique<MVTest::ManualClock>();
    VedrinTest::RestartGameTime(*clock, 16);
    ResourceLoader<Mesh> = LoadDrawerMesh;
    ASSERT_TRUE(paths.create(32));
    PathWorldDefault(&paths);
    player = &static_cast<Player&>(g.players.objNew());
    player->floor = 1;
    player->pos(Vec(2, 1, 2));
    // Game text 49 (the locked answer) reads "G49".
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const Str      n = Localization::speakerName(c);
      std::u16string name(n(), n() + n.length());
      rows.push_back({name, c == Localization::GAMETEXT ? u"49" : u"1", {c == Localization::GAMETEXT ? u"G49" : u"x"}});
    }
    ASSERT_TRUE(VedrinTest::LoadTexts(files.path("texts.xml"), rows));
    GetLocalization().language = u"en";
    GetStoryScreen().subtitle.clear();
    GetInventory().reset();
  }
  void TearDown() override {
    Ms.clear();
    g.boxes.clear();
    g.items.clear();
    g.players.objClear();
    g.objUnderCursor.clear();
    g.achievements = nullptr;
    GetInventory().reset();
    GetCameraControl().cinematic = false;
    GetStoryScreen().subtitle.clear();
    PathWorldDefault(nullptr);
    paths.del();
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
    clock.reset();
    ObjPhysicsTest::TearDown();
  }
  static Game::ObjParams Template(const Vec& at = Vec(0, 1, 0)) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.mesh(true, MeshPtr().require(u"drawer.mesh"));
    p.phys(true, PhysBodyPtr().require(u"drawer.phys"));
    return p;
  }
  BoxObject& make(Game::ObjParams p) {
    p.sortParams();
    BoxObject& b = g.boxes.New();
    b.create(p);
    return b;
  }
  // Frames of 16 ms: the clock, the physics, the drawer.
  void frames(BoxObject& b, Int n = 1) {
    for (Int i = 0; i < n; i++) {
      clock->advanceMs(16);
      Time.update();
      Frame(Time.d());
      EXPECT_TRUE(b.update());
      Ms.clear();
    }
  }
  // Frames until the drawer rests (at most n); the frames it took.
  Int settle(BoxObject& b, Int n = 200) {
    for (Int i = 0; i < n; i++) {
      frames(b);
      if (b.state != BoxObject::MOVING) return i + 1;
    }
    return n;
  }
  void use(BoxObject& b) {
    g.objUnderCursor.set(&b);
    Ms.push(GetGameSettings().bindings[GameSettings::USE].button);
    frames(b);
    Ms.release(GetGameSettings().bindings[GameSettings::USE].button);
  }
  ItemObject& carriedKey(Int key) {
    Game::ObjParams p = MVTest::ObjTemplate(Vec(3, 1, 3));
    p.phys(true, PhysBodyPtr().require(u"key.phys"));
    MVTest::IntParam(p, u"key", key);
    ItemObject& it = g.items.New();
    it.create(p);
    GetInventory().items.New().set(&it);
    return it;
  }
  static Flt along(BoxObject& b, const Vec& from) { return Dot(b.pos() - from, b.matrix().z); }
};

TEST_F(Drawers, TheParameters) {
  const BoxObject& plain = make(Template());
  EXPECT_FALSE(plain.locked || plain.autoClose || plain.ignoreHeight);
  EXPECT_EQ(plain.key, 0);
  EXPECT_EQ(plain.openSpeed, 1);
  EXPECT_EQ(plain.closeSpeed, 1);
  EXPECT_TRUE(Equal(plain.openSound, "sound/sfx/object_drawer_open.ogg", true));
  EXPECT_TRUE(Equal(plain.closeSound, "sound/sfx/object_drawer_close.ogg", true));
  EXPECT_EQ(plain.floor, 1);
  Game::ObjParams p = Template(Vec(0, 3.5f, 0));
  MVTest::TextParam(p, u"name", u"cagedoor");
  MVTest::BoolParam(p, u"locked", true);
  MVTest::IntParam(p, u"key", 2);
  MVTest::BoolParam(p, u"disableHeight", true);
  MVTest::FltParam(p, u"openSpeed", 3);
  MVTest::FltParam(p, u"closeSpeed", 2);
  MVTest::FltParam(p, u"autoClose", 0.5f);
  MVTest::TextParam(p, u"OpenSound", u"sound/a.ogg");
  MVTest::TextParam(p, u"CloseSound", u"sound/b.ogg");
  const BoxObject& b = make(p);
  EXPECT_TRUE(Equal(b.name, "cagedoor", true));
  EXPECT_TRUE(b.locked && b.ignoreHeight && b.autoClose);
  EXPECT_EQ(b.key, 2);
  EXPECT_EQ(b.openSpeed, 3);
  EXPECT_EQ(b.closeSpeed, 0.5f) << "\"autoClose\" is the close speed";
  EXPECT_TRUE(Equal(b.openSound, "sound/a.ogg", true) && Equal(b.closeSound, "sound/b.ogg", true));
  EXPECT_EQ(b.floor, 2);
}

// The use slides it out along its z axis to 0.9 of its depth, where it is
// a path obstacle, and back to where it stood; uses while it moves and a
// second open or close change nothing.
TEST_F(Drawers, TheUseSlidesItOutToItsTravelAndBackIn) {
  BoxObject& b = make(Template());
  const Vec  home = b.pos();
  use(b);
  EXPECT_EQ(b.state, BoxObject::MOVING);
  EXPECT_TRUE(b.isOpen());
  use(b);
  EXPECT_TRUE(b.isOpen()) << "a use while it moves does nothing";
  settle(b);
  ASSERT_EQ(b.state, BoxObject::OPEN);
  EXPECT_NEAR(along(b, home), TRAVEL, 1e-4f);
  EXPECT_NE(b.obstacle.shape().type, SHAPE_NONE);
  b.open();
  EXPECT_EQ(b.state, BoxObject::OPEN) << "already open";
  use(b);
  EXPECT_FALSE(b.isOpen());
  settle(b);
  ASSERT_EQ(b.state, BoxObject::CLOSED);
  EXPECT_LT(Dist(b.pos(), home), 1e-4f);
  EXPECT_EQ(b.obstacle.shape().type, SHAPE_NONE);
  b.close(true);
  EXPECT_EQ(b.state, BoxObject::CLOSED) << "already closed: it stays in its furniture";
  // Opening takes 0.9 × depth / (2 × speed): twice the speed, half the frames.
  Game::ObjParams fast = Template(Vec(1, 1, 0));
  MVTest::FltParam(fast, u"openSpeed", 2);
  BoxObject& quick = make(fast);
  b.open();
  quick.open();
  const Int slow = settle(b), rapid = settle(quick);
  EXPECT_NEAR(Flt(rapid), Flt(slow) / 2, 1.0f);
  // The use goes only to the drawer under the cursor.
  g.objUnderCursor.set(&quick);
  BoxObject& other = make(Template(Vec(0, 1, 3)));
  Ms.push(GetGameSettings().bindings[GameSettings::USE].button);
  frames(other);
  EXPECT_EQ(other.state, BoxObject::CLOSED);
}

// A locked drawer opens with a carried key of its number (key 2 sets the
// achievement) and stays open to later uses; without the key it answers
// with the locked line. A drawer of key 0 opens with no item.
TEST_F(Drawers, ALockedDrawerOpensWithItsKeyOrAnswersLocked) {
  MVTest::TempDir   home;
  MVTest::ScopedEnv env{"XDG_DATA_HOME", home.path()};
  ST::Harness::Reset();
  ASSERT_TRUE(ST::SteamAPI_Init());
  CSteamAchievements stats;
  stats.registerCallbacks();
  ASSERT_TRUE(ST::SteamUserStats()->RequestCurrentStats());
  ST::SteamAPI_RunCallbacks();
  g.achievements = &stats;
  const struct {
    Int  drawerKey, carriedKey; // -1: nothing carried
    Bool opens, jail;
  } rows[] = {{2, 2, true, true}, {3, 3, true, false}, {2, 3, false, false}, {2, -1, false, false},
              {0, 0, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "drawer " << r.drawerKey << ", carried " << r.carriedKey);
    ST::Harness::Log().clear();
    GetStoryScreen().subtitle.clear();
    Game::ObjParams p = Template();
    MVTest::BoolParam(p, u"locked", true);
    MVTest::IntParam(p, u"key", r.drawerKey);
    BoxObject& b = make(p);
    if (r.carriedKey >= 0) carriedKey(r.carriedKey);
    use(b);
    EXPECT_EQ(b.isOpen(), r.opens);
    EXPECT_EQ(b.locked, !r.opens);
    const auto sets = ST::Harness::Log().records("SetAchievement");
    EXPECT_EQ(sets.size(), r.jail ? 1u : 0u);
    if (r.jail && !sets.empty()) {
      EXPECT_EQ(sets[0].args, "ACH_JAIL");
    }
    EXPECT_TRUE(Equal(GetStoryScreen().subtitleText(), r.opens ? "" : "G49", true));
    GetInventory().reset();
    g.boxes.clear();
    g.items.clear();
  }
  g.achievements = nullptr;
  ST::Harness::Reset();
}

// The statistic counts a drawer at its first opening only.
TEST_F(Drawers, TheStatisticsCountADrawerOnlyAtItsFirstOpening) {
  CSteamAchievements stats;
  g.achievements = &stats;
  BoxObject& a = make(Template());
  BoxObject& b = make(Template(Vec(1, 1, 0)));
  for (Int i = 0; i < 3; i++) {
    a.open();
    settle(a);
    a.close(false);
    settle(a);
  }
  EXPECT_EQ(stats.openedDrawers, 1);
  b.toggle();
  EXPECT_EQ(stats.openedDrawers, 2);
  g.achievements = nullptr;
  a.open(); // without the statistics object the drawer opens all the same
  EXPECT_EQ(a.state, BoxObject::MOVING);
}

// Twice a second, in x and z: an open drawer beyond 7.5 of the viewer (the
// special view's camera while it is set) closes; within 25 it is near.
TEST_F(Drawers, TheViewersDistanceClosesItAndMakesItNear) {
  const struct {
    Vec  player;
    Bool cinematic;
    Vec  camera;
    Bool closes, near;
  } rows[] = {{Vec(5, 1, 0), false, Vec(0, 0, 0), false, true},
              {Vec(7.5f, 1, 3), false, Vec(0, 0, 0), true, true}, // 7.5 × 2.64 from its open place
              {Vec(0, 30, 7.4f), false, Vec(0, 0, 0), false, true}, // height does not count
              {Vec(20, 1, 20), false, Vec(0, 0, 0), true, false},
              {Vec(20, 1, 20), true, Vec(1, 1, 1), false, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.player.x << " " << r.player.y << " " << r.player.z << " " << r.cinematic);
    BoxObject& b = make(Template());
    b.ignoreHeight = true;
    b.open();
    settle(b);
    ASSERT_EQ(b.state, BoxObject::OPEN);
    player->pos(r.player);
    GetCameraControl().cinematic = r.cinematic;
    GetCameraControl().viewCam.matrix.pos = r.camera;
    frames(b, 32);
    EXPECT_EQ(b.state != BoxObject::OPEN, r.closes);
    EXPECT_EQ(b.near, r.near);
    EXPECT_EQ(b.drawPrepare(), r.near ? 64u : 0u);
    GetCameraControl().cinematic = false;
    player->pos(Vec(2, 1, 2));
    g.boxes.clear();
  }
}

// With "autoClose" 0.5 it shuts by itself 2 s after it came fully open, at
// half the speed it opened.
TEST_F(Drawers, AnAutoClosingDrawerShutsTwoSecondsAfterItCameFullyOpen) {
  Game::ObjParams p = Template();
  MVTest::FltParam(p, u"autoClose", 0.5f);
  BoxObject& b = make(p);
  b.open();
  const Int out = settle(b);
  ASSERT_EQ(b.state, BoxObject::OPEN);
  const Flt openAt = Time.time();
  Int       waited = 0;
  while (b.state == BoxObject::OPEN && waited < 300) frames(b), waited++;
  EXPECT_GE(Time.time() - openAt, 2.0f);
  EXPECT_LT(Time.time() - openAt, 2.0f + 0.017f);
  EXPECT_FALSE(b.isOpen());
  const Int in = settle(b);
  EXPECT_EQ(b.state, BoxObject::CLOSED);
  EXPECT_NEAR(Flt(in), Flt(out) * 2, 1.0f);
  // Without it the drawer stays open while the viewer is near.
  BoxObject& stays = make(Template(Vec(1, 1, 0)));
  stays.open();
  settle(stays);
  frames(stays, 200);
  EXPECT_EQ(stays.state, BoxObject::OPEN);
}

// A drawer on another floor than the player's is neither updated (no use,
// no closing) nor drawn, unless "disableHeight" is set.
TEST_F(Drawers, ADrawerOffThePlayersFloorNeitherUpdatesNorCloses) {
  for (const bool disableHeight : {false, true}) {
    SCOPED_TRACE(disableHeight ? "disableHeight" : "on its floor only");
    Game::ObjParams p = Template();
    MVTest::BoolParam(p, u"disableHeight", disableHeight);
    BoxObject& b = make(p);
    frames(b, 32);
    ASSERT_TRUE(b.near);
    b.open();
    settle(b);
    ASSERT_EQ(b.state, BoxObject::OPEN);
    player->floor = 2;
    player->pos(Vec(20, 1, 20)); // beyond the closing distance
    frames(b, 32);
    EXPECT_EQ(b.state == BoxObject::OPEN, !disableHeight);
    EXPECT_EQ(b.near, false);
    EXPECT_EQ(b.onFloor, disableHeight);
    EXPECT_EQ(b.drawPrepare(), 0u);
    player->floor = 1;
    player->pos(Vec(2, 1, 2));
    g.boxes.clear();
  }
}

// The record is the parameter block: loaded, the drawer is closed where its
// template stands and locked as the template says; a record cut short fails.
TEST_F(Drawers, TheRecordReplaysTheTemplateClosed) {
  Game::ObjParams p = Template();
  MVTest::BoolParam(p, u"locked", true);
  MVTest::IntParam(p, u"key", 4);
  BoxObject& b = make(p);
  b.unlock();
  b.open();
  settle(b);
  const std::string s = MVTest::SavedState(b);
  BoxObject&        back = g.boxes.New();
  ASSERT_TRUE(MVTest::LoadState(back, s));
  EXPECT_EQ(back.state, BoxObject::CLOSED);
  EXPECT_FALSE(back.isOpen());
  EXPECT_TRUE(back.locked);
  EXPECT_EQ(back.key, 4);
  EXPECT_LT(Dist(back.pos(), Vec(0, 1, 0)), 1e-4f);
  for (const size_t cut : {size_t(0), size_t(3), s.size() / 2, s.size() - 1}) {
    BoxObject& shortRecord = g.boxes.New();
    EXPECT_FALSE(MVTest::LoadState(shortRecord, s.substr(0, cut))) << cut;
  }
}
} // namespace drawers_test
namespace drawers_test {
// The drawer's sounds on the sound stand-in: the open and close sounds
// play where the camera looks within 5 of it; a toggle shuts it silently.
class DrawerSounds : public Drawers {
 protected:
  void SetUp() override {
    Drawers::SetUp();
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"DrawerSounds"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    std::filesystem::create_directories(files.path("data/sound"));
    for (const char* name : {"data/sound/open.wav", "data/sound/close.wav"})
      ASSERT_TRUE(SndTest::WriteSoundFile(files.path(name),
                                          SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(22050, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
  }
  void TearDown() override {
    g.boxes.clear();
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    Drawers::TearDown();
  }
  BoxObject& sounding() {
    Game::ObjParams p = Template();
    MVTest::TextParam(p, u"OpenSound", u"sound/open.wav");
    MVTest::TextParam(p, u"CloseSound", u"sound/close.wav");
    return make(p);
  }
  static std::string Playing(BoxObject& b) {
    if (!b.sound.playing()) return "";
    const Str8 n = Str8(b.sound.name());
    return n() ? n() : "";
  }
};

TEST_F(DrawerSounds, TheSoundsPlayWhereTheCameraLooksAndAToggleShutsSilently) {
  BoxObject& b = sounding();
  Cam.at = b.pos() + Vec(0, 0, 4.9f);
  b.open();
  EXPECT_EQ(Playing(b), "sound/open.wav");
  settle(b);
  b.sound.stop();
  b.toggle();
  EXPECT_EQ(Playing(b), "") << "a toggle closes without its sound";
  settle(b);
  b.open();
  settle(b);
  b.sound.stop();
  b.close(true);
  EXPECT_EQ(Playing(b), "sound/close.wav");
  settle(b);
  b.sound.stop();
  Cam.at = b.pos() + Vec(0, 0, 5.1f);
  b.open();
  EXPECT_EQ(Playing(b), "") << "the camera looks elsewhere";
}
} // namespace drawers_test
