// The display's creation: what the adapter's capabilities make of it, the
// failures that end the program, the mode list, the order of creation and
// deletion, and the settings creation applies again.
#include <cstring>
#include <string>
#include <vector>

#include "display_fixture.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

class DisplayCreateTest : public MVTest::DisplayFixture {
 protected:
  // Builds on the harness's default capabilities and replaces only the shader versions and the
  // number of render targets. The vertex shader's minor version is fixed at 0.
  static D9::D3DCAPS9 Caps(D9::DWORD ps_major, D9::DWORD ps_minor, D9::DWORD vs_major, D9::DWORD rts) {
    D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
    c.PixelShaderVersion = D9::D3DPS_VERSION(ps_major, ps_minor);
    c.VertexShaderVersion = D9::D3DVS_VERSION(vs_major, 0);
    c.NumSimultaneousRTs = rts;
    return c;
  }
};

// The hooks in the order test are lambdas without captures, so they can only record into something
// with static storage. The test empties it before creation and again before deletion.
std::vector<std::string> DisplayCreateOrder;

// Four simultaneous targets give the deferred renderer and three or fewer the forward one, even at
// shader model 2. The quirk needs both of its words in the adapter's name, whatever their case:
// the x1950 reports pixel shader 3 and is held at SM_2, while the HD 4870 has one of the words and
// keeps SM_3. Vertex shaders of a lower major version than the pixel shaders (2 against 3) switch
// to software vertex processing; 1 against 1.4 does not.
TEST_F(DisplayCreateTest, TheAdaptersCapabilitiesDecideTheShaderModelTheTargetsAndTheDevice) {
  struct Row {
    const char* why;
    const char* adapter;
    D9::DWORD   ps, psMinor, vs, rts, flags;
    bool        halFails;
    SHADER_MODEL model;
    RENDER_TYPE  type;
    bool         canDraw;
    D9::DWORD    behaviour;
  };
  const D9::DWORD mixed = D9::D3DCREATE_MIXED_VERTEXPROCESSING | D9::D3DCREATE_FPU_PRESERVE,
                  software = D9::D3DCREATE_SOFTWARE_VERTEXPROCESSING | D9::D3DCREATE_FPU_PRESERVE;
  const Row rows[] = {
      {"shader model 3", "GeForce 8800", 3, 0, 3, 4, 0, false, SM_3, RT_DEFERRED, true, mixed},
      {"pixel shader 2", "GeForce FX", 2, 0, 2, 4, 0, false, SM_2, RT_DEFERRED, true, mixed},
      {"the quirk's adapter, in other letters", "ATI RADEON x1950 Pro", 3, 0, 3, 4, 0, false, SM_2, RT_DEFERRED, true, mixed},
      {"only one of the quirk's words", "Radeon HD 4870", 3, 0, 3, 4, 0, false, SM_3, RT_DEFERRED, true, mixed},
      {"three render targets", "GeForce 6200", 3, 0, 3, 3, 0, false, SM_3, RT_FORWARD, true, mixed},
      {"vertex shaders behind pixel shaders", "Mobile", 3, 0, 2, 4, 0, false, SM_3, RT_DEFERRED, true, software},
      {"no hardware device, allowed", "Anything", 3, 0, 3, 4, APP_ALLOW_NO_GPU, true, SM_2, RT_DEFERRED, false, mixed},
      {"pixel shader 1.4 allowed", "Old", 1, 4, 1, 1, APP_ALLOW_NO_GPU, false, SM_UNKNOWN, RT_FORWARD, true, mixed},
      {"a threaded device without driver management", "GeForce 8800", 3, 0, 3, 4,
       APP_MULTITHREADED_DEVICE | APP_NO_DRIVER_MANAGEMENT, false, SM_3, RT_DEFERRED, true,
       mixed | D9::D3DCREATE_MULTITHREADED | D9::D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Google Test calls SetUp once for the whole test, and a second Create on a living display
    // does nothing. Each row therefore tears the fixture down and sets it up again, and only then
    // sets its capabilities, name and flags, which creation reads.
    TearDown();
    SetUp();
    D9::Harness::SetCaps(Caps(r.ps, r.psMinor, r.vs, r.rts));
    D9::Harness::SetAdapterDescription(r.adapter);
    App.flag = r.flags;
    if (r.halFails) PW::FailNext("CreateDevice.1");
    Renderer.waterReflectionType = RT_DEFERRED; // follows the renderer's type to forward
    Create();
    EXPECT_EQ(D.shaderModel(), r.model);
    EXPECT_EQ(Renderer.type(), r.type);
    EXPECT_EQ(Renderer.waterReflectionType, r.type);
    EXPECT_EQ(D.canDraw(), r.canDraw);
    EXPECT_EQ(D.nullRef(), !r.canDraw);
    EXPECT_EQ(D.maxRT(), r.rts);
    EXPECT_EQ(D.deviceName(), Str8(r.adapter));
    EXPECT_EQ(D9::Harness::BehaviorFlags(D3D), r.behaviour);
    // When the hardware device fails and APP_ALLOW_NO_GPU is set, creation falls back to a null
    // reference device, which exists but cannot draw.
    EXPECT_EQ(D9::Harness::DeviceType(D3D), r.canDraw ? D9::D3DDEVTYPE_HAL : D9::D3DDEVTYPE_NULLREF);
    EXPECT_TRUE(D.created());
    EXPECT_TRUE(D9::Harness::InScene(D3D)); // creation ends with a scene open
  }
}

// EXPECT_EXIT runs its statement in a child process. What a block changes, such as the language,
// the flags, a hook or a planned failure, is gone for the next one, while capabilities set between
// the blocks stay in force for those that follow. The message is a regular expression, hence the
// escaped dots.
TEST_F(DisplayCreateTest, EveryCreationFailureEndsTheProgramWithItsMessage) {
  // The same capabilities pass in the table above, where APP_ALLOW_NO_GPU is set; without the flag
  // pixel shader 1.4 ends the program.
  D9::Harness::SetCaps(Caps(1, 4, 1, 1));
  EXPECT_EXIT(Create(), testing::ExitedWithCode(255),
              "Minimum Shader Model 2\\.0 required\\.\nA better video card or installing drivers is required\\.");
  EXPECT_EXIT(
      {
        App.lang = LANG_POLISH;
        Create();
      },
      testing::ExitedWithCode(255),
      "Minimum Shader Model 2\\.0 wymagany\\.\nWymagana jest lepsza kart graficzna lub doinstalowanie sterowników\\.");
  // Back to capabilities that pass the shader model check, so the failures below are reached for
  // their own reasons.
  D9::Harness::SetCaps(D9::Harness::DefaultCaps());
  EXPECT_EXIT(
      {
        PW::FailNext("Direct3DCreate9");
        Create();
      },
      testing::ExitedWithCode(255), "Direct3D not found\\.\nPlease install the newest DirectX\\.");
  EXPECT_EXIT(
      {
        App.lang = LANG_POLISH;
        PW::FailNext("Direct3DCreate9");
        Create();
      },
      testing::ExitedWithCode(255), "Direct3D nie odnaleziony\\.\nProszę zainstalować najnowszy DirectX\\.");
  // The capability bit marks a null reference device, which is refused while APP_ALLOW_NO_GPU is
  // not set.
  EXPECT_EXIT(
      {
        D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
        c.PrimitiveMiscCaps |= D9::D3DPMISCCAPS_NULLREFERENCE;
        D9::Harness::SetCaps(c);
        Create();
      },
      testing::ExitedWithCode(255), "Video Card supporting minimum requirements not found\\.");
  EXPECT_EXIT(
      {
        PW::FailNext("CreateDevice.1");
        Create();
      },
      testing::ExitedWithCode(255), "Can't create Direct3D Device\\.");
  // With the flag set, one failure would only lead to the null reference device, so that one has
  // to fail as well before creation gives up.
  EXPECT_EXIT(
      {
        App.lang = LANG_POLISH;
        App.flag = APP_ALLOW_NO_GPU;
        PW::FailNext("CreateDevice.1");
        PW::FailNext("CreateDevice.4");
        Create();
      },
      testing::ExitedWithCode(255), "Nie można utworzyć Direct3D\\.");
  EXPECT_EXIT(
      {
        PW::Harness::SetDisplayModes({});
        Create(800, 600, true);
      },
      testing::ExitedWithCode(255), "Valid display mode not found\\.");
  // Full screen in a window gets its size by changing the desktop's mode, so the failing call is
  // the one from Windows and not one from Direct3D.
  EXPECT_EXIT(
      {
        App.flag = APP_WINDOWED_FULL_SCREEN;
        PW::FailNext("ChangeDisplaySettingsW");
        Create(800, 600, true);
      },
      testing::ExitedWithCode(255), "Can't set fullscreen mode\\.");
  EXPECT_EXIT(
      {
        GraphicsDisplayHooks.rtCreate = [] { return false; };
        Create();
      },
      testing::ExitedWithCode(255),
      "Can't create RenderTargets\\.\nYour video card doesn't support some formats,\nor you're out of video ram\\.");
}

// Refresh rates and colour depths do not make separate entries: 1024 by 768 at three rates is
// listed once, and so is 1280 by 720, present at 16 and at 32 bits. The second desktop is given
// out of order to show the sorting, where 1280 by 720 comes before 1280 by 1024 because equal
// widths go by height.
TEST_F(DisplayCreateTest, TheModeListHoldsEachSizeOnceByWidthThenHeight) {
  struct Row { std::vector<PW::Harness::DisplayMode> desktop; std::vector<VecI2> list; } rows[] = {
      {{{800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 75}, {1024, 768, 32, 85}}, {{800, 600}, {1024, 768}}},
      {{{1280, 1024, 32, 60}, {1280, 720, 16, 60}, {640, 480, 32, 60}, {1280, 720, 32, 60}},
       {{640, 480}, {1280, 720}, {1280, 1024}}},
  };
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    PW::Harness::SetDisplayModes(r.desktop);
    Create();
    // Stops here on a wrong count, since the loop uses the display's count to index the expected
    // list.
    ASSERT_EQ(D.modes(), Int(r.list.size()));
    for (Int i = 0; i < D.modes(); i++) EXPECT_EQ(D.modeSize()[i], r.list[size_t(i)]) << i;
  }
  D.del();
  EXPECT_EQ(D.modes(), 0);
}

// Every hook adds its name to one list, which is then compared whole, so a missing, repeated or
// misplaced call fails. Some also note the state they were called in: the device exists for
// rendererCreate, a scene is open for guiCreate, and the lock is free for guiDel.
TEST_F(DisplayCreateTest, CreationAndDeletionCallTheOtherAreasInTheirOrder) {
  DisplayCreateOrder.clear();
  DisplayHooks& h = GraphicsDisplayHooks;
  h.rtCreate = [] { DisplayCreateOrder.push_back("rtCreate"); return true; };
  h.mainShaderLoad = [] { DisplayCreateOrder.push_back("mainShaderLoad"); };
  h.viCreate = [] { DisplayCreateOrder.push_back("viCreate"); };
  h.fontsInit = [](CChar* font) { DisplayCreateOrder.push_back("fontsInit " + std::string(Str8(font)())); };
  h.initMaterial = [] { DisplayCreateOrder.push_back("initMaterial"); };
  h.rendererCreate = [] { DisplayCreateOrder.push_back(std::string("rendererCreate") + (D3D ? " device" : "")); };
  h.guiCreate = [] { DisplayCreateOrder.push_back(std::string("guiCreate") + (D.inScene() ? " in scene" : "")); };
  h.physicsPrecisionRefresh = [] { DisplayCreateOrder.push_back("physicsPrecisionRefresh"); };
  h.guiDel = [] { DisplayCreateOrder.push_back(std::string("guiDel") + (D.lock.owned() ? "" : " unlocked")); };
  h.fontsShut = [] { DisplayCreateOrder.push_back("fontsShut"); };
  h.viDel = [] { DisplayCreateOrder.push_back("viDel"); };
  h.mainShaderDel = [] { DisplayCreateOrder.push_back("mainShaderDel"); };
  h.rendererDel = [] { DisplayCreateOrder.push_back("rendererDel"); };
  h.delMeshesCache = [] { DisplayCreateOrder.push_back("delMeshesCache"); };
  h.delMaterialsCache = [] { DisplayCreateOrder.push_back("delMaterialsCache"); };
  Create();
  std::vector<std::string> created = {"physicsPrecisionRefresh", "rtCreate", "mainShaderLoad", "viCreate",
                                      "fontsInit font/Arial.font", "initMaterial", "rendererCreate device",
                                      "guiCreate in scene"};
  EXPECT_EQ(DisplayCreateOrder, created);
  D.create(); // once only
  EXPECT_EQ(PW::Log().count("IDirect3D9_CreateDevice"), 1u);

  DisplayCreateOrder.clear();
  while (D.lock.owned()) D.lock.off(); // deletion takes the lock itself, after the GUI's part
  // From here the log holds only what the deletion does, so its last records can be checked by
  // their place from the end.
  PW::Log().clear();
  D.del();
  std::vector<std::string> deleted = {"guiDel unlocked", "fontsShut", "viDel", "mainShaderDel", "rendererDel",
                                      "delMeshesCache", "delMaterialsCache"};
  EXPECT_EQ(DisplayCreateOrder, deleted);
  // The device, then the object (the device's own hold on it goes with it).
  auto log = PW::Log().records();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3].function, "IDirect3DDevice9_Release");
  // Release returns the number of references left, so 0 shows that nothing still held the device.
  EXPECT_EQ(log[log.size() - 3].result, 0);
  EXPECT_EQ(log[log.size() - 1].function, "IDirect3D9_Release");
  EXPECT_EQ(log[log.size() - 1].result, 0);
  EXPECT_FALSE(D.created());
  EXPECT_FALSE(D.d3dCreated());
  EXPECT_EQ(D3D, nullptr);
  D.del(); // again: nothing left to do
  // The loop above gave up every hold on the lock; one is taken back before the fixture's TearDown
  // runs.
  D.lock.on();
}

// Settings made before there is a device are only remembered. Creation then limits them to what
// the adapter can do and writes the shader constants: a filter of 16 becomes 8, the adapter's
// maximum, and a grass range of 10 arrives squared as 100.
TEST_F(DisplayCreateTest, CreationAppliesTheStoredSettingsThatNeedTheDevice) {
  D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
  c.MaxAnisotropy = 8;
  c.MaxTextureWidth = 4096;
  // Power of two sizes are demanded for plain and cube textures but not for volume textures, so
  // volTexPow2 has to stay false.
  c.TextureCaps = D9::D3DPTEXTURECAPS_POW2 | D9::D3DPTEXTURECAPS_CUBEMAP_POW2;
  // Without this capability targets used together must share one bit depth, which mrtSameBitDepth
  // reports.
  c.PrimitiveMiscCaps &= ~D9::D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS;
  D9::Harness::SetCaps(c);
  Constants({"BloomContrast", "AmbColor", "GrassRangeSqr", "HdrContrast", "DofRange"});
  D.texFilter(16).bloomContrast(2).grassRange(10).hdrContrast(0.5f);
  EXPECT_EQ(D.texFilter(), 16); // only stored
  EXPECT_FALSE(Constant("BloomContrast").changed);
  Create();
  EXPECT_EQ(D.texFilter(), 8);
  EXPECT_EQ(D.maxTexFilter(), 8);
  EXPECT_EQ(D.maxTexSize(), 4096);
  EXPECT_TRUE(D.texPow2());
  EXPECT_TRUE(D.cubeTexPow2());
  EXPECT_FALSE(D.volTexPow2());
  EXPECT_TRUE(D.mrtSameBitDepth());
  EXPECT_TRUE(D.mrtBlend());
  EXPECT_EQ(D.freq(), 60);
  EXPECT_EQ(Constant("BloomContrast").data[0], 2.0f);
  EXPECT_EQ(Constant("BloomContrast").data[1], -0.5f);
  EXPECT_EQ(Constant("GrassRangeSqr").data[0], 100.0f);
  EXPECT_EQ(Constant("HdrContrast").data[0], 2.0f);
  // The test never sets DofRange or AmbColor, so creation must also write the settings nobody
  // changed.
  EXPECT_EQ(Constant("DofRange").data[0], 30.0f);
  EXPECT_EQ(Constant("AmbColor").data[3], 1.0f);
  EXPECT_FLOAT_EQ(Constant("AmbColor").data[0], 0.4f);
  EXPECT_EQ(D.shaderModelName(), Str8("3"));
  EXPECT_EQ(D.apiName(), Str8("DirectX 9"));
}

// Every row but the first takes away one condition, and a single one missing is enough to turn
// mrtBlend off. A refused value of 0 means that no format is refused.
TEST_F(DisplayCreateTest, BlendingAfterThePixelShaderNeedsTheCapAndEveryFormat) {
  struct Row { const char* why; bool cap; D9::D3DFORMAT refused; bool blend; } rows[] = {
      {"all there", true, 0, true},
      {"no cap", false, 0, false},
      {"F32 refused", true, D9::D3DFMT_R32F, false},
      {"F16_4 refused", true, D9::D3DFMT_A16B16G16R16F, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    TearDown();
    SetUp();
    D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
    if (!r.cap) c.PrimitiveMiscCaps &= ~D9::D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    D9::Harness::SetCaps(c);
    // The refusal covers only the question about blending, so the format can still be used as a
    // target and creation goes through.
    if (r.refused) D9::Harness::RefuseFormat(r.refused, D9::D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING);
    Create();
    EXPECT_EQ(D.mrtBlend(), r.blend);
    // Each check is made with an X8R8G8B8 adapter once A8R8G8B8 is refused.
    if (r.cap) {
      // The fields are adapter 0, device type 1 (HAL), adapter format 22 (X8R8G8B8), the usage
      // that asks about blending, resource type 3 (texture) and the tested format 21 (A8R8G8B8).
      EXPECT_GE(Logged("IDirect3D9_CheckDeviceFormat", "0|1|22|0x80000|3|21"), 1u);
    }
  }
}

TEST(DisplayNames, ShaderModelsAndResetResults) {
  const char* results[] = {"RESET_OK", "RESET_DEVICE_NOT_CREATED", "RESET_CUSTOM_LOST_FAILED",
                           "RESET_CUSTOM_RESET_FAILED", "RESET_DEVICE_RESET_FAILED", "RESET_RENDER_TARGET_FAILED",
                           "RESET_UNKNOWN"};
  // Index 6 is the first past the named results; like -1 it must give the unknown name and not
  // read outside the table.
  for (Int i = 0; i < 7; i++) EXPECT_STREQ(ResetResultName(i), results[i]);
  EXPECT_STREQ(ResetResultName(-1), "RESET_UNKNOWN");
  // Relies on the display not being created at this point, so that no shader model has been
  // chosen.
  EXPECT_EQ(D.shaderModelName(), Str8("Unknown")); // before creation
}

// A display test runs on a display without the areas' hooks and leaves them
// as the linked areas registered them: tests after it in the same program
// (the renderer's targets, the fonts) need them again.
TEST(DisplayFixtureHooks, ATestLeavesTheAreasHooksAsItFoundThem) {
  const DisplayHooks before = GraphicsDisplayHooks;
  // If no hook were registered to begin with, the comparisons at the end would hold even for a
  // fixture that simply cleared them all.
  ASSERT_NE(before.rtCreate, nullptr); // the renderer, linked into this program, registered it
  // A fixture is run by hand inside this test, so the hooks can be looked at before, during and
  // after its life. TestBody is pure virtual in Google Test and needs a body before the struct can
  // be created.
  struct OneTest : MVTest::DisplayFixture {
    void TestBody() override {}
    void run() {
      SetUp();
      EXPECT_EQ(GraphicsDisplayHooks.rtCreate, nullptr);
      Create();
      TearDown();
    }
  } test;
  test.run();
  // Comparing the whole structure covers each hook, including any added later, without naming
  // them.
  EXPECT_EQ(std::memcmp(&GraphicsDisplayHooks, &before, sizeof(before)), 0);
  EXPECT_EQ(GraphicsDisplayHooks.rtCreate, before.rtCreate);
}
} // namespace
