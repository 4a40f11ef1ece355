/*
 * Covers how the PhysX runtime is loaded, how its objects are made and how they are released
 * again. The tests inject faults through two harnesses, one for Windows modules and exports, one
 * for the SDK's functions, and judge the outcome mainly by the logged calls. Creation goes from
 * the DLL through SDK, utilities and cooking to the scene, and when it fails for good no SDK may
 * stay alive. Deletion runs from the scene back to the libraries. The tetra interface sits in a
 * library of its own, loaded when it is first asked for.
 */
#include <gtest/gtest.h>

#include <regex>

#include "physics/world_fixture.h"

namespace {
using namespace PhysicsTest;

class PhysXLinkTest : public WorldTest {};

TEST_F(PhysXLinkTest, LoadingThroughFaults) {
  // A plain software request uses flag 3 and scene type 0. A hardware request starts with 2 and 1
  // and then falls back to 3 and 0. A failed SDK is retried once, which gives two requests with
  // flag 3; if both fail, no scene is asked for.
  struct Row {
    const char*              what;
    bool                     hardware;
    std::function<void()>    fault;
    bool                     created;
    std::vector<std::string> sdk_flags; // of each SDK request
    std::vector<std::string> scenes;    // the simulation type of each scene request
  };
  const Row rows[] = {
      {"hardware: its SDK fails, a software one follows", true, [] {}, true, {"2", "3"}, {"1", "0"}},
      {"software", false, [] {}, true, {"3"}, {"0"}},
      {"the first SDK fails", false, [] { NX::Harness::FailNth("NxCreatePhysicsSDK"); }, true, {"3", "3"}, {"0"}},
      {"no SDK at all", false, [] { NX::Harness::FailNth("NxCreatePhysicsSDK", 1, 2); }, false, {"3", "3"}, {}},
      {"no loader", false, [] { PW::Harness::RemoveFakeModule("PhysXLoader.dll"); }, false, {}, {}},
      {"no SDK export", false, [] { PW::Harness::RemoveFakeExport("PhysXLoader.dll", "NxCreatePhysicsSDK"); },
       false, {}, {}},
      {"no utility export", false, [] { PW::Harness::RemoveFakeExport("PhysXLoader.dll", "NxGetUtilLib"); }, false,
       {}, {}},
      {"no cooking export", false, [] { PW::Harness::RemoveFakeExport("PhysXLoader.dll", "NxGetCookingLib"); },
       false, {}, {}},
      {"no cooking", false, [] { NX::Harness::FailNth("NxGetCookingLib"); }, false, {"3"}, {}},
      {"no utilities", false, [] { NX::Harness::FailNth("NxGetUtilLib"); }, false, {"3"}, {}},
      {"no scene", true, [] { NX::Harness::FailNth("createScene"); }, false, {"2", "3"}, {"1", "0"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    NX::Install();
    r.fault();
    // The logs are cleared after the fault is set, so what they hold comes from createTry.
    NX::Log().clear();
    PW::Log().clear();
    EXPECT_EQ(Physics.createTry(CSS_FREEZE_XZ, r.hardware, u"physx/"), r.created);
    EXPECT_EQ(Physics.created(), r.created);
    EXPECT_FALSE(Physics.hw());
    EXPECT_TRUE(LockFree());
    // The DLL search is set to the folder and restored, whatever happened.
    EXPECT_EQ(Win32Calls("SetDllDirectoryW"), (std::vector<std::string>{"physx", "null"}));
    std::vector<std::string> flags, scenes;
    // Picks the one digit after the first ",0,": in 65536,256,2048,0,3,32 that is 3.
    for (const std::string& a : Calls("NxCreatePhysicsSDK")) flags.push_back(a.substr(a.find(",0,") + 3, 1));
    for (const std::string& a : Calls("NxPhysicsSDK::createScene")) scenes.push_back(a.substr(0, 1));
    EXPECT_EQ(flags, r.sdk_flags);
    EXPECT_EQ(scenes, r.scenes);
    // A failed attempt leaves no SDK behind.
    if (!r.created) {
      EXPECT_EQ(NX::Harness::LiveSDKs(), 0);
    }
    // The world is deleted before the harnesses are reset, since deleting calls into the runtime
    // and the libraries they stand for.
    Physics.del();
    NX::Harness::Reset();
    PW::Reset();
  }
}

TEST_F(PhysXLinkTest, SdkRequestsCarryTheDescriptorAndOneIdentifier) {
  // Makes the first request fail, so that two are logged and their identifiers can be compared.
  NX::Harness::FailNth("NxCreatePhysicsSDK");
  ASSERT_TRUE(Physics.createTry(CSS_NONE, true, u"physx"));
  std::vector<std::string> calls = Calls("NxCreatePhysicsSDK");
  ASSERT_EQ(calls.size(), 2u);
  std::smatch m;
  std::regex  form("0x02080400\\|null\\|null\\|65536,256,2048,0,([23]),32,4294967295\\|"
                   "([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})");
  ASSERT_TRUE(std::regex_match(calls[0], m, form)) << calls[0];
  EXPECT_EQ(m[1], "2");
  std::string id = m[2];
  ASSERT_TRUE(std::regex_match(calls[1], m, form)) << calls[1];
  EXPECT_EQ(m[1], "3");
  EXPECT_EQ(m[2], id);
  // A folder without a slash gets a backslash; the search folder has none.
  EXPECT_EQ(Win32Calls("SetDllDirectoryW"), (std::vector<std::string>{"physx", "null"}));
  EXPECT_TRUE(PhysX.folder == u"physx\\");
  // Cooking is open, the interfaces are there, the skeleton has one vertex.
  EXPECT_EQ(NX::Log().count("NxCookingInterface::NxInitCooking"), 1u);
  EXPECT_NE(PhysX.util, nullptr);
  ASSERT_NE(PhysX.ccdSkeleton, nullptr);
  EXPECT_EQ(PhysX.ccdSkeleton->getNbVertices(), 1u);
}

TEST_F(PhysXLinkTest, WithoutAFolderTheSearchIsLeftAlone) {
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u""));
  EXPECT_EQ(PW::Log().count("SetDllDirectoryW"), 0u);
  EXPECT_FALSE(PhysX.folder.is());
}

TEST_F(PhysXLinkTest, CreateEndsTheProgramWhenTheRuntimeIsMissing) {
  // EXPECT_EXIT runs the block in a child process, so neither the removed module nor the exit
  // touches the tests that follow.
  EXPECT_EXIT(
      {
        PW::Harness::RemoveFakeModule("PhysXLoader.dll");
        Physics.create(CSS_FREEZE_XZ, true, u"physx/");
      },
      testing::ExitedWithCode(255),
      "Error: Can't initialize physics\\.\nPlease make sure you have PhysX DLL files in the application folder, "
      "and correct path is used for physics initialization method\\.");
}

TEST_F(PhysXLinkTest, ASecondCreateKeepsTheFirstWorld) {
  ASSERT_TRUE(Physics.createTry(CSS_MATERIALS, false, u"physx/"));
  Physics.gravity(Vec(0, -3, 0)).precision(50).skin(0.01f);
  // Returns true because a world exists, and uses none of its arguments: neither the slope mode
  // nor the folder changes.
  ASSERT_TRUE(Physics.createTry(CSS_NONE, true, u"other/"));
  EXPECT_EQ(NX::Log().count("NxCreatePhysicsSDK"), 1u);
  EXPECT_EQ(Physics.gravity().y, -3);
  EXPECT_EQ(Physics.rate, 50);
  EXPECT_EQ(Physics.skin(), 0.01f);
  EXPECT_EQ(Physics.slopeMode(), CSS_MATERIALS);
  EXPECT_TRUE(PhysX.folder == u"physx/");
}

TEST_F(PhysXLinkTest, DeleteReleasesInOrderAndKeepsTheSettings) {
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  Physics.gravity(Vec(1, 2, 3));
  PhysX.tetra();
  NX::NxActor* box = Box(NX::NxVec3(0, 1, 0));
  ASSERT_NE(box, nullptr);
  std::string tetra_handle, loader_handle;
  // Two libraries were loaded, the second by the tetra call above. The file name decides which
  // string receives the handle, written in hex to match the FreeLibrary log.
  for (const auto& r : PW::Log().records("LoadLibrary"))
    (r.args == "PhysXLoader.dll" ? loader_handle : tetra_handle) = PW::Detail::Hex(uint64_t(r.result));
  NX::Log().clear();
  PW::Log().clear();
  Physics.del();
  std::vector<std::string> order;
  for (const auto& r : NX::Log().records()) order.push_back(r.function);
  EXPECT_EQ(order, (std::vector<std::string>{"NxPhysicsSDK::releaseScene", "NxCookingInterface::NxCloseCooking",
                                             "NxPhysicsSDK::release"}));
  // Then the libraries, NxTetra first.
  EXPECT_EQ(Win32Calls("FreeLibrary"), (std::vector<std::string>{tetra_handle, loader_handle}));
  EXPECT_EQ(NX::Harness::LiveActors(), 0); // released with the scene
  EXPECT_FALSE(Physics.created());
  EXPECT_EQ(PhysX.sdk, nullptr);
  EXPECT_EQ(PhysX.tetraInterface, nullptr);
  EXPECT_EQ(Physics.mtrl[0].material(), nullptr);
  EXPECT_EQ(Physics.mtrl[0].frictionStatic(), 0); // a material without a world
  EXPECT_EQ(Physics.gravity().z, 3);
  // Nothing to do twice.
  Physics.del();
  // Counted since the log was cleared before the first del, so 1 means that the second call
  // released nothing.
  EXPECT_EQ(NX::Log().count("NxPhysicsSDK::release"), 1u);
}

TEST_F(PhysXLinkTest, TetraInterfaceLoadsOnceFromTheRuntimeFolder) {
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  // Drops the load of PhysXLoader.dll, which came with the world, from the log.
  PW::Log().clear();
  NX::NxTetraInterface* t = PhysX.tetra();
  ASSERT_NE(t, nullptr);
  // The pointer is kept: a second call neither loads the library nor asks the export again, as the
  // two checks below show.
  EXPECT_EQ(PhysX.tetra(), t);
  EXPECT_EQ(NX::Log().count("getTetraInterface"), 1u);
  EXPECT_EQ(Win32Calls("LoadLibrary"), (std::vector<std::string>{"physx/NxTetra.dll"}));
}

TEST_F(PhysXLinkTest, TetraInterfaceMissingOrInvalidEndsTheProgram) {
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  // Each block starts from a world whose tetra interface was not yet asked for; one already held
  // would hide the fault. A DLL that cannot be loaded gives one text; a missing export and an
  // export that fails share the other.
  EXPECT_EXIT(
      {
        PW::Harness::RemoveFakeModule("NxTetra.dll");
        PhysX.tetra();
      },
      testing::ExitedWithCode(255), "Error: Can't load \"NxTetra\\.dll\"");
  EXPECT_EXIT(
      {
        PW::Harness::RemoveFakeExport("NxTetra.dll", "getTetraInterface");
        PhysX.tetra();
      },
      testing::ExitedWithCode(255), "Error: Invalid \"NxTetra\\.dll\"");
  EXPECT_EXIT(
      {
        NX::Harness::FailNth("getTetraInterface");
        PhysX.tetra();
      },
      testing::ExitedWithCode(255), "Error: Invalid \"NxTetra\\.dll\"");
}
} // namespace
