// The records of the data browser's synchronisation with a data server: the
// job with its request queues, the merged tree of local and server names,
// and the records that wait between the link, transfer and worker threads.
#pragma once
#include <memory>
#include <vector>

#include "base/date_time.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/str.h"
#include "file/file.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "net/version_control.h"

namespace MV::Edit {
// A folder whose name starts with "Temp " right inside a ".world" folder: an
// unsaved session of the world editor, never transferred.
Bool IsWorldTempFolder(const Str& path);
// A name a peer may give an element: one component, no way up or out, no
// control characters.
Bool SafeElementName(const Str& name);

// Records waiting between threads are held by pointer, so that moving one in
// or out of a list under the lock never copies its data.
template <typename T> using TransferQueue = std::vector<std::unique_ptr<T>>;

struct SyncJob {
  struct Upload {
    Str  local, server;
    Bool onlyIfNewer = true;
  };
  struct Download {
    Str local, server;
  };
  struct ServerDir {
    Str      server;
    DateTime time;
  };
  struct LocalDir {
    Str      local;
    DateTime time;
  };
  struct VersionDownload {
    Str      local, server;
    DateTime version;
  };

  Bool                  active = false;
  Bool                  retimed = false; // the comparison set the time of a local folder
  Str                   id; // tags the job's file requests; replies of another job are dropped
  Str                   localRoot, serverRoot; // each with a trailing slash (an empty server root stays empty)
  Memc<Str>             serverRemoveDirs, localRecycle;
  Memc<Upload>          uploads;
  Memc<Download>        downloads, pakSyncs;
  Memc<ServerDir>       serverCreateDirs, serverRemoveFiles;
  Memc<LocalDir>        localCreateDirs;
  Memc<VersionDownload> versionDownloads;

  SyncJob(); // a new id
  void swap(SyncJob& other);
};

// One name of the merged local and server tree.
struct SyncNode {
  Str            name;
  Bool           local = false, server = false, localAlive = false, serverAlive = false, localFile = false,
                 serverFile = false;
  Long           localSize = -1, serverSize = -1;
  DateTime       localTime, serverTime; // UTC; zero for none
  Memc<SyncNode> children;

  // Something below a node stays alive on that side.
  struct Below {
    Bool local = false, server = false;
  };

  // The node named `name` (case ignored), appended when missing.
  static SyncNode& Get(Memc<SyncNode>& nodes, const Str& name);
  // The entries of a disk folder, recursively; with `walked`, also the index
  // records of what was found (DataBrowser::indexAdd's, in its order).
  static void AddFolder(Memc<SyncNode>& nodes, const Str& path, Memb<PakFileData>* walked = null);
  // One file or folder of the disk under its base name, recursively.
  static void AddElement(Memc<SyncNode>& nodes, const Str& path);
  // A server tree; names a server must not give are dropped.
  static void AddServer(Memc<SyncNode>& nodes, const Memc<VersionControl::ElementHistoryNode>& tree);
  // The entries of the index pak below `first` .. `first + count - 1`.
  static void AddIndex(Memc<SyncNode>& nodes, const Pak& index, Int first, Int count);

  // Decides the node's operations into the job (see data_browser_sync.cpp).
  Below compare(SyncJob& job, const Str& parent);
  Below compareDirected(SyncJob& job, const Str& parent, Bool upload);

 private:
  void serverWins(SyncJob& job, const Str& path, Below& below);
  void localWins(SyncJob& job, const Str& path, Below& below, Bool only_if_newer);
};

// One file in transit.
struct Transfer {
  Str      local, server;
  Bool     onlyIfNewer = true, compressed = false;
  DateTime time; // modification time, UTC
  File     data; // a memory file
};

struct PakHeaderReply {
  Str      name; // the server's pak path
  DateTime time;
  Pak      pak; // header only
};

struct PakFilesTransfer {
  Str               pak;
  Memb<PakFileData> files{32};
};

struct PakFilesRequest {
  Str       pak;
  Memc<Str> names;
};

// The entries of two paks that differ: the names the local pak should send
// (missing on the server, or later locally) and those it should request
// (missing locally, or not earlier on the server). Entries are equal when
// both are missing or marked removed, or have the same size and, with data,
// times within one second and the same CRC when both have one.
void ComparePaks(const Pak& local, const Pak& server, Memc<Str>& send, Memc<Str>& request);
} // namespace MV::Edit
