// The Direct3D object of the stand-in: creation, the harness's adapter, the
// format, device-type and multisampling checks, device creation and the
// counting of objects.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"

namespace {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

class D3dObjectTest : public testing::Test {
 protected:
  D9::IDirect3D9* d3d = nullptr;
  PW::HWND        window = nullptr;

  void SetUp() override {
    // The reset comes before the object is made. The count of logged CreateDevice calls in the
    // last test relies on a log that starts empty.
    PW::Reset();
    d3d = D9::Direct3DCreate9(D9::D3D_SDK_VERSION);
    // A fatal failure in SetUp skips the test body but not TearDown, which is why TearDown tests
    // the pointer before releasing.
    ASSERT_NE(d3d, nullptr);
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"D3dObjectTest";
    // The class has to be registered before CreateWindowExW can name it.
    PW::RegisterClassExW(&wc);
    window = PW::CreateWindowExW(0, u"D3dObjectTest", u"", PW::WS_POPUP | PW::WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    if (d3d) d3d->Release();
    PW::Reset();
  }

  // Parameters for a windowed device that CreateDevice should accept. They are returned by value,
  // so a test can spoil one field without touching another test's copy. A size of 0 x 0 asks for
  // the window's client size.
  D9::D3DPRESENT_PARAMETERS Windowed(unsigned w = 320, unsigned h = 200) const {
    D9::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    pp.BackBufferFormat = D9::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D9::D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = 1;
    return pp;
  }
};

TEST_F(D3dObjectTest, OnlyTheSdkVersionOfTheApiMakesAnObject) {
  EXPECT_EQ(D9::Direct3DCreate9(31), nullptr);
  // The version is right this time, so the null below comes from the injected failure alone.
  PW::FailNext("Direct3DCreate9");
  EXPECT_EQ(D9::Direct3DCreate9(D9::D3D_SDK_VERSION), nullptr);
  // Neither failed creation leaves an object behind in the count.
  EXPECT_EQ(D9::Harness::LiveObjects(), 1); // the fixture's
}

TEST_F(D3dObjectTest, CountingAndInterfaces) {
  void* out = nullptr;
  EXPECT_EQ(d3d->QueryInterface(D9::IID_IDirect3D9, &out), D9::D3D_OK);
  EXPECT_EQ(out, d3d);
  // out still holds the object from the query before, so the null below shows that a failed query
  // overwrites it.
  EXPECT_EQ(d3d->QueryInterface(D9::IID_IDirect3DDevice9, &out), D9::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The refused query added no reference, or this would be 4.
  EXPECT_EQ(d3d->AddRef(), 3u); // created, queried, added
  EXPECT_EQ(d3d->Release(), 2u);
  EXPECT_EQ(d3d->Release(), 1u);
  EXPECT_EQ(D9::Harness::LiveObjects(), 1);
  EXPECT_EQ(d3d->Release(), 0u);
  // The count has reached 0 and the object is gone; without this TearDown would release it a
  // second time.
  d3d = nullptr;
  EXPECT_EQ(D9::Harness::LiveObjects(), 0);
}

TEST_F(D3dObjectTest, TheAdapterIsWhatTheHarnessSays) {
  D9::D3DADAPTER_IDENTIFIER9 id;
  ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D9::D3D_OK);
  EXPECT_STREQ(id.Description, "Stand-in Adapter");
  D9::D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D9::D3DDEVTYPE_HAL, &caps), D9::D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, D9::D3DPS_VERSION(3, 0));
  EXPECT_EQ(caps.VertexShaderVersion, D9::D3DVS_VERSION(3, 0));
  EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
  EXPECT_EQ(caps.MaxAnisotropy, 16u);
  EXPECT_EQ(caps.MaxTextureWidth, 8192u);
  // None of the three bits is set, so flat, volume and cube textures are all free of the
  // power-of-two limit.
  EXPECT_EQ(caps.TextureCaps & (D9::D3DPTEXTURECAPS_POW2 | D9::D3DPTEXTURECAPS_VOLUMEMAP_POW2 |
                                D9::D3DPTEXTURECAPS_CUBEMAP_POW2),
            0u);
  EXPECT_EQ(caps.PrimitiveMiscCaps & D9::D3DPMISCCAPS_NULLREFERENCE, 0u);

  // The caps just read are changed in one field and handed back whole, so the others keep their
  // values.
  caps.PixelShaderVersion = D9::D3DPS_VERSION(1, 4);
  D9::Harness::SetCaps(caps);
  D9::Harness::SetAdapterDescription("Radeon X1950");
  D9::D3DCAPS9 got;
  // The object was made before the change, so the harness settings reach existing objects too.
  d3d->GetDeviceCaps(0, D9::D3DDEVTYPE_HAL, &got);
  EXPECT_EQ(got.PixelShaderVersion, D9::D3DPS_VERSION(1, 4));
  d3d->GetAdapterIdentifier(0, 0, &id);
  EXPECT_STREQ(id.Description, "Radeon X1950");
  EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D9::D3DERR_INVALIDCALL); // one adapter
  PW::FailNext("GetDeviceCaps");
  // The test asks only that the call fails, not with which code.
  EXPECT_NE(d3d->GetDeviceCaps(0, D9::D3DDEVTYPE_HAL, &got), D9::D3D_OK);

  // The adapter's display mode is the desktop's.
  D9::D3DDISPLAYMODE mode;
  ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D9::D3D_OK);
  EXPECT_EQ(mode.Width, 1920u);
  EXPECT_EQ(mode.Height, 1080u);
  EXPECT_EQ(mode.RefreshRate, 60u);
  EXPECT_EQ(mode.Format, D9::D3DFMT_X8R8G8B8);
}

TEST_F(D3dObjectTest, FormatChecksFollowTheTableAndTakeOnlyDisplayFormatsForTheAdapter) {
  const D9::DWORD blend = D9::D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;
  // Fixes the adapter, the device type and the texture resource type, so that the cases below
  // differ only in adapter format, usage and texture format.
  auto check = [&](D9::D3DFORMAT adapter, D9::DWORD usage, D9::D3DFORMAT format) {
    return d3d->CheckDeviceFormat(0, D9::D3DDEVTYPE_HAL, adapter, usage, D9::D3DRTYPE_TEXTURE, format);
  };
  EXPECT_EQ(check(D9::D3DFMT_X8R8G8B8, blend, D9::D3DFMT_R32F), D9::D3D_OK);
  // A8R8G8B8 is no display format: the adapter cannot be described by it.
  EXPECT_EQ(check(D9::D3DFMT_A8R8G8B8, blend, D9::D3DFMT_R32F), D9::D3DERR_INVALIDCALL);
  // Refusing a format together with a usage takes away just that usage: R32F can no longer be
  // blended but still serves as a render target. The call further down that names no usage refuses
  // the format for a plain texture query.
  D9::Harness::RefuseFormat(D9::D3DFMT_R32F, blend);
  EXPECT_EQ(check(D9::D3DFMT_X8R8G8B8, blend, D9::D3DFMT_R32F), D9::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(check(D9::D3DFMT_X8R8G8B8, D9::D3DUSAGE_RENDERTARGET, D9::D3DFMT_R32F), D9::D3D_OK); // other usages stay
  D9::Harness::RefuseFormat(D9::D3DFMT_A16B16G16R16F);
  EXPECT_EQ(check(D9::D3DFMT_X8R8G8B8, 0, D9::D3DFMT_A16B16G16R16F), D9::D3DERR_NOTAVAILABLE);

  EXPECT_EQ(d3d->CheckDeviceType(0, D9::D3DDEVTYPE_HAL, D9::D3DFMT_X8R8G8B8, D9::D3DFMT_A8R8G8B8, 1), D9::D3D_OK);
  // The same wrong adapter format gives NOTAVAILABLE here, where CheckDeviceFormat answers
  // INVALIDCALL.
  EXPECT_EQ(d3d->CheckDeviceType(0, D9::D3DDEVTYPE_HAL, D9::D3DFMT_A8R8G8B8, D9::D3DFMT_A8R8G8B8, 1),
            D9::D3DERR_NOTAVAILABLE);
  // This has to follow the first device-type check, which needs A8R8G8B8 as a back buffer format.
  // X8R8G8B8 stays usable afterwards.
  D9::Harness::RefuseFormat(D9::D3DFMT_A8R8G8B8);
  EXPECT_EQ(d3d->CheckDeviceType(0, D9::D3DDEVTYPE_HAL, D9::D3DFMT_X8R8G8B8, D9::D3DFMT_A8R8G8B8, 0),
            D9::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDeviceType(0, D9::D3DDEVTYPE_HAL, D9::D3DFMT_X8R8G8B8, D9::D3DFMT_X8R8G8B8, 0), D9::D3D_OK);
}

TEST_F(D3dObjectTest, MultisamplingHasFourQualityLevelsUnlessTheHarnessSaysOtherwise) {
  // 99 is no expected answer, so reading 4 below proves that the call wrote the value.
  D9::DWORD levels = 99;
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D9::D3DDEVTYPE_HAL, D9::D3DFMT_A8R8G8B8, 1,
                                            D9::D3DMULTISAMPLE_NONMASKABLE, &levels),
            D9::D3D_OK);
  EXPECT_EQ(levels, 4u);
  D9::Harness::SetMultiSampleQualityLevels(0);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D9::D3DDEVTYPE_HAL, D9::D3DFMT_A8R8G8B8, 1,
                                            D9::D3DMULTISAMPLE_NONMASKABLE, &levels),
            D9::D3DERR_NOTAVAILABLE);
  // A refused query writes 0 instead of leaving the 4 from the call before.
  EXPECT_EQ(levels, 0u);
}

TEST_F(D3dObjectTest, DevicesOfEachTypeAndTheirFaults) {
  D9::D3DPRESENT_PARAMETERS pp = Windowed(0, 0);
  D9::IDirect3DDevice9* device = nullptr;
  // The mixed flag is the one that chooses how vertices are processed. The first row of the table
  // below drops it and keeps only FPU_PRESERVE.
  const D9::DWORD flags = D9::D3DCREATE_MIXED_VERTEXPROCESSING | D9::D3DCREATE_FPU_PRESERVE;
  PW::FailNext("CreateDevice.1");
  EXPECT_NE(d3d->CreateDevice(0, D9::D3DDEVTYPE_HAL, window, flags, &pp, &device), D9::D3D_OK);
  // A failed creation leaves the caller no device to release.
  EXPECT_EQ(device, nullptr);
  ASSERT_EQ(d3d->CreateDevice(0, D9::D3DDEVTYPE_NULLREF, window, flags, &pp, &device), D9::D3D_OK);
  EXPECT_EQ(D9::Harness::DeviceType(device), D9::D3DDEVTYPE_NULLREF);
  EXPECT_EQ(D9::Harness::BehaviorFlags(device), flags);
  // A zero windowed size is the window's client size, written back.
  EXPECT_EQ(pp.BackBufferWidth, 640u);
  EXPECT_EQ(pp.BackBufferHeight, 480u);
  // The fixture's object and the device.
  EXPECT_EQ(D9::Harness::LiveObjects(), 2);
  device->Release();
  EXPECT_EQ(D9::Harness::LiveObjects(), 1);

  // The parameters are checked: a way of processing vertices, a window, a
  // full-screen size among the display's modes.
  struct Row { const char* why; D9::DWORD flags; bool windowed; unsigned w, h; bool window; PW::HRESULT r; };
  // Each refused row spoils one thing: the vertex processing flag, the window or the size. The two
  // full-screen rows differ only in size, so the list of display modes alone decides between them.
  const Row rows[] = {
      {"no vertex processing", D9::D3DCREATE_FPU_PRESERVE, true, 320, 200, true, D9::D3DERR_INVALIDCALL},
      {"no window", flags, true, 320, 200, false, D9::D3DERR_INVALIDCALL},
      {"full screen, a listed mode", flags, false, 1024, 768, true, D9::D3D_OK},
      {"full screen, an unlisted size", flags, false, 1000, 700, true, D9::D3DERR_INVALIDCALL},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    D9::D3DPRESENT_PARAMETERS p = Windowed(r.w, r.h);
    p.Windowed = r.windowed;
    // The window is withheld here and in the CreateDevice argument below, since either place could
    // supply one.
    if (!r.window) p.hDeviceWindow = nullptr;
    // The pointer still names a device already released. Clearing it keeps a refused creation from
    // leading to a second release at the end of the loop.
    device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D9::D3DDEVTYPE_HAL, r.window ? window : nullptr, r.flags, &p, &device), r.r);
    if (device) device->Release();
  }
  EXPECT_EQ(D9::Harness::LiveObjects(), 1);
  // Two calls before the table and four in it. The failed and refused ones are logged as well.
  EXPECT_EQ(PW::Log().count("IDirect3D9_CreateDevice"), 6u);
}
} // namespace
