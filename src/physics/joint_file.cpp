// The joint record: written from the runtime's description of the joint,
// read back into the same builders that creation uses. Bodies by kind
// (pairs are the first actor's value, then the second's):
//   1 fixed      nothing
//   2 hinge      anchors, axes, normals, collision, limit on, spring on, [low, high]
//   3 spherical  anchors, axes, normals, collision, swing on, twist on, springs on,
//                [swing], [twist]
//   4 sliding    anchors, axes, normals, low, high, collision
//   5 distance   anchors, min, max, collision, spring on, [spring, damper]
// A sliding joint writes the travel left below and above where it stands,
// so that the rebuilt joint keeps the same range.
#include "base/crit_sect.h"
#include "file/file.h"
#include "physics/actor.h"
#include "physics/joint.h"
#include "physics/joint_build.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"

namespace MV {
namespace NX = Platform::PhysX;

namespace {
enum JOINT_KIND : Byte {
  JOINT_NONE      = 0,
  JOINT_FIXED     = 1,
  JOINT_HINGE     = 2,
  JOINT_SPHERICAL = 3,
  JOINT_SLIDING   = 4,
  JOINT_DISTANCE  = 5,
};

void PutVec(File& f, const NX::NxVec3& v) { f.putFlt(v.x).putFlt(v.y).putFlt(v.z); }
void PutFrames(File& f, const NX::NxJointDesc& d) {
  PutVec(f, d.localAnchor[0]), PutVec(f, d.localAnchor[1]);
  PutVec(f, d.localAxis[0]), PutVec(f, d.localAxis[1]);
  PutVec(f, d.localNormal[0]), PutVec(f, d.localNormal[1]);
}
Bool Collides(const NX::NxJointDesc& d) { return (d.jointFlags & NX::NX_JF_COLLISION_ENABLED) != 0; }

// Reads values, remembering whether all were there and finite.
struct RecordReader {
  File& f;
  Bool  ok = true;

  Flt flt() {
    Flt v = 0;
    ok &= f.get(&v, 4) && v - v == 0;
    return ok ? v : 0;
  }
  Vec  vec() { Flt x = flt(), y = flt(), z = flt(); return Vec(x, y, z); }
  Bool flag() {
    Byte b = 0;
    ok &= f.get(&b, 1);
    return b != 0;
  }
  void frames(JointFrames& j) {
    j.anchor[0] = vec(), j.anchor[1] = vec();
    j.axis[0] = vec(), j.axis[1] = vec();
    j.normal[0] = vec(), j.normal[1] = vec();
  }
};
} // namespace

Bool Joint::save(File& f) const {
  f.cmpUIntV(0);
  Byte kind = JOINT_NONE;
  if (!broken()) switch (joint->getType()) {
      case NX::NX_JOINT_FIXED: kind = JOINT_FIXED; break;
      case NX::NX_JOINT_REVOLUTE: kind = JOINT_HINGE; break;
      case NX::NX_JOINT_SPHERICAL: kind = JOINT_SPHERICAL; break;
      case NX::NX_JOINT_PRISMATIC: kind = JOINT_SLIDING; break;
      case NX::NX_JOINT_DISTANCE: kind = JOINT_DISTANCE; break;
      default: break;
    }
  f.putByte(kind);
  switch (kind) {
    case JOINT_HINGE: {
      NX::NxRevoluteJointDesc d;
      joint->isRevoluteJoint()->saveToDesc(d);
      PutFrames(f, d);
      const Bool limit = d.flags & NX::NX_RJF_LIMIT_ENABLED;
      f.putBool(Collides(d)).putBool(limit).putBool(d.flags & NX::NX_RJF_SPRING_ENABLED);
      if (limit) f.putFlt(d.limit.low.value).putFlt(d.limit.high.value);
      break;
    }
    case JOINT_SPHERICAL: {
      NX::NxSphericalJointDesc d;
      joint->isSphericalJoint()->saveToDesc(d);
      PutFrames(f, d);
      const Bool swing = d.flags & NX::NX_SJF_SWING_LIMIT_ENABLED, twist = d.flags & NX::NX_SJF_TWIST_LIMIT_ENABLED;
      f.putBool(Collides(d)).putBool(swing).putBool(twist).putBool(d.flags & NX::NX_SJF_SWING_SPRING_ENABLED);
      if (swing) f.putFlt(d.swingLimit.value);
      if (twist) f.putFlt(d.twistLimit.high.value);
      break;
    }
    case JOINT_SLIDING: {
      NX::NxPrismaticJointDesc d;
      joint->isPrismaticJoint()->saveToDesc(d);
      PutFrames(f, d);
      const Flt now = SlideOffset(*joint);
      f.putFlt(_slideMin - now).putFlt(_slideMax - now).putBool(Collides(d));
      break;
    }
    case JOINT_DISTANCE: {
      NX::NxDistanceJointDesc d;
      joint->isDistanceJoint()->saveToDesc(d);
      PutVec(f, d.localAnchor[0]), PutVec(f, d.localAnchor[1]);
      const Bool spring = d.flags & NX::NX_DJF_SPRING_ENABLED;
      f.putFlt(d.minDistance).putFlt(d.maxDistance).putBool(Collides(d)).putBool(spring);
      if (spring) f.putFlt(d.spring.spring).putFlt(d.spring.damper);
      break;
    }
    default: break;
  }
  if (kind != JOINT_NONE) {
    NX::NxReal force = 0, torque = 0;
    joint->getBreakable(force, torque);
    f.putFlt(force).putFlt(torque);
  }
  return f.writeOK();
}

Bool Joint::load(File& f, Actor& a0, Actor* a1) {
  CritSectLock cs(Physics.lock);
  del();
  UInt version = 0;
  Byte kind = 0;
  if (!f.getUIntV(version) || version != 0 || !f.get(&kind, 1) || kind > JOINT_DISTANCE) return false;
  if (kind == JOINT_NONE) return true;
  // The whole record first: one cut short or not finite makes no joint.
  RecordReader r{f};
  JointFrames  frames;
  Bool         collision = false, limit = false, spring = false, swing_on = false, twist_on = false;
  Flt          low = 0, high = 0, swing = 0, twist = 0, spring_k = 0, damper = 0;
  Vec          anchor0, anchor1;
  switch (kind) {
    case JOINT_HINGE:
      r.frames(frames);
      collision = r.flag(), limit = r.flag(), spring = r.flag();
      if (limit) low = r.flt(), high = r.flt();
      break;
    case JOINT_SPHERICAL:
      r.frames(frames);
      collision = r.flag(), swing_on = r.flag(), twist_on = r.flag(), spring = r.flag();
      if (swing_on) swing = r.flt();
      if (twist_on) twist = r.flt();
      break;
    case JOINT_SLIDING:
      r.frames(frames);
      low = r.flt(), high = r.flt(), collision = r.flag();
      break;
    case JOINT_DISTANCE:
      anchor0 = r.vec(), anchor1 = r.vec();
      low = r.flt(), high = r.flt(), collision = r.flag(), spring = r.flag();
      if (spring) spring_k = r.flt(), damper = r.flt();
      break;
    default: break;
  }
  const Flt force = r.flt(), torque = r.flt();
  if (!r.ok) return false;
  switch (kind) {
    case JOINT_FIXED: create(a0, a1); break;
    case JOINT_HINGE: joint = CreateHingeJoint(a0, a1, frames, collision, limit, spring, low, high); break;
    case JOINT_SPHERICAL:
      joint = CreateSphericalJoint(a0, a1, frames, collision, swing_on, swing, twist_on, twist, spring);
      break;
    case JOINT_SLIDING:
      joint = CreateSlidingJoint(a0, a1, frames, low, high, collision);
      keepSlide(low, high);
      break;
    default: joint = CreateDistanceJoint(a0, a1, anchor0, anchor1, low, high, spring, spring_k, damper, collision); break;
  }
  breakable(force, torque);
  return true;
}
} // namespace MV
