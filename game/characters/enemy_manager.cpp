#include "characters/enemy_manager.h"

#include "animation/animation.h"
#include "animation/skeletons.h"
#include "base/path.h"
#include "physics/phys_body.h"
#include "characters/enemy_script.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "frame/game_states.h"
#include "frame/steam_achievements.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "mesh/meshes.h"
#include "objects/game_globals.h"
#include "objects/item_object.h"
#include "objects/param_number.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "physics/physics_world.h"
#include "ui/map_book.h"

using namespace MV;

EnemyManager::EnemyManager() { actionPoint = pos() + matrix().z; }

EnemyManager::~EnemyManager() {
  delete script;
  script = nullptr;
  fire.del();
  ForgetSkeletonEffects(&skel); // a mind control's particles follow it
  // The story's table must not keep a character that is gone.
  GameGlobals& g = GetGameGlobals();
  for (EnemyManager*& c : g.characters)
    if (c == this) c = nullptr;
}

namespace {
// Whether the engine character can be made from a template read from a
// saved game: a mesh with a skeleton and, with a body, one capsule (the
// character's creation ends the program otherwise).
Bool ChrTemplateMakes(const Game::ObjParams& p) {
  if (!SavedTemplatePlaceable(p)) return false;
  if (const PhysBody* body = p.phys()())
    if (body->parts.elms() != 1 || body->parts[0].type() != PHYS_SHAPE ||
        body->parts[0].shape.type != SHAPE_CAPSULE)
      return false;
  if (!p.mesh()) return false;
  if (p.mesh()->skeleton()) return true;
  CChar* name = _Meshes.name(p.mesh()());
  return name && Skeletons.get((GetExtNot(Str(name)) + ".skel")());
}

void ChrReadText(const Game::ObjParams& p, CChar8* name, Str& out) {
  if (const Param* v = p.findParam(name)) out = v->asText();
}
} // namespace

void EnemyManager::create(Game::ObjParams& p) {
  // 1. the template kept, the engine character made from it
  params = p;
  Game::Chr::create(params);
  // 2. characters pass through one another (and the extra levels' group 15)
  ctrl.actor.group(9);
  Physics.ignore(9, 9, true);
  if (Saves.mode != GameSaves::OTHER) Physics.ignore(9, 15, true);
  // 3.
  ChrReadText(params, "name", name);
  if (const Param* v = params.findParam("deathAnim")) deathMotion.set(skel, v->asText());
  // 4. the base name: the mesh's file stem, also its waypoint's name
  CChar*    mesh_name = params.mesh() ? _Meshes.name(params.mesh()()) : nullptr;
  const Str base = mesh_name ? GetExtNot(GetBase(Str(mesh_name))) : Str();
  waypointName = base;
  waypoint = Game::World.findWaypoint(base);
  hasWaypoint = waypoint != nullptr;
  animFolder = Str("Anim/") + base;
  loadAnimationSet();
  // 5.
  static CChar8* const action_names[6] = {"action1", "action2", "action3", "action4", "action5", "action6"};
  for (Int i = 0; i < 6; i++) ChrReadText(params, action_names[i], actions[i]);
  // 6. the animation runs at its own rate; it walks faster and turns slower
  anim.timeSpeed = speed / 4.1f;
  turnSpeed = 2.5f;
  moveWalking = true;
  speed = 4.25f;
  // 7.
  if (const Param* v = params.findParam("behaviorType")) behaviorType = ParamNumber(*v);
  if (const Param* v = params.findParam("mc")) canControl = v->asBool();
  followUpCutscene = 42;
  // 8.
  chooseScript(name);
  // 9.
  actionAnim = actions[0];
  startDir = matrix().z;
  startPos = pos();
  // 10.
  headBone = skel.findBone("Head");
  spineBone = skel.findBone("Spine2");
  bodyBone = skel.findBone("Body");
  ctrl.actor.dominance(1);
  if (!breath.load(Str("particle/breathe.particle"))) breath.del();
  breathPoint = skel.findPoint("BreathPoint");
}

void EnemyManager::loadAnimationSet() {
  const auto pick = [&](CChar8* file, CChar8* fallback) -> Str {
    const Str own = animFolder + file;
    return Animations.get(own) ? own : Str(fallback);
  };
  // A fallback the data lacks leaves its entry empty (animating nothing).
  const auto bind = [&](const Str& path) -> SkelAnim* {
    return skel.skeleton() && Animations.get(path) ? skel.findSkelAnim(path) : nullptr;
  };
  skelAnimCache = Game::Chr::SkelAnimCache();
  idleAnim = bind(pick("/idle.anim", "Anim/vedrin/global_idle.anim"));
  skelAnimCache.walk = bind(pick("/walk.anim", "Anim/vedrin/walk2.anim"));
  skelAnimCache.run = bind(pick("/run.anim", "Anim/vedrin/global_run.anim"));
  skelAnimCache.turnL = bind(pick("/turn_l.anim", "Anim/vedrin/global_idle.anim"));
  skelAnimCache.turnR = bind(pick("/turn_r.anim", "Anim/vedrin/global_idle.anim"));
  skelAnimCache.strafeR = bind(pick("/strafe_r.anim", "Anim/vedrin/strafe_r.anim"));
  skelAnimCache.strafeL = bind(pick("/strafe_l.anim", "Anim/vedrin/strafe_l.anim"));
  standAnim = bind(pick("/stand.anim", "Anim/vedrin/global_idle.anim"));
  skelAnimCache.stand = standAnim;
  doorAnim = pick("/usedoor.anim", "Anim/vedrin/usedoor.anim");
  burnAnim = pick("/burning.anim", "Anim/vedrin/burn_down.anim");
  mouthAnim = pick("/mouthAnim.anim", "Anim/vedrin/mouthAnim.anim");
  static CChar* const EYELIDS[3] = {u"Anim/vedrin/global_eyeLid.anim", u"Anim/vedrin/global_eyeLidClose.anim",
                                    u"Anim/vedrin/global_eyeLidOpen.anim"};
  for (Int i = 0; i < 3; i++) eyelidAnims[i] = bind(EYELIDS[i]);
  mcAnim = "Anim/vedrin/mindcontrol.anim";
  scaredAnim = "Anim/vedrin/get_scared_of_fire.anim";
}

void EnemyManager::linkReferences() {
  if (item && Game::ObjLive(item, itemId)) return;
  item = nullptr;
  Game::Obj* o = Game::ObjLive(itemId);
  if (o && dynamic_cast<ItemObject*>(o)) item = o;
}

Bool EnemyManager::save(File& f) {
  if (!Game::Chr::save(f)) return false;
  if (!params.save(f)) return false;
  if (script) script->save(f);
  return f.writeOK();
}

Bool EnemyManager::load(File& f) {
  if (!Game::Chr::load(f)) return false;
  // The parameter block; without a template the character could not be
  // made again.
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p) || !ChrTemplateMakes(p)) return false;
  create(p);
  if (script) script->load(f);
  cutsceneActor = false;
  return true;
}

Bool EnemyManager::animateFingers() {
  return GetCameraControl().cinematic ? true : Game::Chr::animateFingers();
}

void EnemyManager::moveTo(const Vec& target, Bool walk) {
  (void)walk; // accepted for the slot's callers; the character walks at its own pace
  moveGoal = target;
  actionMoveTo(target);
}

void EnemyManager::teleport(const Vec& p) {
  pos(p);
  teleportPos = ctrl.actor.pos();
}

void EnemyManager::restartScript(Int day) {
  cutsceneActor = false;
  if (!script) return;
  script->setup();
  script->setDay(day);
  GetMapBook().refresh = true;
}

// --- the operations the player's powers and view call ---

void ChrFaceTowards(Game::Chr& chr, const Vec& p) {
  const Vec d = p - chr.pos();
  if (d.x * d.x + d.z * d.z > 0) chr.angle.x = Angle(Vec2(d.x, d.z)) - PI / 2;
}

Vec EnemyManager::headPos() {
  if (const CSkelBone* head = skel.findBone("Head")) return head->center();
  return pos() + Vec(0, 1.7f, 0);
}

Vec EnemyManager::headDir() {
  if (const CSkelBone* head = headBone ? headBone : skel.findBone("Head")) {
    const Vec z = head->matrix().z;
    if (Dot(z, z) > 0) return !z;
  }
  return !matrix().z;
}
