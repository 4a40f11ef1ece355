// The Main shader: the folder by shader model, every handle resolved from a
// complete file (tables by their name grammar, the font pair by device,
// anti-aliasing only above shader model 2), the program's end naming the
// first missing entry, the render-target slots, the sampler presets, the
// drawing helpers, and del emptying the shader cache.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/app.h"
#include "file/data_path.h"
#include "graphics/effect_groups.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/world_hooks.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/win32/api_log.h"
#include "shader_fixture.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace main_shader_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// A null handle becomes the text "null", so tables can list empty entries beside named ones and
// compare both the same way.
std::string Name(const ShaderTech* t) { return t ? std::string(t->name()) : std::string("null"); }

// The message box line Exit prints for `text`, as a regular expression.
std::string ExitLine(const std::string& text) {
  // Characters with a meaning in regular expressions get a backslash, so brackets and dots in a
  // message match literally: "ShdStep[5]" turns into "ShdStep\[5\]".
  std::string r = ": ";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r + "\n";
}

// Gives each test an empty shader cache and a data path of its own in a temporary folder. The
// usual order in a test is Remake if another device is needed, then Write, then MainShader.load.
class MainShaderTest : public MVTest::GraphicsState {
 protected:
  // The cached shaders are dropped before the data path moves, so a load in the test reads the
  // files the test wrote and not an entry kept from an earlier one.
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
  }
  // Undoes what a test may have changed: the loaded shader, the cache, the data path, and the
  // adapter caps and App.flag set by Remake. Without the last two, a later test would create its
  // display on the wrong kind of device.
  void TearDown() override {
    MainShader.del();
    MVTest::ClearShaderMaps();
    DataPath(saved);
    GraphicsState::TearDown();
    D9::Harness::SetCaps(D9::Harness::DefaultCaps());
    App.flag = 0;
  }
  // The engine's files for the display's shader model, under the data path.
  void Write(EngineShaderOptions o = {}) {
    // The model is taken from the current display and replaces whatever the caller put in the
    // options. Remake therefore has to run before Write, or the files are made for the previous
    // display's model.
    o.model = D.shaderModel();
    std::string error;
    ASSERT_TRUE(EngineShadersWrite(dir.path(), o, error)) << error;
  }
  // The display made again on an adapter with that pixel shader version,
  // or on the null reference device when the hardware one fails.
  static void Remake(D9::DWORD pixel_shader, bool null_reference = false) {
    // The old display goes first, since new caps can only matter to a device created after them.
    D.del();
    D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
    caps.PixelShaderVersion = D9::D3DPS_VERSION(pixel_shader, 0);
    D9::Harness::SetCaps(caps);
    // The failure is armed just before create, so that it hits the device creation made there. The
    // flag must be set as well, because it is what allows the display to go on without a GPU.
    if (null_reference) {
      App.flag |= APP_ALLOW_NO_GPU;
      PW::FailNext("CreateDevice.1");
    }
    D.create();
  }

  MVTest::TempDir dir;
  Str             saved;
};

TEST_F(MainShaderTest, TheFolderFollowsTheShaderModel) {
  struct Row {
    D9::DWORD   ps;
    SHADER_MODEL model;
    const char* folder;
  } rows[] = {{3, SM_3, "Shader\\3\\"}, {2, SM_2, "Shader\\2\\"}};
  for (const Row& r : rows) {
    Remake(r.ps);
    ASSERT_EQ(D.shaderModel(), r.model);
    Write();
    ASSERT_TRUE(MainShader.load());
    EXPECT_EQ(std::string(Str8(MainShader.path)()), r.folder);
    EXPECT_NE(MainShader.shader(), nullptr);
    // Unloading and emptying the cache between rows makes the second pass load from its own folder
    // rather than find the first row's shader.
    MainShader.del();
    MVTest::ClearShaderMaps();
  }
}

TEST_F(MainShaderTest, EveryListedHandleIsResolvedByItsName) {
  Write();
  ASSERT_TRUE(MainShader.load());
  MainShaderClass& m = MainShader;
// The MV_MAIN lists call the macro given to them once per pair of member and name, so an entry
// added to a list is checked here without any change to the test.
#define CHECK_TECH(h, name) EXPECT_EQ(Name(m.h), name);
  MV_MAIN_TECHS(CHECK_TECH)
  MV_MAIN_TECHS_AFTER_FONT(CHECK_TECH)
  MV_MAIN_OPTIONAL_TECHS(CHECK_TECH)
  MV_MAIN_AA_TECHS(CHECK_TECH)
#undef CHECK_TECH
#define CHECK_PARAM(h, name) EXPECT_TRUE(m.h && m.h == FindShaderParam(name)) << name;
  MV_MAIN_PARAMS(CHECK_PARAM)
  MV_MAIN_SHADOW_PARAMS(CHECK_PARAM)
  MV_MAIN_LAST_PARAMS(CHECK_PARAM)
#undef CHECK_PARAM
#define CHECK_IMAGE(h, name) EXPECT_TRUE(m.h && m.h == FindShaderImage(name)) << name;
  MV_MAIN_IMAGES(CHECK_IMAGE)
#undef CHECK_IMAGE
  for (Int i = 0; i < 6; i++) {
    // The element names are built from the index, from "ShdStep[0]" up to "ShdStep[5]".
    EXPECT_EQ(m.ShdStep[i], FindShaderParam((Str8("ShdStep[") + I32(i) + "]")()));
    EXPECT_EQ(m.ShdMatrix6[i], FindShaderParam((Str8("ShdMatrix6[") + I32(i) + "]")()));
    // Two nulls would also compare equal, so the handle is checked on its own too.
    EXPECT_NE(m.ShdMatrix6[i], nullptr);
  }
  // Element views of the arrays: "Color[2]" is the third register of "Color".
  EXPECT_EQ(m.Color2->data, FindShaderParam("Color")->data + 32);
  // Byte-packed normals: (2, -1).
  EXPECT_EQ(reinterpret_cast<const Flt*>(m.VtxNrmMulAdd->data)[0], 2);
  EXPECT_EQ(reinterpret_cast<const Flt*>(m.VtxNrmMulAdd->data)[1], -1);
}

TEST_F(MainShaderTest, TablesAreNamedByTheirIndexes) {
  Write();
  ASSERT_TRUE(MainShader.load());
  MainShaderClass& m = MainShader;
  // In the light tables an index of 0 adds nothing to the name and an index of 1 adds its letter:
  // LightCone[1][0][1][1] takes S, skips the second place, then takes M and W. Where an index has
  // no part in the name, as the last one of ShdDir, both entries give the same name.
  struct Row {
    const ShaderTech* tech;
    const char*       name;
  } rows[] = {
      {m.LightCone[1][0][1][1], "LightConeSMW"}, {m.SkyA[1][0][1][2], "SkyAVD2"},
      {m.ParticleTex[1][0][2], "ParticleTexPAA"}, {m.ParticleTex[0][1][1], "ParticleTexSA"},
      {m.BloomDS[1][1][0], "BloomGDSC"},        {m.BloomDS[0][0][1], "BloomDSH"},
      {m.ShdDir[3][1][0], "ShdDir3C"},          {m.ShdDir[3][1][1], "ShdDir3C"},
      {m.ShdDir[6][0][1], "ShdDir6"},           {m.ShdPnt[0], "ShdPnt"},
      {m.ShdPnt[1], "ShdPnt"},                  {m.ShdCone[1], "ShdCone"},
      {m.BlurX[1], "BlurXH"},                   {m.BlurY[0], "BlurY"},
      {m.LinearizeDepth[1][2], "LinearizeDepthP2"}, {m.LinearizeDepthRAWZ[1], "LinearizeDepthRAWZP"},
      {m.RebuildDepth[0], "RebuildDepth"},      {m.SkyTF[2][1], "SkyTF2C"},
      {m.SkyT[1][0], "SkyT10"},                 {m.SkyAF[0][1][1], "SkyAFSC"},
      {m.ShdBlur[1][1], "ShdBlurHW"},           {m.ShdBlur[0][1], "ShdBlurW"},
      {m.LightDir[0][0][0], "LightDir"},        {m.LightPnt[1][1][0], "LightPntSM"},
      {m.LightSqr[0][0][1], "LightSqrW"},       {m.ColLight[2][1], "ColLight2C"},
      {m.ColLight[0][0], "ColLight0"},          {m.Bloom[1], "BloomD"},
      {m.FogBox[0], "FogBox"},                  {m.FogHgt[1], "FogHgt0"},
      {m.FogBall[2], "FogBall1"},               {m.AntiAlias[0], "EdgeSoften"},
      {m.AntiAlias[1], "EdgeSoftenF"},          {m.AntiAlias[2], "null"},
      {m.AntiAlias[3], "FXAA"},                 {m.AntiAlias[6], "MLAA"},
      // Counts that start at 1 leave entry 0 empty.
      {m.ShdDir[0][0][0], "null"},              {m.SkyT[0][0], "null"},
  };
  for (const Row& r : rows) EXPECT_EQ(Name(r.tech), r.name);
  // Both shadow entries are one technique.
  for (Int n = 1; n <= 6; n++)
    for (Int c = 0; c < 2; c++) EXPECT_EQ(m.ShdDir[n][c][0], m.ShdDir[n][c][1]);
}

TEST_F(MainShaderTest, AnOptionalTechniqueMissingFromTheFileStaysNull) {
  EngineShaderOptions o;
  // The list mixes single handles with table entries, to show that both kinds tolerate a missing
  // technique.
  o.omit = {"FXAA", "MLAAEdge", "MLAABlend", "MLAA", "Dither", "LightConeSMW", "SkyTF1"};
  Write(o);
  ASSERT_TRUE(MainShader.load());
  EXPECT_EQ(MainShader.FXAA, nullptr);
  EXPECT_EQ(MainShader.MLAA, nullptr);
  EXPECT_EQ(MainShader.AntiAlias[3], nullptr);
  EXPECT_EQ(MainShader.Dither, nullptr);
  EXPECT_EQ(MainShader.LightCone[1][0][1][1], nullptr);
  EXPECT_EQ(MainShader.SkyTF[1][0], nullptr);
  // The gap stays limited to the name left out: SkyTF1 is missing, yet its neighbour SkyTF1C is
  // still found.
  EXPECT_EQ(Name(MainShader.SkyTF[1][1]), "SkyTF1C");
}

TEST_F(MainShaderTest, AFileWithOnlyTheRequiredEntriesLoads) {
  EngineShaderOptions o;
  o.optional = false;
  Write(o);
  ASSERT_TRUE(MainShader.load());
  MainShaderClass& m = MainShader;
// The same lists as in the full file's test, now with the opposite expectation: each optional
// handle has to be null after a load that succeeded.
#define CHECK_NULL(h, name) EXPECT_EQ(m.h, nullptr) << name;
  MV_MAIN_OPTIONAL_TECHS(CHECK_NULL)
  MV_MAIN_AA_TECHS(CHECK_NULL)
#undef CHECK_NULL
  const ShaderTech* optional[] = {m.FogBox[0], m.FogBall[2], m.LinearizeDepth[1][2], m.LinearizeDepthRAWZ[0],
                                  m.RebuildDepth[1], m.SkyTF[1][0], m.SkyT[2][2], m.SkyAF[1][1][1], m.SkyA[0][0][0][0],
                                  m.ShdDir[1][0][0], m.ShdPnt[0], m.ShdCone[1], m.LightDir[1][1][1],
                                  m.LightPnt[0][0][0], m.LightSqr[1][0][0], m.LightCone[0][0][0][0], m.ColLight[1][1]};
  for (const ShaderTech* t : optional) EXPECT_EQ(t, nullptr);
  // Bloom is a table as well but belongs to the required entries, so it is filled even in this
  // file.
  EXPECT_EQ(Name(m.Bloom[1]), "BloomD");
}

TEST_F(MainShaderTest, ShaderModel2AsksForNoAntiAliasingTechnique) {
  Remake(2);
  Write(); // the file has them all
  ASSERT_TRUE(MainShader.load());
  // The techniques are in the file, so null here means that the load did not look them up, not
  // that the lookup failed.
  for (const ShaderTech* t : {MainShader.FXAA, MainShader.MLAAEdge, MainShader.MLAABlend, MainShader.MLAA})
    EXPECT_EQ(t, nullptr);
  // Entry 0 does not depend on the shader model, while entry 3, which holds FXAA on shader model
  // 3, stays empty.
  EXPECT_EQ(Name(MainShader.AntiAlias[0]), "EdgeSoften");
  EXPECT_EQ(MainShader.AntiAlias[3], nullptr);
  // Under shader model 2 a file without them loads too.
  MainShader.del();
  MVTest::ClearShaderMaps();
  EngineShaderOptions o;
  o.omit = {"FXAA", "MLAAEdge", "MLAABlend", "MLAA"};
  Write(o);
  EXPECT_TRUE(MainShader.load());
}

TEST_F(MainShaderTest, TheFontPairDependsOnTheDevice) {
  Write();
  ASSERT_TRUE(MainShader.load());
  EXPECT_EQ(Name(MainShader.Font), "FontH");
  EXPECT_EQ(Name(MainShader.FontD), "FontHD");
  // The first shader is unloaded while the display it was loaded on still exists, as Remake
  // deletes that display.
  MainShader.del();
  MVTest::ClearShaderMaps();
  Remake(3, true);
  // Confirms that the fallback device was really made; otherwise the names below would be checked
  // against the hardware one again.
  ASSERT_TRUE(D.nullRef());
  Write();
  ASSERT_TRUE(MainShader.load());
  EXPECT_EQ(Name(MainShader.Font), "Font");
  EXPECT_EQ(Name(MainShader.FontD), "FontD");
}

TEST_F(MainShaderTest, SlotsOfRenderTargetsAndSamplerPresets) {
  Write();
  ASSERT_TRUE(MainShader.load());
  RendererClass& r = Renderer;
  // Slots are compared by address: each has to point at the renderer's own image object, so it
  // follows whatever that object holds later. The slot names differ from the members in places,
  // "DepthMS" being the renderer's ds.
  struct Link {
    const char*  slot;
    const Image* image;
  } links[] = {{"Pos", &r.pos}, {"NrmMS", &r.nrm},  {"LumMS", &r.lum},
               {"PosMS", &r.posMS}, {"DepthMS", &r.ds}, {"ShdMap", &r.shadowMap}};
  for (const Link& l : links) EXPECT_EQ(FindShaderImage(l.slot)->image, l.image) << l.slot;
  EXPECT_EQ(MainShader.ShdMap->sampler, &SamplerShadowMap);
  EXPECT_EQ(MainShader.ShdMap1->sampler, &SamplerShadowMap);
  EXPECT_EQ(MainShader.Pos->sampler, &SamplerPoint);
  // A slot without a preset keeps a null sampler.
  EXPECT_EQ(MainShader.Col->sampler, nullptr);
  const UInt P = D9::D3DTEXF_POINT, L = D9::D3DTEXF_LINEAR, W = D9::D3DTADDRESS_WRAP, C = D9::D3DTADDRESS_CLAMP;
  // One row per preset, in the order of the two filters and then the addressing along u, v and w.
  // In SamplerVtxIndBufWrapY only v wraps, in SamplerVtxIndBufWrapX only u.
  struct Preset {
    const ShaderSampler& s;
    UInt                 min, mag, u, v, w;
  } presets[] = {{SamplerShadowMap, L, L, C, C, C},      {SamplerClouds, L, L, W, W, W},
                 {SamplerVtxIndBufWrapY, L, L, C, W, C}, {SamplerVtxIndBufWrapX, L, L, W, C, C},
                 {SamplerVtxIndBufWrap, L, L, W, W, W},  {SamplerPoint, P, P, C, C, C}};
  for (const Preset& p : presets) {
    EXPECT_EQ(p.s.filterMin, p.min);
    EXPECT_EQ(p.s.filterMag, p.mag);
    EXPECT_EQ(p.s.addressU, p.u);
    EXPECT_EQ(p.s.addressV, p.v);
    EXPECT_EQ(p.s.addressW, p.w);
  }
}

TEST_F(MainShaderTest, BelowShaderModel3TheShadowMapSlotReadsTheDistanceCube) {
  Remake(2);
  Write();
  ASSERT_TRUE(MainShader.load());
  // Only the image changes with the shader model: shadowMapCol takes the place of shadowMap, while
  // the sampler and the other slots' images stay as they were.
  EXPECT_EQ(MainShader.ShdMap->image, &Renderer.shadowMapCol);
  EXPECT_EQ(MainShader.ShdMap->sampler, &SamplerShadowMap);
  EXPECT_EQ(MainShader.Pos->image, &Renderer.pos);
}

TEST_F(MainShaderTest, ClearFillsTheTargetAndDrawsCopyImages) {
  ASSERT_TRUE(MVTest::LoadMainLikeShader());
  D.coordsUpdate();
  D.alpha(ALPHA_OFF);
  // A colour unlike the expected one is laid down first, so that pixels missed by MainShader.clear
  // would be seen.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF102030u, 1, 0);
  MainShader.clear(Vec4(1, 0, 0, 1)); // no rect: the whole target
  const Int corners[3][2] = {{0, 0}, {799, 599}, {400, 300}};
  // The pixel is read as alpha, red, green, blue, so Vec4(1, 0, 0, 1) comes back as 0xFFFF0000.
  for (const auto& p : corners) EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, p[0], p[1]), 0xFFFF0000u);
  // The clear is done by drawing with the SetCol technique, which leaves its colour in Color0.
  EXPECT_EQ(D9::Harness::DrawLog(D3D).back().ps, "ref:SetCol");
  EXPECT_EQ(reinterpret_cast<const Flt*>(MainShader.Color0->data)[0], 1);

  Image img;
  // With a single pixel, the colour read is the same wherever the image is sampled.
  ASSERT_TRUE(img.create2DTry(1, 1, IMAGE_B8G8R8A8));
  ASSERT_TRUE(img.lock(LOCK_WRITE));
  img.color(0, 0, Color(1, 2, 3, 255));
  img.unlock();
  MainShader.draw(&img); // the whole target: a clip-space quad from (-1, 1) with the image
  const D9::Harness::DrawRecord drawn = D9::Harness::DrawLog(D3D).back();
  EXPECT_EQ(drawn.ps, "ref:Draw");
  EXPECT_EQ(drawn.textures[0], img.baseTexture());
  // The copy below reads the first vertex's leading 8 bytes, two floats, so the buffer has to be
  // known to hold them.
  ASSERT_GE(drawn.vertices.size(), 16u);
  Flt corner[2];
  std::memcpy(corner, drawn.vertices.data(), 8);
  EXPECT_EQ(corner[0], -1);
  EXPECT_EQ(corner[1], 1);
  // With a colour: times the colour, nothing added.
  MVTest::ClearShaderMaps();
  MainShader.del();
  ASSERT_TRUE(MVTest::LoadMainLikeShader());
  D.coordsUpdate();
  // Color1 starts at ones so that the zero found at the end proves that draw wrote it.
  MainShader.Color1->set(Vec4(1, 1, 1, 1));
  ASSERT_TRUE(img.lock(LOCK_WRITE));
  img.color(0, 0, Color(200, 100, 50, 255));
  img.unlock();
  MainShader.draw(&img, Color(255, 0, 255, 255));
  // Each channel is multiplied by the colour: 200 and 50 are kept as 0xC8 and 0x32, while green is
  // 100 times 0 and vanishes.
  EXPECT_EQ(D9::Harness::BackBufferPixel(D3D, 10, 10), 0xFFC80032u);
  EXPECT_EQ(D9::Harness::DrawLog(D3D).back().ps, "ref:DrawC");
  EXPECT_EQ(reinterpret_cast<const Flt*>(MainShader.Color1->data)[3], 0);
}

TEST_F(MainShaderTest, DelEmptiesTheShaderCacheAndTheGroups) {
  Write();
  ASSERT_TRUE(MainShader.load());
  // A second effect group is loaded so that del can be seen to reset handles outside MainShader
  // too. They would otherwise point into shaders that the emptied cache no longer holds.
  ASSERT_TRUE(HdrFx.load());
  // Without this, the zero expected after del would also be met by a cache that never held
  // anything.
  ASSERT_NE(Shaders.elms(), 0);
  MainShader.del();
  EXPECT_EQ(Shaders.elms(), 0);
  EXPECT_EQ(MainShader.shader(), nullptr);
  EXPECT_EQ(MainShader.Draw, nullptr);
  EXPECT_EQ(MainShader.MatrixCam, nullptr);
  // Handles inside tables have to be cleared like the single ones, up to the last index of each
  // dimension.
  EXPECT_EQ(MainShader.BlurX[1], nullptr);
  EXPECT_EQ(MainShader.LightCone[1][1][1][1], nullptr);
  EXPECT_EQ(HdrFx.shader, nullptr);
  EXPECT_EQ(HdrFx.Hdr, nullptr);
}

TEST_F(MainShaderTest, ADamagedFileIsRefused) {
  std::vector<Byte> bytes = MVTest::ShaderFileBytes(MVTest::MainLikeShader());
  // Half of a valid file, so the data begins correctly and breaks off partway.
  bytes.resize(bytes.size() / 2);
  File f(bytes.data(), UInt(bytes.size()));
  // Loading from a given file reports failure by its result, whereas load without arguments ends
  // the program when the file cannot be loaded.
  EXPECT_FALSE(MainShader.load(f));
  EXPECT_EQ(MainShader.shader(), nullptr);
}

// What is missing, and the message the program ends with.
// One entry left out of the files per case, each case its own test: a death
// test runs its test again up to the statement, so that cases in one loop
// would write the files again for every case before theirs.
struct MissingEntry {
  // Several names may be left out at once; the message then shows which of them the load asks for
  // first.
  std::set<std::string> omit;
  std::string           message;
};

std::vector<MissingEntry> MissingEntries() {
  const std::string tech_in = "Error accessing ShaderTech \"", tech_out = "\" in Shader \"\".\nTechnique not found in shader.";
  // Leaving out the array "ShdStep" is reported as "ShdStep[5]", because its elements too are
  // looked up from the highest index down. With "DecalP" and "SetCol" both gone, "SetCol" is the
  // one named.
  return {
      {{"VtxNrmMulAdd"}, "Shader Param \"VtxNrmMulAdd\" not found."},
      {{"ShdStep"}, "Shader Param \"ShdStep[5]\" not found."},
      {{"MatrixOC", "OverlayParams"}, "Shader Param \"MatrixOC\" not found."},
      {{"Light_cone"}, "Shader Param \"Light_cone\" not found."},
      {{"Combine"}, tech_in + "Combine" + tech_out},
      {{"FontHD"}, tech_in + "FontHD" + tech_out},
      {{"DecalP", "SetCol"}, tech_in + "SetCol" + tech_out},
      // Tables are filled from their last entry: the highest index is named.
      {{"BlurX", "BlurXH"}, tech_in + "BlurXH" + tech_out},
      {{"ParticleTex", "ParticleTexPSAA", "ParticleTexA"}, tech_in + "ParticleTexPSAA" + tech_out},
      {{"BloomDS", "BloomGDSCH", "BloomGDS"}, tech_in + "BloomGDSCH" + tech_out},
      {{"ShdBlur", "ShdBlurW"}, tech_in + "ShdBlurW" + tech_out},
  };
}

class MainShaderMissingEntry : public MainShaderTest, public testing::WithParamInterface<MissingEntry> {};

TEST_P(MainShaderMissingEntry, EndsTheProgramNamingIt) {
  EngineShaderOptions o;
  o.omit = GetParam().omit;
  Write(o);
  // The load runs in a child process, which has to end with code 255 and print the line to its
  // error output. The test's own process goes on with MainShader still unloaded.
  EXPECT_EXIT(MainShader.load(), testing::ExitedWithCode(255), ExitLine(GetParam().message)) << GetParam().message;
}

INSTANTIATE_TEST_SUITE_P(AMissingEntryEndsTheProgram, MainShaderMissingEntry, testing::ValuesIn(MissingEntries()));

TEST_F(MainShaderTest, AMissingFileEndsTheProgram) {
  // Nothing was written to the temporary folder, so the load finds no file at all, and the message
  // names the Main Shader rather than an entry in it.
  EXPECT_EXIT(MainShader.load(), testing::ExitedWithCode(255), ExitLine("Can't load the Main Shader"));
}
} // namespace main_shader_test
