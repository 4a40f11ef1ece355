// The controller in save data: a version (cmpUIntV 0), one packed
// little-endian record of 85 bytes, then the actor's state:
//   0 flags (bit 0 crouched, 1 onGround, 2 groundHit, 3 jumping, 4 flying,
//     5 airControl), 1 radius, 5 height, 9 heightCur, 13 heightCrouch,
//   17 timeInAir, 21 jumpTime (Flts), 25 ctrlVel, 37 groundNormal,
//   49 shapeOffset, 61 ground position, 73 ground hit normal (3 Flts each).
#include "file/file.h"
#include "physics/file_vec.h"
#include "physics/controller.h"

namespace MV {
namespace {
constexpr Int RecordSize = 85;

enum CONTROLLER_FLAG : Byte {
  CF_CROUCHED    = 1 << 0,
  CF_ON_GROUND   = 1 << 1,
  CF_GROUND_HIT  = 1 << 2,
  CF_JUMPING     = 1 << 3,
  CF_FLYING      = 1 << 4,
  CF_AIR_CONTROL = 1 << 5,
};
} // namespace

Bool CreateSavedCapsule(Actor& actor, Bool sound, Flt radius, Flt height, const Vec& shape_offset, Bool kinematic) {
  if (!sound || !(radius > 0) || !(height > 0)) return false;
  Vec origin(0, 0, 0);
  return actor.createTry(Capsule(radius, height, shape_offset, Vec(0, 1, 0)), 1, &origin, kinematic);
}

Bool Controller::save(File& f) const {
  f.cmpUIntV(0);
  Byte flags = (_crouched ? CF_CROUCHED : 0) | (_onGround ? CF_ON_GROUND : 0) | (_groundHit ? CF_GROUND_HIT : 0) |
               (_jumping ? CF_JUMPING : 0) | (_flying ? CF_FLYING : 0) | (_airControl ? CF_AIR_CONTROL : 0);
  f.putByte(flags);
  f.putFlt(_radius).putFlt(_height).putFlt(_heightCur).putFlt(_heightCrouch).putFlt(_timeInAir).putFlt(_jumpTime);
  PutVec(f, _ctrlVel);
  PutVec(f, _groundNormal);
  PutVec(f, _shapeOffset);
  PutVec(f, _groundPos);
  PutVec(f, _groundHitNormal);
  return actor.saveState(f);
}

Bool Controller::load(File& f) {
  del();
  PackedRecord<RecordSize> r;
  if (!r.readVersion0(f)) return false;
  Byte flags = r.b[0];
  _crouched = flags & CF_CROUCHED;
  _onGround = flags & CF_ON_GROUND;
  _groundHit = flags & CF_GROUND_HIT;
  _jumping = flags & CF_JUMPING;
  _flying = flags & CF_FLYING;
  _airControl = flags & CF_AIR_CONTROL;
  _radius = r.f(1);
  _height = r.f(5);
  _heightCur = r.f(9);
  _heightCrouch = r.f(13);
  _timeInAir = r.f(17);
  _jumpTime = r.f(21);
  _ctrlVel = r.v(25);
  _groundNormal = r.v(37);
  _shapeOffset = r.v(49);
  _groundPos = r.v(61);
  _groundHitNormal = r.v(73);
  if (!CreateSavedCapsule(actor, r.sound(), _radius, _height, _shapeOffset, false)) {
    del();
    return false;
  }
  if (!actor.loadState(f)) return false; // the actor stays
  actor.group(28);
  applyHeight(_heightCur);
  return true;
}
} // namespace MV
