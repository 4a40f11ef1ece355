// The Direct3D object: adapter 0 as the harness sets it, format and
// multisampling checks, and device creation. Section index: shared state and
// the registry; the adapter's checks; the object; harness.
#include "platform/d3d9/d3d9.h"

#include <cstdio>
#include <cstring>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3dx_mesh.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/system.h"

namespace Platform::D3D9 {
using Win32::Logging;
using Win32::Detail::Faulted;
using Win32::Detail::Note;

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDirect3D9 = {0x81BDCBCA, 0x64D4, 0x426D, {0xAE, 0x8D, 0xAD, 0x01, 0x47, 0xF4, 0x27, 0x5C}};
const IID IID_IDirect3DDevice9 = {0xD0223B96, 0xBF7A, 0x43FD, {0x92, 0xBD, 0xA4, 0x3B, 0x0D, 0x82, 0xB9, 0xEB}};
const IID IID_IDirect3DResource9 = {0x05EEC05D, 0x8F7D, 0x4362, {0xB9, 0x99, 0xD1, 0xBA, 0xF3, 0x57, 0xC7, 0x04}};
const IID IID_IDirect3DVertexDeclaration9 = {0xDD13C59C, 0x36FA, 0x4098, {0xA8, 0xFB, 0xC7, 0xED, 0x39, 0xDC, 0x85, 0x46}};

namespace Internal {
// --- shared state and the registry -----------------------------------------------------------
Shared& S() {
  // Built on first use, so an object registered from a global's constructor already finds it; the
  // language makes the first call thread-safe.
  static Shared s;
  return s;
}

// The registry stores bare pointers and takes no reference, so an object must unregister before
// its memory goes.
void Register(IUnknown* object) {
  std::lock_guard<std::mutex> g(S().lock);
  S().live.insert(object);
}
void Unregister(IUnknown* object) {
  std::lock_guard<std::mutex> g(S().lock);
  S().live.erase(object);
}

std::atomic<bool (*)()> LockCheck{nullptr};
std::atomic<int>        Violations{0};
void Violation(const char* method) {
  Violations++;
  Note("LockViolation", method, 0);
}

std::string N(int64_t v) { return std::to_string(v); }
std::string H(uint64_t v) { return Win32::Detail::Hex(v); }
// A null name becomes the text "null", because building a std::string from a null pointer is
// undefined.
std::string Named(const char16_t* name) { return name ? ToUtf8(name) : std::string("null"); }
std::string Named(const char* name) { return name ? std::string(name) : std::string("null"); }
std::string Address(const void* p) { return H(reinterpret_cast<uintptr_t>(p)); }

D3DCAPS9 Adapter::DefaultCaps() {
  // Value-initialised, so every capability not named below reads as zero.
  D3DCAPS9 c{};
  c.DeviceType = D3DDEVTYPE_HAL;
  c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANCALIBRATEGAMMA;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  c.PrimitiveMiscCaps = D3DPMISCCAPS_SEPARATEALPHABLEND | D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS |
                        D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
  c.RasterCaps = D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_ANISOTROPY;
  c.MaxTextureWidth = c.MaxTextureHeight = 8192;
  c.MaxVolumeExtent = 2048;
  c.MaxTextureRepeat = 8192;
  c.MaxTextureAspectRatio = 8192;
  c.MaxAnisotropy = 16;
  c.MaxUserClipPlanes = 6;
  c.MaxStreams = 16;
  c.VertexShaderVersion = D3DVS_VERSION(3, 0);
  c.MaxVertexShaderConst = 256;
  c.PixelShaderVersion = D3DPS_VERSION(3, 0);
  c.NumSimultaneousRTs = 4;
  return c;
}

// --- the adapter's checks --------------------------------------------------------------------
bool DisplayFormat(D3DFORMAT f) {
  return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A2R10G10B10;
}
// The display formats plus two that carry alpha.
bool BackBufferFormat(D3DFORMAT f) {
  return DisplayFormat(f) || f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5;
}
// The table maps a format to a usage mask: 0 refuses it for every usage, anything else only when a
// bit is shared. With mask 0x1 stored, usage 0x3 is refused and 0x2 passes, and so does usage 0,
// which only a zero mask refuses. This takes S().lock, a mutex that is not recursive, so callers
// must not hold it.
bool Refused(D3DFORMAT f, DWORD usage) {
  std::lock_guard<std::mutex> g(S().lock);
  auto it = S().adapter.refused.find(f);
  return it != S().adapter.refused.end() && (!it->second || (it->second & usage));
}

bool VertexTexture(D3DFORMAT f) {
  std::lock_guard<std::mutex> g(S().lock);
  return S().adapter.vertexTextures.count(f) != 0;
}

void DesktopMode(D3DDISPLAYMODE& mode) {
  int w, h, bits, hz;
  Win32::Detail::CurrentMode(w, h, bits, hz);
  // The fields go in the order width, height, refresh rate, format. A depth of 16 gives R5G6B5 and
  // any other depth X8R8G8B8.
  mode = D3DDISPLAYMODE{UINT(w), UINT(h), UINT(hz), bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
}
bool ListedMode(UINT width, UINT height) { return Win32::Detail::ListedMode(int(width), int(height)); }

// A failure armed for `method`: its result, or `usual` when armed with 0.
bool Fault(const char* method, HRESULT usual, HRESULT& r) {
  int64_t f;
  // r is written only when a failure is armed, so a caller's D3D_OK survives otherwise and its
  // chain of checks goes on.
  if (!Faulted(method, &f)) return false;
  r = f ? HRESULT(f) : usual;
  return true;
}

// --- the object -------------------------------------------------------------------------------
namespace {
// Lives by its reference count: the constructor registers it with one reference held by the
// creator, and the Release that reaches zero unregisters and deletes it. The methods share a
// pattern: check the arguments, then ask for an armed failure, then do the work, and note the call
// with its result whichever way it went.
class Direct3D9 final : public IDirect3D9 {
 public:
  Direct3D9() { Register(this); }

  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    // Only these two ids are answered. On success the caller owns one more reference and must
    // release it.
    if (!(riid == IID_IUnknown || riid == IID_IDirect3D9)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirect3D9*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Kept in a local because refs_ is gone once the object has deleted itself.
    ULONG r = --refs_;
    Note("IDirect3D9_Release", H(reinterpret_cast<uintptr_t>(this)), r);
    if (!r) {
      // Unregistered before the delete, so the registry never lists a destroyed object and
      // LiveObjects stops counting it.
      Unregister(this);
      delete this;
    }
    return r;
  }

  UINT GetAdapterCount() override {
    Note("IDirect3D9_GetAdapterCount", "", 1);
    return 1;
  }

  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) override {
    HRESULT r = D3D_OK;
    // Arguments are checked first, so a call with bad ones never asks for the armed failure.
    if (adapter != 0 || !id) r = D3DERR_INVALIDCALL;
    else if (!Fault("GetAdapterIdentifier", D3DERR_NOTAVAILABLE, r)) {
      // Fields not set below read as zero instead of the caller's leftovers.
      std::memset(id, 0, sizeof(*id));
      // Held while the description is copied, since SetAdapterDescription may replace the string
      // from another thread. snprintf cuts a text that is too long and still terminates it.
      std::lock_guard<std::mutex> g(S().lock);
      std::snprintf(id->Driver, sizeof(id->Driver), "%s", "standin.dll");
      std::snprintf(id->Description, sizeof(id->Description), "%s", S().adapter.description.c_str());
      std::snprintf(id->DeviceName, sizeof(id->DeviceName), "%s", "\\\\.\\DISPLAY1");
      id->DriverVersion = 0x0009000000000000ll;
      id->VendorId = 0x1234;
      id->DeviceId = 0x5678;
    }
    Note("IDirect3D9_GetAdapterIdentifier", N(adapter) + "|" + H(flags), r);
    return r;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    HRESULT r = D3D_OK;
    // The mode is written only on success; a refused or faulted call leaves the caller's structure
    // as it was.
    if (adapter != 0 || !mode) r = D3DERR_INVALIDCALL;
    else if (!Fault("GetAdapterDisplayMode", D3DERR_INVALIDCALL, r)) DesktopMode(*mode);
    Note("IDirect3D9_GetAdapterDisplayMode", N(adapter), r);
    return r;
  }

  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format,
                          BOOL windowed) override {
    // The first matching branch decides. The empty one after Fault is deliberate: r already holds
    // the armed result, and the format checks must not overwrite it. An unknown back buffer format
    // passes the format test only when windowed.
    HRESULT r = D3D_OK;
    if (adapter != 0 || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_NULLREF) r = D3DERR_INVALIDCALL;
    else if (Fault("CheckDeviceType", D3DERR_NOTAVAILABLE, r)) {
    } else if (!DisplayFormat(adapter_format)) r = D3DERR_NOTAVAILABLE;
    else if (!(BackBufferFormat(back_buffer_format) || (windowed && back_buffer_format == D3DFMT_UNKNOWN)))
      r = D3DERR_NOTAVAILABLE;
    else if (Refused(back_buffer_format, 0)) r = D3DERR_NOTAVAILABLE;
    // Asked before the argument text is built, so the string joining costs nothing while logging
    // is off.
    if (Logging())
      Note("IDirect3D9_CheckDeviceType",
           N(adapter) + "|" + N(type) + "|" + N(adapter_format) + "|" + N(back_buffer_format) + "|" + N(windowed), r);
    return r;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                            D3DRESOURCETYPE resource_type, D3DFORMAT check_format) override {
    HRESULT r = D3D_OK;
    // Past these checks, a vertex texture query has two hurdles: the format must not be refused
    // for the usage, and it must also be in the adapter's vertexTextures set.
    if (adapter != 0 || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_NULLREF || !DisplayFormat(adapter_format))
      r = D3DERR_INVALIDCALL; // only a format the adapter can display describes the adapter
    else if (Fault("CheckDeviceFormat", D3DERR_NOTAVAILABLE, r)) {
    } else if (Refused(check_format, usage) || ((usage & D3DUSAGE_QUERY_VERTEXTEXTURE) && !VertexTexture(check_format)))
      r = D3DERR_NOTAVAILABLE;
    if (Logging())
      Note("IDirect3D9_CheckDeviceFormat", N(adapter) + "|" + N(type) + "|" + N(adapter_format) + "|" + H(usage) + "|" +
                                               N(resource_type) + "|" + N(check_format),
           r);
    return r;
  }

  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface_format, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE samples, DWORD* quality_levels) override {
    HRESULT r = D3D_OK;
    DWORD levels;
    {
      // Copied in a scope of its own: Refused below locks the same mutex, and holding it until
      // then would deadlock.
      std::lock_guard<std::mutex> g(S().lock);
      levels = S().adapter.qualityLevels;
    }
    // Zero quality levels switch multisampling off altogether, and only D3DMULTISAMPLE_NONE still
    // succeeds.
    if (adapter != 0 || samples > D3DMULTISAMPLE_16_SAMPLES) r = D3DERR_INVALIDCALL;
    else if (Fault("CheckDeviceMultiSampleType", D3DERR_NOTAVAILABLE, r)) {
    } else if (samples != D3DMULTISAMPLE_NONE && (!levels || Refused(surface_format, 0))) r = D3DERR_NOTAVAILABLE;
    // With levels at 4, a nonmaskable query reports 4 and any other accepted sample type 1; a
    // failed call reports 0. The pointer may be null.
    if (quality_levels) *quality_levels = r != D3D_OK ? 0 : samples == D3DMULTISAMPLE_NONMASKABLE ? levels : 1;
    if (Logging())
      Note("IDirect3D9_CheckDeviceMultiSampleType",
           N(adapter) + "|" + N(type) + "|" + N(surface_format) + "|" + N(windowed) + "|" + N(samples), r);
    return r;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    HRESULT r = D3D_OK;
    if (adapter != 0 || !caps || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_NULLREF) r = D3DERR_INVALIDCALL;
    else if (!Fault("GetDeviceCaps", D3DERR_NOTAVAILABLE, r)) {
      std::lock_guard<std::mutex> g(S().lock);
      *caps = S().adapter.caps;
      // The stored caps carry one device type, so the copy is given the type asked for. The null
      // reference flag likewise goes into the caller's copy only and never into the adapter's
      // caps.
      caps->DeviceType = type;
      if (type == D3DDEVTYPE_NULLREF) caps->PrimitiveMiscCaps |= D3DPMISCCAPS_NULLREFERENCE;
    }
    Note("IDirect3D9_GetDeviceCaps", N(adapter) + "|" + N(type), r);
    return r;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* pp,
                       IDirect3DDevice9** device) override {
    // Each device type can be made to fail on its own: "CreateDevice.1" is
    // the hardware device, "CreateDevice.4" the null reference device.
    std::string fault = "CreateDevice." + N(type);
    HRESULT r = D3D_OK;
    // Cleared before any check, so every failing path leaves the caller a null device.
    if (device) *device = nullptr;
    if (adapter != 0 || !device || !pp || type < D3DDEVTYPE_HAL || type > D3DDEVTYPE_NULLREF) r = D3DERR_INVALIDCALL;
    else if (!(flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                        D3DCREATE_MIXED_VERTEXPROCESSING)))
      r = D3DERR_INVALIDCALL; // one way of processing vertices must be chosen
    else if (Fault(fault.c_str(), D3DERR_NOTAVAILABLE, r)) {
    } else r = ValidatePresent(*pp, focus);
    // Reached with D3D_OK only when the arguments held, no failure was armed and ValidatePresent
    // accepted the parameters.
    if (r == D3D_OK) {
      *device = NewDevice(this, type, focus, flags, *pp);
      *pp = Harness::PresentParameters(*device); // as the device resolved them
    }
    Note("IDirect3D9_CreateDevice",
         N(adapter) + "|" + N(type) + "|" + H(reinterpret_cast<uintptr_t>(focus)) + "|" + H(flags), r);
    return r;
  }

 private:
  // Private, so outside code cannot delete the object and must go through Release.
  ~Direct3D9() override = default;
  ULONG refs_ = 1;
};
} // namespace
} // namespace Internal

IDirect3D9* Direct3DCreate9(UINT sdk_version) {
  // The version is compared first, so a mismatch returns null without asking for an armed failure.
  IDirect3D9* d3d = sdk_version == D3D_SDK_VERSION && !Faulted("Direct3DCreate9") ? new Internal::Direct3D9() : nullptr;
  // The noted result is the new object's address, or 0 when none was made.
  Note("Direct3DCreate9", std::to_string(sdk_version), int64_t(reinterpret_cast<uintptr_t>(d3d)));
  return d3d;
}

void SetDeviceLockCheck(bool (*held)()) { Internal::LockCheck = held; }

// --- harness --------------------------------------------------------------------------------------
namespace Harness {
using namespace Internal;
D3DCAPS9 DefaultCaps() { return Adapter::DefaultCaps(); }
void SetCaps(const D3DCAPS9& caps) {
  std::lock_guard<std::mutex> g(S().lock);
  S().adapter.caps = caps;
}
void SetAdapterDescription(const std::string& description) {
  std::lock_guard<std::mutex> g(S().lock);
  S().adapter.description = description;
}
// One mask is kept per format: a second call for the same format replaces the first instead of
// joining the bits. Only Reset takes an entry away.
void RefuseFormat(D3DFORMAT format, DWORD usage) {
  std::lock_guard<std::mutex> g(S().lock);
  S().adapter.refused[format] = usage;
}
// Replaces the whole set, so an empty list makes every vertex texture query fail.
void SetVertexTextureFormats(const std::vector<D3DFORMAT>& formats) {
  std::lock_guard<std::mutex> g(S().lock);
  S().adapter.vertexTextures = std::set<D3DFORMAT>(formats.begin(), formats.end());
}
void SetMultiSampleQualityLevels(DWORD levels) {
  std::lock_guard<std::mutex> g(S().lock);
  S().adapter.qualityLevels = levels;
}
// Counts objects registered and not yet unregistered since the last Reset.
int LiveObjects() {
  std::lock_guard<std::mutex> g(S().lock);
  return int(S().live.size());
}
int LockViolations() { return Violations; }
} // namespace Harness

void Detail::Reset() {
  // Held to the end of the function, so none of the Harness setters called below may take
  // S().lock.
  std::lock_guard<std::mutex> g(Internal::S().lock);
  Internal::S().adapter = Internal::Adapter();
  // Forgets the objects without releasing them. One that outlives the reset can still unregister,
  // as erasing an absent pointer does nothing. The lock check set through SetDeviceLockCheck stays
  // installed.
  Internal::S().live.clear();
  Internal::Violations = 0;
  Harness::SetD3dxEncodesBlocks(false);
  Harness::SetD3dxMeshMisreport(0, 0);
  Harness::SetCaptureFill(nullptr);
}
} // namespace Platform::D3D9
