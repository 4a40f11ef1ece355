// Pass 1: the spaces and types a source declares. The walk keeps the brace
// depth; only keywords directly inside the current namespace or class body
// are examined, so function bodies and initializers are passed over.
#include "edit/code/declarations.h"
#include "edit/code/token_scan.h"

namespace MV {
namespace {
// One entry per open brace, plain ones included, so the number of entries is the brace depth.
// Access sits here rather than on the symbol because labels change it midway through a body;
// closing the brace brings back the value of the level outside.
struct Level {
  Symbol* space;      // the namespace or class whose body this brace opened; null: not a space
  Int     access = 2; // for nested declarations
};

Bool IsCpp(const Memc<Token*>& tokens, Int i) { return CppToken(TokenAt(tokens, i)); }

void MarkDecl(Token* t, Symbol* s) {
  if (!t) return;
  t->decl = true;
  t->symbol = s;
}

// class, struct or union at i; returns the class whose body opens at
// bodyAt (-1: no body).
Symbol* ParseClass(Memc<SymbolDeclPtr>& declared, Memc<SymbolFwdPtr>& forward, const Memc<Token*>& tokens, Int i,
                   Int kind, Int access, Symbol* space, Str& scratch, Int& bodyAt) {
  bodyAt = -1;
  Token* prev = TokenAt(tokens, i - 1);
  // These are uses of the keyword, not declarations: "friend class X", and the parameters of
  // "template<class T, class U>", where the first "class" follows '<' and the second ','.
  if (prev && (prev->text == "friend" || prev->text == '<' || prev->isTemplateOpen() || prev->text == ',')) return null;
  Int n = i + 1;
  // __declspec(...) and alignas(...) belong to the keyword.
  while (TokenIs(tokens, n, "__declspec") || TokenIs(tokens, n, "alignas")) {
    n++;
    SkipParenGroup(n, tokens, space);
  }
  UInt flags = AccessFlags(access);
  if (kind == 2) flags |= SYMF_UNION;
  // The closing brace of the body looks for this flag to know that typedef names may follow.
  if (TokenIs(tokens, i - 1, "typedef")) flags |= SYMF_IN_TYPEDEF;
  Bool   cpp = IsCpp(tokens, i);
  Token* name = TokenAt(tokens, n);
  if (!name) return null;
  Int name_start = n, name_end = n;
  if (name->type == TOKEN_NAME && cpp && (IsOpenAngle(tokens, n + 1) || IsScopeToken(tokens, n + 1))) {
    Int                 at = n, last = -1;
    Memc<QualifiedType> args;
    // A specialization or a qualified name. The whole type is read to find where it ends, while
    // last gives the token that serves as the name. For "struct Vec<int> {" with "struct" at 0, at
    // becomes 5, name_end 4 and the body is looked for at 5.
    if (!ParseType(tokens, at, scratch, space, args, null, &last, false) || last < 0) return null;
    name = tokens[last];
    // Any symbol the token already holds is dropped; MarkDecl gives it the declared one further
    // down, once the declaration has succeeded.
    name->symbol.clear();
    name_end = at - 1;
    n = at - 1;
  } else if (name->type == TOKEN_NAME && TokenIs(tokens, n + 1, ';')) {
    // A forward declaration.
    Str key = space ? space->key + u'\\' : Str();
    name->text.copyTo(scratch);
    key += scratch;
    // Forward declarations go to their own list, under the same kind of key as full ones: the
    // parent's key, a backslash, the name. An entry that fails to declare is taken off again so
    // that no empty one stays behind.
    Symbol* s = forward.New().declare(key);
    if (!s) {
      forward.removeLast();
      return null;
    }
    // Set up only while nothing has fully declared the class, so that a "class X;" after the real
    // declaration cannot wipe it. Of the old flags just the upper-case bit is kept.
    if (!s->declCount) {
      s->clear();
      s->parent = space;
      s->type = SYMBOL_CLASS;
      s->depth = space ? Byte(space->depth + 1) : 0;
      s->declToken = n;
      s->source = TokenSource(name);
      s->flags = (s->flags & SYMF_UPPER_CASE) | SYMF_TYPE;
    }
    MarkDecl(name, s);
    return null;
  } else if (!(name->type == TOKEN_NAME || name->text == '{')) {
    return null;
  }
  // Only a class with a body (or a base list) is declared here; "struct X* p"
  // merely names one.
  Int body = n + (name->text == '{' ? 0 : 1);
  if (cpp && TokenIs(tokens, body, "final")) body++;
  if (!TokenIs(tokens, body, '{') && !TokenIs(tokens, body, ':')) return null;

  U64     hash = 0;
  // DeclName may add to flags, so it has to run before they are copied to the symbol below.
  Str     key = DeclName(space, *name, scratch, flags, false, &hash);
  Symbol* s = DeclareSymbol(declared, key, space, SYMBOL_CLASS, name->text == '{' ? i : name_start, TokenSource(name), hash);
  if (!s) return null;
  if (name->text != '{') MarkDecl(name, s);
  // A repeated declaration keeps the token ranges, access and template parameters of the first.
  if (s->declCount == 1) {
    s->flags |= flags;
    Bool      is_const = false;
    UInt      spec = 0;
    Memc<Int> lists;
    s->typeStart = ReadSpecifiers(tokens, i - 1, is_const, spec, lists, scratch);
    // typeEnd is the class keyword itself; the typedef test at the closing brace relies on this
    // when it looks at the token before it.
    s->typeEnd = i;
    s->nameStart = name_start;
    s->nameEnd = name_end;
    // The access a body starts with: private (0) for a C++ "class", public (2) for struct, union
    // and sources that are not C++.
    s->access = Byte(kind != 0 || !cpp ? 2 : 0);
    if (lists.elms()) {
      Int            at = lists[0];
      RecursionGuard guard;
      ParseTemplateParams(declared, tokens, at, scratch, s, true, guard);
    }
  }
  // The body: past a base list.
  for (Int k = body; k < tokens.elms(); k++) {
    // A base list that ends without a body leaves bodyAt at -1; the class stays declared, and the
    // caller opens no space for it.
    if (TokenIs(tokens, k, ';') || TokenIs(tokens, k, '}')) break;
    if (TokenIs(tokens, k, '{')) {
      bodyAt = k;
      break;
    }
  }
  return s;
}
} // namespace

void ParseTypeDeclarations(Memc<SymbolDeclPtr>& declared, Memc<SymbolFwdPtr>& forward, const Memc<Token*>& tokens,
                           Symbol* space) {
  // Nesting is handled without recursion. A class or namespace rule stores its space in the
  // pending variables and moves i to just before the '{'; the brace rule then picks them up on the
  // next round.
  Str         scratch;
  Memc<Level> levels; // one per open brace
  // Stands in for levels.last() while no brace is open, so that access can be read at the
  // outermost level too.
  Level       outer{space, 2};
  Int         space_depth = 0; // brace depth of the current space's body
  struct Open {
    Symbol* space;
    Int     depth;
  };
  Memc<Open> spaces; // the enclosing spaces, innermost last
  // The index of the brace that will open pending_space; -1 when none is awaited. Other braces
  // open plain levels.
  Int        pending_body = -1;
  Symbol*    pending_space = null;
  Int        pending_access = 2;
  // The innermost space, kept as the braces open and close it: read for
  // every token.
  Symbol* here = space;

  for (Int i = 0; i < tokens.elms(); i++) {
    Token& t = *tokens[i];
    // Tokens that a rule has already given a parent keep it; the rest belong to the innermost
    // space.
    if (!t.parent) t.parent = here;
    if (t.text == '{') {
      // Added before the depth is taken, so the first brace has depth 1. In "namespace A { class B
      // { void f() {" the spaces get depths 1 and 2; the third brace makes the depth 3 while
      // space_depth stays 2, and the function body is skipped until it closes.
      Level& l = levels.New();
      if (i == pending_body) {
        l.space = pending_space;
        l.access = pending_access;
        spaces.New() = {pending_space, levels.elms()};
        space_depth = levels.elms();
        here = pending_space;
        t.parent = pending_space;
        t.decl = true;
        pending_body = -1;
      } else {
        l.space = null;
        l.access = 2;
      }
      continue;
    }
    if (t.text == '}') {
      // A surplus '}' is ignored, so the depth cannot fall below zero.
      if (!levels.elms()) continue;
      // Compared before the level is removed: the brace closes the innermost space when the depth
      // equals the one recorded at its opening.
      Bool closes_space = spaces.elms() && spaces.last().depth == levels.elms();
      levels.removeLast();
      if (closes_space) {
        Symbol* s = spaces.last().space;
        spaces.removeLast();
        space_depth = spaces.elms() ? spaces.last().depth : 0;
        Symbol* parent = spaces.elms() ? spaces.last().space : space;
        here = parent;
        // A class declared inside a typedef: the names after its brace are
        // typedefs of it.
        if (s && s->type == SYMBOL_CLASS && (s->flags & SYMF_IN_TYPEDEF) && s->declCount && TokenAt(tokens, i + 1) &&
            !TokenIs(tokens, i + 1, ';') && TokenIs(tokens, s->typeEnd - 1, "typedef")) {
          s->flags &= ~SYMF_TRANSPARENT;
          Int                 at = i + 1;
          Memc<QualifiedType> none;
          Memc<Int>           lists;
          RecursionGuard      guard;
          // The typedef names stand outside the class, so they get the enclosing space as parent
          // before the declarators are read.
          for (Int k = i + 1; k < tokens.elms() && !TokenIs(tokens, k, ';'); k++) tokens[k]->parent = parent;
          ParseDeclarators(s, declared, tokens, at, s->typeEnd, DECL_BLOCK, scratch, none, lists, null, guard);
          // One less, because the loop's own increment follows; the walk resumes at the first
          // token the declarators left unread.
          i = at - 1;
        }
      }
      continue;
    }
    if (levels.elms() != space_depth) continue;
    if (t.type == TOKEN_NAME || t.type == TOKEN_OPERATOR) continue;
    Level& cur = levels.elms() ? levels.last() : outer;
    // Most tokens that reach here are keywords that declare nothing (types,
    // statements): their first character rules out every text below.
    const Char first = t.text.length() ? t.text[0] : Char(0);
    if (first == u'p' && (t.text == "private" || t.text == "protected" || t.text == "public") &&
        TokenIs(tokens, i + 1, ':')) {
      // 0 private, 1 protected, 2 public, the numbers AccessFlags is given. Written to the current
      // level, the value holds until the next label or the closing brace.
      cur.access = t.text == "private" ? 0 : t.text == "protected" ? 1 : 2;
      continue;
    }
    if (t.type != TOKEN_KEYWORD) continue;
    // The first letters of class, struct, union, enum, namespace and typedef. A rule for another
    // keyword needs its letter added here, or it will not be reached.
    if (first != u'c' && first != u's' && first != u'u' && first != u'e' && first != u'n' && first != u't') continue;
    if (t.text == "class" || t.text == "struct" || t.text == "union") {
      Int     body;
      Symbol* s = ParseClass(declared, forward, tokens, i, t.text == "class" ? 0 : t.text == "struct" ? 1 : 2,
                             cur.access, here, scratch, body);
      // body is -1 when none opens, and the walk then just goes on to the next token. Otherwise
      // the tokens up to the brace, base list included, are given the enclosing space and skipped.
      if (s && body > i) {
        pending_body = body;
        pending_space = s;
        pending_access = s->access;
        for (Int k = i + 1; k < body; k++) tokens[k]->parent = here;
        i = body - 1;
      }
    } else if (t.text == "enum") {
      if (TokenIs(tokens, i + 2, ';')) continue;
      Int kw = i;
      Int n = i + 1;
      if (IsCpp(tokens, i) && (TokenIs(tokens, n, "class") || TokenIs(tokens, n, "struct"))) n++;
      Token* name = TokenAt(tokens, n);
      // The name is optional, so the brace is expected right behind it or in its place.
      Int    brace = name && name->type == TOKEN_NAME ? n + 1 : n;
      // A fixed underlying type (C++): passed over.
      if (IsCpp(tokens, i) && TokenIs(tokens, brace, ':'))
        while (brace < tokens.elms() && !TokenIs(tokens, brace, '{') && !TokenIs(tokens, brace, ';')) brace++;
      if (!TokenIs(tokens, brace, '{')) continue;
      Bool    nameless = !(name && name->type == TOKEN_NAME);
      UInt    flags = 0;
      U64     hash = 0;
      Str     key = DeclName(here, nameless ? *tokens[brace] : *name, scratch, flags, false, &hash);
      Int     name_at = nameless ? i : n;
      Symbol* e = DeclareSymbol(declared, key, here, SYMBOL_ENUM, name_at, TokenSource(&t), hash);
      // Without a symbol the elements are not declared either; the brace is then met as a plain
      // one and its contents are passed over.
      if (!e) continue;
      if (!nameless) MarkDecl(name, e);
      if (e->declCount == 1) {
        e->flags |= flags;
        e->typeStart = e->typeEnd = i;
        e->nameStart = e->nameEnd = name_at;
      }
      tokens[brace]->parent = e;
      Int k = brace + 1;
      for (; k < tokens.elms() && !TokenIs(tokens, k, '}'); k++) {
        Token& el = *tokens[k];
        el.parent = here;
        if (el.text == '=') {
          // The value's tokens are skipped so that names in it are not declared: in "A = B, C"
          // only A and C are elements. The index steps back afterwards so that the outer loop sees
          // the token that ended the value.
          for (k++; k < tokens.elms(); k++) {
            if (TokenIs(tokens, k, '{') || TokenIs(tokens, k, '}') || TokenIs(tokens, k, ',') || TokenIs(tokens, k, ';'))
              break;
            tokens[k]->parent = here;
          }
          k--;
          continue;
        }
        if (el.type != TOKEN_NAME) continue;
        UInt    ef = 0;
        U64     eh = 0;
        // Elements are declared in the space around the enumeration, and refer to it through the
        // base of their value.
        Str     ek = DeclName(here, el, scratch, ef, false, &eh);
        Symbol* s = DeclareSymbol(declared, ek, here, SYMBOL_ENUM_ELM, k, TokenSource(&el), eh);
        if (!s) continue;
        MarkDecl(&el, s);
        if (s->declCount == 1) {
          s->flags |= ef;
          s->value.setBase(e);
          s->typeStart = e->nameStart;
          s->typeEnd = e->nameEnd;
          s->nameStart = s->nameEnd = k;
        }
      }
      // The list ended inside the enumeration; there is nothing left to walk.
      if (k >= tokens.elms()) break;
      tokens[k]->parent = here;
      // The body was read here without adding a level, so its '}' must be passed over too; the
      // brace rule would otherwise remove a level belonging to something else.
      i = k;
      if (TokenIs(tokens, kw - 1, "typedef")) {
        e->flags |= SYMF_IN_TYPEDEF;
        if (!TokenIs(tokens, k + 1, ';')) {
          Int                 at = k + 1;
          Memc<QualifiedType> none;
          Memc<Int>           lists;
          RecursionGuard      guard;
          ParseDeclarators(e, declared, tokens, at, kw, DECL_BLOCK, scratch, none, lists, null, guard);
          i = at - 1;
        }
      }
    } else if (t.text == "namespace" && !TokenIs(tokens, i - 1, "using") && TokenAt(tokens, i + 1) &&
               tokens[i + 1]->type == TOKEN_NAME) {
      // namespace A::B { (C++) declares A and B in it.
      Symbol* ns = here;
      Int     k = i + 1;
      for (;;) {
        Token& nm = *tokens[k];
        UInt   flags = 0;
        U64    hash = 0;
        Str    key = DeclName(ns, nm, scratch, flags, true, &hash);
        Symbol* s = DeclareSymbol(declared, key, ns, SYMBOL_NAMESPACE, k, TokenSource(&nm), hash);
        if (!s) break;
        MarkDecl(&nm, s);
        nm.parent = ns;
        if (s->declCount == 1) {
          s->flags |= flags;
          s->typeStart = s->typeEnd = i;
          s->nameStart = s->nameEnd = k;
        }
        // The namespace just declared is the parent of the next name in the chain.
        ns = s;
        if (TokenIs(tokens, k + 1, "::") && TokenAt(tokens, k + 2) && tokens[k + 2]->type == TOKEN_NAME) {
          tokens[k + 1]->parent = ns;
          k += 2;
          continue;
        }
        break;
      }
      // One brace opens the whole chain, so just the innermost namespace is pushed; its '}' leads
      // straight back to the space the chain was written in.
      if (ns != here && TokenIs(tokens, k + 1, '{')) {
        pending_body = k + 1;
        pending_space = ns;
        pending_access = 2;
        i = k;
      }
    } else if (t.text == "typedef") {
      Int  k = i + 1, type_at = -1;
      for (; k < tokens.elms() && tokens[k]->type == TOKEN_KEYWORD; k++) {
        Symbol* s = ResolveKeywordToken(*tokens[k], scratch);
        // The first keyword naming a type is where the type starts; the scan goes on, since a
        // class keyword may still follow.
        if (type_at < 0 && s && (s->flags & SYMF_TYPE)) type_at = k;
        if (tokens[k]->text == "struct" || tokens[k]->text == "class" || tokens[k]->text == "union" ||
            tokens[k]->text == "enum")
          break;
      }
      if (TokenIs(tokens, k, "struct") || TokenIs(tokens, k, "class") || TokenIs(tokens, k, "union") ||
          TokenIs(tokens, k, "enum")) {
        Int n = k + 1;
        if (TokenIs(tokens, n, '{') || ((TokenAt(tokens, n) && tokens[n]->type == TOKEN_NAME) &&
                                        (TokenIs(tokens, n + 1, '{') || TokenIs(tokens, n + 1, ':')))) {
          i = k - 1; // the class or enum rule takes it
          continue;
        }
      }
      Int type_start = type_at >= 0 ? type_at : k;
      Int at = type_start;
      if (type_at >= 0) {
        Memc<QualifiedType> args;
        ParseType(tokens, at, scratch, here, args, null, null, false);
        // Guarantees progress when ParseType reads nothing.
        if (at <= type_start) at = type_start + 1;
      } else {
        if (TokenIs(tokens, at, "struct") || TokenIs(tokens, at, "class") || TokenIs(tokens, at, "union") ||
            TokenIs(tokens, at, "enum") || TokenIs(tokens, at, "typename"))
          at++;
        // A named type is stepped over without being resolved, since it may be declared further
        // down. The null type passed to ParseDeclarators leaves the target to pass 2.
        SkipQualifiedName(at, tokens, here);
        if (at <= type_start) continue;
      }
      Memc<QualifiedType> none;
      Memc<Int>           lists;
      RecursionGuard      guard;
      ParseDeclarators(null, declared, tokens, at, type_start, DECL_BLOCK, scratch, none, lists, null, guard);
      // At least one token is consumed: with i at 4 and at at 9 the walk goes on at 9, and with at
      // still at 4 it goes on at 5.
      i = (at > i ? at : i + 1) - 1;
    }
  }
}
} // namespace MV
