// The gameplay frame with a player and real key presses (DirectInput on the
// stand-ins): the Escape chain during play and the journal's own frame.
#include <gtest/gtest.h>

#include "application/input_fixture.h"
#include "application/kb_codes.h"
#include "frame/gameplay_state.h"
#include "objects/game_globals.h"
#include "player/skill_manager.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

namespace gameplay_update_test {
class GameplayKeys : public MVTest::InputFixture {
 protected:
  Player*    player = nullptr;
  ItemObject item, notebook;

  void SetUp() override {
    InputFixture::SetUp();
    Start(APP_WORK_IN_BACKGROUND);
    GameGlobals& g = GetGameGlobals();
    g.loading = false;
    player = &static_cast<Player&>(g.players.objNew());
    GetGameMenu().open = false;
    // Shown credits make the frame ignore Escape; the menu's windows tests
    // (the key bindings') can leave them shown.
    GetGameMenu().creditsWindow.hide();
    GetJournal().hide();
    notebook.notebook = true;
  }
  void TearDown() override {
    GetGameGlobals().players.objClear();
    GetInventory().reset();
    GetGameMenu().open = false;
    GetJournal().hide();
    InputFixture::TearDown();
  }
  // One frame in which Escape was pushed.
  static void Escape() {
    Key(KB_ESC, true);
    Frame();
    EXPECT_TRUE(GameplayUpdate());
    Key(KB_ESC, false);
    Frame();
  }
};

TEST_F(GameplayKeys, EscapeClosesTheInventoryFirstThenOpensTheMenu) {
  Inventory& inv = GetInventory();
  inv.open = true;
  item.combineMark = true;
  inv.items.New().set(&item);
  player->power = 2;
  GetSkillManager().setPowerActive(true);
  Escape();
  EXPECT_FALSE(inv.open);
  EXPECT_FALSE(item.combineMark);
  EXPECT_FALSE(GetSkillManager().powerInUse) << "mind control stops with the window";
  EXPECT_FALSE(GetGameMenu().open) << "the first Escape only closes the inventory";
  Escape();
  EXPECT_TRUE(GetGameMenu().open);
}

TEST_F(GameplayKeys, EscapePutsTheNotebookAwayThenHidesTheJournal) {
  Inventory& inv = GetInventory();
  inv.held.set(&notebook);
  Escape();
  EXPECT_EQ(inv.heldItem(), nullptr);
  EXPECT_FALSE(GetGameMenu().open);
  // With the journal shown its own frame runs: Escape hides it, the menu
  // stays closed.
  GetJournal().show();
  const Int menuUpdates = GetGameMenu().updates;
  Escape();
  EXPECT_FALSE(GetJournal().visible());
  EXPECT_EQ(GetGameMenu().updates, menuUpdates + 1) << "the journal's frame runs the menu's update";
  EXPECT_FALSE(GetGameMenu().open);
}

TEST_F(GameplayKeys, NoEscapeChainWhileTheGameIsOverOrWithoutAPlayer) {
  player->gameOver = true;
  Escape();
  EXPECT_FALSE(GetGameMenu().open);
  player->gameOver = false;
  GetGameGlobals().players.objClear();
  Escape();
  EXPECT_FALSE(GetGameMenu().open);
}
} // namespace gameplay_update_test
