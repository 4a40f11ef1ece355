// Section index: histories; folders; versions; removals.
#include "net/version_control.h"

#include "base/path.h"
#include "file/file.h"
#include "file/fs.h"
#include "net/version_control_index.h"

namespace MV {
namespace {
DateTime NowUTC() {
  DateTime t;
  t.getUTC();
  return t;
}

// `time` is when the record was made and names the version file; `modify_time` is the modification
// time given by the caller.
VersionControl::History Record(Byte flags, const Str& user, const DateTime& time, const DateTime& modify_time) {
  VersionControl::History h;
  h.flags = flags;
  h.setUser(user);
  h.time = time;
  h.modifyTime = modify_time;
  return h;
}

// The parent's path: everything before the last separator ("" for a
// top-level element).
Str ParentPath(const Str& path) {
  Int i = path.length() - 1;
  while (i >= 0 && !IsSlash(path[i])) i--;
  Str p = path;
  return p.clip(i < 0 ? 0 : i);
}
} // namespace

// --- histories --------------------------------------------------------------------------

Bool VersionControl::historyDir(const Str& path, Memc<History>& history) const {
  // Cleared first, so a path that is refused leaves no records of an earlier call.
  history.clear();
  Str dir;
  return _dir(path, false, dir) && VcReadIndex(dir, history);
}

Bool VersionControl::historyFile(const Str& path, Memc<History>& history) const {
  history.clear();
  Str dir;
  return _dir(path, true, dir) && VcReadIndex(dir, history);
}

Bool VersionControl::historyDir(const Str& path, History& newest) const {
  newest = History();
  Str dir;
  return _dir(path, false, dir) && VcReadNewest(dir, newest);
}

Bool VersionControl::historyFile(const Str& path, History& newest) const {
  newest = History();
  Str dir;
  return _dir(path, true, dir) && VcReadNewest(dir, newest);
}

Bool VersionControl::existDir(const Str& path) const {
  History h;
  // Removal only adds a record, so an element exists when its newest record can be read and isn't
  // a removal.
  return historyDir(path, h) && !h.removed();
}

Bool VersionControl::existFile(const Str& path) const {
  History h;
  return historyFile(path, h) && !h.removed();
}

Bool VersionControl::_newest(const Str& path, Str& version_file, History& newest) const {
  version_file.clear();
  Str dir;
  if (!_dir(path, true, dir)) return false;
  if (!VcReadNewest(dir, newest) || newest.removed()) return false;
  // The file name is derived from the record's time, so it's set only when the newest record is a
  // real version.
  version_file = VcVersionFile(dir, newest.time);
  return true;
}

// --- folders ----------------------------------------------------------------------------

Bool VersionControl::createDir(const Str& path, const Str& user, const DateTime* time) {
  if (time && !ValidTime(*time)) return false;
  Str       dir;
  Memc<Str> steps;
  if (!_dir(path, false, dir, &steps)) return false;
  // A given time becomes only the modification time; the record itself always carries the current
  // time.
  DateTime now = NowUTC(), modify = time ? *time : now;
  // Goes from the outermost folder inwards, so each parent is there before its child. A failure
  // midway leaves the folders already made.
  for (Int i = 0; i < steps.elms(); i++) {
    const Str& step = steps[i];
    Bool       created;
    if (!VcMakeDir(step, &created)) return false;
    History       newest;
    Memc<History> h;
    if (!created) {
      // A folder that is already there and not removed gets no new record. A removed one is
      // revived below by a record in front of its old history.
      if (VcReadNewest(step, newest) && !newest.removed()) continue;
      VcReadIndex(step, h); // an unreadable index counts as none
    }
    // The newest record is always at index 0, which the checks of h[0] in this file depend on.
    h.NewAt(0) = Record(0, user, now, modify);
    if (!VcWriteIndex(step, h)) return false;
  }
  return true;
}

// --- versions ---------------------------------------------------------------------------

Bool VersionControl::put(const Str& path, File& data, Bool compressed, const DateTime& modify_time, const Str& user,
                         Bool keep_newer) {
  if (!ValidTime(modify_time)) return false;
  Str       dir;
  Memc<Str> steps;
  if (!_dir(path, true, dir, &steps, false)) return false;
  // The last step is the file's own directory and the one before it the parent folder. A file at
  // the top level has no parent to check.
  if (steps.elms() > 1) { // the parent folder must exist (not be removed)
    History parent;
    if ((!VcReadNewest(steps[steps.elms() - 2], parent) || parent.removed()) && !createDir(ParentPath(path), user))
      return false;
  }
  Bool created;
  if (!VcMakeDir(dir, &created)) return false;

  Memc<History> h;
  if (!created) VcReadIndex(dir, h);
  DateTime version = NowUTC();
  // Version times must strictly increase, because they name the version files and an equal one
  // would overwrite the earlier file. If the newest is 10:00:05 and the clock says 10:00:05 or
  // 10:00:03, the new version gets 10:00:06.
  if (h.elms() && !(h[0].time < version)) {
    version = h[0].time;
    version.incSecond();
    if (!ValidTime(version)) return false;
  }
  // Equal modification times also keep the stored version. This returns true although nothing was
  // stored, and a removal record in front is compared the same way.
  if (keep_newer && h.elms() && !(h[0].modifyTime < modify_time)) return true;

  Str file = VcVersionFile(dir, version);
  // The data is written before the index, so a failure here leaves the index without a record of
  // an incomplete version.
  if (!VcWriteFile(file, data) || !FSetTimeUTC(file, modify_time)) return false;
  h.NewAt(0) = Record(compressed ? History::COMPRESSED : 0, user, version, modify_time);
  return VcWriteIndex(dir, h);
}

Bool VersionControl::get(const Str& path, File& out, Bool& compressed, DateTime& time, DateTime& modify_time) const {
  // The outputs are reset first, so they hold no old values when the call fails.
  compressed = false;
  time.zero();
  modify_time.zero();
  Str     file;
  History newest;
  if (!_newest(path, file, newest)) return false;
  compressed = newest.compressed();
  time = newest.time;
  modify_time = newest.modifyTime;
  return VcReadFile(file, out);
}

// A removal record names no version file, even when its time matches one.
Bool VersionControl::getVersion(const Str& path, File& out, Bool& compressed, const DateTime& time,
                                DateTime& modify_time) const {
  compressed = false;
  modify_time.zero();
  if (!ValidTime(time)) return false;
  Str dir;
  if (!_dir(path, true, dir)) return false;
  Memc<History> h;
  if (!VcReadIndex(dir, h)) return false;
  // Searches the whole history, so versions from before a removal can still be fetched.
  for (Int i = 0; i < h.elms(); i++) {
    if (h[i].removed() || h[i].time != time) continue;
    // Remembers the position, so the next attempt doesn't write after the remains of a failed
    // read.
    I64 at = out.pos();
    if (!VcReadFile(VcVersionFile(dir, h[i].time), out)) {
      out.pos(at); // a version file that cannot be read: the next record may name one
      continue;
    }
    compressed = h[i].compressed();
    modify_time = h[i].modifyTime;
    return true;
  }
  return false;
}

// --- removals ---------------------------------------------------------------------------

Bool VersionControl::removeFile(const Str& path, const Str& user, const DateTime* time, Bool keep_newer) {
  if (time && !ValidTime(*time)) return false;
  Str dir;
  if (!_dir(path, true, dir)) return false;
  Memc<History> h;
  // Removing a file that has no history or is already removed fails instead of adding a second
  // removal record.
  if (!VcReadIndex(dir, h) || !h.elms() || h[0].removed()) return false;
  DateTime now = NowUTC(), removal = time ? *time : now;
  // A file modified at or after the removal time stays, and the call still returns true.
  if (keep_newer && !(h[0].modifyTime < removal)) return true;
  h.NewAt(0) = Record(History::REMOVED, user, now, removal);
  return VcWriteIndex(dir, h);
}

Bool VersionControl::removeDir(const Str& path, const Str& user, Bool keep_when_not_empty) {
  Str dir;
  if (!_dir(path, false, dir)) return false;
  Memc<History> h;
  if (!VcReadIndex(dir, h) || !h.elms() || h[0].removed()) return false;
  Memc<Element> children;
  list(path, children, false);
  // True here means only that the folder was left alone; nothing has been recorded.
  if (keep_when_not_empty && children.elms()) return true;
  Str base = path;
  if (base.is() && !IsSlash(base.last())) base += u'/';
  for (Int i = 0; i < children.elms(); i++) {
    Str child = base + children[i].name;
    // Children go without a time or keep_newer, so their modification times don't protect them,
    // and subfolders are emptied in the same way.
    if (children[i].type == VC_ELM_FILE) removeFile(child, user, null, false);
    else removeDir(child, user, false);
  }
  // The folder's own record comes last, after its children have been handled, with a time taken at
  // that point.
  DateTime now = NowUTC();
  h.NewAt(0) = Record(History::REMOVED, user, now, now);
  return VcWriteIndex(dir, h);
}
} // namespace MV
