#include "file/pak_set.h"

#include "base/app.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "base/mlt.h"
#include "base/text_compare.h"
#include "file/data_path.h"
#include "file/pak_layout.h"
#include "file/pak_path.h"
#include "platform/resources.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::PAKS) PakSet Paks;

Bool PakSet::_append(Pak& loaded, Bool auto_rebuild) {
  {
    CritSectLock lock(_lock);
    _paks.New()._swap(loaded);
  }
  if (auto_rebuild) rebuild();
  return true;
}

Bool PakSet::addTry(const Str& name, Secure* cipher, Bool auto_rebuild) {
  Pak pak; // loaded outside the lock: it may itself be read from a mounted pak
  return pak.load(name, cipher) && _append(pak, auto_rebuild);
}

PakSet& PakSet::add(const Str& name, Secure* cipher, Bool auto_rebuild) {
  if (!addTry(name, cipher, auto_rebuild)) Exit(S + "Can't load pak \"" + name + "\"");
  return *this;
}

Bool PakSet::addMemTry(CPtr data, Int size, Secure* cipher, Bool auto_rebuild) {
  Pak pak;
  return pak.loadMem(data, size, cipher) && _append(pak, auto_rebuild);
}

PakSet& PakSet::addMem(CPtr data, Int size, Secure* cipher, Bool auto_rebuild) {
  if (!addMemTry(data, size, cipher, auto_rebuild)) Exit("Can't load pak from memory");
  return *this;
}

PakSet& PakSet::del() {
  _table.del();
  _rootCount = 0;
  _paks.del();
  return *this;
}

// --- merging ---------------------------------------------------------------------------------

namespace {
// A range of one pak's entries that make up (part of) a level, linked in
// mounting order through `next` inside one pool.
struct Range {
  const Pak* pak;
  Int        offset, num, next;
};

// An entry of the level being merged, with the child ranges it collected.
struct Merged {
  const Pak*     pak;
  const PakFile* file;
  Int            head, tail; // in the range pool, -1 for none
};

Int CompareMerged(const Merged& a, const Merged& b) { return Compare(a.file->name, b.file->name); }
Int CompareMergedName(const Merged& a, CChar* const& name) { return Compare(a.file->name, name); }

// One level from the ranges starting at `head`: later paks win, removed
// markers take out what earlier paks gave, folders collect the child ranges
// of every pak that has them.
void MergeLevel(Memc<Range>& pool, Int head, Memc<Merged>& list, Memc<Merged>& added) {
  list.clear();
  for (Int ri = head; ri >= 0; ri = pool[ri].next) {
    Range r = pool[ri]; // the pool grows below
    added.clear();
    for (Int k = r.offset, end = r.offset + r.num; k < end; k++) {
      const PakFile& e = r.pak->file(k);
      Int  at;
      Bool found = list.binarySearch(e.name, at, CompareMergedName);
      if (e.flags & PAK_FILE_REMOVED) {
        if (found) list.remove(at, true);
        continue;
      }
      Merged& m = found ? list[at] : added.New();
      if (!found) m.head = m.tail = -1;
      m.pak = r.pak;
      m.file = &e;
      if (e.childrenNum > 0) {
        Int c = pool.addNum(1);
        pool[c] = Range{r.pak, e.childrenOffset, e.childrenNum, -1};
        if (m.tail >= 0) pool[m.tail].next = c;
        else m.head = c;
        m.tail = c;
      }
    }
    if (added.elms()) {
      Int at = list.addNum(added.elms());
      for (Int i = 0; i < added.elms(); i++) list[at + i] = added[i];
      list.sort(CompareMerged);
    }
  }
}
} // namespace

PakSet& PakSet::rebuild() {
  CritSectLock lock(_lock);
  _table.clear();
  _rootCount = 0;

  Memc<Range>  pool;
  Memc<Int>    heads; // child ranges of each table entry
  Memc<Merged> level, added;
  Int          head = -1, tail = -1;
  for (MemlNode* n = _paks.first(); n; n = n->next()) {
    const Pak& pak = *static_cast<const Pak*>(n->data());
    if (pak.rootFiles() <= 0) continue;
    Int c = pool.addNum(1);
    pool[c] = Range{&pak, 0, pak.rootFiles(), -1};
    if (tail >= 0) pool[tail].next = c;
    else head = c;
    tail = c;
  }
  auto emit = [&] {
    for (Int i = 0; i < level.elms(); i++) {
      const Merged& m = level[i];
      _table.New() = PaksFile{m.pak, m.file, 0, 0};
      heads.New() = m.head;
    }
  };
  MergeLevel(pool, head, level, added);
  emit();
  _rootCount = level.elms();

  PakLayOutDepthFirst(_rootCount, [&](Int i) {
    if (heads[i] < 0) return 0;
    MergeLevel(pool, heads[i], level, added);
    Int start = _table.elms();
    emit();
    _table[i].childrenOffset = start;
    _table[i].childrenNum = level.elms();
    return level.elms();
  });
  return *this;
}

// --- lookups ---------------------------------------------------------------------------------

namespace {
struct SetTableView {
  const PaksFile* t;
  CChar* name(Int i) const { return t[i].file->name; }
  Int    childrenOffset(Int i) const { return t[i].childrenOffset; }
  Int    childrenNum(Int i) const { return t[i].childrenNum; }
};
} // namespace

const PaksFile* PakSet::find(CChar* path) const {
  // The set holds the data folder's files: names are taken as DataName gives them.
  Str one;
  if (HasDotParts(path)) path = (one = DataName(Str(path)))();
  Int i = PakFindIndex(path, _rootCount, SetTableView{_table.data()});
  return i < 0 ? null : &_table[i];
}

Str PakSet::fullName(Int i) const { return UInt(i) < UInt(files()) ? _table[i].fullName() : Str(); }

// --- resource paks ---------------------------------------------------------------------------

void AddExeResourcePaks() {
  for (const Platform::Resource& r : Platform::Resources("PAK")) {
    if (!r.data)
      Exit(MLT("Can't load resource data from exe", LANG_POLISH, u"Nie można wczytać danych z pliku exe"));
    // Resource memory stays valid for the life of the process.
    Int size = r.size > size_t(0x7FFFFFFF) ? -1 : Int(r.size);
    Paks.addMem(r.data, size, App.paksSecure, true);
  }
}
} // namespace MV
