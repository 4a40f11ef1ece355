// Surfaces, volumes and the three textures of the stand-in. Each level of
// each face is a Plane of its own; surfaces and volumes of a texture forward
// their reference counts to it. Section index: planes and locks; surfaces;
// volumes; textures; factories and harness.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, and GCC defines __SANITIZE_ADDRESS__ itself. The feature
// test sits in its own nested #if because a compiler without __has_feature could not parse the
// call.
#define MV_HAS_ASAN 1
#endif
#endif
#ifndef MV_HAS_ASAN
#define MV_HAS_ASAN 0
#endif
#if defined(__SANITIZE_ADDRESS__) || MV_HAS_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "platform/d3d9/d3d9_internal.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9::Internal {
using Win32::Detail::Note;

// --- planes and locks ---------------------------------------------------------------------------
namespace {
// Blocks from this size on are kept: below it the allocator's own free lists
// serve (under AddressSanitizer every block of 128 KiB or more is mapped
// afresh).
constexpr size_t KEPT_FROM = 64 << 10;
constexpr size_t KEPT_BYTES = size_t(256) << 20; // at most this much is kept

// Marks a kept block as out of bounds for AddressSanitizer, or opens it again. A stale pointer
// into a kept block is then reported just as one into freed memory would be. In other builds it
// does nothing.
void Poison(uint8_t* p, size_t n, bool on) {
#if defined(__SANITIZE_ADDRESS__) || MV_HAS_ASAN
  if (on) __asan_poison_memory_region(p, n);
  else __asan_unpoison_memory_region(p, n);
#else
  (void)p, (void)n, (void)on;
#endif
}

// A recycling store for large plane blocks. PlaneBytes takes from it and gives back to it. While a
// block is in here it is poisoned and counted in bytes, and the mutex guards both the list and the
// sum.
struct KeptBlocks {
  std::mutex                                lock;
  std::vector<std::pair<size_t, uint8_t*>> blocks; // oldest first
  size_t                                    bytes = 0;

  // Hands out size zeroed bytes, reusing a kept block when one has exactly this size. A near fit
  // does not count: a kept 128 KiB block does not serve a request for 100 KiB. Null comes back if
  // calloc fails, which the PlaneBytes constructor turns into bad_alloc.
  uint8_t* take(size_t size) {
    {
      std::lock_guard<std::mutex> hold(lock);
      // Runs from the newest block to the oldest. The i-- > 0 form lets the unsigned index stop at
      // 0 and copes with an empty list.
      for (size_t i = blocks.size(); i-- > 0;)
        if (blocks[i].first == size) {
          uint8_t* p = blocks[i].second;
          blocks.erase(blocks.begin() + ptrdiff_t(i));
          bytes -= size;
          // The block was poisoned when it was given back, so it has to be opened before the
          // memset writes to it. The memset then gives it the same all-zero content a calloc block
          // has.
          Poison(p, size, false);
          std::memset(p, 0, size);
          return p;
        }
    }
    return static_cast<uint8_t*>(std::calloc(size, 1)); // fresh pages come zeroed, faulted in when used
  }
  // Takes a block back and drops the oldest ones until the total fits KEPT_BYTES again. The size
  // must be the one the block was taken with, since take matches on it and the sum relies on it.
  void give(uint8_t* p, size_t size) {
    // A block larger than the whole budget could not be kept even alone, so it goes straight to
    // the allocator. This also guarantees that the eviction loop below ends before it reaches the
    // block just added.
    if (size > KEPT_BYTES) return std::free(p);
    std::vector<uint8_t*>       gone;
    {
      std::lock_guard<std::mutex> hold(lock);
      Poison(p, size, true);
      blocks.emplace_back(size, p);
      bytes += size;
      size_t n = 0;
      // With 250 MiB kept and a 10 MiB block given, the sum is 260 MiB. If the oldest block has 8
      // MiB, dropping it leaves 252 MiB and the loop stops with n = 1.
      for (; bytes > KEPT_BYTES; n++) {
        bytes -= blocks[n].first;
        // The allocator must get its memory back unpoisoned, or its next user would trip over the
        // old marking.
        Poison(blocks[n].second, blocks[n].first, false);
        gone.push_back(blocks[n].second);
      }
      blocks.erase(blocks.begin(), blocks.begin() + ptrdiff_t(n));
    }
    // The evicted blocks are freed after the mutex is released, so other threads do not wait for
    // the allocator.
    for (uint8_t* g : gone) std::free(g);
  }
};
KeptBlocks& Kept() {
  static KeptBlocks* k = new KeptBlocks(); // kept to the end: planes of static objects go last
  return *k;
}
} // namespace

// Allocates zeroed storage, from the kept blocks when size reaches KEPT_FROM and from calloc
// otherwise. A size of 0 still gets one byte, so a null data_ can be read as a failed allocation,
// while size_ stays 0.
PlaneBytes::PlaneBytes(size_t size)
    : data_(size >= KEPT_FROM ? Kept().take(size) : static_cast<uint8_t*>(std::calloc(size ? size : 1, 1))),
      size_(size) {
  if (!data_) throw std::bad_alloc();
}

// A null data_ marks an object whose block was moved away. The size test must mirror the
// constructor's, so that each block returns to where such sizes come from.
PlaneBytes::~PlaneBytes() {
  if (!data_) return;
  if (size_ >= KEPT_FROM) Kept().give(data_, size_);
  else std::free(data_);
}

// Takes over the other block without copying bytes. The old block moves into gone, whose
// destructor releases it at the end of the scope. The self-assignment test keeps an object from
// giving up its own block.
PlaneBytes& PlaneBytes::operator=(PlaneBytes&& o) noexcept {
  if (this != &o) {
    PlaneBytes gone(std::move(*this));
    data_ = o.data_, size_ = o.size_;
    o.data_ = nullptr, o.size_ = 0;
  }
  return *this;
}

// Builds a zeroed plane that owns its memory. The bits pointer is a plain alias of own.data(). It
// stays right when the plane is assigned onwards, because PlaneBytes hands over the same block and
// not a copy.
Plane MakePlane(const FormatInfo& f, uint32_t width, uint32_t height, uint32_t depth) {
  Plane p;
  p.format = &f;
  p.width = width;
  p.height = height;
  p.depth = depth;
  p.layout = LevelLayout(f, width, height, depth);
  p.own = PlaneBytes(size_t(p.layout.bytes));
  p.bits = p.own.data();
  return p;
}

// Counts the levels down to 1 x 1 x 1 by halving the largest edge. For 256 x 64 x 1 that is 9
// levels, and for 5 x 3 x 1 it is 3 (5, 2, 1). All-zero sizes give 0.
UINT FullChain(UINT width, UINT height, UINT depth) {
  UINT m = std::max({width, height, depth}), n = 0;
  for (; m; m >>= 1) n++;
  return n;
}

namespace {
std::string P(const void* p) { return H(reinterpret_cast<uintptr_t>(p)); }

// For block formats an edge has to lie on a multiple of 4 or at the very end of the plane. With a
// width of 10, the values 8 and 10 pass and 6 fails. The second case is what lets levels smaller
// than a block be locked in full.
bool BlockAligned(const Plane& p, LONG v, uint32_t size) { return !p.format->block || v % 4 == 0 || uint32_t(v) == size; }

// Locks the plane's rows [top, bottom) of columns [left, right) and slices
// [front, back); the box is checked here.
HRESULT LockPlane(Plane& p, bool lockable, const D3DBOX* box, void** bits, int32_t* pitch,
                  int32_t* slice_pitch) {
  // A plane has one lock at a time, whatever the box: a second lock fails until UnlockPlane, even
  // for a region that does not overlap. Formats without a byte size cannot be addressed and are
  // refused.
  if (!bits || !lockable || p.locked || !p.format || !p.format->bytes) return D3DERR_INVALIDCALL;
  D3DBOX b{0, 0, p.width, p.height, 0, p.depth};
  if (box) {
    b = *box;
    if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > p.width || b.Bottom > p.height ||
        b.Back > p.depth)
      return D3DERR_INVALIDCALL;
    // All four edges are tested, since the returned pointer can address whole blocks but not
    // pixels inside one. Front and Back need no test, as slices are not grouped into blocks.
    if (!BlockAligned(p, LONG(b.Left), p.width) || !BlockAligned(p, LONG(b.Top), p.height) ||
        !BlockAligned(p, LONG(b.Right), p.width) || !BlockAligned(p, LONG(b.Bottom), p.height))
      return D3DERR_INVALIDCALL;
  }
  const uint32_t cell = p.format->block ? 4 : 1; // a block format is laid out in 4 x 4 pixel blocks
  // Example for a block format of 8 bytes: Left 8 and Top 4 give block column 2 and block row 1,
  // so the offset is one pitch plus 16 bytes. The pitch returned is likewise the step from one row
  // of blocks to the next.
  uint64_t offset = b.Front * p.layout.slicePitch + uint64_t(b.Top / cell) * p.layout.pitch +
                    uint64_t(b.Left / cell) * p.format->bytes;
  // As a driver does: a read-only lock hands out the level's own memory (no
  // copy), and a discarding one hands it back as it is (no fill).
  p.locked = true;
  *bits = p.bits + offset;
  *pitch = int32_t(p.layout.pitch);
  if (slice_pitch) *slice_pitch = int32_t(p.layout.slicePitch);
  return D3D_OK;
}

// Turns a rectangle into a one-slice box for LockPlane. A null rect is passed on as a null box,
// which means the whole plane.
HRESULT LockPlaneRect(Plane& p, bool lockable, const RECT* rect, D3DLOCKED_RECT* out) {
  if (!out) return D3DERR_INVALIDCALL;
  D3DBOX box{}, *b = nullptr;
  if (rect) {
    // Left and top are tested before the cast to UINT. A negative right or bottom needs no test
    // here, because it becomes a huge value that LockPlane rejects as beyond the plane.
    if (rect->left < 0 || rect->top < 0) return D3DERR_INVALIDCALL;
    box = D3DBOX{UINT(rect->left), UINT(rect->top), UINT(rect->right), UINT(rect->bottom), 0, 1};
    b = &box;
  }
  return LockPlane(p, lockable, b, &out->pBits, &out->Pitch, nullptr);
}

// Clears the lock flag, and fails if the plane is not locked. The flag belongs to the plane, so a
// level locked through its texture can be unlocked through its surface and the other way round.
HRESULT UnlockPlane(Plane& p) {
  if (!p.locked) return D3DERR_INVALIDCALL;
  p.locked = false;
  return D3D_OK;
}

// Tells whether a lock with these flags counts as a write. Either flag, read-only or
// no-dirty-update, is enough to leave the dirty counters alone.
bool Dirtying(DWORD flags) { return !(flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE)); }

// Shared by every resource here: counting, the device, the pool.
template <typename Base> class Counted : public Base {
 public:
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    // Anything but these two interfaces is refused, including the more specific one of the object
    // itself. The caller's pointer is already null by then.
    if (!(riid == IID_IUnknown || riid == IID_IDirect3DResource9)) return E_NOINTERFACE;
    this->AddRef();
    *out = static_cast<IDirect3DResource9*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // Drops one reference and destroys the object at zero. Unregister and Detach run before the
  // delete, while the pointer they get still refers to a live object. The count is returned from a
  // local because the member is gone by then.
  ULONG Release() override {
    CheckLock("Release");
    ULONG r = --refs_;
    if (!r) {
      Unregister(this);
      IDirect3DDevice9* d = device_;
      Detach(d, this);
      delete this;
    }
    return r;
  }
  // The device gains a reference here, which the caller has to release.
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  D3DPOOL GetPool() override { return pool_; }

 protected:
  Counted(IDirect3DDevice9* device, D3DPOOL pool, DWORD usage) : device_(device), pool_(pool), usage_(usage) {}
  // Announces the finished object to the registry and the device. The final classes call it last
  // in their constructors, after the planes are built, so that no half-built object is handed out.
  void attach() {
    Register(this);
    Attach(device_, this, pool_, usage_);
  }
  ~Counted() override = default;

  IDirect3DDevice9* device_;
  D3DPOOL           pool_;
  DWORD             usage_;
  // Starts at 1: whoever creates the object already holds a reference and does not need AddRef.
  ULONG             refs_ = 1;
};

// --- surfaces ---------------------------------------------------------------------------------------
class Surface final : public IDirect3DSurface9 {
 public:
  // A standalone surface owns its plane and counts its own references.
  Surface(IDirect3DDevice9* device, Plane plane, D3DPOOL pool, DWORD usage, D3DMULTISAMPLE_TYPE samples, DWORD quality,
          bool lockable)
      : device_(device), own_(std::make_unique<Plane>(std::move(plane))), plane_(own_.get()), pool_(pool),
        usage_(usage), samples_(samples), quality_(quality), lockable_(lockable) {
    // Only this constructor registers and attaches. A surface that belongs to a texture is covered
    // by the texture's own registration, and the Release below has the matching split.
    Register(this);
    Attach(device_, this, pool_, usage_);
  }
  // A level (or face level) of a texture, counted with it.
  Surface(IDirect3DDevice9* device, IDirect3DResource9* container, Plane* plane, D3DPOOL pool, DWORD usage,
          bool lockable)
      : device_(device), container_(container), plane_(plane), pool_(pool), usage_(usage), lockable_(lockable) {}
  ~Surface() override = default;

  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown || riid == IID_IDirect3DResource9)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirect3DResource9*>(this);
    return D3D_OK;
  }
  // With a container, the count lives entirely in the texture and refs_ stays unused. Holding a
  // level's surface thus keeps the whole texture alive.
  ULONG AddRef() override { return container_ ? container_->AddRef() : ++refs_; }
  ULONG Release() override {
    // This may delete the texture and, with it, this surface, so no member may be touched after
    // the call.
    if (container_) return container_->Release();
    CheckLock("Release");
    ULONG r = --refs_;
    if (!r) {
      Unregister(this);
      Detach(device_, this);
      delete this;
    }
    return r;
  }
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  D3DPOOL         GetPool() override { return pool_; }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }

  HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{plane_->format->format, D3DRTYPE_SURFACE, usage_, pool_, samples_, quality_,
                            plane_->width, plane_->height};
    return D3D_OK;
  }
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    CheckLock("LockRect");
    HRESULT r = D3D_OK;
    // The plane is locked only when Fault returns false. Otherwise the plane stays untouched and r
    // holds what Fault left in it. A multisampled surface is refused even if it was created
    // lockable.
    if (!Fault("LockRect", D3DERR_INVALIDCALL, r))
      r = LockPlaneRect(*plane_, lockable_ && samples_ == D3DMULTISAMPLE_NONE, rect, locked);
    // Only a successful writing lock of a texture's level counts. Standalone surfaces keep dirty_
    // at 0.
    if (r == D3D_OK && container_ && Dirtying(flags)) dirty_++;
    Note("IDirect3DSurface9_LockRect", P(this) + "|" + H(flags), r);
    return r;
  }
  HRESULT UnlockRect() override {
    CheckLock("UnlockRect");
    HRESULT r = UnlockPlane(*plane_);
    Note("IDirect3DSurface9_UnlockRect", P(this), r);
    return r;
  }

  SurfaceFacts facts() { return SurfaceFacts{plane_, pool_, usage_, samples_, lockable_ && samples_ == 0}; }
  int dirty_ = 0; // writing locks of a texture's level, counted by the texture

 private:
  IDirect3DDevice9*      device_;
  IDirect3DResource9*    container_ = nullptr;
  std::unique_ptr<Plane> own_;
  Plane*                 plane_;
  D3DPOOL                pool_;
  DWORD                  usage_;
  D3DMULTISAMPLE_TYPE    samples_ = D3DMULTISAMPLE_NONE;
  DWORD                  quality_ = 0;
  bool                   lockable_;
  ULONG                  refs_ = 1;
};

// --- volumes ---------------------------------------------------------------------------------------
class Volume final : public IDirect3DVolume9 {
 public:
  // A volume exists only as a level of a volume texture. It has no count of its own, and it is
  // neither registered nor attached.
  Volume(IDirect3DResource9* container, Plane* plane, D3DPOOL pool, DWORD usage, bool lockable)
      : container_(container), plane_(plane), pool_(pool), usage_(usage), lockable_(lockable) {}
  ~Volume() override = default;
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    // Narrower than the surfaces' version: IID_IDirect3DResource9 is refused too, as a volume is
    // not a resource in Direct3D 9.
    if (!(riid == IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return D3D_OK;
  }
  ULONG   AddRef() override { return container_->AddRef(); }
  ULONG   Release() override { return container_->Release(); }
  HRESULT GetDesc(D3DVOLUME_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DVOLUME_DESC{plane_->format->format, D3DRTYPE_VOLUME, usage_, pool_, plane_->width, plane_->height,
                           plane_->depth};
    return D3D_OK;
  }
  HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override {
    CheckLock("LockBox");
    HRESULT r = D3D_OK;
    // Has to come before the lock, because the call below forms the addresses of members of
    // *locked.
    if (!locked) r = D3DERR_INVALIDCALL;
    else if (!Fault("LockBox", D3DERR_INVALIDCALL, r))
      r = LockPlane(*plane_, lockable_, box, &locked->pBits, &locked->RowPitch, &locked->SlicePitch);
    if (r == D3D_OK && Dirtying(flags)) dirty_++;
    Note("IDirect3DVolume9_LockBox", P(this) + "|" + H(flags), r);
    return r;
  }
  HRESULT UnlockBox() override {
    CheckLock("UnlockBox");
    HRESULT r = UnlockPlane(*plane_);
    Note("IDirect3DVolume9_UnlockBox", P(this), r);
    return r;
  }
  int dirty_ = 0;

 private:
  IDirect3DResource9* container_;
  Plane*              plane_;
  D3DPOOL             pool_;
  DWORD               usage_;
  bool                lockable_;
};

// --- textures ---------------------------------------------------------------------------------------
// Levels of `faces` faces, face-major; their surfaces (or volumes) are made
// on first request and live as long as the texture.
template <typename Base, typename Sub> class Texture : public Counted<Base> {
 public:
  DWORD GetLevelCount() override { return levels_; }

  // Sums the marks made through the texture and those made through its level objects. A lock takes
  // one of the two routes and is counted once. Levels whose object was never requested have
  // nothing to add.
  int dirtyMarks() const {
    int n = marks_;
    for (const auto& s : subs_)
      if (s) n += s->dirty_;
    return n;
  }

 protected:
  Texture(IDirect3DDevice9* device, D3DPOOL pool, DWORD usage, UINT levels, UINT faces)
      : Counted<Base>(device, pool, usage), levels_(levels), faces_(faces) {
    // Sized once and not resized later: the level objects hold raw pointers into planes_, which a
    // reallocation would leave dangling.
    planes_.resize(size_t(levels) * faces);
    subs_.resize(planes_.size());
  }
  // Textures in the DEFAULT pool are for the device alone: only dynamic ones lock.
  bool lockable() const {
    // A DEFAULT texture with DYNAMIC usage locks and one without does not. RENDERTARGET or
    // DEPTHSTENCIL usage forbids locking in every pool, even together with DYNAMIC.
    return (this->pool_ != D3DPOOL_DEFAULT || (this->usage_ & D3DUSAGE_DYNAMIC)) &&
           !(this->usage_ & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL));
  }
  Plane* plane(UINT face, UINT level) {
    // Faces lie one after the other, each with its full chain. In a cube with 9 levels, face 2
    // level 3 is entry 2 * 9 + 3 = 21. Out-of-range arguments give null, which the callers turn
    // into D3DERR_INVALIDCALL.
    return face < faces_ && level < levels_ ? &planes_[size_t(face) * levels_ + level] : nullptr;
  }
  Sub* sub(UINT face, UINT level);

  // Locks a level without creating its Surface object. It uses the same plane and lock flag as
  // that object would, so locks through either route exclude each other. Failed calls are logged
  // too, with their result.
  HRESULT lockRect(const char* log, UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    CheckLock("LockRect");
    HRESULT r = D3D_OK;
    Plane*  p = plane(face, level);
    if (!p) r = D3DERR_INVALIDCALL;
    else if (!Fault("LockRect", D3DERR_INVALIDCALL, r)) r = LockPlaneRect(*p, lockable(), rect, locked);
    if (r == D3D_OK && Dirtying(flags)) marks_++;
    Note(log, P(this) + "|" + N(face) + "|" + N(level) + "|" + H(flags), r);
    return r;
  }
  HRESULT unlock(const char* log, UINT face, UINT level) {
    CheckLock(log);
    Plane*  p = plane(face, level);
    HRESULT r = p ? UnlockPlane(*p) : D3DERR_INVALIDCALL;
    Note(log, P(this) + "|" + N(face) + "|" + N(level), r);
    return r;
  }
  HRESULT levelDesc(UINT level, D3DSURFACE_DESC* desc) {
    // Face 0 stands for all faces, since the cube's faces share the same sizes and format.
    Plane* p = plane(0, level);
    if (!p || !desc) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{p->format->format, D3DRTYPE_SURFACE, this->usage_, this->pool_, 0, 0, p->width, p->height};
    return D3D_OK;
  }
  // Fetches a level object for the caller and counts the reference on the texture. On a bad face
  // or level, *out becomes null and no reference is added.
  HRESULT subOf(const char* log, UINT face, UINT level, Sub** out) {
    HRESULT r = D3D_OK;
    if (!out) r = D3DERR_INVALIDCALL;
    else {
      *out = sub(face, level);
      if (!*out) r = D3DERR_INVALIDCALL;
      else this->AddRef();
    }
    Note(log, P(this) + "|" + N(face) + "|" + N(level), r);
    return r;
  }

  UINT                              levels_, faces_;
  std::vector<Plane>                planes_;
  std::vector<std::unique_ptr<Sub>> subs_;
  int                               marks_ = 0; // AddDirty* calls and writing locks through the texture
};

template <typename Base, typename Sub> Sub* Texture<Base, Sub>::sub(UINT face, UINT level) {
  Plane* p = plane(face, level);
  if (!p) return nullptr;
  std::unique_ptr<Sub>& s = subs_[size_t(face) * levels_ + level];
  // The object is made at the first request and kept, so repeated requests for a level return the
  // same pointer and its dirty_ count is not lost.
  if (!s) {
    // The two constructors take different arguments, so the choice must be made at compile time:
    // an ordinary if would have to compile both branches for each Sub.
    if constexpr (std::is_same_v<Sub, Surface>)
      s = std::make_unique<Surface>(this->device_, this, p, this->pool_, this->usage_, lockable());
    else s = std::make_unique<Volume>(this, p, this->pool_, this->usage_, lockable());
  }
  return s.get();
}

class Texture2D final : public Texture<IDirect3DTexture9, Surface> {
 public:
  Texture2D(IDirect3DDevice9* device, UINT w, UINT h, UINT levels, DWORD usage, const FormatInfo& f, D3DPOOL pool)
      : Texture(device, pool, usage, levels, 1) {
    // Each edge halves on its own and stops at 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1, 1 x 1. Without
    // the max the short edge would drop to 0.
    for (UINT m = 0; m < levels; m++) planes_[m] = MakePlane(f, std::max(1u, w >> m), std::max(1u, h >> m), 1);
    attach();
  }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return levelDesc(level, desc); }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override {
    CheckLock("GetSurfaceLevel");
    Surface* s = nullptr;
    HRESULT  r = subOf("IDirect3DTexture9_GetSurfaceLevel", 0, level, &s);
    // On failure s is still null, so the caller's pointer is cleared rather than left as it was.
    if (surface) *surface = s;
    return r;
  }
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return lockRect("IDirect3DTexture9_LockRect", 0, level, locked, rect, flags);
  }
  HRESULT UnlockRect(UINT level) override { return unlock("IDirect3DTexture9_UnlockRect", 0, level); }
  HRESULT AddDirtyRect(const RECT* rect) override {
    CheckLock("AddDirtyRect");
    // One mark a call, whatever the rectangle: it is logged but not checked or stored.
    marks_++;
    Note("IDirect3DTexture9_AddDirtyRect",
         rect ? N(rect->left) + "," + N(rect->top) + "," + N(rect->right) + "," + N(rect->bottom) : "null", 0);
    return D3D_OK;
  }
};

class CubeTexture final : public Texture<IDirect3DCubeTexture9, Surface> {
 public:
  CubeTexture(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, const FormatInfo& f, D3DPOOL pool)
      : Texture(device, pool, usage, levels, 6) {
    // Fills the planes in the order plane() indexes them, with the level running fastest.
    for (UINT face = 0; face < 6; face++)
      for (UINT m = 0; m < levels; m++)
        planes_[size_t(face) * levels + m] = MakePlane(f, std::max(1u, edge >> m), std::max(1u, edge >> m), 1);
    attach();
  }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return levelDesc(level, desc); }
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override {
    CheckLock("GetCubeMapSurface");
    Surface* s = nullptr;
    HRESULT  r = subOf("IDirect3DCubeTexture9_GetCubeMapSurface", face, level, &s);
    if (surface) *surface = s;
    return r;
  }
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return lockRect("IDirect3DCubeTexture9_LockRect", face, level, locked, rect, flags);
  }
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override {
    return unlock("IDirect3DCubeTexture9_UnlockRect", face, level);
  }
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT*) override {
    CheckLock("AddDirtyRect");
    // The face comes in as an enum and could hold any value. A bad one is logged as failed and
    // leaves no mark.
    HRESULT r = face < 6 ? D3D_OK : D3DERR_INVALIDCALL;
    if (r == D3D_OK) marks_++;
    Note("IDirect3DCubeTexture9_AddDirtyRect", N(face), r);
    return r;
  }
};

class VolumeTexture final : public Texture<IDirect3DVolumeTexture9, Volume> {
 public:
  VolumeTexture(IDirect3DDevice9* device, UINT w, UINT h, UINT d, UINT levels, DWORD usage, const FormatInfo& f,
                D3DPOOL pool)
      : Texture(device, pool, usage, levels, 1) {
    // The depth halves along with width and height: 16 x 16 x 4 goes on as 8 x 8 x 2, 4 x 4 x 1, 2
    // x 2 x 1 and 1 x 1 x 1.
    for (UINT m = 0; m < levels; m++)
      planes_[m] = MakePlane(f, std::max(1u, w >> m), std::max(1u, h >> m), std::max(1u, d >> m));
    attach();
  }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override {
    Plane* p = plane(0, level);
    if (!p || !desc) return D3DERR_INVALIDCALL;
    *desc = D3DVOLUME_DESC{p->format->format, D3DRTYPE_VOLUME, usage_, pool_, p->width, p->height, p->depth};
    return D3D_OK;
  }
  HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override {
    CheckLock("GetVolumeLevel");
    Volume* v = nullptr;
    HRESULT r = subOf("IDirect3DVolumeTexture9_GetVolumeLevel", 0, level, &v);
    if (volume) *volume = v;
    return r;
  }
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override {
    CheckLock("LockBox");
    HRESULT r = D3D_OK;
    Plane*  p = plane(0, level);
    if (!p || !locked) r = D3DERR_INVALIDCALL;
    else if (!Fault("LockBox", D3DERR_INVALIDCALL, r))
      r = LockPlane(*p, lockable(), box, &locked->pBits, &locked->RowPitch, &locked->SlicePitch);
    if (r == D3D_OK && Dirtying(flags)) marks_++;
    Note("IDirect3DVolumeTexture9_LockBox", P(this) + "|" + N(level) + "|" + H(flags), r);
    return r;
  }
  HRESULT UnlockBox(UINT level) override { return unlock("IDirect3DVolumeTexture9_UnlockBox", 0, level); }
  HRESULT AddDirtyBox(const D3DBOX*) override {
    CheckLock("AddDirtyBox");
    marks_++;
    Note("IDirect3DVolumeTexture9_AddDirtyBox", P(this), 0);
    return D3D_OK;
  }
};

// The device's back buffer: a view of its memory, one per device at a time.
class BackBuffer final : public Counted<IDirect3DSurface9> {
 public:
  BackBuffer(IDirect3DDevice9* device, uint32_t* bits, UINT w, UINT h, D3DFORMAT format)
      : Counted(device, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET) {
    plane_.format = Format(format);
    plane_.width = w;
    plane_.height = h;
    // The layout is fixed at 4 bytes a pixel without padding between rows. At 640 x 480 a row
    // takes 2560 bytes and the whole buffer 1228800.
    plane_.layout = Layout{w * 4, h, w * 4, uint64_t(w) * 4 * h, uint64_t(w) * 4 * h};
    // The plane's own storage stays empty, so destroying this object does not free the pixels.
    // They must outlive every use of the surface.
    plane_.bits = reinterpret_cast<uint8_t*>(bits);
    attach();
  }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{plane_.format->format, D3DRTYPE_SURFACE, usage_, pool_, 0, 0, plane_.width, plane_.height};
    return D3D_OK;
  }
  // The back buffer cannot be locked. The refused attempt is still logged, and the output
  // structure is not written.
  HRESULT LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) override {
    Note("IDirect3DSurface9_LockRect", P(this), D3DERR_INVALIDCALL);
    return D3DERR_INVALIDCALL;
  }
  HRESULT UnlockRect() override { return D3DERR_INVALIDCALL; }
  // Gives drawing code the same view as an ordinary surface, with no multisampling and not
  // lockable.
  SurfaceFacts facts() { return SurfaceFacts{&plane_, pool_, usage_, 0, false}; }

 private:
  Plane plane_;
};
} // namespace

// --- factories and harness --------------------------------------------------------------------------
IDirect3DTexture9* NewTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                              const FormatInfo& format, D3DPOOL pool) {
  // The new object carries one reference, which passes to the caller. The same holds for the other
  // factories below.
  return new Texture2D(device, width, height, levels, usage, format, pool);
}
IDirect3DVolumeTexture9* NewVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels,
                                          DWORD usage, const FormatInfo& format, D3DPOOL pool) {
  return new VolumeTexture(device, width, height, depth, levels, usage, format, pool);
}
IDirect3DCubeTexture9* NewCubeTexture(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage,
                                      const FormatInfo& format, D3DPOOL pool) {
  return new CubeTexture(device, edge, levels, usage, format, pool);
}
IDirect3DSurface9* NewSurface(IDirect3DDevice9* device, UINT width, UINT height, const FormatInfo& format, D3DPOOL pool,
                              DWORD usage, D3DMULTISAMPLE_TYPE samples, DWORD quality, bool lockable) {
  // The plane is built first and moved into the surface, which then owns it. It has a single slice
  // and starts out zeroed.
  return new Surface(device, MakePlane(format, width, height, 1), pool, usage, samples, quality, lockable);
}
IDirect3DSurface9* NewBackBufferSurface(IDirect3DDevice9* device, uint32_t* bits, UINT width, UINT height,
                                        D3DFORMAT format) {
  return new BackBuffer(device, bits, width, height, format);
}

// Finds the concrete class behind the interface, as the two surface classes share no base with
// facts(). A null pointer fails both casts and gives default facts.
SurfaceFacts Facts(IDirect3DSurface9* surface) {
  if (auto* s = dynamic_cast<Surface*>(surface)) return s->facts();
  if (auto* b = dynamic_cast<BackBuffer*>(surface)) return b->facts();
  return SurfaceFacts{};
}

// Texture is a template with a different base for each kind, so each final class needs its own
// cast. Null or a foreign object gives 0.
int DirtyMarksOf(IDirect3DBaseTexture9* texture) {
  if (auto* t = dynamic_cast<Texture2D*>(texture)) return t->dirtyMarks();
  if (auto* t = dynamic_cast<CubeTexture*>(texture)) return t->dirtyMarks();
  if (auto* t = dynamic_cast<VolumeTexture*>(texture)) return t->dirtyMarks();
  return 0;
}
} // namespace Platform::D3D9::Internal

namespace Platform::D3D9::Harness {
int DirtyMarks(IDirect3DBaseTexture9* texture) { return Internal::DirtyMarksOf(texture); }
} // namespace Platform::D3D9::Harness
