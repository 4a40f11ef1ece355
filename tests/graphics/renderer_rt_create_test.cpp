// The renderer's render targets over a table of adapter profiles of the
// Direct3D stand-in: what rtCreate makes, its fallbacks and the features it
// switches off, and that rtDel leaves nothing in the DEFAULT pool.
#include <gtest/gtest.h>

#include <functional>

#include "base/app.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace renderer_rt_create_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Starts from the default capabilities each time, so a profile differs only in what its change
// touches and keeps nothing from an earlier one.
void Caps(void (*change)(D9::D3DCAPS9&)) {
  D9::D3DCAPS9 c = D9::Harness::DefaultCaps();
  change(c);
  D9::Harness::SetCaps(c);
}

// configure is a plain function pointer, so its lambdas capture nothing and reach the globals
// directly; check is a std::function because its lambdas capture the local renderer reference.
struct Profile {
  const char* name;
  void (*configure)();
  std::function<void()> check;
};

// Compares the hardware size and type, which is what the device really made. The name goes into
// the message because failures of all targets report the same lines here.
void ExpectTarget(const Image& i, Int w, Int h, IMAGE_TYPE type, IMAGE_MODE mode, const char* what) {
  EXPECT_EQ(i.hwX(), w) << what;
  EXPECT_EQ(i.hwY(), h) << what;
  EXPECT_EQ(i.hwType(), type) << what;
  EXPECT_EQ(i.mode(), mode) << what;
}

TEST(RendererRtCreate, TargetsFollowTheAdapterProfile) {
  // Has to come before any display is constructed, since the targets are created through these
  // hooks.
  RendererHooksSet(); // the display makes the renderer's targets
  RendererClass& r = Renderer;
  const Profile profiles[] = {
      {"the default adapter", [] {},
       [&] {
         ExpectTarget(r.ds, 800, 600, IMAGE_INTZ, IMAGE_DS_TEXTURE, "ds");
         EXPECT_TRUE(r.depthReadable);
         // Two Image objects over one surface, so comparing the surfaces is what proves the
         // sharing.
         EXPECT_EQ(r.dsMain.surface(), r.ds.surface()); // shared without multisampling
         ExpectTarget(r.col, 800, 600, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "col");
         ExpectTarget(r.nrm, 800, 600, IMAGE_R10G10B10A2, IMAGE_RT_TEXTURE, "nrm");
         ExpectTarget(r.pos, 800, 600, IMAGE_F32, IMAGE_RT_TEXTURE, "pos");
         EXPECT_EQ(r.lumShared.surface(), r.lum.surface());
         ExpectTarget(r.shadowMap, 2048, 3072, IMAGE_D24X8, IMAGE_SHADOW_MAP, "shadowMap");
         ExpectTarget(r.shadowMapCol, 2048, 3072, IMAGE_NULL, IMAGE_RT_TEXTURE, "shadowMapCol");
         ExpectTarget(r.half1, 400, 300, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "half1");
         ExpectTarget(r.vol, 200, 150, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "vol");
         ExpectTarget(r.final, 800, 600, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "final");
         ExpectTarget(r.cloudsMap, 160, 240, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "cloudsMap");
         ExpectTarget(r.fadeImage, 800, 600, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "fadeImage");
         EXPECT_FALSE(r.waterCol.is()); // the water draws one light by default
         EXPECT_FALSE(r.finalSS.is() || r.aux2.is() || r.lumChain.elms());
         // Creation ends with the back buffer and the main depth bound, ready for drawing.
         EXPECT_EQ(r.boundTarget(0), &r.backBuffer);
         EXPECT_EQ(r.depthTarget(), &r.dsMain);
       }},
      {"multisampling", [] { Renderer.type(RT_FORWARD); Renderer.waterReflectionType = RT_FORWARD; D.multiSample(4); },
       [&] {
         // A failed ASSERT leaves only this lambda; the loop still goes on to rtDel.
         ASSERT_EQ(D.multiSample(), 4);
         ExpectTarget(r.ds, 800, 600, IMAGE_D24S8, IMAGE_DS_MS, "ds is never a depth texture");
         EXPECT_FALSE(r.depthReadable);
         ExpectTarget(r.dsMain, 800, 600, IMAGE_D24S8, IMAGE_DS, "dsMain");
         // The multisampled depth cannot serve the single-sample targets, so dsMain needs a
         // surface of its own here.
         EXPECT_NE(r.dsMain.surface(), r.ds.surface());
         EXPECT_EQ(r.col.mode(), IMAGE_RT_MS);
         ExpectTarget(r.aux2, 800, 600, IMAGE_F32, IMAGE_RT_TEXTURE, "aux2");
       }},
      {"a listed adapter in other letters", [] { D9::Harness::SetAdapterDescription("ATI MOBILITY radeon hd 3400 Series"); },
       [&] {
         // This profile refuses no format, so the plain depth surface comes from the adapter's
         // name alone, matched without regard to case.
         ExpectTarget(r.ds, 800, 600, IMAGE_D24S8, IMAGE_DS, "ds");
         EXPECT_FALSE(r.depthReadable);
       }},
      {"no INTZ: DF24", [] { D9::Harness::RefuseFormat(D9::D3DFMT_INTZ); },
       [&] { ExpectTarget(r.ds, 800, 600, IMAGE_DF24, IMAGE_DS_TEXTURE, "ds"); }},
      {"no F32 targets",
       [] {
         // Only the use as a render target is refused.
         D9::Harness::RefuseFormat(D9::D3DFMT_R32F, D9::D3DUSAGE_RENDERTARGET);
         // Asks for deferred reflections, so that the switch to forward below is a visible change.
         Renderer.waterReflectionType = RT_DEFERRED;
       },
       [&] {
         // Without pos there is no deferred rendering: the chosen type, the current one and that
         // of the water all fall back together.
         EXPECT_FALSE(r.pos.is());
         EXPECT_EQ(r.type(), RT_FORWARD);
         EXPECT_EQ(r.curType, RT_FORWARD);
         EXPECT_EQ(r.waterReflectionType, RT_FORWARD);
       }},
      {"no shadow-map depth formats",
       [] {
         D9::Harness::RefuseFormat(D9::D3DFMT_D24X8);
         D9::Harness::RefuseFormat(D9::D3DFMT_D24S8);
         // Shadow maps are requested explicitly, so SHADOW_NONE afterwards can only come from the
         // fallback.
         D.shadowMode(SHADOW_MAP);
       },
       [&] {
         EXPECT_FALSE(r.shadowMap.is());
         EXPECT_FALSE(r.shadowMapCol.is());
         EXPECT_EQ(D.shadowMode(), SHADOW_NONE);
         // The main depth is unaffected, as its INTZ format was not refused.
         EXPECT_TRUE(r.ds.is());
       }},
      {"shader model 2: cubes, the refused one retried at a power of two",
       [] {
         Caps([](D9::D3DCAPS9& c) { c.PixelShaderVersion = D9::D3DPS_VERSION(2, 0); });
         D.shadowMapSize(1000).cloudsMapSize(100);
         // Fails one call only, the shadow cube at 1000. The retry uses 512, the largest power of
         // two below it, and the clouds cube then succeeds at 100, although that is no power of
         // two.
         PW::FailNext("CreateCubeTexture");
       },
       [&] {
         EXPECT_EQ(D.shadowMapSize(), 512); // written back
         ExpectTarget(r.shadowMapCol, 512, 512, IMAGE_F32, IMAGE_RT_CUBE, "shadowMapCol");
         ExpectTarget(r.shadowMap, 512, 512, IMAGE_D24X8, IMAGE_DS, "shadowMap");
         EXPECT_EQ(D.cloudsMapSize(), 100); // made at once
         ExpectTarget(r.cloudsMap, 100, 100, IMAGE_B8G8R8A8, IMAGE_RT_CUBE, "cloudsMap");
       }},
      {"high-precision targets", [] { D.hpRt(true); },
       [&] {
         EXPECT_TRUE(D.hpRt());
         EXPECT_EQ(r.col.hwType(), IMAGE_F16_4);
         EXPECT_EQ(r.half0.hwType(), IMAGE_F16_4);
         EXPECT_EQ(r.final.hwType(), IMAGE_B8G8R8A8); // C only with super-sampling
       }},
      {"equal bit depths for simultaneous targets",
       [] {
         // Clears this one bit and keeps the other capabilities.
         Caps([](D9::D3DCAPS9& c) { c.PrimitiveMiscCaps &= ~D9::D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS; });
         D.hpRt(true);
         GraphicsSceneHooks.waterMax1Light = [] { return false; };
       },
       [&] {
         // A 64-bit F16_4 colour could not be bound beside the 32-bit nrm and pos, so high
         // precision is turned off and waterNrm drops to 32 bits as well.
         EXPECT_FALSE(D.hpRt());
         EXPECT_EQ(r.col.hwType(), IMAGE_B8G8R8A8);
         EXPECT_EQ(r.waterNrm.hwType(), IMAGE_B8G8R8A8);
         // The hook is global and would otherwise carry over into the next profile.
         GraphicsSceneHooks.waterMax1Light = nullptr;
       }},
      {"water with several lights", [] { GraphicsSceneHooks.waterMax1Light = [] { return false; }; },
       [&] {
         ExpectTarget(r.waterCol, 800, 600, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "waterCol");
         ExpectTarget(r.waterNrm, 800, 600, IMAGE_F16_4, IMAGE_RT_TEXTURE, "waterNrm");
         ExpectTarget(r.waterPos, 800, 600, IMAGE_F32, IMAGE_RT_TEXTURE, "waterPos");
         GraphicsSceneHooks.waterMax1Light = nullptr;
       }},
      {"super-sampling 2", [] { D.superSample(2); },
       [&] {
         // Factor 2 is ten eighths: 800 becomes 1000 and 600 becomes 750.
         ExpectTarget(r.col, 1000, 750, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "col");
         ExpectTarget(r.ds, 1000, 750, IMAGE_INTZ, IMAGE_DS_TEXTURE, "ds");
         // Each enlarged target carries the factor itself, while final stays at display size with
         // factor 0.
         for (const Image* i : {&r.col, &r.col1, &r.nrm, &r.pos, &r.lum, &r.shdScreen, &r.aux, &r.ds})
           EXPECT_EQ(i->superSample(), 2);
         EXPECT_EQ(r.final.superSample(), 0);
         ExpectTarget(r.final, 800, 600, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "final");
         ExpectTarget(r.finalSS, 800, 600, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "finalSS");
         ExpectTarget(r.aux2, 400, 300, IMAGE_F16, IMAGE_RT_TEXTURE, "aux2");
         ExpectTarget(r.half0, 400, 300, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, "half0 is of the display");
       }},
      {"HDR", [] { D.hdr(true); },
       [&] {
         // Asserted, not just expected, because the chain is indexed right below.
         ASSERT_EQ(r.lumChain.elms(), 4); // 64, 16, 4, 1: the first below a quarter of 800
         ExpectTarget(r.lumChain[0], 64, 64, IMAGE_F32, IMAGE_RT_TEXTURE, "lumChain 0");
         ExpectTarget(r.lumChain[3], 1, 1, IMAGE_F32, IMAGE_RT_TEXTURE, "lumChain 3");
         ExpectTarget(r.lumAdapt1, 1, 1, IMAGE_F32, IMAGE_RT_TEXTURE, "lumAdapt1");
         EXPECT_EQ(r.lum.hwType(), IMAGE_F16_4);
       }},
      {"HDR without F32 targets", [] { D.hdr(true); D9::Harness::RefuseFormat(D9::D3DFMT_R32F, D9::D3DUSAGE_RENDERTARGET); },
       [&] {
         // The luminance chain and the adaptation targets are F32, so without that format none of
         // them is made, yet creation as a whole goes on.
         EXPECT_EQ(r.lumChain.elms(), 0);
         EXPECT_FALSE(r.lumAdapt0.is() || r.lumAdapt1.is());
       }},
      {"the base targets only", [] { App.flag |= APP_BASE_RENDER_TARGETS; D.superSample(3); },
       [&] {
         EXPECT_TRUE(r.backBuffer.is()); // the back-buffer reference alone
         EXPECT_FALSE(r.ds.is() || r.dsMain.is() || r.col.is() || r.fadeImage.is());
         EXPECT_EQ(r.boundTarget(0), &r.backBuffer);
         // Factor 3 would have given 1200.
         EXPECT_EQ(r.resW, 800); // no super-sampling
         App.flag = 0;
       }},
  };
  for (const Profile& p : profiles) {
    SCOPED_TRACE(p.name);
    // A fresh device for each profile, destroyed at the end of the iteration.
    MVTest::StandInDisplay display(800, 600, p.configure);
    p.check();
    // Called while the display still lives, so that the device can be asked what is left.
    r.rtDel();
    for (const D9::Harness::ResourceFacts& f : D9::Harness::Resources(D3D))
      if (f.type == D9::D3DRTYPE_SURFACE || f.type == D9::D3DRTYPE_TEXTURE || f.type == D9::D3DRTYPE_CUBETEXTURE) {
        // Direct3D 9 refuses to reset a device while resources in the DEFAULT pool exist, so one
        // forgotten target would block a mode change.
        EXPECT_NE(f.pool, D9::D3DPOOL_DEFAULT) << "alive after rtDel: type " << f.type;
      }
  }
}

TEST(RendererRtCreate, ARequiredTargetRefusedFailsTheCreation) {
  RendererHooksSet();
  // The first creation, inside the display, succeeds; the refusals set afterwards hit only the
  // second call below.
  MVTest::StandInDisplay display;
  // Both the high-precision and the ordinary colour format are refused, which leaves the colour
  // targets nothing to fall back to.
  D9::Harness::RefuseFormat(D9::D3DFMT_A16B16G16R16F);
  D9::Harness::RefuseFormat(D9::D3DFMT_A8R8G8B8, D9::D3DUSAGE_RENDERTARGET);
  EXPECT_FALSE(Renderer.rtCreate());
  EXPECT_TRUE(Renderer.backBuffer.is()); // made before the failing one; gone at the next rtDel
  Renderer.rtDel();
  EXPECT_FALSE(Renderer.backBuffer.is());
}

// A quarter of 1 is 0, so no size lies below it; the chain must still hold its final 1x1 level.
TEST(RendererRtCreate, ATinyHdrDisplayHasAChainOfOnePixel) {
  RendererHooksSet();
  MVTest::StandInDisplay display(1, 1, [] { D.hdr(true); });
  ASSERT_EQ(Renderer.lumChain.elms(), 1);
  EXPECT_EQ(Renderer.lumChain[0].hwX(), 1);
  EXPECT_EQ(Renderer.lumChain[0].hwY(), 1);
  // Nothing is checked afterwards: the call only has to get through a chain with a single level.
  Renderer.clearHdr();
}

TEST(RendererRtCreate, TheNullReferenceDeviceMakesNoTargets) {
  RendererHooksSet();
  MVTest::StandInDisplay display(800, 600, [] {
    // The flag permits starting without a usable GPU; with the device creation below failing, the
    // display ends up on the null reference device.
    App.flag |= APP_ALLOW_NO_GPU;
    PW::FailNext("CreateDevice.1");
  });
  ASSERT_TRUE(D.nullRef());
  // Making no targets counts as success here, so start-up is not stopped, and the resolution is
  // still set.
  EXPECT_TRUE(Renderer.rtCreate());
  EXPECT_FALSE(Renderer.ds.is() || Renderer.backBuffer.is() || Renderer.col.is());
  EXPECT_EQ(Renderer.resW, 800);
  // App outlives the test, so the flag must not leak into later ones.
  App.flag = 0;
}
} // namespace renderer_rt_create_test
