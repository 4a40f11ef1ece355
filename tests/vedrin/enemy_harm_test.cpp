// What the powers and other harm do to a character, on the physics
// stand-in and the manual clock: the combustion's blast by state (knocked
// down, up again, burnt to death), the fire box to death, the shot for
// good, the memory erase and the mind control's order by state, a
// character taken out of play, and the photograph's day-7 puzzle.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "animation/animation.h"
#include "characters/enemy_manager.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "actor_rig.h"
#include "game/chr_fixtures.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "vedrin_files.h"
#include "window_keys.h"

using namespace MV;

namespace enemy_harm_test {
// The voices the blast's cries name.
const char* const CRIES[] = {"vo_will_dead",    "vo_wayne_dead",   "vo_jed_dead",     "vo_priest01_dead",
                             "vo_priest02_dead", "vo_male_damage1", "vo_male_damage2", "vo_male_damage3",
                             "vo_male_damage4", "vo_male_damage5"};

// The fixture keeps its data folder and achievement counters as members, while the character list,
// player list, story screen and clock speed it changes are shared with other suites, so TearDown
// has to put each of those back by hand.
class EnemyHarm : public VedrinTest::ActorFrames {
 protected:
  GameGlobals&           g = GetGameGlobals();
  Player*                player = nullptr;
  CSteamAchievements     stats;
  VedrinTest::GameFolder folder;

  void SetUp() override {
    ActorFrames::SetUp();
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = VedrinTest::LoadActorMesh;
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenInputWindow(u"EnemyHarm"));
    Platform::DSound::Reset();
    Platform::WinMM::Reset();
    // The cry files have to be on disk before a blast asks for one, since the cases check that the
    // voice is playing right after the call. At 22050 samples a second, 2205 samples make a tenth
    // of a second.
    std::filesystem::create_directories(folder.path("data/Sound/VoiceOvers_en"));
    for (const char* c : CRIES)
      ASSERT_TRUE(SndTest::WriteSoundFile(folder.path(std::string("data/Sound/VoiceOvers_en/") + c + ".wav"),
                                          SndTest::WaveFile(1, 22050, 16, SndTest::Pcm16Constant(2205, 4000))));
    ASSERT_TRUE(InitSound());
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
    // The player's controller is created by hand here, without a template. At (20, 0, 20) it
    // stands about 21 m from the characters made at (5, 0, 5).
    player = &static_cast<Player&>(g.players.objNew());
    player->ctrl.actor.create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
    player->pos(Vec(20, 0, 20));
    // The global only points at this fixture's member, so TearDown clears it before the member is
    // destroyed.
    g.achievements = &stats;
  }
  void TearDown() override {
    // A memory erase starts the heat haze, which lasts 5 s of game time: a
    // later suite's spotted character would wait for it to end.
    EffectsManager& fx = GetEffectsManager();
    fx.hazeOn = false;
    fx.hazeTime = 0;
    g.achievements = nullptr;
    g.enemies.clear();
    g.players.objClear();
    // The notice, the slow motion and the halved clock speed are left behind by the fire and the
    // shot, and would carry over into the next test.
    GetStoryScreen().notice.clear();
    GetStoryScreen().slowActive = false;
    Time.speed(1);
    {
      MVTest::ClockPump pump;
      ShutSound();
    }
    VedrinTest::CloseInputWindow();
    ActorFrames::TearDown();
  }
  // A character past its spawning frames (state 2).
  EnemyManager& make(const Vec& at = Vec(5, 0, 5)) {
    return makeActor(ActorTemplate(at), 5);
  }
  // The text is copied out as a std::string because the Str8 is a temporary that is gone when the
  // statement ends.
  static std::string VoiceName(const EnemyManager& e) { return std::string(Str8(e.voice.name())()); }
};

// --- the blast and the fire ---

TEST_F(EnemyHarm, TheBlastKnocksDownAndItGetsUpOrBurnsOrIsIgnored) {
  // Only the first two rows are knocked down: 100 - 30 leaves 70 and the character gets up again,
  // 20 - 30 leaves -10 and it ends in state 21. The other four must come out exactly as they went
  // in, and their afterFour is not read.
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
    // The state is forced after creation, which leaves the character in 2, so that each row starts
    // from its own state.
    e.state = r.state;
    e.health = r.health;
    e.flammable = r.flammable;
    e.burn(Vec(1, 0, 0), r.damage);
    // A refused blast changes neither state nor health and starts no ragdoll. The list is cleared
    // here as well because the continue skips the clearing at the end of the loop.
    if (!r.knocked) {
      EXPECT_EQ(e.state, r.state) << r.what;
      EXPECT_EQ(e.health, r.health) << r.what;
      EXPECT_EQ(e.ragdollMode, Game::RAGDOLL_NONE) << r.what;
      g.enemies.clear();
      continue;
    }
    EXPECT_EQ(e.state, 24) << r.what;
    EXPECT_EQ(e.prevState, r.state) << r.what;
    // The health is not held at 0 by the blast: the second row ends at -10.
    EXPECT_EQ(e.health, r.health - r.damage) << r.what;
    EXPECT_EQ(e.ragdollMode, Game::RAGDOLL_FULL) << r.what;
    // rfind with position 0 can only match at the very start, so a result of 0 means that the name
    // begins with the cry.
    EXPECT_EQ(VoiceName(e).rfind(r.cry, 0), 0u) << r.what << ": " << VoiceName(e);
    EXPECT_TRUE(e.voice.playing()) << r.what;
    // Damage equal to the health counts as deadly here too, though the rows only have 20 against
    // 30.
    if (r.health <= r.damage) {
      // The death cry comes from its table, not the damage cries.
      EXPECT_EQ(VoiceName(e).find("damage"), std::string::npos) << VoiceName(e);
      // "_dead.wav" is nine characters long, so its position plus 9 equals the length only when
      // the name ends with it. Without a match npos + 9 wraps round to 8, which is shorter than
      // the folder part alone.
      EXPECT_EQ(VoiceName(e).find("_dead.wav") + 9, VoiceName(e).size()) << VoiceName(e);
    }
    // The four seconds are split as 2.1 + 1.9 so that the short getting-up state, 25, can be seen
    // just after the second one ends. Only the survivor is checked at that point.
    run(e, 2.1f);
    if (r.afterFour == 2) {
      EXPECT_EQ(e.state, 25) << r.what << ": getting up after 2 s";
    }
    run(e, 1.9f);
    EXPECT_EQ(e.state, r.afterFour) << r.what;
    g.enemies.clear();
  }
}

// Six equally likely draws over five names: one draw is missed 200 times running with odds of
// (5/6)^200, about 1.5e-16. The Jed line owns two draws, so about 67 plays are expected against
// about 33 for each other name.
TEST_F(EnemyHarm, EveryDeathCryIsOneOfTheTableAndTheJedLineComesTwice) {
  // Enough blasts for each of the six draws (the odds of a draw never coming
  // in 200 are below 1e-15).
  std::map<std::string, Int> heard;
  EnemyManager&              e = make();
  for (Int i = 0; i < 200; i++) {
    // State and health are set again on each turn, since the blast before left the character
    // knocked down at 1 - 10 = -9. With 1 health against 10 damage each blast is a deadly one and
    // takes its cry from the death table.
    e.state = 2;
    e.health = 1;
    e.burn(Vec(0, 0, 0), 10);
    heard[VoiceName(e)]++;
  }
  const std::string dir = "Sound/VoiceOvers_en/";
  // Exactly five keys also rules out strays: a damage cry or an empty name would add a sixth.
  EXPECT_EQ(heard.size(), 5u);
  for (const char* c : {"vo_will_dead", "vo_wayne_dead", "vo_jed_dead", "vo_priest01_dead", "vo_priest02_dead"})
    EXPECT_GT(heard[dir + c + ".wav"], 0) << c;
  EXPECT_GT(heard[dir + "vo_jed_dead.wav"], heard[dir + "vo_will_dead.wav"]) << "two of the six draws";
}

// Each call takes one point of health, so 3 goes to 2, 1 and then 0, and only the call that
// reaches 0 turns the character to state 21 and counts a burnt one.
TEST_F(EnemyHarm, TheFireBoxBurnsToDeathOneAtATime) {
  EnemyManager& e = make();
  e.health = 3;
  for (Int i = 1; i <= 2; i++) {
    e.catchFire(Vec(0, 0, 0), i);
    EXPECT_EQ(e.health, 3 - i);
    EXPECT_EQ(e.state, 2);
  }
  // No frame is run between the calls, so the clock stands still and the end lies exactly one
  // second ahead. The third call comes inside that second and still takes the last point, so the
  // cooldown does not hold back the damage.
  EXPECT_TRUE(e.burnStatCooldown);
  EXPECT_NEAR(e.burnStatEnd - Time.time(), 1, 1e-4f);
  e.catchFire(Vec(0, 0, 0), 3);
  EXPECT_EQ(e.state, 21);
  EXPECT_EQ(stats.burnedCount, 1);
  // The missing particle file ends as a notice on the story screen; the death and its count,
  // checked just above, go through regardless.
  EXPECT_EQ(Str8(GetStoryScreen().notice)(), std::string("Failed to load particles: skeletonFire.particle"))
      << "the data set here has no fire";
  e.catchFire(Vec(0, 0, 0), 4);
  EXPECT_EQ(stats.burnedCount, 1) << "dying already";
  // Refused: not flammable, out of play, in a cutscene.
  const struct {
    const char*                      what;
    // A function for each row, because the three refusals are set in different ways: a plain
    // field, a call with side effects on the body, and a state.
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
    // 100 is the untouched health of a fresh character, so even a single point taken would show.
    EXPECT_EQ(c.health, 100) << r.what;
    EXPECT_FALSE(c.burnStatCooldown) << r.what;
  }
}

// --- the shot ---

TEST_F(EnemyHarm, AShotCharacterStaysDownForGood) {
  EnemyManager& e = make();
  e.playAction(1, 5, false, 1, true, Vec(0, 0, 0), 1); // acting: the blocking box stands
  // Without a box standing beforehand, the later check that it is gone would prove nothing.
  ASSERT_TRUE(e.blockBox.is());
  // The push points along +z and is applied 1.6 m above the character's feet, which is why the
  // head's velocity is checked along z below.
  e.shot(Vec(0, 0, 100), Vec(5, 1.6f, 5));
  EXPECT_EQ(e.state, 28);
  // State 28 is entered with 2 as the state to follow, as for a wait that ends. The long run at
  // the end shows that this follow-up never happens within the time run.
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
  // The shot has halved the clock speed. At full speed 155 frames of 200 ms make 31 s, just past
  // the 30 s; at half speed they would cover only 15.5 s and the last check would not reach the
  // end of the wait.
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
    // Set before each attempt so that the clearing is visible: a successful erase resets the flag,
    // a refused one leaves it standing.
    player->powerInterrupted = true;
    EXPECT_EQ(e.eraseMemory(), r.takes) << r.state;
    EXPECT_EQ(e.memoryErased, r.takes) << r.state;
    EXPECT_EQ(player->powerInterrupted, !r.takes) << r.state;
    // The bool adds 1 or 0, so the expected count goes 1, 1, 1 over the rows and a refused erase
    // must not be counted.
    counted += r.takes;
    EXPECT_EQ(stats.memErase, counted) << r.state;
    g.enemies.clear();
  }
}

TEST_F(EnemyHarm, MindControlTakesItAndAnOrderWalksItOnlyWhileTaken) {
  EnemyManager&    e = make();
  // The target lies 4 m from the character, too far to be reached in the single frame run at the
  // end.
  Game::Item&      target = NewItem(Vec(9, 0.1f, 5));
  // Taken before the control starts, to be compared with the starting place that startMindControl
  // records.
  const Vec        at = e.pos();
  e.controlledMoveTo(target);
  EXPECT_EQ(e.state, 2) << "not taken: no order";
  EXPECT_FALSE(e.mcTarget.valid());
  e.startMindControl(4);
  EXPECT_EQ(e.state, EnemyManager::STATE_CONTROLLED);
  // The state held before is remembered when control starts.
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
  // Going out of play removes the blocking box and turns off both collision and rays. Coming back
  // turns the two body flags on again; the box is not looked at after that.
  EXPECT_FALSE(e.blockBox.is());
  EXPECT_FALSE(e.ctrl.actor.collision());
  EXPECT_FALSE(e.ctrl.actor.ray());
  e.setInactive(false);
  EXPECT_FALSE(e.inactive);
  EXPECT_TRUE(e.ctrl.actor.collision());
  EXPECT_TRUE(e.ctrl.actor.ray());
}
// --- the photograph ---

class EnemyPhoto : public EnemyHarm {
 protected:
  ItemObject* photo = nullptr;

  void SetUp() override {
    EnemyHarm::SetUp();
    // GAMETEXT 21..23 read "T21".."T23"; categories are numbered in the order met.
    std::vector<VedrinTest::SubtitleRow> rows;
    // One filler row for each category, in numerical order, gives every category its own number;
    // without the earlier ones GAMETEXT would be met first and numbered 1.
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const Str name = Localization::speakerName(c);
      // A category without a name gives a null pointer from Str8, which becomes an empty key
      // instead of being read.
      const std::u16string key(Str8(name)() ? std::u16string(name(), name() + name.length()) : std::u16string());
      rows.push_back({key, u"1", {u"x"}});
      if (c == Localization::GAMETEXT)
        for (const char16_t* n : {u"21", u"22", u"23"}) rows.push_back({key, n, {std::u16string(u"T") + n}});
    }
    const std::string path = folder.path("texts.xml");
    ASSERT_TRUE(VedrinTest::LoadTexts(path, rows));
    GetWorldTime().day = 7;
  }
  void TearDown() override {
    // The inventory is emptied before the items it lists are cleared.
    GetInventory().reset();
    g.items.clear();
    g.usableTriggers.clear();
    Journal& j = GetJournal();
    // The puzzle's photo raises the shared profile progress, so it goes back to 0 for later
    // suites.
    for (Int i = 0; i < Journal::PROFILES; i++) j.profileProgress[i] = 0, j.profileLevel[i] = 0;
    GetWorldTime().day = 0;
    EnemyHarm::TearDown();
  }
  // Weight 2 and a removal time are chosen to differ from what the puzzle's photo ends with,
  // weight 1 and time 0, so that both changes can be seen.
  ItemObject& newPhoto() {
    ItemObject& p = g.items.New();
    p.name = "photo";
    p.description = "a photo";
    p.weight = 2;
    p.setRemoveTime(10);
    return p;
  }
  EnemyManager& named(const char16_t* name) {
    EnemyManager& e = make();
    // The name is replaced after creation, so it does not take part in the choice of a script made
    // there.
    e.name = name;
    return e;
  }
  static std::string Notice() { return std::string(Str8(GetStoryScreen().notice)()); }
  static std::string Text(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
};

TEST_F(EnemyPhoto, TheDaySevenPuzzlePhotoOnceThenPlainPictures) {
  UsableTrigger& frame = g.usableTriggers.New();
  frame.item = "puzzlePhoto";
  UsableTrigger& other = g.usableTriggers.New();
  other.item = "fuse";
  UsableTrigger& spare = g.usableTriggers.New(); // a second one waiting for it
  // The capitals show that the trigger's item is matched without regard to letter case. Both
  // matching triggers get the photo as their target, yet it enters the inventory once; the one
  // waiting for a fuse stays empty.
  spare.item = "PUZZLEPHOTO";
  EnemyManager& tom = named(u"tom");
  ItemObject&   first = newPhoto();
  tom.photographed(first);
  EXPECT_EQ(Notice(), "T21");
  EXPECT_EQ(Text(first.description), "T22");
  EXPECT_EQ(Text(first.name), "puzzlePhoto");
  EXPECT_EQ(first.removeTime, 0) << "the puzzle's photo stays";
  EXPECT_EQ(frame.target.get(), &first);
  EXPECT_EQ(spare.target.get(), &first);
  EXPECT_EQ(other.target.get(), nullptr);
  EXPECT_EQ(first.weight, 1);
  EXPECT_TRUE(first.inInventory);
  EXPECT_EQ(GetInventory().count(), 1) << "listed once";
  // The first picture alone brings profile 7 half way.
  EXPECT_FLOAT_EQ(GetProfileProgress(7), 0.5f);
  EXPECT_TRUE(tom.photoTaken);
  // A second picture of him that day is a plain one.
  ItemObject& second = newPhoto();
  tom.photographed(second);
  EXPECT_EQ(Notice(), "Picture of tom taken ");
  EXPECT_EQ(Text(second.description), "T23tom");
  EXPECT_EQ(Text(second.name), "photo");
  EXPECT_NE(second.removeTime, 0);
  EXPECT_EQ(GetInventory().count(), 1);
}

// The third row is Tom himself on day 8: the puzzle needs both the person and the day, so he is
// treated like anybody else and photoTaken stays false.
TEST_F(EnemyPhoto, OtherPeopleAndOtherDaysGiveTheNoticeOnly) {
  const struct {
    Int             day;
    const char16_t* name;
    const char*     description; // afterwards
  } rows[] = {
      {7, u"Butler", "a photo"},     // day 7: the notice alone
      {3, u"maid03n", "T23maid03n"}, // another day: the notice and line 23
      {8, u"Tom", "T23Tom"},
  };
  for (const auto& r : rows) {
    GetWorldTime().day = r.day;
    EnemyManager& e = named(r.name);
    ItemObject&   p = newPhoto();
    e.photographed(p);
    // The notice ends with a space after "taken", which the comparison requires.
    EXPECT_EQ(Notice(), "Picture of " + Text(Str(r.name)) + " taken ") << r.day;
    EXPECT_EQ(Text(p.description), r.description) << r.day;
    EXPECT_EQ(Text(p.name), "photo") << r.day;
    EXPECT_FALSE(e.photoTaken) << r.day;
    EXPECT_EQ(GetInventory().count(), 0) << r.day;
  }
}
} // namespace enemy_harm_test
