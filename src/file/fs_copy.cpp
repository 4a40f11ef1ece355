#include "file/fs_copy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "file/file_find.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "file/fs_sys.h"
#include "file/pak.h"
#include "file/pak_set.h"

namespace MV {
constexpr Int COPY_BUF_SIZE = 2097152;

namespace {
// A copy buffer for a whole tree: the caller's, or one made here.
struct CopyBuffer {
  Ptr buf = null;
  Int size = 0;
  Ptr own = null;

  CopyBuffer(Int buf_size, Ptr caller_buf) {
    if (caller_buf && buf_size > 0) {
      buf = caller_buf;
      size = buf_size;
    } else {
      size = buf_size > 0 ? buf_size : COPY_BUF_SIZE;
      buf = own = Alloc(UIntPtr(size));
    }
  }
  ~CopyBuffer() { Free(own); }
  CopyBuffer(const CopyBuffer&) = delete;
  CopyBuffer& operator=(const CopyBuffer&) = delete;
};

// Where File::readStdTry finds a disk name: as given, else under the data path.
Str DiskName(const Str& name) {
  if (FExistStd(name) || !*DataPath() || FullSysPath(name)) return name;
  Str d = Str(DataPath()) + name;
  return FExistStd(d) ? d : name;
}
} // namespace

// The modification time of the mounted pak entry that File::readTry would
// open for `name`; false when no mounted pak holds it.
static Bool PakEntryTime(const Str& name, DateTime& time) {
  CritSectLock lock(Paks.lock());
  const PaksFile* e = Paks.find(name);
  if (!e) return false;
  time = e->file->modifyTime;
  return true;
}

Bool FCopy(const Str& src, const Str& dest, Int buf_size, Ptr buf, Bool overwrite, Secure* src_secure,
           Secure* dest_secure) {
  // Opening `dest` for writing would empty a disk source; names are compared
  // as written and as the disk resolves them (other case, links, the data path).
  DateTime pak_time;
  Bool     from_pak = PakEntryTime(src, pak_time);
  Str      disk_src = from_pak ? Str() : DiskName(src);
  if (!ComparePath(src(), dest(), true) || (!from_pak && SameDiskObject(disk_src, dest)))
    return src_secure == dest_secure;
  if (!overwrite && FExistStd(dest)) return false;

  File s, d;
  if (!s.readTry(src, src_secure) || !d.writeTry(dest, dest_secure)) return false;
  if (!s.copy(d, buf_size, buf, -1, true) || !d.close()) return false;
  s.del();

  if (from_pak) {
    FSetTimeUTC(dest, pak_time);
  } else {
    FileInfo info(disk_src);
    if (info.type == FSTD_FILE) {
      FSetTimeUTC(dest, info.modifyTimeUTC);
      FAttrib(dest, info.attrib);
    }
  }
  return true;
}

// A pak entry's own name, usable as one component below the destination.
static Bool SafeEntryName(CChar* name) {
  if (!name || !name[0]) return false;
  if (name[0] == u'.' && (!name[1] || (name[1] == u'.' && !name[2]))) return false;
  for (CChar* c = name; *c; c++)
    if (IsSlash(*c)) return false;
  return true;
}

static Bool CopyPakFile(const Pak& pak, const PakFile& file, const Str& dest, CopyBuffer& cb, Bool overwrite,
                        Secure* dest_secure) {
  if (!overwrite && FExistStd(dest)) return true;
  File s, d;
  if (!s.readTry(pak, file) || !d.writeTry(dest, dest_secure)) return false;
  Bool ok = s.copy(d, cb.size, cb.buf, -1, true);
  if (!d.close()) ok = false;
  FSetTimeUTC(dest, file.modifyTime);
  return ok;
}

Bool FCopy(const Pak& pak, const PakFile& file, const Str& dest, Int buf_size, Ptr buf, Bool overwrite,
           Secure* dest_secure) {
  if (file.flags & PAK_FILE_REMOVED) return true;
  if (!dest.is()) return false; // a folder's entries would go to the root ("/" + name)
  CopyBuffer cb(buf_size, buf);
  // Folders are walked with a list rather than by recursion: a pak may nest
  // as deep as it has entries.
  struct Job {
    const PakFile* file;
    Str            dest;
  };
  std::vector<Job> jobs;
  jobs.push_back(Job{&file, dest});
  Bool ok = true;
  while (!jobs.empty()) {
    Job job = std::move(jobs.back());
    jobs.pop_back();
    const PakFile& f = *job.file;
    if (f.flags & PAK_FILE_REMOVED) continue;
    if (f.childrenNum || (f.flags & PAK_FILE_FOLDER)) {
      FCreateDir(job.dest);
      for (Int i = f.childrenNum - 1; i >= 0; i--) {
        const PakFile& child = pak.file(f.childrenOffset + i);
        if (child.flags & PAK_FILE_REMOVED) continue;
        if (!SafeEntryName(child.name)) {
          ok = false;
          continue;
        }
        jobs.push_back(Job{&child, job.dest + u'/' + child.name});
      }
    } else if (!CopyPakFile(pak, f, job.dest, cb, overwrite, dest_secure)) {
      ok = false;
    }
  }
  return ok;
}

Bool FCopy(const Pak& pak, const Str& dest, Int buf_size, Ptr buf, Bool overwrite, Secure* dest_secure) {
  if (!dest.is()) return false; // the entries would go to the root ("\" + name)
  FCreateDirs(dest);
  CopyBuffer cb(buf_size, buf);
  Bool ok = true;
  for (Int i = 0; i < pak.rootFiles(); i++) {
    const PakFile& f = pak.file(i);
    if (!SafeEntryName(f.name)) {
      if (!(f.flags & PAK_FILE_REMOVED)) ok = false;
      continue;
    }
    if (!FCopy(pak, f, dest + u'\\' + f.name, cb.size, cb.buf, overwrite, dest_secure)) ok = false;
  }
  return ok;
}

static Bool CopyTree(const Str& src, const Str& dest, CopyBuffer& cb, Bool overwrite, Secure* src_secure,
                     Secure* dest_secure, std::vector<DiskId>& chain) {
  if (!FExistStd(dest) && !FCreateDirs(dest)) return false;
  Bool ok = true;
  for (FileFind f(src); f();) {
    Str from = f.pathName(), to = dest + u'\\' + f.name;
    if (f.type == FSTD_DIR) {
      DiskId id; // a folder gone, or a link back up the tree, fails
      if (!GetDiskId(from, id) || std::find(chain.begin(), chain.end(), id) != chain.end()) {
        ok = false;
        continue;
      }
      chain.push_back(id);
      if (!CopyTree(from, to, cb, overwrite, src_secure, dest_secure, chain)) ok = false;
      chain.pop_back();
    } else if (f.type == FSTD_FILE) {
      if (!FCopy(from, to, cb.size, cb.buf, overwrite, src_secure, dest_secure)) ok = false;
    }
  }
  return ok;
}

Bool FCopyDir(const Str& src, const Str& dest, Int buf_size, Ptr buf, Bool overwrite, Secure* src_secure,
              Secure* dest_secure) {
  Platform::FileStat st;
  // An empty `dest` would put the entries at the root ("\" + name).
  if (!src.is() || !dest.is() || !Platform::Stat(SysView(src), st) || st.kind != Platform::FILE_KIND_DIR)
    return false;
  // A copy into itself would go on copying what it has just made.
  if (SameOrInside(dest, src) && !SameFolder(dest, src)) return false;
  CopyBuffer cb(buf_size, buf);
  std::vector<DiskId> chain{DiskId(st.device, st.inode)};
  return CopyTree(src, dest, cb, overwrite, src_secure, dest_secure, chain);
}

Bool FEqual(const Str& a, const Str& b, Int buf_size, Ptr buf, Secure* a_secure, Secure* b_secure) {
  File fa, fb;
  return fa.readTry(a, a_secure) && fb.readTry(b, b_secure) && fa.equal(fb, buf_size, buf);
}

Bool SafeOverwrite(File& src, const Str& dest, const DateTime* time, const Str& temp_suffix) {
  if (!temp_suffix.is()) return false; // the "temporary" file would be `dest` itself
  // Here a rename replaces even a read-only file, which would lose the
  // attribute: the new file takes it over once in place.
  const UInt attrib = FAttrib(dest);
  if (!WriteReplace(dest, dest + temp_suffix, [&](File& t) { return src.copy(t, 0, null, -1, true); })) return false;
  if (time) FSetTimeUTC(dest, *time);
  if (attrib & 1) FAttrib(dest, attrib);
  return true;
}
} // namespace MV
