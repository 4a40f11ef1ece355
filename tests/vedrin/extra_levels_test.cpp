// The extra levels on the physics stand-in and the manual clock: the level
// by the world's name, the score files (missing, short and unreadable ones,
// a write that fails), the waves and their priests, the held object let go
// in level 3, the run's end, self-combustion, the energy's refill and the
// score numbers rising.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "application/mouse.h"
#include "base/time.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/color.h"
#include "gui/text_ds.h"
#include "objects/environment_presets.h"
#include "objects/extra_levels.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "platform/file_handle.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "game_type_enum.h"
#include "script_world.h"

using namespace MV;

namespace extra_levels_test {

// Both priests' templates: a plain character each, so that what is counted
// is what the waves made.
Bool LoadTemplate(Game::ObjParams& t, const Str& name) {
  // Refuses other names, so a wave that asked for a different template would get no character from
  // it and fall short of the counted eight per wave.
  if (!Equal(name(), u"Obj/PriestExtra01.obj") && !Equal(name(), u"Obj/PriestExtra02.obj")) return false;
  t = MVTest::ChrTemplate(Vec(0, 0, 0), u"actor.mesh");
  t.type(true, "OBJ_CHR");
  MVTest::TextParam(t, u"name", u"nobody");
  return true;
}

// The points lie 4 apart along x, all at z 6. A priest may start up to 3 away on either axis, so
// between z 3 and 9, while the seventh point is 20 further on in z and cannot be mistaken for one
// of these.
const Vec SPAWN[] = {Vec(6, 0.1f, 6),   Vec(10, 0.1f, 6),  Vec(14, 0.1f, 6),
                     Vec(18, 0.1f, 6),  Vec(22, 0.1f, 6),  Vec(26, 0.1f, 6)};
const Vec FAR(16, 0.1f, 26); // a seventh point no priest may start at
const Vec HOME(16, 0.9f, 16);

// Fixture for the levels: a small world with a player at HOME, driven by hand through frame().
// Most of what the levels touch lives in global singletons, so whatever a test changes there has
// to be put back in TearDown or it leaks into the next test.
class ExtraLevelsWorld : public VedrinTest::ScriptWorld {
 protected:
  // Built with the fixture, before a test can write a score file. Values a test puts on file
  // therefore reach x only through setup(), loadBestScores() or the first frame().
  ExtraLevels   x;
  SkillManager& sk = GetSkillManager();
  GameHud&      hud = GetGameHud();
  TextDS        style; // the default text style before the test
  // The key that sets off self-combustion. SetUp gives the player its address, so the player must
  // be gone before the fixture is; TearDown clears the players for that.
  InputButton   drop{INPUT_MOUSE, 4};

  void SetUp() override {
    style = Text_ds;
    ScriptWorld::SetUp();
    // Set after the base's set-up and before the world opens and the player is made, so that what
    // is loaded from here on goes through these loaders.
    ResourceLoader<Skeleton> = VedrinTest::LoadActorSkeleton;
    ResourceLoader<Mesh> = VedrinTest::LoadActorMesh;
    ResourceLoader<Game::ObjParams> = LoadTemplate;
    // A failed ASSERT inside a helper only returns from that helper. The wrapper carries the
    // failure up and ends SetUp before the world is opened on a half-made state.
    ASSERT_NO_FATAL_FAILURE(VedrinTest::LoadGameTypeEnum(files.path("types")));
    ASSERT_NO_FATAL_FAILURE(VedrinTest::OpenAreaWorld(*folder, [&] {
      Game::World.setObjType(g.items, 7, g.items.objClass());
      Game::World.setObjType(g.enemies, 9);
    }));
    std::filesystem::create_directories(files.path("data/LocalData"));
    player = &VedrinTest::NewPlayer(g, HOME);
    player->keyDrop = &drop;
    Saves.mode = GameSaves::OTHER;
    hud.energy = 99;
  }
  void TearDown() override {
    Ms.release(drop.button), Ms.clear();
    // A fault that was armed but never met would otherwise hit the first file call of the next
    // test.
    Platform::FileFaults().clear();
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().lastSubtitle.clear();
    GetStoryScreen().showShortNotice(u"");
    // Waves change the environment, so one fixed preset is applied again. The name is blanked
    // afterwards so that a later test cannot take it for a preset its own wave chose.
    GetEnvironmentPresets().apply(u"Data/LocalData/summerday.environment.txt", 0, 2);
    GetEnvironmentPresets().lastPreset.clear();
    sk.setAllLevels(0);
    sk.phase = 0;
    // The joint and the target refer to an item, so both are let go before the items are cleared
    // below.
    sk.grab.del();
    sk.target.clear();
    hud.energy = 99;
    Saves.worldName.clear();
    Saves.mode = 0;
    g.enemies.clear();
    g.items.clear();
    g.players.objClear();
    Game::World.del();
    Game::Waypoints.del();
    VedrinTest::DropTemplates();
    Text_ds = style;
    ScriptWorld::TearDown();
  }

  // A score file is one Int and nothing more. The function returns void because ASSERT_TRUE leaves
  // with a plain return.
  static void WriteScoreFile(Int level, Int value) {
    File f;
    ASSERT_TRUE(f.writeTry(ExtraLevels::ScoreFile(level)));
    f.putInt(value);
    ASSERT_TRUE(f.close());
  }
  // The Int on file, -1 when there is no file.
  std::string scorePath(Int level) const { return files.path("data/LocalData/data0" + std::to_string(level) + ".dat"); }
  // Looks at the disk and not at x, so it shows what was really saved. A file that exists but
  // cannot be opened also gives -1.
  Int scoreOnFile(Int level) const {
    if (!std::filesystem::exists(scorePath(level))) return -1;
    File f;
    return f.readTry(ExtraLevels::ScoreFile(level)) ? f.getInt() : -1;
  }
  // Call it before the first frame(): with no enemy about, that update already clears a wave and
  // needs the points. FAR goes in last to be the seventh.
  void spawnPoints() {
    Game::Waypoint w;
    for (const Vec& p : SPAWN) w.New(p);
    w.New(FAR);
    VedrinTest::SaveWaypoint(*folder, "priest01", w);
  }
  // The level of that world, set up by the first update, with a character
  // standing by so that no wave is cleared.
  void playIn(const char* world) {
    Saves.worldName = world;
    standBy();
    frame();
  }
  EnemyManager& standBy() { return makeActor(ActorTemplate(FAR), 0); }
  // The clock moves first, so the update sees a step of ms; the default of 20 is the 0.02 s that
  // the energy and score number tests reckon with.
  void          frame(Int ms = 20) {
    Tick(ms);
    x.update();
  }
};

// --- the level and the score files ---

TEST_F(ExtraLevelsWorld, TheLevelComesFromTheWorldsNameInAnyCaseAndSetsThePlayerUp) {
  // A different value for each file (11, 22, 33), so that best also tells which file was read.
  for (Int i = 1; i <= 3; i++) WriteScoreFile(i, i * 11);
  const struct {
    const char* world;
    Int         level, best;
  } rows[] = {{"World/extra.world", 1, 11},  {"WORLD/EXTRA02.WORLD", 2, 22}, {"world/Extra03.World", 3, 33},
              {"World/world.world", 0, 7},   {"World/extra04.world", 0, 7}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.world);
    Saves.worldName = r.world;
    // 7 is in none of the files: a level reads its own value over it, and level 0 has to leave it
    // alone.
    x.best = 7;
    x.ready = false;
    // The skills, the power and the music start away from the expected values in each row;
    // otherwise what the row before set would pass for this row's set-up.
    sk.setAllLevels(1);
    player->power = 0;
    GetGameMusic().situation = 0;
    x.setup();
    EXPECT_EQ(x.level, r.level);
    EXPECT_EQ(x.best, r.best) << "read only for a level";
    EXPECT_TRUE(x.ready);
    EXPECT_FALSE(x.runOver);
    EXPECT_FALSE(x.waveDone);
    EXPECT_EQ(sk.combustionLevel, 5);
    EXPECT_EQ(sk.telekinesisLevel, 5);
    EXPECT_EQ(sk.mindControlLevel, 5);
    EXPECT_EQ(sk.memoryEraseLevel, 5);
    EXPECT_EQ(player->power, 4);
    EXPECT_EQ(GetGameMusic().situation, 5);
  }
}

TEST_F(ExtraLevelsWorld, ConstructionAndReloadReadTheScoresAndSetTheDefaultTextStyle) {
  for (Int i = 1; i <= 3; i++) WriteScoreFile(i, 100 + i);
  Text_ds.color = Color(255, 255, 255, 255);
  Text_ds.shadow = 255;
  // A second object, because x was constructed before these files were written.
  ExtraLevels made;
  EXPECT_EQ(made.bestScores[0], 101);
  EXPECT_EQ(made.bestScores[1], 102);
  EXPECT_EQ(made.bestScores[2], 103);
  EXPECT_EQ(Text_ds.color, BLACK);
  EXPECT_EQ(Text_ds.shadow, 0);
  EXPECT_EQ(Text_ds.shade, style.shade) << "only the second byte of the record";
  EXPECT_EQ(made.events.elms(), 0);
  EXPECT_EQ(Int(made.events.elmSize()), 20);
  // A loaded game: the set-up again, the scores read again, the numbers kept.
  made.addScore(5, Vec(1, 1, 1));
  made.waves = 4;
  made.ready = true;
  // Changed on disk behind the object's back, so 900 can only come from reading the file again.
  WriteScoreFile(2, 900);
  Text_ds.shadow = 255;
  made.reload();
  EXPECT_EQ(made.waves, 0);
  EXPECT_FALSE(made.ready);
  EXPECT_EQ(made.bestScores[1], 900);
  EXPECT_EQ(made.events.elms(), 1);
  EXPECT_EQ(Text_ds.shadow, 0);
}

TEST_F(ExtraLevelsWorld, AMissingShortOrUnreadableScoreFileReadsZero) {
  const struct {
    const char* what;
    Int         bytes; // written, -1 none
    Bool        readFault;
  } rows[] = {{"missing", -1, false}, {"short", 3, false}, {"empty", 0, false}, {"unreadable", 4, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::filesystem::remove(scorePath(1));
    if (r.bytes >= 0) {
      File        f;
      // On a little-endian machine the three bytes of the short file are 77, 0, 0. Taking a
      // partial read as a number would give 77 and not the 0 expected.
      const Int   v = 77;
      ASSERT_TRUE(f.writeTry(ExtraLevels::ScoreFile(1)));
      f.put(&v, r.bytes);
      ASSERT_TRUE(f.close());
    }
    // Armed after the file is written and closed, so that the failing read is the one in
    // loadBestScores().
    if (r.readFault) Platform::FileFaults().failNext("FileRead", 1, EIO);
    x.bestScores[0] = 5;
    x.loadBestScores();
    EXPECT_EQ(x.bestScores[0], 0);
    Platform::FileFaults().clear();
  }
}

// --- waves ---

TEST_F(ExtraLevelsWorld, EachClearedWaveSpawnsWavesTimesEightPriestsAroundTheFirstSixPoints) {
  spawnPoints();
  Saves.worldName = "World/extra.world";
  for (Int wave = 1; wave <= 3; wave++) {
    // No enemy is left at this point, which is what counts as a cleared wave: the update raises
    // waves first and then spawns for the new number, 8, 16 and 24 priests.
    frame();
    ASSERT_EQ(x.waves, wave);
    EXPECT_EQ(g.enemies.elms(), wave * 8);
    EXPECT_FALSE(x.waveDone);
    EXPECT_EQ(GetStoryScreen().subtitle, Str(S + "Level " + wave + " \n COMPLETE"));
    for (Int i = 0; i < g.enemies.elms(); i++) {
      const Vec at = g.enemies[i].pos();
      Bool      near = false;
      // The 0.01 allows for rounding. Neighbouring squares overlap (x 3 to 9 and 7 to 13), so this
      // shows that a priest is near some point, not which one.
      for (const Vec& p : SPAWN) near |= Abs(at.x - p.x) <= 3.01f && Abs(at.z - p.z) <= 3.01f;
      EXPECT_TRUE(near) << at.x << ", " << at.z;
    }
    // The test accepts five presets and does not rely on which of them the wave picked.
    const Str preset = GetEnvironmentPresets().lastPreset;
    Bool      known = false;
    for (const char* p : {"fall", "spring", "summer", "winterevening", "menu"})
      known |= Equal(preset, Str(S + "Data/LocalData/" + p + ".environment.txt"));
    EXPECT_TRUE(known) << Str8(preset)();
    // The wave stands: no further wave.
    frame();
    EXPECT_EQ(x.waves, wave);
    g.enemies.clear();
  }
  EXPECT_TRUE(player->levelUpRunning) << "the level-up effect";
}

TEST_F(ExtraLevelsWorld, AWorldWithoutPriest01SpawnsNothingAndClearsAWaveEveryUpdate) {
  Saves.worldName = "World/extra02.world";
  for (Int i = 1; i <= 3; i++) {
    // With nothing spawned there is still no enemy at the next update, so the count climbs 1, 2,
    // 3. This is why playIn() needs a character standing by.
    frame();
    EXPECT_EQ(x.waves, i);
  }
  EXPECT_EQ(g.enemies.elms(), 0);
}

TEST_F(ExtraLevelsWorld, LevelThreeLetsGoOfTheHeldObjectAtOnceAndHasNoWaves) {
  spawnPoints();
  Saves.worldName = "World/extra03.world";
  const struct {
    const char* what;
    Int         phase;
    Bool        released;
  } rows[] = {{"held", 1, true}, {"aimed at, not held", 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ItemObject& it = VedrinTest::NewItem(g, u"vase", Vec(16, 1, 18));
    it.isStatic = true;
    // Together with isStatic these are the three flags that letting go turns off, so they start
    // on.
    it.actor().kinematic(true).ray(true);
    sk.target.set(&it);
    sk.phase = r.phase;
    if (r.phase == 1) sk.grab.create(it.actor(), Vec(0, 0.05f, 0), 10);
    frame();
    EXPECT_EQ(it.isStatic, !r.released);
    EXPECT_EQ(it.actor().kinematic(), !r.released);
    EXPECT_EQ(it.actor().ray(), !r.released);
    EXPECT_EQ(sk.target.get() == nullptr, r.released);
    EXPECT_FALSE(sk.grab.is()) << "nothing holds it any more";
    sk.target.clear();
  }
  EXPECT_EQ(x.level, 3);
  // The points exist and no enemy is alive, which in levels 1 and 2 would have cleared a wave in
  // each of these frames.
  EXPECT_EQ(x.waves, 0);
  EXPECT_EQ(g.enemies.elms(), 0);
}

// --- scores and the run's end ---

TEST_F(ExtraLevelsWorld, ScoresRaiseTheBestAtOnceButTheFileOnlyAtTheRunsEnd) {
  WriteScoreFile(2, 50);
  playIn("World/extra02.world");
  // The stand-by character keeps the count at 0, so it is raised by hand to make the reset at the
  // run's end visible.
  x.waves = 2;
  x.addScore(30, Vec(1, 1, 1));
  EXPECT_EQ(x.score, 30);
  EXPECT_EQ(x.best, 50);
  x.addScore(25, Vec(2, 1, 1));
  EXPECT_EQ(x.score, 55);
  EXPECT_EQ(x.best, 55);
  EXPECT_EQ(x.bestScores[1], 55);
  EXPECT_EQ(x.bestScores[0], 0);
  frame();
  EXPECT_EQ(scoreOnFile(2), 50) << "not before the run ends";
  // Taken down: the run ends once.
  player->scripted = true;
  frame();
  EXPECT_EQ(scoreOnFile(2), 55);
  EXPECT_EQ(x.score, 0);
  EXPECT_EQ(x.waves, 0);
  EXPECT_TRUE(x.runOver);
  // A marker: were the end carried out again on the next frame, the file would change from 55 to
  // 70.
  x.best = 70;
  frame();
  EXPECT_EQ(scoreOnFile(2), 55) << "still the same run";
  player->scripted = false;
  frame();
  EXPECT_FALSE(x.runOver);
}

TEST_F(ExtraLevelsWorld, AWorldOfLevelZeroKeepsNoBestScoreOnFile) {
  playIn("World/world.world");
  x.addScore(40, Vec(0, 0, 0));
  EXPECT_EQ(x.best, 40);
  player->scripted = true;
  frame();
  EXPECT_TRUE(x.runOver);
  for (Int i = 1; i <= 3; i++) EXPECT_EQ(scoreOnFile(i), -1) << i;
  // Level n keeps its best in slot n - 1, so level 0 has no slot: its 40 stays in best alone.
  for (Int s : x.bestScores) EXPECT_EQ(s, 0);
}

TEST_F(ExtraLevelsWorld, AScoreThatCannotBeWrittenGivesANoticeAndKeepsTheOldFile) {
  const char* faults[] = {"FileOpen", "FileWrite", "FileClose"};
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    WriteScoreFile(1, 40);
    playIn("World/extra.world");
    x.addScore(90, Vec(0, 0, 0));
    GetStoryScreen().showShortNotice(u"");
    // Armed last, since WriteScoreFile() opens, writes and closes a file too and would use the
    // fault up. The next such call is then the one that saves the 90.
    Platform::FileFaults().failNext(fault, 1, ENOSPC);
    player->scripted = true;
    frame();
    // Cleared before the file is looked at, as scoreOnFile() opens it as well.
    Platform::FileFaults().clear();
    EXPECT_EQ(scoreOnFile(1), 40);
    EXPECT_NE(std::string(Str8(GetStoryScreen().noticeText())()).find("best score"), std::string::npos);
    EXPECT_TRUE(x.runOver) << "the run goes on to its end";
    EXPECT_EQ(x.score, 0);
    for (const auto& e : std::filesystem::directory_iterator(files.path("data/LocalData")))
      EXPECT_EQ(e.path().filename().string().rfind("data01.dat", 0), 0u) << "no temporary left: " << e.path();
    player->scripted = false;
    g.enemies.clear();
    // Makes the next playIn() set the level up again, which reads the rewritten 40 over the best
    // of 90 left by this row.
    x.ready = false;
  }
}

// --- the frame's other steps ---

TEST_F(ExtraLevelsWorld, SelfCombustionRunsWithCombustionChosenUnlessTakenDown) {
  playIn("World/extra.world");
  const struct {
    Int  power;
    Bool takenDown, runs;
  } rows[] = {{4, false, true}, {4, true, false}, {1, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.power << (r.takenDown ? " taken down" : ""));
    // The first row leaves the phase at 5, so each row starts again from 0. What blocks the skill
    // here is takenDown; the run's end in the other tests hangs on scripted.
    sk.phase = 0;
    sk.combustionLevel = 5;
    player->power = r.power;
    player->takenDown = r.takenDown;
    Ms.push(drop.button);
    frame();
    EXPECT_EQ(sk.phase == 5, r.runs);
    Ms.release(drop.button);
  }
  player->takenDown = false;
}

TEST_F(ExtraLevelsWorld, TheEnergyRefillsOnlyOnceAWaveIsCleared) {
  playIn("World/extra.world");
  const struct {
    Int waves;
    // The rate is 30 a second for each cleared wave: 2 waves over 0.02 s give 1.2, so 50 becomes
    // 51.2. At 100 nothing is added, but the last step is not cut off: 99.5 goes to 100.1.
    Flt energy, after;
  } rows[] = {{0, 50, 50}, {2, 50, 50 + 2 * 30 * 0.02f}, {1, 100, 100}, {1, 99.5f, 99.5f + 30 * 0.02f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.waves << " waves, " << r.energy);
    x.waves = r.waves;
    hud.energy = r.energy;
    frame();
    EXPECT_NEAR(hud.energy, r.after, 1e-3f);
  }
}

TEST_F(ExtraLevelsWorld, AScoreNumberRisesAUnitInItsSecondAndThenGoes) {
  playIn("World/extra.world");
  x.addScore(100, Vec(10, 1, 10));
  // 50 frames of 20 ms make exactly one second, in which the number climbs from y 1 to 2 and is
  // still there. The two frames after the loop take it clearly past the second, whatever the
  // rounding.
  for (Int i = 0; i < 50; i++) {
    frame();
    x.draw();
  }
  ASSERT_EQ(x.events.elms(), 1);
  EXPECT_NEAR(x.events[0].pos.y, 2, 1e-3f);
  EXPECT_EQ(x.events[0].points, 100);
  frame();
  frame();
  EXPECT_EQ(x.events.elms(), 0);
}

} // namespace extra_levels_test
