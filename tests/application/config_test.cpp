// The engine configuration file: the exact bytes written, every setting
// kept by a save and a load, the limits on reading, tolerated words and
// blocks, the aspect texts, failures, and the device reset after loading.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "application/config.h"
#include "base/text_number.h"
#include "frame_fixture.h"
#include "platform/d3d9/d3d9.h"
#include "sound/sound_volume.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace config_test {
namespace PW = Platform::Win32;
// The skin hooks are captureless lambdas, so the value they read and write has to live outside the
// fixture.
Byte ConfigTestSkin = 0;

// The settings under test live in global objects. The fixture remakes the volumes around each
// test, and Fresh() does the same for the display, renderer and mouse when a test needs another
// clean start.
class ConfigTest : public MVTest::FrameFixture {
 protected:
  MVTest::TempDir dir;

  void SetUp() override {
    FrameFixture::SetUp();
    MVTest::Remake(SoundVolume);
    ConfigTestSkin = 0;
    ConfigGui.skin = [] { return ConfigTestSkin; };
    ConfigGui.skinSet = [](Byte s) { ConfigTestSkin = s; };
  }
  void TearDown() override {
    // Default hooks replace the lambdas, so that nothing later reaches the test's skin value
    // through them.
    ConfigGui = ConfigGuiHooks();
    MVTest::Remake(SoundVolume);
    FrameFixture::TearDown();
  }
  Str path(const char* name) const { return Str(dir.file(name).c_str()); }
  // A file of 8-bit text (FileText reads it as ANSI).
  Str put(const char* name, const std::string& text) {
    // A function that returns a value cannot use ASSERT_TRUE, so a failed write is only recorded
    // here and the caller still goes on to load the path.
    EXPECT_TRUE(MVTest::WriteFile(dir.file(name), text));
    return path(name);
  }
  // Called between a save and a load, and between table rows, so that a setting found afterwards
  // comes from the file or is a default. The display's del() runs before it is remade.
  static void Fresh() {
    D.del();
    MVTest::Remake(D);
    MVTest::Remake(Renderer);
    MVTest::Remake(Ms);
    MVTest::Remake(SoundVolume);
    ConfigTestSkin = 0;
  }
};

// Every setting the file holds, in the order it writes them.
std::vector<double> ConfigTestSettings() {
  // Everything becomes a double so that two states compare as whole vectors. A mismatch is
  // reported by index, which is the place in this list, counted from 0: setting 5 is the wanted
  // aspect.
  return {Dbl(D.x()), Dbl(D.y()), Dbl(D.full()), Dbl(D.sync()), Dbl(Renderer.type()), D.aspectDisplayWant(),
          Dbl(D.multiSample()), Dbl(D.superSample()), Dbl(D.edgeSoftenMode()), Dbl(D.bumpMode()),
          Dbl(D.tesselation()), Dbl(D.shadowMode()), Dbl(D.shadowSoft()), Dbl(D.shadowJitter()),
          Dbl(D.shadowMapNum()), Dbl(D.shadowMapSize()), Dbl(D.cloudsMapSize()), Dbl(D.motionMode()),
          Dbl(D.motionSmooth()), Dbl(D.motionLeaks()), Dbl(D.motionSkyVel()), Dbl(D.dofMode()), Dbl(D.maxLights()),
          Dbl(D.hdr()), Dbl(D.hpRt()), Dbl(D.dither()), Dbl(D.particlesSoft()), Dbl(D.particlesSmoothAnim()),
          Dbl(D.ambientMode()), Dbl(D.ambientSoft()), Dbl(D.ambientJitter()), Dbl(D.ambientNormal()),
          Dbl(D.ambientHalfRes()), Dbl(D.volLight()), D.grassRange(), Dbl(D.grassShadow()), Dbl(D.grassMirror()),
          Dbl(D.texFilter()), Dbl(D.texMipFilter()), Dbl(D.texLod()), Dbl(D.texMacro()), Dbl(D.texDetail()),
          Dbl(D.texReflection()), D.gamma(), D.scale(), Dbl(ConfigTestSkin), Ms.speed(), SoundVolume.global(),
          SoundVolume.fx(), SoundVolume.music(), SoundVolume.ambient(), SoundVolume.voice()};
}

// The file as UTF-16 little-endian with its mark.
std::string ConfigTestUtf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  // Right for ASCII only, where the UTF-16 unit is the character followed by a zero byte: 'W'
  // becomes 57 00.
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST_F(ConfigTest, SavesTheExactTextInUtf16WithTheMaximisedWindowsRestoredSize) {
  // The display is 1920 by 1080, but for a maximised window the file must hold the size to return
  // to: width 1024 from windowedSize, and height 1080 because the 0 there is ignored.
  D.mode(1920, 1080, 0);
  App._maximized = true;
  App.windowedSize.set(1024, 0); // no height to return to: the display's stays
  D.aspectDisplay(1.5f).gamma(-0.25f).scale(1.25f).grassRange(37.5f);
  Ms.speed(2);
  SoundVolume.global(0.5f).fx(0.25f).music(1).ambient(0).voice(0.75f);
  ConfigTestSkin = 7;
  // The file has two decimals whatever precision the caller uses. 5 is neither 2 nor the 3 set
  // back below, so a save that left its own value behind or put back a fixed 3 would show.
  TextFltPrecision = 5; // the caller's setting comes back
  ConfigSave(path("engine.txt"));
  EXPECT_EQ(TextFltPrecision, 5);
  TextFltPrecision = 3;

  const std::string expected =
      "Width            = 1024\r\nHeight           = 1080\r\nFullscreen       = 0\r\nSync             = 0\r\n"
      "Renderer         = 0\r\nAspect           = 1.50\r\nMultiSample      = 0\r\nSuperSample      = 0\r\n"
      "EdgeSoften       = 0\r\nBumpMapping      = 2\r\nTesselation      = 0\r\nShadows          = 1\r\n"
      "ShadowSoft       = 0\r\nShadowJitter     = 0\r\nShadowMapNum     = 6\r\nShadowMapSize    = 1024\r\n"
      "CloudsMapSize    = 80\r\nMotionBlur       = 0\r\nMotionBlurSmooth = 0\r\nMotionBlurLeaks  = 2\r\n"
      "MotionBlurSkyVel = 1\r\nDepthOfField     = 0\r\nMaxLights        = 0\r\nHdr              = 0\r\n"
      "HpRt             = 0\r\nDither           = 1\r\nParticlesSoft    = 1\r\nParticlesSmooth  = 1\r\n"
      "AmbientMode      = 0\r\nAmbientSoft      = 1\r\nAmbientJitter    = 1\r\nAmbientNormal    = 1\r\n"
      "AmbientHalfRes   = 1\r\nVolumetricLights = 0\r\nGrassRange       = 37.50\r\nGrassShadow      = 0\r\n"
      "GrassMirror      = 0\r\nTexFilter        = 8\r\nTexMipFilter     = 1\r\nTexLod           = 0\r\n"
      "TexMacro         = 1\r\nTexDetail        = 2\r\nTexReflect       = 2\r\nGamma            = -0.25\r\n"
      "GuiScale         = 1.25\r\nGuiSkin          = 7\r\n\r\nMouseSpeed = 2.00\r\n\r\n"
      "VolumeGlobal  = 0.50\r\nVolumeSfx     = 0.25\r\nVolumeMusic   = 1.00\r\nVolumeAmbient = 0.00\r\n"
      "VolumeVoice   = 0.75\r\n";
  // Comparing raw bytes also pins the byte order mark, the column padding, the CRLF line ends and
  // the blank lines around MouseSpeed.
  EXPECT_EQ(MVTest::ReadFile(dir.file("engine.txt")), ConfigTestUtf16(expected));

  App._maximized = false; // not maximised: the display's own size
  ConfigSave(path("plain.txt"));
  std::string plain = MVTest::ReadFile(dir.file("plain.txt"));
  // Two bytes of mark and 23 characters of two bytes each cover the first line up to the end of
  // its value.
  EXPECT_EQ(plain.substr(0, 2 + 2 * 23), ConfigTestUtf16("Width            = 1920"));
}

TEST_F(ConfigTest, ASavedFileLoadsBackEverySetting) {
  // Every setting away from its default and inside its limits.
  D.mode(1280, 720, 1);
  D.sync(true);
  Renderer.type(RT_SIMPLE);
  D.aspectDisplay(16.0f / 10).multiSample(4).superSample(3).edgeSoftenMode(EDGE_SOFTEN_MODE(3)).bumpMode(BUMP_MODE(1));
  D.tesselation(true).shadowMode(SHADOW_MODE(1)).shadowSoft(2).shadowJitter(true).shadowMapNum(3);
  D.shadowMapSize(2048).cloudsMapSize(128).motionMode(MOTION_MODE(2)).motionSmooth(true).motionLeaks(3);
  D.motionSkyVel(false).dofMode(DOF_MODE(1)).maxLights(5).hdr(true).hpRt(true).dither(false).particlesSoft(false);
  D.particlesSmoothAnim(false).ambientMode(AMBIENT_MODE(3)).ambientSoft(2).ambientJitter(false).ambientNormal(false);
  D.ambientHalfRes(false).volLight(true).grassRange(12.25f).grassShadow(true).grassMirror(true).texFilter(4);
  D.texMipFilter(false).texLod(2).texMacro(false).texDetail(TEXTURE_USAGE(1)).texReflection(TEXTURE_USAGE(0));
  D.gamma(0.5f).scale(0.75f);
  ConfigTestSkin = 3;
  Ms.speed(1.5f);
  SoundVolume.global(0.25f).fx(0.5f).music(0.75f).ambient(0.125f).voice(0.375f);
  std::vector<double> before = ConfigTestSettings();
  ConfigSave(path("engine.txt"));

  Fresh();
  // Without this check a load that does nothing would pass, since the old values would still be in
  // place.
  ASSERT_NE(ConfigTestSettings(), before);
  ASSERT_TRUE(ConfigLoad(path("engine.txt")));
  std::vector<double> after = ConfigTestSettings();
  ASSERT_EQ(after.size(), before.size());
  // Fractions are written with two decimals, so a value such as 0.125 can return up to half a
  // hundredth away.
  for (size_t i = 0; i < before.size(); i++) EXPECT_NEAR(after[i], before[i], 0.005) << "setting " << i;
}

TEST_F(ConfigTest, ValuesAreBroughtIntoRangeAndWordsThatAreNoKeyAreSkipped) {
  // The setting is a function because it has to be read after the load, not when the table is
  // built.
  struct Row {
    std::string                  text;
    std::function<double()>      setting;
    double                       expected;
  };
  // Mouse speeds of zero or nearly zero fall back to 1, while 0.1 counts as a real speed and is
  // raised to 0.33. GuiSkin keeps the low byte: 300 - 256 = 44. Two rows pack both sizes as x *
  // 1000 + y: 5 means height 5 with the width still 0, where reading both lines would give 900005.
  const Row rows[] = {
      {"TexFilter = 0", [] { return D.texFilter(); }, 1},
      {"TexFilter = 99", [] { return D.texFilter(); }, 16},
      {"MaxLights = 20", [] { return D.maxLights(); }, 8},
      {"MouseSpeed = 0", [] { return Ms.speed(); }, 1},
      {"MouseSpeed = 0.0002", [] { return Ms.speed(); }, 1},
      {"MouseSpeed = 0.1", [] { return Ms.speed(); }, 0.33},
      {"MouseSpeed = 7", [] { return Ms.speed(); }, 3},
      {"ShadowMapSize = -1", [] { return D.shadowMapSize(); }, 512},
      {"CloudsMapSize = 0", [] { return D.cloudsMapSize(); }, 80},
      {"GuiScale = 10", [] { return D.scale(); }, 3},
      {"GuiScale = 0.1", [] { return D.scale(); }, 0.3},
      {"VolumeMusic = -2", [] { return SoundVolume.music(); }, 0},
      {"MotionBlurLeaks = 9", [] { return D.motionLeaks(); }, 3},
      {"Gamma = -3", [] { return D.gamma(); }, -1},
      {"Renderer = 7", [] { return Renderer.type(); }, 2},
      {"SuperSample = 9", [] { return D.superSample(); }, 5},
      {"GuiSkin = 300", [] { return ConfigTestSkin; }, 44}, // the low 8 bits
      {"Aspect = 16:9", [] { return D.aspectDisplayWant(); }, 16.0 / 9},
      {"Aspect = 1.5", [] { return D.aspectDisplayWant(); }, 1.5},
      {"Aspect = 16:0", [] { return D.aspectDisplayWant(); }, 0},
      {"width = 800", [] { return D.x(); }, 800},            // any case
      {"WIDTH\t=\t640", [] { return D.x(); }, 640},
      {"Width=800", [] { return D.x(); }, 0},                // one word, no key
      {"Foo = 3 Height = 7", [] { return D.y(); }, 7},        // unknown words pass
      {"Video {\r\n  Width = 900\r\n}\r\nHeight = 5", [] { return D.x() * 1000 + D.y(); }, 5}, // the block is skipped
      {"Height = 5\r\n}\r\nWidth = 900", [] { return D.x() * 1000 + D.y(); }, 5},               // "}" ends the reading
      {"Hdr = 2", [] { return D.hdr(); }, 1},
      {"Hdr = yes", [] { return D.hdr(); }, 0}, // only numbers count
  };
  for (const Row& r : rows) {
    // Rows must not see each other's values: a width of 640 left by one row would fail the
    // "Width=800" row, which expects 0.
    Fresh();
    // Unknown words and values out of range do not make the load fail; they show only in the
    // settings.
    ASSERT_TRUE(ConfigLoad(put("c.txt", r.text + "\r\n"))) << r.text;
    EXPECT_NEAR(r.setting(), r.expected, 1e-4) << r.text;
  }
}

TEST_F(ConfigTest, AspectTexts) {
  struct Out {
    Flt         aspect;
    const char* text;
  };
  // A ratio is named when the value lies close enough: 4/3 + 0.00015 is still 4:3, but 4/3 +
  // 0.0005 is already 1.33. Negative values and values at or very near zero are written as 0.
  const Out outs[] = {{4.0f / 3, "4:3"}, {4.0f / 3 + 0.00015f, "4:3"}, {4.0f / 3 + 0.0005f, "1.33"},
                      {1.25f, "5:4"},    {16.0f / 9, "16:9"},          {1.6f, "16:10"},
                      {0, "0"},          {0.0002f, "0"},               {-1, "0"},
                      {1.5f, "1.50"},    {2.339f, "2.34"}};
  for (const Out& o : outs) EXPECT_EQ(Str8(AspectToText(o.aspect)), Str8(o.text)) << o.aspect;
  struct In {
    const char* text;
    Flt         aspect;
  };
  // With a colon the text is a quotient, and a zero or missing divisor gives 0 instead of
  // infinity. Without one it is a plain number, and empty text gives 0.
  const In ins[] = {{"16:9", 16.0f / 9}, {"4:3", 4.0f / 3}, {"21:9", 21.0f / 9}, {"1.5", 1.5f},
                    {"16:0", 0},         {"0", 0},          {"", 0},           {":", 0}};
  for (const In& i : ins) EXPECT_NEAR(TextToAspect(Str(i.text)), i.aspect, 1e-5f) << i.text;
}

TEST_F(ConfigTest, UnreadableAndUnwritableFilesChangeNothing) {
  D.mode(640, 480, 0);
  SoundVolume.music(0.5f);
  EXPECT_FALSE(ConfigLoad(path("missing.txt")));
  EXPECT_EQ(D.x(), 640);
  EXPECT_EQ(SoundVolume.music(), 0.5f);
  // The result of this save is judged by its traces: the missing folders are not created and the
  // number precision is unchanged.
  ConfigSave(Str(dir.file("no/such/folder/engine.txt").c_str()));
  EXPECT_FALSE(MVTest::Exists(dir.file("no")));
  EXPECT_EQ(TextFltPrecision, 3);
}

TEST_F(ConfigTest, LoadingResetsTheDeviceAndAFailedResetEndsTheProgram) {
  MVTest::StandInDisplay display;
  Str                    name = put("c.txt", "Width = 640\r\nHeight = 480\r\nVolumeVoice = 0.5\r\n");
  // Counted after the display exists, so that resets made while creating it do not enter the
  // difference of one.
  size_t                 resets = PW::Log().count("IDirect3DDevice9_Reset");
  ASSERT_TRUE(ConfigLoad(name));
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), resets + 1);
  EXPECT_EQ(D.x(), 640);
  EXPECT_EQ(SoundVolume.voice(), 0.5f);
  // The statement runs in a child process, so the injected failures and the exit stay out of this
  // one. Ten failures are enough for both attempts, first the mode from the file and then the
  // return to the old one, which give the two lines of the message.
  EXPECT_EXIT(
      {
        PW::FailNext("Reset", 10);
        ConfigLoad(name);
      },
      testing::ExitedWithCode(255),
      "Can't set new display mode: RESET_DEVICE_RESET_FAILED\nCan't set old display mode: RESET_DEVICE_RESET_FAILED");
}
} // namespace config_test
