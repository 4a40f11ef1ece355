// The render settings: clamps and defaults, the shader constants they send
// once the device exists, the technique choice they start, the settings that
// reset the device with the way back on failure, the bend time and the
// level-of-detail factors.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "graphics/camera.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

class DisplaySettingsTest : public MVTest::DisplayFixture {};

// A NaN fails every ordered comparison, so a clamp written carelessly would let it through or take
// it to the wrong end.
const Flt SettingsNaN = std::numeric_limits<Flt>::quiet_NaN();
// The names the hooks write as they run, in order. It is at namespace scope because those lambdas
// capture nothing.
std::vector<std::string> SettingsWalk;

// SetUp has just rebuilt D and no device exists, so these are the constructor's values, neither
// left over from another test nor adjusted to a device.
TEST_F(DisplaySettingsTest, DefaultsOfTheSettings) {
  EXPECT_EQ(D.texFilter(), 8);
  EXPECT_TRUE(D.texMipFilter());
  EXPECT_EQ(D.texDetail(), TEX_USE_MULTI);
  EXPECT_EQ(D.bumpMode(), BUMP_PARALLAX);
  EXPECT_EQ(D.tesselationDensity(), 60.0f);
  EXPECT_EQ(D.fontSharpness(), 0.75f);
  EXPECT_EQ(D.grassRange(), 50.0f);
  // Kept as the square of the range, 50 * 50, and so it has to follow whenever the range changes.
  EXPECT_EQ(D.grassRangeSqr(), 2500.0f);
  EXPECT_EQ(D.furStaticVelScale(), -0.75f);
  EXPECT_EQ(D.lodFactorShadow(), 2.0f);
  EXPECT_EQ(D.shadowMode(), SHADOW_MAP);
  EXPECT_EQ(D.shadowMapNum(), 6);
  EXPECT_EQ(D.shadowMapSize(), 1024);
  EXPECT_EQ(D.ambientSoft(), 1);
  EXPECT_FLOAT_EQ(D.ambientColor().y, 0.4f);
  EXPECT_FLOAT_EQ(D.ambientContrast(), 1.2f);
  EXPECT_FLOAT_EQ(D.ambientScale(), 2.5f);
  EXPECT_EQ(D.bloomBlurs(), 2);
  EXPECT_FLOAT_EQ(D.hdrExposure(), 0.75f);
  EXPECT_FLOAT_EQ(D.hdrSpeed(), 6.5f);
  EXPECT_FLOAT_EQ(D.motionScale(), 0.04f);
  EXPECT_EQ(D.motionLeaks(), 2);
  EXPECT_EQ(D.dofRange(), 30.0f);
  EXPECT_EQ(D.cloudsMapSize(), 80);
  EXPECT_FALSE(D.full());
  EXPECT_FALSE(D.sync());
  EXPECT_FALSE(D.hpRt());
  EXPECT_EQ(D.scale(), 1.0f);
}

TEST_F(DisplaySettingsTest, NumbersAreClampedNaNToTheLowerBound) {
  // Each lambda stores a value and reads it straight back, which gives all rows one function type.
  // Some lower bounds are above zero, such as 0.01 for ambientRange, and a NaN has to land there
  // and not on 0. ambientPower is read through ambientColor to show that it fills the channels.
  struct Row { const char* name; Flt (*set)(Flt); Flt in, stored; } rows[] = {
      {"tesselationDensity", [](Flt v) { return D.tesselationDensity(v).tesselationDensity(); }, 0, 0.0002f},
      {"grassRange", [](Flt v) { return D.grassRange(v).grassRange(); }, SettingsNaN, 0},
      {"grassDensity", [](Flt v) { return D.grassDensity(v).grassDensity(); }, 2, 1},
      {"grassDensity", [](Flt v) { return D.grassDensity(v).grassDensity(); }, SettingsNaN, 0},
      {"shadowFrac", [](Flt v) { return D.shadowFrac(v).shadowFrac(); }, 1.5f, 1},
      {"shadowFade", [](Flt v) { return D.shadowFade(v).shadowFade(); }, -0.5f, 0},
      {"shadowMapSizeLocal", [](Flt v) { return D.shadowMapSizeLocal(v).shadowMapSizeLocal(); }, 2, 1},
      {"shadowMapSizeCone", [](Flt v) { return D.shadowMapSizeCone(v).shadowMapSizeCone(); }, 3, 2},
      {"shadowMapSizeCone", [](Flt v) { return D.shadowMapSizeCone(v).shadowMapSizeCone(); }, 1.5f, 1.5f},
      {"ambientContrast", [](Flt v) { return D.ambientContrast(v).ambientContrast(); }, -1, 0},
      {"ambientRange", [](Flt v) { return D.ambientRange(v).ambientRange(); }, 0.01f, 0.01f},
      {"ambientRange", [](Flt v) { return D.ambientRange(v).ambientRange(); }, 0, 0.01f},
      {"ambientRange", [](Flt v) { return D.ambientRange(v).ambientRange(); }, SettingsNaN, 0.01f},
      {"ambientRange", [](Flt v) { return D.ambientRange(v).ambientRange(); }, 0.02f, 0.02f},
      {"ambientScale", [](Flt v) { return D.ambientScale(v).ambientScale(); }, 0.05f, 0.05f},
      {"ambientScale", [](Flt v) { return D.ambientScale(v).ambientScale(); }, 0, 0.05f},
      {"ambientBias", [](Flt v) { return D.ambientBias(v).ambientBias(); }, 2, 1},
      {"ambientPower", [](Flt v) { return D.ambientPower(v).ambientColor().z; }, 0.7f, 0.7f},
      {"ambientPower", [](Flt v) { return D.ambientPower(v).ambientColor().x; }, SettingsNaN, 0},
      {"bloomOriginal", [](Flt v) { return D.bloomOriginal(v).bloomOriginal(); }, -1, 0},
      {"bloomScale", [](Flt v) { return D.bloomScale(v).bloomScale(); }, -1, 0},
      {"bloomCut", [](Flt v) { return D.bloomCut(v).bloomCut(); }, SettingsNaN, 0},
      {"bloomContrast", [](Flt v) { return D.bloomContrast(v).bloomContrast(); }, -1, 0},
      {"hdrExposure", [](Flt v) { return D.hdrExposure(v).hdrExposure(); }, -1, 0},
      {"hdrContrast", [](Flt v) { return D.hdrContrast(v).hdrContrast(); }, 0, 0.000035f},
      {"hdrMaxDark", [](Flt v) { return D.hdrMaxDark(v).hdrMaxDark(); }, -1, 0},
      {"hdrMaxBright", [](Flt v) { return D.hdrMaxBright(v).hdrMaxBright(); }, SettingsNaN, 0},
      {"hdrSpeed", [](Flt v) { return D.hdrSpeed(v).hdrSpeed(); }, 0.5f, 1},
      {"hdrSpeed", [](Flt v) { return D.hdrSpeed(v).hdrSpeed(); }, 2, 2},
      {"motionScale", [](Flt v) { return D.motionScale(v).motionScale(); }, -1, 0},
      {"dofPower", [](Flt v) { return D.dofPower(v).dofPower(); }, 2, 1},
      {"dofZ", [](Flt v) { return D.dofZ(v).dofZ(); }, -1, 0},
      {"dofRange", [](Flt v) { return D.dofRange(v).dofRange(); }, 0, 0},
      {"volMax", [](Flt v) { return D.volMax(v).volMax(); }, -1, 0},
      {"edgeSoftenPower", [](Flt v) { return D.edgeSoftenPower(v).edgeSoftenPower(); }, SettingsNaN, 0},
      {"lodFactor", [](Flt v) { return D.lodFactor(v).lodFactor(); }, -1, 0},
      {"lodFactorMirror", [](Flt v) { return D.lodFactorMirror(v).lodFactorMirror(); }, SettingsNaN, 0},
  };
  // Compared exactly, because a clamped value has to be the bound itself and not something close
  // to it.
  for (const Row& r : rows) EXPECT_EQ(r.set(r.in), r.stored) << r.name << " " << r.in;
  EXPECT_FLOAT_EQ(D.ambientPower(0.7f).ambientPower(), 0.7f);
  // A colour with unequal channels still gives one power, here 0.6 and not the largest channel's
  // 0.9.
  D.ambientColor(Vec(0.3f, 0.6f, 0.9f));
  EXPECT_FLOAT_EQ(D.ambientPower(), 0.6f);
  // The channels are clamped one by one: -1 becomes 0, 2 becomes 1 and the NaN becomes 0.
  D.ambientColor(Vec(-1, 2, SettingsNaN));
  EXPECT_EQ(D.ambientColor(), Vec(0, 1, 0));
}

TEST_F(DisplaySettingsTest, CountsAndKindsAreClampedFromAbove) {
  // The casts bring bytes and enumerations into one table. A number past the last enumerator must
  // become the last one, so that no unknown kind is stored. The counts of shadow maps and blurs
  // also have a lower bound: 0 becomes 1. No device exists yet, so its limits play no part here.
  struct Row { const char* name; Int (*set)(Int); Int in, stored; } rows[] = {
      {"shadowMapNum", [](Int v) { return Int(D.shadowMapNum(Byte(v)).shadowMapNum()); }, 0, 1},
      {"shadowMapNum", [](Int v) { return Int(D.shadowMapNum(Byte(v)).shadowMapNum()); }, 9, 6},
      {"bloomBlurs", [](Int v) { return Int(D.bloomBlurs(Byte(v)).bloomBlurs()); }, 0, 1},
      {"bloomBlurs", [](Int v) { return Int(D.bloomBlurs(Byte(v)).bloomBlurs()); }, 5, 4},
      {"dofBlurs", [](Int v) { return Int(D.dofBlurs(Byte(v)).dofBlurs()); }, 0, 1},
      {"texLod", [](Int v) { return Int(D.texLod(Byte(v)).texLod()); }, 20, 16},
      {"shadowSoft", [](Int v) { return Int(D.shadowSoft(Byte(v)).shadowSoft()); }, 3, 2},
      {"ambientSoft", [](Int v) { return Int(D.ambientSoft(Byte(v)).ambientSoft()); }, 9, 3},
      {"motionLeaks", [](Int v) { return Int(D.motionLeaks(Byte(v)).motionLeaks()); }, 4, 3},
      {"superSample", [](Int v) { return Int(D.superSample(Byte(v)).superSample()); }, 9, 5},
      {"texDetail", [](Int v) { return Int(D.texDetail(TEXTURE_USAGE(v)).texDetail()); }, 5, 2},
      {"texReflection", [](Int v) { return Int(D.texReflection(TEXTURE_USAGE(v)).texReflection()); }, 3, 2},
      {"bumpMode", [](Int v) { return Int(D.bumpMode(BUMP_MODE(v)).bumpMode()); }, 4, 3},
      {"shadowMode", [](Int v) { return Int(D.shadowMode(SHADOW_MODE(v)).shadowMode()); }, 3, 2},
      {"ambientMode", [](Int v) { return Int(D.ambientMode(AMBIENT_MODE(v)).ambientMode()); }, 9, 4},
      {"motionMode", [](Int v) { return Int(D.motionMode(MOTION_MODE(v)).motionMode()); }, 3, 2},
      {"dofMode", [](Int v) { return Int(D.dofMode(DOF_MODE(v)).dofMode()); }, 3, 2},
      {"edgeDetect", [](Int v) { return Int(D.edgeDetect(EDGE_DETECT_MODE(v)).edgeDetect()); }, 3, 2},
      {"edgeSoftenMode", [](Int v) { return Int(D.edgeSoftenMode(EDGE_SOFTEN_MODE(v)).edgeSoftenMode()); }, 5, 4},
      {"aspectMode", [](Int v) { return Int(D.aspectMode(ASPECT_MODE(v)).aspectMode()); }, 3, 2},
  };
  for (const Row& r : rows) EXPECT_EQ(r.set(r.in), r.stored) << r.name << " " << r.in;
}

TEST_F(DisplaySettingsTest, ShaderConstantsAreSentByNameOnceTheDeviceExists) {
  // Registers the names and installs the finder. The display looks its constants up through that
  // finder, so a name left out here would simply not be sent.
  Constants({"TesselationDensity", "GrassRangeSqr", "AmbColor", "AmbContrast", "AmbRange", "AmbScale", "AmbBias",
             "BloomOriginal", "BloomScale", "BloomCut", "BloomContrast", "HdrExposure", "HdrContrast", "HdrMaxDark",
             "HdrMaxBright", "MotionScale_2", "DofPower", "DofZ", "DofRange"});
  // Before creation the values are kept in D alone, and the constant's changed flag shows that
  // nothing was written.
  D.bloomContrast(3).dofZ(4);
  EXPECT_FALSE(Constant("BloomContrast").changed); // stored only
  Create();
  // Some constants differ from the setting. grassRange 3 is sent squared, as 9, and motionScale
  // 0.1 halved, as 0.05. BloomCut is the cut times the scale: 0.5 * 0.3 = 0.15, then 0.5 * 0.6 =
  // 0.3, so the bloomCut row relies on the scale set by the rows before it. hdrContrast is sent as
  // a reciprocal, which its lower bound keeps finite. dofRange may be stored as 0 but is sent as
  // 0.000035.
  struct Row { const char* name; void (*set)(); const char* constant; Vec4 value; } rows[] = {
      {"tesselationDensity", [] { D.tesselationDensity(100); }, "TesselationDensity", Vec4(100, 0, 0, 0)},
      {"grassRange", [] { D.grassRange(3); }, "GrassRangeSqr", Vec4(9, 0, 0, 0)},
      {"ambientColor", [] { D.ambientColor(Vec(0.25f, 0.5f, 2)); }, "AmbColor", Vec4(0.25f, 0.5f, 1, 1)},
      {"ambientContrast", [] { D.ambientContrast(2); }, "AmbContrast", Vec4(2, 0, 0, 0)},
      {"ambientRange", [] { D.ambientRange(0); }, "AmbRange", Vec4(0.01f, 0, 0, 0)},
      {"ambientScale", [] { D.ambientScale(3); }, "AmbScale", Vec4(3, 0, 0, 0)},
      {"ambientBias", [] { D.ambientBias(0.5f); }, "AmbBias", Vec4(0.5f, 0, 0, 0)},
      {"bloomOriginal", [] { D.bloomOriginal(2); }, "BloomOriginal", Vec4(2, 0, 0, 0)},
      {"bloomScale", [] { D.bloomScale(0.5f); }, "BloomScale", Vec4(0.5f, 0, 0, 0)},
      {"bloomScale", [] { D.bloomScale(0.5f); }, "BloomCut", Vec4(0.15f, 0, 0, 0)},
      {"bloomCut", [] { D.bloomCut(0.6f); }, "BloomCut", Vec4(0.3f, 0, 0, 0)},
      {"bloomContrast", [] { D.bloomContrast(2); }, "BloomContrast", Vec4(2, -0.5f, 0, 0)},
      {"hdrExposure", [] { D.hdrExposure(1); }, "HdrExposure", Vec4(1, 0, 0, 0)},
      {"hdrContrast", [] { D.hdrContrast(0); }, "HdrContrast", Vec4(1 / 0.000035f, 0, 0, 0)},
      {"hdrMaxDark", [] { D.hdrMaxDark(0.2f); }, "HdrMaxDark", Vec4(0.2f, 0, 0, 0)},
      {"hdrMaxBright", [] { D.hdrMaxBright(3); }, "HdrMaxBright", Vec4(3, 0, 0, 0)},
      {"motionScale", [] { D.motionScale(0.1f); }, "MotionScale_2", Vec4(0.05f, 0, 0, 0)},
      {"dofPower", [] { D.dofPower(0.5f); }, "DofPower", Vec4(0.5f, 0, 0, 0)},
      {"dofZ", [] { D.dofZ(2); }, "DofZ", Vec4(2, 0, 0, 0)},
      {"dofRange", [] { D.dofRange(0); }, "DofRange", Vec4(0.000035f, 0, 0, 0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Clears the flags that creation and earlier rows raised, so a raised one below comes from
    // this setter.
    ClearChanged();
    r.set();
    const MVTest::DisplayTestConstant& c = Constant(r.constant);
    EXPECT_TRUE(c.changed);
    // Reads the four floats of the vector in a row from x, so the components a setting does not
    // use are checked to be 0 as well.
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(c.data[i], (&r.value.x)[i]) << i;
  }
  // While the forward renderer adds its lights the ambient colour's w is 0.
  Renderer.forwardLightsAdding = true;
  // The colour is sent again with the new flag taken into account: w was 1 in the table above and
  // has to be 0 here.
  D.ambientPower(0.5f);
  EXPECT_EQ(Constant("AmbColor").data[3], 0.0f);
  Renderer.forwardLightsAdding = false;
  // Without a shader holding the constant nothing is sent, and nothing fails.
  ShaderParamFinder = null;
  D.bloomContrast(1).hdrContrast(1).ambientPower(1);
  // Still the 2 that the table sent, although the setting itself is now 1: the setter stored its
  // value and skipped the missing constant.
  EXPECT_EQ(Constant("BloomContrast").data[0], 2.0f);
}

TEST_F(DisplaySettingsTest, TechniqueSettingsChooseAgainWhenTheyChange) {
  SettingsWalk.clear();
  DisplayHooks& h = GraphicsDisplayHooks;
  // Records whether a material is named during the walk, which tells a reset for one edited
  // material from a general one.
  h.meshesSetShader = [] { SettingsWalk.push_back(D.shaderResetMaterial() ? "meshes with material" : "meshes"); };
  h.clothSetShader = [] { SettingsWalk.push_back("cloth"); };
  h.softBodiesSetShader = [] { SettingsWalk.push_back("soft bodies"); };
  h.worldSetShader = [] { SettingsWalk.push_back("world"); };
  D.shaderResetFunc = [] { SettingsWalk.push_back("shaderResetFunc"); };
  // Also makes false the current value, which the repeated call after creation relies on.
  D.texMacro(false); // before the device: stored only
  EXPECT_TRUE(SettingsWalk.empty());
  Create();
  // Choosing techniques again walks the meshes, cloth, soft bodies and world, so setting a value
  // that is already in force must not start it.
  D.texDetail(TEX_USE_MULTI).texMacro(false).bumpMode(BUMP_PARALLAX); // their current values
  EXPECT_TRUE(SettingsWalk.empty());
  D.texDetail(TEX_USE_SINGLE);
  // One change gives one walk in this order, and the program's callback comes last, when the
  // display's own objects have their new techniques.
  EXPECT_EQ(SettingsWalk, (std::vector<std::string>{"meshes", "cloth", "soft bodies", "world", "shaderResetFunc"}));
  // Each value differs from the one in force, as an equal one would start no walk. texMacro, for
  // example, was set to false above.
  struct Row { const char* name; void (*set)(); } rows[] = {
      {"texMacro", [] { D.texMacro(true); }},
      {"texReflection", [] { D.texReflection(TEX_USE_NEVER); }},
      {"bumpMode", [] { D.bumpMode(BUMP_RELIEF); }},
      {"bendLeafs", [] { D.bendLeafs(false); }},
      {"tesselationHeightmap", [] { D.tesselationHeightmap(true); }},
  };
  for (const Row& r : rows) {
    SettingsWalk.clear();
    r.set();
    // Four hooks and the callback make five entries; ten would mean that the setting walked twice.
    EXPECT_EQ(SettingsWalk.size(), 5u) << r.name;
  }
  SettingsWalk.clear();
  D.tesselation(true).dither(false).texFilter(2); // settings without techniques
  EXPECT_TRUE(SettingsWalk.empty());
  // Serves as a pointer that is not null. The hook only tests it, so it need not point to a real
  // material.
  static const Material* edited = reinterpret_cast<const Material*>(&SettingsWalk);
  D.resetShaders(edited);
  EXPECT_EQ(SettingsWalk.front(), "meshes with material");
  // The material is named for the length of the walk and dropped afterwards, or the next general
  // reset would be taken for one of that material.
  EXPECT_EQ(D.shaderResetMaterial(), nullptr);
}

TEST_F(DisplaySettingsTest, SettingsNeedingNewTargetsResetAndGoBackWhenThatFails) {
  Create();
  EXPECT_TRUE(PW::GetForegroundWindow() == window); // in the foreground a failed reset is final
  // before is the default value, which has to come back after the refused reset. The getters
  // return Int so that sizes and a switch fit in one table.
  struct Row { const char* name; void (*set)(); Int (*get)(); Int before; } rows[] = {
      {"shadowMapSize", [] { D.shadowMapSize(2048); }, [] { return D.shadowMapSize(); }, 1024},
      {"cloudsMapSize", [] { D.cloudsMapSize(128); }, [] { return D.cloudsMapSize(); }, 80},
      {"hdr", [] { D.hdr(true); }, [] { return Int(D.hdr()); }, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Int resets = D9::Harness::Resets(D3D);
    // Refuses the first reset, with the new value, and lets through the second, with the old one.
    PW::FailNext("Reset");
    r.set();
    EXPECT_EQ(r.get(), r.before);
    // The harness counts the resets that worked, so two attempts add 1.
    EXPECT_EQ(D9::Harness::Resets(D3D), resets + 1); // the second reset, with the old value
    r.set();
    // The same request works once the device accepts it, so the earlier failure has not blocked
    // the setting.
    EXPECT_NE(r.get(), r.before);
    EXPECT_EQ(D9::Harness::Resets(D3D), resets + 2);
    r.set(); // unchanged: no reset
    EXPECT_EQ(D9::Harness::Resets(D3D), resets + 2);
  }
  // When the reset with the old value is refused too, there are no usable targets left and the
  // program ends.
  EXPECT_EXIT(
      {
        PW::FailNext("Reset", 2);
        D.shadowMapSize(4096);
      },
      testing::ExitedWithCode(255),
      "Can't set new display mode: RESET_DEVICE_RESET_FAILED\nCan't set old display mode: RESET_DEVICE_RESET_FAILED");
  // The callback refuses on every call, so the way back fails like the way there, and both
  // messages name the callback and not the device. It is set in the child process, which is why
  // sync(true) works below.
  EXPECT_EXIT(
      {
        D.lostFunc = [] { return false; };
        D.sync(true);
      },
      testing::ExitedWithCode(255),
      "Can't set new display mode: RESET_CUSTOM_LOST_FAILED\nCan't set old display mode: RESET_CUSTOM_LOST_FAILED");
  D.sync(true);
  // Waiting for the screen's refresh comes with a second back buffer, and both reach the device
  // through the reset.
  EXPECT_EQ(D9::Harness::PresentParameters(D3D).BackBufferCount, 2u);
  EXPECT_EQ(D9::Harness::PresentParameters(D3D).PresentationInterval, D9::D3DPRESENT_INTERVAL_ONE);
  D.sync(false);
  EXPECT_EQ(D9::Harness::PresentParameters(D3D).PresentationInterval, D9::D3DPRESENT_INTERVAL_IMMEDIATE);
}

TEST_F(DisplaySettingsTest, MultiAndSuperSamplingExcludeEachOther) {
  Create();
  D.multiSample(4); // the deferred renderer cannot multisample on shader model 3
  EXPECT_EQ(D.multiSample(), 0);
  // Both the reflections and the main renderer are put on forward before multisampling is asked
  // for again, since the deferred one refused it above.
  Renderer.waterReflectionType = RT_FORWARD;
  Renderer.type(RT_FORWARD);
  D.multiSample(8);
  EXPECT_EQ(D.multiSample(), 4); // the device's quality levels
  // The two kinds of sampling share the same targets, so choosing one has to set the other to 0.
  // The calls below check it in the other direction.
  D.superSample(2);
  EXPECT_EQ(D.superSample(), 2);
  EXPECT_EQ(D.multiSample(), 0);
  D.multiSample(2);
  EXPECT_EQ(D.superSample(), 0);
  EXPECT_EQ(D.multiSample(), 2);
  // The display comes from multisampling by 2, yet the failed change restores neither that nor the
  // new value.
  PW::FailNext("Reset");
  D.superSample(3); // the way back is to no sampling at all
  EXPECT_EQ(D.superSample(), 0);
  EXPECT_EQ(D.multiSample(), 0);
  // With no quality levels offered, the request for 2 has to end at 0 and not at a mode the device
  // cannot create.
  D9::Harness::SetMultiSampleQualityLevels(0);
  D.multiSample(2);
  EXPECT_EQ(D.multiSample(), 0); // refused by the device
}

TEST_F(DisplaySettingsTest, DeviceDependentLimits) {
  D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
  // Takes away one capability, render targets of different bit depths bound together, and leaves
  // the rest at the defaults, so the refusal below has a single cause.
  c.PrimitiveMiscCaps &= ~D9::D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS;
  // In place before Create, so that the display meets the reduced device from the start.
  D9::Harness::SetCaps(c);
  D.hpRt(true).shadowMode(SHADOW_MAP).texFilter(16);
  EXPECT_TRUE(D.hpRt()); // before the device: stored
  Create();
  // Switching off first makes the second call a real change, whatever creation did with the stored
  // value.
  D.hpRt(false).hpRt(true);
  EXPECT_FALSE(D.hpRt()); // render targets must share one bit depth
  // A mode that needs a shadow map falls back to none while no target exists, or drawing would use
  // an image that is not there.
  D.shadowMode(SHADOW_MAP_4);
  EXPECT_EQ(D.shadowMode(), SHADOW_NONE); // no shadow-map target
  // A small target made by hand stands for the one the renderer would hold. The assertion stops
  // the test if it cannot be made, as the next expectation would then prove nothing.
  ASSERT_TRUE(Renderer.shadowMap.createTry(64, 64, 1, IMAGE_D24X8, IMAGE_SHADOW_MAP, 1, false));
  D.shadowMode(SHADOW_MAP_4);
  EXPECT_EQ(D.shadowMode(), SHADOW_MAP_4);
  // The test made this target, so the test deletes it before TearDown counts the live objects.
  Renderer.shadowMap.del();
  D.texFilter(32);
  EXPECT_EQ(D.texFilter(), 16);
}

TEST_F(DisplaySettingsTest, TheTechniqueChoosersAreKeptUnderTheirLock) {
  // Static so that the chooser, which captures nothing, can count its calls.
  static int chosen;
  // A static keeps its value when the tests are repeated in one process, so it is set to zero here
  // and not only at its definition.
  chosen = 0;
  EXPECT_EQ(D.shaderFunc(), nullptr);
  D.setShaderFunc([](RENDER_MODE, Material**, UInt, Int, Bool) -> ShaderTech* {
     chosen++;
     return nullptr;
   })
      .setShaderForwardFunc([](Material**, UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
  ASSERT_NE(D.shaderFunc(), nullptr);
  // Called through the getter: the count of 1 shows that the function returned is the one that was
  // stored.
  D.shaderFunc()(RM_SOLID, nullptr, 1, 0, false);
  EXPECT_EQ(chosen, 1);
  EXPECT_NE(D.shaderForwardFunc(), nullptr);
  EXPECT_EQ(D.shaderBlendLightFunc(), nullptr);
  // Another thread can set a chooser while the frame holds the display lock.
  std::thread other([] { D.setShaderBlendLightFunc([](Material**, UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; }); });
  // This thread still holds the display lock, so a setter that asked for that lock would never
  // return and the join would hang.
  other.join();
  EXPECT_NE(D.shaderBlendLightFunc(), nullptr);
  EXPECT_TRUE(D.lock.owned());
}

TEST_F(DisplaySettingsTest, GrassBendsWithTheFrameTimeUnlessTheMiniMapIsDrawn) {
  Constants({"BendTime"});
  Time.create();
  // The clock is manual, so the frame time is exactly what the test advances: 10 ms before the
  // first update and 50 ms before the second.
  Platform::ClockAdvance(10000000);
  Time.update(); // the first frame has no delta
  Platform::ClockAdvance(50000000);
  Time.update();
  Flt d = Time.d();
  // With a delta of zero the sums below would hold even if the grass never moved.
  ASSERT_GT(d, 0.0f);
  // Two updates within one frame add the same delta twice, which shows that the bend time
  // accumulates and is not set to the frame's time.
  D.grassUpdate();
  D.grassUpdate();
  Flt t = 2 * d;
  EXPECT_FLOAT_EQ(D.bendTime(), t);
  const float* v = Constant("BendTime").data;
  // The four components run at their own speeds from their own offsets, so they do not move in
  // step. For t = 0.1 they are 0.26, 0.62, 0.84 and 1.21. No device was created here, so this
  // constant does not wait for one.
  EXPECT_FLOAT_EQ(v[0], 1.6f * t + 0.1f);
  EXPECT_FLOAT_EQ(v[1], 1.2f * t + 0.5f);
  EXPECT_FLOAT_EQ(v[2], 1.4f * t + 0.7f);
  EXPECT_FLOAT_EQ(v[3], 1.1f * t + 1.1f);
  // While this hook returns true the time stands still, and the update below must leave it at t.
  GraphicsDisplayHooks.grassStill = [] { return true; };
  D.grassUpdate();
  EXPECT_FLOAT_EQ(D.bendTime(), t);
}

TEST_F(DisplaySettingsTest, LevelOfDetailFactorsFollowTheSettingsTheViewAndThePass) {
  // The arguments are the general factor F = 2, the shadow factor S = 3 and the mirror factor M =
  // 0.5. The display keeps the squares of their products, which can be applied to squared
  // distances without a root.
  D.lod(2, 3, 0.5f);
  const Flt* f = D.lodFactors();
  EXPECT_FLOAT_EQ(f[0], 4);    // F²
  EXPECT_FLOAT_EQ(f[1], 1);    // (F·M)²
  EXPECT_FLOAT_EQ(f[2], 36);   // (F·S)²
  EXPECT_FLOAT_EQ(f[3], 9);    // (F·S·M)²
  // 75 degrees makes the field-of-view scale 1.
  EXPECT_NEAR(D.lodFovScale(), 1, 1e-5);
  EXPECT_NEAR(D.lodCurrent(), 4, 1e-4);
  // The pass picks one of the four factors: shadows bring in S and a mirror brings in M. The
  // field-of-view scale is still 1, so the plain squares come out.
  struct Row { Bool mirror; RENDER_MODE mode; Flt current; } rows[] = {
      {false, RM_SOLID, 4}, {true, RM_SOLID, 1}, {false, RM_SHADOW, 36}, {true, RM_SHADOW, 9}};
  for (const Row& r : rows) {
    Renderer.mirror(r.mirror).mode(r.mode);
    // lodCurrent is a stored choice, so it has to be chosen again after the renderer's mirror or
    // mode changes.
    D.lodSetCurrent();
    EXPECT_NEAR(D.lodCurrent(), r.current, 1e-3);
  }
  // Set before viewFov, which also renews the current factor. The last row left the one for
  // mirrored shadows, 9, and the distances below need the plain 4.
  Renderer.mirror(false).mode(RM_SIMPLE);
  D.viewFov(Flt(PI_2), FOV_Y); // 90 degrees: (pi/2 · 2.4/pi)² = 1.44
  EXPECT_NEAR(D.lodFovScale(), 1.44f, 1e-5);
  // The factors for the view are the settings' squares times the field-of-view scale: 36 * 1.44 =
  // 51.84.
  EXPECT_NEAR(D.lodFactorsView()[2], 36 * 1.44f, 1e-3);
  // A mesh of scale 2 at distance 10 from the camera.
  Camera().set(MatrixIdentity).set();
  Matrix m(2.0f);
  // The point at 5 lands at distance 10 under the scale of 2. The squared distance 100 is
  // multiplied by 4 * 1.44 and divided by the squared scale 4, which gives 144: a larger mesh
  // counts as nearer.
  EXPECT_NEAR(GetLodDist2(Vec(0, 0, 5), m), 4 * 1.44f / 4 * 100, 1e-2);
  D.viewFov(2, FOV_ORTHO_Y); // orthographic: (2 · 1.4)², no distance
  EXPECT_NEAR(D.lodFovScale(), 7.84f, 1e-4);
  // With no perspective the distance drops out and the scale of the mesh remains: 4 * 7.84 / 4 =
  // 7.84.
  EXPECT_NEAR(GetLodDist2(Vec(0, 0, 5), m), 4 * 7.84f / 4, 1e-3);
}
} // namespace
