// Reading one possibly qualified type or name from a source's token list:
// the routine every parser of the language model uses. Tokens it passes get
// the symbols their names resolve to, and the brackets of template argument
// lists are rewritten to "<T" and "T>" so that later passes know them.
#pragma once
#include "edit/code/recursion_guard.h"
#include "edit/code/symbol.h"
#include "edit/code/token.h"

namespace MV {
// --- token text tests; an index outside the list matches nothing ---
inline Token* TokenAt(const Memc<Token*>& tokens, Int i) { return UInt(i) < UInt(tokens.elms()) ? tokens[i] : null; }
inline Bool   TokenIs(const Memc<Token*>& tokens, Int i, Char8 c) {
  Token* t = TokenAt(tokens, i);
  return t && t->text == c;
}
// Exact text; most tokens differ in their first character, which is tried
// first. Always inlined, so that a literal's length is known where it is
// compared and rules most tokens out at once.
[[gnu::always_inline]] inline Bool TextIs(const BStr& b, CChar8* text) {
  return b[0] == Char(Byte(text[0])) && b == text;
}
[[gnu::always_inline]] inline Bool TokenIs(const Memc<Token*>& tokens, Int i, CChar8* text) {
  Token* t = TokenAt(tokens, i);
  return t && TextIs(t->text, text);
}
inline Bool TokenIs(const Memc<Token*>& tokens, Int i, CChar* text) {
  Token* t = TokenAt(tokens, i);
  return t && t->text == text;
}
inline Bool IsWordToken(const Token* t) { return t && (t->type == TOKEN_NAME || t->type == TOKEN_KEYWORD); }
inline Bool IsOpenAngle(const Memc<Token*>& tokens, Int i) { return TokenIs(tokens, i, '<') || TokenIs(tokens, i, TemplateOpenText); }
inline Bool IsCloseAngle(const Memc<Token*>& tokens, Int i) { return TokenIs(tokens, i, '>') || TokenIs(tokens, i, TemplateCloseText); }
// '.', '::' or '->'
inline Bool IsScopeToken(const Memc<Token*>& tokens, Int i) {
  Token* t = TokenAt(tokens, i);
  if (!t) return false;
  const BStr& x = t->text;
  if (x.length() == 1) return x[0] == u'.';
  return x.length() == 2 && ((x[0] == u':' && x[1] == u':') || (x[0] == u'-' && x[1] == u'>'));
}
// The token's line belongs to a C++ source.
Bool CppToken(const Token* t);

// The namespaces named by the project's using directives, searched after
// the spaces around a name.
Memc<Symbol*>& UsingSpaces();

// A keyword token's symbol, given to it when it has none: in C++ sources
// char is char8 and long is int; otherwise the symbol of its text.
Symbol* ResolveKeywordToken(Token& token, Str& scratch);

// One possibly qualified name at index (advanced past what was read), looked
// up from space; null when no type or name could be read. templateArgs gets
// the arguments of the last component, lastComponent the component before
// the last, lastNameIndex the index of the last name token. With allowSuper
// "super" and "__super" stand for the current class. Nested argument lists
// deeper than the guard's limit answer null.
Symbol* ParseType(const Memc<Token*>& tokens, Int& index, Str& scratch, Symbol* space,
                  Memc<QualifiedType>& templateArgs, Symbol** lastComponent, Int* lastNameIndex, Bool allowSuper,
                  RecursionGuard& guard);
Symbol* ParseType(const Memc<Token*>& tokens, Int& index, Str& scratch, Symbol* space,
                  Memc<QualifiedType>& templateArgs, Symbol** lastComponent = null, Int* lastNameIndex = null,
                  Bool allowSuper = true);
} // namespace MV
