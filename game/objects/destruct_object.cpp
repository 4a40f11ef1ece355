// DestructObject: creation, the per-frame removal, near check and the
// cross's glow, breaking into pieces, drawing and the saved state.
#include "objects/destruct_object.h"

#include "base/time.h"
#include "cutscenes/camera_control.h"
#include "file/file.h"
#include "game/param.h"
#include "game/world_manager.h"
#include "graphics/image.h"
#include "math/shape.h"
#include "mesh/mesh.h"
#include "objects/game_globals.h"
#include "objects/saved_template.h"
#include "objects/world_time.h"
#include "player/effects_manager.h"
#include "player/player.h"
#include "player/skill_manager.h"

using namespace MV;

namespace {
// Adds timed removal, near checks and the cross's effect to the engine's destructible. update
// counts down the life of a piece, measures the player's distance every 2 s and fades the glow
// each frame. crossCheck takes one telekinesis level and clears powerIntact; toPieces reads that
// flag to give the level back, then hands the breaking to the engine class. The near flag set by
// the timed check also decides whether the object is drawn.
constexpr Int DESTRUCT_OBJ_TYPE = 20;

void DestructFreeze(Actor& a) { a.collision(false).ray(false).kinematic(true).sleep(true); }
// Undoes DestructFreeze. The velocities are cleared after the actor stops being kinematic, so it
// starts from rest.
void DestructRelease(Actor& a) {
  a.collision(true).ray(true).kinematic(false).sleep(false);
  a.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
}
} // namespace

// --- virtual slots ---
void DestructObject::create(Game::ObjParams& p) {
  // Runs first because the actors and the mode read below come from the engine class.
  Game::Destructible::create(p);
  params = p;
  if (const Param* n = p.findParam("name")) name = n->asText();
  if (const Param* c = p.findParam("cross")) {
    cross = c->asBool();
    // Held still until toPieces releases them.
    for (Int i = 0; i < actors(); i++) DestructFreeze(actor(i));
  }
  if (mode() == Game::DESTRUCT_STATIC || mode() == Game::DESTRUCT_BREAKABLE) {
    const Param* pw = p.findParam("power");
    // A piece is left out: only an object still whole gets a power and is made static.
    power = pw ? pw->asInt() : 3;
    toStatic();
  }
  // The glow is changed on this material and not on the object's usual one, which other objects
  // may share.
  ownMaterial.reset();
  ownMaterial.base_0 = ImagePtr().get(u"data/scene/items/cross/materials/cross_d.gfx");
  ownMaterial.color = Vec4(0.5f, 0.3f, 0.1f, 1);
  ownMaterial.glow = 0.05f;
  ownMaterial.validate();
}

Bool DestructObject::update() {
  if (mode() == Game::DESTRUCT_PIECE) {
    // The 10 s run from the first update as a piece. The flag is needed because the time alone
    // cannot tell "not set yet" from a set time.
    if (!removalSet) {
      removalSet = true;
      removalTime = Time.time() + PIECES_LIFE;
    } else if (Time.time() > removalTime) {
      return false;
    }
  }
  const Flt dt = Time.d();
  checkTimer += dt;
  if (checkTimer >= CHECK_STEP) {
    checkTimer = 0;
    Player*   p = GetPlayer();
    // Without a player the distance is huge, so the object is neither near nor able to act as a
    // cross.
    const Flt dist = p ? Dist(p->pos(), pos()) : 1e9f;
    near = dist <= NEAR_RANGE;
    crossCheck(dist);
  }
  glow(dt);
  return Game::Destructible::update();
}

// A near cross on its day, unbroken, with the player closer than 7: it
// glows with a heartbeat, and the first time it takes one telekinesis level.
void DestructObject::crossCheck(Flt dist) {
  if (!cross || !near || broken || GetWorldTime().day != CROSS_DAY || dist >= CROSS_RANGE) return;
  ownMaterial.glow = 5;
  ownMaterial.ambient = Vec(2, 2, 2);
  ownMaterial.validate();
  SoundPlay(u"Sound/heartbeat.wav", 0.6f); // the own sound stays free for the breaking
  // The check repeats every 2 s while the player stays close, but the level drops once: 3 becomes
  // 2 and stays 2 until the cross is broken.
  if (powerIntact) {
    GetSkillManager().telekinesisLevel--;
    powerIntact = false;
  }
  glowActive = true;
  glowTimer = 0;
}

// The glow falls by 1 a second. Set to 5, it is near 4 when the active second ends and the usual
// material returns; it fades on unseen to about 3 until the next check sets 5 again, so the cross
// pulses.
void DestructObject::glow(Flt dt) {
  if (glowActive) {
    glowTimer += dt;
    if (ownMaterial.glow > 0.1f) {
      ownMaterial.glow -= dt;
      ownMaterial.ambient -= Vec(dt, dt, dt);
      ownMaterial.validate();
    }
    if (glowTimer > GLOW_TIME) glowActive = false;
  } else if (ownMaterial.glow > 0) {
    ownMaterial.glow -= dt;
    ownMaterial.ambient -= Vec(dt, dt, dt);
    ownMaterial.validate();
  }
}

void DestructObject::toPieces() {
  if (cross) {
    for (Int i = 0; i < actors(); i++) DestructRelease(actor(i));
    // Only a level that was taken is returned; a cross broken before it acted must not raise the
    // level.
    if (!powerIntact) {
      GetSkillManager().telekinesisLevel++;
      powerIntact = true;
    }
    GetEffectsManager().particlesAt(3, pos(), u"sparkles.particle", true, Vec(0, 0, 0));
  }
  if (breakSound && !sound.playing()) sound.play(u"sound/sfx/effect_glassbreak.ogg", pos(), 1, false, 1);
  for (Int i = 0; i < actors(); i++) actor(i).gravity(false);
  // Neighbouring destructibles get a small push, so that they wake and fall.
  Memc<Game::Obj*> neighbours;
  // Looks within 0.5 of this object and only at objects of its own type.
  Game::World.objGetAdd(neighbours, Ball(0.5f, pos()), DESTRUCT_OBJ_TYPE);
  const Vec push(0, Time.d(), 0);
  for (Int i = 0; i < neighbours.elms(); i++)
    if (auto* d = dynamic_cast<DestructObject*>(neighbours[i]))
      if (d->actors()) d->actor(0).addForce(push);
  Game::Destructible::toPieces();
  // Ends the cross's effect, since crossCheck does nothing once this is set.
  broken = true;
}

// --- drawing ---
UInt DestructObject::drawPrepare() {
  if (!near) return 0;
  Mesh* m = mesh();
  if (!m) return 0;
  // The lock replaces the material for the draw that follows and must be cleared after it, or
  // later meshes would be drawn with it too.
  MaterialLock = glowActive ? &ownMaterial : material()();
  m->draw(matrixScaled(), Vec(0, 0, 0), Vec(0, 0, 0));
  MaterialLock = nullptr;
  return 64;
}

void DestructObject::drawOutline() {
  if (GetGameGlobals().objUnderCursor.get() != this) return;
  if (Mesh* m = mesh()) m->drawOutline(Color(255, 100, 0, 255), matrixScaled());
}

// --- saved state ---
Bool DestructObject::save(File& f) { return Game::Destructible::save(f) && params.save(f) && f.writeOK(); }

Bool DestructObject::load(File& f) {
  // The reads follow the order of save: engine state first, then the parameters.
  if (!Game::Destructible::load(f)) return false;
  Game::ObjParams p;
  if (!ReadSavedTemplate(f, p)) return false;
  create(p);
  // Left as a piece, the loaded object would start its removal clock and be gone after 10 s.
  if (_mode == Game::DESTRUCT_PIECE) _mode = Game::DESTRUCT_STATIC;
  return true;
}
