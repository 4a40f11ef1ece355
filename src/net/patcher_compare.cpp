// The patcher's side of what the caller has: the lists of local files and
// their comparison with the index.
#include "base/text_compare.h"
#include "file/file_find.h"
#include "file/pak_set.h"
#include "net/patcher.h"

namespace MV {
namespace {
// A local entry in name order; the position breaks ties, so that among
// entries of one name the one latest in the list comes last.
struct PatchLocalRef {
  const Str* name;
  Int        position;
};
Int ComparePatchLocalRef(const PatchLocalRef& a, const PatchLocalRef& b) {
  if (Int c = ComparePath(*a.name, *b.name)) return c;
  return a.position < b.position ? -1 : a.position > b.position ? 1 : 0;
}

// The position of the last local entry named `name` in the sorted view, or -1.
Int PatchFindLocal(const Memc<PatchLocalRef>& sorted, const Str& name) {
  Int lo = 0, hi = sorted.elms(); // the first entry ordering after the name
  while (lo < hi) {
    Int mid = (lo + hi) / 2;
    if (ComparePath(*sorted[mid].name, name) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo > 0 && !ComparePath(*sorted[lo - 1].name, name) ? sorted[lo - 1].position : -1;
}

Bool PatchMatch(const Patcher::LocalFile* l, const PakFile* e) {
  if (!e || (e->flags & PAK_FILE_REMOVED)) return !l;
  if (!l) return false;
  if (l->type != Patcher::LocalFile::PAK_ENTRY &&
      (l->type == Patcher::LocalFile::DISK_FOLDER) != ((e->flags & PAK_FILE_FOLDER) != 0))
    return false;
  if (I64(l->size) != I64(e->dataSize)) return false;
  if (l->size && Compare(l->modifyTime, e->modifyTime, 1)) return false;
  if (l->crc32 && e->dataCrc32 && l->crc32 != e->dataCrc32) return false;
  return true;
}

struct PatchListWalk {
  Memc<Patcher::LocalFile>* list;
  Str                       root;
};
Bool PatchListAdd(const Str& name, FileFind& find, Ptr user) {
  PatchListWalk&      w = *static_cast<PatchListWalk*>(user);
  Patcher::LocalFile& l = w.list->New();
  Bool                folder = find.type == FSTD_DIR;
  l.type = folder ? Patcher::LocalFile::DISK_FOLDER : Patcher::LocalFile::DISK_FILE;
  l.name = Replace(SkipStartPath(name, w.root), u'/', u'\\');
  l.size = folder ? 0 : find.size > 0x7FFFFFFF ? 0x7FFFFFFF : Int(find.size);
  l.crc32 = 0;
  l.modifyTime = find.modifyTimeUTC;
  return true;
}
} // namespace

Bool Patcher::compare(Memc<LocalFile>& local, Memc<Int>& local_differ, Memc<Int>& index_differ) {
  local_differ.clear();
  index_differ.clear();
  if (indexState() != DWNL_DONE) return false;
  Memc<PatchLocalRef> sorted;
  for (Int i = 0; i < local.elms(); i++) sorted.New() = {&local[i].name, i};
  sorted.sort(ComparePatchLocalRef);
  for (Int i = 0; i < local.elms(); i++) {
    const LocalFile& l = local[i];
    const PakFile*   e = _index.find(l.name, true);
    if (!PatchMatch(&l, e) && (l.type != LocalFile::PAK_ENTRY || !e)) local_differ.New() = i;
  }
  for (Int i = 0; i < _index.files(); i++) {
    Int at = PatchFindLocal(sorted, _index.fullName(i));
    if (!PatchMatch(at >= 0 ? &local[at] : null, &_index.file(i))) index_differ.New() = i;
  }
  return true;
}

void Patcher::SetList(Memc<LocalFile>& list, const Str& folder) {
  list.clear();
  PatchListWalk w{&list, folder};
  ForEachFile(folder, PatchListAdd, true, true, &w);
}

void Patcher::SetList(Memc<LocalFile>& list, PakSet& paks) {
  CritSectLock lock(paks.lock());
  for (Int i = 0; i < paks.files(); i++) {
    const PakFile& f = *paks.file(i).file;
    LocalFile&     l = list.New();
    l.type = LocalFile::PAK_ENTRY;
    l.name = paks.fullName(i);
    l.size = f.dataSize > 0x7FFFFFFF ? 0x7FFFFFFF : Int(f.dataSize);
    l.crc32 = f.dataCrc32;
    l.modifyTime = f.modifyTime;
  }
}
} // namespace MV
