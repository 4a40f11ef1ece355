// Synchronising one global-object group's pak with the world server file by
// file: the server's header, the comparison, the local files it lacks or
// has older in one PakFiles message, then the server's newer files, written
// into the local pak only once they arrived complete.
#include "base/text_compare.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_sync.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "net/connection.h"

namespace MV::Edit {
typedef VersionControlProtocol VCP;

void SyncComparePakFiles(const Pak& local, const Pak& server, Memc<Bool>& local_done, Memc<Bool>& server_done) {
  local_done.setNum(local.files());
  server_done.setNum(server.files());
  for (Int i = 0; i < local_done.elms(); i++) local_done[i] = false;
  for (Int i = 0; i < server_done.elms(); i++) server_done[i] = false;
  for (Int i = local.files() - 1; i >= 0; i--) {
    const PakFile& l = local.file(i);
    const PakFile* s = server.find(local.fullName(l)(), true);
    if (!s) continue; // on one side only: transferred from there
    const Int j = Int(s - &server.file(0));
    if (l.dataSize == s->dataSize && !Compare(l.modifyTime, s->modifyTime, 1)) local_done[i] = server_done[j] = true;
    else if (l.childrenNum || s->childrenNum) local_done[i] = server_done[j] = true;
    // The later one is transferred; equal times count as the server's.
    else if (Compare(l.modifyTime, s->modifyTime) > 0) server_done[j] = true;
    else local_done[i] = true;
  }
}

Bool SyncSendPakFiles(Connection& c, const Str& name, Bool ok, const Pak& local, const Memc<Str>& names) {
  Memb<PakFileData> files{32};
  if (ok)
    for (Int i = 0; i < names.elms(); i++) {
      PakFileData&   d = files.New();
      const PakFile* e = local.find(names[i](), true);
      d.name = names[i];
      if (!e) {
        d.type = PAK_DATA_REMOVE; // not in the pak
        continue;
      }
      d.modifyTime = e->modifyTime;
      if (e->flags & PAK_FILE_REMOVED) {
        d.type = PAK_DATA_MARK_REMOVED;
        continue;
      }
      d.type = PAK_DATA_REPLACE;
      File f;
      d.data.writeMem();
      if (!f.readTry(local, *e) || !f.copy(d.data)) return false;
    }
  return VCP::SendPakFiles(c, name, files, ok);
}

namespace {
// The full names of the entries not marked, last first; folders never travel.
void Unmarked(const Pak& pak, const Memc<Bool>& done, Memc<Str>& names) {
  names.clear();
  for (Int i = pak.files() - 1; i >= 0; i--)
    if (!done[i] && !(pak.file(i).flags & PAK_FILE_FOLDER) && !pak.file(i).childrenNum) names.New() = pak.fullName(i);
}

Bool Asked(const Memc<Str>& names, const Str& name) {
  for (Int i = 0; i < names.elms(); i++)
    if (Equal(names[i](), name(), false)) return true;
  return false;
}
} // namespace

Bool SyncPakHeaderReply(Connection& c, const Str& name, Pak& server) {
  Str      got;
  Bool     found = false;
  DateTime time;
  return c.data.getByte() == VC_PAK_HEADER && VCP::RecvPakHeader(c, got, found, time, server) &&
         EqualPath(got, name);
}

Bool SyncPakFilesReply(Connection& c, const Str& name, const Memc<Str>& asked, Memb<PakFileData>& files, Bool& ok) {
  Str got;
  ok = false;
  if (c.data.getByte() != VC_PAK_FILES || !VCP::RecvPakFiles(c, got, files, ok) || !EqualPath(got, name)) return false;
  // Only the entries asked for go into the group.
  for (Int i = files.elms() - 1; i >= 0; i--)
    if (!Asked(asked, files[i].name) || files[i].folder) files.remove(i, true);
  return true;
}

// (The thread is not asked: the pak's replies are awaited once asked for, see SyncWait.)
Bool WorldEditor::syncPak(const Str& local_path, const Str& server_name, Connection& c, Thread*) {
  // 1.
  if (!VCP::SendPakHeaderRequest(c, server_name)) return false;
  Pak local;
  local.load(local_path); // a pak that cannot be loaded counts as empty
  // 2. (a pak missing on the server has an empty header: everything is sent)
  Pak server;
  if (!SyncWait(c) || !SyncPakHeaderReply(c, server_name, server)) return false;
  // 3.
  Memc<Bool> local_done, server_done;
  SyncComparePakFiles(local, server, local_done, server_done);
  // 4.
  Memc<Str> send, request;
  Unmarked(local, local_done, send);
  if (send.elms() && !SyncSendPakFiles(c, server_name, true, local, send)) return false;
  // 5.
  Unmarked(server, server_done, request);
  if (!request.elms()) return true;
  if (!VCP::SendPakFilesRequest(c, server_name, request)) return false;
  Memb<PakFileData> files{32};
  Bool              ok = false;
  if (!SyncWait(c) || !SyncPakFilesReply(c, server_name, request, files, ok)) return false;
  if (!ok) return true; // nothing is written
  local.del();
  local.load(local_path);
  // PakUpdate writes a temporary pak and renames it over the old one:
  // a failed write leaves the old pak whole.
  if (!PakUpdate(local, files, local_path, null, COMPRESS_NONE, 9)) return false;
  changed = true;
  return true;
}
} // namespace MV::Edit
