// The world editor's client of the world server (a version-control server):
// connecting and logging in, and runs that synchronise the world's editor
// data both ways - the editor world settings, the area files and the global
// objects' paks - or restore the visible areas to an earlier time. A run
// works on one worker thread (SyncThread) while a state of its own (StateSync
// or StateSyncRestore) replaces the editor's; downloads run on temporary
// threads that take turns on the one connection.
//
// Everything the server sends is untrusted: a reply that is not the one
// asked for fails its step ("Invalid or no Data Received") and stops the
// run; a file is written only inside the session folder, through a
// temporary file and a rename, and dated by the server only when it arrived
// whole; a wait gives up after 30 s without a message from the server.
#pragma once
#include "base/crit_sect.h"
#include "base/date_time.h"
#include "base/memb.h"
#include "base/thread.h"
#include "math/rect.h"
#include "net/version_control_protocol.h"

namespace MV {
struct Connection;
struct State;
} // namespace MV

namespace MV::Edit {
constexpr UInt SYNC_HANDSHAKE_MS = 5000;    // the longest handshake before "Connection timeout"
constexpr UInt SYNC_SILENCE_MS = 30000;     // the longest wait for a message, on the platform clock
constexpr Int  SYNC_STATE_WAIT_MS = 41;     // the sync states' pause per frame while the worker runs

// One local area file found for synchronisation.
struct SyncLocalFile {
  Str      local;  // the full local path
  Str      server; // world path + "/Area/" + its name
  DateTime time;   // its modification time (UTC)
};

// The work of one download run: the requests of the elements, each paired
// with its reply under the lock; writing runs outside it.
struct SyncReceiver {
  struct Elm {
    Byte     kind = 0;       // 0 the latest version, 1 the version valid at `time`
    Bool     setTime = false; // the written file takes the server's modification time
    Str      name;           // the server name
    DateTime time;
  };
  Int         done = 0;    // files received so far
  Str         base;        // the world path: every reply's name lies under it
  Str         destination; // the session folder + "/"
  Memb<Elm>   elms{32};
  CritSect    lock;
  Connection* connection = null;
  Thread*     thread = null;
};

extern Thread   SyncThread;
extern State    StateSync, StateSyncRestore;
extern RectI    SyncRect;        // the rectangle of the run (area coordinates, bounds included)
extern Bool     SyncAll;         // the run covers the whole world
extern DateTime SyncRestoreTime; // the operation time picked in the restore window

Connection& SyncConnection(); // the world server's

// The reply to a request sent: true once a message has arrived; false when
// the connection ends or the server stays silent for SYNC_SILENCE_MS. A stop
// request does not end it: a reply left unread would be taken for the
// answer to the next request (the next run's first). A stop takes effect
// before the next request is sent.
Bool SyncWait(Connection& c);
// Drops the messages already arrived (a late reply of a wait that gave up)
// before a new exchange begins.
void SyncDrain(Connection& c);

// The login exchange's handling of the message in c.data (command byte first).
void SyncLoginReply(Connection& c);

// Reply readers of a run, each on the message in c.data (command byte
// first). False for anything but the expected reply to `name`.
// The settings file: received (a reply for it came) and whether it exists,
// its bytes (decompressed, at most 64 KB) in `data`.
Bool SyncSettingsReply(Connection& c, const Str& name, Bool& exists, File& data);
Bool SyncExistDirReply(Connection& c, const Str& folder, Bool& exists);
// The server's area files under `path` (folders and names that are no area
// names left out).
Bool SyncListReply(Connection& c, const Str& path, Memc<VersionControl::ElementHistory>& files);
Bool SyncHistoryReply(Connection& c, const Memc<Str>& names, Memc<VersionControlProtocol::FileHistory>& files);
// A File reply for the element, written under the receiver's destination.
// False when it is not one; true when it was written or names a place
// outside the world path (ignored). `lock` is the receiver's, held on entry
// and on return, released while the file is written.
Bool SyncFileReply(Connection& c, SyncReceiver& r, const SyncReceiver::Elm& e);

// The server's pak header for `name` (empty when it has no such pak).
Bool SyncPakHeaderReply(Connection& c, const Str& name, Pak& server);
// The server's files of the pak `name`: only those of `asked` are kept
// (folders never); ok false when the server sent none.
Bool SyncPakFilesReply(Connection& c, const Str& name, const Memc<Str>& asked, Memb<PakFileData>& files, Bool& ok);

// The pak comparison: each entry of either pak that needs no transfer is
// marked (the flags of the two lists, one per entry).
void SyncComparePakFiles(const Pak& local, const Pak& server, Memc<Bool>& local_done, Memc<Bool>& server_done);
// The named files of the local pak as one PakFiles message.
Bool SyncSendPakFiles(Connection& c, const Str& name, Bool ok, const Pak& local, const Memc<Str>& names);

namespace WorldCmd {
void SyncVisible();        // "World/Synchronize/Visible"
void SyncAllAreas();       // "World/Synchronize/All"
void SyncRestoreVisible(); // "World/Synchronize/Restore Visible"
void SyncConnectServer();  // "World/Synchronize/Connect to Server"
} // namespace WorldCmd
} // namespace MV::Edit
