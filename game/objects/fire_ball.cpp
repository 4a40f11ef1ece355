// FireBall: creation at the player's hand, the flight, the one explosion,
// the embers of a stopped ball, the particle sets and the light.
#include "objects/fire_ball.h"

#include "base/time.h"
#include "game/obj_params.h"
#include "game/world_manager.h"
#include "graphics/light.h"
#include "math/random.h"
#include "math/shape.h"
#include "player/player.h"
#include "player/skill_manager.h"

using namespace MV;

namespace {
constexpr Flt FIREBALL_SET_LIFE = 3, FIREBALL_DIE_FADE = 0.5f, FIREBALL_FLIGHT = 5, FIREBALL_DRIFT = 2, FIREBALL_HIDDEN_AGE = 0.1f;
} // namespace

// --- virtual slots ---
void FireBall::create(Game::ObjParams& p) {
  // The base creation comes first, because the group and the ignore below are set on the actor,
  // and the move to the hand needs the body to exist.
  Game::Kinematic::create(p);
  _actor.group(GROUP);
  for (Int i = 0; i < SETS; i++) {
    sets[i].load(SET_FILES[i]);
    sets[i].life_total = FIREBALL_SET_LIFE;
  }
  direction = Vec(0, 0, 1);
  charge = age = 0;
  if (Player* pl = GetPlayer()) {
    if (_actor.is() && pl->ctrl.actor.is()) _actor.ignore(pl->ctrl.actor);
    kinematicMoveTo(pl->combustionStart);
  }
  exploded = stopped = dying = false;
}

Bool FireBall::update() {
  // A script's stop and the explosion further down both set stopped, so an exploded ball passes
  // here too, one update later; dying keeps the embers from being dropped twice.
  if (stopped && !dying) {
    // Dies out within a second; its embers fall.
    dying = true;
    // The three sets get one common end: with sets[0] 1.2 seconds old, life_total becomes 2.2 for
    // them all.
    const Flt end = sets[0].life_current + 1;
    for (Particles& s : sets) s.fade_out = FIREBALL_DIE_FADE, s.life_total = end;
    if (Game::ObjParams* embers = Game::ObjParams::_Objs.get(u"obj/particles/firedown.obj"))
      for (Int i = 0; i < EMBERS; i++) Game::World.objCreateNear(*embers, Matrix(0.5f, pos()));
  }
  age += Time.d();
  const Flt speed = charge * 2 + 1;
  if (!stopped) {
    // A charge of 1 gives speed 3, so 15 units a second in flight; once exploded, the drift factor
    // of 2 replaces 5 and makes it 6.
    kinematicMoveTo(pos() + direction * (speed * Time.rd() * FIREBALL_FLIGHT));
    if (!exploded && _actor.is() && _actor.cuts(HITS)) {
      GetSkillManager().combustionExplode(pos(), charge);
      exploded = stopped = true;
    }
  }
  if (exploded) kinematicMoveTo(pos() + direction * (speed * Time.rd() * FIREBALL_DRIFT));
  for (Particles& s : sets) {
    s.source(Shape(pos()));
    s.update();
  }
  // A set whose life_total is 0 or less has no end and is skipped; the first set to reach its
  // total ends the ball.
  for (const Particles& s : sets)
    if (s.life_total > 0 && s.life_total <= s.life_current) return false;
  return true;
}

UInt FireBall::drawPrepare() {
  LightSqr(4 * RandomF(0.9f, 1.1f), pos(), Vec(1, 0.5f, 0), 0, 0.5f).add(1, nullptr);
  return Game::Static::drawPrepare();
}

// --- operations ---
void FireBall::aimAt(const Vec& target) {
  direction = target - pos();
  direction.normalize();
}

void FireBall::drawParticles() {
  if (age <= FIREBALL_HIDDEN_AGE) return;
  sets[0].draw(1); // fire dying
  sets[2].draw(1); // smoke
  sets[1].draw(1); // sparks
}
