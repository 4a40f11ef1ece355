/*
 * Loads a stored pak into memory, and stores a changed pak as a new version. updatePak loads the
 * newest version, puts an empty one to gain a record and a file name, then has PakUpdate write the
 * result into that file.
 */
#include "net/version_control_pak.h"

#include <climits>

#include "file/file.h"
#include "file/fs.h"
#include "file/pak_create.h"
#include "misc/compress.h"
#include "net/version_control.h"
#include "net/version_control_index.h"

namespace MV {
Bool VcLoadPak(File& stored, Bool compressed, Pak& pak, Mems<Byte>& memory, I64 max_size) {
  if (max_size > INT_MAX) max_size = INT_MAX;
  pak.del();
  memory.del();
  File  inflated;
  File* src = &stored;
  if (compressed) {
    // The announced size bounds what the container may produce.
    Long raw = DecompressedSize(stored);
    if (raw <= 0 || raw > max_size) return false;
    inflated.writeMem();
    if (!Decompress(stored, inflated) || inflated.size() != raw) return false;
    inflated.pos(0);
    src = &inflated;
  }
  I64 size = src->left();
  if (size <= 0 || size > max_size) return false;
  memory.setNum(Int(size));
  if (!src->get(memory.data(), Int(size))) return memory.del(), false;
  if (pak.loadMem(memory.data(), Int(size))) return true;
  memory.del();
  return false;
}

// A failed rewrite takes its empty version back out again, so that the
// stored pak's newest version stays the last whole one.
Bool VersionControl::updatePak(const Str& path, Memb<PakFileData>& files, const Str& user) {
  Str     version_file;
  History newest;
  File    stored;
  Bool    exists = _newest(path, version_file, newest) && stored.readStdTry(version_file);
  // Nothing to apply leaves a stored pak without a new version; with none stored, an empty pak is
  // still written.
  if (!files.elms() && exists) return true;
  Pak        old;
  Mems<Byte> memory;
  if (exists) VcLoadPak(stored, newest.compressed(), old, memory, INT_MAX); // unreadable: an empty pak
  stored.del();

  File     empty;
  DateTime now;
  now.getUTC();
  empty.writeMem();
  if (!put(path, empty, false, now, user, false)) return false;
  Str     new_file;
  History added;
  if (!_newest(path, new_file, added)) return false;
  if (PakUpdate(old, files, new_file, null, COMPRESS_NONE, 9)) return true;

  Str           dir;
  Memc<History> h;
  // The times must match, so that only the record added above is taken out.
  if (_dir(path, true, dir) && VcReadIndex(dir, h) && h.elms() && h[0].time == added.time) {
    h.remove(0, true);
    // The file goes only once the index no longer names it; if the index cannot be written, both
    // stay.
    if (VcWriteIndex(dir, h)) FDel(new_file);
  }
  return false;
}
} // namespace MV
