// The game menu and its main menu window on the GUI's test frame: a data
// folder with the menu's text style, MENU and GAMETEXT texts of their own,
// and a save folder inside the test's folder. Profiles are folders made
// there; buttons are pressed as the GUI presses them (push, then a frame).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "application/mouse.h"
#include "application/state.h"
#include "file/fs.h"
#include "frame/device_data.h"
#include "frame/game_music.h"
#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/text_ds.h"
#include "objects/game_globals.h"
#include "sound/sound_volume.h"
#include "testing/gui_frame.h"
#include "ui/game_hud.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"
#include "vedrin_files.h"

using namespace MV;

namespace game_menu_test {
std::u16string U(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

// Distinct texts: MENU n reads "M<n>", GAMETEXT 24 "Quit?".
void LoadMenuTexts(const std::string& dir) {
  std::vector<VedrinTest::SubtitleRow> rows;
  // Categories are numbered in the order met: one row for each before MENU.
  for (Int c = 1; c < Localization::MENU; c++) {
    const Str name = Localization::speakerName(c);
    rows.push_back({U(name), u"1", {u"x"}});
    if (c == Localization::GAMETEXT) rows.push_back({U(name), u"24", {u"Quit?"}});
  }
  for (Int n = 1; n <= 70; n++) rows.push_back({U(Localization::speakerName(Localization::MENU)), U(S + n), {U(S + "M" + n)}});
  const std::string path = dir + "/texts.xml";
  ASSERT_TRUE(VedrinTest::LoadTexts(path, rows));
  ASSERT_EQ(U(MenuText(12)), u"M12");
}

class MenuTest : public MVTest::GuiFrame {
 protected:
  Str         savedFolder;
  std::string saves;
  State*      savedNext = StateNext;

  void prepareData(const std::string& dir) override {
    FCreateDirs(Str((dir + "/gui/text").c_str()));
    ASSERT_TRUE(TextDS().save(Str((dir + "/gui/text/menu.txds").c_str())));
  }
  void SetUp() override {
    GuiFrame::SetUp();
    GameGlobals& g = GetGameGlobals();
    savedFolder = g.saveFolder;
    saves = data.path() + "/docs/Vedrin/saves/";
    g.saveFolder = Str(saves.c_str());
    LoadMenuTexts(data.path());
  }
  void TearDown() override {
    GetGameGlobals().saveFolder = savedFolder;
    StateNext = savedNext;
    menu().open = false; // an open menu stops the game's frame and its lights' lightning
    ReleaseDeviceData(); // the menu's shade and the HUD's pictures, before the display goes
    GuiFrame::TearDown();
  }

  static GameMenu&       menu() { return GetGameMenu(); }
  static MainMenuWindow& win() { return GetGameMenu().mainWindow; }
  void profile(const std::string& name, Int files = 0, Bool autosave = false) {
    const std::string dir = saves + name;
    ASSERT_TRUE(FCreateDirs(Str(dir.c_str())) || FExistStd(Str(dir.c_str())));
    if (autosave) {
      ASSERT_TRUE(MVTest::WriteFile(dir + "/autosave.sav", "save"));
    }
    for (Int i = 0; i < files; i++) ASSERT_TRUE(MVTest::WriteFile(dir + "/Chapter " + std::to_string(i) + ".sav", "s"));
  }
  // The menu built and its first page made.
  void start() {
    ASSERT_TRUE(menu().load());
    menu().update();
  }
  // A press of a button: the GUI takes it (and runs its call) in one
  // update, the window polls it in the next.
  void press(MV::Button& b) {
    b.push();
    menu().update();
    menu().update();
  }
  void choose(const std::string& name) {
    start();
    for (MenuButton& b : win().slotButtons)
      if (U(b.text) == U(Str(name.c_str()))) press(b);
    ASSERT_TRUE(win().profileSelected) << name;
    menu().update(); // the main page
  }
};

// --- the menu itself ---

TEST_F(MenuTest, LoadOpensTheMainMenuWithItsRequestsCleared) {
  GameMenu& m = menu();
  m.loadName = "Chapter 01.sav";
  m.loadRequested = m.reinitRequested = m.inGame = true;
  start();
  EXPECT_TRUE(m.open);
  EXPECT_FALSE(m.inGame || m.loadRequested || m.reinitRequested);
  EXPECT_EQ(U(m.loadName), u"0");
  EXPECT_EQ(GetGameMusic().situation, 3);
  EXPECT_FALSE(m.loadWindow.visible() || m.caughtWindow.visible() || m.optionsWindow.visible());
  EXPECT_FLOAT_EQ(Gui.textStyles[8].scale.x, 0.07f) << "the menu's window text style and its overrides";
  EXPECT_EQ(Gui.textStyles[8].shadow, 200);
}

// Opaque up to column 15, falling by 3 a column to nothing at 100; every
// row alike.
TEST_F(MenuTest, TheShadeImageDarkensTheLeftColumns) {
  start();
  Image& img = menu().shadeImage;
  ASSERT_EQ(img.x(), 256);
  ASSERT_TRUE(img.lock(LOCK_READ));
  const struct {
    Int x, alpha;
  } cols[] = {{0, 255}, {15, 255}, {16, 252}, {50, 150}, {99, 3}, {100, 0}, {255, 0}};
  for (const auto& c : cols)
    for (Int y : {0, 128, 255}) {
      const Color p = img.color(c.x, y);
      EXPECT_EQ(Int(p.a), c.alpha) << c.x << ", " << y;
      EXPECT_EQ(Int(p.r) + p.g + p.b, 0);
    }
  img.unlock();
}

// Escape during play opens the pause menu and closes it again: the music
// goes back to what played before, the cursor hides again, and the HUD's
// journal notice makes way while the menu is open.
TEST_F(MenuTest, ToggleTwiceRestoresTheMusicTheCursorAndTheJournalNotice) {
  start();
  GameMenu& m = menu();
  m.show(false);
  GameHud& hud = GetGameHud();
  hud.journalNoticeVisible = true;
  hud.noteWindow.show();
  GetGameMusic().play(1);
  Ms.visible(false);
  m.toggle();
  EXPECT_TRUE(m.open);
  EXPECT_EQ(GetGameMusic().situation, 3);
  EXPECT_TRUE(Ms.visible());
  EXPECT_TRUE(win().visible());
  EXPECT_TRUE(hud.noteWindow.hidden());
  m.toggle();
  EXPECT_FALSE(m.open);
  EXPECT_EQ(GetGameMusic().situation, 1);
  EXPECT_FALSE(Ms.visible());
  EXPECT_TRUE(win().hidden());
  EXPECT_FALSE(hud.noteWindow.hidden());
  hud.journalNoticeVisible = false;
}

TEST_F(MenuTest, ClosingHidesEveryWindowAndFadingCancelsAPendingDeleteQuestion) {
  profile("Ana");
  choose("Ana");
  GameMenu& m = menu();
  m.optionsWindow.show();
  m.caughtWindow.show();
  m.show(false);
  EXPECT_TRUE(m.optionsWindow.hidden() && m.caughtWindow.hidden() && m.loadWindow.hidden());
  m.show(true);
  win().deletePending = true;
  m.update();
  ASSERT_TRUE(win().questionShown);
  m.fadeOutWindows();
  EXPECT_FALSE(win().questionShown || win().deletePending);
  EXPECT_FALSE(win().yesButton.is(GO_BUTTON) || win().noButton.is(GO_BUTTON));
  m.showCaughtWindow();
  EXPECT_TRUE(m.caughtWindow.visible()) << "fading in";
}

// A change of language rebuilds the windows only while the menu is open.
TEST_F(MenuTest, TextsAreRebuiltOnlyWhileTheMenuIsOpen) {
  profile("Ana");
  choose("Ana");
  GameMenu& m = menu();
  m.show(false);
  m.rebuildTexts();
  EXPECT_TRUE(m.optionsWindow.hidden());
  m.show(true);
  win().setMode(true);
  m.inGame = true;
  win().newGameButton.text = u"stale";
  m.rebuildTexts();
  EXPECT_TRUE(m.optionsWindow.visible()) << "recreated and faded in";
  EXPECT_EQ(U(win().newGameButton.text), u"M11") << "the pause menu's label again";
  EXPECT_TRUE(win().mainPageBuilt);
}

// --- the menu's buttons ---

// What the text draws of the last frame show: the colours used and the
// horizontal reach of the glyphs drawn in `color`.
struct LabelDraws {
  std::vector<Color> colors;
  Flt                minX = 1e9f, maxX = -1e9f;
};
LabelDraws Labels(const Color& color) {
  LabelDraws l;
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    if (b.type != VI_2D_FONT) continue;
    l.colors.push_back(b.color);
    if (b.color != color) continue;
    for (Int v = 0; v < b.vtxs(); v++) {
      l.minX = Min(l.minX, b.vtxAs<Vtx2DFont>(v).pos.x);
      l.maxX = Max(l.maxX, b.vtxAs<Vtx2DFont>(v).pos.x);
    }
  }
  return l;
}
bool Has(const LabelDraws& l, const Color& c) { return std::find(l.colors.begin(), l.colors.end(), c) != l.colors.end(); }

// The label alone, in its style's colour; dark while disabled, at the edge
// its alignment names; lit it turns orange with two fainter copies; black
// while held.
TEST_F(MenuTest, MenuButtonsDrawTheirLabelByState) {
  MV::Window w;
  w.create(Rect(-0.8f, -0.5f, 0.8f, 0.5f));
  Gui += w;
  MenuButton b;
  b.create(Rect(0.2f, -0.3f, 1.2f, -0.2f), u"Menu", 8, -1);
  w += b;
  const Color base = GetTextStyle(8).color, dark(15, 15, 15, 255), glow(255, 80, 50, 150), halo(255, 80, 50, 60);
  const Flt   left = b.screenPos().x, right = left + b.size().x;
  mouseTo(Vec2(-1.2f, 0.9f));
  frame();
  LabelDraws l = Labels(base);
  EXPECT_FALSE(Has(l, halo) || Has(l, glow));
  EXPECT_NEAR(l.minX, left, 0.01f) << "left-aligned";
  b.align = 1;
  frame();
  EXPECT_NEAR(Labels(base).maxX, right, 0.01f) << "right-aligned";
  b.align = 0;
  frame();
  l = Labels(base);
  EXPECT_NEAR((l.minX + l.maxX) / 2, (left + right) / 2, 0.01f) << "centred";
  b.disabled(true);
  frame();
  EXPECT_TRUE(Has(Labels(dark), dark));
  EXPECT_FALSE(Has(Labels(dark), base));
  b.disabled(false);
  mouseTo(Vec2((left + right) / 2, b.screenPos().y - b.size().y / 2));
  frames(10);
  EXPECT_FLOAT_EQ(b.lit(), 1);
  l = Labels(glow);
  EXPECT_TRUE(Has(l, glow) && Has(l, halo));
  EXPECT_EQ(std::count(l.colors.begin(), l.colors.end(), halo), 2);
  b.mode = BUTTON_TOGGLE; // stays pressed through the frame's update
  b.on = true;
  frame();
  EXPECT_TRUE(Has(Labels(BLACK), BLACK));
  b.del();
  w.del();
}

// --- profiles ---

// The listing is sorted without case: the first three folders get slots;
// files and names that are not one path component are no profiles.
TEST_F(MenuTest, FourProfilesGiveThreeSlotsAndNoNewProfileSlot) {
  for (const char* name : {"delta", "Alpha", "charlie", "bravo"}) profile(name);
  ASSERT_TRUE(MVTest::WriteFile(saves + "notes.txt", "not a profile"));
  // A name the system allows but the engine reads as two path components.
  std::filesystem::create_directory(saves + "a\\b");
  start();
  const char16_t* want[] = {u"Alpha", u"bravo", u"charlie"};
  for (Int i = 0; i < 3; i++) {
    EXPECT_EQ(U(win().slotButtons[i].text), want[i]);
    EXPECT_EQ(win().slotButtons[i].mode, BUTTON_TOGGLE);
  }
  EXPECT_EQ(win().profileNames.elms(), 4);
}

TEST_F(MenuTest, EmptySlotsOfferANewProfileAndTheEntryMakesItsFolder) {
  profile("Ana");
  start();
  EXPECT_EQ(U(win().slotButtons[0].text), u"Ana");
  EXPECT_EQ(U(win().slotButtons[1].text), u"M12");
  EXPECT_EQ(U(win().slotButtons[2].text), u"M12");
  press(win().slotButtons[2]);
  EXPECT_EQ(win().profileSlot, 2);
  EXPECT_FALSE(win().nameEntryWanted);
  ASSERT_TRUE(win().nameEntryActive);
  EXPECT_FALSE(win().slotButtons[0].is(GO_BUTTON)) << "the slots make way for the entry";
  EXPECT_EQ(win().nameLine.maxLength(), 12);
  // Held OK with nothing typed keeps the entry open.
  win().okButton.on = true;
  menu().update();
  EXPECT_TRUE(win().nameEntryActive);
  // Separators, dots and colons never reach the name.
  win().nameLine.set(u"../Bo b:\\9_");
  win().okButton.on = true;
  menu().update();
  EXPECT_FALSE(win().nameEntryActive);
  EXPECT_TRUE(win().profileSelected);
  EXPECT_EQ(U(win().profileName), u"Bo b9_");
  EXPECT_TRUE(MVTest::Exists(saves + "Bo b9_"));
}

// Without a save folder the entry makes it below the game's documents
// folder (the parent of "saves"), and the profile inside.
TEST_F(MenuTest, TheEntryMakesTheSaveFolderWhenThereIsNone) {
  start();
  ASSERT_FALSE(MVTest::Exists(saves));
  press(win().slotButtons[0]);
  win().nameLine.set(u"Eve");
  win().okButton.on = true;
  menu().update();
  EXPECT_TRUE(MVTest::Exists(data.path() + "/docs/Vedrin/saves/Eve"));
  EXPECT_FALSE(MVTest::Exists(data.path() + "/docs/Vedrin/save"));
}

// --- the main page ---

TEST_F(MenuTest, TheAutosaveAndTheFileCountEnableTheButtons) {
  const struct {
    Bool autosave;
    Int  chapters;
    Bool extras;
  } cases[] = {{false, 0, false}, {true, 0, false}, {true, 19, false}, {true, 20, true}, {false, 21, true}};
  Int n = 0;
  for (const auto& c : cases) {
    const std::string name = "P" + std::to_string(n++);
    profile(name, c.chapters, c.autosave);
    choose(name);
    const Int files = c.chapters + (c.autosave ? 1 : 0);
    EXPECT_EQ(!win().continueButton.disabled(), c.autosave) << files;
    EXPECT_EQ(!win().newGameButton.disabled(), !c.autosave) << files;
    EXPECT_EQ(!win().extrasButton.disabled(), c.extras) << files << " files";
    EXPECT_EQ(win().continueButton.align, -1);
    EXPECT_EQ(U(win().profileText.text), U(S + "M4\n\n         " + name.c_str()));
    FDelDirs(Str((saves + name).c_str()));
  }
}

TEST_F(MenuTest, ThePauseModeChangesTheNewGameButtonAndTheProfileButtons) {
  profile("Ana");
  choose("Ana");
  MainMenuWindow& w = win();
  w.setMode(true);
  EXPECT_EQ(U(w.newGameButton.text), u"M11");
  EXPECT_FALSE(w.continueButton.disabled() || w.newGameButton.disabled());
  EXPECT_TRUE(w.deleteProfileButton.disabled() && w.changeProfileButton.disabled());
  EXPECT_EQ(GetGameMusic().situation, 0);
  w.setMode(false);
  EXPECT_EQ(U(w.newGameButton.text), u"M12");
  EXPECT_TRUE(w.continueButton.disabled()) << "no autosave";
  EXPECT_FALSE(w.deleteProfileButton.disabled() || w.changeProfileButton.disabled());
  EXPECT_EQ(GetGameMusic().situation, 3);
}

// Pause menu: New game goes back to the main menu; Continue resumes. Main
// menu: New game starts play in the main world.
TEST_F(MenuTest, NewGameAndContinueInBothModes) {
  profile("Ana");
  choose("Ana");
  GameMenu& m = menu();
  press(win().newGameButton);
  EXPECT_TRUE(m.inGame && win().pauseMode);
  EXPECT_FALSE(m.open);
  EXPECT_EQ(U(m.worldName), u"world");
  EXPECT_EQ(SoundVolume.fx(), 0);
  EXPECT_EQ(StateNext, &StateGameplay);
  StateNext = nullptr;
  m.show(true);
  press(win().continueButton);
  EXPECT_FALSE(m.open || m.loadRequested);
  EXPECT_EQ(StateNext, &StateGameplay);
  StateNext = nullptr;
  m.show(true);
  press(win().newGameButton);
  EXPECT_TRUE(m.reinitRequested);
  EXPECT_EQ(StateNext, &StateMainMenu);
}

// The buttons that open another window fade the others out first; the
// extras also choose the extra level's world.
TEST_F(MenuTest, ButtonsOpenTheirWindows) {
  profile("Ana", 20, true);
  choose("Ana");
  GameMenu& m = menu();
  press(win().optionsButton);
  EXPECT_TRUE(m.optionsWindow.visible());
  press(win().extrasButton);
  EXPECT_EQ(m.optionsWindow.fadeState, 2) << "fading out";
  EXPECT_TRUE(m.extrasWindow.visible());
  EXPECT_EQ(U(m.worldName), u"extra");
  press(win().continueButton);
  EXPECT_EQ(m.extrasWindow.fadeState, 2);
  EXPECT_TRUE(m.loadWindow.visible()) << "the main menu's Continue lists the saves";
  EXPECT_TRUE(m.open);
  EXPECT_EQ(StateNext, savedNext);
}

// --- the questions ---

// Both questions share the panel: No to the delete question cancels it and
// the quit question asked meanwhile comes next; its No clears its request.
TEST_F(MenuTest, NoCancelsTheQuestionsInTurnAndYesToQuitEndsTheProgram) {
  profile("Ana");
  choose("Ana");
  MainMenuWindow& w = win();
  press(w.deleteProfileButton);
  EXPECT_TRUE(w.deletePending && w.questionShown);
  EXPECT_EQ(U(w.questionText.text), u"M8 M4 Ana\n\n\nM13");
  press(w.quitButton);
  EXPECT_TRUE(w.quitPending);
  press(w.noButton);
  EXPECT_FALSE(w.deletePending);
  EXPECT_TRUE(MVTest::Exists(saves + "Ana"));
  EXPECT_TRUE(w.questionShown && w.quitPending);
  EXPECT_EQ(U(w.questionText.text), u"Quit?");
  press(w.noButton);
  EXPECT_FALSE(w.deletePending || w.quitPending || w.questionShown);
  EXPECT_TRUE(w.profileSelected);
  press(w.quitButton);
  EXPECT_EQ(U(w.questionText.text), u"Quit?");
  press(w.yesButton);
  EXPECT_EQ(StateNext, &StateExit);
}

// Yes deletes the profile and goes back to the profile page; a profile that
// is a link goes as a link, its target stays whole.
TEST_F(MenuTest, DeletingAProfileThatIsALinkLeavesItsTargetAlone) {
  const std::string target = data.path() + "/elsewhere";
  ASSERT_TRUE(FCreateDirs(Str(target.c_str())));
  ASSERT_TRUE(MVTest::WriteFile(target + "/keep.txt", "precious"));
  ASSERT_TRUE(FCreateDirs(Str(saves.c_str())));
  ASSERT_EQ(symlink(target.c_str(), (saves + "Linked").c_str()), 0);
  profile("Ana", 2, true);
  for (const char* name : {"Linked", "Ana"}) {
    choose(name);
    press(win().deleteProfileButton);
    press(win().yesButton);
    EXPECT_FALSE(win().profileSelected || win().deletePending || win().questionShown) << name;
    EXPECT_EQ(win().profileSlot, 0);
    EXPECT_FALSE(MVTest::Exists(saves + name)) << name;
  }
  EXPECT_EQ(MVTest::ReadFile(target + "/keep.txt"), "precious");
  menu().update();
  EXPECT_TRUE(win().profilePageBuilt);
  EXPECT_EQ(U(win().slotButtons[0].text), u"M12");
}

TEST_F(MenuTest, ChangeProfileGoesBackToTheProfilePage) {
  profile("Ana");
  profile("Bo");
  choose("Bo");
  EXPECT_EQ(win().profileSlot, 1);
  press(win().changeProfileButton);
  EXPECT_FALSE(win().profileSelected || win().mainPageBuilt);
  menu().update();
  EXPECT_EQ(U(win().slotButtons[1].text), u"Bo");
}
} // namespace game_menu_test
