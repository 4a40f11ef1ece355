// The player's level-up: a character's script (or the debug menu) asks for
// it, one power goes up a level, a power may be unlocked with its notice and
// achievement, and the sequence plays (an animation with a warm light and
// the lit body).
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "graphics/light.h"
#include "math/random.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/inventory.h"

using namespace MV;

namespace {
// Without an achievements object the call does nothing, so callers need no check.
void Achievement(CChar8* name) {
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement(name);
}

void Notice(Int category, Int number) {
  Str text;
  GetStoryScreen().showText(GetLocalization().text(text, category, number), 2, 0, 0, 1, false);
}
} // namespace

// Raises the first power in the array's order that is between 0 and 4, then looks for an unlock.
// From 4, 0, 0, 0 telekinesis reaches 5, mind control opens at 1 and power becomes 2.
void Player::raiseLevel() {
  SkillManager& sk = GetSkillManager();
  Int* const levels[4] = {&sk.telekinesisLevel, &sk.mindControlLevel, &sk.memoryEraseLevel, &sk.combustionLevel};
  for (Int i = 0; i < 4; i++)
    if (*levels[i] >= 0 && *levels[i] <= 4) {
      // A level of 5 or a negative one is passed over. The array order must match the power
      // numbers, since power is the index plus one.
      ++*levels[i];
      power = i + 1;
      // Without it one request would raise all the powers that still have room.
      break;
    }
  // The unlock notices, the first that applies.
  if (sk.telekinesisLevel == 1 && sk.mindControlLevel == 0) {
    newPowerNotice = true;
    Notice(Localization::MENU, 42);
  } else if (sk.telekinesisLevel == 5 && sk.mindControlLevel == 0) {
    Achievement("ACH_LEVEL_TELE");
    // Opening the next power at 1 also keeps this branch from matching again on the next level-up.
    sk.mindControlLevel = 1;
    newPowerNotice = true;
    power = 2;
    Notice(Localization::GAMETEXT, 35);
  } else if (sk.mindControlLevel == 5 && sk.memoryEraseLevel == 0) {
    Achievement("ACH_LEVEL_MC");
    power = 3;
    sk.memoryEraseLevel = 1;
    newPowerNotice = true;
    Notice(Localization::GAMETEXT, 36);
  } else if (sk.memoryEraseLevel == 5 && sk.combustionLevel == 0) {
    Achievement("ACH_LEVEL_ME");
    power = 4;
    sk.cancelCombustion();
    sk.combustionLevel = 1;
    newPowerNotice = true;
    Notice(Localization::GAMETEXT, 37);
  } else if (sk.combustionLevel == 5) {
    Achievement("ACH_LEVEL_COMB");
  }
}

// The sequence is handled before the request, so a level-up taken in one call starts its animation
// in a later one.
void Player::updateLevelUp() {
  CameraControl& cc = GetCameraControl();
  // During a cutscene both steps wait with their flags kept, unless levelUpInCutscene lets them
  // through.
  const Bool     free = !cc.cinematic || levelUpInCutscene;
  // 1. The sequence.
  if (levelUpRunning && free) {
    if (!levelUpStarted) {
      if (ItemObject* held = GetInventory().heldItem()) held->putAway();
      // Shares shootMotion with the shots; animate() lays it on the pose while levelUpRunning is
      // set.
      shootMotion.set(skel, u"anim/vedrin/level_up.anim");
      levelUpStarted = true;
      cc.shake.addStrength(0.2f);
    }
    const Vec at = pos() + Vec(0, 0.6f, 0) - skel.matrix().z * 0.3f;
    // The first argument follows the sine of the animation time: 0 at the start, between 7.2 and
    // 8.8 near 1.57, with the random factor making it flicker.
    LightSqr(8 * Sin(shootMotion.time) * Random.f(0.9f, 1.1f), at, Vec(1, 0.4f, 0.1f), 0, 0).add(0, this);
    if (shootMotion.updateAuto(1, 1, 1)) {
      setBodyLit(true);
    } else {
      levelUpRunning = false;
      setBodyLit(false);
      // Reset so that the next level-up sets its animation anew.
      levelUpStarted = false;
    }
  }
  // 2. The request.
  if (levelUpRequest && free) {
    // Cleared before raiseLevel(), which sets it again if a power opens.
    newPowerNotice = false;
    levelUpRunning = true;
    GetEffectsManager().levelUpEffect(pos());
    raiseLevel();
    levelUpRequest = levelUpInCutscene = false;
  }
}
