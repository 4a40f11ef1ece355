// The data browser's lists: the local folder with the index pak's entries,
// the server folder and history requests, a previewed pak's folders, the
// filters, the comparison with the server, and "List All Files".
//
// Index: paths · local folder · server and history · pak · filter · compare
// · recursive listing.
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/browser/data_browser.h"
#include "file/data_path.h"
#include "net/version_control_protocol.h"

namespace MV::Edit {
// --- paths ----------------------------------------------------------------------------
// Without a trailing separator, but a root stays a root; ".." parts resolved.
static Str FolderPath(const Str& path) {
  // "C:/Data//" becomes "C:/Data", while "/" and "C:/" keep their separator.
  Str p = HasDotParts(path()) ? NormalizePath(path) : path;
  while (p.length() > 1 && IsSlash(p.last()) && !(p.length() == 3 && p[1] == u':')) p.removeLast();
  return p;
}
// With no data path set, nothing counts as inside it.
static Bool InData(const Str& path) { return Str(DataPath()).is() && StartsPath(path(), DataPath()); }

// An invalid time is copied unconverted.
static void ToLocal(DataBrowser::File& f) {
  f.modifyTimeLocal = f.modifyTimeUTC;
  if (f.modifyTimeLocal.valid()) f.modifyTimeLocal.toLocal();
}

// findFile searches with the same Compare, so the sort and the search must change together.
static Int CompareName(const DataBrowser::File& a, const DataBrowser::File& b) { return Compare(a.name(), b.name()); }

// The first visible row named `select` becomes the cursor, shown with 16
// rows of context on both sides.
static void Select(List<DataBrowser::File>& list, const Str& select) {
  list.scrollTo(0, true);
  if (!select.is()) return;
  for (Int i = 0; i < list.elms(); i++)
    if (Equal(list(i)->name(), select())) {
      list.cur = i;
      // Both targets are clamped to the list: row 5 of 100 scrolls to 21, then to 0.
      list.scrollTo(Min(i + 16, list.elms() - 1), true);
      list.scrollTo(Max(i - 16, 0), true);
      return;
    }
}

// --- local folder -----------------------------------------------------------------------
void DataBrowser::setPath(const Str& path, const Str& select) {
  // The path line keeps the text as given, while localPath holds the tidied form the rest of the
  // code compares with.
  pathLine.set(path, true);
  localPath = FolderPath(path);
  const Bool in_data = InData(localPath);
  syncButton.visible(in_data && dataServerConnected());
  verifyButton.visible(in_data);
  // Without an editor connection the server side follows the local folder, relative to the data
  // path. This comes after localPath is set, because requestServerList tests it, and before
  // listLocal, because it clears serverListed and so keeps compare() from marking the new folder
  // against the old server rows.
  if (!editorConnected()) setServerPath(SkipStartPath(localPath, Str(DataPath())));
  listLocal(select);
  if (listingRegion.visible()) listAll();
}

// Rebuilds the rows from disk, adds those known only to the index, then sorts, filters, compares
// and selects. The list is emptied before the rows it shows.
void DataBrowser::listLocal(const Str& select) {
  localList.clear();
  local.clear();
  FileFind find;
  // An empty path stands for the level above the roots and lists the drives.
  if (!localPath.is()) find.findDrives();
  else find.find(localPath);
  while (find()) {
    File& f = local.New();
    f.type = UInt(find.type);
    f.exists = true;
    f.modifyTimeUTC = find.modifyTimeUTC;
    ToLocal(f);
    f.name = find.name;
    f.path = localPath;
    // -1 means no size, which setDesc then leaves out.
    f.size = find.type == FSTD_FILE ? find.size : -1;
    f.readOnlyOrHidden = (find.attrib & 3) != 0;
    f.setDesc();
  }

  // Entries the index knows but the disk lacks are shown faint.
  if (localPath.is() && InData(localPath)) {
    // Held for the whole walk, since dir and e refer into indexPak itself.
    CritSectLock lock(linkLock);
    const Str      rel = SkipStartPath(localPath, Str(DataPath()));
    Int            first = 0, count = 0;
    // A folder's children lie in one block from childrenOffset, and the root's entries start at 0.
    // A folder the index doesn't have leaves count at 0.
    if (!rel.is()) count = indexPak.rootFiles();
    else if (const PakFile* dir = indexPak.find(rel())) first = dir->childrenOffset, count = dir->childrenNum;
    const Int on_disk = local.elms(); // sorted by name, as the lister gives them
    for (Int i = 0; i < count; i++) {
      const PakFile& e = indexPak.file(first + i);
      const Str      name(e.name);
      // Rows added below land behind the sorted part, so the binary search must stop at on_disk.
      // With a, b and d on disk, an added c sits at index 3 and the search still covers 0 to 2.
      if (findFile(local, name, on_disk)) continue;
      File& f = local.New();
      f.exists = false;
      // An entry with children is a folder even without the flag.
      f.type = e.childrenNum > 0 || (e.flags & PAK_FILE_FOLDER) ? FSTD_DIR : FSTD_FILE;
      f.modifyTimeUTC = e.modifyTime;
      ToLocal(f);
      f.name = name;
      f.path = localPath;
      f.size = f.type == FSTD_FILE ? Long(e.dataSize) : -1;
      f.setDesc();
    }
  }
  // The sort comes first because compare() searches these rows by name. Select comes last because
  // it looks through the filtered list, so a name the filter hides is not selected.
  local.sort(CompareName);
  applyFilter(localList, local, true);
  compare();
  Select(localList, select);
}

// --- server and history ----------------------------------------------------------------------
void DataBrowser::setServerPath(const Str& path) {
  {
    CritSectLock lock(linkLock); // the link threads compare their replies with it
    serverPath = path;
    serverPath.tailSlash(false);
  }
  // Until the new listing is in, compare() must not treat the emptied rows as the server's
  // contents.
  serverListed = false;
  serverList.clear(), server.clear();
  historyList.clear(), history.clear();
  requestServerList(browseLink);
}

// Runs on the window's side and also on a link's thread, from serverReply after the login. The
// path is therefore copied under the lock, and the lock is released before send, which may take it
// itself.
void DataBrowser::requestServerList(ServerLink& link) {
  if (!link.authorized()) return;
  // A data server is asked just for folders inside the data path; another editor's folders don't
  // depend on the local one.
  if (!editorConnected() && !InData(localPath)) return;
  Str path;
  {
    CritSectLock lock(linkLock);
    path = serverPath;
  }
  // The request holds its own copy of path, as it may run later on the link's thread.
  link.send([path](Connection& c) { VersionControlProtocol::SendListRequest(c, path); });
}

// Calling again with the same path sends nothing. Another editor is not asked for history.
void DataBrowser::requestHistory(const Str& path) {
  if (editorConnected()) return;
  Bool changed = false;
  {
    CritSectLock lock(linkLock);
    if (!EqualPath(path, historyPath, true)) historyPath = path, changed = true;
  }
  if (changed && browseLink.authorized() && InData(path))
    browseLink.send([file = SkipStartPath(path, Str(DataPath()))](Connection& c) {
      // One path per request: receivedHistory drops a reply that doesn't hold exactly one file.
      Memc<Str> paths;
      paths.New() = file;
      VersionControlProtocol::SendHistoryFilesRequest(c, paths);
    });
}

// --- pak ----------------------------------------------------------------------------------
void DataBrowser::setPakPath(const Str& path, const Str& select) {
  // Lists one folder of browsedPak, with an empty path for its root. A path the pak doesn't have
  // gives an empty list.
  pakPath = path;
  pakPath.tailSlash(false);
  pakList.clear();
  pak.clear();
  Int first = 0, count = 0;
  if (!pakPath.is()) count = browsedPak.rootFiles();
  else if (const PakFile* dir = browsedPak.find(pakPath())) first = dir->childrenOffset, count = dir->childrenNum;
  for (Int i = 0; i < count; i++) {
    const PakFile& e = browsedPak.file(first + i);
    if (e.flags & PAK_FILE_REMOVED) continue;
    File& f = pak.New();
    f.name = Str(e.name);
    const Bool folder = e.childrenNum > 0 || (e.flags & PAK_FILE_FOLDER);
    if (folder && pakPath.is()) f.path = pakPath;
    f.modifyTimeUTC = e.modifyTime;
    ToLocal(f);
    f.size = Long(e.dataSize);
    f.packedSize = Long(e.dataSizeStored);
    // For pak rows spare carries the checksum; the cast may turn it negative, so compare it for
    // equality only.
    f.spare = Int(e.dataCrc32);
    f.type = folder ? FSTD_DIR : FSTD_FILE;
    f.exists = true;
  }
  // Neither sorted nor filtered: the rows keep the pak's order.
  pakList.setData(pak);
  Select(pakList, select);
}

// --- filter --------------------------------------------------------------------------------
static Bool TabTakes(Int tab, const Str& ext) {
  switch (tab) {
    case 0: return ExtType(ext) == EXT_IMAGE;
    case 1: return ExtType(ext) == EXT_MATERIAL;
    // obj files have the next tab to themselves, so they are kept out of this one.
    case 2: return ExtType(ext) == EXT_MESH && !Equal(ext(), u"obj");
    case 3: return Equal(ext(), u"obj");
    case 4: return Equal(ext(), u"skel");
    case 5: return Equal(ext(), u"anim");
    case 6: return ExtType(ext) == EXT_PHYS;
    case 7: return Equal(ext(), u"world");
    default: return true;
  }
}

// A row must pass both the text and the tab. folders_stay exempts everything that isn't a plain
// file, so the user can still navigate, and match_folder lets the text match the row's folder as
// well as its name.
Bool DataBrowser::visibleByFilter(const File& f, Bool folders_stay, Bool match_folder) const {
  const Int  tab = filterTabs();
  const Str& text = filterLine();
  if (tab < 0 && !text.is()) return true;
  if (folders_stay && f.type != FSTD_FILE) return true;
  const Bool named = !text.is() || ContainsAll(f.name(), text()) ||
                     (match_folder && ContainsAll(SkipStartPath(f.path, Str(DataPath()))(), text()));
  return named && TabTakes(tab, f.ext);
}

// Rows that fail the filter stay in store and are only left out of list, so findFile and compare()
// still see them.
void DataBrowser::applyFilter(List<File>& list, Memb<File>& store, Bool reset_thumbs) {
  const Bool is_listing = &list == &listingList;
  // Dropping the queued thumbnails goes with clearing thumbRequested below: updateIcons skips rows
  // marked as requested, so they would otherwise never be asked for again.
  if (is_listing && reset_thumbs) icons.clear();
  if (is_listing && reset_thumbs)
    for (Int i = 0; i < store.elms(); i++) store[i].thumbRequested = false;
  const Bool folders_stay = &list == &localList || &list == &serverList;
  Memc<Bool> shown;
  shown.setNum(store.elms());
  for (Int i = 0; i < store.elms(); i++) shown[i] = visibleByFilter(store[i], folders_stay, is_listing);
  list.setData(store, shown.data(), false);
}

// Binary search by name over the first elms rows, or over all when elms is negative. That part
// must be in CompareName order. An empty range gives null.
DataBrowser::File* DataBrowser::findFile(Memb<File>& store, const Str& name, Int elms) {
  Int lo = 0, hi = (elms < 0 ? store.elms() : elms) - 1;
  while (lo <= hi) {
    const Int mid = (lo + hi) / 2;
    const Int c = Compare(store[mid].name(), name());
    if (!c) return &store[mid];
    if (c < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  return null;
}

// --- compare -------------------------------------------------------------------------------
void DataBrowser::compare() {
  // Old marks are cleared even when no comparison follows, so they vanish on leaving the data path
  // or losing the server.
  for (Memb<File>* s : {&local, &server})
    for (Int i = 0; i < s->elms(); i++) (*s)[i].newer = (*s)[i].older = (*s)[i].differs = false;
  if (InData(localPath) && serverListed && dataServerConnected()) {
    // Marks rows of from that the other side lacks or holds with an earlier time. The opposite
    // case is left to the second call, so both directions are needed: a server file of 12:00
    // against a local one of 11:00 is marked by the first call, and the second adds nothing.
    auto side = [&](Memb<File>& from, Memb<File>& other) {
      for (Int i = 0; i < from.elms(); i++) {
        File& a = from[i];
        if (a.type != FSTD_FILE) continue;
        File* b = findFile(other, a.name);
        if (!b) {
          a.newer = true;
          continue;
        }
        // For world paks a later time doesn't decide which side is newer, so both rows are just
        // marked as different.
        if (IsWorldPak(localPath + u"/" + a.name)) {
          if (Compare(a.modifyTimeUTC, b->modifyTimeUTC)) a.differs = b->differs = true;
        } else if (Compare(a.modifyTimeUTC, b->modifyTimeUTC) > 0) {
          a.newer = true, b->older = true;
        }
      }
    };
    side(server, local);
    side(local, server);
  }
  // Colours wait until both passes are done, because each pass can mark rows on either side.
  for (Memb<File>* s : {&local, &server})
    for (Int i = 0; i < s->elms(); i++) (*s)[i].setColor();
}

// --- recursive listing ------------------------------------------------------------------------
void DataBrowser::listAll() {
  // Queued thumbnails refer to rows by their index in listing, which is emptied here.
  icons.clear();
  if (listingRegion.hidden()) recursiveFind.clear();
  else recursiveFind.find(localPath);
  listingList.clear();
  listing.clear();
  // Lets the next poll take results without waiting.
  listingPoll = 0;
}

// Takes what the background search has found so far. When there is nothing, the timer stays
// expired and the next call tries again; after a batch it pauses for 0.15.
void DataBrowser::pollListing() {
  listingPoll -= Time.ad();
  if (listingPoll > 0) return;
  Memc<BackgroundFileFind::Elm> found;
  if (!recursiveFind.get(found)) return;
  listingPoll = 0.15f;
  for (Int i = 0; i < found.elms(); i++) {
    const BackgroundFileFind::Elm& e = found[i];
    const Str ext = CaseDown(GetExt(e.name));
    if (!(e.info.type == FSTD_FILE || (e.info.type == FSTD_DIR && Equal(ext(), u"world")))) continue;
    // Rows are only appended, so the indices held by thumbnail requests under way stay right.
    File& f = listing.New();
    f.name = GetBase(e.name);
    f.path = GetPath(e.name);
    f.type = UInt(e.info.type);
    f.exists = true;
    f.size = e.info.type == FSTD_FILE ? e.info.size : -1;
    f.modifyTimeUTC = e.info.modifyTimeUTC;
    ToLocal(f);
    // This text replaces the one from setDesc, which isn't called here, so ext has to be set by
    // hand for the filter.
    f.desc = e.name + u"\nPress 2xLMB to open file location\nPress RMB to go folder up\nPress MMB to close file "
                      u"listing\nPress Ctrl+MouseWheel to zoom";
    f.ext = ext;
    // Meshes, objects, materials and pictures wait for their thumbnails.
    if (!Equal(ext(), u"mesh") && !Equal(ext(), u"obj") && !Equal(ext(), u"mtrl") && !Equal(ext(), u"gfx") &&
        ExtType(ext) != EXT_IMAGE) {
      f.setFileIcon();
      // Keeps updateIcons from asking for a thumbnail.
      f.thumbDone = true;
    }
  }
  // false keeps the thumbnail requests under way, which a reset on each batch would throw away.
  applyFilter(listingList, listing, false);
}
} // namespace MV::Edit
