// The actor's state in save data: a version (cmpUIntV 0) and one packed
// little-endian record of 99 bytes:
//   0 group, 1 dominance group, 2 material of the first shape (Bytes),
//   3 user pointer (its low 32 bits), 7 flags (UInt), 11 mass, 15 linear
//   damping, 19 angular damping, 23 sleep energy (Flts), 27 linear velocity,
//   39 angular velocity (3 Flts each), 51 world matrix (12 Flts).
// The user pointer is written for older readers only: a value read back is
// an address of the process that wrote it, so loading never sets it.
#include <cmath>

#include "file/file.h"
#include "physics/actor.h"
#include "physics/actor_state_flags.h"
#include "physics/file_vec.h"

namespace MV {
namespace {
constexpr Int StateSize = 99;
// Masses a step can divide by: below this the inverse mass and inertia of
// the actor's shapes overflow (a mass of 1e-44 turns the motion to NaN);
// 0, a static actor's, is not taken by the runtime either.
constexpr Flt MIN_MASS = 1e-6f;
// How far the saved orientation's rows may be from unit length and from
// square to each other: a pose the engine saved is a rotation to float
// precision.
constexpr Flt ROTATION_EPS = 1e-3f;

Bool Sound(Flt v) { return std::isfinite(v) && std::fabs(v) <= SAVED_LIMIT; }
Bool Sound(const Vec& v) { return Sound(v.x) && Sound(v.y) && Sound(v.z); }

Bool Rotation(const Matrix& m) {
  const Vec rows[3] = {m.x, m.y, m.z};
  for (Int i = 0; i < 3; i++) {
    if (std::fabs(Dot(rows[i], rows[i]) - 1) > ROTATION_EPS) return false;
    if (std::fabs(Dot(rows[i], rows[(i + 1) % 3])) > ROTATION_EPS) return false;
  }
  return Dot(Cross(m.x, m.y), m.z) > 0; // not a mirror
}
} // namespace

Bool Actor::saveState(File& f) const {
  f.cmpUIntV(0);
  UInt flags = 0;
  if (freezePosX()) flags |= AS_FREEZE_POS_X;
  if (freezePosY()) flags |= AS_FREEZE_POS_Y;
  if (freezePosZ()) flags |= AS_FREEZE_POS_Z;
  if (freezeRot()) flags |= AS_FREEZE_ROT;
  if (kinematic()) flags |= AS_KINEMATIC;
  if (gravity()) flags |= AS_GRAVITY;
  if (ray()) flags |= AS_RAY;
  if (collision()) flags |= AS_COLLISION;
  if (trigger()) flags |= AS_TRIGGER;
  if (sleep()) flags |= AS_SLEEP;
  if (ccd()) flags |= AS_CCD;
  f.putByte(group()).putByte(dominance()).putByte(material());
  f.putUInt(UInt(UIntPtr(user())));
  f.putUInt(flags);
  f.putFlt(mass()).putFlt(damping()).putFlt(adamping()).putFlt(sleepEnergy());
  PutVec(f, vel());
  PutVec(f, angVel());
  Matrix m = matrix();
  PutVec(f, m.x);
  PutVec(f, m.y);
  PutVec(f, m.z);
  PutVec(f, m.pos);
  return true;
}

Bool Actor::loadState(File& f) {
  if (f.decUIntV() != 0) return false;
  PackedRecord<StateSize> r;
  if (!r.read(f)) return false; // a cut record applies nothing
  if (!actor) return true;
  group(r.b[0]);
  dominance(r.b[1]);
  material(r.b[2]);
  // Bytes 3..6, the writer's user pointer, are skipped: see above.
  // A value a step cannot run from is not taken, as the runtime takes no
  // number that is not finite: one past the saved range, a mass too small
  // to divide by, a pose whose orientation is not a rotation.
  const Flt mass_ = r.f(11);
  if (Sound(mass_) && mass_ >= MIN_MASS) mass(mass_);
  const Flt damping_ = r.f(15), adamping_ = r.f(19), sleep_energy = r.f(23);
  if (Sound(damping_)) damping(damping_);
  if (Sound(adamping_)) adamping(adamping_);
  if (Sound(sleep_energy)) sleepEnergy(sleep_energy);
  Matrix m;
  m.x = r.v(51);
  m.y = r.v(63);
  m.z = r.v(75);
  m.pos = r.v(87);
  if (Sound(m.x) && Sound(m.y) && Sound(m.z) && Sound(m.pos) && Rotation(m)) matrix(m);
  const Vec vel_ = r.v(27), ang_vel = r.v(39);
  if (Sound(vel_)) vel(vel_);
  if (Sound(ang_vel)) angVel(ang_vel);
  // Set bits raise frozen and kinematic flags; clear bits leave them.
  UInt flags = r.u(7);
  if (flags & AS_FREEZE_POS_X) freezePosX(true);
  if (flags & AS_FREEZE_POS_Y) freezePosY(true);
  if (flags & AS_FREEZE_POS_Z) freezePosZ(true);
  if (flags & AS_FREEZE_ROT) freezeRot(true);
  if (flags & AS_KINEMATIC) kinematic(true);
  gravity(flags & AS_GRAVITY);
  ray(flags & AS_RAY);
  collision(flags & AS_COLLISION);
  trigger(flags & AS_TRIGGER);
  ccd(flags & AS_CCD);
  sleep(flags & AS_SLEEP);
  return true;
}
} // namespace MV
