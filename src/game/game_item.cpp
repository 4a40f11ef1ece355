// Game::Item: its actor through pick-up and drop, drawing and the saved
// state.
#include "game/game_item.h"

#include "game/obj_matrix.h"
#include "game/obj_params.h"
#include "game/saved_name.h"
#include "graphics/frustum.h"
#include "math/ball.h"
#include "math/random.h"

namespace MV::Game {
Item::~Item() {
  if (grabber) grabber->grabStop();
}

void Item::swapBody(Item& other) noexcept {
  swapBase(other);
  std::swap(_scale, other._scale);
  std::swap(_mesh, other._mesh);
  std::swap(_material, other._material);
  std::swap(_phys, other._phys);
  _actor.swap(other._actor);
  std::swap(grabber, other.grabber);
  std::swap(_drawVel, other._drawVel);
  std::swap(_drawAngVel, other._drawAngVel);
}

void Item::create(ObjParams& params) {
  _scale = params.scale();
  _mesh = params.mesh();
  _material = params.material();
  _phys = params.phys();
  if (!_phys) return;
  _actor.create(*_phys, 1, _scale).matrix(UnitAxes(params.matrixFinal())).adamping(5).obj(this).ccd(true);
}

void Item::pickedUp() {
  _actor.collision(false).ray(false).kinematic(true).sleep(true);
  if (grabber) grabber->grabStop();
}

void Item::droppedDown() {
  _actor.collision(true).ray(true).kinematic(false).sleep(false);
  _actor.vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0));
  Vec spin = Random(Ball(1, Vec(0, 0, 0)), false);
  spin.setLength(RandomF(30, 50));
  _actor.angVel(spin);
}

Bool Item::update() {
  _drawVel = _actor.vel();
  _drawAngVel = _actor.angVel();
  return true;
}

void Item::enable() {
  Obj::enable();
  _actor.kinematic(false);
}

Matrix Item::matrixScaled() { return _actor.matrix().scaleOrn(_scale); }

UInt Item::drawPrepare() {
  if (_mesh && _actor.is()) {
    const Matrix m = matrixScaled();
    if (Frustum(_mesh->box, m)) {
      MaterialLock = _material();
      _mesh->draw(m, _drawVel, _drawAngVel);
      MaterialLock = null;
    }
  }
  return 0;
}

void Item::drawShadow() {
  if (_mesh && _actor.is()) {
    const Matrix m = matrixScaled();
    if (Frustum(_mesh->box, m)) _mesh->drawShadow(m);
  }
}

Bool Item::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putFlt(_scale);
  PutSavedName(f, _mesh);
  PutSavedName(f, _material);
  PutSavedName(f, _phys);
  if (_phys && !_actor.saveState(f)) return false;
  return f.writeOK();
}

Bool Item::load(File& f) {
  if (!Obj::load(f)) return false;
  UInt ver;
  Flt  scale;
  if (!f.getUIntV(ver) || ver != 0 || !f.get(&scale, 4)) return false;
  _scale = scale;
  if (!GetSavedName(f, _mesh) || !GetSavedName(f, _material) || !GetSavedName(f, _phys)) return false;
  _actor.del();
  if (!_phys) return true;
  if (!_actor.createTry(*_phys, 1, _scale) || !_actor.loadState(f)) return false;
  _actor.obj(this);
  return true;
}
} // namespace MV::Game
