// The effect groups: loaded through the shader cache once, on first use,
// their handles by the name grammar, the water group's shader model 2 rule,
// optional groups leaving nulls, and a missing file or required technique
// ending the program (or, with the cache's no-exit mode, a retry next time).
#include <gtest/gtest.h>

#include <string>

#include "base/app.h"
#include "file/data_path.h"
#include "graphics/effect_groups.h"
#include "graphics/main_shader.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace effect_groups_test {
namespace D9 = Platform::D3D9;

// Writes engine shader files into a temporary folder, loads the effect groups from them and
// compares the resolved technique and parameter handles with the expected names. The fixture
// points the data path at that folder; a test writes the files it needs, some with entries left
// out, and then calls load, which goes through the shared Shaders cache. A file must be written
// after the display exists, because its shader model is taken from there. Groups, cache, data path
// and device capabilities are all global, so TearDown puts each of them back.
std::string Name(const ShaderTech* t) { return t ? std::string(t->name()) : std::string("null"); }

// Turns a literal message into a pattern for EXPECT_EXIT, which treats its text as a regular
// expression. Special characters get a backslash, so CL[0] becomes CL\[0\] and is not read as a
// character set. The leading ": " and the final newline make the message match up to the end of
// its line.
std::string GroupExitLine(const std::string& text) {
  std::string r = ": ";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r + "\n";
}

class EffectGroupsTest : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
  }
  void TearDown() override {
    // One test switches the cache to its no-exit mode, so the exiting mode is set again here.
    Shaders.mode(CACHE_EXIT);
    MainShader.del(); // the cache and the groups
    MVTest::ClearShaderMaps();
    DataPath(saved);
    GraphicsState::TearDown();
    // Comes after the base TearDown, so the default capabilities apply to the next display and not
    // to the one being torn down.
    D9::Harness::SetCaps(D9::Harness::DefaultCaps());
  }
  void Write(const std::string& group, EngineShaderOptions o = {}) {
    // The options are a copy, so the caller's model stays as it was. The file is written for the
    // model the display runs at.
    o.model = D.shaderModel();
    std::string error;
    // A failed ASSERT leaves this helper but not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(EngineShaderWrite(dir.path(), o.model, group, EngineGroupText(group, o), error)) << error;
  }
  void WriteAll() {
    for (const char* g : EngineGroupFiles) Write(g);
  }

  MVTest::TempDir dir;
  Str             saved;
};

TEST_F(EffectGroupsTest, HandlesFollowTheNameGrammar) {
  WriteAll();
  ASSERT_TRUE(AmbientOcclusionFx.load());
  ASSERT_TRUE(LayeredCloudsFx.load());
  ASSERT_TRUE(VolumetricCloudsFx.load());
  ASSERT_TRUE(VolumetricLightsFx.load());
  ASSERT_TRUE(HdrFx.load());
  ASSERT_TRUE(MotionBlurFx.load());
  ASSERT_TRUE(DepthOfFieldFx.load());
  ASSERT_TRUE(WaterFx.load());
  // The indices spell the name: AO[2][1][1] is "AO", then 2, then J and N for the two set flags,
  // while AO[0][0][1] is "AO0N". The text "null" stands for an empty handle, as for Clouds with
  // index 0.
  struct Row {
    const ShaderTech* tech;
    const char*       name;
  } rows[] = {
      {AmbientOcclusionFx.AO[2][1][1], "AO2JN"},   {AmbientOcclusionFx.AO[0][0][1], "AO0N"},
      {AmbientOcclusionFx.AOBlur[2], "AOBlur2"},   {LayeredCloudsFx.Clouds[4][1][0], "Clouds4B"},
      {LayeredCloudsFx.Clouds[1][0][1], "Clouds1M"}, {LayeredCloudsFx.Clouds[0][0][0], "null"},
      {VolumetricLightsFx.VolDir[6][1], "VolDir6C"}, {VolumetricLightsFx.VolCone, "VolCone"},
      {VolumetricLightsFx.VolumetricA, "VolumetricA"}, {HdrFx.HdrDS0[1][0], "HdrDS0C"},
      {HdrFx.HdrDS0[1][1], "HdrDS0CW"},            {HdrFx.HdrUpdate, "HdrUpdate"},
      {MotionBlurFx.MtnExplosion, "MtnExplosion"}, {MotionBlurFx.MBlurConvert[1][1], "MBlurConvertHC"},
      {MotionBlurFx.Overlap[1][1], "OverlapYH"},   {MotionBlurFx.Overlap[0][0], "OverlapX"},
      {MotionBlurFx.LeakRemove[0][1], "LeakRemoveC"}, {MotionBlurFx.MBlur[1][0][1], "MBlurHD"},
      // The outer index adds "C", the inner "H", "H" first in the name.
      {DepthOfFieldFx.DofDS[0][0], "DofDS"},       {DepthOfFieldFx.DofDS[0][1], "DofDSH"},
      {DepthOfFieldFx.DofDS[1][0], "DofDSC"},      {DepthOfFieldFx.DofDS[1][1], "DofDSHC"},
      {DepthOfFieldFx.DofBYH, "DofBYH"},           {WaterFx.Ocean, "Ocean"},
      {WaterFx.OceanL[4][1], "OceanL4S"},          {WaterFx.LakeL[0][0], "LakeL0"},
      {WaterFx.RiverL[6][1], "RiverL6S"},          {WaterFx.Apply[1][0], "ApplyR"},
      {WaterFx.Apply[1][1], "ApplyRM"},            {WaterFx.Under[1], "UnderR"},
  };
  for (const Row& r : rows) EXPECT_EQ(Name(r.tech), r.name);
  EXPECT_EQ(AmbientOcclusionFx.NrmSize, FindShaderParam("NrmSize"));
  EXPECT_EQ(AmbientOcclusionFx.PixMul, FindShaderParam("PixMul"));
  // Each element of the array is a parameter of its own, found as "CL[0]" to "CL[3]".
  for (Int i = 0; i < 4; i++) EXPECT_EQ(LayeredCloudsFx.CL[i], FindShaderParam((Str8("CL[") + I32(i) + "]")()));
  // Two nulls would also pass the comparison above, so this shows that the lookup really found
  // something.
  EXPECT_NE(LayeredCloudsFx.CL[3], nullptr);
  EXPECT_EQ(VolumetricLightsFx.Light_point_range, FindShaderParam("Light_point_range"));
  EXPECT_EQ(HdrFx.shader, Shaders.find(u"Hdr"));
}

TEST_F(EffectGroupsTest, LoadingAgainTouchesNothing) {
  WriteAll();
  ASSERT_TRUE(HdrFx.load());
  const Int    cached = Shaders.elms();
  Shader*      shader = HdrFx.shader;
  // A local technique whose address no lookup can return. If the second load resolved the names
  // again, it would overwrite this pointer and the check below would fail.
  ShaderTech   marker;
  HdrFx.Hdr = &marker; // a resolved handle, changed by hand
  EXPECT_TRUE(HdrFx.load());
  EXPECT_EQ(HdrFx.Hdr, &marker);
  EXPECT_EQ(HdrFx.shader, shader);
  EXPECT_EQ(Shaders.elms(), cached);
}

TEST_F(EffectGroupsTest, UnderShaderModel2TheWaterIsALakeWithoutLights) {
  // The shader model follows the capabilities when the display is created, so the display is
  // deleted, the capabilities lowered and the display made again.
  D.del();
  D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
  caps.PixelShaderVersion = D9::D3DPS_VERSION(2, 0);
  D9::Harness::SetCaps(caps);
  D.create();
  // Write takes the model from the display, so going on with another model would test the wrong
  // file.
  ASSERT_EQ(D.shaderModel(), SM_2);
  EngineShaderOptions o;
  o.omit = {"Ocean"}; // not asked for
  Write("Water", o);
  ASSERT_TRUE(WaterFx.load());
  EXPECT_EQ(Name(WaterFx.Ocean), "Lake");
  EXPECT_EQ(WaterFx.Ocean, WaterFx.Lake);
  // Every light index falls back to entry 0, and the S variant is kept: OceanL[5][1] is "LakeL0S".
  // Rivers keep their own technique, also at 0.
  for (Int n = 0; n < 7; n++) {
    EXPECT_EQ(Name(WaterFx.OceanL[n][0]), "LakeL0");
    EXPECT_EQ(Name(WaterFx.OceanL[n][1]), "LakeL0S");
    EXPECT_EQ(Name(WaterFx.LakeL[n][1]), "LakeL0S");
    EXPECT_EQ(Name(WaterFx.RiverL[n][0]), "RiverL0");
  }
}

TEST_F(EffectGroupsTest, OptionalGroupsKeepNullsForWhatTheFileLacks) {
  EngineShaderOptions o;
  o.omit = {"MBlurHCD", "MtnExplosion"};
  Write("Motion Blur", o);
  // The set is replaced, not added to, so each file lacks just its own entries.
  o.omit = {"DofDSHC"};
  Write("Depth of Field", o);
  o.omit = {"ApplyRM"};
  Write("Water", o);
  ASSERT_TRUE(MotionBlurFx.load());
  ASSERT_TRUE(DepthOfFieldFx.load());
  ASSERT_TRUE(WaterFx.load());
  EXPECT_EQ(MotionBlurFx.MBlur[1][1][1], nullptr);
  EXPECT_EQ(MotionBlurFx.MtnExplosion, nullptr);
  // The neighbour that differs by one flag is still resolved, so a missing technique empties its
  // own slot and not the whole array.
  EXPECT_EQ(Name(MotionBlurFx.MBlur[1][1][0]), "MBlurHC");
  EXPECT_EQ(DepthOfFieldFx.DofDS[1][1], nullptr);
  EXPECT_EQ(WaterFx.Apply[1][1], nullptr);
  EXPECT_EQ(Name(WaterFx.Apply[0][1]), "ApplyM");
}

TEST_F(EffectGroupsTest, WithoutTheCachesExitAMissingFileIsTriedAgain) {
  // In this mode a failed load returns false instead of ending the program, so the test can go on
  // and try again.
  Shaders.mode(CACHE_NULL);
  EXPECT_FALSE(HdrFx.load());
  EXPECT_EQ(HdrFx.shader, nullptr);
  EXPECT_EQ(HdrFx.Hdr, nullptr);
  Write("Hdr");
  Shaders.del(); // the cache remembers nothing of the failed name
  EXPECT_TRUE(HdrFx.load());
  EXPECT_EQ(Name(HdrFx.Hdr), "Hdr");
}

TEST_F(EffectGroupsTest, AMissingFileOrRequiredEntryEndsTheProgram) {
  // Runs before any file is written, so the group file itself is missing. The statement runs in a
  // child process, whose exit does not end the test.
  EXPECT_EXIT(HdrFx.load(), testing::ExitedWithCode(255), GroupExitLine("Can't load \"Hdr\""));
  // The common tail of the technique messages; it starts with the quote that closes the group's
  // file name.
  const std::string out = "\".\nTechnique not found in shader.";
  struct Row {
    const char*           group;
    // Where two entries are left out, the message must name the one that load asks for first:
    // "AO3JN" before "AO0", "LakeL0" before "RiverL6S".
    std::set<std::string> omit;
    std::string           message;
  } rows[] = {
      {"Ambient Occlusion", {"AO3JN", "AO0"}, "Error accessing ShaderTech \"AO3JN\" in Shader \"Ambient Occlusion" + out},
      {"Ambient Occlusion", {"PixMul"}, "Shader Param \"PixMul\" not found."},
      {"Layered Clouds", {"CL"}, "Shader Param \"CL[0]\" not found."},
      {"Volumetric Lights", {"VolDir6C", "VolPnt"}, "Error accessing ShaderTech \"VolDir6C\" in Shader \"Volumetric Lights" + out},
      {"Hdr", {"HdrUpdate"}, "Error accessing ShaderTech \"HdrUpdate\" in Shader \"Hdr" + out},
      {"Water", {"Ocean"}, "Error accessing ShaderTech \"Ocean\" in Shader \"Water" + out},
      {"Water", {"RiverL6S", "LakeL0"}, "Error accessing ShaderTech \"LakeL0\" in Shader \"Water" + out},
  };
  for (const Row& r : rows) {
    EngineShaderOptions o;
    o.omit = r.omit;
    Write(r.group, o);
    auto load = [&] {
      // Copied into a string so that == compares the text and not the pointers.
      std::string g = r.group;
      if (g == "Ambient Occlusion") AmbientOcclusionFx.load();
      else if (g == "Layered Clouds") LayeredCloudsFx.load();
      else if (g == "Volumetric Lights") VolumetricLightsFx.load();
      else if (g == "Hdr") HdrFx.load();
      else WaterFx.load();
    };
    // Each load happens in a child process, so the groups stay unloaded here and the next row,
    // even for the same group, starts afresh with its own file.
    EXPECT_EXIT(load(), testing::ExitedWithCode(255), GroupExitLine(r.message)) << r.message;
  }
}
} // namespace effect_groups_test
