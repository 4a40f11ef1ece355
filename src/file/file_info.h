// What the disk says about one file, folder or drive, and the drives present.
// On this system there is one drive, the root of the file system, named "/".
#pragma once
#include "base/date_time.h"
#include "base/memc.h"
#include "base/str.h"

namespace MV {
enum FSTD_TYPE : Int {
  FSTD_NONE,  // nothing
  FSTD_DRIVE,
  FSTD_DIR,
  FSTD_FILE,
  FSTD_LINK,  // a symbolic link (FTP listings)
};

enum DRIVE_TYPE : Int {
  DRIVE_OTHER,
  DRIVE_DISK,     // a fixed disk
  DRIVE_OPTICAL,  // a CD or DVD drive
  DRIVE_EXTERNAL, // a removable drive
};

struct FileInfo {
  FSTD_TYPE type = FSTD_NONE;
  UInt      attrib = 0;    // 1 read-only, 2 hidden (here: the name starts with ".")
  Long      size = 0;      // 0 for folders and drives
  DateTime  modifyTimeUTC; // zero for drives

  FileInfo() = default;
  explicit FileInfo(const Str& name) { get(name); }

  // Fills the record for a file, folder or drive (symbolic links are
  // followed); false and all zero when nothing is there.
  Bool get(const Str& name);
};

// Folders and drives are equal to their own kind; files when attributes and
// size are equal and the times lie within 1 second. Two empty records differ.
Bool operator==(const FileInfo& a, const FileInfo& b);
inline Bool operator!=(const FileInfo& a, const FileInfo& b) { return !(a == b); }

struct Drive {
  DRIVE_TYPE type = DRIVE_OTHER;
  Str        name;  // the root, "/"
  Str        label;
};

Memc<Drive> GetDrives();
} // namespace MV
