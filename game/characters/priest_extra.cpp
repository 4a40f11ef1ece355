// An extra level's priest: the set-up, awake, the update (the blow's count,
// the fall, the chase orders), the frame (the blow's test, fire, heartbeat,
// catch), the blow and the death with its score.
//
// Index: set-up · the update · the frame · the blow · death
#include "characters/priest_extra.h"

#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/object_hit_detect.h"
#include "characters/priest_hunt.h"
#include "frame/localization.h"
#include "game/obj_params.h"
#include "game/world_manager.h"
#include "math/matrix.h"
#include "math/random.h"
#include "objects/extra_levels.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"

using namespace MV;

namespace ExtraPriest {
constexpr UInt    ITEMS = 1u << 15; // the items' physics group
constexpr Int     TOP_LEVEL = 5, AWAKE_LEVEL = 3;
constexpr CChar*  DUST_CLOUD = u"obj/particles/dust/largedustcloud.obj";
constexpr CChar8* BLOW_SOUND = "sound/sfx/sfx_teacherdrop.wav";
} // namespace ExtraPriest

// --- set-up ----------------------------------------------------------------------------------

void PriestExtra::setup() {
  PriestHunt::Setup(*owner);
  started = false;
  voice = Random(1, 2);
  waitTime = 0;
  chaseTime = 0;
}

Bool PriestExtra::awake() {
  // Judged anew on each call, so from level 3 on he drops the hunt when the player gets 10 or more
  // away and resumes when he returns; the start wait never runs there.
  if (GetExtraLevels().level >= ExtraPriest::AWAKE_LEVEL) return owner->distToPlayer < AWAKE_RANGE;
  return PriestHunt::WaitOver(started, waitTime);
}

// --- the update ------------------------------------------------------------------------------

void PriestExtra::update() {
  EnemyManager& e = *owner;
  // Returning here keeps chase orders off the fallen body while the time since the blow adds up;
  // die then sets DONE, which ends this branch.
  if (state == STRUCK) {
    waitTime += PriestHunt::STEP;
    if (waitTime > STRUCK_SECONDS) die();
    return;
  }
  // Tested before awake, so a priest who drops below -20 while still waiting dies too.
  if (e.pos().y < FALL_DEPTH && state != DONE) die();
  if (!PriestHunt::HuntingMode() || !awake()) return;
  const Flt now = Time.time();
  // Chase gives orders only when no action is running, so a walk under way would keep its old
  // goal. This renews it: an order at 10 s is followed by the next one after 12 s.
  if (now > chaseTime) {
    chaseTime = now + CHASE_PERIOD;
    if (Player* p = GetPlayer(); p && e.distToPlayer > PriestHunt::TALK_RANGE) e.moveTo(p->pos(), true);
  }
  if (e.state == PriestHunt::STATE_CUTSCENE) return;
  // Must precede Chase: a rush or side step begun here counts as a running action, and Chase then
  // leaves it alone.
  PriestHunt::CombustionReaction(e);
  PriestHunt::Chase(e, CATEGORY, voice == 1 ? VOICE1_LINES : VOICE2_LINES);
}

// --- the frame -------------------------------------------------------------------------------

void PriestExtra::think() {
  EnemyManager& e = *owner;
  // A body lying among items would otherwise be struck, and scored, again on later frames.
  if (state != STRUCK && !died) {
    ObjectHitDetect detect;
    e.ctrl.actor.cuts(detect, ExtraPriest::ITEMS);
    if (detect.hitFound) hitByObject();
  }
  if (!PriestHunt::HuntingMode() || e.state == PriestHunt::STATE_CUTSCENE || state == DONE) return;
  // Scored per frame of contact, not per fire ball: four frames in the flame give 100 points.
  if (PriestHunt::FireContact(e)) GetExtraLevels().addScore(PriestHunt::FIRE_POINTS, e.headPos());
  PriestHunt::Heartbeat(e, heartbeatTime);
  if (PriestHunt::Catch(e)) state = DONE;
}

// --- the blow --------------------------------------------------------------------------------

void PriestExtra::hitByObject() {
  EnemyManager& e = *owner;
  const Vec     head = e.headPos();
  if (Game::ObjParams* dust = Game::ObjParams::_Objs.get(ExtraPriest::DUST_CLOUD))
    Game::World.objCreate(*dust, Matrix(head));
  SoundPlay(Str(ExtraPriest::BLOW_SOUND), e.pos(), 1, 1, VOLUME_FX);
  e.voice.play(Str("Sound/VoiceOvers_") + GetLocalization().voiceLanguage + "/vo_male_damage" + Random(2, 3) + ".wav",
               e.pos(), 5, false, 1, VOLUME_VOICE);
  PriestHunt::Ragdoll(e);
  state = STRUCK;
  // The field still holds the start wait; 20 s left in it would exceed STRUCK_SECONDS and kill him
  // at the next update.
  waitTime = 0;
  // The death adds its own 100 later, so a struck priest brings 200 in all.
  GetExtraLevels().addScore(STRIKE_POINTS, head);
}

// --- death -----------------------------------------------------------------------------------

void PriestExtra::die() {
  if (died) return;
  died = true;
  EnemyManager& e = *owner;
  const Vec     head = e.headPos(); // where he fell from: the ragdoll starts from the rest pose
  PriestHunt::Ragdoll(e);
  state = DONE;
  GetExtraLevels().addScore(DEATH_POINTS, head);
  SkillManager& sk = GetSkillManager();
  if (sk.combustionLevel < ExtraPriest::TOP_LEVEL) sk.combustionLevel++;
  // Only a flag, since update goes on using the character after die returns from a fall.
  e.removeRequest = true;
}
