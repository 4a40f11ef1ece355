// The player's side of the powers: the choice of power and its frame,
// memory erase on the character under the cursor, being spotted (a witness
// interrupts the power), and the beam between the hand and a target.
#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "math/shape.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "ui/journal.h"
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

void Player::updatePowers() {
  SkillManager&  sk = GetSkillManager();
  CameraControl& cc = GetCameraControl();
  // 1. Only a scripted build-up goes on through a level-up or a scripted view.
  if ((levelUpRunning || cc.cinematic) && sk.phase != 6) return;
  // 2. The choice: the first pushed key of an unlocked power.
  if (sk.phase == 0 && !GetJournal().visible()) {
    const Int levels[5] = {1, sk.telekinesisLevel, sk.mindControlLevel, sk.memoryEraseLevel, sk.combustionLevel};
    for (Int i = 0; i < 5; i++) {
      if (!KeyPushed(keySkill[i]) || levels[i] <= 0) continue;
      if (power == 2 && i != 2) sk.setPowerActive(false);
      power = i;
      if (SkelAnim* stand = skel.findSkelAnim(i == 4 ? u"Anim/vedrin/combustion_idle.anim" : u"Anim/vedrin/stand.anim"))
        skelAnimCache.stand = stand;
      SoundPlay(u"sound/sfx/ui_skill_change.wav", 0.3f);
      break;
    }
  }
  // 3. Spotted.
  if (powerInterrupted) {
    if (!cc.cinematic) {
      GetEffectsManager().powerInterruptFlash();
      if (sk.memoryEraseLevel == 0) startGameOver();
      if (Trunc(GetGameHud().energy) <= 0) {
        if (GetDayProgress().inTutorial) powerInterrupted = false;
        else startGameOver();
      }
    }
  } else if (power == 3 && GetEffectsManager().hazeOn) {
    powerMotion.updateAuto(1, 1, 1);
  }
  // 4. The power's frame; memory erase acts on a click instead.
  switch (power) {
    case 0:
      if (powerMotion.is()) powerMotion.updateOut(1);
      break;
    case 1: sk.telekinesis(); break;
    case 2: sk.mindControl(); break;
    case 4: sk.combustion(); break;
    default: break;
  }
}

void Player::powerBeam(const Vec& target, const Str& particle) {
  beamUpdated = true;
  const Str file = S + "particle/" + particle;
  if (beamReload) {
    beamReload = false;
    for (Particles& b : beam) b.load(file);
  }
  for (Particles& b : beam)
    if (b.life_current > 0 && b.life_current <= b.life_total) b.load(file);
  // A 0..1 triangle wave of period 2 s.
  const Flt dt = Time.d();
  beamPulse += beamRising ? dt : -dt;
  if (beamPulse > 1) beamRising = false;
  else if (beamPulse < 0) beamRising = true;
  const OrientP* hand = handPoint ? handPoint : skel.findPoint("HandPoint");
  const Vec      from = hand ? hand->pos : pos();
  // Emitters 4 to 1 at 1/n of the pulse along the line; emitter 0 stays at
  // the hand (its fraction would be a division by zero).
  beam[0].source(Shape(from));
  for (Int n = BEAMS - 1; n >= 1; n--) beam[n].source(Shape(from + (target - from) * (beamPulse / Flt(n))));
}
