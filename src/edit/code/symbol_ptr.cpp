#include "edit/code/symbol_ptr.h"

#include <cstring>

#include "edit/code/class_layout.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_index.h"

namespace MV {
SymbolPtr::SymbolPtr(Symbol* s) : _s(s) { IncRef(s); }
SymbolPtr::SymbolPtr(const SymbolPtr& p) : _s(p._s) { IncRef(_s); }

SymbolPtr& SymbolPtr::operator=(SymbolPtr&& p) noexcept {
  if (this != &p) {
    Symbol* old = _s;
    _s = p._s;
    p._s = null;
    DecRef(old);
  }
  return *this;
}

void SymbolPtr::release() {
  // Taken out first: destroying the symbol may release references that
  // lead back here.
  Symbol* old = _s;
  _s = null;
  DecRef(old);
}

SymbolPtr& SymbolPtr::set(Symbol* s) {
  if (s != _s) {
    Symbol* old = _s;
    _s = s;
    Retarget(s, old);
  }
  return *this;
}

SymbolPtr& SymbolPtr::clear() {
  if (_s) release();
  return *this;
}

namespace {
// The symbol of a key, made when absent, with one counted reference for
// the caller; null for an empty key.
Symbol* Required(const Str& key) {
  // Most names asked for exist already: the index answers those.
  Symbol* s = FindIndexed(null, 0, key(), key.length());
  if (!s && key.is()) s = static_cast<Symbol*>(Symbols._Cache::require(key, null, true));
  return s;
}

Symbol* Required(const Str& key, U64 hash) {
  Symbol* s = FindIndexed(key(), key.length(), hash);
  if (!s) s = RequireCounted(key(), key.length(), hash);
  return s;
}
} // namespace

Symbol* RequireCounted(CChar* key, Int length, U64 hash) {
  return length > 0 ? static_cast<Symbol*>(Symbols.requireHashed(key, length, hash, true)) : null;
}

SymbolPtr& SymbolPtr::require(const Str& key) { return adopt(Required(key)); }

SymbolPtr& SymbolPtr::find(const Str& key) { return adopt(FindIndexed(null, 0, key(), key.length())); }

SymbolPtr& SymbolPtr::require(const Str& key, U64 hash) { return adopt(Required(key, hash)); }

SymbolPtr& SymbolPtr::find(const Str& key, U64 hash) { return adopt(FindIndexed(key(), key.length(), hash)); }

SymbolPtr& SymbolPtr::adopt(Symbol* s) {
  clear();
  _s = s;
  return *this;
}

namespace {
// The function list named by the path part of a function's key.
void LeaveFunctionList(Symbol& func) {
  Int cut = -1;
  for (Int i = func.key.length() - 1; i >= 0; i--)
    if (func.key[i] == u'\\' || func.key[i] == u'/') {
      cut = i;
      break;
    }
  if (cut <= 0) return;
  // An overload's parent is its list (keys hold no '/'): no key is made and
  // looked up for it. The parent reference keeps the list alive meanwhile.
  Symbol* parent = func.parent();
  if (parent && parent->key.length() == cut &&
      !std::memcmp(parent->key(), func.key(), size_t(cut) * sizeof(Char))) {
    for (Int i = parent->funcs.elms() - 1; i >= 0; i--)
      if (parent->funcs[i]() == &func) parent->funcs.remove(i, true);
    return;
  }
  Str path = func.key;
  path.clip(cut);
  SymbolPtr list;
  list.find(path);
  if (!list) return;
  for (Int i = list->funcs.elms() - 1; i >= 0; i--)
    if (list->funcs[i]() == &func) list->funcs.remove(i, true);
}

// One declaration (or forward declaration) more of s; null: nothing.
void Count(Symbol* s, Bool forward) {
  if (!s) return;
  UShort& count = forward ? s->fwdCount : s->declCount;
  if (count < 0xFFFF) count++;
  InvalidateLayouts();
}

void Uncount(Symbol* s, Bool forward) {
  if (forward) {
    if (s->fwdCount && !--s->fwdCount && !s->declCount) s->clear();
  } else if (s->declCount && !--s->declCount) {
    if (s->type == SYMBOL_FUNC) LeaveFunctionList(*s);
    s->clear();
  }
  InvalidateLayouts();
}
} // namespace

template <Bool Forward> _SymbolCountPtr<Forward>& _SymbolCountPtr<Forward>::declare(Symbol* s) {
  IncRef(s);
  return take(s);
}

// A key's symbol comes with the reference the declaration keeps: as
// declare(Symbol*) without a reference taken and one released.
template <Bool Forward> _SymbolCountPtr<Forward>& _SymbolCountPtr<Forward>::declare(const Str& key) {
  return take(Required(key));
}

template <Bool Forward> _SymbolCountPtr<Forward>& _SymbolCountPtr<Forward>::declare(const Str& key, U64 hash) {
  return take(Required(key, hash));
}

// Counted before the previous declaration goes: redeclaring the same symbol
// never lets its count reach zero, which would clear it.
template <Bool Forward> _SymbolCountPtr<Forward>& _SymbolCountPtr<Forward>::take(Symbol* s) {
  Count(s, Forward);
  clear();
  _s = s;
  return *this;
}

template <Bool Forward> _SymbolCountPtr<Forward>& _SymbolCountPtr<Forward>::clear() {
  if (Symbol* s = _s) {
    _s = null;
    Uncount(s, Forward);
    DecRef(s);
  }
  return *this;
}

template struct _SymbolCountPtr<false>;
template struct _SymbolCountPtr<true>;

SymbolPtr& Add(Memc<SymbolPtr>& list, Symbol* s) { return list.New().set(s); }

Bool Include(Memc<Symbol*>& list, Symbol* s) {
  for (Int i = 0; i < list.elms(); i++)
    if (list[i] == s) return false;
  list.New() = s;
  return true;
}
} // namespace MV
