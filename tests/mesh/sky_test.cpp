// The sky on the stand-in display: clamps and send-on-change of its
// settings (read back from the constants), the technique over every flag,
// the fade constants, the sun's highlight, and the ball's size and depth
// buffer in the draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/graphics_state.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "mesh/astro.h"
#include "mesh/sky.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/win32/api_log.h"

using namespace MV;

namespace sky_test {
namespace D9 = Platform::D3D9;

// The first n floats of a constant.
std::vector<float> Floats(const ShaderParam* p, int n) {
  // The copy reads the constant's stored bytes directly, four to a float, so n must not go past
  // what the constant holds.
  std::vector<float> v(static_cast<size_t>(n));
  std::memcpy(v.data(), p->data, size_t(n) * 4);
  return v;
}
// The constant's first register filled with a value no setter writes.
void Poison(ShaderParam* p) {
  // Four floats of 4 bytes make up the 16 bytes copied below. A setter that writes the constant
  // afterwards replaces -123 in the first float, and that is how the write is noticed.
  const float bad[4] = {-123, -123, -123, -123};
  std::memcpy(p->data, bad, 16);
}
// Looking at the first float alone is enough, because a setter that writes the constant replaces
// that float too.
bool Poisoned(const ShaderParam* p) { return Floats(p, 1)[0] == -123; }

// A null technique becomes "none", so a missing choice fails as a readable string comparison
// instead of a read through null.
std::string Name(const ShaderTech* t) { return t ? std::string(t->name()) : std::string("none"); }

// Sky, Sun, Renderer, D and MainShader are globals, so what one test changes would reach the next.
// SetUp puts the known start state in place and TearDown undoes it; a test that changes the
// display's view settings puts those back itself where later checks need them.
class SkyTest : public MVTest::GraphicsState {
 protected:
  // The shader has to be loaded before Sky.create, which writes the defaults into its constants.
  // The renderer's fields are set by hand after the targets are created, so the values the tests
  // rely on are the last ones written.
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Renderer.rtCreate());
    // The call returns the mode it replaces, which is kept so that TearDown can give the shared
    // image cache its old mode back.
    imageMode = _Images.mode(CACHE_ALL_DUMMY);
    Sky.create(); // the defaults into the loaded shader
    Sun = SunClass();
    AstrosDraw = true;
    Renderer.curType = RT_DEFERRED; // the depth reaches the sky
    Renderer.depthReadable = false;  // and the forward type cannot read it
    Renderer.noSky = false;
  }
  // Sky and Sun are reset before MainShader is deleted, and the base class is torn down last, in
  // reverse of the order in SetUp.
  void TearDown() override {
    Sky.del();
    Sky.clear();
    Sun = SunClass();
    Renderer.curType = RT_DEFERRED;
    _Images.mode(imageMode);
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // The sky drawn onto the scene image; the draws it made.
  static std::vector<D9::Harness::DrawRecord> Draw() {
    // The targets are bound before both logs are cleared, so the logs hold just the calls Sky.draw
    // makes. DepthAtDraw walks the same call log and therefore describes the latest Draw.
    Renderer.set(&Renderer.col, &Renderer.ds, true);
    D9::Harness::ClearDrawLog(D3D);
    Platform::Win32::Log().clear();
    Sky.draw();
    return D9::Harness::DrawLog(D3D);
  }
  // The depth surface bound when the ball was drawn: true when there was one.
  static bool DepthAtDraw() {
    bool bound = true; // Draw binds the scene's depth before the log starts
    for (const Platform::CallRecord& r : Platform::Win32::Log().records()) {
      // A later call overrides an earlier one, and the walk stops at the first indexed draw, so a
      // depth surface bound again after the ball does not count. A null surface appears in the log
      // as the text "0x0".
      if (r.function == "IDirect3DDevice9_SetDepthStencilSurface") bound = r.args != "0x0";
      if (r.function == "IDirect3DDevice9_DrawIndexedPrimitive") break;
    }
    return bound;
  }
  UInt imageMode = 0;
};

// Depends on SetUp's Sky.create with no setter called since. The sky is off here because neither a
// skybox nor the atmosphere has been chosen yet, although its settings and its mesh already exist.
TEST_F(SkyTest, DefaultsAndTheBall) {
  EXPECT_FALSE(Sky.is());
  EXPECT_TRUE(Sky.atmosphericPrecision());
  EXPECT_FLOAT_EQ(Sky.frac(), 0.8f);
  EXPECT_FLOAT_EQ(Sky.atmosphericDensityExponent(), 1.0f);
  EXPECT_FLOAT_EQ(Sky.atmosphericHorizonExponent(), 4.0f);
  EXPECT_FLOAT_EQ(Sky.skyboxBlend(), 0.5f);
  EXPECT_EQ(Sky.atmosphericHorizonColor(), Vec4(0.4f, 0.48f, 0.64f, 1.0f));
  EXPECT_EQ(Sky.atmosphericSkyColor(), Vec4(0.27f, 0.34f, 0.49f, 0.9f));
  // Written with the defaults, so that later equal settings can be skipped.
  EXPECT_EQ(Floats(MainShader.SkyHorExp, 1), std::vector<float>{4});
  EXPECT_EQ(Floats(MainShader.SkyHorCol, 4), (std::vector<float>{0.4f, 0.48f, 0.64f, 1.0f}));
  EXPECT_EQ(Floats(MainShader.SkyDnsMulAdd, 2)[1], 0.0f);
  // 20 segments and 9 rings of a latitude-longitude ball, compressed.
  EXPECT_GT(Sky.mesh.tris(), 20 * 7);
  EXPECT_TRUE(Sky.mesh.storage & 1);
}

// Lambdas without captures convert to plain function pointers, so one table can pair each setter
// with its getter. The value 1.1754944e-38f is the smallest positive normal float: exponents of 0
// or below end there and never reach zero.
TEST_F(SkyTest, SettingsAreClamped) {
  struct Row {
    const char* what;
    void (*set)();
    Flt (*get)();
    Flt want;
  } rows[] = {
      {"frac 0", [] { Sky.frac(0); }, [] { return Sky.frac(); }, 0.0002f},
      {"frac 2", [] { Sky.frac(2); }, [] { return Sky.frac(); }, 1.0f},
      {"horizon exponent -1", [] { Sky.atmosphericHorizonExponent(-1); }, [] { return Sky.atmosphericHorizonExponent(); },
       1.1754944e-38f},
      {"density exponent 0", [] { Sky.atmosphericDensityExponent(0); }, [] { return Sky.atmosphericDensityExponent(); },
       1.1754944e-38f},
      {"density exponent 2", [] { Sky.atmosphericDensityExponent(2); }, [] { return Sky.atmosphericDensityExponent(); },
       1.0f},
      {"skybox blend -1", [] { Sky.skyboxBlend(-1); }, [] { return Sky.skyboxBlend(); }, 0.0f},
      {"skybox blend 3", [] { Sky.skyboxBlend(3); }, [] { return Sky.skyboxBlend(); }, 1.0f},
  };
  for (const Row& r : rows) {
    r.set();
    EXPECT_EQ(r.get(), r.want) << r.what;
  }
  // These read what the rows left behind: the horizon exponent was last set to -1 and the skybox
  // blend to 3. The constants hold the clamped values, so the clamp happens before the upload. A
  // later row for either setting would change the numbers expected here.
  EXPECT_EQ(Floats(MainShader.SkyHorExp, 1)[0], 1.1754944e-38f);
  EXPECT_EQ(Floats(MainShader.SkyBoxBlend, 1)[0], 1.0f);
}

// One setter fills two constants, the exponent itself and a pair derived from it: 0.5 gives (-2,
// 2), and 1 gives a pair of zeros, so the upper limit stays finite.
TEST_F(SkyTest, DensityExponentWritesItsMultiplyAdd) {
  Sky.atmosphericDensityExponent(0.5f);
  EXPECT_EQ(Floats(MainShader.SkyDnsExp, 1)[0], 0.5f);
  EXPECT_EQ(Floats(MainShader.SkyDnsMulAdd, 2), (std::vector<float>{-2, 2}));
  Sky.atmosphericDensityExponent(1);
  std::vector<float> v = Floats(MainShader.SkyDnsMulAdd, 2);
  EXPECT_EQ(v, (std::vector<float>{0, 0}));
  // Negative zero compares equal to zero, so the vector comparison above cannot see the sign;
  // signbit can.
  EXPECT_TRUE(std::signbit(v[0])); // (-0, 0)
}

TEST_F(SkyTest, EqualSettingsWriteNothing) {
  struct Row {
    const char*  what;
    ShaderParam* param;
    void (*set)();
  } rows[] = {
      {"horizon exponent", MainShader.SkyHorExp, [] { Sky.atmosphericHorizonExponent(7); }},
      {"density exponent", MainShader.SkyDnsExp, [] { Sky.atmosphericDensityExponent(0.25f); }},
      {"density multiply-add", MainShader.SkyDnsMulAdd, [] { Sky.atmosphericDensityExponent(0.25f); }},
      {"skybox blend", MainShader.SkyBoxBlend, [] { Sky.skyboxBlend(0.75f); }},
      {"horizon colour", MainShader.SkyHorCol, [] { Sky.atmosphericHorizonColor(Vec4(1, 0, 0, 1)); }},
      {"sky colour", MainShader.SkySkyCol, [] { Sky.atmosphericSkyColor(Vec4(0, 1, 0, 1)); }},
      {"both colours, horizon", MainShader.SkyHorCol,
       [] { Sky.atmosphericColor(Vec4(0, 0, 1, 1), Vec4(1, 1, 0, 1)); }},
      {"both colours, sky", MainShader.SkySkyCol, [] { Sky.atmosphericColor(Vec4(0, 0, 1, 1), Vec4(1, 1, 0, 1)); }},
  };
  // The first call brings in the value, the poison marks the constant, and the second, equal call
  // must leave the mark. The mark stays after the row, so a later row on the same constant needs a
  // new value, as the two horizon colour rows have. The second 0.25 row may write nothing at first
  // and still passes, because the row before it filled the multiply-add.
  for (const Row& r : rows) {
    r.set();
    EXPECT_FALSE(Poisoned(r.param)) << r.what;
    Poison(r.param);
    r.set();
    EXPECT_TRUE(Poisoned(r.param)) << r.what << " written again";
  }
  // The star orientation is written every time.
  Sky.atmosphericStarsOrientation(MatrixIdentity3);
  Poison(MainShader.SkyStarOrn);
  Sky.atmosphericStarsOrientation(MatrixIdentity3);
  EXPECT_FALSE(Poisoned(MainShader.SkyStarOrn));
}

// The one-image form of skybox also empties slot 1, so no second image is left over from an
// earlier pair. Choosing the atmosphere drops the skyboxes, and clear switches the sky off.
TEST_F(SkyTest, SkyboxesAndAtmosphereSwitchTheSky) {
  ImagePtr a, b;
  a.get(u"a.img");
  b.get(u"b.img");
  Sky.skybox(a, b);
  EXPECT_TRUE(Sky.is());
  EXPECT_EQ(Sky.skybox(0)(), a());
  EXPECT_EQ(Sky.skybox(1)(), b());
  Sky.skybox(b);
  EXPECT_EQ(Sky.skybox(0)(), b());
  EXPECT_EQ(Sky.skybox(1)(), nullptr);
  Sky.atmospheric();
  EXPECT_EQ(Sky.skybox(0)(), nullptr);
  Sky.clear();
  EXPECT_FALSE(Sky.is());
}

TEST_F(SkyTest, TechniqueFollowsEveryFlag) {
  ImagePtr box, stars;
  box.get(u"box.img");
  stars.get(u"stars.img");
  struct Row {
    // After "Sky", T and a digit stand for one or two skyboxes and A for the atmosphere; then come
    // F for full drawing, V for low precision, S for stars and D for a density exponent below 1.
    // Blended names end in the multisampling index. The blend check below reads the fifth letter,
    // so F has to stay there.
    const char* want;
    bool        depth; // deferred (depth) or forward without a readable depth
    Flt         frac;
    int         boxes;
    bool        precise, stars, opaque;
    Flt         density;
  } rows[] = {
      {"SkyTF1", false, 0.5f, 1, true, false, false, 1},
      {"SkyTF2", true, 0.9999f, 2, true, false, false, 1},
      {"SkyT10", true, 0.5f, 1, true, false, false, 1},
      {"SkyT20", true, 0.5f, 2, false, true, false, 0.5f},
      {"SkyAF", false, 0.5f, 0, true, false, false, 1},
      {"SkyAFV", true, 1.0f, 0, false, false, false, 1},
      {"SkyAFS", false, 0.5f, 0, true, true, false, 1},
      {"SkyAFVS", false, 0.5f, 0, false, true, false, 0.5f},
      {"SkyA0", true, 0.5f, 0, true, false, false, 1},
      {"SkyAV0", true, 0.5f, 0, false, false, false, 1},
      {"SkyAS0", true, 0.5f, 0, true, true, false, 1},
      {"SkyAD0", true, 0.5f, 0, true, false, false, 0.5f},
      {"SkyAVSD0", true, 0.5f, 0, false, true, false, 0.9f},
      {"SkyAVD0", true, 0.5f, 0, false, true, true, 0.9f}, // opaque colours hide the stars
      {"SkyA0", true, 0.5f, 0, true, false, false, 1.0001f}, // clamped to 1: no D
  };
  // Every row sets all the flags again, so none is inherited from the row before. Stars and
  // density are also set in a skybox row, where the name must ignore them: "SkyT20" has both.
  for (const Row& r : rows) {
    Renderer.curType = r.depth ? RT_DEFERRED : RT_FORWARD;
    Sky.frac(r.frac).atmosphericPrecision(r.precise).atmosphericDensityExponent(r.density);
    Sky.atmosphericStars(r.stars ? stars : ImagePtr());
    // An alpha of 0.992 is just below 1 and must still count as opaque, while 0.5 lets the stars
    // through.
    const Flt alpha = r.opaque ? 0.992f : 0.5f;
    Sky.atmosphericColor(Vec4(0.4f, 0.5f, 0.6f, r.opaque ? 1.0f : alpha), Vec4(0.1f, 0.2f, 0.3f, alpha));
    if (r.boxes == 2) Sky.skybox(box, box);
    else if (r.boxes == 1) Sky.skybox(box);
    else Sky.atmospheric();
    EXPECT_EQ(Name(Sky.technique()), r.want) << r.want;
    std::vector<D9::Harness::DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 1u) << r.want;
    EXPECT_EQ(draws[0].ps, std::string("ref:") + r.want);
    EXPECT_EQ(draws[0].type, D9::D3DPT_TRIANGLELIST);
    // Blending into the scene only when not drawn in full.
    EXPECT_EQ(draws[0].blend != 0, r.want[4] != 'F') << r.want;
    EXPECT_EQ(draws[0].zWrite, 0u);
  }
  // The images: the stars into "Rfl", skyboxes into "Rfl" and "Cub".
  EXPECT_EQ(MainShader.Rfl->image, stars());
  ImagePtr second;
  second.get(u"second.img");
  Sky.skybox(box, second);
  Draw();
  EXPECT_EQ(MainShader.Rfl->image, box());
  EXPECT_EQ(MainShader.Cub->image, second());
}

// Sixteen atmospheric cases and four skybox cases, with the expected name built from the flags.
// The stars image stays set throughout, so the sky colour's alpha alone decides the S.
TEST_F(SkyTest, EveryAtmosphericAndSkyboxCombination) {
  ImagePtr stars, box;
  stars.get(u"stars.img");
  box.get(u"box.img");
  Sky.atmosphericStars(stars);
  for (int full = 0; full < 2; full++)
    for (int v = 0; v < 2; v++)
      for (int st = 0; st < 2; st++)
        for (int d = 0; d < 2; d++) {
          Renderer.curType = full ? RT_FORWARD : RT_DEFERRED;
          Sky.atmospheric().frac(0.5f).atmosphericPrecision(!v).atmosphericDensityExponent(d ? 0.5f : 1.0f);
          Sky.atmosphericColor(Vec4(1, 1, 1, 1), Vec4(1, 1, 1, st ? 0.5f : 1.0f));
          std::string want = full ? "SkyAF" : "SkyA";
          if (v) want += "V";
          if (st) want += "S";
          // Full drawing has no D variant: with an exponent of 0.5 the name is "SkyAF" when full
          // and "SkyAD0" when blended.
          if (d && !full) want += "D";
          if (!full) want += "0";
          EXPECT_EQ(Name(Sky.technique()), want);
        }
  for (int full = 0; full < 2; full++)
    for (int n = 1; n <= 2; n++) {
      Renderer.curType = full ? RT_FORWARD : RT_DEFERRED;
      if (n == 2) Sky.skybox(box, box);
      else Sky.skybox(box);
      // With two boxes this gives "SkyTF2" when full and "SkyT20" when blended, where the final 0
      // is the multisampling index and not part of the box count.
      EXPECT_EQ(Name(Sky.technique()), std::string(full ? "SkyTF" : "SkyT") + std::to_string(n) + (full ? "" : "0"));
    }
}

TEST_F(SkyTest, MultisamplingPicksTheIndex) {
  Renderer.waterReflectionType = RT_FORWARD;
  Renderer.type(RT_FORWARD);
  D.multiSample(2);
  // Without two samples the indices checked below would mean nothing, so the test stops here if
  // the display refuses them.
  ASSERT_EQ(D.multiSample(), 2);
  ASSERT_TRUE(Renderer.rtCreate());
  Renderer.depthReadable = false;
  ImagePtr box;
  box.get(u"box.img");
  struct Row {
    RENDER_TYPE type;
    int         boxes;
    const char* want;
  } rows[] = {
      {RT_DEFERRED, 0, "SkyA1"},
      {RT_DEFERRED, 2, "SkyT21"},
      {RT_FORWARD, 0, "SkyAF"}, // forward here has no readable depth: full
  };
  Sky.frac(0.5f);
  for (const Row& r : rows) {
    Renderer.curType = r.type;
    if (r.boxes) Sky.skybox(box, box);
    else Sky.atmospheric();
    EXPECT_EQ(Name(Sky.technique()), r.want);
  }
  Renderer.depthReadable = true; // forward with a readable depth: index 2
  Renderer.curType = RT_FORWARD;
  Sky.atmospheric();
  EXPECT_EQ(Name(Sky.technique()), "SkyA2");
  Renderer.depthReadable = false;
  // Deferred with multisampling goes out to the view range without depth.
  Renderer.curType = RT_DEFERRED;
  Draw();
  EXPECT_FALSE(DepthAtDraw());
  // The fraction is still 0.5, yet the ball reaches the whole view range; with single sampling the
  // same settings would give half of it.
  EXPECT_FLOAT_EQ(ObjMatrix.x.x, D.viewRange());
}

// For fraction f and range r the pair is 1 / ((1 - f) * r) and -f / (1 - f). With f 0.5 and r 200
// that is 0.01 and -1, which makes 0 at distance 100 and 1 at 200. With f 0.8 it is 0.025 and -4.
TEST_F(SkyTest, FadeConstantsForBlendedAndFullDrawing) {
  D.viewRange(200);
  Sky.atmospheric().frac(0.5f);
  Draw();
  EXPECT_EQ(Floats(MainShader.SkyFracMulAdd, 2), (std::vector<float>{1 / (0.5f * 200), -1}));
  Renderer.curType = RT_FORWARD; // no depth: full, the same formula
  Sky.frac(0.8f);
  Draw();
  std::vector<float> full = Floats(MainShader.SkyFracMulAdd, 2);
  EXPECT_FLOAT_EQ(full[0], 1 / (0.2f * 200));
  EXPECT_FLOAT_EQ(full[1], -4);
  Sky.frac(1); // no division by zero
  Draw();
  full = Floats(MainShader.SkyFracMulAdd, 2);
  EXPECT_TRUE(std::isfinite(full[0]) && std::isfinite(full[1]));
}

// SetSkyFracParam writes the same constant as Sky.draw but with the opposite slope, so whichever
// ran last decides its content. With fraction 0.5 and range 100 the pair is -0.02 and 2, which
// makes 1 at distance 50 and 0 at 100. The pair (0, 1) means no fade at all.
TEST_F(SkyTest, SceneFadeParameter) {
  D.viewRange(100);
  struct Row {
    const char* what;
    void (*set)();
    float x, y;
  } rows[] = {
      {"no sky", [] { Sky.clear(); }, 0, 1},
      {"with depth", [] { Sky.atmospheric().frac(0.5f); }, 1 / (-0.5f * 100), 2},
      {"without depth the full fraction",
       [] {
         Sky.atmospheric().frac(0.5f);
         Renderer.curType = RT_FORWARD;
       },
       1 / ((0.9998f - 1) * 100), 0.9998f / (1 - 0.9998f) + 1},
      {"renderer's no-sky flag",
       [] {
         Sky.atmospheric();
         Renderer.noSky = true;
       },
       0, 1},
      {"orthographic view",
       [] {
         Sky.atmospheric();
         D.viewFov(10, FOV_ORTHO_Y);
       },
       0, 1},
  };
  // The type, the no-sky flag and the view are put back before each row's own change, since a row
  // may alter any of them. The rows still share the sky, so those that need one switch it on
  // themselves.
  for (const Row& r : rows) {
    Renderer.curType = RT_DEFERRED;
    Renderer.noSky = false;
    D.viewFov(1.3089969f, FOV_Y);
    r.set();
    SetSkyFracParam();
    std::vector<float> v = Floats(MainShader.SkyFracMulAdd, 2);
    EXPECT_FLOAT_EQ(v[0], r.x) << r.what;
    EXPECT_FLOAT_EQ(v[1], r.y) << r.what;
  }
  D.viewFov(1.3089969f, FOV_Y);
}

TEST_F(SkyTest, NotDrawnWhenOffOrterOrthographic) {
  Sky.atmospheric();
  // Shows that the sky does draw in this state, so each empty log below comes from the one switch
  // changed before it.
  EXPECT_EQ(Draw().size(), 1u);
  Renderer.noSky = true;
  EXPECT_TRUE(Draw().empty());
  Renderer.noSky = false;
  D.viewFov(10, FOV_ORTHO_Y);
  EXPECT_TRUE(Draw().empty());
  D.viewFov(1.3089969f, FOV_Y);
  Sky.clear();
  EXPECT_TRUE(Draw().empty());
}

// The highlight needs both a sun image and AstrosDraw. Taking either away must write zeros, or the
// constant would keep the values of an earlier draw.
TEST_F(SkyTest, SunHighlight) {
  Sky.atmospheric();
  Draw();
  EXPECT_EQ(Floats(MainShader.SkySunHighlight, 2), (std::vector<float>{0, 0})); // no sun image
  Sun.image.get(u"sun.img");
  Sun.pos.set(0, 1, 0);
  Draw();
  EXPECT_EQ(Floats(MainShader.SkySunHighlight, 2), (std::vector<float>{0.1f, 0.07f}));
  EXPECT_EQ(Floats(MainShader.SkySunPos, 3), (std::vector<float>{0, 1, 0}));
  AstrosDraw = false;
  Draw();
  EXPECT_EQ(Floats(MainShader.SkySunHighlight, 2), (std::vector<float>{0, 0}));
}

// The blended ball is scaled to fraction times range, 0.5 * 100 = 50. Where that would not work,
// the ball goes out to the full range and is drawn without a depth buffer. In the last row the
// range ratio is 100 / 0.0004 = 250000, above the limit of 200000.
TEST_F(SkyTest, BallSizeAndDepthBuffer) {
  D.viewFrom(0.05f).viewRange(100);
  Sky.atmospheric();
  struct Row {
    const char* what;
    Flt         from, frac;
    bool        deferred;
    Flt         scale;
    bool        depth;
  } rows[] = {
      {"blended: where the sky begins", 0.05f, 0.5f, true, 50, true},
      {"full: the view range", 0.05f, 0.5f, false, 100, true},
      {"the start would cut the near plane", 0.05f, 0.01f, true, 100, false},
      {"a depth range beyond 200000", 0.0004f, 0.5f, true, 100, false},
  };
  for (const Row& r : rows) {
    D.viewFrom(r.from);
    D.viewRect(null);
    Renderer.curType = r.deferred ? RT_DEFERRED : RT_FORWARD;
    Sky.frac(r.frac);
    ASSERT_EQ(Draw().size(), 1u) << r.what;
    // Sky.draw leaves its object matrix in the global, so the ball's scale and centre can be read
    // after the draw.
    EXPECT_FLOAT_EQ(ObjMatrix.x.x, r.scale) << r.what;
    EXPECT_EQ(ObjMatrix.pos, CamMatrix.pos) << r.what;
    EXPECT_EQ(DepthAtDraw(), r.depth) << r.what;
    // The targets come back.
    EXPECT_EQ(Renderer.boundTarget(0), &Renderer.col) << r.what;
    // Rows drawn without a depth buffer unbind it for the ball, so this check fails if the draw
    // does not bind it again.
    EXPECT_EQ(Renderer.depthTarget(), &Renderer.ds) << r.what;
  }
  // The last row leaves the near distance at 0.0004, and the display outlives this test.
  D.viewFrom(0.05f);
}
} // namespace sky_test
