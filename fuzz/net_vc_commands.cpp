// The version-control commands as a peer sends them: the input is one
// message, its first byte the command. Every Recv operation of that command
// byte reads the rest (both directions of command 0). A message must be read
// or refused, never read outside its bytes, crash or allocate beyond what it
// holds; a file's data must start inside the message.
#include <cstddef>
#include <cstdint>

#include "file/pak.h"
#include "file/pak_create.h"
#include "net/connection.h"
#include "net/version_control_protocol.h"

using namespace MV;

namespace {
typedef VersionControlProtocol P;

// The caller has already taken the command byte, so c.data stands at position 1 and each reader
// starts on the message body. One case runs per call. Most results are dropped, because a refused
// message is as good an outcome as a read one; only the cases that check a result look at it.
void Read(Connection& c, Byte command) {
  Str                                      a, b;
  Bool                                     flag = false, other = false, third = false;
  Int                                      level;
  UInt                                     version;
  DateTime                                 time;
  Memc<Str>                                list;
  Memc<VersionControl::ElementHistory>     elms;
  Memc<VersionControl::ElementHistoryNode> nodes;
  Memc<P::FileHistory>                     histories;
  Memc<P::PakFileInfo>                     infos;
  Memb<PakFileData>                        files;
  Pak                                      pak;
  switch (command) {
    case VC_VERSION:
      P::RecvVersionCheck(c, version);
      // The check and its reply share one command byte, so the same body is read twice. Position 1
      // is just past that byte; without the rewind the reply's reader would start wherever the
      // check's reader stopped.
      c.data.pos(1);
      P::RecvVersionReply(c, flag);
      break;
    case VC_LOGIN: P::RecvLogin(c, a, b); break;
    case VC_AUTHORIZATION: P::RecvAuthorization(c, level); break;
    case VC_LIST_REQUEST: P::RecvListRequest(c, a); break;
    case VC_LIST: P::RecvList(c, a, flag, elms); break;
    case VC_LIST_RECURSIVE_REQUEST: P::RecvListRecursiveRequest(c, a, b); break;
    case VC_LIST_RECURSIVE: P::RecvListRecursive(c, a, flag, nodes, &b); break;
    case VC_ELM_CONTENTS_REQUEST: P::RecvElmContentsRequest(c, a, b); break;
    case VC_ELM_CONTENTS: P::RecvElmContents(c, a, nodes, &b); break;
    case VC_FILE_REQUEST: P::RecvFileRequest(c, a, b); break;
    case VC_FILE:
      // After a successful read the position marks where the file's data starts: past the command
      // byte at 0 and no further than the message's end.
      if (P::RecvFile(c, a, flag, other, time, &b, &third) && (c.data.pos() < 1 || c.data.left() < 0)) __builtin_trap();
      break;
    case VC_FILE_VERSION_REQUEST: P::RecvFileVersionRequest(c, a, b, time); break;
    case VC_HISTORY_FILES_REQUEST: P::RecvHistoryFilesRequest(c, list); break;
    case VC_HISTORY_FILES: P::RecvHistoryFiles(c, histories); break;
    case VC_EXIST_DIR_REQUEST: P::RecvExistDirRequest(c, a); break;
    case VC_EXIST_DIR: P::RecvExistDir(c, a, flag); break;
    case VC_EXIST_FILE_REQUEST: P::RecvExistFileRequest(c, a); break;
    case VC_EXIST_FILE: P::RecvExistFile(c, a, flag); break;
    case VC_CREATE_DIR: P::RecvCreateDir(c, a, &flag, &time); break;
    case VC_REMOVE_DIR: P::RecvRemoveDir(c, a, &flag); break;
    case VC_REMOVE_FILE: P::RecvRemoveFile(c, a, &flag, &time, &other); break;
    case VC_RENAME: P::RecvRename(c, a, b); break;
    case VC_PAK_LIST_REQUEST: P::RecvPakListRequest(c, a, b); break;
    case VC_PAK_LIST: P::RecvPakList(c, a, b, flag, infos); break;
    case VC_PAK_HEADER_REQUEST: P::RecvPakHeaderRequest(c, a); break;
    case VC_PAK_HEADER:
      // The names are built and dropped: composing each full name makes the pak follow what the
      // accepted header says about its entries.
      if (P::RecvPakHeader(c, a, flag, time, pak))
        for (Int i = 0; i < pak.files(); i++) pak.fullName(i);
      break;
    case VC_PAK_FILES_REQUEST: P::RecvPakFilesRequest(c, a, list); break;
    case VC_PAK_FILES:
      // The bound is the whole message, command byte included, not what is left of it: in a
      // 100-byte message a file of 101 bytes traps.
      if (P::RecvPakFiles(c, a, files, flag))
        for (Int i = 0; i < files.elms(); i++)
          if (files[i].data.size() > c.data.size()) __builtin_trap();
      break;
    // A byte that is no listed command leaves the body unread.
    default: break;
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no command byte to take.
  if (size < 1) return 0;
  Connection c;
  // The message goes straight into the connection's data, so no socket or handshake is involved.
  c.data.readMem(data, UInt(size));
  // getByte moves the position from 0 to 1 before Read runs, which its rewind and its position
  // check count on.
  Read(c, c.data.getByte());
  return 0;
}
