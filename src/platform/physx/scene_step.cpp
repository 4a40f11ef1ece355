// Stepping: the timing, simulate and fetchResults, and what each sub-step
// does before Bullet's own work.
#include <cmath>

#include "platform/physx/bt_convert.h"
#include "platform/physx/cloth_impl.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/sdk_impl.h"
#include "platform/physx/wheel_shape.h"

namespace Platform::PhysX::Detail {
namespace {
// Records the time given to simulate and does the actual stepping in fetchResults, on the calling
// thread. The time is split by stepFixed or stepVariable, and Bullet calls back into WorldOf for
// each sub-step, which wraps the scene's own work around Bullet's. The planned count and the
// running index of sub-steps are shared with beforeSubStep, which uses them to spread kinematic
// moves. After stepping, moves are finished first and reports are given last.
typedef std::lock_guard<std::recursive_mutex> SceneLock;
} // namespace

template <class Base> void WorldOf<Base>::internalSingleStepSimulation(btScalar step) {
  scene_.beforeSubStep(step);
  Base::internalSingleStepSimulation(step);
  scene_.jointsAfterSubStep();
  scene_.afterSubStep(step);
}

template <class Base> void WorldOf<Base>::solveConstraints(btContactSolverInfo& info) {
  // Bullet has found this sub-step's contacts by now and not yet solved them, so changes made here
  // still reach the solver.
  scene_.contactPass();
  Base::solveConstraints(info);
}
// The member templates are defined in this source file, so both worlds are instantiated here for
// the linker.
template class WorldOf<btDiscreteDynamicsWorld>;
template class WorldOf<btSoftRigidDynamicsWorld>;

btScalar SceneImpl::remainder() const {
  return soft ? static_cast<const SoftWorld&>(*world).remainder() : static_cast<const World&>(*world).remainder();
}
void SceneImpl::dropRemainder() {
  if (soft) static_cast<SoftWorld&>(*world).setRemainder(0);
  else static_cast<World&>(*world).setRemainder(0);
}

void SceneImpl::setTiming(NxReal max_timestep, NxU32 max_iter, NxTimeStepMethod method) {
  SceneLock l(mutex);
  bool ok = Finite(max_timestep) && max_timestep > 0 && max_iter > 0 && method <= NX_TIMESTEP_VARIABLE;
  Note("NxScene::setTiming", Text(max_timestep) + "|" + std::to_string(max_iter) + "|" + std::to_string(method), ok);
  // Setting the same timing again keeps the unspent time; dropping it on each such call would lose
  // part of a step. Refused values leave the old timing in force.
  if (!ok || (max_timestep == maxTimestep_ && max_iter == maxIter_ && method == method_)) return;
  maxTimestep_ = max_timestep;
  maxIter_ = max_iter;
  method_ = method;
  dropRemainder();
}

void SceneImpl::getTiming(NxReal& max_timestep, NxU32& max_iter, NxTimeStepMethod& method, NxU32* sub_steps) const {
  SceneLock l(mutex);
  max_timestep = maxTimestep_;
  max_iter = maxIter_;
  method = method_;
  if (sub_steps) *sub_steps = subSteps_;
  NoteFrame("NxScene::getTiming", Text(maxTimestep_) + "|" + std::to_string(maxIter_) + "|" +
                                      std::to_string(method_) + "|" + std::to_string(subSteps_));
}

void SceneImpl::simulate(NxReal elapsed) {
  SceneLock l(mutex);
  NoteFrame("NxScene::simulate", Text(elapsed));
  // Only notes the time: a second call before fetchResults replaces the first one's time.
  started_ = true;
  // A time that is not a number or runs backwards steps nothing.
  elapsed_ = elapsed > 0 ? elapsed : 0;
}

void SceneImpl::flushStream() {
  SceneLock l(mutex);
  NoteFrame("NxScene::flushStream", "");
}

bool SceneImpl::fetchResults(NxSimulationStatus status, bool block, NxU32* error_state) {
  SceneLock l(mutex);
  if (error_state) *error_state = 0;
  bool ran = started_;
  NoteFrame("NxScene::fetchResults", std::to_string(status) + "|" + (block ? "1" : "0"), ran);
  if (!ran) return false;
  started_ = false;
  // Read anew for each fetch, so a changed parameter takes effect at the next one.
  skinWidth = sdk.getParameter(NX_SKIN_WIDTH);
  // Shapes may rest this deep in each other before they are pushed apart.
  world->getSolverInfo().m_linearSlop = skinWidth > 0 ? skinWidth : 0;
  subSteps_ = 0;
  touching_.clear();
  overlaps_.clear();
  if (elapsed_ > 0) {
    if (method_ == NX_TIMESTEP_FIXED) stepFixed(elapsed_);
    else stepVariable(elapsed_);
  }
  finishMoves();
  if (hasSoft()) softAfterFetch();
  // Without a sub-step touching_ is empty, and a report would take every earlier pair as ended.
  // The time passed on is what was really stepped: three fixed sub-steps of 0.02 give 0.06.
  if (subSteps_) report(method_ == NX_TIMESTEP_FIXED ? maxTimestep_ * subSteps_ : elapsed_);
  return true;
}

void SceneImpl::stepFixed(NxReal elapsed) {
  // More time than the sub-steps can take is dropped (and keeps Bullet's
  // count of sub-steps within an int).
  btScalar most = maxTimestep_ * btScalar(maxIter_ + 1);
  btScalar dt = elapsed < most ? elapsed : most;
  // The sub-steps Bullet will run, as it counts them.
  btScalar total = remainder() + dt;
  // With steps of 0.02, a remainder of 0.01 and dt 0.055, the total is 0.065 and n is 3; 0.005 is
  // left over for the next fetch.
  NxU32    n = total >= maxTimestep_ ? NxU32(total / maxTimestep_) : 0;
  subStepsPlanned_ = n < maxIter_ ? n : maxIter_;
  subStepIndex_ = 0;
  world->stepSimulation(dt, int(maxIter_), maxTimestep_);
}

void SceneImpl::stepVariable(NxReal elapsed) {
  // Equal sub-steps of at most maxTimestep that use up the time, at most maxIter.
  double   count = std::ceil(double(elapsed) / maxTimestep_);
  // An elapsed 0.05 with a longest step of 0.02 gives 3 sub-steps. If maxIter is 2 the cap wins,
  // and each step is 0.025, longer than maxTimestep.
  NxU32    n = count < 1 ? 1 : count > maxIter_ ? maxIter_ : NxU32(count);
  btScalar step = elapsed / btScalar(n);
  subStepsPlanned_ = n;
  subStepIndex_ = 0;
  for (NxU32 i = 0; i < n; i++) {
    // With no remainder, a time equal to the step makes Bullet run exactly one sub-step.
    dropRemainder();
    world->stepSimulation(step, 1, step);
  }
  dropRemainder();
}

void SceneImpl::beforeSubStep(btScalar step) {
  subSteps_++;
  NxU32 index = subStepIndex_++;
  for (ActorImpl* a : actors_) {
    btRigidBody* b = a->body.get();
    if (!b) continue;
    if (a->kinematic()) {
      if (!a->moving) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        continue;
      }
      // Toward the target, a share of the way each sub-step.
      if (index == 0) a->moveFrom = b->getWorldTransform();
      // At index 1 of 4 planned sub-steps f is 0.5, half of the way from moveFrom.
      btScalar f = subStepsPlanned_ ? btScalar(index + 1) / btScalar(subStepsPlanned_) : 1;
      if (f > 1) f = 1;
      btTransform to;
      to.setOrigin(a->moveFrom.getOrigin().lerp(a->moveTarget.getOrigin(), f));
      to.setRotation(a->moveFrom.getRotation().slerp(a->moveTarget.getRotation(), f));
      btVector3 v, w;
      // Must run before the transform is set, since the velocity comes from the difference between
      // the old pose and the new one.
      btTransformUtil::calculateVelocity(b->getWorldTransform(), to, step, v, w);
      b->setWorldTransform(to);
      b->setInterpolationWorldTransform(to);
      b->setLinearVelocity(v);
      b->setAngularVelocity(w);
      continue;
    }
    if (a->bodyFlags & NX_BF_FROZEN) {
      // Bullet applies these factors to forces and impulses, not to a velocity already there, so
      // motion along an axis with factor 0 is removed here.
      b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
      b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    }
    if (a->maxAngularVelocity >= 0) {
      btScalar w2 = b->getAngularVelocity().length2(), max = a->maxAngularVelocity;
      // A negative limit means none. With a limit of 7 and a speed of 14, w2 is 196, above 49, and
      // the velocity is halved.
      if (w2 > max * max) b->setAngularVelocity(b->getAngularVelocity() * (max / std::sqrt(w2)));
    }
  }
  for (auto& j : joints_) j->springs(step);
  for (ShapeImpl* w : wheels) StepWheel(*w, step);
  if (hasSoft()) softBeforeSubStep();
}

void SceneImpl::finishMoves() {
  for (ActorImpl* a : actors_)
    if (a->moving && a->body && subSteps_) {
      // The target is reached, whatever the count of sub-steps was.
      a->body->setWorldTransform(a->moveTarget);
      a->body->setInterpolationWorldTransform(a->moveTarget);
      // Queries find bodies by their bounds in the broadphase, which must follow the jump to the
      // target.
      world->updateSingleAabb(a->body.get());
      a->moving = false;
    }
}
} // namespace Platform::PhysX::Detail
