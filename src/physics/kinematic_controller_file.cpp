// The kinematic controller in save data: a version (cmpUIntV 0), a packed
// little-endian record of 43 bytes, then the actor's state:
//   0 onGround, 1 crouched, 2 flying (a byte each), 3 radius, 7 height,
//   11 heightCur, 15 timeInAir (Flts), 19 shapeOffset, 31
//   accumulatedForceVel (3 Flts each).
#include "file/file.h"
#include "physics/controller.h"
#include "physics/file_vec.h"
#include "physics/kinematic_controller.h"

namespace MV {
namespace {
constexpr Int KinematicRecordSize = 43;
} // namespace

Bool KController::save(File& f) const {
  f.cmpUIntV(0);
  f.putByte(_onGround).putByte(_crouched).putByte(_flying);
  f.putFlt(_radius).putFlt(_height).putFlt(_heightCur).putFlt(_timeInAir);
  PutVec(f, _shapeOffset);
  PutVec(f, _accumulatedForceVel);
  return actor.saveState(f);
}

Bool KController::load(File& f) {
  del();
  PackedRecord<KinematicRecordSize> r;
  if (!r.readVersion0(f)) return false;
  _onGround = r.b[0] != 0;
  _crouched = r.b[1] != 0;
  _flying = r.b[2] != 0;
  _radius = r.f(3);
  _height = r.f(7);
  _heightCur = r.f(11);
  _timeInAir = r.f(15);
  _shapeOffset = r.v(19);
  _accumulatedForceVel = r.v(31);
  _heightCrouch = 0.67f * _height;
  if (!CreateSavedCapsule(actor, r.sound(), _radius, _height, _shapeOffset, true)) {
    del();
    return false;
  }
  if (!actor.loadState(f)) return false; // the actor stays; no core
  actor.group(28);
  applyHeight(_heightCur);
  makeCore();
  return true;
}
} // namespace MV
