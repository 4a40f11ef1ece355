/*
 * Resolves a possibly qualified name in a token list to a symbol. ParseType goes component by
 * component: the first name is looked up from the given space, each later one inside the component
 * before it, and a keyword other than super ends the name. KeywordRun folds several type keywords
 * into one basic type. ParseTemplateArgs calls ParseType again for each argument, with
 * SkipExpression for what is not a type, so one recursion guard goes through all nested calls.
 * Symbols found are kept in the tokens, where later calls meet them again.
 */
#include "edit/code/type_parser.h"

#include "edit/code/keywords.h"
#include "edit/code/line.h"
#include "edit/code/source.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_index.h"
#include "edit/code/token_scan.h"

namespace MV {
Bool CppToken(const Token* t) { return t && t->line && t->line->cpp(); }

Memc<Symbol*>& UsingSpaces() {
  // Built at the first call. Callers get the list itself, so a change to it holds for every later
  // look-up in ParseType.
  static Memc<Symbol*> spaces;
  return spaces;
}

Symbol* ResolveKeywordToken(Token& token, Str& scratch) {
  // A symbol already set wins; the token is resolved anew only once that is cleared, as
  // Token::clearParse does.
  if (token.symbol) return token.symbol;
  if (CppToken(&token) && token.text == "char") return token.symbol = VarTypeSymbol(VAR_CHAR8);
  if (CppToken(&token) && token.text == "long") return token.symbol = VarTypeSymbol(VAR_INT);
  // The keyword the tokenizer found, while the text still spells it.
  if (Symbol* k = TokenKeywordSymbol(token.keyword); k && token.text == k->name) return token.symbol = k;
  // The index reads the token's own text; a text holding a zero unit (which
  // the copy would leave out) goes through the copy.
  const Char* t = token.text.data();
  Int         n = token.text.length(), i = 0;
  while (i < n && t[i]) i++;
  if (i == n) return token.symbol.adopt(FindIndexed(null, 0, t, n));
  token.text.copyTo(scratch);
  return token.symbol.find(scratch);
}

namespace {
Bool IsTypeKeyword(const Symbol* s) { return s && s->type == SYMBOL_KEYWORD && (s->flags & SYMF_TYPE); }
Bool IsSpaceSymbol(const Symbol* s) { return s && (s->type == SYMBOL_NAMESPACE || s->type == SYMBOL_CLASS); }

// A run of type keywords from i: the basic type they make together, with
// index past the run.
Symbol* KeywordRun(const Memc<Token*>& tokens, Int& i, Str& scratch, Symbol* first) {
  // last moves only on type keywords, while specifiers between them are merely crossed: "unsigned
  // const char" is taken whole, but in "unsigned const x" the run ends at unsigned and const is
  // left to the caller.
  Int last = i;
  for (Int j = i + 1; j < tokens.elms() && tokens[j]->type == TOKEN_KEYWORD; j++)
    if (IsTypeKeyword(ResolveKeywordToken(*tokens[j], scratch))) last = j;
    else if (!(tokens[j]->symbol && (tokens[j]->symbol->flags & SYMF_SPECIFIER))) break;
  Int start = i;
  i = last + 1;
  if (last == start) return first;
  Bool is_unsigned = false, is_signed = false, is_char = false, is_long = false, i8 = false, i16 = false, i32 = false,
       i64 = false;
  for (Int j = start; j <= last; j++) {
    const Token& t = *tokens[j];
    Bool         cpp = CppToken(&t);
    if (t.text == "unsigned") is_unsigned = true;
    else if (t.text == "signed") is_signed = true;
    else if (t.text == "char") is_char |= cpp;
    else if (t.text == "long") is_long |= cpp;
    else if (t.text == "__int8") i8 = true;
    else if (t.text == "__int16") i16 = true;
    else if (t.text == "__int32") i32 = true;
    else if (t.text == "__int64") i64 = true;
  }
  // In C++ text "unsigned char" gives byte; "unsigned __int16" gives ushort in either language. A
  // run with none of the size words tested here keeps its first keyword's symbol.
  if (is_char) return VarTypeSymbol(is_unsigned ? VAR_BYTE : is_signed ? VAR_SBYTE : VAR_CHAR8);
  if (is_long) return VarTypeSymbol(is_unsigned ? VAR_UINT : VAR_INT);
  if (i8) return VarTypeSymbol(is_unsigned ? VAR_BYTE : VAR_SBYTE);
  if (i16) return VarTypeSymbol(is_unsigned ? VAR_USHORT : VAR_SHORT);
  if (i32) return VarTypeSymbol(is_unsigned ? VAR_UINT : VAR_INT);
  if (i64) return VarTypeSymbol(is_unsigned ? VAR_ULONG : VAR_LONG);
  return first;
}

// The argument list at index (a '<'): false when it ends in anything but
// ',' or '>'. Out of line: most names have none, and its body inlined would
// spread the type parser's common path over more cache lines.
[[gnu::noinline]] Bool ParseTemplateArgs(const Memc<Token*>& tokens, Int& i, Str& scratch, Symbol* space, Symbol* component,
                       Memc<QualifiedType>& args, RecursionGuard& guard) {
  // The '<' is rewritten before the list is read, the '>' only when the list has ended in it.
  tokens[i]->setTemplateOpen();
  tokens[i]->parent = space;
  i++;
  // n counts positions, including arguments that add no entry to args, so each type is still bound
  // to the parameter at its own place.
  for (Int n = 0;; n++) {
    Byte base_const = 0;
    while (TokenIs(tokens, i, "const") || TokenIs(tokens, i, "volatile")) {
      if (TokenIs(tokens, i, "const")) base_const = 1;
      tokens[i++]->parent = space;
    }
    Int                 start = i;
    Memc<QualifiedType> nested;
    Symbol*             s = ParseType(tokens, i, scratch, space, nested, null, null, true, guard);
    if (guard.exceeded) return false;
    if (s) {
      QualifiedType& a = args.New();
      a.setBase(s);
      a.constBits = base_const;
      if (component && n < component->templateParams.elms()) a.boundParam = component->templateParams[n];
      a.templateArgs = nested;
      for (;;) {
        Token* t = TokenAt(tokens, i);
        if (!t || t->text == ',' || IsCloseAngle(tokens, i)) break;
        // Bit 0 of constBits is the base type's const, bit k a const after the k-th '*'. "const
        // int* const" starts with 1, counts one pointer, then adds 1 << 1, giving 3.
        if (t->text == '*') a.ptrs++;
        else if (t->text == '&') a.flags |= QTF_REFERENCE;
        else if (t->text == "const") a.constBits |= Byte(UInt(a.ptrs) < 8 ? 1 << a.ptrs : 0); // ptrs wraps past 127
        else {
          // Whatever else follows the type is passed over as an expression; the entry keeps what
          // was read so far.
          SkipExpression(tokens, i, scratch, space, true, guard);
          break;
        }
        t->parent = space;
        i++;
      }
    } else if (i > start) {
      return false; // a name whose own argument list is broken
    } else {
      // Takes numbers and names that did not resolve. For an empty list it stops at once on the
      // '>', and the list succeeds without entries.
      SkipExpression(tokens, i, scratch, space, true, guard);
    }
    if (TokenIs(tokens, i, ',')) {
      tokens[i++]->parent = space;
      continue;
    }
    if (IsCloseAngle(tokens, i)) {
      tokens[i]->setTemplateClose();
      tokens[i++]->parent = space;
      return true;
    }
    return false;
  }
}
} // namespace

Symbol* ParseType(const Memc<Token*>& tokens, Int& i, Str& scratch, Symbol* space, Memc<QualifiedType>& templateArgs,
                  Symbol** lastComponent, Int* lastNameIndex, Bool allowSuper, RecursionGuard& guard) {
  // The outputs are emptied before the first return, so a caller never reads values from an
  // earlier call.
  templateArgs.clear();
  if (lastComponent) *lastComponent = null;
  if (lastNameIndex) *lastNameIndex = -1;
  RecursionStep step(guard);
  if (!step.ok() || !TokenAt(tokens, i)) return null;

  Bool outer = false;
  if (IsScopeToken(tokens, i)) {
    if (IsWordToken(TokenAt(tokens, i - 1))) return null; // a member access
    outer = true;
    tokens[i++]->parent = space;
  } else if (IsWordToken(tokens[i]) && IsScopeToken(tokens, i - 1)) {
    // A word after a scope operator belongs to a name begun further left and cannot be resolved
    // alone.
    return null;
  }

  Symbol* cur = null;        // the component read last
  Symbol* prev = null;       // the one before it
  Bool    first = true;      // no component read yet
  Bool    search_self = true;
  for (;;) {
    Token* t = TokenAt(tokens, i);
    if (!t) return null;
    Symbol* s = null;
    if (t->type == TOKEN_OPERATOR) {
      // Only a destructor's name: '~' and the class's own name.
      Token* n = TokenAt(tokens, i + 1);
      if (!(t->text == '~') || !n || n->type != TOKEN_NAME) return null;
      // Without a component before it the '~' needs the class around space; in "A::~A" it needs A.
      // The name must match that class.
      Symbol* cls = first ? (space ? space->nearestClass() : null) : cur;
      if (!cls || cls->type != SYMBOL_CLASS || !(n->text == cls->name)) return null;
      t->parent = n->parent = space;
      n->symbol = cls;
      if (lastNameIndex) *lastNameIndex = i + 1;
      i += 2;
      if (lastComponent) *lastComponent = prev;
      return cls;
    } else if (t->type == TOKEN_KEYWORD) {
      s = ResolveKeywordToken(*t, scratch);
      t->parent = space;
      if (allowSuper && (t->text == "super" || t->text == "__super")) {
        // A leading super is the current space, or the nearest class after a leading scope
        // operator; further on it stands for the component before it.
        s = first ? (outer ? (space ? space->nearestClass() : null) : space) : cur;
        if (!s) return null;
        // Holds for the name directly after super only; the next ordinary component sets it back
        // to true.
        search_self = false;
        prev = cur;
        cur = s;
        first = false;
        if (lastNameIndex) *lastNameIndex = i;
        i++;
        if (IsScopeToken(tokens, i) && IsWordToken(TokenAt(tokens, i + 1))) {
          tokens[i++]->parent = space;
          continue;
        }
        if (lastComponent) *lastComponent = prev;
        return cur;
      }
      if (lastNameIndex) *lastNameIndex = i;
      if (IsTypeKeyword(s)) s = KeywordRun(tokens, i, scratch, s);
      else i++;
      // cur has not been advanced yet, so it still is the component before the keyword.
      if (lastComponent) *lastComponent = cur;
      return s;
    } else if (t->type == TOKEN_NAME) {
      t->parent = space;
      // A first name is compared with the space's own name, a later one with the previous
      // component's, before any look-up. Nameless spaces are left out.
      Symbol* own = first ? space : cur;
      if (t->symbol) s = t->symbol;
      else if (own && !(own->flags & SYMF_NAMELESS) && t->text == own->name) s = own;
      else {
        t->text.copyTo(scratch);
        // The look-up's reference becomes the token's (it held none).
        t->symbol = first ? (outer ? FindChild(scratch, null) : FindSymbol(scratch, space, UsingSpaces()))
                          : FindChild(scratch, cur, null, true, search_self);
        s = t->symbol;
      }
      // Returns before the index moves past the name, which lets callers tell an unresolved single
      // name by an unchanged index.
      if (!s) return null;
      if (lastNameIndex) *lastNameIndex = i;
      i++;
    } else {
      return null;
    }
    prev = cur;
    cur = s;
    first = false;
    search_self = true;
    // Only namespaces and classes can be followed by arguments or a further component. For a
    // variable a in "a.b" the result is a, with the index on the '.'.
    if (!IsSpaceSymbol(s)) break;
    if (IsOpenAngle(tokens, i)) {
      if (!ParseTemplateArgs(tokens, i, scratch, space, s, templateArgs, guard)) return null;
    }
    if (IsScopeToken(tokens, i) && (IsWordToken(TokenAt(tokens, i + 1)) || TokenIs(tokens, i + 1, '~'))) {
      // Arguments of an inner component are dropped; only the last one's reach the caller.
      templateArgs.clear();
      tokens[i++]->parent = space;
      continue;
    }
    break;
  }
  if (lastComponent) *lastComponent = prev;
  return cur;
}

Symbol* ParseType(const Memc<Token*>& tokens, Int& index, Str& scratch, Symbol* space, Memc<QualifiedType>& templateArgs,
                  Symbol** lastComponent, Int* lastNameIndex, Bool allowSuper) {
  // Counts depth from zero, so code already running inside a parse must use the overload that
  // takes the guard.
  RecursionGuard guard;
  return ParseType(tokens, index, scratch, space, templateArgs, lastComponent, lastNameIndex, allowSuper, guard);
}
} // namespace MV
