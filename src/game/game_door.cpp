// Game::Door: the hinge, the swing driven to its limits, the obstacle,
// drawing and the saved state.
#include "game/game_door.h"

#include "base/time.h"
#include "file/file.h"
#include "game/obj_matrix.h"
#include "game/obj_params.h"
#include "game/saved_name.h"
#include "graphics/frustum.h"
#include "math/obox.h"

namespace MV::Game {
namespace {
constexpr Flt QUARTER = 1.5707964f; // the hinge's limit each way
}

void Door::create(ObjParams& params) {
  _scale = params.scale();
  _mesh = params.mesh();
  _material = params.material();
  _phys = params.phys();
  _hinge = UnitAxes(params.matrixFinal());
  if (_phys) {
    _actor.create(*_phys, 1, _scale).matrix(_hinge).obj(this).group(29).kinematic(true);
    Box box;
    // Distance from the actor's origin to the hinge along x: a box reaching x = 0.6 at scale 2
    // gives 1.2, and a body without a box gives half the scale.
    _hingeOffset = _scale * (_phys->getBox(box) ? box.max.x : 0.5f);
    _hinge.pos += _hinge.x * _hingeOffset;
    _joint.createHinge(_actor, null, _hinge.pos, _hinge.y, -QUARTER, QUARTER, false);
  }
  updatePathObstacle();
}

Flt Door::angle() const {
  // Closed, the actor's origin lies on the hinge's negative x side, at angle PI, so the result is
  // 0; it grows to either side as the door turns.
  const Vec d = _actor.pos() - _hinge.pos;
  return AngleNormalize(PI - Angle(d, _hinge.x, _hinge.z, false));
}

// Ends a swing by fixing the door at target. The obstacle is renewed here, at creation and at
// loading, not while the door swings.
void Door::rest(DOOR_STATE state, const Matrix& target) {
  _state = state;
  _actor.kinematic(true).kinematicMoveTo(target);
  updatePathObstacle();
}

Bool Door::update() {
  if (_state != DOOR_SWINGING) return true;
  const Flt a = angle();
  // The turn expected this frame, so the door stops before passing its limit: at 1.5 rad with 6
  // rad/s and a 1/60 s frame, 1.6 exceeds QUARTER and it comes to rest.
  const Flt w = _actor.angVel().y * Time.d();
  if (_opened) {
    if (a + w <= -QUARTER || a + w >= QUARTER) {
      const Flt limit = a + w <= -QUARTER ? -QUARTER : QUARTER;
      // Turned about the hinge's own axis, the hinge itself staying put.
      Matrix target = _hinge;
      target.orn().rotateYVec(limit);
      // Stepping back along the already turned x undoes the shift made in create; done before the
      // rotation, it would give the closed position.
      target.pos -= target.x * _hingeOffset;
      rest(DOOR_OPEN, target);
    } else {
      // Pushes further to the side the door is already on; an angle of exactly 0 goes to the
      // negative side.
      _actor.addTorque(_hinge.y * (a > 0 ? 1.0f : -1.0f));
    }
  } else {
    // A change of sign since the last frame means the door reaches closed: from 0.03, an expected
    // -0.03 ends the swing.
    if (Sign(_lastAngle) != Sign(a + w)) {
      Matrix target = _hinge;
      target.pos -= target.x * _hingeOffset;
      rest(DOOR_CLOSED, target);
    } else {
      _actor.addTorque(_hinge.y * (a < 0 ? 1.0f : -1.0f));
    }
  }
  _lastAngle = a;
  return true;
}

void Door::open() {
  if (_opened) return;
  _opened = true;
  _state = DOOR_SWINGING;
  // The torque from update moves only a non-kinematic actor. Called while the door is closing,
  // this simply reverses the swing.
  _actor.kinematic(false);
}

void Door::close() {
  if (!_opened) return;
  _opened = false;
  _state = DOOR_SWINGING;
  _actor.kinematic(false);
}

void Door::toggle() {
  // Goes by the wanted position, not by whether the door has arrived.
  if (_opened) close();
  else open();
}

void Door::enable() {
  Obj::enable();
  // A resting door must stay kinematic, or it could be pushed out of its place.
  _actor.kinematic(_state != DOOR_SWINGING);
}

void Door::updatePathObstacle() {
  if (!_mesh || !_actor.is()) return;
  Box box = _mesh->box;
  // The actor's matrix has no scale, so the box is scaled by hand.
  box.min *= _scale, box.max *= _scale;
  _obstacle.create(Shape(OBox(box, _actor.matrix())));
}

Matrix Door::drawMatrix() const { return _actor.matrix().scaleOrn(_scale); }

UInt Door::drawPrepare() {
  if (_mesh && _actor.is()) {
    const Matrix m = drawMatrix();
    if (Frustum(_mesh->box, m)) {
      MaterialLock = _material();
      _mesh->draw(m, _actor.vel(), _actor.angVel(), true);
      MaterialLock = null;
    }
  }
  return 0;
}

void Door::drawShadow() {
  if (_mesh && _actor.is()) {
    const Matrix m = drawMatrix();
    if (Frustum(_mesh->box, m)) _mesh->drawShadow(m);
  }
}

Bool Door::save(File& f) {
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putFlt(_scale);
  f.putBool(_opened);
  f.putByte(_state);
  f.putFlt(_lastAngle);
  f.putFlt(_hingeOffset);
  // Saved because the hinge cannot be taken from the actor's matrix once the door has turned.
  f << _hinge;
  PutSavedName(f, _mesh);
  PutSavedName(f, _material);
  PutSavedName(f, _phys);
  if (_phys && (!_actor.saveState(f) || !_joint.save(f))) return false;
  return f.writeOK();
}

Bool Door::load(File& f) {
  if (!Obj::load(f)) return false;
  UInt   ver;
  Flt    scale, last, offset;
  Byte   opened, state;
  Matrix hinge;
  if (!f.getUIntV(ver) || ver != 0 || !f.get(&scale, 4) || !f.get(&opened, 1) || !f.get(&state, 1) ||
      !f.get(&last, 4) || !f.get(&offset, 4) || !f.get(&hinge, sizeof(Matrix)))
    return false;
  if (state > DOOR_SWINGING) return false;
  _scale = scale, _opened = opened != 0, _state = state, _lastAngle = last, _hingeOffset = offset, _hinge = hinge;
  if (!GetSavedName(f, _mesh) || !GetSavedName(f, _material) || !GetSavedName(f, _phys)) return false;
  // The joint goes before the actor it holds, and is loaded after it below, since it needs the new
  // actor.
  _joint.del();
  _actor.del();
  if (_phys) {
    if (!_actor.createTry(*_phys, 1, _scale) || !_actor.loadState(f)) return false;
    _actor.obj(this).group(29);
    if (!_joint.load(f, _actor, null)) return false;
  }
  updatePathObstacle();
  return true;
}
} // namespace MV::Game
