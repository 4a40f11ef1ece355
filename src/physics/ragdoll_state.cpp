// The ragdoll's state in save data, little-endian: cmpUIntV version 0; 15
// packed bytes of the first bone's actor (all zero without bones):
//   0 group, 1 dominance group, 2 material (Bytes), 3 user value (UInt),
//   7 flags (UInt: bit 4 kinematic, 5 gravity, 6 ray, 7 collision, 9 sleep,
//   10 ccd), 11 sleep energy (Flt);
// then a byte, 1 when bone records follow: an Int count and count records of
// 72 bytes, linear and angular velocity (3 Flts each), then the matrix
// (x, y, z axes and position, 3 Flts each).
//
// The user value is the low 32 bits of the writer's user pointer, an address
// of the process that wrote it: it is written for older readers only and
// never read back, so loading keeps each actor's own user pointer.
//
// A record is taken only when it can be a body's state: every number finite
// and within 1e6, the matrix's axes unit length and perpendicular (within
// 0.01). Anything else would hand the runtime a pose or speed that blows
// its step up, so the load fails there.
#include <cstring>

#include "file/file.h"
#include "physics/actor_state_flags.h"
#include "physics/file_vec.h"
#include "physics/ragdoll.h"

namespace MV {
namespace {
constexpr Int SettingsSize = 15, RecordSize = 72;
constexpr Flt MostValue = 1e6f, AxisSlack = 0.01f;

// A bone's velocities and matrix, read whole.
struct BoneRecord : PackedRecord<RecordSize> {
  Bool valid() {
    for (Int at = 0; at < RecordSize; at += 4)
      if (!(Abs(f(at)) <= MostValue)) return false; // also NaN
    const Vec x = v(24), y = v(36), z = v(48);
    auto unit = [](const Vec& a) { return Abs(a.length() - 1) <= AxisSlack; };
    return unit(x) && unit(y) && unit(z) && Abs(Dot(x, y)) <= AxisSlack && Abs(Dot(y, z)) <= AxisSlack &&
           Abs(Dot(z, x)) <= AxisSlack;
  }
  void apply(Actor& a) {
    Matrix m;
    m.x = v(24), m.y = v(36), m.z = v(48), m.pos = v(60);
    a.matrix(m).vel(v(0)).angVel(v(12));
  }
};
} // namespace

Bool Ragdoll::saveState(File& f, Bool bones) const {
  f.cmpUIntV(0);
  Byte settings[SettingsSize] = {};
  if (const Actor* a = first()) {
    UInt flags = 0;
    if (a->kinematic()) flags |= AS_KINEMATIC;
    if (a->gravity()) flags |= AS_GRAVITY;
    if (a->ray()) flags |= AS_RAY;
    if (a->collision()) flags |= AS_COLLISION;
    if (a->sleep()) flags |= AS_SLEEP;
    if (a->ccd()) flags |= AS_CCD;
    UInt user = UInt(UIntPtr(a->user()));
    Flt  energy = a->sleepEnergy();
    settings[0] = a->group(), settings[1] = a->dominance(), settings[2] = a->material();
    std::memcpy(settings + 3, &user, 4);
    std::memcpy(settings + 7, &flags, 4);
    std::memcpy(settings + 11, &energy, 4);
  }
  f.put(settings, SettingsSize);
  f.putBool(bones);
  if (bones) {
    f.putInt(_bones.elms());
    for (Int i = 0; i < _bones.elms(); i++) {
      const Actor& a = _bones[i].actor;
      Matrix m = a.matrix();
      PutVec(f, a.vel());
      PutVec(f, a.angVel());
      PutVec(f, m.x), PutVec(f, m.y), PutVec(f, m.z), PutVec(f, m.pos);
    }
  }
  return f.writeOK();
}

Bool Ragdoll::loadState(File& f) {
  PackedRecord<SettingsSize> s;
  if (!s.readVersion0(f)) return false;
  const UInt flags = s.u(7);
  const Flt  energy = s.f(11);
  // Bytes 3..6, the writer's user value, are skipped: see above.
  group(s.b[0]).dominance(s.b[1]).material(s.b[2]).sleepEnergy(energy);
  kinematic(flags & AS_KINEMATIC).gravity(flags & AS_GRAVITY).ray(flags & AS_RAY).collision(flags & AS_COLLISION);
  // Sleep goes last: switching ccd on wakes an actor, which would lose a
  // saved sleep.
  ccd(flags & AS_CCD).sleep(flags & AS_SLEEP);

  Byte has_bones;
  if (!f.get(&has_bones, 1)) return false;
  if (!has_bones) return true;
  Int count;
  if (!f.get(&count, 4)) return false;
  BoneRecord r;
  if (count == _bones.elms()) {
    for (Int i = 0; i < count; i++) {
      if (!r.read(f) || !r.valid()) return false; // the bones read so far keep theirs
      r.apply(_bones[i].actor);
    }
  } else if (count >= 1) {
    // Another ragdoll's records: the first one places every bone (in the
    // bind pose where the first bone was); the rest are passed over, never
    // past the end of the data.
    if (!r.read(f) || !r.valid()) return false;
    I64 rest = I64(count - 1) * RecordSize;
    f.skip(rest < f.left() ? rest : f.left());
    for (Int i = _bones.elms() - 1; i >= 0; i--) r.apply(_bones[i].actor);
  }
  return true;
}
} // namespace MV
