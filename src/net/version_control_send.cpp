// Writing the version-control commands. Section index: sending; session;
// listings; files; histories; folders; paks.
#include "file/pak.h"
#include "file/pak_create.h"
#include "net/connection.h"
#include "net/version_control_protocol.h"
#include "net/version_control_wire.h"

namespace MV {
// --- sending ----------------------------------------------------------------------------

namespace {
constexpr UInt MESSAGE_BLOCK = 65536; // memory file blocks
// A stream of 150,000 bytes goes out as pieces of 65,536, 65,536 and 18,928.
constexpr Int  STREAM_PIECE = 65536;  // bytes per stream piece
constexpr Int  FLUSH_WAIT = 10000;    // ms

// A command being built in memory. Each Send function creates one, appends its fields in the order
// the matching Recv function reads them, and passes it to Send or to the stream calls. Nothing
// reaches the connection while the fields are being written, so a function can still give up at
// that point without leaving half a command behind.
struct Message {
  File f;
  // Writing the command byte here puts it ahead of every field a caller can add.
  explicit Message(VC_COMMAND command) {
    f.writeMem(MESSAGE_BLOCK);
    f.putByte(command);
  }
  File& str(const Str& s) { return f.putStr(s()); }
};

// Takes an I64 so that the fields plus a large file can be added and tested before the sum is
// narrowed to Int. Callers cast the size after this test, so it has to stay ahead of those casts.
Bool Fits(I64 size) { return size > 0 && size <= I64(ConnectionDataLimit()); }

Bool Send(Connection& c, Message& m) {
  if (!Fits(m.f.size())) return false;
  // Writing left the position at the end of the file; without the rewind there would be nothing to
  // read from there.
  m.f.pos(0);
  return c.dataFull(m.f, Int(m.f.size())) && c.flush(FLUSH_WAIT);
}

// `size` bytes of f from its position as stream pieces; a piece that fails
// takes the stream back, so the peer drops what came of it. The last piece
// stays queued, to go out with the stream's end in one write.
Bool SendPieces(Connection& c, File& f, I64 size) {
  // A size of 0 skips the loop and counts as success, which is how a missing or empty file passes
  // through SendFile.
  while (size > 0) {
    Int n = size < STREAM_PIECE ? Int(size) : STREAM_PIECE;
    // The last argument is true while more pieces follow. For exactly 65,536 bytes the single
    // piece is also the last, so it is false at once.
    if (!c.dataStreamContinue(f, n, size > n)) {
      c.dataStreamAbort();
      return false;
    }
    size -= n;
  }
  return true;
}

// The counterpart of StrList: a fixed 4-byte count, then the strings. An empty list is sent as a
// count of 0.
void PutStrList(Message& m, const Memc<Str>& list) {
  m.f.putInt(list.elms());
  for (Int i = 0; i < list.elms(); i++) m.str(list[i]);
}
} // namespace

// --- session ----------------------------------------------------------------------------

Bool VersionControlProtocol::SendVersionCheck(Connection& c, UInt version) {
  Message m(VC_VERSION);
  m.f.putUInt(version);
  return Send(c, m);
}

Bool VersionControlProtocol::SendVersionReply(Connection& c, Bool accepted) {
  Message m(VC_VERSION);
  m.f.putBool(accepted);
  return Send(c, m);
}

Bool VersionControlProtocol::SendLogin(Connection& c, const Str& user, const Str& password) {
  Message m(VC_LOGIN);
  m.str(user);
  m.str(password);
  // The result is kept rather than returned at once, so that the overwriting below happens whether
  // or not the sending worked.
  Bool ok = Send(c, m);
  // The password was copied into the message; it is not left in memory.
  m.f.pos(0);
  m.f.put(null, Int(m.f.size()));
  return ok;
}

Bool VersionControlProtocol::SendAuthorization(Connection& c, Int level) {
  Message m(VC_AUTHORIZATION);
  m.f.putInt(level);
  return Send(c, m);
}

// --- listings ---------------------------------------------------------------------------

Bool VersionControlProtocol::SendListRequest(Connection& c, const Str& path) {
  Message m(VC_LIST_REQUEST);
  m.str(path);
  return Send(c, m);
}

Bool VersionControlProtocol::SendList(Connection& c, const Str& path, Bool found, const Memc<ElementHistory>& elms) {
  Message m(VC_LIST);
  m.str(path);
  m.f.putBool(found);
  // When nothing was found the message ends with the flag: no count is written and elms is
  // ignored. RecvList likewise reads a count only after a true flag, so both sides must change
  // together.
  if (found) {
    m.f.cmpUIntV(UInt(elms.elms()));
    for (Int i = 0; i < elms.elms(); i++) VcPutElementHistory(m.f, elms[i]);
  }
  return Send(c, m);
}

Bool VersionControlProtocol::SendListRecursiveRequest(Connection& c, const Str& path, const Str& tag) {
  Message m(VC_LIST_RECURSIVE_REQUEST);
  m.str(path);
  m.str(tag);
  return Send(c, m);
}

Bool VersionControlProtocol::SendListRecursive(Connection& c, const Str& path, Bool found,
                                               const Memc<ElementHistoryNode>& nodes, const Str& tag) {
  Message m(VC_LIST_RECURSIVE);
  m.str(path);
  // The tag goes before the flag, in the order RecvListRecursive reads them, not in the order of
  // the parameters.
  m.str(tag);
  m.f.putBool(found);
  if (found) {
    m.f.cmpUIntV(UInt(nodes.elms()));
    for (Int i = 0; i < nodes.elms(); i++) VcPutNode(m.f, nodes[i]);
  }
  return Send(c, m);
}

Bool VersionControlProtocol::SendElmContentsRequest(Connection& c, const Str& path, const Str& tag) {
  Message m(VC_ELM_CONTENTS_REQUEST);
  m.str(path);
  m.str(tag);
  return Send(c, m);
}

Bool VersionControlProtocol::SendElmContents(Connection& c, const Str& path, const Memc<ElementHistoryNode>& nodes,
                                             const Str& tag) {
  Message m(VC_ELM_CONTENTS);
  m.str(path);
  m.str(tag);
  // Written without a flag before it, so an empty list is the one way this reply can say that
  // there is nothing.
  m.f.cmpUIntV(UInt(nodes.elms()));
  for (Int i = 0; i < nodes.elms(); i++) VcPutNode(m.f, nodes[i]);
  return Send(c, m);
}

// --- files ------------------------------------------------------------------------------

Bool VersionControlProtocol::SendFileRequest(Connection& c, const Str& path, const Str& tag) {
  Message m(VC_FILE_REQUEST);
  m.str(path);
  m.str(tag);
  return Send(c, m);
}

// Sends the fields and the file as one stream whose total size is announced first. The file is
// read piece by piece from data and is not gathered in the message, so its size does not add to
// the memory used here.
Bool VersionControlProtocol::SendFile(Connection& c, const Str& path, File& data, Bool exists, Bool compressed,
                                      const DateTime& modify_time, const Str& tag, Bool keep_newer) {
  Message m(VC_FILE);
  m.str(path);
  m.str(tag);
  m.f.putBool(exists).putBool(compressed).putBool(keep_newer);
  modify_time.save(m.f);
  // Nothing of data is sent when exists is false, even if the file has bytes left. The count
  // starts at the current position, so a caller that has read from data must rewind it to send the
  // whole file.
  I64 bytes = exists && data.left() > 0 ? data.left() : 0;
  // Tested before the stream starts, so a file that is too large needs no abort. With an empty
  // path and tag the fields take 21 bytes, and a file of 100 bytes makes a stream of 121.
  if (!Fits(m.f.size() + bytes)) return false;
  m.f.pos(0);
  // Queued and written together with the first piece, so that a small file
  // goes out in one write.
  if (!c.dataStreamStart(Int(m.f.size() + bytes), false)) return false;
  if (!c.dataStreamContinue(m.f, Int(m.f.size()), false)) {
    // Once dataStreamStart has succeeded, a failure has to take the stream back. SendPieces does
    // this itself, which is why its failure below is simply returned.
    c.dataStreamAbort();
    return false;
  }
  if (!SendPieces(c, data, bytes)) return false;
  // The end of the stream is queued too, and the flush sends whatever is still waiting.
  return c.dataStreamFinished(false) && c.flush(FLUSH_WAIT);
}

Bool VersionControlProtocol::SendFileVersionRequest(Connection& c, const Str& path, const DateTime& version,
                                                    const Str& tag) {
  Message m(VC_FILE_VERSION_REQUEST);
  m.str(path);
  // The tag is written before the version, the reverse of the parameters; RecvFileVersionRequest
  // expects it so.
  m.str(tag);
  version.save(m.f);
  return Send(c, m);
}

// --- histories --------------------------------------------------------------------------

Bool VersionControlProtocol::SendHistoryFilesRequest(Connection& c, const Memc<Str>& paths) {
  Message m(VC_HISTORY_FILES_REQUEST);
  PutStrList(m, paths);
  return Send(c, m);
}

Bool VersionControlProtocol::SendHistoryFiles(Connection& c, const Memc<FileHistory>& files) {
  Message m(VC_HISTORY_FILES);
  m.f.putInt(files.elms());
  for (Int i = 0; i < files.elms(); i++) {
    const FileHistory& h = files[i];
    m.str(h.name);
    // Each file has its own record count, and a file without history still sends its name and a 0.
    // The records go out in the order of the list, with no sorting here.
    m.f.putInt(h.history.elms());
    for (Int k = 0; k < h.history.elms(); k++) h.history[k].save(m.f);
  }
  return Send(c, m);
}

// --- folders ----------------------------------------------------------------------------

Bool VersionControlProtocol::SendExistDirRequest(Connection& c, const Str& path) {
  Message m(VC_EXIST_DIR_REQUEST);
  m.str(path);
  return Send(c, m);
}

Bool VersionControlProtocol::SendExistDir(Connection& c, const Str& path, Bool exists) {
  Message m(VC_EXIST_DIR);
  m.str(path);
  m.f.putBool(exists);
  return Send(c, m);
}

Bool VersionControlProtocol::SendExistFileRequest(Connection& c, const Str& path) {
  Message m(VC_EXIST_FILE_REQUEST);
  m.str(path);
  return Send(c, m);
}

Bool VersionControlProtocol::SendExistFile(Connection& c, const Str& path, Bool exists) {
  Message m(VC_EXIST_FILE);
  m.str(path);
  m.f.putBool(exists);
  return Send(c, m);
}

Bool VersionControlProtocol::SendCreateDir(Connection& c, const Str& path, const DateTime* time) {
  Message m(VC_CREATE_DIR);
  m.str(path);
  // The flag is taken from the pointer and not from the time's value, so a pointer to a zero time
  // still sends that time.
  m.f.putBool(time != null);
  if (time) time->save(m.f);
  return Send(c, m);
}

Bool VersionControlProtocol::SendRemoveDir(Connection& c, const Str& path, Bool keep_when_not_empty) {
  Message m(VC_REMOVE_DIR);
  m.str(path);
  m.f.putBool(keep_when_not_empty);
  return Send(c, m);
}

Bool VersionControlProtocol::SendRemoveFile(Connection& c, const Str& path, const DateTime* time, Bool keep_newer) {
  Message m(VC_REMOVE_FILE);
  m.str(path);
  m.f.putBool(time != null);
  // Both fields depend on the pointer: a keep_newer of true passed without a time is dropped, and
  // the receiver sees false.
  if (time) {
    time->save(m.f);
    m.f.putBool(keep_newer);
  }
  return Send(c, m);
}

Bool VersionControlProtocol::SendRename(Connection& c, const Str& from, const Str& to) {
  Message m(VC_RENAME);
  m.str(from);
  m.str(to);
  return Send(c, m);
}

// --- paks -------------------------------------------------------------------------------

Bool VersionControlProtocol::SendPakListRequest(Connection& c, const Str& pak, const Str& folder) {
  Message m(VC_PAK_LIST_REQUEST);
  m.str(pak);
  m.str(folder);
  return Send(c, m);
}

Bool VersionControlProtocol::SendPakList(Connection& c, const Str& pak, const Str& folder, Bool found,
                                         const Memc<PakFileInfo>& files) {
  Message m(VC_PAK_LIST);
  m.str(pak);
  m.str(folder);
  m.f.putBool(found);
  if (found) {
    m.f.putInt(files.elms());
    for (Int i = 0; i < files.elms(); i++) {
      m.str(files[i].name);
      m.f.putInt(files[i].size).putInt(files[i].children);
      files[i].modifyTime.save(m.f);
    }
  }
  return Send(c, m);
}

Bool VersionControlProtocol::SendPakHeaderRequest(Connection& c, const Str& pak) {
  Message m(VC_PAK_HEADER_REQUEST);
  m.str(pak);
  return Send(c, m);
}

Bool VersionControlProtocol::SendPakHeader(Connection& c, const Str& path, Bool found, const DateTime& modify_time,
                                           const Pak& pak) {
  Message m(VC_PAK_HEADER);
  m.str(path);
  m.f.putBool(found);
  if (found) {
    modify_time.save(m.f);
    // saveHeader writes into the message, so if it fails the command is given up before any byte
    // has gone to the connection.
    if (!pak.saveHeader(m.f)) return false;
  }
  return Send(c, m);
}

Bool VersionControlProtocol::SendPakFilesRequest(Connection& c, const Str& pak, const Memc<Str>& names) {
  Message m(VC_PAK_FILES_REQUEST);
  m.str(pak);
  PutStrList(m, names);
  return Send(c, m);
}

// Gathers all entries in memory before the stream starts, unlike SendFile, so one bad entry stops
// the whole command with nothing sent. The price is a message as large as all the data together.
Bool VersionControlProtocol::SendPakFiles(Connection& c, const Str& path, Memb<PakFileData>& files, Bool found) {
  Message m(VC_PAK_FILES);
  m.str(path);
  m.f.putBool(found);
  if (found) {
    m.f.putInt(files.elms());
    for (Int i = 0; i < files.elms(); i++) {
      PakFileData& e = files[i];
      // The type is checked before the cast to Byte, which could turn a value out of range into a
      // valid mode. RecvPakFiles refuses modes other than these three.
      if (e.type < PAK_DATA_REPLACE || e.type > PAK_DATA_MARK_REMOVED) return false;
      m.str(e.name);
      m.f.putByte(Byte(e.type));
      if (e.type == PAK_DATA_REPLACE) {
        I64 size = e.data.size();
        // The size is tested before it is narrowed to Int and before the data are copied. The
        // rewind makes the copy below start at the first byte, so that it matches the size written
        // ahead of it.
        if (size < 0 || size > I64(ConnectionDataLimit()) || !e.data.pos(0)) return false;
        m.f.putInt(Int(size));
        e.modifyTime.save(m.f);
        if (!e.data.copy(m.f)) return false;
      } else if (e.type == PAK_DATA_MARK_REMOVED) {
        e.modifyTime.save(m.f);
      }
      // Tested after each entry and not once at the end, so that many entries, each within the
      // limit, cannot pile up far beyond it in memory.
      if (!Fits(m.f.size())) return false;
    }
  }
  m.f.pos(0);
  // The size announced and the size sent are both that of the finished message, read from the
  // start after the rewind. If a piece fails, SendPieces has already aborted the stream.
  if (!c.dataStreamStart(Int(m.f.size()), false) || !SendPieces(c, m.f, m.f.size())) return false;
  return c.dataStreamFinished(false) && c.flush(FLUSH_WAIT);
}
} // namespace MV
