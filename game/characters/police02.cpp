// The deputy's days and the tearoom confrontation of day 17: set-up, the
// day set-ups, the perception step (hurt reaction, the day-10 night, the
// speech, the side step, whistling), the frame (door noises, the
// flashlight, the walkie-talkie, the confrontation with its shots, the
// lights out and the fan), his talk, events and death.
//
// Index: tables · helpers · set-up · the days · the perception step · the
// frame · the confrontation · talk · events · death · save
#include "characters/police02.h"

#include <climits>
#include <iterator>
#include <span>

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/cam_cutscene.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/matrix.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/destruct_object.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"
#include "ui/journal.h"

using namespace MV;

namespace {
// --- tables ----------------------------------------------------------------------------------

// A line: its number and display seconds.
struct Line {
  Int number;
  Flt seconds;
};

// His idle talk on days 8 and 9, in turn; `cooldown` above 0 sets the talk
// cooldown to now + that many seconds.
struct IdleLine {
  Int number;
  Flt seconds, cooldown;
};
const IdleLine DAY8_TALK[] = {{8, 3, 0}, {13, 8, 0}, {9, 2, 0}};
const IdleLine DAY9_TALK[] = {{9, 2, 0}, {11, 5, 0}, {15, 8, 9}, {16, 4, 0}};

// The day-10 conversations, step by step (`lineStep`): who speaks (the
// deputy or the partner), the category, the line, the seconds and whom to
// look at; a step of line 0 ends the conversation.
struct ConversationStep {
  Int  partner;   // the conversation's partner entry
  Int  step;      // lineStep
  Bool deputy;    // he speaks, else the partner
  Int  category, line;
  Flt  seconds;
  Int  listener;
};
const ConversationStep CONVERSATIONS[] = {
    {Police02::MOTHER, 0, true, Police02::CATEGORY, 17, 7, Police02::MOTHER},
    {Police02::MOTHER, 1, false, Police02::MOTHER_CATEGORY, 26, 6, Police02::PROFILE},
    {Police02::MOTHER, 2, true, Police02::CATEGORY, 18, 5, Police02::MOTHER},
    {Police02::MOTHER, 3, false, Police02::MOTHER_CATEGORY, 27, 9, Police02::PROFILE},
    {Police02::MOTHER, 4, true, 0, 0, 0, 0},
    {Police02::SUSAN, 1, true, Police02::CATEGORY, 17, 7, Police02::SUSAN},
    {Police02::SUSAN, 2, true, 0, 0, 0, 0},
};

// The day set-ups (day 17 is the tearoom's own): the days, what the
// character's flags become (KEEP leaves one as it is), his body, the
// waypoint with the point he is placed at (and faces the next one from, or
// walks on from), his routine and AI state, and the day-10 flashlight (made,
// or used up after day 10).
enum Flag : Int { KEEP, OFF, ON };
enum Flashlight : Int { NONE, MAKE, USE_UP_AFTER_10 };
// The body: KEEP as it is; FROZEN out of the physics (no collisions or rays,
// kinematic, asleep); STILL the same and at rest; ACTIVE taking part.
enum class Body : Int { KEEP, FROZEN, STILL, ACTIVE };
struct DaySetUp {
  Int        from, to;
  Flag       cutsceneActor, noNightRest;
  Bool       away, canSpotOff;
  Body       body;
  CChar8*    waypoint;
  Int        point;
  Bool       walkOn;   // the waypoint's current point set there, no facing
  Bool       standing; // standing choice 0
  Int        routine, state;
  Flashlight flashlight;
};
const DaySetUp DAY_SET_UPS[] = {
    {0, 4, KEEP, ON, true, false, Body::FROZEN, "sheriff", 0, false, true, Police02::AWAY, 2, NONE},
    {10, 10, ON, ON, false, false, Body::STILL, "sheriff", 14, true, true, Police02::NIGHT10, 0, MAKE},
    {16, 16, KEEP, OFF, false, true, Body::KEEP, "cops16dep", 0, false, false, Police02::AWAY, 2, NONE},
    // Any other day (the last row).
    {INT_MIN, INT_MAX, OFF, KEEP, false, false, Body::ACTIVE, "sheriff", 0, false, true, Police02::PATROL, 0,
     USE_UP_AFTER_10},
};

// The day-17 speech (`talkStep` 0 to 2); step 3 starts the confrontation.
const Line SPEECH_LINES[] = {{1, 13}, {2, 10}, {3, 8}};

// The shot animation by the angle (degrees) between the way to the object
// and his up axis: the first row whose limit the angle stays under (or at,
// with `orAt`).
struct ShotRow {
  Flt         limit;
  Bool        orAt;
  const char* anim;
};
const ShotRow SHOTS[] = {
    {90, true, "Anim/cop01/shoot_up.anim"},
    {120, false, "Anim/cop01/shoot.anim"},
    {180, true, "Anim/cop01/shoot_down.anim"},
};

// The sparks at the fan switch when the lights go out and at the fan when
// it breaks loose: slot, file, size, offset from the prop, the flag.
struct Spark {
  Int         slot;
  const char* file;
  Flt         size;
  Vec         offset;
  Bool        flag;
};
const Spark SPARKS[] = {
    {1, "sparkles.particle", 3, Vec(0, 0, 0), false},
    {4, "bulletHit.particle", 4, Vec(0, 0, 0), false},
    {6, "bulletHit.particle", 3, Vec(0.2f, 0, 0), false},
    {8, "bulletHit.particle", 4, Vec(0, -0.4f, 0), false},
    {9, "exhaustgas.particle", 4, Vec(0, -0.4f, 0), true},
};

constexpr CChar8* WHISTLES[] = {"/vo_male_whistle.wav", "/vo_male_whistle2.wav", "/vo_male_whistle3.wav"};
constexpr CChar8* ACTION_ANIMS[] = {"Anim/sheriff/cutscene21.anim", "Anim/cop01/scare_left.anim",
                                    "Anim/cop01/scare_right.anim", "Anim/cop01/draw_weapon.anim",
                                    "Anim/cop01/shoot.anim"}; // actions 2 to 6
constexpr Flt     FLASHLIGHT_RANGE = 5, SPOT_RANGE = 10, WHISTLE_RANGE = 5, DOOR_RANGE = 5;
constexpr Flt     NOTICE_HOLD = 0.5f, AIM_TIME = 0.5f, FAN_BREAK_DELAY = 1, FAN_HOLD = 3;
constexpr Flt     SHOT_REACH = 30, SHOT_FORCE = 10;
constexpr Int     SCARES_TO_DRAW = 2; // the gun comes out once the count is above this

// --- helpers ---------------------------------------------------------------------------------

Flt Now() { return Time.time(); }

// The prop's body taken out of play ("collision and ray tests off,
// kinematic, asleep") with its motion stopped.
void StillBody(Actor& a) { Script::FreezeBody(a); a.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0)); }

void Sparks(const Vec& at) {
  EffectsManager& fx = GetEffectsManager();
  for (const Spark& s : SPARKS) fx.particlesAt(s.slot, at + s.offset, s.file, s.flag, Vec(0, 0, 0), s.size);
}

} // namespace

// --- set-up ----------------------------------------------------------------------------------

void Police02::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  e.decalKind = 2;
  routine = IDLE;
  for (Int n = 2; n <= 6; n++) e.setActionAnim(n, ACTION_ANIMS[n - 2]);
  fanCam.set(Script::FirstNamed(g.cutsceneCams, "fanCam"));
  gun.set(Script::FirstNamed(g.items, "copsGun"));
  statue1.set(Script::FirstNamed(g.items, "stat1"));
  statue2.set(Script::FirstNamed(g.items, "stat2"));
  statue3.set(Script::FirstNamed(g.items, "stat3"));
  statue4.set(Script::FirstNamed(g.items, "stat4"));
  fanSwitch.set(Script::FirstNamed(g.items, "fan_switch"));
  fan.set(Script::FirstNamed(g.items, "tearoom_fan"));
  walkieTalkie.set(Script::FirstNamed(g.items, "walkietalkie"));
  cross1.set(Script::FirstNamed(g.destructibles, "tea_cross1"));
  cross2.set(Script::FirstNamed(g.destructibles, "tea_cross2"));
  cross3.set(Script::FirstNamed(g.destructibles, "tea_cross3"));
  if (ItemObject* f = fan.get()) Script::FreezeBody(f->actor());
  headPoint = e.skel.findPoint("headPoint");
  handPoint = e.skel.findPoint("HandPoint");
  if (e.mesh) e.mesh->hide("deadhead");
  resetConfrontation();
  talkStep = conversation = lineStep = 0;
  e.flammable = false;
}

void Police02::resetConfrontation() {
  scareCount = 0;
  armed = objectNoticed = fanBreaking = fanLoose = false;
  holdTime = aimTime = fanBreakTime = 0;
  noticedPos = Vec(0, 0, 0);
  target.clear();
}

void Police02::ConfrontationLevels() {
  SkillManager& sk = GetSkillManager();
  sk.telekinesisLevel = sk.mindControlLevel = sk.memoryEraseLevel = 5;
  sk.combustionLevel = 4;
}

void Police02::act(Int n, Bool kinematic) { owner->playAction(n, 0, false, 5, kinematic, Vec(0, 0, 0), 1); }

// --- the days --------------------------------------------------------------------------------

void Police02::setDay(Int day) {
  EnemyManager& e = *owner;
  lineStep = 0;
  if (day == 17) return setDayTearoom();
  const DaySetUp* r = &DAY_SET_UPS[std::size(DAY_SET_UPS) - 1];
  for (const DaySetUp& row : DAY_SET_UPS)
    if (day >= row.from && day <= row.to) {
      r = &row;
      break;
    }
  if (r->cutsceneActor != KEEP) e.cutsceneActor = r->cutsceneActor == ON;
  if (r->noNightRest != KEEP) e.noNightRest = r->noNightRest == ON;
  if (r->canSpotOff) e.canSpot = false;
  e.setInactive(r->away);
  switch (r->body) {
    case Body::FROZEN: Script::FreezeBody(e.ctrl.actor); break;
    case Body::STILL: StillBody(e.ctrl.actor); break;
    case Body::ACTIVE:
      if (e.ctrl.actor.is()) e.ctrl.actor.active(true);
      break;
    case Body::KEEP: break;
  }
  if (Game::Waypoint* w = Game::World.findWaypoint(r->waypoint)) {
    e.setWaypoint(r->waypoint);
    if (const Vec* p = Script::WaypointPoint(w, r->point)) e.teleport(*p);
    if (r->walkOn) e.setWaypointIndex(r->point);
    else if (const Vec* f = Script::WaypointPoint(w, r->point + 1)) e.faceTowards(*f);
  }
  if (r->standing) e.standingChoice = 0;
  e.actionBreak();
  routine = r->routine;
  e.state = r->state;
  if (r->flashlight == MAKE && !flashlight.valid())
    if (ItemObject* it = Script::NewFlashlight()) flashlight.set(it);
  if (ItemObject* f = flashlight.get(); f && r->flashlight == USE_UP_AFTER_10 && day > 10) f->markUsed();
}

void Police02::setDayTearoom() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  if (Game::Waypoint* w = Game::World.findWaypoint("tearoomPos")) {
    e.setInactive(false);
    e.noNightRest = true;
    ConfrontationLevels();
    if (p) {
      if (const Vec* at = Script::WaypointPoint(w, 0)) p->pos(*at);
      p->freeze(true);
    }
    GetCameraControl().setMarkerCamera("tearoomCam");
    if (p) {
      ChrFaceTowards(*p, p->pos() + Vec(0, 0, 1));
      p->sceneFlag = 1;
    }
  }
  if (Game::Waypoint* w = Game::World.findWaypoint("copTearoomPos")) {
    e.canSpot = false;
    if (const Vec* at = Script::WaypointPoint(w, 0)) e.teleport(*at);
    e.actionBreak();
    routine = SPEECH;
    e.state = 2;
    e.actionBreak();
    if (p) e.faceTowards(p->pos());
  }
}

void Police02::startConfrontation() {
  EnemyManager& e = *owner;
  Game::Waypoint* w = Game::World.findWaypoint("copTearoomPos");
  if (!w) return;
  e.canSpot = false;
  GameHud& hud = GetGameHud();
  hud.resetDetection();
  hud.hideDetection();
  if (const Vec* at = Script::WaypointPoint(w, 0)) e.teleport(*at);
  routine = SPEECH;
  SetProfileProgress(PROFILE, 1, false);
  e.actionBreak();
  e.state = 2;
  e.actionBreak();
  if (Player* p = GetPlayer()) p->detectable = false;
  ConfrontationLevels();
  GetWorldTime().day = 17;
}

// --- the perception step ---------------------------------------------------------------------

void Police02::update() {
  if (hurtReaction()) return;
  switch (routine) {
    case NIGHT10: night10Step(); break;
    case SPEECH: speechStep(); break;
    case SIDE_STEP:
      if (!GetCameraControl().cinematic) sideStep();
      break;
    default: break;
  }
  whistle();
}

Bool Police02::hurtReaction() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  if (!(e.health < 100) || !p || GetCameraControl().cinematic) return false;
  p->closeMap();
  e.state = 2;
  e.actionBreak();
  e.moveTo(p->pos(), true);
  e.faceTowards(p->pos());
  e.say(CATEGORY, 6, 2, 0);
  p->closeMap();
  return true;
}

void Police02::night10Step() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (conversation && !e.talking) {
    EnemyManager* partner = g.character(conversation);
    if (partner && !partner->talking) {
      for (const ConversationStep& s : CONVERSATIONS) {
        if (s.partner != conversation || s.step != lineStep) continue;
        if (!s.line) conversation = lineStep = 0; // ended; the step count grows below all the same
        else (s.deputy ? e : *partner).say(s.category, s.line, s.seconds, s.listener);
        break;
      }
      // The Father's conversation has no steps: it stays open.
      if (conversation != FATHER) lineStep++;
    }
  }
  Player* p = GetPlayer();
  if (p && !p->powerInterrupted && e.state != EnemyManager::STATE_SPOTTED && flashlight.valid() &&
      e.distToPlayer < SPOT_RANGE && e.playerInView)
    e.spotPlayer();
  if (e.state == EnemyManager::STATE_SPOTTED && !GetCameraControl().cinematic && Now() > e.talkCooldown &&
      !e.talking) {
    e.say(CATEGORY, 22, 5, 0);
    e.talkCooldown = Now() + 30;
  }
}

void Police02::sideStep() {
  EnemyManager& e = *owner;
  e.state = 2;
  if (e.action == Game::ACTION_NONE) e.moveTo(e.pos() + !e.matrix().x, true);
}

void Police02::speechStep() {
  EnemyManager& e = *owner;
  if (e.state == 0) {
    e.actionBreak();
    e.state = 2;
  }
  if (e.talking) return;
  if (talkStep < 3) {
    const Line& l = SPEECH_LINES[talkStep];
    if (talkStep == 0) {
      if (Player* p = GetPlayer()) p->autosaveRequest = true;
      act(2, false);
      if (Player* p = GetPlayer()) e.faceTowards(p->pos());
    }
    e.say(CATEGORY, l.number, l.seconds, 0);
  } else if (talkStep == 3) {
    routine = CONFRONT;
  }
  talkStep++;
}

void Police02::whistle() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  if (!p || !GameGlobals::sameDayPart(p->pos().y, e.pos().y) || routine == SPEECH || e.state != 0 ||
      !(e.distToPlayer < WHISTLE_RANGE) || GetCameraControl().cinematic || e.voice.playing())
    return;
  e.voice.play(S + "Sound/VoiceOvers_" + GetLocalization().voiceLanguage + WHISTLES[Random(0, 2)], e.pos(), 0.5f,
               false, 1, VOLUME_VOICE);
}

// --- the frame -------------------------------------------------------------------------------

void Police02::think() {
  EnemyManager& e = *owner;
  // 1. Door noises at night.
  Script::HeedDoorNoise(e, DOOR_RANGE);
  // 2.
  if (routine == NIGHT10) Script::CarryFlashlight(e, flashlight.get(), handPoint, FLASHLIGHT_RANGE);
  // 3.
  if (routine == CONFRONT) confront();
  else if (routine == SPEECH) walkie();
}

void Police02::walkie() {
  EnemyManager& e = *owner;
  ItemObject*   w = walkieTalkie.get();
  if (!w) return;
  if (e.mainMotion.eventBetween("AttachWalkie", "DetachWalkie")) Script::HoldAt(w, handPoint);
  if (e.mainMotion.eventOccured("DetachWalkie")) w->markUsed();
}

// --- the confrontation -----------------------------------------------------------------------

const char* Police02::ShotAnim(const Vec& from, const Vec& up, const Vec& at) {
  // Compared as cosines, so that a level shot (exactly 90 degrees) counts as
  // "at most 90".
  const Flt c = CosBetween(at - (from + Vec(0, 1.6f, 0)), up);
  for (const ShotRow& r : SHOTS) {
    const Flt limit = Cos(DegToRad(r.limit));
    if (c > limit || (r.orAt && c >= limit)) return r.anim;
  }
  return SHOTS[2].anim;
}

void Police02::confront() {
  EnemyManager& e = *owner;
  if (GetWorldTime().day != 17) return;
  // 1.
  Script::HoldAt(gun.get(), handPoint);
  // 2. and 3.
  if (armed) {
    if (e.state != 9) confrontArmed();
  } else {
    confrontUnarmed();
  }
  // 4.
  if (e.state == 10) e.state = 2;
  // 5.
  if (e.currentAction() == 6 && e.mainMotion.eventOccured("shoot")) shoot();
  // 6. and 7.
  fanStep();
}

void Police02::confrontArmed() {
  EnemyManager& e = *owner;
  SkillManager& sk = GetSkillManager();
  if (objectNoticed) {
    e.actionMoveDir(noticedPos - e.pos());
    aimTime += Time.d();
    if (aimTime > AIM_TIME) {
      objectNoticed = false;
      e.actionBreak();
      aimTime = 0;
      e.setActionAnim(6, ShotAnim(e.pos(), e.matrix().y, noticedPos));
      act(6, true);
    }
  } else if (Game::Obj* held = sk.target.get(); sk.phase == 1 && held) {
    noticedPos = held->pos();
    target.set(held);
    objectNoticed = true;
  }
}

void Police02::confrontUnarmed() {
  EnemyManager& e = *owner;
  SkillManager& sk = GetSkillManager();
  if (objectNoticed) {
    const Bool right = Dot(noticedPos - e.pos(), e.matrix().x) >= 0; // within 90 degrees of his x axis
    if (!e.talking) e.say(CATEGORY, Random(4, 6), 3, 0);
    if (++scareCount > SCARES_TO_DRAW) {
      e.standingChoice = 1;
      act(5, true);
      armed = true;
      GetGameMusic().play(8);
      SetProfileProgress(PROFILE, 2, false);
    } else {
      act(right ? 4 : 3, true);
    }
    objectNoticed = false;
  } else if (Game::Obj* held = sk.target.get(); sk.phase == 1 && held) {
    noticedPos = held->pos();
    target.set(held);
    holdTime += Time.d();
    if (holdTime > NOTICE_HOLD) {
      holdTime = 0;
      objectNoticed = true;
    }
  }
}

void Police02::shoot() {
  EnemyManager& e = *owner;
  // The ray and its hit: only with the gun and his hand.
  if (ItemObject* g = gun.get(); g && handPoint) {
    const Vec dir = !g->matrix().z;
    if (e.ctrl.actor.is()) e.ctrl.actor.ray(false);
    PhysHit hit;
    if (Physics.ray(handPoint->pos, dir * SHOT_REACH, &hit)) {
      GetEffectsManager().particlesAt(3, hit.pos, "bulletHit.particle", false, Vec(0, 0, 0), 2);
      SoundPlay("sound/sfx/effect_gunshot.ogg", e.pos(), 1, 1);
      if (auto* it = dynamic_cast<ItemObject*>(hit.obj)) it->actor().addForce(dir * SHOT_FORCE);
    }
    if (e.ctrl.actor.is()) e.ctrl.actor.ray(true);
  }
  // The crosses strictly in order, each for its statue.
  const Game::Obj* t = target.get();
  const auto       breaks = [&](ObjRef<DestructObject>& cross, ObjRef<ItemObject>& statue) {
    DestructObject* c = cross.get();
    ItemObject*     s = statue.get();
    if (!c || !s || t != s) return false;
    c->toPieces();
    cross.clear();
    s->resetEnabled = false;
    return true;
  };
  breaks(cross1, statue1);
  if (!cross1.valid()) breaks(cross2, statue2);
  if (!cross2.valid() && breaks(cross3, statue3)) SetProfileProgress(PROFILE, 3, false);
  if (!cross3.valid() && t && t == statue4.get() && !fanLoose) lightsOut();
}

void Police02::lightsOut() {
  EffectsManager& fx = GetEffectsManager();
  fanBreaking = fanLoose = true;
  ItemObject* f = fan.get();
  ItemObject* sw = fanSwitch.get();
  if (f) SoundPlay("sound/sfx/sfx_electric_blackout.wav", f->pos());
  if (sw) fx.electricArc(sw->pos(), 0.25f, 12);
  if (f) fx.electricArc(f->pos() - Vec(0, 1, 0), 1, 12);
  if (sw) Sparks(sw->pos());
  if (ItemObject* s = statue4.get()) s->resetEnabled = false;
}

void Police02::fanStep() {
  ItemObject* f = fan.get();
  // 6. The fan breaks loose a second after the lights went out.
  if (fanBreaking) {
    fanBreakTime += Time.d();
    if (fanBreakTime > FAN_BREAK_DELAY) {
      if (f) {
        if (!f->itemSound) f->itemSound.reset(new Sound);
        f->itemSound->play("sound/sfx/object_ceiling_fan_destroy.wav", f->pos(), 1, false, 1);
      }
      SetProfileProgress(PROFILE, 4, false);
      if (f) f->animName = "Anim/items/tearoomceilingfan2.anim";
      fanBreaking = false;
      fanLoose = true;
      if (f) {
        Script::FreeBody(f->actor());
        EffectsManager& fx = GetEffectsManager();
        fx.electricArc(f->pos(), 0.5f, 15);
        Sparks(f->pos());
      }
      if (CamCutscene* cam = fanCam.get()) {
        const Matrix m = cam->matrix();
        GetCameraControl().setFixedView(m.x, m.y, m.z, m.pos, 2, Vec(0, 0, 0));
      }
    }
  }
  if (!fanLoose) return;
  // 7. Spinning: the fast loop once the breaking sound has run out.
  if (!fanBreaking && f && f->itemSound) {
    Sound& s = *f->itemSound;
    if (!s.loop() && (!s.playing() || s.time() >= s.length() - 0.1f))
      s.play("sound/sfx/object_ceiling_fan_fast.wav", f->pos(), 1, true, 1);
  }
  if (Script::PowerHolds(f)) {
    holdTime += Time.d();
    if (holdTime > FAN_HOLD) {
      if (f && f->itemSound) f->itemSound->stop();
      GetGameMusic().play(5);
      GetSkillManager().requestRelease();
      routine = AWAY;
      GetCutsceneDirector().start(34, 21, 30, false);
    }
  }
}

// --- talk ------------------------------------------------------------------------------------

void Police02::use() {
  EnemyManager& e = *owner;
  if (GetWorldTime().dayNight == WorldTime::NIGHT && !e.talking) {
    e.spotPlayer();
    e.say(CATEGORY, 22, 5, 0);
  }
  if (GetEffectsManager().blackout) return;
  e.talkCooldown = Now() + Random.f(15, 30);
  idleTalk(GetWorldTime().day);
}

void Police02::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (e.talking) return;
  const auto inTurn = [&](std::span<const IdleLine> lines) {
    const Int       n = Int(lines.size());
    const IdleLine& l = lines[size_t(((lineStep % n) + n) % n)];
    e.say(CATEGORY, l.number, l.seconds, 0);
    if (l.cooldown > 0) e.talkCooldown = Now() + l.cooldown;
    lineStep = (lineStep + 1) % n;
  };
  if (day == 8) inTurn(DAY8_TALK);
  else if (day == 9) inTurn(DAY9_TALK);
  else e.say(CATEGORY, Random(7, 14), 2, 0);
  if (Now() > e.talkCooldown) e.talkCooldown = Now() + Random.f(15, 30);
}

void Police02::seeCharacter(EnemyManager& other) {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (conversation) return;
  if (&other == g.character(MOTHER)) {
    e.setWaitState(20, 0);
    other.setWaitState(20, 0);
    conversation = MOTHER;
  } else if (&other == g.character(SUSAN)) {
    e.setWaitState(15, 0);
    conversation = SUSAN;
  } else if (&other == g.character(FATHER)) {
    conversation = FATHER;
    e.say(CATEGORY, 19, 7, 0);
  } else {
    return;
  }
  lineStep = 0;
  e.talkCooldown = Now() + Random(30, 45);
}

// --- events ----------------------------------------------------------------------------------

void Police02::setState(Int event) {
  EnemyManager& e = *owner;
  switch (event) {
    case 1:
      routine = SIDE_STEP;
      e.actionBreak();
      e.setWaypoint("cop_tocarage");
      e.setWaypointIndex(1);
      e.state = 0;
      break;
    case 2: startConfrontation(); break;
    case 3: routine = STOPPED; break;
    case 4:
      routine = IDLE;
      GetGameHud().resetDetection();
      e.noNightRest = true;
      e.setInactive(true);
      break;
    case 5:
      Script::UseUp(flashlight);
      break;
    case 6:
      e.actionBreak();
      if (Player* p = GetPlayer()) e.playCutsceneAnim(e.pos(), p->pos(), "Anim/vedrin/get_scared_of_fire.anim");
      break;
    default: break;
  }
}

// --- death -----------------------------------------------------------------------------------

void Police02::die() {
  EnemyManager&   e = *owner;
  EffectsManager& fx = GetEffectsManager();
  Player*         p = GetPlayer();
  if (CSteamAchievements* a = GetGameGlobals().achievements) a->SetAchievement("ACH_KILL_17");
  if (p) p->sceneFlag = 0;
  if (headPoint) {
    fx.particlesAt(5, headPoint->pos, "bloodburst2.particle", false, Vec(0, 0, 0), 2);
    fx.drops(6, headPoint->pos, 3, Vec(0, 0, 0), Color(50, 10, 10, 50), 500, 0.1f);
  }
  if (OrientP* neck = e.skel.findPoint("NeckPoint")) fx.particlesAtOrient(7, neck, 20, "bloodSpray5.particle");
  if (headPoint) fx.particlesAt(8, headPoint->pos, "bloodburst9.particle", false, Vec(0, 0, 0));
  if (e.mesh) e.mesh->hide("head"), e.mesh->hide("eyes");
  fx.screenBlood(2);
  GetCameraControl().peekView = false;
  if (p) p->freeze(false);
}

// --- save ------------------------------------------------------------------------------------

void Police02::save(File& f) { f.putInt(routine); }

Bool Police02::load(File& f) {
  Int r = 0;
  if (!f.get(&r, 4)) return false;
  routine = r;
  return true;
}
