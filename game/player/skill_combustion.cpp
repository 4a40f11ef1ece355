// Combustion: below level 5 a snap of the fingers lights a small fire where
// the player aims and leaves a scorch mark; at level 5 (and always in the
// extra levels) holding the use key charges a fire ball at the hand and
// releasing throws it. Also the explosion every fire ball, exploding item
// and scene ends in, self-combustion in the extra levels, and the two
// scripted variants (a build-up at a point, an explosion at a point).
//
// Index: the lesser cast · the charged cast · the explosion ·
// self-combustion · the scene's build-up and explosion.
#include "base/time.h"
#include "characters/enemy_manager.h"
#include "cutscenes/camera_control.h"
#include "frame/localization.h"
#include "frame/steam_achievements.h"
#include "frame/story_screen.h"
#include "game/world_manager.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "math/random.h"
#include "math/shape.h"
#include "objects/extra_levels.h"
#include "objects/floor_of_height.h"
#include "objects/game_globals.h"
#include "objects/game_saves.h"
#include "objects/item_object.h"
#include "objects/world_classes.h"
#include "physics/physics_world.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"
#include "sound/sound.h"
#include "ui/game_hud.h"

using namespace MV;

extern GameSaves Saves;

namespace {
constexpr UInt ALL_BUT_13 = ~(1u << 13), ALL_BUT_9 = ~(1u << 9);

// The template of that name made at matrix; null when it cannot be loaded.
Game::Obj* Spawn(CChar* name, const Matrix& m, Bool near = false) {
  Game::ObjParams* t = Game::ObjParams::_Objs.get(name);
  if (!t) return nullptr;
  if (near) return Game::World.objCreateNear(*t, m);
  Game::World.objCreate(*t, m);
  return nullptr;
}

Vec HandPos(Player& p) {
  const OrientP* hand = p.handPoint ? p.handPoint : p.skel.findPoint("HandPoint");
  return hand ? hand->pos : p.pos();
}

// The low-energy line, unless a subtitle shows already.
void LowEnergy() {
  StoryScreen& story = GetStoryScreen();
  if (story.subtitleShown) return;
  Str line;
  story.showSubtitleSeconds(GetLocalization().text(line, Localization::GAMETEXT, 47), 3);
}

// The cast's drain of 100 empties the bar whatever the frame time (at 100
// x 30 per second a short frame would leave energy behind).
void EmptyEnergy(GameHud& hud) {
  hud.drainEnergy(100);
  hud.energy = 0;
}

void ExplosionSound(const Vec& pos) { SoundPlay(u"sound/sfx/sfx_combust_explosion01.wav", pos, 0, 2); }
} // namespace

void SkillManager::combustion() {
  if (phase == 5) return;
  player = GetPlayer();
  if (!player) return;
  Player&   p = *player;
  GameHud&  hud = GetGameHud();
  const Flt dt = Time.d();
  if (combustionLevel < 5 && Saves.mode != GameSaves::OTHER) {
    // --- the lesser cast ---
    if (KeyOn(p.keyUse)) {
      if (Trunc(hud.energy) > 90) {
        p.powerMotion.set(p.skel, u"anim/vedrin/telekenesis.anim");
        eyePos = p.eyePoint();
        aimDir = Cam.matrix.x * 0.2f + Cam.matrix.z;
        p.ctrl.actor.ray(false);
        PhysHit hit;
        if (Physics.ray(eyePos, aimDir * 30, &hit)) {
          SoundPlay(u"sound/sfx/effect_snap_fingers.ogg", p.pos(), 1, 1);
          SoundPlay(u"sound/sfx/sfx_crackle.wav", 0.25f);
          GetCameraControl().shake.addFade(0.5f);
          GetEffectsManager().particlesAt(8, hit.pos, u"sparkles.particle", false, Vec(0, 0, 0));
          Spawn(u"obj/particles/explosion/fire_small.obj", Matrix(0.5f, hit.pos - Vec(0, 0.4f, 0)));
          EmptyEnergy(hud);
          nextScorch++;
          targetPos = hit.pos;
          scorchVisible = true;
          phase = 7;
          if (CSteamAchievements* a = GetGameGlobals().achievements) a->addLesserCombustion();
          if (nextScorch >= SCORCHES) nextScorch = 0;
          placeScorch(nextScorch, targetPos);
        }
        p.ctrl.actor.ray(true);
      } else {
        LowEnergy();
      }
    }
    if (!p.powerMotion.updateAuto(10, 2, 20)) phase = 0;
    return;
  }
  // --- the charged cast ---
  eyePos = p.eyePoint();
  Vec from, dir;
  ScreenToPosDir(Vec2(0.2f, 0), from, dir);
  const Vec aimEnd = from + dir * D.viewRange();
  aimDir = dir;
  for (Int i = 0; i < 3; i++)
    for (Int n = 0; n < 5; n++) fire[i].update();
  if (Trunc(hud.energy) <= 10 && !charging) {
    if (KeyOn(p.keyUse)) {
      LowEnergy();
      if (!p.powerMotion.is() || !p.powerMotion.updateAuto(5, 5, 1))
        p.powerMotion.set(p.skel, u"anim/vedrin/telekenesis.anim");
    }
    p.powerMotion.updateAuto(5, 5, 1);
    return;
  }
  const Vec hand = HandPos(p);
  if (KeyOn(p.keyUse)) {
    if (!charging) {
      buildUp = 0;
      p.powerMotion.set(p.skel, u"anim/vedrin/combustion_start.anim");
      for (Particles& f : fire) {
        f.reset();
        f.source(Shape(hand));
        f.radius = buildUp * dt;
      }
      firstHit = Vec(0, 0, 0);
      charging = true;
      fired = false;
      ringTime = 0;
      phase = 4;
      EmptyEnergy(hud);
    }
    if (!buildUpSound.playing()) {
      buildUpSound.create(u"Sound/Sfx/sfx_combust_buildup.wav", false, 0.25f);
      buildUpSound.play();
    }
    if (buildUp < 2) buildUp += dt * 0.5f;
    p.powerMotion.updateIn(1, 1);
    for (Particles& f : fire) {
      f.radius = buildUp * dt;
      f.source(Shape(hand));
    }
    p.ctrl.actor.ray(false);
    PhysHit hit;
    const Bool zero = firstHit == Vec(0, 0, 0);
    if (Physics.ray(from, aimEnd - from, &hit, ALL_BUT_13)) {
      if (zero) firstHit = hit.pos;
      targetPos = hit.pos;
      targetNormal = hit.normal;
    } else {
      if (zero) firstHit = aimEnd;
      targetPos = aimEnd;
      targetNormal = Vec(0, 1, 0);
    }
    GetCameraControl().shake.addFade(0.1f);
    exploded = false;
    GetEffectsManager().setEffectPosition(targetPos);
    p.lookAt(true, targetPos);
    p.ctrl.actor.ray(true);
    return;
  }
  if (!charging) {
    p.powerMotion.updateAuto(5, 5, 1);
    return;
  }
  if (fired) return;
  // The release: the fire ball leaves the hand with the charge.
  phase = 0;
  buildUpSound.stop();
  buildUpSound.create(u"Sound/Sfx/sfx_combust_explosion02.wav", false, 0.5f);
  buildUpSound.play();
  p.playAnimationHere(S, false);
  p.powerMotion.set(p.skel, u"Anim/Vedrin/combustion_fire.anim");
  fired = true;
  for (Particles& f : fire) {
    f.reset();
    f.radius = 0.001f;
  }
  p.combustionStart = hand; // the ball places itself there
  if (auto* ball = dynamic_cast<FireBall*>(Spawn(u"obj/special/fireball.obj", Matrix(hand), true))) {
    ball->aimAt(targetPos);
    ball->charge = buildUp;
  }
  charging = false;
  buildUp = 0;
}

void SkillManager::combustionExplode(const Vec& pos, Flt radius) {
  GetEffectsManager().explosion(pos, false, radius);
  buildUpSound.stop();
  targetPos = pos;
  exploded = true;
  ExplosionSound(pos);
  PhysHit hit;
  if (Physics.ray(pos, Vec(0, -2, 0), &hit, ALL_BUT_9))
    Spawn(u"obj/particles/explosion/fire.obj", Matrix(hit.pos - Vec(0, 0.5f, 0)));
  GetCameraControl().shake.addMedium(0.25f);
  if (Player* p = GetPlayer()) SoundPlay(u"sound/sfx/ui_skill_change.wav", p->pos(), 1, 1);
  if (phase == 4) charging = scorchVisible = false;
  blastRadius = radius;
  Memc<Game::Obj*> near;
  Game::World.objGetAdd(near, Ball(radius, pos));
  for (Int i = near.elms() - 1; i >= 0; i--) {
    Game::Obj* o = near[i];
    if (auto* it = dynamic_cast<ItemObject*>(o)) {
      const Vec at = it->pos();
      if (!SameFloor(at.y, pos.y) || radius <= 0) continue;
      Vec push = at + Vec(0, Random.f(1, 3), 0) - pos;
      push.normalize();
      it->actor().addForce(push * 4 * (radius - Dist(at, pos)) / radius);
    } else if (auto* e = dynamic_cast<EnemyManager*>(o)) {
      Vec d = pos - e->pos();
      d.normalize();
      if (e->state == 9) e->state = 2;
      e->burn(d * 0.25f * radius, radius * 20);
      if (Saves.mode == GameSaves::OTHER) GetExtraLevels().addScore(25, e->pos());
    }
  }
  ExplosionSound(pos);
  Spawn(u"obj/particles/explosion/explosion.obj", Matrix(radius * 0.5f, pos - Vec(0, 0.5f, 0)));
}

Bool SkillManager::specialCombustion() {
  if (combustionLevel < 2) return false;
  player = GetPlayer();
  if (!player) return false;
  Player& p = *player;
  if (phase != 5) {
    if (KeyOn(p.keyDrop)) {
      GetCameraControl().shake.addFade(0.4f);
      p.powerMotion.set(p.skel, u"anim/vedrin/special_combustion.anim");
      phase = 5;
    }
    if (phase != 5) return false;
  }
  if (p.powerMotion.eventOccured("Fire")) {
    EffectsManager& fx = GetEffectsManager();
    fx.explosion(HandPos(p), false, 0);
    GetCameraControl().shake.addFade(0.4f);
    ringActive = true;
    ringTime = 0;
    if (combustionLevel > 1) combustionLevel--;
    fx.particlesOnSkeleton(&p.skel, false, u"skeletonFire2.particle", Vec(0, 0, 0), 0);
    combustionExplode(p.pos() - Vec(0, 2, 0), 3);
    phase = 0;
  }
  p.powerMotion.updateAuto(5, 1, 1);
  return false;
}

void SkillManager::combustionBuildUp(const Vec& pos) {
  setAllLevels(5);
  if (Player* p = GetPlayer()) p->power = 4;
  phase = 6;
  if (!buildUpSound.playing()) {
    buildUpSound.create(u"Sound/Sfx/sfx_combust_buildup.wav", false, 2);
    buildUpSound.play();
  }
  const Flt dt = Time.d();
  buildUp += dt;
  // The charge itself is unbounded; the flames grow no larger than a full
  // charged cast's.
  const Flt radius = Min(buildUp * dt * 0.25f, 2 * dt);
  for (Particles& f : fire) {
    f.radius = radius;
    f.source(Shape(pos));
  }
  if (Player* p = GetPlayer()) targetPos = p->pos();
}

void SkillManager::explodeAt(const Vec& pos) {
  combustionExplode(pos, 1);
  GetEffectsManager().explosion(pos, false, 10);
  phase = 0;
}
