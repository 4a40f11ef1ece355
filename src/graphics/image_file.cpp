// The engine image file: tag "GFX\0", a header, then every level of every
// face (and slice) as stored, rows padded only as the pixel type needs.
// Written as version 3; read in versions 0 to 3. The reader trusts nothing
// of the header: sizes are capped and the data the header announces must
// be there before anything is made.
// Section index: old versions; writing; reading; by name.
#include "base/cache_loader.h"
#include "base/exit.h"
#include "base/integer.h"
#include "base/lang.h"
#include "base/mlt.h"
#include "file/file.h"
#include "graphics/image_codec.h"
#include "graphics/image_edit.h"
#include "graphics/image_read_lock.h"

namespace MV {
namespace {
// Stores an image as a tag, a version, a header and raw rows, and rebuilds it from them. Saving by
// name opens a file, puts the tag and lets saveData write the rest; loading mirrors this, with
// loadData translating the header through ReadHeader, checking it, creating the image and filling
// it level by level, face by face. The file position is the state both sides share: no sizes are
// stored per level, so reader and writer must derive the same row sizes and counts. Where the
// stored type differs from the hardware type, each level passes through a temporary software
// image.
constexpr UInt  GFX_TAG = 0x00584647; // "GFX\0"
constexpr UInt  GFX_VERSION = 3;
// With each side at most 2^14, x * y * z is at most 2^42, so the 64-bit size products in loadData
// can't wrap.
constexpr Int   GFX_MAX_SIDE = 16384;
constexpr ULong GFX_MAX_BYTES = 0x80000000ull; // of pixel data
// An old type without counterpart has no texels in the file: the image made
// for it is limited too, so that a few header bytes can't ask for gigabytes.
constexpr ULong GFX_MAX_UNREAD_BYTES = 0x4000000ull;

// --- old versions --------------------------------------------------------------------------------
// Type numbers of versions 0 to 2; 0 where nothing corresponds.
IMAGE_TYPE OldType(Int old) {
  // Several old numbers may share one type, as 1 and 2 do. An unknown number gives IMAGE_NONE,
  // which loadData accepts from old versions only and turns into a zeroed image.
  switch (old) {
    case 1:
    case 2: return IMAGE_B8G8R8A8;
    case 3: return IMAGE_R8G8B8;
    case 7:
    case 8: return IMAGE_A8;
    case 9: return IMAGE_L8;
    case 10:
    case 16: return IMAGE_I16;
    case 12: return IMAGE_L8A8;
    case 13: return IMAGE_DXT3;
    case 14: return IMAGE_DXT5;
    case 15: return IMAGE_I8;
    case 17: return IMAGE_I24;
    case 18: return IMAGE_I32;
    case 19: return IMAGE_F16;
    case 20: return IMAGE_F32;
    case 21: return IMAGE_F16_2;
    case 22: return IMAGE_F32_2;
    case 23: return IMAGE_F16_3;
    case 24: return IMAGE_F32_3;
    case 25: return IMAGE_F16_4;
    case 26: return IMAGE_F32_4;
    default: return IMAGE_NONE;
  }
}

// Row size and row count of level m as a version stores them, in 64 bits.
struct Rows {
  ULong pitch, count;
};
Rows FileRows(UInt version, Int x, Int y, Int m, IMAGE_TYPE type) {
  if (version >= 2) return Rows{ImagePitch(x, y, m, type), ULong(ImageBlocksY(x, y, m, type))};
  const ULong lx = ULong((x >> m) > 1 ? x >> m : 1), ly = ULong((y >> m) > 1 ? y >> m : 1), bits = ImageTI[type].bitPP;
  // One row of blocks covers 4 pixel rows, hence 4 * lx pixels, and at least the 16 of a single
  // block. At 8 bits per pixel, a level 8 wide has rows of 8 * 32 / 8 = 32 bytes, and one 2 wide
  // still has 16.
  if (ImageTypeCompressed(type)) return Rows{bits * (4 * lx > 16 ? 4 * lx : 16) / 8, (ly + 3) / 4};
  return Rows{bits * lx / 8, ly};
}

// Halves per level but never drops below 1: a size of 5 gives 5, 2, 1, 1.
Int  LevelSize(Int size, Int m) { return (size >> m) > 1 ? size >> m : 1; }
Int  Faces(IMAGE_MODE mode) { return mode == IMAGE_CUBE ? 6 : 1; }
// Slices of level m as the file holds them.
Int  FileSlices(IMAGE_MODE mode, Int z, Int m) { return mode == IMAGE_VOLUME ? LevelSize(z, m) : mode == IMAGE_SOFT ? z : 1; }

// The header of any version, translated.
struct Header {
  Int        x = 0, y = 0, z = 0, mipMaps = 0;
  // Kept as plain integers because they come straight from file bytes; loadData casts them to the
  // enums only after its range checks.
  Int        type = 0, mode = 0;
  Bool       oldType = false; // of versions 0 to 2
};
Header ReadHeader(File& f, UInt version) {
  Header h;
  if (version == 3) {
    h.x = f.getInt(), h.y = f.getInt(), h.z = f.getInt();
    h.type = f.getByte(), h.mode = f.getByte(), h.mipMaps = f.getByte();
  } else if (version >= 1) {
    // Read only to move past it, as is the byte after the sizes.
    f.getByte();
    h.x = f.getInt(), h.y = f.getInt(), h.z = f.getInt();
    f.getByte();
    h.type = OldType(f.getByte()), h.mode = f.getByte(), h.mipMaps = f.getByte();
    h.oldType = true;
    // Old cubes may carry their 6 faces as depth. Later code counts faces by mode and refuses a
    // cube with z above 1.
    if (h.mode == IMAGE_CUBE && h.z == 6) h.z = 1;
  } else {
    f.getByte();
    h.x = f.getInt(), h.y = f.getInt(), h.z = 1;
    f.getByte();
    // Here the level count comes before the mode, the reverse of the later versions, so the order
    // of these reads matters.
    h.type = OldType(f.getByte()), h.mipMaps = f.getByte(), h.mode = f.getByte();
    if (h.mode == 1) h.mode = IMAGE_SOFT;
    h.oldType = true;
  }
  return h;
}

// The levels createTry makes of a count asked for.
Int Levels(const Header& h) {
  if (h.mode == IMAGE_SOFT) return 1;
  const Bool pvrtc = ImageTypePvrtc(h.type);
  const Int  full = pvrtc ? TotalMipMaps(Int(CeilPow2(UInt(h.x))), Int(CeilPow2(UInt(h.y))), h.z) : TotalMipMaps(h.x, h.y, h.z);
  // A count of 0 or one above the full chain means the full chain, and so does any PVRTC count
  // above 1. loadData sums the announced bytes over this result.
  return h.mipMaps < 1 || h.mipMaps > full || (pvrtc && h.mipMaps > 1) ? full : h.mipMaps;
}
} // namespace

// --- writing -------------------------------------------------------------------------------------
Bool Image::saveData(File& f) const {
  // 1-3.
  if (_mode != IMAGE_TEXTURE && _mode != IMAGE_VOLUME && _mode != IMAGE_CUBE && _mode != IMAGE_SOFT) return false;
  // Without a PVRTC compressor the levels can't be converted back to that type, so the hardware
  // type is written, both in the header and as data.
  const IMAGE_TYPE stored = ImageTypePvrtc(_type) && !CompressPVRTCFunc ? _hwType : _type;
  f.cmpUIntV(GFX_VERSION);
  f.putInt(_x).putInt(_y).putInt(_z);
  f.putByte(stored).putByte(_mode).putByte(_mipMaps);
  // 4-5.
  for (Int m = 0; m < _mipMaps; m++)
    for (Int face = 0; face < Faces(_mode); face++) {
      Image        temp;
      const Image* s = this;
      // Matching types are copied from the locked level itself; otherwise the level is extracted
      // into temp, converted to the stored type.
      if (stored == _hwType) {
        if (!LockRead(*this, m, face)) return false;
      } else {
        if (!extractMipMap(temp, stored, IMAGE_SOFT, m, DIR_ENUM(face)) || !LockRead(temp, 0, 0)) return false;
        s = &temp;
      }
      // The row size the reader will compute. Memory rows may be longer or shorter: with P = 16
      // and a memory pitch of 64, 16 bytes are written; with a pitch of 12, 12 bytes and 4 of
      // filler.
      const UInt P = ImagePitch(_x, _y, m, stored);
      const Int  R = ImageBlocksY(_x, _y, m, stored);
      const Int  src_rows = ImageBlocksY(s->x(), s->y(), s->lMipMap(), s->hwType());
      const Int  rows = R < src_rows ? R : src_rows;
      const UInt n = P < s->pitch() ? P : s->pitch();
      for (Int z = 0; z < s->lz(); z++) {
        for (Int row = 0; row < rows; row++) {
          f.put(s->data() + ULong(z) * s->pitch2() + ULong(row) * s->pitch(), Int(n));
          if (P > n) f.put(null, Int(P - n));
        }
        // Rows the source lacks are still written, or everything after them would be read from the
        // wrong position.
        for (Int row = rows; row < R; row++) f.put(null, Int(P));
      }
      const_cast<Image*>(s)->unlock();
    }
  // 6.
  return f.writeOK();
}

Bool Image::save(File& f) const {
  // Tested here as well as in saveData, so that a refused mode doesn't leave a lone tag in the
  // file.
  if (_mode != IMAGE_TEXTURE && _mode != IMAGE_VOLUME && _mode != IMAGE_CUBE && _mode != IMAGE_SOFT) return false;
  f.putUInt(GFX_TAG);
  return saveData(f);
}

// --- reading -------------------------------------------------------------------------------------
Bool Image::loadData(File& f, Bool fallback, IMAGE_TYPE fallback_type) {
  // 1.
  del();
  UInt version = 0;
  if (f.left() < 1) return false;
  f.decUIntV(version);
  if (version > GFX_VERSION) return false;
  // 2. The header, checked before anything is made.
  if (f.left() < (version == 3 ? 15 : version >= 1 ? 17 : 13)) return false;
  const Header h = ReadHeader(f, version);
  // Three zero sizes are a valid empty image; the image has already been emptied, so this is
  // success.
  if (!h.x && !h.y && !h.z) return true; // an empty image
  if (h.x <= 0 || h.y <= 0 || h.z <= 0 || h.x > GFX_MAX_SIDE || h.y > GFX_MAX_SIDE || h.z > GFX_MAX_SIDE) return false;
  if (h.type >= IMAGE_TYPES || h.mode > IMAGE_SOFT || (h.type == IMAGE_NONE && !h.oldType)) return false;
  if (h.z > 1 && h.mode != IMAGE_VOLUME && h.mode != IMAGE_SOFT) return false;
  const IMAGE_TYPE type = IMAGE_TYPE(h.type);
  const IMAGE_MODE mode = IMAGE_MODE(h.mode);
  const Int        levels = Levels(h);
  ULong            announced = 0;
  for (Int m = 0; m < levels; m++) {
    const Rows r = FileRows(version, h.x, h.y, m, type);
    announced += r.pitch * r.count * ULong(FileSlices(mode, h.z, m)) * ULong(Faces(mode));
  }
  // Tested before createTry, so a short file with a large header costs no allocation.
  if (announced > GFX_MAX_BYTES || I64(announced) > f.left()) return false;
  // Counted at 4 bytes per texel: 4096 x 4096 x 1 is exactly the limit and passes, while a cube of
  // that size fails.
  if (type == IMAGE_NONE &&
      ULong(h.x) * ULong(h.y) * ULong(h.z) * 4 * ULong(mode == IMAGE_CUBE ? 6 : 1) > GFX_MAX_UNREAD_BYTES)
    return false;
  // 3.
  if (!createTry(h.x, h.y, h.z, type, mode, levels, fallback, fallback_type)) return false;
  if (type == IMAGE_NONE) { // an old type without counterpart: kept, its texels zeroed
    clear();
    return true;
  }
  // 4-7.
  const Bool swap_rb = version <= 2 && mode == IMAGE_SOFT && type == IMAGE_R8G8B8;
  for (Int m = 0; m < _mipMaps; m++)
    for (Int face = 0; face < Faces(mode); face++) {
      Image  temp;
      Image* t = this;
      // createTry may have settled on another hardware type; the level is then read into temp in
      // the file's type and converted by injectMipMap.
      if (type == _hwType) {
        // From here on, every failure empties the image, so the caller never keeps a half-filled
        // one.
        if (!lock(LOCK_WRITE, m, DIR_ENUM(face))) return del(), false;
      } else {
        if (!temp.createTry(LevelSize(h.x, m), LevelSize(h.y, m), LevelSize(h.z, m), type, IMAGE_SOFT, 1, false))
          return del(), false;
        t = &temp;
      }
      const Rows  r = FileRows(version, h.x, h.y, m, type);
      const Int   t_rows = ImageBlocksY(t->x(), t->y(), t->lMipMap(), t->hwType());
      // Copies what both sides have and skips the rest of the file's row: a 20-byte file row into
      // a 16-byte pitch reads 16 and skips 4.
      const ULong C = r.pitch < t->pitch() ? r.pitch : t->pitch(), N = r.count < ULong(t_rows) ? r.count : ULong(t_rows);
      const ULong slices = ULong(t->lz());
      // Uses the slice count of the image actually made, which the sum over the header didn't see.
      if (I64(slices * r.count * r.pitch) > f.left()) { // the data ends early
        t->unlock();
        return del(), false;
      }
      for (ULong z = 0; z < slices; z++) {
        for (ULong row = 0; row < N; row++) {
          f.get(t->data() + z * t->pitch2() + row * t->pitch(), Int(C));
          f.skip(I64(r.pitch - C));
        }
        f.skip(I64((r.count - N) * r.pitch));
      }
      if (swap_rb)
        for (ULong z = 0; z < slices; z++)
          for (Int y = 0; y < t->ly(); y++) {
            // Restarts at every row, because the pitch can be longer than 3 * lx bytes.
            Byte* p = t->data() + z * t->pitch2() + ULong(y) * t->pitch();
            for (Int x = 0; x < t->lx(); x++, p += 3) {
              Byte b = p[0];
              p[0] = p[2];
              p[2] = b;
            }
          }
      t->unlock();
      // Comes after the unlock, since temp is handed over as a finished image.
      if (t != this && !injectMipMap(temp, m, DIR_ENUM(face))) return del(), false;
    }
  // 8.
  return true;
}

Bool Image::load(File& f) {
  if (f.getUInt() != GFX_TAG) {
    del();
    return false;
  }
  return loadData(f, true);
}

// --- by name -------------------------------------------------------------------------------------
Bool Image::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  if (!save(f)) return false;
  // Buffered data may still fail to reach the file here, so the result of close is the result of
  // the save.
  return f.close();
}

Bool Image::load(const Str& name) {
  // An installed loader takes over completely, including what happens on failure.
  if (ResourceLoader<Image>) return ResourceLoader<Image>(*this, name);
  File f;
  if (!f.readTry(name)) {
    del();
    return false;
  }
  return load(f);
}

Str ImageLoadError(const Str& name) {
  return MLT(S + u"Can't load texture \"" + name +
                 u"\", possible reasons:\n-Video card doesn't support required format\n-File not found\n-Out of "
                 u"memory\n-Engine not yet initialized",
             LANG_POLISH,
             S + u"Nie można wczytać tekstury \"" + name +
                 u"\", możliwe przyczyny:\n-Karta graficzna nie obsługuje wczytywanego formatu\n-Nie odnaleziono "
                 u"pliku\n-Skończyła się pamięć\n-Silnik nie został jeszcze zainicjalizowany");
}

Image& Image::operator=(const Str& name) {
  // For images that must be there; call load instead where the caller wants to handle a failure.
  if (!load(name)) Exit(ImageLoadError(name));
  return *this;
}
} // namespace MV
