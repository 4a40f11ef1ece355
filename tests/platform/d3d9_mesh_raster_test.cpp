// The stand-in's mesh program: positions through the bone matrices and the
// projection, cut at the near plane, depth-tested against the bound
// depth-stencil surface; and the scene programs that carry the lit albedo
// through the bloom to the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3d9_ref_programs.h"
#include "platform/d3d9/d3dx9_effect.h"

#include "d3d9_device_fixture.h"

namespace d3d9_mesh_raster_test {
namespace D9 = Platform::D3D9;
namespace RP = Platform::D3D9::RefProgram;

constexpr D9::D3DCOLOR BLACK = 0xFF000000, RED = 0xFFFF0000, GREEN = 0xFF00FF00;

struct MeshVertex {
  float   x, y, z;
  uint8_t bone[4];
  float   weight;
};

class D3dMeshRasterTest : public d3d9_device_fixture::D3d9DeviceFixture {
 protected:
  std::vector<D9::IUnknown*> objects; // released at the end

  void SetUp() override {
    D3d9DeviceFixture::SetUp();
    D9::IDirect3DSurface9* ds = nullptr;
    ASSERT_EQ(dev->CreateDepthStencilSurface(64, 32, D9::D3DFMT_D24S8, 0, 0, 0, &ds, nullptr), D9::D3D_OK);
    ASSERT_EQ(dev->SetDepthStencilSurface(Keep(ds)), D9::D3D_OK);
    dev->SetRenderState(D9::D3DRS_ZENABLE, 1);
    dev->SetRenderState(D9::D3DRS_ZWRITEENABLE, 1);
    dev->SetRenderState(D9::D3DRS_ZFUNC, D9::D3DCMP_LESSEQUAL);
    dev->SetRenderState(D9::D3DRS_CULLMODE, D9::D3DCULL_NONE);
    // The camera's own space, a perspective of 90 degrees, near 1 and far 10.
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    dev->SetVertexShaderConstantF(RP::VS_MATRIX_OC, &identity[0][0], 3);
    const float proj[2][4] = {{1, 1, 10.0f / 9, 1}, {0, 0, -10.0f / 9, 0}};
    dev->SetVertexShaderConstantF(RP::VS_MATRIX_PROJ, &proj[0][0], 2);
    ASSERT_EQ(dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET | D9::D3DCLEAR_ZBUFFER, BLACK, 1, 0), D9::D3D_OK);
  }
  void TearDown() override {
    if (dev) {
      dev->SetVertexDeclaration(nullptr);
      dev->SetDepthStencilSurface(nullptr);
      for (D9::DWORD s = 0; s < 2; s++) dev->SetTexture(s, nullptr);
    }
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Release();
    D3d9DeviceFixture::TearDown();
  }
  template <typename T> T* Keep(T* object) {
    if (object) objects.push_back(object);
    return object;
  }

  void Programs(const char* vs_tag, const char* ps_tag) {
    std::vector<uint8_t> vc = D9::Harness::ReferenceCode(vs_tag), pc = D9::Harness::ReferenceCode(ps_tag);
    D9::IDirect3DVertexShader9* vs = nullptr;
    D9::IDirect3DPixelShader9*  ps = nullptr;
    ASSERT_EQ(dev->CreateVertexShader(reinterpret_cast<const D9::DWORD*>(vc.data()), &vs), D9::D3D_OK);
    ASSERT_EQ(dev->CreatePixelShader(reinterpret_cast<const D9::DWORD*>(pc.data()), &ps), D9::D3D_OK);
    dev->SetVertexShader(Keep(vs));
    dev->SetPixelShader(Keep(ps));
  }
  template <typename V> void Draw(const std::vector<V>& v, const std::vector<D9::D3DVERTEXELEMENT9>& elements) {
    D9::IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(unsigned(v.size() * sizeof(V)), 0, 0, D9::D3DPOOL_MANAGED, &vb, nullptr), D9::D3D_OK);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v.data(), v.size() * sizeof(V));
    vb->Unlock();
    std::vector<D9::D3DVERTEXELEMENT9> e = elements;
    e.push_back(D9::D3DDECL_END());
    D9::IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(dev->CreateVertexDeclaration(e.data(), &decl), D9::D3D_OK);
    dev->SetVertexDeclaration(Keep(decl));
    dev->SetStreamSource(0, Keep(vb), 0, sizeof(V));
    ASSERT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, D9::UINT(v.size() / 3)), D9::D3D_OK);
  }
  // A mesh of the material colour; the pixel tag only names the technique.
  void Mesh(const std::vector<MeshVertex>& v, D9::D3DCOLOR colour) {
    const float c[4] = {float((colour >> 16) & 255) / 255, float((colour >> 8) & 255) / 255, float(colour & 255) / 255, 1};
    dev->SetPixelShaderConstantF(RP::PS_SCENE, c, 1);
    Programs("Mesh", "T0101");
    Draw(v, {{0, 0, D9::D3DDECLTYPE_FLOAT3, 0, D9::D3DDECLUSAGE_POSITION, 0},
             {0, 12, D9::D3DDECLTYPE_UBYTE4, 0, D9::D3DDECLUSAGE_BLENDINDICES, 0},
             {0, 16, D9::D3DDECLTYPE_FLOAT1, 0, D9::D3DDECLUSAGE_BLENDWEIGHT, 0}});
  }
  // A square facing the camera at depth z, its half size s, on bone `bone`.
  static std::vector<MeshVertex> Square(float z, float s, uint8_t bone = 0) {
    const MeshVertex a{-s, -s, z, {bone, 0, 0, 0}, 1}, b{s, -s, z, {bone, 0, 0, 0}, 1}, c{s, s, z, {bone, 0, 0, 0}, 1},
        d{-s, s, z, {bone, 0, 0, 0}, 1};
    return {a, b, c, a, c, d};
  }
  D9::D3DCOLOR At(int x, int y) const { return D9::Harness::BackBufferPixel(dev, x, y); }
};

// A nearer square hides a farther one whichever comes first; the farther
// one shows around it. The near square at z 5 with half size 2.5 covers
// the middle half of the columns (x / z within -0.5 .. 0.5).
TEST_F(D3dMeshRasterTest, MeshesAreProjectedAndHideWhatLiesBehind) {
  for (bool near_first : {true, false}) {
    SCOPED_TRACE(near_first ? "near first" : "far first");
    ASSERT_EQ(dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET | D9::D3DCLEAR_ZBUFFER, BLACK, 1, 0), D9::D3D_OK);
    if (near_first) Mesh(Square(5, 2.5f), RED), Mesh(Square(8, 6), GREEN);
    else Mesh(Square(8, 6), GREEN), Mesh(Square(5, 2.5f), RED);
    EXPECT_EQ(At(32, 16), RED);
    EXPECT_EQ(At(20, 16), RED);  // x / z = -0.36
    EXPECT_EQ(At(12, 16), GREEN); // -0.61: beside the near square, on the far one (-0.75 .. 0.75)
    EXPECT_EQ(At(2, 16), BLACK);  // -0.92: beyond both
  }
  // Nothing drawn beyond the far plane.
  ASSERT_EQ(dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET | D9::D3DCLEAR_ZBUFFER, BLACK, 1, 0), D9::D3D_OK);
  Mesh(Square(12, 6), GREEN);
  EXPECT_EQ(At(32, 16), BLACK);
}

// Depth lands in the surface also while colour writes are off (a depth
// pass before the colour), and a draw at the same depth then passes
// LESSEQUAL as the surface stores it.
TEST_F(D3dMeshRasterTest, ADepthPassLeavesTheDepthForTheColourPass) {
  dev->SetRenderState(D9::D3DRS_COLORWRITEENABLE, 0);
  Mesh(Square(5, 2.5f), RED);
  EXPECT_EQ(At(32, 16), BLACK);
  dev->SetRenderState(D9::D3DRS_COLORWRITEENABLE, 15);
  Mesh(Square(8, 6), GREEN);
  EXPECT_EQ(At(32, 16), BLACK) << "hidden by the depth alone";
  EXPECT_EQ(At(12, 16), GREEN);
  Mesh(Square(5, 2.5f), RED);
  EXPECT_EQ(At(32, 16), RED);
}

// A floor running from behind the camera to beyond it: the part behind is
// cut away instead of being turned over the top of the picture.
TEST_F(D3dMeshRasterTest, WhatLiesBehindTheCameraIsCutAway) {
  const MeshVertex a{-4, -1, -2, {}, 1}, b{4, -1, -2, {}, 1}, c{4, -1, 9, {}, 1}, d{-4, -1, 9, {}, 1};
  Mesh({a, b, c, a, c, d}, GREEN);
  EXPECT_EQ(At(32, 31), GREEN); // y / z = -0.97: the floor just past the near plane
  EXPECT_EQ(At(32, 20), GREEN); // -0.22
  EXPECT_EQ(At(32, 12), BLACK); // +0.22: above the horizon
  EXPECT_EQ(At(32, 1), BLACK);
}

// With skinning on, a vertex follows the bone its index names; with it off
// (one matrix sent), every vertex the object's.
TEST_F(D3dMeshRasterTest, SkinnedVerticesFollowTheirBones) {
  const float shifted[3][4] = {{1, 0, 0, 2.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}}; // bone 1: 2.5 to the right
  dev->SetVertexShaderConstantF(RP::VS_MATRIX_OC + 3, &shifted[0][0], 3);
  for (float skinning : {1.0f, 0.0f}) {
    SCOPED_TRACE(skinning);
    ASSERT_EQ(dev->Clear(0, nullptr, D9::D3DCLEAR_TARGET | D9::D3DCLEAR_ZBUFFER, BLACK, 1, 0), D9::D3D_OK);
    const float s[4] = {skinning, 0, 0, 0};
    dev->SetVertexShaderConstantF(RP::VS_SKINNING, s, 1);
    Mesh(Square(5, 1, 1), RED); // x / z within -0.2 .. 0.2, or 0.3 .. 0.7 on the bone
    EXPECT_EQ(At(32, 16), skinning ? BLACK : RED);
    EXPECT_EQ(At(48, 16), skinning ? RED : BLACK);
  }
}

// The lit albedo and the bloom: full-screen draws of two one-texel images.
TEST_F(D3dMeshRasterTest, TheSceneProgramsLightTheAlbedoAndAddTheBloom) {
  dev->SetRenderState(D9::D3DRS_ZENABLE, 0);
  auto texel = [&](D9::D3DCOLOR c) {
    D9::IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(1, 1, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &t, nullptr), D9::D3D_OK);
    D9::D3DLOCKED_RECT r{};
    t->LockRect(0, &r, nullptr, 0);
    std::memcpy(r.pBits, &c, 4);
    t->UnlockRect(0);
    return Keep(t);
  };
  dev->SetTexture(RP::STAGE_COL, texel(0xFF806040));
  dev->SetTexture(RP::STAGE_COL1, texel(0xFF80FF20));
  const float coords[4] = {1, 1, 0, 0};
  dev->SetVertexShaderConstantF(RP::VS_COORDS, coords, 1);
  struct Quad {
    float x, y, u, v;
  };
  const Quad a{-1, 1, 0, 0}, b{1, 1, 1, 0}, c{1, -1, 1, 1}, d{-1, -1, 0, 1};
  const struct {
    const char*  ps;
    float        c8, c9;
    D9::D3DCOLOR want;
  } rows[] = {
      {"ColLight0", 0, 0, 0xFF406008},   // (128, 96, 64) x (0.5, 1, 0.125)
      {"Bloom", 0.5f, 0.25f, 0xFF607028}, // (128, 96, 64) / 2 + (128, 255, 32) / 4
      {"BloomDSH", 2, -0.5f, 0xFF410100}, // sat((0.5, 0.38, 0.25) x 2 - 0.5) - 0.25 (the cut)
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ps);
    const float k[2][4] = {{row.c8, row.c9, 0, 0}, {row.ps[5] == 'D' ? 0.25f : row.c9, 0, 0, 0}};
    dev->SetPixelShaderConstantF(RP::PS_SCENE, &k[0][0], 2);
    Programs("DrawTex", row.ps);
    Draw(std::vector<Quad>{a, b, c, a, c, d}, {{0, 0, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_POSITION, 0},
                                               {0, 8, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_TEXCOORD, 0}});
    const D9::D3DCOLOR got = At(32, 16);
    for (int shift : {16, 8, 0}) EXPECT_NEAR(int((got >> shift) & 255), int((row.want >> shift) & 255), 1) << shift;
  }
}
} // namespace d3d9_mesh_raster_test
