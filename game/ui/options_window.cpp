// The options window: the GUI look it sets, its rows, the values it starts
// from, and its three buttons.
//
// Index: the look · creation · the record · buttons
#include "ui/options_window.h"

#include "cutscenes/camera_control.h"
#include "frame/game_music.h"
#include "frame/game_settings.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/list.h"
#include "objects/game_globals.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

namespace {
// The detail list shows these in every language, blanks and all.
constexpr CChar* DETAIL_ENTRIES[] = {u"Alacsony ", u"Közepes", u"Magas", u"Legjobb    "};
// Entries 0 and 1 are the first two languages of the localisation's list.
constexpr CChar8* LANGUAGE_ENTRIES[] = {"ENGLISH", "DEUTSCH"};

Str ResolutionColumn(CPtr entry) { return ResolutionText(*static_cast<const VecI2*>(entry)); }
} // namespace

Str ResolutionText(const VecI2& entry) { return S + entry.x + " x " + entry.y; }

// --- the look -----------------------------------------------------------------------------------

// The skin every menu window made after this one draws with.
static void ApplyOptionsLook() {
  ImagePtr button, off, on;
  button.get(u"gui/text/button.gfx");
  off.get(u"gui/text/checkbox1.gfx");
  on.get(u"gui/text/checkbox2.gfx");
  Gui.image_button = Gui.image_cmenu = Gui.image_slidebar = button;
  Gui.image_slider[0] = Gui.image_slider[1] = button;
  Gui.image_checkbox[0] = off;
  Gui.image_checkbox[1] = on;
  Gui.image_checkbox[2] = off; // the mixed look is drawn as off
  Gui.image_progress[0] = off;
  Gui.cmenuColor = Gui.descColor = Color(200, 200, 200, 255);
}

// --- creation -----------------------------------------------------------------------------------

void OptionsWindow::create() {
  del(); // the widgets of a previous build with it
  ApplyOptionsLook();
  CreateMenuPanel(*this);

  const Flt W = clientSize().x, cx = W / 2, G = 0.1f * W, H = 0.8f * W;
  titleText.create(Rect(cx - 0.2f, -0.225f, cx + 0.2f, -0.175f), MenuText(50), &GetTextStyle(2));
  *this += titleText;

  // Each row: its label at (G, y), then its control right of it.
  auto row = [&](Text& label, Int text, Flt y, GuiObj& control, Flt width) {
    label.create(Vec2(G, y), MenuText(text));
    *this += label;
    control.setRect(Rect(H, y - 0.02f, H + width, y + 0.02f));
    *this += control;
  };
  constexpr Flt LIST = 0.2f, BOX = 0.04f, SLIDER = 0.2f;
  resolutionBox.create();
  const ListColumn column(ResolutionColumn, 0.3f, u"Function"); // copied by the list
  resolutionBox.setColumns(&column, 1);
  resolutionBox.menu.list._setData(const_cast<VecI2*>(ScreenResolutions()), SCREEN_RESOLUTIONS, Int(sizeof(VecI2)));
  row(resolutionLabel, 16, -0.25f, resolutionBox, LIST);
  row(detailLabel, 17, -0.31f, detailBox.create(DETAIL_ENTRIES, Elms(DETAIL_ENTRIES)), LIST);
  row(fullscreenLabel, 18, -0.37f, fullscreenBox.create(false), BOX);
  row(vsyncLabel, 69, -0.43f, vsyncBox.create(true), BOX);
  row(soundLabel, 19, -0.67f, soundBox.create(false), BOX);
  row(soundVolumeLabel, 20, -0.73f, soundVolumeSlider.create(), SLIDER);
  row(musicLabel, 21, -0.79f, musicBox.create(false), BOX);
  row(musicVolumeLabel, 22, -0.85f, musicVolumeSlider.create(), SLIDER);
  row(invertLabel, 23, -0.97f, invertBox.create(false), BOX);
  row(sensitivityLabel, 24, -1.09f, sensitivitySlider.create(), SLIDER);
  row(languageLabel, 71, -1.21f, languageBox.create(LANGUAGE_ENTRIES, Elms(LANGUAGE_ENTRIES)), LIST);
  languageBox.set(GetLocalization().languageIndex(), true);

  // The key-binding button is as wide as its label and stands at the right.
  const Str controls = MenuText(34);
  const Flt L = 0.01f * controls.length(), at = W - L - 0.03f * W, half = 1.75f * L / 2;
  controlsButton.create(Rect(at - half, -1.35f, at + half, -1.31f), controls, 8, -1).func(OnOpenBindings);
  applyButton.create(Rect(G, -1.49f, G + 0.2f, -1.41f), MenuText(32), 8).func(OnApplyOptions);
  backButton.create(Rect(H, -1.49f, H + 0.2f, -1.41f), MenuText(31), 8).func(OnBackFromOptions);
  for (MenuButton* b : {&controlsButton, &applyButton, &backButton}) *this += *b;

  // The values in force. The resolution is searched from the last entry
  // down, so a size both in the fixed list and the desktop's picks the
  // fixed entry.
  Int res = SCREEN_RESOLUTIONS - 1;
  while (res > 0 && ScreenResolutions()[res] != CurrentResolution) res--;
  resolutionBox.set(res, true);
  detailBox.set(detailLevel, true);
  fullscreenBox.set(D.full(), true);
  vsyncBox.set(D.sync(), true);
  const GameMusic& music = GetGameMusic();
  soundBox.set(music.soundOn, true);
  musicBox.set(music.musicOn, true);
  soundVolumeSlider.set(music.soundVolume, true);
  musicVolumeSlider.set(music.musicVolume, true);
  // The camera keeps -1 (or 0 before its first update) for normal look.
  invertBox.set(GetCameraControl().invertMouse == 1, true);
  sensitivitySlider.set(GetCameraControl().sensitivity, true);
}

// --- the record ---------------------------------------------------------------------------------

void OptionsWindow::read(GameSettings& s) const {
  s.reset();
  // Both lists always hold a choice once built; without one the default
  // stays (a detail of -1 would make the whole "config.txt" invalid).
  if (const Int r = resolutionBox(); r >= 0 && r < SCREEN_RESOLUTIONS) s.resolution = ScreenResolutions()[r];
  s.fullscreen = fullscreenBox();
  if (const Int d = detailBox(); d >= 0) s.detail = d;
  s.sound = soundBox();
  s.music = musicBox();
  s.soundVolume = soundVolumeSlider();
  s.musicVolume = musicVolumeSlider();
  s.invertMouse = invertBox();
  s.sensitivity = sensitivitySlider();
  s.tutorialHints = true; // no control of its own
  s.vsync = vsyncBox();
}

// --- buttons ------------------------------------------------------------------------------------

void OnApplyOptions(Ptr) {
  GameMenu&    m = GetGameMenu();
  GameSettings s;
  m.optionsWindow.read(s);
  s.saveConfig(ConfigFilePath()); // applied even when it cannot be written
  s.apply();
  GetLocalization().setLanguage(m.optionsWindow.languageBox());
  m.rebuildTexts();
}

void OnOpenBindings(Ptr) {
  GameMenu& m = GetGameMenu();
  m.fadeOutWindows();
  m.keyBindingWindow.fadeIn();
}

void OnBackFromOptions(Ptr) {
  GameMenu& m = GetGameMenu();
  m.fadeOutWindows();
  m.showMenuObjects();
}
