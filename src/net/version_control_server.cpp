// Section index: life cycle; repository operations; replies.
#include "net/version_control_server.h"

#include "base/path.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/version_control_pak.h"

namespace MV {
// --- life cycle -------------------------------------------------------------------------

VersionControlServer::VersionControlServer() { clientClass<Client>(); }

// The clients go first: their threads use the locks and the users.
VersionControlServer::~VersionControlServer() { del(); }

// del() comes first, so a second create drops the earlier clients and repository before anything
// new starts. When the connection server cannot start, false comes back with the repository left
// closed.
Bool VersionControlServer::create(const Str& path) {
  del();
  if (!ConnectionServer::create(-1)) return false;
  // init runs under the lock like any other repository work, so no operation can see a half-opened
  // repository.
  CritSectLock lock(repositoryLock);
  init(path);
  return true;
}

void VersionControlServer::del() {
  // Must run before the lock is taken. It joins the client threads, and one of them may be waiting
  // for repositoryLock; holding the lock here would leave both sides waiting forever.
  ConnectionServer::del();
  CritSectLock lock(repositoryLock);
  VersionControl::del();
}

// --- repository operations --------------------------------------------------------------

Bool VersionControlServer::list(const Str& path, Memc<Element>& elms, Bool all) {
  CritSectLock lock(repositoryLock);
  // The qualified name matters in all these wrappers: a plain list(...) would resolve to this
  // class's own overload and call itself without end.
  return VersionControl::list(path, elms, all);
}

Bool VersionControlServer::list(const Str& path, Memc<ElementHistory>& elms) {
  CritSectLock lock(repositoryLock);
  return VersionControl::list(path, elms);
}

Bool VersionControlServer::list(const Str& path, Memc<ElementHistoryNode>& nodes) {
  CritSectLock lock(repositoryLock);
  return VersionControl::list(path, nodes);
}

Bool VersionControlServer::elmContents(const Str& path, Memc<ElementHistoryNode>& nodes) {
  // Cleared before the lookups, so a false return leaves no nodes from an earlier call.
  nodes.clear();
  // One lock spans the lookups and the listing, so the node's history and its children describe
  // the same moment. The base class is called directly because the wrappers would take the lock
  // again.
  CritSectLock lock(repositoryLock);
  History      h;
  // Folders are tried first. One whose newest record is a removal does not count, and the path
  // then gets its chance as a file below.
  if (VersionControl::historyDir(path, h) && !h.removed()) {
    ElementHistoryNode& n = nodes.New();
    n.type = VC_ELM_DIR;
    n.name = path;
    n.history = h;
    n.size = -1;
    // The result is not needed: the folder is already known to exist, and an empty one is still a
    // successful answer with no children.
    VersionControl::list(path, n.children);
    return true;
  }
  if (VersionControl::historyFile(path, h) && !h.removed()) {
    ElementHistoryNode& n = nodes.New();
    n.type = VC_ELM_FILE;
    n.name = path;
    n.history = h;
    n.size = -1;
    return true;
  }
  return false;
}

Bool VersionControlServer::historyDir(const Str& path, Memc<History>& history) {
  CritSectLock lock(repositoryLock);
  return VersionControl::historyDir(path, history);
}

Bool VersionControlServer::historyFile(const Str& path, Memc<History>& history) {
  CritSectLock lock(repositoryLock);
  return VersionControl::historyFile(path, history);
}

Bool VersionControlServer::historyDir(const Str& path, History& newest) {
  CritSectLock lock(repositoryLock);
  return VersionControl::historyDir(path, newest);
}

Bool VersionControlServer::historyFile(const Str& path, History& newest) {
  CritSectLock lock(repositoryLock);
  return VersionControl::historyFile(path, newest);
}

Bool VersionControlServer::existDir(const Str& path) {
  CritSectLock lock(repositoryLock);
  return VersionControl::existDir(path);
}

Bool VersionControlServer::existFile(const Str& path) {
  CritSectLock lock(repositoryLock);
  return VersionControl::existFile(path);
}

Bool VersionControlServer::createDir(const Str& path, const Str& user, const DateTime* time) {
  CritSectLock lock(repositoryLock);
  return VersionControl::createDir(path, user, time);
}

Bool VersionControlServer::removeDir(const Str& path, const Str& user, Bool keep_when_not_empty) {
  CritSectLock lock(repositoryLock);
  return VersionControl::removeDir(path, user, keep_when_not_empty);
}

Bool VersionControlServer::removeFile(const Str& path, const Str& user, const DateTime* time, Bool keep_newer) {
  CritSectLock lock(repositoryLock);
  return VersionControl::removeFile(path, user, time, keep_newer);
}

Bool VersionControlServer::updateFile(const Str& path, File& data, Bool compressed, const DateTime& modify_time,
                                      const Str& user, Bool keep_newer) {
  CritSectLock lock(repositoryLock);
  return VersionControl::put(path, data, compressed, modify_time, user, keep_newer);
}

Bool VersionControlServer::updatePakFiles(const Str& path, Memb<PakFileData>& files, const Str& user) {
  CritSectLock lock(repositoryLock);
  // The whole batch goes in under one hold of the lock, so no other client's operation can fall
  // between two files of the same update.
  return VersionControl::updatePak(path, files, user);
}

void VersionControlServer::removeOldVersionsFile(const Str& path, Int days) {
  CritSectLock lock(repositoryLock);
  VersionControl::removeOldVersionsFile(path, days);
}

void VersionControlServer::removeOldVersionsDir(const Str& path, Int days) {
  CritSectLock lock(repositoryLock);
  VersionControl::removeOldVersionsDir(path, days);
}

// --- replies ----------------------------------------------------------------------------

namespace {
// The newest stored version of a pak, read under the lock and loaded into
// memory after it, so that the pak is the caller's own.
Bool StoredPak(VersionControlServer& s, const Str& path, Pak& pak, Mems<Byte>& memory, DateTime& modify_time) {
  File     stored;
  Bool     compressed;
  DateTime time;
  // The target has to be open for writing in memory before get can fill it.
  stored.writeMem();
  {
    // The inner block ends the lock as soon as the stored bytes are copied out; loading the pak
    // below can be slow and needs nothing from the repository.
    CritSectLock lock(s.repositoryLock);
    if (!s.VersionControl::get(path, stored, compressed, time, modify_time)) return false;
  }
  // Writing left the position at the end, and the loader reads from the current one.
  stored.pos(0);
  return VcLoadPak(stored, compressed, pak, memory, ConnectionDataLimit()); // more could not be served
}

VersionControlProtocol::PakFileInfo Info(const PakFile& f) {
  VersionControlProtocol::PakFileInfo i;
  i.name = f.name;
  i.size = Int(f.dataSize);
  // Only the number of children is passed on, not their offset: a client asks for the contents of
  // a folder by its name.
  i.children = f.childrenNum;
  i.modifyTime = f.modifyTime;
  return i;
}
} // namespace

Bool VersionControlServer::sendList(Client& client, const Str& path) {
  Memc<ElementHistory> elms;
  // The element type of elms picks the overload. That list locks and unlocks by itself, so a slow
  // client holds up nobody while the reply is sent. An unknown path is answered too, with found
  // false; the returned value is that of the sending.
  Bool                 found = list(path, elms);
  return SendList(client.connection, path, found, elms);
}

Bool VersionControlServer::sendListRecursive(Client& client, const Str& path, const Str& tag) {
  Memc<ElementHistoryNode> nodes;
  Bool                     found = list(path, nodes);
  return SendListRecursive(client.connection, path, found, nodes, tag);
}

Bool VersionControlServer::sendElmContents(Client& client, const Str& path, const Str& tag) {
  Memc<ElementHistoryNode> nodes;
  // The result can be dropped because it is already in the nodes: none means that the path names
  // nothing that exists.
  elmContents(path, nodes);
  return SendElmContents(client.connection, path, nodes, tag);
}

Bool VersionControlServer::sendFile(Client& client, const Str& path, const Str& tag) {
  File     data;
  Bool     exists, compressed;
  DateTime time, modify_time;
  data.writeMem();
  {
    // Only the copy into memory is locked. The bytes go out in their stored form, with the
    // compressed flag telling the client which form that is, so nothing is unpacked here.
    CritSectLock lock(repositoryLock);
    exists = VersionControl::get(path, data, compressed, time, modify_time);
  }
  data.pos(0);
  return SendFile(client.connection, path, data, exists, compressed, modify_time, tag, false);
}

Bool VersionControlServer::sendFileVersion(Client& client, const Str& path, const DateTime& version,
                                           const Str& tag) {
  File     data;
  Bool     exists, compressed;
  DateTime modify_time;
  data.writeMem();
  {
    CritSectLock lock(repositoryLock);
    // Here the time is an input that selects the version, whereas get in sendFile hands back the
    // newest one's time.
    exists = VersionControl::getVersion(path, data, compressed, version, modify_time);
  }
  data.pos(0);
  return SendFile(client.connection, path, data, exists, compressed, modify_time, tag, false);
}

Bool VersionControlServer::sendHistoryFiles(Client& client, const Memc<Str>& paths) {
  Memc<FileHistory> files;
  {
    // Locked once around the loop rather than per path, so all the histories in a reply belong to
    // one state of the repository.
    CritSectLock lock(repositoryLock);
    for (Int i = 0; i < paths.elms(); i++) {
      // The entry is made before the lookup, so the reply has one entry per requested path, in the
      // same order, with unknown and repeated paths included.
      FileHistory& f = files.New();
      f.name = paths[i];
      VersionControl::historyFile(paths[i], f.history); // empty when unknown
    }
  }
  return SendHistoryFiles(client.connection, files);
}

Bool VersionControlServer::sendPakList(Client& client, const Str& path, const Str& folder) {
  Pak               pak;
  Mems<Byte>        memory;
  DateTime          modify_time;
  Memc<PakFileInfo> infos;
  Bool              found = StoredPak(*this, path, pak, memory, modify_time);
  if (found) {
    // An empty folder name and a lone slash both mean the top of the pak. Any longer name is
    // looked up as an entry.
    if (!folder.is() || (folder.length() == 1 && IsSlash(folder[0]))) {
      for (Int i = 0; i < pak.files(); i++) infos.New() = Info(pak.file(i));
    } else if (const PakFile* f = pak.find(folder, true)) {
      // Children lie next to each other in the pak's table: an offset of 12 with 3 children gives
      // entries 12, 13 and 14. A folder that is not in the pak gives an empty list while found
      // stays true, since found speaks of the pak itself.
      for (Int i = 0; i < f->childrenNum; i++) infos.New() = Info(pak.file(f->childrenOffset + i));
    }
  }
  return SendPakList(client.connection, path, folder, found, infos);
}

Bool VersionControlServer::sendPakHeader(Client& client, const Str& path) {
  Pak        pak;
  Mems<Byte> memory;
  DateTime   modify_time;
  Bool       found = StoredPak(*this, path, pak, memory, modify_time);
  // StoredPak can fail after get has already set the time, when the bytes do not load as a pak;
  // the reply must not carry that time.
  if (!found) modify_time.zero();
  return SendPakHeader(client.connection, path, found, modify_time, pak);
}

// A reply larger than a connection may carry is not built to the end: it
// could not be sent.
Bool VersionControlServer::sendPakFiles(Client& client, const Str& path, const Memc<Str>& names) {
  Pak               pak;
  Mems<Byte>        memory;
  DateTime          modify_time;
  Memb<PakFileData> entries;
  // With no names the pak is not read at all, and the reply is a successful empty one whatever the
  // path.
  Bool              found = !names.elms() || StoredPak(*this, path, pak, memory, modify_time);
  I64               total = 0;
  for (Int i = 0; found && i < names.elms(); i++) {
    PakFileData&   e = entries.New();
    const PakFile* f = pak.find(names[i], true);
    e.name = names[i];
    // The starting type, kept for a name the pak does not hold. An entry that is there but flagged
    // as removed becomes PAK_DATA_MARK_REMOVED instead, so the client can tell the two apart.
    e.type = PAK_DATA_REMOVE;
    if (f && (f->flags & PAK_FILE_REMOVED)) {
      e.type = PAK_DATA_MARK_REMOVED;
      e.modifyTime.zero();
    } else if (f) {
      // What reading it takes, before it is read: its size, or what its
      // compression container announces when that is more.
      I64 need = f->dataSize;
      if (f->flags & PAK_FILE_COMPRESSED) {
        File stored;
        // An unreadable entry gives -1, which never exceeds need, so the size in the pak's table
        // then stands.
        Long raw = stored._readStoredTry(pak, *f) ? DecompressedSize(stored) : -1;
        if (raw > need) need = raw;
      }
      // Tested before the copy, so an entry that unpacks to far more than its stored size is
      // turned down before memory is spent on it. The sum is 64-bit and cannot wrap. Nothing has
      // been sent at this point.
      if (total + need > I64(ConnectionDataLimit())) return false;
      File in;
      e.data.writeMem(f->dataSize < 65536 ? f->dataSize : 65536u); // small entries stay small
      if (in.readTry(pak, *f) && in.copy(e.data)) {
        e.type = PAK_DATA_REPLACE;
        e.modifyTime = f->modifyTime;
      } else {
        // Drops whatever was copied before the failure, so no partial data travels with the entry.
        e.data.del();
      }
    }
    // What the entry takes on the wire.
    total += 5 + I64(e.name.length()) * 2;
    // For a three-character name, 5 + 6 = 11 bytes are counted for every type. With 100 bytes of
    // data a replacement comes to 11 + 13 + 100 = 124, and a removal mark to 11 + 9 = 20.
    if (e.type == PAK_DATA_REPLACE) total += 13 + e.data.size();
    if (e.type == PAK_DATA_MARK_REMOVED) total += 9;
    // Checked again with the real sizes, which also covers replies that grow through names alone.
    if (total > I64(ConnectionDataLimit())) return false;
  }
  return SendPakFiles(client.connection, path, entries, found);
}
} // namespace MV
