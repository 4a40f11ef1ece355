// The data browser's transfers: what the upload and download links send of
// the current job, the file and pak replies, the transfer thread that reads
// uploads and stores downloads and paks, the workers that compress and
// decompress, and the two progress bars.
//
// Every list is touched under linkLock only to move one record in or out;
// the disk, the network and (de)compression run outside it.
//
// Index: threads · the links' requests · replies · the transfer thread ·
// the workers · progress · pak comparison.
#include <chrono>
#include <thread>
#include <utility>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/browser/data_browser.h"
#include "file/data_path.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "misc/compress.h"
#include "net/connection.h"
#include "net/version_control_protocol.h"
#include "platform/process.h"

namespace MV::Edit {
typedef VersionControlProtocol VCP;

// Records waiting in prepared (and in ready) before more are read (compressed).
static constexpr size_t QUEUE_LIMIT = 8;
// Outstanding download requests: pak headers while at most this many are, the rest at most FILE_LIMIT.
static constexpr Int PAK_HEADER_LIMIT = 5, FILE_LIMIT = 2;

// An idle pass pauses a millisecond of real time: it only paces the loop,
// and a stopped manual clock must not hold a thread that is asked to end.
static void Idle() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

template <typename T> static std::unique_ptr<T> TakeLast(TransferQueue<T>& q) {
  if (q.empty()) return nullptr;
  std::unique_ptr<T> r = std::move(q.back());
  q.pop_back();
  return r;
}
// The last received record that is (or is not) compressed; the others keep their order.
static std::unique_ptr<Transfer> TakeReceived(TransferQueue<Transfer>& q, Bool compressed) {
  for (size_t i = q.size(); i-- > 0;)
    if (q[i]->compressed == compressed) {
      std::unique_ptr<Transfer> r = std::move(q[i]);
      q.erase(q.begin() + std::ptrdiff_t(i));
      return r;
    }
  return nullptr;
}
template <typename T> static Bool TakeLast(Memc<T>& list, T& out) {
  if (!list.elms()) return false;
  out = std::move(list.last());
  list.removeLast();
  return true;
}

// --- threads ------------------------------------------------------------------------------
DataBrowser::~DataBrowser() { disconnect(); }

static Int WorkerCount() { return Int(Platform::CpusAllowed()); }

void DataBrowser::startTransferThreads() {
  CritSectLock lock(threadsLock);
  if (!transferThread.active()) transferThread.create(TransferThread, 0, 0, 0, this);
  while (workers.elms() < WorkerCount()) workers.New();
  for (Int i = 0; i < workers.elms(); i++)
    if (!workers[i].active()) workers[i].create(WorkerThread, 0, 0, 0, this);
}

void DataBrowser::stopTransfers() {
  {
    CritSectLock lock(threadsLock);
    transferThread.del(-1);
    for (Int i = 0; i < workers.elms(); i++) workers[i].stop(); // all asked at once, then waited for
    for (Int i = 0; i < workers.elms(); i++) workers[i].del(-1);
  }
  CritSectLock lock(linkLock);
  pendingDownloads = 0;
  received.clear(), prepared.clear(), ready.clear();
  pakHeaders.clear(), pakFilesReceived.clear(), pakFilesToSend.clear(), pakFileRequests.clear();
  uploadsTotal = uploadsDone = downloadsTotal = downloadsDone = 0;
}

Bool DataBrowser::TransferThread(Thread& thread) {
  if (!static_cast<DataBrowser*>(thread.user)->transferPass()) Idle();
  return true;
}

Bool DataBrowser::WorkerThread(Thread& thread) {
  if (!static_cast<DataBrowser*>(thread.user)->workerPass()) Idle();
  return true;
}

// --- the links' requests ------------------------------------------------------------------
Bool DataBrowser::uploadPass() {
  ServerLink& link = uploadLink;
  if (!link.authorized()) return false;
  Connection& c = link.connection;
  Bool        list = false;
  Int         kind = 0;
  SyncJob::ServerDir                remove_file, create_dir;
  Str                               remove_dir;
  std::unique_ptr<Transfer>         file;
  std::unique_ptr<PakFilesTransfer> pak;
  {
    CritSectLock lock(linkLock);
    std::swap(list, listAfterUploads);
    if (TakeLast(job.serverRemoveFiles, remove_file)) kind = 1;
    else if (job.serverRemoveDirs.elms()) { // the first: deeper folders were added first
      remove_dir = std::move(job.serverRemoveDirs.first());
      job.serverRemoveDirs.remove(0, true);
      kind = 2;
    } else if (TakeLast(job.serverCreateDirs, create_dir)) kind = 3; // the last: parents first
    else if ((file = TakeLast(ready))) kind = 4;
    else if ((pak = TakeLast(pakFilesToSend))) kind = 5;
  }
  if (list) requestServerList(link);
  switch (kind) {
    case 0: return list;
    case 1: VCP::SendRemoveFile(c, remove_file.server, &remove_file.time, true); break;
    case 2: VCP::SendRemoveDir(c, remove_dir, true); break;
    case 3: VCP::SendCreateDir(c, create_dir.server, &create_dir.time); break;
    case 4:
      if (file->server.is())
        VCP::SendFile(c, file->server, file->data, true, file->compressed, file->time, S, file->onlyIfNewer);
      break;
    case 5:
      if (pak->files.elms()) VCP::SendPakFiles(c, pak->pak, pak->files, true);
      break;
  }
  uploadDone();
  return true;
}

Bool DataBrowser::downloadPass() {
  ServerLink& link = downloadLink;
  if (!link.authorized()) return false;
  Connection&                      c = link.connection;
  Int                              kind = 0;
  Str                              id;
  SyncJob::Download                file;
  SyncJob::VersionDownload         version;
  std::unique_ptr<PakFilesRequest> names;
  {
    CritSectLock lock(linkLock);
    id = job.id;
    if (pendingDownloads <= PAK_HEADER_LIMIT && TakeLast(job.pakSyncs, file)) kind = 1;
    else if (pendingDownloads <= FILE_LIMIT && TakeLast(job.downloads, file)) kind = 2;
    else if (pendingDownloads <= FILE_LIMIT && TakeLast(job.versionDownloads, version)) kind = 3;
    else if (pendingDownloads <= FILE_LIMIT && (names = TakeLast(pakFileRequests))) kind = 4;
    if (kind) pendingDownloads++;
  }
  switch (kind) {
    case 0: return false;
    case 1: VCP::SendPakHeaderRequest(c, file.server); break;
    case 2: VCP::SendFileRequest(c, file.server, file.local + u"|" + id); break;
    case 3: VCP::SendFileVersionRequest(c, version.server, version.version, version.local + u"|" + id); break;
    case 4:
      if (names->pak.is()) VCP::SendPakFilesRequest(c, names->pak, names->names);
      break;
  }
  return true;
}

// --- replies ---------------------------------------------------------------------------------
static void Decrease(Int& pending) {
  if (pending > 0) pending--;
}

void DataBrowser::receivedFile(Connection& c) {
  std::unique_ptr<Transfer> t(new Transfer);
  Bool                      present = false;
  Str                       tag;
  if (!VCP::RecvFile(c, t->server, present, t->compressed, t->time, &tag)) return;
  // "local|job id": anything else is no reply to a request of ours.
  Int bar = -1, bars = 0;
  for (Int i = 0; i < tag.length(); i++)
    if (tag[i] == u'|') bar = i, bars++;
  if (bars != 1) return;
  for (Int i = 0; i < bar; i++) t->local += tag[i];
  Str id;
  for (Int i = bar + 1; i < tag.length(); i++) id += tag[i];
  if (present) {
    t->data.writeMem();
    c.data.copy(t->data);
    t->data.pos(0);
  }
  const Bool allowed = localPathAllowed(t->local);
  CritSectLock lock(linkLock);
  if (!Equal(id(), job.id(), true)) return; // of an earlier job
  Decrease(pendingDownloads);
  if (allowed && present) received.push_back(std::move(t));
  else downloadDone(); // a missing file, or one that would land outside the job: done
}

void DataBrowser::receivedPakHeader(Connection& c) {
  std::unique_ptr<PakHeaderReply> h(new PakHeaderReply);
  Bool                            found = false;
  if (!VCP::RecvPakHeader(c, h->name, found, h->time, h->pak)) return;
  const Bool   allowed = h->name.is() && localPathAllowed(Str(DataPath()) + h->name);
  CritSectLock lock(linkLock);
  Decrease(pendingDownloads);
  downloadDone();
  if (allowed) pakHeaders.push_back(std::move(h));
  else { // the pak is finished: nothing is sent or asked for
    downloadDone();
    uploadDone();
  }
}

void DataBrowser::receivedPakFiles(Connection& c) {
  std::unique_ptr<PakFilesTransfer> p(new PakFilesTransfer);
  Bool                              ok = false;
  if (!VCP::RecvPakFiles(c, p->pak, p->files, ok)) return;
  const Bool   allowed = p->pak.is() && localPathAllowed(Str(DataPath()) + p->pak);
  CritSectLock lock(linkLock);
  Decrease(pendingDownloads);
  if (ok && allowed) pakFilesReceived.push_back(std::move(p));
  else downloadDone();
}

// --- the transfer thread ------------------------------------------------------------------
// A received file written over its local path; the folders made for it are remembered.
void DataBrowser::storeReceived(Transfer& t) {
  if (!localPathAllowed(t.local)) { // checked again: the disk may have changed since the reply
    downloadDone();
    return;
  }
  Memc<Str> made;
  for (Str dir = GetPath(t.local); dir.is() && !FExistStd(dir);) {
    made.New() = dir;
    const Str up = GetPath(dir);
    if (up.length() >= dir.length()) break;
    dir = up;
  }
  if (made.elms()) FCreateDirs(made.first());
  if (SafeOverwrite(t.data, t.local, t.time.valid() ? &t.time : null, u"@new")) {
    CritSectLock lock(linkLock);
    updatedFiles.New() = t.local;
  }
  {
    CritSectLock lock(linkLock);
    for (Int i = 0; i < made.elms(); i++)
      if (FExistStd(made[i])) createdDirs.New() = made[i];
  }
  downloadDone();
}

void DataBrowser::readUpload(const SyncJob::Upload& u) {
  std::unique_ptr<Transfer> t(new Transfer);
  FileInfo                  info;
  MV::File                      f;
  Bool                      ok = info.get(u.local) && info.type == FSTD_FILE && f.readStdTry(u.local);
  if (ok) {
    t->local = u.local;
    t->server = u.server;
    t->onlyIfNewer = u.onlyIfNewer;
    t->time = info.modifyTimeUTC;
    t->data.writeMem();
    ok = f.copy(t->data);
    t->data.pos(0);
  }
  if (!ok) return uploadDone(); // nothing is sent
  CritSectLock lock(linkLock);
  prepared.push_back(std::move(t));
}

void DataBrowser::comparePak(PakHeaderReply& h) {
  const Str path = Str(DataPath()) + h.name;
  Pak       local;
  if (!local.load(path)) local.del(); // a missing pak is an empty one
  Memc<Str> send, request;
  ComparePaks(local, h.pak, send, request);
  std::unique_ptr<PakFilesTransfer> out(new PakFilesTransfer);
  out->pak = h.name;
  for (Int i = 0; i < send.elms(); i++) {
    const PakFile* e = local.find(send[i]());
    MV::File           f;
    if (!e || (e->flags & (PAK_FILE_REMOVED | PAK_FILE_FOLDER)) || !f.readTry(local, *e)) continue;
    PakFileData& r = out->files.New();
    r.name = send[i];
    r.modifyTime = e->modifyTime;
    r.data.writeMem();
    if (!f.copy(r.data)) {
      out->files.removeLast();
      continue;
    }
    r.data.pos(0);
  }
  if (!send.elms() && !request.elms() && h.time.valid() && FExistStd(path)) FSetTimeUTC(path, h.time);
  std::unique_ptr<PakFilesRequest> ask;
  if (request.elms()) {
    ask.reset(new PakFilesRequest);
    ask->pak = h.name;
    Swap(&ask->names, &request, sizeof request);
  }
  CritSectLock lock(linkLock);
  if (out->files.elms()) pakFilesToSend.push_back(std::move(out));
  else uploadDone();
  if (ask) pakFileRequests.push_back(std::move(ask));
  else downloadDone();
}

void DataBrowser::storePakFiles(PakFilesTransfer& p) {
  if (p.pak.is()) {
    const Str path = Str(DataPath()) + p.pak;
    if (localPathAllowed(path) && (p.files.elms() || !FExistStd(path))) {
      Pak        local;
      const Bool exists = FExistStd(path);
      // A file there that is no pak stays: the entries would replace it whole.
      if (local.load(path) || !exists) {
        if (!exists) local.del(), FCreateDirs(GetPath(path));
        const Str temp = path + u"@new";
        // The old pak stays unless the new one was written whole.
        if (PakUpdate(local, p.files, temp, null, COMPRESS_NONE, 9)) {
          local.del();
          if (!FRename(temp, path)) FDel(temp);
        } else {
          FDel(temp);
        }
      }
    }
  }
  downloadDone();
}

Bool DataBrowser::transferPass() {
  std::unique_ptr<Transfer>         file;
  std::unique_ptr<PakHeaderReply>   header;
  std::unique_ptr<PakFilesTransfer> paks;
  SyncJob::Upload                   upload;
  Bool                              read = false;
  {
    CritSectLock lock(linkLock);
    file = TakeReceived(received, false);
    if (prepared.size() <= QUEUE_LIMIT) read = TakeLast(job.uploads, upload);
    header = TakeLast(pakHeaders);
    paks = TakeLast(pakFilesReceived);
  }
  if (file) storeReceived(*file);
  if (read) readUpload(upload);
  if (header) comparePak(*header);
  if (paks) storePakFiles(*paks);
  return file || read || header || paks;
}

// --- the workers --------------------------------------------------------------------------
Bool DataBrowser::workerPass() {
  std::unique_ptr<Transfer> in, out;
  {
    CritSectLock lock(linkLock);
    in = TakeReceived(received, true);
    if (ready.size() <= QUEUE_LIMIT) out = TakeLast(prepared);
  }
  if (in) {
    // A container announcing more than a message may hold is refused unread.
    const Long size = DecompressedSize(in->data);
    MV::File       plain;
    plain.writeMem();
    if (size >= 0 && size <= Long(ConnectionDataLimit()) && Decompress(in->data, plain)) {
      plain.pos(0);
      in->data.swap(plain);
      in->compressed = false;
      CritSectLock lock(linkLock);
      received.push_back(std::move(in));
    } else {
      downloadDone();
    }
  }
  if (out) {
    if (Compressable(GetExt(out->server))) {
      MV::File packed;
      packed.writeMem();
      out->data.pos(0);
      if (Compress(out->data, packed, COMPRESS_LZMA, 1, false)) {
        out->data.swap(packed);
        out->compressed = true;
      }
    }
    out->data.pos(0);
    CritSectLock lock(linkLock);
    ready.push_back(std::move(out));
  }
  return in || out;
}

// --- progress -------------------------------------------------------------------------------
void DataBrowser::updateProgress() {
  Int ud, ut, dd, dt;
  {
    CritSectLock lock(linkLock);
    ud = uploadsDone, ut = uploadsTotal, dd = downloadsDone, dt = downloadsTotal;
  }
  // One more on both sides while a job runs, so that a started job never shows empty.
  const Int uk = ut ? 1 : 0, dk = dt ? 1 : 0;
  uploadProgress.set(ud + uk, ut + uk);
  downloadProgress.set(dd + dk, dt + dk);
}

// --- pak comparison -------------------------------------------------------------------------
static Bool Gone(const PakFile* e) { return !e || (e->flags & PAK_FILE_REMOVED); }

static Bool SameEntry(const PakFile* a, const PakFile* b) {
  if (Gone(a) && Gone(b)) return true;
  if (Gone(a) || Gone(b) || a->dataSize != b->dataSize) return false;
  if (!a->dataSize) return true;
  if (Compare(a->modifyTime, b->modifyTime, 1)) return false;
  return !a->dataCrc32 || !b->dataCrc32 || a->dataCrc32 == b->dataCrc32;
}

void ComparePaks(const Pak& local, const Pak& server, Memc<Str>& send, Memc<Str>& request) {
  send.clear(), request.clear();
  for (Int i = 0; i < local.files(); i++) {
    const PakFile& l = local.file(i);
    if ((l.flags & PAK_FILE_FOLDER) || l.childrenNum) continue;
    const Str      name = local.fullName(l);
    const PakFile* s = server.find(name(), true);
    if (!SameEntry(&l, s) && (!s || Compare(l.modifyTime, s->modifyTime, 1) > 0)) send.New() = name;
  }
  for (Int i = 0; i < server.files(); i++) {
    const PakFile& s = server.file(i);
    if ((s.flags & PAK_FILE_FOLDER) || s.childrenNum) continue;
    const Str      name = server.fullName(s);
    const PakFile* l = local.find(name(), true);
    if (!SameEntry(l, &s) && (!l || Compare(s.modifyTime, l->modifyTime, 1) >= 0)) request.New() = name;
  }
}
} // namespace MV::Edit
