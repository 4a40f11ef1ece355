#include "edit/code/symbol.h"

#include "base/global_order.h"
#include "edit/code/symbol_index.h"

namespace MV {
namespace {
// Runs under the cache's lock, as does the destructor that takes it out.
// key is the element's stored name, which the cache neither changes nor
// frees before the symbol is destroyed.
Bool LoadSymbol(Symbol& s, const Str& key) {
  s.viewName(key);
  IndexSymbol(s);
  return true;
}
} // namespace

// Full names are keys, not file names; a lookup that creates never fails.
MV_GLOBAL_ORDER(GlobalOrder::SCRIPT_SYMBOLS) Cache<Symbol> Symbols(256, LoadSymbol);
[[maybe_unused]] static const Bool SymbolsReady = [] {
  Symbols.caseSensitive(true);
  Symbols.plainNames(true);
  Symbols.mode(CACHE_NULL);
  return true;
}();
} // namespace MV
