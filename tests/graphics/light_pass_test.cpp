// The light passes on the stand-in device: the parameter blocks each kind
// sends (read back from the pixel-shader registers the light techniques
// use) under a turned and moved camera, against values worked out here;
// the deferred techniques with their sources and targets; the forward
// light's selector and its per-light gathering; the volumetric light.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/light_draw.h"
#include "light_fixture.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"

using namespace MV;

namespace light_pass_test {
namespace D9 = Platform::D3D9;

// Starts in the deferred renderer without shadows; the forward and shadow tests change that
// themselves. A test draws lights and then reads back what reached the device: Route names the
// techniques with their source and target, and Registers gives the constants that the last draw
// left behind.
class LightPass : public MVTest::LightFixture {
 protected:
  void SetUp() override {
    LightFixture::SetUp();
    Renderer.curType = RT_DEFERRED;
    D.shadowMode(SHADOW_NONE);
  }

  // "technique source>target" of every draw since the log was cleared.
  std::vector<std::string> Route() {
    RendererClass& r = Renderer;
    // Keyed by both the surface and the texture of an image, because the log holds a target as a
    // surface and a source as a texture. Built anew on each call, as the targets may have been
    // made again.
    std::map<const void*, std::string> n;
    auto add = [&](const Image& i, const std::string& name) {
      if (i.surface()) n[i.surface()] = name;
      if (i.baseTexture()) n[i.baseTexture()] = name;
    };
    add(r.lum, "lum"), add(r.shdScreen, "shdScreen"), add(r.aux, "aux"), add(r.vol, "vol"), add(r.col, "col");
    add(r.nrm, "nrm"), add(r.backBuffer, "back");
    auto name = [&](const void* p) { return p ? (n.count(p) ? n[p] : std::string("?")) : std::string("-"); };
    std::vector<std::string> out;
    // substr(4) drops the "ref:" in front of the technique's name. A dash means that nothing was
    // bound and a question mark an image not named above, so "ref:VolPnt" without a source becomes
    // "VolPnt ->vol".
    for (const auto& d : D9::Harness::DrawLog(D3D))
      out.push_back(d.ps.substr(4) + " " + name(d.textures[0]) + ">" + name(d.targets[0]) + (d.stencil ? " stencil" : ""));
    return out;
  }
  static std::vector<Flt> Registers(UInt first, UInt count) {
    std::vector<Flt> v(4 * count);
    D3D->GetPixelShaderConstantF(first, v.data(), count);
    return v;
  }
  // The light as the only one of the frame, drawn by the deferred pass.
  static void DrawOne(const Light& l) {
    // The light goes into the list without add(), so its strength is not tested and its rectangle,
    // shadow flag and opacity stay as the test set them.
    FrameLights.clear();
    FrameLights.New() = l;
    D9::Harness::ClearDrawLog(D3D);
    DrawLightsDeferred();
  }
};

// World to camera space by the camera's axes.
Vec InCamera(const Vec& v, const Matrix& cam) { return Vec(Dot(v, cam.x), Dot(v, cam.y), Dot(v, cam.z)); }
// A position is first taken relative to the camera. A direction goes through InCamera alone,
// because moving the camera does not change it.
Vec PosInCamera(const Vec& p, const Matrix& cam) { return InCamera(p - cam.pos, cam); }

// Compares as many floats as want holds, so padding at the end of the last register goes
// unchecked. got must be at least as long as want.
void ExpectBlock(const std::vector<Flt>& got, const std::vector<Flt>& want, const char* what) {
  for (size_t i = 0; i < want.size(); i++) EXPECT_NEAR(got[i], want[i], 2e-5f) << what << " float " << i;
}

TEST_F(LightPass, ParameterBlocksUnderATurnedMovedCamera) {
  // Turned, rolled and moved so that a missing rotation or translation shows. The asserts below
  // guard this: with an identity camera the camera-space values would equal the world-space ones.
  Camera().setFromAt(Vec(3, 4, -5), Vec(-2, 1, 9), 0.3f).set();
  const Matrix cam = CamMatrixMain;
  ASSERT_GT(Dist(cam.pos, Vec(0, 0, 0)), 1);
  ASSERT_LT(Dot(cam.z, Vec(0, 0, 1)), 0.99f);

  Light dir(LightDir(Vec(0.48f, -0.6f, 0.64f), Vec(0.9f, 0.8f, 0.7f), 0.1f, 0.2f, 0.3f));
  DrawOne(dir);
  EXPECT_EQ(Route(), (std::vector<std::string>{"LightDir shdScreen>lum"}));
  const Vec d = InCamera(Vec(-0.48f, 0.6f, -0.64f), cam);
  // The direction is sent reversed, pointing towards the light. The values are packed without
  // gaps, so vectors run across register borders: d.x is the last float of register 0 and d.y the
  // first of register 1. Nine floats fill two registers and one float of the third.
  ExpectBlock(Registers(0, 3), {0.1f, 0.2f, 0.3f, d.x, d.y, d.z, 0.9f, 0.8f, 0.7f}, "Light_dir");
  // The opacity and one minus it: {0, 1} without a shadow, {0.25, 0.75} for the point light below.
  ExpectBlock(Registers(3, 1), {0, 1}, "ShdOpacity");

  Light point(LightPoint(7, Vec(-1, 2, 6), Vec(0.5f, 0.6f, 0.7f), 0.4f, 0.8f));
  point.shadow_opacity = 0.25f; // a shadowed light's volume is dimmed by its opacity
  point.rect = Rect(-0.5f, -0.5f, 0.5f, 0.5f);
  DrawOne(point);
  EXPECT_EQ(Route(), (std::vector<std::string>{"LightPnt shdScreen>lum"}));
  const Vec p = PosInCamera(Vec(-1, 2, 6), cam);
  ExpectBlock(Registers(0, 3), {7, 0.4f * 0.25f, 0.8f, p.x, p.y, p.z, 0.5f, 0.6f, 0.7f}, "Light_point");
  ExpectBlock(Registers(3, 1), {0.25f, 0.75f}, "ShdOpacity");

  Light sqr(LightSqr(9, Vec(2, 0, 3), Vec(0.1f, 0.2f, 0.3f), 0.5f, 0.6f));
  DrawOne(sqr);
  EXPECT_EQ(Route(), (std::vector<std::string>{"LightSqr shdScreen>lum"}));
  const Vec s = PosInCamera(Vec(2, 0, 3), cam);
  // The square light's opacity was left at 0, so its volume of 0.5 arrives as 0. The directional
  // block above kept its 0.1 at the same opacity.
  ExpectBlock(Registers(0, 3), {9, 0, 0.6f, s.x, s.y, s.z, 0.1f, 0.2f, 0.3f}, "Light_sqr");

  LightCone cv(11, Vec(1, 1, 1), Vec(0, 0.6f, 0.8f), Vec(0.3f, 0.2f, 0.1f), 0.5f, 0.9f);
  cv.pyramid.scale = 0.5f;
  for (Flt falloff : {0.25f, 0.0f}) { // 0 is taken as 5e-7
    cv.falloff = falloff;
    Light cone(cv);
    cone.shadow_opacity = 1;
    DrawOne(cone);
    EXPECT_EQ(Route(), (std::vector<std::string>{"LightCone shdScreen>lum"}));
    const Vec perp = cv.pyramid.perp, axis(0, 0.6f, 0.8f), cross = Cross(perp, axis);
    // The two sideways axes are divided by the scale of 0.5, which doubles them, while the cone's
    // axis keeps its length. The three are negated and turned into camera space.
    const Vec r0 = InCamera(-cross / 0.5f, cam), r1 = InCamera(-perp / 0.5f, cam), r2 = InCamera(-axis, cam);
    const Vec c = PosInCamera(Vec(1, 1, 1), cam);
    const Flt f = falloff ? falloff : 5e-7f;
    std::vector<Flt> got = Registers(0, 6);
    ExpectBlock(got, {r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z, 11, 0.5f, 0.5f, 0.9f}, "Light_cone");
    // Checked apart from the rest: for a falloff of 0 the value is -1 / 5e-7 = -2000000, where
    // neighbouring floats are 0.125 apart and ExpectBlock's tolerance of 2e-5 would be too strict.
    EXPECT_FLOAT_EQ(got[13], -1 / f);
    EXPECT_FLOAT_EQ(got[14], 1 / f);
    ExpectBlock(std::vector<Flt>(got.begin() + 15, got.end()), {c.x, c.y, c.z, 0.3f, 0.2f, 0.1f}, "Light_cone end");
  }

  // The simple renderer's light: with the current camera.
  LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0).set();
  const Vec down = InCamera(Vec(0, 1, 0), CamMatrix);
  // No draw follows set(), so the block is read from the parameter's own data instead of the
  // registers. gpuSize is in bytes, hence the division by 4.
  std::vector<Flt> block(MainShader.Light_dir->gpuSize / 4);
  std::memcpy(block.data(), MainShader.Light_dir->data, block.size() * 4);
  ExpectBlock(block, {0, 0, 0, down.x, down.y, down.z, 1, 1, 1}, "simple Light_dir");
}

TEST_F(LightPass, DeferredLightsFromTheLastWithTheirForms) {
  Image image;
  ASSERT_TRUE(image.createTry(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 1, false));
  FrameLights.clear();
  Light a(LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0));
  a.rect = Rect(-0.25f, -0.25f, 0.25f, 0.25f);
  Light b(LightCone(5, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0));
  b.rect = Rect(-0.5f, -0.5f, 0.5f, 0.5f);
  b.image = &image;
  b.image_scale = 3;
  b.image_specular = 0.5f;
  b.image_color = Color(255, 0, 51, 0);
  FrameLights.New() = a;
  FrameLights.New() = b;
  D9::Harness::ClearDrawLog(D3D);
  DrawLightsDeferred();
  // The list is walked from its end: the cone, added second, is drawn first. Having an image gives
  // it the form with I.
  EXPECT_EQ(Route(), (std::vector<std::string>{"LightConeI shdScreen>lum", "LightPnt shdScreen>lum"}));
  EXPECT_EQ(MainShader.Col1->get(), &image);
  EXPECT_FLOAT_EQ(*reinterpret_cast<const Flt*>(MainShader.LightMapScale->data), 3);
  EXPECT_FLOAT_EQ(reinterpret_cast<const Flt*>(MainShader.LightMapColAdd->data)[2], 0.2f);
  EXPECT_EQ(CurrentLight.kind, LIGHT_POINT); // the last drawn
  EXPECT_FALSE(D.depthLocked);

  // The water's surface is lit again into aux where its stencil bit is set.
  GraphicsSceneHooks.waterThroughRenderer = [] { return true; };
  D9::Harness::ClearDrawLog(D3D);
  DrawLightsDeferred();
  // Each light now draws twice, first into lum and then with its W form into aux, before the next
  // light starts.
  EXPECT_EQ(Route(), (std::vector<std::string>{"LightConeI shdScreen>lum", "LightConeIW shdScreen>aux stencil",
                                                "LightPnt shdScreen>lum", "LightPntW shdScreen>aux stencil"}));
  EXPECT_EQ(D.stencilMode, STENCIL_NONE);
  EXPECT_EQ(MainShader.Pos->get(), &Renderer.pos);
  // Not while the mirror view is drawn.
  Renderer.mirror(true);
  D9::Harness::ClearDrawLog(D3D);
  DrawLightsDeferred();
  Renderer.mirror(false);
  EXPECT_EQ(Route().size(), 2u);
  image.del();
}

TEST_F(LightPass, DeferredShadowAndMultiSampleForms) {
  auto lights = [&] {
    // Rendering shadows adds draws of its own to the log; the filter keeps the routes whose name
    // starts with Light.
    std::vector<std::string> out;
    for (const std::string& r : Route())
      if (!r.compare(0, 5, "Light")) out.push_back(r);
    return out;
  };
  Light point(LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0));
  point.rect = Rect(-0.25f, -0.25f, 0.25f, 0.25f);
  point.shadow_opacity = 1;
  struct Row {
    const char*              why;
    SHADOW_MODE              mode;
    Byte                     soft;
    Bool                     shadow;
    std::vector<std::string> want;
  } rows[] = {
      {"maps", SHADOW_MAP, 0, true, {"LightPntS shdScreen>lum"}},
      {"maps, an unshadowed light reads no term", SHADOW_MAP, 0, false, {"LightPnt shdScreen>lum"}},
      {"soft stencil shadows leave a term", SHADOW_STENCIL, 1, true, {"LightPntS shdScreen>lum"}},
      {"hard stencil shadows only the stencil", SHADOW_STENCIL, 0, true, {"LightPnt shdScreen>lum stencil"}},
  };
  for (const Row& r : rows) {
    D.shadowMode(r.mode).shadowSoft(r.soft);
    point.shadow = r.shadow;
    DrawOne(point);
    EXPECT_EQ(lights(), r.want) << r.why;
    // A stencil test left on by one row would make the next row's draws report stencil as well.
    DisplayState::stencil(STENCIL_NONE);
  }

  // With multisampling the pixels of stencil bit 64 take the per-sample form.
  D.shadowMode(SHADOW_NONE);
  Renderer.type(RT_FORWARD);
  Renderer.waterReflectionType = RT_FORWARD;
  D.multiSample(4);
  ASSERT_EQ(D.multiSample(), 4);
  Renderer.curType = RT_DEFERRED;
  point.shadow = false;
  DrawOne(point);
  // Two draws divide the pixels by stencil: the plain form takes the ordinary ones and the M form
  // those with bit 64. The M form has nothing bound in the first source slot, hence the dash.
  EXPECT_EQ(lights(), (std::vector<std::string>{"LightPnt shdScreen>lum stencil", "LightPntM ->lum stencil"}));
  EXPECT_EQ(D.stencilMode, STENCIL_NONE);
}

// --- forward -----------------------------------------------------------------------------------------------
std::vector<std::string> Calls;
// Serves as the scene's render function and notes which pass called it. In the prepare pass it
// also notes the frustum's shape, which shows how objects are gathered for the light. The hooks
// below write to the same Calls, so the order between them is checked too.
void RecordRender() {
  std::string s = Renderer() == RM_PREPARE ? "prepare" : Renderer() == RM_SOLID ? "solid" : "other";
  if (Renderer() == RM_PREPARE) s += Frustum.perspective ? " perspective" : " box";
  Calls.push_back(s);
}

// Without gathering, the light draws the solid list and the solid pass and then calls
// lightFollowUp. With gathering, a prepare pass comes first and the follow-up is left out. Point
// and square lights gather with a box, cone and directional lights with a perspective frustum, and
// the directional light skips the areasLight pair.
TEST_F(LightPass, ForwardSelectorAndPerLightGathering) {
  Renderer.curType = RT_FORWARD;
  Renderer.renderFunc = RecordRender;
  SceneHooks& h = GraphicsSceneHooks;
  h.drawList = [](RENDER_MODE m) { Calls.push_back(m == RM_SOLID ? "list solid" : "list other"); };
  h.areasLight = [](Bool begin) { Calls.push_back(begin ? "areas light" : "areas back"); };
  h.lightFollowUp = [] { Calls.push_back("follow-up"); };
  Light point(LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0));
  Light sqr(LightSqr(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0));
  Light cone(LightCone(5, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0));
  Light dir(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0));
  typedef std::vector<std::string> Steps;
  struct Row {
    const Light* light;
    Bool         gather;
    Int          selector;
    Steps        calls;
  } rows[] = {
      {&point, false, 36, {"list solid", "solid", "follow-up"}},
      {&sqr, false, 44, {"list solid", "solid", "follow-up"}},
      {&cone, false, 52, {"list solid", "solid", "follow-up"}},
      {&dir, false, 8, {"list solid", "solid", "follow-up"}},
      {&point, true, 36, {"areas light", "prepare box", "areas back", "list solid", "solid"}},
      {&sqr, true, 44, {"areas light", "prepare box", "areas back", "list solid", "solid"}},
      {&cone, true, 52, {"areas light", "prepare perspective", "areas back", "list solid", "solid"}},
      {&dir, true, 8, {"prepare perspective", "list solid", "solid"}},
  };
  for (const Row& r : rows) {
    Calls.clear();
    Renderer.lightGather = r.gather;
    // Reset so that the selector checked below was written by this call and is not a leftover.
    Renderer.forwardLight = RendererClass::FORWARD_NO_LIGHT;
    D9::Harness::ClearDrawLog(D3D);
    DrawLightForward(*r.light, &Renderer.col);
    EXPECT_EQ(Renderer.forwardLight, r.selector) << r.light->kind;
    EXPECT_EQ(Calls, r.calls) << r.light->kind;
    EXPECT_EQ(Renderer.boundTarget(0), &Renderer.col);
    EXPECT_EQ(CurrentLight.kind, r.light->kind);
  }
  // The box gathered around a point light reaches exactly its range.
  Renderer.lightGather = true;
  static Bool inside, outside;
  Renderer.renderFunc = [] {
    if (Renderer() != RM_PREPARE) return;
    // 5 * 31.874998 is about 159.4, so the reach is about 12.62: the distance at which 5 / d^2
    // falls to 8/255, as 255 / 8 = 31.875. The two points tested lie 0.01 on either side of it.
    const Flt reach = std::sqrt(5 * 31.874998f);
    inside = Frustum(Vec(0, 0, 10 + reach - 0.01f));
    outside = Frustum(Vec(0, 0, 10 + reach + 0.01f));
  };
  DrawLightForward(point, &Renderer.col);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
  Renderer.renderFunc = null;
}

// With shadow maps the point, square and cone selectors are 4 above their plain values: 40 for 36,
// 48 for 44 and 56 for 52. The directional light adds 4 for each split, 8 + 4 * 4 = 24. Stencil
// shadows keep the plain values.
TEST_F(LightPass, ForwardSelectorWithShadows) {
  Renderer.curType = RT_FORWARD;
  D.shadowMapNum(3); // the forward renderer rounds the splits up to 4
  Light dir(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0, 0, 0));
  Light point(LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0));
  Light sqr(LightSqr(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0));
  Light cone(LightCone(5, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0, 0));
  struct Row {
    SHADOW_MODE  mode;
    const Light* light;
    Int          selector;
  } rows[] = {
      {SHADOW_MAP, &dir, 8 + 4 * 4}, {SHADOW_MAP, &point, 40},    {SHADOW_MAP, &sqr, 48},
      {SHADOW_MAP, &cone, 56},       {SHADOW_STENCIL, &dir, 8},   {SHADOW_STENCIL, &point, 36},
      {SHADOW_STENCIL, &sqr, 44},    {SHADOW_STENCIL, &cone, 52},
  };
  for (const Row& r : rows) {
    D.shadowMode(r.mode);
    Light l = *r.light;
    l.shadow = true;
    l.shadow_opacity = 1;
    // Set by hand, because the light does not go through add(), which would fill it in.
    l.rect = Rect(-0.5f, -0.5f, 0.5f, 0.5f);
    DrawLightForward(l, &Renderer.col);
    EXPECT_EQ(Renderer.forwardLight, r.selector) << r.mode << " " << l.kind;
    EXPECT_EQ(D.stencilMode, STENCIL_NONE); // stencil shadows are done with
    // The main view is back after the shadow maps.
    EXPECT_EQ(CamMatrix.pos, CamMatrixMain.pos);
    EXPECT_EQ(CurrentViewport.recti.max.x, MainViewport.recti.max.x);
  }
}

TEST_F(LightPass, TheForwardHooksDrawIntoTheGivenTarget) {
  Renderer.curType = RT_FORWARD;
  FrameLights.clear();
  FrameLights.New() = Light(LightPoint(5, Vec(0, 0, 10), Vec(1, 1, 1), 0, 0));
  GraphicsSceneHooks.lightDrawAdd(0, &Renderer.col);
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.col);
  EXPECT_EQ(Renderer.forwardLight, 36);
  GraphicsSceneHooks.lightDrawForward(5, &Renderer.col); // out of the list: nothing
  EXPECT_EQ(GraphicsSceneHooks.lightsNum(), 1);
  EXPECT_EQ(GraphicsSceneHooks.light(0).type, LIGHT_POINT);
  GraphicsSceneHooks.lightsClear();
  EXPECT_EQ(GraphicsSceneHooks.lightsNum(), 0);
}

// --- volumetric ----------------------------------------------------------------------------------------------
TEST_F(LightPass, VolumetricLightIntoVol) {
  D.volLight(true);
  ASSERT_TRUE(Renderer.volLights());
  Renderer.hasVolLight = false;
  const LightPoint point(5, Vec(0, 0, 10), Vec(1, 1, 1), 0.5f, 1);
  // DrawVolumetricPoint is called directly here, so CurrentLight, which gives the rectangle to
  // draw, is filled in by hand.
  CurrentLight = Light(point);
  CurrentLight.rect = Rect(-0.5f, -0.5f, 0.5f, 0.5f);
  D9::Harness::ClearDrawLog(D3D);
  DrawVolumetricPoint(point);
  EXPECT_TRUE(Renderer.hasVolLight);
  EXPECT_EQ(Route(), (std::vector<std::string>{"VolPnt ->vol"}));
  EXPECT_FLOAT_EQ(Registers(0, 1)[0], point.range()); // "Light_point_range"
  // Over the light's rectangle on the smaller `vol`: screen x -0.5 is clip x -0.5 / w.
  const auto log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 1u);
  Flt corner[2];
  // The first two floats of the first vertex are its x and y, here the upper left corner of the
  // rectangle.
  std::memcpy(corner, log[0].vertices.data(), sizeof(corner));
  EXPECT_NEAR(corner[0], -0.5f / D.w(), 0.02f);
  EXPECT_NEAR(corner[1], 0.5f / D.h(), 0.02f);

  struct Row {
    const char* why;
    void (*draw)();
    std::vector<std::string> route;
  } rows[] = {
      {"directional, three splits", [] { DrawVolumetricDir(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0.5f, 0, 0), 3); },
       {"VolDir3 ->vol"}},
      {"directional without splits", [] { DrawVolumetricDir(LightDir(Vec(0, -1, 0), Vec(1, 1, 1), 0.5f, 0, 0), 0); },
       {}},
      {"square", [] { DrawVolumetricSqr(LightSqr(5, Vec(0, 0, 10), Vec(1, 1, 1), 0.5f, 1)); }, {"VolSqr ->vol"}},
      {"cone", [] { DrawVolumetricCone(LightCone(5, Vec(0, 0, 5), Vec(0, 0, 1), Vec(1, 1, 1), 0.5f, 1)); },
       {"VolCone ->vol"}},
      {"too little", [] { DrawVolumetricSqr(LightSqr(5, Vec(0, 0, 10), Vec(1, 1, 1), 0.0002f, 1)); }, {}},
      {"switched off", [] {
         D.volLight(false);
         DrawVolumetricSqr(LightSqr(5, Vec(0, 0, 10), Vec(1, 1, 1), 0.5f, 1));
         D.volLight(true);
       }, {}},
  };
  for (const Row& r : rows) {
    D9::Harness::ClearDrawLog(D3D);
    r.draw();
    EXPECT_EQ(Route(), r.route) << r.why;
  }
  // Shader model 2 draws none.
  ShaderModel(2);
  // Switched on again so that the refusal comes from the shader model and not from the setting.
  D.volLight(true);
  EXPECT_FALSE(Renderer.volLights());
}
} // namespace light_pass_test
