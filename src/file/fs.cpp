#include "file/fs.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "base/path.h"
#include "base/text_compare.h"
#include "file/fs_sys.h"
#include "file/pak_set.h"
#include "platform/path.h"
#include "platform/process.h"

namespace MV {
static Str Join(const Str& folder, const std::u16string& name) { return folder + u'\\' + FromSys(name); }

static Str WithoutTailSlash(const Str& name) {
  Str n = name;
  if (n.length() > 1 && IsSlash(n.last())) n.removeLast();
  return n;
}

Str MakeFullDataPath(const Str& name) {
  if (!name.is() || FullSysPath(name)) return name;
  return Str(DataPath()) + name;
}

Str MakeFullExePath(const Str& name) {
  if (!name.is() || FullSysPath(name)) return name;
  return ExeDir() + u'\\' + name;
}

Str  CurDir() { return FromSys(Platform::CurrentDir()); }
Bool CurDir(const Str& path) { return path.is() && Platform::SetCurrentDir(SysView(path)); }
Bool CurDirToExe() { return CurDir(ExeDir()); }

Str FFirst(const Str& base, const Str& ext) {
  for (Int n = 0; n < 10000; n++) {
    Str name = base + n;
    if (ext.is()) name += Str(u".") + ext;
    if (!FExistStd(name)) return name;
  }
  return Str();
}

Bool FExist(const Str& name) {
  Bool full = FullSysPath(name);
  if (!full) {
    CritSectLock lock(Paks.lock());
    if (Paks.find(name)) return true;
  }
  // Under the data folder before as given: the answer is the same, but an
  // element's names are relative to the data folder, and a name missing
  // from the current folder costs a search ignoring case there.
  if (*DataPath() && !full && FExistStd(Str(DataPath()) + name)) return true;
  return FExistStd(name);
}

Bool FExistStd(const Str& name) { return name.is() && Platform::Exists(SysView(name)); }

Long FSize(const Str& name) { return FileInfo(name).size; }

UInt FAttrib(const Str& name) {
  Platform::FileStat st;
  if (!name.is() || !Platform::Stat(SysView(name), st)) return 0;
  return (st.readOnly ? 1u : 0u) | (st.hidden ? 2u : 0u);
}

Bool FAttrib(const Str& name, UInt attrib) {
  return name.is() && Platform::SetReadOnly(SysView(name), (attrib & 1) != 0);
}

Bool FSetTimeUTC(const Str& name, const DateTime& utc) {
  if (!name.is() || !utc.valid()) return false;
  return Platform::SetModifyTime(SysView(name), utc.seconds() - UNIX_EPOCH_SECONDS, 0);
}

Bool FRename(const Str& from, const Str& to) { return Platform::MoveFile(SysView(from), SysView(to)); }
Bool FRenameNoReplace(const Str& from, const Str& to) {
  return Platform::MoveFileNoReplace(SysView(from), SysView(to));
}
Bool FDel(const Str& name) { return Platform::DeleteFile(SysView(name)); }
Bool FCreateDir(const Str& name) { return Platform::MakeDir(SysView(name)); }
Bool FDelDir(const Str& name) { return Platform::RemoveDir(SysView(name)); }

Bool FCreateDirs(const Str& path) {
  Str p = WithoutTailSlash(path);
  if (!p.is() || (p.length() == 1 && IsSlash(p[0]))) return true;
  for (Int i = 0; i < PATH_ELMS; i++) {
    if (i == p.length()) return FCreateDir(p);
    if (i > 0 && IsSlash(p[i]) && p[i - 1] != u':') { // a drive's root is never created
      Str parent = p;
      FCreateDir(parent.clip(i));
    }
  }
  return false;
}

// Links are removed as links: what they point to lies outside the tree.
static void DelContents(const Str& folder) {
  Platform::DirList list;
  if (!list.open(SysView(folder))) return;
  std::u16string name;
  Platform::FileStat st;
  while (list.next(name, st)) {
    Str p = Join(folder, name);
    if (st.kind == Platform::FILE_KIND_DIR && !st.link) {
      DelContents(p);
      FDelDir(p);
    } else {
      FDel(p);
    }
  }
}

Bool FDelDirs(const Str& name) {
  if (!name.is()) return false;
  Str n = WithoutTailSlash(name);
  Platform::FileStat st;
  if (Platform::Stat(SysView(n), st) && st.link) return FDel(n);
  DelContents(n);
  return FDelDir(n);
}

Bool SameFolder(const Str& a, const Str& b) { return !ComparePath(a(), b(), true) || SameDiskObject(a, b); }

Bool SameOrInside(const Str& to, const Str& from) {
  DiskId from_id, id;
  Bool   from_exists = GetDiskId(from, from_id);
  Str    f = PathFix(from);
  for (Str t = PathFix(to); t.is();) {
    if (!ComparePath(t(), f(), true)) return true;
    if (from_exists && GetDiskId(t, id) && id == from_id) return true;
    Str up = GetPath(t);
    if (up.length() >= t.length()) break;
    t = up;
  }
  // A relative `to` lies inside the current folder.
  return from_exists && !FullSysPath(to) && GetDiskId(u".", id) && id == from_id;
}

// The disk's own full spelling of a name: the system path the engine would
// open, its links resolved as far as it exists.
static Bool DiskTarget(const Str& name, std::string& out) {
  if (!name.is()) return false;
  std::error_code e;
  out = std::filesystem::weakly_canonical(Platform::SystemPath(SysView(name)), e).string();
  if (e || out.empty()) return false;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return true;
}

Bool InsideOnDisk(const Str& path, const Str& folder) {
  for (Int i = 0; i < path.length(); i++)
    if (path[i] < 32 || path[i] == 127) return false;
  std::string t, r;
  if (!DiskTarget(path, t) || !DiskTarget(folder, r)) return false;
  if (t == r) return true;
  if (r == "/") return t.size() > 1 && t[0] == '/';
  return t.size() > r.size() && t.compare(0, r.size(), r) == 0 && t[r.size()] == '/';
}

static Bool MoveContents(const Str& from, const Str& to) {
  FCreateDir(to);
  Platform::DirList list;
  if (!list.open(SysView(from))) return true; // the final removal of `from` reports it
  std::u16string name;
  Platform::FileStat st;
  while (list.next(name, st)) {
    Str src = Join(from, name), dest = Join(to, name);
    if (st.kind == Platform::FILE_KIND_DIR && !st.link) {
      if (!FMoveDir(src, dest)) return false;
    } else if (!Platform::MoveFile(SysView(src), SysView(dest))) {
      return false;
    }
  }
  return true;
}

Bool FMoveDir(const Str& from, const Str& to) {
  if (SameOrInside(to, from)) return SameFolder(to, from);
  // An empty `to` would put the entries at the root ("\" + name).
  if (!from.is() || !to.is()) return false;
  Platform::FileStat st;
  if (!Platform::Stat(SysView(from), st)) return false;
  if (st.link) return FRename(WithoutTailSlash(from), WithoutTailSlash(to)); // the link itself moves
  FCreateDirs(to);
  return MoveContents(from, to) && FDelDir(from);
}

Bool FRecycle(const Str& name, Bool silent) {
  (void)silent;
  Str full = MakeFullExePath(name);
  if (!IsSlash(full.first())) return false; // not on this system's one drive
  return Platform::MoveToTrash(SysView(full));
}
} // namespace MV
