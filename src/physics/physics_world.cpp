// The world's creation, shut-down and settings. Stepping is in
// physics_step.cpp, the materials in physics_materials.cpp.
#include "physics/physics_world.h"

#include "animation/cskeleton.h"
#include "application/frame_hooks.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/world_hooks.h"
#include "physics/destruct_mesh.h"
#include "physics/nx_convert.h"
#include "physics/phys_body.h"
#include "physics/physx_link.h"

namespace MV {
namespace NX = Platform::PhysX;

MV_GLOBAL_ORDER(GlobalOrder::PHYSICS) PhysicsClass Physics;

// Shut-down of the application releases the cached destructible meshes
// (their pieces hold device buffers, which the display's deletion that
// follows would leave unreleased, and physics meshes), then the world;
// animated skeletons and attached cameras take their velocities from its
// fixed steps; an automatic rate follows the refresh rate of each new
// display mode.
[[maybe_unused]] static const Bool ShutDownRegistered = [] {
  AppHooks.physicsDel = [] {
    DestructMeshes.del();
    Physics.del();
  };
  GraphicsDisplayHooks.physicsPrecisionRefresh = [] {
    if (Physics.created() && !Physics.precision()) Physics.precision(0);
  };
  CSkeletonPhysicsStep = [](Bool& updated, Flt& updated_time) {
    if (!Physics.created() || Physics.timestep() != PHYS_TIMESTEP_FIXED) return false;
    updated = Physics.updated(), updated_time = Physics.updatedTime();
    return true;
  };
  // A camera attached to something the physics moves measures its velocities
  // over the physics step: attachment 1 over this frame's step, attachment 2
  // over the step the world manager's first flag names. Without a step the
  // camera keeps its velocities; without a fixed-step world the frame time counts.
  CameraPhysicsStep = [](CAM_ATTACHMENT attachment, Flt& dt) {
    if (!Physics.created() || Physics.timestep() != PHYS_TIMESTEP_FIXED) return true;
    Bool current = attachment != CAM_ATTACH_ACTOR || WorldFirstFlag();
    Bool stepped = current ? Physics.updated() : Physics.updatedPrev();
    if (!stepped) return false;
    dt = current ? Physics.updatedTime() : Physics.updatedTimePrev();
    return true;
  };
  return true;
}();

PhysicsClass::PhysicsClass() {
  for (UInt& m : groupMask) m = ~0u;
}

Bool PhysicsClass::created() const { return PhysX.created(); }

Bool PhysicsClass::createTry(CONTROLLER_SLOPE_SLIDING_MODE mode, Bool hardware, const Str& path) {
  if (PhysX.created()) return true;
  CritSectLock cs(lock);
  _slopeMode = mode;
  _timestep = PHYS_TIMESTEP_FIXED;
  _precision = rate = 60;
  _hw = false;
  if (!PhysX.create(hardware, path, _hw)) return false;
  ccd(true);
  skin(0.005f);
  gravity(Vec(0, -9.8f, 0));
  for (UInt& m : groupMask) m = ~0u;
  // The scene keeps the runtime's default timing until precision or timestep change it.
  ignore(29, 30, true);
  ignore(29, 31, true);
  createMaterials();
  return true;
}

PhysicsClass& PhysicsClass::create(CONTROLLER_SLOPE_SLIDING_MODE mode, Bool hardware, const Str& path) {
  if (!createTry(mode, hardware, path))
    Exit(u"Can't initialize physics.\nPlease make sure you have PhysX DLL files in the application folder, and "
         u"correct path is used for physics initialization method.");
  return *this;
}

PhysicsClass& PhysicsClass::del() {
  CritSectLock cs(lock);
  stopSimulation();
  PhysX.del();
  _PhysBodies.del();
  return *this;
}

Int PhysicsClass::actorShapes() const { return PhysX.scene ? Int(PhysX.scene->getTotalNbShapes()) : 0; }

void PhysicsClass::fixedTiming() { PhysX.scene->setTiming(1.0f / rate, 16, NX::NX_TIMESTEP_FIXED); }

PhysicsClass& PhysicsClass::precision(Int hz) {
  CritSectLock cs(lock);
  if (!PhysX.scene) return *this;
  if (hz < 0) hz = 0;
  _precision = hz;
  Int freq = D.freq();
  Int r = hz ? hz : freq > 0 ? freq : 60;
  if (r != rate) {
    rate = r;
    if (_timestep == PHYS_TIMESTEP_FIXED) fixedTiming();
  }
  return *this;
}

PhysicsClass& PhysicsClass::timestep(PHYS_TIMESTEP_MODE mode) {
  CritSectLock cs(lock);
  if (!PhysX.scene) return *this;
  if (mode > PHYS_TIMESTEP_VARIABLE) mode = PHYS_TIMESTEP_VARIABLE;
  if (mode != _timestep) {
    _timestep = mode;
    if (mode == PHYS_TIMESTEP_FIXED) fixedTiming();
  }
  return *this;
}

PhysicsClass& PhysicsClass::skin(Flt s) {
  if (!PhysX.sdk) return *this;
  if (!(s >= 0)) s = 0; // negative, or not a number
  _skin = s;
  PhysX.sdk->setParameter(NX::NX_SKIN_WIDTH, s);
  return *this;
}

PhysicsClass& PhysicsClass::ccd(Bool on) {
  if (!PhysX.sdk) return *this;
  _ccd = on;
  PhysX.sdk->setParameter(NX::NX_CONTINUOUS_CD, on ? 1 : 0);
  return *this;
}

PhysicsClass& PhysicsClass::gravity(const Vec& g) {
  if (!PhysX.scene) return *this;
  _gravity = g;
  PhysX.scene->setGravity(NxVec3FromVec(g));
  return *this;
}

PhysicsClass& PhysicsClass::ignore(Int a, Int b, Bool ignore) {
  if (!PhysX.scene || UInt(a) >= 32 || UInt(b) >= 32) return *this;
  PhysX.scene->setGroupCollisionFlag(NX::NxCollisionGroup(a), NX::NxCollisionGroup(b), !ignore);
  if (ignore) {
    groupMask[a] &= ~(1u << b);
    groupMask[b] &= ~(1u << a);
  } else {
    groupMask[a] |= 1u << b;
    groupMask[b] |= 1u << a;
  }
  return *this;
}

PhysicsClass& PhysicsClass::reportContact(Int a, Int b, Bool on) {
  CritSectLock cs(lock);
  if (!PhysX.scene) return *this;
  NX::NxU32 flags = PhysX.scene->getActorGroupPairFlags(NX::NxActorGroup(a), NX::NxActorGroup(b));
  if (on) flags |= NX::NX_NOTIFY_ALL;
  else flags &= ~NX::NxU32(NX::NX_NOTIFY_ALL);
  // Never the end of a touch: by then an actor may be gone.
  flags &= ~NX::NxU32(NX::NX_NOTIFY_ON_END_TOUCH | NX::NX_NOTIFY_ON_END_TOUCH_FORCE_THRESHOLD);
  PhysX.scene->setActorGroupPairFlags(NX::NxActorGroup(a), NX::NxActorGroup(b), flags);
  return *this;
}

PhysicsClass& PhysicsClass::dominance(Int a, Int b, Flt da, Flt db) {
  if (!PhysX.scene || UInt(a) >= 32 || UInt(b) >= 32) return *this;
  PhysX.scene->setDominanceGroupPair(NX::NxDominanceGroup(a), NX::NxDominanceGroup(b),
                                     NX::NxConstraintDominance(da, db));
  return *this;
}
} // namespace MV
