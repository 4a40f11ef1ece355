// The device: its state tables, viewport, scissor rectangle, clip planes,
// vertex declaration, gamma ramp and back buffer, scenes, clears,
// presentation, resets, and the resources made on it. Section index:
// defaults; the capture fill; resources and declarations; the device; creation
// checks; harness.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3d9_pipeline_internal.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace Platform::D3D9::Internal {
using Win32::Logging;
using Win32::Detail::Faulted;
using Win32::Detail::Note;

namespace {
constexpr int   SAMPLERS = 21; // pixel 0..15, displacement map, vertex 0..3
constexpr DWORD ONE_F = 0x3F800000u, SIXTY_FOUR_F = 0x42800000u;

// --- defaults ------------------------------------------------------------------------------------
void DefaultRenderStates(DWORD* rs, bool depth) {
  std::fill(rs, rs + RENDER_STATES, 0u);
  rs[D3DRS_ZENABLE] = depth ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = 1;
  rs[D3DRS_LASTPIXEL] = 1;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_FOGEND] = ONE_F;
  rs[D3DRS_FOGDENSITY] = ONE_F;
  rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[D3DRS_CLIPPING] = 1;
  rs[D3DRS_LIGHTING] = 1;
  rs[D3DRS_COLORVERTEX] = 1;
  rs[D3DRS_LOCALVIEWER] = 1;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_POINTSIZE] = rs[D3DRS_POINTSIZE_MIN] = ONE_F;
  rs[D3DRS_POINTSCALE_A] = ONE_F;
  rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
  rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
  rs[D3DRS_POINTSIZE_MAX] = SIXTY_FOUR_F;
  rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
      rs[D3DRS_COLORWRITEENABLE3] = 0xF;
  rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  rs[D3DRS_POSITIONDEGREE] = D3DDEGREE_CUBIC;
  rs[D3DRS_NORMALDEGREE] = D3DDEGREE_LINEAR;
  rs[D3DRS_MINTESSELLATIONLEVEL] = rs[D3DRS_MAXTESSELLATIONLEVEL] = ONE_F;
  rs[D3DRS_ADAPTIVETESS_Z] = ONE_F;
  rs[D3DRS_CCW_STENCILFAIL] = rs[D3DRS_CCW_STENCILZFAIL] = rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
  rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
}

void DefaultSamplerStates(DWORD (*ss)[SAMPLER_STATES]) {
  for (int s = 0; s < SAMPLERS; s++) {
    DWORD* t = ss[s];
    std::fill(t, t + SAMPLER_STATES, 0u);
    t[D3DSAMP_ADDRESSU] = t[D3DSAMP_ADDRESSV] = t[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    t[D3DSAMP_MAGFILTER] = t[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    t[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    t[D3DSAMP_MAXANISOTROPY] = 1;
  }
}

// --- the capture fill ------------------------------------------------------------------------------
struct CaptureFills {
  std::mutex                     lock;
  Harness::CaptureFill           fill = nullptr;
  void*                          user = nullptr;
  std::map<const void*, int>     counts; // read-backs per target since the fill was set
};
CaptureFills& Fills() {
  static CaptureFills f;
  return f;
}

// The test's pixels into the target about to be read back.
void FillForCapture(IDirect3DSurface9* target, Plane& plane) {
  CaptureFills&        f = Fills();
  Harness::CaptureFill fill;
  void*                user;
  int                  capture;
  {
    std::lock_guard<std::mutex> g(f.lock);
    if (!f.fill) return;
    fill = f.fill, user = f.user, capture = f.counts[target]++;
  }
  fill({target, capture, plane.format->format, plane.width, plane.height, plane.layout.pitch, plane.bits}, user);
  Note("Harness_CaptureFill", Address(target) + "|" + N(capture), D3D_OK);
}

int SamplerIndex(DWORD sampler) {
  if (sampler < 16) return int(sampler);
  if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3) return 16 + int(sampler - D3DDMAPSAMPLER);
  return -1;
}

HWND PresentWindow(const D3DPRESENT_PARAMETERS& pp, HWND focus) { return pp.hDeviceWindow ? pp.hDeviceWindow : focus; }

// The back buffer's size: a windowed zero takes the window's client size.
void ResolveSize(D3DPRESENT_PARAMETERS& pp, HWND focus) {
  if (!pp.Windowed) return;
  int w = 0, h = 0;
  Win32::Detail::SurfaceSize(PresentWindow(pp, focus), w, h);
  if (!pp.BackBufferWidth) pp.BackBufferWidth = UINT(std::max(w, 1));
  if (!pp.BackBufferHeight) pp.BackBufferHeight = UINT(std::max(h, 1));
  if (pp.BackBufferFormat == D3DFMT_UNKNOWN) pp.BackBufferFormat = D3DFMT_X8R8G8B8;
}

class Device;

// --- resources and declarations ----------------------------------------------------------------------
class Resource final : public IDirect3DResource9 {
 public:
  Resource(Device* device, D3DPOOL pool);
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown || riid == IID_IDirect3DResource9)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirect3DResource9*>(this);
    return D3D_OK;
  }
  ULONG   AddRef() override { return ++refs_; }
  ULONG   Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DPOOL         GetPool() override { return pool_; }
  D3DRESOURCETYPE GetType() override { return 0; }

 private:
  ~Resource() override = default;
  Device* device_;
  D3DPOOL pool_;
  ULONG   refs_ = 1;
};

class Declaration final : public IDirect3DVertexDeclaration9 {
 public:
  Declaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements);
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown || riid == IID_IDirect3DVertexDeclaration9)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirect3DVertexDeclaration9*>(this);
    return D3D_OK;
  }
  ULONG   AddRef() override { return ++refs_; }
  ULONG   Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override {
    if (!count) return D3DERR_INVALIDCALL;
    if (elements) std::copy(elements_.begin(), elements_.end(), elements);
    *count = UINT(elements_.size());
    return D3D_OK;
  }

 private:
  ~Declaration() override = default;
  Device*                        device_;
  std::vector<D3DVERTEXELEMENT9> elements_;
  ULONG                          refs_ = 1;
};

// --- the device ---------------------------------------------------------------------------------------
class Device final : public IDirect3DDevice9 {
 public:
  Device(IDirect3D9* d3d, D3DDEVTYPE type, HWND focus, DWORD flags, const D3DPRESENT_PARAMETERS& pp)
      : type_(type), flags_(flags), d3d_(d3d), focus_(focus) {
    pipe_ = NewPipeline(this, DeviceStates{rs_, ss_, &scissor_, &viewport_, &frames_});
    d3d_->AddRef();
    Register(this);
    for (WORD i = 0; i < 256; i++) gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = WORD(i * 257);
    start(pp);
  }

  // --- counting ---
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown || riid == IID_IDirect3DDevice9)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirect3DDevice9*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    CheckLock("Release");
    ULONG r = --refs_;
    Note("IDirect3DDevice9_Release", Address(this), r);
    if (!r) {
      Unregister(this);
      delete this;
    }
    return r;
  }

  // --- queries ---
  HRESULT TestCooperativeLevel() override {
    CheckLock("TestCooperativeLevel");
    HRESULT r = lost_ ? D3DERR_DEVICENOTRESET : D3D_OK;
    Note("IDirect3DDevice9_TestCooperativeLevel", "", r);
    return r;
  }
  HRESULT GetDirect3D(IDirect3D9** d3d) override {
    CheckLock("GetDirect3D");
    if (!d3d) return D3DERR_INVALIDCALL;
    d3d_->AddRef();
    *d3d = d3d_;
    return D3D_OK;
  }
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
    CheckLock("GetDeviceCaps");
    HRESULT r = caps ? d3d_->GetDeviceCaps(0, type_, caps) : D3DERR_INVALIDCALL;
    Note("IDirect3DDevice9_GetDeviceCaps", "", r);
    return r;
  }
  HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) override {
    CheckLock("GetDisplayMode");
    HRESULT r = D3D_OK;
    if (swap_chain != 0 || !mode) r = D3DERR_INVALIDCALL;
    else if (!Fault("GetDisplayMode", D3DERR_INVALIDCALL, r)) {
      if (pp_.Windowed) DesktopMode(*mode);
      else
        *mode = D3DDISPLAYMODE{pp_.BackBufferWidth, pp_.BackBufferHeight,
                               pp_.FullScreen_RefreshRateInHz ? pp_.FullScreen_RefreshRateInHz : 60u, D3DFMT_X8R8G8B8};
    }
    Note("IDirect3DDevice9_GetDisplayMode", N(swap_chain), r);
    return r;
  }

  // --- reset and presentation ---
  HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override {
    CheckLock("Reset");
    HRESULT r = D3D_OK;
    if (!pp || inScene_) r = D3DERR_INVALIDCALL;
    else if (Fault("Reset", D3DERR_DEVICELOST, r)) {
    } else if (defaultPoolResources()) r = D3DERR_INVALIDCALL; // every DEFAULT-pool resource must go first
    else r = ValidatePresent(*pp, focus_);
    if (r == D3D_OK) {
      start(*pp);
      *pp = pp_;
      resets_++;
    }
    Note("IDirect3DDevice9_Reset",
         pp ? N(pp->BackBufferWidth) + "x" + N(pp->BackBufferHeight) + "|" + N(pp->Windowed) : std::string("null"), r);
    return r;
  }

  HRESULT Present(const RECT*, const RECT*, HWND override_window, const void*) override {
    CheckLock("Present");
    HRESULT r = D3D_OK;
    if (lost_) r = D3DERR_DEVICELOST;
    else if (inScene_) r = D3DERR_INVALIDCALL;
    else if (Fault("Present", D3DERR_DEVICELOST, r)) {
      if (r == D3DERR_DEVICELOST) lost_ = true;
    } else {
      HWND window = override_window ? override_window : PresentWindow(pp_, focus_);
      Win32::Detail::PutSurface(window, back(), int(pp_.BackBufferWidth), int(pp_.BackBufferHeight),
                                int(pp_.BackBufferWidth));
      frames_++;
    }
    if (Logging()) Note("IDirect3DDevice9_Present", Address(this), r);
    return r;
  }

  void SetGammaRamp(UINT swap_chain, DWORD flags, const D3DGAMMARAMP* ramp) override {
    CheckLock("SetGammaRamp");
    if (swap_chain == 0 && ramp) gamma_ = *ramp;
    Note("IDirect3DDevice9_SetGammaRamp",
         N(swap_chain) + "|" + N(flags) +
             (ramp ? "|" + N(ramp->red[0]) + "," + N(ramp->red[128]) + "," + N(ramp->red[255]) : std::string()),
         0);
  }
  void GetGammaRamp(UINT swap_chain, D3DGAMMARAMP* ramp) override {
    CheckLock("GetGammaRamp");
    if (swap_chain == 0 && ramp) *ramp = gamma_;
    Note("IDirect3DDevice9_GetGammaRamp", N(swap_chain), 0);
  }

  // --- scenes and clears ---
  HRESULT BeginScene() override {
    CheckLock("BeginScene");
    HRESULT r = D3D_OK;
    if (inScene_) r = D3DERR_INVALIDCALL;
    else if (!Fault("BeginScene", D3DERR_INVALIDCALL, r)) inScene_ = true;
    Note("IDirect3DDevice9_BeginScene", "", r);
    return r;
  }
  HRESULT EndScene() override {
    CheckLock("EndScene");
    HRESULT r = D3D_OK;
    if (!inScene_) r = D3DERR_INVALIDCALL;
    else if (!Fault("EndScene", D3DERR_INVALIDCALL, r)) inScene_ = false;
    Note("IDirect3DDevice9_EndScene", "", r);
    return r;
  }

  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override {
    CheckLock("Clear");
    HRESULT r = D3D_OK;
    if (!flags || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || (count && !rects))
      r = D3DERR_INVALIDCALL;
    else if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !pp_.EnableAutoDepthStencil && !PipelineDepth(pipe_))
      r = D3DERR_INVALIDCALL; // no depth-stencil surface is bound
    else if (!Fault("Clear", D3DERR_INVALIDCALL, r)) {
      // The viewport, cut by the scissor rectangle while its test is on.
      LONG x0 = LONG(viewport_.X), y0 = LONG(viewport_.Y), x1 = LONG(viewport_.X + viewport_.Width),
           y1 = LONG(viewport_.Y + viewport_.Height);
      if (rs_[D3DRS_SCISSORTESTENABLE]) {
        x0 = std::max(x0, scissor_.left);
        y0 = std::max(y0, scissor_.top);
        x1 = std::min(x1, scissor_.right);
        y1 = std::min(y1, scissor_.bottom);
      }
      D3DRECT whole{x0, y0, x1, y1};
      for (DWORD i = 0; i < (count ? count : 1); i++) {
        D3DRECT c = count ? rects[i] : whole;
        const RECT area{std::max(c.x1, x0), std::max(c.y1, y0), std::min(c.x2, x1), std::min(c.y2, y1)};
        if (flags & D3DCLEAR_TARGET) fill(area.left, area.top, area.right, area.bottom, color);
        if (flags & D3DCLEAR_ZBUFFER) clearDepth(area, z);
      }
    }
    if (Logging())
      Note("IDirect3DDevice9_Clear", N(count) + "|" + H(flags) + "|" + H(color) + "|" + N(int64_t(z * 1000)) + "|" + N(stencil), r);
    return r;
  }

  // --- viewport, clip planes, scissor ---
  HRESULT SetViewport(const D3DVIEWPORT9* v) override {
    CheckLock("SetViewport");
    HRESULT r = D3D_OK;
    UINT tw = pp_.BackBufferWidth, th = pp_.BackBufferHeight;
    targetSize(tw, th);
    if (!v || uint64_t(v->X) + v->Width > tw || uint64_t(v->Y) + v->Height > th ||
        !(v->MinZ >= 0 && v->MinZ <= 1 && v->MaxZ >= 0 && v->MaxZ <= 1))
      r = D3DERR_INVALIDCALL;
    else if (!Fault("SetViewport", D3DERR_INVALIDCALL, r)) viewport_ = *v;
    if (Logging())
      Note("IDirect3DDevice9_SetViewport",
           v ? N(v->X) + "," + N(v->Y) + "," + N(v->Width) + "," + N(v->Height) : std::string("null"), r);
    return r;
  }
  HRESULT GetViewport(D3DVIEWPORT9* v) override {
    CheckLock("GetViewport");
    if (!v) return D3DERR_INVALIDCALL;
    *v = viewport_;
    return D3D_OK;
  }
  HRESULT SetClipPlane(DWORD index, const float* plane) override {
    CheckLock("SetClipPlane");
    HRESULT r = D3D_OK;
    if (index >= 6 || !plane) r = D3DERR_INVALIDCALL;
    else if (!Fault("SetClipPlane", D3DERR_INVALIDCALL, r)) std::copy(plane, plane + 4, clip_[index]);
    if (Logging()) Note("IDirect3DDevice9_SetClipPlane", N(index), r);
    return r;
  }
  HRESULT GetClipPlane(DWORD index, float* plane) override {
    CheckLock("GetClipPlane");
    if (index >= 6 || !plane) return D3DERR_INVALIDCALL;
    std::copy(clip_[index], clip_[index] + 4, plane);
    return D3D_OK;
  }
  HRESULT SetScissorRect(const RECT* rect) override {
    CheckLock("SetScissorRect");
    HRESULT r = D3D_OK;
    if (!rect) r = D3DERR_INVALIDCALL;
    else if (!Fault("SetScissorRect", D3DERR_INVALIDCALL, r)) scissor_ = *rect;
    if (Logging())
      Note("IDirect3DDevice9_SetScissorRect",
           rect ? N(rect->left) + "," + N(rect->top) + "," + N(rect->right) + "," + N(rect->bottom) : std::string("null"), r);
    return r;
  }
  HRESULT GetScissorRect(RECT* rect) override {
    CheckLock("GetScissorRect");
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return D3D_OK;
  }

  // --- states ---
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    CheckLock("SetRenderState");
    HRESULT r = D3D_OK;
    if (state >= RENDER_STATES) r = D3DERR_INVALIDCALL;
    else if (!Fault("SetRenderState", D3DERR_INVALIDCALL, r)) rs_[state] = value;
    if (Logging()) Note("IDirect3DDevice9_SetRenderState", N(state) + "|" + N(value), r);
    return r;
  }
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
    CheckLock("GetRenderState");
    if (state >= RENDER_STATES || !value) return D3DERR_INVALIDCALL;
    *value = rs_[state];
    return D3D_OK;
  }
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
    CheckLock("SetSamplerState");
    HRESULT r = D3D_OK;
    int s = SamplerIndex(sampler);
    if (s < 0 || type == 0 || type >= SAMPLER_STATES) r = D3DERR_INVALIDCALL;
    else if (!Fault("SetSamplerState", D3DERR_INVALIDCALL, r)) ss_[s][type] = value;
    if (Logging()) Note("IDirect3DDevice9_SetSamplerState", N(sampler) + "|" + N(type) + "|" + N(value), r);
    return r;
  }
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override {
    CheckLock("GetSamplerState");
    int s = SamplerIndex(sampler);
    if (s < 0 || type == 0 || type >= SAMPLER_STATES || !value) return D3DERR_INVALIDCALL;
    *value = ss_[s][type];
    return D3D_OK;
  }

  // --- declarations ---
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) override {
    CheckLock("CreateVertexDeclaration");
    HRESULT r = D3D_OK;
    if (decl) *decl = nullptr;
    if (!elements || !decl) r = D3DERR_INVALIDCALL;
    else if (!Fault("CreateVertexDeclaration", D3DERR_INVALIDCALL, r)) {
      std::vector<D3DVERTEXELEMENT9> list;
      for (const D3DVERTEXELEMENT9* e = elements;; e++) {
        list.push_back(*e);
        if (e->Stream == 0xFF || list.size() > 65) break;
      }
      if (list.back().Stream != 0xFF) r = D3DERR_INVALIDCALL; // no end marker within the API's limit
      else *decl = new Declaration(this, std::move(list));
    }
    Note("IDirect3DDevice9_CreateVertexDeclaration", "", r);
    return r;
  }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override {
    CheckLock("SetVertexDeclaration");
    HRESULT r = D3D_OK;
    if (!Fault("SetVertexDeclaration", D3DERR_INVALIDCALL, r)) {
      if (decl) decl->AddRef();
      if (decl_) decl_->Release();
      decl_ = decl;
    }
    if (Logging()) Note("IDirect3DDevice9_SetVertexDeclaration", Address(decl), r);
    return r;
  }
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** decl) override {
    CheckLock("GetVertexDeclaration");
    if (!decl) return D3DERR_INVALIDCALL;
    if (decl_) decl_->AddRef();
    *decl = decl_;
    return D3D_OK;
  }

  // --- resources ---
  HRESULT CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void*) override {
    CheckLock("CreateTexture");
    const FormatInfo* f = nullptr;
    HRESULT           r = D3D_OK;
    if (texture) *texture = nullptr;
    if (!texture) r = D3DERR_INVALIDCALL;
    else if (!Fault("CreateTexture", D3DERR_OUTOFVIDEOMEMORY, r)) {
      r = check(w, h, 1, levels, usage, format, pool, D3DRTYPE_TEXTURE, f);
      if (r == D3D_OK) *texture = NewTexture(this, w, h, levels ? levels : FullChain(w, h, 1), usage, *f, pool);
    }
    Note("IDirect3DDevice9_CreateTexture",
         N(w) + "x" + N(h) + "|" + N(levels) + "|" + H(usage) + "|" + N(format) + "|" + N(pool), r);
    return r;
  }
  HRESULT CreateVolumeTexture(UINT w, UINT h, UINT d, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DVolumeTexture9** texture, void*) override {
    CheckLock("CreateVolumeTexture");
    const FormatInfo* f = nullptr;
    HRESULT           r = D3D_OK;
    if (texture) *texture = nullptr;
    if (!texture) r = D3DERR_INVALIDCALL;
    else if (!Fault("CreateVolumeTexture", D3DERR_OUTOFVIDEOMEMORY, r)) {
      r = check(w, h, d, levels, usage, format, pool, D3DRTYPE_VOLUMETEXTURE, f);
      if (r == D3D_OK)
        *texture = NewVolumeTexture(this, w, h, d, levels ? levels : FullChain(w, h, d), usage, *f, pool);
    }
    Note("IDirect3DDevice9_CreateVolumeTexture",
         N(w) + "x" + N(h) + "x" + N(d) + "|" + N(levels) + "|" + H(usage) + "|" + N(format) + "|" + N(pool), r);
    return r;
  }
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, void*) override {
    CheckLock("CreateCubeTexture");
    const FormatInfo* f = nullptr;
    HRESULT           r = D3D_OK;
    if (texture) *texture = nullptr;
    if (!texture) r = D3DERR_INVALIDCALL;
    else if (!Fault("CreateCubeTexture", D3DERR_OUTOFVIDEOMEMORY, r)) {
      r = check(edge, edge, 1, levels, usage, format, pool, D3DRTYPE_CUBETEXTURE, f);
      if (r == D3D_OK) *texture = NewCubeTexture(this, edge, levels ? levels : FullChain(edge, edge, 1), usage, *f, pool);
    }
    Note("IDirect3DDevice9_CreateCubeTexture", N(edge) + "|" + N(levels) + "|" + H(usage) + "|" + N(format) + "|" + N(pool), r);
    return r;
  }
  HRESULT CreateOffscreenPlainSurface(UINT w, UINT h, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface,
                                      void*) override {
    CheckLock("CreateOffscreenPlainSurface");
    const FormatInfo* f = nullptr;
    HRESULT           r = D3D_OK;
    if (surface) *surface = nullptr;
    if (!surface) r = D3DERR_INVALIDCALL;
    else if (!Fault("CreateOffscreenPlainSurface", D3DERR_OUTOFVIDEOMEMORY, r)) {
      r = check(w, h, 1, 1, 0, format, pool, D3DRTYPE_SURFACE, f);
      if (r == D3D_OK && f->depth) r = D3DERR_INVALIDCALL;
      if (r == D3D_OK) *surface = NewSurface(this, w, h, *f, pool, 0, D3DMULTISAMPLE_NONE, 0, true);
    }
    Note("IDirect3DDevice9_CreateOffscreenPlainSurface", N(w) + "x" + N(h) + "|" + N(format) + "|" + N(pool), r);
    return r;
  }
  HRESULT CreateRenderTarget(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality,
                             BOOL lockable, IDirect3DSurface9** surface, void*) override {
    CheckLock("CreateRenderTarget");
    const FormatInfo* f = nullptr;
    HRESULT           r = D3D_OK;
    if (surface) *surface = nullptr;
    if (!surface) r = D3DERR_INVALIDCALL;
    else if (!Fault("CreateRenderTarget", D3DERR_OUTOFVIDEOMEMORY, r)) {
      r = check(w, h, 1, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, D3DRTYPE_SURFACE, f);
      if (r == D3D_OK) r = checkSamples(format, samples, quality);
      if (r == D3D_OK)
        *surface = NewSurface(this, w, h, *f, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, samples, quality,
                              lockable && !samples);
    }
    Note("IDirect3DDevice9_CreateRenderTarget",
         N(w) + "x" + N(h) + "|" + N(format) + "|" + N(samples) + "|" + N(quality) + "|" + N(lockable), r);
    return r;
  }
  HRESULT CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality,
                                    BOOL discard, IDirect3DSurface9** surface, void*) override {
    CheckLock("CreateDepthStencilSurface");
    const FormatInfo* f = nullptr;
    HRESULT           r = D3D_OK;
    if (surface) *surface = nullptr;
    if (!surface) r = D3DERR_INVALIDCALL;
    else if (!Fault("CreateDepthStencilSurface", D3DERR_OUTOFVIDEOMEMORY, r)) {
      r = check(w, h, 1, 1, D3DUSAGE_DEPTHSTENCIL, format, D3DPOOL_DEFAULT, D3DRTYPE_SURFACE, f);
      if (r == D3D_OK) r = checkSamples(format, samples, quality);
      if (r == D3D_OK)
        *surface = NewSurface(this, w, h, *f, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, samples, quality, false);
    }
    Note("IDirect3DDevice9_CreateDepthStencilSurface",
         N(w) + "x" + N(h) + "|" + N(format) + "|" + N(samples) + "|" + N(quality) + "|" + N(discard), r);
    return r;
  }
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override {
    CheckLock("GetRenderTarget");
    HRESULT r = D3D_OK;
    if (surface) *surface = nullptr;
    if (!surface) r = D3DERR_INVALIDCALL;
    else if (Fault("GetRenderTarget", D3DERR_NOTFOUND, r)) {
    } else if (IDirect3DSurface9* set = PipelineTarget(pipe_, index)) {
      set->AddRef();
      *surface = set;
    } else if (index) r = D3DERR_NOTFOUND; // nothing bound there
    else {
      if (backSurface_) backSurface_->AddRef();
      else {
        D3DFORMAT f = pp_.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        backSurface_ = NewBackBufferSurface(this, back(), pp_.BackBufferWidth, pp_.BackBufferHeight, f);
      }
      *surface = backSurface_;
    }
    if (Logging()) Note("IDirect3DDevice9_GetRenderTarget", N(index), r);
    return r;
  }
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override {
    CheckLock("ColorFill");
    SurfaceFacts s = surface ? Facts(surface) : SurfaceFacts{};
    HRESULT      r = D3D_OK;
    RECT         area{};
    if (!s.plane || s.pool != D3DPOOL_DEFAULT || !s.plane->format->colour || s.plane->locked ||
        !ValidRect(*s.plane, rect, area))
      r = D3DERR_INVALIDCALL;
    else if (!Fault("ColorFill", D3DERR_INVALIDCALL, r)) FillPlane(*s.plane, area, color);
    Note("IDirect3DDevice9_ColorFill", Address(surface) + "|" + H(color), r);
    return r;
  }
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                      const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override {
    CheckLock("StretchRect");
    SurfaceFacts s = source ? Facts(source) : SurfaceFacts{}, d = dest ? Facts(dest) : SurfaceFacts{};
    HRESULT      r = D3D_OK;
    RECT         sr{}, dr{};
    if (!s.plane || !d.plane || s.plane == d.plane || s.pool != D3DPOOL_DEFAULT || d.pool != D3DPOOL_DEFAULT ||
        d.samples || s.plane->locked || d.plane->locked || filter > D3DTEXF_LINEAR ||
        !ValidRect(*s.plane, source_rect, sr) || !ValidRect(*d.plane, dest_rect, dr))
      r = D3DERR_INVALIDCALL;
    else if (s.plane->format->depth || d.plane->format->depth) {
      // Depth only whole, same size and format, no rectangles.
      if (source_rect || dest_rect || s.plane->format != d.plane->format || s.plane->width != d.plane->width ||
          s.plane->height != d.plane->height)
        r = D3DERR_INVALIDCALL;
    } else if (!s.plane->format->colour || !d.plane->format->colour) r = D3DERR_INVALIDCALL;
    if (r == D3D_OK && !Fault("StretchRect", D3DERR_INVALIDCALL, r)) {
      if (s.plane->format->depth) std::memcpy(d.plane->bits, s.plane->bits, size_t(s.plane->layout.bytes));
      else CopyPlane(*s.plane, sr, *d.plane, dr, filter, false);
    }
    Note("IDirect3DDevice9_StretchRect", Address(source) + "|" + Address(dest) + "|" + N(filter), r);
    return r;
  }
  // X8R8G8B8 and A8R8G8B8 differ only in what the fourth byte means.
  static bool SameLayout(D3DFORMAT a, D3DFORMAT b) {
    auto rgb32 = [](D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8; };
    return a == b || (rgb32(a) && rgb32(b));
  }
  HRESULT GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* dest) override {
    CheckLock("GetRenderTargetData");
    SurfaceFacts s = source ? Facts(source) : SurfaceFacts{}, d = dest ? Facts(dest) : SurfaceFacts{};
    HRESULT      r = D3D_OK;
    if (!s.plane || !d.plane || s.pool != D3DPOOL_DEFAULT || !(s.usage & D3DUSAGE_RENDERTARGET) || s.samples ||
        d.pool != D3DPOOL_SYSTEMMEM || !SameLayout(s.plane->format->format, d.plane->format->format) ||
        s.plane->width != d.plane->width ||
        s.plane->height != d.plane->height || s.plane->locked || d.plane->locked)
      r = D3DERR_INVALIDCALL;
    else if (!Fault("GetRenderTargetData", D3DERR_DEVICELOST, r)) {
      FillForCapture(source, *s.plane);
      for (uint32_t y = 0; y < s.plane->layout.rows; y++)
        std::memcpy(d.plane->bits + size_t(y) * d.plane->layout.pitch, s.plane->bits + size_t(y) * s.plane->layout.pitch,
                    s.plane->layout.rowBytes);
    }
    Note("IDirect3DDevice9_GetRenderTargetData", Address(source) + "|" + Address(dest), r);
    return r;
  }

  // --- drawing (d3d9_pipeline.cpp) ---
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                             void* shared) override {
    return Drawing(pipe_).CreateVertexBuffer(length, usage, fvf, pool, vb, shared);
  }
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** ib,
                            void* shared) override {
    return Drawing(pipe_).CreateIndexBuffer(length, usage, format, pool, ib, shared);
  }
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) override {
    return Drawing(pipe_).SetStreamSource(stream, vb, offset, stride);
  }
  HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override { return Drawing(pipe_).SetIndices(ib); }
  HRESULT CreateVertexShader(const DWORD* f, IDirect3DVertexShader9** s) override {
    return Drawing(pipe_).CreateVertexShader(f, s);
  }
  HRESULT CreatePixelShader(const DWORD* f, IDirect3DPixelShader9** s) override {
    return Drawing(pipe_).CreatePixelShader(f, s);
  }
  HRESULT SetVertexShader(IDirect3DVertexShader9* s) override { return Drawing(pipe_).SetVertexShader(s); }
  HRESULT SetPixelShader(IDirect3DPixelShader9* s) override { return Drawing(pipe_).SetPixelShader(s); }
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
    return Drawing(pipe_).SetVertexShaderConstantF(start, data, count);
  }
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
    return Drawing(pipe_).SetPixelShaderConstantF(start, data, count);
  }
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override {
    return Drawing(pipe_).GetVertexShaderConstantF(start, data, count);
  }
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override {
    return Drawing(pipe_).GetPixelShaderConstantF(start, data, count);
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
    return Drawing(pipe_).SetTexture(stage, texture);
  }
  // Target 0 takes the viewport to its whole surface, as the API does.
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override {
    HRESULT r = Drawing(pipe_).SetRenderTarget(index, surface);
    if (r == D3D_OK && index == 0) {
      UINT w = pp_.BackBufferWidth, h = pp_.BackBufferHeight;
      targetSize(w, h);
      viewport_ = D3DVIEWPORT9{0, 0, w, h, 0, 1};
    }
    return r;
  }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override {
    return Drawing(pipe_).SetDepthStencilSurface(surface);
  }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override {
    return Drawing(pipe_).GetDepthStencilSurface(surface);
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT prims) override {
    return Drawing(pipe_).DrawPrimitive(type, start_vertex, prims);
  }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int base_vertex, UINT min_index, UINT vertices,
                               UINT start_index, UINT prims) override {
    return Drawing(pipe_).DrawIndexedPrimitive(type, base_vertex, min_index, vertices, start_index, prims);
  }
  Pipeline* pipe_ = nullptr;

  // --- for the resources and the harness ---
  void addResource(IDirect3DResource9* r, D3DPOOL pool, DWORD usage = 0) {
    AddRef();
    resources_.push_back({r, pool, usage});
  }
  void removeResource(IDirect3DResource9* r) {
    if (r == backSurface_) backSurface_ = nullptr;
    // A texture released while a stage holds it leaves the stage, so no draw
    // samples what is gone.
    if (auto* t = dynamic_cast<IDirect3DBaseTexture9*>(r)) PipelineForget(pipe_, t);
    resources_.erase(std::remove_if(resources_.begin(), resources_.end(), [r](const Held& h) { return h.resource == r; }),
                     resources_.end());
    Release();
  }
  std::vector<Harness::ResourceFacts> resources() const {
    std::vector<Harness::ResourceFacts> out;
    for (const Held& h : resources_) out.push_back({h.resource->GetType(), h.pool, h.usage});
    return out;
  }
  int defaultPoolResources() const {
    int n = 0;
    for (const Held& h : resources_) n += h.pool == D3DPOOL_DEFAULT;
    return n;
  }

  D3DDEVTYPE                   type_;
  DWORD                        flags_;
  D3DPRESENT_PARAMETERS        pp_{};
  DWORD                        rs_[RENDER_STATES];
  DWORD                        ss_[SAMPLERS][SAMPLER_STATES];
  PlaneBytes                   back_; // the back buffer's pixels, 32 bits each
  uint32_t* back() const { return reinterpret_cast<uint32_t*>(back_.data()); }
  bool                         inScene_ = false;
  int                          frames_ = 0, resets_ = 0;

 private:
  struct Held {
    IDirect3DResource9* resource;
    D3DPOOL             pool;
    DWORD               usage;
  };

  // The arguments of a resource's creation.
  HRESULT check(UINT w, UINT h, UINT d, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DRESOURCETYPE kind,
                const FormatInfo*& f) const {
    D3DCAPS9 caps;
    {
      std::lock_guard<std::mutex> g(S().lock);
      caps = S().adapter.caps;
    }
    f = Format(format);
    const bool rt = usage & D3DUSAGE_RENDERTARGET, ds = usage & D3DUSAGE_DEPTHSTENCIL;
    if (!f || !w || !h || !d || pool > D3DPOOL_SCRATCH || (rt && ds)) return D3DERR_INVALIDCALL;
    if (kind == D3DRTYPE_VOLUMETEXTURE ? (w > caps.MaxVolumeExtent || h > caps.MaxVolumeExtent || d > caps.MaxVolumeExtent)
                                       : (w > caps.MaxTextureWidth || h > caps.MaxTextureHeight))
      return D3DERR_INVALIDCALL;
    if (levels > FullChain(w, h, d)) return D3DERR_INVALIDCALL;
    if ((rt || ds) && (pool != D3DPOOL_DEFAULT || (levels != 1 && kind != D3DRTYPE_SURFACE))) return D3DERR_INVALIDCALL;
    if (f->depth != ds || (rt && !f->colour && format != D3DFMT_NULL) || (format == D3DFMT_NULL && !rt))
      return D3DERR_INVALIDCALL;
    if (f->depth && kind != D3DRTYPE_SURFACE && kind != D3DRTYPE_TEXTURE) return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_MANAGED && type_ == D3DDEVTYPE_NULLREF) return D3DERR_INVALIDCALL; // keeps no copies
    if (Refused(format, usage)) return D3DERR_INVALIDCALL;
    // Memory: one resource at most 1 GiB in all.
    const FormatInfo& fi = *f;
    uint64_t          bytes = 0;
    for (UINT m = 0; m < (levels ? levels : FullChain(w, h, d)); m++)
      bytes += LevelLayout(fi, std::max(1u, w >> m), std::max(1u, h >> m), std::max(1u, d >> m)).bytes;
    if (kind == D3DRTYPE_CUBETEXTURE) bytes *= 6;
    if (bytes > (uint64_t(1) << 30)) return pool == D3DPOOL_DEFAULT ? D3DERR_OUTOFVIDEOMEMORY : E_OUTOFMEMORY;
    return D3D_OK;
  }
  HRESULT checkSamples(D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality) const {
    if (samples == D3DMULTISAMPLE_NONE) return quality ? D3DERR_INVALIDCALL : D3D_OK;
    DWORD levels = 0;
    if (d3d_->CheckDeviceMultiSampleType(0, type_, format, 1, samples, &levels) != D3D_OK || quality >= levels)
      return D3DERR_INVALIDCALL;
    return D3D_OK;
  }

  ~Device() override {
    DeletePipeline(pipe_);
    if (decl_) decl_->Release();
    d3d_->Release();
  }

  // The state a new or reset device starts in.
  void start(const D3DPRESENT_PARAMETERS& pp) {
    pp_ = pp;
    ResolveSize(pp_, focus_);
    const size_t back_bytes = size_t(pp_.BackBufferWidth) * size_t(pp_.BackBufferHeight) * 4;
    if (back_.size() == back_bytes) std::memset(back_.data(), 0, back_bytes); // a reset keeps the memory
    else back_ = PlaneBytes(back_bytes);
    DefaultRenderStates(rs_, pp_.EnableAutoDepthStencil);
    DefaultSamplerStates(ss_);
    viewport_ = D3DVIEWPORT9{0, 0, pp_.BackBufferWidth, pp_.BackBufferHeight, 0, 1};
    scissor_ = RECT{0, 0, LONG(pp_.BackBufferWidth), LONG(pp_.BackBufferHeight)};
    std::memset(clip_, 0, sizeof(clip_));
    if (decl_) decl_->Release();
    decl_ = nullptr;
    ResetPipeline(pipe_);
    lost_ = false;
  }

  // The size of render target 0 when it is not the back buffer.
  void targetSize(UINT& w, UINT& h) {
    if (IDirect3DSurface9* t = PipelineTarget(pipe_, 0))
      if (Plane* p = Facts(t).plane) {
        w = p->width;
        h = p->height;
      }
  }
  // Fills a rectangle of render target 0.
  // The bound depth-stencil surface's depth (the rasteriser's depth test reads it).
  void clearDepth(const RECT& area, float z) {
    IDirect3DSurface9* ds = PipelineDepth(pipe_);
    if (Plane* p = ds ? Facts(ds).plane : nullptr) FillDepth(*p, area, z);
  }
  void fill(LONG x0, LONG y0, LONG x1, LONG y1, D3DCOLOR color) {
    if (IDirect3DSurface9* t = PipelineTarget(pipe_, 0)) {
      Plane* p = Facts(t).plane;
      if (!p) return;
      RECT r{std::max<LONG>(x0, 0), std::max<LONG>(y0, 0), std::min<LONG>(x1, LONG(p->width)),
             std::min<LONG>(y1, LONG(p->height))};
      if (r.left < r.right && r.top < r.bottom) FillPlane(*p, r, color);
      return;
    }
    x0 = std::max<LONG>(x0, 0);
    y0 = std::max<LONG>(y0, 0);
    x1 = std::min<LONG>(x1, LONG(pp_.BackBufferWidth));
    y1 = std::min<LONG>(y1, LONG(pp_.BackBufferHeight));
    for (LONG y = y0; y < y1; y++)
      std::fill(back() + size_t(y) * pp_.BackBufferWidth + size_t(x0), back() + size_t(y) * pp_.BackBufferWidth + size_t(x1),
                color);
  }

  IDirect3D9*                  d3d_;
  HWND                         focus_;
  ULONG                        refs_ = 1;
  D3DVIEWPORT9                 viewport_{};
  RECT                         scissor_{};
  float                        clip_[6][4];
  IDirect3DVertexDeclaration9* decl_ = nullptr;
  D3DGAMMARAMP                 gamma_;
  bool                         lost_ = false;
  std::vector<Held>            resources_;
  IDirect3DSurface9*           backSurface_ = nullptr; // while someone holds the back buffer
};

Resource::Resource(Device* device, D3DPOOL pool) : device_(device), pool_(pool) {
  Register(this);
  device_->addResource(this, pool);
}
ULONG Resource::Release() {
  ULONG r = --refs_;
  if (!r) {
    Unregister(this);
    device_->removeResource(this);
    delete this;
  }
  return r;
}
HRESULT Resource::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

Declaration::Declaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements)
    : device_(device), elements_(std::move(elements)) {
  Register(this);
  device_->AddRef();
}
ULONG Declaration::Release() {
  ULONG r = --refs_;
  if (!r) {
    Unregister(this);
    Device* d = device_;
    delete this;
    d->Release();
  }
  return r;
}
HRESULT Declaration::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

const Device* Of(const IDirect3DDevice9* device) { return dynamic_cast<const Device*>(device); }
} // namespace

Pipeline* PipelineOf(const IDirect3DDevice9* device) { return Of(device) ? Of(device)->pipe_ : nullptr; }

void Attach(IDirect3DDevice9* device, IDirect3DResource9* resource, D3DPOOL pool, DWORD usage) {
  if (Device* d = dynamic_cast<Device*>(device)) d->addResource(resource, pool, usage);
}
void Detach(IDirect3DDevice9* device, IDirect3DResource9* resource) {
  if (Device* d = dynamic_cast<Device*>(device)) d->removeResource(resource);
}

// --- creation checks -----------------------------------------------------------------------------------
HRESULT ValidatePresent(const D3DPRESENT_PARAMETERS& pp, HWND focus) {
  HWND window = PresentWindow(pp, focus);
  if (!window || !Win32::IsWindow(window)) return D3DERR_INVALIDCALL;
  if (pp.BackBufferCount > 3 || pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY)
    return D3DERR_INVALIDCALL;
  if (pp.MultiSampleType != D3DMULTISAMPLE_NONE && pp.SwapEffect != D3DSWAPEFFECT_DISCARD) return D3DERR_INVALIDCALL;
  if (pp.Windowed) {
    if (pp.FullScreen_RefreshRateInHz) return D3DERR_INVALIDCALL;
    if (pp.BackBufferFormat != D3DFMT_UNKNOWN && !BackBufferFormat(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
    return D3D_OK;
  }
  // Exclusive full screen takes one of the display's modes.
  if (!pp.BackBufferWidth || !pp.BackBufferHeight || !BackBufferFormat(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
  if (!ListedMode(pp.BackBufferWidth, pp.BackBufferHeight)) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

IDirect3DDevice9* NewDevice(IDirect3D9* d3d, D3DDEVTYPE type, HWND focus, DWORD flags, const D3DPRESENT_PARAMETERS& pp) {
  return new Device(d3d, type, focus, flags, pp);
}
} // namespace Platform::D3D9::Internal

// --- harness ---------------------------------------------------------------------------------------------
namespace Platform::D3D9::Harness {
using namespace Internal;
int  Frames(const IDirect3DDevice9* device) { return Of(device) ? Of(device)->frames_ : 0; }
int  Resets(const IDirect3DDevice9* device) { return Of(device) ? Of(device)->resets_ : 0; }
bool InScene(const IDirect3DDevice9* device) { return Of(device) && Of(device)->inScene_; }
std::vector<DWORD> RenderStates(const IDirect3DDevice9* device) {
  const Device* d = Of(device);
  return d ? std::vector<DWORD>(d->rs_, d->rs_ + RENDER_STATES) : std::vector<DWORD>();
}
std::vector<DWORD> SamplerStates(const IDirect3DDevice9* device) {
  std::vector<DWORD> out;
  if (const Device* d = Of(device))
    for (int s = 0; s < SAMPLERS; s++) out.insert(out.end(), d->ss_[s], d->ss_[s] + SAMPLER_STATES);
  return out;
}
D3DCOLOR BackBufferPixel(const IDirect3DDevice9* device, int x, int y) {
  const Device* d = Of(device);
  if (!d || x < 0 || y < 0 || UINT(x) >= d->pp_.BackBufferWidth || UINT(y) >= d->pp_.BackBufferHeight) return 0;
  return d->back()[size_t(y) * d->pp_.BackBufferWidth + size_t(x)];
}
const D3DPRESENT_PARAMETERS& PresentParameters(const IDirect3DDevice9* device) {
  static const D3DPRESENT_PARAMETERS none{};
  return Of(device) ? Of(device)->pp_ : none;
}
DWORD BehaviorFlags(const IDirect3DDevice9* device) { return Of(device) ? Of(device)->flags_ : 0; }
D3DDEVTYPE DeviceType(const IDirect3DDevice9* device) { return Of(device) ? Of(device)->type_ : 0; }
std::vector<ResourceFacts> Resources(const IDirect3DDevice9* device) {
  return Of(device) ? Of(device)->resources() : std::vector<ResourceFacts>();
}
void SetCaptureFill(CaptureFill fill, void* user) {
  CaptureFills&               f = Fills();
  std::lock_guard<std::mutex> g(f.lock);
  f.fill = fill, f.user = user;
  f.counts.clear();
}
IDirect3DResource9* NewResource(IDirect3DDevice9* device, D3DPOOL pool) {
  Device* d = const_cast<Device*>(Of(device));
  return d ? new Resource(d, pool) : nullptr;
}
} // namespace Platform::D3D9::Harness
