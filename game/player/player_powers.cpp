// The player's side of the powers: memory erase on the character under the
// cursor, being spotted (a witness interrupts the power), and the beam
// between the hand and a target.
#include "base/time.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "objects/game_globals.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/cursor_interaction.h"
#include "ui/game_hud.h"

using namespace MV;

void Player::useMemoryErase(PhysHit& hit) {
  const Flt now = Time.appTime();
  if (now < nextErase) return;
  nextErase = now + 0.5f;
  SkillManager& sk = GetSkillManager();
  Str           text;
  if (sk.eraseCharges > 0) {
    auto* e = dynamic_cast<EnemyManager*>(hit.obj);
    if (!e || !e->eraseMemory()) return;
    GetGameHud().cursorKind = CURSOR_MEMORY_ERASE;
    GetGameGlobals().objUnderCursor.set(e);
    sk.eraseCharges--;
    GetLocalization().text(text, Localization::GAMETEXT, 38);
    GetStoryScreen().showText(text + " " + sk.eraseCharges + "/6", 3, 0, 0, 1, false);
    SoundPlay(u"Sound/sfx/ui_item_get.ogg", 1);
    powerMotion.updateIn(3, 1);
  } else {
    GetLocalization().text(text, Localization::GAMETEXT, 71);
    GetStoryScreen().showText(text, 3, 0, 0, 1, false);
  }
}

void Player::interruptPower() {
  if (!powerInterruptible) return;
  SkillManager& sk = GetSkillManager();
  if (sk.target.valid()) sk.requestRelease();
  powerInterrupted = true;
}

void Player::clearPowerInterrupt() { powerInterrupted = false; }
