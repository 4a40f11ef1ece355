// Loading X files through an allocator like an engine's, on a fresh device:
// the allocator notes its calls in order and counts the records it holds;
// tearing down destroys what a test left and checks nothing is left alive.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx_animation.h"
#include "platform/d3d9/d3dx_skin_info.h"
#include "platform/d3d9/d3dx_xfile.h"
#include "platform/utf.h"
#include "testing/temp_dir.h"

#include "d3d9_device_fixture.h"

namespace d3dx_allocator_fixture {
namespace D9 = Platform::D3D9;
using D9::DWORD;

// Frames and containers on the heap, as an engine allocator makes them;
// every call noted in order, live records counted, one container refusable.
class TestAllocator final : public D9::ID3DXAllocateHierarchy {
 public:
  std::vector<std::string> calls;
  int                      live = 0;
  int                      refuse_container = -1; // the n-th container (from 0) is refused
  int                      containers = 0;
  bool                     skip_containers = false; // succeed without making any
  // Per material of every container offered: its effect's texture default, "" without one.
  std::vector<std::string> effect_textures;

  D9::HRESULT CreateFrame(const char* name, D9::D3DXFRAME** out) override {
    calls.push_back(std::string("frame ") + name);
    auto* f = new D9::D3DXFRAME{};
    f->Name = copy(name);
    live++;
    *out = f;
    return D9::D3D_OK;
  }
  D9::HRESULT CreateMeshContainer(const char* name, const D9::D3DXMESHDATA* data, const D9::D3DXMATERIAL* materials,
                                  const D9::D3DXEFFECTINSTANCE* effects, DWORD count, const DWORD* adjacency,
                                  D9::ID3DXSkinInfo* skin, D9::D3DXMESHCONTAINER** out) override {
    calls.push_back(std::string("mesh ") + name);
    for (DWORD i = 0; i < count; i++) {
      const D9::D3DXEFFECTINSTANCE& e = effects[i];
      const bool texture = e.NumDefaults == 1 && std::strcmp(e.pDefaults[0].pParamName, "Texture0@Name") == 0 &&
                           e.pDefaults[0].Type == D9::D3DXEDT_STRING && !e.pEffectFilename;
      effect_textures.push_back(texture ? static_cast<const char*>(e.pDefaults[0].pValue) : "");
    }
    *out = nullptr;
    if (skip_containers) return D9::D3D_OK;
    if (containers++ == refuse_container || data->Type != D9::D3DXMESHTYPE_MESH || !adjacency) return D9::E_FAIL;
    auto* c = new D9::D3DXMESHCONTAINER{};
    c->Name = copy(name);
    c->MeshData = *data;
    data->pMesh->AddRef();
    c->NumMaterials = count;
    c->pSkinInfo = skin;
    if (skin) skin->AddRef();
    c->pMaterials = new D9::D3DXMATERIAL[count ? count : 1];
    for (DWORD i = 0; i < count; i++) {
      c->pMaterials[i] = materials[i];
      c->pMaterials[i].pTextureFilename = materials[i].pTextureFilename ? copy(materials[i].pTextureFilename) : nullptr;
    }
    live++;
    *out = c;
    return D9::D3D_OK;
  }
  D9::HRESULT DestroyFrame(D9::D3DXFRAME* f) override {
    calls.push_back(std::string("destroy frame ") + f->Name);
    delete[] f->Name;
    delete f;
    live--;
    return D9::D3D_OK;
  }
  D9::HRESULT DestroyMeshContainer(D9::D3DXMESHCONTAINER* c) override {
    calls.push_back(std::string("destroy mesh ") + c->Name);
    for (DWORD i = 0; i < c->NumMaterials; i++) delete[] c->pMaterials[i].pTextureFilename;
    delete[] c->pMaterials;
    c->MeshData.pMesh->Release();
    if (c->pSkinInfo) c->pSkinInfo->Release();
    delete[] c->Name;
    delete c;
    live--;
    return D9::D3D_OK;
  }

 private:
  static char* copy(const char* s) {
    char* c = new char[std::strlen(s) + 1];
    std::strcpy(c, s);
    return c;
  }
};

class D3dxXFileFixture : public d3d9_device_fixture::D3d9DeviceFixture {
 protected:
  MVTest::TempDir dir;
  TestAllocator   alloc;
  D9::D3DXFRAME*  root = nullptr;
  D9::ID3DXAnimationController* controller = nullptr; // of the last load

  void TearDown() override {
    if (controller) {
      EXPECT_EQ(controller->Release(), 0u);
    }
    if (root) D9::D3DXFrameDestroy(root, &alloc);
    EXPECT_EQ(alloc.live, 0);
    D3d9DeviceFixture::TearDown();
  }
  std::u16string write(const std::string& bytes, const std::string& name = "model.x") {
    EXPECT_TRUE(MVTest::WriteFile(dir.file(name), bytes));
    return Platform::ToUtf16(dir.file(name));
  }
  D9::HRESULT load(const std::string& bytes) {
    if (controller) controller->Release();
    controller = nullptr;
    return D9::D3DXLoadMeshHierarchyFromXW(write(bytes).c_str(), D9::D3DXMESH_SYSTEMMEM, dev, &alloc, nullptr, &root,
                                           &controller);
  }
};
} // namespace d3dx_allocator_fixture
