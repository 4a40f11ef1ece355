// The world server client: connecting and logging in, the checks, the two
// states of a run, waiting for replies, the settings exchange, one
// synchronisation run with its list comparison, uploads and downloads, and
// the menu commands.
//
// Index: globals · messages · connecting and logging in · checks and states
// · waiting · reply readers · settings · the run · lists · sending ·
// receiving · commands.
#include "edit/world/world_sync.h"

#include <unordered_set>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/state.h"
#include "base/cpu.h"
#include "base/global_order.h"
#include "base/multi_threaded_call.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/text_line.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/sock_addr.h"

namespace MV::Edit {
typedef VersionControlProtocol VCP;

// --- globals -------------------------------------------------------------------------------------
namespace {
Bool SyncUpdate();
void SyncDraw();
void SyncShut();
// The two states share update, draw and shut and differ in this start function, which picks the
// body the worker thread runs.
Bool SyncStartInit() { return World.syncStart(); }
Bool SyncReceiveStartInit() { return World.syncReceiveStart(); }
// Made before Edit::World and gone after it: the world editor ends the
// login when it goes.
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_LINK) Connection TheConnection;
} // namespace

Thread   SyncThread;
State    StateSync(SyncUpdate, SyncDraw, SyncStartInit, SyncShut);
State    StateSyncRestore(SyncUpdate, SyncDraw, SyncReceiveStartInit, SyncShut);
// What the next run covers. sync fills these two before the state starts, and the worker reads
// them later; with SyncAll set the rectangle is not looked at.
RectI    SyncRect(0, 0, -1, -1);
Bool     SyncAll = false;
DateTime SyncRestoreTime;

Connection& SyncConnection() { return TheConnection; }

// --- messages ------------------------------------------------------------------------------------
namespace {
// Through the GUI's queue: the worker threads raise them too.
void Error(const Str& text) { Gui.msgBox(u"Error", text); }

const char VersionConflict[] = "Version conflict between server and client.\nPlease update your software.";
const Int  SETTINGS_LIMIT = 65536; // the most a settings file may hold (it has 97 bytes)
} // namespace

void WorldEditor::syncDataError() { Error(u"Invalid or no Data Received"); }

// --- connecting and logging in ---------------------------------------------------------------------
void WorldEditor::syncConnect() {
  if (Editors.connect.window)
    if (Window* w = Editors.connect.window()) w->activate();
}

// Blocks while the handshake lasts. Success here means no more than that the version check is
// sent: the rest of the login arrives through syncLogin, where the version reply sends name and
// password and the authorization reply sets syncLevel.
void WorldEditor::syncConnect(const SockAddr& addr) {
  Connection& c = SyncConnection();
  // A new server must grant its own level: the old one's does not carry over.
  syncLevel = 0;
  if (!c.clientConnectToServer(addr)) {
    Error(u"Can't connect to server");
    return;
  }
  for (;;) {
    c.receive(1);
    switch (c.state()) {
      case CONNECT_CONNECTED: VCP::SendVersionCheck(c); return;
      case CONNECT_HANDSHAKE:
        // A server that accepts the connection but stays silent would otherwise hold this loop,
        // and the calling thread, for good.
        if (c.life() > SYNC_HANDSHAKE_MS) {
          c.del();
          Error(u"Connection timeout");
          return;
        }
        break;
      case CONNECT_VERSION_MISMATCH:
        c.del();
        Error(VersionConflict);
        return;
      default: Error(u"Invalid data received"); return;
    }
  }
}

void SyncLoginReply(Connection& c) {
  switch (c.data.getByte()) {
    case VC_VERSION: {
      Bool same = false;
      if (!VCP::RecvVersionReply(c, same)) break;
      if (!same) {
        Error(VersionConflict);
        break;
      }
      const ConnectWindowHooks& w = Editors.connect;
      TextLine*                 user = w.user ? w.user() : null;
      TextLine*                 password = w.password ? w.password() : null;
      VCP::SendLogin(c, user ? (*user)() : S, password ? (*password)() : S);
    } break;
    case VC_AUTHORIZATION: {
      Int level = 0;
      if (!VCP::RecvAuthorization(c, level)) break;
      // Stored before it is tested, so a refusal also replaces the level. Zero or below counts as
      // not logged in, both in syncCheck and in the menu commands.
      World.syncLevel = level;
      if (level > 0) {
        if (Editors.connect.window)
          if (Window* win = Editors.connect.window()) win->hide();
      } else {
        Error(u"Invalid User/Password Data");
      }
    } break;
    default: break; // nothing else is asked for while logging in
  }
}

// Handles at most one waiting message per call and does not wait for one. It reads the same
// connection as the worker's SyncWait, so calling it during a run would take replies the run is
// waiting for.
Bool WorldEditor::syncLogin() {
  Connection& c = SyncConnection();
  if (c.state() != CONNECT_CONNECTED || !c.receive(0)) return true;
  SyncLoginReply(c);
  return true;
}

// --- checks and states -------------------------------------------------------------------------------
Str WorldEditor::syncWorldPath() const { return SkipStartPath(dirEdit, Str(DataPath())); }

Bool WorldEditor::syncCheck() {
  if (SyncConnection().state() != CONNECT_CONNECTED) {
    Error(u"Not connected to the server");
    return false;
  }
  if (syncLevel < 1) {
    Error(u"Invalid user/password data");
    return false;
  }
  if (!dirSave.is()) {
    Error(u"Please Save the World first");
    return false;
  }
  // The server knows files by their path below the data folder, so a world saved elsewhere has no
  // name there.
  if (!StartsPath(dirSave(), DataPath())) {
    Error(Str(u"World must be saved inside Game Data Path \"") + DataPath() + u"\"");
    return false;
  }
  return true;
}

// A null rectangle means the whole world. The choice is left in globals because the state's start
// function takes no arguments, and it has to be there before the state is set.
void WorldEditor::sync(const RectI* rect) {
  if (!syncCheck()) return;
  SyncAll = !rect;
  if (rect) SyncRect = *rect;
  else SyncRect.set(0, 0, 0, 0);
  StateSync.set(0.5f, false);
}

namespace {
Bool RunSync(Thread& t) { return World.syncThread(t); }
Bool RunRestore(Thread& t) { return World.syncReceiveThread(t); }

// The window and its progress are reset before the thread exists, so the worker's first progress
// cannot be overwritten by the zero.
Bool StartRun(Thread::Func func) {
  World.progressWindow.show();
  World.setProgressText(S);
  World.setProgress(0.0f);
  SyncThread.create(func);
  return true;
}

// Runs while either sync state is active. Escape asks the worker to stop, which takes effect at
// its next check between files; the state is left once the thread is no longer active, whatever
// the outcome of the run.
Bool SyncUpdate() {
  if (SyncThread.created() && SyncThread.active()) {
    if (Kb.bp(KB_ESC) || Kb.bp(SCAN_NAV_BACK)) SyncThread.stop();
    // The worker's progress reaches the window on this thread.
    World.progressTextGui.set(World.progressText());
    World.progressBar.set(World.progress());
    Time.wait(SYNC_STATE_WAIT_MS);
  } else if (StateEdit) {
    StateEdit->set(0.5f, false);
  }
  return true;
}

void SyncDraw() {
  D.clear(TRANSPARENT);
  Gui.draw();
}

void SyncShut() {
  SyncThread.del();
  World.progressWindow.hide();
}
} // namespace

Bool WorldEditor::syncStart() { return StartRun(RunSync); }
Bool WorldEditor::syncReceiveStart() { return StartRun(RunRestore); }

// --- waiting -------------------------------------------------------------------------------------
Bool SyncWait(Connection& c) {
  // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps: from
  // 0xFFFFFFF0 to 0x10 gives 32.
  const UInt start = Time.curTimeMs();
  while (c.state() == CONNECT_CONNECTED) {
    if (c.receive(10)) return true;
    // Silence since the wait began or since the server's last bytes: a
    // large reply that keeps arriving is not cut off.
    const UInt waited = Time.curTimeMs() - start, idle = c.idle();
    // The smaller of the two counts. On a connection quiet for 60000 ms before the request, waited
    // is 10 and idle 60000, so 10 is compared; 60000 ms into a long reply with bytes 5 ms ago, 5
    // is compared.
    if ((waited < idle ? waited : idle) > SYNC_SILENCE_MS) return false;
  }
  return false;
}

// Discards messages that have already arrived, so that a leftover reply is not read as the answer
// to the next request. It does not wait for more.
void SyncDrain(Connection& c) {
  while (c.state() == CONNECT_CONNECTED && c.receive(0)) {
  }
}

// --- reply readers ---------------------------------------------------------------------------------
namespace {
// The rest of c.data into `out` (at its start), decompressed when asked,
// at most `limit` bytes either way.
Bool TakeData(Connection& c, Bool compressed, File& out, I64 limit) {
  out.writeMem();
  if (!compressed) {
    if (c.data.left() > limit || !c.data.copy(out)) return false;
  } else {
    // The announced size is checked before anything is unpacked, so a small message cannot expand
    // past the limit, and the real size must then match it.
    const Long size = DecompressedSize(c.data);
    if (size < 0 || size > limit || !Decompress(c.data, out) || out.size() != size) return false;
  }
  return out.pos(0);
}

Str Trimmed(const Str& path) {
  Str p = path;
  while (p.is() && IsSlash(p.last())) p.removeLast();
  return p;
}
// Replies are matched to requests by path. Closing separators are ignored, so "World/Area/"
// answers a request for "World/Area".
Bool SameName(const Str& a, const Str& b) { return EqualPath(Trimmed(a), Trimmed(b)); }
} // namespace

Bool SyncSettingsReply(Connection& c, const Str& name, Bool& exists, File& data) {
  Str      path;
  Bool     compressed = false;
  DateTime time;
  exists = false;
  if (c.data.getByte() != VC_FILE || !VCP::RecvFile(c, path, exists, compressed, time) || !SameName(path, name))
    return false;
  // A file the server does not have is a valid answer: true with exists false. False is kept for a
  // wrong, unreadable or oversized reply.
  return !exists || TakeData(c, compressed, data, SETTINGS_LIMIT);
}

Bool SyncExistDirReply(Connection& c, const Str& folder, Bool& exists) {
  Str path;
  return c.data.getByte() == VC_EXIST_DIR && VCP::RecvExistDir(c, path, exists) && SameName(path, folder);
}

Bool SyncListReply(Connection& c, const Str& path, Memc<VersionControl::ElementHistory>& files) {
  Str  got;
  Bool found = false;
  files.clear();
  Memc<VersionControl::ElementHistory> elms;
  // The found flag is not part of the test, so a world whose folder is not yet on the server does
  // not end the run as an error.
  if (c.data.getByte() != VC_LIST || !VCP::RecvList(c, got, found, elms) || !SameName(got, path)) return false;
  for (Int i = 0; i < elms.elms(); i++) {
    VecI2 xz;
    // Folders and names that are not area coordinates are dropped here, so the run neither
    // compares nor downloads them.
    if (elms[i].type == VC_ELM_FILE && AreaNameXZ(elms[i].name, xz)) files.New() = elms[i];
  }
  return true;
}

Bool SyncHistoryReply(Connection& c, const Memc<Str>& names, Memc<VCP::FileHistory>& files) {
  files.clear();
  Memc<VCP::FileHistory> got;
  if (c.data.getByte() != VC_HISTORY_FILES || !VCP::RecvHistoryFiles(c, got)) return false;
  // Only the files asked about: the restore run downloads what is listed.
  for (Int i = 0; i < got.elms(); i++)
    for (Int j = 0; j < names.elms(); j++)
      if (SameName(got[i].name, names[j])) {
        VCP::FileHistory& f = files.New();
        // The name that was asked for is kept, not the server's spelling, which may differ and
        // still match.
        f.name = names[j];
        f.history = got[i].history;
        break;
      }
  return true;
}

// --- settings ----------------------------------------------------------------------------------------
Bool WorldEditor::syncSettings(const Str& name, Bool upload) {
  Connection&   c = SyncConnection();
  WorldSettings server;
  server.reset();
  // 1. and 2.
  SyncDrain(c);
  if (!VCP::SendFileRequest(c, name, S)) {
    Error(Str(u"Error requesting \"") + name + u"\" file");
    return false;
  }
  // received means the server sent a file; loaded means `server` holds settings to compare and
  // merge. A file that reads well sets both, a damaged one received alone. A folder without a
  // settings file sets loaded alone, with defaults and zero times. With neither folder nor file
  // both stay false, and the local settings can go up unchecked.
  Bool exists = false, received = false, loaded = false;
  File data;
  if (!SyncWait(c) || !SyncSettingsReply(c, name, exists, data)) {
    syncDataError();
    return false;
  }
  if (exists) {
    received = true;
    loaded = server.load(data);
  } else {
    // 3. No file: whether its folder exists there.
    const Str folder = GetPath(name);
    if (!VCP::SendExistDirRequest(c, folder)) {
      Error(Str(u"Error checking if \"") + folder + u"\" exists");
      return false;
    }
    Bool dir = false;
    if (!SyncWait(c) || !SyncExistDirReply(c, folder, dir)) {
      syncDataError();
      return false;
    }
    if (dir) {
      server.reset();
      loaded = true;
    }
  }
  // 4.
  if ((received && !loaded) || (loaded && !server.world.compatible(settings.world))) {
    Error(Str(u"Cannot synchronize.\nClient and Server World Settings don't match:\n\nServer Settings:\n") +
          server.world.asText() + u"\n\nClient Settings:\n" + settings.world.asText());
    return false;
  }
  // 5.
  Bool newer = false;
  if (loaded) {
    // Both directions can happen in one run: with a later local radius and a later server slope,
    // the merge takes the slope and the combined settings are then uploaded.
    newer = settings.newerThan(server);
    if (settings.merge(server)) {
      saveWorldSettings();
      changed = true;
      // (the path settings window shows them when the editor state starts
      // again: the run drops the areas, and reloadSettings reads them)
    }
  }
  // 6.
  if (upload && (!received || newer)) {
    File f;
    f.writeMem();
    DateTime now;
    now.getUTC();
    // The rewind matters: writing leaves the position at the end of the record, and sending starts
    // from the current position. The file time is simply now, since merging goes by the times
    // inside the record.
    if (!settings.save(f) || !f.pos(0) || !VCP::SendFile(c, name, f, true, false, now, S, false)) {
      Error(Str(u"Error sending to \"") + name + u"\" file");
      return false;
    }
  }
  return true;
}

// --- the run ---------------------------------------------------------------------------------------
namespace {
void ReceiveOne(Int i, Ptr user) {
  SyncReceiver& r = *static_cast<SyncReceiver*>(user);
  World.syncReceiveFile(r, i);
}

// The local area files: the session's copy wins, each cell once.
void LocalFiles(const WorldEditor& w, const Str& world_path, Memc<SyncLocalFile>& out) {
  std::unordered_set<ULong> seen;
  // The order of the folders decides which copy wins: the session folder is walked first, so the
  // saved world's file for the same cell fails the insert below.
  for (const Str* folder : {&w.dirTemp, &w.dirEdit}) {
    if (!folder->is()) continue;
    const Str dir = *folder + u"/Area";
    for (FileFind f(dir); f();) {
      VecI2 xz;
      if (f.type != FSTD_FILE || !AreaNameXZ(f.name, xz)) continue; // other names are no areas
      if (!SyncAll && !Cuts(xz, SyncRect)) continue;
      // Both coordinates are packed into one key. The UInt cast stops a negative z from spreading
      // its sign over x: (1, -1) gives 0x1FFFFFFFF, where a sign-extended -1 would set all the
      // upper bits and make every x look alike.
      if (!seen.insert((ULong(UInt(xz.x)) << 32) | UInt(xz.y)).second) continue;
      SyncLocalFile& l = out.New();
      l.local = dir + u"/" + f.name;
      l.server = world_path + u"/Area/" + f.name;
      l.time = f.modifyTimeUTC;
    }
  }
}
} // namespace

// One run, on the worker thread. Requests and replies share one connection, so replies have to be
// read in the order of the requests. The comparison leaves in `local` what must be uploaded and in
// `server` what must be downloaded, and the steps after it just work through those two lists.
// Errors are reported where they occur; the result is false on success as well.
Bool WorldEditor::syncThread(Thread& thread) {
  Connection& c = SyncConnection();
  // The folder is named without a closing separator: the server refuses an empty last name.
  const Str wp = syncWorldPath(), folder = wp + u"/Area", area = folder + u"/";
  // 1.
  if (!syncSettings(wp + u"/Settings", true)) return false;
  // 2.
  setProgressText(u"Requesting server file list");
  // Asked for early so that the server can prepare the list while the local data is flushed.
  // Nothing may read from the connection until the wait in step 5.
  VCP::SendListRequest(c, folder);
  // 3.
  setProgressText(u"Flushing Temporary Data");
  // Saving comes before the local files are listed, so that their contents and times include the
  // latest edits. Dropping the areas makes them load again from whatever files the run brings in.
  saveChanged();
  delAreas();
  // 4.
  setProgressText(u"Detecting Files for Synchronization");
  Memc<SyncLocalFile> local;
  LocalFiles(*this, wp, local);
  // 5.
  setProgressText(u"Waiting for server file list");
  Memc<VersionControl::ElementHistory> server;
  if (!SyncWait(c) || !SyncListReply(c, folder, server)) {
    syncDataError();
    return false;
  }
  // 6.
  setProgressText(u"Comparing file versions");
  // LocalFiles has already left out areas outside the rectangle. Without the same cut here, they
  // would look missing locally and be downloaded. Walking backwards keeps the remaining indices
  // valid during removal.
  if (!SyncAll)
    for (Int i = server.elms() - 1; i >= 0; i--) {
      VecI2 xz;
      if (!AreaNameXZ(server[i].name, xz) || !Cuts(xz, SyncRect)) server.remove(i, true);
    }
  syncCompareLists(server, local);
  // 7.
  setProgressText(u"Sending files");
  for (Int i = 0; i < local.elms(); i++) {
    if (thread.wantToStop()) return false;
    // A file removed or locked meanwhile ends the run; those sent stay sent.
    File f;
    // The file goes up with its local modification time, the value that syncCompareLists weighs
    // against the server's.
    if (!f.readTry(local[i].local) ||
        !syncSendFile(c, local[i].server, true, false, COMPRESS_LZMA, 1, f, local[i].time)) {
      Error(Str(u"Error sending \"") + local[i].local + u"\" file");
      return false;
    }
    setProgress(i + 1, local.elms());
  }
  // 8.
  setProgressText(u"Receiving files");
  setProgress(0.0f);
  SyncReceiver r;
  r.base = wp;
  // Downloads land in the session folder, not in the saved world. The closing separator is needed
  // because LocalPath appends the rest of the name directly.
  r.destination = dirTemp + u"/";
  r.connection = &c;
  r.thread = &thread;
  for (Int i = 0; i < server.elms(); i++) {
    SyncReceiver::Elm& e = r.elms.New();
    e.kind = 0;
    // The downloaded file takes the server's time; with the time of writing, the next run would
    // see it as newer and send it back.
    e.setTime = true;
    e.name = area + server[i].name;
  }
  MultiThreadedCall(r.elms.elms(), ReceiveOne, &r, Int(Cpu.cores()));
  // 9.
  for (Int i = 0; i < globalGroups.elms(); i++) {
    // This also catches a failed download, because the receiving workers report failure by
    // stopping the thread and not through a result.
    if (thread.wantToStop()) return false;
    const Str& name = globalGroups[i].name;
    setProgress(0.0f);
    setProgressText(Str(u"Synchronizing ") + name);
    if (!syncPak(dirTemp + u"/Global/" + name + u".pak", wp + u"/Global/" + name + u".pak", c, &thread)) {
      syncDataError();
      return false;
    }
  }
  // 10.
  setProgressText(u"Done");
  setProgress(1.0f);
  return false;
}

// --- lists -------------------------------------------------------------------------------------------
namespace {
Int CompareName(const VersionControl::ElementHistory& a, const VersionControl::ElementHistory& b) {
  return ComparePath(a.name(), b.name());
}
} // namespace

// Pairs the two lists by file name. With local A 10:00, B 12:00, C and server A 12:00, B 10:00, D,
// local keeps B and C to send, and server keeps A and D to fetch. Files with equal times leave
// both lists.
void WorldEditor::syncCompareLists(Memc<VersionControl::ElementHistory>& server, Memc<SyncLocalFile>& local) {
  // The search below halves the list, so it must be sorted by the same ComparePath order, and
  // removals must keep that order for the local files still to come.
  server.sort(CompareName);
  for (Int i = local.elms() - 1; i >= 0; i--) {
    const Str name = GetBase(local[i].local);
    Int       lo = 0, hi = server.elms() - 1, found = -1;
    while (lo <= hi) {
      const Int mid = (lo + hi) / 2, cmp = ComparePath(server[mid].name(), name());
      if (!cmp) {
        found = mid;
        break;
      }
      if (cmp < 0) lo = mid + 1;
      else hi = mid - 1;
    }
    if (found < 0) continue;
    const Int cmp = Compare(local[i].time, server[found].history.modifyTime, 1);
    if (cmp <= 0) local.remove(i, true);
    if (cmp >= 0) server.remove(found, true);
  }
}

// --- sending ---------------------------------------------------------------------------------------
Bool WorldEditor::syncSendFile(Connection& c, const Str& name, Bool exists, Bool compressed, COMPRESS_TYPE type,
                               Int level, File& f, const DateTime& time) {
  // Packs the data when there is a file, it is not packed yet and a method is given. The flag sent
  // along tells the receiver which form it gets.
  if (exists && !compressed && type != COMPRESS_NONE) {
    const I64 start = f.pos();
    File      packed;
    packed.writeMem();
    if (Compress(f, packed, type, level, true) && packed.pos(0))
      return VCP::SendFile(c, name, packed, true, true, time, S, false);
    // The failed attempt may have read part of the file, so the position goes back to where the
    // caller had it.
    f.pos(start); // sent as it is
  }
  return VCP::SendFile(c, name, f, exists, compressed, time, S, false);
}

// --- receiving -------------------------------------------------------------------------------------
namespace {
// Where a reply's name lands: under the destination, by its name without
// the base, when it lies inside the base by its name and on disk.
Bool LocalPath(const SyncReceiver& r, const Str& name, Str& path) {
  // Control characters, codes 0 to 31 and 127, are refused in a name that is about to become a
  // local path.
  for (Int i = 0; i < name.length(); i++)
    if (name[i] < 32 || name[i] == 127) return false;
  // The start alone is not enough: "World/A/../B" begins with "World/A" and still leads out of it.
  if (!StartsPath(name(), r.base()) || HasDotParts(name())) return false;
  // With base "World/A" and destination "Temp/", the name "World/A/Area/x" becomes "Temp/Area/x".
  // A name equal to the base leaves nothing and is refused, as it would mean the destination
  // folder itself.
  const Str rest = SkipStartPath(name, r.base);
  if (!rest.is()) return false;
  path = r.destination + rest;
  return InsideOnDisk(path, r.destination);
}
} // namespace

// Called with r.lock held and returns with it held, but lets go of it for the disk work. True
// means the item is dealt with, which includes a reply that is ignored; false makes the caller
// stop the run.
Bool SyncFileReply(Connection& c, SyncReceiver& r, const SyncReceiver::Elm& e) {
  Str      name;
  Bool     exists = false, compressed = false;
  DateTime time;
  if (c.data.getByte() != VC_FILE || !VCP::RecvFile(c, name, exists, compressed, time)) return false;
  Str path;
  if (!LocalPath(r, name, path)) return true; // outside the world: ignored, counted
  if (!SameName(name, e.name)) return false;  // not the file asked for
  // The bytes leave the connection under the lock; the rest runs outside it.
  File data;
  data.writeMem();
  if (exists && !c.data.copy(data)) return false;
  data.pos(0);
  // From here another worker may send its request and refill c.data, so the code up to lock.on()
  // uses its own copy. It must not return early either, since the caller's CritSectLock expects to
  // release a lock that is held.
  r.lock.off();
  Bool ok = true;
  {
    // Written under a temporary name beside the target and then renamed. When the server reports
    // no such file, nothing is written, so an empty file takes the old one's place and gets no
    // server time.
    const Str temp = path + u"@new";
    File      out;
    if (!out.writeTry(temp)) {
      ok = false;
    } else {
      if (exists) {
        if (compressed) {
          const Long size = DecompressedSize(data);
          ok = size >= 0 && size <= Long(ConnectionDataLimit()) && Decompress(data, out) && out.size() == size;
        } else {
          ok = data.copy(out);
        }
      }
      // close() stands first so that it runs even after a failed write: it can reveal a late write
      // error, and the file should be closed before it is renamed or deleted.
      ok = out.close() && ok;
      // The old file stays unless the new one arrived whole.
      if (ok && FRename(temp, path)) {
        if (exists && e.setTime) FSetTimeUTC(path, time);
      } else {
        FDel(temp);
        ok = false;
      }
    }
  }
  r.lock.on();
  if (ok) World.changed = true;
  return ok;
}

// Runs on several workers that share one connection. The lock is held from the request until the
// reply's bytes are copied out, so one request is outstanding at a time; unpacking and writing
// then overlap with the next transfer.
void WorldEditor::syncReceiveFile(SyncReceiver& r, Int elm) {
  const SyncReceiver::Elm& e = r.elms[elm];
  Connection&              c = *r.connection;
  CritSectLock             lock(r.lock);
  // Tested after the lock is gained, so workers that were queued behind a failed transfer see its
  // stop and send nothing.
  if (r.thread && r.thread->wantToStop()) return;
  // Kind 1 asks for the version at e.time, any other kind for the current file.
  const Bool sent = e.kind == 1 ? VCP::SendFileVersionRequest(c, e.name, e.time, S) : VCP::SendFileRequest(c, e.name, S);
  if (!sent) {
    Error(Str(u"Error requesting \"") + e.name + u"\" file");
    if (r.thread) r.thread->stop();
    return;
  }
  if (SyncWait(c) && SyncFileReply(c, r, e)) {
    // Counts finished files, not the index, since workers finish in any order. The lock is held
    // again here, so no increment is lost.
    setProgress(++r.done, r.elms.elms());
  } else {
    syncDataError();
    if (r.thread) r.thread->stop();
  }
}

// --- commands ----------------------------------------------------------------------------------------
namespace WorldCmd {
// Without a login the command just brings up the connect window; the run does not follow by itself
// and has to be chosen again. With one, sync copies the rectangle, so moving the camera later does
// not change what the run covers.
void SyncVisible() {
  if (World.syncLevel <= 0) World.syncConnect();
  else World.sync(&World.visibleRect);
}
void SyncAllAreas() {
  if (World.syncLevel <= 0) World.syncConnect();
  else World.sync(null);
}
void SyncRestoreVisible() {
  if (World.syncLevel <= 0) World.syncConnect();
  else World.syncRestore();
}
void SyncConnectServer() { World.syncConnect(); }
} // namespace WorldCmd
} // namespace MV::Edit
