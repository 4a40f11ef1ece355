// Inside the Direct3D 9 stand-in: the adapter the harness sets, the registry
// of live objects, the lock check, and the device's record.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_format.h"

namespace Platform::D3D9 {
struct ID3DXBuffer;
}

namespace Platform::D3D9::Internal {
struct Adapter {
  D3DCAPS9                  caps = DefaultCaps();
  std::string               description = "Stand-in Adapter";
  std::map<D3DFORMAT, DWORD> refused; // format -> usage bits refused (0: every usage)
  DWORD                     qualityLevels = 4;
  // Formats vertex shaders can sample (D3DUSAGE_QUERY_VERTEXTEXTURE): the
  // 32-bit float ones, as on shader model 3 hardware.
  std::set<D3DFORMAT>       vertexTextures{D3DFMT_R32F, D3DFMT_A32B32G32R32F};

  static D3DCAPS9 DefaultCaps();
};

struct Shared {
  std::mutex           lock;
  Adapter              adapter;
  std::set<IUnknown*>  live;
};
Shared& S();

void Register(IUnknown* object);
void Unregister(IUnknown* object);

extern std::atomic<bool (*)()> LockCheck;
extern std::atomic<int>        Violations;
void Violation(const char* method);
// The engine's lock for device calls: noted when not held.
inline void CheckLock(const char* method) {
  bool (*held)() = LockCheck.load(std::memory_order_relaxed);
  if (held && !held()) Violation(method);
}

bool DisplayFormat(D3DFORMAT f); // a format the adapter can display
bool BackBufferFormat(D3DFORMAT f);
bool Refused(D3DFORMAT f, DWORD usage);
// The desktop's current mode from the Win32 slice, unlogged.
void DesktopMode(D3DDISPLAYMODE& mode);
bool ListedMode(UINT width, UINT height); // among the desktop's display settings

std::string N(int64_t v);
std::string H(uint64_t v);
// A file name (or "null") and an address as the call log shows them.
std::string Named(const char16_t* name);
std::string Named(const char* name);
std::string Address(const void* p);

// Creates a device; the caller has validated the arguments.
IDirect3DDevice9* NewDevice(IDirect3D9* d3d, D3DDEVTYPE type, HWND focus, DWORD flags, const D3DPRESENT_PARAMETERS& pp);
HRESULT ValidatePresent(const D3DPRESENT_PARAMETERS& pp, HWND focus);

// A D3DX buffer holding the bytes (d3dx9_effect.cpp).
ID3DXBuffer* NewBuffer(std::vector<uint8_t> bytes);

// A failure armed for `method`: its result, or `usual` when armed with 0.
bool Fault(const char* method, HRESULT usual, HRESULT& r);

// --- resources ---------------------------------------------------------------------------------
// One level of one face of a surface, volume or texture, and its lock.
// Zeroed memory of a plane or back buffer. Large blocks are kept when they
// go, for the next one of their size: programs make and drop display-sized
// targets again and again (a test per display), and a fresh large block is
// mapped and faulted in page by page. The kept blocks are bounded; under
// AddressSanitizer they are poisoned while kept.
class PlaneBytes {
 public:
  PlaneBytes() = default;
  explicit PlaneBytes(size_t size);
  ~PlaneBytes();
  PlaneBytes(PlaneBytes&& o) noexcept : data_(o.data_), size_(o.size_) { o.data_ = nullptr, o.size_ = 0; }
  PlaneBytes& operator=(PlaneBytes&& o) noexcept;
  PlaneBytes(const PlaneBytes&) = delete;
  PlaneBytes& operator=(const PlaneBytes&) = delete;

  uint8_t* data() const { return data_; }
  size_t   size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t   size_ = 0;
};

struct Plane {
  const FormatInfo* format = nullptr;
  uint32_t          width = 0, height = 0, depth = 1;
  Layout            layout{};
  PlaneBytes        own;
  uint8_t*          bits = nullptr; // own.data(), or the device's back buffer
  bool              locked = false;
};
Plane MakePlane(const FormatInfo& f, uint32_t width, uint32_t height, uint32_t depth);

// What the device's copies need to know of a surface: null plane when the
// surface is none of the stand-in's.
struct SurfaceFacts {
  Plane*              plane = nullptr;
  D3DPOOL             pool = 0;
  DWORD               usage = 0;
  D3DMULTISAMPLE_TYPE samples = 0;
  bool                lockable = false;
};
SurfaceFacts Facts(IDirect3DSurface9* surface);

// The device's registry of resources (d3d9_device.cpp): attaching holds a
// reference on the device; DEFAULT-pool resources keep it from being reset.
void Attach(IDirect3DDevice9* device, IDirect3DResource9* resource, D3DPOOL pool, DWORD usage);
void Detach(IDirect3DDevice9* device, IDirect3DResource9* resource);

// The number of levels of a whole chain down to 1 x 1 x 1.
UINT FullChain(UINT width, UINT height, UINT depth);
// Made by the device after it checked the arguments (d3d9_resources.cpp).
IDirect3DTexture9* NewTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                              const FormatInfo& format, D3DPOOL pool);
IDirect3DVolumeTexture9* NewVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels,
                                          DWORD usage, const FormatInfo& format, D3DPOOL pool);
IDirect3DCubeTexture9* NewCubeTexture(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage,
                                      const FormatInfo& format, D3DPOOL pool);
IDirect3DSurface9* NewSurface(IDirect3DDevice9* device, UINT width, UINT height, const FormatInfo& format, D3DPOOL pool,
                              DWORD usage, D3DMULTISAMPLE_TYPE samples, DWORD quality, bool lockable);
// The device's back buffer as a surface: its memory, not lockable.
IDirect3DSurface9* NewBackBufferSurface(IDirect3DDevice9* device, uint32_t* bits, UINT width, UINT height,
                                        D3DFORMAT format);
int DirtyMarksOf(IDirect3DBaseTexture9* texture);

// Pixel copies of the device and D3DX (d3d9_copy.cpp), on checked arguments.
void FillPlane(Plane& plane, const RECT& rect, D3DCOLOR color);
// The depth of a depth-stencil plane's rectangle (clipped to it) set, its
// stencil bits kept; nothing for a format without a depth the stand-in keeps.
void FillDepth(Plane& plane, const RECT& rect, float depth);
// Converts source's rect into dest's rect through float RGBA: filter
// D3DTEXF_POINT/NONE nearest, D3DTEXF_LINEAR bilinear; `outside_black`
// (D3DX_FILTER_NONE) copies without scaling, transparent black beyond the source.
void CopyPlane(const Plane& source, const RECT& source_rect, Plane& dest, const RECT& dest_rect, DWORD filter,
               bool outside_black);
bool ValidRect(const Plane& plane, const RECT* rect, RECT& out); // null: the whole plane
int  SquishFlags(D3DFORMAT f); // libsquish's format flags of a DXT format
} // namespace Platform::D3D9::Internal
