#include "edit/code/expression.h"

#include "base/reorder.h"

namespace MV {
namespace {
void MoveExpressions(Mems<Expression>& from, Memc<Expression>& to) {
  // Taken from the end of the list, the last element goes first, as a
  // list destroys its elements.
  for (Int i = 0; i < from.elms(); i++) Swap(&to.New(), &from[i], sizeof(Expression));
  from.del(); // only empty nodes are left there
}
} // namespace

// Operator chains make trees as deep as the expression is long. Shallow
// trees (nearly all) go recursively, which needs no allocation; below a
// bounded depth the nodes are gathered into one list instead of destroying
// each other recursively.
namespace {
constexpr Int RECURSIVE_DESTRUCTION_DEPTH = 256;
thread_local Int DestructionDepth = 0;
} // namespace

Expression::~Expression() {
  if (!parent.elms() && !func.elms() && !params.elms()) return;
  if (DestructionDepth < RECURSIVE_DESTRUCTION_DEPTH) {
    DestructionDepth++;
    parent.del();
    func.del();
    params.del();
    DestructionDepth--;
    return;
  }
  Memc<Expression> pending;
  MoveExpressions(parent, pending);
  MoveExpressions(func, pending);
  MoveExpressions(params, pending);
  while (pending.elms()) {
    Expression e;
    Swap(&e, &pending.last(), sizeof(Expression));
    pending.removeLast();
    MoveExpressions(e.parent, pending);
    MoveExpressions(e.func, pending);
    MoveExpressions(e.params, pending);
  }
}

void Swap(Expression& a, Expression& b) {
  if (&a != &b) Swap(&a, &b, sizeof(Expression));
}

Expression& Expression::copyValue(const Expression& s) {
  if (this == &s) return *this;
  text = s.text;
  instance = s.instance;
  target = s.target;
  op = s.op;
  member_op = s.member_op;
  left_to_right = s.left_to_right;
  isTemporary = s.isTemporary;
  conditional = s.conditional;
  flags = s.flags;
  priority = s.priority;
  opCode = s.opCode;
  type = s.type;
  symbol = s.symbol;
  origin = s.origin;
  handler = s.handler;
  mem = s.mem;
  return *this;
}

Expression& Expression::copy(const Expression& src) {
  // Built apart and swapped in: this node may lie inside src's tree.
  Expression result;
  struct Pending {
    Expression*       to;
    const Expression* from;
  };
  Memc<Pending> pending;
  pending.New() = {&result, &src};
  while (pending.elms()) {
    Pending p = pending.last();
    pending.removeLast();
    p.to->copyValue(*p.from);
    for (auto list : {&Expression::parent, &Expression::func, &Expression::params}) {
      const Mems<Expression>& from = p.from->*list;
      Mems<Expression>&       to = p.to->*list;
      to.setNum(from.elms());
      for (Int i = 0; i < from.elms(); i++) pending.New() = {&to[i], &from[i]};
    }
  }
  Swap(*this, result);
  return *this;
}

Expression& Expression::addMemberOffset(Long bytes) {
  Long& to = type.isRef() ? mem.offset2 : mem.offset;
  to = Long(ULong(to) + ULong(bytes)); // wraps, as address arithmetic does, on any constant offset
  return *this;
}

Bool Expression::isPureTemporary() const {
  if (!isTemporary) return false;
  for (const Expression* e = this; e->parent.elms(); e = &e->parent[0])
    if (e->parent[0].instance) return false;
  return true;
}

Bool Expression::hasObjectValue() const {
  for (const Expression* e = this; e->parent.elms(); e = &e->parent[0])
    if (e->parent[0].instance) return true;
  return false;
}

namespace {
// Up to three ASCII characters of an operator packed into one number, so
// the priority is one switch instead of text comparisons (typing asks for
// it for every operator token); 0 for anything longer or non-ASCII.
constexpr UInt OperatorKey(const char* t) {
  UInt key = 0;
  for (Int i = 0; t[i]; i++) key |= UInt(Byte(t[i])) << (8 * i);
  return key;
}
UInt OperatorKey(const BStr& t) {
  Int n = t.length();
  if (n < 1 || n > 3) return 0;
  UInt key = 0;
  for (Int i = 0; i < n; i++) {
    Char c = t[i];
    if (c == 0 || c > 0x7F) return 0;
    key |= UInt(c) << (8 * i);
  }
  return key;
}
} // namespace

Byte OperatorPriority(const BStr& t, Bool& left_to_right) {
  left_to_right = true;
  switch (OperatorKey(t)) {
    case OperatorKey("."): case OperatorKey("->"): case OperatorKey("::"): return 19;
    case OperatorKey("("): case OperatorKey(")"): case OperatorKey("["): case OperatorKey("]"):
    case OperatorKey("<T"): case OperatorKey("T>"): case OperatorKey("++"): case OperatorKey("--"): return 18;
    case OperatorKey(".*"): case OperatorKey("->*"): return 16;
    case OperatorKey("*"): case OperatorKey("/"): case OperatorKey("%"): return 15;
    case OperatorKey("+"): case OperatorKey("-"): return 14;
    case OperatorKey("<<"): case OperatorKey(">>"): return 13;
    case OperatorKey("<"): case OperatorKey(">"): case OperatorKey("<="): case OperatorKey(">="): return 12;
    case OperatorKey("=="): case OperatorKey("!="): case OperatorKey("==="): case OperatorKey("!!="): return 11;
    case OperatorKey("&"): return 10;
    case OperatorKey("^"): return 9;
    case OperatorKey("|"): return 8;
    case OperatorKey("&&"): return 7;
    case OperatorKey("^^"): return 6;
    case OperatorKey("||"): return 5;
    case OperatorKey(","): return 2;
    default: break;
  }
  left_to_right = false;
  switch (OperatorKey(t)) {
    case OperatorKey("~"): case OperatorKey("!"): return 17;
    case OperatorKey("?"): case OperatorKey(":"): return 4;
    case OperatorKey("="): case OperatorKey("*="): case OperatorKey("/="): case OperatorKey("%="):
    case OperatorKey("+="): case OperatorKey("-="): case OperatorKey("<<="): case OperatorKey(">>="):
    case OperatorKey("&="): case OperatorKey("|="): case OperatorKey("^="): return 3;
    default: break;
  }
  left_to_right = true;
  return 1;
}

Byte OperatorCode(const BStr& t) {
  switch (OperatorKey(t)) {
    case OperatorKey("="): return OPC_ASSIGN;
    case OperatorKey("*="): return OPC_MUL_ASSIGN;
    case OperatorKey("/="): return OPC_DIV_ASSIGN;
    case OperatorKey("%="): return OPC_MOD_ASSIGN;
    case OperatorKey("+="): return OPC_ADD_ASSIGN;
    case OperatorKey("-="): return OPC_SUB_ASSIGN;
    case OperatorKey("<<="): return OPC_SHL_ASSIGN;
    case OperatorKey(">>="): return OPC_SHR_ASSIGN;
    case OperatorKey("&="): return OPC_AND_ASSIGN;
    case OperatorKey("|="): return OPC_OR_ASSIGN;
    case OperatorKey("^="): return OPC_XOR_ASSIGN;
    case OperatorKey("*"): return OPC_MUL;
    case OperatorKey("/"): return OPC_DIV;
    case OperatorKey("%"): return OPC_MOD;
    case OperatorKey("+"): return OPC_ADD;
    case OperatorKey("-"): return OPC_SUB;
    case OperatorKey("<<"): return OPC_SHL;
    case OperatorKey(">>"): return OPC_SHR;
    case OperatorKey("&"): return OPC_AND;
    case OperatorKey("|"): return OPC_OR;
    case OperatorKey("^"): return OPC_XOR;
    case OperatorKey("<"): return OPC_LESS;
    case OperatorKey(">"): return OPC_GREATER;
    case OperatorKey("<="): return OPC_LESS_EQUAL;
    case OperatorKey(">="): return OPC_GREATER_EQUAL;
    case OperatorKey("=="): return OPC_EQUAL;
    case OperatorKey("!="): return OPC_NOT_EQUAL;
    case OperatorKey("==="): return OPC_SAME;
    case OperatorKey("!!="): return OPC_NOT_SAME;
    case OperatorKey("&&"): return OPC_AND_AND;
    case OperatorKey("||"): return OPC_OR_OR;
    case OperatorKey("^^"): return OPC_XOR_XOR;
    case OperatorKey("!"): return OPC_NOT;
    case OperatorKey("~"): return OPC_COMPLEMENT;
    case OperatorKey("++"): return OPC_INC;
    case OperatorKey("--"): return OPC_DEC;
    case OperatorKey("."): return OPC_DOT;
    case OperatorKey("->"): return OPC_ARROW;
    case OperatorKey("::"): return OPC_SCOPE;
    case OperatorKey(","): return OPC_COMMA;
    case OperatorKey("?"): return OPC_QUESTION;
    case OperatorKey("[]"): return OPC_INDEX;
    case OperatorKey("()"): return OPC_CALL;
    default: return OPC_NONE;
  }
}

Expression& Expression::setPriority() {
  if (op) {
    priority = OperatorPriority(text, left_to_right);
    opCode = OperatorCode(text);
  } else {
    priority = 0;
    left_to_right = true;
    opCode = OPC_NONE;
  }
  return *this;
}
} // namespace MV
