#include "edit/code/symbol_index.h"

#include <vector>

#include "edit/code/symbol.h"

namespace MV {
namespace {
Bool Separator(Char c) { return c == u'/' || c == u'\\'; }

// A key in two parts joined by '\', read as the cache compares keys: each
// '/' as '\' and one trailing separator left out. Its compared length is
// worked out once: a look-up hashes the key and compares it with the keys
// of its probe, and every declaration asks some look-ups.
struct Joined {
  CChar* a;
  Int    aLength;
  CChar* b; // null: a alone
  Int    bLength;
  Int    n; // the length compared

  Joined(CChar* a, Int aLength, CChar* b, Int bLength) : a(a), aLength(aLength), b(b), bLength(bLength) {
    Int  raw = b ? aLength + 1 + bLength : aLength;
    Char last = !raw ? Char(0) : b ? (bLength ? b[bLength - 1] : u'\\') : a[aLength - 1];
    n = raw && Separator(last) ? raw - 1 : raw;
  }
  static Char Unit(Char c) { return c == u'/' ? u'\\' : c; }
  // Each part walked on its own.
  U64 hash() const {
    constexpr U64 P = 1099511628211ull;
    U64 h = 1469598103934665603ull;
    Int na = n < aLength ? n : aLength;
    for (Int i = 0; i < na; i++) h = (h ^ Unit(a[i])) * P;
    if (n > aLength) {
      h = (h ^ u'\\') * P;
      for (Int i = 0, nb = n - aLength - 1; i < nb; i++) h = (h ^ Unit(b[i])) * P;
    }
    return h | 1; // 0 marks an empty slot
  }
  // The first n units of a stored key whose compared length is n.
  Bool equals(CChar* key) const {
    Int na = n < aLength ? n : aLength;
    for (Int i = 0; i < na; i++)
      if (Unit(a[i]) != Unit(key[i])) return false;
    if (n > aLength) {
      if (Unit(key[aLength]) != u'\\') return false;
      for (Int i = aLength + 1; i < n; i++)
        if (Unit(b[i - aLength - 1]) != Unit(key[i])) return false;
    }
    return true;
  }
};

// Open addressing with linear probing; removed slots keep their hash with a
// null symbol so that probes pass over them.
struct Index {
  struct Slot {
    U64     hash = 0; // 0: never used
    CChar*  key = null;
    Int     length = 0; // compared length (Joined::n)
    Symbol* s = null;
  };
  std::vector<Slot> slots = std::vector<Slot>(1024);
  size_t            used = 0; // live and removed slots

  Symbol* find(const Joined& k) const { return find(k, k.hash()); }
  Symbol* find(const Joined& k, U64 h) const {
    size_t mask = slots.size() - 1;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (!slot.hash) return null;
      if (slot.hash == h && slot.s && slot.length == k.n && k.equals(slot.key)) return slot.s;
    }
  }
  void put(U64 h, CChar* key, Int length, Symbol* s) {
    size_t mask = slots.size() - 1, i = size_t(h) & mask;
    while (slots[i].hash) i = (i + 1) & mask;
    slots[i] = {h, key, length, s};
    used++;
  }
  // h: the key's hash (the cache's, which is the same), or 0 to work it out.
  void insert(Symbol& s, U64 h) {
    if ((used + 1) * 2 > slots.size()) grow();
    Joined k(s.key(), s.key.length(), null, 0);
    put(h ? h : k.hash(), s.key(), k.n, &s);
  }
  void erase(Symbol& s, U64 h) {
    if (!h) h = Joined(s.key(), s.key.length(), null, 0).hash();
    size_t mask = slots.size() - 1;
    for (size_t i = size_t(h) & mask; slots[i].hash; i = (i + 1) & mask)
      if (slots[i].s == &s) {
        slots[i].s = null;
        return;
      }
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots);
    size_t live = 0;
    for (const Slot& slot : old) live += slot.s != null;
    size_t size = 1024;
    while (size < live * 4) size *= 2;
    slots.assign(size, Slot());
    used = 0;
    for (const Slot& slot : old)
      if (slot.s) put(slot.hash, slot.key, slot.length, slot.s);
  }
};

// Made with the first symbol and never freed, so that it outlives the
// cache's destruction at exit; a plain pointer rather than a function's
// static, whose guard every look-up and every symbol's end would test.
// Read and written under the cache's lock.
Index* TheIndex = null;

// Distance from a cache element's header to its data: the same for every
// element of the cache.
IntPtr ElmOffset = -1;

_Cache::Elm& ElmOf(Symbol* s) { return *reinterpret_cast<_Cache::Elm*>(reinterpret_cast<Byte*>(s) - ElmOffset); }
} // namespace

void IndexSymbol(Symbol& s) {
  if (ElmOffset < 0) // the cache holds at least s now
    ElmOffset = reinterpret_cast<Byte*>(&Symbols.lockedData(0)) - reinterpret_cast<Byte*>(&Symbols.lockedElm(0));
  if (!TheIndex) TheIndex = new Index;
  // The cache has just hashed the key: it is filed under that hash.
  TheIndex->insert(s, ElmOf(&s).nameHash());
  s._cached = true;
}

void UnindexSymbol(Symbol& s) {
  if (!s._cached) return;
  TheIndex->erase(s, ElmOf(&s).nameHash()); // made when s was filed
  s._cached = false;
}

namespace {
thread_local Int HoldDepth = 0; // SymbolsHold scopes open on this thread
} // namespace

SymbolsHold::SymbolsHold() {
  Symbols.lock();
  HoldDepth++;
}

SymbolsHold::~SymbolsHold() {
  HoldDepth--;
  Symbols.unlock();
}

Symbol* FindIndexed(CChar* prefix, Int prefixLength, CChar* name, Int nameLength) {
  Joined key = prefix ? Joined(prefix, prefixLength, name ? name : u"", nameLength) : Joined(name, nameLength, null, 0);
  if (!key.n) return null;
  Bool held = HoldDepth > 0;
  if (!held) Symbols.lock();
  Symbol* s = TheIndex ? TheIndex->find(key) : null;
  if (s) {
    Int& refs = ElmOf(s).refs;
    if (refs >= 0) refs++;
  }
  if (!held) Symbols.unlock();
  return s;
}

U64 SymbolKeyHash(CChar* key, Int length) { return _Cache::NameHash(key, length); }

Symbol* FindIndexed(CChar* key, Int length, U64 hash) {
  Joined k(key, length, null, 0);
  if (!k.n) return null;
  Bool held = HoldDepth > 0;
  if (!held) Symbols.lock();
  Symbol* s = TheIndex ? TheIndex->find(k, hash) : null;
  if (s) {
    Int& refs = ElmOf(s).refs;
    if (refs >= 0) refs++;
  }
  if (!held) Symbols.unlock();
  return s;
}

Bool DeclaredIndexed(CChar* key, Int length, U64 hash) {
  Joined k(key, length, null, 0);
  if (!k.n) return false;
  Bool held = HoldDepth > 0;
  if (!held) Symbols.lock();
  Symbol* s = TheIndex ? TheIndex->find(k, hash) : null;
  Bool    declared = s && s->declared();
  if (!held) Symbols.unlock();
  return declared;
}

// An emptied cache (also while it destroys its elements) holds no symbol.
void IncRef(Symbol* s) {
  if (!s || !Symbols.elms()) return;
  Bool held = HoldDepth > 0;
  if (!held) Symbols.lock();
  if (s->_cached) {
    Int& refs = ElmOf(s).refs;
    if (refs >= 0) refs++;
  }
  if (!held) Symbols.unlock();
}

void DecRef(Symbol* s) {
  if (!s || !Symbols.elms()) return;
  Bool held = HoldDepth > 0;
  if (!held) Symbols.lock();
  if (s->_cached) {
    Int& refs = ElmOf(s).refs;
    if (refs > 1) refs--;
    else if (refs == 1) Symbols.decRef(s); // the last one: the cache destroys it
    // Permanent symbols (keywords, -1) and those already at 0 stay as they are.
  }
  if (!held) Symbols.unlock();
}
} // namespace MV
