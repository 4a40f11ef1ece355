// Index:
//   list helpers      node kinds, priorities, the reduction primitives
//   names             lookup of plain names and members
//   operator passes   postfix, prefix, binary, "?", parentheses and casts,
//                     indexes, type modifiers, template arguments, calls, ","
//   ParseExpression   the loop over the passes, and the tool-tip mode
#include "script/compiler/expression_parser.h"

#include <cassert>
#include <cstring>
#include <new>

#include "edit/code/expr_typer.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "edit/code/token.h"
#include "edit/code/type_parser.h"
#include "script/compile_and_run.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/from_token.h"

namespace MV {
namespace {
// --- list helpers -------------------------------------------------------------
// The parse's node list, indexed with the node's size known at compile
// time: the generic list multiplies by its stored element size and reloads
// it on every access, and the passes look at every node's neighbours on
// every round.
struct NodeList {
  Memc<Expression>& m;

  Int         elms() const { return m.elms(); }
  Expression& operator[](Int i) const { return m.data()[i]; }
  Expression& last() const { return m.data()[m.elms() - 1]; }
  void        remove(Int i, Bool keepOrder) const { m.remove(i, keepOrder); }
  void        removeLast() const { m.removeLast(); }
  void        removeMovedRange(Int i, Int n) const { m.removeMovedRange(i, n); }
  Expression& NewAt(Int i) const { return m.NewAt(i); }
  // The brackets at i and i + 2 leave and the node between takes i, its
  // bytes moved once (two removals would move the rest of the list twice).
  void removeBrackets(Int i) const {
    Expression* d = m.data();
    d[i + 2].~Expression();
    d[i].~Expression();
    std::memcpy(static_cast<void*>(&d[i]), static_cast<const void*>(&d[i + 1]), sizeof(Expression));
    m.removeMovedRange(i + 1, 2);
  }
};

// Texts compared unit by unit, inline: every pass tests every node against
// several operator texts on every round. The texts are ASCII, the same in
// every code page.
template <typename C, Int N> Bool Is(const BStr& t, const C (&text)[N]) {
  if (t.length() != N - 1) return false;
  const Char* d = t.data();
  for (Int i = 0; i < N - 1; i++)
    if (d[i] != Char(text[i])) return false;
  return true;
}
template <typename C, Int N> Bool IsOp(const Expression& e, const C (&text)[N]) { return e.op && Is(e.text, text); }
Bool IsTemplateOpen(const Expression& e) { return IsOp(e, TemplateOpenText); }
Bool IsTemplateClose(const Expression& e) { return IsOp(e, TemplateCloseText); }
// The brackets by their one unit (every pass asks of every neighbour), the
// template ones by their two.
Bool IsOpening(const Expression& e) {
  if (!e.op) return false;
  if (e.text.length() == 1) {
    const Char u = e.text[0];
    return u == '{' || u == '(' || u == '[';
  }
  return IsTemplateOpen(e);
}
Bool IsClosing(const Expression& e) {
  if (!e.op) return false;
  if (e.text.length() == 1) {
    const Char u = e.text[0];
    return u == '}' || u == ')' || u == ']';
  }
  return IsTemplateClose(e);
}

Bool IsTypeSymbol(const Symbol* s) {
  return s && ((s->flags & SYMF_TYPE) || (s->type == SYMBOL_KEYWORD && s->varType != VAR_NONE) ||
               s->type == SYMBOL_CLASS || s->type == SYMBOL_TYPEDEF || s->type == SYMBOL_ENUM ||
               s->type == SYMBOL_TYPENAME);
}
Bool IsTypeName(const Expression& e) { return !e.instance && !e.op && e.type.base && IsTypeSymbol(e.type.base); }
Bool IsOperatorKeyword(const Expression& e) {
  const BStr& t = e.text;
  return !e.op && !e.instance &&
         (t == "sizeof" || t == "typeid" || t == "static_cast" || t == "const_cast" || t == "reinterpret_cast" ||
          t == "dynamic_cast");
}
Bool IsValue(const Expression& e) { return e.instance && !e.op; }
// A node made from a name or keyword token that nothing was hung under yet.
Bool IsName(const Expression& e) {
  return !e.op && e.origin && (e.origin->type == TOKEN_NAME || e.origin->type == TOKEN_KEYWORD) && !e.func.elms() &&
         !e.parent.elms() && !e.known();
}
// A name after a member operator: also one already typed as an enumeration's
// element (its token names it), which the qualifier must still resolve.
Bool IsMemberName(const Expression& e) {
  if (IsName(e)) return true;
  return !e.op && e.origin && e.origin->type == TOKEN_NAME && !e.func.elms() && !e.parent.elms() && e.symbol &&
         e.symbol->type == SYMBOL_ENUM_ELM;
}

// What a neighbour weighs against an operator: nothing when absent or no
// operator, and nothing for the brackets that enclose the operation.
Int BeforePriority(NodeList l, Int i) {
  if (i < 0 || i >= l.elms() || !l[i].op || IsOpening(l[i])) return 0;
  return l[i].priority;
}
Int AfterPriority(NodeList l, Int i) {
  if (i < 0 || i >= l.elms() || !l[i].op || IsClosing(l[i])) return 0;
  return l[i].priority;
}
// The neighbour rule: neither neighbour binds tighter.
Bool NeighboursAllow(NodeList l, Int before, Int after, Int priority, Bool leftToRight) {
  Int b = BeforePriority(l, before), a = AfterPriority(l, after);
  return leftToRight ? b < priority && a <= priority : b <= priority && a < priority;
}

[[gnu::cold, gnu::noinline]] void InternalError(Compiler& c, CChar* what, Token* at) {
  assert(!"the expression parser's list is inconsistent");
  CompileError(c, Str(u"Internal compiler error: ") + what, at);
}

Token* TokenNear(NodeList l, Int i) {
  for (Int k = i < l.elms() ? i : l.elms() - 1; k >= 0; k--)
    if (l[k].origin) return l[k].origin;
  return null;
}

// A node's bytes moved whole into unconstructed memory, which becomes the
// node; the place moved from is left unconstructed too, to be constructed
// again or dropped from its list without being destroyed.
void MoveBytes(Expression& raw, Expression& from) {
  std::memcpy(static_cast<void*>(&raw), static_cast<const void*>(&from), sizeof(Expression));
}

// The node at a becomes the single operation of a new node put in its
// place, with the n nodes after it as its operands; the new node is typed.
// With `op` the operator lies at a + op instead, among its operands (a
// binary operator between them: op 1): the result is the same as with the
// operator swapped to the front first, without moving whole nodes twice.
Expression* ReduceOperation(Compiler& c, NodeList l, Int a, Int n, Int op = 0) {
  if (a < 0 || n < 0 || a + n >= l.elms() || op < 0 || op > n) {
    InternalError(c, u"Func out of range", TokenNear(l, a));
    return null;
  }
  // Every node from a to a + n moves into the new function and operand
  // lists as bytes: none is constructed empty first nor destroyed after.
  // The place at a is built again as the result node; the rest leave the
  // list.
  Expression&      slot = l[a];
  Mems<Expression> func;
  func.setNumRaw(1);
  Expression& f = func[0];
  MoveBytes(f, l[a + op]);
  f.params.setNumRaw(n);
  for (Int k = 0, from = a; k < n; k++, from++) {
    if (from == a + op) from++;
    MoveBytes(f.params[k], l[from]);
  }
  new (&slot) Expression();
  slot.func.swap(func);
  slot.origin = f.origin;
  l.removeMovedRange(a + 1, n);
  CompileExpression(l[a], c);
  return &l[a];
}

// The types of the n nodes after a become template arguments of the node at
// a: of a function list by their position, else bound to the symbol's
// template parameter of that position.
Bool ApplyTemplateArgs(Compiler& c, NodeList l, Int a, Int n) {
  if (a < 0 || n < 0 || a + n >= l.elms()) {
    InternalError(c, u"Template out of range", TokenNear(l, a));
    return false;
  }
  Expression& e = l[a];
  Symbol*     s = e.symbol ? e.symbol() : e.type.base();
  for (Int k = 0; k < n; k++) {
    QualifiedType& arg = e.type.templateArgs.New();
    arg = l[a + 1 + k].type;
    if (s && s->type == SYMBOL_FUNC_LIST) arg.tmplIndex = Byte(k);
    else if (s && k < s->templateParams.elms()) arg.boundParam = s->templateParams[k];
  }
  for (Int k = 0; k < n; k++) l.remove(a + 1, true);
  return true;
}

struct Parse {
  Compiler&           c;
  NodeList            l;
  Symbol*             space;
  Memc<QualifiedType> classArgs; // of the class enclosing the space and its bases
  Bool                failed = false;

  Bool strict() const { return c.strict; }
  void fail() { failed = true; }

  // --- names ---------------------------------------------------------------------
  // The access checks of a name used without an object; false ends the parse.
  Bool checkAccess(Expression& e) {
    if (!strict() || !e.symbol) return true;
    if (!e.symbol->canBeAccessedFrom(space, space, false, UsingSpaces())) {
      CompileError(c, u"Symbol can't be accessed from current space", e.origin);
      return false;
    }
    return MemberAccess(e, c);
  }

  void name(Expression& e, Symbol* s) {
    if (classArgs.elms()) e.type.templateArgs = classArgs;
    SetSymbol(e, s);
    if (s->isVar()) SetMemory(e, c);
  }

  // A class object before "->" whose class has "operator->": that
  // operator's result, one pointer level in. Out of line, as member() is:
  // the name pass runs on every list, these only when a member is named.
  [[gnu::noinline]] void arrowOperator(Expression& left) {
    if (!left.instance || !left.type.isObj() || !left.type.base || left.type.base->type != SYMBOL_CLASS) return;
    SymbolPtr op = FindChild(u"operator->", left.type.base, &left.type.templateArgs, true, true);
    if (!op || op->type != SYMBOL_FUNC_LIST) return;
    Expression r;
    r.func.setNum(1);
    Expression& f = r.func[0];
    f.text.setBorrowed(u"operator->");
    f.origin = left.origin;
    f.symbol = op;
    f.type.setBase(op);
    f.instance = true;
    f.parent.setNum(1);
    Swap(f.parent[0], left);
    CompileExpression(r, c);
    Swap(left, r);
    Dereference(left, c);
  }

  // The member named after a member operator at i.
  [[gnu::noinline]] Int member(Int i) {
    Expression& nameNode = l[i + 1];
    Bool        leading = i == 0 || l[i - 1].op;
    Symbol*     cls = null;
    SymbolPtr   found;
    Str         text = nameNode.text.asStr();
    if (leading) {
      found = FindChild(text, null, null, false, true);
    } else {
      Expression& left = l[i - 1];
      if (l[i].text == "->") arrowOperator(left);
      QualifiedType t = left.type;
      if (t.isPtr()) t = ElementType(t);
      t.resolve(&t.templateArgs);
      cls = t.base;
      Bool super = left.text == "super" || left.text == "__super";
      if (super) {
        Symbol* own = space ? space->nearestClass() : null;
        for (Int b = 0; own && !found && b < own->bases.elms(); b++) {
          QualifiedType base = own->bases[b];
          base.resolve(&classArgs);
          found = FindChild(text, base.base, &base.templateArgs, false, true);
        }
      } else if (cls) {
        if (cls->type == SYMBOL_CLASS && nameNode.text == cls->name) found = cls;
        else found = FindChild(text, cls, &t.templateArgs, true, true);
      }
    }
    if (!found && (nameNode.text == "super" || nameNode.text == "__super")) found.require(u"super");
    if (!found) return 0; // stays unresolved
    if (strict() && nameNode.text == "this") {
      CompileError(c, u"Keyword can't be used as a child", nameNode.origin);
      fail();
      return 0;
    }
    Expression m;
    Swap(m, nameNode);
    Bool withObject = !leading && l[i - 1].type.base;
    if (withObject) {
      m.type.templateArgs = l[i - 1].type.templateArgs;
      m.parent.setNum(1);
      Swap(m.parent[0], l[i - 1]);
    }
    SetSymbol(m, found);
    if (strict()) {
      // A member named through its class or namespace is reached from that
      // qualifier (a static function called as Class.func), not by walking
      // out from the space; the access level is still judged from the space.
      Symbol* from = !leading && cls ? cls : space;
      if (!m.hasObjectValue() && !found->canBeAccessedFrom(from, space, false, UsingSpaces())) {
        CompileError(c, u"Symbol can't be accessed from current space", m.origin);
        fail();
        return 0;
      }
      if (!MemberAccess(m, c)) {
        fail();
        return 0;
      }
    }
    Swap(l[i + 1], m);
    l.remove(i, true); // the operator
    if (!leading) l.remove(i - 1, true);
    return 1;
  }

  Bool passNames() {
    Bool changed = false;
    for (Int i = 0; i < l.elms() && !failed; i++) {
      Expression& e = l[i];
      if (e.member_op && i + 1 < l.elms() && IsMemberName(l[i + 1])) {
        Bool leading = i == 0 || l[i - 1].op;
        if (!leading && (!l[i - 1].type.base || (i >= 2 && l[i - 2].member_op))) continue;
        if (member(i)) {
          changed = true;
          i = leading ? i - 1 : i - 2;
        }
        continue;
      }
      if (e.type.base || !IsName(e) || (i > 0 && l[i - 1].member_op)) continue;
      SymbolPtr s = FindSymbol(e.text.asStr(), space, UsingSpaces());
      if (!s && (e.text == "super" || e.text == "__super")) s.require(u"super");
      if (!s) continue;
      name(e, s);
      if (!checkAccess(e)) {
        fail();
        return changed;
      }
      changed = true;
    }
    return changed;
  }

  // --- operator passes -----------------------------------------------------------
  Bool passPostfix() {
    Bool changed = false;
    for (Int i = 1; i < l.elms(); i++) {
      if (!(IsOp(l[i], "++") || IsOp(l[i], "--")) || !IsValue(l[i - 1]) || (i >= 2 && l[i - 2].member_op)) continue;
      l[i].left_to_right = true;
      ReduceOperation(c, l, i - 1, 1, 1);
      changed = true;
    }
    return changed;
  }

  // ")" at i closes a parenthesised type name.
  Bool closesTypeName(Int i) const {
    return i >= 2 && IsOp(l[i], ")") && IsTypeName(l[i - 1]) && IsOp(l[i - 2], "(");
  }

  Bool passPrefix() {
    Bool changed = false;
    for (Int i = l.elms() - 2; i >= 0; i--) {
      Expression& e = l[i];
      if (!e.op || e.member_op) continue;
      const BStr& t = e.text;
      if (!(Is(t, "~") || Is(t, "!") || Is(t, "*") || Is(t, "&") || Is(t, "+") || Is(t, "-") || Is(t, "++") ||
            Is(t, "--")))
        continue;
      if (!IsValue(l[i + 1])) continue;
      if (i > 0) {
        const Expression& b = l[i - 1];
        if (!(b.op && (IsOpening(b) || b.priority <= 17)) && !closesTypeName(i - 1)) continue;
      }
      if (i + 2 < l.elms()) {
        const Expression& a = l[i + 2];
        if (!(IsClosing(a) || !a.op || a.priority < 17)) continue;
      }
      e.priority = 17;
      e.left_to_right = false;
      ReduceOperation(c, l, i, 1);
      changed = true;
    }
    return changed;
  }

  static Bool IsBinary(const Expression& e) {
    return e.op && !e.member_op && e.priority >= 3 && e.priority <= 16 && e.priority != 4 && !IsOpening(e) &&
           !IsClosing(e);
  }

  Bool passBinary() {
    Bool changed = false;
    for (Int i = 1; i + 1 < l.elms(); i++) {
      Expression& e = l[i];
      if (!IsBinary(e) || !IsValue(l[i - 1]) || !IsValue(l[i + 1])) continue;
      if (!NeighboursAllow(l, i - 2, i + 2, e.priority, e.left_to_right)) continue;
      ReduceOperation(c, l, i - 1, 2, 1);
      changed = true;
      i--; // the next operator now lies at i + 1
    }
    return changed;
  }

  Bool passTernary() {
    Bool changed = false;
    for (Int i = l.elms() - 4; i >= 1; i--) {
      if (!IsOp(l[i], "?") || !IsValue(l[i - 1]) || !IsValue(l[i + 1]) || !IsOp(l[i + 2], ":") || !IsValue(l[i + 3]))
        continue;
      if (!NeighboursAllow(l, i - 2, i + 4, 4, false)) continue;
      l.remove(i + 2, true);
      ReduceOperation(c, l, i - 1, 3, 1);
      changed = true;
      i = l.elms() - 3 < i ? l.elms() - 3 : i;
    }
    return changed;
  }

  // What may stand before the "(" of a call.
  Bool isCallee(Int i) const {
    if (i < 0) return false;
    const Expression& e = l[i];
    // A member name not yet resolved (its object is a call still to be
    // reduced: "a.f(1).g(2)") is a callee too.
    return IsValue(e) || (IsOp(e, ")") && !closesTypeName(i)) || IsOp(e, "]") || IsTemplateClose(e) || IsTypeName(e) ||
           IsOperatorKeyword(e) || (i > 0 && l[i - 1].member_op && IsName(e));
  }

  Bool passParentheses() {
    Bool changed = false;
    for (Int i = 0; i + 2 < l.elms(); i++) {
      if (!IsOp(l[i], "(") || !IsOp(l[i + 2], ")") || isCallee(i - 1)) continue;
      Expression& x = l[i + 1];
      if (IsValue(x)) {
        Bool cursor = l[i].target || l[i + 2].target;
        l.removeBrackets(i);
        l[i].target |= cursor;
        changed = true;
        continue;
      }
      if (!IsTypeName(x) || i + 3 >= l.elms() || !IsValue(l[i + 3])) continue;
      if (i + 4 < l.elms()) {
        const Expression& n = l[i + 4];
        if (n.member_op || IsOp(n, "(") || IsOp(n, "[") || IsTemplateOpen(n) || IsOp(n, "++") || IsOp(n, "--")) continue;
      }
      // (T)v: the type applied to the value.
      l.removeBrackets(i);
      ReduceOperation(c, l, i, 1);
      changed = true;
    }
    return changed;
  }

  Bool passIndex() {
    Bool changed = false;
    for (Int i = 0; i + 3 < l.elms(); i++) {
      if (!IsValue(l[i]) || !IsOp(l[i + 1], "[") || !IsValue(l[i + 2]) || !IsOp(l[i + 3], "]")) continue;
      if (i > 0 && l[i - 1].member_op) continue;
      Expression r;
      r.func.setNum(1);
      Expression& f = r.func[0];
      SetOperatorText(f, u"[]");
      f.origin = l[i + 1].origin;
      f.target = l[i + 1].target || l[i + 3].target;
      f.parent.setNum(1);
      Swap(f.parent[0], l[i]);
      f.params.setNum(1);
      Swap(f.params[0], l[i + 2]);
      r.origin = f.origin;
      Swap(l[i], r);
      l.remove(i + 3, true);
      l.remove(i + 2, true);
      l.remove(i + 1, true);
      CompileExpression(l[i], c);
      changed = true;
    }
    return changed;
  }

  static void AddPointer(QualifiedType& t) {
    if (t.dims.elms()) {
      Int n = t.dims.elms();
      t.dims.setNum(n + 1);
      t.dims[n] = DIM_PTR;
    } else {
      t.ptrs++;
    }
  }

  Bool passTypeModifiers() {
    Bool changed = false;
    for (Int i = 0; i < l.elms(); i++) {
      if (i + 1 < l.elms() && l[i].text == "const" && !l[i].op && IsTypeName(l[i + 1])) {
        l[i + 1].type.setConst(true);
        l.remove(i, true);
        changed = true;
      }
      if (!IsTypeName(l[i])) continue;
      while (i + 1 < l.elms()) {
        Expression& m = l[i + 1];
        QualifiedType& t = l[i].type;
        if (IsOp(m, "&")) t.flags |= QTF_REFERENCE;
        else if (IsOp(m, "*")) AddPointer(t);
        else if (m.text == "const" && !m.op) t.setConst(true);
        else break;
        l.remove(i + 1, true);
        changed = true;
      }
    }
    return changed;
  }

  // An empty node where a comma left a gap (lenient mode), or the error.
  Bool unexpectedComma(Int at) {
    if (strict()) {
      CompileError(c, u"Unexpected ','", l[at].origin);
      fail();
      return false;
    }
    l.NewAt(at);
    return true;
  }

  Bool passTemplates() {
    Bool changed = false;
    for (Int i = 0; i + 2 < l.elms() && !failed; i++) {
      if (l[i].op || !IsTemplateOpen(l[i + 1])) continue;
      // <T type (, type)* T>
      Int  k = i + 2, n = 0;
      Bool ready = false;
      while (k < l.elms() && !failed) {
        Expression& e = l[k];
        if (IsOp(e, ",") || IsTemplateClose(e)) {
          if (IsTemplateClose(e) && n == 0 && k == i + 2) { // "<T T>"
            ready = true;
            break;
          }
          if (unexpectedComma(k)) continue; // filled: look at it again
          break;
        }
        if (e.op || (!e.type.base && e.origin)) break; // not reduced yet (a filled gap has no token)
        n++;
        k++;
        if (k < l.elms() && IsTemplateClose(l[k])) {
          ready = true;
          break;
        }
        if (k < l.elms() && IsOp(l[k], ",")) {
          k++;
          continue;
        }
        break;
      }
      if (!ready || failed) continue;
      // Brackets and commas leave; the types follow the node.
      Int close = k;
      for (Int j = close; j > i + 1; j--)
        if (IsOp(l[j], ",") || IsTemplateClose(l[j])) l.remove(j, true);
      l.remove(i + 1, true);
      if (!ApplyTemplateArgs(c, l, i, n)) return changed;
      changed = true;
    }
    return changed;
  }

  Bool passCalls() {
    Bool changed = false;
    for (Int i = 0; i + 2 < l.elms() && !failed; i++) {
      if (!IsOp(l[i + 1], "(")) continue;
      Bool keyword = IsOperatorKeyword(l[i]);
      if (!(IsValue(l[i]) || IsTypeName(l[i]) || keyword) || (i > 0 && l[i - 1].member_op)) continue;
      Int  k = i + 2, n = 0;
      Bool ready = false;
      if (IsOp(l[k], ")")) {
        ready = true;
      } else {
        while (k < l.elms() && !failed) {
          Expression& e = l[k];
          if (IsOp(e, ",") || IsOp(e, ")")) {
            if (unexpectedComma(k)) continue;
            break;
          }
          if (!(IsValue(e) || (keyword && IsTypeName(e)) || (!e.op && !e.origin))) break;
          n++;
          k++;
          if (k < l.elms() && IsOp(l[k], ")")) {
            ready = true;
            break;
          }
          if (k < l.elms() && IsOp(l[k], ",")) {
            k++;
            if (k < l.elms() && IsOp(l[k], ")") && !unexpectedComma(k)) break;
            continue;
          }
          break;
        }
      }
      if (!ready || failed) continue;
      // Taken only now: a gap the lenient mode filled moved the list.
      Expression& callee = l[i];
      Token*      open = l[i + 1].origin;
      Bool        cursor = l[i + 1].target || l[k].target;
      for (Int j = k; j > i; j--)
        if (IsOp(l[j], ",") || IsOp(l[j], ")") || IsOp(l[j], "(")) l.remove(j, true);
      Symbol* s = callee.symbol;
      Bool    callable = keyword || !IsValue(callee) ||
                      (s && (s->type == SYMBOL_FUNC_LIST || (s->type == SYMBOL_FUNC && !s->isVar())));
      if (!callable) { // an object called through its class's "operator()"
        Expression f;
        SetOperatorText(f, u"()");
        f.origin = open;
        f.parent.setNum(1);
        Swap(f.parent[0], callee);
        Swap(callee, f);
      }
      l[i].target |= cursor;
      ReduceOperation(c, l, i, n);
      changed = true;
    }
    return changed;
  }

  // Inside the parentheses of a call, or inside template brackets.
  Bool insideCallOrTemplate(Int i) const {
    Int depth = 0;
    for (Int k = i - 1; k >= 0; k--) {
      if (IsClosing(l[k])) depth++;
      else if (IsOpening(l[k]) && depth-- == 0) return IsTemplateOpen(l[k]) || (IsOp(l[k], "(") && isCallee(k - 1));
    }
    return false;
  }

  Bool passComma() {
    Bool changed = false;
    for (Int i = 1; i + 1 < l.elms(); i++) {
      if (!IsOp(l[i], ",") || !IsValue(l[i - 1]) || !IsValue(l[i + 1])) continue;
      if (!NeighboursAllow(l, i - 2, i + 2, 2, true) || insideCallOrTemplate(i)) continue;
      ReduceOperation(c, l, i - 1, 2, 1);
      changed = true;
      i--;
    }
    return changed;
  }

  // The node made from the cursor token, when it has a type.
  Int cursorNode(Bool anyType) const {
    for (Int i = 0; i < l.elms(); i++) {
      const Expression& e = l[i];
      if (!e.target) continue;
      if (anyType) return i;
      if (e.type.base && (e.type.base->type != SYMBOL_FUNC_LIST || c.accept_overloads)) return i;
    }
    return -1;
  }
};

Int MaxBracketDepth(NodeList l) {
  Int depth = 0, most = 0;
  for (Int i = 0; i < l.elms(); i++) {
    if (IsOpening(l[i]) && ++depth > most) most = depth;
    else if (IsClosing(l[i]) && depth > 0) depth--;
  }
  return most;
}

// "<" "<" and ">" ">" written without a space between are shifts.
void MergeShifts(NodeList l) {
  for (Int i = 0; i + 1 < l.elms(); i++) {
    Expression &a = l[i], &b = l[i + 1];
    if (!a.op || !b.op || !a.origin || !b.origin || a.origin->line != b.origin->line ||
        a.origin->col + a.origin->text.length() != b.origin->col)
      continue;
    if (a.text == "<" && b.text == "<") SetOperatorText(a, u"<<");
    else if (a.text == ">" && b.text == ">") SetOperatorText(a, u">>");
    else continue;
    a.target |= b.target;
    l.remove(i + 1, true);
  }
}

// Messages off while the code editor asks for a tool tip.
struct Silence {
  Compiler&             c;
  Memc<CompileMessage>* saved;
  explicit Silence(Compiler& compiler) : c(compiler), saved(compiler.msgs) {
    if (c.target >= 0) c.msgs = null;
  }
  ~Silence() { c.msgs = saved; }
};
} // namespace

Bool FromTokens(Compiler& c, Memc<Expression>& out, Int first, Int last, Memc<Token*>* tokens) {
  Memc<Token*>* list = tokens ? tokens : c.tokens;
  if (!list || UInt(first) >= UInt(list->elms()) || UInt(last) >= UInt(list->elms())) return false;
  Silence quiet(c);
  out.reserve(out.elms() + last - first + 1);
  for (Int i = first; i <= last; i++) {
    Token* t = (*list)[i];
    if (t) FromToken(out.New(), *t, c, list == c.tokens && i == c.target);
  }
  return true;
}

Int ParseTokens(Compiler& c, Int first, Int last, Expression& out, Memc<Token*>* tokens) {
  Memc<Expression> nodes;
  if (!FromTokens(c, nodes, first, last, tokens)) return 0;
  Memc<Token*>& list = tokens ? *tokens : *c.tokens;
  return ParseExpression(c, nodes, list[first] ? list[first]->parent : null, out);
}

Int ParseExpression(Compiler& c, Memc<Expression>& list, Symbol* space, Expression& out) {
  NodeList        l{list};
  Silence         quiet(c);
  Token*          first = l.elms() ? l[0].origin : null;
  Compiler::Level level(c, first);
  if (!level.ok()) return 0;
  if (MaxBracketDepth(l) > MAX_EXPRESSION_BRACKETS) {
    CompileError(c, u"Compiler recursive loop", first);
    return 0;
  }
  MergeShifts(l);
  Parse p{c, l, space, {}};
  if (Symbol* cls = space ? space->nearestClass() : null)
    for (Int i = 0; i < cls->bases.elms(); i++)
      for (Int k = 0; k < cls->bases[i].templateArgs.elms(); k++) p.classArgs.New() = cls->bases[i].templateArgs[k];
  // Names the tokens gave already: the access checks of a name without object.
  for (Int i = 0; i < l.elms(); i++)
    if (l[i].symbol && !l[i].op && !(i > 0 && l[i - 1].member_op) && !p.checkAccess(l[i])) return 0;

  Bool tooltip = c.target >= 0;
  for (Bool changed = true; changed;) {
    if (tooltip) {
      Int at = p.cursorNode(false);
      if (at >= 0) {
        Swap(out, l[at]);
        return 2;
      }
    }
    changed = p.passNames();
    if (p.failed) return 0;
    changed |= p.passPostfix();
    changed |= p.passPrefix();
    changed |= p.passBinary();
    changed |= p.passTernary();
    changed |= p.passParentheses();
    changed |= p.passIndex();
    changed |= p.passTypeModifiers();
    changed |= p.passTemplates();
    if (p.failed) return 0;
    changed |= p.passCalls();
    if (p.failed) return 0;
    if (!changed) changed = p.passComma();
    // One node left: another round would find nothing to reduce, and a name
    // still unresolved was looked up in vain this round already.
    if (changed && l.elms() == 1 && !tooltip) break;
  }
  if (!c.strict && l.elms() > 1 && l.last().member_op) { // the editor asks for members
    Bool cursor = l.last().target;
    l.removeLast();
    l.last().target |= cursor;
  }
  if (tooltip) {
    Int at = p.cursorNode(true);
    if (at < 0) return 0;
    Swap(out, l[at]);
    return out.type.base ? 2 : 1;
  }
  if (!l.elms()) return 0;
  Swap(out, l.last());
  return l.elms() == 1 ? 2 : 1;
}

namespace {
struct ScriptExprTyper : ExprTyper {
  Bool parseTokens(Compiler& c, Int first, Int last, Expression& out) override {
    return ParseTokens(c, first, last, out) > 0;
  }
};
} // namespace

void UseScriptExprTyper() {
  static ScriptExprTyper typer;
  SetExprTyper(&typer);
}

// A program that links the compiler types the code editor's expressions and
// ranks its parameter tips with it; the editor's library lies below and
// cannot call it.
[[maybe_unused]] static const Bool ScriptExprTyperRegistered = (UseScriptExprTyper(), UseScriptCallTipRanker(), UseEditorCompileAndRun(), true);
} // namespace MV
