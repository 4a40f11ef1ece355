/*
 * Checks how the runtime's entry points are found in its modules, how an SDK is made and released,
 * and how the harness injects faults, logs calls and resets. Export looks a function up by module
 * and name, and gives null once either has been taken away. Modules, pending faults, logging
 * switches and live counts are shared by all tests, so the fixture resets them around each one. A
 * test must release every SDK it makes, which takes its scenes and actors along.
 */
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/physx/runtime_fixture.h"
#include "testing/temp_dir.h"

namespace {
using namespace PhysXTest;

class RuntimeLoaderTest : public testing::Test {
 protected:
  // PW::Reset brings back modules and exports that a test removed; Harness::Reset drops what is
  // left of faults and logging switches.
  void SetUp() override {
    PW::Reset();
    Harness::Reset();
  }
  void TearDown() override {
    // An SDK that a test forgot to release shows up here, before the reset.
    EXPECT_EQ(Harness::LiveSDKs(), 0);
    Harness::Reset();
  }
};

// Flags 3 and 2 differ in bit 0, which asks for an SDK without hardware. Without that bit,
// creation fails with NXCE_PHYSX_NOT_FOUND.
TEST_F(RuntimeLoaderTest, SdkIsMadeForItsVersionWithoutHardwareOnly) {
  auto create = Export<NxCreatePhysicsSDKFunc>(u"PhysXLoader.dll", "NxCreatePhysicsSDK");
  ASSERT_NE(create, nullptr);
  struct Row {
    NxU32            version, flags;
    bool             made;
    NxSDKCreateError error;
  };
  const Row rows[] = {
      {NX_PHYSICS_SDK_VERSION, 3, true, NXCE_NO_ERROR},
      {NX_PHYSICS_SDK_VERSION, 2, false, NXCE_PHYSX_NOT_FOUND},
      {0x02080300, 3, false, NXCE_WRONG_VERSION},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    NxPhysicsSDKDesc desc;
    desc.flags = r.flags;
    // 99 is none of the expected codes, so even NXCE_NO_ERROR must have been written by the call.
    NxSDKCreateError error = NxSDKCreateError(99);
    NxPhysicsSDK* sdk = create(r.version, nullptr, nullptr, desc, &error, "id");
    EXPECT_EQ(sdk != nullptr, r.made);
    EXPECT_EQ(error, r.error);
    if (sdk) sdk->release();
  }
  std::vector<CallRecord> calls = Log().records("NxCreatePhysicsSDK");
  // Refused calls are logged too, so there is one record for each row.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].args, "0x02080400|null|null|65536,256,2048,0,3,32,4294967295|id");
}

TEST_F(RuntimeLoaderTest, FaultsTakeTheChosenCall) {
  // The second call from here on fails, once: the third works again, which leaves two SDKs alive.
  Harness::FailNth("NxCreatePhysicsSDK", 2);
  EXPECT_EQ(Harness::LiveSDKs(), 0);
  NxPhysicsSDK* first = CreateSdk();
  NxPhysicsSDK* second = CreateSdk();
  NxPhysicsSDK* third = CreateSdk();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(Harness::LiveSDKs(), 2);
  first->release();
  third->release();

  auto cooking = Export<NxGetCookingLibFunc>(u"PhysXLoader.dll", "NxGetCookingLib");
  auto util = Export<NxGetUtilLibFunc>(u"PhysXLoader.dll", "NxGetUtilLib");
  auto tetra = Export<GetTetraInterfaceFunc>(u"NxTetra.dll", "getTetraInterface");
  ASSERT_TRUE(cooking && util && tetra);
  EXPECT_NE(cooking(NX_PHYSICS_SDK_VERSION), nullptr);
  EXPECT_EQ(cooking(0x02070000), nullptr); // another version's
  // Faults for different functions wait side by side, and each is used up by one call of its own
  // function. That is why the second util() and tetra() succeed.
  Harness::FailNth("NxGetCookingLib");
  Harness::FailNth("NxGetUtilLib");
  Harness::FailNth("getTetraInterface");
  EXPECT_EQ(cooking(NX_PHYSICS_SDK_VERSION), nullptr);
  EXPECT_EQ(util(), nullptr);
  EXPECT_EQ(tetra(), nullptr);
  EXPECT_NE(util(), nullptr);
  EXPECT_NE(tetra(), nullptr);

  NxPhysicsSDK* sdk = CreateSdk();
  NxSceneDesc desc;
  desc.simType = NX_SIMULATION_HW;
  EXPECT_EQ(sdk->createScene(desc), nullptr); // no hardware, ever
  desc.simType = NX_SIMULATION_SW;
  Harness::FailNth("createScene");
  EXPECT_EQ(sdk->createScene(desc), nullptr);
  NxScene* scene = sdk->createScene(desc);
  ASSERT_NE(scene, nullptr);
  NxBoxShapeDesc b;
  NxActorDesc a;
  a.shapes.push_back(&b);
  Harness::FailNth("createActor");
  EXPECT_EQ(scene->createActor(a), nullptr);
  EXPECT_NE(scene->createActor(a), nullptr);
  // The failed createActor counts for nothing; only the second call left an actor.
  EXPECT_EQ(Harness::LiveActors(), 1);
  sdk->release(); // with its scene and actor
  EXPECT_EQ(Harness::LiveScenes(), 0);
  EXPECT_EQ(Harness::LiveActors(), 0);
}

TEST_F(RuntimeLoaderTest, ModulesComeBackWithEveryResetUntilTakenAway) {
  EXPECT_NE(Export<NxCreatePhysicsSDKFunc>(u"PhysXLoader.dll", "NxCreatePhysicsSDK"), nullptr);
  // Found in any folder, as the engine loads "NxTetra.dll" from its runtime's.
  EXPECT_NE(Export<GetTetraInterfaceFunc>(u"physx/NxTetra.dll", "getTetraInterface"), nullptr);
  // Taking one export away leaves the module's others in place, as NxGetCookingLib shows below.
  ASSERT_TRUE(PW::Harness::RemoveFakeExport("PhysXLoader.dll", "NxGetUtilLib"));
  EXPECT_EQ(Export<NxGetUtilLibFunc>(u"PhysXLoader.dll", "NxGetUtilLib"), nullptr);
  EXPECT_NE(Export<NxGetCookingLibFunc>(u"PhysXLoader.dll", "NxGetCookingLib"), nullptr);
  ASSERT_TRUE(PW::Harness::RemoveFakeModule("NxTetra.dll"));
  EXPECT_EQ(PW::LoadLibraryW(u"NxTetra.dll"), nullptr);
  Install(); // once is enough: it does not undo a test's removal
  EXPECT_EQ(PW::LoadLibraryW(u"NxTetra.dll"), nullptr);
  // This reset undoes both kinds of removal, the single export and the whole module.
  PW::Reset();
  EXPECT_NE(Export<NxGetUtilLibFunc>(u"PhysXLoader.dll", "NxGetUtilLib"), nullptr);
  EXPECT_NE(Export<GetTetraInterfaceFunc>(u"NxTetra.dll", "getTetraInterface"), nullptr);
}

TEST_F(RuntimeLoaderTest, ThePlatformHarnessResetsTheRuntimeToo) {
  // Leaves three things changed, a waiting fault, frame logging and a missing module, which one
  // call of the platform's own reset must put right.
  Harness::FailNth("NxCreatePhysicsSDK");
  Harness::SetFrameLogging(true);
  PW::Harness::RemoveFakeModule("PhysXLoader.dll");
  MVTest::TempDir scratch;
  Platform::Harness::Reset(scratch.path());
  EXPECT_EQ(Log().records().size(), 0u);
  NxPhysicsSDK* sdk = CreateSdk(); // the module is back, the fault gone
  ASSERT_NE(sdk, nullptr);
  NxScene* scene = sdk->createScene(NxSceneDesc());
  // simulate is a frame call, recorded only while frame logging is on.
  scene->simulate(kStep);
  EXPECT_EQ(Log().count("NxScene::simulate"), 0u); // frame logging off again
  sdk->release();
}

// Off, not even creation, release or the frame calls frame logging asks for
// are recorded; Reset puts it back on.
TEST_F(RuntimeLoaderTest, LoggingOffRecordsNothingUntilReset) {
  Harness::SetLogging(false);
  Harness::SetFrameLogging(true);
  NxPhysicsSDK* sdk = CreateSdk();
  ASSERT_NE(sdk, nullptr);
  NxScene* scene = sdk->createScene(NxSceneDesc());
  ASSERT_NE(scene, nullptr);
  for (int i = 0; i < 10; i++) scene->simulate(kStep);
  sdk->releaseScene(*scene);
  sdk->release();
  EXPECT_EQ(Log().records().size(), 0u);
  Harness::Reset();
  sdk = CreateSdk();
  ASSERT_NE(sdk, nullptr);
  EXPECT_GT(Log().records().size(), 0u);
  sdk->release();
}

TEST_F(RuntimeLoaderTest, SdkKeepsParametersAndSkeletons) {
  NxPhysicsSDK* sdk = CreateSdk();
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.025f);
  EXPECT_EQ(sdk->getParameter(NX_CONTINUOUS_CD), 0);
  EXPECT_TRUE(sdk->setParameter(NX_SKIN_WIDTH, 0.005f));
  // 500 is no parameter's number. This and the NaN below are refused, and the skin width set
  // before them stays.
  EXPECT_FALSE(sdk->setParameter(NxParameter(500), 1));
  EXPECT_FALSE(sdk->setParameter(NX_CONTINUOUS_CD, NAN));
  EXPECT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.005f);
  NxVec3 origin;
  NxSimpleTriangleMesh one;
  // A single point without triangles is enough for a skeleton; a mesh with no points is refused.
  one.numVertices = 1;
  one.pointStrideBytes = sizeof(NxVec3);
  one.points = &origin;
  NxCCDSkeleton* skeleton = sdk->createCCDSkeleton(one);
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->getNbVertices(), 1u);
  EXPECT_EQ(sdk->createCCDSkeleton(NxSimpleTriangleMesh()), nullptr); // no point
  sdk->releaseCCDSkeleton(*skeleton);
  sdk->release();
}
} // namespace
