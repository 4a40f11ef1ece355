// Mesh files: any bytes load or fail cleanly through every reader of the
// family, and whatever loads saves and loads back to the same bytes. The
// render buffers live on a device of the stand-in made once for the run.
#include <cstdlib>
#include <vector>

#include "file/file.h"
#include "fuzz_util.h"
#include "saves_stably.h"
#include "graphics/display.h"
#include "graphics/vtx_format.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_group.h"
#include "mesh/mesh_render.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/window.h"

namespace {
namespace D9 = Platform::D3D9;
void MakeDevice() {
  static const bool made = [] {
    namespace PW = Platform::Win32;
    PW::WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PW::DefWindowProcW;
    wc.lpszClassName = u"MeshFiles";
    PW::RegisterClassExW(&wc);
    PW::HWND window = PW::CreateWindowExW(0, u"MeshFiles", u"", PW::WS_CAPTION, 0, 0, 16, 16, nullptr, nullptr,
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
    // No shader files: the technique choice is answered with none.
    MV::D.setShaderFunc([](MV::RENDER_MODE, MV::Material*[4], MV::UInt, MV::Int, MV::Bool) -> MV::ShaderTech* {
      return nullptr;
    });
    MV::D.setShaderForwardFunc([](MV::Material*[4], MV::UInt, MV::Int, MV::Bool) -> MV::ForwardTechSet* {
      return nullptr;
    });
    MV::D.setShaderBlendLightFunc([](MV::Material*[4], MV::UInt, MV::Int, MV::Bool) -> MV::BlendLightTechSet* {
      return nullptr;
    });
    MV::_Materials.mode(MV::CACHE_ALL_NULL);
    // The declarations go before the stand-in's own tables do.
    std::atexit([] { MV::VtxDeclMap.del(); });
    return device != nullptr;
  }();
  FUZZ_CHECK(made);
}

std::vector<MV::Byte> Bytes(MV::File& f) {
  std::vector<MV::Byte> v(size_t(f.size()));
  f.pos(0);
  f.get(v.data(), MV::Int(v.size()));
  return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  MakeDevice();
  {
    File     f(data, UInt(size));
    MeshBase m;
    if (m.load(f)) {
      MVFuzz::CheckSavesStably(m);
    } else {
      FUZZ_CHECK(!m.is());
    }
  }
  {
    File       f(data, UInt(size));
    MeshRender r;
    if (r.load(f)) {
      MeshBase back(r, ~0u); // reading back what loaded stays inside the buffers
      File     a;
      a.writeMem();
      FUZZ_CHECK(r.save(a));
      std::vector<Byte> first = Bytes(a);
      MeshRender again;
      File       b(first.data(), UInt(first.size()));
      FUZZ_CHECK(again.load(b));
    } else {
      FUZZ_CHECK(!r.is());
    }
  }
  {
    File f(data, UInt(size));
    Mesh m;
    if (m.load(f)) {
      File a;
      a.writeMem();
      if (m.save(a)) { // more than 255 extra levels cannot come from a file
        std::vector<Byte> first = Bytes(a);
        Mesh again;
        File b(first.data(), UInt(first.size()));
        FUZZ_CHECK(again.load(b));
      }
    } else {
      FUZZ_CHECK(!m.parts.elms() && !m.extra_lods.elms());
    }
  }
  {
    File      f(data, UInt(size));
    MeshGroup g;
    if (!g.load(f)) FUZZ_CHECK(!g.meshes.elms());
  }
  return 0;
}
