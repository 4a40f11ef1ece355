// The drawing half of a device: buffers, shaders, constants, textures,
// streams, and checked draws written to the draw log. Section index: buffers;
// shaders; the pipeline; draws; harness.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3d9_pipeline_internal.h"
#include "platform/d3d9/d3d9_raster.h"
#include "platform/d3d9/d3d9_ref_programs.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
// Implements vertex and index buffers, shader objects and the pipeline that binds them and draws.
// The device makes a Pipeline, which reads the device's states through pointers; setters store
// bindings, and a draw is first checked against them, then rasterised if both shaders are known
// reference programs, then recorded. Buffers, shaders and textures are bound without a reference,
// so each must be removed through forget before it dies, while render targets and the depth
// surface are held. The harness functions at the end read or clear the record and switch the
// process-wide options.
const IID IID_IDirect3DVertexBuffer9 = {0xB64BB1B5, 0xFD70, 0x4DF6, {0xBF, 0x91, 0x19, 0xD0, 0xA1, 0x24, 0x55, 0xE3}};
const IID IID_IDirect3DIndexBuffer9 = {0x7C9DD65E, 0xD3F7, 0x4529, {0xAC, 0xEE, 0x78, 0x58, 0x30, 0xAC, 0xDE, 0x35}};
const IID IID_IDirect3DVertexShader9 = {0xEFC5557E, 0x6265, 0x4613, {0x8A, 0x94, 0x43, 0x85, 0x78, 0x89, 0xEB, 0x36}};
const IID IID_IDirect3DPixelShader9 = {0x6D3BDBDC, 0x5B02, 0x4415, {0xB8, 0x52, 0xCE, 0x5E, 0x8B, 0xCC, 0xB2, 0x89}};

// Gives the byte size of a declaration element type, which check adds to the element's offset to
// find the stride. Types beyond the table count as 0 bytes.
UINT DeclTypeSize(BYTE type) {
  static const BYTE sizes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
  return type < 17 ? sizes[type] : 0;
}
} // namespace Platform::D3D9

namespace Platform::D3D9::Internal {
using Win32::Logging;
using Win32::Detail::Note;

namespace {
// Shared by all devices and set from the harness. Atomic, so a switch from another thread is no
// data race; relaxed order suffices as no other data depends on them.
std::atomic<bool> DrawLogging{true}, RefPrograms{true};
constexpr UINT    MAX_SHADER_BYTES = 1u << 20; // no program of the API comes near


// The object behind an interface pointer. The one bound already needs no
// look at its type: a released object leaves every binding.
template <typename T, typename I> T* Own(I* given, T* bound) {
  // Null gives null, and so does an object of another class. Callers tell the two apart by testing
  // the given pointer: null unbinds, a foreign object is refused.
  return given && given == static_cast<I*>(bound) ? bound : dynamic_cast<T*>(given);
}

// --- buffers -------------------------------------------------------------------------------------------
// One class for both kinds: the index buffer adds its index format.
template <typename Interface, typename Desc> class Buffer final : public Interface {
 public:
  // The count starts at 1, which belongs to the caller of the create method. Register and Attach
  // are undone in Release, which also calls the pipeline, so pipe must outlive the buffer.
  Buffer(IDirect3DDevice9* device, Pipeline* pipe, UINT length, DWORD usage, D3DPOOL pool, D3DFORMAT format)
      : device_(device), pipe_(pipe), usage_(usage), pool_(pool), format_(format), bytes_(length, 0) {
    Register(this);
    Attach(device_, this, pool_, usage_);
  }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    const IID& own = kind() == D3DRTYPE_VERTEXBUFFER ? IID_IDirect3DVertexBuffer9 : IID_IDirect3DIndexBuffer9;
    if (!(riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == own)) return E_NOINTERFACE;
    // COM rule: an interface handed out carries a reference that the receiver must release.
    AddRef();
    *out = static_cast<Interface*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // Defined after Pipeline, because it calls forget and needs the complete class.
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  D3DPOOL         GetPool() override { return pool_; }
  D3DRESOURCETYPE GetType() override { return kind(); }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    CheckLock("Lock");
    HRESULT r = D3D_OK;
    // Cleared before the checks, so a failed lock leaves the caller a null pointer and not a stale
    // one.
    if (data) *data = nullptr;
    // The offset is tested first, so the subtraction cannot wrap. In a buffer of 100 bytes, offset
    // 60 with size 50 is refused because only 40 remain. A second lock before Unlock is refused as
    // well.
    if (!data || locked_ || offset > bytes_.size() || size > bytes_.size() - offset) r = D3DERR_INVALIDCALL;
    else if (!Fault(kind() == D3DRTYPE_VERTEXBUFFER ? "VertexBuffer.Lock" : "IndexBuffer.Lock", D3DERR_INVALIDCALL, r)) {
      // Size 0 means everything from the offset on: offset 60 of 100 bytes gives 40, and that
      // resolved size is what the log shows.
      if (!size) size = UINT(bytes_.size()) - offset;
      // A discarding lock hands the memory back as it is, as a driver's renamed buffer would be: its
      // contents are undefined to the caller, who writes all it draws.
      *data = bytes_.data() + offset;
      // While this is set, check refuses draws that use the buffer.
      locked_ = true;
    }
    if (Logging()) Note(kind() == D3DRTYPE_VERTEXBUFFER ? "IDirect3DVertexBuffer9_Lock" : "IDirect3DIndexBuffer9_Lock",
                        N(offset) + "|" + N(size) + "|" + H(flags), r);
    return r;
  }
  HRESULT Unlock() override {
    CheckLock("Unlock");
    // Unlocking a buffer that is not locked is an error, not a no-op.
    HRESULT r = locked_ ? D3D_OK : D3DERR_INVALIDCALL;
    locked_ = false;
    if (Logging())
      Note(kind() == D3DRTYPE_VERTEXBUFFER ? "IDirect3DVertexBuffer9_Unlock" : "IDirect3DIndexBuffer9_Unlock", "", r);
    return r;
  }
  HRESULT GetDesc(Desc* desc) override;

  // The kind follows from the interface the template was made for, so it needs no field.
  D3DRESOURCETYPE kind() const {
    return std::is_same_v<Interface, IDirect3DVertexBuffer9> ? D3DRTYPE_VERTEXBUFFER : D3DRTYPE_INDEXBUFFER;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  bool      locked() const { return locked_; }
  D3DFORMAT format() const { return format_; }

 private:
  // Private, so outside code cannot delete a buffer and must go through Release.
  ~Buffer() override = default;
  // The reference on the device is the one Attach holds; Detach gives it back.
  IDirect3DDevice9*    device_;
  Pipeline*            pipe_;
  DWORD                usage_;
  D3DPOOL              pool_;
  D3DFORMAT            format_;
  std::vector<uint8_t> bytes_;
  bool                 locked_ = false;
  // A plain counter, not an atomic one: calls that touch it must not run at the same time.
  ULONG                refs_ = 1;
};
typedef Buffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC> VertexBuffer;
typedef Buffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>   IndexBuffer;

// Specialised per kind because the two description structures differ: this one has no real format
// and ends in a vertex format code, 0 here.
template <> HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = D3DVERTEXBUFFER_DESC{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage_, pool_, UINT(bytes_.size()), 0};
  return D3D_OK;
}
template <> HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, UINT(bytes_.size())};
  return D3D_OK;
}

// --- shaders -----------------------------------------------------------------------------------------------
template <typename Interface> class Program final : public Interface {
 public:
  // A shader is no resource, so it is not attached; it takes its own reference on the device,
  // returned in Release.
  Program(IDirect3DDevice9* device, Pipeline* pipe, std::vector<uint8_t> code)
      : device_(device), pipe_(pipe), code_(std::move(code)) {
    Register(this);
    device_->AddRef();
    static const char REF[] = "ref:";
    // Code that begins with the text "ref:" names a reference program. The tag runs to the first
    // zero byte, and strnlen stops at the end of the code if there is none. All other code shares
    // the tag "code".
    if (code_.size() > 4 && std::memcmp(code_.data(), REF, 4) == 0)
      tag_.assign(reinterpret_cast<const char*>(code_.data()),
                  strnlen(reinterpret_cast<const char*>(code_.data()), code_.size()));
    else tag_ = "code";
  }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    const IID& own = std::is_same_v<Interface, IDirect3DVertexShader9> ? IID_IDirect3DVertexShader9
                                                                        : IID_IDirect3DPixelShader9;
    if (!(riid == IID_IUnknown || riid == own)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<Interface*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  HRESULT GetFunction(void* data, UINT* size) override {
    if (!size) return D3DERR_INVALIDCALL;
    // Called with null data it only reports the size, so a caller can ask, allocate and call
    // again.
    if (data) {
      // Too small a buffer fails before anything is written, and *size keeps the caller's value.
      if (*size < code_.size()) return D3DERR_INVALIDCALL;
      std::memcpy(data, code_.data(), code_.size());
    }
    *size = UINT(code_.size());
    return D3D_OK;
  }
  const std::string& tag() const { return tag_; }

 private:
  ~Program() override = default;
  IDirect3DDevice9*    device_;
  Pipeline*            pipe_;
  std::vector<uint8_t> code_;
  std::string          tag_;
  ULONG                refs_ = 1;
};
typedef Program<IDirect3DVertexShader9> VertexProgram;
typedef Program<IDirect3DPixelShader9>  PixelProgram;

// The code up to and with its end token; empty when none comes within the limit.
std::vector<uint8_t> ShaderCode(const DWORD* function) {
  // The API passes no length, so the code is scanned for its end token, over at most 2^20 / 4 =
  // 262144 words. The caller's memory must be readable up to that token.
  for (UINT i = 0; i < MAX_SHADER_BYTES / 4; i++)
    if (function[i] == SHADER_END_TOKEN) {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(function);
      // The token itself is included: found at index 2, it gives 4 * 3 = 12 bytes.
      return std::vector<uint8_t>(b, b + 4 * (i + 1));
    }
  return {};
}

// Lists use fresh vertices for each primitive while strips and fans share them: 10 triangles need
// 30 vertices as a list and 12 as a strip. An unknown type gives 0, which check refuses.
UINT Vertices(D3DPRIMITIVETYPE type, UINT prims) {
  switch (type) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return 2 * prims;
    case D3DPT_LINESTRIP: return prims + 1;
    case D3DPT_TRIANGLELIST: return 3 * prims;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return prims + 2;
    default: return 0;
  }
}

// Packs the two ranges of sampler numbers into one array index: 0 to 15 stay as they are and the
// four vertex samplers follow, so D3DVERTEXTEXTURESAMPLER2 becomes 18. All else gives -1.
int StageIndex(DWORD stage) {
  if (stage < 16) return int(stage);
  if (stage >= D3DVERTEXTEXTURESAMPLER0 && stage <= D3DVERTEXTEXTURESAMPLER3)
    return 16 + int(stage - D3DVERTEXTEXTURESAMPLER0);
  return -1;
}
} // namespace

// --- the pipeline ---------------------------------------------------------------------------------------------
class Pipeline final : public IDirect3DDevice9Drawing {
 public:
  // The states are kept as pointers, not copies, so each draw sees the device's current values;
  // they must stay valid as long as the pipeline. No reference is taken on the device.
  Pipeline(IDirect3DDevice9* device, const DeviceStates& states)
      : device_(device), rs_(states.rs), ss_(states.ss), scissor_(states.scissor), viewport_(states.viewport),
        frames_(states.frames) {
    // Also gives the constant arrays their first values, since they have no initialiser.
    reset();
  }
  ~Pipeline() override = default;

  // Returns the bindings to their initial state. The draw log, the problems and the warnings are
  // kept; ClearDrawLog empties those.
  void reset() {
    for (IDirect3DSurface9*& t : targets_) {
      if (t) t->Release();
      t = nullptr;
    }
    if (depth_) depth_->Release();
    depth_ = nullptr;
    // Nothing to release here: streams, indices, shaders and textures are bound without a
    // reference.
    for (Stream& s : streams_) s = Stream();
    indices_ = nullptr;
    vs_ = nullptr;
    ps_ = nullptr;
    textures_.fill(nullptr);
    std::memset(vsConst_, 0, sizeof(vsConst_));
    std::memset(psConst_, 0, sizeof(psConst_));
  }
  // A released object leaves every binding.
  void forget(const void* object) {
    // The whole stream entry goes, offset and stride included. Held surfaces are not searched,
    // since their reference keeps them alive while bound.
    for (Stream& s : streams_)
      if (s.vb == object) s = Stream();
    if (indices_ == object) indices_ = nullptr;
    if (vs_ == object) vs_ = nullptr;
    if (ps_ == object) ps_ = nullptr;
    for (const IDirect3DBaseTexture9*& t : textures_)
      if (t == object) t = nullptr;
  }

  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                             void*) override {
    CheckLock("CreateVertexBuffer");
    HRESULT r = D3D_OK;
    if (vb) *vb = nullptr;
    // Only the dynamic and write-only usages are accepted. Bad arguments are reported before the
    // size limit, and an armed failure is consulted only for a call that would otherwise succeed.
    if (!vb || !length || (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) || pool > D3DPOOL_SCRATCH) r = D3DERR_INVALIDCALL;
    else if (length > (1u << 30)) r = D3DERR_OUTOFVIDEOMEMORY;
    else if (!Fault("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY, r))
      *vb = new VertexBuffer(device_, this, length, usage, pool, D3DFMT_UNKNOWN);
    if (Logging()) Note("IDirect3DDevice9_CreateVertexBuffer", N(length) + "|" + H(usage) + "|" + N(pool), r);
    return r;
  }
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** ib,
                            void*) override {
    CheckLock("CreateIndexBuffer");
    HRESULT r = D3D_OK;
    if (ib) *ib = nullptr;
    // As for vertex buffers, and the format must be 16-bit or 32-bit indices, since the draws
    // derive the index width from it.
    if (!ib || !length || (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) || pool > D3DPOOL_SCRATCH ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
      r = D3DERR_INVALIDCALL;
    else if (length > (1u << 30)) r = D3DERR_OUTOFVIDEOMEMORY;
    else if (!Fault("CreateIndexBuffer", D3DERR_OUTOFVIDEOMEMORY, r))
      *ib = new IndexBuffer(device_, this, length, usage, pool, format);
    if (Logging())
      Note("IDirect3DDevice9_CreateIndexBuffer", N(length) + "|" + H(usage) + "|" + N(format) + "|" + N(pool), r);
    return r;
  }
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) override {
    CheckLock("SetStreamSource");
    HRESULT r = D3D_OK;
    // The stream number is tested before the array is read, as this line runs ahead of the refusal
    // below.
    VertexBuffer* b = Own(vb, stream < 2 ? streams_[stream].vb : nullptr);
    // Null unbinds the stream. Offset and stride are stored unchecked; check compares them with
    // the buffer and the declaration when a draw uses them.
    if (stream >= 2 || (vb && !b)) r = D3DERR_INVALIDCALL;
    else streams_[stream] = Stream{b, offset, stride};
    if (Logging()) Note("IDirect3DDevice9_SetStreamSource", N(stream) + "|" + Address(vb) + "|" + N(offset) + "|" + N(stride), r);
    return r;
  }
  HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override {
    CheckLock("SetIndices");
    HRESULT r = D3D_OK;
    IndexBuffer* b = Own(ib, indices_);
    // A refused buffer leaves the earlier binding in place.
    if (ib && !b) r = D3DERR_INVALIDCALL;
    else indices_ = b;
    if (Logging()) Note("IDirect3DDevice9_SetIndices", Address(ib), r);
    return r;
  }
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override {
    return createProgram<VertexProgram>("CreateVertexShader", function, shader);
  }
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override {
    return createProgram<PixelProgram>("CreatePixelShader", function, shader);
  }
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override {
    CheckLock("SetVertexShader");
    // p is null both for a null shader and for a foreign one; the log shows "null" for both, and
    // only the result tells them apart.
    VertexProgram* p = Own(shader, vs_);
    HRESULT        r = shader && !p ? D3DERR_INVALIDCALL : D3D_OK;
    if (r == D3D_OK) vs_ = p;
    if (Logging()) Note("IDirect3DDevice9_SetVertexShader", p ? p->tag() : std::string("null"), r);
    return r;
  }
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override {
    CheckLock("SetPixelShader");
    PixelProgram* p = Own(shader, ps_);
    HRESULT       r = shader && !p ? D3DERR_INVALIDCALL : D3D_OK;
    if (r == D3D_OK) ps_ = p;
    if (Logging()) Note("IDirect3DDevice9_SetPixelShader", p ? p->tag() : std::string("null"), r);
    return r;
  }
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
    return constants("SetVertexShaderConstantF", vsConst_, VERTEX_CONSTANTS, start, data, count);
  }
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
    return constants("SetPixelShaderConstantF", psConst_, PIXEL_CONSTANTS, start, data, count);
  }
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override {
    // The start is tested first so the subtraction cannot wrap. Counts are registers of four
    // floats, hence 16 bytes each; start equal to the limit passes only with count 0.
    if (!data || start > VERTEX_CONSTANTS || count > VERTEX_CONSTANTS - start) return D3DERR_INVALIDCALL;
    std::memcpy(data, vsConst_[start], size_t(count) * 16);
    return D3D_OK;
  }
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override {
    if (!data || start > PIXEL_CONSTANTS || count > PIXEL_CONSTANTS - start) return D3DERR_INVALIDCALL;
    std::memcpy(data, psConst_[start], size_t(count) * 16);
    return D3D_OK;
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
    CheckLock("SetTexture");
    int     i = StageIndex(stage);
    HRESULT r = i < 0 ? D3DERR_INVALIDCALL : D3D_OK;
    // Stored without a reference and without a look at its type; null unbinds. The texture must be
    // removed through forget before it is destroyed.
    if (r == D3D_OK) textures_[size_t(i)] = texture;
    if (Logging()) Note("IDirect3DDevice9_SetTexture", N(stage) + "|" + Address(texture), r);
    return r;
  }
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override {
    CheckLock("SetRenderTarget");
    HRESULT      r = D3D_OK;
    SurfaceFacts f = surface ? Facts(surface) : SurfaceFacts{};
    // Targets 1 to 3 may be unbound with null, but target 0 must always name a surface.
    if (index > 3 || (!surface && index == 0)) r = D3DERR_INVALIDCALL;
    else if (surface && (!f.plane || f.pool != D3DPOOL_DEFAULT || !(f.usage & D3DUSAGE_RENDERTARGET))) r = D3DERR_INVALIDCALL;
    else if (!Fault("SetRenderTarget", D3DERR_INVALIDCALL, r)) {
      // The back buffer as target 0 is the device's own binding, held by no one.
      if (index == 0 && surface == backBuffer()) surface = nullptr;
      // The new surface is referenced before the old one is released, so binding the same surface
      // again cannot destroy it in between.
      if (surface) surface->AddRef();
      if (targets_[index]) targets_[index]->Release();
      targets_[index] = surface;
    }
    if (Logging()) Note("IDirect3DDevice9_SetRenderTarget", N(index) + "|" + Address(surface), r);
    return r;
  }
  IDirect3DSurface9* target(DWORD index) const { return index < 4 ? targets_[index] : nullptr; }
  IDirect3DSurface9* depth() const { return depth_; }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override {
    CheckLock("SetDepthStencilSurface");
    HRESULT      r = D3D_OK;
    SurfaceFacts f = surface ? Facts(surface) : SurfaceFacts{};
    // Null is allowed and means drawing without depth. Otherwise the surface must be in the
    // default pool and made for depth-stencil use.
    if (surface && (!f.plane || f.pool != D3DPOOL_DEFAULT || !(f.usage & D3DUSAGE_DEPTHSTENCIL))) r = D3DERR_INVALIDCALL;
    else if (!Fault("SetDepthStencilSurface", D3DERR_INVALIDCALL, r)) {
      if (surface) surface->AddRef();
      if (depth_) depth_->Release();
      depth_ = surface;
    }
    if (Logging()) Note("IDirect3DDevice9_SetDepthStencilSurface", Address(surface), r);
    return r;
  }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = depth_;
    // With none bound the caller's pointer has already been set to null; on success the caller
    // owns one reference.
    if (!depth_) return D3DERR_NOTFOUND;
    depth_->AddRef();
    return D3D_OK;
  }

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT prims) override {
    CheckLock("DrawPrimitive");
    // The index arguments are passed as 0 and not used, as indexed is false.
    return draw(type, int64_t(start_vertex), 0, 0, 0, prims, false);
  }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int base_vertex, UINT min_index, UINT vertices,
                               UINT start_index, UINT prims) override {
    CheckLock("DrawIndexedPrimitive");
    return draw(type, base_vertex, min_index, vertices, start_index, prims, true);
  }

  // Grows with each recorded draw until ClearDrawLog empties it.
  std::vector<Harness::DrawRecord> log;
  // Problems are draws that were refused; warnings are notes on draws that still went ahead.
  std::vector<std::string>         problems, warnings;
  // Accepts the -1 that StageIndex returns for an unknown stage and answers null.
  const IDirect3DBaseTexture9* texture(int i) const { return i < 0 ? nullptr : textures_[size_t(i)]; }
  std::string program(bool pixel) const {
    if (pixel) return ps_ ? ps_->tag() : std::string();
    return vs_ ? vs_->tag() : std::string();
  }

 private:
  struct Stream {
    VertexBuffer* vb = nullptr;
    UINT          offset = 0, stride = 0;
  };

  template <typename P, typename I> HRESULT createProgram(const char* method, const DWORD* function, I** shader) {
    CheckLock(method);
    HRESULT r = D3D_OK;
    if (shader) *shader = nullptr;
    std::vector<uint8_t> code;
    // The code is read inside the condition, so only after both pointers are known to be non-null.
    // Empty code means no end token was found and is refused.
    if (!function || !shader || (code = ShaderCode(function)).empty()) r = D3DERR_INVALIDCALL;
    else if (!Fault(method, D3DERR_INVALIDCALL, r)) *shader = new P(device_, this, std::move(code));
    if (Logging()) Note((std::string("IDirect3DDevice9_") + method).c_str(), "", r);
    return r;
  }
  HRESULT constants(const char* method, float (*regs)[4], UINT limit, UINT start, const float* data, UINT count) {
    CheckLock(method);
    HRESULT r = D3D_OK;
    // Start and count are in registers, not floats: with a limit of 256, start 250 allows a count
    // of up to 6. A refused call changes no register.
    if (!data || start > limit || count > limit - start) r = D3DERR_INVALIDCALL;
    else std::memcpy(regs[start], data, size_t(count) * 16);
    if (Logging()) Note((std::string("IDirect3DDevice9_") + method).c_str(), N(start) + "|" + N(count), r);
    return r;
  }

  // The checks of a draw; an empty text when it may go ahead.
  std::string check(D3DPRIMITIVETYPE type, int64_t base, UINT min_index, UINT vertices, UINT start_index, UINT prims,
                    bool indexed) const;
  HRESULT draw(D3DPRIMITIVETYPE type, int64_t base, UINT min_index, UINT vertices, UINT start_index, UINT prims,
               bool indexed);

  // The reference programs into render target 0.
  void rasterise(D3DPRIMITIVETYPE type, int64_t base, UINT min_index, UINT start_index, UINT prims, bool indexed) {
    static const size_t REF = 4; // "ref:"
    // The shaders are not null here because check has passed. The tag "code" has 4 characters and
    // so already fails the length test; for two reference programs, Runs decides whether the pair
    // can be executed.
    if (!RefPrograms.load(std::memory_order_relaxed) || vs_->tag().size() <= REF || ps_->tag().size() <= REF ||
        vs_->tag().compare(0, REF, "ref:") || ps_->tag().compare(0, REF, "ref:") ||
        !Runs(vs_->tag().substr(REF), ps_->tag().substr(REF)))
      return;
    RasterDraw d;
    d.vs = vs_->tag().substr(REF);
    d.ps = ps_->tag().substr(REF);
    d.type = type;
    d.prims = prims;
    IDirect3DVertexDeclaration9* decl = nullptr;
    device_->GetVertexDeclaration(&decl);
    if (!decl) return;
    UINT count = 0;
    // With null data the declaration reports its element count, which sizes the vector for the
    // second call.
    decl->GetDeclaration(nullptr, &count);
    d.elements.resize(count);
    decl->GetDeclaration(d.elements.data(), &count);
    decl->Release();
    const Stream& s = streams_[0];
    // Stream 0 may be unbound even after check, which looks only at the streams the declaration
    // uses.
    if (!s.vb) return;
    // A pointer into the buffer's own memory, not a copy; it is used only within this draw, during
    // which the buffer does not change.
    d.stream0 = s.vb->bytes().data() + s.offset;
    d.stride = s.stride;
    d.base = base;
    (void)min_index;
    if (indexed) {
      d.indexWidth = indices_->format() == D3DFMT_INDEX16 ? 2 : 4;
      // The start index counts indices, not bytes: start 6 with 16-bit indices begins at byte 12.
      d.indices = indices_->bytes().data() + size_t(start_index) * d.indexWidth;
    }
    d.vsConst = vsConst_;
    d.psConst = psConst_;
    d.textures = textures_.data();
    d.rs = rs_;
    d.ss = ss_;
    d.scissor = *scissor_;
    d.viewport = *viewport_;
    // The back buffer's surface lives while someone holds it: held for the draw.
    IDirect3DSurface9* back = nullptr;
    if (!targets_[0]) {
      device_->GetRenderTarget(0, &back);
      if (!back) return;
    }
    // Target 0 being null stands for the back buffer, so the surface fetched above takes its
    // place.
    d.target = Facts(targets_[0] ? targets_[0] : back).plane;
    if (depth_) d.depth = Facts(depth_).plane;
    Rasterise(d);
    // Gives back the reference from GetRenderTarget, only after the drawing into its memory is
    // done.
    if (back) back->Release();
  }
  // The device's back buffer surface while target 0 is the back buffer (not held).
  IDirect3DSurface9* backBuffer() {
    // Target 0 is cleared for the moment of the call so that the device answers with its back
    // buffer and not the bound target, then put back. The result must only be compared or recorded
    // as an address.
    IDirect3DSurface9* saved = targets_[0], *back = nullptr;
    targets_[0] = nullptr;
    device_->GetRenderTarget(0, &back);
    targets_[0] = saved;
    if (back) back->Release(); // the device keeps it while anyone holds it; only its address is wanted
    return back;
  }
  // Stages whose texture is also a bound render target.
  void checkTargets() {
    // A draw into the back buffer alone has four null targets and skips the walk over all stages.
    if (!targets_[0] && !targets_[1] && !targets_[2] && !targets_[3]) return;
    for (size_t stage = 0; stage < textures_.size(); stage++) {
      // The interface methods are not const, though only queries are made here.
      IDirect3DBaseTexture9* t = const_cast<IDirect3DBaseTexture9*>(textures_[stage]);
      if (!t) continue;
      // Every surface collected carries a reference from its getter, which the loop at the end
      // releases.
      std::vector<IDirect3DSurface9*> surfaces;
      // Only plain and cube textures are searched; a texture of another kind leaves the list
      // empty.
      if (auto* tex = dynamic_cast<IDirect3DTexture9*>(t)) {
        for (UINT l = 0; l < tex->GetLevelCount(); l++) {
          IDirect3DSurface9* s = nullptr;
          if (tex->GetSurfaceLevel(l, &s) == D3D_OK && s) surfaces.push_back(s);
        }
      } else if (auto* cube = dynamic_cast<IDirect3DCubeTexture9*>(t)) {
        for (UINT f = 0; f < 6; f++)
          for (UINT l = 0; l < cube->GetLevelCount(); l++) {
            IDirect3DSurface9* s = nullptr;
            if (cube->GetCubeMapSurface(f, l, &s) == D3D_OK && s) surfaces.push_back(s);
          }
      }
      for (IDirect3DSurface9* s : surfaces) {
        for (int i = 0; i < 4; i++)
          if (targets_[i] == s) {
            // The draw is not stopped. Each matching pair of stage and target adds an entry, and
            // so does each further draw with the same bindings.
            warnings.push_back("render target bound as texture: stage " + N(int64_t(stage)) + " is render target " + N(i));
            if (Logging()) Note("render target bound as texture", N(int64_t(stage)) + "|" + N(i), 0);
          }
        s->Release();
      }
    }
  }

  IDirect3DDevice9* device_;
  // Owned by the device, like the other pointers down to frames_.
  const DWORD*      rs_;
  const DWORD (*ss_)[SAMPLER_STATES];
  const RECT*       scissor_;
  const D3DVIEWPORT9* viewport_;
  const int*        frames_;
  // Two streams only; check refuses a declaration that uses a third.
  Stream            streams_[2];
  IndexBuffer*      indices_ = nullptr;
  VertexProgram*    vs_ = nullptr;
  PixelProgram*     ps_ = nullptr;
  // Indexed by StageIndex: pixel stages first, then the vertex samplers from 16.
  std::array<const IDirect3DBaseTexture9*, TEXTURE_STAGES> textures_{};
  IDirect3DSurface9* targets_[4] = {}; // held; null for 0: the back buffer
  IDirect3DSurface9* depth_ = nullptr;  // held
  float             vsConst_[VERTEX_CONSTANTS][4];
  float             psConst_[PIXEL_CONSTANTS][4];
};

namespace {
template <typename I, typename D> ULONG Buffer<I, D>::Release() {
  // Kept in a local, as the object and its counter are gone by the time the value is returned.
  ULONG r = --refs_;
  if (!r) {
    Unregister(this);
    // Must come before Detach: the pipeline is still needed here, and Detach may give up the last
    // reference on the device.
    pipe_->forget(this);
    Detach(device_, this); // may release the device's last reference; the buffer needs it no more
    delete this;
  }
  return r;
}
template <typename I> ULONG Program<I>::Release() {
  ULONG r = --refs_;
  if (!r) {
    Unregister(this);
    pipe_->forget(this);
    // Copied out because delete this destroys the field. The device is released last, since this
    // may be its final reference.
    IDirect3DDevice9* device = device_;
    delete this;
    device->Release();
  }
  return r;
}
} // namespace

// --- draws -------------------------------------------------------------------------------------------------------
std::string Pipeline::check(D3DPRIMITIVETYPE type, int64_t base, UINT min_index, UINT vertices, UINT start_index,
                            UINT prims, bool indexed) const {
  UINT needed = Vertices(type, prims);
  // The count needs its own test: a strip of 0 primitives still yields 2 vertices from Vertices.
  if (!prims || !needed) return "no primitives of a known type";
  IDirect3DVertexDeclaration9* decl = nullptr;
  device_->GetVertexDeclaration(&decl);
  if (!decl) return "no vertex declaration";
  UINT count = 0;
  decl->GetDeclaration(nullptr, &count);
  // A declaration holds at most 64 elements and its end; on the stack, as draws are frequent.
  constexpr UINT    MAX_ELEMENTS = 65;
  D3DVERTEXELEMENT9 elements[MAX_ELEMENTS];
  // Tested before the elements are fetched, as the second call fills the fixed array with count
  // entries.
  if (count > MAX_ELEMENTS) {
    decl->Release();
    return "vertex declaration too long";
  }
  decl->GetDeclaration(elements, &count);
  decl->Release();
  if (!vs_ || !ps_) return "no vertex or pixel shader";
  UINT sizes[2] = {0, 0};
  bool used[2] = {false, false};
  for (UINT i = 0; i < count; i++) {
    const D3DVERTEXELEMENT9& e = elements[i];
    // Stream 0xFF marks the end of the declaration; entries from there on carry no data.
    if (e.Stream == 0xFF) break;
    if (e.Stream > 1) return "element in a stream beyond 1";
    used[e.Stream] = true;
    // A stream's vertex size is the furthest end of its elements, whatever their order: a 12-byte
    // element at 0 and a 4-byte one at 12 give 16.
    sizes[e.Stream] = std::max(sizes[e.Stream], UINT(e.Offset) + DeclTypeSize(e.Type));
  }
  // The vertices each stream holds from its offset.
  int64_t held = INT64_MAX;
  for (int s = 0; s < 2; s++) {
    if (!used[s]) continue;
    const Stream& st = streams_[s];
    if (!st.vb) return "stream " + N(s) + " not bound";
    if (st.vb->locked()) return "stream " + N(s) + " locked";
    // The stride must match exactly, so a larger stride with unused bytes between vertices is
    // refused too.
    if (st.stride != sizes[s]) return "stream " + N(s) + " stride " + N(st.stride) + " for a declaration of " + N(sizes[s]);
    if (st.offset > st.vb->bytes().size()) return "stream " + N(s) + " offset outside its buffer";
    // The smallest stream sets the limit. 1000 bytes from offset 40 with stride 32 hold 960 / 32 =
    // 30 vertices; a stride of 0 holds none, which also avoids the division.
    held = std::min<int64_t>(held, st.stride ? int64_t(st.vb->bytes().size() - st.offset) / st.stride : 0);
  }
  if (!indexed) {
    // With 30 vertices held, a draw of 21 from vertex 10 is refused, as 10 + 21 = 31.
    if (base + needed > held) return "vertices outside the buffer";
    return {};
  }
  if (!indices_) return "no index buffer";
  if (indices_->locked()) return "index buffer locked";
  UINT width = indices_->format() == D3DFMT_INDEX16 ? 2 : 4;
  // Added in 64 bits, so a large start index cannot wrap round into range.
  if (uint64_t(start_index) + needed > indices_->bytes().size() / width) return "indices outside the buffer";
  if (base < 0 || base + int64_t(min_index) + vertices > held) return "vertex range outside the buffer";
  // The smallest and largest index read, in one pass the compiler can vectorise.
  const uint8_t* ind = indices_->bytes().data() + size_t(start_index) * width;
  // Starting from the opposite extremes, the first index read replaces both; needed is at least 1
  // here.
  uint32_t       lo = UINT32_MAX, hi = 0;
  if (width == 2) {
    const uint16_t* i16 = reinterpret_cast<const uint16_t*>(ind);
    for (UINT i = 0; i < needed; i++) {
      lo = std::min<uint32_t>(lo, i16[i]);
      hi = std::max<uint32_t>(hi, i16[i]);
    }
  } else {
    const uint32_t* i32 = reinterpret_cast<const uint32_t*>(ind);
    for (UINT i = 0; i < needed; i++) {
      lo = std::min(lo, i32[i]);
      hi = std::max(hi, i32[i]);
    }
  }
  // Must come before the next test: once lo is not below min_index, neither is hi, and hi -
  // min_index cannot wrap. With min_index 100 and 4 vertices, 100 to 103 pass and 104 is refused.
  if (lo < min_index) return "index " + N(lo) + " outside the vertex range";
  if (hi - min_index >= vertices) return "index " + N(hi) + " outside the vertex range";
  return {};
}

// Carries out both kinds of draw. A failed check is returned and noted in problems; an armed
// failure is only returned. Otherwise the targets are checked and the draw rasterised inside the
// condition, by comma operators, and the logging switch then decides only whether a record is
// made.
HRESULT Pipeline::draw(D3DPRIMITIVETYPE type, int64_t base, UINT min_index, UINT vertices, UINT start_index,
                       UINT prims, bool indexed) {
  const char* method = indexed ? "DrawIndexedPrimitive" : "DrawPrimitive";
  HRESULT     r = D3D_OK;
  std::string problem = check(type, base, min_index, vertices, start_index, prims, indexed);
  if (!problem.empty()) {
    r = D3DERR_INVALIDCALL;
    problems.push_back(std::string(method) + ": " + problem);
  } else if (!Fault(method, D3DERR_INVALIDCALL, r) && (checkTargets(), rasterise(type, base, min_index, start_index, prims, indexed),
                                                         DrawLogging.load(std::memory_order_relaxed))) {
    Harness::DrawRecord& d = log.emplace_back();
    d.frame = *frames_;
    d.type = type;
    d.prims = prims;
    d.indexed = indexed;
    d.vs = vs_->tag();
    d.ps = ps_->tag();
    // The record stores bare addresses without references, so they serve to identify a surface and
    // must not be used to reach it later.
    d.targets[0] = targets_[0] ? targets_[0] : backBuffer();
    for (int i = 1; i < 4; i++) d.targets[size_t(i)] = targets_[i];
    d.textures = textures_;
    // Render states are copied as values, so later state changes do not alter the record.
    d.blend = rs_[D3DRS_ALPHABLENDENABLE];
    d.srcBlend = rs_[D3DRS_SRCBLEND];
    d.destBlend = rs_[D3DRS_DESTBLEND];
    d.zEnable = rs_[D3DRS_ZENABLE];
    d.zWrite = rs_[D3DRS_ZWRITEENABLE];
    d.stencil = rs_[D3DRS_STENCILENABLE];
    d.cull = rs_[D3DRS_CULLMODE];
    d.scissor = rs_[D3DRS_SCISSORTESTENABLE];
    d.scissorRect = *scissor_;
    const Stream& s = streams_[0];
    d.stride = s.stride;
    if (s.vb) {
      // The indices count from base, so the first vertex of the range is base + min_index: base 2
      // and min_index 10 with stride 32 start 384 bytes after the stream's offset.
      int64_t first = indexed ? base + min_index : base;
      int64_t n = std::min<int64_t>(4, indexed ? vertices : Vertices(type, prims));
      size_t  from = s.offset + size_t(first) * s.stride;
      // Clipped to the buffer, because stream 0 may be bound without being used by the
      // declaration, and then check has not measured it.
      size_t  to = std::min(s.vb->bytes().size(), from + size_t(n) * s.stride);
      if (from < to) d.vertices.assign(s.vb->bytes().begin() + ptrdiff_t(from), s.vb->bytes().begin() + ptrdiff_t(to));
    }
    if (indexed) {
      UINT width = indices_->format() == D3DFMT_INDEX16 ? 2 : 4;
      // At most the first six indices are kept, as stored in the buffer, without the base vertex
      // added.
      for (UINT i = 0; i < std::min<UINT>(6, Vertices(type, prims)); i++) {
        // Zeroed first, since a 16-bit index fills only two of the four bytes.
        uint32_t v = 0;
        std::memcpy(&v, indices_->bytes().data() + size_t(start_index + i) * width, width);
        d.indices.push_back(v);
      }
    }
  }
  // Refused draws are logged as well, with their failing result.
  if (Logging()) Note((std::string("IDirect3DDevice9_") + method).c_str(), N(type) + "|" + N(prims), r);
  return r;
}

Pipeline* NewPipeline(IDirect3DDevice9* device, const DeviceStates& states) { return new Pipeline(device, states); }
void DeletePipeline(Pipeline* pipeline) { delete pipeline; }
void ResetPipeline(Pipeline* pipeline) {
  // A null pipeline is accepted here and in the functions below, except Drawing, which
  // dereferences its argument and needs a real one.
  if (pipeline) pipeline->reset();
}
IDirect3DDevice9Drawing& Drawing(Pipeline* pipeline) { return *pipeline; }
IDirect3DSurface9* PipelineTarget(Pipeline* pipeline, DWORD index) { return pipeline ? pipeline->target(index) : nullptr; }
IDirect3DSurface9* PipelineDepth(Pipeline* pipeline) { return pipeline ? pipeline->depth() : nullptr; }
void PipelineForget(Pipeline* pipeline, const void* object) {
  if (pipeline) pipeline->forget(object);
}
} // namespace Platform::D3D9::Internal

// --- harness -----------------------------------------------------------------------------------------------------
namespace Platform::D3D9::Harness {
using Internal::PipelineOf;
std::vector<DrawRecord> DrawLog(const IDirect3DDevice9* device) {
  Internal::Pipeline* p = PipelineOf(device);
  // Returns a copy, so the caller's records stay put while later draws extend or clear the log. A
  // device without a pipeline gives an empty one.
  return p ? p->log : std::vector<DrawRecord>();
}
void ClearDrawLog(const IDirect3DDevice9* device) {
  if (Internal::Pipeline* p = PipelineOf(device)) {
    // All three lists go together, so a later query reports only what happened after this call.
    p->log.clear();
    p->problems.clear();
    p->warnings.clear();
  }
}
std::vector<std::string> DrawWarnings(const IDirect3DDevice9* device) {
  Internal::Pipeline* p = PipelineOf(device);
  return p ? p->warnings : std::vector<std::string>();
}
// Affects every device in the process. Draws are still checked and rasterised while recording is
// off.
void SetDrawLogging(bool on) { Internal::DrawLogging = on; }
// Turning this off skips the rasterising only; checks and records go on.
void SetReferencePrograms(bool on) { Internal::RefPrograms = on; }
std::vector<std::string> DrawProblems(const IDirect3DDevice9* device) {
  Internal::Pipeline* p = PipelineOf(device);
  return p ? p->problems : std::vector<std::string>();
}
const IDirect3DBaseTexture9* BoundTexture(const IDirect3DDevice9* device, DWORD stage) {
  Internal::Pipeline* p = PipelineOf(device);
  // Takes the API's stage numbers, vertex samplers included; an unknown stage passes on as -1 and
  // gives null.
  return p ? p->texture(Internal::StageIndex(stage)) : nullptr;
}
std::string BoundProgram(const IDirect3DDevice9* device, bool pixel) {
  Internal::Pipeline* p = PipelineOf(device);
  // An empty string means either that no shader is bound or that the device has no pipeline.
  return p ? p->program(pixel) : std::string();
}
} // namespace Platform::D3D9::Harness
