// What follows a type: variables, typedef names, functions (prototypes and
// definitions), function pointers, constructors, destructors, operators,
// parameters and locals. Function names become function lists with one
// overload per declaration.
#include <deque>
#include <string>
#include <unordered_map>

#include "base/calc.h"
#include "edit/code/declarations.h"
#include "edit/code/keywords.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_index.h"
#include "edit/code/symbol_names.h"
#include "edit/code/token_scan.h"

namespace MV {
namespace {
// Namespaces are ruled out by kind, whatever their flags say; null is not a type.
Bool IsType(const Symbol* s) { return s && (s->flags & SYMF_TYPE) && s->type != SYMBOL_NAMESPACE; }
Bool IsClassKeyword(const Memc<Token*>& tokens, Int i) {
  return TokenIs(tokens, i, "struct") || TokenIs(tokens, i, "class") || TokenIs(tokens, i, "union") ||
         TokenIs(tokens, i, "enum");
}

// One declarator's qualifiers.
struct Declarator {
  // "int *(*p)[4]" gives ptrsOut 1, ptrsIn 1 and dims {4}. The const masks carry one bit per
  // pointer level, counted separately on each side.
  Int       ptrsOut = 0, ptrsIn = 0; // '*' outside and inside the parentheses
  UInt      constOut = 0, constIn = 0;
  Bool      refOut = false, refIn = false;
  // Parentheses opened before the name and not yet closed. Above zero, a '*', '&' or const counts
  // as inside; after the name it tells which ')' belong to the declarator.
  Int       paren = 0;
  Memc<Int> dims; // innermost first
};

// The index of the ')' closing the '(' at i; -1 when none.
Int MatchingParen(const Memc<Token*>& tokens, Int i) {
  // The token at i has to be the '('. A ';' or brace ends the search, so an unfinished list does
  // not pair with a parenthesis of a later statement.
  for (Int depth = 0; i < tokens.elms(); i++) {
    const Token& t = *tokens[i];
    if (t.text == '(') depth++;
    else if (t.text == ')' && !--depth) return i;
    else if (t.text == ';' || t.text == '{' || t.text == '}') return -1;
  }
  return -1;
}

// Every token of the body at i ('{') belongs to func; index past its '}'.
void TakeBody(const Memc<Token*>& tokens, Int& i, Symbol* func) {
  // When the closing brace is missing, the rest of the list goes to func and the index ends at its
  // size.
  for (Int depth = 0; i < tokens.elms(); i++) {
    Token& t = *tokens[i];
    t.parent = func;
    if (t.text == '{') depth++;
    else if (t.text == '}' && !--depth) {
      i++;
      return;
    }
  }
}

// The text of tokens from..to with each name of an initialized variable
// replaced by its initializer, so that the calculator can size arrays
// given by named constants (char name[NAME_LENGTH]); text when none. Out of
// line, as the array declarators that need it are few.
[[gnu::noinline]] Str ConstantsResolved(const Memc<Token*>& tokens, Int from, Int to, const Str& text) {
  Str  out;
  Bool replaced = false;
  for (Int k = from; k <= to; k++) {
    const Token& t = *tokens[k];
    Symbol*      s = t.symbol;
    if (out.is()) out += u' ';
    // An empty initializer has its end before its start and is not substituted.
    if (t.type == TOKEN_NAME && s && s->type == SYMBOL_VAR && (s->flags & SYMF_HAS_INIT) && s->initEnd >= s->initStart) {
      // Indexes into this list until the header pass maps them back.
      Str init;
      if (!(s->flags & SYMF_TOKENS_REMAPPED) && s->initEnd < tokens.elms())
        for (Int m = s->initStart; m <= s->initEnd; m++) (init.is() ? init += u' ' : init) += tokens[m]->text;
      else if (s->source)
        init = s->source->tokensText(s->initStart, s->initEnd);
      if (init.is()) {
        // The parentheses keep the precedence: with N initialized as 4 + 1, "N * 2" becomes "(4 +
        // 1) * 2", which is 10, where the bare text would give 6.
        out += u'(';
        out += init;
        out += u')';
        replaced = true;
        continue;
      }
    }
    out += t.text;
  }
  return replaced ? out : text;
}

Byte LowBits(UInt bits) { return Byte(bits & 0xFF); }
// Level 0 is the base type, level 1 the first pointer to it, and so on. Levels from 8 up give no
// bit.
UInt Bit(Int level) { return level >= 0 && level < 8 ? 1u << level : 0; }
// Const bits moved up to start at a level; only the eight levels kept stay
// (a shift of 32 or more levels would be undefined).
UInt BitsFrom(UInt bits, Int level) { return level >= 0 && level < 8 ? (bits << level) & 0xFF : 0; }

// The value type of a declaration's symbol from the type and the declarator.
void SetValue(Symbol& s, Symbol* type, const Memc<QualifiedType>& typeArgs, Bool baseConst, const Declarator& d) {
  QualifiedType& v = s.value;
  v.clear(true);
  v.setBase(type);
  if (typeArgs.elms()) v.templateArgs = typeArgs; // cleared above: assigning none would still resize
  // Bit 0 is the base type's const. "const int* const* p" sets it, adds Bit(1) for the const after
  // the first '*', and ends with ptrs 2 and constBits 3.
  UInt bits = baseConst ? 1 : 0;
  if (s.type == SYMBOL_FUNC || s.type == SYMBOL_FUNC_LIST) {
    // For a function the value describes what it returns. In "int *(*f)(int)" the outer '*' is
    // part of the return type, giving ptrs 1, and the inner one becomes funcPtrLevels 1.
    v.ptrs = I8(d.ptrsOut);
    bits |= d.constOut;
    if (d.refOut) v.flags |= QTF_REFERENCE;
    if (s.type == SYMBOL_FUNC) s.funcPtrLevels = Byte(d.ptrsIn);
  } else if (d.dims.elms()) {
    v.ptrs = I8(d.ptrsOut);
    bits |= d.constOut;
    Int n = d.dims.elms();
    // The inner pointers follow the dimensions as DIM_PTR entries. "int *(* const p)[4]" gives
    // ptrs 1 and dims {4, DIM_PTR}; the array is level 2, and constIn, which is 2, is moved up by
    // 2 to become 8, level 3.
    v.dims.setNum(n + d.ptrsIn);
    for (Int k = 0; k < n; k++) v.dims[k] = d.dims[k];
    for (Int k = 0; k < n; k++) bits |= Bit(d.ptrsOut + 1 + k); // arrays are never assigned whole
    for (Int k = 0; k < d.ptrsIn; k++) v.dims[n + k] = DIM_PTR;
    bits |= BitsFrom(d.constIn, d.ptrsOut + n);
    if (d.refOut) v.flags |= QTF_REFERENCE;
  } else {
    // With neither array nor function the parentheses change nothing, so both pointer counts add
    // up and the inner const bits start above the outer ones.
    v.ptrs = I8(d.ptrsOut + d.ptrsIn);
    bits |= d.constOut | BitsFrom(d.constIn, d.ptrsOut);
    if (d.refOut) v.flags |= QTF_REFERENCE;
  }
  v.constBits = LowBits(bits);
}

// The name after a qualifier chain starting at i (A::B::name): its index,
// with the class or namespace that qualifies it.
Int ReadQualifiers(const Memc<Token*>& tokens, Int i, Symbol* space, Str& scratch, Symbol*& qual) {
  // In "A::B::f(" with A at 0 the result is 4 and qual is B. A qualifier that does not resolve to
  // a class or namespace ends the chain, and its own index is returned with the qual found so far.
  qual = null;
  for (;;) {
    Token* t = TokenAt(tokens, i);
    if (!t || t->type != TOKEN_NAME) return i;
    Int next = i + 1;
    if (IsOpenAngle(tokens, next)) {
      // Template arguments are skipped to find the "::" behind them, as in "Vec<T>::size". If a
      // statement or body boundary comes before the closing angle, the name is taken without them.
      for (Int depth = 0; next < tokens.elms(); next++) {
        if (IsOpenAngle(tokens, next)) depth++;
        else if (IsCloseAngle(tokens, next) && !--depth) {
          next++;
          break;
        } else if (TokenIs(tokens, next, ';') || TokenIs(tokens, next, '{') || TokenIs(tokens, next, '}')) return i;
      }
    }
    if (!(TokenIs(tokens, next, "::") || TokenIs(tokens, next, '.')) ||
        !(IsWordToken(TokenAt(tokens, next + 1)) || TokenIs(tokens, next + 1, '~')))
      return i;
    t->text.copyTo(scratch);
    // The first name is looked up outwards from space and through the using directives; each later
    // one is searched for in the qualifier before it.
    SymbolPtr s = qual ? FindChild(scratch, qual) : FindSymbol(scratch, space, UsingSpaces());
    if (!s || !(s->type == SYMBOL_CLASS || s->type == SYMBOL_NAMESPACE)) return i;
    qual = s;
    t->symbol = static_cast<SymbolPtr&&>(s); // the look-up's reference, handed over
    i = next + 1;
  }
}
} // namespace

Str OperatorName(const Memc<Token*>& tokens, Int& i) {
  // The index moves only when an operator is recognized; every empty result leaves it where it
  // was.
  Token* t = TokenAt(tokens, i);
  if (!t) return Str();
  Str name = u"operator";
  if (t->text == '(' && TokenIs(tokens, i + 1, ')')) {
    i += 2;
    return name + u"()";
  }
  if (t->text == '[' && TokenIs(tokens, i + 1, ']')) {
    i += 2;
    return name + u"[]";
  }
  // The shift operators are matched here as two tokens, the first of which may be marked as a
  // template bracket. This has to precede the table, which would accept the first '<' alone and
  // leave the second unread.
  if ((t->text == '<' || t->isTemplateOpen()) && TokenIs(tokens, i + 1, '<')) {
    i += 2;
    return name + u"<<";
  }
  if ((t->text == '>' || t->isTemplateClose()) && TokenIs(tokens, i + 1, '>')) {
    i += 2;
    return name + u">>";
  }
  if (t->text == '/') {
    i++;
    // Division is kept under a back-quote, "operator`", and "/=" as "operator`=". Code that builds
    // these names for a look-up has to spell them the same way.
    return name + u'`';
  }
  if (t->text == "/=") {
    i++;
    return name + u"`=";
  }
  if (t->text == "new" || t->text == "delete") {
    i++;
    name += u' ';
    return name + t->text;
  }
  static CChar8* const ops[] = {"+",  "-",  "*",  "%",  "!",  "~",  "=",  "<",  ">",  "&",   "^",   "|",   "->",
                                "++", "--", "+=", "-=", "*=", "%=", "&=", "^=", "|=", "==",  "!=",  ">=",  "<=",
                                "===", "!!=", "<<=", ">>="};
  for (CChar8* op : ops)
    if (t->text == op) {
      i++;
      return name + op;
    }
  return Str();
}

namespace {
// List key -> the overload keys it had, in declaration order.
std::unordered_map<std::u16string, std::deque<std::u16string>> OfferedKeys;

// The fallback keeps a null pointer from reaching the string constructor when the Str is empty.
std::u16string Key16(const Str& s) { return std::u16string(s() ? s() : u"", size_t(s.length())); }

// The symbol of the list's next overload with one counted reference: the
// first offered key no symbol declares, else a new key. Each key's look-up
// serves its declaration: a found symbol is handed over, an absent one made.
Symbol* OverloadSymbol(const Symbol& list) {
  if (!OfferedKeys.empty()) {
    auto it = OfferedKeys.find(Key16(list.key));
    if (it != OfferedKeys.end())
      while (!it->second.empty()) {
        Str key = it->second.front().c_str();
        // A key is used up whether or not it can be taken. With K1 and K2 offered and K1 still
        // declared, the first call drops K1 and returns K2, and the next one draws a new key.
        it->second.pop_front();
        U64     h = SymbolKeyHash(key(), key.length());
        Symbol* s = FindIndexed(key(), key.length(), h);
        if (!s) return RequireCounted(key(), key.length(), h);
        if (!s->declared()) return s;
        // This symbol is declared already; the reference that came with the look-up is given back
        // before the next key is tried.
        DecRef(s);
      }
  }
  U64 hash = 0;
  Str key = NewOverloadKey(list, &hash);
  return RequireCounted(key(), key.length(), hash);
}
} // namespace

void OfferOverloadKeys(const Memc<SymbolPtr>& previous) {
  // Keys left from an earlier parse are dropped first. The order of previous matters: keys are
  // handed out from the front, so the nth overload of a list gets the nth key as long as none is
  // in use.
  OfferedKeys.clear();
  for (Int i = 0; i < previous.elms(); i++) {
    const Symbol* s = previous[i];
    // Function pointers are functions without a list as parent, so they are not offered.
    if (s && s->type == SYMBOL_FUNC && s->parent && s->parent->type == SYMBOL_FUNC_LIST)
      OfferedKeys[Key16(s->parent->key)].push_back(Key16(s->key));
  }
}

void ClearOverloadKeys() { OfferedKeys.clear(); }

Symbol* MakeFunction(Memc<SymbolDeclPtr>& declared, Symbol* s, Int declToken, const Memc<Token*>& tokens, Bool isPointer) {
  if (!s) return null;
  // Just a first declaration may still change its kind. A variable declared more than once stays
  // one and is returned unchanged, as is a function pointer, which gets no list.
  if (s->type == SYMBOL_VAR && s->declCount == 1) s->type = isPointer ? SYMBOL_FUNC : SYMBOL_FUNC_LIST;
  if (s->type != SYMBOL_FUNC_LIST) return s;
  s->flags |= SYMF_TRANSPARENT;
  Symbol* ov =
      DeclareSymbol(declared, OverloadSymbol(*s), s, SYMBOL_FUNC, declToken, TokenSource(TokenAt(tokens, declToken)));
  // The list itself comes back when no overload could be declared, so a caller that needs an
  // overload has to compare the two.
  if (!ov) return s;
  if (ov->declCount == 1) Add(s->funcs, ov);
  // The name token now refers to the overload instead of the list.
  if (Token* t = TokenAt(tokens, declToken)) t->symbol = ov;
  return ov;
}

Bool IsParamDeclStart(const Memc<Token*>& tokens, Int index, Str& scratch, Symbol*& type, Memc<QualifiedType>& args,
                      Symbol* space) {
  type = null;
  Token* t = TokenAt(tokens, index);
  if (!t) return false;
  if (t->type == TOKEN_KEYWORD) {
    Symbol* k = ResolveKeywordToken(*t, scratch);
    // A specifier such as const settles it without reading the type; type stays null then.
    if (k && (k->flags & SYMF_SPECIFIER)) return true;
  }
  Int i = index;
  type = ParseType(tokens, i, scratch, space, args, null, null, true);
  if (!IsType(type)) return false;
  if (!TokenIs(tokens, i, '(')) return true;
  // A type followed by '(' is either a call or a parenthesized declarator. "T(*)" and "T(&r)"
  // count as parameters; "T(x)" has no '*' or '&' and "T(*p + 1)" has more than a name before the
  // ')', so both are arguments.
  Int k = i + 1;
  while (TokenIs(tokens, k, '*') || TokenIs(tokens, k, '&')) k++;
  if (k == i + 1) return false;
  if (TokenIs(tokens, k, ')')) return true;
  return TokenAt(tokens, k) && tokens[k]->type == TOKEN_NAME && TokenIs(tokens, k + 1, ')');
}

void WalkParameterList(const Memc<Token*>& tokens, Int& i, Str& scratch, Symbol* space) {
  if (!TokenIs(tokens, i, '(')) return;
  tokens[i++]->parent = space;
  while (i < tokens.elms()) {
    Int at = i;
    // Resolves the names of one parameter and is expected to stop at the ',' or ')' behind it,
    // which the code below then takes.
    SkipExpression(tokens, i, scratch, space, false);
    if (TokenIs(tokens, i, ',')) {
      tokens[i++]->parent = space;
      continue;
    }
    if (TokenIs(tokens, i, ')')) tokens[i++]->parent = space;
    // At least one token is consumed even when the expression reader stops at once, so a caller
    // that loops cannot stall here.
    if (i <= at) i++;
    return;
  }
}

void DeclarationList(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens, Int& i, Int context, Str& scratch,
                     Symbol* space, RecursionGuard& guard) {
  // Parameter lists nest through ParseDeclarators, which calls back here; the guard limits that
  // depth. Past the limit the index is left where it stands.
  RecursionStep step(guard);
  if (!step.ok()) return;
  Memc<Int> none;
  while (i < tokens.elms()) {
    Token& t = *tokens[i];
    // The closing token is not consumed; it belongs to the caller.
    if (t.text == ')' || t.text == '{' || t.text == '}' || t.text == ';') return;
    if (t.text == ',') {
      t.parent = space;
      i++;
      continue;
    }
    Int                 start = i;
    Memc<QualifiedType> args;
    Symbol*             type = ParseType(tokens, i, scratch, space, args, null, null, true, guard);
    if (guard.exceeded) return;
    if (IsType(type)) {
      ParseDeclarators(type, declared, tokens, i, start, context, scratch, args, none, null, guard);
    } else if (type && type->type == SYMBOL_KEYWORD && (type->flags & SYMF_SPECIFIER)) {
      // a lone specifier: read with the type that follows
    } else {
      // Not a type after all: the same tokens are read again from start as an expression.
      i = start;
      SkipExpression(tokens, i, scratch, space, false, guard);
    }
    // Neither reader moved, so the token is stepped over by hand; without this the loop would not
    // end.
    if (i <= start) {
      tokens[start]->parent = space;
      i = start + 1;
    }
  }
}

void DeclSpecifiers::read(const Memc<Token*>& tokens, Int typeStart, Str& scratch) {
  isConst = false;
  flags = 0;
  start = ReadSpecifiers(tokens, typeStart - 1, isConst, flags, lists, scratch);
}

void ParseDeclarators(Symbol* type, Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens, Int& i, Int typeStart,
                      Int context, Str& scratch, const Memc<QualifiedType>& typeArgs, const Memc<Int>& templateListsIn,
                      Symbol* qualifier, RecursionGuard& guard, const DeclSpecifiers* specifiers) {
  // The type and its specifiers are read once, then the loop below handles one declarator per
  // round. The index ends at the first token not taken, and text that does not fit makes it return
  // there without a report.
  RecursionStep step(guard);
  if (!step.ok() || !TokenAt(tokens, typeStart)) return;
  // 1. the type and its space
  if (IsClassKeyword(tokens, typeStart - 1)) {
    // In "const struct X* p" the specifiers stand in front of "struct", so the walk back has to
    // start from the keyword instead of from X.
    typeStart--;
    specifiers = null; // they were read from the type, not from its keyword
  }
  // The space is taken from the token's parent, which therefore has to be set before this is
  // called.
  Symbol* space = tokens[typeStart]->parent;
  // 2. specifiers and template lists in front, typedef
  DeclSpecifiers own;
  if (!specifiers) {
    own.read(tokens, typeStart, scratch);
    specifiers = &own;
  }
  Bool             base_const = specifiers->isConst;
  UInt             spec = specifiers->flags;
  Int              decl_start = specifiers->start;
  const Memc<Int>& lists = specifiers->lists.elms() ? specifiers->lists : templateListsIn;
  Bool is_typedef = false;
  UInt extra = 0;
  if (TokenIs(tokens, decl_start - 1, "typedef")) {
    is_typedef = true;
    decl_start--;
  } else if (TokenIs(tokens, decl_start - 1, "typename") && TokenIs(tokens, decl_start - 2, "typedef")) {
    // "typedef typename T::X Y": both words are in front of the type.
    is_typedef = true;
    decl_start -= 2;
  }
  // The type was declared inside this very typedef if its own token comes after decl_start, as S
  // does in "typedef struct S { } T;". The typedef name is then marked as well.
  if (is_typedef && type && (type->type == SYMBOL_CLASS || type->type == SYMBOL_ENUM) &&
      (type->flags & SYMF_IN_TYPEDEF) && type->declToken > decl_start)
    extra |= SYMF_IN_TYPEDEF;
  // A class or enumeration may have been read with its body. The type's range is cut before the
  // base list or brace: with "struct" at 1, "S" at 2 and '{' at 3 it ends at 2.
  Int type_end = i - 1;
  for (Int k = typeStart; k < i; k++)
    if (TokenIs(tokens, k, ':') || TokenIs(tokens, k, '{')) {
      type_end = k - 1;
      break;
    }
  // 3. specifiers after the type
  while (TokenAt(tokens, i) && tokens[i]->type == TOKEN_KEYWORD) {
    Symbol* k = ResolveKeywordToken(*tokens[i], scratch);
    if (!k || !(k->flags & SYMF_SPECIFIER)) break;
    // Words behind the type, as in "int const x", add to the same flags and const as those in
    // front of it.
    ApplySpecifier(spec, *tokens[i], base_const);
    tokens[i++]->parent = space;
  }
  Int name_start = i;
  // 4. flags
  UInt flags = spec | extra;
  // Parameters and friends get no access flags; other declarations directly in a class take the
  // class's present access.
  if (context == DECL_PARAMS) flags |= SYMF_PARAM;
  else if (space && space->type == SYMBOL_CLASS && !(spec & SYMF_FRIEND)) flags |= AccessFlags(space->access);
  CodeSource* source = TokenSource(tokens[typeStart]);
  // Read in a function body (its statements, or a local function's
  // parameters): what is declared there stays there, whatever its name
  // says. A qualified name, "friend" or an operator would otherwise declare
  // it outside, where the body's next parse finds it already made.
  const Bool in_body = space && (space->insideFunc() || (context == DECL_BLOCK && space->type == SYMBOL_FUNC));

  for (;;) {
    Declarator d;
    Int        name_at = -1;
    Str        name;
    // While this points at scratch, nothing may write to scratch before MemberSymbol has read the
    // name.
    const Str* name_text = &name; // scratch for a plain name: no block of its own
    Symbol*    decl_space = space;
    Symbol*    qual = null;
    UInt       dflags = 0;
    Bool       is_operator = false;
    Symbol*    result = type;
    // 5. up to the name
    for (;;) {
      Token* t = TokenAt(tokens, i);
      if (!t) return;
      // Operator tokens not listed here are passed over on the way to the name; of these just '*',
      // '&' and "&&" leave a trace in the declarator.
      if (t->type == TOKEN_OPERATOR && !(t->text == '(' || t->text == ')' || t->text == ',' || t->text == '=' ||
                                         t->text == '[' || t->text == ';' || t->text == '{' || t->text == '}')) {
        t->parent = space;
        if (t->text == '*') (d.paren ? d.ptrsIn : d.ptrsOut)++;
        else if (t->text == '&' || t->text == "&&") (d.paren ? d.refIn : d.refOut) = true;
        i++;
        continue;
      }
      if (t->text == '(') {
        if (!d.paren && type) {
          // A '(' right after the class's own name means a constructor or destructor: the type
          // read is really the name. Inside the body it equals the space; outside, the caller
          // supplies it as qualifier.
          Symbol* cls = space && space->type == SYMBOL_CLASS && type == space ? space : null;
          if (!cls && qualifier && type == qualifier && (!space || space->type == SYMBOL_NAMESPACE)) cls = qualifier;
          Int close = cls ? MatchingParen(tokens, i) : -1;
          // A second '(' behind the closing one means a declarator such as "Vec (*make)(int)",
          // which returns the class instead of constructing it.
          if (cls && close >= 0 && !TokenIs(tokens, close + 1, '(')) {
            // The class name is at i - 1, so a destructor has its '~' at i - 2.
            if (TokenIs(tokens, i - 2, '~')) {
              name = Str(u"~") + cls->name;
              dflags |= SYMF_DTOR;
              result = VarTypeSymbol(VAR_VOID);
            } else {
              name = cls->name;
              dflags |= SYMF_CTOR;
            }
            decl_space = cls;
            name_at = i - 1;
            break;
          }
        }
        t->parent = space;
        d.paren++;
        i++;
        continue;
      }
      if (t->text == ')' || t->text == ',' || t->text == '=' || t->text == '[') {
        // Without a name there is nothing to declare, except for a parameter: "void f(int, int)"
        // has two, each given a made-up name of its own so that they do not collide.
        if (context != DECL_PARAMS) return;
        name = UniqueName(u"unused");
        dflags |= SYMF_HIDDEN;
        break;
      }
      if (t->text == ';') {
        t->parent = space;
        i++;
        return;
      }
      if (t->text == '{' || t->text == '}') return;
      if (t->type == TOKEN_KEYWORD) {
        t->parent = space;
        if (t->text == "const") {
          // The const applies to what has been read so far: in "int* const p" one '*' has been
          // counted, so Bit(1), the pointer, is set.
          if (d.paren) d.constIn |= Bit(d.ptrsIn);
          else d.constOut |= Bit(d.ptrsOut);
          i++;
          continue;
        }
        if (t->text == "operator") {
          Int k = i + 1;
          name = OperatorName(tokens, k);
          if (!name.is()) return;
          for (Int m = i; m < k; m++) tokens[m]->parent = space;
          name_at = i;
          is_operator = true;
          dflags |= SYMF_HIDDEN;
          i = k;
          break;
        }
        return;
      }
      if (t->type == TOKEN_NAME) {
        Int at = ReadQualifiers(tokens, i, space, scratch, qual);
        for (Int m = i; m < at; m++) tokens[m]->parent = space;
        i = at;
        if (in_body) qual = null;
        Token* n = TokenAt(tokens, i);
        if (!n) return;
        if (qual && n->text == '~' && TokenAt(tokens, i + 1) && qual->type == SYMBOL_CLASS && tokens[i + 1]->text == qual->name) {
          name = Str(u"~") + qual->name;
          dflags |= SYMF_DTOR;
          result = VarTypeSymbol(VAR_VOID);
          n->parent = space;
          // The name token is the one behind the '~': with '~' at 2, name_at is 3 and reading goes
          // on at 4.
          name_at = ++i;
          i++;
          break;
        }
        if (n->text == "operator") {
          Int k = i + 1;
          name = OperatorName(tokens, k);
          if (!name.is()) return;
          n->parent = space;
          name_at = i;
          is_operator = true;
          dflags |= SYMF_HIDDEN;
          i = k;
          break;
        }
        if (n->type != TOKEN_NAME) return;
        // "Vec::Vec(" defines a constructor when the name repeats its qualifying class.
        if (qual && qual->type == SYMBOL_CLASS && n->text == qual->name && TokenIs(tokens, i + 1, '(')) dflags |= SYMF_CTOR;
        n->text.copyTo(scratch);
        name_text = &scratch;
        n->parent = space;
        name_at = i++;
        break;
      }
      return; // a literal
    }
    // Where it is declared (in a body: its space).
    if (!in_body) {
      if (qual) decl_space = qual;
      else if (spec & SYMF_FRIEND) decl_space = space ? space->nearestNamespace() : null;
      // Operators that are not class members are declared at the outermost level, whichever
      // namespace they are written in.
      if (is_operator && (!decl_space || decl_space->type != SYMBOL_CLASS || (spec & SYMF_FRIEND))) decl_space = null;
    }
    // 6. the symbol
    Symbol* key_parent = decl_space ? decl_space->firstNonTransparent() : null;
    // A nameless parameter is declared at the token where its name would have stood.
    Int     decl_token = name_at >= 0 ? name_at : i;
    Bool    made = false;
    Symbol* named = MemberSymbol(key_parent, *name_text, made);
    Symbol* sym =
        DeclareSymbol(declared, named, decl_space, is_typedef ? SYMBOL_TYPEDEF : SYMBOL_VAR, decl_token, source, made);
    if (!sym) return;
    Bool first = sym->declCount == 1;
    // A nameless parameter's made-up name is never offered in completion lists.
    if (first) sym->flags |= dflags & (SYMF_CTOR | SYMF_DTOR | (context == DECL_PARAMS ? UInt(SYMF_HIDDEN) : 0u));
    if (Token* nt = TokenAt(tokens, name_at)) {
      nt->decl = true;
      nt->symbol = sym;
    }
    // sym is what the name stands for, target what the details belong to. They are equal for
    // variables, typedefs and function pointers. MakeFunction moves target to a new overload, so
    // "target == sym" below means that no overload has been made yet.
    Symbol* target = sym;
    // 7. a function template
    if (lists.elms()) {
      target = MakeFunction(declared, sym, decl_token, tokens, false);
      Bool inside = space && space->type == SYMBOL_CLASS;
      // Outside the class, the first lists belong to the enclosing class templates. For
      // "template<class T> template<class U> void A<T>::f(U u)" with one class level, list 0 is
      // read without declaring anything and list 1 gives the function its parameters.
      Int  enclosing = inside ? 0 : target->templateClassLevels();
      for (Int k = 0; k < lists.elms(); k++) {
        Int at = lists[k];
        ParseTemplateParams(declared, tokens, at, scratch, target, k >= enclosing && target->declCount == 1, guard);
      }
      // The type may be one of the template parameters, which can be found from target now that
      // they are declared.
      if (!result) {
        Int                 at = typeStart;
        Memc<QualifiedType> again;
        result = ParseType(tokens, at, scratch, target, again, null, null, true, guard);
        if (!IsType(result)) result = null;
      }
    }
    // 8. after the name
    Bool first_paren = true, has_init = false;
    Int  init_start = 0, init_end = -1;
    UInt fflags = 0;
    for (;;) {
      Token* t = TokenAt(tokens, i);
      if (!t) break;
      if (t->text == '(') {
        // The first group after the name holds parameters or constructor arguments; later ones are
        // skipped.
        if (!first_paren) {
          SkipParenGroup(i, tokens, space);
          continue;
        }
        first_paren = false;
        Symbol*             pt;
        Memc<QualifiedType> pa;
        // In a C++ class body parentheses after a member's name always make a
        // function: a member's initializer never uses them.
        Bool cpp_member = space && space->type == SYMBOL_CLASS && CppToken(t);
        // Empty parentheses, constructors, destructors and templates are taken as functions
        // without a test. For the rest the first token decides, and the type it finds is not used.
        if (target == sym && !(dflags & (SYMF_CTOR | SYMF_DTOR)) && !cpp_member && !TokenIs(tokens, i + 1, ')') &&
            !IsParamDeclStart(tokens, i + 1, scratch, pt, pa, space)) {
          // A constructor call: Vec v(1, 2);
          t->parent = space;
          // The range leaves out the parentheses: for "v(1, 2)" with '(' at 2 it is 3 to 5.
          init_start = ++i;
          SkipToCloser(i, tokens, space);
          init_end = i - 1;
          has_init = true;
          if (TokenIs(tokens, i, ')')) tokens[i++]->parent = space;
          continue;
        }
        // With a '*' or '&' inside the parentheses, as in "void (*cb)(int)", the symbol itself
        // becomes the function and no list is made.
        if (target == sym) target = MakeFunction(declared, sym, decl_token, tokens, d.ptrsIn > 0 || d.refIn);
        if (d.refIn) fflags |= SYMF_FUNC_REF;
        t->parent = space;
        i++;
        // A non-member operator lives at the outermost level, but its
        // parameters name their types as seen from where it is written
        // ("namespace MV { Vec operator+(const Vec& a, Flt s); }"): the
        // walk outwards from it passes that space while they are read.
        Symbol* top = target;
        while (top->parent) top = top->parent();
        // top is the outermost ancestor of target. If it were space itself, lending would make it
        // its own parent and the walk outwards would not end.
        const Bool lend = is_operator && !decl_space && space && top != space;
        if (lend) top->parent = space;
        DeclarationList(declared, tokens, i, DECL_PARAMS, scratch, target, guard);
        // Undone at once, with no return in between; otherwise the operator would stay attached to
        // the namespace.
        if (lend) top->parent = null;
        if (TokenIs(tokens, i, ')')) tokens[i++]->parent = space;
        if (TokenIs(tokens, i, "const")) {
          fflags |= SYMF_CONST_METHOD;
          tokens[i++]->parent = space;
        }
        if (TokenIs(tokens, i, "throw")) {
          tokens[i++]->parent = space;
          SkipParenGroup(i, tokens, space);
        }
        continue;
      }
      if (t->text == ':' && TokenAt(tokens, i + 1) && tokens[i + 1]->type == TOKEN_NAME) {
        // A constructor's initializer list.
        if (target == sym) target = MakeFunction(declared, sym, decl_token, tokens, false);
        // Each round starts on the ':' or on the ',' before the next member, takes the name and
        // then its group of parentheses or braces.
        for (;;) {
          tokens[i]->parent = target;
          tokens[i]->mark = true;
          i++;
          Int at = i;
          SkipQualifiedName(i, tokens, target);
          for (Int m = at; m < i; m++) tokens[m]->mark = true;
          // A '{' right after a member's name is its initializer, as in "a{1}". One with no name
          // in front is the function's body and is left for step 9.
          if (TokenIs(tokens, i, '(') || (TokenIs(tokens, i, '{') && i > at)) {
            Char8 open = TokenIs(tokens, i, '(') ? '(' : '{', close = open == '(' ? ')' : '}';
            for (Int depth = 0; i < tokens.elms(); i++) {
              Token& m = *tokens[i];
              m.parent = target;
              m.mark = true;
              if (m.text == open) depth++;
              else if (m.text == close && !--depth) {
                i++;
                break;
              }
            }
          }
          if (i <= at || !TokenIs(tokens, i, ',')) break;
        }
        continue;
      }
      if (t->text == ':') {
        // A bit-field width.
        for (; i < tokens.elms(); i++) {
          Token& m = *tokens[i];
          if (m.text == ',' || m.text == ';' || m.text == '{' || m.text == '}') break;
          m.parent = space;
        }
        continue;
      }
      if (t->text == '=') {
        t->parent = space;
        init_start = ++i;
        SkipExpression(tokens, i, scratch, space, false, guard);
        // When nothing follows the '=', the end lies before the start, which marks the range as
        // empty.
        init_end = i - 1;
        has_init = true;
        continue;
      }
      if (t->text == '[') {
        Str text;
        Int k = i + 1;
        for (; k < tokens.elms() && !TokenIs(tokens, k, ']'); k++) {
          if (TokenIs(tokens, k, ';') || TokenIs(tokens, k, '{') || TokenIs(tokens, k, '}')) break;
          if (text.is()) text += u' ';
          text += tokens[k]->text;
        }
        if (!TokenIs(tokens, k, ']')) {
          i = k;
          break;
        }
        Int j = i;
        // Read for its effect on the tokens: ConstantsResolved needs the symbols of the names in
        // the brackets, so this has to come before the size is calculated.
        SkipExpression(tokens, ++j, scratch, space, false, guard);
        for (Int m = i; m <= k; m++) tokens[m]->parent = space;
        Int v = CalcI(ConstantsResolved(tokens, i + 1, k - 1, text));
        // Each size goes to the front, so "int a[2][3]" ends as {3, 2}. A result below 1 counts as
        // unknown.
        d.dims.NewAt(0) = v < 1 ? DIM_UNKNOWN : v;
        i = k + 1;
        continue;
      }
      // Without an open parenthesis of its own, the ')' closes the list around this declarator and
      // is left there.
      if (t->text == ')' && d.paren) {
        t->parent = space;
        d.paren--;
        i++;
        continue;
      }
      break;
    }
    // The range of the name takes in what was read behind it, such as parameters, dimensions and
    // an initializer.
    Int name_end = i - 1;
    // 9. a definition; in C++ a brace right after a variable's name is its
    // initializer (Vec dir{0, 0, 1};), not a body.
    if (TokenIs(tokens, i, '{') && target == sym && sym->type == SYMBOL_VAR && !(dflags & (SYMF_CTOR | SYMF_DTOR)) &&
        CppToken(tokens[i]) && name_at == i - 1) {
      // The braces are left out: for "dir{0, 0, 1}" with '{' at 2 the initializer is 3 to 7.
      init_start = i + 1;
      for (Int depth = 0; i < tokens.elms(); i++) {
        tokens[i]->parent = space;
        if (tokens[i]->text == '{') depth++;
        else if (tokens[i]->text == '}' && !--depth) break;
      }
      init_end = i - 1;
      has_init = true;
      if (i < tokens.elms()) i++;
      name_end = i - 1;
    } else if (TokenIs(tokens, i, '{')) {
      // A body makes a function of the symbol even when nothing before it has.
      if (target == sym) target = MakeFunction(declared, sym, decl_token, tokens, false);
      fflags |= SYMF_HAS_BODY;
      // The body is not parsed here; its tokens are handed to target and passed over.
      TakeBody(tokens, i, target);
      // The function list in between is transparent, so for "void A::f() { }" the owner found is
      // A, and the definition counts as outside its class.
      Symbol* owner = target->firstNonTransparent() ? target->firstNonTransparent()->parentNonTransparent() : null;
      if (!(space && space->type == SYMBOL_CLASS) && owner && owner->type == SYMBOL_CLASS) fflags |= SYMF_OUTSIDE_CLASS;
    }
    // 10. the first declaration's set-up
    for (Symbol* s : {sym, target}) {
      // For a second overload the list has been set up before and is left alone, while the
      // overload, declared for the first time, gets its own ranges.
      if (s->declCount != 1 || (s == sym && !first)) continue;
      s->typeStart = decl_start;
      s->typeEnd = type_end;
      s->nameStart = name_start;
      s->nameEnd = name_end;
      // Uses the symbol's kind to tell a return type from a variable's type, so it has to follow
      // the MakeFunction calls.
      SetValue(*s, result, typeArgs, base_const, d);
      s->flags |= flags | (dflags & (SYMF_CTOR | SYMF_DTOR));
      // Having a body or being const concerns one overload; the list takes over just the reference
      // flag.
      if (s == target) s->flags |= fflags;
      else s->flags |= fflags & SYMF_FUNC_REF;
      if (s->type == SYMBOL_FUNC && d.refIn) s->flags |= SYMF_FUNC_REF;
      if (has_init) {
        s->flags |= SYMF_HAS_INIT;
        s->initStart = init_start;
        s->initEnd = init_end;
      }
      if (target == sym) break;
    }
    // 11. locals and parameters of a function
    if (decl_space && decl_space->type == SYMBOL_FUNC) {
      if (context == DECL_PARAMS) Add(decl_space->params, target);
      else Include(decl_space->members, target);
    }
    // 12. the next declarator
    if (fflags & SYMF_HAS_BODY) return;
    // Further names share the type but start with a fresh Declarator: in "int *a, b" just a is a
    // pointer. In a parameter list the comma is left to DeclarationList, as the next parameter has
    // a type of its own.
    if (context != DECL_PARAMS && TokenIs(tokens, i, ',')) {
      tokens[i++]->parent = space;
      name_start = i;
      continue;
    }
    return;
  }
}

void ParseConversionOperator(Symbol* cls, Memc<SymbolDeclPtr>& declared, Str& scratch, Int op, const Memc<Token*>& tokens,
                             Int& i) {
  Token* ot = TokenAt(tokens, op);
  if (!ot) return;
  Symbol* space = ot->parent;
  // A given class means the operator is defined outside it, which is accepted at namespace or
  // outermost level only. Without one, the operator has to stand directly in a class body.
  if (cls) {
    if (space && space->type != SYMBOL_NAMESPACE) return;
  } else {
    cls = space && space->type == SYMBOL_CLASS ? space : null;
  }
  if (!cls) return;
  Bool base_const = false;
  if (TokenIs(tokens, i, "const")) {
    base_const = true;
    tokens[i++]->parent = space;
  }
  Memc<QualifiedType> args;
  Int                 at = i;
  Symbol*             type = ParseType(tokens, i, scratch, cls, args, null, null, true);
  if (!IsType(type) || i <= at) return;
  Declarator d;
  // Constness is counted by pointer level as in ParseDeclarators: "operator const char*()" has a
  // const base and ptrsOut 1, which gives constBits 1.
  for (;;) {
    if (TokenIs(tokens, i, '*')) d.ptrsOut++;
    else if (TokenIs(tokens, i, '&') || TokenIs(tokens, i, "&&")) d.refOut = true;
    else if (TokenIs(tokens, i, "const")) d.constOut |= Bit(d.ptrsOut);
    else break;
    tokens[i++]->parent = space;
  }
  // A conversion takes no parameters, so anything but "()" means this is not one.
  if (!TokenIs(tokens, i, '(') || !TokenIs(tokens, i + 1, ')')) return;
  tokens[i]->parent = tokens[i + 1]->parent = space;
  i += 2;
  UInt f = 0;
  if (TokenIs(tokens, i, "const")) {
    f |= SYMF_CONST_METHOD;
    tokens[i++]->parent = space;
  }
  if (TokenIs(tokens, i, "throw")) {
    tokens[i++]->parent = space;
    SkipParenGroup(i, tokens, space);
  }
  // The conversions of a class share one hidden list under this fixed name; what tells its
  // overloads apart is the type in their value.
  Symbol* list = DeclareSymbol(declared, cls->key + u"\\operator cast", cls, SYMBOL_FUNC_LIST, op, TokenSource(ot));
  if (!list) return;
  if (list->declCount == 1) {
    list->flags |= SYMF_HIDDEN;
    if (space == cls) list->flags |= AccessFlags(cls->access);
  }
  Symbol* ov = MakeFunction(declared, list, op, tokens, false);
  ot->decl = true;
  Int name_end = i - 1;
  if (TokenIs(tokens, i, '{')) {
    f |= SYMF_HAS_BODY;
    TakeBody(tokens, i, ov);
    if (space != cls) f |= SYMF_OUTSIDE_CLASS;
  }
  // The list comes back from MakeFunction when no overload was made, and it must not receive the
  // overload's type and ranges.
  if (ov && ov != list && ov->declCount == 1) {
    ov->nameStart = op;
    ov->nameEnd = name_end;
    ov->typeStart = at;
    ov->typeEnd = at;
    SetValue(*ov, type, args, base_const, d);
    ov->flags |= f;
    if (space == cls) ov->flags |= AccessFlags(cls->access);
  }
}
} // namespace MV
