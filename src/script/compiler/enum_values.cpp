// Sections: the initialiser parser · the walk over an enumeration's body ·
// EnumElementValue.
#include "script/compiler/enum_values.h"

#include "edit/code/code_source.h"
#include "edit/code/compiler.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "edit/code/token.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/constant_folding.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/from_token.h"

namespace MV {
namespace {
constexpr CChar8* NOT_KNOWN = "Enum element value is not a known constant";

struct WalkedElement {
  Str  name;
  Long value;
  Bool known;
};

// The elements whose values are being worked out, outermost first: one
// asked again is a cycle, and chains end at RecursionGuard::LIMIT.
typedef Memc<const Symbol*> EnumStack;

Bool ElementValue(Symbol& element, Compiler& c, EnumStack& stack, Long& value);

// The constant expression of an initialiser, tokens [pos, end) of a
// source, by precedence climbing over the built-in operators.
struct EnumInitParser {
  Compiler&                  c;
  CodeSource&                src;
  Int                        pos, end;
  EnumStack&                 stack;
  const Memc<WalkedElement>& walked;
  Symbol*                    space;     // where names are looked up
  Int                        depth = 0; // of nested operands: hostile nesting ends early

  static constexpr Int MAX_DEPTH = 256;

  Str text(Int i) const { return i < end ? src.tokenText(i) : Str(); }

  // Shifts come as two "<" or ">" tokens: one operator when they touch.
  Bool shiftAt(Int i, Char sign) const {
    if (!(text(i) == Str(sign)) || !(text(i + 1) == Str(sign))) return false;
    const Token *a = src.token(i), *b = src.token(i + 1);
    return !a || !b || (a->line == b->line && b->col == a->col + 1);
  }

  Bool constant(const Expression& e) const { return e.known() && BasicVarType(e.type) != VAR_NONE; }

  Bool leaf(Expression& out, const Str& t) {
    Token* token = src.token(pos);
    Token  own;
    if (!token) {
      // A document without token records: the text alone says its kind.
      own.text.set(t);
      Char f = t[0], s = t.length() > 1 ? t[1] : Char(0);
      own.type = f >= u'0' && f <= u'9'   ? (f == u'8' && s == u'\'' ? TOKEN_CHAR8 : TOKEN_NUMBER)
                 : f == u'\''             ? TOKEN_CHAR16
                 : f == u'L' && s == u'\'' ? TOKEN_CHAR16
                                          : TOKEN_NAME;
      token = &own;
    }
    pos++;
    if (token->type == TOKEN_NUMBER || token->type == TOKEN_CHAR8 || token->type == TOKEN_CHAR16) {
      if (token != &own) {
        FromToken(out, *token, c, false);
        return constant(out);
      }
      // Messages point at tokens: one made here says nothing.
      Memc<CompileMessage>  quiet;
      Memc<CompileMessage>* msgs = c.msgs;
      c.msgs = &quiet;
      FromToken(out, own, c, false);
      c.msgs = msgs;
      out.origin = null;
      return constant(out) && !quiet.elms();
    }
    // A name: an element before this one, else any element seen from here.
    Long value = 0;
    Bool known = false, before = false;
    for (Int i = walked.elms() - 1; i >= 0 && !before; i--)
      if (walked[i].name == t) {
        before = true;
        known = walked[i].known;
        value = walked[i].value;
      }
    if (!before) {
      Symbol*   s = token->symbol;
      SymbolPtr found;
      if (!s || s->type != SYMBOL_ENUM_ELM) s = found = FindSymbol(t, space);
      known = s && s->type == SYMBOL_ENUM_ELM && ElementValue(*s, c, stack, value);
    }
    SetBasicType(out, VAR_INT);
    SetTemporary(out, true, c);
    out.text.set(ConstantText(VAR_INT, ULong(value)));
    return known;
  }

  Bool unary(Expression& out) {
    if (pos >= end || depth >= MAX_DEPTH) return false;
    struct Level {
      Int& d;
      explicit Level(Int& depth) : d(++depth) {}
      ~Level() { d--; }
    } level(depth);
    Str t = text(pos);
    if (t == u"(") {
      pos++;
      if (!binary(out, 0) || text(pos) != u")") return false;
      pos++;
      return true;
    }
    if (t == u"-" || t == u"+" || t == u"~" || t == u"!") {
      Token* at = src.token(pos);
      pos++;
      Expression v;
      if (!unary(v)) return false;
      if (t == u"+") {
        Swap(out, v);
        return true;
      }
      Expression op;
      SetOperatorText(op, t);
      op.origin = at;
      SetBasicType(out, UnaryResultVarType(op.text, BasicVarType(v.type)));
      if (!out.type.base) return false;
      SetTemporary(out, true, c);
      out.origin = at;
      FoldUnary(out, op, v, c);
      return constant(out);
    }
    return leaf(out, t);
  }

  Bool binary(Expression& out, Int minPriority) {
    if (!unary(out)) return false;
    for (;;) {
      Str  t = text(pos);
      Bool shift = shiftAt(pos, u'<') || shiftAt(pos, u'>');
      if (shift) t += t;
      static CChar8* const ops[] = {"*", "/", "%", "+", "-", "<<", ">>", "<", ">", "<=", ">=", "==", "!=",
                                    "&", "^", "|", "&&", "||"};
      Bool known = false;
      for (CChar8* o : ops) known |= t == o;
      Bool ltr;
      Byte priority = known ? OperatorPriority(BStr().set(t), ltr) : 0;
      if (!known || priority <= minPriority) return true;
      Token* at = src.token(pos);
      pos += shift ? 2 : 1;
      Expression right;
      if (!binary(right, priority)) return false;
      Expression op, result;
      SetOperatorText(op, t);
      op.origin = at;
      SetBasicType(result, BinaryResultVarType(op.text, BasicVarType(out.type), BasicVarType(right.type)));
      if (!result.type.base) return false;
      SetTemporary(result, true, c);
      result.origin = at;
      FoldBinary(result, op, out, right, c);
      if (!constant(result) || !result.text.is()) return false;
      Swap(out, result);
    }
  }
};

// The token just past an initialiser that starts at `from`: the "," or "}"
// that ends it outside brackets, or the end of the tokens.
Int InitEnd(const CodeSource& src, Int from) {
  Int depth = 0, n = src.tokenCount();
  for (Int i = from; i < n; i++) {
    Str t = src.tokenText(i);
    if (t == u"(" || t == u"[") depth++;
    else if (t == u")" || t == u"]") depth--;
    else if (depth <= 0 && (t == u"," || t == u"}" || t == u";" || t == u"{")) return i;
  }
  return n;
}

// The first token inside the braces that hold the element at `at`.
Int EnumBodyStart(const CodeSource& src, Int at) {
  Int depth = 0;
  for (Int i = at - 1; i >= 0; i--) {
    Str t = src.tokenText(i);
    if (t == u")" || t == u"]") depth++;
    else if (t == u"(" || t == u"[") depth--;
    else if (depth <= 0 && t == u"{") return i + 1;
    else if (depth <= 0 && (t == u";" || t == u"}")) break;
  }
  return at;
}

void ReportNotKnown(Compiler& c, CodeSource& src, Int token, Symbol* element) {
  if (!c.msgs) return;
  if (element) c.msgs->New().set(NOT_KNOWN, element, COMPILE_ERROR);
  else c.msgs->New().error(NOT_KNOWN, dynamic_cast<Edit::Source*>(&src), token);
}

Bool ElementValue(Symbol& element, Compiler& c, EnumStack& stack, Long& value) {
  value = 0;
  if (c.ctx && c.ctx->findEnumValue(&element, value)) return true;
  CodeSource* src = element.source;
  Int         at = element.declToken;
  if (!src || at < 0 || at >= src->tokenCount()) return false;
  for (Int i = 0; i < stack.elms(); i++)
    if (stack[i] == &element) return false; // a cycle
  if (stack.elms() >= RecursionGuard::LIMIT) return false;
  stack.New() = &element;
  // Only the outermost walk reports and keeps failures: the walks it leads
  // to go over elements that it reaches itself.
  Bool                  outermost = stack.elms() == 1;
  Memc<CompileMessage>  quiet;
  Memc<CompileMessage>* msgs = c.msgs;
  if (!outermost) c.msgs = &quiet;

  Memc<WalkedElement> walked;
  Long                last = -1;
  Bool                found = false;
  for (Int i = EnumBodyStart(*src, at), n = src->tokenCount(); i < n;) {
    Str name = src->tokenText(i);
    if (name == u"}" || name == u";" || name == u"{") break;
    if (name == u",") {
      i++;
      continue;
    }
    Token*  token = src->token(i);
    Symbol* s = token && token->symbol && token->symbol->type == SYMBOL_ENUM_ELM ? token->symbol() : null;
    if (i == at) s = &element;
    Int  next = InitEnd(*src, i + 1);
    Bool known = true;
    if (src->tokenText(i + 1) == u"=") {
      EnumInitParser p{c, *src, i + 2, next, stack, walked, element.parent};
      Expression     e;
      known = p.binary(e, 0) && p.pos == next && e.known() && e.text.is();
      last = known ? AsInt(e, c) : 0;
    } else {
      known = !walked.elms() || walked.last().known;
      last = Int(UInt(last + 1)); // enum-sized, wrapping
    }
    if (!known && outermost) ReportNotKnown(c, *src, i, s);
    if (s && c.ctx && (known || outermost)) c.ctx->setEnumValue(s, last);
    // A failure reported here counts as its 0 from now on: no cascade.
    walked.New() = {name, last, known || outermost};
    if (i == at) {
      value = last;
      found = known || outermost;
      if (!c.ctx || !outermost) break;
    }
    i = next > i ? next : i + 1;
  }
  c.msgs = msgs;
  stack.removeLast();
  return found;
}
} // namespace

Long EnumElementValue(Symbol& element, Compiler& c) {
  EnumStack stack;
  Long      value;
  ElementValue(element, c, stack, value);
  return value;
}
} // namespace MV
