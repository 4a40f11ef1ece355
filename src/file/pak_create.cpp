#include "file/pak_create.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "base/cpu.h"
#include "base/memc.h"
#include "base/multi_threaded_call.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "file/fs.h"
#include "file/fs_sys.h"
#include "file/pak_layout.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace MV {
constexpr Int  PAK_COPY_BUF = 8 << 20; // entry data are copied through one buffer of this size
constexpr UInt PAK_MEM_BLOCK = 65536;  // compression results
constexpr Int  PAK_THREADS_MAX = 16;   // workers compressing entries

PakNode& PakNode::setDisk(const Str& name, const Str& disk_file, DateTime* modify_time) {
  set(name, null, modify_time);
  diskFile = disk_file;
  return *this;
}

PakNode& PakNode::set(const Str& name, File* file, DateTime* modify_time, Bool exists, UInt crc32, Bool folder,
                      Bool compressed) {
  this->name = name;
  this->file = file;
  diskFile.clear();
  if (modify_time) modifyTime = *modify_time;
  this->exists = exists;
  this->crc32 = crc32;
  this->folder = folder;
  this->compressed = compressed;
  return *this;
}

namespace {
struct Ordered {
  PakNode* node;
  Int      index; // input order, so that equal names keep it
};
Int CompareOrdered(const Ordered& a, const Ordered& b) {
  if (Int c = ComparePath(a.node->name, b.node->name)) return c;
  return a.index < b.index ? -1 : a.index > b.index ? 1 : 0;
}

// The nodes sorted by name ignoring case; of names that compare equal only
// the first in that order stays.
void SortedNodes(Memb<PakNode>& nodes, Memc<Ordered>& out) {
  out.clear();
  for (Int i = 0; i < nodes.elms(); i++) out.New() = Ordered{&nodes[i], i};
  out.sort(CompareOrdered);
  Int kept = 0;
  for (Int i = 0; i < out.elms(); i++)
    if (!kept || Compare(out[kept - 1].node->name, out[i].node->name)) out[kept++] = out[i];
  out.setNum(kept);
}

// The CRC-32 of an entry's uncompressed data; a compressed source is
// inflated into `mem` first (0 when that fails).
UInt DataCrc(File& src, Bool compressed, File& mem) {
  src.pos(0);
  if (!compressed) return src.crc32();
  mem.reset();
  if (!Decompress(src, mem)) return 0;
  mem.pos(0);
  return mem.crc32();
}

// The source whole, padded with zeros up to `size`; a longer source fails.
Bool CopyPadded(File& src, File& dest, UInt size, Mems<Byte>& buf) {
  src.pos(0);
  if (src.size() > I64(size)) return false;
  return src.copy(dest, buf.elms(), buf.data()) && dest.put(null, Int(I64(size) - src.size()));
}

Bool Compressible(const Str& name) {
  Str ext = GetExt(name);
  return Compressable(ext) && !Equal(ext(), "wav");
}

// --- entries from disk files, and the reasons of failures ---

// The system's reason for the last failed call of this thread.
Str Reason() { return errno ? Str(std::strerror(errno)) : Str("failed"); }
Str CantRead(const Str& name) { return S + "can't read '" + name + "': " + Reason(); }
Str CantWrite(const Str& name) { return S + "can't write '" + name + "': " + Reason(); }

const Str& SourceName(const PakNode& node) { return node.diskFile.is() ? node.diskFile : node.name; }
Str        Changed(const PakNode& node) { return S + "'" + SourceName(node) + "' changed while it was being packed"; }

// What one worker of a creation holds: the disk file it reads and the
// compressed data of its entry.
struct EntryWork {
  File disk, mem;
  EntryWork() { mem.writeMem(PAK_MEM_BLOCK); }
};

// The entry's data from position 0: the node's File, or its disk file
// opened into `disk`, which must still have the size it was laid out with.
Bool OpenSource(const PakNode& node, File& disk, File*& src, const PakFile& e, Str& error) {
  if (node.file) {
    src = node.file;
    src->pos(0);
    return true;
  }
  errno = 0;
  if (!disk.readStdTry(node.diskFile)) {
    error = CantRead(node.diskFile);
    return false;
  }
  if (disk.size() != I64(e.dataSizeStored)) {
    disk.del();
    error = Changed(node);
    return false;
  }
  src = &disk;
  return true;
}

// No two entries read the same File (each worker moves its entry's File).
Bool SeparateSources(const Memc<PakNode*>& source) {
  Memc<UIntPtr> files;
  for (Int i = 0; i < source.elms(); i++)
    if (source[i]->file) files.New() = UIntPtr(source[i]->file);
  std::sort(files.data(), files.data() + files.elms());
  for (Int i = 1; i < files.elms(); i++)
    if (files[i] == files[i - 1]) return false;
  return true;
}
} // namespace

Bool Pak::create(Memb<PakNode>& nodes, const Str& name, UInt flags, Secure* cipher, COMPRESS_TYPE compress,
                 Int level, PakProgress* progress) {
  del();
  Str error; // why the creation failed, for the caller's progress record
  auto failed = [&](const Str& why) {
    if (progress) progress->error = why;
    return false;
  };

  // --- layout: roots first, every folder's children consecutive and sorted,
  // a folder's whole subtree before its next sibling's children ---
  Memc<PakFile>  entries;
  Memc<PakNode*> source; // the node of each entry
  Memc<Ordered>  sorted;
  Bool           too_big = false, unreadable = false;
  auto add = [&](PakNode* node, Int parent) {
    PakFile& e = entries.New();
    e = PakFile();
    e.parent = parent;
    e.modifyTime = node->modifyTime;
    if (node->folder) e.flags |= PAK_FILE_FOLDER;
    if (!node->exists) {
      e.flags |= PAK_FILE_REMOVED;
    } else if (node->file || node->diskFile.is()) {
      I64  size = 0, raw = 0;
      File disk;
      if (node->file) {
        size = node->file->size();
      } else if (!unreadable) {
        Platform::FileStat st;
        errno = 0;
        Bool found = Platform::Stat(SysView(node->diskFile), st);
        if (found && st.kind != Platform::FILE_KIND_FILE) errno = EISDIR, found = false;
        if (!found || (node->compressed && !disk.readStdTry(node->diskFile))) {
          unreadable = true;
          error = CantRead(node->diskFile);
        }
        size = st.size;
      }
      raw = size;
      if (node->compressed) {
        File& f = node->file ? *node->file : disk;
        f.pos(0);
        Long r = DecompressedSize(f);
        raw = r < 0 ? 0 : r;
      }
      // Sizes are stored in 32 bits: a larger source cannot be stored.
      if (size > I64(UINT_MAX)) too_big = true;
      e.dataSize = UInt(raw);
      if (e.dataSize) {
        e.dataSizeStored = UInt(size);
        e.dataCrc32 = node->crc32;
        if (node->compressed) e.flags |= PAK_FILE_COMPRESSED;
      }
    }
    source.New() = node;
  };
  // Appends the children of `node` as entries of `parent`; returns how many.
  auto children = [&](PakNode* node, Int parent) {
    if (!node->exists || !node->children.elms()) return 0;
    SortedNodes(node->children, sorted);
    if (parent >= 0) {
      entries[parent].childrenOffset = entries.elms();
      entries[parent].childrenNum = sorted.elms();
    }
    Int n = sorted.elms();
    for (Int i = 0; i < n; i++) add(sorted[i].node, parent);
    return n;
  };
  SortedNodes(nodes, sorted);
  Int roots;
  if ((flags & PAK_SHORTEN) && sorted.elms() == 1 && sorted[0].node->folder) {
    roots = children(sorted[0].node, -1);
  } else {
    roots = sorted.elms();
    for (Int i = 0; i < roots; i++) add(sorted[i].node, -1);
  }
  PakLayOutDepthFirst(roots, [&](Int i) { return children(source[i], i); });

  // --- tables ---
  Int n = entries.elms(), chars = 0;
  for (Int i = 0; i < n; i++) chars += source[i]->name.length() + 1;
  _nameTable.setNum(chars);
  _fileTable.setNum(n);
  I64 offset = 0;
  for (Int i = 0, at = 0; i < n; i++) {
    PakFile& e = _fileTable[i];
    e = entries[i];
    const Str& s = source[i]->name;
    Char*      t = _nameTable.data() + at;
    for (Int k = 0; k < s.length(); k++) t[k] = s()[k];
    t[s.length()] = 0;
    e.name = t;
    at += s.length() + 1;
    e.dataOffset = offset;
    offset += e.dataSizeStored;
  }
  while (_rootCount < n && _fileTable[_rootCount].parent == -1) _rootCount++;
  _sourceType = FILE_STD;
  _pakName = name;
  _cipher = cipher;
  _dataStart = 0;
  if (progress) {
    progress->done = 0;
    progress->total = n;
    progress->files = progress->bytes = 0;
    I64 bytes = 0;
    Int files = 0;
    for (Int i = 0; i < n; i++) {
      bytes += _fileTable[i].dataSize;
      files += !(_fileTable[i].flags & PAK_FILE_FOLDER);
    }
    progress->totalFiles = files;
    progress->totalBytes = bytes;
    progress->error.clear();
  }
  if (unreadable) return failed(error);
  if (too_big) return failed(S + "'" + name + "': an entry is larger than 4 GiB");

  auto crcs = [&] {
    EntryWork work;
    for (Int i = 0; i < n; i++) {
      PakFile& e = _fileTable[i];
      File*    src;
      if (e.dataSize && !e.dataCrc32 && OpenSource(*source[i], work.disk, src, e, error))
        e.dataCrc32 = DataCrc(*src, source[i]->compressed, work.mem);
    }
  };
  if (flags & PAK_NO_FILE) {
    if (flags & PAK_SET_CRC) crcs();
    return true;
  }

  // --- the file, written under a temporary name in the same folder and
  // renamed over `name` only when complete, so that a failure never destroys
  // the pak it replaces ---
  Str  temp = PakTempName(name);
  File f;
  errno = 0;
  if (!f.writeTry(temp, cipher)) return failed(CantWrite(name));
  auto fail = [&](const Str& why) {
    f.del();
    FDel(temp);
    return failed(why);
  };
  if (!saveHeader(f) || !f.flush()) return fail(CantWrite(name));
  _dataStart = f.pos();

  Bool rewrite = (flags & PAK_SET_CRC) != 0;
  if (!(flags & PAK_NO_DATA)) {
    Mems<Byte> buf;
    buf.setNum(PAK_COPY_BUF);
    Bool moved = false; // stored sizes may change from here on

    // Each entry is prepared (its CRC computed, its data compressed into
    // the worker's memory) by any worker, then written by that worker when
    // every entry before it has been written. Workers claim entries in
    // order, so the one whose turn it is always runs; each holds at most
    // one entry's data.
    std::mutex              turn_lock;
    std::condition_variable turn_changed;
    Int                     turn = 0;
    std::atomic<Bool>       stop{false}; // read outside the lock by workers preparing
    auto entry = [&](Int i, EntryWork& work) {
      PakFile& e = _fileTable[i];
      PakNode& node = *source[i];
      Str      why;
      File*    src = null;
      Bool     packed = false, ok = true;
      errno = 0;
      if (e.dataSize && !stop) {
        ok = OpenSource(node, work.disk, src, e, why);
        if (ok && (flags & PAK_SET_CRC) && !e.dataCrc32) e.dataCrc32 = DataCrc(*src, node.compressed, work.mem);
        if (ok && !(e.flags & PAK_FILE_COMPRESSED) && compress != COMPRESS_NONE && Compressible(node.name)) {
          work.mem.reset();
          src->pos(0);
          packed = Compress(*src, work.mem, compress, level, true) && work.mem.size() < src->size();
        }
      }
      std::unique_lock<std::mutex> lock(turn_lock);
      turn_changed.wait(lock, [&] { return turn == i; });
      if (!ok && !stop) {
        stop = true;
        error = why;
      }
      if (!stop) {
        if (compress != COMPRESS_NONE || (e.flags & PAK_FILE_COMPRESSED)) moved = rewrite = true;
        if (moved) e.dataOffset = f.pos() - _dataStart;
        if (e.dataSize) {
          Bool written;
          errno = 0;
          if (packed) {
            e.flags |= PAK_FILE_COMPRESSED;
            e.dataSizeStored = UInt(work.mem.size());
            work.mem.pos(0);
            written = work.mem.copy(f, buf.elms(), buf.data());
          } else if (e.flags & PAK_FILE_COMPRESSED) {
            src->pos(0);
            written = src->copy(f, buf.elms(), buf.data());
          } else {
            written = CopyPadded(*src, f, e.dataSize, buf);
          }
          if (!written || !f.writeOK()) {
            stop = true;
            // A write that fell short, a source holding more than laid
            // out, or one that could not be read to its end.
            if (!f.writeOK()) error = CantWrite(name);
            else if (src->size() > I64(e.dataSize)) error = Changed(node);
            else error = CantRead(SourceName(node));
          }
        }
      }
      work.disk.del();
      if (progress) {
        progress->bytes += e.dataSize;
        progress->files += !(e.flags & PAK_FILE_FOLDER);
        progress->done++;
      }
      turn++;
      turn_changed.notify_all();
    };
    // Threads only pay where data are compressed, and only over sources no
    // two entries share.
    Int threads = compress != COMPRESS_NONE && SeparateSources(source) ? Int(Cpu.cores()) : 1;
    if (threads > PAK_THREADS_MAX) threads = PAK_THREADS_MAX;
    Memc<EntryWork> works;
    MultiThreadedCall(
        n, [](Int i, Int, Ptr work, Ptr user) { (*static_cast<decltype(entry)*>(user))(i, *static_cast<EntryWork*>(work)); },
        &entry, threads, works);
    if (stop) return fail(error);
  }
  errno = 0;
  if (!f.flush()) return fail(CantWrite(name));
  if (rewrite) {
    I64 end = f.pos();
    if (!f.pos(0) || !saveHeader(f) || !f.pos(end)) return fail(CantWrite(name));
  }
  if (!f.close()) return fail(CantWrite(name));
  errno = 0;
  if (!FRename(temp, name)) return fail(CantWrite(name));
  if ((flags & PAK_SET_CRC) && (flags & PAK_NO_DATA)) crcs();
  return true;
}

Str PakTempName(const Str& name) { return name + "." + UInt(Platform::ProcessId()) + ".tmp"; }

// --- from changes ----------------------------------------------------------------------------

namespace {
// The child of `parent`'s list named `name` (case ignored), or null.
PakNode* FindChild(Memb<PakNode>& list, const Str& name) {
  for (Int i = 0; i < list.elms(); i++)
    if (Equal(list[i].name(), name())) return &list[i];
  return null;
}

// The components of a path between separators; empty ones are skipped.
void SplitPath(const Str& path, Memc<Str>& parts) {
  parts.clear();
  Str part;
  for (Int i = 0; i <= path.length(); i++) {
    Char c = path[i];
    if (!c || IsSlash(c)) {
      if (part.is()) parts.New() = part;
      part.clear();
    } else {
      part += c;
    }
  }
}

void BuildNodes(PakFileData* const* changes, Int count, Memb<PakNode>& nodes) {
  DateTime now;
  now.getUTC(); // taken once for the folders created on the way
  Memc<Str> parts;
  for (Int c = 0; c < count; c++) {
    PakFileData& ch = *changes[c];
    SplitPath(ch.name, parts);
    if (!parts.elms()) continue;
    Int            last = parts.elms() - 1;
    Memb<PakNode>* list = &nodes;
    Bool           path_ok = true;
    if (ch.type == PAK_DATA_REPLACE) {
      for (Int i = 0; i < last; i++) {
        PakNode* folder = FindChild(*list, parts[i]);
        if (!folder) {
          folder = &list->New();
          folder->name = parts[i];
          folder->modifyTime = now;
        }
        folder->exists = true;
        list = &folder->children;
      }
      PakNode* node = FindChild(*list, parts[last]);
      if (!node) node = &list->New();
      node->name = parts[last];
      node->exists = true;
      node->crc32 = ch.crc32;
      node->folder = ch.folder;
      node->compressed = ch.compressed;
      node->modifyTime = ch.modifyTime;
      node->file = &ch.data;
    } else if (ch.type == PAK_DATA_REMOVE) {
      for (Int i = 0; i < last && path_ok; i++) {
        PakNode* folder = FindChild(*list, parts[i]);
        if (folder) list = &folder->children;
        else path_ok = false;
      }
      if (path_ok)
        for (Int i = 0; i < list->elms(); i++)
          if (Equal((*list)[i].name(), parts[last]())) {
            list->remove(i, true);
            break;
          }
    } else if (ch.type == PAK_DATA_MARK_REMOVED) {
      for (Int i = 0; i < last && path_ok; i++) {
        PakNode* folder = FindChild(*list, parts[i]);
        if (folder && folder->exists) list = &folder->children;
        else path_ok = false;
      }
      if (path_ok) {
        PakNode* node = FindChild(*list, parts[last]);
        if (!node) node = &list->New();
        node->name = parts[last];
        node->file = null;
        node->crc32 = 0;
        node->exists = false;
        node->compressed = false;
        node->folder = ch.folder;
        node->modifyTime = ch.modifyTime;
        node->children.del();
      }
    }
  }
}
} // namespace

Bool Pak::_create(PakFileData* const* changes, Int count, const Str& name, UInt flags, Secure* cipher,
                  COMPRESS_TYPE compress, Int level, PakProgress* progress) {
  Memb<PakNode> nodes;
  BuildNodes(changes, count, nodes);
  return create(nodes, name, flags, cipher, compress, level, progress);
}

Bool Pak::create(Memb<PakFileData>& changes, const Str& name, UInt flags, Secure* cipher, COMPRESS_TYPE compress,
                 Int level, PakProgress* progress) {
  Memc<PakFileData*> list;
  for (Int i = 0; i < changes.elms(); i++) list.New() = &changes[i];
  return _create(list.data(), list.elms(), name, flags, cipher, compress, level, progress);
}

Bool PakCreate(Memb<PakNode>& nodes, const Str& name, UInt flags, Secure* cipher, COMPRESS_TYPE compress, Int level,
               PakProgress* progress) {
  Pak pak;
  return pak.create(nodes, name, flags, cipher, compress, level, progress);
}

Bool PakCreate(Memb<PakFileData>& changes, const Str& name, UInt flags, Secure* cipher, COMPRESS_TYPE compress,
               Int level, PakProgress* progress) {
  Pak pak;
  return pak.create(changes, name, flags, cipher, compress, level, progress);
}

// --- update ----------------------------------------------------------------------------------

Bool PakUpdate(Pak& pak, Memb<PakFileData>& changes, const Str& name, Secure* cipher, COMPRESS_TYPE compress,
               Int level) {
  Int        n = pak.files();
  Mems<Bool> keep;
  keep.setNum(n);
  for (Int i = 0; i < n; i++) keep[i] = true;
  Memc<Int> stack;
  for (Int c = changes.elms() - 1; c >= 0; c--) {
    const PakFileData& ch = changes[c];
    const PakFile*     e = pak.find(ch.name, true);
    if (!e) continue;
    Int i = Int(e - pak.file());
    keep[i] = false;
    if (ch.type == PAK_DATA_REMOVE || ch.type == PAK_DATA_MARK_REMOVED) {
      stack.New() = i;
      while (stack.elms()) {
        const PakFile& p = pak.file(stack.last());
        stack.removeLast();
        for (Int k = p.childrenOffset, end = k + p.childrenNum; k < end; k++) {
          keep[k] = false;
          stack.New() = k;
        }
      }
    }
  }

  // The kept entries with their stored bytes (still compressed when
  // compressed), read whole before anything is written.
  Memb<PakFileData> kept;
  Memc<PakFileData*> list;
  File               src; // one handle for every entry of a disk pak
  Mems<Byte>         buf;
  for (Int i = 0; i < n; i++) {
    if (!keep[i]) continue;
    const PakFile& e = pak.file(i);
    PakFileData&   d = kept.New();
    d.type = (e.flags & PAK_FILE_REMOVED) ? PAK_DATA_MARK_REMOVED : PAK_DATA_REPLACE;
    d.name = pak.fullName(e);
    d.crc32 = e.dataCrc32;
    d.modifyTime = e.modifyTime;
    d.folder = (e.flags & PAK_FILE_FOLDER) != 0;
    d.compressed = (e.flags & PAK_FILE_COMPRESSED) != 0;
    if (e.dataSize && !(e.flags & PAK_FILE_REMOVED)) {
      if (!buf.elms()) buf.setNum(PAK_COPY_BUF);
      d.data.writeMem(PAK_MEM_BLOCK);
      if (!src._readStoredTry(pak, e) || !src.copy(d.data, buf.elms(), buf.data()) || !d.data.writeOK()) return false;
    }
    list.New() = &d;
  }
  for (Int c = 0; c < changes.elms(); c++) list.New() = &changes[c];
  Pak out;
  return out._create(list.data(), list.elms(), name, 0, cipher, compress, level, null);
}
} // namespace MV
