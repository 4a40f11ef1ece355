// File's pak forms: opening entries of a pak or of the mounted set, and the
// lookup in Paks in front of every open by name.
#include "base/mlt.h"
#include "base/crit_sect.h"
#include "file/file.h"
#include "file/pak.h"
#include "file/pak_set.h"
#include "misc/compress.h"
#include "platform/file_handle.h"

namespace MV {
constexpr UInt PAK_INFLATE_BLOCK = 65536; // block size of decompressed entries

File::File(const Str& name, const Pak& pak) { read(name, pak); }
File::File(const Pak& pak, const PakFile& file) { read(pak, file); }

Bool File::_openPak(const Pak& pak, const PakFile& file, Bool decompress) {
  if (file.flags & PAK_FILE_REMOVED) return del(), false;
  // An entry without stored data may hold any offset (the table's check
  // covers only stored ranges): it is opened at the data start.
  I64 offset = file.dataSizeStored ? pak.dataStart() + file.dataOffset : pak.dataStart();
  if (pak.sourceType() == FILE_STD) {
    // Successive entries of one disk pak keep the handle open.
    if (!(_type == FILE_STD && !_writing && _pak == &pak && _handle >= 0)) {
      // Opened without reading ahead: the entry's bytes lie at its offset.
      if (!_openStd(pak.pakName(), Platform::FILE_ACCESS_READ, pak.cipher())) return false;
      _pak = &pak;
    }
    _bufferFill = _bufferPos = 0;
    _offset = offset;
    _position = 0;
    _fileSize = file.dataSizeStored;
    if (Platform::FileSeek(_handle, offset) != offset) return del(), false;
  } else if (pak.sourceType() == FILE_MEM && pak.memory()) {
    del();
    _type = FILE_MEM;
    _buffer = const_cast<Ptr>(pak.memory());
    _offset = offset;
    _fileSize = file.dataSizeStored;
    _cipher = pak.cipher();
    _pak = &pak;
  } else {
    return del(), false;
  }
  if (decompress && (file.flags & PAK_FILE_COMPRESSED)) {
    // Compressed entries are always read from memory: the stored bytes
    // (deciphered by the reads) are inflated into block memory that then
    // takes this File's place.
    // The container's own size must be the table's: a corrupt container
    // could otherwise announce (and inflate) any size up to 4 GiB.
    if (DecompressedSize(*this) != Long(file.dataSize)) return del(), false;
    File inflated;
    inflated.writeMem(PAK_INFLATE_BLOCK);
    if (!Decompress(*this, inflated)) return del(), false;
    inflated.pos(0);
    swap(inflated);
  }
  return true;
}

Bool File::readTry(const Pak& pak, const PakFile& file) { return _openPak(pak, file, true); }
Bool File::_readStoredTry(const Pak& pak, const PakFile& file) { return _openPak(pak, file, false); }

File& File::read(const Pak& pak, const PakFile& file) {
  if (!readTry(pak, file)) _cantOpen(file.name);
  return *this;
}

Bool File::readTry(const Str& name, const Pak& pak) {
  if (const PakFile* file = pak.find(name)) return readTry(pak, *file);
  del();
  return false;
}

File& File::read(const Str& name, const Pak& pak) {
  if (!readTry(name, pak)) _cantOpen(name);
  return *this;
}

Bool File::_readTryPaks(const Str& name, PakSet& paks, Bool& found, Bool* compressed) {
  // The entry's pointers are copied under the lock: a concurrent add may
  // rebuild the merged table, but paks and their entries stay in place.
  const Pak*     pak = null;
  const PakFile* file = null;
  {
    CritSectLock lock(paks.lock());
    if (const PaksFile* e = paks.find(name)) {
      pak = e->pak;
      file = e->file;
    }
  }
  found = pak != null;
  if (!found) return del(), false;
  if (compressed) *compressed = (file->flags & PAK_FILE_COMPRESSED) != 0;
  return _openPak(*pak, *file, true);
}

Bool File::readTry(const Str& name, PakSet& paks) {
  Bool found;
  return _readTryPaks(name, paks, found, null);
}

File& File::read(const Str& name, PakSet& paks) {
  if (!readTry(name, paks)) _cantOpen(name);
  return *this;
}

Bool File::_readTry(const Str& name, Secure* cipher, Bool* compressed) {
  if (compressed) *compressed = false;
  Bool found, ok = _readTryPaks(name, Paks, found, compressed);
  // Only a name that no mounted pak holds comes from the disk.
  return found ? ok : readStdTry(name, cipher);
}

Bool File::readTry(const Str& name, Secure* cipher) { return _readTry(name, cipher, null); }
} // namespace MV
