// Image: the record of a picture, its resource cache _Images, the counted
// pointer ImagePtr and the accessor Images.
#pragma once
#include "base/cache.h"
#include "graphics/lock_mode.h"

namespace MV {
enum DIR_ENUM : Int; // math/matrix3.h

// The pixel formats, by their byte order in memory (lowest address first);
// the rest of the table of types arrives with the image types.
enum IMAGE_TYPE : Byte {
  IMAGE_NONE     = 0,
  IMAGE_B8G8R8A8 = 1, // the device's A8R8G8B8
};

// Kinds of storage.
enum IMAGE_MODE : Byte {
  IMAGE_TEXTURE      = 0,
  IMAGE_VOLUME       = 1,
  IMAGE_CUBE         = 2,
  IMAGE_SOFT         = 3, // memory only: always counts as locked
  IMAGE_RT_TEXTURE   = 4,
  IMAGE_SURF_SCRATCH = 5,
  IMAGE_SURF_SYSMEM  = 6,
  IMAGE_SURF_DEFAULT = 7,
  IMAGE_RT_MS        = 8,
  IMAGE_RT_CUBE      = 9,
  IMAGE_DS           = 10,
  IMAGE_DS_MS        = 11,
  IMAGE_DS_TEXTURE   = 12,
  IMAGE_SHADOW_MAP   = 13,
};

struct Image {
  Image() = default;
  ~Image() { del(); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Loads an image file into this record, replacing what it held; false on failure.
  Bool load(const Str& name);

  // A soft image: one block of memory, one mip level. So far of type
  // B8G8R8A8 only (false for other types). 0 x 0 x 0 succeeds with an empty
  // image; any other size below 1 fails. The image is deleted first.
  Bool   createSoftTry(Int x, Int y, Int z, IMAGE_TYPE type);
  Image& createSoft(Int x, Int y, Int z, IMAGE_TYPE type); // "Can't create texture ..." on failure
  // A soft image is always locked: true without changing the lock state.
  Bool   lock(LOCK_MODE lock_mode = LOCK_READ_WRITE, Int mip_map = 0, Int face = 0);
  Image& unlock();
  Image& del(); // frees the memory and empties the record

  Bool       is() const { return _type != IMAGE_NONE; }
  IMAGE_TYPE type() const { return _type; }
  IMAGE_TYPE hwType() const { return _hwType; }
  IMAGE_MODE mode() const { return _mode; }
  Byte       mipMaps() const { return _mipMaps; }
  Byte       bytePP() const { return _bytePP; }
  Int        x() const { return _x; }
  Int        y() const { return _y; }
  Int        z() const { return _z; }
  Int        lx() const { return _lx; }
  Int        ly() const { return _ly; }
  Int        lz() const { return _lz; }
  UInt       pitch() const { return _pitch; }
  UInt       pitch2() const { return _pitch2; }
  Byte*      data() const { return _data; }

 private:
  Byte       _mipMaps = 0, _lMipMap = 0, _lockFace = 0, _lockMode = 0, _bytePP = 0;
  Int        _x = 0, _y = 0, _z = 0, _lx = 0, _ly = 0, _lz = 0, _hwX = 0, _hwY = 0, _hwZ = 0;
  UInt       _pitch = 0, _pitch2 = 0;
  Byte*      _data = null;
  IMAGE_TYPE _type = IMAGE_NONE, _hwType = IMAGE_NONE;
  IMAGE_MODE _mode = IMAGE_TEXTURE;
};

extern Cache<Image> _Images;
typedef CachePtr<Image, _Images> ImagePtr;

struct ImageCache : CountedCache<Image, _Images> {
  // The image itself from an uncounted require: the image becomes permanent.
  Image* operator()(CChar* file, CChar* path = null) const { return _Images.require(file, path); }
};
extern ImageCache Images;
} // namespace MV
