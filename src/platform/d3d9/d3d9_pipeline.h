// The drawing half of the Direct3D 9 stand-in: vertex and index buffers,
// vertex and pixel shaders, float constant registers, textures per sampler
// stage, vertex streams and indices, and the draws, which are checked and
// written to a draw log the harness reads.
//
// Shader byte code is opaque, as the device sees it, up to its end token
// (0x0000FFFF, one DWORD, as the API's token streams end). Code that starts
// with "ref:" names a reference program ("ref:Draw2DCol"): the text up to the
// first zero byte is the tag the draw log records.
//
// Bindings do not hold references: releasing a bound object unbinds it, so
// that a later draw is refused instead of reading freed memory.
//
// Section index: constants; records; interfaces; harness.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

namespace Platform::D3D9 {
struct IUnknown;
struct IDirect3DDevice9;
struct IDirect3DResource9;
struct IDirect3DBaseTexture9;
struct IDirect3DSurface9;

// --- constants -------------------------------------------------------------------------------------------
typedef DWORD D3DPRIMITIVETYPE;
constexpr D3DPRIMITIVETYPE D3DPT_POINTLIST = 1, D3DPT_LINELIST = 2, D3DPT_LINESTRIP = 3, D3DPT_TRIANGLELIST = 4,
                           D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;

// Vertex declaration element types and usages.
constexpr BYTE D3DDECLTYPE_FLOAT1 = 0, D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2, D3DDECLTYPE_FLOAT4 = 3,
               D3DDECLTYPE_D3DCOLOR = 4, D3DDECLTYPE_UBYTE4 = 5, D3DDECLTYPE_SHORT2 = 6, D3DDECLTYPE_SHORT4 = 7,
               D3DDECLTYPE_UBYTE4N = 8, D3DDECLTYPE_SHORT2N = 9, D3DDECLTYPE_SHORT4N = 10, D3DDECLTYPE_USHORT2N = 11,
               D3DDECLTYPE_USHORT4N = 12, D3DDECLTYPE_UDEC3 = 13, D3DDECLTYPE_DEC3N = 14, D3DDECLTYPE_FLOAT16_2 = 15,
               D3DDECLTYPE_FLOAT16_4 = 16;
constexpr BYTE D3DDECLMETHOD_DEFAULT = 0;
constexpr BYTE D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_BLENDWEIGHT = 1, D3DDECLUSAGE_BLENDINDICES = 2,
               D3DDECLUSAGE_NORMAL = 3, D3DDECLUSAGE_PSIZE = 4, D3DDECLUSAGE_TEXCOORD = 5, D3DDECLUSAGE_TANGENT = 6,
               D3DDECLUSAGE_BINORMAL = 7, D3DDECLUSAGE_TESSFACTOR = 8, D3DDECLUSAGE_POSITIONT = 9,
               D3DDECLUSAGE_COLOR = 10, D3DDECLUSAGE_FOG = 11, D3DDECLUSAGE_DEPTH = 12, D3DDECLUSAGE_SAMPLE = 13;
// Bytes of an element type (0 for UNUSED and unknown types).
UINT DeclTypeSize(BYTE type);

constexpr DWORD SHADER_END_TOKEN = 0x0000FFFF;
constexpr UINT  VERTEX_CONSTANTS = 256, PIXEL_CONSTANTS = 224; // float4 registers
constexpr UINT  TEXTURE_STAGES = 20;                            // pixel 0..15, vertex 257..260 as 16..19

// --- records ---------------------------------------------------------------------------------------------
struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT       Format;
  D3DRESOURCETYPE Type;
  DWORD           Usage;
  D3DPOOL         Pool;
  UINT            Size;
  DWORD           FVF;
};
struct D3DINDEXBUFFER_DESC {
  D3DFORMAT       Format;
  D3DRESOURCETYPE Type;
  DWORD           Usage;
  D3DPOOL         Pool;
  UINT            Size;
};

// --- interfaces ------------------------------------------------------------------------------------------
// A lock hands out the buffer's memory (offset and size 0: all of it); a
// discarding lock fills it with 0xCD first. A second lock without an unlock
// is refused.
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct IDirect3DVertexShader9;
struct IDirect3DPixelShader9;

// What the device adds for drawing (IDirect3DDevice9 derives from it).
struct IDirect3DDevice9Drawing {
  // Usage DYNAMIC, WRITEONLY or none; DEFAULT-pool buffers keep the device
  // from being reset. Index formats INDEX16 and INDEX32.
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                                     void* shared) = 0;
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** ib, void* shared) = 0;
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) = 0; // streams 0, 1
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* ib) = 0;
  virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
  virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
  virtual HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) = 0;
  virtual HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) = 0;
  virtual HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) = 0;
  virtual HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) = 0;
  // Stages 0..15 and D3DVERTEXTEXTURESAMPLER0..3.
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  // Targets 0..3: render-target surfaces of the DEFAULT pool (the device
  // holds a reference until another is set); null unbinds targets 1..3, the
  // back buffer binds target 0 again. GetRenderTarget gives them back.
  virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
  // A depth-stencil surface of the DEFAULT pool (held until another is
  // set), or null for none; the Get form hands it out with a reference.
  virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT prims) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int base_vertex, UINT min_index, UINT vertices,
                                       UINT start_index, UINT prims) = 0;

 protected:
  virtual ~IDirect3DDevice9Drawing() = default;
};

namespace Harness {
// One draw as the device saw it.
struct DrawRecord {
  int              frame = 0;   // frames presented before it
  D3DPRIMITIVETYPE type = 0;
  UINT             prims = 0;
  bool             indexed = false;
  std::string      vs, ps;      // program tags ("ref:Name", else "code")
  std::array<const void*, 4> targets{}; // render targets 0..3 (0: the back buffer's surface unless another)
  std::array<const IDirect3DBaseTexture9*, TEXTURE_STAGES> textures{};
  DWORD            blend = 0, srcBlend = 0, destBlend = 0, zEnable = 0, zWrite = 0, stencil = 0, cull = 0,
                   scissor = 0;
  RECT             scissorRect{0, 0, 0, 0};
  UINT             stride = 0;
  std::vector<uint8_t> vertices; // stream 0 from the first vertex drawn, at most 4 vertices
  std::vector<uint32_t> indices; // the first (at most 6) indices of an indexed draw
};
// The device's draws since the last clear; logging is on unless turned off.
std::vector<DrawRecord> DrawLog(const IDirect3DDevice9* device);
void ClearDrawLog(const IDirect3DDevice9* device);
void SetDrawLogging(bool on);
// Whether draws run their reference programs (d3d9_ref_programs.h); on unless turned off.
void SetReferencePrograms(bool on);
// Draws refused by the checks, with the reason, since the last clear.
std::vector<std::string> DrawProblems(const IDirect3DDevice9* device);
// Draws made while a bound texture was also a bound render target, since the
// last clear: "render target bound as texture: stage S is render target T".
std::vector<std::string> DrawWarnings(const IDirect3DDevice9* device);
// Bound-state queries.
const IDirect3DBaseTexture9* BoundTexture(const IDirect3DDevice9* device, DWORD stage);
std::string BoundProgram(const IDirect3DDevice9* device, bool pixel);
} // namespace Harness
} // namespace Platform::D3D9
