// The symbol cache's fast paths:
// - look-ups that only find, in the cache's own hashed name set: FindChild
//   asks for many keys that are a space's key, '\' and a name, and these
//   answer without joining them. They follow the cache's key rules:
//   case-sensitive, '/' and '\' alike, one trailing separator ignored;
// - counted references that reach a cached symbol's element header directly
//   instead of searching the cache's address list.
// A symbol counts as cached (IndexSymbol) from its loading on and stops
// (UnindexSymbol) when it is destroyed, both under the cache's lock.
#pragma once
#include "base/types.h"

namespace MV {
struct Symbol;

void IndexSymbol(Symbol& s);
void UnindexSymbol(Symbol& s);

// The cached symbol of the key prefix + '\' + name (of name alone for a
// null prefix), with one more counted reference; null when absent.
Symbol* FindIndexed(CChar* prefix, Int prefixLength, CChar* name, Int nameLength);

// A whole key's hash, as both the index and the cache file it: a key looked
// up and then made (every new symbol) is hashed once and the hash passed on.
U64 SymbolKeyHash(CChar* key, Int length);
// FindIndexed of a whole key with its SymbolKeyHash.
Symbol* FindIndexed(CChar* key, Int length, U64 hash);
// Whether the cached symbol of a whole key (with its SymbolKeyHash) is
// declared; no reference is taken: drawing a free name asks this of every
// name it draws.
Bool DeclaredIndexed(CChar* key, Int length, U64 hash);

// SymbolKeyHash of a key given in pieces, for keys made of a fixed head and
// a part drawn again and again: the head is hashed once. Only for keys that
// do not end in a separator (which the hash would leave out).
struct SymbolKeyHasher {
  U64 state = 1469598103934665603ull;

  SymbolKeyHasher& add(CChar* t, Int n) {
    for (Int i = 0; i < n; i++) state = (state ^ (t[i] == u'/' ? u'\\' : t[i])) * 1099511628211ull;
    return *this;
  }
  U64 hash() const { return state | 1; }
};

// One counted reference more or less; null and symbols outside the cache
// are accepted (and not counted). At zero the cache destroys the symbol.
void IncRef(Symbol* s);
void DecRef(Symbol* s);
// IncRef(gained) and then DecRef(lost), the lock and the cache's state
// checked once for both: a reference re-pointed.
void Retarget(Symbol* gained, Symbol* lost);

// Holds the symbol cache's lock on this thread for a scope: parsing,
// compiling and tearing down a project take some hundred thousand symbol
// references, and inside the scope the look-ups and counted references
// above skip taking the lock again. Never held while a program runs, which
// may wait on other threads.
struct SymbolsHold {
  SymbolsHold();
  ~SymbolsHold();
  SymbolsHold(const SymbolsHold&) = delete;
  SymbolsHold& operator=(const SymbolsHold&) = delete;
};
} // namespace MV
