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
#include "graphics/frustum.h"
#include "mesh/mesh.h"
#include "physics/destruct_mesh.h"

using namespace MV;

void ObjectDepris::swapBody(ObjectDepris& other) noexcept {
  Game::Item::swapBody(other);
  std::swap(colDestroy, other.colDestroy);
  std::swap(kind, other.kind);
  std::swap(hasParticles, other.hasParticles);
  std::swap(age, other.age);
  std::swap(pieceMesh, other.pieceMesh);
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

// --- a piece of a broken item ----------------------------------------------------------------

void ObjectDepris::becomePiece(DestructMesh& mesh, Int part, Flt scale) {
  if (UInt(part) >= UInt(mesh.parts())) return;
  DestructMesh::Part& p = mesh.part(part);
  pieceMesh = &p.mesh;
  _mesh.clear();
  _scale = scale;
  _actor.del();
  _actor.create(p.phys, 1, scale).obj(this).sleepEnergy(0.35f).group(9);
}

UInt ObjectDepris::drawPrepare() {
  if (!pieceMesh) return Game::Item::drawPrepare();
  if (_actor.is()) {
    const Matrix m = matrixScaled();
    if (Frustum(pieceMesh->box, m)) {
      MaterialLock = _material();
      pieceMesh->draw(m, _drawVel, _drawAngVel);
      MaterialLock = null;
    }
  }
  return 0;
}

void ObjectDepris::drawShadow() {
  if (!pieceMesh) return Game::Item::drawShadow();
  if (_actor.is()) {
    const Matrix m = matrixScaled();
    if (Frustum(pieceMesh->box, m)) pieceMesh->drawShadow(m);
  }
}
