/*
 * Lists folders and drives, walks folder trees and searches them on a worker thread. A FileFind
 * reads and sorts the whole folder when the search starts, then hands out one entry per call, its
 * state and drive index telling what comes next. Walk opens a new FileFind for each folder it
 * enters and remembers the ids of those it is inside, which stops cycles through links. The
 * background search shares its lists, generation and working flag under one lock; a changed
 * generation makes the worker drop what it has in hand.
 */
#include "file/file_find.h"

#include <algorithm>
#include <set>
#include <vector>

#include "base/path.h"
#include "base/reorder.h"
#include "base/text_compare.h"
#include "file/fs_sys.h"

namespace MV {
struct FileFind::Listing {
  struct Entry {
    Str                name;
    Platform::FileStat st;
  };
  std::vector<Entry> entries;
  size_t             next = 0;
};

FileFind::~FileFind() { _close(); }

void FileFind::_close() {
  delete _list;
  _list = null;
}

void FileFind::find(Str path, Str ext) {
  _close();
  _state = 0;
  _drive = 0;
  _ext = ext;
  _path = path;
  if (_path.is() && !IsSlash(_path.last())) _path += u'\\';
  Platform::DirList dir;
  // A folder that cannot be opened leaves _state at 0, so the first call of operator() already
  // returns false.
  if (!dir.open(SysView(path))) return;
  _list = new Listing;
  std::u16string     entry;
  Platform::FileStat st;
  while (dir.next(entry, st)) {
    if (st.kind == Platform::FILE_KIND_NONE) continue; // a link to nothing
    Str n = FromSys(entry);
    if (_ext.is() && !Equal(GetExt(n)(), _ext())) continue;
    _list->entries.push_back({n, st});
  }
  std::sort(_list->entries.begin(), _list->entries.end(), [](const Listing::Entry& a, const Listing::Entry& b) {
    Int c = Compare(a.name(), b.name());
    // std::sort promises no order among equals, so names differing only in case need this second
    // comparison to list the same way each time.
    return c ? c < 0 : Compare(a.name(), b.name(), true) < 0;
  });
  // The first entry is already loaded here; state 1 makes operator() return it without moving on.
  if (_nextEntry()) _state = 1;
  else _close();
}

void FileFind::findDrives() {
  _close();
  _path.clear();
  _drive = 1;
  _state = 2;
}

Bool FileFind::_nextEntry() {
  if (!_list || _list->next >= _list->entries.size()) return false;
  Listing::Entry& e = _list->entries[_list->next++];
  Swap(&name, &e.name, sizeof(Str));
  SetFileInfo(*this, e.st);
  return true;
}

Bool FileFind::operator()() {
  if (_state == 1) {
    _state = 2;
    return true;
  }
  if (_state == 2) {
    if (_drive) {
      Memc<Drive> drives = GetDrives(); // asked anew: drives come and go
      if (_drive - 1 < drives.elms()) {
        const Drive& d = drives[_drive - 1];
        _drive++;
        name = d.name;
        _driveType = d.type;
        // Assigning to the base alone clears size, time and attributes but keeps name and the
        // listing state.
        FileInfo::operator=(FileInfo());
        type = FSTD_DRIVE;
        return true;
      }
    } else if (_nextEntry()) {
      return true;
    }
    _state = 0;
    _close();
  }
  return false;
}

// ---------------------------------------------------------------------------

namespace {
struct Walk {
  Bool (*func)(const Str& name, FileFind& find, Ptr user);
  Bool folders, recursive;
  Ptr  user;
  std::vector<DiskId> chain; // the folders being walked, from the top

  Bool walk(const Str& path) {
    FileFind find(path);
    while (find()) {
      if (find.type == FSTD_DIR) {
        Str name = find.pathName();
        if (folders && !func(name, find, user)) return false;
        if (recursive) {
          DiskId id;
          // Only the folders on the way down to here are barred: two links side by side to one
          // folder are both walked, while a link back to a parent is not entered. A folder without
          // a readable id is passed over too.
          if (!GetDiskId(name, id) || std::find(chain.begin(), chain.end(), id) != chain.end()) continue;
          chain.push_back(id);
          Bool ok = walk(name);
          chain.pop_back();
          if (!ok) return false;
        }
      } else if (find.type == FSTD_FILE) {
        if (!func(find.pathName(), find, user)) return false;
      }
    }
    return true;
  }
};

Int ComparePathStr(const Str& a, const Str& b) { return ComparePath(a(), b()); }
} // namespace

Bool ForEachFile(const Str& path, Bool func(const Str& name, FileFind& find, Ptr user), Bool folders, Bool recursive,
                 Ptr user) {
  if (!func) return true;
  Walk w{func, folders, recursive, user, {}};
  DiskId id;
  // The start folder counts as being walked, so a link back to it is not entered; an empty path is
  // looked up as ".".
  if (GetDiskId(path.is() ? path : Str(u"."), id)) w.chain.push_back(id);
  return w.walk(path);
}

// ---------------------------------------------------------------------------

void BackgroundFileFind::find(Str folder) {
  CritSectLock l(lock);
  found.clear();
  folders.clear();
  folders.New() = folder;
  generation++;
  // The worker decides under the lock to end, so a search queued here is
  // never left to a thread that is already on its way out.
  if (!_working) {
    _working = thread.create(Work, 0, 0, 0, this);
  }
}

Bool BackgroundFileFind::Work(Thread& thread) {
  BackgroundFileFind& b = *static_cast<BackgroundFileFind*>(thread.user);
  std::set<DiskId> listed; // of this generation, so that links cannot make it go round
  Int listed_gen = 0;
  while (!thread.wantToStop()) {
    Str folder;
    Int g;
    {
      CritSectLock l(b.lock);
      if (!b.folders.elms()) {
        b._working = false;
        return false;
      }
      Swap(&folder, &b.folders.last(), sizeof(Str));
      b.folders.removeLast();
      g = b.generation;
    }
    if (g != listed_gen) {
      listed.clear();
      listed_gen = g;
    }
    DiskId id;
    // A folder whose id cannot be read is still listed; one already seen in this generation is
    // skipped.
    if (GetDiskId(folder, id) && !listed.insert(id).second) continue;

    Memc<Str> subs;
    Bool      stale = false;
    for (FileFind f(folder); !thread.wantToStop() && f();) {
      Elm e;
      e.info = f;
      e.name = f.pathName();
      CritSectLock l(b.lock);
      // The lock is taken anew for each entry, so get can collect halfway through a folder, and a
      // find or clear can come in between; the raised generation then ends this listing.
      if (b.generation != g) {
        stale = true;
        break;
      }
      if (f.type != FSTD_FILE) subs.New() = e.name;
      Elm& dest = b.found.New();
      dest.info = e.info;
      Swap(&dest.name, &e.name, sizeof(Str));
    }
    if (stale || !subs.elms()) continue;
    {
      CritSectLock l(b.lock);
      if (b.generation != g) continue;
      for (Int i = 0; i < b.folders.elms(); i++) Swap(&subs.New(), &b.folders[i], sizeof(Str));
      b.folders.clear();
    }
    subs.sort(ComparePathStr, true); // the next folder is taken from the end: ascending order
    CritSectLock l(b.lock);
    // The folders list stood empty while subs was sorted outside the lock. If a find or clear came
    // in that time, swapping would put old folders in place of the new search.
    if (b.generation == g) Swap(&subs, &b.folders, sizeof(Memc<Str>));
  }
  CritSectLock l(b.lock);
  b._working = false;
  return false;
}

Bool BackgroundFileFind::get(Memc<Elm>& out) {
  out.clear();
  CritSectLock l(lock);
  if (found.elms()) Swap(&out, &found, sizeof(Memc<Elm>));
  return out.elms() > 0;
}

void BackgroundFileFind::clear() {
  CritSectLock l(lock);
  found.clear();
  folders.clear();
  generation++;
}

void BackgroundFileFind::del() {
  // The worker takes the lock before it ends, so waiting for it with the lock held could block
  // forever.
  thread.del();
  CritSectLock l(lock);
  _working = false;
  found.del();
  folders.del();
}
} // namespace MV
