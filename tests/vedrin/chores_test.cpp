// The chores on the physics stand-in: the pending list for every count of
// completed chores and the objects held still, progress crossing a whole
// chore with its texts and journal entries, completing with an empty list,
// the order in which the three objects are freed, and the first refresh
// after a loading screen.
#include <gtest/gtest.h>

#include <vector>

#include "application/input_fixture.h"
#include "file/file.h"
#include "frame/gameplay_state.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/chr_fixtures.h"
#include "objects/chores.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/usable_animated.h"
#include "platform/steam/steam_api.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "ui/game_menu.h"
#include "ui/journal.h"
#include "vedrin_files.h"

using namespace MV;

namespace chores_test {
class ChoresTest : public MVTest::ChrTest {
 protected:
  GameGlobals&           g = GetGameGlobals();
  VedrinTest::GameFolder files;

  void SetUp() override {
    ChrTest::SetUp();
    Game::World.setObjType(g.items, 7);
    Game::World.setObjType(g.usableAnimated, 4);
    // Game texts 25, 26, 65 and 66 name themselves.
    std::vector<VedrinTest::SubtitleRow> rows;
    for (Int c = 1; c <= Localization::GAMETEXT; c++) {
      const Str      n = Localization::speakerName(c);
      std::u16string name(n(), n() + n.length());
      if (c == Localization::GAMETEXT)
        for (const char16_t* t : {u"25", u"26", u"65", u"66"}) rows.push_back({name, t, {std::u16string(u"T") + t}});
      else rows.push_back({name, u"1", {u"x"}});
    }
    ASSERT_TRUE(VedrinTest::LoadTexts(files.path("texts.xml"), rows));
    GetLocalization().language = u"en";
    GetChores() = Chores();
    GetChores().clear();
    GetJournal().reset();
    GetStoryScreen().subtitle.clear();
  }
  void TearDown() override {
    GetChores() = Chores();
    GetChores().clear();
    GetJournal().reset();
    // A text equal to the last one only keeps it on screen: the next test's
    // first text must show.
    GetStoryScreen().subtitle.clear();
    GetStoryScreen().lastSubtitle.clear();
    g.achievements = nullptr;
    g.items.clear();
    g.usableAnimated.clear();
    ChrTest::TearDown();
  }
  static Game::ObjParams Template(const Vec& at) {
    Game::ObjParams p = MVTest::ObjTemplate(at);
    p.phys(true, PhysBodyPtr().require(u"item.phys"));
    p.mesh(true, MeshPtr().require(u"prop.mesh"));
    return p;
  }
  ItemObject& item(const Vec& at, const char16_t* kind) {
    Game::ObjParams p = Template(at);
    if (kind) MVTest::BoolParam(p, kind, true);
    return MVTest::PlaceObj(g.items, p, 7);
  }
  UsableAnimated& board(const Vec& at) {
    Game::ObjParams p = Template(at);
    p.mesh(true, MeshPtr().require(u"spiriboard.mesh"));
    return MVTest::PlaceObj(g.usableAnimated, p, 4);
  }
  static bool HeldStill(Actor& a) { return !a.collision() && !a.ray() && a.kinematic() && a.sleep(); }
  static bool Free(Actor& a) { return a.collision() && a.ray() && !a.kinematic() && !a.sleep(); }
  static Str Shown() { return GetStoryScreen().subtitle; }
};

// Every count of completed chores: the objects due, in the list's order,
// held still; the others untouched. The last of each kind is the one.
TEST_F(ChoresTest, RefreshListsTheObjectsStillDue) {
  ItemObject&     firstTricycle = item(Vec(2, 1, 2), u"tricycle");
  ItemObject&     tricycle = item(Vec(3, 1, 2), u"tricycle");
  ItemObject&     musicbox = item(Vec(4, 1, 2), u"musicbox");
  UsableAnimated& spirit = board(Vec(5, 0, 2));
  item(Vec(6, 1, 2), nullptr);
  struct Row {
    Int                     completed;
    std::vector<Game::Obj*> pending;
  };
  const Row rows[] = {{0, {&tricycle, &musicbox, &spirit}}, {1, {&tricycle, &musicbox}}, {2, {&tricycle}}, {3, {}},
                      {7, {}}};
  for (const Row& r : rows) {
    Chores& c = GetChores();
    c = Chores();
    c.completed = r.completed;
    c.refresh();
    EXPECT_TRUE(c.refreshed);
    ASSERT_EQ(c.pending.elms(), Int(r.pending.size())) << r.completed;
    for (Int i = 0; i < c.pending.elms(); i++) {
      EXPECT_EQ(c.pending[i], r.pending[size_t(i)]) << r.completed << " " << i;
      if (auto* it = dynamic_cast<ItemObject*>(c.pending[i])) {
        EXPECT_TRUE(HeldStill(it->actor())) << r.completed << " " << i;
      } else {
        // The board's actor is static: only collisions and rays change.
        Actor& a = static_cast<UsableAnimated*>(c.pending[i])->actor();
        EXPECT_TRUE(!a.collision() && !a.ray()) << r.completed;
      }
    }
  }
  EXPECT_FALSE(firstTricycle.choreActive) << "the last tricycle of the container is the chore";
  EXPECT_TRUE(tricycle.choreActive && musicbox.choreActive && spirit.choreActive);
  EXPECT_EQ(tricycle.choreHome, tricycle.pos());
  EXPECT_EQ(musicbox.choreHome, Vec(0, 0, 0)) << "only the tricycle keeps its home";
}

TEST_F(ChoresTest, RefreshWithoutATricycleStillAddsTheOthers) {
  ItemObject&     musicbox = item(Vec(4, 1, 2), u"musicbox");
  UsableAnimated& spirit = board(Vec(5, 0, 2));
  Chores&         c = GetChores();
  c.refresh();
  ASSERT_EQ(c.pending.elms(), 2);
  EXPECT_EQ(c.pending[0], &musicbox);
  EXPECT_EQ(c.pending[1], &spirit);
}

// Two additions of 0.6: the second crosses a whole chore, shows 100 % (the
// percentage is taken before the chore is taken off) and frees the spirit
// board; 0.2 remains. Each long text completes its journal entry.
TEST_F(ChoresTest, AddCrossingAWholeChore) {
  CSteamAchievements stats;
  g.achievements = &stats;
  item(Vec(3, 1, 2), u"tricycle");
  item(Vec(4, 1, 2), u"musicbox");
  UsableAnimated& spirit = board(Vec(5, 0, 2));
  Chores&         c = GetChores();
  Journal&        j = GetJournal();
  j.owned = true;
  c.refresh();

  c.add(0.6f, 7);
  EXPECT_EQ(Shown(), Str("T65 60%"));
  EXPECT_EQ(GetStoryScreen().subtitleY, 0.2f);
  EXPECT_TRUE(GetStoryScreen().noBand);
  EXPECT_EQ(j.choreState[7], 2);
  EXPECT_EQ(c.completed, 0);
  EXPECT_TRUE(j.newMark);
  j.clearNewMark();

  c.add(0.6f, 3);
  EXPECT_EQ(c.completed, 1);
  EXPECT_NEAR(c.progress, 0.2f, 1e-6f);
  EXPECT_NEAR(c.total(), 0.2f, 1e-6f);
  EXPECT_EQ(Shown(), Str("T25100%")) << "the completion's text follows the progress text";
  EXPECT_EQ(j.choreState[3], 2);
  EXPECT_TRUE(j.newMark);
  ASSERT_EQ(c.pending.elms(), 2);
  EXPECT_FALSE(spirit.choreActive);
  EXPECT_TRUE(spirit.actor().collision() && spirit.actor().ray());

  // The short progress line: no journal entry.
  c.add(0.1f, 9);
  EXPECT_EQ(Shown(), Str("T66 30%"));
  EXPECT_EQ(j.choreState[9], 0);
  // Negative totals show 0 %, above 1 shows 100 % once.
  c.progress = -0.5f;
  c.add(0.1f, 9);
  EXPECT_EQ(Shown(), Str("T66 0%"));
  EXPECT_EQ(c.completed, 1);
}

// The spirit board, then the music box, then the tricycle; the third sets
// the achievement once.
TEST_F(ChoresTest, TheObjectsAreDoneFromTheEndOfTheList) {
  namespace ST = Platform::Steam;
  MVTest::TempDir   dir;
  MVTest::ScopedEnv home{"XDG_DATA_HOME", dir.path()};
  ST::Harness::Reset();
  ASSERT_TRUE(ST::SteamAPI_Init());
  CSteamAchievements stats;
  stats.registerCallbacks();
  ASSERT_TRUE(ST::SteamUserStats()->RequestCurrentStats());
  ST::SteamAPI_RunCallbacks();
  g.achievements = &stats;

  ItemObject&     tricycle = item(Vec(3, 1, 2), u"tricycle");
  ItemObject&     musicbox = item(Vec(4, 1, 2), u"musicbox");
  UsableAnimated& spirit = board(Vec(5, 0, 2));
  Chores&         c = GetChores();
  c.refresh();
  const std::vector<Game::Obj*> order = {&spirit, &musicbox, &tricycle};
  for (size_t k = 0; k < order.size(); k++) {
    ST::Harness::Log().clear();
    ASSERT_EQ(c.pending.last(), order[k]);
    c.complete();
    EXPECT_EQ(c.completed, Int(k + 1));
    EXPECT_EQ(Shown(), Str("T25100%"));
    const auto sets = ST::Harness::Log().records("SetAchievement");
    if (k == 2) {
      ASSERT_EQ(sets.size(), 1u);
      EXPECT_EQ(sets[0].args, "ACH_CHORES");
    } else {
      EXPECT_TRUE(sets.empty()) << k;
    }
  }
  EXPECT_FALSE(tricycle.choreActive || musicbox.choreActive || spirit.choreActive);
  EXPECT_TRUE(Free(tricycle.actor()) && Free(musicbox.actor()));
  // A fourth chore with nothing pending: text 26, still counted.
  GetStoryScreen().subtitle.clear();
  c.complete();
  EXPECT_EQ(c.completed, 4);
  EXPECT_EQ(Shown(), Str("T26"));
  g.achievements = nullptr;
}

// A completion whose object left the world leaves it alone and still counts.
TEST_F(ChoresTest, AnObjectGoneFromTheWorldIsNotTouched) {
  board(Vec(5, 0, 2));
  Chores& c = GetChores();
  c.refresh();
  ASSERT_EQ(c.pending.elms(), 1);
  g.usableAnimated.clear();
  c.complete();
  EXPECT_EQ(c.completed, 1);
  EXPECT_EQ(c.pending.elms(), 0);
  EXPECT_EQ(Shown(), Str("T25100%"));
}

// After a load with two chores done only the tricycle is held again; the
// saved values are the two of the record.
TEST_F(ChoresTest, SavedValuesAndTheRefreshAfterALoad) {
  ItemObject& tricycle = item(Vec(3, 1, 2), u"tricycle");
  item(Vec(4, 1, 2), u"musicbox");
  Chores& c = GetChores();
  c.completed = 2;
  c.progress = 0.25f;
  File f;
  f.writeMem();
  c.save(f);
  EXPECT_EQ(f.size(), 8);
  f.pos(0);
  c = Chores();
  ASSERT_TRUE(c.load(f));
  EXPECT_EQ(c.completed, 2);
  EXPECT_EQ(c.progress, 0.25f);
  c.refresh();
  ASSERT_EQ(c.pending.elms(), 1);
  EXPECT_EQ(c.pending[0], &tricycle);
  EXPECT_TRUE(HeldStill(tricycle.actor()));
  // A short record changes nothing.
  File s;
  s.writeMem();
  s.putInt(9);
  s.pos(0);
  EXPECT_FALSE(c.load(s));
  EXPECT_EQ(c.completed, 2);
}
// The gameplay frame after a loading screen: while the list was never
// filled, the first frame fills it and keeps the loading flag, which the
// next frame clears.
class ChoresAfterLoading : public MVTest::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Start(APP_WORK_IN_BACKGROUND);
    GetGameGlobals().players.objNew();
    GetGameMenu().open = false;
    GetChores() = Chores();
  }
  void TearDown() override {
    GetGameGlobals().players.objClear();
    GetGameGlobals().loading = false;
    GetChores() = Chores();
    InputFixture::TearDown();
  }
};

TEST_F(ChoresAfterLoading, TheFirstFrameFillsTheListOnce) {
  GameGlobals& g = GetGameGlobals();
  g.loading = true;
  Frame();
  EXPECT_TRUE(GameplayUpdate());
  EXPECT_TRUE(GetChores().refreshed);
  EXPECT_TRUE(g.loading) << "cleared one frame later";
  Frame();
  EXPECT_TRUE(GameplayUpdate());
  EXPECT_FALSE(g.loading);
}

} // namespace chores_test
