// The scene's joints and wheels: making and releasing joints, and what
// happens to joints and wheels when their actors or shapes go.
#include <algorithm>
#include <mutex>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/scene_impl.h"
#include "platform/physx/wheel_shape.h"

namespace Platform::PhysX::Detail {
namespace {
// The mutex is recursive, so a thread that already holds it can enter these methods again without
// deadlock.
typedef std::lock_guard<std::recursive_mutex> SceneLock;

std::string ActorId(const NxActor* a) { return a ? std::to_string(static_cast<const ActorImpl*>(a)->id) : "0"; }
} // namespace

NxJoint* SceneImpl::createJoint(const NxJointDesc& desc) {
  SceneLock l(mutex);
  JointImpl* j = nullptr;
  if (!Faulted("createJoint") && JointImpl::Valid(desc, *this)) {
    // The id is consumed only here, so a refused description leaves no gap in the numbering. Ids
    // start at 1, which lets the log line below use 0 for a joint that was not made; the caller
    // then gets null.
    joints_.push_back(std::make_unique<JointImpl>(*this, nextJointId_++, desc));
    j = joints_.back().get();
  }
  Note("NxScene::createJoint",
       std::to_string(desc.type) + "|" + ActorId(desc.actor[0]) + "|" + ActorId(desc.actor[1]) + "|" +
           Hex(desc.jointFlags),
       j ? j->id : 0);
  return j;
}

void SceneImpl::releaseJoint(NxJoint& joint) {
  SceneLock l(mutex);
  // Matched by address, so a joint this scene does not hold is ignored and not logged. The id is
  // logged before the erase because the erase destroys the joint.
  auto it = std::find_if(joints_.begin(), joints_.end(), [&](const auto& j) { return j.get() == &joint; });
  if (it == joints_.end()) return;
  Note("NxScene::releaseJoint", std::to_string((*it)->id));
  joints_.erase(it);
}

NxU32 SceneImpl::getNbJoints() const {
  SceneLock l(mutex);
  return NxU32(joints_.size());
}

void SceneImpl::dropJoints(ActorImpl& actor) {
  // The entries stay in joints_, so getNbJoints still counts them until releaseJoint is called.
  for (auto& j : joints_)
    if (j->uses(actor)) {
      // The joint stays for its owner to release, broken and bound to nothing.
      j->unbind();
      j->state = NX_JS_BROKEN;
      j->actors[0] = j->actors[1] = nullptr;
    }
}

void SceneImpl::rebuildJoints(const ActorImpl& actor) {
  for (auto& j : joints_)
    if (j->uses(actor)) j->rebuild();
}

void SceneImpl::jointsAfterSubStep() {
  for (auto& j : joints_) j->checkBreak();
}

void SceneImpl::forgetShape(const ShapeImpl& shape) {
  // The shape leaves the list first, so the loop below visits only the wheels that remain and
  // clears those whose last contact was on it.
  wheels.erase(std::remove(wheels.begin(), wheels.end(), &shape), wheels.end());
  for (ShapeImpl* w : wheels)
    if (w->wheel->contact == &shape) w->wheel->forget();
  forgetClothShape(shape);
}
} // namespace Platform::PhysX::Detail
