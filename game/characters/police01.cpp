// McGuffin's days: the set-up and day set-ups, the update's steps (the
// day-5 absence, the hurt reaction, the smoke, the dinner murmur, the
// chatter, his remark, the end count, the garage walk), the night watch
// with its end and saves, the table talk, his frame, use and events, his
// death and his save.
//
// Index: constants and tables · helpers · set-up and days · the update ·
// the night watch · the garage walk · talk · the frame · events · death ·
// save
#include "characters/police01.h"

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/localization.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/renderer.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/destruct_object.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/obj_light_cone.h"
#include "objects/particle_object.h"
#include "objects/trigger_object.h"
#include "objects/world_time.h"
#include "physics/ragdoll.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "ui/game_hud.h"
#include "ui/game_menu.h"
#include "ui/inventory.h"

using namespace MV;

extern GameSaves Saves;

// --- constants and tables --------------------------------------------------------------------

// The file's own helpers, named apart from the other scripts' in a unity
// build; its constants are the class's.
namespace McGuffin {
// A line of the dinner: the speaker's character entry (21 himself), the
// text category, the line, its seconds and the listener (0 none).
struct Line {
  Int speaker, category, line;
  Flt seconds;
  Int listener;
};
// The day-6 table talk, one step a call, each followed by its cooldown.
struct TableStep {
  Line say;
  Flt  cooldown;
};
const TableStep TABLE_TALK[Police01::TABLE_STEPS - 1] = {
    {{20, 32, 5, 5, 16}, 5.2f},  {{16, 23, 9, 2, 20}, 2.2f},  {{20, 32, 6, 4, 21}, 6.2f},
    {{14, 20, 10, 3, 15}, 3.2f}, {{15, 21, 13, 3, 0}, 4.2f},  {{10, 15, 9, 2, 0}, 5.2f},
    {{7, 11, 8, 3, 20}, 4.2f},   {{8, 12, 7, 5, 7}, 5.2f},    {{13, 19, 7, 3, 13}, 6.2f},
    {{21, 25, 9, 5, 20}, 6.2f},  {{20, 32, 7, 7, 21}, 8.2f},  {{20, 32, 8, 6, 16}, 8.2f},
    {{12, 18, 14, 8, 16}, 8.2f}, {{16, 23, 10, 7, 0}, 13.2f},
};
// The table chatter by pick.
const Line CHATTER[Police01::CHATTER_PICKS] = {
    {16, 23, 38, 6, 0}, {15, 21, 13, 3, 0}, {15, 21, 2, 3, 0}, {10, 15, 9, 2, 0},
    {14, 20, 10, 3, 15}, {7, 11, 8, 3, 0},  {16, 23, 9, 3, 0}, {16, 23, 24, 9, 0},
};

// The days he is placed: the waypoint and its points (he faces `face`, -1
// none), his standing choice (-1 kept), AI state and routine, in or out of
// play (or kept), his body made active, the no-night-rest and can-spot flags
// cleared, the part hidden once all are shown, and his idle-talk range (0:
// the usual 2). Day 14 places him beside "Cutscene13" instead, unless a
// garage walk goes on.
enum Play : Int { KEEP_PLAY, IN_PLAY, OUT_OF_PLAY };
struct DayRow {
  Int     day;
  CChar8* waypoint;
  Int     point, face, standing, state, routine;
  Play    play;
  Bool    bodyActive, clearFlags;
  CChar8* hidden;
  Flt     talkRange;
};
const DayRow DAYS[] = {
    {0, "C01_COP", 0, -1, 1, 2, Police01::STANDING, OUT_OF_PLAY, false, false, "Jacket", 0},
    {1, "C01_COP", 0, -1, 1, 2, Police01::STANDING, OUT_OF_PLAY, false, false, "Jacket", 0},
    {6, "police01", 0, 1, 0, 0, Police01::REMARKS, IN_PLAY, true, false, "BodyHide", 7},
    {11, "police01", 0, 1, 0, 0, Police01::REMARKS, KEEP_PLAY, true, false, "Jacket", 0},
    {13, "copClass", 0, 1, 1, 2, Police01::STANDING, KEEP_PLAY, true, false, "Jacket", 0},
    {14, "copBathroom", 0, -1, 1, 2, Police01::STANDING, KEEP_PLAY, true, false, "BodyHide", 0},
    {15, "cop_tocarage", 0, -1, -1, 0, Police01::TO_GARAGE, KEEP_PLAY, false, false, "BodyHide", 0},
    {16, "cops16", 1, 0, -1, 2, Police01::STANDING, IN_PLAY, false, true, "BodyHide", 0},
};
// The days he is away: his body's "BodyHide" hidden, out of play all day and night.
constexpr Int ABSENT_DAYS[] = {2, 3, 4, 5, 7, 8, 9, 12};

const DayRow* DayOf(Int day) {
  for (const DayRow& r : DAYS)
    if (r.day == day) return &r;
  return nullptr;
}
Bool Absent(Int day) {
  for (Int d : ABSENT_DAYS)
    if (d == day) return true;
  return false;
}

const Vec CROWD_AT(2.8f, 0.2f, 6.6f);
constexpr CChar8* CROWD_SOUND = "Sound/sfx/sfx_crowd.wav";
constexpr CChar8* CIGARETTE = "obj/special/cig.obj";
constexpr CChar8* CIGARETTE_SMOKE = "obj/special/cigsmoke.obj";
constexpr CChar8* HEAD = "Characters/cop01/head.obj";
constexpr CChar8* SCARED = "Anim/vedrin/get_scared_of_fire.anim";
constexpr CChar8* MORNING = "Data/LocalData/cloudy.environment.txt";
const Color       BLOOD(50, 10, 10, 50);

Int Day() { return GetWorldTime().day; }
Bool Daytime() { return GetWorldTime().dayNight == WorldTime::DAY; }
Bool StoryShows() {
  const StoryScreen& ss = GetStoryScreen();
  return ss.titleShown || ss.narrationRunning;
}
// The player's save folder: the save folder + the profile's name + file.
Str SavePath(CChar8* file) { return GetGameGlobals().saveFolder + GetGameMenu().mainWindow.profileName + file; }

// An object made from the template of that file near the point; null when
// there is no such template or the world makes none.
Game::Obj* MakeNear(CChar8* file, const Vec& at) {
  Game::ObjParams* t = Game::ObjParams::_Objs.get(Str(file)());
  return t ? Game::World.objCreateNear(*t, Matrix(1, at)) : nullptr;
}
} // namespace McGuffin

// --- helpers ---------------------------------------------------------------------------------

void Police01::say(Int line, Flt seconds, Int listener) { owner->say(CATEGORY, line, seconds, listener); }

void Police01::dress(CChar8* hidden) {
  EnemyManager& e = *owner;
  if (!e.mesh) return;
  e.mesh->showAll();
  e.mesh->hide(hidden);
}

Bool Police01::placeAt(CChar8* waypoint, Int n, Int face) {
  EnemyManager&   e = *owner;
  Game::Waypoint* w = Game::World.findWaypoint(waypoint);
  const Vec*      p = Script::WaypointPoint(w, n);
  if (!p) return false;
  e.setWaypoint(waypoint);
  e.teleport(*p);
  if (const Vec* f = face >= 0 ? Script::WaypointPoint(w, face) : nullptr) e.faceTowards(*f);
  return true;
}

// --- set-up and days -------------------------------------------------------------------------

void Police01::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  e.decalKind = 2;
  if (routine == IDLE) routine = STANDING;
  yardLight.set(Script::LastNamed(g.destructibles, YARD_LIGHT));
  if (DestructObject* d = yardLight.get()) d->power = 5;
  yardLamp.set(Script::LastNamed(g.coneLights, YARD_LIGHT));
  handPoint = e.skel.findPoint("HandPoint");
  cameraTime = walkTime = remarkTime = chatterTime = endTime = 0;
  greeted = poisonSeen = autosaveDone = endStarted = false;
  crowdSound.create(McGuffin::CROWD_SOUND, false, 1);
  e.setInactive(true);
  e.flammable = false;
}

void Police01::setDay(Int day) {
  EnemyManager& e = *owner;
  tableStep = 0;
  e.idleTalkRange = 2;
  if (day >= 2)
    if (ItemObject* c = cigarette.get()) c->markUsed();
  const McGuffin::DayRow* r = McGuffin::DayOf(day);
  if (r && r->day == 14 && routine == TO_GARAGE) r = nullptr; // a garage walk goes on
  if (r) {
    if (r->talkRange) e.idleTalkRange = r->talkRange;
    if (r->play == McGuffin::IN_PLAY) e.setInactive(false);
    if (r->clearFlags) e.noNightRest = e.canSpot = false;
    if (r->bodyActive) e.ctrl.actor.active(true);
    if (r->day == 14) {
      // Beside the bathroom scene's mark, facing it.
      e.setWaypoint(r->waypoint);
      if (const Vec* p = Script::WorldWaypointPoint("Cutscene13", 0)) {
        e.teleport(*p + Vec(1, 0, 0));
        e.faceTowards(*p);
      }
    } else {
      placeAt(r->waypoint, r->point, r->face);
    }
    if (r->standing >= 0) e.standingChoice = Byte(r->standing);
    e.actionBreak();
    e.state = r->state;
    routine = r->routine;
    if (r->play == McGuffin::OUT_OF_PLAY) e.setInactive(true);
    dress(r->hidden);
  } else if (McGuffin::Absent(day)) {
    if (e.mesh) e.mesh->hide("BodyHide");
    e.noNightRest = true;
    e.setInactive(true);
  }
  if (DestructObject* d = yardLight.get())
    if (d->mesh()) d->mesh()->hideAll();
}

// --- the update ------------------------------------------------------------------------------

void Police01::update() {
  EnemyManager& e = *owner;
  CameraControl& cc = GetCameraControl();
  Player*        p = GetPlayer();
  const Int      day = McGuffin::Day();
  const Flt      now = Time.time();
  // 1. the day-5 absence
  if (day == 5 && McGuffin::Daytime() && e.state != STATE_CUTSCENE && !e.inactive) {
    e.noNightRest = true;
    e.setInactive(true);
  }
  // 2. the hurt reaction
  if (e.health < 100 && !cc.cinematic && p) {
    p->closeMap();
    e.state = STATE_STOPPED;
    e.actionBreak();
    e.moveTo(p->pos(), true);
    e.faceTowards(p->pos());
    say(2, 3);
    p->closeMap();
    return;
  }
  // 3.
  if (McGuffin::Daytime())
    if (ParticleObject* s = cigaretteSmoke.get()) s->stop(true);
  // 4. the dinner murmur
  if (day == 6) {
    if (e.distToPlayer < CROWD_RANGE && !crowdSound.playing()) {
      crowdSound.create(McGuffin::CROWD_SOUND, McGuffin::CROWD_AT, 1, true, 2);
      crowdSound.play();
    } else if (crowdSound.playing() && e.distToPlayer >= CROWD_RANGE) {
      crowdSound.fadeOut(2);
    }
  }
  // 5.
  if (routine == CHATTER && e.distToPlayer < CROWD_RANGE) {
    chatter();
    return;
  }
  // 6. his ordinary-day remark
  if (routine == REMARKS && e.state == STATE_REST && !cc.cinematic && !McGuffin::StoryShows() && now > remarkTime &&
      e.distToPlayer < 2) {
    if (day < 6 && !e.talking) e.say(17, 42, 7, 0);
    remarkTime = now + 15;
  }
  // 7.
  if (routine == STANDING && cc.cinematic) return;
  if (routine == NIGHT_WATCH) nightWatch();
  else if (routine == TO_TEAROOM) routine = AT_TEAROOM;
  // 8. the end count
  if (routine == END_COUNT) {
    endTime += 0.1f;
    if (endTime > END_SECONDS && !endStarted) {
      endStarted = true;
      GetSkillManager().target.clear();
      cc.fixedView = false;
      if (p) p->freeze(false);
      GetCutsceneDirector().start(35, 3, 30, false);
    }
  }
  // 9.
  if (routine == TO_GARAGE && !cc.cinematic) garageWalk();
}

// --- the night watch -------------------------------------------------------------------------

void Police01::nightWatch() {
  EnemyManager& e = *owner;
  Inventory&    inv = GetInventory();
  ItemObject*   held = inv.heldItem();
  // 1.
  if (e.pos().y < -10)
    if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
  // 2. the rat poison held once the light is out
  if (!yardLight.valid() && held && Equal(held->name(), "ratpoison") && !poisonSeen) {
    if (ParticleObject* s = cigaretteSmoke.get()) s->stop(true);
    poisonSeen = true;
  }
  // 3. then an empty hand: the night ends (the rest of the watch is over:
  // his sight of the player before the teleport would catch him at home)
  if (poisonSeen && !held) {
    endNight();
    return;
  }
  // 4. the catch
  if (e.playerInView && e.distToPlayer < CATCH_RANGE) {
    routine = IDLE;
    if (!e.talking) say(1, 4.5f);
    if (Player* p = GetPlayer()) {
      e.faceTowards(p->pos());
      e.actionBreak();
      p->closeMap();
    }
  }
  // 5. the yard light hit
  if (DestructObject* d = yardLight.get(); d && d->broken) {
    if (ObjLightCone* l = yardLamp.get()) l->setOn(false);
    if (const Vec* p = Script::WorldWaypointPoint("nightcop", 1)) e.moveTo(*p, true);
    e.state = STATE_ACTED;
    say(2, 3);
    yardLight.clear();
  }
  // 6.
  if (yardLight.valid() || e.action != Game::ACTION_NONE) return;
  if (e.state == STATE_ACTED && e.currentAction() == 1) {
    say(3, 3);
    e.playAction(2, 2, false, 1, false, Vec(0, 0, 0), 1);
  } else if (e.state == STATE_ACTED && e.currentAction() == 2) {
    e.state = STATE_REST;
  }
  if (e.state == STATE_REST && e.prevPointIndex == 2) {
    Script::PlayAction(e, 2, 1, 1, true);
    if (!e.talking) say(3, 1);
  }
}

void Police01::endNight() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (ParticleObject* s = cigaretteSmoke.get()) s->stop(true);
  Script::RaiseProfile(PROFILE, 4);
  routine = IDLE;
  Script::EachNamed(g.triggers, "nightMom", [](TriggerObject& t) { t.triggered = true; });
  Script::EachNamed(g.triggers, "bed", [](TriggerObject& t) { t.triggered = t.removeRequest = true; });
  GetEffectsManager().fade(0.5f, 6, 1);
  Renderer.setFade(2, false);
  if (EnemyManager* m = Script::LastNamed(g.enemies, "mother"); m && m->script) m->script->setState(3);
  if (EnemyManager* m = Script::LastNamed(g.enemies, "maid02"); m && m->script) m->script->setState(1);
  Script::FreezeBody(e.ctrl.actor);
  e.ctrl.actor.vel(Vec(0, 0, 0));
  placeAt("police01", 0, 1);
  e.standingChoice = 0;
  e.actionBreak();
  routine = REMARKS;
  dress("Jacket");
  if (Player* p = GetPlayer()) {
    p->teleportToWaypoint(u"start", 1);
    GetEnvironmentPresets().apply(McGuffin::MORNING, 4, 1);
    p->wakeUpInRoom();
  } else {
    GetEnvironmentPresets().apply(McGuffin::MORNING, 4, 1);
  }
  GetWorldTime().setTime(8, 25, true);
  // Each save is whole or reports its own failure; the night's end goes on.
  Saves.save(McGuffin::SavePath("/autosave.sav"));
  Saves.save(McGuffin::SavePath("/Chapter 05c.sav"));
}

// --- the garage walk -------------------------------------------------------------------------

void Police01::garageWalk() {
  EnemyManager&  e = *owner;
  CameraControl& cc = GetCameraControl();
  const Flt      now = Time.time();
  if (!autosaveDone) {
    walkTime += Time.d();
    if (walkTime > AUTOSAVE_DELAY) {
      autosaveDone = true;
      if (Player* p = GetPlayer()) p->autosaveRequest = true;
    }
  }
  if (e.prevPointIndex == 0) {
    Str text;
    GetStoryScreen().showSubtitleSeconds(GetLocalization().text(text, Localization::GAMETEXT, 19), 5);
  }
  if (now > cameraTime) {
    cameraTime = now + CAMERA_PAUSE;
    if (!cc.cinematic && GetSkillManager().phase == 0 && e.prevPointIndex == 1)
      cc.useCutsceneCamera(2, u"copToCarage1", e.headBone, false);
  }
  if (e.prevPointIndex == 8) {
    e.state = STATE_STOPPED;
    if (e.canSpot) {
      if (Player* p = GetPlayer()) p->closeMap();
    } else {
      routine = GARAGE_DONE;
    }
  } else if (e.state == STATE_STOPPED) {
    e.state = STATE_REST;
  }
}

// --- talk ------------------------------------------------------------------------------------

void Police01::idleTalk(Int day) {
  if (day != 6 || routine == CHATTER) return;
  EnemyManager& e = *owner;
  if (tableStep >= TABLE_STEPS - 1) {
    tableStep = 0;
    routine = CHATTER;
    return;
  }
  if (tableStep < 0) tableStep = 0; // a count no step knows starts the talk over
  const McGuffin::TableStep& s = McGuffin::TABLE_TALK[tableStep];
  // A speaker missing from the table, or a listener talking, skips the
  // line; the step and its cooldown go on.
  if (EnemyManager* c = GetGameGlobals().character(s.say.speaker))
    c->say(s.say.category, s.say.line, s.say.seconds, s.say.listener);
  e.talkCooldown = Time.time() + s.cooldown;
  tableStep++;
}

void Police01::chatter() {
  const Flt now = Time.time();
  if (now <= chatterTime) return;
  const Int pick = Random(0, CHATTER_PICKS - 1);
  for (Int last : lastPicks)
    if (last != 0 && last == pick) return;
  tableStep = pick;
  const McGuffin::Line& l = McGuffin::CHATTER[pick];
  if (EnemyManager* c = GetGameGlobals().character(l.speaker)) c->say(l.category, l.line, l.seconds, l.listener);
  chatterTime = now + Random.f(15, 30);
  lastPicks[2] = lastPicks[1] == 0 ? -1 : lastPicks[1];
  lastPicks[1] = lastPicks[0] == 0 ? -1 : lastPicks[0];
  lastPicks[0] = pick;
}

void Police01::use() {
  if (Random(0, 4) == 0 && !owner->talking) say(4, 3);
}

// --- the frame -------------------------------------------------------------------------------

void Police01::think() {
  if (routine != NIGHT_WATCH) return;
  EnemyManager& e = *owner;
  if (Player* p = GetPlayer()) {
    const Flt d = e.distToPlayer;
    if ((d < TURN_RANGE && !McGuffin::StoryShows()) || (d < RUN_TURN_RANGE && p->isRunning())) {
      e.turnTowards(p->pos());
      if (!e.talking && !greeted) {
        say(3, 1);
        greeted = true;
      }
    }
  }
  Script::HoldAt(cigarette.get(), handPoint);
  Script::HoldAt(cigaretteSmoke.get(), handPoint);
}

// --- events ----------------------------------------------------------------------------------

void Police01::setState(Int event) {
  EnemyManager& e = *owner;
  switch (event) {
    case 1:
      GetStoryScreen().showText(GetLocalization().dayTitle(McGuffin::Day()), 11, 0, 0, 1, false);
      routine = TO_GARAGE;
      if (e.mesh) e.mesh->hide("BodyHide");
      e.actionBreak();
      placeAt("cop_tocarage", 0, -1);
      e.state = STATE_REST;
      break;
    case 2:
      if (const Vec* p = Script::WorldWaypointPoint("copTearoomPos", 0)) e.teleport(*p);
      routine = TO_TEAROOM;
      e.actionBreak();
      e.state = STATE_STOPPED;
      if (Player* p = GetPlayer()) p->detectable = false;
      break;
    case 3: routine = WAITING; break;
    case 4:
      e.canSpot = false;
      routine = IDLE;
      e.actionBreak();
      e.state = STATE_STOPPED;
      e.setInactive(true);
      e.noNightRest = true;
      GetGameHud().resetDetection();
      break;
    case 5: {
      e.ctrl.actor.active(true);
      e.noNightRest = true;
      e.setInactive(false);
      routine = NIGHT_WATCH;
      if (!yardLight.valid()) yardLight.set(Script::LastNamed(GetGameGlobals().destructibles, YARD_LIGHT));
      DestructObject* d = yardLight.get();
      if (!d) Exit(YARD_LIGHT_GONE);
      d->power = 4;
      if (d->mesh()) d->mesh()->showAll();
      if (Game::Waypoint* w = Game::World.findWaypoint("nightcop"); Script::WaypointPoint(w, 0)) {
        e.state = STATE_STOPPED;
        e.teleport(*Script::WaypointPoint(w, 0));
        if (const Vec* f = Script::WaypointPoint(w, 1)) e.faceTowards(*f);
        e.actionBreak();
        e.setWaypoint("nightcop");
        e.setWaypointIndex(1);
      }
      Script::PlayAction(e, 1, 1, 1, true);
      cigarette.set(dynamic_cast<ItemObject*>(McGuffin::MakeNear(McGuffin::CIGARETTE, e.pos())));
      cigaretteSmoke.set(dynamic_cast<ParticleObject*>(McGuffin::MakeNear(McGuffin::CIGARETTE_SMOKE, e.pos())));
      break;
    }
    case 6: e.actionBreak(); e.playCutsceneAnim(e.pos(), e.pos() + e.matrix().z, McGuffin::SCARED); e.state = STATE_WAITING; break;
    default: break;
  }
}

// --- death -----------------------------------------------------------------------------------

void Police01::die() {
  EnemyManager&   e = *owner;
  EffectsManager& fx = GetEffectsManager();
  cigaretteSmoke.clear();
  // The head made for the death gets the push: the container reuses freed
  // places, so the last item need not be the new one.
  if (const OrientP* hp = e.skel.findPoint("headPoint")) {
    head.set(dynamic_cast<ItemObject*>(McGuffin::MakeNear(McGuffin::HEAD, hp->pos)));
    if (ItemObject* h = head.get()) {
      h->actor().addForce(Vec(0, 0.5f, 0));
      fx.particlesAt(5, h->pos() - Vec(0, 0.5f, 0), u"bloodburst2.particle", false, Vec(0, 0, 0), 2);
      fx.drops(6, h->pos(), 3, Vec(0, 0, 0), McGuffin::BLOOD, 500, 0.1f);
    }
  }
  if (e.mesh)
    for (Int part : {2, 1})
      if (part < e.mesh->parts.elms()) e.mesh->remove(part);
  e.skel.clear();
  e.ragdollValidate();
  e.ragdoll.fromSkel(e.skel, Vec(0, 0, 0));
  e.ragdollEnable();
  if (Ragdoll::Bone* b = e.ragdoll.findBone("Head")) {
    b->actor.vel(Vec(3, 0, 0));
    e.decal = true;
    fx.particlesAt(0, e.pos() + Vec(0, 1.7f, 0), u"bloodburst.particle", false, Vec(0, 0, 0), 2);
  }
  GetStoryScreen().slowMotion(3000, 0.2f);
}

// --- save ------------------------------------------------------------------------------------

void Police01::save(File& f) {
  f.putInt(routine);
  f.putByte(autosaveDone ? 1 : 0);
}

Bool Police01::load(File& f) {
  Int  r = 0;
  Byte done = 0;
  // A short block leaves him as setup makes him.
  if (!f.get(&r, 4) || !f.get(&done, 1)) return true;
  routine = r;
  autosaveDone = done != 0;
  if (routine == TO_GARAGE) autosaveDone = true;
  return true;
}
