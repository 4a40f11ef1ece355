// What the physics runtime tells its user while it fetches a step's results:
// contacts of actor pairs that asked for them, and trigger events.
#pragma once
#include "platform/physx/nx_shape.h"

namespace Platform::PhysX {
// Contact pair flags, of actor-group pairs and of actor pairs. A pair asks
// for contact reports with any of the notification bits; the runtime reports
// start of touch, touch and end of touch, and sums the forces of the step.
enum NxContactPairFlag : NxU32 {
  NX_IGNORE_PAIR                           = 1 << 0, // the two never touch
  NX_NOTIFY_ON_START_TOUCH                 = 1 << 1,
  NX_NOTIFY_ON_END_TOUCH                   = 1 << 2,
  NX_NOTIFY_ON_TOUCH                       = 1 << 3,
  NX_NOTIFY_ON_IMPACT                      = 1 << 4,
  NX_NOTIFY_ON_ROLL                        = 1 << 5,
  NX_NOTIFY_ON_SLIDE                       = 1 << 6,
  NX_NOTIFY_FORCES                         = 1 << 7,
  NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD = 1 << 8,
  NX_NOTIFY_ON_END_TOUCH_FORCE_THRESHOLD   = 1 << 9,
  NX_NOTIFY_ON_TOUCH_FORCE_THRESHOLD       = 1 << 10,
  NX_NOTIFY_ALL                            = 0x7FE,
};

class NxActor;

// One actor pair of a step. An actor released by a report callback earlier
// in the same fetch is given as null with its deleted flag raised.
struct NxContactPair {
  NxActor* actors[2] = {nullptr, nullptr};
  NxVec3   sumNormalForce;   // on actors[0], from the normal impulses over the step's time
  NxVec3   sumFrictionForce; // on actors[0], from the friction impulses
  bool     isDeletedActor[2] = {false, false};
};

class NxUserContactReport {
 public:
  // events: the NX_NOTIFY_ON_... bits of what happened, as far as asked for.
  virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;

 protected:
  ~NxUserContactReport() = default;
};

class NxUserTriggerReport {
 public:
  // status: one of NX_TRIGGER_ON_ENTER, NX_TRIGGER_ON_STAY, NX_TRIGGER_ON_LEAVE.
  virtual void onTrigger(NxShape& trigger_shape, NxShape& other_shape, NxTriggerFlag status) = 0;

 protected:
  ~NxUserTriggerReport() = default;
};
} // namespace Platform::PhysX
