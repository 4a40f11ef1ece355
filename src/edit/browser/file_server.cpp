// The editor file server: the clients' threads and command table, the
// request paths held inside the share, and the stores and removals.
//
// Index: paths · the server · stores and removals · the client.
#include "edit/browser/file_server.h"

#include <atomic>
#include <string>

#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "edit/browser/data_browser.h"
#include "file/file_find.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/password_hash.h"
#include "net/version_control_protocol.h"

namespace MV::Edit {
typedef VersionControlProtocol VCP;

// ms a client's thread waits for a message per pass.
static constexpr Int CLIENT_WAIT = 10;

// --- paths ------------------------------------------------------------------------------
Bool FileServer::resolve(const Str& request, Str& full) const {
  // The request is split at slashes into a list of parts, with "." and ".." applied as they are
  // met: "a/./b//../c" leaves a and c, giving the share plus "/a/c". An empty request names the
  // share itself. Callers use full only when the result is true.
  if (!folder.is()) return false;
  if (request.is() && IsSlash(request[0])) return false; // absolute
  Memc<Str> parts;
  Str       part;
  // Runs one step past the end with a made-up slash, so that the last part is closed in the same
  // way as the others.
  for (Int i = 0; i <= request.length(); i++) {
    const Char c = i < request.length() ? request[i] : u'/';
    if (c < 32 || c == 127 || c == u':') return false; // control characters, drive and stream forms
    if (!IsSlash(c)) {
      part += c;
      continue;
    }
    if (Equal(part(), u"..", true)) {
      // "a/../../x" is refused at its second "..", when the list is already empty, even if later
      // parts would lead back into the share.
      if (!parts.elms()) return false; // above the share
      parts.removeLast();
    } else if (part.is() && !Equal(part(), u".", true)) {
      parts.New() = part;
    }
    part.clear();
  }
  full = folder;
  for (Int i = 0; i < parts.elms(); i++) full += Str(u"/") + parts[i];
  // Links inside the share may lead out of it, and names are found ignoring
  // case: the disk decides.
  return InsideOnDisk(full, folder);
}

// --- the server ---------------------------------------------------------------------------
FileServer::FileServer() { clientClass<Client>(); }

// Tears the server down while folder, the hash and the path lock still exist. The base destructor
// runs only after those members are gone, and the clients' threads use them.
FileServer::~FileServer() { del(); }

void FileServer::del() {
  // The base goes first, because clients read the hash and the folder without a lock.
  ConnectionServer::del();
  PasswordWipe(_passwordHash);
  folder.clear();
}

Bool FileServer::create(const Str& share, const Str& password, Int port) {
  // An earlier server is closed before its folder and hash are replaced. If hashing fails, the
  // server stays closed and false is returned.
  ConnectionServer::del();
  // Trailing slashes are cut because resolve adds its own: "D:/Share//" becomes "D:/Share". The
  // length test keeps a lone "/" from becoming empty, which resolve would take as no share at all.
  folder = share;
  while (folder.length() > 1 && IsSlash(folder.last())) folder.removeLast();
  _throttle.clear();
  // Letters are compared without case: the hash is of the lower-case form.
  Str lower = CaseDown(password);
  // The result is kept in a variable so that the lower-case copy is wiped before either return.
  const Bool hashed = PasswordHash(lower, _passwordHash);
  PasswordWipe(lower);
  if (!hashed) return false;
  return ConnectionServer::create(port);
}

// Lowered in the same way as in create, so "Secret" and "SECRET" match the same hash. Without a
// stored hash no password matches, not even an empty one.
Bool FileServer::passwordMatches(const Str& password) const {
  Str        lower = CaseDown(password);
  const Bool ok = _passwordHash.is() && PasswordMatch(_passwordHash, lower);
  PasswordWipe(lower);
  return ok;
}

// Waits until no other holder has this path, then enters it in _busy under the same mutex, so no
// one can slip in between. Paths are lower-cased so that two spellings of one file share a hold.
// Only equal paths exclude each other: holding a folder does not hold its contents. The hold is
// not recursive, so code that has a path must not call storeFile or removeFile on it, as these
// take the hold themselves and would wait forever.
FileServer::PathLock::PathLock(FileServer& s, const Str& p) : server(s), path(CaseDown(p)) {
  std::unique_lock<std::mutex> lock(server._busyLock);
  server._busyFree.wait(lock, [&] {
    for (Int i = 0; i < server._busy.elms(); i++)
      if (Equal(server._busy[i](), path(), true)) return false;
    return true;
  });
  server._busy.New() = path;
}

FileServer::PathLock::~PathLock() {
  {
    std::lock_guard<std::mutex> lock(server._busyLock);
    for (Int i = 0; i < server._busy.elms(); i++)
      if (Equal(server._busy[i](), path(), true)) {
        server._busy.remove(i);
        break;
      }
  }
  // All waiters are woken because each may want a different path. Waking just one could pick a
  // thread whose path is still held.
  server._busyFree.notify_all();
}

// --- stores and removals ----------------------------------------------------------------------
// Each write its own temporary name, so that two writers never share one.
static std::atomic<UInt> TempCounter{0};

Bool FileServer::storeFile(File& data, const Str& full, Bool compressed, const DateTime& time, Bool only_if_newer) {
  // Taken before the date check and kept through the overwrite, so that another store cannot
  // change the file between the two.
  PathLock   hold(*this, full);
  const Str  dir = GetPath(full);
  FileInfo   dir_info;
  // The result of creating the folders is ignored and the disk is asked again, as another client
  // may have made the same folder meanwhile.
  if (!dir_info.get(dir) || dir_info.type != FSTD_DIR) {
    FCreateDirs(dir);
    if (!dir_info.get(dir) || dir_info.type != FSTD_DIR) return false;
  }
  FileInfo existing;
  // Equal times count as not newer: with 100 s on disk, data of 100 s is refused and data of 101 s
  // is stored. A missing file is stored whatever the time.
  if (only_if_newer && existing.get(full) && existing.modifyTimeUTC.seconds() >= time.seconds()) return false;
  File  plain;
  File* src = &data;
  if (compressed) {
    // A container announcing more than a message may hold is refused unread.
    const Long announced = DecompressedSize(data);
    if (announced < 0 || announced > Long(ConnectionDataLimit())) return false;
    // Unpacked fully into memory before the target is touched, so damaged data leaves the existing
    // file as it was.
    plain.writeMem();
    if (!Decompress(data, plain)) return false;
    plain.pos(0);
    src = &plain;
  }
  const Str suffix = Str(u".") + TextInt(I64(++TempCounter), -1, 0) + u"@new";
  // The sender's time goes along with the data, since later date checks compare against the time
  // found on disk.
  if (!SafeOverwrite(*src, full, &time, suffix)) return false;
  fileUpdated(full);
  return true;
}

Bool FileServer::removeFile(const Str& full, const DateTime* time) {
  if (Equal(full(), folder(), true)) return false; // the share itself stays
  PathLock hold(*this, full);
  FileInfo info;
  if (!info.get(full)) return false;
  // With a time given, a file of that time or later stays; with null it is removed whatever its
  // date.
  if (time && info.modifyTimeUTC.seconds() >= time->seconds()) return false;
  return FRecycle(full, true);
}

// --- the client ---------------------------------------------------------------------------
static Bool RunClient(Thread& thread) { return static_cast<FileServer::Client*>(thread.user)->process(); }

// The stop request precedes the shutdown, so a thread that comes back from the connection finds it
// already set. The thread is deleted last because it works on this object until it ends. Both
// release and the destructor come here, so a second call must do no harm.
void FileServer::Client::_stop() {
  if (thread.active()) {
    thread.stop();
    connection.shutdown();
  }
  thread.del(-1);
}

// Any earlier thread is ended before the fields it reads are reset, and the new one starts last,
// once they are all set. Each connection must therefore pass the version check and log in anew. If
// the server is of another type the cast gives null, no thread starts and update returns false.
void FileServer::Client::create(ConnectionServer& s) {
  thread.del(-1);
  server = dynamic_cast<FileServer*>(&s);
  versionOk = false;
  access = 0;
  connection.tcpNoDelay(true);
  if (server) thread.create(RunClient, 0, 0, 0, this);
}

Bool FileServer::Client::update() { return live() && server && thread.active(); }

void FileServer::Client::release() { _stop(); }

FileServer::Client::~Client() { _stop(); }

// One pass of the client's thread: true asks for another pass, false ends it. No message within
// CLIENT_WAIT is normal, and the short wait lets the thread notice a stop request soon.
Bool FileServer::Client::process() {
  if (!server) return false;
  if (!live()) return false;
  if (!connection.receive(CLIENT_WAIT)) return true;
  return handle();
}

// An element of the disk: present, not compressed, no user, both times the file's.
static void DiskElement(VersionControl::ElementHistory& e, const Str& name, const FileInfo& info) {
  e.type = info.type == FSTD_DIR ? VC_ELM_DIR : VC_ELM_FILE;
  e.name = name;
  e.history = VersionControl::History();
  e.history.time = e.history.modifyTime = info.modifyTimeUTC;
  // Sizes are capped to fit an Int, so a 5 GB file is reported as 0x7FFFFFFF bytes.
  e.size = info.type == FSTD_DIR ? 0 : Int(info.size < 0x7FFFFFFF ? info.size : 0x7FFFFFFF);
}

static void ListTree(const Str& path, Memc<VersionControl::ElementHistoryNode>& nodes) {
  for (FileFind f(path); f();) {
    // The reference stays valid during the recursion because deeper levels add to n.children and
    // not to nodes.
    VersionControl::ElementHistoryNode& n = nodes.New();
    DiskElement(n, f.name, f);
    if (f.type == FSTD_DIR) ListTree(path + u"/" + f.name, n.children);
  }
}

// Handles one message, whose first byte is the command. A client must agree on the version, then
// log in, and only then are file commands served. False, for a message that cannot be read or a
// version that does not fit, ends the client's thread; a path refused by resolve merely gets no
// reply.
Bool FileServer::Client::handle() {
  Connection& c = connection;
  const Byte  command = c.data.getByte();
  if (command == VC_VERSION) {
    UInt version = 0;
    if (!VCP::RecvVersionCheck(c, version)) return false;
    versionOk = version == VC_PROTOCOL_VERSION;
    // The reply is sent even on a mismatch, so the client learns the reason before its thread here
    // ends.
    VCP::SendVersionReply(c, versionOk);
    return versionOk;
  }
  if (!versionOk) return false;
  if (command == VC_LOGIN) {
    Str user, password;
    if (!VCP::RecvLogin(c, user, password)) return false;
    c.data.pos(0); // the message held the password
    c.data.put(null, Int(c.data.size()));
    // Cleared before the check, so a failed second login also takes away access granted earlier.
    access = 0;
    const UInt ip = c.address().ip();
    // A blocked address is refused without testing the password and without counting another
    // failure. The client gets the same answer as for a wrong password.
    if (!server->loginThrottle().blocked(ip)) {
      access = server->passwordMatches(password) ? 1 : 0;
      if (access) server->loginThrottle().succeeded(ip);
      else server->loginThrottle().failed(ip);
    }
    PasswordWipe(password);
    VCP::SendAuthorization(c, access);
    return true;
  }
  // Ignored without ending the thread, so the client can still log in.
  if (!access) return true;

  Str path, tag, full;
  switch (command) {
    case VC_LIST_REQUEST: {
      if (!VCP::RecvListRequest(c, path)) return false;
      if (!server->resolve(path, full)) break;
      Memc<VersionControl::ElementHistory> elms;
      FileInfo                             info;
      // A missing folder is still answered, with exists false and an empty list. The reply carries
      // the path as the client sent it, not the full path on this disk.
      const Bool                           exists = info.get(full) && info.type == FSTD_DIR;
      if (exists)
        for (FileFind f(full); f();) DiskElement(elms.New(), f.name, f);
      VCP::SendList(c, path, exists, elms);
    } break;
    case VC_LIST_RECURSIVE_REQUEST: {
      if (!VCP::RecvListRecursiveRequest(c, path, tag)) return false;
      if (!server->resolve(path, full)) break;
      Memc<VersionControl::ElementHistoryNode> nodes;
      FileInfo                                 info;
      const Bool                               exists = info.get(full) && info.type == FSTD_DIR;
      if (exists) ListTree(full, nodes);
      VCP::SendListRecursive(c, path, exists, nodes, tag);
    } break;
    case VC_ELM_CONTENTS_REQUEST: {
      if (!VCP::RecvElmContentsRequest(c, path, tag)) return false;
      if (!server->resolve(path, full)) break;
      Memc<VersionControl::ElementHistoryNode> nodes;
      FileInfo                                 info;
      if (info.get(full)) {
        // The element itself is the single root node and a folder's contents hang below it. A
        // missing element gives an empty list.
        VersionControl::ElementHistoryNode& n = nodes.New();
        DiskElement(n, GetBase(full), info);
        if (info.type == FSTD_DIR) ListTree(full, n.children);
      }
      VCP::SendElmContents(c, path, nodes, tag);
    } break;
    case VC_FILE_REQUEST: {
      if (!VCP::RecvFileRequest(c, path, tag)) return false;
      if (!server->resolve(path, full)) break;
      File     disk, packed;
      FileInfo info;
      DateTime time;
      // True only for a regular file that could be opened. Otherwise the reply still goes out,
      // marked as not present and with the current time.
      Bool     read = info.get(full) && info.type == FSTD_FILE && disk.readStdTry(full);
      Bool     compressed = false;
      if (read) time = info.modifyTimeUTC;
      else time.getUTC();
      File* send = &disk;
      if (read && Compressable(GetExt(full))) {
        packed.writeMem();
        if (Compress(disk, packed, COMPRESS_LZMA, 1, true)) {
          packed.pos(0);
          send = &packed;
          compressed = true;
        } else {
          // Compress may have read part of the file before failing, so it is rewound and sent
          // uncompressed.
          disk.pos(0);
        }
      }
      // An empty memory file takes the place of the one that was not opened, so that SendFile has
      // a source to read.
      if (!read) send->writeMem();
      VCP::SendFile(c, path, *send, read, compressed, time, tag, false);
    } break;
    case VC_FILE: {
      Bool     exists = false, compressed = false, only_if_newer = false;
      DateTime time;
      if (!VCP::RecvFile(c, path, exists, compressed, time, null, &only_if_newer)) return false;
      if (!server->resolve(path, full)) break;
      // After RecvFile the rest of the message is the file's contents, which storeFile reads
      // straight from c.data. A file marked as not existing is a removal, and only_if_newer then
      // spares a file on disk that is as new or newer.
      if (exists) server->storeFile(c.data, full, compressed, time, only_if_newer);
      else server->removeFile(full, only_if_newer ? &time : null);
    } break;
    case VC_EXIST_DIR_REQUEST: {
      if (!VCP::RecvExistDirRequest(c, path)) return false;
      if (!server->resolve(path, full)) break;
      VCP::SendExistDir(c, path, FExistStd(full));
    } break;
    case VC_EXIST_FILE_REQUEST: {
      if (!VCP::RecvExistFileRequest(c, path)) return false;
      if (!server->resolve(path, full)) break;
      VCP::SendExistFile(c, path, FExistStd(full));
    } break;
    case VC_CREATE_DIR: {
      if (!VCP::RecvCreateDir(c, path)) return false;
      if (!server->resolve(path, full)) break;
      PathLock hold(*server, full);
      FCreateDirs(full);
    } break;
    case VC_REMOVE_DIR: {
      Bool only_if_empty = false;
      if (!VCP::RecvRemoveDir(c, path, &only_if_empty)) return false;
      if (!server->resolve(path, full) || Equal(full(), server->folder(), true)) break; // never the share itself
      PathLock hold(*server, full);
      if (only_if_empty) {
        FileFind f(full);
        // One entry is enough to keep the folder. Leaving the case releases the hold.
        if (f()) break;
      }
      FRecycle(full, true);
    } break;
    case VC_REMOVE_FILE: {
      Bool     given = false, only_if_older = false;
      DateTime time;
      if (!VCP::RecvRemoveFile(c, path, &given, &time, &only_if_older)) return false;
      if (!server->resolve(path, full)) break;
      // The date counts only if the message gave one and asked for the comparison; otherwise the
      // removal is unconditional.
      server->removeFile(full, given && only_if_older ? &time : null);
    } break;
    case VC_RENAME: {
      Str to, full_to;
      if (!VCP::RecvRename(c, path, to)) return false;
      if (!server->resolve(path, full) || !server->resolve(to, full_to)) break;
      // Names that differ only in case count as equal and are left alone: PathLock lower-cases
      // both, so the second hold would wait forever on the first.
      if (Equal(full(), server->folder(), true) || Equal(full(), full_to())) break;
      // Both held, always in one order, so that crossed renames cannot wait on each other.
      const Bool from_first = Compare(full(), full_to()) < 0;
      PathLock   first(*server, from_first ? full : full_to), second(*server, from_first ? full_to : full);
      // A peer's rename never replaces what is already there.
      if (FRenameNoReplace(full, full_to)) TouchPath(full_to);
    } break;
    default: break; // history, versions, paks and unknown commands get no reply
  }
  // Refused paths and failed stores, removals or renames also end here: the client stays connected
  // and is sent no reply.
  return true;
}
} // namespace MV::Edit
