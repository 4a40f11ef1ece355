// The version-control commands, protocol version 3: what clients and
// servers of a repository send each other over a Connection, one full
// message per command (10 and 27 are sent as streams and arrive whole).
// Every message starts with its command byte; VersionControlServer reaches
// the pairs below as its own members.
//
// Fields: Byte and Bool (0 or 1) one byte; Int and UInt 4 bytes
// little-endian; UIntV and IntV File's variable-length forms; Str
// File::putStr's form; DateTime its 9-byte save form; History the 68-byte
// record of the repository; PakHeader what Pak::saveHeader writes.
//
//   ElementHistory      Byte type, Str name, Byte flags, 40 bytes user,
//                       DateTime time, DateTime modify time, IntV size
//   ElementHistoryNode  ElementHistory, UIntV n, n nodes
//   FileHistory         Str name, Int n, n History
//   PakFileInfo         Str name, Int size, Int children, DateTime modify time
//   pak entry           Str name, Byte mode; mode 0: Int size, DateTime,
//                       the bytes; mode 2: DateTime; mode 1: nothing more
//   string list         Int n, n Str
//
// Sending writes one memory file (blocks of 65,536 bytes), hands it to the
// connection and flushes within 10 s; true only when all of that worked.
// Receiving: the caller has read the command byte from the connection's
// data; the Recv operation reads the rest from there. Every Recv checks
// each field against the bytes left and every count before it allocates,
// and returns false for a message that does not hold what its command
// says. Output lists are emptied first; optional outputs are pointers.
#pragma once
#include "base/date_time.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/str.h"
#include "net/version_control.h"

namespace MV {
struct Connection;
struct File;
struct Pak;
struct PakFileData;

constexpr UInt VC_PROTOCOL_VERSION = 3;

enum VC_COMMAND : Byte {
  VC_VERSION = 0,             // client: UInt version; server: Bool accepted
  VC_LOGIN = 1,               // Str user, Str password
  VC_AUTHORIZATION = 2,       // Int level
  VC_LIST_REQUEST = 3,        // Str path
  VC_LIST = 4,                // Str path, Bool found; found: UIntV n, n ElementHistory
  VC_LIST_RECURSIVE_REQUEST = 5, // Str path, Str tag
  VC_LIST_RECURSIVE = 6,      // Str path, Str tag, Bool found; found: UIntV n, n nodes
  VC_ELM_CONTENTS_REQUEST = 7, // Str path, Str tag
  VC_ELM_CONTENTS = 8,        // Str path, Str tag, UIntV n, n nodes
  VC_FILE_REQUEST = 9,        // Str path, Str tag
  VC_FILE = 10,               // Str path, Str tag, Bool exists, Bool compressed, Bool keep newer,
                              // DateTime modify time, then the bytes to the end when exists
  VC_FILE_VERSION_REQUEST = 11, // Str path, Str tag, DateTime version
  VC_HISTORY_FILES_REQUEST = 12, // string list
  VC_HISTORY_FILES = 13,      // Int n, n FileHistory
  VC_EXIST_DIR_REQUEST = 14,  // Str path
  VC_EXIST_DIR = 15,          // Str path, Bool exists
  VC_EXIST_FILE_REQUEST = 16, // Str path
  VC_EXIST_FILE = 17,         // Str path, Bool exists
  VC_CREATE_DIR = 18,         // Str path, Bool time given; given: DateTime
  VC_REMOVE_DIR = 19,         // Str path, Bool keep when not empty
  VC_REMOVE_FILE = 20,        // Str path, Bool time given; given: DateTime, Bool keep newer
  VC_RENAME = 21,             // Str old path, Str new path
  VC_PAK_LIST_REQUEST = 22,   // Str pak, Str folder
  VC_PAK_LIST = 23,           // Str pak, Str folder, Bool found; found: Int n, n PakFileInfo
  VC_PAK_HEADER_REQUEST = 24, // Str pak
  VC_PAK_HEADER = 25,         // Str pak, Bool found; found: DateTime, PakHeader
  VC_PAK_FILES_REQUEST = 26,  // Str pak, string list
  VC_PAK_FILES = 27,          // Str pak, Bool found; found: Int n, n pak entries
  VC_COMMANDS = 28,
};

struct VersionControlProtocol {
  struct FileHistory {
    Str                           name;
    Memc<VersionControl::History> history; // newest first
  };
  struct PakFileInfo {
    Str      name; // without its folder
    Int      size = 0, children = 0;
    DateTime modifyTime;
  };

  typedef VersionControl::ElementHistory     ElementHistory;
  typedef VersionControl::ElementHistoryNode ElementHistoryNode;

  static Bool SendVersionCheck(Connection& c, UInt version = VC_PROTOCOL_VERSION);
  static Bool RecvVersionCheck(Connection& c, UInt& version);
  static Bool SendVersionReply(Connection& c, Bool accepted);
  static Bool RecvVersionReply(Connection& c, Bool& accepted);
  static Bool SendLogin(Connection& c, const Str& user, const Str& password);
  static Bool RecvLogin(Connection& c, Str& user, Str& password);
  static Bool SendAuthorization(Connection& c, Int level);
  static Bool RecvAuthorization(Connection& c, Int& level);

  static Bool SendListRequest(Connection& c, const Str& path);
  static Bool RecvListRequest(Connection& c, Str& path);
  static Bool SendList(Connection& c, const Str& path, Bool found, const Memc<ElementHistory>& elms);
  static Bool RecvList(Connection& c, Str& path, Bool& found, Memc<ElementHistory>& elms);
  static Bool SendListRecursiveRequest(Connection& c, const Str& path, const Str& tag);
  static Bool RecvListRecursiveRequest(Connection& c, Str& path, Str& tag);
  static Bool SendListRecursive(Connection& c, const Str& path, Bool found, const Memc<ElementHistoryNode>& nodes,
                                const Str& tag);
  static Bool RecvListRecursive(Connection& c, Str& path, Bool& found, Memc<ElementHistoryNode>& nodes,
                                Str* tag = null);
  static Bool SendElmContentsRequest(Connection& c, const Str& path, const Str& tag);
  static Bool RecvElmContentsRequest(Connection& c, Str& path, Str& tag);
  static Bool SendElmContents(Connection& c, const Str& path, const Memc<ElementHistoryNode>& nodes, const Str& tag);
  static Bool RecvElmContents(Connection& c, Str& path, Memc<ElementHistoryNode>& nodes, Str* tag = null);

  static Bool SendFileRequest(Connection& c, const Str& path, const Str& tag);
  static Bool RecvFileRequest(Connection& c, Str& path, Str& tag);
  // Streamed: the bytes from data's position to its end follow when exists.
  static Bool SendFile(Connection& c, const Str& path, File& data, Bool exists, Bool compressed,
                       const DateTime& modify_time, const Str& tag, Bool keep_newer);
  // Leaves c.data at the file's first byte: the rest of the block is the file.
  static Bool RecvFile(Connection& c, Str& path, Bool& exists, Bool& compressed, DateTime& modify_time,
                       Str* tag = null, Bool* keep_newer = null);
  static Bool SendFileVersionRequest(Connection& c, const Str& path, const DateTime& version, const Str& tag);
  static Bool RecvFileVersionRequest(Connection& c, Str& path, Str& tag, DateTime& version);
  static Bool SendHistoryFilesRequest(Connection& c, const Memc<Str>& paths);
  static Bool RecvHistoryFilesRequest(Connection& c, Memc<Str>& paths);
  static Bool SendHistoryFiles(Connection& c, const Memc<FileHistory>& files);
  static Bool RecvHistoryFiles(Connection& c, Memc<FileHistory>& files);

  static Bool SendExistDirRequest(Connection& c, const Str& path);
  static Bool RecvExistDirRequest(Connection& c, Str& path);
  static Bool SendExistDir(Connection& c, const Str& path, Bool exists);
  static Bool RecvExistDir(Connection& c, Str& path, Bool& exists);
  static Bool SendExistFileRequest(Connection& c, const Str& path);
  static Bool RecvExistFileRequest(Connection& c, Str& path);
  static Bool SendExistFile(Connection& c, const Str& path, Bool exists);
  static Bool RecvExistFile(Connection& c, Str& path, Bool& exists);

  // The flag "time given" is whether the pointer is set.
  static Bool SendCreateDir(Connection& c, const Str& path, const DateTime* time = null);
  static Bool RecvCreateDir(Connection& c, Str& path, Bool* time_given = null, DateTime* time = null);
  static Bool SendRemoveDir(Connection& c, const Str& path, Bool keep_when_not_empty);
  static Bool RecvRemoveDir(Connection& c, Str& path, Bool* keep_when_not_empty = null);
  // keep_newer travels only with a time; without one it reads as false.
  static Bool SendRemoveFile(Connection& c, const Str& path, const DateTime* time = null, Bool keep_newer = false);
  static Bool RecvRemoveFile(Connection& c, Str& path, Bool* time_given = null, DateTime* time = null,
                             Bool* keep_newer = null);
  static Bool SendRename(Connection& c, const Str& from, const Str& to);
  static Bool RecvRename(Connection& c, Str& from, Str& to);

  static Bool SendPakListRequest(Connection& c, const Str& pak, const Str& folder);
  static Bool RecvPakListRequest(Connection& c, Str& pak, Str& folder);
  static Bool SendPakList(Connection& c, const Str& pak, const Str& folder, Bool found,
                          const Memc<PakFileInfo>& files);
  static Bool RecvPakList(Connection& c, Str& pak, Str& folder, Bool& found, Memc<PakFileInfo>& files);
  static Bool SendPakHeaderRequest(Connection& c, const Str& pak);
  static Bool RecvPakHeaderRequest(Connection& c, Str& pak);
  static Bool SendPakHeader(Connection& c, const Str& path, Bool found, const DateTime& modify_time, const Pak& pak);
  // Found: the pak holds the header's entries (their data cannot be opened);
  // else the time is zero and the pak empty.
  static Bool RecvPakHeader(Connection& c, Str& path, Bool& found, DateTime& modify_time, Pak& pak);
  static Bool SendPakFilesRequest(Connection& c, const Str& pak, const Memc<Str>& names);
  static Bool RecvPakFilesRequest(Connection& c, Str& pak, Memc<Str>& names);
  // Streamed. A mode-0 entry's data are read from its File's start; one
  // that cannot be read stops the command before anything is sent.
  static Bool SendPakFiles(Connection& c, const Str& path, Memb<PakFileData>& files, Bool found);
  // Each mode-0 entry gets a memory File of exactly its data.
  static Bool RecvPakFiles(Connection& c, Str& path, Memb<PakFileData>& files, Bool& found);
};
} // namespace MV
