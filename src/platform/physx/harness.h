// The physics runtime stand-in's call log and fault table, for tests.
//
// The log records creation and release of every object, parameters, flags,
// collision filters, materials and timing. Stepping (simulate, flushStream,
// fetchResults, getTiming) and the per-frame calls of actors (poses,
// velocities, forces) are logged only while frame logging is on.
#pragma once
#include <string>

#include "platform/call_log.h"

namespace Platform::PhysX {
CallLog& Log();

namespace Harness {
// Log cleared, frame logging off, faults cleared, the runtime's modules
// installed. Objects still alive stay: their owners release them.
// Platform::Harness::Reset runs it too.
void Reset();
void SetFrameLogging(bool on);
// Off, nothing at all is logged, frame calls included: a program that runs
// for hours must not keep a record of every call. On after Reset.
void SetLogging(bool on);
// The k-th call from now (1 = the next) of a function fails, and the
// count - 1 calls after it:
// "NxCreatePhysicsSDK", "NxGetCookingLib", "NxGetUtilLib" and
// "getTetraInterface" give null, "createScene" refuses the software scene
// (a hardware one always fails), "createActor", "createJoint" and
// "createShape" give null; "NxCookClothMesh" and "NxCookSoftBodyMesh" cook
// nothing, "createClothMesh", "createCloth", "createSoftBodyMesh" and
// "createSoftBody" give null.
void FailNth(const std::string& function, int k = 1, int count = 1);
// Objects alive now.
int LiveSDKs();
int LiveScenes();
int LiveActors();
} // namespace Harness
} // namespace Platform::PhysX
