// The options window and the key-binding window on the GUI's test frame:
// the rows and the values they start from, apply (what reaches
// "config.txt" and the game), back and reopen, the wait for a key with the
// inputs it takes and ignores, and "input.txt" saved and read back. The
// texts are the test's own in three languages; the save folder lies in the
// test's working folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "application/kb_codes.h"
#include "cutscenes/camera_control.h"
#include "edit/gui/gui_objs2.h"
#include "file/file.h"
#include "file/fs.h"
#include "frame/device_data.h"
#include "frame/game_music.h"
#include "frame/game_settings.h"
#include "frame/localization.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/list.h"
#include "gui/text_ds.h"
#include "objects/game_globals.h"
#include "platform/file_handle.h"
#include "player/day_progress.h"
#include "testing/gui_frame.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"
#include "vedrin_files.h"

using namespace MV;

namespace options_window_test {
std::u16string U(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The subtitles of one language: a row for every category before MENU (they
// are numbered in the order met), then MENU n reading prefix + n.
std::vector<VedrinTest::SubtitleRow> MenuRows(const std::string& prefix) {
  std::vector<VedrinTest::SubtitleRow> rows;
  for (Int c = 1; c < Localization::MENU; c++) rows.push_back({U(Localization::speakerName(c)), u"1", {u"x"}});
  for (Int n = 1; n <= 71; n++)
    rows.push_back({U(Localization::speakerName(Localization::MENU)), U(S + n), {U(prefix + std::to_string(n))}});
  return rows;
}

class OptionsTest : public MVTest::GuiFrame {
 protected:
  VedrinTest::GameFolder folder; // the working folder: texts, key names, the save folder
  Str                    savedFolder = GetGameGlobals().saveFolder;
  struct {
    Bool soundOn = true, musicOn = true;
    Flt  soundVolume = 0.5f, musicVolume = 0.2f;
  } savedMusic;

  virtual bool withDesign() const { return true; }
  void prepareData(const std::string& dir) override {
    FCreateDirs(Str((dir + "/gui/text").c_str()));
    ASSERT_TRUE(TextDS().save(Str((dir + "/gui/text/menu.txds").c_str())));
    // The options' skin: tiny pictures.
    Image img;
    ASSERT_TRUE(img.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    for (const char* name : {"button", "checkbox1", "checkbox2"})
      ASSERT_TRUE(img.save(Str((dir + "/gui/text/" + name + ".gfx").c_str())));
    if (!withDesign()) return;
    Edit::GuiObjs2 objs;
    MV::Window&    panel = static_cast<MV::Window&>(*objs.New(GO_WINDOW));
    panel.create(Rect(-0.6f, -0.9f, 0.6f, 0.6f), u"").barVisible(false);
    objs.named(&panel)->setName(u"menuwin");
    FCreateDirs(Str((dir + "/hud/menu").c_str()));
    File f;
    ASSERT_TRUE(f.writeTry(Str((dir + "/hud/menu/menuwindow.gobj").c_str())));
    objs.save(f);
    ASSERT_TRUE(f.close());
  }
  void SetUp() override {
    GuiFrame::SetUp();
    for (const char* lang : {"en", "de", "fr"})
      ASSERT_TRUE(VedrinTest::WriteSubtitles(folder.path(std::string("data/localization/subtitles_") + lang + ".xml"),
                                             MenuRows(std::string(lang == std::string("en") ? "M" : lang))));
    ASSERT_TRUE(VedrinTest::WriteText16(folder.path("data/localization/keycodes_en.txt"),
                                        {u"W = \"Key W\"", u"A = \"Key A\"", u"Mouse1 = \"Left\""}));
    language("en");
    GetGameGlobals().saveFolder = Str(folder.path("saves/").c_str());
    GetGameSettings().reset();
    CurrentResolution = ScreenResolutions()[0];
    GameMusic& music = GetGameMusic();
    savedMusic = {music.soundOn, music.musicOn, music.soundVolume, music.musicVolume};
    music.soundOn = music.musicOn = true;
    music.soundVolume = 0.5f;
    music.musicVolume = 0.2f;
    CameraControl& cam = GetCameraControl();
    cam.invertMouse = -1;
    cam.sensitivity = 0.5f;
    GetGameMenu().optionsWindow.detailLevel = 2;
    ASSERT_TRUE(GetGameMenu().load());
  }
  void TearDown() override {
    // The game's music keeps the switches and volumes the menu wrote: a
    // sound left off would silence every later test's game frames.
    GameMusic& music = GetGameMusic();
    music.soundOn = savedMusic.soundOn;
    music.musicOn = savedMusic.musicOn;
    music.soundVolume = savedMusic.soundVolume;
    music.musicVolume = savedMusic.musicVolume;
    GetGameGlobals().saveFolder = savedFolder;
    GetGameSettings().reset();
    GetCameraControl().invertMouse = 0;
    GetDayProgress().tutorialHints = true;
    GetGameMenu().open = false; // an open menu stops the game's frame and its lights' lightning
    VedrinTest::ClearTexts();
    ReleaseDeviceData();
    GuiFrame::TearDown();
  }

  void language(const char* code) {
    ASSERT_TRUE(VedrinTest::WriteText16(folder.path("data/localization/lang.ini"),
                                        {u"[Language]", U(std::string("lang= ") + code)}));
    ASSERT_TRUE(GetLocalization().load());
  }
  static OptionsWindow&    opt() { return GetGameMenu().optionsWindow; }
  static KeyBindingWindow& keys() { return GetGameMenu().keyBindingWindow; }
  std::string              config() const { return folder.path("saves//config.txt"); }
  std::string              input() const { return folder.path("saves//input.txt"); }
  // One frame of the game's menu: the input read, then the menu's update
  // (the key-binding window's wait, then the GUI with its calls).
  static void step() {
    Frame(16);
    GetGameMenu().update();
  }
  // A button pressed as the GUI presses it: its call runs in that frame.
  static void press(MV::Button& b) {
    b.push();
    step();
  }
};

// --- the options window ---

TEST_F(OptionsTest, CreateBuildsTheRowsInTheDesignsPanel) {
  OptionsWindow& w = opt();
  EXPECT_TRUE(w.hidden()) << "the menu fades it in";
  EXPECT_EQ(w.parent(), Gui.desktop());
  EXPECT_EQ(w.flag & 1, 0);
  const Flt W = w.clientSize().x, G = 0.1f * W, H = 0.8f * W;
  EXPECT_FLOAT_EQ(W, 1.2f);
  EXPECT_EQ(U(w.titleText.text), u"M50");
  EXPECT_NEAR(w.titleText.rect.min.x, W / 2 - 0.2f, 1e-5f);
  EXPECT_NEAR(w.titleText.rect.max.y, -0.175f, 1e-5f);
  const struct {
    Text&         label;
    const char16_t* text;
    Flt           y;
    const GuiObj& control;
    Flt           width;
  } rows[] = {
      {w.resolutionLabel, u"M16", -0.25f, w.resolutionBox, 0.2f},  {w.detailLabel, u"M17", -0.31f, w.detailBox, 0.2f},
      {w.fullscreenLabel, u"M18", -0.37f, w.fullscreenBox, 0.04f}, {w.vsyncLabel, u"M69", -0.43f, w.vsyncBox, 0.04f},
      {w.soundLabel, u"M19", -0.67f, w.soundBox, 0.04f},           {w.soundVolumeLabel, u"M20", -0.73f, w.soundVolumeSlider, 0.2f},
      {w.musicLabel, u"M21", -0.79f, w.musicBox, 0.04f},           {w.musicVolumeLabel, u"M22", -0.85f, w.musicVolumeSlider, 0.2f},
      {w.invertLabel, u"M23", -0.97f, w.invertBox, 0.04f},         {w.sensitivityLabel, u"M24", -1.09f, w.sensitivitySlider, 0.2f},
      {w.languageLabel, u"M71", -1.21f, w.languageBox, 0.2f},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(U(r.label.text), r.text);
    EXPECT_EQ(r.label.parent(), &w);
    EXPECT_NEAR(r.label.rect.min.x, G, 1e-5f) << U(r.label.text).size();
    EXPECT_NEAR(r.label.rect.min.y, r.y, 1e-5f);
    EXPECT_EQ(r.label.rect.w(), 0) << "a text at a point";
    EXPECT_EQ(r.control.parent(), &w);
    EXPECT_NEAR(r.control.rect.min.x, H, 1e-5f);
    EXPECT_NEAR(r.control.rect.max.x, H + r.width, 1e-5f);
    EXPECT_NEAR(r.control.rect.min.y, r.y - 0.02f, 1e-5f);
    EXPECT_NEAR(r.control.rect.max.y, r.y + 0.02f, 1e-5f);
  }
  // The lists: resolutions through their text function, the detail and
  // language entries as they stand.
  ASSERT_EQ(Elms(w.resolutionBox), 16);
  EXPECT_EQ(U(w.resolutionBox.textOf(0, 3)), u"1920 x 1080");
  EXPECT_EQ(U(w.resolutionBox.textOf(5, 3)), u"1280 x 720");
  EXPECT_EQ(U(ResolutionText(VecI2(1600, 900))), u"1600 x 900");
  EXPECT_EQ(U(w.resolutionBox.menu.list.column(0)->button.text), u"Function");
  const char16_t* details[] = {u"Alacsony ", u"Közepes", u"Magas", u"Legjobb    "};
  ASSERT_EQ(Elms(w.detailBox), 4);
  for (Int i = 0; i < 4; i++) EXPECT_EQ(U(w.detailBox.textOf(i, 3)), details[i]);
  ASSERT_EQ(Elms(w.languageBox), 2);
  EXPECT_EQ(U(w.languageBox.textOf(0, 3)), u"ENGLISH");
  EXPECT_EQ(U(w.languageBox.textOf(1, 3)), u"DEUTSCH");
  // The buttons: the key-binding button as wide as its label, at the right.
  const Flt L = 0.01f * 3; // "M34"
  EXPECT_EQ(U(w.controlsButton.text), u"M34");
  EXPECT_EQ(w.controlsButton.align, -1);
  EXPECT_NEAR((w.controlsButton.rect.min.x + w.controlsButton.rect.max.x) / 2, W - L - 0.03f * W, 1e-5f);
  EXPECT_NEAR(w.controlsButton.rect.w(), 1.75f * L, 1e-5f);
  EXPECT_NEAR(w.controlsButton.rect.min.y, -1.35f, 1e-5f);
  EXPECT_EQ(U(w.applyButton.text), u"M32");
  EXPECT_NEAR(w.applyButton.rect.min.x, G, 1e-5f);
  EXPECT_NEAR(w.applyButton.rect.min.y, -1.49f, 1e-5f);
  EXPECT_EQ(U(w.backButton.text), u"M31");
  EXPECT_NEAR(w.backButton.rect.max.x, H + 0.2f, 1e-5f);
  EXPECT_TRUE(w.applyButton.style == 8 && w.applyButton.align == 0 && w.backButton.style == 8);
}

TEST_F(OptionsTest, TheLookAppliesToTheWindowsMadeAfterIt) {
  ImagePtr button, off, on;
  button.get(u"gui/text/button.gfx");
  off.get(u"gui/text/checkbox1.gfx");
  on.get(u"gui/text/checkbox2.gfx");
  ASSERT_TRUE(button && off && on);
  EXPECT_TRUE(Gui.image_button == button && Gui.image_cmenu == button && Gui.image_slidebar == button);
  EXPECT_TRUE(Gui.image_slider[0] == button && Gui.image_slider[1] == button);
  EXPECT_TRUE(Gui.image_checkbox[0] == off && Gui.image_checkbox[1] == on && Gui.image_checkbox[2] == off);
  EXPECT_TRUE(Gui.image_progress[0] == off);
  EXPECT_EQ(Gui.cmenuColor, Color(200, 200, 200, 255));
  EXPECT_EQ(Gui.descColor, Color(200, 200, 200, 255));
  // The options' own slider and the key bindings' buttons, made after it.
  EXPECT_TRUE(opt().soundVolumeSlider.image == button && opt().soundVolumeSlider.sliderImage == button);
  EXPECT_TRUE(keys().controlButtons[3].image == button);
}

// The starting values: the resolution's entry searched from the last one
// down, the invert box on only for the camera's 1, a sensitivity above 1 at
// the slider's end.
TEST_F(OptionsTest, StartingValuesAreTheValuesInForce) {
  const struct {
    VecI2 current;
    Int   entry;
  } sizes[] = {{{1920, 1080}, 14}, {{1280, 720}, 5}, {{640, 480}, 1}, {{1000, 700}, 0}};
  for (const auto& c : sizes) {
    CurrentResolution = c.current;
    opt().create();
    EXPECT_EQ(opt().resolutionBox(), c.entry) << c.current.x;
  }
  const struct {
    Int  invert;
    Bool on;
  } inverts[] = {{-1, false}, {0, false}, {1, true}};
  for (const auto& c : inverts) {
    GetCameraControl().invertMouse = c.invert;
    opt().create();
    EXPECT_EQ(opt().invertBox(), c.on) << c.invert;
  }
  GameMusic& music = GetGameMusic();
  music.soundOn = false;
  music.soundVolume = 0.25f;
  music.musicVolume = 0.75f;
  GetCameraControl().sensitivity = 1.5f;
  opt().detailLevel = 3;
  D.sync(false);
  opt().create();
  EXPECT_FALSE(opt().soundBox());
  EXPECT_TRUE(opt().musicBox());
  EXPECT_FLOAT_EQ(opt().soundVolumeSlider(), 0.25f);
  EXPECT_FLOAT_EQ(opt().musicVolumeSlider(), 0.75f);
  EXPECT_FLOAT_EQ(opt().sensitivitySlider(), 1.0f);
  EXPECT_EQ(opt().detailBox(), 3);
  EXPECT_EQ(opt().fullscreenBox(), D.full());
  EXPECT_FALSE(opt().vsyncBox());
  EXPECT_EQ(opt().languageBox(), 0);
  D.sync(true);
}

TEST_F(OptionsTest, ApplyWithoutChangesRewritesTheValuesInForce) {
  GetDayProgress().tutorialHints = false;
  GetCameraControl().invertMouse = -1;
  press(opt().applyButton);
  std::unique_ptr<GameSettings> s = GameSettings::loadConfig(Str(config().c_str()));
  ASSERT_TRUE(s) << "config.txt written whole";
  EXPECT_EQ(s->resolution, VecI2(1920, 1080));
  EXPECT_EQ(s->detail, 2);
  EXPECT_TRUE(s->sound && s->music);
  EXPECT_EQ(s->vsync, D.sync());
  EXPECT_FALSE(s->invertMouse);
  EXPECT_NEAR(s->soundVolume, 0.5f, 1e-4f);
  EXPECT_NEAR(s->musicVolume, 0.2f, 1e-4f);
  EXPECT_NEAR(s->sensitivity, 0.5f, 1e-4f);
  EXPECT_TRUE(GetDayProgress().tutorialHints) << "apply switches tutorial hints on";
  EXPECT_EQ(GetCameraControl().invertMouse, 0) << "still not inverted";
  EXPECT_FALSE(opt().invertBox());
  // Rebuilt and faded in again.
  EXPECT_TRUE(opt().visible());
  EXPECT_EQ(opt().fadeState, 1);
}

// What the widgets hold reaches the file and the game: the detail entry as
// its level, a sensitivity clamped by its slider, the chosen resolution.
TEST_F(OptionsTest, ApplyTakesTheWidgets) {
  GetCameraControl().sensitivity = 1.5f;
  opt().create();
  opt().detailBox.set(3);
  opt().resolutionBox.set(5);
  opt().soundVolumeSlider.set(0.9f);
  opt().musicBox.set(false);
  opt().invertBox.set(true);
  opt().vsyncBox.set(false);
  press(opt().applyButton);
  std::unique_ptr<GameSettings> s = GameSettings::loadConfig(Str(config().c_str()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->detail, 3);
  EXPECT_EQ(s->resolution, VecI2(1280, 720));
  EXPECT_NEAR(s->sensitivity, 1.0f, 1e-4f);
  EXPECT_NEAR(s->soundVolume, 0.9f, 1e-4f);
  EXPECT_FALSE(s->music || s->vsync);
  EXPECT_TRUE(s->invertMouse);
  EXPECT_EQ(CurrentResolution, VecI2(1280, 720));
  EXPECT_EQ(opt().detailLevel, 3);
  EXPECT_FLOAT_EQ(GetGameMusic().soundVolume, 0.9f);
  EXPECT_FALSE(GetGameMusic().musicOn);
  EXPECT_EQ(GetCameraControl().invertMouse, 1);
  EXPECT_FLOAT_EQ(GetCameraControl().sensitivity, 1.0f);
  EXPECT_FALSE(D.sync());
  // The rebuilt window shows what was applied.
  EXPECT_EQ(opt().resolutionBox(), 5);
  EXPECT_TRUE(opt().invertBox());
  D.sync(true);
}

// The language list: a choice switches the texts; a language without an
// entry shows none and applying keeps it.
TEST_F(OptionsTest, ApplySetsTheLanguage) {
  opt().languageBox.set(1);
  press(opt().applyButton);
  EXPECT_EQ(U(GetLocalization().language), u"de");
  EXPECT_EQ(U(opt().titleText.text), u"de50");
  EXPECT_EQ(U(opt().detailBox.textOf(3, 3)), u"Legjobb    ") << "the same entries in every language";
  EXPECT_EQ(U(keys().labelTexts[0].text), u"de35");
  EXPECT_EQ(opt().languageBox(), 1);

  language("fr");
  opt().create();
  EXPECT_EQ(opt().languageBox(), -1);
  press(opt().applyButton);
  EXPECT_EQ(U(GetLocalization().language), u"fr");
  EXPECT_EQ(U(opt().titleText.text), u"fr50");
}

// A size in no entry shows the desktop's entry, which apply then sets; a
// detail level outside the list (none chosen) is written as the default, so
// the file stays valid.
TEST_F(OptionsTest, ApplyWithoutAMatchingEntry) {
  CurrentResolution = VecI2(1000, 700);
  GameSettings::applyDetail(5);
  opt().create();
  EXPECT_EQ(opt().resolutionBox(), 0);
  EXPECT_EQ(opt().detailBox(), -1);
  press(opt().applyButton);
  std::unique_ptr<GameSettings> s = GameSettings::loadConfig(Str(config().c_str()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->resolution, ScreenResolutions()[0]);
  EXPECT_EQ(s->detail, 2);
  EXPECT_EQ(CurrentResolution, ScreenResolutions()[0]);
}

TEST_F(OptionsTest, AConfigThatCannotBeWrittenIsAppliedAllTheSame) {
  ASSERT_TRUE(MVTest::WriteFile(folder.path("blocked"), "a file, not a folder"));
  GetGameGlobals().saveFolder = Str(folder.path("blocked/saves/").c_str());
  opt().soundVolumeSlider.set(0.8f);
  press(opt().applyButton);
  EXPECT_FLOAT_EQ(GetGameMusic().soundVolume, 0.8f);
  EXPECT_FALSE(FExistStd(Str(folder.path("blocked/saves//config.txt").c_str())));
}

// Back leaves the game as it was; the moved sliders wait for the reopening.
TEST_F(OptionsTest, BackKeepsTheUnappliedValues) {
  opt().fadeIn();
  step();
  opt().soundVolumeSlider.set(0.9f);
  opt().musicVolumeSlider.set(0.6f);
  press(opt().backButton);
  EXPECT_EQ(opt().fadeState, 2);
  EXPECT_EQ(GetGameMenu().mainWindow.fadeState, 1);
  EXPECT_FLOAT_EQ(GetGameMusic().soundVolume, 0.5f);
  EXPECT_FLOAT_EQ(GetGameMusic().musicVolume, 0.2f);
  EXPECT_FALSE(std::filesystem::exists(config()));
  for (int i = 0; i < 20; i++) step();
  EXPECT_TRUE(opt().hidden());
  opt().fadeIn();
  step();
  EXPECT_FLOAT_EQ(opt().soundVolumeSlider(), 0.9f);
  EXPECT_FLOAT_EQ(opt().musicVolumeSlider(), 0.6f);
}

TEST_F(OptionsTest, TheControlsButtonOpensTheKeyBindings) {
  opt().fadeIn();
  step();
  press(opt().controlsButton);
  EXPECT_EQ(opt().fadeState, 2);
  EXPECT_TRUE(keys().visible());
  EXPECT_EQ(keys().fadeState, 1);
}

class OptionsWithoutDesign : public OptionsTest {
  bool withDesign() const override { return false; }
};

TEST_F(OptionsWithoutDesign, TheWidgetsStillWork) {
  for (MV::Window* w : {static_cast<MV::Window*>(&opt()), static_cast<MV::Window*>(&keys())}) {
    EXPECT_EQ(w->parent(), Gui.desktop());
    EXPECT_GT(w->clientSize().y, 1.49f) << "tall enough for the rows";
  }
  EXPECT_EQ(opt().applyButton.parent(), &opt());
  EXPECT_EQ(keys().controlButtons[15].parent(), &keys());
  opt().detailBox.set(0);
  press(opt().applyButton);
  std::unique_ptr<GameSettings> s = GameSettings::loadConfig(Str(config().c_str()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->detail, 0);
}

// --- the key-binding window ---

TEST_F(OptionsTest, KeyBindingRows) {
  KeyBindingWindow& w = keys();
  EXPECT_TRUE(w.hidden());
  EXPECT_EQ(w.parent(), Gui.desktop());
  EXPECT_EQ(w.flag & 1, 0);
  const Flt W = w.clientSize().x;
  EXPECT_EQ(U(w.titleText.text), u"M34");
  EXPECT_NEAR(w.titleText.rect.min.x, W / 2 - 0.1f, 1e-5f);
  const char16_t* labels[16] = {u"M35", u"M36", u"M37", u"M38", u"M39", u"M40", u"M41", u"M58",
                                u"M42", u"M43", u"M44", u"M45", u"M46", u"M56", u"M57", u"M70"};
  for (Int i = 0; i < 16; i++) {
    const ControlButton& b = w.controlButtons[i];
    const Text&          t = w.labelTexts[i];
    EXPECT_EQ(U(t.text), labels[i]);
    EXPECT_NEAR(b.rect.min.y, -0.275f - 0.05f * i, 1e-5f);
    EXPECT_NEAR(b.rect.max.y, -0.225f - 0.05f * i, 1e-5f);
    EXPECT_NEAR(b.rect.min.x, 0.8f * W - 0.2f, 1e-5f);
    EXPECT_NEAR(b.rect.max.x, 0.8f * W + 0.2f, 1e-5f);
    EXPECT_NEAR(t.rect.min.x, 0.2f * W - 0.1f, 1e-5f);
    EXPECT_NEAR(t.rect.max.y, b.rect.max.y, 1e-5f);
    EXPECT_EQ(b.mode, BUTTON_TOGGLE);
  }
  // Each button names its binding in the current language ("NULL" where
  // the key-name list has none).
  EXPECT_EQ(U(w.controlButtons[GameSettings::MOVE_FORWARD].text), u"Key W");
  EXPECT_EQ(U(w.controlButtons[GameSettings::MOVE_LEFT].text), u"Key A");
  EXPECT_EQ(U(w.controlButtons[GameSettings::USE].text), u"Left");
  EXPECT_EQ(U(w.controlButtons[GameSettings::MAP].text), u"NULL");
  EXPECT_EQ(U(w.saveButton.text), u"M32");
  EXPECT_NEAR(w.saveButton.rect.min.x, 0.2f * W, 1e-5f);
  EXPECT_NEAR(w.saveButton.rect.min.y, -1.16f, 1e-5f);
  EXPECT_EQ(U(w.backButton.text), u"M31");
  EXPECT_NEAR(w.backButton.rect.max.x, 0.8f * W, 1e-5f);
  EXPECT_NEAR(w.backButton.rect.max.y, -1.08f, 1e-5f);
}

class KeyBindingTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    keys().show();
    // The cursor off every widget: a click there is a click on nothing.
    mouseTo(Vec2(-D.w() + 0.01f, D.h() - 0.01f));
    step();
  }
  static InputButton& binding(Int action) { return GetGameSettings().bindings[action]; }
  // The action's button clicked: the window waits for a key.
  static void startWaiting(Int action) {
    press(keys().controlButtons[action]);
    step();
    ASSERT_TRUE(keys().waiting);
    ASSERT_EQ(keys().selected, action);
  }
  static void keyPress(Int code) {
    key(code, true);
    step();
    key(code, false);
    step();
  }
  static void mousePress(Int b) {
    button(b, true);
    step();
    button(b, false);
    step();
  }
};

// Which inputs a wait takes and what they do to the other actions: the same
// type and button leave their action unbound, another type does not.
TEST_F(KeyBindingTest, ACapturedInputReplacesTheBinding) {
  const InputButton W(INPUT_KEYBOARD, KB_W), M2(INPUT_MOUSE, 2), M3(INPUT_MOUSE, 3);
  const struct {
    Int         action;
    Int         device;  // of the binding before
    bool        mouse;   // a mouse button, else a key
    Int         code;
    InputButton want;
    Int         cleared; // an action left unbound, -1 none
  } cases[] = {
      {GameSettings::RUN, 0, false, KB_W, W, GameSettings::MOVE_FORWARD},
      // Key 1 has code 2, the mouse button 2 of "use": only skill 1 (key 1) loses it.
      {GameSettings::RUN, 0, false, KB_1, InputButton(INPUT_KEYBOARD, KB_1), GameSettings::SKILL_1},
      {GameSettings::MAP, 0, true, 3, M3, -1},
      {GameSettings::SKILL_2, 0, false, KB_NPDIV, InputButton(INPUT_KEYBOARD, KB_NPDIV), -1},
      {GameSettings::FLASHLIGHT, 0, false, KB_RALT, InputButton(INPUT_KEYBOARD, KB_RALT), -1},
      {GameSettings::NOTES, 0, false, KB_UP, InputButton(INPUT_KEYBOARD, KB_UP), -1},
      // The device of the binding stays.
      {GameSettings::DROP, 2, false, KB_0, InputButton(INPUT_KEYBOARD, KB_0, 2), -1},
  };
  for (const auto& c : cases) {
    GetGameSettings().reset();
    binding(GameSettings::USE) = M2;
    binding(c.action).device = Byte(c.device);
    startWaiting(c.action);
    if (c.mouse) mousePress(c.code);
    else keyPress(c.code);
    EXPECT_FALSE(keys().waiting) << c.code;
    EXPECT_EQ(binding(c.action), c.want) << c.code;
    if (c.cleared >= 0) {
      EXPECT_EQ(binding(c.cleared), InputButton()) << c.code;
    }
    EXPECT_EQ(binding(GameSettings::USE), M2) << "another type is another button";
    EXPECT_FALSE(keys().controlButtons[c.action]()) << "released";
    EXPECT_EQ(U(keys().controlButtons[c.action].text), U(GetLocalization().keyName(c.want.name())));
  }
  EXPECT_EQ(U(keys().controlButtons[GameSettings::MOVE_FORWARD].text), u"Key W");
}

TEST_F(KeyBindingTest, OtherKeysAreIgnoredWhileWaiting) {
  startWaiting(GameSettings::RUN);
  for (Int code : {KB_ESC, KB_SPACE, KB_TAB, KB_F1, KB_F12, KB_ENTER, KB_HOME})
    keyPress(code);
  EXPECT_TRUE(keys().waiting);
  EXPECT_EQ(binding(GameSettings::RUN), InputButton(INPUT_KEYBOARD, KB_LSHIFT));
  // Two inputs in one frame: the letter before the digit.
  key(KB_3, true);
  key(KB_Z, true);
  step();
  key(KB_3, false);
  key(KB_Z, false);
  EXPECT_EQ(binding(GameSettings::RUN), InputButton(INPUT_KEYBOARD, KB_Z));
  EXPECT_EQ(binding(GameSettings::SKILL_3), InputButton(INPUT_KEYBOARD, KB_3));
}

TEST_F(KeyBindingTest, ALeftClickCancelsADoubleClickBinds) {
  startWaiting(GameSettings::RUN);
  mousePress(0);
  EXPECT_FALSE(keys().waiting);
  EXPECT_FALSE(keys().controlButtons[GameSettings::RUN]());
  EXPECT_EQ(binding(GameSettings::RUN), InputButton(INPUT_KEYBOARD, KB_LSHIFT));
  EXPECT_EQ(binding(GameSettings::USE), InputButton(INPUT_MOUSE, 0));
  for (int i = 0; i < 20; i++) step(); // the next press starts a new pair

  // A double click on the button: its first press starts the wait, the
  // second is taken.
  const ControlButton& b = keys().controlButtons[GameSettings::RUN];
  mouseTo(b.screenPos() + Vec2(b.rect.w() / 2, -b.rect.h() / 2));
  step();
  ASSERT_EQ(Gui.ms(), &b);
  mousePress(0);
  EXPECT_TRUE(keys().waiting);
  mousePress(0);
  EXPECT_EQ(binding(GameSettings::RUN), InputButton(INPUT_MOUSE, 0));
  EXPECT_EQ(binding(GameSettings::USE), InputButton()) << "the left button left use";
}

// A key pushed in the frame right after the click goes to the clicked
// action, not to the one waited for before.
TEST_F(KeyBindingTest, AKeyRightAfterTheClickGoesToTheClickedAction) {
  startWaiting(GameSettings::MAP);
  keyPress(KB_K);
  press(keys().controlButtons[GameSettings::RUN]);
  keyPress(KB_J);
  EXPECT_EQ(binding(GameSettings::RUN), InputButton(INPUT_KEYBOARD, KB_J));
  EXPECT_EQ(binding(GameSettings::MAP), InputButton(INPUT_KEYBOARD, KB_K));
}

TEST_F(KeyBindingTest, IdleButtonsFollowTheBindings) {
  binding(GameSettings::MAP) = InputButton(INPUT_KEYBOARD, KB_A);
  step();
  EXPECT_EQ(U(keys().controlButtons[GameSettings::MAP].text), u"Key A");
}

// Save writes "input.txt"; back reads it again, dropping what was not
// saved, and returns to the options.
TEST_F(KeyBindingTest, SaveAndBack) {
  startWaiting(GameSettings::RUN);
  keyPress(KB_W);
  press(keys().saveButton);
  EXPECT_TRUE(keys().visible()) << "save leaves the window open";
  GameSettings saved;
  ASSERT_TRUE(saved.loadInput(Str(input().c_str())));
  EXPECT_EQ(saved.bindings[GameSettings::RUN], InputButton(INPUT_KEYBOARD, KB_W));
  EXPECT_EQ(saved.bindings[GameSettings::MOVE_FORWARD], InputButton());

  startWaiting(GameSettings::MAP);
  keyPress(KB_Q);
  EXPECT_EQ(binding(GameSettings::NOTES), InputButton());
  press(keys().backButton);
  EXPECT_EQ(binding(GameSettings::MAP), InputButton(INPUT_KEYBOARD, 50)) << "restored from input.txt";
  EXPECT_EQ(binding(GameSettings::NOTES), InputButton(INPUT_KEYBOARD, KB_Q));
  EXPECT_EQ(binding(GameSettings::RUN), InputButton(INPUT_KEYBOARD, KB_W));
  EXPECT_EQ(keys().fadeState, 2);
  EXPECT_TRUE(opt().visible());
  EXPECT_EQ(opt().fadeState, 1);
}

// A full disk while "config.txt" (apply) or "input.txt" (save) is written
// leaves the old file whole.
TEST_F(KeyBindingTest, AFailedWriteLeavesTheOldFileWhole) {
  std::filesystem::create_directories(folder.path("saves"));
  opt().show();
  const struct {
    std::string  file;
    MV::Button*  button;
  } cases[] = {{config(), &opt().applyButton}, {input(), &keys().saveButton}};
  for (const auto& c : cases) {
    ASSERT_TRUE(MVTest::WriteFile(c.file, "old"));
    Platform::FileFaults().failNext("FileWrite", 1, ENOSPC);
    press(*c.button);
    Platform::FileFaults().clear();
    EXPECT_EQ(MVTest::ReadFile(c.file), "old") << c.file;
  }
}

// An incomplete "input.txt" on back: the loader's rules (what it holds is
// taken, the rest stays).
TEST_F(KeyBindingTest, BackWithAnIncompleteFile) {
  std::filesystem::create_directories(folder.path("saves"));
  ASSERT_TRUE(VedrinTest::WriteText16(input(), {u"bmapb = 19", u"bmapt = 1"}));
  startWaiting(GameSettings::FLASHLIGHT);
  keyPress(KB_G);
  press(keys().backButton);
  EXPECT_EQ(binding(GameSettings::MAP), InputButton(INPUT_KEYBOARD, 19));
  EXPECT_EQ(binding(GameSettings::FLASHLIGHT), InputButton(INPUT_KEYBOARD, KB_G));
}
} // namespace options_window_test
