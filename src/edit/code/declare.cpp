#include "edit/code/declarations.h"

#include "edit/code/source.h"
#include "edit/code/symbol_index.h"
#include "edit/code/symbol_names.h"

namespace MV {
CodeSource* TokenSource(const Token* t) { return t && t->line ? static_cast<CodeSource*>(t->line->source) : null; }

Symbol* DeclareSymbol(Memc<SymbolDeclPtr>& declared, const Str& key, Symbol* parent, SYMBOL_TYPE kind, Int declToken,
                      CodeSource* source, U64 hash) {
  Symbol* s = hash ? declared.New().declare(key, hash) : declared.New().declare(key);
  if (!s) {
    declared.removeLast();
    return null;
  }
  if (s->declCount == 1) {
    // Most first declarations get a symbol the cache has just made, clear
    // already. One with a source may hold an upper-case flag read from a
    // stored record, which clear works out again from the name.
    if (s->source || !s->cleared()) s->clear();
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

Str MemberName(Symbol* parent, const Str& name, U64* hash) {
  // Joined in the one block made here: assigned from a temporary, the key
  // would get a copy of exactly the parent's length and grow again.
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
  if (hash) *hash = h;
  return key;
}
} // namespace MV
