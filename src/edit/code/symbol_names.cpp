/*
 * Converts symbol names between dotted and key form and draws fresh names for symbols that need
 * one. The random names share one generator, seeded on first use, and FreeKey redraws the digits
 * while a declared symbol has the resulting key. Nothing is reserved by a draw: a key counts as
 * taken only once its symbol is declared.
 */
#include "edit/code/symbol_names.h"

#include "base/str_ops.h"
#include "base/text_number.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_index.h"
#include "math/random.h"

namespace MV {
Str SymbolNameToKey(const Str& name) { return Replace(Replace(name, u'.', u'\\'), u'/', u'`'); }
Str SymbolKeyToName(const Str& key) { return Replace(Replace(key, u'\\', u'.'), u'`', u'/'); }

// Cuts at the last separator: "A.B.C" becomes A\B\C, is clipped to 3 units and gives "A.B". A name
// without a dot gives an empty string.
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

// key (the head it is given) + RandomId, drawn until no declared symbol has
// that key; hash, when given, receives its SymbolKeyHash. The head is copied
// and hashed once, and each draw writes its digits in place; the head's
// block becomes the key.
Str FreeKey(Str&& key, U64* hash = null) {
  static const char DIGITS[] = "0123456789ABCDEF";
  Int             head = key.length();
  SymbolKeyHasher hashed;
  hashed.add(key(), head);
  for (;;) {
    UInt bits = SymbolRandom()();
    Char id[9];
    for (Int i = 7; i >= 0; i--, bits >>= 4) id[i] = Char(DIGITS[bits & 15]); // as RandomId
    id[8] = 0;
    key.clip(head);
    _StrOps::Append(key, id, 8);
    // Continues from a copy of the head's state, so hashed stays reusable for the next draw. The
    // key ends in a digit, never in a separator, as SymbolKeyHasher requires.
    U64 h = SymbolKeyHasher(hashed).add(id, 8).hash();
    if (!DeclaredIndexed(key(), key.length(), h)) {
      if (hash) *hash = h;
      return static_cast<Str&&>(key);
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
  // Keeps SymbolRandom from randomizing over the given seeds on its next call.
  IdRandomSeeded = true;
}

Str RandomId() { return TextHex(SymbolRandom()(), 8); }

Str NamelessName(Symbol* parent) {
  if (!parent) return FreeKey(Str(Str(u"Nameless "), 8));
  // Unique through the counter alone; no look-up is made here.
  Str name = Str(u"Nameless ") + Int(parent->namelessCounter);
  parent->namelessCounter++;
  return name;
}

Str UniqueName(const Str& name) {
  Str key(Str(u"Unique "), name.length() + 1 + 8);
  key += name;
  key += u' ';
  return FreeKey(static_cast<Str&&>(key));
}

Str NewOverloadKey(const Symbol& list, U64* hash) {
  Str key(list.key, 1 + 8);
  key += u'\\';
  return FreeKey(static_cast<Str&&>(key), hash);
}

void NumberNamelessSymbols(Bool (*include)(const Symbol& s)) {
  UInt n = 0;
  // Held for the whole walk, since elements are reached by index and must not shift meanwhile.
  Symbols.lock();
  for (Int i = Symbols.elms() - 1; i >= 0; i--) {
    Symbol& s = Symbols.lockedData(i);
    if ((s.flags & SYMF_NAMELESS) && s.declared() && s.isGlobal() && (!include || include(s))) s.namelessId = n++;
  }
  Symbols.unlock();
}
} // namespace MV
