// Pak: the engine's archive. One file (or one block of memory) holding a tree
// of files and folders, each entry stored whole and optionally compressed,
// behind a header listing every entry with its name, place, sizes, checksum
// and modification time. Entries are read through File (file.h); mounted paks
// are grouped in a PakSet (pak_set.h); paks are written by Pak::create and
// PakUpdate (pak_create.h).
//
// The tree is stored breadth-wise by folder: the root entries first, and the
// children of every folder consecutive and sorted by name, ignoring case.
#pragma once
#include "base/date_time.h"
#include "base/mems.h"
#include "base/str.h"
#include "misc/compress.h"

namespace MV {
struct File;
struct Secure;
struct PakNode;
struct PakFileData;
struct PakProgress;
template <typename T> struct Memb;

enum PAK_FILE_FLAG : Byte {
  PAK_FILE_COMPRESSED = 1, // the stored bytes are a compression container
  PAK_FILE_REMOVED    = 2, // only marks that a file of this path was removed
  PAK_FILE_FOLDER     = 4,
};

// One entry of a pak's table.
struct PakFile {
  CChar*   name = null; // own name without path, inside the pak's name table
  Byte     flags = 0;   // PAK_FILE_FLAG
  Int      parent = -1; // -1 for a root entry
  Int      childrenOffset = 0, childrenNum = 0;
  I64      dataOffset = 0; // from the pak's data start
  UInt     dataSize = 0;       // after decompression
  UInt     dataSizeStored = 0; // bytes in the pak
  UInt     dataCrc32 = 0;      // of the uncompressed data; 0 when not computed
  DateTime modifyTime;
};

struct Pak {
  Pak() = default;
  ~Pak() { del(); }
  Pak(const Pak&) = delete;
  Pak& operator=(const Pak&) = delete;

  // Loads the pak named `name`: the mounted paks first, then the disk. A pak
  // stored compressed or in memory inside another pak is copied into memory
  // the Pak owns. On failure the pak is emptied and false returned.
  Bool load(const Str& name, Secure* cipher = null);
  // From memory the caller keeps alive while the pak is used.
  Bool loadMem(CPtr data, Int size, Secure* cipher = null);
  // load(name, null); ends the program with "Can't load pak \"name\"" on failure.
  Pak& operator=(const Str& name);
  Pak& del();

  Int            rootFiles() const { return _rootCount; }
  Int            files() const { return _fileTable.elms(); }
  const PakFile& file(Int i) const { return _fileTable[i]; } // no range check
  const PakFile* file() const { return _fileTable.data(); }

  // The entry at the path (either separator, case ignored, "." and ".."
  // folded as NormalizePath does), or null. A removed marker is returned
  // only with include_removed.
  const PakFile* find(CChar* path, Bool include_removed = false) const;
  // The path from the root, folders joined with the backslash.
  Str fullName(const PakFile& file) const;
  Str fullName(Int i) const; // empty outside 0 .. files()-1

  // The version 2 header of this pak at f's position.
  Bool saveHeader(File& f) const;
  // Reads a header of any version at f's position; the pak's source becomes
  // f's kind and cipher, and its data start the place right after the header.
  // With header_only the data are not in f (a header published on its own):
  // stored ranges are not checked against f, and no entry can be opened
  // through this pak (its source is FILE_NONE).
  Bool loadHeader(File& f, Bool header_only = false);

  // The pak's source: FILE_STD (a disk file named pakName()) or FILE_MEM.
  Byte    sourceType() const { return _sourceType; }
  Secure* cipher() const { return _cipher; }
  I64     dataStart() const { return _dataStart; }
  const Str& pakName() const { return _pakName; }
  CPtr    memory() const { return _memory; } // the bytes of a memory pak

  // Writes the pak file `name` from the tree of nodes (see pak_create.h); the
  // Pak then describes what was written. The file is written under a
  // temporary name and renamed over `name` only when complete. Compressing
  // entries from disk files, several cores work on entries one after
  // another while the data are written in table order.
  Bool create(Memb<PakNode>& nodes, const Str& name, UInt flags = 0, Secure* cipher = null,
              COMPRESS_TYPE compress = COMPRESS_NONE, Int level = 9, PakProgress* progress = null);
  // Builds a tree from the changes (addressed by full path) and writes it.
  Bool create(Memb<PakFileData>& changes, const Str& name, UInt flags = 0, Secure* cipher = null,
              COMPRESS_TYPE compress = COMPRESS_NONE, Int level = 9, PakProgress* progress = null);
  // The same over a list of changes the caller owns.
  Bool _create(PakFileData* const* changes, Int count, const Str& name, UInt flags, Secure* cipher,
               COMPRESS_TYPE compress, Int level, PakProgress* progress);

 private:
  Int           _rootCount = 0;
  I64           _dataStart = 0;
  Mems<Byte>    _ownData;
  Mems<Char>    _nameTable;
  Mems<PakFile> _fileTable;
  Byte          _sourceType = 0; // FILE_TYPE
  Secure*       _cipher = null;
  Str           _pakName;
  CPtr          _memory = null;

  friend struct PakSet;
  Bool _validate(I64 data_room);
  void _swap(Pak& other); // whole records: nothing points into a Pak itself
};

inline Int Elms(const Pak& pak) { return pak.files(); }
} // namespace MV
