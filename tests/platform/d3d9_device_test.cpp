// The device of the Direct3D stand-in: state tables and their defaults,
// resets and the resource registry, presentation into the window, lost
// devices, scenes, clears, viewport and scissor, declarations, the gamma
// ramp and the lock check.
#include <gtest/gtest.h>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

#include "d3d9_device_fixture.h"

namespace {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Each test drives a fresh 64 x 32 device and reads the outcome back through getters, harness
// counters, pixels of the back buffer or window, or the call log. Calls that must be refused sit
// between calls that must succeed, so a counter or a state read afterwards shows that the refusal
// changed nothing. What a test creates it must release itself, because the base TearDown expects
// no live objects. The flag below is the answer of the lock check that the last test installs; it
// stands at namespace scope so that a lambda without captures can read it.
bool D3dDevLockHeld = true;

class D3dDeviceTest : public d3d9_device_fixture::D3d9DeviceFixture {
 protected:
  void SetUp() override {
    // The flag outlives a test. The lock test can leave it false when an ASSERT returns early, so
    // it is put back here.
    D3dDevLockHeld = true;
    D3d9DeviceFixture::SetUp();
  }
  void TearDown() override {
    // The check goes first, so that the releases in the base TearDown and the calls of the next
    // test are not measured against the flag.
    D9::SetDeviceLockCheck(nullptr);
    D3d9DeviceFixture::TearDown();
  }
  // Reads one render state through the device. It uses EXPECT because ASSERT cannot be used in a
  // function that returns a value; v starts at 0 so that a failed read still returns something
  // defined.
  D9::DWORD State(D9::D3DRENDERSTATETYPE s) {
    D9::DWORD v = 0;
    EXPECT_EQ(dev->GetRenderState(s, &v), D9::D3D_OK);
    return v;
  }
};

TEST_F(D3dDeviceTest, StatesStartAtTheApiDefaults) {
  // Render states are DWORDs, so a float state holds the bits of its float: 0x42800000 is 64.0f.
  // ZENABLE starts off because the fixture asks for no automatic depth buffer. 0xF lets all four
  // colour channels be written.
  struct Row { D9::D3DRENDERSTATETYPE state; D9::DWORD value; } rows[] = {
      {D9::D3DRS_ZENABLE, D9::D3DZB_FALSE},          {D9::D3DRS_FILLMODE, D9::D3DFILL_SOLID},
      {D9::D3DRS_ZWRITEENABLE, 1},                   {D9::D3DRS_SRCBLEND, D9::D3DBLEND_ONE},
      {D9::D3DRS_DESTBLEND, D9::D3DBLEND_ZERO},      {D9::D3DRS_CULLMODE, D9::D3DCULL_CCW},
      {D9::D3DRS_ZFUNC, D9::D3DCMP_LESSEQUAL},       {D9::D3DRS_ALPHABLENDENABLE, 0},
      {D9::D3DRS_STENCILFUNC, D9::D3DCMP_ALWAYS},    {D9::D3DRS_STENCILMASK, 0xFFFFFFFF},
      {D9::D3DRS_COLORWRITEENABLE, 0xF},             {D9::D3DRS_COLORWRITEENABLE3, 0xF},
      {D9::D3DRS_BLENDOP, D9::D3DBLENDOP_ADD},       {D9::D3DRS_BLENDFACTOR, 0xFFFFFFFF},
      {D9::D3DRS_POINTSIZE_MAX, 0x42800000},         {D9::D3DRS_CCW_STENCILFUNC, D9::D3DCMP_ALWAYS},
      {D9::D3DRS_SCISSORTESTENABLE, 0},              {D9::D3DRS_SRCBLENDALPHA, D9::D3DBLEND_ONE},
  };
  for (const Row& r : rows) EXPECT_EQ(State(r.state), r.value) << r.state;
  D9::DWORD v = 0;
  // Sampler numbers form two ranges: 0 to 15 for pixel shaders, and 256 to 260 for the
  // displacement map and the four vertex textures. The refused 16 and 261 below are the first
  // numbers past each range.
  for (D9::DWORD sampler : {0u, 15u, 256u, 257u, 260u}) {
    EXPECT_EQ(dev->GetSamplerState(sampler, D9::D3DSAMP_MINFILTER, &v), D9::D3D_OK);
    EXPECT_EQ(v, D9::D3DTEXF_POINT);
    EXPECT_EQ(dev->GetSamplerState(sampler, D9::D3DSAMP_ADDRESSV, &v), D9::D3D_OK);
    EXPECT_EQ(v, D9::D3DTADDRESS_WRAP);
  }
  EXPECT_EQ(dev->GetSamplerState(16, D9::D3DSAMP_MINFILTER, &v), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->GetSamplerState(261, D9::D3DSAMP_MINFILTER, &v), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->SetRenderState(D9::RENDER_STATES, 1), D9::D3DERR_INVALIDCALL);
}

TEST_F(D3dDeviceTest, AResetPutsTheDefaultsBackAndWaitsForEveryDefaultPoolResource) {
  // Both values differ from the defaults, CCW and POINT, so that a reset can be seen to undo them.
  dev->SetRenderState(D9::D3DRS_CULLMODE, D9::D3DCULL_NONE);
  dev->SetSamplerState(258, D9::D3DSAMP_MAGFILTER, D9::D3DTEXF_LINEAR);
  D9::IDirect3DResource9* held = D9::Harness::NewResource(dev, D9::D3DPOOL_DEFAULT);
  D9::IDirect3DResource9* managed = D9::Harness::NewResource(dev, D9::D3DPOOL_MANAGED);
  D9::D3DPRESENT_PARAMETERS p = pp;
  p.BackBufferWidth = 32;
  // The default-pool resource is still alive, so the reset is refused as a whole and the changed
  // cull mode stays. Releasing it is all that the second attempt needs.
  EXPECT_EQ(dev->Reset(&p), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(State(D9::D3DRS_CULLMODE), D9::D3DCULL_NONE); // nothing happened
  held->Release();
  EXPECT_EQ(dev->Reset(&p), D9::D3D_OK); // a managed resource survives resets
  EXPECT_EQ(State(D9::D3DRS_CULLMODE), D9::D3DCULL_CCW);
  D9::DWORD v;
  dev->GetSamplerState(258, D9::D3DSAMP_MAGFILTER, &v);
  EXPECT_EQ(v, D9::D3DTEXF_POINT);
  EXPECT_EQ(D9::Harness::PresentParameters(dev).BackBufferWidth, 32u);
  D9::D3DVIEWPORT9 vp;
  dev->GetViewport(&vp);
  // The viewport follows the new back buffer: 32 wide, no longer the 64 the device was made with.
  EXPECT_EQ(vp.Width, 32u);
  // Reset was called twice, but the refused call does not count.
  EXPECT_EQ(D9::Harness::Resets(dev), 1);
  // It outlived the reset, so it must go before TearDown counts the live objects.
  managed->Release();
}

TEST_F(D3dDeviceTest, PresentShowsTheBackBufferInTheWindowAndALostDeviceWaitsForAReset) {
  ASSERT_EQ(dev->BeginScene(), D9::D3D_OK);
  EXPECT_EQ(dev->BeginScene(), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF102030, 1, 0), D9::D3D_OK);
  // A present between BeginScene and EndScene is refused and, as the frame count below shows, adds
  // no frame. The same call succeeds once the scene has ended.
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D9::D3DERR_INVALIDCALL); // inside a scene
  ASSERT_EQ(dev->EndScene(), D9::D3D_OK);
  EXPECT_EQ(dev->EndScene(), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D9::D3D_OK);
  EXPECT_EQ(PW::Harness::SurfacePixel(window, 10, 10), 0xFF102030u);
  // The last pixel of the 64 x 32 window: the present fills it to the far corner.
  EXPECT_EQ(PW::Harness::SurfacePixel(window, 63, 31), 0xFF102030u);
  EXPECT_EQ(D9::Harness::Frames(dev), 1);

  // Only the first of the two presents below is made to fail. The second fails because the device
  // now counts as lost, and DEVICENOTRESET then tells the caller that a reset may be tried.
  PW::FailNext("Present", 1, D9::D3DERR_DEVICELOST);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D9::D3DERR_DEVICELOST);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D9::D3DERR_DEVICELOST); // until reset
  EXPECT_EQ(dev->TestCooperativeLevel(), D9::D3DERR_DEVICENOTRESET);
  ASSERT_EQ(dev->Reset(&pp), D9::D3D_OK);
  EXPECT_EQ(dev->TestCooperativeLevel(), D9::D3D_OK);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D9::D3D_OK);
  // Of the five presents in this test only two succeeded, one before the loss and one after the
  // reset.
  EXPECT_EQ(D9::Harness::Frames(dev), 2);
  EXPECT_EQ(PW::Harness::SurfacePixel(window, 10, 10), 0u); // a reset back buffer is black
}

TEST_F(D3dDeviceTest, ClearsKeepToTheViewportAndTheScissorRectangle) {
  // X 8, Y 4, width 16 and height 8 cover columns 8 to 23 and rows 4 to 11. The pixels read below
  // are the first and last inside and a neighbour on either side.
  D9::D3DVIEWPORT9 vp{8, 4, 16, 8, 0, 1};
  ASSERT_EQ(dev->SetViewport(&vp), D9::D3D_OK);
  dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF0000FF, 1, 0);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 8, 4), 0xFF0000FFu);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 23, 11), 0xFF0000FFu);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 24, 11), 0u);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 7, 4), 0u);
  // Right and bottom are exclusive: {10, 5, 12, 6} covers just the pixels (10, 5) and (11, 5).
  PW::RECT scissor{10, 5, 12, 6};
  dev->SetScissorRect(&scissor);
  dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF00FF00, 1, 0); // the scissor test is off
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 8, 4), 0xFF00FF00u);
  // The green of the clear before is the backdrop: (12, 5) and (10, 6) lie in the viewport but
  // outside the scissor rectangle, so they must keep it.
  dev->SetRenderState(D9::D3DRS_SCISSORTESTENABLE, 1);
  dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFFFF0000, 1, 0);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 10, 5), 0xFFFF0000u);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 11, 5), 0xFFFF0000u);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 12, 5), 0xFF00FF00u);
  EXPECT_EQ(D9::Harness::BackBufferPixel(dev, 10, 6), 0xFF00FF00u);
  // No depth buffer is bound: depth and stencil cannot be cleared.
  EXPECT_EQ(dev->Clear(0, nullptr, D9::D3DCLEAR_ZBUFFER, 0, 1, 0), D9::D3DERR_INVALIDCALL);
  // One flag that cannot be served refuses the call, even together with a target that could be
  // cleared.
  EXPECT_EQ(dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET | D9::D3DCLEAR_STENCIL, 0, 1, 0), D9::D3DERR_INVALIDCALL);
  // A viewport reaching out of the target is refused.
  D9::D3DVIEWPORT9 out{60, 0, 8, 8, 0, 1};
  // 60 + 8 = 68 passes the target's width of 64.
  EXPECT_EQ(dev->SetViewport(&out), D9::D3DERR_INVALIDCALL);
}

TEST_F(D3dDeviceTest, DeclarationsPlanesAndTheGammaRamp) {
  D9::D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, D9::D3DDECL_END()};
  D9::IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(dev->CreateVertexDeclaration(elements, &decl), D9::D3D_OK);
  D9::UINT n = 0;
  // With a null array the call only reports the count, which includes the end marker: one element
  // and the marker make 2.
  decl->GetDeclaration(nullptr, &n);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(dev->SetVertexDeclaration(decl), D9::D3D_OK);
  D9::IDirect3DVertexDeclaration9* got = nullptr;
  dev->GetVertexDeclaration(&got);
  EXPECT_EQ(got, decl);
  // The getter added a reference for its caller, which has to be given back here for the count
  // below to hold.
  got->Release();
  // This gives up the test's own reference from the creation. From here on decl is alive only
  // through the device and must not be used after the reset.
  EXPECT_EQ(decl->Release(), 1u); // the device holds it while set
  ASSERT_EQ(dev->Reset(&pp), D9::D3D_OK); // and lets go at a reset
  dev->GetVertexDeclaration(&got);
  // got still held the old address, so null shows that the getter writes its result even when
  // nothing is set.
  EXPECT_EQ(got, nullptr);

  const float plane[4] = {1, 2, 3, 4};
  float back[4] = {};
  EXPECT_EQ(dev->SetClipPlane(0, plane), D9::D3D_OK);
  dev->GetClipPlane(0, back);
  EXPECT_EQ(back[3], 4.0f);
  // Plane indices run from 0 to 5, so 6 is the first one refused.
  EXPECT_EQ(dev->SetClipPlane(6, plane), D9::D3DERR_INVALIDCALL);

  D9::D3DGAMMARAMP ramp, read;
  // A falling ramp: 255 * 257 = 65535, so the entries run from 65535 down to exactly 0 without
  // wrapping. Entry 128 is 65535 - 32896 = 32639, the middle value in the log line below.
  for (int i = 0; i < 256; i++) ramp.red[i] = ramp.green[i] = ramp.blue[i] = D9::WORD(65535 - i * 257);
  dev->SetGammaRamp(0, D9::D3DSGR_CALIBRATE, &ramp);
  dev->GetGammaRamp(0, &read);
  EXPECT_EQ(read.green[0], 65535);
  EXPECT_EQ(read.blue[255], 0);
  EXPECT_EQ(PW::Log().records("IDirect3DDevice9_SetGammaRamp").back().args, "0|1|65535,32639,0");
}

TEST_F(D3dDeviceTest, CallsWithoutTheEnginesLockAreNotedAsViolations) {
  // The lambda reads the flag anew whenever it is asked, so changing the flag is enough to play a
  // thread with or without the lock.
  D9::SetDeviceLockCheck([] { return D3dDevLockHeld; });
  dev->SetRenderState(D9::D3DRS_ZENABLE, 1);
  EXPECT_EQ(D9::Harness::LockViolations(), 0);
  D3dDevLockHeld = false;
  dev->SetRenderState(D9::D3DRS_ZENABLE, 0);
  dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0, 1, 0);
  EXPECT_EQ(D9::Harness::LockViolations(), 2);
  // Each violation is logged under the name of the device method called, in the order of the
  // calls.
  auto noted = PW::Log().records("LockViolation");
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_EQ(noted[0].args, "SetRenderState");
  EXPECT_EQ(noted[1].args, "Clear");
  D3dDevLockHeld = true;
}
} // namespace
