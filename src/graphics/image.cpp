// Image: creation in every mode, the record filled from the device's
// objects, locks, memory accounting, deletion; the cache and image members.
// Section index: creation; the record; locks; deletion and memory; the
// cache; image members.
#include "graphics/image.h"

#include <cstring>
#include <utility>

#include "base/exit.h"
#include "base/global_order.h"
#include "base/integer.h"
#include "base/lang.h"
#include "base/member_desc.h"
#include "base/memory.h"
#include "base/mlt.h"
#include "graphics/display.h"
#include "graphics/image_hooks.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

// Wraps Direct3D 9 textures, surfaces and plain memory blocks in one record that owns them.
// Creation funnels into createTry(), which empties the record, works out padded sizes, has
// createDevice() make the object and lets setInfo() read back what the device really made. The
// field _data has two meanings: in a soft image it is the owned block, in other modes it is set
// just while a lock is held. The device calls that create, query, lock and release objects run
// under D.lock. Static initializers at the end register the reload handler and the image member
// kinds.
ImageHooks       GraphicsImageHooks;

// Soft images are one block of memory of at most this many bytes.
static constexpr ULong SOFT_IMAGE_BYTES = 0x80000000ull;

// Goes through create(), so a failure ends in Exit() and not in a quietly empty image.
Image::Image(Int x, Int y, Int z, IMAGE_TYPE type, IMAGE_MODE mode, Int mip_maps) {
  create(x, y, z, type, mode, mip_maps);
}

// --- creation ----------------------------------------------------------------------------------
Str ImageCreateError(Int x, Int y, Int z, Int type, Int mode) {
  // The message gives the size as requested, before any padding, the type by name and the mode as
  // its number.
  Str size = S + x + u"x" + y + u"x" + z;
  CChar* name = ImageTypeName(type);
  return MLT(S + u"Can't create texture " + size + u", type " + name + u", mode " + mode + u".", LANG_POLISH,
             S + u"Nie można utworzyć tekstury " + size + u", typ " + name + u", tryb " + mode + u".");
}

// The device's object for the mode; false when the device refuses.
Bool Image::createDevice(IMAGE_TYPE type, IMAGE_MODE mode, Int levels, UInt format) {
  (void)type;
  // The caller holds D.lock. A zero format means that the type has no device equivalent, which
  // counts as a refusal and so lets createTry() go on to its fallback type.
  if (!D3D || !format) return false;
  // The managed pool keeps a system memory copy, so these textures survive a device reset; with a
  // null reference device the scratch pool is used instead.
  const D9::D3DPOOL managed = D.nullRef() ? D9::D3DPOOL_SCRATCH : D9::D3DPOOL_MANAGED;
  const D9::D3DMULTISAMPLE_TYPE ms = D9::D3DMULTISAMPLE_NONMASKABLE;
  // Quality levels count from 0, so a setting of 4 becomes 3. The test keeps a setting of 0 from
  // wrapping round to 4294967295.
  const D9::DWORD quality = D.multiSample() ? D.multiSample() - 1u : 0u;
  const UInt w = UInt(_hwX), h = UInt(_hwY), d = UInt(_hwZ);
  // Starting from an error makes a mode without a case below report failure.
  D9::HRESULT r = D9::D3DERR_INVALIDCALL;
  switch (mode) {
    case IMAGE_TEXTURE: r = D3D->CreateTexture(w, h, UInt(levels), 0, format, managed, &_texture, null); break;
    case IMAGE_VOLUME: r = D3D->CreateVolumeTexture(w, h, d, UInt(levels), 0, format, managed, &_volume, null); break;
    case IMAGE_CUBE: r = D3D->CreateCubeTexture(w, UInt(levels), 0, format, managed, &_cube, null); break;
    // Direct3D 9 allows render targets and depth textures only in the default pool, so unlike
    // managed textures they have to be released before a device reset.
    case IMAGE_RT_TEXTURE:
      r = D3D->CreateTexture(w, h, 1, D9::D3DUSAGE_RENDERTARGET, format, D9::D3DPOOL_DEFAULT, &_texture, null);
      break;
    case IMAGE_SURF_SCRATCH: r = D3D->CreateOffscreenPlainSurface(w, h, format, D9::D3DPOOL_SCRATCH, &_surface, null); break;
    case IMAGE_SURF_SYSMEM: r = D3D->CreateOffscreenPlainSurface(w, h, format, D9::D3DPOOL_SYSTEMMEM, &_surface, null); break;
    case IMAGE_SURF_DEFAULT: r = D3D->CreateOffscreenPlainSurface(w, h, format, D9::D3DPOOL_DEFAULT, &_surface, null); break;
    // The false is the lockable flag, in keeping with lock(), which refuses this mode. In the
    // depth-stencil calls below, the argument at that place is the discard flag.
    case IMAGE_RT_MS: r = D3D->CreateRenderTarget(w, h, format, ms, quality, false, &_surface, null); break;
    case IMAGE_RT_CUBE:
      r = D3D->CreateCubeTexture(w, 1, D9::D3DUSAGE_RENDERTARGET, format, D9::D3DPOOL_DEFAULT, &_cube, null);
      break;
    case IMAGE_DS:
      r = D3D->CreateDepthStencilSurface(w, h, format, D9::D3DMULTISAMPLE_NONE, 0, false, &_surface, null);
      break;
    case IMAGE_DS_MS: r = D3D->CreateDepthStencilSurface(w, h, format, ms, quality, false, &_surface, null); break;
    case IMAGE_DS_TEXTURE:
    case IMAGE_SHADOW_MAP:
      r = D3D->CreateTexture(w, h, 1, D9::D3DUSAGE_DEPTHSTENCIL, format, D9::D3DPOOL_DEFAULT, &_texture, null);
      break;
    default: break;
  }
  return r == D9::D3D_OK;
}

// The old contents are gone whatever the outcome, because del() runs first. Each failing path
// leaves the record empty, so a caller may test the result and reuse the object.
Bool Image::createTry(Int x, Int y, Int z, IMAGE_TYPE type, IMAGE_MODE mode, Int mip_maps, Bool fallback, IMAGE_TYPE fallback_to) {
  // 1-3.
  del();
  // 0 x 0 x 0 succeeds and leaves the image empty, while 0 x 16 x 1 or a negative side fails.
  if (x < 1 || y < 1 || z < 1) return !x && !y && !z; // an empty image
  if (z > 1 && mode != IMAGE_VOLUME && mode != IMAGE_SOFT) return false;
  if (type >= IMAGE_TYPES || mode > IMAGE_SHADOW_MAP) return false;
  // Types past the end were refused above, so from here on the type is a valid index into the type
  // tables.
  if (type < 1) type = IMAGE_B8G8R8A8;
  // Sides beyond 2^30 would overflow the padded sizes; the device's limit is far below.
  if (x > (1 << 30) || y > (1 << 30) || z > (1 << 30)) return false;
  // 4-6.
  if (!D.multiSample()) {
    // With multisampling off the mode itself is changed, so the rest of the function and the
    // record see an ordinary render texture or depth surface.
    if (mode == IMAGE_RT_MS) mode = IMAGE_RT_TEXTURE;
    else if (mode == IMAGE_DS_MS) mode = IMAGE_DS;
  }
  // IMAGE_NONE switches off the second try further down.
  const IMAGE_TYPE fallback_type = fallback ? fallback_to : IMAGE_NONE;
  const Bool pvrtc = ImageTypePvrtc(type);
  Int full = pvrtc ? TotalMipMaps(Int(CeilPow2(UInt(x))), Int(CeilPow2(UInt(y))), z) : TotalMipMaps(x, y, z);
  // A count of 0 or one beyond the full chain becomes the full chain. PVRTC gets either one level
  // or all of them, so a request for 3 is raised to the full count.
  if (mip_maps < 1 || mip_maps > full || (pvrtc && mip_maps > 1)) mip_maps = full;
  // 7.
  _hwX = PaddedWidth(x, y, 0, type);
  _hwY = PaddedHeight(x, y, 0, type);
  _hwZ = z;
  // Only the hardware size is rounded up: a padded 300 x 200 becomes 512 x 256, while setInfo()
  // later records the requested 300 x 200 as the logical size.
  if ((mode == IMAGE_TEXTURE && D.texPow2()) || (mode == IMAGE_VOLUME && D.volTexPow2()) ||
      (mode == IMAGE_CUBE && D.cubeTexPow2())) {
    _hwX = Int(CeilPow2(UInt(_hwX)));
    _hwY = Int(CeilPow2(UInt(_hwY)));
    if (mode == IMAGE_VOLUME) _hwZ = Int(CeilPow2(UInt(_hwZ)));
  }
  // 10. Soft: one block, its size computed in 64 bits.
  if (mode == IMAGE_SOFT) {
    // Rows are counted in blocks, so compressed types work too. A face of 20000 bytes in 50 rows
    // gives a pitch of 400, and 3 slices of it take 60000 bytes.
    ULong rows = ULong(ImageBlocksY(_hwX, _hwY, 0, type)), pitch2 = ImageFaceSize(_hwX, _hwY, 0, type),
          pitch = rows ? pitch2 / rows : 0, bytes = pitch2 * ULong(_hwZ);
    // The second test catches a product that wrapped: 2^30 x 2^30 pixels of 4 bytes in 4 slices
    // make 2^64, which becomes 0 and passes the first test, but the face alone is 2^62 bytes. It
    // also ensures that _pitch2 fits its 32 bits.
    if (bytes > SOFT_IMAGE_BYTES || pitch2 > 0xFFFFFFFFull) {
      // The padded sizes are already in the record and must not outlive the failure.
      zero();
      return false;
    }
    // There is no device object to query, so setInfo() keeps the padded sizes set above and takes
    // the hardware type from the requested one.
    setInfo(x, y, z, type, IMAGE_SOFT);
    // Filled once for the image's whole life, since lock() returns at once for soft images and
    // never sets these fields.
    _lx = _x;
    _ly = _y;
    _lz = _z;
    _mipMaps = 1;
    _pitch = UInt(pitch);
    _pitch2 = UInt(pitch2);
    _data = static_cast<Byte*>(AllocZero(UIntPtr(bytes)));
    return true;
  }
  // 8. The device's object, with one more try in the fallback type where the mode has one.
  const Int max = D.maxTexSize();
  if (_hwX > max || _hwY > max || (mode == IMAGE_VOLUME && _hwZ > max)) {
    zero();
    return false;
  }
  Bool ok;
  {
    CritSectLock guard(D.lock);
    ok = createDevice(type, mode, mip_maps, ImageTypeFormat(type));
    const Bool retry = mode == IMAGE_TEXTURE || mode == IMAGE_VOLUME || mode == IMAGE_CUBE ||
                       mode == IMAGE_SURF_SCRATCH || mode == IMAGE_SURF_SYSMEM || mode == IMAGE_SURF_DEFAULT;
    // After a successful retry _type still holds the requested type, and _hwType, read back from
    // the device, tells the format of the pixels.
    if (!ok && fallback_type && retry) ok = createDevice(fallback_type, mode, mip_maps, ImageTypeFormat(fallback_type));
  }
  if (!ok) {
    del();
    return false;
  }
  // 9.
  setInfo(x, y, mode == IMAGE_VOLUME ? z : 1, type, mode);
  // A new render target has undefined contents. The test reads _mode because setInfo() may have
  // replaced a multisampled mode by the plain one.
  if (_mode == IMAGE_RT_TEXTURE || _mode == IMAGE_RT_MS) clearHw(Vec4(0, 0, 0, 0));
  return true;
}

Image& Image::create(Int x, Int y, Int z, IMAGE_TYPE type, IMAGE_MODE mode, Int mip_maps, Bool fallback) {
  if (!createTry(x, y, z, type, mode, mip_maps, fallback)) Exit(ImageCreateError(x, y, z, type, mode));
  return *this;
}
Bool Image::create2DTry(Int x, Int y, IMAGE_TYPE type, Int mip_maps, Bool fallback) {
  return createTry(x, y, 1, type, IMAGE_TEXTURE, mip_maps, fallback);
}
Image& Image::create2D(Int x, Int y, IMAGE_TYPE type, Int mip_maps, Bool fallback) {
  return create(x, y, 1, type, IMAGE_TEXTURE, mip_maps, fallback);
}
Bool Image::create3DTry(Int x, Int y, Int z, IMAGE_TYPE type, Int mip_maps, Bool fallback) {
  return createTry(x, y, z, type, IMAGE_VOLUME, mip_maps, fallback);
}
Image& Image::create3D(Int x, Int y, Int z, IMAGE_TYPE type, Int mip_maps, Bool fallback) {
  return create(x, y, z, type, IMAGE_VOLUME, mip_maps, fallback);
}
// The six faces are not depth, so z stays 1; one size serves both sides because cube faces are
// square.
Bool Image::createCubeTry(Int size, IMAGE_TYPE type, Int mip_maps, Bool fallback) {
  return createTry(size, size, 1, type, IMAGE_CUBE, mip_maps, fallback);
}
Image& Image::createCube(Int size, IMAGE_TYPE type, Int mip_maps, Bool fallback) {
  return create(size, size, 1, type, IMAGE_CUBE, mip_maps, fallback);
}
// Soft images hold a single level and involve no device format, so neither a level count nor a
// fallback applies.
Bool Image::createSoftTry(Int x, Int y, Int z, IMAGE_TYPE type) { return createTry(x, y, z, type, IMAGE_SOFT, 1, false); }
Image& Image::createSoft(Int x, Int y, Int z, IMAGE_TYPE type) { return create(x, y, z, type, IMAGE_SOFT, 1, false); }

// --- the record --------------------------------------------------------------------------------
void Image::setInfo(Int x, Int y, Int z, Int type, IMAGE_MODE mode) {
  CritSectLock guard(D.lock); // device calls, even queries, only under the display lock
  // 1-2.
  if (_texture && !_surface) _texture->GetSurfaceLevel(0, &_surface);
  D9::D3DSURFACE_DESC desc{};
  Bool                surface_desc = false;
  if (_surface) surface_desc = _surface->GetDesc(&desc) == D9::D3D_OK;
  else if (_texture) surface_desc = _texture->GetLevelDesc(0, &desc) == D9::D3D_OK;
  else if (_cube) surface_desc = _cube->GetLevelDesc(0, &desc) == D9::D3D_OK;
  // The device's answer replaces the computed sizes, as it decides the real size and format.
  if (surface_desc) {
    _hwX = Int(desc.Width);
    _hwY = Int(desc.Height);
    _hwZ = 1;
    _hwType = ImageTypeFromFormat(desc.Format);
    // A surface that came out without multisampling is recorded under the plain mode, whatever was
    // asked for.
    if ((_surface || _texture) && desc.MultiSampleType == D9::D3DMULTISAMPLE_NONE) {
      if (mode == IMAGE_RT_MS) mode = IMAGE_RT_TEXTURE;
      else if (mode == IMAGE_DS_MS) mode = IMAGE_DS;
    }
  } else if (_volume) {
    D9::D3DVOLUME_DESC vd{};
    if (_volume->GetLevelDesc(0, &vd) == D9::D3D_OK) {
      _hwX = Int(vd.Width);
      _hwY = Int(vd.Height);
      _hwZ = Int(vd.Depth);
      _hwType = ImageTypeFromFormat(vd.Format);
      if (mode == IMAGE_RT_MS) mode = IMAGE_RT_TEXTURE;
      else if (mode == IMAGE_DS_MS) mode = IMAGE_DS;
    }
  }
  // 3.
  _baseTexture = _texture ? static_cast<BaseTexture*>(_texture)
                 : _cube  ? static_cast<BaseTexture*>(_cube)
                          : static_cast<BaseTexture*>(_volume);
  if (_baseTexture) _mipMaps = Byte(_baseTexture->GetLevelCount());
  // 4.
  if (_hwType <= 0) _hwType = IMAGE_TYPE(type > 0 && type < IMAGE_TYPES ? type : 0);
  // Plain surfaces and soft images have no level count to query, so the 0 left by zero() becomes
  // 1.
  if (!_mipMaps) _mipMaps = 1;
  // Sides below 1 take the hardware size; others are kept as given, even where the hardware size
  // is larger.
  _x = x < 1 ? _hwX : x;
  _y = y < 1 ? _hwY : y;
  _z = z < 1 ? _hwZ : z;
  _type = type < 1 || type >= IMAGE_TYPES ? _hwType : IMAGE_TYPE(type);
  _mode = mode;
  // Follows the hardware type, because that is the layout of the bytes a lock returns.
  _bytePP = ImageTI[_hwType].bytePP;
}

Image& Image::setLogicalSize(Int x, Int y, Int z) {
  // Changes only what counts as used; nothing is reallocated. On a 512 x 256 image a request for
  // 600 x 0 is clamped to 512 x 1. Images with several levels are left as they are.
  if (is() && _mipMaps == 1) {
    _x = Mid(x, 1, _hwX);
    _y = Mid(y, 1, _hwY);
    _z = Mid(z, 1, _hwZ);
    if (_mode == IMAGE_SOFT) { // a soft image's level is its whole size
      _lx = _x;
      _ly = _y;
      _lz = _z;
    }
  }
  return *this;
}

void Swap(Image& a, Image& b) {
  // Ownership changes hands without touching reference counts, and a lock in progress moves along
  // with its image. A field added to Image must be added here too, or it would stay behind with
  // the wrong object.
  std::swap(a._mipMaps, b._mipMaps);
  std::swap(a._lMipMap, b._lMipMap);
  std::swap(a._lockFace, b._lockFace);
  std::swap(a._lockMode, b._lockMode);
  std::swap(a._superSample, b._superSample);
  std::swap(a._bytePP, b._bytePP);
  std::swap(a._x, b._x);
  std::swap(a._y, b._y);
  std::swap(a._z, b._z);
  std::swap(a._lx, b._lx);
  std::swap(a._ly, b._ly);
  std::swap(a._lz, b._lz);
  std::swap(a._hwX, b._hwX);
  std::swap(a._hwY, b._hwY);
  std::swap(a._hwZ, b._hwZ);
  std::swap(a._pitch, b._pitch);
  std::swap(a._pitch2, b._pitch2);
  std::swap(a._data, b._data);
  std::swap(a._surface, b._surface);
  std::swap(a._baseTexture, b._baseTexture);
  std::swap(a._texture, b._texture);
  std::swap(a._volume, b._volume);
  std::swap(a._cube, b._cube);
  std::swap(a._type, b._type);
  std::swap(a._hwType, b._hwType);
  std::swap(a._mode, b._mode);
}

// --- locks -------------------------------------------------------------------------------------
Bool Image::lock(LOCK_MODE lock_mode, Int mip_map, DIR_ENUM face) {
  switch (_mode) {
    // The block is permanently accessible, so soft locks may nest, and the level and face
    // arguments are ignored.
    case IMAGE_SOFT: return true;
    case IMAGE_TEXTURE:
    case IMAGE_VOLUME:
    case IMAGE_CUBE:
    case IMAGE_SURF_SCRATCH:
    case IMAGE_SURF_SYSMEM:
    case IMAGE_SURF_DEFAULT: break;
    default: return false;
  }
  // One lock at a time: a non-null _data means that the previous one has not been undone.
  if (_data || mip_map < 0 || mip_map >= _mipMaps) return false;
  // Relies on the enum order: of the modes that pass the switch, the three surface modes must come
  // after texture, volume and cube.
  const Bool  plain = _mode >= IMAGE_SURF_SCRATCH;
  // A read-only lock does not mark the texture as changed, so Direct3D need not upload it again.
  const D9::DWORD flags = lock_mode == LOCK_READ ? D9::D3DLOCK_READONLY : 0;
  UInt        pitch = 0, pitch2 = 0;
  Byte*       data = null;
  {
    CritSectLock guard(D.lock);
    DrawHeldNow(); // a draw held back reads the texture as it is now
    if (_mode == IMAGE_VOLUME) {
      D9::D3DLOCKED_BOX box{};
      if (!_volume || _volume->LockBox(UInt(mip_map), &box, null, flags) != D9::D3D_OK) return false;
      data = static_cast<Byte*>(box.pBits);
      pitch = UInt(box.RowPitch);
      pitch2 = UInt(box.SlicePitch);
    } else {
      D9::D3DLOCKED_RECT rect{};
      D9::HRESULT r = D9::D3DERR_INVALIDCALL;
      if (_mode == IMAGE_CUBE) {
        // The unsigned comparison also turns away negative faces.
        if (_cube && UInt(face) < 6) r = _cube->LockRect(D9::D3DCUBEMAP_FACES(face), UInt(mip_map), &rect, null, flags);
      } else if (plain) {
        if (_surface) r = _surface->LockRect(&rect, null, flags);
      } else if (_texture) r = _texture->LockRect(UInt(mip_map), &rect, null, flags);
      if (r != D9::D3D_OK) return false;
      data = static_cast<Byte*>(rect.pBits);
      pitch = UInt(rect.Pitch);
      // Direct3D gives no slice pitch for a flat lock, so it is derived: 16 block rows with a
      // pitch of 128 make 2048 bytes.
      pitch2 = UInt(ImageBlocksY(_hwX, _hwY, mip_map, _hwType)) * pitch;
    }
  }
  // The record is written only after the device lock succeeded, so a failed call changes nothing.
  // Sides halve per level and stop at 1: a 300 x 200 texture gives 37 x 25 at level 3 and 1 x 1 at
  // level 8.
  _lx = plain ? _x : (_x >> mip_map) > 1 ? _x >> mip_map : 1;
  _ly = plain ? _y : (_y >> mip_map) > 1 ? _y >> mip_map : 1;
  _lz = _mode == IMAGE_VOLUME ? ((_z >> mip_map) > 1 ? _z >> mip_map : 1) : 1;
  _lMipMap = Byte(mip_map);
  _lockFace = _mode == IMAGE_CUBE ? Byte(face) : 0;
  _lockMode = Byte(lock_mode);
  _pitch = pitch;
  _pitch2 = pitch2;
  _data = data;
  return true;
}

Image& Image::unlock() {
  // For a soft image _data is the image itself; clearing it here would lose the block before del()
  // can free it.
  if (!_data || _mode == IMAGE_SOFT) return *this;
  switch (_mode) {
    case IMAGE_TEXTURE:
    case IMAGE_VOLUME:
    case IMAGE_CUBE:
    case IMAGE_SURF_SCRATCH:
    case IMAGE_SURF_SYSMEM:
    case IMAGE_SURF_DEFAULT: break;
    default: return *this;
  }
  {
    CritSectLock guard(D.lock);
    // Without a created device the call is skipped, but the lock fields below are still reset.
    if (D.created()) {
      switch (_mode) {
        case IMAGE_TEXTURE: _texture->UnlockRect(_lMipMap); break;
        case IMAGE_VOLUME: _volume->UnlockBox(_lMipMap); break;
        case IMAGE_CUBE: _cube->UnlockRect(D9::D3DCUBEMAP_FACES(_lockFace), _lMipMap); break;
        default: _surface->UnlockRect(); break;
      }
    }
  }
  _data = null;
  _pitch = _pitch2 = 0;
  // Reset only now, since the unlock calls above need the level and face that lock() stored.
  _lockMode = _lockFace = _lMipMap = 0;
  _lx = _ly = _lz = 0;
  return *this;
}

// --- deletion and memory -----------------------------------------------------------------------
void Image::zero() {
  // Forgets the pointers without releasing them, so whatever the record owned must be gone or
  // handed over first. Ending in IMAGE_TEXTURE mode also keeps a later del() out of the branch
  // that frees a memory block.
  _mipMaps = _lMipMap = _lockFace = _lockMode = _superSample = _bytePP = 0;
  _x = _y = _z = _lx = _ly = _lz = _hwX = _hwY = _hwZ = 0;
  _pitch = _pitch2 = 0;
  _data = null;
  _surface = null;
  _baseTexture = null;
  _texture = null;
  _volume = null;
  _cube = null;
  _type = _hwType = IMAGE_NONE;
  _mode = IMAGE_TEXTURE;
}

Image& Image::del() {
  // A device object must be unlocked before its release. For a soft image this does nothing, so
  // _data still points to the block freed below.
  unlock();
  if (_mode == IMAGE_SOFT) {
    Ptr block = _data;
    Free(block);
  } else if (D.created()) {
    // Done while the record is still intact, so that shader state does not keep a pointer to an
    // image about to be emptied. The hook may be unset.
    if (is() && GraphicsImageHooks.forgetShaderImage) GraphicsImageHooks.forgetShaderImage(this);
    // The display lock only guards releasing device objects: an image without
    // any (a fresh one, one moved from) never waits for it, so clearing one
    // under another lock cannot deadlock against a thread drawing.
    if (_surface || _texture || _cube || _volume) {
      CritSectLock guard(D.lock);
      DrawHeldNow(); // before the texture a held draw reads goes
      // Asked again because the device may have gone while this thread waited for the lock.
      if (D.created()) {
        // For a texture this is the extra level 0 reference taken in setInfo(). _baseTexture is
        // only an alias of one of the others and must not be released as well.
        if (_surface) _surface->Release();
        if (_texture) _texture->Release();
        if (_cube) _cube->Release();
        if (_volume) _volume->Release();
      }
    }
  }
  zero();
  return *this;
}

Int Image::memUsage() const {
  ULong bytes = 0;
  // Adds up the whole mip chain in hardware sizes and type, so padding is included.
  auto  levels = [this](Int faces) {
    ULong sum = 0;
    for (Int m = 0; m < _mipMaps; m++) sum += ImageFaceSize(_hwX, _hwY, m, _hwType) * ULong(faces);
    return sum;
  };
  switch (_mode) {
    case IMAGE_TEXTURE:
    case IMAGE_SURF_SCRATCH:
    case IMAGE_SURF_SYSMEM:
    case IMAGE_SURF_DEFAULT: bytes = levels(1); break;
    case IMAGE_VOLUME:
      // Depth halves along with the sides: 8 slices become 4, 2, 1 and then stay at 1.
      for (Int m = 0; m < _mipMaps; m++)
        bytes += ImageFaceSize(_hwX, _hwY, m, _hwType) * ULong((_hwZ >> m) > 1 ? _hwZ >> m : 1);
      break;
    case IMAGE_CUBE: bytes = levels(6); break;
    case IMAGE_SOFT: bytes = ULong(_pitch2) * ULong(_hwZ); break;
    case IMAGE_RT_CUBE: bytes = ImageFaceSize(_hwX, _hwY, 0, _hwType) * 6; break;
    // Targets count as one level with one sample per pixel, even when multisampled.
    case IMAGE_RT_TEXTURE:
    case IMAGE_RT_MS:
    case IMAGE_DS:
    case IMAGE_DS_MS:
    case IMAGE_DS_TEXTURE:
    case IMAGE_SHADOW_MAP: bytes = ImageFaceSize(_hwX, _hwY, 0, _hwType); break;
  }
  // The sum is kept in 64 bits and capped, so 3 GB reports 2147483647 and not a negative number.
  return bytes > 0x7FFFFFFFull ? 0x7FFFFFFF : Int(bytes);
}

// --- the cache ---------------------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::IMAGES) Cache<Image> _Images(64);
// The constant exists only so that its initializer registers the handler at program start.
[[maybe_unused]] static const Bool ImageReloadRegistered = SetReloadHandler("gfx", ReloadCounted<Image, _Images>);
ImageCache   Images;

// --- image members -----------------------------------------------------------------------------
MemberDesc& MemberDesc::set(Image& m, CPtr r) { return setMember(DATA_IMAGE, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(Image*& m, CPtr r) { return setMember(DATA_IMAGE_PTR, &m, Int(sizeof(m)), r); }
MemberDesc& MemberDesc::set(ImagePtr& m, CPtr r) { return setMember(DATA_IMAGEPTR, &m, Int(sizeof(m)), r); }

namespace {
// Members are read by bytes: a description may name any offset.
Image* ImagePointer(CPtr p) {
  Image* image;
  std::memcpy(&image, p, sizeof(image));
  return image;
}
Image* CachedImage(CPtr p) { return (*static_cast<const ImagePtr*>(p))(); }

Bool RegisterImageMembers() {
  // An inline image gets no text form, unlike the two pointer kinds below, which are written as
  // cache names.
  MemberKind inline_image;
  inline_image.asImage = [](CPtr p) { return const_cast<Image*>(static_cast<const Image*>(p)); };
  SetMemberKind(DATA_IMAGE, inline_image);

  MemberKind pointer;
  pointer.size = Int(sizeof(Image*));
  pointer.asText = [](CPtr p) -> Str { return _Images.name(ImagePointer(p)); };
  // Looks the name up in the cache and stores the bare pointer, bypassing ImagePtr and its
  // counting.
  pointer.fromText = [](Ptr p, const Str& text) {
    Image* image = _Images.find(text);
    std::memcpy(p, &image, sizeof(image));
  };
  pointer.asImage = ImagePointer;
  SetMemberKind(DATA_IMAGE_PTR, pointer);

  MemberKind counted;
  counted.size = Int(sizeof(ImagePtr));
  counted.asText = [](CPtr p) -> Str { return _Images.name(CachedImage(p)); };
  // Goes through the ImagePtr itself, so the member's reference is managed by its own get().
  counted.fromText = [](Ptr p, const Str& text) { static_cast<ImagePtr*>(p)->get(text); };
  counted.asImage = CachedImage;
  SetMemberKind(DATA_IMAGEPTR, counted);
  return true;
}
[[maybe_unused]] const Bool ImageMembersRegistered = RegisterImageMembers();
} // namespace
} // namespace MV
