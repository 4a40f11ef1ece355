// The drawing half of the Direct3D stand-in: buffers and their locks,
// shaders from byte code, constant registers, texture stages, and the
// checks and log of draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

#include "d3d9_device_fixture.h"

namespace d3d9_pipeline_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Checks buffers, shaders, device state and draws by calling the device and reading back what the
// harness recorded. The fixture's helpers create buffers, declarations and shader pairs, and put
// each created object in one shared list whose references are dropped at teardown. Draw tests
// build up state step by step, since a draw is refused until its declaration, shaders and streams
// fit together, and then read the log, the problem messages or the warnings. A test that releases
// a kept object itself must first take it out of the list.
class D3dPipelineTest : public d3d9_device_fixture::D3d9DeviceFixture {
 protected:
  std::vector<D9::IUnknown*> objects; // released at the end

  void TearDown() override {
    // The declaration is unbound before the loop drops its reference, so the device is not left
    // pointing at it. The kept objects go before the base fixture's own teardown, newest first, so
    // a surface goes before the texture it came from.
    if (dev) dev->SetVertexDeclaration(nullptr);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Release();
    D3d9DeviceFixture::TearDown();
  }
  // Hands the caller's reference over to the list and returns the same pointer, so calls can be
  // nested. A null from a failed creation passes through without being listed, which keeps the
  // release loop free of null checks.
  template <typename T> T* Keep(T* object) {
    if (object) objects.push_back(object);
    return object;
  }

  D9::IDirect3DVertexBuffer9* Vertices(unsigned bytes, D9::DWORD usage = 0, D9::D3DPOOL pool = D9::D3DPOOL_MANAGED) {
    D9::IDirect3DVertexBuffer9* vb = nullptr;
    EXPECT_EQ(dev->CreateVertexBuffer(bytes, usage, 0, pool, &vb, nullptr), D9::D3D_OK);
    return Keep(vb);
  }
  D9::IDirect3DIndexBuffer9* Indices(const std::vector<uint16_t>& ind) {
    D9::IDirect3DIndexBuffer9* ib = nullptr;
    // Sizes are in bytes, two for each 16-bit index: the nine indices of the draw test make 18. An
    // offset and size of 0 in the lock below mean the whole buffer.
    EXPECT_EQ(dev->CreateIndexBuffer(unsigned(ind.size() * 2), 0, D9::D3DFMT_INDEX16, D9::D3DPOOL_MANAGED, &ib, nullptr),
              D9::D3D_OK);
    void* p = nullptr;
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, ind.data(), ind.size() * 2);
    ib->Unlock();
    return Keep(ib);
  }
  // A declaration of FLOAT2 positions in stream 0 (and FLOAT4 colours in stream 1 when asked).
  D9::IDirect3DVertexDeclaration9* Declaration(bool two_streams = false) {
    // The fields are stream, offset, type, method, usage and usage index. FLOAT2 takes 8 bytes and
    // FLOAT4 takes 16, and these are the strides the draw tests have to bind for streams 0 and 1.
    std::vector<D9::D3DVERTEXELEMENT9> e = {{0, 0, D9::D3DDECLTYPE_FLOAT2, 0, D9::D3DDECLUSAGE_POSITION, 0}};
    if (two_streams) e.push_back({1, 0, D9::D3DDECLTYPE_FLOAT4, 0, D9::D3DDECLUSAGE_COLOR, 0});
    // The end marker must come last, because the creation call gets only a pointer and no element
    // count.
    e.push_back(D9::D3DDECL_END());
    D9::IDirect3DVertexDeclaration9* d = nullptr;
    EXPECT_EQ(dev->CreateVertexDeclaration(e.data(), &d), D9::D3D_OK);
    return Keep(d);
  }
  // Creates and binds a vertex and a pixel shader from the harness's byte code for the two tags; a
  // tag shows up again in the draw log as "ref:V" or "ref:P". A failed assertion in here leaves
  // only this helper, so the calling test would run on without the shaders.
  void Programs(const char* vs_tag = "V", const char* ps_tag = "P") {
    std::vector<uint8_t> vc = D9::Harness::ReferenceCode(vs_tag), pc = D9::Harness::ReferenceCode(ps_tag);
    D9::IDirect3DVertexShader9* vs = nullptr;
    D9::IDirect3DPixelShader9*  ps = nullptr;
    ASSERT_EQ(dev->CreateVertexShader(reinterpret_cast<const D9::DWORD*>(vc.data()), &vs), D9::D3D_OK);
    ASSERT_EQ(dev->CreatePixelShader(reinterpret_cast<const D9::DWORD*>(pc.data()), &ps), D9::D3D_OK);
    dev->SetVertexShader(Keep(vs));
    dev->SetPixelShader(Keep(ps));
  }
  // Gives the latest message only, so it has to be read straight after the refused draw it belongs
  // to. An empty string means that no problem is recorded.
  std::string Problem() {
    auto p = D9::Harness::DrawProblems(dev);
    return p.empty() ? "" : p.back();
  }
};

// A discarding lock hands the memory back as it is (a driver's fresh memory
// is undefined, and filling it would cost every batch a pass over the
// buffer); an appending one keeps what earlier draws read.
TEST_F(D3dPipelineTest, ADiscardingLockHandsBackItsRangeUnfilled) {
  D9::IDirect3DVertexBuffer9* vb = Vertices(32, D9::D3DUSAGE_DYNAMIC | D9::D3DUSAGE_WRITEONLY, D9::D3DPOOL_DEFAULT);
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), D9::D3D_OK);
  // The start address is kept to show that the later discarding lock points into the same memory,
  // 8 bytes in, and not into a new block.
  void* start = p;
  std::memset(p, 0x11, 32);
  vb->Unlock();
  // Offset 8 and size 8 cover bytes 8 to 15. The checks on bytes 7 and 16 catch a write or a fill
  // that spills over either edge.
  ASSERT_EQ(vb->Lock(8, 8, &p, D9::D3DLOCK_DISCARD), D9::D3D_OK);
  EXPECT_EQ(p, static_cast<uint8_t*>(start) + 8);
  std::memset(p, 0x22, 8);
  vb->Unlock();
  ASSERT_EQ(vb->Lock(0, 0, &p, D9::D3DLOCK_READONLY), D9::D3D_OK);
  const uint8_t* b = static_cast<const uint8_t*>(p);
  EXPECT_EQ(b[7], 0x11);
  EXPECT_EQ(b[8], 0x22);
  EXPECT_EQ(b[15], 0x22);
  EXPECT_EQ(b[16], 0x11);
  vb->Unlock();
  ASSERT_EQ(vb->Lock(16, 8, &p, D9::D3DLOCK_DISCARD), D9::D3D_OK); // nothing filled
  EXPECT_EQ(static_cast<const uint8_t*>(p)[0], 0x11);
  vb->Unlock();
  ASSERT_EQ(vb->Lock(16, 8, &p, D9::D3DLOCK_NOOVERWRITE), D9::D3D_OK); // an append keeps the bytes
  EXPECT_EQ(static_cast<const uint8_t*>(p)[0], 0x11);
  vb->Unlock();
}

TEST_F(D3dPipelineTest, BuffersLockTheirMemoryAndDefaultOnesBlockReset) {
  D9::IDirect3DVertexBuffer9* vb = Vertices(32, D9::D3DUSAGE_DYNAMIC | D9::D3DUSAGE_WRITEONLY, D9::D3DPOOL_DEFAULT);
  D9::D3DVERTEXBUFFER_DESC    d{};
  ASSERT_EQ(vb->GetDesc(&d), D9::D3D_OK);
  EXPECT_EQ(d.Size, 32u);
  EXPECT_EQ(d.Pool, D9::D3DPOOL_DEFAULT);
  EXPECT_EQ(d.Type, D9::D3DRTYPE_VERTEXBUFFER);
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(8, 8, &p, D9::D3DLOCK_DISCARD), D9::D3D_OK);
  EXPECT_NE(p, nullptr);
  void* again = nullptr;
  EXPECT_EQ(vb->Lock(0, 0, &again, 0), D9::D3DERR_INVALIDCALL); // locked already
  EXPECT_EQ(vb->Unlock(), D9::D3D_OK);
  EXPECT_EQ(vb->Unlock(), D9::D3DERR_INVALIDCALL);
  // 30 + 4 = 34 is past the 32 bytes. The buffer is unlocked by now, so the range alone causes the
  // refusal.
  EXPECT_EQ(vb->Lock(30, 4, &p, 0), D9::D3DERR_INVALIDCALL); // beyond its end
  // Reset takes a pointer it may write through, so each attempt gets a fresh copy and the
  // fixture's parameters stay as they were.
  D9::D3DPRESENT_PARAMETERS q = pp;
  EXPECT_EQ(dev->Reset(&q), D9::D3DERR_INVALIDCALL);
  // The buffer is the only kept object here, so clearing the list is enough to stop teardown from
  // releasing it a second time.
  objects.clear();
  vb->Release();
  q = pp;
  EXPECT_EQ(dev->Reset(&q), D9::D3D_OK);
  // Refusals: no size, unknown usages, index formats other than 16 and 32 bits, faults.
  D9::IDirect3DVertexBuffer9* none = nullptr;
  EXPECT_EQ(dev->CreateVertexBuffer(0, 0, 0, D9::D3DPOOL_MANAGED, &none, nullptr), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->CreateVertexBuffer(4, D9::D3DUSAGE_RENDERTARGET, 0, D9::D3DPOOL_MANAGED, &none, nullptr),
            D9::D3DERR_INVALIDCALL);
  D9::IDirect3DIndexBuffer9* ib = nullptr;
  EXPECT_EQ(dev->CreateIndexBuffer(4, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &ib, nullptr), D9::D3DERR_INVALIDCALL);
  // The arguments of the next call are valid, one 32-bit index in 4 bytes, so its failure can only
  // come from the injected fault.
  PW::FailNext("CreateIndexBuffer");
  EXPECT_EQ(dev->CreateIndexBuffer(4, 0, D9::D3DFMT_INDEX32, D9::D3DPOOL_MANAGED, &ib, nullptr),
            D9::D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(ib, nullptr);
}

TEST_F(D3dPipelineTest, ShadersKeepTheirCodeUpToTheEndToken) {
  std::vector<uint8_t> code = D9::Harness::ReferenceCode("Draw2DCol");
  code.resize(code.size() + 8, 0x77); // after the end token: not the program's
  D9::IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(dev->CreatePixelShader(reinterpret_cast<const D9::DWORD*>(code.data()), &ps), D9::D3D_OK);
  Keep(ps);
  D9::UINT size = 0;
  // A null destination asks for the size alone; the second call then fills a vector of exactly
  // that size.
  ASSERT_EQ(ps->GetFunction(nullptr, &size), D9::D3D_OK);
  EXPECT_EQ(size, code.size() - 8);
  std::vector<uint8_t> back(size);
  ASSERT_EQ(ps->GetFunction(back.data(), &size), D9::D3D_OK);
  EXPECT_EQ(std::memcmp(back.data(), code.data(), size), 0);
  dev->SetPixelShader(ps);
  EXPECT_EQ(D9::Harness::BoundProgram(dev, true), "ref:Draw2DCol");
  // Releasing a bound shader unbinds it.
  objects.clear();
  ps->Release();
  EXPECT_EQ(D9::Harness::BoundProgram(dev, true), "");
}

TEST_F(D3dPipelineTest, ConstantRegistersAndTextureStagesHaveTheirLimits) {
  float f[8] = {1, 2, 3, 4, 5, 6, 7, 8}, r[8] = {};
  // The last register written decides: 254 + 2 = 256 just fits the vertex registers, while 255 + 2
  // goes one too far. The pixel registers end at 224 in the same way.
  EXPECT_EQ(dev->SetVertexShaderConstantF(254, f, 2), D9::D3D_OK);
  EXPECT_EQ(dev->SetVertexShaderConstantF(255, f, 2), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->SetPixelShaderConstantF(222, f, 2), D9::D3D_OK);
  EXPECT_EQ(dev->SetPixelShaderConstantF(223, f, 2), D9::D3DERR_INVALIDCALL);
  ASSERT_EQ(dev->GetVertexShaderConstantF(255, r, 1), D9::D3D_OK);
  // Register 255 got the second group of four floats from the write at 254, so it starts with 5. A
  // 1 here would mean that the refused write at 255 had still stored its first register.
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(dev->SetTexture(15, nullptr), D9::D3D_OK);
  EXPECT_EQ(dev->SetTexture(16, nullptr), D9::D3DERR_INVALIDCALL);
  // Vertex texture samplers have numbers of their own above the pixel stages, so a plain upper
  // limit of 15 would wrongly refuse this one.
  EXPECT_EQ(dev->SetTexture(D9::D3DVERTEXTEXTURESAMPLER3, nullptr), D9::D3D_OK);
  EXPECT_EQ(dev->SetStreamSource(2, nullptr, 0, 0), D9::D3DERR_INVALIDCALL);
}

TEST_F(D3dPipelineTest, DrawsAreCheckedThenLogged) {
  // Four vertices of two floats each, holding 0 to 7, so that the bytes copied into the log can be
  // recognised.
  D9::IDirect3DVertexBuffer9* vb = Vertices(4 * 8);
  float*                      v = nullptr;
  vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
  for (int i = 0; i < 8; i++) v[i] = float(i);
  vb->Unlock();
  struct Row { const char* what; std::string problem; } rows[] = {
      {"nothing set", "no vertex declaration"},
  };
  // Each refusal below is cured by supplying just the piece it names, and the next draw then fails
  // on the following check. The messages therefore also pin the order of the checks.
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), std::string("DrawPrimitive: ") + rows[0].problem);
  dev->SetVertexDeclaration(Declaration());
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawPrimitive: no vertex or pixel shader");
  Programs();
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawPrimitive: stream 0 not bound");
  dev->SetStreamSource(0, vb, 0, 12);
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawPrimitive: stream 0 stride 12 for a declaration of 8");
  dev->SetStreamSource(0, vb, 0, 8);
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 2, 1), D9::D3DERR_INVALIDCALL); // vertices 2..4 of 4
  EXPECT_EQ(Problem(), "DrawPrimitive: vertices outside the buffer");
  void* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawPrimitive: stream 0 locked");
  vb->Unlock();
  // Clears the recorded problems along with the draws; the check for no problems after the next
  // draw relies on that.
  D9::Harness::ClearDrawLog(dev);
  // A strip of 2 triangles uses 2 + 2 = 4 vertices, so the log must hold 4 * 8 = 32 bytes. The
  // float at byte 28 is the last one written, 7.
  ASSERT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLESTRIP, 0, 2), D9::D3D_OK);
  auto log = D9::Harness::DrawLog(dev);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, D9::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(log[0].prims, 2u);
  EXPECT_EQ(log[0].vs, "ref:V");
  EXPECT_EQ(log[0].ps, "ref:P");
  EXPECT_NE(log[0].targets[0], nullptr); // the back buffer
  ASSERT_EQ(log[0].vertices.size(), 32u);
  float last;
  std::memcpy(&last, log[0].vertices.data() + 28, 4);
  EXPECT_EQ(last, 7);
  EXPECT_TRUE(D9::Harness::DrawProblems(dev).empty());

  // Indexed: the indices must stay inside the range of vertices given.
  dev->SetIndices(Indices({0, 1, 2, 1, 2, 3, 0, 1, 4}));
  EXPECT_EQ(dev->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D9::D3D_OK);
  // Two triangles from index 3 read 1, 2, 3, 0, 1, 4, and the 4 lies outside the given range of
  // vertices 0 to 3.
  EXPECT_EQ(dev->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawIndexedPrimitive: index 4 outside the vertex range");
  // Six indices from position 6 would need twelve, and the buffer has nine.
  EXPECT_EQ(dev->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 0, 0, 4, 6, 2), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawIndexedPrimitive: indices outside the buffer");
  // The base vertex 1 moves the range of four to vertices 1 to 4, and the buffer ends at vertex 3.
  EXPECT_EQ(dev->DrawIndexedPrimitive(D9::D3DPT_TRIANGLELIST, 1, 0, 4, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawIndexedPrimitive: vertex range outside the buffer");
  log = D9::Harness::DrawLog(dev);
  // Only the strip and the first indexed draw are here, as refused draws leave no record.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[1].indexed);
  ASSERT_EQ(log[1].indices.size(), 6u);
  EXPECT_EQ(log[1].indices[5], 3u);
  // A second stream must be bound with its stride.
  dev->SetVertexDeclaration(Declaration(true));
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawPrimitive: stream 1 not bound");
  D9::IDirect3DVertexBuffer9* colours = Vertices(16 * 3);
  dev->SetStreamSource(1, colours, 0, 16);
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3D_OK);
  // Vertices 1 to 3 fit the four in stream 0 but not the three colours, so each stream has to be
  // checked against its own buffer.
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 1, 1), D9::D3DERR_INVALIDCALL); // stream 1 holds 3
  // Logging off keeps the checks and drops the records.
  D9::Harness::SetDrawLogging(false);
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3D_OK);
  D9::Harness::SetDrawLogging(true);
  // The strip, the indexed draw and the first two-stream draw; the one made with logging off is
  // not counted.
  EXPECT_EQ(D9::Harness::DrawLog(dev).size(), 3u);
  // A released buffer leaves its stream.
  objects.erase(std::find(objects.begin(), objects.end(), colours));
  colours->Release();
  EXPECT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(Problem(), "DrawPrimitive: stream 1 not bound");
}

TEST_F(D3dPipelineTest, ATextureDrawnIntoIsReported) {
  D9::IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(dev->CreateTexture(16, 16, 1, D9::D3DUSAGE_RENDERTARGET, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_DEFAULT, &rt, nullptr),
            D9::D3D_OK);
  Keep(rt);
  D9::IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &level), D9::D3D_OK);
  Keep(level);
  D9::IDirect3DSurface9* plain = nullptr;
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(4, 4, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_SYSTEMMEM, &plain, nullptr), D9::D3D_OK);
  Keep(plain);
  // Target 0 cannot be emptied, whereas null is accepted for target 1 further down and leaves that
  // slot without a surface.
  EXPECT_EQ(dev->SetRenderTarget(0, nullptr), D9::D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->SetRenderTarget(1, plain), D9::D3DERR_INVALIDCALL); // not a render target
  EXPECT_EQ(dev->SetRenderTarget(4, level), D9::D3DERR_INVALIDCALL);
  ASSERT_EQ(dev->SetRenderTarget(1, level), D9::D3D_OK);
  D9::IDirect3DSurface9* got = nullptr;
  ASSERT_EQ(dev->GetRenderTarget(1, &got), D9::D3D_OK);
  EXPECT_EQ(got, level);
  // GetRenderTarget adds a reference for the caller, which has to be given back even though the
  // surface is also in the list.
  got->Release();
  D9::IDirect3DVertexBuffer9* vb = Vertices(8 * 3);
  dev->SetVertexDeclaration(Declaration());
  Programs();
  dev->SetStreamSource(0, vb, 0, 8);
  dev->SetTexture(3, rt);
  ASSERT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3D_OK); // drawn, with a warning
  auto warnings = D9::Harness::DrawWarnings(dev);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "render target bound as texture: stage 3 is render target 1");
  auto log = D9::Harness::DrawLog(dev);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].targets[1], level);
  EXPECT_EQ(log[0].textures[3], rt);
  dev->SetTexture(3, nullptr);
  EXPECT_EQ(dev->SetRenderTarget(1, nullptr), D9::D3D_OK);
  EXPECT_EQ(dev->GetRenderTarget(1, &got), D9::D3DERR_NOTFOUND);
  ASSERT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3D_OK);
  // Still the one warning from the first draw: with the stage and the target cleared, the second
  // draw adds none.
  EXPECT_EQ(D9::Harness::DrawWarnings(dev).size(), 1u);
  // The back buffer as target 0 again is the device's own binding.
  D9::IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(dev->GetRenderTarget(0, &back), D9::D3D_OK);
  EXPECT_EQ(dev->SetRenderTarget(0, back), D9::D3D_OK);
  back->Release();
}

// The next draw must not sample a texture that is gone.
TEST_F(D3dPipelineTest, AReleasedTextureLeavesItsStages) {
  // Not handed to the list, because the test itself releases it between the two draws.
  D9::IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D9::D3DFMT_A8R8G8B8, D9::D3DPOOL_MANAGED, &tex, nullptr), D9::D3D_OK);
  D9::IDirect3DVertexBuffer9* vb = Vertices(8 * 3);
  dev->SetVertexDeclaration(Declaration());
  Programs();
  dev->SetStreamSource(0, vb, 0, 8);
  dev->SetTexture(0, tex);
  // Bound at two stages, so that a release which clears only the first match would show.
  dev->SetTexture(5, tex);
  ASSERT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3D_OK);
  tex->Release();
  ASSERT_EQ(dev->DrawPrimitive(D9::D3DPT_TRIANGLELIST, 0, 1), D9::D3D_OK);
  const auto log = D9::Harness::DrawLog(dev);
  ASSERT_EQ(log.size(), 2u);
  // The texture is gone by now; the logged pointers are compared as addresses and must not be
  // followed.
  EXPECT_EQ(log[0].textures[0], tex);
  EXPECT_EQ(log[0].textures[5], tex);
  EXPECT_EQ(log[1].textures[0], nullptr);
  EXPECT_EQ(log[1].textures[5], nullptr);
}

TEST_F(D3dPipelineTest, SourcesWithoutAFakeDoNotCompile) {
  D9::ID3DXEffectCompiler* compiler = nullptr;
  D9::ID3DXBuffer*         errors = nullptr;
  EXPECT_EQ(D9::D3DXCreateEffectCompilerFromFileW(u"Main.fx", nullptr, nullptr, 0, &compiler, &errors), D9::E_FAIL);
  EXPECT_EQ(compiler, nullptr);
  ASSERT_NE(errors, nullptr);
  // The string is built from the pointer and the reported size, so a size that counted a closing
  // zero would fail the comparison.
  EXPECT_EQ(std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize()),
            "HLSL compilation is not available on this platform");
  errors->Release();
}
} // namespace d3d9_pipeline_test
