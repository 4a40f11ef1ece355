#include "edit/code/symbol_names.h"

#include "base/text_number.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_index.h"
#include "math/random.h"

namespace MV {
Str SymbolNameToKey(const Str& name) { return Replace(Replace(name, u'.', u'\\'), u'/', u'`'); }
Str SymbolKeyToName(const Str& key) { return Replace(Replace(key, u'\\', u'.'), u'`', u'/'); }

Str SymbolKeyParent(const Str& name) {
  Str key = SymbolNameToKey(name);
  Int cut = 0;
  for (Int i = key.length() - 1; i >= 0; i--)
    if (key[i] == u'\\') {
      cut = i;
      break;
    }
  key.clip(cut);
  return SymbolKeyToName(key);
}

namespace {
Randomizer IdRandom(0, 0, 0);
Bool       IdRandomSeeded = false;

Bool KeyDeclared(const Str& key, U64 hash) {
  SymbolPtr s;
  s.find(key, hash);
  return s && s->declared();
}

// prefix + RandomId + suffix, drawn until no declared symbol has that key;
// hash, when given, receives its SymbolKeyHash.
Str FreeKey(const Str& prefix, CChar8* suffix = "", U64* hash = null) {
  for (;;) {
    Char id[256];
    CChar* hex = TextHex(U64(SymbolRandom()()), id, 8); // as RandomId, without its own string
    Str    key(prefix, 16);
    key += hex;
    key += suffix;
    U64 h = SymbolKeyHash(key(), key.length());
    if (!KeyDeclared(key, h)) {
      if (hash) *hash = h;
      return key;
    }
  }
}
} // namespace

Randomizer& SymbolRandom() {
  if (!IdRandomSeeded) {
    IdRandom.randomize();
    IdRandomSeeded = true;
  }
  return IdRandom;
}

void SeedSymbolRandom(UInt a, UInt b, UInt c) {
  IdRandom = Randomizer(a, b, c);
  IdRandomSeeded = true;
}

Str RandomId() { return TextHex(SymbolRandom()(), 8); }

Str NamelessName(Symbol* parent) {
  if (!parent) return FreeKey(u"Nameless ");
  Str name = Str(u"Nameless ") + Int(parent->namelessCounter);
  parent->namelessCounter++;
  return name;
}

Str UniqueName(const Str& name) { return FreeKey(Str(u"Unique ") + name + u' '); }

Str NewOverloadKey(const Symbol& list, U64* hash) { return FreeKey(list.key + u'\\', "", hash); }

void NumberNamelessSymbols(Bool (*include)(const Symbol& s)) {
  UInt n = 0;
  Symbols.lock();
  for (Int i = Symbols.elms() - 1; i >= 0; i--) {
    Symbol& s = Symbols.lockedData(i);
    if ((s.flags & SYMF_NAMELESS) && s.declared() && s.isGlobal() && (!include || include(s))) s.namelessId = n++;
  }
  Symbols.unlock();
}
} // namespace MV
