// A client of the version-control server: its thread, its session and the
// command table.
#include "file/pak_create.h"
#include "net/connection.h"
#include "net/password_hash.h"
#include "net/version_control_server.h"

namespace MV {
namespace {
// ms per pass when nothing arrives. A message ends the wait at once and so
// does stopping (the socket is shut down under it): the wait only sets how
// often an idle client's thread wakes to check its limits, and a server
// keeps hundreds of idle clients.
constexpr Int RECEIVE_WAIT = 100;

Bool RunClient(Thread& thread) { return static_cast<VersionControlServer::Client*>(thread.user)->process(); }
} // namespace

// A thread still running may be waiting on the connection (up to 10 s in a
// write): the socket is shut down under it, so that it returns at once. A
// thread that has ended leaves the connection whole, to say goodbye.
void VersionControlServer::Client::_stop() {
  if (thread.active()) {
    thread.stop();
    connection.shutdown();
  }
  thread.del(-1);
}

void VersionControlServer::Client::create(ConnectionServer& s) {
  thread.del(-1); // ended already by release (the connection is the new one now)
  server = dynamic_cast<VersionControlServer*>(&s);
  // Every connection starts its own session: nothing of a former peer's
  // version check or login carries over.
  versionAccepted = false;
  level = 0;
  user.clear();
  PasswordWipe(password);
  connection.tcpNoDelay(true); // a reply goes out at once, not after the peer's acknowledgement
  if (server) thread.create(RunClient, 0, 0, 0, this);
}

Bool VersionControlServer::Client::update() { return server && thread.active(); }

void VersionControlServer::Client::release() { _stop(); }

VersionControlServer::Client::~Client() {
  _stop();
  PasswordWipe(password);
}

Bool VersionControlServer::Client::process() {
  if (!server) return false;
  // The connection's state is read here, on the thread that uses it; a
  // finished, stuck or silent connection ends the thread instead of polling
  // in vain.
  if (!live()) return false;
  if (!connection.receive(RECEIVE_WAIT)) return true;
  return handle();
}

Bool VersionControlServer::Client::handle() {
  Connection& c = connection;
  Byte        command = c.data.getByte();

  if (command == VC_VERSION) {
    UInt version;
    if (!RecvVersionCheck(c, version)) return false;
    versionAccepted = version == VC_PROTOCOL_VERSION;
    SendVersionReply(c, versionAccepted);
    return versionAccepted;
  }
  if (!versionAccepted) return false;

  if (command == VC_LOGIN) {
    Bool ok = RecvLogin(c, user, password);
    c.data.pos(0); // the message held the password
    c.data.put(null, Int(c.data.size()));
    level = 0;
    if (!ok) {
      PasswordWipe(password);
      return false;
    }
    LoginThrottle& throttle = server->loginThrottle();
    UInt           ip = c.address().ip();
    if (!throttle.blocked(ip)) {
      level = server->authorize(user, password);
      if (level) throttle.succeeded(ip);
      else throttle.failed(ip);
    }
    PasswordWipe(password);
    SendAuthorization(c, level);
    return true;
  }
  if (!level) return true;

  Str path, tag;
  switch (command) {
    case VC_LIST_REQUEST:
      if (!RecvListRequest(c, path)) return false;
      server->sendList(*this, path);
      break;
    case VC_LIST_RECURSIVE_REQUEST:
      if (!RecvListRecursiveRequest(c, path, tag)) return false;
      server->sendListRecursive(*this, path, tag);
      break;
    case VC_ELM_CONTENTS_REQUEST:
      if (!RecvElmContentsRequest(c, path, tag)) return false;
      server->sendElmContents(*this, path, tag);
      break;
    case VC_FILE_REQUEST:
      if (!RecvFileRequest(c, path, tag)) return false;
      server->sendFile(*this, path, tag);
      break;
    case VC_FILE: {
      Bool     exists, compressed, keep_newer;
      DateTime modify_time;
      if (!RecvFile(c, path, exists, compressed, modify_time, null, &keep_newer)) return false;
      if (exists) server->updateFile(path, c.data, compressed, modify_time, user, keep_newer);
      else server->removeFile(path, user, &modify_time, keep_newer);
    } break;
    case VC_FILE_VERSION_REQUEST: {
      DateTime version;
      if (!RecvFileVersionRequest(c, path, tag, version)) return false;
      server->sendFileVersion(*this, path, version, tag);
    } break;
    case VC_HISTORY_FILES_REQUEST: {
      Memc<Str> paths;
      if (!RecvHistoryFilesRequest(c, paths)) return false;
      server->sendHistoryFiles(*this, paths);
    } break;
    case VC_EXIST_DIR_REQUEST:
      if (!RecvExistDirRequest(c, path)) return false;
      SendExistDir(c, path, server->existDir(path));
      break;
    case VC_EXIST_FILE_REQUEST:
      if (!RecvExistFileRequest(c, path)) return false;
      SendExistFile(c, path, server->existFile(path));
      break;
    case VC_CREATE_DIR: {
      Bool     given;
      DateTime time;
      if (!RecvCreateDir(c, path, &given, &time)) return false;
      server->createDir(path, user, given ? &time : null);
    } break;
    case VC_REMOVE_DIR: {
      Bool keep;
      if (!RecvRemoveDir(c, path, &keep)) return false;
      server->removeDir(path, user, keep);
    } break;
    case VC_REMOVE_FILE: {
      Bool     given, keep_newer;
      DateTime time;
      if (!RecvRemoveFile(c, path, &given, &time, &keep_newer)) return false;
      server->removeFile(path, user, given ? &time : null, keep_newer);
    } break;
    case VC_PAK_LIST_REQUEST: {
      Str folder;
      if (!RecvPakListRequest(c, path, folder)) return false;
      server->sendPakList(*this, path, folder);
    } break;
    case VC_PAK_HEADER_REQUEST:
      if (!RecvPakHeaderRequest(c, path)) return false;
      server->sendPakHeader(*this, path);
      break;
    case VC_PAK_FILES_REQUEST: {
      Memc<Str> names;
      if (!RecvPakFilesRequest(c, path, names)) return false;
      server->sendPakFiles(*this, path, names);
    } break;
    case VC_PAK_FILES: {
      Memb<PakFileData> files;
      Bool              found;
      if (!RecvPakFiles(c, path, files, found)) return false;
      if (found) server->updatePakFiles(path, files, user);
    } break;
    default: break; // replies, the rename this server does not serve, unknown bytes
  }
  return true;
}
} // namespace MV
