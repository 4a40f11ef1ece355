// PhysicsClass: the physics world, the one global Physics. It loads the
// runtime (physics/physx_link.h), owns the table of 256 materials, the 32
// collision groups and the world's settings, and runs one step a frame in
// two halves: startSimulation takes the physics lock and starts the step,
// stopSimulation ends it, publishes what it did and leaves the lock.
//
// The lock is recursive. It is held from the start of a step to its end and
// taken by everything that creates or releases runtime objects, so another
// thread doing so waits for the running step. ignore, dominance, skin, ccd,
// gravity and the queries take no lock: the runtime steps only inside
// stopSimulation, under its own lock, so they are safe meanwhile. Queries
// with a callback are the exception: the runtime calls it under its own
// lock, and the physics lock comes first, so they take it before asking
// and a callback may use anything that takes it.
#pragma once
#include "base/crit_sect.h"
#include "base/str.h"
#include "math/vec.h"
#include "math/shape.h"
#include "physics/actor_info.h"
#include "physics/phys_hit.h"
#include "physics/phys_mtrl.h"
#include "platform/physx/nx_reports.h"

namespace MV {
struct Actor;

enum PHYS_TIMESTEP_MODE : Byte {
  PHYS_TIMESTEP_FIXED    = 0, // steps of 1 / rate; the remainder carries to the next frame
  PHYS_TIMESTEP_VARIABLE = 1, // each frame in equal steps that use up its time
};

// How the character controller treats slopes; CSS_MATERIALS also gives
// material 254 no dynamic friction.
enum CONTROLLER_SLOPE_SLIDING_MODE : Byte {
  CSS_NONE      = 0,
  CSS_MATERIALS = 1,
  CSS_GRAVITY   = 2,
  CSS_FREEZE_XZ = 3,
};

enum PHYS_ENGINE : Byte {
  PHYS_ENGINE_PHYSX = 0,
};

struct PhysicsClass {
  PhysMtrl mtrl[256];      // entry i: the runtime material of index i
  Int      rate = 60;      // steps per second in effect
  UInt     stepCount = 0;  // steps completed; cloth and soft bodies compare it
  UInt     groupMask[32];  // bit b of word a: groups a and b collide
  CritSect lock;           // the physics lock

  // Called for reported contacts, with the pair's actors, its summed normal
  // force and its summed friction force; and for trigger events, with the
  // trigger's actor and the other one. Set by users of the engine.
  void (*contactReport)(const ActorInfo& a, const ActorInfo& b, const Vec& normal_force,
                        const Vec& friction_force) = null;
  void (*triggerReport)(const ActorInfo& trigger, const ActorInfo& other) = null;

  PhysicsClass();

  // Creates the world (true at once when it exists); path is the runtime's folder.
  Bool          createTry(CONTROLLER_SLOPE_SLIDING_MODE mode, Bool hardware, const Str& path);
  PhysicsClass& create(CONTROLLER_SLOPE_SLIDING_MODE mode, Bool hardware, const Str& path); // ends the program on failure
  Bool          created() const;
  PhysicsClass& del();

  // One simulation step of dt seconds: started, then ended, on one thread.
  PhysicsClass& startSimulation(Flt dt);
  PhysicsClass& stopSimulation();

  Bool  updated() const { return _updated; }           // the last step advanced the simulation
  Bool  updatedPrev() const { return _updatedPrev; }   // ... the step before
  Flt   updatedTime() const { return _updatedTime; }   // simulated seconds of the last step
  Flt   updatedTimePrev() const { return _updatedTimePrev; }
  Flt   simulationTime() const { return _simulationTime; } // real seconds from start to stop
  Bool  hw() const { return _hw; }
  Bool  stepping() const { return _running; } // between startSimulation and stopSimulation
  Bool  ccd() const { return _ccd; }
  Flt   skin() const { return _skin; }
  Vec   gravity() const { return _gravity; }
  Int   precision() const { return _precision; }
  PHYS_TIMESTEP_MODE            timestep() const { return _timestep; }
  CONTROLLER_SLOPE_SLIDING_MODE slopeMode() const { return _slopeMode; }
  PHYS_ENGINE                   engine() const { return PHYS_ENGINE_PHYSX; }
  Int                           actorShapes() const; // shapes in the scene

  // Steps per second; 0 (or less) follows the display's refresh rate, or 60.
  PhysicsClass& precision(Int hz);
  PhysicsClass& timestep(PHYS_TIMESTEP_MODE mode); // above 1 is taken as 1
  PhysicsClass& skin(Flt s);                       // below 0 is taken as 0
  PhysicsClass& ccd(Bool on);
  PhysicsClass& gravity(const Vec& g);
  // Whether groups a and b collide; groups outside 0..31 are ignored.
  PhysicsClass& ignore(Int a, Int b, Bool ignore);
  // Whether contacts of actor groups a and b are reported.
  PhysicsClass& reportContact(Int a, Int b, Bool on);
  // How much dominance groups a and b give way to each other; groups
  // outside 0..31 are ignored.
  PhysicsClass& dominance(Int a, Int b, Flt da, Flt db);

  // Every shape of every actor in white wire frames (Actor::draw), under
  // the lock; then the drawing matrix is back at the identity
  // (physics_draw.cpp).
  PhysicsClass& draw();

  // --- queries (physics_query.cpp, physics_cuts.cpp) ---
  // groups: bit g lets shapes of collision group g take part. Without a
  // scene every query answers false or reports nothing; so does one given
  // a vector or shape that is not finite, and a ray of length 0. hit may be
  // null: the query then only answers yes or no.
  //
  // The nearest shape on the segment start .. start + move.
  Bool ray(const Vec& start, const Vec& move, PhysHit* hit = null, UInt groups = ~0u) const;
  // The same through the shapes of skip (an empty actor skips nothing): a
  // body looking out of itself, without switching its ray tests off and on.
  Bool ray(const Vec& start, const Vec& move, PhysHit* hit, UInt groups, const Actor& skip) const;
  void ray(const Vec& start, const Vec& move, PhysHitCallback& callback, UInt groups = ~0u) const;
  // The nearest shape that the shape meets moving along move; a ball and a
  // capsule sweep as capsules, a box and an oriented box as oriented boxes.
  Bool sweep(const Ball& ball, const Vec& move, PhysHit* hit = null, UInt groups = ~0u) const;
  Bool sweep(const Box& box, const Vec& move, PhysHit* hit = null, UInt groups = ~0u) const;
  Bool sweep(const OBox& obox, const Vec& move, PhysHit* hit = null, UInt groups = ~0u) const;
  Bool sweep(const Capsule& capsule, const Vec& move, PhysHit* hit = null, UInt groups = ~0u) const;
  Bool sweep(const Shape& shape, const Vec& move, PhysHit* hit = null, UInt groups = ~0u) const; // other kinds: false
  // Every hit with frac ≤ 1, unsorted.
  void sweep(const Ball& ball, const Vec& move, PhysHitCallback& callback, UInt groups = ~0u) const;
  void sweep(const Box& box, const Vec& move, PhysHitCallback& callback, UInt groups = ~0u) const;
  void sweep(const OBox& obox, const Vec& move, PhysHitCallback& callback, UInt groups = ~0u) const;
  void sweep(const Capsule& capsule, const Vec& move, PhysHitCallback& callback, UInt groups = ~0u) const;
  void sweep(const Shape& shape, const Vec& move, PhysHitCallback& callback, UInt groups = ~0u) const;
  // Whether any shape overlaps.
  Bool cuts(const Ball& ball, UInt groups = ~0u) const;
  Bool cuts(const Box& box, UInt groups = ~0u) const;
  Bool cuts(const OBox& obox, UInt groups = ~0u) const;
  Bool cuts(const Capsule& capsule, UInt groups = ~0u) const;
  Bool cuts(const Shape& shape, UInt groups = ~0u) const;
  // Every overlapping actor, not twice in a row.
  void cuts(const Ball& ball, PhysCutsCallback& callback, UInt groups = ~0u) const;
  void cuts(const Box& box, PhysCutsCallback& callback, UInt groups = ~0u) const;
  void cuts(const OBox& obox, PhysCutsCallback& callback, UInt groups = ~0u) const;
  void cuts(const Capsule& capsule, PhysCutsCallback& callback, UInt groups = ~0u) const;
  void cuts(const Shape& shape, PhysCutsCallback& callback, UInt groups = ~0u) const;
  // Moves the shape along move until it touches something (no back-off);
  // the whole way when nothing is in it, and for kinds that cannot sweep.
  void move(Ball& ball, const Vec& move, UInt groups = ~0u) const;
  void move(Box& box, const Vec& move, UInt groups = ~0u) const;
  void move(OBox& obox, const Vec& move, UInt groups = ~0u) const;
  void move(Capsule& capsule, const Vec& move, UInt groups = ~0u) const;
  void move(Shape& shape, const Vec& move, UInt groups = ~0u) const;

 private:
  Bool                          _updated = false, _updatedPrev = false, _hw = false, _ccd = false;
  Bool                          _running = false; // a step was started and not yet ended
  CONTROLLER_SLOPE_SLIDING_MODE _slopeMode = CSS_NONE;
  PHYS_TIMESTEP_MODE            _timestep = PHYS_TIMESTEP_FIXED;
  Int                           _precision = 0; // 60 once created
  Flt                           _skin = 0, _simulationTime = 0, _updatedTime = 0, _updatedTimePrev = 0;
  Flt                           _startTime = 0; // when the running step started
  Vec                           _gravity{0, 0, 0};

  void createMaterials();
  void fixedTiming(); // the scene's timing of PHYS_TIMESTEP_FIXED at `rate`
};
extern PhysicsClass Physics;

// The runtime's reports, which it calls while stopSimulation fetches the
// results; they pass what they tell on to Physics' callbacks.
struct ContactModifyClass : Platform::PhysX::NxUserContactReport {
  void onContactNotify(Platform::PhysX::NxContactPair& pair, Platform::PhysX::NxU32 events) override;
};
struct ClassTriggerReport : Platform::PhysX::NxUserTriggerReport {
  void onTrigger(Platform::PhysX::NxShape& trigger_shape, Platform::PhysX::NxShape& other_shape,
                 Platform::PhysX::NxTriggerFlag status) override;
};
extern ContactModifyClass ContactModify;
extern ClassTriggerReport TriggerReport;
} // namespace MV
