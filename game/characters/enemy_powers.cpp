// What the player's powers and other harm do to a character: taken out of
// play, mind control, the memory erase, fire and the combustion's blast,
// and the revolver's shot. The states these enter are worked in
// enemy_states.cpp; the photograph is in enemy_photo.cpp.
//
// Index: out of play · mind control and memory · fire · the shot
#include "characters/enemy_manager.h"

#include "animation/animation.h"
#include "base/time.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "math/random.h"
#include "objects/game_globals.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"

using namespace MV;

namespace {
CSteamAchievements* Statistics() { return GetGameGlobals().achievements; }

// The cries of a character that burns to death; the third and the fourth
// are the same voice.
constexpr CChar8* DEATH_CRIES[6] = {"/vo_will_dead.wav",     "/vo_wayne_dead.wav",    "/vo_jed_dead.wav",
                                    "/vo_jed_dead.wav",      "/vo_priest01_dead.wav", "/vo_priest02_dead.wav"};
} // namespace

// --- out of play -------------------------------------------------------------------------

void EnemyManager::setInactive(Bool on) {
  inactive = on;
  if (ctrl.actor.is()) ctrl.actor.active(!on).ray(!on);
  if (on) blockBox.del();
}

// --- mind control and memory -------------------------------------------------------------

void EnemyManager::startMindControl(Flt seconds) {
  // 1.
  if (CSteamAchievements* s = Statistics()) s->addMindControl();
  // 2. the character's dazed pose, the player's casting
  bindMotion(mcMotion, mcAnim);
  if (Player* p = player ? player : GetPlayer(); p && p->skel.skeleton() && Animations.get(u"anim/vedrin/telekenesis.anim"))
    p->powerMotion.set(p->skel, u"anim/vedrin/telekenesis.anim");
  // 3.
  GetEffectsManager().dazedParticles(seconds, &skel);
  mcDuration = seconds;
  // 4.
  actionBreak();
  prevState = state;
  state = STATE_CONTROLLED;
  mcStart = pos();
}

void EnemyManager::controlledMoveTo(Game::Obj& target) {
  if (state != STATE_CONTROLLED) return;
  mcDest = target.pos();
  moveTo(mcDest, true);
  state = STATE_ORDERED;
  mcTarget.set(&target);
  // A new order walks until it arrives again.
  mcArrived = false;
}

Bool EnemyManager::eraseMemory() {
  if (state != STATE_SPOTTED) return false;
  actionBreak();
  if (Player* p = player ? player : GetPlayer()) p->clearPowerInterrupt();
  memoryErased = true;
  if (CSteamAchievements* s = Statistics()) s->addMemoryErase();
  GetEffectsManager().heatHaze(pos());
  return true;
}

// --- fire --------------------------------------------------------------------------------

void EnemyManager::startParticles(Int sourceFlag, const Str& file, Int life) {
  if (!fire.load(Str("Particle/") + file)) GetStoryScreen().showNotice(Str("Failed to load particles: ") + file);
  fire.source(&skel, sourceFlag != 0);
  if (life != 0) {
    fire.life_total = Flt(life);
    fireLife = Flt(life);
  }
}

void EnemyManager::catchFire(const Vec& /*position*/, Int /*ignitions*/) {
  // 1.
  if (!flammable || inactive || state == STATE_CUTSCENE) return;
  // 2.
  health -= 1;
  burnDeathDelay = 5;
  burnStatCooldown = true;
  burnStatEnd = Time.time() + 1;
  // 3.
  if (health <= 0 && state != 1 && state != 21) {
    startParticles(0, "skeletonFire.particle", 15);
    bindMotion(mainMotion, burnAnim);
    state = 21;
    if (CSteamAchievements* s = Statistics()) s->addBurned();
  }
}

void EnemyManager::burn(const Vec& force, Flt damage) {
  // 1.
  if (!flammable || state == 1 || state == 21 || state == 26) return;
  // 2.
  health -= damage;
  Str cry;
  if (health < 0) {
    // 3.
    startParticles(0, "skeletonFire.particle", 15);
    cry = DEATH_CRIES[Random(1, 6) - 1];
  } else {
    // 4.
    cry = Str("/vo_male_damage") + Random(1, 5) + ".wav";
  }
  // 5.
  health -= GetSkillManager().buildUp;
  prevState = state;
  burnDeathDelay = 5;
  ragdollEnable();
  if (Ragdoll::Bone* spine = ragdoll.findBone("Spine2")) spine->actor.addForce(Vec(force.x, force.y + 0.25f, force.z));
  state = 24;
  if (voice.playing()) voice.stop();
  voice.play(Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + cry, pos(), 5, false, 1, VOLUME_VOICE);
}

// --- the shot ----------------------------------------------------------------------------

void EnemyManager::shot(const Vec& force, const Vec& /*hitPos*/) {
  // 1.
  if (CSteamAchievements* s = Statistics()) s->addShot();
  // 2.
  if (talking) voice.stop();
  // 3.
  blockBox.del();
  ctrl.actor.kinematic(false);
  // 4. the wait's values stay set; state 28 has no end
  setWaitState(30, 2);
  state = 28;
  // 5.
  actionBreak();
  skel.clear();
  ragdollValidate();
  ctrl.actor.vel(Vec(0, 0, 0)); // the ragdoll takes the pose without the body's motion
  ragdollEnable();
  // 6.
  if (Ragdoll::Bone* head = ragdoll.findBone("Head")) head->actor.addForce(force);
  // 7.
  GetStoryScreen().slowMotion(1000, 0.5f);
}
