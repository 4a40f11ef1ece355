// The sun and the astros on the stand-in display: defaults, the lights they
// add (order, direction, identity), their images on the sky (place, size,
// blending, glow, frustum), the frame's rays decision, and the rays' draws
// and "Sun" block read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/fog.h"
#include "graphics/graphics_state.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "mesh/astro.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/draw_batches.h"

using namespace MV;

namespace astro_test {
namespace D9 = Platform::D3D9;

// Returns a copy of the first n floats of a shader parameter, so a later draw cannot change what a
// test has read. n must not exceed what the parameter holds, since nothing here checks it.
std::vector<float> AstroFloats(const ShaderParam* p, int n) {
  std::vector<float> v(static_cast<size_t>(n));
  std::memcpy(v.data(), p->data, size_t(n) * 4);
  return v;
}

// The sun, the astro list, the frame's lights, the fog and the renderer are globals, so this
// fixture puts them into a known state before each test and resets them afterwards.
class AstroTest : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    // Needed before any test reads MainShader's parameters. A failed ASSERT in SetUp skips the
    // test body, but TearDown still runs.
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null);
    // The call returns the mode it replaces, which TearDown puts back.
    imageMode = _Images.mode(CACHE_ALL_DUMMY);
    Sun = SunClass();
    Astros.clear();
    AstrosDraw = true;
    FrameLights.clear();
    MV::Fog = FogClass();
    Renderer.curType = RT_DEFERRED;
    // Starts false so that a test can see DrawAstros raise it.
    Renderer.hasGlow = false;
  }
  void TearDown() override {
    // Assigning a new sun also lets go of its image, and this is done before the base class tears
    // down at the end.
    Sun = SunClass();
    Astros.del();
    FrameLights.clear();
    MV::Fog = FogClass();
    _Images.mode(imageMode);
    MainShader.del();
    MVTest::ClearShaderMaps();
    // Tests may change the harness's capabilities, which would otherwise carry over into the next
    // test.
    D9::Harness::SetCaps(D9::Harness::DefaultCaps());
    GraphicsState::TearDown();
  }
  static ImagePtr Img(CChar* name) {
    ImagePtr p;
    p.get(name);
    return p;
  }
  // "Technique source>target" of each draw since the last clear.
  static std::vector<std::string> Route(Image* dest, Image* mask) {
    RendererClass&                     r = Renderer;
    // The draw log holds bare pointers. A target shows up there as a surface and a source as a
    // texture, so each image is entered under both and one map serves both lookups.
    std::map<const void*, std::string> n;
    auto add = [&](const Image* i, const std::string& name) {
      if (!i) return;
      if (i->surface()) n[i->surface()] = name;
      if (i->baseTexture()) n[i->baseTexture()] = name;
    };
    add(&r.pos, "pos"), add(&r.quarter0, "quarter0"), add(&r.quarter1, "quarter1"), add(&r.half0, "half0");
    // Entered last, so these names win if dest or mask is also one of the renderer's images above.
    add(dest, "dest"), add(mask, "mask");
    // "-" stands for nothing bound and "?" for a pointer that was not registered, so an unexpected
    // image fails the comparison visibly.
    auto name = [&](const void* p) { return p ? (n.count(p) ? n[p] : std::string("?")) : std::string("-"); };
    std::vector<std::string> out;
    // Only texture 0 and target 0 of a draw are reported. The first four characters of the shader
    // name are dropped, and a shorter name would throw.
    for (const auto& d : D9::Harness::DrawLog(D3D))
      out.push_back(d.ps.substr(4) + " " + name(d.textures[0]) + ">" + name(d.targets[0]));
    return out;
  }
  // Image cache mode in force before SetUp.
  UInt imageMode = 0;
};

TEST_F(AstroTest, Defaults) {
  Astro a;
  EXPECT_TRUE(a.draw);
  EXPECT_TRUE(a.blend);
  EXPECT_EQ(a.glow, 0);
  EXPECT_FLOAT_EQ(a.size, 0.15f);
  // The default position is a direction of about unit length: 3 * 0.57735^2 is close to 1.
  EXPECT_EQ(a.pos, Vec(-0.57735f, 0.57735f, -0.57735f));
  EXPECT_EQ(a.image_color, Color(255, 255, 255, 255));
  EXPECT_EQ(a.image(), nullptr);
  EXPECT_EQ(a.light_color, Vec(0, 0, 0));
  EXPECT_EQ(a.light_vol, 0.0f);
  EXPECT_EQ(a.light_vol_factor1, 1.0f);
  EXPECT_EQ(a.light_vol_factor2, 0.5f);
  // Unlike a plain astro, the sun starts with a light colour and a glow.
  SunClass s;
  EXPECT_EQ(s.light_color, Vec(0.7f, 0.7f, 0.7f));
  EXPECT_EQ(s.glow, 128);
  EXPECT_FLOAT_EQ(s.size, 0.15f);
  EXPECT_FLOAT_EQ(s.highlight_front, 0.1f);
  EXPECT_FLOAT_EQ(s.highlight_back, 0.07f);
  EXPECT_EQ(s.rays_mode, 2);
  EXPECT_FALSE(s.rays_soft);
  EXPECT_EQ(s.rays_res, 0);
  EXPECT_EQ(s.rays_color, Vec(0.1f, 0.1f, 0.1f));
  // The list's elements start from the defaults too.
  Astros.setNum(2);
  EXPECT_FLOAT_EQ(Astros[1].size, 0.15f);
  EXPECT_EQ(Astros[1].light_vol_factor1, 1.0f);
}

// Five candidates are set up and two are ruled out, leaving the sun and astros 0 and 3. Each has
// its own colour and position, so a mixed-up source or order shows.
TEST_F(AstroTest, LightsSunFirstThenAstrosWithImages) {
  // The shadow flag checked on each light below is expected with shadow maps on.
  D.shadowMode(SHADOW_MAP);
  Sun.image = Img(u"sun.img");
  Sun.pos.set(0, 1, 0);
  Sun.light_vol = 0.3f;
  Astros.setNum(4);
  const Vec colour[4] = {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), Vec(1, 1, 0)};
  for (Int i = 0; i < 4; i++) {
    Astros[i].image = Img(u"moon.img");
    Astros[i].light_color = colour[i];
    Astros[i].pos.set(Flt(i), 1, 0);
    Astros[i].light_vol_factor2 = 0.1f * Flt(i);
  }
  Astros[1].image.clear(); // no image: no light
  Astros[2].draw = false;  // not drawn: no light
  AddAstroLights();
  ASSERT_EQ(FrameLights.elms(), 3);
  const Astro* src[3] = {&Sun, &Astros[0], &Astros[3]};
  for (Int i = 0; i < 3; i++) {
    const Light& l = FrameLights[i];
    EXPECT_EQ(l.kind, LIGHT_DIR) << i;
    // Compares addresses: the light points at the astro itself, not at a copy.
    EXPECT_EQ(l.light_src, src[i]) << i;
    // The light travels from the astro into the scene, hence the minus. It is not normalised
    // either: astro 3 at (3, 1, 0) gives exactly -(3, 1, 0).
    EXPECT_EQ(l.dir.dir, -src[i]->pos) << i;
    EXPECT_EQ(l.dir.color, src[i]->light_color) << i;
    EXPECT_EQ(l.dir.vol, src[i]->light_vol) << i;
    EXPECT_EQ(l.dir.vol_factor1, src[i]->light_vol_factor1) << i;
    EXPECT_EQ(l.dir.vol_factor2, src[i]->light_vol_factor2) << i;
    EXPECT_TRUE(l.shadow) << i;
  }
  // Emptied first, so that the count of 0 below describes the second call alone.
  FrameLights.clear();
  // This switch covers the sun as well as the list.
  AstrosDraw = false;
  AddAstroLights();
  EXPECT_EQ(FrameLights.elms(), 0);
}

TEST_F(AstroTest, ImagesOnTheSky) {
  D.viewRange(100);
  Camera().setPosDir(Vec(1, 2, 3), Vec(0, 0, 1)).set();
  Sun.image = Img(u"sun.img");
  Sun.pos.set(0, 0, 1); // straight ahead
  Sun.image_color = Color(10, 20, 30, 40);
  Astros.setNum(2);
  Astros[0].image = Img(u"moon.img");
  Astros[0].pos.set(0.6f, 0, 0.8f);
  Astros[0].blend = false;
  Astros[0].size = 0.05f;
  Astros[1].image = Img(u"hidden.img");
  Astros[1].pos.set(0, 0, -1); // behind the camera: outside the frustum
  // A world matrix that is deliberately not identity: the images must ignore it, and the check on
  // ObjMatrix below shows it being reset.
  SetMatrix(Matrix(Vec(5, 5, 5)));
  VI.clearBatches();
  D9::Harness::ClearDrawLog(D3D);
  DrawAstros();
  Memc<const DrawBatch*> b = MVTest::BatchesOfType(VI_3D_BILLBOARD);
  // The sun and the first astro only; the one behind the camera adds no batch.
  ASSERT_EQ(b.elms(), 2);
  const Vec cam(1, 2, 3);
  const Vtx3DBillboard& sun = b[0]->vtxAs<Vtx3DBillboard>(0);
  // Images sit at the view range less 0.01 from the camera, just inside the far end: the sun is at
  // z = 3 + 99.99.
  EXPECT_EQ(sun.pos, cam + Vec(0, 0, 1) * (100 - 0.01f));
  // The size grows with the view range (0.15 * 100 = 15), so the image looks equally large
  // whatever the range is.
  EXPECT_EQ(sun.size, Vec2(0.15f * 100, 0));
  EXPECT_EQ(sun.color, Color(10, 20, 30, 40));
  const Vtx3DBillboard& moon = b[1]->vtxAs<Vtx3DBillboard>(0);
  EXPECT_EQ(moon.pos, cam + Vec(0.6f, 0, 0.8f) * (100 - 0.01f));
  EXPECT_EQ(moon.size, Vec2(0.05f * 100, 0));
  // Blending: the sun by the factor, the moon added by it.
  std::vector<D9::Harness::DrawRecord> draws = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_NE(draws[0].destBlend, draws[1].destBlend);
  // Writing depth would let a sky image hide things drawn after it.
  EXPECT_EQ(draws[0].zWrite, 0u);
  // The sun glows (128): the frame's flag; the world matrix and the fade are reset.
  EXPECT_TRUE(Renderer.hasGlow);
  EXPECT_EQ(ObjMatrix.pos, Vec(0, 0, 0));
  // Multiplying by 0 and adding 1 gives 1 for any input, so no fade is left on for later draws.
  EXPECT_EQ(AstroFloats(MainShader.SkyFracMulAdd, 2), (std::vector<float>{0, 1}));
}

TEST_F(AstroTest, GlowZeroLeavesTheGlowFlag) {
  // The sun's default glow is 128, so it is kept out of a test about a glow of 0.
  Sun.draw = false;
  Astros.setNum(1);
  Astros[0].image = Img(u"moon.img");
  Astros[0].pos.set(0, 0, 1);
  DrawAstros();
  EXPECT_EQ(MVTest::BatchesOfType(VI_3D_BILLBOARD).elms(), 1);
  EXPECT_FALSE(Renderer.hasGlow);
  // The smallest non-zero glow is enough to raise the flag.
  Astros[0].glow = 1;
  DrawAstros();
  EXPECT_TRUE(Renderer.hasGlow);
  AstrosDraw = false;
  // Removes the batches of the two earlier calls, which would otherwise be counted below.
  VI.clearBatches();
  DrawAstros();
  EXPECT_EQ(MVTest::BatchesOfType(VI_3D_BILLBOARD).elms(), 0);
}

TEST_F(AstroTest, RaysDecision) {
  // Each row changes one condition of a scene that would otherwise get high rays, and names the
  // rays_now it should lead to: 2 high, 1 low, 0 none.
  struct Row {
    const char* what;
    void (*set)();
    Int         want;
  } rows[] = {
      {"high", [] {}, 2},
      {"low", [] { Sun.rays_mode = 1; }, 1},
      {"off", [] { Sun.rays_mode = 0; }, 0},
      {"high without blending on simultaneous targets",
       [] {
         D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
         // Clears just the capability for blending on several targets at once. High rays depend on
         // it and fall back to low; getCaps makes the display read the changed set.
         c.PrimitiveMiscCaps &= ~D9::D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
         D9::Harness::SetCaps(c);
         D.getCaps();
       },
       1},
      {"behind the camera", [] { Sun.pos.set(0, 0, -1); }, 0},
      {"no image", [] { Sun.image.clear(); }, 0},
      {"not drawn", [] { Sun.draw = false; }, 0},
      {"astros off", [] { AstrosDraw = false; }, 0},
      {"no depth for the sky", [] { Renderer.curType = RT_FORWARD; }, 0},
      {"orthographic view", [] { D.viewFov(10, FOV_ORTHO_Y); }, 0},
  };
  for (const Row& r : rows) {
    // Everything a row may change is set again here, so the rows do not depend on their order.
    Sun = SunClass();
    Sun.image = Img(u"sun.img");
    Sun.pos.set(0.6f, 0, 0.8f);
    AstrosDraw = true;
    Renderer.curType = RT_DEFERRED;
    // With this off, the renderer type alone decides whether the sky has depth, which the forward
    // row relies on.
    Renderer.depthReadable = false;
    D.viewFov(1.3089969f, FOV_Y);
    D9::Harness::SetCaps(D9::Harness::DefaultCaps());
    D.getCaps();
    // 7 is not a possible result, so a decision that left the old value in place would fail, even
    // in the rows expecting 0.
    Sun.rays_now = 7;
    r.set();
    UpdateSunRays();
    EXPECT_EQ(Sun.rays_now, r.want) << r.what;
  }
  // The sun's place on the screen is kept.
  D.viewFov(1.3089969f, FOV_Y);
  Sun = SunClass();
  Sun.image = Img(u"sun.img");
  Sun.pos.set(0.6f, 0, 0.8f);
  UpdateSunRays();
  // The sun is a direction from the camera: the point projected is the camera position plus that
  // direction times the view range.
  EXPECT_EQ(Sun.screen_pos, PosToScreen(CamMatrix.pos + Sun.pos * D.viewRange()));
  EXPECT_GT(Sun.screen_pos.x, 0);
}

// A display with one simultaneous render target.
void AstroOneTarget() {
  D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
  c.NumSimultaneousRTs = 1;
  D9::Harness::SetCaps(c);
}

// Brings up a display of its own and so does without the fixture, which means it must restore the
// globals itself.
TEST(AstroDisplay, HighRaysOnOneSimultaneousTargetAreLow) {
  UInt mode = 0;
  {
    MVTest::StandInDisplay display(800, 600, AstroOneTarget);
    // Checks the premise: with more targets available the result below would prove nothing.
    ASSERT_EQ(D.maxRT(), 1);
    mode = _Images.mode(CACHE_ALL_DUMMY);
    Sun = SunClass();
    Sun.image.get(u"sun.img");
    Sun.pos.set(0, 0, 1);
    Camera().set(MatrixIdentity).set();
    Renderer.curType = RT_DEFERRED; // the sky gets depth however the type came about
    UpdateSunRays();
    // The chosen mode is left alone and only rays_now drops, so the setting is not lost on a
    // display that cannot honour it.
    EXPECT_EQ(Sun.rays_mode, 2);
    EXPECT_EQ(Sun.rays_now, 1);
    // The sun is global and outlives this display, so its image is released while the display
    // still exists.
    Sun = SunClass();
    _Images.mode(mode);
  }
  D9::Harness::SetCaps(D9::Harness::DefaultCaps());
}

// Lists the passes for each setting. High rays read the mask and low rays read pos. Reduced sizes
// go through a temporary image, while full size draws straight into dest.
TEST_F(AstroTest, RaysRoutes) {
  Image& dest = Renderer.col;
  Image& mask = Renderer.shdScreen;
  // In the quarter-size soft case the two blurs go to quarter1 and back, so the last draw reads
  // quarter0 with or without them. At half size softening happens in the last draw itself and adds
  // no pass.
  struct Row {
    const char*              what;
    Int                      now, res;
    Bool                     soft;
    std::vector<std::string> want;
  } rows[] = {
      {"high, quarter", 2, 0, false, {"SunRaysH mask>quarter0", "Draw quarter0>dest"}},
      {"low, quarter", 1, 0, false, {"SunRays pos>quarter0", "Draw quarter0>dest"}},
      {"low, quarter, soft",
       1,
       0,
       true,
       {"SunRays pos>quarter0", "BlurXH quarter0>quarter1", "BlurYH quarter1>quarter0", "Draw quarter0>dest"}},
      {"low, half", 1, 1, false, {"SunRays pos>half0", "Draw half0>dest"}},
      {"low, half, soft", 1, 1, true, {"SunRays pos>half0", "SunRaysSoft half0>dest"}},
      {"high, full", 2, 2, true, {"SunRaysH mask>dest"}},
      {"none", 0, 0, false, {}},
  };
  for (const Row& r : rows) {
    // Set directly, without UpdateSunRays, so the routes are tested apart from the decision.
    Sun.rays_now = r.now;
    Sun.rays_res = Byte(r.res);
    Sun.rays_soft = r.soft;
    D9::Harness::ClearDrawLog(D3D);
    DrawSunRays(&dest, &mask);
    EXPECT_EQ(Route(&dest, &mask), r.want) << r.what;
    if (r.now) {
      // Whichever temporary images were used, dest must be bound again afterwards, with no depth
      // target.
      EXPECT_EQ(Renderer.boundTarget(0), &dest) << r.what;
      EXPECT_EQ(Renderer.depthTarget(), nullptr) << r.what;
    }
  }
}

TEST_F(AstroTest, RaysBlockAndFog) {
  D.viewRange(100);
  // The camera looks along z from the origin, so the sun's direction reads the same in world and
  // camera terms.
  Camera().setPosDir(Vec(0, 0, 0), Vec(0, 0, 1)).set();
  Sun.image = Img(u"sun.img");
  Sun.pos = Vec(0.6f, 0, 0.8f);
  // Blue is 1, so the last float of the block equals the strength by itself.
  Sun.rays_color.set(0.5f, 0.25f, 1);
  UpdateSunRays();
  ASSERT_EQ(Sun.rays_now, 2);
  DrawSunRays(&Renderer.col, &Renderer.shdScreen);
  // The layout is two floats for the place on the screen, three for the direction and three for
  // the colour times the strength.
  std::vector<float> block = AstroFloats(MainShader.Sun, 8);
  const Vec2         uv = D.screenToUV(Sun.screen_pos);
  EXPECT_FLOAT_EQ(block[0], uv.x);
  EXPECT_FLOAT_EQ(block[1], uv.y);
  EXPECT_NEAR(block[2], 0.6f, 1e-6);
  EXPECT_NEAR(block[3], 0, 1e-6);
  EXPECT_NEAR(block[4], 0.8f, 1e-6);
  // z 0.8 is beyond 0.18: full strength.
  EXPECT_FLOAT_EQ(block[5], 0.5f);
  EXPECT_FLOAT_EQ(block[7], 1);
  // Near the view plane the rays fade: a = 5.5555553 z.
  Sun.pos = Vec(0.99f, 0, 0.1f);
  Sun.pos.normalize();
  // There is no new UpdateSunRays: the strength follows Sun.pos at the time of the draw. z is
  // about 0.1005 here, so a is about 0.558.
  DrawSunRays(&Renderer.col, &Renderer.shdScreen);
  const Flt a = 5.5555553f * Sun.pos.z;
  EXPECT_NEAR(AstroFloats(MainShader.Sun, 8)[7], a, 1e-5);
  // A fog over the sky fades them by (1 - density)^range; at 0.01 and below they are skipped.
  Sun.pos = Vec(0.6f, 0, 0.8f);
  MV::Fog.draw = MV::Fog.affect_sky = true;
  MV::Fog.density = 0.01f;
  DrawSunRays(&Renderer.col, &Renderer.shdScreen);
  // 0.99^100 is about 0.366, well above the limit for skipping.
  EXPECT_NEAR(AstroFloats(MainShader.Sun, 8)[7], std::pow(0.99f, 100.0f), 1e-5);
  MV::Fog.density = 0.05f; // 0.95^100 < 0.01
  // Cleared so that an empty log can only mean that the next call drew nothing.
  D9::Harness::ClearDrawLog(D3D);
  DrawSunRays(&Renderer.col, &Renderer.shdScreen);
  EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
  MV::Fog.affect_sky = false; // the fog drawn before the sky leaves the rays alone
  DrawSunRays(&Renderer.col, &Renderer.shdScreen);
  // Full strength again although the density is still 0.05: without affect_sky the fog does not
  // count.
  EXPECT_FLOAT_EQ(AstroFloats(MainShader.Sun, 8)[7], 1);
}
} // namespace astro_test
