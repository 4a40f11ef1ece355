// The inventory with real key presses (DirectInput on the stand-ins, the
// default bindings: the use and drop keys on the mouse's first two
// buttons, the window on E): taking by weight class, the twentieth stored
// item's achievement, combining in either order, a failed combine, the
// selection held at its ends, the window refused with the notebook or the
// blueprint in hand, the use key in the window, and items the world
// deleted while the inventory held them.
#include <gtest/gtest.h>

#include "application/input_fixture.h"
#include "application/kb_codes.h"
#include "cutscenes/camera_control.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "objects/game_globals.h"
#include "platform/steam/steam_api.h"
#include "player/skill_manager.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace inventory_test {
// These are button indices for Button(). They match the use and drop actions only because
// bindKeys() is called on an untouched configuration.
constexpr int USE = 0, DROP = 1; // mouse buttons

// The input helpers share one pattern: push, run a frame so that the push reaches the input state,
// call one inventory step, release, run another frame. Nothing else in these tests steps the
// inventory, so a test decides whether updateHand() or the window's update() sees a press.
class InventoryTest : public MVTest::InputFixture {
 protected:
  Player* player = nullptr;

  void SetUp() override {
    InputFixture::SetUp();
    // Built before the display: their device data would outlive it.
    GetSkillManager();
    Start(APP_WORK_IN_BACKGROUND, true);
    GameGlobals& g = GetGameGlobals();
    // The player is made anew for each test and deleted in TearDown(), so this pointer must not be
    // kept beyond one test.
    player = &static_cast<Player&>(g.players.objNew());
    player->bindKeys();
    // Inventory, camera, journal and HUD are globals that outlive a test. Whatever an earlier test
    // left in them has to be cleared here.
    GetInventory().reset();
    GetCameraControl().reset();
    GetJournal().hide();
    GetJournal().owned = false;
    GetGameHud().spotted = false;
  }
  void TearDown() override {
    GameGlobals& g = GetGameGlobals();
    // The reference to the item under the cursor is dropped before the items themselves are
    // deleted.
    g.objUnderCursor.clear();
    g.players.objClear();
    g.items.objClear();
    GetInventory().reset();
    GetJournal().hide();
    GetJournal().owned = false;
    InputFixture::TearDown();
  }
  // The item is not passed through create(), so apart from weight and name its fields keep their
  // defaults. It belongs to the world's container, and the reference dies with items.objClear().
  static ItemObject& NewItem(Int weight, const char* name = "thing") {
    ItemObject& it = static_cast<ItemObject&>(GetGameGlobals().items.objNew());
    it.weight = weight;
    it.name = name;
    return it;
  }
  // A frame in which the mouse button was pushed (then released), running op.
  template <typename Op> static void Click(int button, Op op) {
    // The step runs between the two frames, while the button still counts as just pushed. Without
    // the frame after the release, the next Click on the same button would not be a new push.
    Button(button, true);
    Frame();
    op();
    Button(button, false);
    Frame();
  }
  template <typename Op> static void Press(int key, Op op) {
    Key(key, true);
    Frame();
    op();
    Key(key, false);
    Frame();
  }
  // The object stays under the cursor afterwards, so a following Drop() runs with it still there.
  // Null stands for nothing under the cursor.
  static void UseOn(Game::Obj* obj) {
    GetGameGlobals().objUnderCursor.set(obj);
    Click(USE, [] { GetInventory().updateHand(); });
  }
  static void Drop() {
    Click(DROP, [] { GetInventory().updateHand(); });
  }
  static void OpenWindow() {
    Press(KB_E, [] { GetInventory().update(); });
  }
  // The same button as in Drop(), but handled by the window's update(), where it chooses items to
  // combine.
  static void DropInWindow() {
    Click(DROP, [] { GetInventory().update(); });
  }
};

TEST_F(InventoryTest, TakingAnItemDependsOnItsWeightClass) {
  const struct {
    Int  weight;
    // Weight 1 goes both into the hand and into the list, weight 2 only into the hand, and from 3
    // up the item stays where it is.
    bool held, stored;
  } rows[] = {{1, true, true}, {2, true, false}, {3, false, false}, {4, false, false}, {5, false, false}};
  Inventory& inv = GetInventory();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.weight);
    inv.reset();
    ItemObject& it = NewItem(r.weight);
    UseOn(&it);
    EXPECT_EQ(inv.heldItem() == &it, r.held);
    EXPECT_EQ(inv.count(), r.stored ? 1 : 0);
    EXPECT_EQ(it.inInventory, r.stored);
    EXPECT_EQ(inv.noticeActive, r.stored) << "only a stored item shows the notice";
    GetGameGlobals().items.objClear();
  }
}

TEST_F(InventoryTest, TheNewItemNoticeLastsTwoSecondsFromTheFirstItem) {
  Inventory& inv = GetInventory();
  UseOn(&NewItem(1));
  ASSERT_TRUE(inv.noticeActive);
  // Time is counted in frames followed by update(): 60 + 64 = 124 frames of 16 ms are 1.984 s, and
  // two more make 2.016 s. Had the second item restarted the notice, only 66 frames, 1.056 s,
  // would have passed and it would still be showing.
  const auto frames = [&inv](int n) {
    for (int i = 0; i < n; i++) {
      Frame(16);
      inv.update();
    }
  };
  frames(60); // 0.96 s
  Drop();
  UseOn(&NewItem(1)); // a second item within the 2 s
  frames(64);    // 1.984 s of updates
  EXPECT_TRUE(inv.noticeActive);
  frames(2);     // past 2 s from the first item

  EXPECT_FALSE(inv.noticeActive) << "the second item did not lengthen the notice";
  EXPECT_EQ(inv.noticeTime, 0);
}

TEST_F(InventoryTest, TheDropKeyDropsACarriedItemAndHolstersAPocketOne) {
  Inventory&  inv = GetInventory();
  ItemObject& box = NewItem(2);
  UseOn(&box);
  ASSERT_EQ(inv.heldItem(), &box);
  // Weight 2 was never in the list, so dropping it leaves no trace in the inventory, while the
  // pocket item below keeps its place.
  Drop();
  EXPECT_EQ(inv.heldItem(), nullptr);
  EXPECT_EQ(inv.count(), 0);
  ItemObject& key = NewItem(1);
  UseOn(&key);
  Drop();
  EXPECT_EQ(inv.heldItem(), nullptr);
  EXPECT_TRUE(key.putAwayFlag) << "put away, still carried";
  EXPECT_EQ(inv.count(), 1);
  Drop(); // nothing held: the selected item comes out
  EXPECT_EQ(inv.heldItem(), &key);
  EXPECT_FALSE(key.putAwayFlag);
}

TEST_F(InventoryTest, AFixedItemIsLookedAtOrUsed) {
  Inventory&   inv = GetInventory();
  StoryScreen& story = GetStoryScreen();
  // A line to say.
  ItemObject& sign = NewItem(3);
  sign.line = "It is locked";
  UseOn(&sign);
  // The subtitle puts a space before the item's line, which the expected text has to include.
  EXPECT_EQ(story.subtitleText(), Str(" It is locked"));
  EXPECT_EQ(inv.heldItem(), nullptr);
  // The peephole: the camera at "peepcam", the player held.
  ItemObject& hole = NewItem(3);
  hole.peephole = true;
  UseOn(&hole);
  EXPECT_TRUE(GetCameraControl().peekView);
  EXPECT_FALSE(GetCameraControl().markerStay) << "the cancel binding ends the peek";
  EXPECT_TRUE(player->frozen);
  // The peek is undone by hand so that the lock part starts with a free player and the ordinary
  // camera.
  player->frozen = false;
  GetCameraControl().reset();
  // The held key used on the lock that takes it.
  ItemObject& key = NewItem(1, "key");
  ItemObject& lock = NewItem(3, "lock");
  // The target is entered by id, which skips the lookup by name that items built from a template
  // need.
  lock.useTargets.New() = key.id();
  lock.spotted = true;
  key.combineDesc = "A used key";
  UseOn(&key);
  ASSERT_EQ(inv.heldItem(), &key);
  UseOn(&lock);
  EXPECT_TRUE(key.applied);
  EXPECT_EQ(key.description, Str("A used key"));
  EXPECT_TRUE(player->watchedUse) << "the lock's use is watched";
  EXPECT_TRUE(lock.allUsesDone);
  // Used again: the lock takes nothing more; a fixed item refuses a swap.
  key.applied = false;
  UseOn(&lock);
  EXPECT_FALSE(key.applied);
  EXPECT_EQ(inv.heldItem(), &key);
}

TEST_F(InventoryTest, TheTwentiethStoredItemSetsTheAchievementOnce) {
  namespace ST = Platform::Steam;
  MVTest::TempDir   dir;
  // Files kept under the user's data directory go to a temporary one, so the run neither finds nor
  // leaves achievements there.
  MVTest::ScopedEnv home{"XDG_DATA_HOME", dir.path()};
  ST::Harness::Reset();
  ASSERT_TRUE(ST::SteamAPI_Init());
  CSteamAchievements stats;
  // Registration comes before the request, because the answer to RequestCurrentStats() arrives as
  // a callback delivered by SteamAPI_RunCallbacks().
  stats.registerCallbacks();
  ASSERT_TRUE(ST::SteamUserStats()->RequestCurrentStats());
  ST::SteamAPI_RunCallbacks();
  // This points at a local object, so it has to be set back to null before the test returns.
  GetGameGlobals().achievements = &stats;
  // Kept apart from the loop's checks, which would also pass if the twentieth item set nothing.
  size_t at20 = 0;
  for (Int i = 1; i <= 21; i++) {
    // Emptied each turn, so the records read below belong to this item alone. The 21st turn shows
    // that the achievement is not set again.
    ST::Harness::Log().clear();
    UseOn(&NewItem(1));
    Drop(); // holstered: the hand is free for the next
    const auto sets = ST::Harness::Log().records("SetAchievement");
    if (i == 20) at20 = sets.size();
    for (const auto& r : sets) EXPECT_EQ(r.args, "ACH_20_ITEMS");
    if (i != 20) {
      EXPECT_TRUE(sets.empty()) << i;
    }
  }
  EXPECT_EQ(at20, 1u);
  EXPECT_EQ(GetInventory().count(), 21);
  GetGameGlobals().achievements = nullptr;
  ST::Harness::Reset();
}

TEST_F(InventoryTest, CombiningInEitherOrderGivesOneResult) {
  for (bool lockFirst : {false, true}) {
    SCOPED_TRACE(lockFirst ? "the lock chosen first" : "the key chosen first");
    Inventory& inv = GetInventory();
    inv.reset();
    ItemObject& lock = NewItem(1, "lock");
    lock.combined = false; // needs combining
    ItemObject& key = NewItem(1, "key");
    // Only the key names a partner, and the lock is the one still to be combined. So the lock
    // survives and takes the key's new name and description, whichever of the two is chosen first.
    key.combineTo = "LOCK"; // letter case ignored
    key.combinedName = "open lock";
    key.combineDesc = "An open lock";
    key.combineDescNumber = 7;
    inv.addItem(lock, false);
    inv.addItem(key, false);
    OpenWindow();
    ASSERT_TRUE(inv.open);
    // The lock was added first and has index 0, the key index 1. Both selection fields are set
    // together so that the window sees no change of selection.
    inv.selected = inv.lastSelected = lockFirst ? 0 : 1;
    DropInWindow();
    EXPECT_TRUE((lockFirst ? lock : key).combineMark);
    EXPECT_TRUE(inv.combining);
    inv.selected = inv.lastSelected = lockFirst ? 1 : 0;
    // The second choice completes the pair: the key leaves the list, which shrinks from two
    // entries to the lock at index 0.
    DropInWindow();
    ASSERT_EQ(inv.count(), 1);
    EXPECT_EQ(inv.items[0].get(), &lock);
    EXPECT_EQ(lock.name, Str("open lock"));
    EXPECT_EQ(lock.description, Str("An open lock"));
    EXPECT_EQ(lock.descriptionNumber, 7);
    EXPECT_TRUE(lock.readyToUse());
    EXPECT_TRUE(key.used);
    EXPECT_FALSE(key.inInventory);
    EXPECT_FALSE(inv.combining);
    EXPECT_EQ(inv.combineSource.get(), nullptr);
    EXPECT_FALSE(lock.combineMark);
    GetGameGlobals().items.objClear();
  }
}

TEST_F(InventoryTest, AFailedCombineClearsEveryMark) {
  Inventory&  inv = GetInventory();
  ItemObject& a = NewItem(1, "cup");
  ItemObject& b = NewItem(1, "spoon");
  inv.addItem(a, false);
  inv.addItem(b, false);
  OpenWindow();
  inv.selected = inv.lastSelected = 0;
  // Neither item names the other in combineTo, so the first choice is only marked and the second
  // has to undo that mark.
  DropInWindow();
  inv.selected = inv.lastSelected = 1;
  DropInWindow();
  EXPECT_EQ(inv.count(), 2);
  EXPECT_FALSE(a.combineMark);
  EXPECT_FALSE(b.combineMark);
  EXPECT_FALSE(inv.combining);
  EXPECT_EQ(inv.combineSource.get(), nullptr);
  EXPECT_EQ(a.name, Str("cup"));
}

TEST_F(InventoryTest, TheSelectionStaysAtEitherEnd) {
  Inventory& inv = GetInventory();
  for (int i = 0; i < 3; i++) inv.addItem(NewItem(1), false);
  OpenWindow();
  inv.selected = inv.lastSelected = 0;
  const struct {
    // Left and down step back, right and up step forward, within indices 0 to 2. The presses give
    // 0, 0, 1, 2, 2, 1, so the first two and the fifth run into an end.
    int key, selected;
  } steps[] = {{KB_LEFT, 0}, {KB_DOWN, 0}, {KB_RIGHT, 1}, {KB_UP, 2}, {KB_RIGHT, 2}, {KB_LEFT, 1}};
  for (const auto& s : steps) {
    Press(s.key, [] { GetInventory().update(); });
    EXPECT_EQ(inv.selected, s.selected) << s.key;
    EXPECT_EQ(inv.lastSelected, s.selected) << "the scroll's sound marks only a change";
  }
}

TEST_F(InventoryTest, TheNotebookOrTheBlueprintInHandRefusesTheWindow) {
  Inventory& inv = GetInventory();
  const struct {
    const char* label;
    bool        notebook, blueprint, opens;
  } rows[] = {{"the notebook", true, false, false}, {"the blueprint", false, true, false}, {"a cup", false, false, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    inv.reset();
    ItemObject& it = NewItem(1);
    it.notebook = r.notebook;
    it.blueprint = r.blueprint;
    // Put straight into the hand, so the list stays empty. The cup's row shows that it is the kind
    // of item that refuses the window, not a full hand.
    inv.held.set(&it);
    OpenWindow();
    EXPECT_EQ(inv.open, r.opens);
    inv.open = false;
    GetGameGlobals().items.objClear();
  }
}

TEST_F(InventoryTest, HoldingTheUseKeyInTheWindowTakesTheItemAndClosesIt) {
  Inventory&  inv = GetInventory();
  ItemObject& a = NewItem(1);
  ItemObject& b = NewItem(1);
  inv.addItem(a, false);
  inv.addItem(b, false);
  a.putAway();
  b.putAway();
  // Any value but 0 would do, so that the 0 expected below proves the hand was selected.
  player->power = 1;
  OpenWindow();
  ASSERT_TRUE(inv.open);
  inv.selected = inv.lastSelected = 0;
  Button(USE, true);
  Frame();
  // The first frame makes the button just pushed, the second leaves it only held. The window is
  // not updated in between, so it sees the hold alone.
  Frame(); // held, no longer just pushed
  inv.update();
  EXPECT_EQ(inv.heldItem(), &a);
  EXPECT_FALSE(inv.open);
  EXPECT_FALSE(a.putAwayFlag) << "taken out into the hand";
  EXPECT_EQ(player->power, 0) << "the hand is selected";
  Button(USE, false);
  Frame();
}

TEST_F(InventoryTest, ItemsTheWorldDeletedLeaveTheListAndTheHand) {
  Inventory&  inv = GetInventory();
  ItemObject& a = NewItem(1);
  inv.addItem(a, false);
  inv.addItem(NewItem(1), false);
  // One item is referred to from the list, the hand and the combine source at once, so its
  // deletion has to be noticed in all three places.
  inv.held.set(&a);
  OpenWindow();
  inv.combineSource.set(&a);
  inv.combining = true;
  GetGameGlobals().items.objClear(); // unloaded with their area
  inv.update();
  EXPECT_EQ(inv.count(), 0);
  EXPECT_EQ(inv.heldItem(), nullptr);
  EXPECT_FALSE(inv.combining);
  EXPECT_EQ(inv.selectedItem(), nullptr);
  // With an empty list and no selection, each kind of press still has to pass without touching a
  // deleted item.
  DropInWindow();
  inv.open = false;
  Drop();
  UseOn(nullptr);
  EXPECT_EQ(inv.heldItem(), nullptr);
}
} // namespace inventory_test
