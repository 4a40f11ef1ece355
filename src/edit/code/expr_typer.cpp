// The small typer: one primary (literal, name, "this", "super") followed by
// calls, indexes and member accesses. Anything else gives no tree.
#include "edit/code/expr_typer.h"

#include "edit/code/symbol_find.h"
#include "edit/code/type_parser.h"

namespace MV {
namespace {
// The index of the bracket closing the one at i, or -1 past last.
Int Closing(const Memc<Token*>& tokens, Int i, Int last) {
  // All bracket kinds share one counter, and the token at i must itself be an opening one. In
  // "(a[1])" the depth goes 1, 2, 1, 0, and the index of the last token is returned.
  Int depth = 0;
  for (Int k = i; k <= last; k++) {
    const BStr& t = tokens[k]->text;
    if (t == '(' || t == '[' || tokens[k]->isTemplateOpen()) depth++;
    else if ((t == ')' || t == ']' || tokens[k]->isTemplateClose()) && !--depth) return k;
  }
  return -1;
}

// Arguments between the brackets at open and close, at their depth.
Int ArgCount(const Memc<Token*>& tokens, Int open, Int close) {
  if (close == open + 1) return 0;
  // Only commas outside nested brackets separate arguments: "(a, g(b, c))" counts 2.
  Int n = 1, depth = 0;
  for (Int k = open + 1; k < close; k++) {
    const BStr& t = tokens[k]->text;
    if (t == '(' || t == '[' || tokens[k]->isTemplateOpen()) depth++;
    else if (t == ')' || t == ']' || tokens[k]->isTemplateClose()) depth--;
    else if (t == ',' && !depth) n++;
  }
  return n;
}

// The first overload of a function list (or the function) whose parameter
// count fits n arguments.
Symbol* Overload(Symbol* s, Int n) {
  if (!s) return null;
  auto fits = [n](Symbol* f) {
    // The last parameter without a default value sets the minimum. With three parameters of which
    // only the third has a default, required is 2, so 2 or 3 arguments fit. Argument types play no
    // part.
    Int required = 0;
    for (Int i = 0; i < f->params.elms(); i++)
      if (f->params[i] && !(f->params[i]->flags & SYMF_HAS_INIT)) required = i + 1;
    return n >= required && n <= f->params.elms();
  };
  if (s->type == SYMBOL_FUNC) return fits(s) ? s : null;
  for (Int i = 0; i < s->funcs.elms(); i++)
    if (s->funcs[i] && fits(s->funcs[i])) return s->funcs[i];
  return null;
}

Symbol* KeywordType(CChar8* name) {
  SymbolPtr s;
  s.find(Str(name));
  return s;
}

// The symbol a type names, typedefs followed.
Symbol* TypeSpace(const QualifiedType& t) {
  Symbol* s = t.base;
  // The limit of 64 steps ends the walk even if typedefs refer to each other in a circle.
  for (Int i = 0; i < 64 && s && s->type == SYMBOL_TYPEDEF && s->value.base; i++) s = s->value.base;
  return s;
}

void SetNode(Expression& e, Token& t, Symbol* s, Compiler& c, Int index) {
  e.text = t.text;
  e.origin = &t;
  e.symbol = s;
  // Marks the node made from the token the compiler asks about.
  e.target = index == c.target;
  if (!s) return;
  switch (s->type) {
    case SYMBOL_VAR:
    case SYMBOL_ENUM_ELM:
    case SYMBOL_FUNC:
    case SYMBOL_FUNC_LIST:
      // Variables, enum elements and functions stand for a value of their declared type. Other
      // symbols, such as a class, become the type itself and leave instance unset, which the call
      // and member branches below rely on.
      e.instance = true;
      e.type = s->value;
      break;
    default: e.type.base = s; break;
  }
}

// The node in e becomes the first object of a new node.
void PushDown(Expression& e) {
  // The node is moved out before parent(0) is made, because that element belongs to e itself; a
  // direct swap would place the node inside its own tree.
  Expression old;
  Swap(old, e);
  Swap(e.parent(0), old);
}

struct SmallTyper : ExprTyper {
  Bool parseTokens(Compiler& c, Int first, Int last, Expression& out) override {
    if (!c.tokens) return false;
    const Memc<Token*>& tokens = *c.tokens;
    if (first < 0 || last >= tokens.elms() || first > last) return false;
    // a member operator ending the range names no member yet
    while (last > first && IsScopeToken(tokens, last)) last--;
    Token&  t = *tokens[first];
    // Names are looked up from the scope of the first token.
    Symbol* space = t.parent;
    Int     i = first + 1;
    if (t.type == TOKEN_NUMBER) {
      SetNode(out, t, null, c, first);
      out.instance = true;
      Bool real = false;
      // A dot decides: "1.5" is typed "flt" and "15" is typed "int".
      for (Int k = 0; k < t.text.length(); k++) real |= t.text[k] == u'.';
      out.type.base = KeywordType(real ? "flt" : "int");
    } else if (t.type >= TOKEN_TEXT8 && t.type <= TOKEN_CHAR16) {
      SetNode(out, t, null, c, first);
      // No type is set for a text or character literal, so a member access after it finds no space
      // and fails.
      out.instance = true;
    } else if (TextIs(t.text, "this")) {
      SetNode(out, t, null, c, first);
      out.instance = true;
      out.type.base = space ? space->nearestClass() : null;
      out.type.ptrs = 1;
    } else if (TextIs(t.text, "super") || TextIs(t.text, "__super")) {
      SetNode(out, t, null, c, first);
      Symbol* cls = space ? space->nearestClass() : null;
      // instance stays unset, so "super" acts as the name of the first base class: a member is
      // looked up in that type, and a call takes the constructor branch.
      if (cls && cls->bases.elms()) out.type = cls->bases[0];
    } else if (t.type == TOKEN_NAME || t.type == TOKEN_KEYWORD) {
      SymbolPtr s = FindSymbol(t.text.asStr(), space, UsingSpaces());
      if (!s) return false;
      SetNode(out, t, s, c, first);
    } else {
      return false;
    }
    // Stops before a following call picks one overload, so the caller receives the whole list.
    if (c.accept_overloads && out.target && out.symbol && out.symbol->type == SYMBOL_FUNC_LIST) return true;
    while (i <= last) {
      Token& op = *tokens[i];
      if (op.text == '(') {
        Int close = Closing(tokens, i, last);
        if (close < 0) return false;
        Symbol* s = out.symbol;
        if (s && (s->type == SYMBOL_FUNC_LIST || s->type == SYMBOL_FUNC) && !(out.type.ptrs > 0 && s->type == SYMBOL_VAR)) {
          // The argument count alone selects the function. The callee then moves into func[0], and
          // the call node takes the chosen function's value as its type.
          Symbol* f = Overload(s, ArgCount(tokens, i, close));
          if (!f) return false;
          Expression callee;
          Swap(callee, out);
          Swap(out.func(0), callee);
          out.symbol = f;
          out.type = f->value;
        } else if (!out.instance && out.type.base) { // a constructor call
          Expression callee;
          Swap(callee, out);
          // Read before the next swap, which moves the callee's contents away. Calling a class
          // name this way yields an instance of that class.
          out.type.base = callee.type.base;
          Swap(out.func(0), callee);
        } else {
          return false;
        }
        out.text = op.text;
        out.op = true;
        out.instance = true;
        out.origin = &op;
        i = close + 1;
      } else if (op.text == '[') {
        Int close = Closing(tokens, i, last);
        if (close < 0 || !out.instance) return false;
        PushDown(out);
        QualifiedType& from = out.parent[0].type;
        out.type = from;
        // An index removes an array dimension first and a pointer level only when no dimension is
        // left. For an array of pointers, the first index gives a pointer and the second the
        // pointed-to type. With neither, the type stays as it is.
        if (out.type.dims.elms()) out.type.dims.remove(out.type.dims.elms() - 1);
        else if (out.type.ptrs > 0) out.type.ptrs--;
        out.text = tokens[close]->text;
        out.op = true;
        out.instance = true;
        out.origin = &op;
        i = close + 1;
      } else if (op.isTemplateOpen()) {
        Int close = Closing(tokens, i, last);
        if (close < 0) return false;
        // Template arguments are stepped over with the node unchanged, so a following "(" still
        // calls the name before them.
        i = close + 1;
      } else if (IsScopeToken(tokens, i)) {
        if (i + 1 > last) break;
        Token&  name = *tokens[i + 1];
        // A value is searched through its type with typedefs followed, and a class or namespace
        // name through its own symbol. The last case serves "super", which has a type but no
        // symbol.
        Symbol* in = out.instance ? TypeSpace(out.type) : out.symbol ? out.symbol() : TypeSpace(out.type);
        if (!in) return false;
        // The lookup must precede PushDown, which moves the type and its template arguments out of
        // this node.
        SymbolPtr m = FindChild(name.text.asStr(), in, &out.type.templateArgs);
        if (!m) return false;
        PushDown(out);
        SetNode(out, name, m, c, i + 1);
        if (c.accept_overloads && out.target && m->type == SYMBOL_FUNC_LIST) return true;
        i += 2;
      } else {
        return false;
      }
    }
    return true;
  }
};

SmallTyper  TheSmallTyper;
ExprTyper*  Registered = null;
} // namespace

// Only the pointer is kept, so the typer must outlive its registration. Passing back the returned
// value, null included, restores the earlier state.
ExprTyper* SetExprTyper(ExprTyper* typer) {
  ExprTyper* previous = Registered;
  Registered = typer;
  return previous;
}

ExprTyper& GetExprTyper() { return Registered ? *Registered : TheSmallTyper; }
} // namespace MV
