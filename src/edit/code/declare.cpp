#include "edit/code/declarations.h"

#include <cstring>

#include "edit/code/source.h"
#include "edit/code/symbol_index.h"
#include "edit/code/symbol_names.h"

namespace MV {
CodeSource* TokenSource(const Token* t) { return t && t->line ? static_cast<CodeSource*>(t->line->source) : null; }

namespace {
// The first declaration's set-up of s, just declared once more; made: the
// cache has just made it.
Symbol* SetUpDeclared(Symbol* s, Symbol* parent, SYMBOL_TYPE kind, Int declToken, CodeSource* source, Bool made) {
  if (s->declCount == 1) {
    // Most first declarations get a symbol the cache has just made, clear
    // already. One with a source may hold an upper-case flag read from a
    // stored record, which clear works out again from the name.
    if (!made && (s->source || !s->cleared())) s->clear();
    s->parent = parent;
    s->type = kind;
    s->varType = kind == SYMBOL_ENUM || kind == SYMBOL_ENUM_ELM ? VAR_ENUM : VAR_NONE;
    s->depth = parent ? Byte(parent->depth + 1) : 0;
    s->declToken = declToken;
    s->source = source;
    UInt f = s->flags & SYMF_UPPER_CASE;
    if (kind == SYMBOL_ENUM || kind == SYMBOL_TYPEDEF || kind == SYMBOL_CLASS || kind == SYMBOL_TYPENAME) f |= SYMF_TYPE;
    if (kind == SYMBOL_ENUM) f |= SYMF_SPACE_AFTER;
    if (kind == SYMBOL_FUNC || kind == SYMBOL_SPACE || kind == SYMBOL_LABEL) f |= SYMF_HIDDEN;
    if (kind == SYMBOL_FUNC_LIST) f |= SYMF_TRANSPARENT;
    s->flags = f;
  }
  return s;
}
} // namespace

Symbol* DeclareSymbol(Memc<SymbolDeclPtr>& declared, const Str& key, Symbol* parent, SYMBOL_TYPE kind, Int declToken,
                      CodeSource* source, U64 hash) {
  Symbol* s = hash ? declared.New().declare(key, hash) : declared.New().declare(key);
  if (!s) {
    declared.removeLast();
    return null;
  }
  return SetUpDeclared(s, parent, kind, declToken, source, false);
}

Symbol* DeclareSymbol(Memc<SymbolDeclPtr>& declared, Symbol* counted, Symbol* parent, SYMBOL_TYPE kind, Int declToken,
                      CodeSource* source, Bool made) {
  if (!counted) return null;
  return SetUpDeclared(declared.New().declareCounted(counted), parent, kind, declToken, source, made);
}

Str DeclName(Symbol* parent, const Token& nameToken, Str& scratch, UInt& flags, Bool mergeNamespaces, U64* hash) {
  Str key;
  if (parent) key = parent->key + u'\\';
  if (nameToken.text == '{' || nameToken.type == TOKEN_KEYWORD) {
    key += NamelessName(parent);
    flags |= SYMF_NAMELESS | SYMF_TRANSPARENT | SYMF_HIDDEN;
  } else {
    nameToken.text.copyTo(scratch);
    key += scratch;
  }
  U64       h = SymbolKeyHash(key(), key.length());
  SymbolPtr s;
  s.find(key, h);
  if (s && s->declCount && (!mergeNamespaces || s->type != SYMBOL_NAMESPACE)) {
    flags |= SYMF_HIDDEN;
    key = UniqueName(key);
    h = SymbolKeyHash(key(), key.length());
  }
  if (hash) *hash = h;
  return key;
}

Symbol* MemberSymbol(Symbol* parent, const Str& name, Bool& made) {
  // Joined on the stack when short (the cache keeps its own copy of a new
  // key), looked up once, and made without a second look-up when absent.
  constexpr Int ROOM = 128;
  Char          joined[ROOM];
  const Int     head = parent ? parent->key.length() + 1 : 0, length = head + name.length();
  if (length < ROOM) {
    if (parent) {
      if (head > 1) std::memcpy(joined, parent->key(), size_t(head - 1) * sizeof(Char));
      joined[head - 1] = u'\\';
    }
    if (name.is()) std::memcpy(joined + head, name(), size_t(name.length()) * sizeof(Char));
    joined[length] = 0;
    U64 h = SymbolKeyHash(joined, length);
    Symbol* s = FindIndexed(joined, length, h);
    made = !s;
    if (!s) return RequireCounted(joined, length, h);
    if (!s->fwdCount) return s;
    DecRef(s);
  }
  // A forward-declared name (or a long one): its key made as a string.
  Str key = parent ? Str(parent->key, 1 + name.length()) : name;
  if (parent) {
    key += u'\\';
    key += name;
  }
  U64       h = SymbolKeyHash(key(), key.length());
  SymbolPtr s;
  s.find(key, h);
  if (s && s->fwdCount) {
    key = UniqueName(key);
    h = SymbolKeyHash(key(), key.length());
  }
  s.clear();
  Symbol* found = FindIndexed(key(), key.length(), h);
  made = !found;
  return found ? found : RequireCounted(key(), key.length(), h);
}
} // namespace MV
