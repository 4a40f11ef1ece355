// A device of the Direct3D 9 stand-in, made once for the run, for targets
// whose readers fill device buffers. No shader files: the technique choice
// is answered with none. The vertex declarations go before the stand-in's
// own tables do.
#pragma once
#include <cstdlib>

#include "fuzz_util.h"
#include "graphics/display.h"
#include "graphics/vtx_format.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/window.h"

namespace MVFuzz {
inline void MakeStandInDevice() {
  static const bool made = [] {
    namespace PW = Platform::Win32;
    namespace D9 = Platform::D3D9;
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"FuzzDevice";
    PW::RegisterClassExW(&wc);
    PW::HWND window = PW::CreateWindowExW(0, u"FuzzDevice", u"", PW::WS_CAPTION, 0, 0, 16, 16, nullptr, nullptr,
                                          nullptr, nullptr);
    D9::IDirect3D9* d3d = D9::Direct3DCreate9(D9::D3D_SDK_VERSION);
    D9::D3DPRESENT_PARAMETERS pp{};
    pp.hDeviceWindow = window;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    pp.Windowed = 1;
    pp.SwapEffect = D9::D3DSWAPEFFECT_DISCARD;
    D9::IDirect3DDevice9* device = nullptr;
    if (d3d) d3d->CreateDevice(0, D9::D3DDEVTYPE_HAL, window, D9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
    MV::D3D = device;
    MV::D.setShaderFunc([](MV::RENDER_MODE, MV::Material*[4], MV::UInt, MV::Int, MV::Bool) -> MV::ShaderTech* {
      return nullptr;
    });
    MV::D.setShaderForwardFunc([](MV::Material*[4], MV::UInt, MV::Int, MV::Bool) -> MV::ForwardTechSet* {
      return nullptr;
    });
    MV::D.setShaderBlendLightFunc([](MV::Material*[4], MV::UInt, MV::Int, MV::Bool) -> MV::BlendLightTechSet* {
      return nullptr;
    });
    std::atexit([] { MV::VtxDeclMap.del(); });
    return device != nullptr;
  }();
  FUZZ_CHECK(made);
}
} // namespace MVFuzz
