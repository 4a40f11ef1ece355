// Patcher: brings a program's installed data up to date from a folder on an
// HTTP server. For a patch name the folder publishes an index (a pak header
// listing every file with its sizes, CRC-32 and modification time), a
// description of the current installer and the installer itself, one file
// per index entry, and optionally a list of the entry files' SHA-256 hashes.
// The caller downloads the index, compares it with what it has, asks for the
// entries that differ and collects them one by one, each checked against
// the index (and against its hash where the list is published). File
// downloads run in six slots, each a download worker that checks its file,
// hands the result over and takes the next queued entry itself, ending when
// the queue is empty; every other step runs on the caller's thread, which
// polls its state.
//
// Without a signature, which none of these files has room for, checks
// against files from the same server cannot stop whoever controls the
// server or the network path (plain HTTP) from handing out other data.
#pragma once
#include "base/crit_sect.h"
#include "base/date_time.h"
#include "base/memc.h"
#include "base/mems.h"
#include "file/file.h"
#include "file/pak.h"
#include "net/download.h"

namespace MV {
struct Secure;
struct PakSet;

// The SHA-256 hashes a server publishes for the entry files of an index.
struct PatchHashes {
  Bool       present = false; // the server published the list
  Mems<Byte> hash;            // 32 bytes per index entry
  Mems<Bool> known;           // the list has a line for the entry

  PatchHashes& del();
};

struct Patcher {
  static constexpr Int SLOTS = 6;

  struct InstallerInfo {
    Int      size = 0;
    UInt     crc32 = 0;       // 0 when not given
    DateTime modifyTime;      // UTC; zero when not given
    Bool     sha256Given = false;
    Byte     sha256[32] = {}; // of the installer's bytes, when given
  };

  // What the caller has of a file.
  struct LocalFile {
    enum TYPE : Int {
      PAK_ENTRY,   // an entry of a pak set
      DISK_FILE,
      DISK_FOLDER,
    };
    Int      type = PAK_ENTRY;
    Str      name; // the path relative to the compared root
    Int      size = 0;
    UInt     crc32 = 0; // 0 when not known
    DateTime modifyTime; // UTC
  };

  // One downloaded file.
  struct Downloaded {
    Bool     success = false, folder = false;
    UInt     crc32 = 0;
    DateTime modifyTime; // UTC
    Str      name;       // the entry's full path in the index
    File     data;       // deciphered and decompressed, at position 0; empty for a failure, an empty file or a folder
  };

  Patcher();
  ~Patcher() { del(); }
  Patcher(const Patcher&) = delete;
  Patcher& operator=(const Patcher&) = delete;

  // Starts afresh with the server folder (a trailing slash is added), the
  // patch name and the cipher of the index and the files (kept as a
  // pointer: it must outlive the patcher; null for none).
  Patcher& create(Str folder, Str name, Secure* secure = null);
  Patcher& del();

  // The index with the hash list. Stops the file downloads and forgets the
  // queue and the results (the bytes done are kept).
  Patcher&       downloadIndex();
  DWNL_STATE     indexState(); // reading the index once downloaded
  const Pak*     index();      // when indexState() is DWNL_DONE, else null

  Patcher&             downloadInstallerInfo();
  DWNL_STATE           installerInfoState();
  const InstallerInfo* installerInfo(); // when installerInfoState() is DWNL_DONE

  // Fetches the installer info first when it is neither loaded nor coming.
  Patcher&          downloadInstaller();
  DWNL_STATE        installerState();
  Int               installerProgress(); // bytes received so far
  const Mems<Byte>* installer();         // when installerState() is DWNL_DONE

  // Asks for index entry i: an entry with data is queued for the worker; an
  // empty file or a folder gives a successful result at once.
  Patcher& downloadFile(Int i);
  // Moves the latest result into `out` (results come last in, first out);
  // false when there is none.
  Bool getNextDownload(Downloaded& out);
  I64  progress() const;  // bytes of finished files plus those the slots received so far
  I64  filesSize() const; // bytes of finished files plus the stored sizes of those queued or in slots
  Int  filesLeft() const; // asked for and not yet taken

  // Positions into `local` of the entries the index does not match (files
  // on disk, and entries the index lacks), and into the index of the entries
  // `local` does not match. False (and both empty) without an index.
  Bool compare(Memc<LocalFile>& local, Memc<Int>& local_differ, Memc<Int>& index_differ);

  // Every file and folder below the folder, depth first, named by their
  // path relative to it with backslashes; the list is emptied first.
  static void SetList(Memc<LocalFile>& list, const Str& folder);
  // One entry per entry of the pak set, appended.
  static void SetList(Memc<LocalFile>& list, PakSet& paks);

 private:
  Str      _folder, _name;
  Secure*  _secure = null;
  Bool     _indexLoaded = false, _infoLoaded = false, _installerLoaded = false;
  Download _indexDownload, _infoDownload, _installerDownload, _hashesDownload;
  Download _files[SLOTS];
  Int      _slotEntry[SLOTS]; // the entry a slot fetches; -1: idle, its worker ended or ending
  Int      _filesLeft = 0;
  I64      _bytesDone = 0;
  Pak      _index;
  PatchHashes      _hashes;
  InstallerInfo    _info;
  Mems<Byte>       _installer;
  Memc<Int>        _queue;
  Memc<Downloaded> _results;
  CritSect         _lock; // the queue, the results, the slots' entries and the bytes done

  Str8 url(const Str& file) const;
  void stopFiles(); // the slots' workers ended, the slots idle, queue and results empty
  // Under the lock: the slot takes the latest queued entry (create: a new
  // worker for an idle slot; else the slot's worker goes on with it).
  void take(Int slot, Bool create);
  static Bool SlotEnded(Download& download, Ptr user); // the slots' chain hook
  Bool finish(Int slot); // on the slot's worker: true when it took another entry
};
} // namespace MV
