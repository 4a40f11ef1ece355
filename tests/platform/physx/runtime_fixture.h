// A scene of the physics runtime stand-in, reached through the module's
// exports as the engine reaches it, with helpers that build actors and step.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physx/harness.h"
#include "platform/physx/nx_sdk.h"
#include "platform/win32/api_log.h"
#include "platform/win32/modules.h"

namespace PhysXTest {
using namespace Platform::PhysX;
using Platform::CallRecord;
namespace PW = Platform::Win32;

// Sixty steps make one simulated second, so steps(30) is half a second.
constexpr NxReal kStep = 1.0f / 60;

// An export of "PhysXLoader.dll" or "NxTetra.dll".
template <typename F> F Export(const char16_t* module, const char* name) {
  // Gives null when the module or the export can't be found. The reference taken here is given
  // back before returning, so callers hold just the function pointer.
  PW::HMODULE m = PW::LoadLibraryW(module);
  F f = m ? reinterpret_cast<F>(PW::GetProcAddress(m, name)) : nullptr;
  if (m) PW::FreeLibrary(m);
  return f;
}

// Gives null when the creating export is missing, which SetUp turns into a failed test.
inline NxPhysicsSDK* CreateSdk(NxU32 flags = NX_SDKF_NO_HARDWARE | NX_SDKF_PER_SCENE_BATCHING) {
  auto create = Export<NxCreatePhysicsSDKFunc>(u"PhysXLoader.dll", "NxCreatePhysicsSDK");
  if (!create) return nullptr;
  NxPhysicsSDKDesc desc;
  desc.flags = flags;
  return create(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, desc, nullptr, "5E1D2A47-0B3C-4F6E-9A81-C2D7E4F50B96");
}

// Sets the translation only; the rotation stays as NxMat34 makes it.
inline NxMat34 At(NxReal x, NxReal y, NxReal z) {
  NxMat34 m;
  m.t = NxVec3(x, y, z);
  return m;
}

class RuntimeTest : public testing::Test {
 protected:
  NxPhysicsSDK* sdk = nullptr;
  NxScene*      scene = nullptr;

  void SetUp() override {
    // Both resets come before the SDK is made, so that nothing left by an earlier test is counted
    // in this one.
    PW::Reset();
    Harness::Reset();
    sdk = CreateSdk();
    ASSERT_NE(sdk, nullptr);
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, -9.8f, 0);
    scene = sdk->createScene(desc);
    ASSERT_NE(scene, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, so the SDK may be null. Releasing it must take its
    // scenes and actors along, as the counts below check, so tests need not release what they
    // made.
    if (sdk) sdk->release();
    EXPECT_EQ(Harness::LiveSDKs(), 0);
    EXPECT_EQ(Harness::LiveScenes(), 0);
    EXPECT_EQ(Harness::LiveActors(), 0);
    Harness::Reset();
  }

  // One step of dt, as the engine runs it.
  NxU32 step(NxReal dt = kStep) {
    // The order matters: simulate starts the step, flushStream sends it off, and fetchResults
    // waits for its end because of the true. After that, results can be read and the next step
    // begun.
    scene->simulate(dt);
    scene->flushStream();
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    NxReal step_length;
    NxU32 iter, sub_steps = 0;
    NxTimeStepMethod method;
    // Read after the step, to return how many sub-steps it was split into.
    scene->getTiming(step_length, iter, method, &sub_steps);
    return sub_steps;
  }
  void steps(int n, NxReal dt = kStep) {
    for (int i = 0; i < n; i++) step(dt);
  }

  // There is no body, so the plane is static.
  NxActor* plane(NxMaterialIndex material = 0, NxCollisionGroup group = 0) {
    NxPlaneShapeDesc p;
    p.materialIndex = material;
    p.group = group;
    NxActorDesc a;
    a.shapes.push_back(&p);
    return scene->createActor(a);
  }
  // A box of half extents e at p; density 0 makes it static.
  NxActor* box(const NxVec3& p, const NxVec3& e, NxReal density = 1, NxU32 body_flags = 0,
               NxMaterialIndex material = 0, NxCollisionGroup group = 0, NxU32 shape_flags = 0) {
    NxBoxShapeDesc b;
    b.dimensions = e;
    b.materialIndex = material;
    b.group = group;
    // Added to the descriptor's default flags, not put in their place.
    b.shapeFlags |= shape_flags;
    NxBodyDesc body;
    body.flags = body_flags;
    NxActorDesc a;
    a.globalPose = At(p.x, p.y, p.z);
    a.shapes.push_back(&b);
    a.group = group;
    // A kinematic box gets a body even at density 0, with density 1 put in for it. The body and
    // shape descriptors are locals, so createActor has to run before this method returns.
    if (density > 0 || (body_flags & NX_BF_KINEMATIC)) {
      a.body = &body;
      a.density = density > 0 ? density : 1;
    }
    return scene->createActor(a);
  }
  // Always has a body, so unlike box() it can't make a static actor.
  NxActor* sphere(const NxVec3& p, NxReal r, NxMaterialIndex material = 0) {
    NxSphereShapeDesc s;
    s.radius = r;
    s.materialIndex = material;
    NxBodyDesc body;
    NxActorDesc a;
    a.globalPose = At(p.x, p.y, p.z);
    a.shapes.push_back(&s);
    a.body = &body;
    a.density = 1;
    return scene->createActor(a);
  }
};
} // namespace PhysXTest
