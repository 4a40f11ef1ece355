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
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual D3DPOOL GetPool() = 0; // not of the API: the pool the resource lives in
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

struct IDirect3DDevice9 : IUnknown {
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
};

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
// format accepted; 4 quality levels of multisampling. Its display mode is
// the desktop's current one (platform/win32/system.h), refresh rate included.
D3DCAPS9 DefaultCaps();
void     SetCaps(const D3DCAPS9& caps);
void     SetAdapterDescription(const std::string& description);
// CheckDeviceFormat refuses the format for the usage bits (0: for every
// usage); CheckDeviceType refuses it as a back-buffer format.
void     RefuseFormat(D3DFORMAT format, DWORD usage = 0);
void     SetMultiSampleQualityLevels(DWORD levels); // 0: multisampling refused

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
} // namespace Harness

namespace Detail {
void Reset(); // the harness's adapter back to its defaults; live objects are forgotten
} // namespace Detail
} // namespace Platform::D3D9
