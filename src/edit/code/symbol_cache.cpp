#include "edit/code/symbol.h"

namespace MV {
namespace {
Bool LoadSymbol(Symbol& s, const Str& key) { return s.setName(key); }
} // namespace

// Full names are keys, not file names; a lookup that creates never fails.
Cache<Symbol> Symbols(256, LoadSymbol);
[[maybe_unused]] static const Bool SymbolsReady = [] {
  Symbols.caseSensitive(true);
  Symbols.plainNames(true);
  Symbols.mode(CACHE_NULL);
  return true;
}();
} // namespace MV
