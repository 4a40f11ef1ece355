// The journal on the GUI's test frame, built from the generator's design (or
// the design with some widgets left out): its saved record, the profile
// raises and pages, the chores' lines and marks, and the buttons' colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit/gui/gui_objs2.h"
#include "file/file.h"
#include "file/fs.h"
#include "frame/device_data.h"
#include "frame/localization.h"
#include "gui/gui_objs.h"
#include "journal_design.h"
#include "objects/chores.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "testing/gui_frame.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"
#include "ui/menu_windows.h"
#include "vedrin_files.h"

using namespace MV;

namespace journal_test {
std::u16string U(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

// Categories are numbered in the order met, so every category up to the
// profiles' hints gets a row: Mary (1) and Gene (3) speak, MENU n reads
// "M<n>", day 3's title "Day three", profile 2's hints (category 48) "H0".."H4".
void LoadJournalTexts(const std::string& dir) {
  std::vector<VedrinTest::SubtitleRow> rows;
  for (Int c = 1; c <= Localization::STORY + 2; c++) {
    const std::u16string name = c < 48 ? U(Localization::speakerName(c)) : u"Profile2";
    if (c == Localization::MENU) {
      for (Int n = 1; n <= 70; n++) rows.push_back({name, U(S + n), {U(S + "M" + n)}});
    } else if (c == Localization::DAYTITLE) {
      rows.push_back({name, u"3", {u"Day", u"three"}});
    } else if (c == Localization::STORY + 2) {
      for (Int h = 0; h < 5; h++) rows.push_back({name, U(S + h), {U(S + "H" + h)}});
    } else {
      rows.push_back({name, u"1", {U(S + "line" + c)}});
    }
  }
  const std::string path = dir + "/texts.xml";
  ASSERT_TRUE(VedrinTest::LoadTexts(path, rows));
  ASSERT_EQ(U(MenuText(52)), u"M52");
}

// The design and the region's two arrow pictures.
bool WriteDesign(const std::string& dir, const std::vector<std::u16string>& leaveOut) {
  Image arrow;
  if (!arrow.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1)) return false;
  FCreateDirs(Str((dir + "/data/hud/map").c_str()));
  for (const char* name : {"/data/hud/map/arrow_up.gfx", "/data/hud/map/arrow_down.gfx"})
    if (!arrow.save(Str((dir + name).c_str()))) return false;
  Edit::GuiObjs2 objs;
  MVGameData::BuildJournalDesign(objs, leaveOut);
  FCreateDirs(Str((dir + "/gui/progress").c_str()));
  File f;
  if (!f.writeTry(Str((dir + "/" + MVGameData::JOURNAL_DESIGN).c_str()))) return false;
  objs.save(f);
  return f.close();
}

class JournalTest : public MVTest::GuiFrame {
 protected:
  Journal&   j = GetJournal();
  ItemObject item; // the HUD's journal notice needs something in the inventory

  virtual std::vector<std::u16string> leftOut() const { return {}; }
  void prepareData(const std::string& dir) override { ASSERT_TRUE(WriteDesign(dir, leftOut())); }
  void SetUp() override {
    GuiFrame::SetUp();
    LoadJournalTexts(data.path());
    Localization& loc = GetLocalization();
    loc.clearHistory();
    loc.lastBoardTip.clear();
    GetWorldTime().day = 3;
    GetChores() = Chores();
    GetGameHud().journalNoticeVisible = false;
    GetInventory().items.New().set(&item);
    j.reset();
    j.owned = false;
    j.newMark = false;
    j.lastRaised = 0;
    j.tipText.clear();
    j.create();
  }
  void TearDown() override {
    j.reset();
    j.owned = false;
    j.hide();
    FDel(Str((data.path() + "/" + MVGameData::JOURNAL_DESIGN).c_str()));
    j.create(); // no design any more: the journal lets go of its widgets
    GetWorldTime().day = 0;
    GetLocalization().clearHistory();
    GetGameHud().journalNoticeVisible = false;
    GetInventory().items.clear();
    ReleaseDeviceData();
    GuiFrame::TearDown();
  }

  Text*     text(const char16_t* name) const { return j.objects->findText(name); }
  std::u16string shown(const char16_t* name) const { return U(text(name)->text); }
  // The button pressed as the GUI presses it, then the journal's update.
  void press(MV::Button& b) {
    b.push();
    frame();
    j.update();
  }
};

TEST_F(JournalTest, CreateFillsTheDesign) {
  ASSERT_NE(j.window, nullptr);
  EXPECT_FALSE(j.visible()) << "the notebook opens it";
  EXPECT_EQ(U(j.profileNames[1]), u"Mary");
  EXPECT_EQ(U(j.profileNames[19]), u"Charles");
  EXPECT_TRUE(!j.profileNames[0].is() && !j.profileNames[20].is());
  EXPECT_TRUE(j.objects->findWindow(u"profilewindow")->hidden());
  EXPECT_EQ(shown(u"hint4"), u"...");
  const std::pair<const char16_t*, const char16_t*> TEXTS[] = {
      {u"chapter", u"M52 3"}, {u"dayTitle", u"Day three"}, {u"behaText", u"M53"}, {u"choreStatus", u"0%"},
      {u"Title1", u"M56"},    {u"Title2", u"M54"},         {u"choreTitle", u"M59"}, {u"chore8", u"M68"},
      {u"Back", u"M31"}};
  for (const auto& [name, want] : TEXTS) EXPECT_EQ(shown(name), want);
  EXPECT_TRUE(text(u"chore0")->hidden());
  EXPECT_TRUE(text(u"Back")->hidden());
  EXPECT_EQ(j.choreTexts[9], nullptr);
  EXPECT_EQ(j.choreDoneImages[9], nullptr);
  EXPECT_TRUE(j.choreDoneImages[8] && j.choreDoneImages[8]->hidden());
  // The profile buttons are copies on the window; the design's are gone.
  EXPECT_EQ(j.profileButtons[5].parent(), j.window);
  EXPECT_EQ(U(j.profileButtons[5].text), u"btn05");
  EXPECT_EQ(U(j.profileButtons[12].text), u"btn12");
  EXPECT_TRUE(j.profileButtons[5].hidden());
  EXPECT_EQ(j.objects->findButton(u"btn05")->parent(), nullptr);
  EXPECT_EQ(j.backButton.parent(), j.objects->findWindow(u"profilewindow"));
  const Region* r = j.objects->findRegion(u"Region");
  ASSERT_NE(r, nullptr);
  for (Int b : {SlideBar::LOW, SlideBar::HIGH}) {
    const Image* arrow = r->slidebar[1].button[b].image();
    ASSERT_NE(arrow, nullptr) << b;
    EXPECT_EQ(U(Str(_Images.name(arrow))), b == SlideBar::LOW ? u"data/hud/map/arrow_up.gfx" : u"data/hud/map/arrow_down.gfx");
  }
}

// Every widget of the design hangs in the notebook's window, so that the
// closed journal shows none of them (a design whose widgets lost their
// parents left its region, a white box, and its texts on every screen).
TEST_F(JournalTest, TheDesignsWidgetsAllLieInTheClosedNotebook) {
  ASSERT_NE(j.window, nullptr);
  const GuiObjs& o = *j.objects;
  const GuiObj*  front = o.findWindow(u"frontwindow");
  const GuiObj*  region = o.findRegion(u"Region");
  ASSERT_TRUE(front && region);
  EXPECT_EQ(front->parent(), j.window);
  EXPECT_EQ(region->parent(), front);
  EXPECT_EQ(text(u"Journal")->parent(), region);
  const GuiObj* widgets[] = {region,           text(u"Title1"),          text(u"chapter"), text(u"hint0"),
                             text(u"Back"),    o.findImage(u"choreDone0"), o.findProgress(u"choreProg"),
                             o.findWindow(u"profilewindow")};
  for (const GuiObj* w : widgets) {
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(j.window->contains(w));
  }
  EXPECT_TRUE(j.window->hidden());
}

TEST_F(JournalTest, TheRecordRoundTripRestoresTheButtonsAndTheChoreMarks) {
  j.setProfileProgress(2, 2, false);
  j.setProfileProgress(9, 4, false);
  EXPECT_TRUE(j.unlockClue(0));
  j.completeClue(3);
  GetLocalization().history.New() = {1, 1};
  GetLocalization().history.New() = {3, 1};
  j.tipText = "tip";
  File f;
  f.writeMem();
  j.save(f);
  // The engine string of a plain ASCII text: its count, then 8-bit characters.
  EXPECT_EQ(f.size(), 21 * 4 + 21 * 4 + 10 * 4 + 4 + 2 * 8 + 4 + 3);

  j.reset();
  j.tipText.clear();
  GetLocalization().clearHistory();
  j.create(); // a fresh design: nothing shown
  f.pos(0);
  ASSERT_TRUE(j.load(f));
  EXPECT_EQ(j.profileLevel[2], 2);
  EXPECT_EQ(GetProfileProgress(9), 1.0f);
  EXPECT_EQ(U(j.tipText), u"tip");
  ASSERT_EQ(GetLocalization().history.elms(), 2);
  EXPECT_EQ(GetLocalization().history[1].category, 3);
  // The design has buttons for the named profiles 1..19 only.
  EXPECT_TRUE(!j.profileButtons[0].parent() && !j.profileButtons[20].parent());
  for (Int i = 1; i < Journal::PROFILES - 1; i++) EXPECT_EQ(j.profileButtons[i].visible(), i == 2 || i == 9) << i;
  for (Int k = 0; k < 9; k++) {
    EXPECT_EQ(j.choreTexts[k]->visible(), k == 0 || k == 3) << k;
    EXPECT_EQ(j.choreDoneImages[k]->visible(), k == 3) << k;
  }
}

TEST_F(JournalTest, ADamagedRecordFailsAndChangesNothing) {
  j.setProfileProgress(4, 1, false);
  GetLocalization().history.New() = {1, 1};
  File good;
  good.writeMem();
  j.save(good);
  const Int size = Int(good.size());
  std::string bytes(size_t(size), '\0');
  good.pos(0);
  good.get(bytes.data(), size);
  j.reset();
  const auto load = [&](const std::string& b) {
    File f;
    f.writeMem();
    f.put(b.data(), Int(b.size()));
    f.pos(0);
    return j.load(f);
  };
  for (Int n = 0; n < size; n++) EXPECT_FALSE(load(bytes.substr(0, size_t(n)))) << n << " bytes";
  // The history count at byte 208: negative, and far beyond the bytes left.
  for (Int count : {-1, 0x7fffffff, 3}) {
    std::string b = bytes;
    memcpy(b.data() + 208, &count, 4);
    EXPECT_FALSE(load(b)) << count;
  }
  EXPECT_EQ(j.profileLevel[4], 0) << "nothing applied";
  EXPECT_TRUE(load(bytes));
  EXPECT_EQ(j.profileLevel[4], 1);
}

TEST_F(JournalTest, RaisingAProfile) {
  struct Case {
    const char* what;
    Bool        owned;
    Flt         before, level;
    Bool        raised, notice;
  } CASES[] = {
      {"before the notebook: silent, the button shown", false, 0, 2, true, false},
      {"owned: announced", true, 1, 2, true, true},
      {"the same level: nothing", true, 2, 2, false, false},
      {"a lower level: nothing", true, 3, 1, false, false},
  };
  for (const Case& c : CASES) {
    j.reset();
    j.profileButtons[6].hide();
    j.profileButtons[6].isNew = false;
    j.lastRaised = 0;
    if (c.before > 0) j.setProfileProgress(6, c.before, false);
    j.profileButtons[6].isNew = false;
    j.lastRaised = 0;
    GetGameHud().journalNoticeVisible = false;
    j.owned = c.owned;
    SetProfileProgress(6, c.level, true);
    EXPECT_EQ(j.lastRaised, c.raised ? 6 : 0) << c.what;
    EXPECT_EQ(j.profileButtons[6].isNew, c.raised) << c.what;
    EXPECT_EQ(j.profileLevel[6], Int(c.raised ? c.level : c.before)) << c.what;
    EXPECT_EQ(GetProfileProgress(6), (c.raised ? c.level : c.before) * 0.25f) << c.what;
    EXPECT_EQ(GetGameHud().journalNoticeVisible, c.notice) << c.what;
    EXPECT_EQ(j.profileButtons[6].visible(), c.raised || c.before > 0) << c.what;
  }
  // Profiles outside 0..20 are ignored.
  SetProfileProgress(21, 4, true);
  SetProfileProgress(-1, 4, true);
  EXPECT_EQ(GetProfileProgress(21), 0);
  EXPECT_EQ(GetProfileProgress(-1), 0);
}

TEST_F(JournalTest, AProfileAtLevelTwoShowsThreeHints) {
  j.setProfileProgress(2, 2, false);
  j.show();
  press(j.profileButtons[2]);
  EXPECT_TRUE(j.profilePageOpen);
  EXPECT_FALSE(j.profileButtons[2].isNew);
  EXPECT_EQ(j.lastRaised, 0);
  EXPECT_TRUE(j.objects->findWindow(u"profilewindow")->visible());
  EXPECT_TRUE(j.objects->findWindow(u"frontwindow")->hidden());
  EXPECT_TRUE(j.backButton.visible());
  EXPECT_TRUE(text(u"Back")->visible());
  for (Int h = 0; h < 5; h++) {
    EXPECT_EQ(text(Str(S + "hint" + h))->visible(), h <= 2) << h;
    if (h <= 2) {
      EXPECT_EQ(U(j.hintLines[h]), U(S + "H" + h));
    }
  }
  // Back to the front page.
  press(j.backButton);
  EXPECT_FALSE(j.profilePageOpen);
  EXPECT_TRUE(j.backButton.hidden());
  EXPECT_TRUE(text(u"Back")->hidden());
  EXPECT_TRUE(j.objects->findWindow(u"frontwindow")->visible());
  EXPECT_TRUE(j.objects->findWindow(u"profilewindow")->hidden());
}

// Through the GUI's own mouse: the page's label "Back" lies on the back
// button, above it, so it is what the mouse finds there; a click on it goes
// back all the same, and no profile button lies under the label.
TEST_F(JournalTest, TheBackLabelLiesOnItsButtonAndAClickThereGoesBack) {
  j.setProfileProgress(1, 1, false);
  j.setProfileProgress(2, 2, false);
  j.show();
  press(j.profileButtons[2]);
  ASSERT_TRUE(j.profilePageOpen);
  frame();
  const Text* label = text(u"Back");
  ASSERT_TRUE(label->visible());
  EXPECT_EQ(label->parent(), j.backButton.parent());
  const auto centre = [](const GuiObj& o) { return o.screenPos() + Vec2(o.size().x / 2, -o.size().y / 2); };
  const Vec2 at = centre(j.backButton);
  EXPECT_LT((centre(*label) - at).length(), 1e-4f) << "the label on its button";
  EXPECT_EQ(Gui.objAtPos(at), label);
  EXPECT_EQ(Gui.objAtPos(centre(j.profileButtons[1])), &j.profileButtons[1]);
  mouseTo(at);
  frame();
  button(0, true);
  frame();
  button(0, false);
  frame();
  j.update();
  EXPECT_FALSE(j.profilePageOpen);
  EXPECT_TRUE(j.objects->findWindow(u"frontwindow")->visible());
  EXPECT_TRUE(j.backButton.hidden());
  EXPECT_TRUE(label->hidden());
  // A press begun elsewhere and released on the label is no click.
  press(j.profileButtons[2]);
  frame();
  mouseTo(centre(j.profileButtons[1]));
  frame();
  button(0, true);
  frame();
  mouseTo(at);
  frame();
  button(0, false);
  frame();
  j.update();
  EXPECT_TRUE(j.profilePageOpen);
}

TEST_F(JournalTest, AProfileWithoutHintTextsShowsEmptyHints) {
  j.setProfileProgress(7, 1, false);
  j.openProfile(7);
  EXPECT_TRUE(!j.hintLines[0].is() && !j.hintLines[1].is());
  EXPECT_TRUE(text(u"hint1")->visible());
  EXPECT_EQ(shown(u"hint1"), u"");
  j.openProfile(40); // ignored
}

TEST_F(JournalTest, TheFrontPageListsTheLinesNewestFirstWithTheirSpeakers) {
  Localization& loc = GetLocalization();
  loc.history.New() = {1, 1};
  loc.history.New() = {3, 1};
  j.create();
  EXPECT_EQ(shown(u"Journal"), u"line3\n\nline1\n\n") << "create: without the speakers";
  EXPECT_TRUE(j.objects->findImage(u"OuijiJournal")->hidden());
  GetChores().progress = 0.257f;
  GetWorldTime().day = 4;
  j.openPage();
  EXPECT_EQ(shown(u"Journal"), u"Gene: line3\n\nMary: line1\n\n");
  EXPECT_EQ(shown(u"choreStatus"), u"25%");
  EXPECT_EQ(shown(u"chapter"), u"M52 4");
  EXPECT_TRUE(j.objects->findImage(u"OuijiJournal")->hidden()) << "no riddle seen";
  loc.lastBoardTip = "Under the mat";
  j.openPage();
  EXPECT_TRUE(j.objects->findImage(u"OuijiJournal")->visible());
  EXPECT_EQ(shown(u"Riddle"), u"Under the mat");
}

TEST_F(JournalTest, CluesAndTheNewMark) {
  EXPECT_TRUE(j.unlockClue(4));
  EXPECT_EQ(j.choreState[4], 1);
  EXPECT_TRUE(j.choreTexts[4]->visible());
  EXPECT_TRUE(GetGameHud().journalNoticeVisible);
  EXPECT_FALSE(GetGameHud().journalNoticeNew);
  EXPECT_FALSE(j.unlockClue(4)) << "already announced";
  j.completeClue(4);
  EXPECT_EQ(j.choreState[4], 2);
  EXPECT_TRUE(j.choreDoneImages[4]->visible());
  EXPECT_FALSE(j.unlockClue(10));
  j.completeClue(-1);
  // The mark only once the notebook is owned; the update pulses the bar.
  j.markNew();
  EXPECT_FALSE(j.newMark);
  j.owned = true;
  j.markNew();
  EXPECT_TRUE(j.newMark);
  GetChores().completed = 2;
  GetChores().progress = 0.5f;
  j.update();
  EXPECT_EQ(j.choreProgress->progress, 0.5f);
  EXPECT_EQ(j.rewardImages[1]->color, WHITE);
  EXPECT_EQ(j.rewardImages[2]->color, Color(0, 0, 255, 50));
  j.clearNewMark();
  EXPECT_FALSE(j.newMark);
}

TEST(ProgressButtonColour, ByLitNewsAndTime) {
  struct Case {
    Flt   lit;
    Bool  isNew;
    Flt   time;
    Color want;
  } CASES[] = {
      {0.9f, false, 0, Color(200, 100, 50, 255)}, {0.8f, false, 0, WHITE},
      {0, true, 0, Color(255, 0, 0, 255)},         {0.9f, true, 0.25f, Color(255, 127, 127, 255)},
      {0, true, 0.5f, Color(255, 0, 0, 255)},      {0, true, 1.125f, Color(255, 63, 63, 255)},
  };
  for (const Case& c : CASES) EXPECT_EQ(ProgressButton::LabelColor(c.lit, c.isNew, c.time), c.want) << c.lit << c.time;
}

// The design without the last chore's line and mark, the region and the
// progress bar: the journal skips them and keeps the values.
class JournalPartTest : public JournalTest {
  std::vector<std::u16string> leftOut() const override {
    return {u"chore8", u"choreDone8", u"Region", u"choreProg", u"Riddle", u"back"};
  }
};

TEST_F(JournalPartTest, MissingWidgetsAreSkipped) {
  EXPECT_EQ(j.choreTexts[8], nullptr);
  EXPECT_TRUE(j.unlockClue(8));
  EXPECT_EQ(j.choreState[8], 1);
  EXPECT_FALSE(j.unlockClue(8));
  j.completeClue(8);
  EXPECT_EQ(j.choreState[8], 2);
  j.owned = true;
  j.markNew();
  j.update();
  j.openPage();
  j.openProfile(2);
  j.refresh();
  EXPECT_EQ(j.backButton.parent(), nullptr) << "no copy placed";
  EXPECT_EQ(j.choreState[8], 2);
}

TEST_F(JournalPartTest, WithoutADesignTheJournalStaysEmptyButWorks) {
  j.objects->del();
  FDel(Str((data.path() + "/" + MVGameData::JOURNAL_DESIGN).c_str()));
  j.create();
  EXPECT_EQ(j.window, nullptr);
  j.show();
  EXPECT_TRUE(j.visible());
  j.hide();
  EXPECT_FALSE(j.visible());
  EXPECT_TRUE(j.unlockClue(0));
  SetProfileProgress(3, 1, false);
  EXPECT_EQ(GetProfileProgress(3), 0.25f);
  j.update();
  j.openPage();
}
} // namespace journal_test
