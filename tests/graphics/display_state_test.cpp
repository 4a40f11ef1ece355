// The device-state cache: what each mode sends, that nothing is sent twice,
// the depth lock, the clip rectangle and plane, the sampler presets and the
// re-sending after a reset.
#include <cstring>

#include "display_fixture.h"
#include "graphics/camera.h"
#include "math/plane.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

// Every test gets a new 800 x 600 device and an empty call log. The tests then compare three views
// of the same state: the cache fields in D, the values the device holds (RS for render states, SS
// for sampler states), and the calls in the log, which show whether a request was sent or skipped.
class DisplayStateTest : public MVTest::DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    Create(800, 600);
    // Creation itself sends the default states. Without this the counts in the tests would include
    // them.
    PW::Log().clear();
  }
  // Counts the calls since the log was last cleared, whatever state they set.
  static size_t Sets() { return PW::Log().count("IDirect3DDevice9_SetRenderState"); }
  // Counts the calls for one state. The search is anchored at position 0 and includes the
  // separator, so state 7 matches "7|1" but neither "27|1" nor "70|1".
  static size_t Sent(D9::D3DRENDERSTATETYPE state) {
    size_t n = 0;
    for (const auto& r : PW::Log().records("IDirect3DDevice9_SetRenderState"))
      n += r.args.rfind(std::to_string(state) + "|", 0) == 0;
    return n;
  }
  // Direct3D 9 takes float render states as the raw bits in an integer, so 2.0f has to be compared
  // as 0x40000000 and not as 2.
  static UInt Bits(Flt f) {
    UInt u;
    std::memcpy(&u, &f, 4);
    return u;
  }
};

TEST_F(DisplayStateTest, TheCacheStartsAtItsDefaultsAndTheDeviceAgrees) {
  DisplayState fresh;
  EXPECT_FALSE(fresh.depthLocked);
  EXPECT_FALSE(fresh.depthOn);
  EXPECT_TRUE(fresh.depthWriteOn);
  EXPECT_TRUE(fresh.clipAllowed);
  EXPECT_EQ(fresh.alphaMode, ALPHA_BLEND);
  // 15 has the four channel bits set, and index 3 is the last render target.
  EXPECT_EQ(fresh.colWriteMask[3], 15);
  EXPECT_EQ(fresh.depthCompare, D9::D3DCMP_LESSEQUAL);
  EXPECT_EQ(fresh.vertexDecl, nullptr);
  // Creation sent them all: the device holds what the cache says.
  EXPECT_EQ(RS(D9::D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(RS(D9::D3DRS_SRCBLEND), D9::D3DBLEND_SRCALPHA);
  EXPECT_EQ(RS(D9::D3DRS_ZENABLE), 0u);
  EXPECT_EQ(RS(D9::D3DRS_CULLMODE), D9::D3DCULL_NONE);
  EXPECT_EQ(RS(D9::D3DRS_DITHERENABLE), 1u);
  EXPECT_EQ(RS(D9::D3DRS_TWOSIDEDSTENCILMODE), 1u);
  EXPECT_EQ(RS(D9::D3DRS_ANTIALIASEDLINEENABLE), 1u);
  EXPECT_EQ(SS(15, D9::D3DSAMP_ADDRESSU), D9::D3DTADDRESS_CLAMP);
  EXPECT_EQ(SS(0, D9::D3DSAMP_MIPFILTER), D9::D3DTEXF_LINEAR);
  // Vertex texture samplers have their own index range in Direct3D 9, apart from the pixel
  // samplers 0 to 15, so they need a check of their own.
  for (UInt s = D9::D3DVERTEXTEXTURESAMPLER0; s <= D9::D3DVERTEXTEXTURESAMPLER3; s++) {
    EXPECT_EQ(SS(s, D9::D3DSAMP_MINFILTER), D9::D3DTEXF_LINEAR);
    EXPECT_EQ(SS(s, D9::D3DSAMP_ADDRESSW), D9::D3DTADDRESS_WRAP);
  }
}

TEST_F(DisplayStateTest, EveryBlendingModeSendsItsRow) {
  const UInt A = D9::D3DBLENDOP_ADD, M = D9::D3DBLENDOP_MAX, Z = D9::D3DBLEND_ZERO, O = D9::D3DBLEND_ONE,
             SA = D9::D3DBLEND_SRCALPHA, ISA = D9::D3DBLEND_INVSRCALPHA, DC = D9::D3DBLEND_DESTCOLOR,
             IDC = D9::D3DBLEND_INVDESTCOLOR, ISC = D9::D3DBLEND_INVSRCCOLOR, BF = D9::D3DBLEND_BLENDFACTOR,
             IBF = D9::D3DBLEND_INVBLENDFACTOR;
  // Fields left out of a row are 0 and mean "not checked": the loop stops after the enables when
  // blending is off, and before the alpha columns when there is no separate alpha.
  struct Row { ALPHA_MODE mode; UInt on, sep, op = 0, src = 0, dst = 0, aop = 0, asrc = 0, adst = 0; } rows[] = {
      {ALPHA_OFF, 0, 0},
      {ALPHA_BLEND, 1, 0, A, SA, ISA},
      {ALPHA_BLEND_DEC, 1, 1, A, SA, ISA, A, Z, ISA},
      {ALPHA_ADD, 1, 0, A, O, O},
      {ALPHA_MUL, 1, 0, A, DC, Z},
      {ALPHA_ADD_COLOR, 1, 1, A, O, O, A, Z, O},
      {ALPHA_BLEND_MAX, 1, 1, A, SA, ISA, M, O, O},
      {ALPHA_BLEND_FACTOR, 1, 1, A, SA, ISA, A, BF, ISA},
      {ALPHA_ADD_FACTOR, 1, 1, A, O, O, A, BF, O},
      {ALPHA_LERP_FACTOR, 1, 1, A, BF, IBF, A, Z, IBF},
      {ALPHA_INVERT, 1, 0, A, IDC, Z},
      {ALPHA_FACTOR_COVERAGE, 1, 0, A, BF, ISC},
      {ALPHA_OFF_DEPTH, 0, 0},
  };
  for (const Row& r : rows) {
    // Leaving the tested mode first forces a real change. ALPHA_OFF needs another starting point
    // than the rest, because a request for the current mode sends nothing.
    D.alpha(r.mode == ALPHA_OFF ? ALPHA_ADD : ALPHA_OFF); // from another mode
    EXPECT_EQ(D.alpha(r.mode), r.mode == ALPHA_OFF ? ALPHA_ADD : ALPHA_OFF) << Int(r.mode); // the previous one
    EXPECT_EQ(RS(D9::D3DRS_ALPHABLENDENABLE), r.on) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_SEPARATEALPHABLENDENABLE), r.sep) << Int(r.mode);
    // The device ignores the factors while blending is off, so whatever an earlier mode left there
    // is acceptable.
    if (!r.on) continue;
    EXPECT_EQ(RS(D9::D3DRS_BLENDOP), r.op) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_SRCBLEND), r.src) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_DESTBLEND), r.dst) << Int(r.mode);
    if (!r.sep) continue;
    EXPECT_EQ(RS(D9::D3DRS_BLENDOPALPHA), r.aop) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_SRCBLENDALPHA), r.asrc) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_DESTBLENDALPHA), r.adst) << Int(r.mode);
  }
}

TEST_F(DisplayStateTest, ModesAreSentOnceAndOnlyTheKnownOnesSendAnything) {
  D.alpha(ALPHA_ADD);
  size_t once = Sets();
  // The return value is the mode before the call, which here equals the requested one.
  EXPECT_EQ(D.alpha(ALPHA_ADD), ALPHA_ADD);
  EXPECT_EQ(Sets(), once);
  // 12 blends like 0, yet is another mode: it is sent again.
  D.alpha(ALPHA_OFF);
  PW::Log().clear();
  D.alpha(ALPHA_OFF_DEPTH);
  // The log writes the arguments as state and value: 27 is D3DRS_ALPHABLENDENABLE, set to 0.
  EXPECT_EQ(Logged("IDirect3DDevice9_SetRenderState", "27|0"), 1u);
  PW::Log().clear();
  // Values beyond the known modes are still stored in the cache. The alpha and bias calls then
  // send nothing, while any stencil mode other than STENCIL_NONE still has to turn the test on.
  D.alpha(ALPHA_MODE(13));
  D.bias(BIAS_MODE(4));
  D.stencil(STENCIL_MODE(11));
  EXPECT_EQ(D.alphaMode, 13);
  EXPECT_EQ(D.biasMode, 4);
  EXPECT_EQ(Sets(), 1u); // the stencil test turned on, nothing configured
  EXPECT_EQ(Sent(D9::D3DRS_STENCILENABLE), 1u);
}

// Two levels are at work: D.stencilMode is the requested mode, and StencilConfigured remembers
// which mode's masks, function and operations were sent last. Turning the test off leaves the
// second level alone.
TEST_F(DisplayStateTest, StencilModesAndTheSecondLevelOfTheirCache) {
  const UInt K = D9::D3DSTENCILOP_KEEP, R = D9::D3DSTENCILOP_REPLACE, I = D9::D3DSTENCILOP_INCRSAT,
             De = D9::D3DSTENCILOP_DECRSAT, AL = D9::D3DCMP_ALWAYS, EQ = D9::D3DCMP_EQUAL;
  // Two-sided stencil gives counter-clockwise faces their own operations. Only the two shadow rows
  // use that: STENCIL_SHADOW_ZFAIL counts up on one side and down on the other where the depth
  // test fails, STENCIL_SHADOW_ZPASS where it passes.
  struct Row { STENCIL_MODE mode; UInt read, write, func, zfail, ccwZfail, pass, ccwPass; } rows[] = {
      {STENCIL_ALWAYS_SET, 0xFFFFFFFF, 0xFFFFFFFF, AL, K, K, R, R},
      {STENCIL_BIT7_TEST, 0x80, 0, EQ, K, K, K, K},
      {STENCIL_BIT6_SET, 0x40, 0x40, AL, K, K, R, R},
      {STENCIL_BIT6_TEST, 0x40, 0, EQ, K, K, K, K},
      {STENCIL_BIT5_SET, 0x20, 0x20, AL, K, K, R, R},
      {STENCIL_BIT5_TEST, 0x20, 0, EQ, K, K, K, K},
      {STENCIL_LOW5_SET, 0x1F, 0x1F, AL, K, K, R, R},
      {STENCIL_LOW5_TEST, 0x1F, 0x1F, EQ, K, K, K, K},
      {STENCIL_SHADOW_ZFAIL, 0x1F, 0x1F, AL, I, De, K, K},
      {STENCIL_SHADOW_ZPASS, 0x1F, 0x1F, AL, K, K, De, I},
  };
  for (const Row& r : rows) {
    D.stencil(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_STENCILENABLE), 1u);
    EXPECT_EQ(RS(D9::D3DRS_STENCILMASK), r.read) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_STENCILWRITEMASK), r.write) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_STENCILFUNC), r.func) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_CCW_STENCILFUNC), r.func) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_STENCILZFAIL), r.zfail) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_CCW_STENCILZFAIL), r.ccwZfail) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_STENCILPASS), r.pass) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_CCW_STENCILPASS), r.ccwPass) << Int(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_STENCILFAIL), K);
  }
  // Off and on again with the same mode toggles the enable alone.
  D.stencil(STENCIL_NONE);
  PW::Log().clear();
  // The table ended with STENCIL_SHADOW_ZPASS configured, so this first request must send its
  // whole setup. The third call finds it still in place.
  D.stencil(STENCIL_BIT6_SET);
  D.stencil(STENCIL_NONE);
  D.stencil(STENCIL_BIT6_SET);
  EXPECT_EQ(Sent(D9::D3DRS_STENCILENABLE), 3u);
  EXPECT_EQ(Sent(D9::D3DRS_STENCILMASK), 1u);
  // Three changes of the enable, plus one setup of eight states: two masks, and a function, a
  // depth-fail and a pass operation for each of the two sides.
  EXPECT_EQ(Sets(), 3u + 8u);
  EXPECT_EQ(DisplayState::StencilConfigured, STENCIL_BIT6_SET);
}

TEST_F(DisplayStateTest, DepthBiasCullWireAndMasks) {
  // BIAS_NONE comes last so that it has to clear the values BIAS_OUTLINE left on the device.
  struct BiasRow { BIAS_MODE mode; UInt bias, slope; } biases[] = {
      {BIAS_SHADOW, 0, Bits(2.0f)},
      {BIAS_OVERLAY, 0xB39652E8, Bits(-1.0f)},
      {BIAS_OUTLINE, 0xB41652E8, 0xBB6BEDFA},
      {BIAS_NONE, 0, 0},
  };
  for (const BiasRow& r : biases) {
    D.bias(r.mode);
    EXPECT_EQ(RS(D9::D3DRS_DEPTHBIAS), r.bias);
    EXPECT_EQ(RS(D9::D3DRS_SLOPESCALEDEPTHBIAS), r.slope);
  }
  D.cull(true);
  EXPECT_EQ(RS(D9::D3DRS_CULLMODE), D9::D3DCULL_CCW);
  // The renderer changes the back-face mode for the mirror view, then turns
  // culling off so that the next request sends the new mode.
  Renderer.cullValues[1] = D9::D3DCULL_CW;
  D.cull(false);
  D.cull(true);
  EXPECT_EQ(RS(D9::D3DRS_CULLMODE), D9::D3DCULL_CW);
  D.wire(true);
  EXPECT_EQ(RS(D9::D3DRS_FILLMODE), D9::D3DFILL_WIREFRAME);
  D.wire(false);
  EXPECT_EQ(RS(D9::D3DRS_FILLMODE), D9::D3DFILL_SOLID);
  D.blendFactor(Color(0x11, 0x22, 0x33, 0x44));
  // The device wants alpha in the top byte, then red, green and blue, so the bytes 11, 22, 33 and
  // alpha 44 become 0x44112233.
  EXPECT_EQ(RS(D9::D3DRS_BLENDFACTOR), 0x44112233u);
  D.colWrite(0x3, 2);
  D.colWrite(0x1, 7); // no such target
  EXPECT_EQ(RS(D9::D3DRS_COLORWRITEENABLE2), 0x3u);
  // Each target has a mask of its own: target 0 keeps all four channels after the change to target
  // 2.
  EXPECT_EQ(RS(D9::D3DRS_COLORWRITEENABLE), 0xFu);
  D.stencilRef(0x40);
  EXPECT_EQ(RS(D9::D3DRS_STENCILREF), 0x40u);
  PW::Log().clear();
  // Each of these repeats the value already cached, so not one call may reach the device.
  D.blendFactor(Color(0x11, 0x22, 0x33, 0x44));
  D.colWrite(0x3, 2);
  D.stencilRef(0x40);
  D.cull(true);
  D.wire(false);
  EXPECT_EQ(Sets(), 0u);
}

TEST_F(DisplayStateTest, TheDepthLockKeepsAPasssChoice) {
  // Locks with the test off. The depth(true) that follows is dropped, changing neither the cache
  // nor the device, until the lock is released.
  D.zLock(false);
  D.depth(true);
  EXPECT_FALSE(D.depthOn);
  EXPECT_EQ(RS(D9::D3DRS_ZENABLE), 0u);
  D.zUnlock();
  D.depth(true);
  EXPECT_EQ(RS(D9::D3DRS_ZENABLE), 1u);
  // Locks as well, and in the same call turns depth writes off and reverses the comparison.
  D.depthLockFunc(false);
  EXPECT_TRUE(D.depthLocked);
  EXPECT_EQ(RS(D9::D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(RS(D9::D3DRS_ZFUNC), D9::D3DCMP_GREATER);
  D.zLock(false); // already locked: the test stays on
  EXPECT_TRUE(D.depthOn);
  // Ignored because of the lock, which is why depthOn is still true after the reset below.
  D.depth(false);
  D.depthReset(); // unlocks, writes on, less-or-equal; the test stays
  EXPECT_FALSE(D.depthLocked);
  EXPECT_TRUE(D.depthOn);
  EXPECT_EQ(RS(D9::D3DRS_ZENABLE), 1u);
  EXPECT_EQ(RS(D9::D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(RS(D9::D3DRS_ZFUNC), D9::D3DCMP_LESSEQUAL);
}

TEST_F(DisplayStateTest, ClipRectanglesInPixelsRoundedInward) {
  // 800 x 600 on 4:3: a screen unit is 300 pixels.
  auto scissor = [] {
    PW::RECT r;
    D3D->GetScissorRect(&r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  Rect r(-0.5f, -0.5f, 0.5f, 0.5f);
  D.clip(r);
  // The centre is pixel (400, 300) and half a unit is 150 pixels, so x runs from 250 to 550. Pixel
  // y grows downwards, so the top 0.5 becomes 150 and the bottom -0.5 becomes 450.
  EXPECT_EQ(scissor(), "250,150,550,450");
  EXPECT_EQ(RS(D9::D3DRS_SCISSORTESTENABLE), 1u);
  PW::Log().clear();
  D.clip(r);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_SetScissorRect"), 0u);
  D.clip(null);
  EXPECT_EQ(RS(D9::D3DRS_SCISSORTESTENABLE), 0u);
  D.clip(r);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_SetScissorRect"), 1u); // after a null, sent again
  // Parts of pixels are left out.
  D.clip(Rect(-0.501f, -0.499f, 0.499f, 0.501f));
  // The exact edges are 249.7, 149.7, 549.7 and 449.7. Left and top round up, right and bottom
  // round down.
  EXPECT_EQ(scissor(), "250,150,549,449");
  // Less than a whole pixel clips everything.
  D.clip(Rect(0.001f, 0.001f, 0.002f, 0.002f));
  // The left edge 400.3 rounds up to 401 and the right edge 400.6 down to 400, which would be
  // inverted. An empty rectangle just past the 800 x 600 target is sent instead.
  EXPECT_EQ(scissor(), "801,601,801,601");
  // Super-sampled targets take scaled pixels.
  Renderer.rtMark = 5;
  Renderer.rtW = 1600, Renderer.rtH = 1200;
  D.clip(r);
  // The target has twice the pixels in each direction, so every edge of the first case doubles.
  EXPECT_EQ(scissor(), "500,300,1100,900");
  Renderer.rtMark = 0;
  Renderer.rtW = 800, Renderer.rtH = 600;
  // Other targets than the back buffer are not clipped.
  D.clipAllow(false);
  D.clip(null);
  D.clip(Rect(-1, -1, 0, 0));
  // The rectangle still reaches the device while clipping is not allowed, and only the scissor
  // test stays off. Allowing clipping again can therefore just turn the test on.
  EXPECT_EQ(scissor(), "100,300,400,600");
  EXPECT_EQ(RS(D9::D3DRS_SCISSORTESTENABLE), 0u);
  D.clipAllow(true);
  EXPECT_EQ(RS(D9::D3DRS_SCISSORTESTENABLE), 1u);
}

TEST_F(DisplayStateTest, TheClipPlaneGoesToClipSpace) {
  Camera().set(Matrix(Vec(0, 0, -5))).set(); // at z = -5 looking along +z
  // The camera and projection are in place before the plane is given, since the check below uses
  // the matrices that are current after the call.
  D.viewFrom(1).viewRange(100).viewFov(1.2f, FOV_Y);
  Plane plane(Vec(0, 0, 2), Vec(0, 0, 1)); // keeps z above 2
  D.clipPlane(plane);
  D.clipPlane(true);
  EXPECT_EQ(RS(D9::D3DRS_CLIPPLANEENABLE), 1u);
  float c[4];
  D3D->GetClipPlane(0, c);
  // A world point taken to clip space lies on the plane, in front of it, or behind it.
  Matrix4 m = CamMatrixInv * ProjMatrix;
  // Transforms a point as a row vector and takes the four-part dot product with the device's
  // plane. The sign tells the side, and positive is the side that is kept.
  auto side = [&](const Vec& p) {
    Vec4 q = m.x * p.x + m.y * p.y + m.z * p.z + m.pos;
    return q.x * c[0] + q.y * c[1] + q.z * c[2] + q.w * c[3];
  };
  EXPECT_NEAR(side(Vec(0.3f, -0.2f, 2)), 0, 1e-4);
  EXPECT_GT(side(Vec(0, 0, 3)), 0);
  EXPECT_LT(side(Vec(0, 0, 1)), 0);
  D.clipPlane(false);
  EXPECT_EQ(RS(D9::D3DRS_CLIPPLANEENABLE), 0u);
  // Puts the camera back to the identity matrix, as the test moved it.
  Camera().set(MatrixIdentity).set();
}

TEST_F(DisplayStateTest, SamplerPresetsFromTheTextureSettings) {
  struct Row { Byte filter; Bool mip; UInt min, mag, mipf, aniso; } rows[] = {
      {0, false, D9::D3DTEXF_LINEAR, D9::D3DTEXF_POINT, D9::D3DTEXF_POINT, 1},
      {1, true, D9::D3DTEXF_LINEAR, D9::D3DTEXF_LINEAR, D9::D3DTEXF_LINEAR, 1},
      {2, true, D9::D3DTEXF_ANISOTROPIC, D9::D3DTEXF_LINEAR, D9::D3DTEXF_LINEAR, 2},
      {16, false, D9::D3DTEXF_ANISOTROPIC, D9::D3DTEXF_LINEAR, D9::D3DTEXF_POINT, 16},
  };
  for (const Row& r : rows) {
    D.texFilter(r.filter).texMipFilter(r.mip);
    // Cleared after the setters so that only the calls of samplersDefault are counted.
    PW::Log().clear();
    D.samplersDefault();
    // 16 samplers with 7 states each: three filters, three address modes and the anisotropy.
    EXPECT_EQ(PW::Log().count("IDirect3DDevice9_SetSamplerState"), 112u);
    for (UInt s : {0u, 15u}) {
      EXPECT_EQ(SS(s, D9::D3DSAMP_MINFILTER), r.min);
      EXPECT_EQ(SS(s, D9::D3DSAMP_MAGFILTER), r.mag);
      EXPECT_EQ(SS(s, D9::D3DSAMP_MIPFILTER), r.mipf);
      EXPECT_EQ(SS(s, D9::D3DSAMP_MAXANISOTROPY), r.aniso);
      EXPECT_EQ(SS(s, D9::D3DSAMP_ADDRESSV), D9::D3DTADDRESS_WRAP);
    }
    EXPECT_EQ(D.samplerMinFilter, r.min);
  }
  // Samplers go from the last to the first.
  EXPECT_EQ(PW::Log().records("IDirect3DDevice9_SetSamplerState").front().args.rfind("15|", 0), 0u);
  PW::Log().clear();
  D.samplersLinearClamp();
  // 16 samplers with 6 states each, the anisotropy being left out. Sampler 7 therefore still holds
  // the 16 from the last row.
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_SetSamplerState"), 96u);
  EXPECT_EQ(SS(7, D9::D3DSAMP_ADDRESSW), D9::D3DTADDRESS_CLAMP);
  EXPECT_EQ(SS(7, D9::D3DSAMP_MAXANISOTROPY), 16u); // not sent
  EXPECT_EQ(D.samplerAddress, D9::D3DTADDRESS_CLAMP);
}

TEST_F(DisplayStateTest, AResetSendsEveryCachedStateAgain) {
  D9::D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, D9::D3DDECL_END()};
  D9::IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(D3D->CreateVertexDeclaration(elements, &decl), D9::D3D_OK);
  D.vtxDecl(decl);
  D.depth(true);
  // The lock comes after depth(true), which it would otherwise block.
  D.zLock(true); // a reset inside a locked pass keeps its depth test
  D.depthWrite(false);
  D.depthFunc(D9::D3DCMP_GREATER);
  D.wire(true);
  D.cull(true);
  D.bias(BIAS_OUTLINE);
  D.alpha(ALPHA_LERP_FACTOR);
  D.blendFactor(Color(1, 2, 3, 4));
  D.clip(Rect(-0.5f, -0.5f, 0.5f, 0.5f));
  D.colWrite(0x8, 1);
  D.stencil(STENCIL_SHADOW_ZPASS);
  D.stencilRef(0x10);
  // Snapshots of all states the harness keeps, so a state missing from the re-sending shows up
  // even if no line here names it.
  std::vector<UInt> render = D9::Harness::RenderStates(D3D), samplers = D9::Harness::SamplerStates(D3D);
  PW::RECT before, after;
  D3D->GetScissorRect(&before);
  // Set to a mode other than the requested one, so the reset has to send the stencil setup anew
  // and correct this record.
  DisplayState::StencilConfigured = STENCIL_BIT5_SET; // whatever the second level holds
  ASSERT_EQ(D.reset(), RESET_OK);
  EXPECT_EQ(D9::Harness::Resets(D3D), 1);
  EXPECT_EQ(D9::Harness::RenderStates(D3D), render);
  EXPECT_EQ(D9::Harness::SamplerStates(D3D), samplers);
  D3D->GetScissorRect(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
  EXPECT_TRUE(D.depthLocked);
  EXPECT_EQ(DisplayState::StencilConfigured, STENCIL_SHADOW_ZPASS);
  // The device forgot the declaration: the next request sends it.
  PW::Log().clear();
  D.vtxDecl(decl);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_SetVertexDeclaration"), 1u);
  D.vtxDecl(decl);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_SetVertexDeclaration"), 1u);
  // Clears the cached pointer before the test gives up its reference, so that the cache does not
  // keep a declaration that may be gone.
  D.vtxDecl(null);
  decl->Release();
}

TEST_F(DisplayStateTest, AntiAliasedLinesAreOffOnlyForTheWholeWordIntel) {
  // The match ignores case and needs a word boundary on both sides: "Intel(R)" counts because a
  // bracket ends the word, "Intelligent" and "SuperIntel" do not.
  struct Row { const char* adapter; UInt lines; } rows[] = {
      {"Intel", 0},
      {"Mobile Intel(R) 965 Express", 0},
      {"INTEL HD Graphics", 0},
      {"intel", 0},
      {"Intelligent Display Adapter", 1},
      {"NVIDIA GeForce", 1},
      {"SuperIntel Card", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.adapter);
    TearDown();
    // Calls the base version because this class's SetUp would create the device at once, and the
    // adapter name must be set before creation.
    DisplayFixture::SetUp();
    D9::Harness::SetAdapterDescription(r.adapter);
    Create();
    EXPECT_EQ(RS(D9::D3DRS_ANTIALIASEDLINEENABLE), r.lines);
  }
}

TEST_F(DisplayStateTest, WithoutADeviceTheCacheOnlyStores) {
  D.del();
  PW::Log().clear();
  D.alpha(ALPHA_ADD);
  D.stencil(STENCIL_BIT6_SET);
  D.clip(Rect(-1, -1, 1, 1));
  D.samplersDefault();
  D.clipPlane(true);
  EXPECT_EQ(D.alphaMode, ALPHA_ADD);
  EXPECT_EQ(D.stencilMode, STENCIL_BIT6_SET);
  EXPECT_TRUE(D.clipOn);
  // Counts calls of every kind, so even the sampler and clip plane requests must stay away from
  // the device.
  EXPECT_EQ(PW::Log().records().size(), 0u);
}
} // namespace
