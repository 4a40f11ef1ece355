// Folder listings: FileFind walks one folder (or the drives), ForEachFile a
// tree, BackgroundFileFind a tree on a worker thread.
#pragma once
#include "base/crit_sect.h"
#include "base/thread.h"
#include "file/file_info.h"

namespace MV {
// The current entry is described by the FileInfo fields, `name` and pathName().
// "." and ".." never appear; symbolic links appear as what they point to, and
// links to nothing are left out. Entries come in the engine's name order
// (Compare without case; names equal but for case by their codes), not in
// the system's, so that a folder lists the same way wherever it lives.
struct FileFind : FileInfo {
  Str name; // the entry's name without folder, or the drive's name

  FileFind() = default;
  // Starts listing `path` (see find).
  explicit FileFind(const Str& path, const Str& ext = S) { find(path, ext); }
  ~FileFind();
  FileFind(const FileFind&) = delete;
  FileFind& operator=(const FileFind&) = delete;

  // Starts listing the folder `path` (the current folder when empty),
  // keeping only entries, folders too, whose extension equals `ext` ignoring
  // case when `ext` is not empty.
  void find(Str path, Str ext = S);
  // Starts listing the drives instead.
  void findDrives();
  // Moves to the next entry; true while there is one.
  Bool operator()();

  const Str& path() const { return _path; } // the listed folder, with a trailing separator
  Str pathName() const { return _path + name; }
  DRIVE_TYPE driveType() const { return _driveType; } // of the drive last returned

 private:
  struct Listing; // the folder's entries, sorted, read at find

  Str        _path, _ext;
  Byte       _state = 0; // 0 no entry, 1 an entry found and not yet returned, 2 listing
  Byte       _drive = 0; // 1 + the index of the next drive, 0 when listing a folder
  DRIVE_TYPE _driveType = DRIVE_OTHER;
  Listing*   _list = null;

  Bool _nextEntry();
  void _close();
};

// Calls `func` with each entry's full name: files, and folders too when
// `folders` is set (before their contents, pre-order), walking into folders
// when `recursive` is set. A folder reached again below itself (through a
// symbolic link) is not walked into twice. False as soon as `func` returns
// false; true for a null `func`.
Bool ForEachFile(const Str& path, Bool func(const Str& name, FileFind& find, Ptr user), Bool folders = false,
                 Bool recursive = true, Ptr user = null);

// Lists a folder tree on a worker thread; the caller collects what was found
// so far with get. A new find or a clear takes effect at once: nothing of
// the previous search is delivered afterwards.
struct BackgroundFileFind {
  struct Elm {
    FileInfo info;
    Str      name; // full path
  };

  Int       generation = 0; // raised by every find and clear
  Memc<Elm> found;
  Memc<Str> folders;        // still to be listed
  CritSect  lock;
  Thread    thread;

  BackgroundFileFind() = default;
  ~BackgroundFileFind() { del(); }
  BackgroundFileFind(const BackgroundFileFind&) = delete;
  BackgroundFileFind& operator=(const BackgroundFileFind&) = delete;

  void find(Str folder);
  // Takes everything found so far (`found` starts empty again); true when
  // `out` holds entries.
  Bool get(Memc<Elm>& out);
  void clear();
  void del(); // stops the worker, waiting for it, and frees both lists

 private:
  Bool _working = false; // the worker has not yet decided to end (under `lock`)

  static Bool Work(Thread& thread);
};
} // namespace MV
