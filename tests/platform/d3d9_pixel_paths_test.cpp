// The reference rasteriser's and the plane copies' quick paths for the
// common formats and blend states give, to the bit, what the general
// conversions and blend give: texels read as Decode reads them, "source
// alpha over" and unblended writes as the general blend writes them, and
// same-size copies between the 32-bit RGB formats as the path through
// float RGBA copies them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3d9_format.h"
#include "platform/d3d9/d3d9_ref_programs.h"
#include "platform/d3d9/d3dx9_effect.h"

#include "d3d9_device_fixture.h"

namespace d3d9_pixel_paths_test {
namespace D9 = Platform::D3D9;
namespace DI = Platform::D3D9::Internal;
namespace RP = Platform::D3D9::RefProgram;

constexpr int N = 16; // textures of N x N texels, drawn at one pixel a texel

struct Quad {
  float x, y, u, v;
};

class D3dPixelPathsTest : public d3d9_device_fixture::D3d9DeviceFixture {
 protected:
  std::vector<D9::IUnknown*> objects; // released at the end

  void SetUp() override {
    D3d9DeviceFixture::SetUp();
    dev->SetRenderState(D9::D3DRS_CULLMODE, D9::D3DCULL_NONE);
    const float coords[4] = {1, 1, 0, 0};
    dev->SetVertexShaderConstantF(RP::VS_COORDS, coords, 1);
    const float colour[2][4] = {{1, 1, 1, 1}, {0, 0, 0, 0}};
    dev->SetPixelShaderConstantF(RP::PS_COLOR, &colour[0][0], 2);
    D9::D3DVIEWPORT9 vp{0, 0, N, N, 0, 1};
    dev->SetViewport(&vp);
    Programs("DrawTex", "DrawTex");
    std::vector<D9::D3DVERTEXELEMENT9> e = {{0, 0, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_POSITION, 0},
                                            {0, 8, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_TEXCOORD, 0},
                                            D9::D3DDECL_END()};
    D9::IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(dev->CreateVertexDeclaration(e.data(), &decl), D9::D3D_OK);
    dev->SetVertexDeclaration(Keep(decl));
    const float h = 0.5f / N;
    const Quad  a{-1, 1, h, h}, b{1, 1, 1 + h, h}, c{1, -1, 1 + h, 1 + h}, d{-1, -1, h, 1 + h};
    // The same quad a whole texture up and to the left: coordinates below
    // 0, which wrap onto the same texels.
    auto       up = [](Quad q) { return Quad{q.x, q.y, q.u - 1, q.v - 1}; };
    const Quad quad[12] = {a, b, c, a, c, d, up(a), up(b), up(c), up(a), up(c), up(d)};
    D9::IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(sizeof(quad), 0, 0, D9::D3DPOOL_MANAGED, &vb, nullptr), D9::D3D_OK);
    void* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, quad, sizeof(quad));
    vb->Unlock();
    dev->SetStreamSource(0, Keep(vb), 0, sizeof(Quad));
  }
  void TearDown() override {
    if (dev) {
      dev->SetVertexDeclaration(nullptr);
      dev->SetStreamSource(0, nullptr, 0, 0);
      dev->SetTexture(RP::STAGE_COL, nullptr);
      dev->SetVertexShader(nullptr);
      dev->SetPixelShader(nullptr);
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
  // An N x N texture whose texel (x, y) holds texel(x, y), `bytes` bytes of it.
  template <typename F> D9::IDirect3DTexture9* Texture(D9::D3DFORMAT format, size_t bytes, F texel) {
    D9::IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(N, N, 1, 0, format, D9::D3DPOOL_MANAGED, &t, nullptr), D9::D3D_OK);
    if (!t) return nullptr;
    D9::D3DLOCKED_RECT r{};
    t->LockRect(0, &r, nullptr, 0);
    for (int y = 0; y < N; y++)
      for (int x = 0; x < N; x++) {
        const std::vector<uint8_t> b = texel(x, y);
        std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch + x * int(bytes), b.data(), bytes);
      }
    t->UnlockRect(0);
    return Keep(t);
  }
  // The texture over the N x N viewport, the centre of texel (x, y) at
  // pixel (x, y).
  void DrawTexture(D9::IDirect3DTexture9* t, D9::DWORD filter, bool below_zero = false) {
    dev->SetTexture(RP::STAGE_COL, t);
    dev->SetSamplerState(RP::STAGE_COL, D9::D3DSAMP_MAGFILTER, filter);
    dev->SetSamplerState(RP::STAGE_COL, D9::D3DSAMP_MINFILTER, filter);
    ASSERT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, below_zero ? 6 : 0, 2), D9::D3D_OK);
  }
  D9::D3DCOLOR At(int x, int y) const { return D9::Harness::BackBufferPixel(dev, x, y); }
  std::vector<D9::D3DCOLOR> Picture() const {
    std::vector<D9::D3DCOLOR> p;
    for (int y = 0; y < N; y++)
      for (int x = 0; x < N; x++) p.push_back(At(x, y));
    return p;
  }
};

// A texel's bytes as the general conversion reads them, written to the
// A8R8G8B8 back buffer unblended.
D9::D3DCOLOR AsDecoded(D9::D3DFORMAT format, const std::vector<uint8_t>& texel) {
  float rgba[4];
  EXPECT_TRUE(DI::Decode(format, texel.data(), rgba));
  uint8_t out[4];
  EXPECT_TRUE(DI::Encode(D9::D3DFMT_A8R8G8B8, rgba, out));
  D9::D3DCOLOR c;
  std::memcpy(&c, out, 4);
  return c;
}

// Every byte value in every channel (each channel shifted, so that swapped
// channels show), and half floats across their range below 1 (a NaN texel
// writes 0, as the conversion of a NaN does); R5G6B5 goes through the
// general conversion itself.
TEST_F(D3dPixelPathsTest, TexelsReadAsTheGeneralConversionReadsThem) {
  auto bytes4 = [](int x, int y) {
    const int v = y * N + x;
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v + 85), uint8_t(v + 170), uint8_t(255 - v)};
  };
  auto halves = [](int x, int y) {
    const int v = y * N + x;
    std::vector<uint8_t> b;
    for (int c = 0; c < 4; c++) {
      // Up to 1.0, some negative, a few NaN and infinite.
      uint16_t h = uint16_t((v * 61 + c * 997) % 0x3C01 | ((v + c) % 7 == 0 ? 0x8000 : 0));
      if ((v + c) % 37 == 0) h = 0x7E00;
      if ((v + c) % 43 == 10) h = 0x7C00; // not at the spots the linear draws read (inf - inf)
      b.push_back(uint8_t(h)), b.push_back(uint8_t(h >> 8));
    }
    return b;
  };
  const struct {
    D9::D3DFORMAT format;
    size_t        bytes;
    bool          half;
  } rows[] = {
      {D9::D3DFMT_A8R8G8B8, 4, false}, {D9::D3DFMT_X8R8G8B8, 4, false},     {D9::D3DFMT_A8B8G8R8, 4, false},
      {D9::D3DFMT_L8, 1, false},       {D9::D3DFMT_A16B16G16R16F, 8, true}, {D9::D3DFMT_R5G6B5, 2, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    auto texel = [&](int x, int y) {
      std::vector<uint8_t> b = row.half ? halves(x, y) : bytes4(x, y);
      b.resize(row.bytes);
      return b;
    };
    // Point sampling reads each texel alone; linear sampling of a texture
    // of one value reads four inside at every pixel but the last row and
    // column, which is the path the full-screen passes take.
    D9::IDirect3DTexture9* t = Texture(row.format, row.bytes, texel);
    for (bool below_zero : {false, true}) {
      DrawTexture(t, D9::D3DTEXF_POINT, below_zero);
      for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
          ASSERT_EQ(At(x, y), AsDecoded(row.format, texel(x, y))) << x << "," << y << (below_zero ? " below 0" : "");
    }
    for (const int spot : {0, 37, 128, 255}) {
      auto same = [&](int, int) { return texel(spot % N, spot / N); };
      DrawTexture(Texture(row.format, row.bytes, same), D9::D3DTEXF_LINEAR);
      EXPECT_EQ(At(N / 2, N / 2), AsDecoded(row.format, same(0, 0))) << spot;
    }
  }
}

// "Source alpha over" written by its quick path and by the general blend
// (the same factors for the alpha given apart), and an unblended write
// against ONE, ZERO: every source alpha over every target value, the same
// pixels.
TEST_F(D3dPixelPathsTest, QuickBlendsWriteWhatTheGeneralBlendWrites) {
  auto target = [](int x, int y) {
    const int v = y * N + x;
    return std::vector<uint8_t>{uint8_t(v * 7), uint8_t(v), uint8_t(255 - v), uint8_t(v * 3)};
  };
  auto source = [](int x, int y) {
    const int v = y * N + x;
    return std::vector<uint8_t>{uint8_t(v + 40), uint8_t(v * 5), uint8_t(200 - v), uint8_t(v)};
  };
  D9::IDirect3DTexture9* under = Texture(D9::D3DFMT_A8R8G8B8, 4, target);
  D9::IDirect3DTexture9* over = Texture(D9::D3DFMT_A8R8G8B8, 4, source);
  struct Blend {
    D9::DWORD on, separate, src, dest;
  };
  auto draw = [&](const Blend& b) {
    dev->SetRenderState(D9::D3DRS_ALPHABLENDENABLE, 0);
    DrawTexture(under, D9::D3DTEXF_POINT);
    dev->SetRenderState(D9::D3DRS_ALPHABLENDENABLE, b.on);
    dev->SetRenderState(D9::D3DRS_SEPARATEALPHABLENDENABLE, b.separate);
    dev->SetRenderState(D9::D3DRS_SRCBLEND, b.src);
    dev->SetRenderState(D9::D3DRS_DESTBLEND, b.dest);
    dev->SetRenderState(D9::D3DRS_BLENDOP, D9::D3DBLENDOP_ADD);
    dev->SetRenderState(D9::D3DRS_SRCBLENDALPHA, b.src);
    dev->SetRenderState(D9::D3DRS_DESTBLENDALPHA, b.dest);
    dev->SetRenderState(D9::D3DRS_BLENDOPALPHA, D9::D3DBLENDOP_ADD);
    DrawTexture(over, D9::D3DTEXF_POINT);
    return Picture();
  };
  const struct {
    const char* what;
    Blend       quick, general;
  } rows[] = {
      {"over", {1, 0, D9::D3DBLEND_SRCALPHA, D9::D3DBLEND_INVSRCALPHA}, {1, 1, D9::D3DBLEND_SRCALPHA, D9::D3DBLEND_INVSRCALPHA}},
      {"plain", {0, 0, D9::D3DBLEND_SRCALPHA, D9::D3DBLEND_INVSRCALPHA}, {1, 0, D9::D3DBLEND_ONE, D9::D3DBLEND_ZERO}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(draw(row.quick), draw(row.general));
  }
  // And the formula itself: source times its alpha plus target times the rest.
  const std::vector<D9::D3DCOLOR> over_picture = draw(rows[0].quick);
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) {
      const std::vector<uint8_t> s = source(x, y), t = target(x, y);
      const float                a = s[3] / 255.0f;
      for (int c = 0; c < 4; c++) {
        const float want = s[c] * a + t[c] * (1 - a);
        EXPECT_NEAR(double((over_picture[size_t(y * N + x)] >> (8 * c)) & 255), want, 1.0) << x << "," << y << " " << c;
      }
    }
}

// Each pixel program draws a triangle's pixels alike whether its run takes
// the program and the write inlined (a quick write mode) or calls both per
// pixel (the general blend with the same factors): every vertex attribute
// varies, so a run that computes the wrong attributes or runs another
// program shows.
TEST_F(D3dPixelPathsTest, ProgramsDrawAlikeOnTheQuickAndTheGeneralWrite) {
  struct Vertex {
    float       x, y;
    D9::D3DCOLOR colour;
    float       u0, v0, u1, v1, shade;
  };
  const Vertex corners[4] = {{-1, 1, 0x80FF2040, 0.1f, 0.0f, 0.9f, 0.2f, 0.0f},
                             {1, 1, 0xFF20C080, 0.9f, 0.1f, 0.3f, 0.0f, 1.0f},
                             {1, -1, 0x40A0A0FF, 1.0f, 0.8f, 0.0f, 0.7f, 0.5f},
                             {-1, -1, 0xC0000000, 0.2f, 0.9f, 0.6f, 1.0f, 0.25f}};
  const Vertex quad[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
  D9::IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(sizeof(quad), 0, 0, D9::D3DPOOL_MANAGED, &vb, nullptr), D9::D3D_OK);
  void* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, quad, sizeof(quad));
  vb->Unlock();
  std::vector<D9::D3DVERTEXELEMENT9> e = {{0, 0, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_POSITION, 0},
                                          {0, 8, D9::D3DDECLTYPE_D3DCOLOR, 0, D9::D3DDECLUSAGE_COLOR, 0},
                                          {0, 12, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 20, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_TEXCOORD, 1},
                                          {0, 28, D9::D3DDECLTYPE_FLOAT1, 0, D9::D3DDECLUSAGE_TEXCOORD, 2},
                                          D9::D3DDECL_END()};
  D9::IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(dev->CreateVertexDeclaration(e.data(), &decl), D9::D3D_OK);
  dev->SetVertexDeclaration(Keep(decl));
  dev->SetStreamSource(0, Keep(vb), 0, sizeof(Vertex));
  const float constants[10][4] = {{0.9f, 0.6f, 0.8f, 0.7f},  {0.05f, 0.1f, 0.0f, 0.2f}, {N, N, 0, 0},
                                  {0.6f, 0, 0, 0},            {0.3f, 0.6f, 0.1f, 0.05f}, {0.2f, 0.7f, 0.1f, 0.0f},
                                  {0.4f, 0.2f, 0.4f, 0.1f},   {0.7f, 0, 0, 0},           {0.8f, 0.1f, 0.6f, 0.9f},
                                  {0.3f, 0, 0, 0}};
  dev->SetPixelShaderConstantF(0, &constants[0][0], 10);
  auto texel = [](int x, int y) {
    const int v = y * N + x;
    return std::vector<uint8_t>{uint8_t(v * 3), uint8_t(255 - v), uint8_t(v * 11), uint8_t(v + 60)};
  };
  auto under = [](int x, int y) {
    const int v = y * N + x;
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v * 5), uint8_t(200 - v), uint8_t(v * 2)};
  };
  D9::IDirect3DTexture9* t = Texture(D9::D3DFMT_A8R8G8B8, 4, texel);
  D9::IDirect3DTexture9* back = Texture(D9::D3DFMT_A8R8G8B8, 4, under);
  for (D9::DWORD stage : {RP::STAGE_COL, RP::STAGE_COL1, RP::STAGE_COL2})
    for (D9::D3DSAMPLERSTATETYPE f : {D9::D3DSAMP_MAGFILTER, D9::D3DSAMP_MINFILTER})
      dev->SetSamplerState(stage, f, D9::D3DTEXF_LINEAR);
  struct Blend {
    D9::DWORD on, separate, src, dest;
  };
  auto draw = [&](const char* tag, const Blend& b) {
    // The target's own picture first, through the fixture's quad.
    Programs("DrawTex", "DrawTex");
    dev->SetRenderState(D9::D3DRS_ALPHABLENDENABLE, 0);
    dev->SetVertexDeclaration(decl);
    dev->SetStreamSource(0, vb, 0, sizeof(Vertex));
    for (D9::DWORD stage : {RP::STAGE_COL, RP::STAGE_COL1, RP::STAGE_COL2}) dev->SetTexture(stage, back);
    dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 2);
    Programs(tag, tag);
    for (D9::DWORD stage : {RP::STAGE_COL, RP::STAGE_COL1, RP::STAGE_COL2}) dev->SetTexture(stage, t);
    dev->SetRenderState(D9::D3DRS_ALPHABLENDENABLE, b.on);
    dev->SetRenderState(D9::D3DRS_SEPARATEALPHABLENDENABLE, b.separate);
    dev->SetRenderState(D9::D3DRS_SRCBLEND, b.src);
    dev->SetRenderState(D9::D3DRS_DESTBLEND, b.dest);
    dev->SetRenderState(D9::D3DRS_BLENDOP, D9::D3DBLENDOP_ADD);
    dev->SetRenderState(D9::D3DRS_SRCBLENDALPHA, b.src);
    dev->SetRenderState(D9::D3DRS_DESTBLENDALPHA, b.dest);
    dev->SetRenderState(D9::D3DRS_BLENDOPALPHA, D9::D3DBLENDOP_ADD);
    EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 2), D9::D3D_OK);
    for (D9::DWORD stage : {RP::STAGE_COL1, RP::STAGE_COL2}) dev->SetTexture(stage, nullptr);
    return Picture();
  };
  const Blend over{1, 0, D9::D3DBLEND_SRCALPHA, D9::D3DBLEND_INVSRCALPHA},
      over_general{1, 1, D9::D3DBLEND_SRCALPHA, D9::D3DBLEND_INVSRCALPHA}, plain{0, 0, D9::D3DBLEND_ONE, D9::D3DBLEND_ZERO},
      plain_general{1, 0, D9::D3DBLEND_ONE, D9::D3DBLEND_ZERO};
  for (const char* tag : {"Draw2DFlat", "Draw2DCol", "Draw", "DrawTex", "DrawTexC", "DrawTexHq", "DrawMask", "Font",
                          "YUV", "ColTrans", "ColLight0", "Bloom", "BloomDS"}) {
    SCOPED_TRACE(tag);
    const std::vector<D9::D3DCOLOR> quick_over = draw(tag, over), quick_plain = draw(tag, plain);
    EXPECT_EQ(quick_over, draw(tag, over_general));
    EXPECT_EQ(quick_plain, draw(tag, plain_general));
    // The program drew pixels the blend tells apart (YUV's are opaque).
    if (std::string(tag) != "YUV") {
      EXPECT_NE(quick_over, quick_plain);
    }
  }
}

// Same-size copies between A8R8G8B8 and X8R8G8B8 give the bytes the path
// through float RGBA gives (an X byte reads as opaque, is written as 255),
// whole or between rectangles.
TEST_F(D3dPixelPathsTest, SameSizeRgbCopiesMatchTheConversions) {
  auto surface = [&](D9::D3DFORMAT f) {
    D9::IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(dev->CreateOffscreenPlainSurface(N, N, f, D9::D3DPOOL_DEFAULT, &s, nullptr), D9::D3D_OK);
    return Keep(s);
  };
  auto bytes = [](int x, int y) {
    const int v = y * N + x;
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v + 85), uint8_t(v + 170), uint8_t(255 - v)};
  };
  const D9::D3DFORMAT A = D9::D3DFMT_A8R8G8B8, X = D9::D3DFMT_X8R8G8B8;
  const struct {
    D9::D3DFORMAT from, to;
    bool          part;
  } rows[] = {{A, A, false}, {A, X, false}, {X, A, false}, {X, X, false}, {A, A, true}, {X, A, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to) + (row.part ? ", rectangles" : ""));
    D9::IDirect3DSurface9 *s = surface(row.from), *d = surface(row.to);
    D9::D3DLOCKED_RECT     r{};
    ASSERT_EQ(s->LockRect(&r, nullptr, 0), D9::D3D_OK);
    for (int y = 0; y < N; y++)
      for (int x = 0; x < N; x++) std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch + x * 4, bytes(x, y).data(), 4);
    s->UnlockRect();
    ASSERT_EQ(dev->ColorFill(d, nullptr, 0x11223344), D9::D3D_OK);
    const D9::RECT from{1, 2, 9, 7}, to{6, 8, 14, 13};
    ASSERT_EQ(dev->StretchRect(s, row.part ? &from : nullptr, d, row.part ? &to : nullptr, D9::D3DTEXF_LINEAR), D9::D3D_OK);
    uint8_t filler[4];
    const float fill[4] = {0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f, 0x11 / 255.0f};
    DI::Encode(row.to, fill, filler);
    ASSERT_EQ(d->LockRect(&r, nullptr, D9::D3DLOCK_READONLY), D9::D3D_OK);
    for (int y = 0; y < N; y++)
      for (int x = 0; x < N; x++) {
        const bool inside = !row.part || (x >= to.left && x < to.right && y >= to.top && y < to.bottom);
        uint8_t    want[4];
        std::memcpy(want, filler, 4);
        if (inside) {
          float rgba[4];
          DI::Decode(row.from, bytes(row.part ? x - to.left + from.left : x, row.part ? y - to.top + from.top : y).data(), rgba);
          DI::Encode(row.to, rgba, want);
        }
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(r.pBits) + y * r.Pitch + x * 4, want, 4), 0) << x << "," << y;
      }
    d->UnlockRect();
  }
}
} // namespace d3d9_pixel_paths_test
