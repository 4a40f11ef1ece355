// The physics world over the runtime stand-in: every test starts with the
// stand-ins reset and the world gone, and leaves nothing of the runtime alive.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/time.h"
#include "physics/phys_mesh.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "platform/physx/harness.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/modules.h"

namespace PhysicsTest {
namespace NX = Platform::PhysX;
namespace PW = Platform::Win32;
using namespace MV;

class WorldTest : public testing::Test {
 protected:
  void SetUp() override {
    PW::Reset();
    NX::Harness::Reset();
    Time.create();
  }
  void TearDown() override {
    Physics.del();
    Physics.contactReport = nullptr;
    Physics.triggerReport = nullptr;
    EXPECT_EQ(NX::Harness::LiveSDKs(), 0);
    EXPECT_EQ(NX::Harness::LiveActors(), 0);
    EXPECT_EQ(PW::Harness::LoadedCount("PhysXLoader.dll"), 0);
    EXPECT_EQ(PW::Harness::LoadedCount("NxTetra.dll"), 0);
    NX::Harness::Reset();
    PW::Reset();
  }

  // Whether another thread could take the physics lock now.
  static bool LockFree() {
    bool free = false;
    std::thread([&] {
      free = Physics.lock.tryOn();
      if (free) Physics.lock.off();
    }).join();
    return free;
  }

  // The runtime calls of one name, as "args" texts.
  static std::vector<std::string> Calls(const std::string& function) {
    std::vector<std::string> v;
    for (const auto& r : NX::Log().records(function)) v.push_back(r.args);
    return v;
  }
  static std::vector<std::string> Win32Calls(const std::string& function) {
    std::vector<std::string> v;
    for (const auto& r : PW::Log().records(function)) v.push_back(r.args);
    return v;
  }

  // A 1 m box of 1 kg resting on nothing yet, made on the world's scene.
  static NX::NxActor* Box(const NX::NxVec3& p, NX::NxActorGroup group = 0, NX::NxU32 shape_flags = 0,
                          bool dynamic = true) {
    NX::NxBoxShapeDesc b;
    b.dimensions = NX::NxVec3(0.5f, 0.5f, 0.5f);
    b.shapeFlags |= shape_flags;
    b.group = NX::NxCollisionGroup(group);
    NX::NxBodyDesc body;
    NX::NxActorDesc a;
    a.globalPose.t = p;
    a.group = group;
    a.shapes.push_back(&b);
    if (dynamic) {
      a.body = &body;
      a.density = 1;
    }
    return PhysX.scene->createActor(a);
  }
  static NX::NxActor* Ground() {
    NX::NxPlaneShapeDesc p;
    NX::NxActorDesc a;
    a.shapes.push_back(&p);
    return PhysX.scene->createActor(a);
  }
  static void Frame(Flt dt = 1.0f / 60) {
    Physics.startSimulation(dt);
    Physics.stopSimulation();
  }
};

// The program's last words for a death test (set as App.onExit), wrapped so
// that WholeText's pattern matches all of them and nothing more.
inline void PrintExitText(CChar* message) { fprintf(stderr, "<<%s>>\n", Platform::ToUtf8(message).c_str()); }
inline std::string WholeText(const std::string& text) {
  std::string r = "<<";
  for (char c : text) {
    if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r + ">>";
}

// A world created over the stand-in for the whole test; every physical mesh
// it made must be released by the end.
class LiveWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  }
  void TearDown() override {
    EXPECT_EQ(PhysMeshes.elms(), 0) << "every mesh released";
    WorldTest::TearDown();
  }
};
} // namespace PhysicsTest
