// The screens around the menu: the menu props a profile's saves earn, the
// load window's list and choice, the caught window's count to the reload,
// and the map window's floors, opening rules and closing. Profile folders
// are made in a temporary save folder; the GUI runs on the stand-ins.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "application/kb_codes.h"
#include "application/mouse.h"
#include "cutscenes/camera_control.h"
#include "file/fs.h"
#include "frame/device_data.h"
#include "frame/game_states.h"
#include "frame/loading_screen.h"
#include "frame/localization.h"
#include "frame/menu_states.h"
#include "gui/button.h"
#include "gui/gui_image.h"
#include "gui/window.h"
#include "graphics/vtx_ind_buf.h"
#include "objects/game_globals.h"
#include "objects/world_time.h"
#include "platform/clock.h"
#include "player/player.h"
#include "sound/sound_volume.h"
#include "testing/engine_text.h"
#include "testing/gui_frame.h"
#include "testing/temp_dir.h"
#include "ui/game_menu.h"
#include "ui/map_book.h"

using namespace MV;

namespace menu_screens_test {
// Expected labels come from the same localization table the windows are compared against, so the
// tests name text numbers and never fix the wording itself.
Str MenuText(Int n) {
  Str t;
  return GetLocalization().text(t, Localization::MENU, n);
}

// A save folder of the test's own with the profile "Ana" chosen.
class ProfileFolder {
 public:
  // The save folder and profile name are global, so the old values are kept before being replaced.
  // The trailing slash matters: profile names are appended to saveFolder directly, as in the
  // FCreateDirs call.
  ProfileFolder() {
    GameGlobals& g = GetGameGlobals();
    oldFolder = g.saveFolder;
    oldProfile = GetGameMenu().mainWindow.profileName;
    g.saveFolder = MVTest::P(dir.path() + "/saves/");
    GetGameMenu().mainWindow.profileName = "Ana";
    FCreateDirs(g.saveFolder + "Ana");
  }
  // This body runs before the members are destroyed, so the globals stop naming the folder before
  // dir itself goes.
  ~ProfileFolder() {
    GetGameGlobals().saveFolder = oldFolder;
    GetGameMenu().mainWindow.profileName = oldProfile;
  }
  // Files (empty) in the profile folder, in this order.
  void files(std::initializer_list<const char*> names) const {
    // A failed ASSERT returns from this helper only. The test is marked as failed but carries on
    // with whatever files were made.
    for (const char* n : names) ASSERT_TRUE(MVTest::WriteFile(dir.path() + "/saves/Ana/" + n, ""));
  }
  std::string profile() const { return dir.path() + "/saves/Ana/"; }

 private:
  MVTest::TempDir dir;
  Str             oldFolder, oldProfile;
};

// --- the menu props ---
TEST(MenuProps, TheCountOfSavesDecidesWhichPropsShow) {
  // Up to 6 files the count follows the files; 7 and 8 still give 6; beyond that it trails by two,
  // so 9 gives 7 and 22 gives 20.
  const struct {
    Int files, count;
  } counts[] = {{0, 0}, {5, 5}, {6, 6}, {7, 6}, {8, 6}, {9, 7}, {22, 20}};
  for (auto c : counts) EXPECT_EQ(MenuPropsCount(c.files), c.count) << c.files;

  // Over a real folder: only files count, a folder inside does not.
  ProfileFolder pf;
  // The ids lie on both sides of the expected count. Nine files earn 7, so props 1, 5, 6 and 7
  // show and 8 is hidden. If the screens folder were counted as a tenth file, the same lag of two
  // would give 8 and prop 8 would show.
  const Int     ids[] = {1, 5, 6, 7, 8};
  for (Int id : ids) static_cast<PropObj&>(MenuProps.objNew()).id = id;
  pf.files({"autosave.sav", "Chapter 01.sav", "Chapter 02.sav", "Chapter 03.sav", "Chapter 04.sav",
            "Chapter 05.sav", "Chapter 06.sav", "Chapter 07.sav", "Chapter 08.sav"});
  FCreateDirs(GetGameGlobals().saveFolder + "Ana/screens");
  // Set by hand so that the check below proves the refresh itself clears the flag.
  GetMainMenuFrame().propsRefreshArmed = true;
  RefreshMenuProps(); // nine files: up to 7
  for (Int i = 0; i < MenuProps.elms(); i++) EXPECT_EQ(MenuProps[i].hidden, MenuProps[i].id > 7) << MenuProps[i].id;
  EXPECT_FALSE(GetMainMenuFrame().propsRefreshArmed);
  MenuProps.objClear();
}

// --- the load window ---
class MenuWindows : public MVTest::GuiFrame {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so the profile folder stays
  // in place while the windows are deleted.
  ProfileFolder pf;

  // The menu, StateNext and the sound volume outlive each test. Choosing an entry sets StateNext
  // to gameplay and the effects volume to 0, so both are put back here for the next test.
  void TearDown() override {
    GameMenu& m = GetGameMenu();
    m.loadWindow.del();
    m.caughtWindow.del();
    m.loadName = "0";
    m.loadRequested = m.inGame = m.open = false;
    StateNext = &StateMain;
    SoundVolume.fx(1);
    GuiFrame::TearDown();
  }
};

TEST_F(MenuWindows, TheAutosaveLeadsTheListWhateverOrderTheFilesCameIn) {
  pf.files({"Chapter 02.sav", "autosave.sav", "Chapter 01.sav"});
  FCreateDirs(GetGameGlobals().saveFolder + "Ana/Backup"); // folders are not listed
  LoadWindow& w = GetGameMenu().loadWindow;
  w.create();
  EXPECT_FALSE(w.visible());
  ASSERT_EQ(w.fileNames.elms(), 3);
  // Row i is centred at -0.35 - 0.05 * i, so the third row lies at -0.45. A chapter's label is the
  // localized word plus the number from its file name, without the extension.
  const struct {
    const char16_t* file;
    Str             label;
    Flt             y;
  } rows[] = {{u"autosave.sav", MenuText(25), -0.35f},
              {u"Chapter 01.sav", MenuText(52) + " 01", -0.40f},
              {u"Chapter 02.sav", MenuText(52) + " 02", -0.45f}};
  const Flt cx = w.clientSize().x / 2;
  for (Int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MVTest::Utf16(w.fileNames[i]), rows[i].file);
    const MenuButton& b = w.entryButtons[i];
    EXPECT_EQ(MVTest::Utf16(b.text), MVTest::Utf16(rows[i].label));
    EXPECT_NEAR((b.rect.min.y + b.rect.max.y) / 2, rows[i].y, 1e-5f);
    EXPECT_NEAR(b.rect.min.x, cx - 0.2f, 1e-5f);
    EXPECT_NEAR(b.rect.max.x, cx + 0.2f, 1e-5f);
    EXPECT_EQ(b.mode, 2);
    EXPECT_EQ(b.style, 7);
  }
  // The buttons exist beyond the listed files; an unused one is recognised by its empty text.
  EXPECT_FALSE(w.entryButtons[3].text.is());
}

TEST_F(MenuWindows, AtMostTwentyTwoFilesAreListed) {
  // Two-digit numbers make text order equal number order, so with no autosave the entry at index
  // 21 must be Chapter 22, and 23 and 24 are the ones dropped.
  for (Int i = 1; i <= 24; i++) {
    char name[32];
    std::snprintf(name, sizeof(name), "Chapter %02d.sav", int(i));
    pf.files({name});
  }
  LoadWindow& w = GetGameMenu().loadWindow;
  w.create();
  EXPECT_EQ(w.fileNames.elms(), 22);
  EXPECT_EQ(MVTest::Utf16(w.fileNames[21]), u"Chapter 22.sav");
  EXPECT_TRUE(w.entryButtons[21].text.is());
  // A refill after the folder went away leaves only the title.
  std::filesystem::remove_all(pf.profile());
  // The same window is filled a second time, so entries of the earlier, longer list have to be
  // cleared, not just overwritten.
  w.fill();
  EXPECT_EQ(w.fileNames.elms(), 0);
  EXPECT_FALSE(w.entryButtons[0].text.is());
}

TEST_F(MenuWindows, AChosenEntryStartsPlayFromThatExactFile) {
  pf.files({"autosave.sav", "Chapter 03.sav"});
  GameMenu& m = GetGameMenu();
  m.open = true;
  LoadWindow& w = m.loadWindow;
  w.create();
  w.show();
  // Disabled first, so that finding it enabled later shows that starting a load did it.
  m.mainWindow.continueButton.disabled(true);
  // Index 1 is Chapter 03 because the autosave takes index 0.
  w.entryButtons[1].push();
  frame(); // the push lands in the GUI's update
  w.update();
  EXPECT_EQ(MVTest::Utf16(m.loadName), u"Chapter 03.sav");
  EXPECT_TRUE(m.loadRequested);
  EXPECT_TRUE(m.inGame);
  EXPECT_FALSE(m.open);
  EXPECT_FALSE(m.mainWindow.continueButton.disabled());
  EXPECT_TRUE(m.mainWindow.pauseMode);
  EXPECT_EQ(StateNext, &StateGameplay);
  EXPECT_EQ(SoundVolume.fx(), 0);
  EXPECT_FALSE(w.entryButtons[1]()) << "the entry does not stay latched";
}

// --- the caught window ---
TEST_F(MenuWindows, TheCaughtWindowReloadsAfterFiftyDrawnFramesWhateverTheirLength) {
  GameMenu&     m = GetGameMenu();
  CaughtWindow& w = m.caughtWindow;
  w.create();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(MVTest::Utf16(w.messageText.text), MVTest::Utf16(MenuText(47)));
  Player& p = static_cast<Player&>(GetGameGlobals().players.objNew());
  p.gameOver = true;
  m.open = true;
  for (Int i = 0; i < 50; i++) {
    // The lengths cycle through 40, 80 and 120 ms, so seven frames already make 520 ms. A count in
    // real seconds would pass 0.5 there; a count per update needs the 51st call, about 0.01 each.
    Platform::ClockAdvance(uint64_t(i % 3 + 1) * 40'000'000); // 40 to 120 ms frames
    w.update();
  }
  EXPECT_TRUE(p.gameOver) << "not before the count passes 0.5";
  EXPECT_FALSE(GetLoadingScreen().thread.created());
  w.update();
  EXPECT_FALSE(p.gameOver);
  EXPECT_FALSE(m.open);
  EXPECT_EQ(w.timer, 0);
  EXPECT_TRUE(GetLoadingScreen().thread.created()) << "the reload runs behind the loading screen";
  // The loading thread rests on the manual clock: real time lets it go.
  std::thread stopper([] { GetLoadingScreen().stopThread(); });
  Platform::ClockManual(false);
  stopper.join();
  Platform::ClockManual(true);
  GetGameGlobals().players.objClear();
  GetLoadingScreen().finish();
  ReleaseDeviceData(); // what the loading screen made, before the display goes
}

// --- the map window ---
// The map's widgets made in the test (the design file is data).
class MapWindow : public MVTest::GuiFrame {
 protected:
  MV::Window   window;
  GuiImage     floors[3];
  MV::Button   up, down;
  InputButton  mapKey{INPUT_KEYBOARD, KB_M}, dropKey{INPUT_KEYBOARD, KB_G};
  MapBook      map;
  Player*      p = nullptr;
  Int          oldMode = GameSaves::MAIN;

  // The map only points at widgets and keys owned by the fixture. It starts closed, with the
  // player on floor 2 and the saves in MAIN mode, the conditions under which the map key opens it.
  void SetUp() override {
    GuiFrame::SetUp();
    window.create(Rect(-0.5f, -0.9f, 0.5f, 0.1f));
    for (GuiImage& f : floors) window += f.create(Rect(0.1f, -0.9f, 0.9f, -0.1f));
    window += up.create(Rect(0.9f, -0.2f, 0.98f, -0.1f));
    window += down.create(Rect(0.9f, -0.32f, 0.98f, -0.22f));
    Gui += window;
    window.hide();
    map.window = &window;
    // Index 0 holds the picture of floor 1, so floor n is shown by floorImages[n - 1].
    for (Int i = 0; i < 3; i++) map.floorImages[i] = &floors[i];
    map.upButton = &up, map.downButton = &down;
    p = &static_cast<Player&>(GetGameGlobals().players.objNew());
    p->keyMap = &mapKey, p->keyDrop = &dropKey;
    p->floor = 2;
    oldMode = Saves.mode;
    Saves.mode = GameSaves::MAIN;
  }
  // A test may end with the map still open, so inspect mode is switched off here. The child
  // widgets are deleted before the window that holds them.
  void TearDown() override {
    Saves.mode = oldMode;
    GetGameGlobals().players.objClear();
    GetCameraControl().setInspectMode(false);
    up.del(), down.del();
    for (GuiImage& f : floors) f.del();
    window.del();
    GuiFrame::TearDown();
  }
  // The map is updated in the frame that sees the key go down. The second frame lets the release
  // register, so that another call counts as a new press.
  void press(int key) {
    Key(key, true);
    Frame();
    map.update();
    Key(key, false);
    Frame();
  }
};

TEST_F(MapWindow, EachFloorShowsItsPictureAndTheArrowsThatLeadOn) {
  const struct {
    Int  floor;
    Bool upShown, downShown;
    Int  picture; // the one shown
  } rows[] = {{1, true, false, 0}, {2, true, true, 1}, {3, false, true, 2}};
  for (auto r : rows) {
    SCOPED_TRACE(r.floor);
    map.setFloor(r.floor);
    EXPECT_EQ(map.floor, r.floor);
    EXPECT_EQ(up.visible(), r.upShown);
    EXPECT_EQ(down.visible(), r.downShown);
    for (Int i = 0; i < 3; i++) EXPECT_EQ(floors[i].visible(), i == r.picture) << i;
  }
  map.setFloor(7); // recorded, nothing else changes
  EXPECT_EQ(map.floor, 7);
  EXPECT_TRUE(floors[2].visible());
  EXPECT_FALSE(up.visible());
}

TEST_F(MapWindow, TheMapKeyOpensOnThePlayersFloorAndClosesAgain) {
  press(KB_M);
  EXPECT_TRUE(map.isOpen());
  EXPECT_TRUE(map.openedOnce);
  EXPECT_EQ(map.floor, 2);
  EXPECT_EQ(GetCameraControl().mode, 3) << "inspect mode";
  EXPECT_TRUE(Ms.visible());
  press(KB_M);
  EXPECT_FALSE(map.isOpen());
  EXPECT_EQ(GetCameraControl().mode, 1);
  EXPECT_FALSE(Ms.visible());
}

TEST_F(MapWindow, NotOpenedOutsideTheMainWorldsOrWhileTheGameHoldsThePlayer) {
  const struct {
    const char* what;
    void (*set)(Player&, Int&);
  } rows[] = {
      {"tutorial room", [](Player&, Int& m) { m = GameSaves::TUTORIAL; }},
      {"extra level", [](Player&, Int& m) { m = GameSaves::OTHER; }},
      {"level-up", [](Player& pl, Int&) { pl.levelUpRunning = true; }},
      {"game over", [](Player& pl, Int&) { pl.gameOverPending = true; }},
  };
  for (auto r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from the mode that allows opening and changes one thing, so a map that stays
    // closed is due to that row alone.
    Int mode = GameSaves::MAIN;
    r.set(*p, mode);
    Saves.mode = mode;
    press(KB_M);
    EXPECT_FALSE(map.isOpen());
    EXPECT_FALSE(map.openedOnce);
    // The player is shared by the rows, so the flags are cleared before the next one.
    p->levelUpRunning = p->gameOverPending = false;
  }
}

TEST_F(MapWindow, HoldingTheDropKeyClosesIt) {
  press(KB_M);
  ASSERT_TRUE(map.isOpen());
  Key(KB_G, true);
  Frame();
  map.update();
  EXPECT_FALSE(map.isOpen());
  Key(KB_G, false);
}

// The route, its dots and the player's marker, drawn while the map shows
// the player's floor; the GUI alone on another floor.
TEST_F(MapWindow, TheRouteIsDrawnOnlyOnThePlayersFloor) {
  p->floor = 1;
  press(KB_M);
  ASSERT_TRUE(map.isOpen());
  // Clearing first limits the count to this one update, and VI.end() comes before the count so
  // that the last pending batch is included.
  auto drawnBatches = [&] {
    VI.clearBatches();
    D.lock.on();
    map.update();
    VI.end();
    D.lock.off();
    return VI.batches().elms();
  };
  // Per floor: the GUI alone (no route yet), then with a route.
  Int guiOnly[2];
  // Each floor needs its own baseline because the GUI differs: floor 1 shows one arrow, floor 2
  // shows both.
  for (Int f : {1, 2}) map.setFloor(f), guiOnly[f - 1] = drawnBatches();
  p->mapRoute.New() = Vec(12, 0, 12);
  p->mapRoute.New() = Vec(9, 0, 12);
  p->mapRoute.New() = Vec(8, 0, 8);
  map.setFloor(1);
  EXPECT_GT(drawnBatches(), guiOnly[0]) << "on the player's floor";
  map.setFloor(2);
  EXPECT_EQ(drawnBatches(), guiOnly[1]) << "another floor";
  map.setFloor(1);
  // Turning the route off while staying on the player's floor separates the marker's batches from
  // those of the route.
  map.routeEnabled = false;
  const Int markerOnly = drawnBatches();
  map.routeEnabled = true;
  EXPECT_GT(drawnBatches(), markerOnly) << "the route adds to the player's marker";
}

TEST_F(MapWindow, LoadWithoutADesignLeavesABareMapAndRearmsTheHint) {
  // Both flags start opposite to what load() must leave, so the checks cannot pass on old values.
  map.openedOnce = true;
  map.routeEnabled = false;
  map.load(); // no "hud/map/map.gobj" here
  EXPECT_EQ(map.window, nullptr);
  EXPECT_TRUE(map.routeEnabled);
  EXPECT_FALSE(map.openedOnce);
  press(KB_M); // nothing to open, nothing read through a stale pointer
  EXPECT_FALSE(map.isOpen());
}
} // namespace menu_screens_test
