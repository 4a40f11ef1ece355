// Writing paks: from a tree of PakNode records (Pak::create), from a flat
// list of changes addressed by full path (Pak::create, PakCreate), or by
// rewriting an existing pak with changes (PakUpdate), which keeps every
// untouched entry byte for byte.
#pragma once
#include <atomic>

#include "base/date_time.h"
#include "base/memb.h"
#include "file/file.h"
#include "file/pak.h"
#include "misc/compress.h"

namespace MV {
// Creation flags.
enum PAK_FLAG : UInt {
  PAK_SHORTEN = 1, // one top folder node is not stored: its children become the roots
  PAK_NO_DATA = 2, // the header only (offsets and sizes as if the data followed)
  PAK_NO_FILE = 4, // nothing written: only the Pak's tables are built
  PAK_SET_CRC = 8, // the CRC-32 of every entry with data whose crc32 is 0
};

// One node of an input tree.
struct PakNode {
  Bool          exists = true;      // false: stored as a removed marker
  Bool          folder = false;     // stored with PAK_FILE_FOLDER
  Bool          compressed = false; // `file` already holds a compression container, stored unchanged
  Str           name;               // without path
  File*         file = null;        // the data, read from position 0; null for none
  // Instead of `file`: a disk file holding the data, opened only while its
  // entry is written, so that a tree of many files needs the memory of one.
  // Its size is taken when the entries are laid out; a file whose size then
  // changes before it is written fails the creation.
  Str           diskFile;
  UInt          crc32 = 0;          // of the uncompressed data if known, else 0
  DateTime      modifyTime;
  Memb<PakNode> children{32};

  // Everything but the children; the time only when given.
  PakNode& set(const Str& name, File* file, DateTime* modify_time = null, Bool exists = true, UInt crc32 = 0,
               Bool folder = false, Bool compressed = false);
  // A node whose data is the disk file `disk_file` (see diskFile).
  PakNode& setDisk(const Str& name, const Str& disk_file, DateTime* modify_time = null);
  PakNode& set(const Str& name, File& file, DateTime* modify_time = null, Bool exists = true, UInt crc32 = 0,
               Bool folder = false, Bool compressed = false) {
    return set(name, &file, modify_time, exists, crc32, folder, compressed);
  }
};

enum PAK_DATA_TYPE : Int {
  PAK_DATA_REPLACE      = 0, // add or replace the entry with this data
  PAK_DATA_REMOVE       = 1, // leave the entry (and everything below it) out
  PAK_DATA_MARK_REMOVED = 2, // store a removed marker for the path
};

// One change addressed by its full path in the pak.
struct PakFileData {
  Int      type = PAK_DATA_REPLACE;
  Str      name; // folders separated by either slash
  UInt     crc32 = 0;
  DateTime modifyTime;
  File     data; // owned by the record
  Bool     folder = false;
  Bool     compressed = false;
};

// Progress of a creation, for a caller watching from another thread: the
// totals are set once the entries are laid out; done counts the entries
// whose data were written (or skipped), files those of them that are no
// folders, bytes their data (uncompressed). After a failed creation, error
// says why: the file that failed (the pak being written or a source) and
// the system's reason.
struct PakProgress {
  std::atomic<Int> done{0}, total{0};
  std::atomic<Int> files{0}, totalFiles{0};
  std::atomic<I64> bytes{0}, totalBytes{0};
  Str              error;
};

// The temporary file a creation of `name` writes before renaming it over
// `name`: the same folder, so that the rename never copies.
Str PakTempName(const Str& name);

// Pak::create with a temporary Pak.
Bool PakCreate(Memb<PakNode>& nodes, const Str& name, UInt flags = 0, Secure* cipher = null,
               COMPRESS_TYPE compress = COMPRESS_NONE, Int level = 9, PakProgress* progress = null);
Bool PakCreate(Memb<PakFileData>& changes, const Str& name, UInt flags = 0, Secure* cipher = null,
               COMPRESS_TYPE compress = COMPRESS_NONE, Int level = 9, PakProgress* progress = null);
// Writes the pak file `name` with the entries of `pak` changed by `changes`
// (kept entries first, then the changes in their order; the caller keeps the
// changes). The old pak's data are read whole before writing, and the new
// file replaces `name` only when complete, so `name` may be the old pak's
// own file.
Bool PakUpdate(Pak& pak, Memb<PakFileData>& changes, const Str& name, Secure* cipher = null,
               COMPRESS_TYPE compress = COMPRESS_NONE, Int level = 9);
} // namespace MV
