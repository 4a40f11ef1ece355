// Patcher: creation and deletion; the index with its hash list; the
// installer description and the installer; files: asking, results,
// progress, and the slots' workers. The comparison and
// the local lists are in patcher_compare.cpp, the server files' readers in
// patch_files.cpp.
#include "net/patcher.h"

#include <climits>
#include <cstring>

#include "base/app.h"
#include "base/crc32.h"
#include "file/file_info.h"
#include "net/patch_files.h"

namespace MV {
namespace {
// A status with which the server says the hash list is not there.
Bool PatchAbsent(Int status) { return status == 404 || status == 410; }
} // namespace

Patcher::Patcher() {
  for (Int k = 0; k < SLOTS; k++) {
    _slotEntry[k] = -1;
    _files[k].chain(SlotEnded, this);
  }
}

Str8 Patcher::url(const Str& file) const { return Str8(_folder + file); }

Patcher& Patcher::create(Str folder, Str name, Secure* secure) {
  del();
  if (folder.is() && folder.last() != '/' && folder.last() != '\\') folder += '/';
  _folder = folder;
  _name = name;
  _secure = secure;
  return *this;
}

void Patcher::stopFiles() {
  // Not under the lock: a worker's hook may be waiting for it. A worker
  // stopped meanwhile in its hook takes no further entry.
  for (Int k = 0; k < SLOTS; k++) _files[k].del();
  CritSectLock lock(_lock);
  for (Int k = 0; k < SLOTS; k++) _slotEntry[k] = -1;
  _queue.del();
  _results.del();
  _filesLeft = 0;
}

Patcher& Patcher::del() {
  stopFiles();
  _indexDownload.del();
  _infoDownload.del();
  _installerDownload.del();
  _hashesDownload.del();
  _index.del();
  _hashes.del();
  _info = InstallerInfo();
  _installer.del();
  {
    CritSectLock lock(_lock);
    _bytesDone = 0;
  }
  _folder.del();
  _name.del();
  _secure = null;
  _indexLoaded = _infoLoaded = _installerLoaded = false;
  return *this;
}

// --- the index ---

Patcher& Patcher::downloadIndex() {
  if (!_folder.is()) return *this;
  stopFiles();
  _indexLoaded = false;
  _index.del();
  _hashes.del();
  _indexDownload.create(url(CaseDown(_name) + ".index.pak"));
  _hashesDownload.create(url(CaseDown(_name) + ".index.sha256"));
  return *this;
}

DWNL_STATE Patcher::indexState() {
  if (_indexLoaded) return DWNL_DONE;
  DWNL_STATE s = _indexDownload.state();
  if (s != DWNL_DONE) return s;
  // The index is read together with its hash list.
  DWNL_STATE h = _hashesDownload.state();
  if (h == DWNL_CONNECT || h == DWNL_DOWNLOAD) return h;
  Bool ok = PatchIndexRead(_indexDownload.data(), _indexDownload.size(), _secure, _index);
  if (ok) {
    if (h == DWNL_DONE) ok = PatchHashesRead(_hashesDownload.data(), _hashesDownload.size(), _index, _hashes);
    else ok = h == DWNL_ERROR && PatchAbsent(_hashesDownload.status()); // only a list that is not there is no list
  }
  _indexDownload.del();
  _hashesDownload.del();
  if (!ok) {
    _index.del();
    _hashes.del();
    _indexDownload.error();
    return DWNL_ERROR;
  }
  _indexLoaded = true;
  return DWNL_DONE;
}

const Pak* Patcher::index() { return indexState() == DWNL_DONE ? &_index : null; }

// --- the installer ---

Patcher& Patcher::downloadInstallerInfo() {
  if (!_folder.is()) return *this;
  _infoLoaded = false;
  _info = InstallerInfo();
  _infoDownload.create(url(CaseDown(_name) + ".installer.txt"));
  return *this;
}

DWNL_STATE Patcher::installerInfoState() {
  if (_infoLoaded) return DWNL_DONE;
  DWNL_STATE s = _infoDownload.state();
  if (s != DWNL_DONE) return s;
  Bool ok = InstallerInfoRead(_infoDownload.data(), _infoDownload.size(), _info);
  _infoDownload.del();
  if (!ok) {
    _info = InstallerInfo();
    _infoDownload.error();
    return DWNL_ERROR;
  }
  _infoLoaded = true;
  return DWNL_DONE;
}

const Patcher::InstallerInfo* Patcher::installerInfo() { return installerInfoState() == DWNL_DONE ? &_info : null; }

Patcher& Patcher::downloadInstaller() {
  if (!_folder.is()) return *this;
  if (!_infoLoaded && _infoDownload.state() == DWNL_NONE) downloadInstallerInfo();
  _installerLoaded = false;
  _installer.del();
  _installerDownload.create(url(_name + " Installer.exe"));
  return *this;
}

DWNL_STATE Patcher::installerState() {
  if (_installerLoaded) return DWNL_DONE;
  DWNL_STATE s = _installerDownload.state();
  if (s != DWNL_DONE) return s;
  DWNL_STATE info = installerInfoState();
  if (info != DWNL_DONE) return info;
  CPtr data = _installerDownload.data();
  Int  size = _installerDownload.size();
  Bool ok = size == _info.size && (!_info.crc32 || CRC32Mem(data, size) == _info.crc32);
  if (ok && _info.sha256Given) {
    Byte h[32];
    Sha256(data, size, h);
    ok = !std::memcmp(h, _info.sha256, 32);
  }
  if (ok && _info.modifyTime.valid()) {
    // No installer older than the running program, or as old: a replayed
    // old installer would undo fixes. A program whose time is unknown
    // takes none that claims a time.
    FileInfo exe;
    ok = exe.get(App.exe()) && Compare(_info.modifyTime, exe.modifyTimeUTC) > 0;
  }
  if (!ok) {
    _installerDownload.del();
    _installerDownload.error();
    return DWNL_ERROR;
  }
  _installer.setNum(size);
  if (size) std::memcpy(_installer.data(), data, size_t(size));
  _installerLoaded = true;
  _installerDownload.del();
  return DWNL_DONE;
}

Int Patcher::installerProgress() { return _installerLoaded ? _installer.elms() : _installerDownload.done(); }

const Mems<Byte>* Patcher::installer() { return installerState() == DWNL_DONE ? &_installer : null; }

// --- files ---

Patcher& Patcher::downloadFile(Int i) {
  if (indexState() != DWNL_DONE || UInt(i) >= UInt(_index.files())) return *this;
  const PakFile& e = _index.file(i);
  CritSectLock   lock(_lock);
  if (e.dataSize) {
    _queue.New() = i;
    _filesLeft++;
    for (Int k = SLOTS - 1; k >= 0; k--)
      if (_slotEntry[k] < 0) {
        take(k, true);
        break;
      }
  } else {
    Downloaded& r = _results.New();
    r.success = true;
    r.folder = (e.flags & PAK_FILE_FOLDER) != 0;
    r.crc32 = e.dataCrc32;
    r.modifyTime = e.modifyTime;
    r.name = _index.fullName(i);
    _filesLeft++;
  }
  return *this;
}

Bool Patcher::getNextDownload(Downloaded& out) {
  CritSectLock lock(_lock);
  if (!_results.elms()) return false;
  Downloaded& r = _results.last();
  out.success = r.success;
  out.folder = r.folder;
  out.crc32 = r.crc32;
  out.modifyTime = r.modifyTime;
  out.name = r.name;
  out.data.swap(r.data);
  _results.removeLast();
  _filesLeft--;
  return true;
}

I64 Patcher::progress() const {
  CritSectLock lock(_lock);
  I64          p = _bytesDone;
  for (Int k = 0; k < SLOTS; k++)
    if (_slotEntry[k] >= 0) p += _files[k].done();
  return p;
}

I64 Patcher::filesSize() const {
  CritSectLock lock(_lock);
  I64          s = _bytesDone;
  for (Int q = 0; q < _queue.elms(); q++) s += _index.file(_queue[q]).dataSizeStored;
  for (Int k = 0; k < SLOTS; k++)
    if (_slotEntry[k] >= 0) s += _index.file(_slotEntry[k]).dataSizeStored;
  return s;
}

Int Patcher::filesLeft() const {
  CritSectLock lock(_lock);
  return _filesLeft;
}

void Patcher::take(Int slot, Bool create) {
  Int e = _queue.last();
  _queue.removeLast();
  _slotEntry[slot] = e;
  Download& d = _files[slot];
  // More than the index announces is never taken.
  UInt stored = _index.file(e).dataSizeStored;
  d.limit(stored > UInt(INT_MAX) ? INT_MAX : Int(stored));
  Str8 u = url(CaseDown(_name) + u"/" + PatchEntryPath(_index, e));
  // A worker that ended in its hook is waited for by create; it takes the lock no more.
  if (create) d.create(u);
  else d.next(u);
}

Bool Patcher::SlotEnded(Download& download, Ptr user) {
  Patcher& p = *static_cast<Patcher*>(user);
  return p.finish(Int(&download - p._files));
}

Bool Patcher::finish(Int slot) {
  Download&  d = _files[slot];
  Int        e = _slotEntry[slot]; // changed by others only while the slot is idle
  Downloaded r;
  r.name = _index.fullName(e);
  if (d.state() == DWNL_DONE && PatchEntryRead(_index, e, d.data(), d.size(), _secure, _hashes, r.data)) {
    const PakFile& f = _index.file(e);
    r.success = true;
    r.folder = (f.flags & PAK_FILE_FOLDER) != 0;
    r.crc32 = f.dataCrc32;
    r.modifyTime = f.modifyTime;
  }
  CritSectLock lock(_lock);
  Downloaded&  out = _results.New();
  out.success = r.success;
  out.folder = r.folder;
  out.crc32 = r.crc32;
  out.modifyTime = r.modifyTime;
  out.name = r.name;
  out.data.swap(r.data);
  // Progress counts the slot's bytes while the slot holds its entry: both change under the lock.
  _bytesDone += d.done();
  if (!_queue.elms()) {
    _slotEntry[slot] = -1;
    return false;
  }
  take(slot, false);
  return true;
}
} // namespace MV
