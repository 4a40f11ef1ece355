// A Direct3D device on the stand-ins, made fresh for every test: a 64 x 32
// windowed device with one back buffer on a popup window. Tearing down
// releases the device and the Direct3D object, checks that no object of the
// stand-in is left alive and resets the stand-ins. Tests that keep objects
// of their own release them in their TearDown before calling this one.
#pragma once
#include <gtest/gtest.h>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace d3d9_device_fixture {
class D3d9DeviceFixture : public testing::Test {
 protected:
  Platform::D3D9::IDirect3D9*           d3d = nullptr;
  Platform::D3D9::IDirect3DDevice9*     dev = nullptr;
  Platform::Win32::HWND                 window = nullptr;
  Platform::D3D9::D3DPRESENT_PARAMETERS pp{};

  void SetUp() override {
    namespace D9 = Platform::D3D9;
    namespace PW = Platform::Win32;
    PW::Reset();
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"D3d9DeviceFixture";
    PW::RegisterClassExW(&wc);
    window = PW::CreateWindowExW(0, u"D3d9DeviceFixture", u"", PW::WS_POPUP | PW::WS_VISIBLE, 0, 0, 64, 32, nullptr,
                                 nullptr, nullptr, nullptr);
    d3d = D9::Direct3DCreate9(D9::D3D_SDK_VERSION);
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D9::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D9::D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = 1;
    ASSERT_EQ(d3d->CreateDevice(0, D9::D3DDEVTYPE_HAL, window, D9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev),
              D9::D3D_OK);
  }
  void TearDown() override {
    if (dev) dev->Release();
    if (d3d) d3d->Release();
    EXPECT_EQ(Platform::D3D9::Harness::LiveObjects(), 0);
    Platform::Win32::Reset();
  }
};
} // namespace d3d9_device_fixture
