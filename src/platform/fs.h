// Files and folders on disk: information, listings, changes, drives, the
// recycle bin (the freedesktop Trash) and the special folders. Paths are
// engine paths (either separator, case resolved as SystemPath does).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
enum FileKind { FILE_KIND_NONE, FILE_KIND_DIR, FILE_KIND_FILE };

struct FileStat {
  FileKind kind = FILE_KIND_NONE;
  bool     readOnly = false; // no write permission for the owner
  bool     hidden = false;   // the name starts with "."
  bool     link = false;     // the name itself is a symbolic link; the rest describes its target
  bool     regular = false;  // plain data: not a folder, FIFO, device or socket
  int64_t  size = 0;         // 0 for folders
  int64_t  modifySec = 0;    // last write, seconds since 1970-01-01 UTC
  int32_t  modifyNsec = 0;
  uint64_t device = 0, inode = 0; // identity of the file (of the link's target)
};

// Follows symbolic links; false (and a zero record) when nothing is there,
// also for a link whose target is missing.
bool Stat(std::u16string_view path, FileStat& stat);
// Whether Stat would find something there, without describing it.
bool Exists(std::u16string_view path);

// One folder's entries in the order the system gives them, without "." and "..".
// A symbolic link whose target is missing comes with kind FILE_KIND_NONE
// (and link set), so that it can still be removed.
class DirList {
 public:
  DirList() = default;
  ~DirList();
  DirList(const DirList&) = delete;
  DirList& operator=(const DirList&) = delete;

  bool open(std::u16string_view folder);
  bool next(std::u16string& name, FileStat& stat); // false when no entry is left
  void close();
  bool isOpen() const { return dir_ != nullptr; }

 private:
  void*       dir_ = nullptr;
  std::string path_;
};

// Read-only is the owner's write bit; hidden is part of the name here and is
// left as it is.
bool SetReadOnly(std::u16string_view path, bool read_only);
bool SetModifyTime(std::u16string_view path, int64_t sec, int32_t nsec);
// Gives `to` the permission bits (with set-id and sticky) of `from`, so that
// a file replaced by a new one keeps who may read, write and run it; false
// when either is missing.
bool CopyPermissions(std::u16string_view from, std::u16string_view to);
// Replaces an existing file. Across file systems a file is copied, flushed
// to disk and the source removed.
bool MoveFile(std::u16string_view from, std::u16string_view to);
// The same, but false (nothing changed) when `to` exists.
bool MoveFileNoReplace(std::u16string_view from, std::u16string_view to);
bool DeleteFile(std::u16string_view path);
// False when it exists or the parent is missing; tests make it refuse
// through FileFaults() with the function name "MakeDir".
bool MakeDir(std::u16string_view path);
bool RemoveDir(std::u16string_view path); // empty folders only

enum DriveKind { DRIVE_KIND_OTHER, DRIVE_KIND_DISK, DRIVE_KIND_OPTICAL, DRIVE_KIND_EXTERNAL };
struct DriveInfo {
  std::u16string name;  // "/"
  std::u16string label;
  DriveKind      kind = DRIVE_KIND_OTHER;
};
// One drive: the root of the file system.
std::vector<DriveInfo> Drives();

// Moves a file or folder to the user's Trash; false on failure (never a
// deletion instead). Tests make it refuse through FileFaults() with the
// function name "MoveToTrash".
bool MoveToTrash(std::u16string_view path);

// Folder of the engine's special-folder kinds: 1 desktop, 2 programs, 3 start
// menu, 4 its programs, 5 start-up, 6 favourites (none here: empty),
// 7 documents, 8 and 9 the user's application data, 10 the shared one.
// Empty for any other kind.
std::u16string SpecialFolder(int kind);

std::u16string UserName(); // empty when unknown
} // namespace Platform
