// Charles's days and the final scene: the work loop, the papers of day 12,
// the walk of day 16, the night of day 10 with his flashlight, the final
// scene's phases and the fight, his talk and his death.
//
// Index: tables · helpers · set-up and days · events · the update · the
// routines · the final scene · the frame · talk · death
#include "characters/father.h"

#include <iterator>

#include "base/text_compare.h"
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "characters/script_helpers.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/game_states.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/obj_params.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/fire_ball.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/particle_object.h"
#include "objects/wall.h"
#include "objects/world_time.h"
#include "physics/phys_hit.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/inventory.h"

using namespace MV;

// --- tables ----------------------------------------------------------------------------------

// The file's own helpers, named apart from the other scripts' in a unity build.
namespace Charles {
constexpr CChar8* WORK_WAYPOINT = "father_working";
constexpr CChar8* PAPERS_WAYPOINT = "father_getpapers";
constexpr CChar8* DEATH_SPOT = "deathSpot";
// Both the crash and the throw of the pillar cut to this marker.
constexpr CChar8* PILLAR_CAMERA = "pillarCrash";
constexpr CChar*  FALLING_DUST = u"obj/particles/fallingDust.obj";
constexpr CChar*  DUST_CLOUD = u"obj/particles/dust/largedustcloud.obj";
constexpr CChar*  EXTINGUISH = u"obj/particles/extinquish.obj";
constexpr CChar*  FIRE_DOWN = u"obj/particles/firedown.obj";
constexpr CChar8* EXTINGUISH_SOUND = "Sound/Sfx/sfx_extinquish.wav";
constexpr CChar8* EXTINGUISH_PARTICLES = "extinquish2.particle";
// EnemyManager's state numbers as this script needs them. State 11 gets no work in updateState(),
// so he stays in it until work() moves him on.
constexpr Int     STATE_REST = 0, STATE_STOPPED = 2, STATE_ACTING = 9, STATE_ACTED = 10, STATE_WAITED = 11,
              STATE_WAITING = 14, STATE_ARRIVED = 17, STATE_SPOTTED = 18, STATE_HURT15 = 19, STATE_CUTSCENE = 23;
// Used as a bit number: the extinguisher's overlap test asks for 1 << 28.
constexpr Int     PLAYER_GROUP = 28; // the characters' and the player's controllers

// Where he turns while he waits at a work point, by workStep.
const Vec WORK_FACING[] = {Vec(0, 0, 1), Vec(0, 0, 1), Vec(1, 0, 0), Vec(1, 0, 0), Vec(-1, 0, 0)};
// Taken from the table, so the wrap-around in work() follows when a facing is added.
constexpr Int WORK_POINTS = Int(std::size(WORK_FACING));
constexpr Int WORK_PAUSE = 4; // workAction: this stop passes without an action

// A day's idle talk: each call says the next line (0 seconds: the end of
// the list); after the last the sequence goes on from `loop`. `firstEnds`:
// after the first line the range narrows to 3 and the call ends there.
struct TalkLine {
  Int line;
  Flt seconds;
};
struct TalkDay {
  Int             day;
  const TalkLine* lines;
  Int             count;
  // An index into lines, not a line number. With 1, as on day 12, the order is 19, 20, 15, 12, 20,
  // 15, 12 and so on: the opening line comes once.
  Int             loop;
  Bool            firstEnds;
};
constexpr TalkLine DAY4[] = {{1, 7}, {15, 5}, {4, 3}};
constexpr TalkLine DAY5[] = {{2, 6}, {3, 7}, {4, 3}};
constexpr TalkLine DAY7[] = {{9, 6}, {10, 5}};
constexpr TalkLine DAY8[] = {{11, 5}, {12, 4}};
constexpr TalkLine DAY9[] = {{13, 4}, {14, 4}, {15, 5}};
constexpr TalkLine DAY12[] = {{19, 10}, {20, 6}, {15, 5}, {12, 4}};
constexpr TalkLine DAY13[] = {{23, 6}, {24, 8}, {25, 3}};
constexpr TalkLine DAY16[] = {{23, 7}, {32, 3}, {30, 6}};
// The count comes from the array's own type, so it cannot disagree with the table.
template <Int N> constexpr TalkDay Day(Int day, const TalkLine (&l)[N], Int loop, Bool firstEnds) {
  return {day, l, N, loop, firstEnds};
}
const TalkDay IDLE_TALK[] = {
    Day(4, DAY4, 0, false),  Day(5, DAY5, 0, false),  Day(7, DAY7, 0, false),   Day(8, DAY8, 0, false),
    Day(9, DAY9, 0, false),  Day(12, DAY12, 1, true), Day(13, DAY13, 1, true), Day(16, DAY16, 1, true),
};
constexpr Int PAPERS_LINE_STEP = 1; // day 12's second line: skipped once the papers are given

// The talk with the detective on day 14, one step per call: who speaks,
// the line and its time, the cooldown after it (0: unchanged; -1: a random
// whole number of seconds between 15 and 30).
struct DetectiveStep {
  Bool detective;
  Int  line;
  Flt  seconds;
  Flt  cooldown;
};
const DetectiveStep DETECTIVE_TALK[] = {
    {false, 26, 6, 0}, {true, 10, 10, 10}, {false, 27, 5, 0},
    {false, 28, 6, 0}, {true, 11, 11, 11}, {false, 29, 2, -1},
};
constexpr Int DETECTIVE_FAR_STEPS = 2; // all that runs while the player is farther than 3
// The talk runs through steps 0 to 5 and then alternates between 4 and 5.
constexpr Int DETECTIVE_LOOP = 4;      // after the last step

// setState's events.
enum Event : Int { TO_NAILGUN = 1, DEATH = 3, FLASHLIGHT_GONE = 5, WATCH = 6 };

Flt  Now() { return Time.time(); }
Bool Night() { return GetWorldTime().dayNight == WorldTime::NIGHT; }
Bool PlayerHeld() { return GetCameraControl().cinematic; }
Bool House() { return Saves.mode == GameSaves::MAIN; }

// The template of that name made in the world at m; null when either fails.
Game::Obj* Create(CChar* name, const Matrix& m) {
  Game::ObjParams* t = Game::ObjParams::_Objs.get(name);
  return t ? Game::World.objCreateNear(*t, m) : nullptr;
}
Matrix PointMatrix(const OrientP& p) {
  Matrix m;
  m.setPosDir(p.pos, p.dir, p.perp);
  return m;
}
void ShowWhole(const Mesh* m) {
  // Meshes are handed over as const although their visibility has to change. Null is passed over,
  // so callers need not check an object's mesh first.
  if (m) const_cast<Mesh*>(m)->showAll();
}
void HideWhole(const Mesh* m) {
  if (m) const_cast<Mesh*>(m)->hideAll();
}
void Shake() { GetCameraControl().shake.addStrength(1); }

// Whether the actor overlaps the player's controller.
struct TouchesPlayer : PhysCutsCallback {
  const Player* player;
  Bool          hit_ = false;
  explicit TouchesPlayer(const Player* p) : player(p) {}
  Bool hit(Int, Ptr, Game::Obj* obj) override {
    // Asks for further overlaps only until the player is found.
    if (obj && obj == player) hit_ = true;
    return !hit_;
  }
};
} // namespace Charles

// --- helpers ---------------------------------------------------------------------------------

void Father::say(Int line, Flt seconds, Int listener) { owner->say(CATEGORY, line, seconds, listener); }

// --- set-up and days -------------------------------------------------------------------------

void Father::setup() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  // setup() runs again on each new day, so every field the routines count with goes back to its
  // start here.
  routine = WORK;
  talkStep = 0;
  handPoint = e.skel.findPoint("HandPoint");
  externBone = e.skel.findBone("Extern02");
  wineGlass.set(Script::FirstNamed(g.items, "wineglass"));
  if (Saves.mode == GameSaves::FINAL_SCENE) {
    // With this off, updateBurning() lets him get up again instead of dying in the fire. The next
    // two settings keep the night from putting him to rest and keep him near at any distance, so
    // think() goes on being called.
    e.flammable = false;
    e.noNightRest = true;
    e.cutsceneActor = true;
    routine = FINAL;
    ItemObject* pillar = Script::FirstNamed(g.items, "pillar_main");
    pillarMain.set(pillar);
    if (pillar) {
      // The falling pillar waits frozen, kinematic and hidden until crash() shows it and starts
      // its animation.
      pillar->setAnimating(false);
      pillar->actor().kinematic(true);
      Charles::HideWhole(pillar->mesh() ? &*pillar->mesh() : nullptr);
    }
    extinguisher.set(Script::FirstNamed(g.items, "extinquisher"));
    pillarDestruct01.set(Script::FirstNamed(g.destructibles, "pillar_destruct01"));
    pillarDestruct02.set(Script::FirstNamed(g.destructibles, "pillar_destruct02"));
    // The breakable pieces stay hidden too; crash() shows them just before it breaks them.
    for (DestructObject* d : {pillarDestruct01.get(), pillarDestruct02.get()})
      if (d) Charles::HideWhole(d->mesh());
    lobbyWall.set(Script::LastWhere(g.walls, [](Wall& w) { return Equal(w.objName(), "lobby"); }));
  }
  // setDay() follows setup(), so a phase it chooses, such as FIGHT, is not lost to this reset.
  finalPhase = 0;
  pillarHoldTime = crashTime = deathEndTime = 0;
  crashSteps = 0;
  papersGiven = watchingPlayer = false;
  workStep = 0;
  workAction = 2;
  workPaused = false;
  // Without a grab, holdExtinguisher() prepares the extinguisher anew the next time it runs.
  grab.del();
}

void Father::setDay(Int day) {
  EnemyManager& e = *owner;
  // The usual range, set first so that the days below can widen it to 6 or 8.
  e.idleTalkRange = 2;
  talkStep = 0;
  // 1.
  if (day == 11)
    if (ItemObject* f = flashlight.get()) f->markUsed();
  // 2.
  if (day == 13) e.idleTalkRange = 8;
  // 3.
  if (day == 14) {
    // Day 14 stands him at the marker facing along x and stopped; the talk itself comes from
    // detectiveTalk().
    if (const Vec* p = Script::WorldWaypointPoint("Cutscene13", 0)) {
      e.teleport(*p);
      e.faceTowards(*p + Vec(1, 0, 0));
    }
    e.setWaypoint("cutscene05");
    e.state = Charles::STATE_STOPPED;
    routine = DAY14;
    e.idleTalkRange = 6;
  }
  // 4.
  if (Charles::House()) {
    if (day == 6) {
      // update() has no work for this routine; day 6 only ties the wine glass to his bone in
      // think().
      routine = WINE;
    } else if (day < 12) {
      // Every day below 12 except 6 comes here, day 10 included, which then replaces parts of it.
      // Days 13 and 15 match no branch and keep the WORK routine from setup().
      e.setWaypoint(Charles::WORK_WAYPOINT);
      if (const Vec* p = Script::WaypointPoint(e.waypoint, 0)) e.teleport(*p);
      if (const Vec* p = Script::WaypointPoint(e.waypoint, 1)) e.faceTowards(*p);
      workStep = 0;
      // Counts as a wait already over, so the first work() moves workStep from 0 to 1, the index
      // of the point he has just been turned to.
      e.state = Charles::STATE_WAITED;
      routine = WORK;
      if (day == 10) {
        e.setWaypoint("fatherNight10");
        // The night rest would make him inactive after dark, when this routine is needed; waking
        // him and noNightRest belong together.
        e.setInactive(false);
        e.noNightRest = true;
        // Not saved: a reload on day 10 makes another one.
        if (!flashlight.valid()) flashlight.set(Script::NewFlashlight());
        if (ItemObject* f = flashlight.get()) Script::ReadyToCarry(*f);
        routine = NIGHT;
        // He counts as near on other floors too, so his flashlight and think() keep going when the
        // player is upstairs or downstairs.
        e.ignoreFloor = true;
        e.state = Charles::STATE_REST;
      }
    } else if (day == 12) {
      e.idleTalkRange = 8;
      e.setWaypoint(Charles::PAPERS_WAYPOINT);
      // He stays stopped while papers() repeats his action; only use(), when it gets the papers,
      // sets him to rest so that he walks.
      e.state = Charles::STATE_STOPPED;
      routine = PAPERS;
      if (const Vec* p = Script::WorldWaypointPoint(Charles::PAPERS_WAYPOINT, 0)) {
        e.teleport(*p);
        e.faceTowards(*p - Vec(1, 0, 0));
      }
    } else if (day == 16) {
      e.idleTalkRange = 8;
      e.setWaypoint("father16");
      e.state = Charles::STATE_REST;
      routine = DAY16;
      if (const Vec* p = Script::WorldWaypointPoint("father16", 0)) e.teleport(*p);
    }
  }
  // 5.
  if (Saves.mode == GameSaves::OTHER) {
    // This mode starts straight in the fight, without the camera and crash phases.
    routine = FINAL;
    e.canSpot = false;
    finalPhase = FIGHT;
    // update() takes the state from behaviorType after spawning; 2 is stopped, one of the three
    // states from which fight() acts.
    e.behaviorType = 2;
    e.flammable = false;
    e.noNightRest = true;
    e.cutsceneActor = true;
    GetSkillManager().setAllLevels(5);
    // setup() looks for the extinguisher only in the final scene's mode, so it has to be found
    // here.
    extinguisher.set(Script::FirstNamed(GetGameGlobals().items, "extinquisher"));
  }
}

// --- events ----------------------------------------------------------------------------------

void Father::setState(Int event) {
  EnemyManager& e = *owner;
  switch (event) {
    case Charles::TO_NAILGUN:
      // Watching would let update() have him spot the player in the middle of the walk.
      watchingPlayer = false;
      routine = WALK16;
      e.setMindControllable(true);
      if (Game::Waypoint* w = Game::World.findWaypoint("fatherNailgun")) {
        // The old movement ends before he is teleported. He is put at point 2 and sent to point 3,
        // and walk16() then waits for him to pass point 6 or to arrive under mind control.
        e.actionBreak();
        if (const Vec* p = Script::WaypointPoint(w, 2)) e.teleport(*p);
        e.setWaypoint("fatherNailgun");
        Script::FreeBody(e.ctrl.actor);
        e.setWaypointIndex(3);
        e.state = Charles::STATE_REST;
        if (const Vec* p = Script::WaypointPoint(w, 3)) e.moveTo(*p, true);
      }
      break;
    case Charles::DEATH:
      // Each call moves the scene on by one. The first goes from 0 to 1, where finalScene() still
      // has him repeat his action; the second goes to 2 and earns the other achievement.
      finalPhase++;
      if (CSteamAchievements* s = GetGameGlobals().achievements)
        s->SetAchievement(finalPhase == 1 ? "ACH_KILL_18" : "ACH_KILL_19");
      break;
    case Charles::FLASHLIGHT_GONE: Script::UseUp(flashlight); break;
    case Charles::WATCH: watchingPlayer = true; break;
    default: break;
  }
}

// --- the update ------------------------------------------------------------------------------

// Hurt: he comes to the player, says the line and holds him.
void Father::hurt(Int category, Int line, Flt seconds) {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  p->closeMap();
  e.state = Charles::STATE_STOPPED;
  e.actionBreak();
  e.moveTo(p->pos(), true);
  e.faceTowards(p->pos());
  // hurt() runs again on every update while its cause lasts. EnemyManager::say() refuses while he
  // is talking, so the line is not restarted each time.
  e.say(category, line, seconds, 0);
  p->closeMap();
}

// Called from the perception step, about every 0.1 seconds, not every frame; the crash and the
// pillar's hold count time by these calls. Being hurt comes before everything else and replaces
// the day's routine for that call.
void Father::update() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  const Int     day = GetWorldTime().day;
  // 1.
  if (e.health < 100 && p && !Charles::PlayerHeld()) return hurt(CATEGORY, 36, 7);
  // 2.
  if (day == 15 && e.state == Charles::STATE_HURT15 && p && !Charles::PlayerHeld())
    return hurt(DETECTIVE_CATEGORY, 2, 3);
  // 3.
  if (e.state == Charles::STATE_CUTSCENE) return;
  // Before the first day no routine runs, except in the mode that starts directly in the fight.
  if (day < 1 && Saves.mode != GameSaves::OTHER) return;
  // 4.
  switch (routine) {
    case WORK: work(); break;
    case PAPERS: papers(); break;
    case WALK16: walk16(); break;
    case RESUME:
      // Once an action is over he stands still.
      if (e.state == Charles::STATE_ACTED) e.state = Charles::STATE_STOPPED;
      break;
    case FINAL: finalScene(); break;
    case DYING:
      // die() sets this time three seconds ahead. Moving on to DONE makes the cutscene start only
      // once.
      if (Charles::Now() > deathEndTime) {
        GetCutsceneDirector().start(36, 23, 30, false);
        routine = DONE;
      }
      break;
    case NIGHT: night(); break;
    default: break;
  }
  // 5.
  if (day == 16 && watchingPlayer && e.playerInView && e.state != Charles::STATE_SPOTTED && p &&
      !p->powerInterrupted)
    e.spotPlayer();
}

// --- the routines ----------------------------------------------------------------------------

void Father::work() {
  // Near a point he waits up to five seconds, turns to its facing, and once aligned plays an
  // action. Actions run 2, 3, pause, 2, 3, pause over five points, so the pairing of point and
  // action repeats after 15 stops.
  EnemyManager& e = *owner;
  // Something else may have stopped him; the work loop always sets him walking again.
  if (e.state == Charles::STATE_STOPPED) e.state = Charles::STATE_REST;
  // On to the next point once an action or a wait is over.
  if (e.state == Charles::STATE_ACTED || e.state == Charles::STATE_WAITED) {
    e.state = Charles::STATE_REST;
    workStep = (workStep + 1) % Charles::WORK_POINTS;
    // The pause is closed only here, when he leaves the point, so the next stop begins again with
    // action 2.
    if (workPaused) workAction = 2, workPaused = false;
    e.setWaypointIndex(workStep);
  }
  if (e.state == Charles::STATE_REST && e.distanceToPoint(workStep + 1) < 0.75f) e.setWaitState(5, Charles::STATE_WAITED);
  if (e.state != Charles::STATE_WAITING) return;
  if (!e.rotateTowards(e.pos() + Charles::WORK_FACING[workStep])) return;
  // The pause keeps the whole of this stop's wait without an action (turned
  // back to 2 at once, the aligned turn of the next step would play it).
  if (workAction == Charles::WORK_PAUSE) {
    workPaused = true;
    return;
  }
  Script::PlayAction(e, workAction, 1, 1);
  workAction++;
}

void Father::papers() {
  EnemyManager& e = *owner;
  // A running action is left to finish, and rest is the walk that follows the papers. In other
  // states he starts action 2 again until he has them.
  if (e.state == Charles::STATE_ACTING || e.state == Charles::STATE_REST || papersGiven) return;
  if (e.currentAction() != 2)
    if (const Vec* p = Script::WorldWaypointPoint("grandfatherRoom", 4)) e.faceTowards(*p);
  Script::PlayAction(e, 2, 1, 1);
}

void Father::walk16() {
  EnemyManager& e = *owner;
  // State 17 is the end of a walk under mind control, which leads to the cutscene; otherwise the
  // walk ends by itself at point 6.
  if (e.state == Charles::STATE_ARRIVED) {
    GetCutsceneDirector().start(33, 7, 30, true);
    routine = RESUME;
    return;
  }
  if (e.prevPointIndex != 6) return;
  // On day 16 idleTalk() speaks only in this routine, so his remarks begin once the walk is over.
  routine = DAY16;
  say(27, 4);
  if (const Vec* p = Script::WorldWaypointPoint("MotherSit", 0)) e.faceTowards(*p);
  e.actionBreak();
  e.state = Charles::STATE_STOPPED;
  if (Player* p = GetPlayer()) p->closeMap();
}

void Father::night() {
  EnemyManager& e = *owner;
  const Player* p = GetPlayer();
  if (GetEffectsManager().blackout) {
    // He walks his route only during the blackout; when the light is back, the branch below stops
    // him where he is.
    if (e.state == Charles::STATE_STOPPED) e.state = Charles::STATE_REST;
  } else if (e.action == Game::ACTION_MOVE_TO || e.state == Charles::STATE_REST) {
    e.actionBreak();
    e.state = Charles::STATE_STOPPED;
  }
  if (p && !p->powerInterrupted && e.state != Charles::STATE_SPOTTED && flashlight.valid() && e.playerInView)
    e.spotPlayer();
  // He says it at most once in 30 seconds, and not while a scripted view holds the camera.
  if (e.state == Charles::STATE_SPOTTED && !GetCameraControl().cinematic && Charles::Now() > e.talkCooldown &&
      !e.talking) {
    say(34, 8);
    e.talkCooldown = Charles::Now() + 30;
  }
  Script::HoldAt(flashlight.get(), handPoint);
}

// --- the final scene -------------------------------------------------------------------------

void Father::finalScene() {
  EnemyManager& e = *owner;
  // Repeated on every step, so nothing that switches spotting back on can have him catch the
  // player during the scene.
  e.canSpot = false;
  switch (finalPhase) {
    case 0:
    case 1:
      // Phases 0 and 1 both wait for the next DEATH event while he repeats action 5.
      if (e.state != Charles::STATE_ACTING) Script::PlayAction(e, 5, 1, 1, true);
      break;
    case CAMERA: {
      e.actionBreak();
      if (Player* p = GetPlayer()) {
        if (const OrientP* cam = p->skel.findPoint("CamPoint")) {
          const Matrix m = Charles::PointMatrix(*cam);
          // The fixed view is taken from the player's own camera point, before the player's
          // animation starts.
          GetCameraControl().setFixedView(m.x, m.y, m.z, m.pos, 4, p->pos());
        }
        p->playAnimation("Anim/vedrin/level_up.anim");
      }
      Charles::Shake();
      // The phase moves on within the same step, so the shake and the player's animation happen
      // once.
      finalPhase = CRASH;
      if (ItemObject* x = extinguisher.get()) x->actor().collision(false);
      if (const Vec* at = Script::WorldWaypointPoint(Charles::DEATH_SPOT, 0)) e.moveTo(*at, true);
      break;
    }
    case CRASH:
      // Counted in whole updates so that each of the two happens once.
      crashSteps++;
      // crashTime only follows the counter, so that 13 steps read 1.3; the two events compare
      // whole numbers and cannot be missed or repeated through rounding.
      crashTime = 0.1f * Flt(crashSteps);
      if (crashSteps == CRASH_STEP) crash();
      if (crashSteps == CUTSCENE_STEP) {
        // The pillar hangs halfway through its fall until holdPillar() sets the speed back to 1.
        if (ItemObject* pillar = pillarMain.get()) pillar->animSpeed = 0;
        finalPhase = FIGHT;
        GetCutsceneDirector().start(40, 7, 30, false);
      }
      break;
    case AFTER_CRASH:
      if (!GetCameraControl().cinematic) finalPhase = FIGHT;
      break;
    case FIGHT:
      // The order matters: holdPillar() may stop him for good, and fight() accepts the stopped
      // state and would order him to walk again if it came second.
      fight();
      holdPillar();
      break;
    default: break;
  }
}

// The dust at "particleSpawn": falling at points 0 and 1, a cloud at 2.
void Father::dust() {
  Game::Waypoint* w = Game::World.findWaypoint("particleSpawn");
  if (!w) return;
  for (Int i = 0; i < 2; i++)
    if (const Vec* p = Script::WaypointPoint(w, i)) Charles::Create(Charles::FALLING_DUST, Matrix(2, *p - Vec(0, 1, 0)));
  if (const Vec* p = Script::WaypointPoint(w, 2)) Charles::Create(Charles::DUST_CLOUD, Matrix(2, *p));
}

void Father::crash() {
  EnemyManager& e = *owner;
  dust();
  Charles::Shake();
  for (DestructObject* d : {pillarDestruct01.get(), pillarDestruct02.get()})
    if (d) {
      // The pieces were hidden in setup(), so they must be shown before they fly apart.
      Charles::ShowWhole(d->mesh());
      d->toPieces();
    }
  GetCameraControl().cutToMarker(6, Charles::PILLAR_CAMERA, false, 4);
  SoundPlay("sound/sfx/sfx_combust_explosion01.wav", 1, VOLUME_FX);
  SoundPlay("sound/sfx/ui_level_up.wav", 1, VOLUME_FX);
  if (ItemObject* pillar = pillarMain.get()) {
    Charles::ShowWhole(pillar->mesh() ? &*pillar->mesh() : nullptr);
    pillar->animTime = 0;
    pillar->setAnimating(true);
    pillar->weight = 4;
  }
  // The lobby wall has a pillar part of its own; it is hidden so that it does not stand beside the
  // falling one.
  if (Wall* w = lobbyWall.get(); w && w->mesh()) w->mesh()->hide("pillar");
  e.scaredAnim = "Anim/father/extinquish.anim";
  e.flammable = false;
}

// Phase 5: after the player, or after the fire he has to put out.
void Father::fight() {
  EnemyManager&       e = *owner;
  Player*             p = GetPlayer();
  const SkillManager& sk = GetSkillManager();
  // He takes new orders only when at rest, stopped or done with an action, so a swing or a spray
  // under way is played to its end.
  if (!p || (e.state != Charles::STATE_ACTED && e.state != Charles::STATE_REST && e.state != Charles::STATE_STOPPED))
    return;
  e.moveWalking = false;
  e.speed = 4;
  if (sk.phase == 4) e.actionBreak();
  if (!sk.exploded) {
    // Ordered anew on each step because the player moves; the fire's place below is ordered only
    // when he is not already walking.
    e.moveTo(p->pos(), true);
    if (Dist(e.pos(), p->pos()) < 1) {
      if (!e.talking) say(36, 7);
      // Action 2 is the attack: extinguisherStrike() and stab() both look for it while it plays.
      Script::PlayAction(e, 2, 10, 3);
    }
  } else {
    if (e.action != Game::ACTION_MOVE_TO) e.moveTo(sk.targetPos, true);
    if (Dist(e.pos(), sk.targetPos) < 2) {
      e.faceTowards(sk.targetPos);
      // Action 3 is the spraying; its "start" and "end" events put the fire out in
      // holdExtinguisher().
      Script::PlayAction(e, 3, 10, 3);
    }
  }
}

void Father::holdPillar() {
  EnemyManager& e = *owner;
  ItemObject*   pillar = pillarMain.get();
  if (!Script::PowerHolds(pillar)) return;
  // One update's worth of time. It is not cleared when the power lets go, so two holds of 1 and
  // 2.1 seconds are enough together.
  pillarHoldTime += 0.1f;
  if (pillarHoldTime <= 3) return;
  // The pillar must no longer be found under the cursor, and the current target is dropped for the
  // same reason.
  pillar->actor().ray(false);
  GetGameGlobals().objUnderCursor.clear();
  GetCameraControl().cutToMarker(3, Charles::PILLAR_CAMERA, false, 4);
  // finalScene() does nothing in this phase, so the throw happens once.
  finalPhase = THROWN;
  pillar->animSpeed = 1;
  Charles::Shake();
  e.state = Charles::STATE_STOPPED;
  dust();
  // The pillar kills him only within 2 of the death spot, so the player has to lure him there
  // first.
  if (const Vec* spot = Script::WorldWaypointPoint(Charles::DEATH_SPOT, 0); spot && Dist(e.pos(), *spot) < 2) die();
  else if (Player* p = GetPlayer()) p->closeMap();
}

// --- the frame -------------------------------------------------------------------------------

void Father::putOutFireBalls() {
  EnemyManager& e = *owner;
  for (Int i = 0; i < GetGameGlobals().fireBalls.elms(); i++) {
    FireBall& b = GetGameGlobals().fireBalls[i];
    if (b.actor().is()) {
      // The balls pass through his controller and his blocking box instead of bouncing off;
      // closeness alone decides below.
      if (e.ctrl.actor.is()) b.actor().ignore(e.ctrl.actor, true);
      if (e.blockBox.is()) b.actor().ignore(e.blockBox, true);
    }
    if (b.stopped || Dist(b.pos(), e.pos()) >= 1) continue;
    e.actionBreak();
    e.faceTowards(b.pos());
    Script::PlayAction(e, 6, 2, 1);
    // Marks the ball as dealt with, so the spray, the sound and the action come once for each ball
    // although this runs every frame.
    b.stopped = true;
    b.charge = 0;
    Charles::Create(Charles::EXTINGUISH, Matrix(0.8f, b.pos()));
    SoundPlay(Charles::EXTINGUISH_SOUND, e.pos(), 1, 2, VOLUME_FX);
    if (handPoint) GetEffectsManager().particlesAtOrient(5, handPoint, 2, Charles::EXTINGUISH_PARTICLES);
    if (Player* p = GetPlayer(); p && p->ctrl.actor.is()) {
      // He and the player collide again, while the player goes on ignoring his blocking box.
      if (e.ctrl.actor.is()) p->ctrl.actor.ignore(e.ctrl.actor, false);
      if (e.blockBox.is()) p->ctrl.actor.ignore(e.blockBox, true);
    }
  }
}

// The player struck down: the fight is over (routine 5), and only once.
void Father::strike() {
  // Ends finalScene() and both attacks, since each needs the FINAL routine. finalPhase stays at
  // FIGHT, so he goes on holding the extinguisher and putting out fire balls.
  routine = DONE;
  if (Player* p = GetPlayer()) p->ragdollPush(Vec(0, 0, 0));
}

void Father::extinguisherStrike() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  ItemObject*   x = extinguisher.get();
  // The extinguisher hurts only during the part of the swing between the two events; merely
  // touching the player with it does nothing.
  if (!p || !x || !x->actor().is() || e.currentAction() != 2 || !e.mainMotion.eventBetween("hitStart", "hitEnd"))
    return;
  Charles::TouchesPlayer touch(p);
  x->actor().cuts(touch, 1u << Charles::PLAYER_GROUP);
  if (!touch.hit_) return;
  strike();
  const Vec head = p->headPoint();
  GetEffectsManager().particlesAt(7, head, "bloodSpray4.particle", false, Vec(0, 0, 0));
  SoundPlay("Sound/sfx/action_fire_ext_hit.wav", head, 0, 1, VOLUME_FX);
  GetStoryScreen().slowMotion(1000, 0.25f);
  // The head is pushed with the extinguisher's own velocity, so it is thrown the way the blow
  // went.
  if (Ragdoll::Bone* b = p->ragdoll.findBone("Head")) b->actor.addForce(x->actor().vel());
}

void Father::stab() {
  EnemyManager& e = *owner;
  Player*       p = GetPlayer();
  if (!p || e.currentAction() != 2 || e.state != Charles::STATE_ACTING) return;
  if (e.mainMotion.eventOccured("stab") && Dist(e.pos(), p->pos()) < 1.5f) {
    Vec to = p->pos() - e.pos();
    // Heights are dropped so that a step or a slope does not change the angle.
    to.y = 0;
    Vec ahead = e.matrix().z;
    ahead.y = 0;
    // The player must be within 60 degrees of straight ahead. One metre ahead and one to the side
    // is 45 degrees at a distance of 1.41, a hit; straight beside him is 90 degrees, a miss. The
    // length checks rule out a direction of zero length when both stand on the same spot.
    if (to.normalize() > 0 && ahead.normalize() > 0 && AbsAngleBetween(ahead, to) < 1.0471976f) {
      strike();
      GetEffectsManager().drops(3, p->headPoint(), 0.5f, Vec(0, 0, 0), Color(50, 10, 10, 50), 500, 0.1f);
      GetStoryScreen().slowMotion(3000, 0.2f);
      return;
    }
  }
  // Until the stab lands he keeps turning with the player, so stepping aside early does not help.
  e.faceTowards(p->pos());
}

void Father::holdExtinguisher() {
  EnemyManager& e = *owner;
  ItemObject*   x = extinguisher.get();
  if (!x) return;
  // The first call frees the extinguisher and ties it to a grab; later calls only move the grab.
  if (!grab.is()) {
    x->isStatic = false;
    Script::FreeBody(x->actor());
    x->weight = 2;
    x->actor().adamping(20);
    grab.create(x->actor(), Vec(0, 0.05f, 0), 1000);
  }
  // The body is pulled to the hand by physics instead of being placed there, which gives it the
  // velocity that extinguisherStrike() passes on.
  if (handPoint) grab.pos(handPoint->pos);
  if (e.currentAction() != 3) return;
  if (e.mainMotion.eventOccured("start")) {
    GameGlobals& g = GetGameGlobals();
    for (Int i = 0; i < g.particles.elms(); i++) {
      ParticleObject& o = g.particles[i];
      // Only particles that belong to the combustion are faded; others in the world burn on.
      if (!o.combHelper && !o.combustion) continue;
      o.fade(4);
      Charles::Create(Charles::FIRE_DOWN, Matrix(0.8f, o.pos() - Vec(0, 0.5f, 0)));
    }
    SoundPlay(Charles::EXTINGUISH_SOUND, e.pos(), 1, 2, VOLUME_FX);
    if (handPoint) {
      GetEffectsManager().particlesAtOrient(5, handPoint, 2, Charles::EXTINGUISH_PARTICLES);
      Charles::Create(Charles::EXTINGUISH, Matrix(0.8f, handPoint->pos));
    }
    Charles::Create(Charles::FIRE_DOWN, Matrix(1, GetSkillManager().targetPos));
  }
  // The combustion is cancelled at the end of the spraying, not at its start, so fight() keeps the
  // fire as his goal until then.
  if (e.mainMotion.eventOccured("end")) GetSkillManager().cancelCombustion();
}

void Father::think() {
  EnemyManager& e = *owner;
  if (e.state == Charles::STATE_CUTSCENE) return;
  // Taken before the strikes. If the extinguisher hits, routine becomes DONE, and step 6, which
  // reads it afresh, does not stab in the same frame.
  const Bool fighting = routine == FINAL && finalPhase == FIGHT;
  // 1.
  if (finalPhase == FIGHT) putOutFireBalls();
  // 2. The fight ends with the first strike.
  if (fighting) extinguisherStrike();
  // 3.
  if (Charles::House()) Script::HeedDoorNoise(e, 5);
  // 4.
  const Int day = GetWorldTime().day;
  if (ItemObject* glass = wineGlass.get()) {
    // The glass belongs to day 6 alone; on later days it is used up.
    if (day > 6) glass->markUsed();
    else if (day == 6 && externBone) {
      const Matrix& b = externBone->matrix();
      Matrix        m;
      // The glass follows the bone every frame, with the bone's axes turned so that it sits the
      // right way in the pose.
      m.setPosDir(externBone->center(), -b.z, b.y);
      glass->matrix(m);
    }
  }
  // 5.
  Script::CarryFlashlight(e, flashlight.get(), handPoint, 5);
  // 6.
  if (routine == FINAL && finalPhase == FIGHT) stab();
  // 7.
  if (finalPhase == FIGHT) holdExtinguisher();
  // 8.
  if (finalPhase == AFTER_CRASH && e.mainMotion.is() && e.mainMotion.eventAfter("pick") && handPoint)
    if (ItemObject* x = extinguisher.get()) {
      // After the "pick" event the extinguisher is set straight into the hand, pointing down; in
      // the fight the grab does this instead.
      Matrix m;
      m.setPosDir(handPoint->pos, Vec(0, -1, 0), handPoint->dir);
      x->matrix(m);
    }
}

// --- talk ------------------------------------------------------------------------------------

void Father::use() {
  EnemyManager& e = *owner;
  const Int     day = GetWorldTime().day;
  // 1.
  if (Charles::Night() && Charles::Now() > e.talkCooldown) {
    // Speaking to him at night gives the player away, even if he had not seen them.
    e.spotPlayer();
    say(34, 8);
    return;
  }
  // 2.
  if (GetEffectsManager().blackout) return;
  // 3.
  if (day != 12 || papersGiven) {
    // Outside the matter of the papers, using him only brings the day's next remark.
    if (!e.talking) idleTalk(day);
    return;
  }
  // 4.
  Inventory&  inv = GetInventory();
  ItemObject* held = inv.heldItem();
  if (held && Equal(held->name(), "workpapers")) {
    // The papers leave the player's hand before they are used up.
    inv.dropHeldItem();
    held->markUsed();
    SoundPlay("sound/sfx/ui_item_get.ogg", 0.5f, VOLUME_FX);
    // EnemyManager::say() refuses while he talks, so any remark is cut short to let the answer
    // through.
    e.talking = false;
    say(21, 7);
    e.setWaypoint(Charles::PAPERS_WAYPOINT);
    e.setWaypointIndex(0);
    // papers() leaves a resting character alone, so he can walk his waypoint from its first point.
    e.state = Charles::STATE_REST;
    papersGiven = true;
    if (EnemyManager* driver = GetGameGlobals().character(DRIVER); driver && driver->script) driver->script->setState(3);
  } else if (!e.talking) {
    say(20, 6);
  }
  // 5.
  e.talkCooldown = Charles::Now() + Random.f(15, 30);
}

void Father::idleTalk(Int day) {
  EnemyManager& e = *owner;
  if (day == 14) return detectiveTalk();
  if (day == 16 && routine != DAY16) return;
  for (const Charles::TalkDay& t : Charles::IDLE_TALK) {
    if (t.day != day) continue;
    // A step outside the day's list falls back to the loop's start, so the table is never read
    // past its end.
    const Int i = talkStep >= 0 && talkStep < t.count ? talkStep : t.loop;
    // Moved on before the line is said, so a line that is skipped still counts. On day 12 with the
    // papers given, step 1 stays silent and the next call says step 2.
    talkStep = i + 1 < t.count ? i + 1 : t.loop;
    if (day == 12 && i == Charles::PAPERS_LINE_STEP && papersGiven) return;
    say(t.lines[i].line, t.lines[i].seconds);
    if (t.firstEnds && i == 0) {
      // The first remark carries far, the later ones need the player within 3. No cooldown is set,
      // so the next line can follow as soon as he may speak again.
      e.idleTalkRange = 3;
      return;
    }
    e.talkCooldown = Charles::Now() + Random.f(25, 40);
    return;
  }
}

// Only while the player is on his floor; the player close by hears it all.
void Father::detectiveTalk() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  Player*       p = GetPlayer();
  if (!p || !g.isPlayerOnFloor(FloorOfHeight(e.pos().y))) return;
  // From farther off only steps 0 and 1 are heard; the rest waits, without being lost, until the
  // player comes within 3.
  if (Dist(p->pos(), e.pos()) > 3 && talkStep >= Charles::DETECTIVE_FAR_STEPS) return;
  const Int step = talkStep >= 0 && talkStep < Int(std::size(Charles::DETECTIVE_TALK)) ? talkStep : Charles::DETECTIVE_LOOP;
  const Charles::DetectiveStep& s = Charles::DETECTIVE_TALK[step];
  // Each names the other as listener, so they face one another, and say() refuses a line while the
  // listener is still talking.
  if (!s.detective) say(s.line, s.seconds, DETECTIVE);
  else if (EnemyManager* d = g.character(DETECTIVE)) d->say(DETECTIVE_CATEGORY, s.line, s.seconds, SELF);
  // The detective's lines set a cooldown as long as the line, so Charles does not answer before it
  // is over.
  if (s.cooldown > 0) e.talkCooldown = Charles::Now() + s.cooldown;
  else if (s.cooldown < 0) e.talkCooldown = Charles::Now() + Flt(Random(15, 30));
  talkStep = step + 1 < Int(std::size(Charles::DETECTIVE_TALK)) ? step + 1 : Charles::DETECTIVE_LOOP;
}

void Father::hearNoise() {
  // Noises during a cutscene bring no remark, whether he plays in it or not.
  if (owner->state != Charles::STATE_CUTSCENE && !GetCutsceneDirector().running()) say(33, 3);
}

// --- death -----------------------------------------------------------------------------------

void Father::die() {
  EnemyManager& e = *owner;
  GameGlobals&  g = GetGameGlobals();
  if (g.achievements) g.achievements->SetAchievement("ACH_KILL_20");
  // Both main doors swing open away from where he stands.
  const Vec at = e.pos();
  for (CChar8* name : {"maindoor1", "maindoor2"})
    Script::EachNamed(g.doors, name, [&](DoorsObject& d) { d.openFrom(at.x, at.y, at.z, 1); });
  e.skel.clear();
  e.ragdollValidate();
  e.ctrl.actor.vel(Vec(0, 0, 0)); // the ragdoll takes the pose at rest
  e.ragdollEnable();
  // The extinguisher is given back to physics, so it can fall with him.
  if (ItemObject* x = extinguisher.get()) x->actor().kinematic(false);
  routine = DYING;
  GetEffectsManager().fade(3, 3, 3);
  // The fade starts now, and update() waits these three seconds before it starts the closing
  // cutscene.
  deathEndTime = Charles::Now() + 3;
}
