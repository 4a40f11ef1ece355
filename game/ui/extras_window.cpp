// The extras window: creation, the two buttons and the start of a level.
#include "ui/extras_window.h"

#include "frame/game_states.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "objects/extra_levels.h"
#include "sound/sound_volume.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

void ExtrasWindow::create() {
  del(); // the widgets of a previous build with it
  CreateMenuPanel(*this);
  // The middle of the panel's client area, in its own coordinates; the title, buttons and scores
  // are centred on it.
  const Flt cx = clientSize().x / 2;
  titleText.create(Rect(cx - 0.2f, -0.225f, cx + 0.2f, -0.175f), MenuText(51), &GetTextStyle(2));
  *this += titleText;
  Str level;
  GetLocalization().text(level, Localization::GAMETEXT, 43);
  const ExtraLevels& extras = GetExtraLevels();
  // The scores are copied when the window is built, so a new best score appears only after another
  // create.
  const struct {
    Int   best;
    Flt   y; // the button's centre; its score below it
    void (*call)(Ptr);
  } rows[2] = {{extras.bestScores[0], -0.4f, OnExtra1}, {extras.bestScores[1], -0.6f, OnExtra2}};
  for (Int i = 0; i < 2; i++) {
    const Flt y = rows[i].y;
    // For y = -0.4 the button spans -0.425 to -0.375 and its score -0.475 to -0.425, directly
    // below. The index plus one gives the labels "1" and "2".
    levelButtons[i].create(Rect(cx - 0.2f, y - 0.025f, cx + 0.2f, y + 0.025f), level + " " + (i + 1), 7);
    levelButtons[i].func(rows[i].call);
    *this += levelButtons[i];
    scoreTexts[i].create(Rect(cx - 0.2f, y - 0.075f, cx + 0.2f, y - 0.025f), MenuText(33) + ": " + rows[i].best,
                         &GetTextStyle(7));
    *this += scoreTexts[i];
  }
}

static void StartFromExtras(const Str& world) {
  GameMenu& m = GetGameMenu();
  m.fadeOutWindows();
  m.extrasWindow.hide();
  StartExtraLevel(world);
}

void OnExtra1(Ptr) { StartFromExtras(u"extra"); }
void OnExtra2(Ptr) { StartFromExtras(u"extra02"); }

void StartExtraLevel(const Str& world) {
  GameMenu& m = GetGameMenu();
  m.inGame = true;
  m.mainWindow.setMode(true);
  m.show(false);
  // Set before the state change below, because the gameplay start reads the world name from the
  // menu.
  m.worldName = world;
  SoundVolume.fx(0);
  StateGameplay.set(0.5f, false);
}
