// ObjectDepris: creation from its template, the per-frame life (shatter,
// drift, particles) and the particles' draw.
#include "objects/object_debris.h"

#include <utility>

#include "base/time.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "math/random.h"
#include "math/scalar.h"
#include "math/shape.h"

using namespace MV;

void ObjectDepris::swapBody(ObjectDepris& other) noexcept {
  Game::Item::swapBody(other);
  std::swap(colDestroy, other.colDestroy);
  std::swap(kind, other.kind);
  std::swap(hasParticles, other.hasParticles);
  std::swap(age, other.age);
  Particles t(particles);
  particles = other.particles;
  other.particles = t;
}

void ObjectDepris::create(Game::ObjParams& params) {
  Game::Item::create(params);
  if (const Param* p = params.findParam(u"particle")) {
    particles.load(p->asText());
    particles.source(Shape(pos()));
    particles.reset();
    hasParticles = true;
  }
  // Kept in one byte as the pieces' templates were written: a "type" that
  // is not an enumeration (-1) becomes 255, a kind without behaviour.
  if (const Param* p = params.findParam(u"type")) kind = Byte(p->asEnum());
  if (const Param* p = params.findParam(u"colDestroy")) colDestroy = p->asBool();
  age = 0;
}

Bool ObjectDepris::update() {
  age += Time.d();
  if (kind == KIND_SHATTER && colDestroy && _actor.is()) {
    const Vec move = _actor.vel() * (2 * Time.d());
    if (_actor.cuts() || _actor.sweep(move)) return false;
  }
  if (kind == KIND_DRIFT && Sin(Time.time()) > 0) {
    _actor.addImpulse(Random.vec() * DRIFT);
    _actor.addTorque(Random.vec() * DRIFT);
  }
  if (hasParticles) {
    particles.source(Shape(pos()));
    particles.update();
  }
  return age <= LIFE;
}

void ObjectDepris::drawParticles() {
  if (hasParticles) particles.draw(1);
}
