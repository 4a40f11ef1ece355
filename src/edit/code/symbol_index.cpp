#include "edit/code/symbol_index.h"

#include <cstring>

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
  // The first n units of a stored key whose compared length is n. Equal
  // units decide most keys at once (a probe's candidate has the same hash);
  // the unit rules only where they differ.
  Bool equals(CChar* key) const {
    Int na = n < aLength ? n : aLength;
    if (na > 0 && std::memcmp(a, key, size_t(na) * sizeof(Char)))
      for (Int i = 0; i < na; i++)
        if (Unit(a[i]) != Unit(key[i])) return false;
    if (n > aLength) {
      if (Unit(key[aLength]) != u'\\') return false;
      Int nb = n - aLength - 1;
      if (nb > 0 && std::memcmp(b, key + aLength + 1, size_t(nb) * sizeof(Char)))
        for (Int i = 0; i < nb; i++)
          if (Unit(b[i]) != Unit(key[aLength + 1 + i])) return false;
    }
    return true;
  }
};

// Distance from a cache element's header to its data: the same for every
// element of the cache.
IntPtr ElmOffset = -1;

_Cache::Elm& ElmOf(Symbol* s) { return *reinterpret_cast<_Cache::Elm*>(reinterpret_cast<Byte*>(s) - ElmOffset); }
} // namespace

void IndexSymbol(Symbol& s) {
  if (ElmOffset < 0) // the cache holds at least s now
    ElmOffset = reinterpret_cast<Byte*>(&Symbols.lockedData(0)) - reinterpret_cast<Byte*>(&Symbols.lockedElm(0));
  s._cached = true;
}

void UnindexSymbol(Symbol& s) { s._cached = false; }

namespace {
thread_local Int HoldDepth = 0; // SymbolsHold scopes open on this thread

// The cache's lock for one call, unless a SymbolsHold has it already.
struct Locked {
  Bool held = HoldDepth > 0;
  Locked() { if (!held) Symbols.lock(); }
  ~Locked() { if (!held) Symbols.unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// The cache's own name set is the index: a key in parts is hashed and
// compared in place, under the cache's lock.
Symbol* Find(const Joined& k, U64 hash) {
  return static_cast<Symbol*>(Symbols.lockedFindHashed(hash, k.n, [&k](CChar* name) { return k.equals(name); }));
}

// Find with one more counted reference for the caller.
Symbol* FindCounted(const Joined& k, U64 hash) {
  Locked  lock;
  Symbol* s = Find(k, hash);
  if (s) {
    Int& refs = ElmOf(s).refs;
    if (refs >= 0) refs++;
  }
  return s;
}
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
  return key.n ? FindCounted(key, key.hash()) : null;
}

U64 SymbolKeyHash(CChar* key, Int length) { return _Cache::NameHash(key, length); }

Symbol* FindIndexed(CChar* key, Int length, U64 hash) {
  Joined k(key, length, null, 0);
  return k.n ? FindCounted(k, hash) : null;
}

Bool DeclaredIndexed(CChar* key, Int length, U64 hash) {
  Joined k(key, length, null, 0);
  if (!k.n) return false;
  Locked  lock;
  Symbol* s = Find(k, hash);
  return s && s->declared();
}

namespace {
// A count asked for outside any SymbolsHold: made inside one, so that the
// count itself always runs on the short path. Out of line, so that the
// short path saves no registers for it.
template <void (*Count)(Symbol*)> [[gnu::noinline]] void InHold(Symbol* s) {
  SymbolsHold hold;
  Count(s);
}

[[gnu::noinline]] void RetargetInHold(Symbol* gained, Symbol* lost) {
  SymbolsHold hold;
  Retarget(gained, lost);
}

// The counts' own steps, under the hold, for a symbol in the index.
void Gained(Int& refs) {
  if (refs >= 0) refs++;
}

void Lost(Symbol* s, Int& refs) {
  if (refs > 1) refs--;
  else if (refs == 1) Symbols.lockedDecRef(ElmOf(s)); // the last one: the cache destroys it
  // Permanent symbols (keywords, -1) and those already at 0 stay as they are.
}
} // namespace

// An emptied cache (also while it destroys its elements) holds no symbol.
// Parsing and compiling count under a SymbolsHold: there the lock is held.
void IncRef(Symbol* s) {
  if (!s || !Symbols.elms()) return;
  if (HoldDepth <= 0) return InHold<IncRef>(s);
  if (s->_cached) Gained(ElmOf(s).refs);
}

void DecRef(Symbol* s) {
  if (!s || !Symbols.elms()) return;
  if (HoldDepth <= 0) return InHold<DecRef>(s);
  if (s->_cached) Lost(s, ElmOf(s).refs);
}

void Retarget(Symbol* gained, Symbol* lost) {
  if (!Symbols.elms()) return;
  if (HoldDepth <= 0) return RetargetInHold(gained, lost);
  if (gained && gained->_cached) Gained(ElmOf(gained).refs);
  if (lost && lost->_cached) Lost(lost, ElmOf(lost).refs);
}
} // namespace MV
