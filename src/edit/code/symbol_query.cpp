/*
 * Answers questions about a symbol by walking outwards through its parents and testing types and
 * flags. Walks over parent see each level, while those over parentNonTransparent pass over levels
 * flagged SYMF_TRANSPARENT, so the choice of walk decides the answer. Some tests treat a function
 * list specially and answer from the functions it holds. The remaining methods prepare a function
 * body for another parse, move stored token indexes to new positions and collect the classes a
 * symbol depends on.
 */
#include "base/text_compare.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/token.h"

namespace MV {
Symbol* Symbol::parentNonTransparent() const {
  // The walk starts at the parent, so the symbol itself is not tested; null means that only
  // transparent levels, or none, lie above.
  Symbol* s = parent;
  while (s && (s->flags & SYMF_TRANSPARENT)) s = s->parent;
  return s;
}

Symbol* Symbol::firstNonTransparent() const {
  return (flags & SYMF_TRANSPARENT) ? parentNonTransparent() : const_cast<Symbol*>(this);
}

Symbol* Symbol::outermostClass() const {
  Symbol* found = null;
  // No early exit: each class met further out replaces the last one found. From a method of B
  // inside A the result is A, where nearestClass gives B. A class without an outer class returns
  // itself.
  for (const Symbol* s = this; s; s = s->parent())
    if (s->type == SYMBOL_CLASS) found = const_cast<Symbol*>(s);
  return found;
}

Symbol* Symbol::nearestClass() const {
  for (const Symbol* s = this; s; s = s->parent())
    if (s->type == SYMBOL_CLASS) return const_cast<Symbol*>(s);
  return null;
}

Symbol* Symbol::nearestNamespace() const {
  for (const Symbol* s = this; s; s = s->parent())
    if (s->type == SYMBOL_NAMESPACE) return const_cast<Symbol*>(s);
  return null;
}

Symbol* Symbol::enclosingFunc() const {
  for (const Symbol* s = this; s; s = s->parent()) {
    if (s->type == SYMBOL_FUNC) return const_cast<Symbol*>(s);
    // A class or namespace ends the search, so a member variable of a local class gets null
    // although a function lies further out. outermostFunc has no such stop and would find that
    // function.
    if (s->type == SYMBOL_NAMESPACE || s->type == SYMBOL_CLASS) return null;
  }
  return null;
}

Symbol* Symbol::outermostFunc() const {
  Symbol* found = null;
  for (const Symbol* s = this; s; s = s->parent())
    if (s->type == SYMBOL_FUNC) found = const_cast<Symbol*>(s);
  return found;
}

Bool Symbol::insideFunc() const {
  // Begins above the symbol, so being a function is not enough by itself; a function list on the
  // way counts like a function.
  for (const Symbol* s = parentNonTransparent(); s; s = s->parentNonTransparent())
    if (s->type == SYMBOL_FUNC || s->type == SYMBOL_FUNC_LIST) return true;
  return false;
}

Bool Symbol::isAncestorOf(const Symbol* other) const {
  // Starts at other itself, so a symbol counts as its own ancestor; a null other gives false.
  for (const Symbol* s = other; s; s = s->parent())
    if (s == this) return true;
  return false;
}

// 0 is private, 1 protected, 2 anything else. A list takes the most open level of its functions,
// leaving out those flagged SYMF_OUTSIDE_CLASS: one private and one protected overload give 1, and
// a list with none to count gives 0.
Int Symbol::accessLevel() const {
  if (type == SYMBOL_FUNC_LIST) {
    Int level = 0;
    for (Int i = 0; i < funcs.elms(); i++)
      if (const Symbol* f = funcs[i])
        if (!(f->flags & SYMF_OUTSIDE_CLASS) && f->accessLevel() > level) level = f->accessLevel();
    return level;
  }
  return (flags & SYMF_PRIVATE) ? 0 : (flags & SYMF_PROTECTED) ? 1 : 2;
}

Bool Symbol::isStatic() const {
  if (type == SYMBOL_FUNC_LIST) {
    // One static function is enough to make the whole list static.
    for (Int i = 0; i < funcs.elms(); i++)
      if (funcs[i] && (funcs[i]->flags & SYMF_STATIC)) return true;
    return false;
  }
  return flags & SYMF_STATIC;
}

Bool Symbol::isGlobal() const {
  const Symbol* owner = parentNonTransparent();
  return !owner || owner->type == SYMBOL_NAMESPACE;
}

Bool Symbol::isVar() const {
  // Function pointers and references to functions also have type SYMBOL_FUNC; the pointer levels
  // or the flag make them variables. isFunc is the exact opposite for that type, so the two must
  // change together.
  return type == SYMBOL_VAR || (type == SYMBOL_FUNC && (funcPtrLevels || (flags & SYMF_FUNC_REF)));
}

Bool Symbol::isFunc() const { return type == SYMBOL_FUNC && !funcPtrLevels && !(flags & SYMF_FUNC_REF); }

Bool Symbol::isClassNonStatic() const {
  const Symbol* owner = parentNonTransparent();
  return !isStatic() && owner && owner->type == SYMBOL_CLASS;
}

Bool Symbol::insideTemplateClass() const { return templateClassLevels() > 0; }

Bool Symbol::isTemplateFunc() const { return isFunc() && (templateParams.elms() || insideTemplateClass()); }

Int Symbol::templateClassLevels() const {
  Int levels = 0;
  // Counting ends at the first owner that is not a class, so template classes beyond a function or
  // namespace do not count, nor do the symbol's own template parameters.
  for (const Symbol* s = parentNonTransparent(); s && s->type == SYMBOL_CLASS; s = s->parentNonTransparent())
    if (s->templateParams.elms()) levels++;
  return levels;
}

Bool Symbol::isOperatorKeyword() const {
  return type == SYMBOL_KEYWORD &&
         (nameIs("sizeof") || nameIs("typeid") || nameIs("dynamic_cast") || nameIs("static_cast") ||
          nameIs("const_cast") || nameIs("reinterpret_cast"));
}

Int Symbol::realParams() const {
  // The postfix forms of ++ and -- carry a dummy int that no caller passes, so both forms report
  // no parameters.
  if (parent && (parent->nameIs("operator++") || parent->nameIs("operator--"))) return 0;
  return params.elms();
}

Bool Symbol::sameFuncParams(const Symbol& other) const {
  // The functions' own values and constness must agree too, not just the parameters.
  if (!value.sameDecl(other.value) || (flags & SYMF_CONST_METHOD) != (other.flags & SYMF_CONST_METHOD) ||
      params.elms() != other.params.elms())
    return false;
  for (Int i = 0; i < params.elms(); i++) {
    const Symbol *a = params[i], *b = other.params[i];
    if (!a || !b) {
      // Two missing parameters match; a missing one against a present one does not.
      if (a != b) return false;
    } else if (!a->value.sameDecl(b->value)) {
      return false;
    }
  }
  return true;
}

Token* Symbol::declaringToken() const { return source ? source->token(declToken) : null; }

Bool Symbol::isConstIntVar() const {
  QualifiedType t;
  t.setBase(const_cast<Symbol*>(this));
  t.resolve();
  // Bit 0 of constBits is the const of the base type, higher bits belong to pointer levels.
  // Exactly 1 without pointers or dimensions therefore means a plain const integer, judged after
  // resolve.
  return t.constBits == 1 && t.ptrs == 0 && !t.dims.elms() && t.base && IsIntegerVarType(t.base->varType);
}

namespace {
// The tokens of a function's source as resetBody walks them. An editor
// source's own list is read in place, without three virtual calls a token;
// any other source through its interface, with the token's own text where
// it has tokens, so that no string is made for each token of the body.
struct EditBodyTokens {
  const Memc<Token*>& list;

  struct At {
    Token* k; // null: no text, neither a bracket nor an end
    Bool is(char c) const { return k && k->text == c; }
  };
  Int  count() const { return list.elms(); }
  At   at(Int i) const { return {list[i]}; }
  void enter(Int, const At& t, Symbol& func) const { t.k->parent = &func; }
};

struct CodeBodyTokens {
  CodeSource& source;

  struct At {
    Token* k;
    Str    text; // read only for an index without a token
    Bool is(char c) const { return k ? k->text == c : text == Char(c); }
  };
  Int count() const { return source.tokenCount(); }
  At  at(Int i) const {
    At t{source.token(i), {}};
    if (!t.k) t.text = source.tokenText(i);
    return t;
  }
  void enter(Int i, const At&, Symbol& func) const { source.tokenParent(i, &func); }
};

// From the declaring token: the tokens up to the end of the body (or of a
// declaration without one) are parsed in func again.
template <typename Tokens> void ResetBodyWalk(Symbol& func, const Tokens& tokens) {
  // Open braces so far. A body { { } } takes it through 1, 2, 1, 0, and the 0 ends the walk.
  Int depth = 0;
  for (Int i = func.declToken < 0 ? 0 : func.declToken, n = tokens.count(); i < n; i++) {
    auto k = tokens.at(i);
    Bool open = k.is('{');
    if (!depth && !open && !k.is(';')) continue; // before the body
    // The opening brace and all that follows up to the end belong to the function again, whatever
    // parent they had; tokens before the body keep theirs.
    tokens.enter(i, k, func);
    // What the last body parse found (its locals) goes too: the next parse
    // reads a name's symbol before it declares the locals again, and must
    // see what the first one saw.
    if (k.k) k.k->symbol.clear();
    if (open) depth++;
    else if (k.is('}') && !--depth) break;
    if (!depth) break; // a ';' ended a declaration without a body
  }
}
} // namespace

void Symbol::resetBody() {
  if (!isFunc() || !(flags & SYMF_HAS_BODY)) return;
  // Counting starts over, so the next parse begins from the same state as the first.
  namelessCounter = 0;
  initMembers.clear();
  if (!source) return;
  if (Edit::Source* src = source->editSource()) ResetBodyWalk(*this, EditBodyTokens{src->tokens});
  else ResetBodyWalk(*this, CodeBodyTokens{*source});
}

void Symbol::remapTokens(const Memc<Int>& newIndex) {
  // Mapping an index twice would move it twice: with newIndex {0, 2, 3}, index 1 becomes 2 and a
  // second pass would make it 3. The flag makes repeated calls harmless when a symbol is reached
  // more than once.
  if (flags & SYMF_TOKENS_REMAPPED) return;
  flags |= SYMF_TOKENS_REMAPPED;
  // As unsigned, an unset index of -1 exceeds any list length, so it stays -1.
  for (Int* i : {&declToken, &typeStart, &typeEnd, &nameStart, &nameEnd, &initStart, &initEnd})
    if (UInt(*i) < UInt(newIndex.elms())) *i = newIndex[*i];
}

void Symbol::addDependency(Symbol* used) {
  if (!used || used->type == SYMBOL_TYPENAME) return;
  Symbol* c = used->outermostClass();
  // Only the outermost class is recorded, and only for something inside it: using A\B adds A,
  // while naming A itself adds nothing. The overload for types does add A, since a value of that
  // type needs the class.
  if (c && c != used && c != this && !(c->flags & SYMF_MARKED)) Include(dependencies, c);
}

void Symbol::addDependency(const QualifiedType& type) {
  QualifiedType t = type;
  t.resolve();
  // References and pointers end the search here, together with their template arguments.
  if (!t.base || !t.base->declCount || t.base->type == SYMBOL_TYPENAME || t.isRef() || t.hasPtr()) return;
  for (Int i = 0; i < t.dims.elms(); i++)
    if (t.dims[i] == DIM_UNKNOWN) return;
  Symbol* c = t.base->outermostClass();
  if (c && c != this && !(c->flags & SYMF_MARKED)) Include(dependencies, c);
  // Each argument passes the same tests, so an argument that is a pointer adds nothing while one
  // held by value adds its class.
  for (Int i = 0; i < t.templateArgs.elms(); i++) addDependency(t.templateArgs[i]);
}
} // namespace MV
