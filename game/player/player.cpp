/*
 * Sets up the player's character, ties it to the world around it, saves and restores it, and draws
 * it. A new body comes through create and a saved one through load; both look up the animations
 * and key bindings again, since pointers cannot come from a file. linkReferences finds the
 * skeleton's points and puts the per-world state back to its start. The drawing methods mostly
 * read flags set elsewhere, such as hidden and skeletonOnly, and the small operations at the end
 * change the body, its physics or its look on request.
 */
#include "player/player.h"

#include <cmath>

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "file/file.h"
#include "frame/game_music.h"
#include "ui/game_menu.h"
#include "frame/game_settings.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "mesh/material.h"
#include "objects/chores.h"
#include "objects/environment_presets.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/world_time.h"
#include "physics/physics_world.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "player/skill_manager.h"
#include "sound/music.h"
#include "ui/game_hud.h"
#include "ui/inventory.h"
#include "ui/journal.h"

using namespace MV;

// Sections: construction and keys; creation and links; the saved block;
// drawing; the small operations.

extern GameSaves Saves;

namespace {
constexpr CChar* GUIDE_ARROW_MESH = u"../Data/Scene/special/helperarrow.mesh";
constexpr CChar* GUIDE_ARROW_MATERIAL = u"../Data/Scene/special/materials/helperarrow.mtrl";
constexpr CChar* SNOW_OVERLAY = u"Characters/vedrin/materials/snow.gfx";
constexpr Int    WEATHER_PARTICLES = 50;

// A place the player can be: finite and within a million metres of the
// origin (no world reaches that far, and the physics has no precision left
// there: a body saved out there could not be read back).
constexpr Flt WORLD_LIMIT = 1e6f;
Bool          InWorld(const Vec& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && Abs(v.x) <= WORLD_LIMIT &&
         Abs(v.y) <= WORLD_LIMIT && Abs(v.z) <= WORLD_LIMIT;
}

// The material of the first level's part i, or null.
Material* PartMaterial(Mesh& mesh, Int i) { return i < mesh.parts.elms() ? mesh.parts[i].material(0)() : nullptr; }
} // namespace

// --- construction and keys -------------------------------------------------------------------

Player::Player() = default;
Player::~Player() { ForgetSkeletonEffects(&skel); } // a combustion's flames follow it

void Player::bindKeys() {
  const InputButton* b = GetGameSettings().bindings;
  keyLeft = &b[GameSettings::MOVE_LEFT];
  keyRight = &b[GameSettings::MOVE_RIGHT];
  keyForward = &b[GameSettings::MOVE_FORWARD];
  keyBack = &b[GameSettings::MOVE_BACK];
  keyRun = &b[GameSettings::RUN];
  keyUse = &b[GameSettings::USE];
  keyDrop = &b[GameSettings::DROP];
  // The five skill bindings are reached by offset from SKILL_1, so they must stay consecutive and
  // in order in GameSettings.
  for (Int i = 0; i < 5; i++) keySkill[i] = &b[GameSettings::SKILL_1 + i];
  keyInventory = &b[GameSettings::INVENTORY];
  keyNotes = &b[GameSettings::NOTES];
  keyMap = &b[GameSettings::MAP];
  keyFlashlight = &b[GameSettings::FLASHLIGHT];
}

void Player::setAnimations() {
  SkelAnimCache& c = skelAnimCache;
  c.set(skel);
  auto anim = [&](CChar* name) { return skel.getSkelAnim(name); };
  SkelAnim* stand = anim(u"Anim/vedrin/stand.anim");
  c.fistL = c.fistR = nullptr;
  c.stand = stand;
  c.crouch = anim(u"Anim/vedrin/sit.anim");
  // Turning, crouched walking and dodging have no clips of their own here, so these slots share
  // the standing one instead of being left unset.
  c.turnL = c.turnR = c.crouchF = c.crouchL = c.crouchR = c.dodgeL = c.dodgeR = stand;
  c.walk = anim(u"Anim/vedrin/walk2.anim");
  c.run = anim(u"Anim/vedrin/run.anim");
  c.strafeWL = anim(u"Anim/vedrin/strafe_l.anim");
  c.strafeWR = anim(u"Anim/vedrin/strafe_r.anim");
  c.strafeL = anim(u"Anim/vedrin/run_l.anim");
  c.strafeR = anim(u"Anim/vedrin/run_r.anim");
  c.floating = anim(u"Anim/vedrin/floating.anim");
  fingersAnim = skel.findSkelAnim(u"Anim/vedrin/fingers.anim");
  eyeLidAnim = skel.findSkelAnim(u"Anim/vedrin/global_eyeLid.anim");
}

// --- creation and links ----------------------------------------------------------------------

void Player::rebuildBodyColours() {
  bodyColours.clear();
  bodyValues.clear();
  if (!mesh) return;
  for (Int i = 0; i < mesh->parts.elms(); i++) {
    const Material* m = PartMaterial(*mesh, i);
    // A part without a material still gets an entry, white and 0, so an index into either array is
    // also the index of the mesh part.
    bodyColours.New() = (m ? m->color : Vec4(1, 1, 1, 1));
    bodyValues.New() = (m ? m->specular : 0);
  }
}

void Player::makeWeatherParticles() {
  // Static storage keeps the blank particles valid after the return, and one array serves the
  // calls from both create and linkReferences.
  static const RawParticles::Particle none[WEATHER_PARTICLES] = {};
  ImagePtr image;
  image.get(u"particle/grass.gfx");
  weatherParticles.create(image).set(none, WEATHER_PARTICLES);
}

void Player::loadGuideArrow() {
  guideArrowMesh.clear();
  if (!guideArrowMesh.get(GUIDE_ARROW_MESH)) return;
  MaterialPtr m;
  m.get(GUIDE_ARROW_MATERIAL);
  guideArrowMesh->setMaterial(m).setRender();
}

// The search stops at the first item flagged as a tricycle; when there is none, the link keeps its
// former value. create passes true to bring the item into view, while load passes false and leaves
// its hidden state alone.
void Player::findTricycle(Bool show) {
  GameGlobals& g = GetGameGlobals();
  for (Int i = 0; i < g.items.elms(); i++)
    if (g.items[i].tricycle) {
      tricycle.set(&g.items[i]);
      if (show) g.items[i].setHidden(false);
      return;
    }
}

void Player::create(Game::ObjParams& params) {
  // The steps below use the actor, the skeleton and the mesh, so the base creation has to come
  // first.
  Game::Chr::create(params);
  savedPos = ctrl.actor.pos();
  speed = 4;
  setAnimations();
  bindKeys();
  GetChores().clear();
  findTricycle(true);
  ctrl.actor.dominance(2);
  loadGuideArrow();
  if (EqualPath(Saves.worldName, u"World/tutorialroom.world")) {
    setClothes(1);
    GetEnvironmentPresets().apply(u"Data/LocalData/hell.environment.txt", true, WEATHER_CLEAR);
    GetDayProgress().inTutorial = true;
  } else {
    setClothes(0);
  }
  rebuildBodyColours();
  weatherTimer = 0;
  inSnow = false;
  makeWeatherParticles();
  showGuideArrow = false;
}

void Player::linkReferences() {
  GameGlobals& g = GetGameGlobals();
  if (g.achievements) g.achievements->StoreStats();
  handPoint = skel.findPoint("HandPoint");
  handPoint2 = skel.findPoint("HandPoint2");
  facePoint = skel.findPoint("face");
  headBone = skel.findBone("Head");
  pointsFound = true;
  ctrl.actor.sleep(true);
  ctrl.radius(0.16f);
  GetChores().refresh();
  Physics.dominance(1, 2, 0, 1);
  if (Saves.mode == GameSaves::FINAL_SCENE) autosaveRequest = true;
  makeWeatherParticles();
  loadGuideArrow();
  setClothes(0);
  EffectsManager& fx = GetEffectsManager();
  fx.setParallelWorld(false);
  fx.spottedFlag = false;
  GetEnvironmentPresets().clearFlags();
  GetEnvironmentPresets().applyForDay();
  GetCameraControl().reset();
  rebuildBodyColours();
  inSnow = false;
  weatherTimer = 0;
  SkillManager& sk = GetSkillManager();
  sk.setPowerActive(false);
  sk.eraseCharges = 6;
  GetGameHud().eraseHintVisible = false;
  // Music is started only when no theme is set, so a track already chosen is not replaced.
  if (!Music.theme()) GetGameMusic().play(0);
  // On day 0 this asks for a save only in mode OTHER; on day 3 every mode except TUTORIAL asks for
  // one.
  if ((Saves.mode != GameSaves::TUTORIAL && GetWorldTime().day > 0) || Saves.mode == GameSaves::OTHER) saveRequest = true;
}

// --- the saved block -------------------------------------------------------------------------

Bool Player::save(File& f) {
  if (!Game::Chr::save(f)) return false;
  // Taken at the moment of saving, so the file holds the current position and not the one from the
  // last load.
  savedPos = pos();
  f.put(&savedPos, sizeof(savedPos));
  // load reads these two as one block of 2 bytes, so their order and size must change in both
  // places together.
  f.putBool(savedFlag).putBool(dayStartDone);
  return f.writeOK();
}

Bool Player::load(File& f) {
  Vec  p;
  Byte flags[2];
  // A body without a skeleton cannot take the player's animations (looking
  // them up would end the program), and a position out of the world (not
  // finite, or beyond its limit) would poison the physics scene: both fail
  // the load, also when the saved body lies so far out that moving it to the
  // saved position leaves it out of the world.
  const auto failed = [] {
    GetStoryScreen().showNotice(u"Load Failed");
    return false;
  };
  // The order matters: the base block comes first in the file, the skeleton is tested before
  // setAnimations needs it, and p is judged only once it has been read. None of the player's own
  // fields below is written until all of these pass.
  if (!Game::Chr::load(f) || !skel.skeleton() || !f.get(&p, sizeof(p)) || !f.get(flags, 2) || !InWorld(p))
    return failed();
  setAnimations();
  bindKeys();
  savedPos = p;
  savedFlag = flags[0] != 0;
  dayStartDone = flags[1] != 0;
  findTricycle(false);
  pos(savedPos);
  if (!InWorld(pos()) || !InWorld(ctrl.actor.pos())) return failed();
  return true;
}

// --- drawing ---------------------------------------------------------------------------------

UInt Player::drawPrepare() {
  CameraControl&          cc = GetCameraControl();
  const CutsceneDirector& cut = GetCutsceneDirector();
  // In normal play the body is left out when the camera is within 0.4 of the face point, where the
  // head would fill the view: at 0.3 this returns 1, at 0.6 the checks go on. Cinematic views,
  // running cutscenes and keepBodyDrawn switch the rule off, and without a face point it cannot
  // apply.
  if (!cc.cinematic && !cut.running() && facePoint && Dist(Cam.matrix.pos, facePoint->pos) <= 0.4f &&
      !cc.keepBodyDrawn)
    return 1;
  if (skeletonOnly) {
    // The lock is global, so it must be released straight after this one draw or later meshes
    // would be drawn with this material too.
    MaterialLock = material();
    if (mesh) mesh->draw(skel);
    MaterialLock = nullptr;
    return 1;
  }
  // Lowers the pose by 0.04 so that the feet sink into the snow. The checks below come after it,
  // so a body they turn away has been lowered as well.
  if (inSnow && !GetGameMenu().open && !GetEffectsManager().itemFlag) skel.offset(Vec(0, -0.04f, 0));
  if (GetSkillManager().phase == 1 && !cc.cinematic) return 0;
  if (cc.hidePlayer || hidden) return 0;
  return Game::Chr::drawPrepare();
}

void Player::drawShadow() {
  if (!hidden) Game::Chr::drawShadow();
}

// Lays the snow image over the parts whose material has user_type 7 and leaves the others bare.
// The skeleton's matrices are set first because the parts are drawn in its pose; without the image
// nothing is drawn.
void Player::drawOverlay() {
  if (!mesh) return;
  skel.setMatrix();
  MeshLod& lod = mesh->getDrawLod(skel.matrix());
  ImagePtr snow;
  if (!snow.get(SNOW_OVERLAY)) return;
  for (Int i = 0; i < lod.parts.elms(); i++) {
    const Material* m = lod.parts[i].material(0)();
    if (m && m->user_type == 7) lod.parts[i].drawOverlay(*snow, WHITE);
  }
}

void Player::updateHandParticles() {
  if (weatherOnBody > 0) weatherParticles.draw();
  // An emitter is drawn only while its life lies above 0 and not beyond its total: with a total of
  // 2, a life of 1.5 is drawn, while 0 and 2.1 are not.
  for (Particles& b : beam)
    if (b.life_current > 0 && b.life_current <= b.life_total) b.draw(1);
  // Cleared after each draw, so a true value means the beam was updated since the last one.
  beamUpdated = false;
}

void Player::drawGuideArrow(Int chapter) {
  if (!showGuideArrow || !guideWaypoint || !guideArrowMesh || GetCameraControl().cinematic) return;
  // The range test must precede the array access. The arrows are a help for the beginning only and
  // stop once the chapter's progress reaches 0.25.
  if (chapter < 0 || chapter >= Journal::PROFILES || GetJournal().profileProgress[chapter] >= 0.25f) return;
  Game::Waypoint& w = *guideWaypoint;
  // Point 3 exists only with at least four points. The timer grows by one unit of path length a
  // second and wraps at that point's length: if this is 6, the arrows start over after about 6
  // seconds. On shorter paths the timer is not advanced.
  if (w.points.elms() > 3) {
    guideTimer += Time.d();
    if (guideTimer > w.points[3].totalLength) guideTimer = 0;
  }
  if (guideArrowMesh->parts.elms())
    if (Material* m = PartMaterial(*guideArrowMesh, 0)) {
      // The alpha swings between 0 and 1 and is 0.5 at time 0. It is set once before the loop, so
      // all the arrows pulse together.
      m->color = Vec4(1, 1, 1, 0.5f + 0.5f * Sin(2 * Time.appTime()));
      m->validate();
    }
  for (Int n = 0; n < w.points.elms(); n++) {
    // One arrow belongs to each point and slides on from it by the shared timer. For a point at
    // length 4 and a timer of 1.5 the arrow lies at 5.5 and faces the place at 6.5.
    const Flt l = w.points[n].totalLength + guideTimer;
    const Vec p = w.pos(l), ahead = w.pos(l + 1);
    Matrix    m;
    m.setPosDir(p, !(ahead - p));
    guideArrowMesh->draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
  }
}

// --- the small operations --------------------------------------------------------------------

void Player::setClothes(Int kind) {
  // Any other kind leaves the clothes as they are.
  if (!mesh || (kind != 0 && kind != 1)) return;
  // Both outfits are parts of the same mesh, so showing one must go with hiding the other, or they
  // would be drawn through each other.
  mesh->show(kind ? "pyjama" : "normal");
  mesh->hide(kind ? "normal" : "pyjama");
}

void Player::freeze(Bool on) {
  Actor& a = ctrl.actor;
  if (on) {
    // The arguments are in, out, hold: the screen is black at once, stays so for 1 second and
    // clears over 2, which covers the change of state.
    GetEffectsManager().fade(0, 2, 1);
    actionBreak();
    frozen = true;
    a.collision(false).ray(false).kinematic(true).sleep(true);
  } else {
    // The body is made dynamic before its velocities are set, as a kinematic one does not move by
    // velocity. Zeroing them lets the player start again from rest.
    a.collision(true).ray(true).kinematic(false).sleep(false).vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
    frozen = false;
  }
}

void Player::setBodyLit(Bool lit) {
  // Only a body with that part: a mesh of fewer parts is left alone.
  if (!mesh || mesh->parts.elms() < 4) return;
  Material* m = PartMaterial(*mesh, 3);
  if (!m) return;
  if (lit) {
    m->color = Vec4(1, 0, 0, 1);
    // Only x and z of the ambient colour are written, here and in the other branch, so y keeps the
    // material's own value.
    m->ambient.x = 1, m->ambient.z = 0, m->specular = 0;
  } else {
    m->color = Vec4(0.85f, 0.85f, 0.85f, 1);
    m->ambient.x = 0, m->ambient.z = 0, m->specular = 0.25f;
  }
  m->validate();
}

void Player::ragdollPush(const Vec& force) {
  ragdolled = ragdollRelease = true;
  GetCameraControl().setInspectMode(true);
  // The ragdoll is made ready, then takes the skeleton's present pose, and only then is enabled,
  // so the fall begins from where the body stands. The force comes last, on bone 0 alone, and is
  // dropped when there are no bones.
  ragdollValidate();
  ragdoll.fromSkel(skel, Vec(0, 0, 0), false);
  ragdollEnable();
  if (ragdoll.bones()) ragdoll.bone(0).actor.addForce(force);
}

// Sets only the switch and the target; lookAtWeight is left untouched.
void Player::lookAt(Bool on, const Vec& p) {
  lookAtActive = on;
  lookAtPos = p;
}

void Player::dropHeldItemAndReset() {
  GetInventory().dropHeldItem();
  attachActive = false;
  // These are bare pointers, so they are cleared together with the flag to leave no link to the
  // dropped item.
  attachItem = nullptr;
  attachPoint = nullptr;
}

// Tells what keys are held, not whether the body moves: the run key alone gives false, and run
// with a direction gives true even against a wall. Before bindKeys the pointers are null and the
// result is false.
Bool Player::isRunning() const {
  return keyRun && keyRun->on() &&
         ((keyForward && keyForward->on()) || (keyBack && keyBack->on()) || (keyLeft && keyLeft->on()) ||
          (keyRight && keyRight->on()));
}
