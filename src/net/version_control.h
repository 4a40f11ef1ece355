// VersionControl: a tree of files and folders on the local disk with the
// full history of every element. Each stored version of a file is a file of
// its own; every creation, change and removal is a record, newest first, in
// the element's index. Stored versions never change: a removal is a record,
// and old versions go only when pruned on purpose.
//
// Layout: every element has a folder under the root, found by walking the
// path's components and adding "D-" + name for a folder and "F-" + name for
// the final file. The folder holds "index" and, for a file, one version file
// per version, named by the version's time (DateTime::asFileName(true)) and
// dated with the file's modify time; a folder's element folder holds its
// children's.
//
// Paths name elements relative to the root with "/" or "\" between
// components; one leading separator is skipped. A path is refused (the
// operation fails) when a component is empty, "." or "..", longer than 259
// characters, or holds a control character or ":", and when the walk meets
// a symbolic link inside the root. Times given by callers must be valid
// calendar times (ValidTime) or the operation fails.
//
// No locking: callers serialise access.
#pragma once
#include "base/date_time.h"
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct File;
struct PakFileData;
template <typename T> struct Memb;

enum VC_ELM_TYPE : Byte {
  VC_ELM_DIR = 0,
  VC_ELM_FILE = 1,
};

struct VersionControl {
  // One record of an element's history: 68 bytes in the index and on the
  // wire, written field by field (see save).
  struct History {
    static constexpr Int  SIZE = 68;
    static constexpr Int  USER_ELMS = 20; // 19 units and the terminator
    static constexpr Byte REMOVED = 1, COMPRESSED = 2;

    Byte     flags = 0;
    Char     user[USER_ELMS] = {}; // units after the terminator are zero
    DateTime time;                 // of the change (UTC); names a file's version file
    DateTime modifyTime;           // the file's as the client had it, or the time given

    Bool removed() const { return flags & REMOVED; }
    Bool compressed() const { return flags & COMPRESSED; }
    History& setUser(const Str& name); // its first 19 units
    Str      userName() const;

    // Bytes 0 flags, 1 zero, 2-41 user, 42-43 zero, 44-55 time, 56-67 modify
    // time; a time as second, minute, hour, day, month, 3 zeros, Int year.
    void save(Byte* out) const;
    void load(const Byte* in); // the user is cut at its terminator or 19 units
    Bool save(File& f) const;
    Bool load(File& f); // false (nothing read) when fewer than 68 bytes are left
  };

  struct Element {
    Byte type = VC_ELM_DIR; // VC_ELM_TYPE
    Str  name;
  };
  struct ElementHistory {
    Byte    type = VC_ELM_DIR;
    Str     name;
    History history; // the newest record
    Int     size = -1;
  };
  struct ElementHistoryNode : ElementHistory {
    Memc<ElementHistoryNode> children; // of a folder
  };

  VersionControl() = default;
  VersionControl(const VersionControl&) = delete;
  VersionControl& operator=(const VersionControl&) = delete;

  // del; then for a path that is not empty: a relative path is joined to the
  // current folder, a trailing separator removed, the folder and its parents
  // created; valid when the folder then exists.
  VersionControl& init(const Str& path);
  VersionControl& del();
  Bool       valid() const { return _valid; }
  const Str& path() const { return _path; }

  // Every record, newest first (the list emptied first), or only the newest.
  Bool historyDir(const Str& path, Memc<History>& history) const;
  Bool historyFile(const Str& path, Memc<History>& history) const;
  Bool historyDir(const Str& path, History& newest) const;
  Bool historyFile(const Str& path, History& newest) const;
  // The index reads and its newest record is not a removal.
  Bool existDir(const Str& path) const;
  Bool existFile(const Str& path) const;

  // Creates or revives the folder and every parent on the way; the modify
  // time is `time` when given, else now.
  Bool createDir(const Str& path, const Str& user, const DateTime* time = null);
  // A new version from data's position to its end. Its time is now, or one
  // second after the newest record's when that is not earlier. With
  // keep_newer, nothing is stored (and true returned) when the newest
  // record's modify time is not earlier than modify_time.
  Bool put(const Str& path, File& data, Bool compressed, const DateTime& modify_time, const Str& user,
           Bool keep_newer);
  // The newest version's bytes appended to `out` at its position.
  Bool get(const Str& path, File& out, Bool& compressed, DateTime& time, DateTime& modify_time) const;
  // The bytes of the version whose time is `time`.
  Bool getVersion(const Str& path, File& out, Bool& compressed, const DateTime& time, DateTime& modify_time) const;
  // A removal record (version files stay). The removal time is `time` when
  // given, else now; keep_newer skips it (true) when the file's newest modify
  // time is not earlier.
  Bool removeFile(const Str& path, const Str& user, const DateTime* time = null, Bool keep_newer = false);
  // Removes the existing children, then records the folder's removal; with
  // keep_when_not_empty a folder that has existing children is left (true).
  Bool removeDir(const Str& path, const Str& user, Bool keep_when_not_empty);

  // The children of a folder: existing ones, or all with `all`; in the
  // order the disk lists them.
  Bool list(const Str& path, Memc<Element>& elms, Bool all) const;
  // Every child whose index reads, removed ones included, with its newest record.
  Bool list(const Str& path, Memc<ElementHistory>& elms) const;
  // The whole tree below a folder.
  Bool list(const Str& path, Memc<ElementHistoryNode>& nodes) const;

  // Prunes versions older than `days`: the newest record is kept, and the
  // version before a final removal; pruned version files go to the Trash.
  VersionControl& removeOldVersionsFile(const Str& path, Int days);
  VersionControl& removeOldVersionsDir(const Str& path, Int days);

  // A new version of the pak stored at `path` with `files` applied (an
  // absent or unreadable stored pak counts as empty).
  Bool updatePak(const Str& path, Memb<PakFileData>& files, const Str& user);

  // A calendar time the repository accepts from callers: valid() and a year
  // from 1601 to 30827, the range of stored file times.
  static Bool ValidTime(const DateTime& t);

 private:
  Bool _valid = false;
  Str  _path;

  // The element folder of `path`, checked (see the top of this file); with
  // `steps`, the folder of every component on the way, the last included.
  // Without check_last the element's own folder is left for the caller to
  // check (VcMakeDir does).
  Bool _dir(const Str& path, Bool file, Str& dir, Memc<Str>* steps = null, Bool check_last = true) const;
  // The newest record when it is a version (not a removal), with its file.
  Bool _newest(const Str& path, Str& version_file, History& newest) const;
};

// By name, letter case ignored.
Int Compare(const VersionControl::ElementHistory& a, const VersionControl::ElementHistory& b);
} // namespace MV
