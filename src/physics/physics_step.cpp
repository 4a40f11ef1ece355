// One simulation step in two halves, and the runtime's reports.
#include <cassert>
#include <cmath>

#include "base/global_order.h"
#include "base/time.h"
#include "math/scalar.h"
#include "physics/nx_convert.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/wheels.h"

namespace MV {
namespace NX = Platform::PhysX;

PhysicsClass& PhysicsClass::startSimulation(Flt dt) {
  _startTime = Time.curTime();
  // The last step's results move to the previous ones before anything can return, so a refused
  // step also counts as a step in this history.
  _updatedPrev = _updated;
  _updatedTimePrev = _updatedTime;
  // Also a time that is not a number, or not finite: no step can take it.
  if (!(dt > 3.5e-5f) || dt == INFINITY || !PhysX.scene) {
    // A refused step takes no lock and leaves _running alone, so the stopSimulation that follows
    // has no step to end.
    _updated = false;
    _updatedTime = 0;
    return *this;
  }
  lock.on(); // until stopSimulation
  if (_timestep == PHYS_TIMESTEP_VARIABLE) {
    Dbl steps = Dbl(dt) * rate;
    // The cap is tested before rounding, so a huge dt cannot overflow Int. At rate 60, dt 0.05
    // gives 3 steps; dt 0.005 gives 0.3, rounds to 0 and is raised to 1.
    Int n = steps >= 16 ? 16 : Round(steps);
    if (n < 1) n = 1;
    // The tiny addition to n makes each step a hair shorter than dt / n, to let n whole steps fit
    // into dt.
    PhysX.scene->setTiming(Flt(dt / (n + 5e-7)), NX::NxU32(n), NX::NX_TIMESTEP_FIXED);
    _updated = true;
    _updatedTime = dt;
  }
  PhysX.scene->simulate(dt);
  PhysX.scene->flushStream();
  _running = true;
  return *this;
}

PhysicsClass& PhysicsClass::stopSimulation() {
  if (_running) {
    // The lock taken by startSimulation is left here: only its thread can.
    assert(lock.owned() && "a simulation step must end on the thread that started it");
    _running = false;
    // Waits for the results; the contact and trigger reports below are called from here, with the
    // lock held.
    PhysX.scene->fetchResults(NX::NX_RIGID_BODY_FINISHED, true);
    if (_timestep == PHYS_TIMESTEP_FIXED) {
      NX::NxReal           step = 0;
      NX::NxU32            iterations = 0, count = 0;
      NX::NxTimeStepMethod method;
      PhysX.scene->getTiming(step, iterations, method, &count);
      // A short frame may complete no step: count is then 0 and the world did not advance. Two
      // steps at rate 60 give about 0.033 seconds.
      _updated = count != 0;
      _updatedTime = count * step;
    }
    AdvanceWheels(Time.d());
    stepCount++;
    lock.off();
  }
  _simulationTime = Time.curTime() - _startTime;
  return *this;
}

// --- reports -----------------------------------------------------------------------------

MV_GLOBAL_ORDER(GlobalOrder::PHYSICS_REPORTS) ContactModifyClass ContactModify;
MV_GLOBAL_ORDER(GlobalOrder::PHYSICS_REPORTS) ClassTriggerReport TriggerReport;

static ActorInfo Info(NX::NxActor& actor) {
  ActorInfo i;
  i.group = actor.getGroup();
  i.user = actor.userData;
  i.obj = static_cast<Game::Obj*>(actor.getOwner());
  return i;
}

void ContactModifyClass::onContactNotify(NX::NxContactPair& pair, NX::NxU32) {
  auto report = Physics.contactReport;
  // The deleted flags come first, so Info never reads an actor that is gone.
  if (!report || pair.isDeletedActor[0] || pair.isDeletedActor[1] || !pair.actors[0] || !pair.actors[1]) return;
  report(Info(*pair.actors[0]), Info(*pair.actors[1]), VecFromNxVec3(pair.sumNormalForce),
         VecFromNxVec3(pair.sumFrictionForce));
}

void ClassTriggerReport::onTrigger(NX::NxShape& trigger_shape, NX::NxShape& other_shape, NX::NxTriggerFlag) {
  auto report = Physics.triggerReport;
  if (report) report(Info(trigger_shape.getActor()), Info(other_shape.getActor()));
}
} // namespace MV
