/*
 * Turns what the platform layer reports about files and drives into the engine's records. A name
 * goes through Platform::Stat, and SetFileInfo translates the result; roots and drive names are
 * instead matched against the list that GetDrives builds afresh on each call. Identity is a
 * separate question, answered by device and inode.
 */
#include "file/file_info.h"

#include "base/path.h"
#include "base/text_compare.h"
#include "file/fs_sys.h"

namespace MV {
DateTime TimeFromUnix(I64 seconds) {
  DateTime t;
  I64 s = seconds + UNIX_EPOCH_SECONDS;
  // A moment before the zero of DateTime's seconds is not converted: t keeps its default value.
  if (s >= 0) t.fromSeconds(s);
  return t;
}

void SetFileInfo(FileInfo& info, const Platform::FileStat& st) {
  info = FileInfo();
  if (st.kind == Platform::FILE_KIND_NONE) return;
  info.type = st.kind == Platform::FILE_KIND_DIR ? FSTD_DIR : FSTD_FILE;
  info.attrib = (st.readOnly ? 1u : 0u) | (st.hidden ? 2u : 0u);
  info.size = info.type == FSTD_FILE ? st.size : 0;
  info.modifyTimeUTC = TimeFromUnix(st.modifySec);
}

Bool FullSysPath(const Str& name) { return FullPath(name) || IsSlash(name.first()); }

Bool GetDiskId(const Str& name, DiskId& id) {
  Platform::FileStat st;
  if (!Platform::Stat(SysView(name), st)) return false;
  // Device and inode name the object itself, so different paths to one file give the same id.
  id = DiskId(st.device, st.inode);
  return true;
}

Bool SameDiskObject(const Str& a, const Str& b) {
  DiskId ia, ib;
  return GetDiskId(a, ia) && GetDiskId(b, ib) && ia == ib;
}

static Bool IsRoot(const Str& name) { return name.length() == 1 && IsSlash(name[0]); }

Bool FileInfo::get(const Str& name) {
  *this = FileInfo();
  // The root has to be handled before the trailing separator is cut off below, which would turn
  // "/" into an empty name.
  if (IsRoot(name) || IsDrive(name())) {
    Memc<Drive> drives = GetDrives();
    for (Int i = drives.elms() - 1; i >= 0; i--)
      if (!ComparePath(drives[i].name(), name())) {
        type = FSTD_DRIVE;
        return true;
      }
  }
  Str n = name;
  if (IsSlash(n.last())) n.removeLast();
  if (!n.is()) return false;
  Platform::FileStat st;
  if (!Platform::Stat(SysView(n), st)) return false;
  SetFileInfo(*this, st);
  return true;
}

Bool operator==(const FileInfo& a, const FileInfo& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case FSTD_DRIVE:
    case FSTD_DIR: return true;
    case FSTD_FILE: return a.attrib == b.attrib && a.size == b.size && !Compare(a.modifyTimeUTC, b.modifyTimeUTC, 1);
    default: return false;
  }
}

Memc<Drive> GetDrives() {
  Memc<Drive> out;
  for (const Platform::DriveInfo& d : Platform::Drives()) {
    Drive& drive = out.New();
    switch (d.kind) {
      case Platform::DRIVE_KIND_DISK: drive.type = DRIVE_DISK; break;
      case Platform::DRIVE_KIND_OPTICAL: drive.type = DRIVE_OPTICAL; break;
      case Platform::DRIVE_KIND_EXTERNAL: drive.type = DRIVE_EXTERNAL; break;
      default: drive.type = DRIVE_OTHER; break;
    }
    drive.name = FromSys(d.name);
    drive.label = FromSys(d.label);
  }
  return out;
}
} // namespace MV
