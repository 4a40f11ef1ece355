// The Direct3D 9 device core, headless: the Direct3D object (adapter 0 with
// the identifier, capabilities, display mode and format table the harness
// sets), and devices that keep their render and sampler states, viewport,
// scissor rectangle, clip planes, vertex declaration and gamma ramp, clear
// and present a back buffer in memory to the window's surface of the Win32
// stand-in, and keep a registry of the resources made on them.
//
// Interfaces are COM-style: reference counted through AddRef and Release,
// asked for other interfaces through QueryInterface, results as HRESULT.
// Every call is noted in the Win32 slice's call log (platform/win32/api_log.h)
// as "<interface>_<method>"; a fault armed for the method's name (for
// CreateDevice "CreateDevice.<device type>") makes the call fail with the
// armed result (0: the method's usual error).
#pragma once
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/d3d9/d3d9_types.h"

namespace Platform::D3D9 {
extern const IID IID_IUnknown, IID_IDirect3D9, IID_IDirect3DDevice9, IID_IDirect3DResource9,
    IID_IDirect3DVertexDeclaration9;

struct IUnknown {
  virtual HRESULT QueryInterface(const IID& riid, void** out) = 0;
  virtual ULONG   AddRef() = 0;
  virtual ULONG   Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

struct IDirect3DDevice9;

// A resource made on a device; DEFAULT-pool resources keep the device from
// being reset while they live.
struct IDirect3DResource9 : IUnknown {
  virtual HRESULT         GetDevice(IDirect3DDevice9** device) = 0;
  virtual D3DPOOL         GetPool() = 0; // not of the API: the pool the resource lives in
  virtual D3DRESOURCETYPE GetType() = 0; // 0 for the harness's resources of no kind
};

// Surfaces, volumes and textures: each level of each face is its own block
// of memory, whose rows are `Pitch` bytes apart (rows of 4 x 4 blocks for the
// block formats). The pitch is padded beyond the row's bytes, and a volume's
// slices beyond their rows, so that code must follow the pitches it is given.
// A lock hands out the level's memory; a read-only lock hands out a copy,
// whose changes are dropped at the unlock; a discarding lock fills the locked
// part with 0xCD. Render targets, depth-stencil surfaces, multisampled
// surfaces and DEFAULT-pool textures cannot be locked. Surfaces and volumes
// of a texture count their references with the texture's.
struct IDirect3DSurface9 : IDirect3DResource9 {
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

struct IDirect3DVolume9 : IUnknown {
  virtual HRESULT GetDesc(D3DVOLUME_DESC* desc) = 0;
  virtual HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
  virtual HRESULT UnlockBox() = 0;
};

struct IDirect3DBaseTexture9 : IDirect3DResource9 {
  virtual DWORD GetLevelCount() = 0;
};

// Writes through a lock without D3DLOCK_READONLY or D3DLOCK_NO_DIRTY_UPDATE,
// and AddDirtyRect/AddDirtyBox, mark a texture's region to send again.
struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
  virtual HRESULT AddDirtyRect(const RECT* rect) = 0;
};

struct IDirect3DVolumeTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) = 0;
  virtual HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) = 0;
  virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
  virtual HRESULT UnlockBox(UINT level) = 0;
  virtual HRESULT AddDirtyBox(const D3DBOX* box) = 0;
};

struct IDirect3DCubeTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
  virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                           DWORD flags) = 0;
  virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
  virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* rect) = 0;
};

struct IDirect3DVertexDeclaration9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  // With null elements only the count (the end marker included) is given.
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;
};

struct IDirect3D9 : IUnknown {
  virtual UINT    GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format,
                                  BOOL windowed) = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                    D3DRESOURCETYPE resource_type, D3DFORMAT check_format) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface_format, BOOL windowed,
                                             D3DMULTISAMPLE_TYPE samples, DWORD* quality_levels) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behavior_flags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};

struct IDirect3DDevice9 : IUnknown, IDirect3DDevice9Drawing {
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT GetDirect3D(IDirect3D9** d3d) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
  virtual HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) = 0;
  // Refused with D3DERR_INVALIDCALL while a DEFAULT-pool resource lives.
  // Puts every state back to its default and makes the back buffer anew.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
  // The whole back buffer to the device window's client surface.
  virtual HRESULT Present(const RECT* source, const RECT* dest, HWND dest_window_override, const void* dirty_region) = 0;
  virtual void    SetGammaRamp(UINT swap_chain, DWORD flags, const D3DGAMMARAMP* ramp) = 0;
  virtual void    GetGammaRamp(UINT swap_chain, D3DGAMMARAMP* ramp) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // The target within the viewport (and the scissor rectangle while its
  // test is on); depth and stencil need a bound depth-stencil surface.
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
  virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
  virtual HRESULT SetScissorRect(const RECT* rect) = 0;
  virtual HRESULT GetScissorRect(RECT* rect) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) = 0;
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) = 0;
  virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** decl) = 0;

  // Resources. `levels` 0 makes the whole chain down to 1 x 1. A format the
  // harness refuses for the usage, a size beyond the capabilities, a
  // render-target or depth-stencil usage outside the DEFAULT pool, a depth
  // format without depth-stencil usage, or the MANAGED pool on the null
  // reference device (which keeps no copies) fail with D3DERR_INVALIDCALL.
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture, void* shared) = 0;
  virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DVolumeTexture9** texture, void* shared) = 0;
  virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DCubeTexture9** texture, void* shared) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, void* shared) = 0;
  virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                     DWORD quality, BOOL lockable, IDirect3DSurface9** surface, void* shared) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                            DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                            void* shared) = 0;
  // Target 0 is the back buffer (a DEFAULT-pool surface while it is held).
  virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
  // Fills a DEFAULT-pool colour surface (or its rectangle) with an A8R8G8B8 colour.
  virtual HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) = 0;
  // Copies between DEFAULT-pool surfaces, converting the format, scaling
  // with point or linear filtering; depth-stencil surfaces only whole and
  // alike.
  virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                              const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) = 0;
  // Copies a render target (not multisampled; the back buffer too) into a
  // SYSTEMMEM surface of the same size and format (X8R8G8B8 and A8R8G8B8
  // count as one).
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) = 0;
};

// The one D3DX call: converts the source surface (or its rectangle) into the
// destination surface (or its rectangle) through float RGBA, with point
// sampling where the sizes differ (or linear with D3DX_FILTER_LINEAR). Block
// formats are read; as a destination they are refused with
// D3DERR_NOTAVAILABLE unless the harness lets them be encoded (with
// libsquish). Palettes and the colour key are not supported (null and 0).
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY* dest_palette, const RECT* dest_rect,
                                   IDirect3DSurface9* source, const PALETTEENTRY* source_palette,
                                   const RECT* source_rect, DWORD filter, D3DCOLOR color_key);

// Null for any SDK version but D3D_SDK_VERSION, or when a fault is armed.
IDirect3D9* Direct3DCreate9(UINT sdk_version);

// Not of the API: the engine tells which thread may call devices (its
// display lock's holder). Device calls made while `held` answers false are
// noted as "LockViolation" with the method's name. Null: no check.
void SetDeviceLockCheck(bool (*held)());

namespace Harness {
// The harness's adapter: "Stand-in Adapter", pixel and vertex shaders 3.0,
// 4 render targets, anisotropy 16, textures up to 8192, no power-of-two
// limits, hardware transform and lighting, no null-reference flag; every
// format accepted (for vertex textures only the 32-bit float ones); 4 quality levels of multisampling. Its display mode is
// the desktop's current one (platform/win32/system.h), refresh rate included.
D3DCAPS9 DefaultCaps();
void     SetCaps(const D3DCAPS9& caps);
void     SetAdapterDescription(const std::string& description);
// CheckDeviceFormat refuses the format for the usage bits (0: for every
// usage); CheckDeviceType refuses it as a back-buffer format.
void     RefuseFormat(D3DFORMAT format, DWORD usage = 0);
void     SetMultiSampleQualityLevels(DWORD levels); // 0: multisampling refused
// The formats CheckDeviceFormat accepts with D3DUSAGE_QUERY_VERTEXTEXTURE
// (the default profile: D3DFMT_R32F and D3DFMT_A32B32G32R32F).
void     SetVertexTextureFormats(const std::vector<D3DFORMAT>& formats);

int  LiveObjects();   // Direct3D objects, devices and resources not yet released
int  LockViolations(); // since the last reset
int  Frames(const IDirect3DDevice9* device); // presented
int  Resets(const IDirect3DDevice9* device); // successful
bool InScene(const IDirect3DDevice9* device);
// The device's state tables: RENDER_STATES render states; 21 samplers
// (pixel 0..15, the displacement map, vertex 0..3) of SAMPLER_STATES each.
std::vector<DWORD> RenderStates(const IDirect3DDevice9* device);
std::vector<DWORD> SamplerStates(const IDirect3DDevice9* device);
D3DCOLOR BackBufferPixel(const IDirect3DDevice9* device, int x, int y);
const D3DPRESENT_PARAMETERS& PresentParameters(const IDirect3DDevice9* device);
DWORD BehaviorFlags(const IDirect3DDevice9* device);
D3DDEVTYPE DeviceType(const IDirect3DDevice9* device);
// A resource of no particular kind in `pool`, registered with the device.
IDirect3DResource9* NewResource(IDirect3DDevice9* device, D3DPOOL pool);

// The registry: every live resource of the device with its kind, pool and usage.
struct ResourceFacts {
  D3DRESOURCETYPE type;
  D3DPOOL         pool;
  DWORD           usage;
};
std::vector<ResourceFacts> Resources(const IDirect3DDevice9* device);
// Marks of regions to send again on a texture: writing locks and AddDirty* calls.
int DirtyMarks(IDirect3DBaseTexture9* texture);
// Lets D3DXLoadSurfaceFromSurface encode block formats (libsquish, cluster fit).
void SetD3dxEncodesBlocks(bool on);

// A test's pixels for read-backs. The stand-in draws no scene into render
// targets, so a test gives the pixels a scene would have left: while a fill
// is set, GetRenderTargetData first hands it the render target's own memory
// to write (before the copy, so the target keeps them), with how many
// read-backs of that target it was handed since the fill was set, and notes
// "Harness_CaptureFill" with the target's address and that number. A call
// that fails its checks or an armed fault reaches no fill. Null: none.
struct CaptureTarget {
  IDirect3DSurface9* surface;
  int                capture; // 0 for the first read-back of this target
  D3DFORMAT          format;
  UINT               width, height, pitch; // pitch: bytes from one row to the next
  uint8_t*           bits;
};
using CaptureFill = void (*)(const CaptureTarget& target, void* user);
void SetCaptureFill(CaptureFill fill, void* user = nullptr);
} // namespace Harness

namespace Detail {
void Reset(); // the harness's adapter back to its defaults; live objects are forgotten
} // namespace Detail
} // namespace Platform::D3D9
