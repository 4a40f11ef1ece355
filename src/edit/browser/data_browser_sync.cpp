// The data browser's synchronisation with a data server: the merged tree of
// the disk, the server and the index pak, the comparison that fills a job,
// the sync and element replies, and the job's start and completion (which
// rewrites the index pak, the local state the next sync compares against).
//
// Index: names and paths · SyncJob · SyncNode building · comparison ·
// replies · the job.
#include <string>
#include <unordered_map>
#include <utility>

#include "base/char.h"
#include "base/password.h"
#include "base/path.h"
#include "base/reorder.h"
#include "base/text_compare.h"
#include "edit/browser/data_browser.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "net/connection.h"
#include "net/version_control_protocol.h"

namespace MV::Edit {
typedef VersionControlProtocol VCP;

// --- names and paths ------------------------------------------------------------------------
Bool SafeElementName(const Str& name) {
  if (!name.is() || Equal(name(), u".") || Equal(name(), u"..")) return false;
  for (Int i = 0; i < name.length(); i++)
    if (IsSlash(name[i]) || name[i] < 32 || name[i] == 127) return false;
  return true;
}

static Str WithoutSlash(const Str& path) {
  Str p = path;
  while (p.is() && IsSlash(p.last())) p.removeLast();
  return p;
}
static Str WithSlash(const Str& path) {
  Str p = path;
  if (p.is() && !IsSlash(p.last())) p += u'/';
  return p;
}

// `s` starts (or ends) with the lower-case text `part`, letter case ignored.
static Bool StartsNoCase(const Str& s, const Str& part) {
  if (s.length() < part.length()) return false;
  const Str low = CaseDown(s);
  for (Int i = 0; i < part.length(); i++)
    if (low[i] != part[i]) return false;
  return true;
}
static Bool EndsNoCase(const Str& s, const Str& part) {
  if (s.length() < part.length()) return false;
  const Str low = CaseDown(s);
  for (Int i = 0, o = s.length() - part.length(); i < part.length(); i++)
    if (low[o + i] != part[i]) return false;
  return true;
}

Bool IsWorldTempFolder(const Str& path) {
  const Str p = WithoutSlash(path);
  return StartsNoCase(GetBase(p), u"temp ") && EndsNoCase(WithoutSlash(GetPath(p)), u".world");
}

// `path` lies inside the folder `root` (or is it), by its normalised name and
// on disk: the links on its way are followed as far as it exists.
static Bool PathInside(const Str& path, const Str& root) {
  if (!path.is() || !root.is()) return false;
  for (Int i = 0; i < path.length(); i++)
    if (path[i] < 32 || path[i] == 127) return false;
  const Str n = NormalizePath(path), r = WithoutSlash(NormalizePath(root));
  if (HasDotParts(n()) || !StartsPath(n(), r())) return false;
  return InsideOnDisk(n, r);
}

Bool DataBrowser::localPathAllowed(const Str& path) {
  Str root;
  {
    CritSectLock lock(linkLock);
    root = job.localRoot;
  }
  return PathInside(path, root) || PathInside(path, Str(DataPath()));
}

// --- SyncJob ----------------------------------------------------------------------------------
SyncJob::SyncJob() : id(RandomPassword(6, true, true, false)) {}

void SyncJob::swap(SyncJob& o) {
  std::swap(active, o.active);
  std::swap(id, o.id);
  std::swap(localRoot, o.localRoot);
  std::swap(serverRoot, o.serverRoot);
  // The lists own only heap blocks: exchanging the containers' bytes moves them whole.
  Swap(&serverRemoveDirs, &o.serverRemoveDirs, sizeof serverRemoveDirs);
  Swap(&localRecycle, &o.localRecycle, sizeof localRecycle);
  Swap(&uploads, &o.uploads, sizeof uploads);
  Swap(&downloads, &o.downloads, sizeof downloads);
  Swap(&pakSyncs, &o.pakSyncs, sizeof pakSyncs);
  Swap(&serverCreateDirs, &o.serverCreateDirs, sizeof serverCreateDirs);
  Swap(&serverRemoveFiles, &o.serverRemoveFiles, sizeof serverRemoveFiles);
  Swap(&localCreateDirs, &o.localCreateDirs, sizeof localCreateDirs);
  Swap(&versionDownloads, &o.versionDownloads, sizeof versionDownloads);
}

// --- SyncNode building ------------------------------------------------------------------------
SyncNode& SyncNode::Get(Memc<SyncNode>& nodes, const Str& name) {
  for (Int i = nodes.elms() - 1; i >= 0; i--)
    if (Equal(nodes[i].name(), name())) return nodes[i];
  SyncNode& n = nodes.New();
  n.name = name;
  return n;
}

namespace {
// SyncNode::Get for many names into one level, without a search per name.
// The names of a level differ even ignoring case (Get appends only what it
// does not find), so any match is the one Get would find: first the place
// after the previous match (sources listed in the same order), then a table
// of the level's names by their collation values, which is what comparing
// ignoring case compares (made at the first miss).
class Level {
 public:
  explicit Level(Memc<SyncNode>& nodes) : _nodes(nodes) {}

  SyncNode& get(const Str& name) {
    if (_hint < _nodes.elms() && Equal(_nodes[_hint].name(), name())) return _nodes[_hint++];
    if (!_indexed) {
      for (Int i = 0; i < _nodes.elms(); i++) _at.emplace(Key(_nodes[i].name), i);
      _indexed = true;
    }
    auto [it, added] = _at.try_emplace(Key(name), _nodes.elms());
    _hint = it->second + 1;
    if (!added) return _nodes[it->second];
    SyncNode& n = _nodes.New();
    n.name = name;
    return n;
  }

 private:
  Memc<SyncNode>&                         _nodes;
  Int                                     _hint = 0;
  Bool                                    _indexed = false;
  std::unordered_map<std::u16string, Int> _at;

  static std::u16string Key(const Str& name) {
    const CharTables& t = _Chars();
    std::u16string    k(size_t(name.length()), u'\0');
    for (Int i = 0; i < name.length(); i++) k[size_t(i)] = char16_t(t.order[name[i]]);
    return k;
  }
};
} // namespace

static void SetLocal(SyncNode& n, Bool file, Long size, const DateTime& time) {
  n.local = n.localAlive = true;
  n.localFile = file;
  n.localSize = file ? size : -1;
  n.localTime = time;
}

// The index record of one entry found on disk.
static void AddRecord(Memb<PakFileData>& records, const FileFind& f, const Str& full, const Str& data) {
  PakFileData& r = records.New();
  r.name = SkipStartPath(full, data);
  r.modifyTime = f.modifyTimeUTC;
  r.folder = f.type == FSTD_DIR;
}

static void AddFolderTo(Memc<SyncNode>& nodes, const Str& dir, Memb<PakFileData>* walked, const Str& data) {
  // FileFind lists names equal ignoring case next to each other: into an
  // empty level a name can only match the node made last.
  const Bool fresh = !nodes.elms();
  Level      level(nodes);
  for (FileFind f(dir); f();) {
    if (f.type != FSTD_FILE && f.type != FSTD_DIR) continue;
    SyncNode* found = null;
    if (!fresh) found = &level.get(f.name);
    else if (nodes.elms() && Equal(nodes.last().name(), f.name())) found = &nodes.last();
    else (found = &nodes.New())->name = f.name;
    SyncNode& n = *found;
    SetLocal(n, f.type == FSTD_FILE, f.size, f.modifyTimeUTC);
    if (!walked && f.type != FSTD_DIR) continue;
    const Str full = dir + u"/" + f.name;
    if (walked) AddRecord(*walked, f, full, data);
    if (f.type == FSTD_DIR) AddFolderTo(n.children, full, walked, data);
  }
}

void SyncNode::AddFolder(Memc<SyncNode>& nodes, const Str& path, Memb<PakFileData>* walked) {
  AddFolderTo(nodes, WithoutSlash(path), walked, walked ? Str(DataPath()) : Str());
}

void SyncNode::AddElement(Memc<SyncNode>& nodes, const Str& path) {
  const Str p = WithoutSlash(path);
  FileInfo  info;
  if (!info.get(p) || (info.type != FSTD_FILE && info.type != FSTD_DIR)) return;
  SyncNode& n = Get(nodes, GetBase(p));
  SetLocal(n, info.type == FSTD_FILE, info.size, info.modifyTimeUTC);
  if (info.type == FSTD_DIR) AddFolder(n.children, p);
}

void SyncNode::AddServer(Memc<SyncNode>& nodes, const Memc<VersionControl::ElementHistoryNode>& tree) {
  Level level(nodes);
  for (Int i = 0; i < tree.elms(); i++) {
    const VersionControl::ElementHistoryNode& e = tree[i];
    if (!SafeElementName(e.name)) continue; // would leave its folder
    SyncNode& n = level.get(e.name);
    n.server = true;
    n.serverAlive = !e.history.removed();
    n.serverFile = e.type == VC_ELM_FILE;
    n.serverSize = e.size;
    n.serverTime = e.history.modifyTime;
    AddServer(n.children, e.children);
  }
}

void SyncNode::AddIndex(Memc<SyncNode>& nodes, const Pak& index, Int first, Int count) {
  if (first < 0 || count < 0 || first > index.files() - count) return;
  Level level(nodes);
  for (Int i = first; i < first + count; i++) {
    const PakFile& e = index.file(i);
    if (!e.name) continue;
    const Str name(e.name);
    if (!SafeElementName(name)) continue;
    SyncNode& n = level.get(name);
    if (!n.local) {
      n.local = true;
      n.localAlive = false;
      n.localFile = !e.childrenNum && !(e.flags & PAK_FILE_FOLDER);
      // A second later than the version it remembers, so that its deletion wins over that version.
      n.localTime = e.modifyTime;
      if (n.localTime.valid()) n.localTime.incSecond();
    }
    AddIndex(n.children, index, e.childrenOffset, e.childrenNum);
  }
}

// --- comparison -----------------------------------------------------------------------------
// Exact to the second: an index entry's deletion, one second after the version
// it remembers, must win over that version.
static Int TimeOrder(const DateTime& a, const DateTime& b) { return Compare(a, b); }

void SyncNode::serverWins(SyncJob& job, const Str& path, Below& below) {
  const Str local_path = job.localRoot + path;
  if (local && localAlive && !below.local) job.localRecycle.New() = local_path;
  if (!serverAlive) return;
  if (serverFile) {
    SyncJob::Download& d = job.downloads.New();
    d.local = local_path;
    d.server = job.serverRoot + path;
  } else {
    SyncJob::LocalDir& d = job.localCreateDirs.New();
    d.local = local_path;
    d.time = serverTime;
  }
  below.local = below.server = true;
}

void SyncNode::localWins(SyncJob& job, const Str& path, Below& below, Bool only_if_newer) {
  const Str server_path = job.serverRoot + path;
  if (server && serverAlive && !below.server) {
    if (!serverFile) job.serverRemoveDirs.New() = server_path;
    else if (!(localAlive && localFile)) {
      SyncJob::ServerDir& r = job.serverRemoveFiles.New();
      r.server = server_path;
      r.time = localTime;
    } else below.server = true;
  }
  if (!localAlive) return;
  if (localFile) {
    SyncJob::Upload& u = job.uploads.New();
    u.local = job.localRoot + path;
    u.server = server_path;
    u.onlyIfNewer = only_if_newer;
  } else {
    SyncJob::ServerDir& d = job.serverCreateDirs.New();
    d.server = server_path;
    d.time = localTime;
  }
  below.local = below.server = true;
}

// The node's path is `parent` + "/" + its name, and its name is the last
// component: the world rules look at the full path only when the name fits.
static Bool MayBeTempFolder(const Str& name) { return StartsNoCase(name, u"temp "); }
static Bool MayBeWorldPak(const Str& name) { return Equal(GetExt(name()), u"pak"); }

SyncNode::Below SyncNode::compare(SyncJob& job, const Str& parent) {
  const Str path = parent.is() ? parent + u"/" + name : name;
  if (MayBeTempFolder(name) && IsWorldTempFolder(job.localRoot + path)) return {}; // an unsaved world editor session
  Below below;
  for (Int i = children.elms() - 1; i >= 0; i--) {
    const Below b = children[i].compare(job, path);
    below.local |= b.local, below.server |= b.server;
  }
  if (local && server && localAlive && serverAlive && !localFile && !serverFile) {
    if (TimeOrder(localTime, serverTime) && serverTime.valid()) {
      FSetTimeUTC(job.localRoot + path, serverTime);
      job.retimed = true;
    }
    return {true, true};
  }
  if (MayBeWorldPak(name) && IsWorldPak(job.localRoot + path)) {
    const Bool server_pak = server && serverAlive && serverFile, local_pak = local && localAlive && localFile;
    if ((server_pak && (!local || TimeOrder(serverTime, localTime) > 0)) ||
        (local_pak && (!server || TimeOrder(localTime, serverTime) > 0))) {
      SyncJob::Download& s = job.pakSyncs.New();
      s.local = job.localRoot + path;
      s.server = job.serverRoot + path;
      return {true, true};
    }
    if (server_pak && local_pak && !TimeOrder(serverTime, localTime)) return {true, true};
  }
  if (server && (!local || TimeOrder(serverTime, localTime) > 0)) {
    serverWins(job, path, below);
  } else if (local && server && !TimeOrder(localTime, serverTime)) {
    below.local |= localAlive;
    below.server |= serverAlive;
  } else if (local && (!server || TimeOrder(localTime, serverTime) > 0)) {
    localWins(job, path, below, true);
  }
  return below;
}

SyncNode::Below SyncNode::compareDirected(SyncJob& job, const Str& parent, Bool upload) {
  const Str path = parent.is() ? parent + u"/" + name : name;
  if (MayBeTempFolder(name) && IsWorldTempFolder(job.localRoot + path)) return {};
  Below below;
  for (Int i = children.elms() - 1; i >= 0; i--) {
    const Below b = children[i].compareDirected(job, path, upload);
    below.local |= b.local, below.server |= b.server;
  }
  const Bool both_alive = local && server && localAlive && serverAlive;
  const Bool same = (both_alive && localFile == serverFile && !TimeOrder(localTime, serverTime) &&
                     (localSize < 0 || serverSize < 0 || localSize == serverSize)) ||
                    (!(local && localAlive) && !(server && serverAlive));
  if (same) {
    below.local |= localAlive;
    below.server |= serverAlive;
  } else if (upload) {
    localWins(job, path, below, false);
  } else {
    serverWins(job, path, below);
  }
  return below;
}

// --- replies --------------------------------------------------------------------------------
// The folder a server names relative to the data folder: only one that stays inside it.
static Bool SafeServerFolder(const Str& path) {
  if (!path.is()) return true;
  if (IsSlash(path[0])) return false;
  const Memc<Str> parts = Split(Replace(WithoutSlash(path), u'\\', u'/'), u'/');
  for (Int i = 0; i < parts.elms(); i++)
    if (!SafeElementName(parts[i])) return false;
  return true;
}

void DataBrowser::receivedSync(Connection& c) {
  Str                                      path, tag;
  Bool                                     found = false;
  Memc<VersionControl::ElementHistoryNode> tree;
  if (!VCP::RecvListRecursive(c, path, found, tree, &tag)) return;
  if (!SafeServerFolder(path) || !Str(DataPath()).is()) return;
  stopTransfers(); // a new sync replaces whatever was under way
  SyncJob nj;
  nj.localRoot = WithSlash(Str(DataPath()) + path);
  nj.serverRoot = WithSlash(path);
  if (!PathInside(nj.localRoot, Str(DataPath()))) return;
  Memc<SyncNode>    nodes;
  Memb<PakFileData> walked{32}; // for the index, when the job changes nothing on disk
  SyncNode::AddFolder(nodes, nj.localRoot, &walked);
  SyncNode::AddServer(nodes, tree);
  {
    CritSectLock lock(linkLock);
    const Str rel = WithoutSlash(path);
    if (!rel.is()) SyncNode::AddIndex(nodes, indexPak, 0, indexPak.rootFiles());
    else if (const PakFile* e = indexPak.find(rel())) SyncNode::AddIndex(nodes, indexPak, e->childrenOffset, e->childrenNum);
  }
  for (Int i = nodes.elms() - 1; i >= 0; i--) nodes[i].compare(nj, S);
  const Bool untouched = !nj.retimed && !nj.localRecycle.elms() && !nj.localCreateDirs.elms();
  startJob(nj);
  {
    CritSectLock lock(linkLock);
    finishJob(untouched ? &walked : null);
  }
  wasActive = false; // the next frame lists the local folder again
}

void DataBrowser::receivedElement(Connection& c) {
  Str                                      path, tag;
  Memc<VersionControl::ElementHistoryNode> tree;
  if (!VCP::RecvElmContents(c, path, tree, &tag)) return;
  Str  local, server;
  Bool upload = true;
  {
    CritSectLock lock(linkLock);
    local = elmRequestLocal, server = elmRequestServer, upload = elmRequestUpload;
  }
  // Checked before anything stops: a stale reply leaves a running job alone.
  if (!local.is() || !EqualPath(path, server) || !EqualPath(tag, local)) return;
  stopTransfers();
  SyncJob nj;
  nj.localRoot = WithSlash(GetPath(WithoutSlash(local)));
  nj.serverRoot = WithSlash(GetPath(WithoutSlash(path)));
  Memc<SyncNode> nodes;
  SyncNode::AddElement(nodes, local);
  SyncNode::AddServer(nodes, tree);
  for (Int i = nodes.elms() - 1; i >= 0; i--) nodes[i].compareDirected(nj, S, upload);
  startJob(nj);
  {
    CritSectLock lock(linkLock);
    finishJob();
  }
  wasActive = false;
}

// --- the job ------------------------------------------------------------------------------------
void DataBrowser::startJob(SyncJob& nj) {
  // The local side at once; what a server may have named is held inside the job's root.
  for (Int i = 0; i < nj.localRecycle.elms(); i++)
    if (PathInside(nj.localRecycle[i], nj.localRoot)) FRecycle(nj.localRecycle[i], true);
  nj.localRecycle.clear();
  for (Int i = 0; i < nj.localCreateDirs.elms(); i++) {
    const SyncJob::LocalDir& d = nj.localCreateDirs[i];
    if (!PathInside(d.local, nj.localRoot)) continue;
    FCreateDirs(d.local);
    if (d.time.valid()) FSetTimeUTC(d.local, d.time);
  }
  nj.localCreateDirs.clear();
  Bool busy = false;
  {
    CritSectLock lock(linkLock);
    uploadsDone = downloadsDone = 0;
    uploadsTotal = nj.serverRemoveDirs.elms() + nj.serverRemoveFiles.elms() + nj.serverCreateDirs.elms() +
                   nj.pakSyncs.elms() + nj.uploads.elms();
    // A pak's header and its entries are two downloads; its entries sent one upload.
    downloadsTotal = nj.downloads.elms() + 2 * nj.pakSyncs.elms();
    job.swap(nj);
    job.active = true;
    busy = uploadsTotal || downloadsTotal;
  }
  // A job with nothing to transfer needs no threads (a later version
  // download starts them itself).
  if (busy) startTransferThreads();
}

void DataBrowser::indexRemove(Memb<PakFileData>& records, Int first, Int count) {
  if (first < 0 || count < 0 || first > indexPak.files() - count) return;
  for (Int i = first; i < first + count; i++) {
    const PakFile& e = indexPak.file(i);
    PakFileData&   r = records.New();
    r.type = PAK_DATA_REMOVE;
    r.name = indexPak.fullName(e);
    indexRemove(records, e.childrenOffset, e.childrenNum);
  }
}

void DataBrowser::indexAdd(Memb<PakFileData>& records, const Str& path) {
  const Str dir = WithoutSlash(path), data = Str(DataPath());
  for (FileFind f(dir); f();) {
    if (f.type != FSTD_FILE && f.type != FSTD_DIR) continue;
    const Str full = dir + u"/" + f.name;
    AddRecord(records, f, full, data);
    if (f.type == FSTD_DIR) indexAdd(records, full);
  }
}

// Names as the pak compares them: letter case by the characters' collation
// values (what comparing ignoring case compares), either separator alike.
static void AddKey(std::u16string& key, CChar* name) {
  const CharTables& t = _Chars();
  for (; name && *name; name++) key += IsSlash(*name) ? u'/' : char16_t(t.order[*name]);
}

static Bool CollectEntries(const Pak& index, Int first, Int count, const std::u16string& parent,
                           std::unordered_map<std::u16string, const PakFile*>& out) {
  if (first < 0 || count < 0 || first > index.files() - count) return true;
  for (Int i = first; i < first + count; i++) {
    const PakFile& e = index.file(i);
    if (e.flags & PAK_FILE_REMOVED) return false;
    std::u16string key = parent;
    if (!key.empty()) key += u'/';
    AddKey(key, e.name);
    if (!CollectEntries(index, e.childrenOffset, e.childrenNum, key, out)) return false;
    out.emplace(std::move(key), &e);
  }
  return true;
}

// Rewriting the entries first .. first + count - 1 (and those below them)
// as `adds` would give them back as they are: each one put back with its
// time and kind, and nothing else added (a sync that changed nothing).
static Bool IndexUnchanged(const Pak& index, Int first, Int count, const Memb<PakFileData>& adds) {
  std::unordered_map<std::u16string, const PakFile*> removed;
  if (!CollectEntries(index, first, count, std::u16string(), removed)) return false;
  if (adds.elms() != Int(removed.size())) return false;
  std::u16string key;
  for (Int i = 0; i < adds.elms(); i++) {
    const PakFileData& r = adds[i];
    key.clear();
    AddKey(key, r.name());
    auto it = removed.find(key);
    if (it == removed.end()) return false; // new, or made by a download (createdDirs)
    const PakFile& e = *it->second;
    if (r.folder != ((e.flags & PAK_FILE_FOLDER) != 0) || r.modifyTime.seconds() != e.modifyTime.seconds()) return false;
    removed.erase(it); // each entry is put back once
  }
  return true;
}

void DataBrowser::finishJob(Memb<PakFileData>* walked) {
  CritSectLock lock(linkLock);
  if (uploadsDone >= uploadsTotal) uploadsDone = uploadsTotal = 0;
  if (downloadsDone >= downloadsTotal) downloadsDone = downloadsTotal = 0;
  if (uploadsTotal || downloadsTotal) return;
  // The entries of the job's folder are removed and what is on disk there
  // now is added; folders made by downloads are added too.
  Memb<PakFileData>  found{32};
  Memb<PakFileData>& adds = walked ? *walked : found;
  Int                first = 0, count = 0;
  const Str          data = Str(DataPath());
  if (dataServer && job.active && data.is() && StartsPath(job.localRoot(), data())) {
    const Str rel = WithoutSlash(SkipStartPath(job.localRoot, data));
    if (!rel.is()) count = indexPak.rootFiles();
    else if (const PakFile* e = indexPak.find(rel())) first = e->childrenOffset, count = e->childrenNum;
    if (!walked) indexAdd(adds, job.localRoot);
  } else {
    adds.clear();
  }
  if (data.is()) {
    DateTime now;
    now.getUTC();
    for (Int i = 0; i < createdDirs.elms(); i++)
      if (StartsPath(createdDirs[i](), data())) {
        PakFileData& r = adds.New();
        r.name = SkipStartPath(createdDirs[i], data);
        r.modifyTime = now;
        r.folder = true;
      }
  }
  if ((count || adds.elms()) && !IndexUnchanged(indexPak, first, count, adds)) {
    // The removals first: a name both removed and added stays.
    Memb<PakFileData> records{32};
    indexRemove(records, first, count);
    for (Int i = 0; i < adds.elms(); i++) {
      PakFileData& r = records.New();
      r.name = std::move(adds[i].name);
      r.modifyTime = adds[i].modifyTime;
      r.folder = adds[i].folder;
    }
    if (PakUpdate(indexPak, records, indexPakPath(), null, COMPRESS_NONE, 9))
      if (!indexPak.load(indexPakPath())) indexPak.del();
  }
  job.active = false;
  createdDirs.clear();
}

void DataBrowser::uploadDone() {
  CritSectLock lock(linkLock);
  uploadsDone++;
  finishJob();
  if (uploadsDone >= uploadsTotal) {
    wasActive = false;
    resetPreview();          // what is shown may have changed on disk
    listAfterUploads = true; // sent by the upload link's own thread
    historyPath.clear();     // the history is asked for again
  }
}

void DataBrowser::downloadDone() {
  CritSectLock lock(linkLock);
  downloadsDone++;
  finishJob();
  if (downloadsDone >= downloadsTotal) {
    wasActive = false;
    resetPreview(); // a download may have replaced the previewed file
  }
}

void DataBrowser::queueVersionDownload(const Str& local, const Str& server, const DateTime& version) {
  {
    CritSectLock              lock(linkLock);
    SyncJob::VersionDownload& d = job.versionDownloads.New();
    d.local = local;
    d.server = server;
    d.version = version;
    downloadsTotal++;
  }
  startTransferThreads();
}
} // namespace MV::Edit
