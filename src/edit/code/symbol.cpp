#include "edit/code/symbol.h"

#include "base/char.h"
#include "base/str_ops.h"
#include "base/text_compare.h"
#include "edit/code/class_layout.h"
#include "edit/code/symbol_index.h"

namespace MV {
// The fields' own initial values are what clear gives (the flags stay 0
// until setName); the cache makes a symbol for every new key.
Symbol::Symbol() { InvalidateLayouts(); }

Symbol::~Symbol() {
  UnindexSymbol(*this);
  InvalidateLayouts();
  // The parent sits at the front of the record, yet goes as it always went:
  // after the layout, before the lists (the order in which symbols are
  // freed decides the cache's order).
  _layout.reset();
  parent.clear();
}

namespace {
// No lower-case letter (an empty name counts). ASCII, which names mostly
// are, is told without the case table: every symbol clear asks.
Bool UpperCase(const Str& name) {
  CChar* t = name();
  for (Int i = 0, n = name.length(); i < n; i++) {
    Char c = t[i];
    if (c < 128 ? c >= u'a' && c <= u'z' : CaseUp(c) != c) return false;
  }
  return true;
}
} // namespace

Symbol& Symbol::clear() {
  // The flag describes the name, which stays: a cleared MAX_SIZE is still
  // upper case when it is declared again.
  FlagSet(flags, SYMF_UPPER_CASE, UpperCase(name));
  varType = VAR_NONE;
  access = 2;
  funcPtrLevels = 0;
  pack = DefaultPack;
  namelessCounter = 0;
  namelessId = 0;
  funcs.clear();
  templateParams.clear();
  params.clear();
  initMembers.clear();
  dependencies.clear();
  members.clear();
  bases.clear();
  value.clear(true);
  parent.clear();
  frameOffset = -1;
  typeStart = nameStart = initStart = 0;
  typeEnd = nameEnd = initEnd = -1;
  InvalidateLayouts();
  return *this;
}

Bool Symbol::cleared() const {
  const QualifiedType& v = value;
  return varType == VAR_NONE && access == 2 && !funcPtrLevels && pack == DefaultPack && !namelessCounter &&
         !namelessId && !funcs.elms() && !templateParams.elms() && !params.elms() && !initMembers.elms() &&
         !dependencies.elms() && !members.elms() && !bases.elms() && !v.base && !v.constBits && !v.ptrs &&
         v.tmplIndex == TMPL_INDEX_NONE && !v.flags && !v.dims.elms() && !v.templateArgs.elms() && !v.boundParam &&
         !parent && frameOffset == -1 && !typeStart && !nameStart && !initStart && typeEnd == -1 && nameEnd == -1 &&
         initEnd == -1;
}

namespace {
// Where a key's last part starts: after its last separator.
Int NameStart(const Str& key) {
  CChar* t = key(); // read in place: the loop stays inside the text
  for (Int i = key.length() - 1; i >= 0; i--)
    if (t[i] == u'\\' || t[i] == u'/') return i + 1;
  return 0;
}
} // namespace

Bool Symbol::setName(const Str& fullKey) {
  key = fullKey;
  name = key() + NameStart(key);
  FlagSet(flags, SYMF_UPPER_CASE, UpperCase(name));
  return true;
}

void Symbol::viewName(const Str& storedKey) {
  Int length = storedKey.length(), start = NameStart(storedKey);
  _StrOps::Borrow(key, storedKey(), length);
  _StrOps::Borrow(name, storedKey() + start, length - start); // the key's tail ends where it does
  FlagSet(flags, SYMF_UPPER_CASE, UpperCase(name));
}

Bool Symbol::nameIs(CChar8* text) const { return Equal(name(), text, true); }
} // namespace MV
