// Mind control: the character under the cursor is taken over for 2 s per
// level, and while held the next press of the use key sends it to the item
// under the cursor when that lies within the level in metres. Every refusal
// is told by a sound and a subtitle line.
#include "characters/enemy_manager.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"

using namespace MV;

namespace {
void Say(Int number) {
  Str line;
  GetStoryScreen().showSubtitle(GetLocalization().text(line, Localization::GAMETEXT, number));
}

// Out of energy: idle, the refusal, the loop silent.
void Exhausted(SkillManager& sk) {
  sk.phase = 0;
  SoundPlay(u"Sound/deny.ogg", 1);
  if (sk.loopSound.playing()) sk.loopSound.stop();
  Say(47);
}
} // namespace

void SkillManager::mindControl() {
  player = GetPlayer();
  if (!player) return;
  Player&      p = *player;
  GameHud&     hud = GetGameHud();
  GameGlobals& g = GetGameGlobals();
  auto*        held = dynamic_cast<EnemyManager*>(controlled);
  // 2. The beam to the head of the one held.
  if (powerInUse) {
    if (held) p.powerBeam(held->headPos(), u"mindcontrol1.particle");
  } else {
    p.powerMotion.updateOut(5);
  }
  // 3.
  if (KeyPushed(p.keyUse)) {
    if (powerInUse) {
      // An order; without an item the control simply ends.
      powerInUse = false;
      auto* item = dynamic_cast<ItemObject*>(g.objUnderCursor.get());
      if (held && held->state != EnemyManager::STATE_SPOTTED && item) {
        if (Dist(held->pos(), item->pos()) < Flt(mindControlLevel)) {
          SoundPlay(u"Sound/sfx/ui_item_get.ogg", 1, VOLUME_FX);
          held->controlledMoveTo(*item);
          g.objUnderCursor.clear();
          controlled = nullptr;
          if (loopSound.playing()) loopSound.stop();
          phase = 0;
        } else {
          Say(55);
        }
      }
    } else if (Trunc(hud.energy) <= 0) {
      Exhausted(*this);
    } else {
      Game::Obj* under = g.objUnderCursor.get();
      auto*      chr = dynamic_cast<EnemyManager*>(under);
      if (!chr) {
        Say(46);
        SoundPlay(u"Sound/deny.ogg", 1);
        powerInUse = false;
      } else if (chr->canControl && mindControlLevel > 0 && chr->state != EnemyManager::STATE_UNTAKEABLE) {
        GetEffectsManager().heatHaze(chr->pos());
        // One already held keeps its own timer.
        if (chr->state != EnemyManager::STATE_CONTROLLED) chr->startMindControl(2 * Flt(mindControlLevel));
        if (!loopSound.playing()) startLoopSound();
        controlled = under;
        powerInUse = true;
        SoundPlay(u"Sound/sfx/ui_item_get.ogg", 1);
      } else {
        Say(45);
        SoundPlay(u"Sound/deny.ogg", 1);
        powerInUse = false;
      }
    }
  }
  // 4. Exhaustion.
  if (powerInUse && Trunc(hud.energy) <= 0) {
    Exhausted(*this);
    powerInUse = false;
  }
}
