// What the powers and other harm do to a character, on the physics
// stand-in and the manual clock: the combustion's blast by state (knocked
// down, up again, burnt to death), the fire box to death, the shot for
// good, the memory erase and the mind control's order by state, and a
// character taken out of play.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "objects/game_globals.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/player.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace enemy_harm_test {
// "actor.skel": "Body", "Spine2" and "Head", all ragdoll bones.
Bool LoadSkeleton(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"actor.skel")) return MVTest::LoadChrSkeleton(s, name);
  const Vec up(0, 1, 0);
  MVTest::MakeRig(s, {{"Body", Vec(0, 0.9f, 0), up, -1, true},
                      {"Spine2", Vec(0, 1.2f, 0), up, 0, true},
                      {"Head", Vec(0, 1.6f, 0), up, 1, true}});
  return true;
}
Bool LoadMesh(Mesh& m, const Str& name) {
  if (!Equal(name(), u"actor.mesh")) return MVTest::LoadChrMesh(m, name);
  m.box = Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"actor.skel"));
  return true;
}

// The voices the blast's cries name.
const char* const CRIES[] = {"vo_will_dead",    "vo_wayne_dead",   "vo_jed_dead",     "vo_priest01_dead",
                             "vo_priest02_dead", "vo_male_damage1", "vo_male_damage2", "vo_male_damage3",
                             "vo_male_damage4", "vo_male_damage5"};

class EnemyHarm : public MVTest::ChrTest {
 protected:
  GameGlobals&           g = GetGameGlobals();
  Player*                player = nullptr;
  CSteamAchievements     stats;
  VedrinTest::GameFolder folder;

  void SetUp() override {
    ChrTest::SetUp();
    ResourceLoader<Skeleton> = LoadSkeleton;
    ResourceLoader<Mesh> = LoadMesh;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"EnemyHarm"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    std::filesystem::create_directories(folder.path("data/Sound/VoiceOvers_en"));
    for (const char* c : CRIES)
      ASSERT_TRUE(SndTest::WriteSoundFile(folder.path(std::string("data/Sound/VoiceOvers_en/") + c + ".wav"),
                                          SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(2205, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->pos(Vec(20, 0, 20));
    g.achievements = &stats;
  }
  void TearDown() override {
    g.achievements = nullptr;
    g.enemies.clear();
    g.players.objClear();
    GetStoryScreen().notice.clear();
    GetStoryScreen().slowActive = false;
    Time.speed(1);
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    ChrTest::TearDown();
  }
  // A character past its spawning frames (state 2).
  EnemyManager& make(const Vec& at = Vec(5, 0, 5)) {
    EnemyManager&   e = g.enemies.New();
    Game::ObjParams p = MVTest::ChrTemplate(at, u"actor.mesh");
    MVTest::TextParam(p, u"name", u"nobody");
    p.sortParams();
    e.create(p);
    for (Int i = 0; i < 5; i++) step(e);
    return e;
  }
  void step(EnemyManager& e, Int ms = 20) {
    clock->advanceMs(std::uint64_t(ms));
    Time.update();
    e.update();
    Physics.startSimulation(Time.d());
    Physics.stopSimulation();
  }
  void run(EnemyManager& e, Flt seconds) {
    for (Int i = 0; i < Int(seconds * 50 + 0.5f); i++) step(e);
  }
  static std::string VoiceName(const EnemyManager& e) { return std::string(Str8(e.voice.name())()); }
};

// --- the blast and the fire ---

TEST_F(EnemyHarm, TheBlastKnocksDownAndItGetsUpOrBurnsOrIsIgnored) {
  const struct {
    const char* what;
    Int         state;
    Flt         health, damage;
    Bool        flammable;
    Bool        knocked;
    const char* cry;       // the start of the voice's name
    Int         afterFour; // the state four seconds later
  } rows[] = {
      {"damaged", 2, 100, 30, true, true, "Sound/VoiceOvers_en/vo_male_damage", 2},
      {"burnt down", 2, 20, 30, true, true, "Sound/VoiceOvers_en/vo_", 21},
      {"dead", 1, 100, 30, true, false, nullptr, 1},
      {"dying", 21, 100, 30, true, false, nullptr, 21},
      {"seated", 26, 100, 30, true, false, nullptr, 26},
      {"not flammable", 2, 100, 30, false, false, nullptr, 2},
  };
  for (const auto& r : rows) {
    EnemyManager& e = make();
    e.state = r.state;
    e.health = r.health;
    e.flammable = r.flammable;
    e.burn(Vec(1, 0, 0), r.damage);
    if (!r.knocked) {
      EXPECT_EQ(e.state, r.state) << r.what;
      EXPECT_EQ(e.health, r.health) << r.what;
      EXPECT_EQ(e.ragdollMode, Game::RAGDOLL_NONE) << r.what;
      g.enemies.clear();
      continue;
    }
    EXPECT_EQ(e.state, 24) << r.what;
    EXPECT_EQ(e.prevState, r.state) << r.what;
    EXPECT_EQ(e.health, r.health - r.damage) << r.what;
    EXPECT_EQ(e.ragdollMode, Game::RAGDOLL_FULL) << r.what;
    EXPECT_EQ(VoiceName(e).rfind(r.cry, 0), 0u) << r.what << ": " << VoiceName(e);
    EXPECT_TRUE(e.voice.playing()) << r.what;
    if (r.health <= r.damage) {
      // The death cry comes from its table, not the damage cries.
      EXPECT_EQ(VoiceName(e).find("damage"), std::string::npos) << VoiceName(e);
      EXPECT_EQ(VoiceName(e).find("_dead.wav") + 9, VoiceName(e).size()) << VoiceName(e);
    }
    run(e, 2.1f);
    if (r.afterFour == 2) EXPECT_EQ(e.state, 25) << r.what << ": getting up after 2 s";
    run(e, 1.9f);
    EXPECT_EQ(e.state, r.afterFour) << r.what;
    g.enemies.clear();
  }
}

TEST_F(EnemyHarm, EveryDeathCryIsOneOfTheTableAndTheJedLineComesTwice) {
  // Enough blasts for each of the six draws (the odds of a draw never coming
  // in 200 are below 1e-15).
  std::map<std::string, Int> heard;
  for (Int i = 0; i < 200; i++) {
    EnemyManager& e = make();
    e.health = 1;
    e.burn(Vec(0, 0, 0), 10);
    heard[VoiceName(e)]++;
    g.enemies.clear();
  }
  const std::string dir = "Sound/VoiceOvers_en/";
  EXPECT_EQ(heard.size(), 5u);
  for (const char* c : {"vo_will_dead", "vo_wayne_dead", "vo_jed_dead", "vo_priest01_dead", "vo_priest02_dead"})
    EXPECT_GT(heard[dir + c + ".wav"], 0) << c;
  EXPECT_GT(heard[dir + "vo_jed_dead.wav"], heard[dir + "vo_will_dead.wav"]) << "two of the six draws";
}

TEST_F(EnemyHarm, TheFireBoxBurnsToDeathOneAtATime) {
  EnemyManager& e = make();
  e.health = 3;
  for (Int i = 1; i <= 2; i++) {
    e.catchFire(Vec(0, 0, 0), i);
    EXPECT_EQ(e.health, 3 - i);
    EXPECT_EQ(e.state, 2);
  }
  EXPECT_TRUE(e.burnStatCooldown);
  EXPECT_NEAR(e.burnStatEnd - Time.time(), 1, 1e-4f);
  e.catchFire(Vec(0, 0, 0), 3);
  EXPECT_EQ(e.state, 21);
  EXPECT_EQ(stats.burnedCount, 1);
  EXPECT_EQ(Str8(GetStoryScreen().notice)(), std::string("Failed to load particles: skeletonFire.particle"))
      << "the data set here has no fire";
  e.catchFire(Vec(0, 0, 0), 4);
  EXPECT_EQ(stats.burnedCount, 1) << "dying already";
  // Refused: not flammable, out of play, in a cutscene.
  const struct {
    const char*                      what;
    std::function<void(EnemyManager&)> set;
  } refusals[] = {
      {"not flammable", [](EnemyManager& c) { c.flammable = false; }},
      {"inactive", [](EnemyManager& c) { c.setInactive(true); }},
      {"cutscene", [](EnemyManager& c) { c.state = EnemyManager::STATE_CUTSCENE; }},
  };
  for (const auto& r : refusals) {
    EnemyManager& c = make(Vec(8, 0, 8));
    r.set(c);
    c.catchFire(Vec(0, 0, 0), 1);
    EXPECT_EQ(c.health, 100) << r.what;
    EXPECT_FALSE(c.burnStatCooldown) << r.what;
  }
}

// --- the shot ---

TEST_F(EnemyHarm, AShotCharacterStaysDownForGood) {
  EnemyManager& e = make();
  e.playAction(1, 5, false, 1, true, Vec(0, 0, 0), 1); // acting: the blocking box stands
  ASSERT_TRUE(e.blockBox.is());
  e.shot(Vec(0, 0, 100), Vec(5, 1.6f, 5));
  EXPECT_EQ(e.state, 28);
  EXPECT_EQ(e.nextState, 2) << "the wait's values stay set";
  EXPECT_FALSE(e.blockBox.is());
  EXPECT_EQ(e.ragdollMode, Game::RAGDOLL_FULL);
  EXPECT_EQ(stats.shot, 1);
  EXPECT_TRUE(GetStoryScreen().slowActive);
  EXPECT_EQ(Time.speed(), 0.5f);
  Ragdoll::Bone* head = e.ragdoll.findBone("Head");
  ASSERT_NE(head, nullptr);
  step(e);
  EXPECT_GT(head->actor.vel().z, 0) << "the push at the head";
  Time.speed(1);
  for (Int i = 0; i < 155; i++) step(e, 200);
  EXPECT_EQ(e.state, 28) << "past the wait's 30 s";
}

// --- memory and mind control ---

TEST_F(EnemyHarm, MemoryEraseOnlyOnACharacterThatHasSpottedThePlayer) {
  const struct {
    Int  state;
    Bool takes;
  } rows[] = {{EnemyManager::STATE_SPOTTED, true}, {2, false}, {EnemyManager::STATE_CONTROLLED, false}};
  Int counted = 0;
  for (const auto& r : rows) {
    EnemyManager& e = make();
    e.state = r.state;
    player->powerInterrupted = true;
    EXPECT_EQ(e.eraseMemory(), r.takes) << r.state;
    EXPECT_EQ(e.memoryErased, r.takes) << r.state;
    EXPECT_EQ(player->powerInterrupted, !r.takes) << r.state;
    counted += r.takes;
    EXPECT_EQ(stats.memErase, counted) << r.state;
    g.enemies.clear();
  }
}

TEST_F(EnemyHarm, MindControlTakesItAndAnOrderWalksItOnlyWhileTaken) {
  EnemyManager&    e = make();
  Game::Item&      target = NewItem(Vec(9, 0.1f, 5));
  const Vec        at = e.pos();
  e.controlledMoveTo(target);
  EXPECT_EQ(e.state, 2) << "not taken: no order";
  EXPECT_FALSE(e.mcTarget.valid());
  e.startMindControl(4);
  EXPECT_EQ(e.state, EnemyManager::STATE_CONTROLLED);
  EXPECT_EQ(e.prevState, 2);
  EXPECT_EQ(e.mcDuration, 4);
  EXPECT_EQ(e.mcStart, at);
  EXPECT_EQ(stats.mcCount, 1);
  e.mcArrived = true; // from an earlier order
  e.controlledMoveTo(target);
  EXPECT_EQ(e.state, EnemyManager::STATE_ORDERED);
  EXPECT_EQ(e.mcTarget.get(), &target);
  EXPECT_EQ(e.mcDest, target.pos());
  EXPECT_FALSE(e.mcArrived) << "a new order walks until it arrives again";
  step(e);
  EXPECT_EQ(e.state, EnemyManager::STATE_ORDERED) << "still walking";
}

TEST_F(EnemyHarm, OutOfPlayTheBodyIsNeitherActiveNorHitAndTheBoxGoes) {
  EnemyManager& e = make();
  e.playAction(1, 5, false, 1, true, Vec(0, 0, 0), 1);
  ASSERT_TRUE(e.blockBox.is());
  e.setInactive(true);
  EXPECT_TRUE(e.inactive);
  EXPECT_FALSE(e.blockBox.is());
  EXPECT_FALSE(e.ctrl.actor.collision());
  EXPECT_FALSE(e.ctrl.actor.ray());
  e.setInactive(false);
  EXPECT_FALSE(e.inactive);
  EXPECT_TRUE(e.ctrl.actor.collision());
  EXPECT_TRUE(e.ctrl.actor.ray());
}
} // namespace enemy_harm_test
