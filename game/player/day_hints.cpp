// What the day progress draws once a frame: the standing notices (the run
// key, a usable object, being spotted), the mini-tutorial hint in the hint
// box, the tutorial room's blur and grey, and the opening showcase in which
// the player briefly holds every power.
#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "frame/text_styles.h"
#include "graphics/color_matrix.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/renderer.h"
#include "graphics/screen_effects.h"
#include "gui/gui.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"
#include "ui/journal.h"

using namespace MV;

extern GameSaves Saves;

namespace {
constexpr Int    HINT_STYLE = 5;
constexpr Flt    SHOWCASE_STEP = 5; // seconds a showcase state lasts
constexpr CChar* SKILL_CHANGE = u"sound/sfx/ui_skill_change.wav";

void DrawIn(const Rect& r, const Str& text) {
  if (text.is()) DisplayDraw::text(GetTextStyle(HINT_STYLE), r, text(), AUTO_LINE_WORDS);
}

// The hint box left of the middle; the side box lower left (narrower for the
// usable-object notice).
Rect HintBox() { return Rect(-0.75f * D.w(), -0.05f, -0.75f * D.w() + 0.5f, 0.05f); }
Rect SideBox(Flt width) {
  const Flt x = -0.9f * D.w(), y = -0.5f * D.h();
  return Rect(x, y - 0.05f, x + width, y + 0.05f);
}

// The selected power of the showcase's choice, with the change's sound.
void ShowPower(Int power) {
  Player* p = GetPlayer();
  if (!p || p->power == power) return;
  p->power = power;
  SoundPlay(SKILL_CHANGE, 0.5f);
}
} // namespace

void DayProgress::updateHints() {
  drawNotices();
  if (hint > 0) {
    // Hint 1 is no text: it starts the showcase, once.
    if (hint == 1 && !inTutorial && !showcase) {
      GetEffectsManager().fade(0, 3, 3);
      showcase = true;
      showcaseState = 0;
      showcaseTime = 0;
      GetSkillManager().setAllLevels(5);
      if (Player* p = GetPlayer()) p->power = 0;
    }
    if (const Player* p = GetPlayer()) DrawIn(HintBox(), HintText(hint, *p, inTutorial));
  }
  if (Saves.mode == GameSaves::TUTORIAL && fade > 0) {
    RadialBlurFx(fade, fade, Vec2(0, 0));
    ColorMatrix().setMono().draw(2 * fade);
  }
  if (inTutorial && !GetJournal().visible()) Gui.draw();
}

void DayProgress::drawNotices() {
  if (!GetCameraControl().cinematic) {
    if (runNotice) {
      Str menu;
      const Player* p = GetPlayer();
      DrawIn(HintBox(), S + GetLocalization().text(menu, Localization::MENU, 39) + " [" +
                            (p && p->keyRun ? GetLocalization().keyName(p->keyRun->name()) : Str()) + "]");
      GetGameGlobals().runHintShown = true;
    } else if (useNotice) {
      Str tip;
      DrawIn(SideBox(0.4f), GetLocalization().text(tip, Localization::TIP, 4));
      GetGameGlobals().useHintShown = true;
    } else if (spottedNotice) {
      DrawIn(SideBox(0.5f), MiniTutorialText(17));
    }
  }
  if (showcase) showcaseStep();
}

void DayProgress::showcaseStep() {
  const Flt dt = Time.d();
  showcaseTime += dt;
  if (showcaseTime > SHOWCASE_STEP) {
    showcaseTime = 0;
    if (showcaseState > 0) showcaseState++;
  }
  const Flt     t = showcaseTime;
  SkillManager& sk = GetSkillManager();
  switch (showcaseState) {
    case 0:
      DrawIn(HintBox(), MiniTutorialText(14));
      if (Kb.bp(KB_SPACE)) showcaseState = 1, showcaseTime = 0;
      break;
    case 1:
      D.dofPower(1).dofRange(0).dofZ(0);
      if (!GetStoryScreen().subtitleShown) GetStoryScreen().showText(MiniTutorialText(15), 5, 0, 0, 1, false);
      break;
    case 2:
      DrawIn(SideBox(0.5f), MiniTutorialText(16));
      if (const Player* p = GetPlayer()) {
        if (t < 1) {
          if (p->power == 0) ShowPower(1);
        } else if (t >= 2 && t < 4) {
          if (p->power == 1) ShowPower(2);
        } else if (t > 4 && p->power == 2) {
          ShowPower(1);
        }
      }
      break;
    case 3: {
      DrawIn(SideBox(0.5f), MiniTutorialText(17));
      GameHud& hud = GetGameHud();
      if (!hud.spotted) hud.spotted = true, hud.spottedTime = 1.5f;
      break;
    }
    case 4:
      DrawIn(SideBox(0.5f), MiniTutorialText(18));
      if (t < 1) {
        if (Player* p = GetPlayer()) p->power = 1;
        sk.telekinesisLevel = 0;
      } else {
        sk.telekinesisLevel = Min(Int(t), 4);
      }
      break;
    case 5:
      DrawIn(SideBox(0.5f), MiniTutorialText(19));
      if (t == 0) {
        showcaseSound.create(u"sound/sfx/telekenesis.wav", false, 0.5f);
        showcaseSound.play();
      }
      if (t < 2) GetGameHud().drainEnergy(2);
      break;
    default: // 6: the end, every power gone and the movement hint next
      if (Renderer() == RENDER_MODE(2)) SoundPlay(SKILL_CHANGE, 0.5f);
      showcaseSound.stop();
      showcase = false;
      if (Player* p = GetPlayer()) p->power = 0;
      sk.setAllLevels(0);
      hint = 2;
      break;
  }
}
