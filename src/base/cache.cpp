#include "base/cache.h"

#include <cstring>

#include "base/display_lock.h"
#include "base/exit.h"
#include "base/mlt.h"
#include "base/char.h"
#include "base/path.h"
#include "base/str_ops.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "file/data_path.h"
#include "file/fs.h"

namespace MV {
// Takes the cache lock; a thread holding the display lock lets go of all of
// it first and takes it back at the end, so that it never waits for a cache
// while holding the display.
struct _Cache::Guard {
  explicit Guard(const _Cache& cache) : _cache(cache) { cache._lock.on(); }
  ~Guard() { _cache._lock.off(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  DisplayLockGiveUp _display; // first: given up before the cache lock, taken back after it
  const _Cache&     _cache;
};

namespace {
// ComparePath's order, with the character table fetched once per search
// rather than once per compare: look-ups compare many names.
struct NameOrder {
  const U16* order; // null: case-sensitive, by code

  explicit NameOrder(Bool case_sensitive) : order(case_sensitive ? null : _Chars().order) {}
  UInt key(Char c) const { return order ? order[c] : UInt(c); }
  static Bool sep(Char c) { return c == u'/' || c == u'\\'; }

  Int operator()(CChar* a, CChar* b, Int from = 0) const {
    for (Int i = from;; i++) {
      Char ca = a[i], cb = b[i];
      if (ca == cb) {
        if (!ca) return 0;
        continue;
      }
      UInt x = key(ca), y = key(cb);
      if (x == y) continue; // ca and cb differ, so neither is the terminator
      if (sep(ca)) {
        if (sep(cb)) continue;
        if (!a[i + 1] && !cb) return 0;
      } else if (sep(cb) && !b[i + 1] && !ca) {
        return 0;
      }
      return x < y ? -1 : 1;
    }
  }

  // The same order against a sorted entry: its prefix holds the name's first
  // characters exactly, so the steps that read only those (a step looks one
  // character ahead) decide as on the name; the rest goes on in the name.
  template <Int N> Int operator()(CChar* a, const Char (&prefix)[N], CChar* b) const {
    for (Int i = 0; i < N - 1; i++) {
      Char ca = a[i], cb = prefix[i];
      if (ca == cb) {
        if (!ca) return 0;
        continue;
      }
      UInt x = key(ca), y = key(cb);
      if (x == y) continue;
      if (sep(ca)) {
        if (sep(cb)) continue;
        if (!a[i + 1] && !cb) return 0;
      } else if (sep(cb) && !prefix[i + 1] && !ca) {
        return 0;
      }
      return x < y ? -1 : 1;
    }
    return (*this)(a, b, N - 1);
  }
};

// A case-sensitive search's name as the sorted entries hold their heads:
// its first characters, zeros past its end, so that one step compares four
// characters a word. Code order decides at the first differing character,
// unless both are separators ('/' and '\\' are one) or a separator meets
// the other name's end (a trailing one is left out): those steps go the
// whole way, and equal heads on from the head's end.
template <Int N> struct NameHead {
  static_assert(N % 4 == 0, "heads are compared four characters a word");
  static constexpr Int WORDS = N / 4;
  static constexpr Int WHOLE = 2; // order's answer when the heads cannot decide
  U64  words[WORDS];
  Bool ends = false; // the name ends inside its head

  explicit NameHead(CChar* name) {
    Char c[N] = {};
    Int  i = 0;
    for (; name && i < N && name[i]; i++) c[i] = name[i];
    ends = i < N;
    std::memcpy(words, c, sizeof(words));
  }
  static Bool Sep(Char c) { return c == u'/' || c == u'\\'; }
  // -1 or 1 decided by the heads; 0: equal heads (the rest of two longer
  // names still to compare, from N on); WHOLE: a separator differs.
  Int order(const Char (&prefix)[N]) const {
    for (Int w = 0; w < WORDS; w++) {
      U64 p;
      std::memcpy(&p, prefix + 4 * w, 8);
      if (U64 d = words[w] ^ p) {
        Int  i = 4 * w + (__builtin_ctzll(d) >> 4);
        Char ca = Char(words[w] >> (16 * (i & 3))), cb = prefix[i];
        // Two separators are one; a trailing one may meet the other's end.
        if (Sep(ca) ? Sep(cb) || !cb : Sep(cb) && !ca) return WHOLE;
        return ca < cb ? -1 : 1;
      }
    }
    return 0;
  }
};

// path relative to the data path + "\" + file into buf; false when there is
// no such path or the whole does not fit (a shortened name could reach
// another file).
Bool JoinPath(Char (&buf)[PATH_ELMS], CChar* file, CChar* path) {
  CChar* rel = _SkipStartPath(path, DataPath());
  if (!Is(rel)) return false;
  Int rel_len = Length(rel), file_len = Length(file);
  if (rel_len + 1 + file_len >= PATH_ELMS) return false;
  Set(buf, rel, PATH_ELMS);
  buf[rel_len] = u'\\';
  Set(buf + rel_len + 1, file, PATH_ELMS - rel_len - 1);
  if (!HasDotParts(buf)) return true;
  // "Obj\Sub" and "..\mesh\a" name "Obj\mesh\a".
  Str n = DataName(Str(buf));
  if (n.length() >= PATH_ELMS) return false;
  Set(buf, n(), PATH_ELMS);
  return true;
}

// The file name's one form (DataName) in `keep` when it has "." or ".."
// parts: "a/B/../c" and "A/c" are one element.
CChar* OneName(CChar* file, Str& keep) {
  if (!HasDotParts(file)) return file;
  keep = DataName(Str(file));
  return keep();
}

} // namespace

_Cache::_Cache(Int block_elms, Bool load, Invoker invoke, UInt elm_size, UInt elm_align, UInt data_offset,
               ElmFunc new_elm, ElmFunc del_elm, ElmFunc new_data, ElmFunc del_data)
    : _dataOffset(data_offset),
      _memx(elm_size, UInt(block_elms > 0 ? block_elms : 1), new_elm, del_elm, elm_align),
      _load(load),
      _invoke(invoke),
      _newData(new_data),
      _delData(del_data) {}

_Cache::~_Cache() { del(); }

UInt _Cache::mode(UInt mode) {
  Guard g(*this);
  UInt old = _mode;
  _mode = mode;
  return old;
}

void _Cache::caseSensitive(Bool on) {
  Guard g(*this);
  Bool was = hashed();
  _caseSensitive = on;
  reindex(was);
}

void _Cache::plainNames(Bool on) {
  Guard g(*this);
  Bool was = hashed();
  _plainNames = on;
  reindex(was);
}

void _Cache::setLoadUser(Bool load_user, Ptr user) {
  Guard g(*this);
  _load = false;
  _loadUser = load_user;
  _user = user;
}

void _Cache::setCanDelete(Bool can_delete) {
  Guard g(*this);
  _canDelete = can_delete;
}

Ptr _Cache::search(CChar* name, Place& place) const {
  if (hashed()) return _names.find(name, place);
  NameOrder                    compare(_caseSensitive);
  const NameHead<SORTED_PREFIX> head(name);
  auto order = [&](const Sorted& at) __attribute__((always_inline)) {
    if (_caseSensitive) {
      Int c = head.order(at.prefix);
      if (c == 0) return head.ends ? 0 : compare(name, at.name, SORTED_PREFIX);
      if (c != head.WHOLE) return c;
    }
    return compare(name, at.prefix, at.name);
  };
  // The first block whose last name is not before `name` holds it, or the
  // place for it; past every block it goes at the end of the last one.
  size_t lo = 0, hi = _order.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (order(_order[mid]->entries.back()) > 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo == _order.size()) {
    place.block = lo ? lo - 1 : 0;
    place.at = lo ? _order[lo - 1]->entries.size() : 0;
    return null;
  }
  const std::vector<Sorted>& block = _order[lo]->entries;
  size_t                     a = 0, b = block.size();
  while (a < b) {
    size_t mid = (a + b) / 2;
    Int    c = order(block[mid]);
    if (c == 0) {
      place = {lo, mid};
      return block[mid].elm;
    }
    if (c < 0) b = mid;
    else a = mid + 1;
  }
  place = {lo, a};
  return null;
}

// A place per search: a hashed search keeps its name's hash in it.
Ptr _Cache::lookUp(CChar* file, CChar* path) const {
  if (Is(path)) {
    Char joined[PATH_ELMS];
    Place index;
    if (JoinPath(joined, file, path))
      if (Ptr elm = search(joined, index)) return elm;
  }
  Place index;
  if (Ptr elm = search(file, index)) return elm;
  if (_plainNames) return null;
  CChar* data_path = DataPath();
  if (Is(data_path) && StartsPath(file, data_path)) {
    CChar* rest = _SkipStartPath(file, data_path);
    Place rest_index;
    if (Is(rest) && rest != file)
      if (Ptr elm = search(rest, rest_index)) return elm;
  }
  return null;
}

Ptr _Cache::elmOf(CPtr data) const {
  if (!data) return null;
  // Computed on integers: `data` may point anywhere, and only an address
  // found among our elements is ever turned back into a pointer.
  UIntPtr elm = UIntPtr(data) - _dataOffset;
  return _addrs.contains(elm) ? reinterpret_cast<Ptr>(elm) : null;
}

// Element addresses are aligned, so 0 and 1 never name one.
size_t _Cache::AddressSet::first(UIntPtr a) const {
  return size_t((U64(a) * 0x9E3779B97F4A7C15ull) >> 32) & (slots.size() - 1);
}

Bool _Cache::AddressSet::contains(UIntPtr a) const {
  if (!live || a <= 1) return false;
  size_t mask = slots.size() - 1;
  for (size_t i = first(a);; i = (i + 1) & mask) {
    if (slots[i] == a) return true;
    if (!slots[i]) return false;
  }
}

void _Cache::AddressSet::insert(UIntPtr a) {
  if (a <= 1 || contains(a)) return;
  if ((used + 1) * 2 > slots.size()) {
    size_t size = 64;
    while (size < (live + 1) * 4) size *= 2;
    rehash(size);
  }
  size_t mask = slots.size() - 1, i = first(a);
  while (slots[i] > 1) i = (i + 1) & mask;
  if (!slots[i]) used++;
  slots[i] = a;
  live++;
}

void _Cache::AddressSet::erase(UIntPtr a) {
  if (!live || a <= 1) return;
  size_t mask = slots.size() - 1;
  for (size_t i = first(a); slots[i]; i = (i + 1) & mask)
    if (slots[i] == a) {
      slots[i] = 1;
      live--;
      return;
    }
}

void _Cache::AddressSet::clear() {
  slots.clear();
  used = live = 0;
}

void _Cache::AddressSet::rehash(size_t size) {
  std::vector<UIntPtr> old;
  old.swap(slots);
  slots.assign(size, 0);
  used = live = 0;
  size_t mask = size - 1;
  for (UIntPtr a : old)
    if (a > 1) {
      size_t i = first(a);
      while (slots[i]) i = (i + 1) & mask;
      slots[i] = a;
      used++;
      live++;
    }
}

_Cache::Block _Cache::HashedBlock;

namespace {
Bool IsSep(Char c) { return c == u'/' || c == u'\\'; }
Char SepUnit(Char c) { return c == u'/' ? u'\\' : c; }
// The length a name is compared over: one trailing separator left out.
Int KeyLength(CChar* name) {
  Int n = name ? Length(name) : 0;
  return n && IsSep(name[n - 1]) ? n - 1 : n;
}
U64 KeyHash(CChar* name, Int n) {
  U64 h = 1469598103934665603ull;
  for (Int i = 0; i < n; i++) h = (h ^ SepUnit(name[i])) * 1099511628211ull;
  return h | 1; // 0 marks a slot never used
}
Bool KeyEqual(CChar* a, CChar* b, Int n) {
  for (Int i = 0; i < n; i++)
    if (SepUnit(a[i]) != SepUnit(b[i])) return false;
  return true;
}
} // namespace

Ptr _Cache::NameSet::find(CChar* name, Place& place) const {
  if (!place.hash || place.length < 0) {
    place.length = KeyLength(name);
    place.hash = KeyHash(name, place.length);
  }
  if (!live) return null;
  Int    n = place.length;
  U64    h = place.hash;
  size_t mask = slots.size() - 1;
  for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots[i];
    if (!s.hash) return null;
    if (s.hash == h && s.elm && s.length == n && KeyEqual(name, s.name, n)) return s.elm;
  }
}

void _Cache::NameSet::insert(Ptr elm, CChar* name, Place& place) {
  if ((used + 1) * 2 > slots.size()) {
    size_t size = 64;
    while (size < (live + 1) * 4) size *= 2;
    rehash(size);
  }
  if (!place.hash || place.length < 0) {
    place.length = KeyLength(name);
    place.hash = KeyHash(name, place.length);
  }
  // The name is not held (the caller's search said so): the first slot of
  // its probe that holds no element takes it, a removed one too, so that a
  // cache that gains and loses names all the time rehashes seldom.
  size_t mask = slots.size() - 1, i = size_t(place.hash) & mask;
  while (slots[i].hash && slots[i].elm) i = (i + 1) & mask;
  if (!slots[i].hash) used++;
  slots[i] = {place.hash, name, place.length, elm};
  live++;
}

void _Cache::NameSet::erase(Ptr elm, U64 h) {
  if (!live) return;
  size_t mask = slots.size() - 1;
  for (size_t i = size_t(h) & mask; slots[i].hash; i = (i + 1) & mask)
    if (slots[i].elm == elm) {
      slots[i].elm = null; // the hash stays, so that probes pass over it
      live--;
      return;
    }
}

void _Cache::NameSet::clear() {
  slots.clear();
  used = live = 0;
}

void _Cache::NameSet::rehash(size_t size) {
  std::vector<Slot> old;
  old.swap(slots);
  slots.assign(size, Slot());
  used = live = 0;
  size_t mask = size - 1;
  for (const Slot& s : old)
    if (s.elm) {
      size_t i = size_t(s.hash) & mask;
      while (slots[i].hash) i = (i + 1) & mask;
      slots[i] = s;
      used++;
      live++;
    }
}

// The names move from one form to the other; their elements stay.
void _Cache::reindex(Bool was_hashed) {
  if (was_hashed == hashed()) return;
  std::vector<Ptr> held;
  if (was_hashed) {
    for (const NameSet::Slot& s : _names.slots)
      if (s.elm) held.push_back(s.elm);
    _names.clear();
  } else {
    for (const auto& block : _order)
      for (const Sorted& s : block->entries) held.push_back(s.elm);
    _order.clear();
  }
  _elms = 0;
  for (Ptr elm : held) {
    E(elm)._block = null;
    E(elm)._hash = 0;
    insert(elm);
  }
}

Ptr _Cache::newElm(Bool counted) {
  Ptr elm = _memx.New();
  E(elm).flags = 0;
  E(elm).refs = counted ? 1 : -1;
  E(elm)._hash = 0;
  _addrs.insert(UIntPtr(elm));
  return elm;
}

// Out of the sorted array (when there), out of the address list, destroyed.
void _Cache::removeElm(Ptr elm) {
  takeOut(elm);
  _addrs.erase(UIntPtr(elm));
  _memx.removeData(elm);
}

void _Cache::insert(Ptr elm) {
  Place place;
  search(E(elm)._file(), place);
  insertAt(elm, place);
}

void _Cache::insertAt(Ptr elm, const Place& place) {
  if (hashed()) {
    Place at = place; // the search of this very name filled it in
    _names.insert(elm, E(elm)._file(), at);
    E(elm)._block = &HashedBlock;
    E(elm)._hash = at.hash;
    _elms = _elms + 1;
    return;
  }
  E(elm)._hash = 0; // a sorted cache does not hash
  if (_order.empty()) _order.push_back(std::make_unique<Block>());
  Block&               owner = *_order[place.block];
  std::vector<Sorted>& block = owner.entries;
  Sorted&              s = *block.insert(block.begin() + std::ptrdiff_t(place.at), Sorted());
  s.name = E(elm)._file(); // the name is not changed while the element is sorted
  s.elm = elm;
  Int i = 0;
  for (; i < SORTED_PREFIX && s.name && s.name[i]; i++) s.prefix[i] = s.name[i];
  for (; i < SORTED_PREFIX; i++) s.prefix[i] = 0;
  E(elm)._block = &owner;
  if (block.size() > 2 * SORTED_BLOCK) {
    auto upper = std::make_unique<Block>();
    upper->entries.assign(block.begin() + std::ptrdiff_t(SORTED_BLOCK), block.end());
    block.resize(SORTED_BLOCK);
    for (const Sorted& moved : upper->entries) E(moved.elm)._block = upper.get();
    _order.insert(_order.begin() + std::ptrdiff_t(place.block) + 1, std::move(upper));
  }
  _elms = _elms + 1;
}

void _Cache::takeOut(Ptr elm) {
  // The header names the block even after a loader added or removed other
  // names; an element that was never sorted names none.
  Block* owner = E(elm)._block;
  if (!owner) return;
  E(elm)._block = null;
  if (owner == &HashedBlock) {
    // The hash stays with the element: a loader's index takes the element
    // out under it when the data is destroyed, which comes after this.
    _names.erase(elm, E(elm)._hash);
    _elms = _elms - 1;
    return;
  }
  std::vector<Sorted>& block = owner->entries;
  size_t               at = 0;
  while (at < block.size() && block[at].elm != elm) at++;
  if (at == block.size()) return;
  block.erase(block.begin() + std::ptrdiff_t(at));
  _elms = _elms - 1;
  if (block.empty())
    for (size_t b = 0; b < _order.size(); b++)
      if (_order[b].get() == owner) {
        _order.erase(_order.begin() + std::ptrdiff_t(b));
        break;
      }
}

Ptr _Cache::use(Ptr elm, Bool counted) {
  Elm& e = E(elm);
  if (e.flags & LOADING) return null;
  if (!counted) e.refs = -1;
  else if (e.refs >= 0) e.refs++;
  return dataOf(elm);
}

// `elm` (not in the sorted array) wanted the name of `existing`, which a
// loader created meanwhile: `existing` serves the request instead.
Ptr _Cache::merge(Ptr elm, Ptr existing, Bool counted) {
  removeElm(elm);
  return use(existing, counted);
}

Bool _Cache::loadInto(Ptr elm) {
  Ptr data = dataOf(elm);
  const Str& file = E(elm)._file;
  return _load ? _invoke(*this, CALL_LOAD, data, &file, null)
               : _loadUser ? _invoke(*this, CALL_LOAD_USER, data, &file, _user) : false;
}

Ptr _Cache::find(CChar* file, CChar* path, Bool counted) {
  if (!Is(file)) return null;
  Guard g(*this);
  Str   one;
  if (!_plainNames) file = OneName(file, one);
  Ptr elm = lookUp(file, path);
  return elm ? use(elm, counted) : null;
}

Ptr _Cache::get(CChar* file, CChar* path, Bool counted) { return get(file, path, counted, Place()); }

Ptr _Cache::get(CChar* file, CChar* path, Bool counted, Place place) {
  if (!Is(file)) return null;
  Guard g(*this);
  Str   one;
  if (!_plainNames) file = OneName(file, one);
  // A plain name without a path is searched once: its place (and its hash)
  // serves the insertion below, as nothing is sorted in between.
  Bool  placed = _plainNames && !Is(path);
  if (Ptr elm = placed ? search(file, place) : lookUp(file, path)) return use(elm, counted);
  UInt mode = _mode;
  if (mode == CACHE_ALL_NULL) return null;

  CChar* name = _plainNames ? file : _SkipStartPath(file, DataPath());
  if (!Is(name)) return null; // the data folder itself
  Char joined_buf[PATH_ELMS];
  CChar* joined = (Is(path) && JoinPath(joined_buf, name, path)) ? joined_buf : null;

  Ptr elm = newElm(counted);
  Elm& e = E(elm);
  if (mode == CACHE_ALL_DUMMY || mode == CACHE_DUMMY_NULL) {
    // Named after the file that exists, the joined name first; mode 5 wants one.
    if (joined && FExist(joined)) e._file = joined;
    else if (mode == CACHE_ALL_DUMMY || FExist(name)) e._file = name;
    else {
      removeElm(elm);
      return null;
    }
    e.flags = DUMMY;
    Place index;
    if (Ptr existing = search(e._file(), index)) return merge(elm, existing, counted);
    insert(elm);
    return dataOf(elm);
  }

  // In the sorted array, marked as loading, while its loader runs: a loader
  // asking for other names works normally, one asking for this very name
  // (a resource referring to itself) gets null instead of recursing.
  e.flags = LOADING;
  if (joined) {
    e._file = joined;
    insert(elm);
    if (loadInto(elm)) {
      e.flags &= ~LOADING;
      return dataOf(elm);
    }
    takeOut(elm);
  }
  Place index;
  if (placed) { // name is file: not cached, and its place known
    // A hashed search worked out the compared length, past which lies at
    // most the one trailing separator it leaves out: the name is not
    // measured again.
    Int n = place.length;
    if (n >= 0 && place.hash) _StrOps::Assign(e._file, name, name[n] ? n + 1 : n);
    else e._file = name;
    insertAt(elm, place);
  } else {
    e._file = name;
    if (Ptr existing = search(e._file(), index)) return merge(elm, existing, counted);
    insert(elm);
  }
  if (loadInto(elm)) {
    e.flags &= ~LOADING;
    return dataOf(elm);
  }
  takeOut(elm);

  if (mode != CACHE_DUMMY) {
    removeElm(elm);
    return null;
  }
  // The name stays cached with default data, so loading is not tried again.
  Ptr data = dataOf(elm);
  if (_delData) _delData(data);
  if (_newData) _newData(data);
  e.flags = DUMMY;
  if (joined && FExist(joined)) e._file = joined;
  Place again; // the name may have changed since the search above
  if (Ptr existing = search(e._file(), again)) return merge(elm, existing, counted);
  insert(elm);
  return data;
}

Str CacheLoadFailText(CChar* file, CChar* path) {
  Str message = MLT("Can't load \"", LANG_POLISH, u"Nie można wczytać \"") + file + "\"";
  if (Is(path)) message += MLT("\nAdditional path \"", LANG_POLISH, u"\nDodatkowa ścieżka \"") + path + "\"";
  return message;
}

Ptr _Cache::require(CChar* file, CChar* path, Bool counted) {
  Ptr data = get(file, path, counted);
  if (!data && Is(file) && _mode == CACHE_EXIT) {
    Exit(CacheLoadFailText(file, path));
  }
  return data;
}

Ptr _Cache::requireHashed(CChar* name, Int length, U64 hash, Bool counted) {
  Place place;
  if (hash && Is(name)) {
    Int n = Length(name);
    if (n == length) {
      place.length = IsSep(name[n - 1]) ? n - 1 : n;
      place.hash = hash;
    }
  }
  Ptr data = get(name, null, counted, place);
  if (!data && Is(name) && _mode == CACHE_EXIT) Exit(CacheLoadFailText(name));
  return data;
}

U64 _Cache::NameHash(CChar* name, Int length) {
  Int n = length > 0 && IsSep(name[length - 1]) ? length - 1 : length;
  return KeyHash(name, n);
}

CChar* _Cache::name(CPtr data, CChar* path) const {
  if (!data) return null;
  Guard g(*this);
  if (!_elms) return null;
  Ptr elm = elmOf(data);
  if (!elm || (E(elm).flags & LOADING)) return null;
  CChar* name = E(elm)._file();
  if (Is(path)) {
    Str one;
    path = OneName(path, one);
    CChar* rel = _SkipStartPath(path, DataPath());
    if (Is(rel)) name = _SkipStartPath(name, rel);
  }
  return name;
}

void _Cache::incRef(CPtr data) {
  if (!data) return;
  Guard g(*this);
  Ptr elm = elmOf(data);
  if (elm && E(elm).refs >= 0) E(elm).refs++;
}

void _Cache::decRef(CPtr data) {
  if (!data) return;
  Guard g(*this);
  Ptr elm = elmOf(data);
  if (elm) lockedDecRef(E(elm));
}

void _Cache::lockedDecRef(Elm& e) {
  // A loading element is still in its loader's hands; a count already at 0
  // (kept by canDelete) must not turn into the permanent mark -1.
  if ((e.flags & LOADING) || e.refs <= 0) return;
  if (--e.refs) return;
  Ptr elm = &e;
  if (_canDelete && !_invoke(*this, CALL_CAN_DELETE, dataOf(elm), null, null)) return;
  removeElm(elm);
}

void _Cache::lock() {
  if (_lock.owned()) {
    _lock.on();
    return;
  }
  Int display = GiveUpDisplayLock();
  _lock.on();
  _displayLockDepth = display;
}

void _Cache::unlock() {
  Int display = _displayLockDepth;
  _displayLockDepth = 0;
  _lock.off();
  if (_lock.owned()) _displayLockDepth = display; // a nested lock: the outer unlock takes it back
  else TakeBackDisplayLock(display);
}

void _Cache::del() {
  Guard g(*this);
  // Forgotten before destruction, so that element destructors releasing
  // references into this cache find nothing to change.
  _order.clear();
  _names.clear();
  _addrs.clear();
  _elms = 0;
  _memx.del();
  _displayLockDepth = 0;
}
} // namespace MV
