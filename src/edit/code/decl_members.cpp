// Pass 3: the variables, functions and operators at namespace and class
// level, read once every type and base is known.
#include "edit/code/declarations.h"
#include "edit/code/token_scan.h"

namespace MV {
namespace {
// Walks the whole token list once and declares what stands at namespace and class level. Bodies
// that carry a declaration are entered and their '{' remembered, while other blocks are jumped
// over. At each remaining position ParseType decides the path: a type leads to its declarators, a
// keyword to a conversion operator or an access label, and a template parameter list to the
// declaration behind it. The helpers move the shared index i forward, and tokens that already have
// a symbol are not read again.
Bool IsSpace(const Symbol* s) { return !s || s->type == SYMBOL_NAMESPACE || s->type == SYMBOL_CLASS; }
Bool IsType(const Symbol* s) { return s && (s->flags & SYMF_TYPE) && s->type != SYMBOL_NAMESPACE; }

// After a typedef keyword: pass 1 read that statement already. start: where
// the specifiers in front of the type begin.
Bool AfterTypedef(const Memc<Token*>& tokens, Int start) {
  // Looks one token further back when "typename" stands between the typedef and the type.
  if (TokenIs(tokens, start - 1, "typename")) start--;
  return TokenIs(tokens, start - 1, "typedef");
}

// Stops on the ';' or brace without passing it, so the main loop still sees a '{' and can enter
// that body. Inside parentheses or brackets these tokens do not count, and an unmatched closing
// one is ignored.
void SkipStatement(const Memc<Token*>& tokens, Int& i) {
  Int depth = 0;
  for (; i < tokens.elms(); i++) {
    const Token& t = *tokens[i];
    if (t.text == '(' || t.text == '[') depth++;
    else if ((t.text == ')' || t.text == ']') && depth) depth--;
    else if (!depth && (t.text == ';' || t.text == '{' || t.text == '}')) return;
  }
}
} // namespace

void ParseMemberDeclarations(Memc<SymbolDeclPtr>& declared, const Memc<Token*>& tokens) {
  Str                 scratch;
  Memc<QualifiedType> args;
  Memc<Int>           opens; // indexes of the '{' met, innermost last
  Memc<Int>           none;
  for (Int i = 0; i < tokens.elms();) {
    Token&  t = *tokens[i];
    Symbol* space = t.parent;
    if (t.text == '{' && t.decl) { // the body of a namespace or class
      opens.New() = i;
      i++;
      continue;
    }
    Int     open = -1;
    Symbol* owner = null;
    if (t.text == '{') {
      // Any other block (a body no declaration took, an initializer, an
      // enumeration) holds no declarations of this level.
      open = i;
      owner = t.parent;
      // Finds the matching '}': for "{ { } }" depth runs 1, 2, 1, 0. A block that is never closed
      // ends the pass.
      for (Int depth = 0; i < tokens.elms(); i++)
        if (tokens[i]->text == '{') depth++;
        else if (tokens[i]->text == '}' && !--depth) break;
      if (i >= tokens.elms()) break;
      // For an enumeration i stays on its '}', so that the code below can read variables declared
      // right after it.
      if (!owner || owner->type != SYMBOL_ENUM) {
        i++;
        continue;
      }
    }
    if (tokens[i]->text == '}') {
      // The end of an entered body: its '{' is the innermost one still open, and that token's
      // parent is the owner. A stray '}' finds no entry and has no owner.
      if (open < 0) {
        open = opens.elms() ? opens.last() : -1;
        if (opens.elms()) opens.removeLast();
        owner = open >= 0 ? tokens[open]->parent : null;
      }
      i++;
      // struct S { ... } a, b;
      Token* next = TokenAt(tokens, i);
      // A name that already has a symbol is left alone, and so is a name after a body whose owner
      // has a zero declCount.
      if (owner && (owner->type == SYMBOL_CLASS || owner->type == SYMBOL_ENUM) && next && CppToken(tokens[i - 1]) &&
          !next->symbol && next->type == TOKEN_NAME && owner->declCount) {
        // Once a variable is declared with the class, its SYMF_TRANSPARENT flag no longer holds.
        if (owner->type == SYMBOL_CLASS) owner->flags &= ~SYMF_TRANSPARENT;
        RecursionGuard      guard;
        Memc<QualifiedType> noArgs;
        ParseDeclarators(owner, declared, tokens, i, owner->declToken, DECL_BLOCK, scratch, noArgs, none, null, guard);
      }
      continue;
    }
    // A null space counts as the global level. Tokens whose parent is something else, such as a
    // function, are passed one by one.
    if (t.symbol || !IsSpace(space)) {
      i++;
      continue;
    }
    if (t.text == "typedef") { // pass 1 read it; a class body inside is walked
      SkipStatement(tokens, i);
      continue;
    }
    Int     start = i;
    Symbol* last_component = null;
    Symbol* type = ParseType(tokens, i, scratch, space, args, &last_component, null, true);
    if (IsType(type)) {
      DeclSpecifiers specs;
      specs.read(tokens, start, scratch);
      // A typedef keyword that already has a symbol was stepped over above, so its type can arrive
      // here and must not be declared as a variable.
      if (AfterTypedef(tokens, specs.start)) {
        SkipStatement(tokens, i);
      } else {
        RecursionGuard guard;
        ParseDeclarators(type, declared, tokens, i, start, DECL_BLOCK, scratch, args, specs.lists, null, guard, &specs);
      }
    } else if (type && type->type == SYMBOL_KEYWORD) {
      // Covers both a plain "operator" and a qualified one such as S::operator, where the last
      // component gives the class. ParseType has just passed the keyword, so it is at i - 1.
      if (t.text == "operator" || (type->nameIs("operator") && last_component)) {
        Symbol* cls = last_component && last_component->type == SYMBOL_CLASS ? last_component : null;
        Int     op = i - 1;
        ParseConversionOperator(cls, declared, scratch, op, tokens, i);
      } else if ((type->nameIs("private") || type->nameIs("protected") || type->nameIs("public")) &&
                 TokenIs(tokens, i, ':') && space && space->type == SYMBOL_CLASS) {
        // The value stays on the class until its next label: 0 private, 1 protected, 2 public.
        space->access = Byte(type->nameIs("private") ? 0 : type->nameIs("protected") ? 1 : 2);
      }
    } else if (!type && (t.text == '<' || t.isTemplateOpen())) {
      // A template parameter list at this level: passed over, then what it
      // introduces.
      Int level = 0;
      for (; i < tokens.elms(); i++) {
        Token& k = *tokens[i];
        // Keeps a list that is never closed from swallowing the statements after it. In "<class A,
        // B<int> >" level runs 1, 2, 1, 0 and i ends after the last '>'.
        if (k.text == ';' || k.text == '{' || k.text == '}') break;
        if (k.text == '<' || k.isTemplateOpen()) level++;
        else if ((k.text == '>' || k.isTemplateClose()) && !--level) {
          i++;
          break;
        }
      }
      Token* n = TokenAt(tokens, i);
      // These are left to the main loop, which goes on from i; at least the opening '<' has been
      // passed, so it cannot stand still.
      if (!n || n->text == "struct" || n->text == "class" || n->text == "union" || n->text == "namespace" ||
          n->text == "friend" || n->text == "template" || n->text == '<' || n->isTemplateOpen())
        continue;
      while (TokenIs(tokens, i, "inline") || TokenIs(tokens, i, "const") || TokenIs(tokens, i, "typename") ||
             TokenIs(tokens, i, "static") || TokenIs(tokens, i, "mutable"))
        tokens[i++]->parent = space;
      Int     type_start = i;
      Symbol* lc = null;
      Symbol* tt = ParseType(tokens, i, scratch, space, args, &lc, null, true);
      if (tt && tt->type == SYMBOL_KEYWORD && tt->nameIs("operator")) {
        Int op = i - 1;
        ParseConversionOperator(lc && lc->type == SYMBOL_CLASS ? lc : null, declared, scratch, op, tokens, i);
      } else {
        // A type that is unknown or a template parameter is skipped by name and declared with a
        // null type: in "T f(T a)" the T is passed and f is still declared. The arguments are
        // cleared because they belong to the failed read.
        if (!IsType(tt) || tt->type == SYMBOL_TYPENAME) {
          i = type_start;
          SkipQualifiedName(i, tokens, space);
          tt = null;
          args.clear();
        }
        Token* after = TokenAt(tokens, i);
        // Nothing is declared when the statement ends here or when a name is directly followed by
        // a comma.
        if (after && !(after->text == '{' || after->text == '}' || after->text == ';') &&
            !(TokenIs(tokens, i + 1, ',') && after->type == TOKEN_NAME)) {
          RecursionGuard guard;
          DeclSpecifiers specs;
          specs.read(tokens, type_start, scratch);
          ParseDeclarators(tt, declared, tokens, i, type_start, DECL_BLOCK, scratch, args, specs.lists, null, guard,
                           &specs);
        }
      }
    }
    // ParseType and the branches may consume nothing, for example at a lone ';', so at least one
    // token is passed each round.
    if (i <= start) i = start + 1;
  }
}
} // namespace MV
