// Reading the version-control commands from a connection's block, after
// their command byte. Section index: shared bodies; session; listings;
// files; histories; folders; paks.
//
// Each field is held against the bytes left before it is read, each count
// against the smallest size of what it counts before anything is allocated;
// a message that does not hold its command's fields gives false.
#include "file/pak.h"
#include "file/pak_create.h"
#include "net/connection.h"
#include "net/version_control_protocol.h"
#include "net/version_control_wire.h"

namespace MV {
// --- shared bodies ----------------------------------------------------------------------

namespace {
// The fewest bytes one item can take on the wire: 4 for a string, 8 for a file history, 21 for a
// pak file record, 5 for a pak entry. A count taken from a message is tested with these, so a
// claim of 1,000 strings needs at least 4,000 bytes left. A minimum set above an item's true
// smallest size would refuse good messages, so these must follow any change to the records.
constexpr Int STR_MIN = 4;                // an empty Str: its length
constexpr Int FILE_HISTORY_MIN = STR_MIN + 4;
constexpr Int PAK_FILE_INFO_MIN = STR_MIN + 4 + 4 + 9;
constexpr Int PAK_ENTRY_MIN = STR_MIN + 1;

Bool OneStr(Connection& c, Str& a) {
  VcReader r(c.data);
  r.str(a);
  return r.ok();
}

// Reads a and then b, so the argument order is the wire order; a caller that swaps them swaps the
// fields without any error. The result is asked for once, after both reads, which relies on the
// reader remembering an earlier failure.
Bool TwoStr(Connection& c, Str& a, Str& b) {
  VcReader r(c.data);
  r.str(a);
  r.str(b);
  return r.ok();
}

Bool StrBool(Connection& c, Str& s, Bool& b) {
  VcReader r(c.data);
  r.str(s);
  b = r.boolean();
  return r.ok();
}

// Returns nothing: a refused count or a string cut short is left in the reader, and the caller
// learns of it from r.ok(). After a failure the list may hold the strings read so far.
void StrList(VcReader& r, Memc<Str>& list) {
  list.clear();
  Int n = r.i32();
  if (!r.count(n, STR_MIN)) return;
  for (Int i = 0; i < n && r.ok(); i++) r.str(list.New());
}

// Shared by the two replies that carry trees. The count is unsigned on the wire, so values above
// 0x7FFFFFFF are refused before the cast to Int, where they would turn negative.
void Nodes(VcReader& r, Memc<VersionControl::ElementHistoryNode>& nodes) {
  UInt n = r.uintV();
  if (!r.ok() || n > 0x7FFFFFFFu || !r.count(Int(n), VC_NODE_MIN)) {
    r.fail();
    return;
  }
  // Stops at the first node that cannot be read; that node has already been added, so the list
  // means something only when the caller returns true.
  for (UInt i = 0; i < n; i++)
    if (!VcGetNode(r, nodes.New(), VC_TREE_DEPTH_MAX - 1)) return;
}
} // namespace

// --- session ----------------------------------------------------------------------------

Bool VersionControlProtocol::RecvVersionCheck(Connection& c, UInt& version) {
  // The number is not compared with VC_PROTOCOL_VERSION here: true means that it was read, and
  // accepting it is up to the caller.
  VcReader r(c.data);
  version = r.u32();
  return r.ok();
}

// The reply shares its command byte with the check but holds a Bool instead of a UInt, so which of
// the two functions to call depends on which side is receiving.
Bool VersionControlProtocol::RecvVersionReply(Connection& c, Bool& accepted) {
  VcReader r(c.data);
  accepted = r.boolean();
  return r.ok();
}

Bool VersionControlProtocol::RecvLogin(Connection& c, Str& user, Str& password) { return TwoStr(c, user, password); }

Bool VersionControlProtocol::RecvAuthorization(Connection& c, Int& level) {
  VcReader r(c.data);
  level = r.i32();
  return r.ok();
}

// --- listings ---------------------------------------------------------------------------

Bool VersionControlProtocol::RecvListRequest(Connection& c, Str& path) { return OneStr(c, path); }

Bool VersionControlProtocol::RecvList(Connection& c, Str& path, Bool& found, Memc<ElementHistory>& elms) {
  elms.clear();
  VcReader r(c.data);
  r.str(path);
  found = r.boolean();
  if (found) {
    UInt n = r.uintV();
    // r.ok() comes first because n means nothing if its own read failed. Leaving here keeps elms
    // empty, while a failure inside the loop can leave a partly read last element.
    if (!r.ok() || n > 0x7FFFFFFFu || !r.count(Int(n), VC_ELEMENT_HISTORY_MIN)) return r.fail();
    for (UInt i = 0; i < n; i++)
      if (!VcGetElementHistory(r, elms.New())) break;
  }
  return r.ok();
}

Bool VersionControlProtocol::RecvListRecursiveRequest(Connection& c, Str& path, Str& tag) {
  return TwoStr(c, path, tag);
}

Bool VersionControlProtocol::RecvListRecursive(Connection& c, Str& path, Bool& found,
                                               Memc<ElementHistoryNode>& nodes, Str* tag) {
  nodes.clear();
  VcReader r(c.data);
  r.str(path);
  // The tag stands before the found flag on the wire, although it is the last parameter. It is
  // read even when the caller passes no pointer, or the flag would be taken from the tag's bytes.
  Str t = r.str();
  if (tag) *tag = t;
  found = r.boolean();
  if (found) Nodes(r, nodes);
  return r.ok();
}

Bool VersionControlProtocol::RecvElmContentsRequest(Connection& c, Str& path, Str& tag) {
  return TwoStr(c, path, tag);
}

// Unlike RecvListRecursive there is no found flag: the node count follows the tag directly, and an
// empty result arrives as a count of 0.
Bool VersionControlProtocol::RecvElmContents(Connection& c, Str& path, Memc<ElementHistoryNode>& nodes, Str* tag) {
  nodes.clear();
  VcReader r(c.data);
  r.str(path);
  Str t = r.str();
  if (tag) *tag = t;
  Nodes(r, nodes);
  return r.ok();
}

// --- files ------------------------------------------------------------------------------

Bool VersionControlProtocol::RecvFileRequest(Connection& c, Str& path, Str& tag) { return TwoStr(c, path, tag); }

Bool VersionControlProtocol::RecvFile(Connection& c, Str& path, Bool& exists, Bool& compressed,
                                      DateTime& modify_time, Str* tag, Bool* keep_newer) {
  VcReader r(c.data);
  r.str(path);
  Str t = r.str();
  if (tag) *tag = t;
  exists = r.boolean();
  compressed = r.boolean();
  // Read into a local whether or not the caller wants it, so that the time after it is read from
  // the right place. These fields are present even when exists is false.
  Bool keep = r.boolean();
  if (keep_newer) *keep_newer = keep;
  r.time(modify_time);
  return r.ok();
}

Bool VersionControlProtocol::RecvFileVersionRequest(Connection& c, Str& path, Str& tag, DateTime& version) {
  VcReader r(c.data);
  r.str(path);
  r.str(tag);
  r.time(version);
  return r.ok();
}

// --- histories --------------------------------------------------------------------------

Bool VersionControlProtocol::RecvHistoryFilesRequest(Connection& c, Memc<Str>& paths) {
  VcReader r(c.data);
  StrList(r, paths);
  return r.ok();
}

Bool VersionControlProtocol::RecvHistoryFiles(Connection& c, Memc<FileHistory>& files) {
  files.clear();
  VcReader r(c.data);
  Int n = r.i32();
  if (!r.count(n, FILE_HISTORY_MIN)) return false;
  for (Int i = 0; i < n && r.ok(); i++) {
    FileHistory& f = files.New();
    r.str(f.name);
    Int k = r.i32();
    // The second count is tested before setNum allocates. With 68-byte records, 680 bytes left
    // allow a k of at most 10. A refusal breaks out of the loop, and the r.ok() at the end turns
    // it into false.
    if (!r.count(k, VersionControl::History::SIZE)) break;
    f.history.setNum(k);
    for (Int j = 0; j < k; j++) r.history(f.history[j]);
  }
  return r.ok();
}

// --- folders ----------------------------------------------------------------------------

Bool VersionControlProtocol::RecvExistDirRequest(Connection& c, Str& path) { return OneStr(c, path); }
Bool VersionControlProtocol::RecvExistDir(Connection& c, Str& path, Bool& exists) { return StrBool(c, path, exists); }
Bool VersionControlProtocol::RecvExistFileRequest(Connection& c, Str& path) { return OneStr(c, path); }
Bool VersionControlProtocol::RecvExistFile(Connection& c, Str& path, Bool& exists) { return StrBool(c, path, exists); }

Bool VersionControlProtocol::RecvCreateDir(Connection& c, Str& path, Bool* time_given, DateTime* time) {
  VcReader r(c.data);
  r.str(path);
  Bool     given = r.boolean();
  // Without a time in the message, t keeps its default value and is still copied to the caller's
  // DateTime, so whatever the caller had there is replaced. time_given tells the two cases apart.
  DateTime t;
  if (given) r.time(t);
  if (time_given) *time_given = given;
  if (time) *time = t;
  return r.ok();
}

Bool VersionControlProtocol::RecvRemoveDir(Connection& c, Str& path, Bool* keep_when_not_empty) {
  VcReader r(c.data);
  r.str(path);
  Bool keep = r.boolean();
  if (keep_when_not_empty) *keep_when_not_empty = keep;
  return r.ok();
}

Bool VersionControlProtocol::RecvRemoveFile(Connection& c, Str& path, Bool* time_given, DateTime* time,
                                            Bool* keep_newer) {
  VcReader r(c.data);
  r.str(path);
  Bool     given = r.boolean(), keep = false;
  DateTime t;
  if (given) {
    r.time(t);
    // This flag is in the message only after a time. Reading it outside the branch would run past
    // the end of a removal sent without one.
    keep = r.boolean();
  }
  if (time_given) *time_given = given;
  if (time) *time = t;
  if (keep_newer) *keep_newer = keep;
  return r.ok();
}

Bool VersionControlProtocol::RecvRename(Connection& c, Str& from, Str& to) { return TwoStr(c, from, to); }

// --- paks -------------------------------------------------------------------------------

Bool VersionControlProtocol::RecvPakListRequest(Connection& c, Str& pak, Str& folder) {
  return TwoStr(c, pak, folder);
}

Bool VersionControlProtocol::RecvPakList(Connection& c, Str& pak, Str& folder, Bool& found,
                                         Memc<PakFileInfo>& files) {
  files.clear();
  VcReader r(c.data);
  r.str(pak);
  r.str(folder);
  found = r.boolean();
  if (found) {
    // A fixed 4-byte count here, not the variable-length one of RecvList; SendPakList writes the
    // same form.
    Int n = r.i32();
    if (!r.count(n, PAK_FILE_INFO_MIN)) return false;
    for (Int i = 0; i < n && r.ok(); i++) {
      PakFileInfo& f = files.New();
      r.str(f.name);
      f.size = r.i32();
      f.children = r.i32();
      r.time(f.modifyTime);
    }
  }
  return r.ok();
}

Bool VersionControlProtocol::RecvPakHeaderRequest(Connection& c, Str& pak) { return OneStr(c, pak); }

Bool VersionControlProtocol::RecvPakHeader(Connection& c, Str& path, Bool& found, DateTime& modify_time, Pak& pak) {
  // Both outputs are reset before anything is read, so a reply of "not found" cannot leave a pak
  // or time from an earlier call.
  pak.del();
  modify_time.zero();
  VcReader r(c.data);
  r.str(path);
  found = r.boolean();
  if (found) {
    r.time(modify_time);
    // loadHeader reads straight from c.data, going on where the reader stopped. It is skipped
    // after a failed field, when that position is no longer the start of a header; its own failure
    // is passed to the reader so that one result covers both.
    if (r.ok() && !pak.loadHeader(c.data, true)) r.fail();
  }
  return r.ok();
}

Bool VersionControlProtocol::RecvPakFilesRequest(Connection& c, Str& pak, Memc<Str>& names) {
  VcReader r(c.data);
  r.str(pak);
  StrList(r, names);
  return r.ok();
}

// Reads the entries one after another; the mode byte of each decides which fields follow its name.
// The loop ends at the first failure, which can leave a half-read entry at the end of files.
Bool VersionControlProtocol::RecvPakFiles(Connection& c, Str& path, Memb<PakFileData>& files, Bool& found) {
  files.clear();
  VcReader r(c.data);
  r.str(path);
  found = r.boolean();
  if (!found) return r.ok();
  Int n = r.i32();
  if (!r.count(n, PAK_ENTRY_MIN)) return false;
  for (Int i = 0; i < n && r.ok(); i++) {
    PakFileData& e = files.New();
    r.str(e.name);
    e.type = r.byte();
    if (e.type == PAK_DATA_REPLACE) {
      Int size = r.i32();
      r.time(e.modifyTime);
      // Tested after the time has been read, so that the bytes left are those of the data. With
      // size 100 and 105 bytes left before the 9-byte time, 96 remain and the entry is refused.
      if (!r.count(size, 1)) break;
      // Blocks no larger than the data: many small entries stay small.
      e.data.writeMem(size < 65536 ? UInt(size) : 65536u);
      // An empty entry skips the copy and still gets its memory file.
      if (size && !c.data.copy(e.data, 0, null, size)) r.fail();
      // Writing left the file at its end; the entry is handed over at its first byte.
      e.data.pos(0);
    } else if (e.type == PAK_DATA_MARK_REMOVED) {
      r.time(e.modifyTime);
    } else if (e.type != PAK_DATA_REMOVE) {
      // An unknown mode gives no way to tell where its entry ends, so the entries after it could
      // not be found either.
      r.fail();
    }
  }
  return r.ok();
}
} // namespace MV
