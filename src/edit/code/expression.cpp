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

// Operator chains make trees as deep as the expression is long: the nodes
// are gathered into one list instead of destroying each other recursively.
Expression::~Expression() {
  if (!parent.elms() && !func.elms() && !params.elms()) return;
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
  (type.isRef() ? mem.offset2 : mem.offset) += bytes;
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

Byte OperatorPriority(const BStr& t, Bool& left_to_right) {
  struct Group {
    Byte   priority;
    Bool   left_to_right;
    CChar* texts[12];
  };
  static const Group groups[] = {
      {19, true, {u".", u"->", u"::"}},
      {18, true, {u"(", u")", u"[", u"]", u"<T", u"T>", u"++", u"--"}},
      {17, false, {u"~", u"!"}},
      {16, true, {u".*", u"->*"}},
      {15, true, {u"*", u"/", u"%"}},
      {14, true, {u"+", u"-"}},
      {13, true, {u"<<", u">>"}},
      {12, true, {u"<", u">", u"<=", u">="}},
      {11, true, {u"==", u"!=", u"===", u"!!="}},
      {10, true, {u"&"}},
      {9, true, {u"^"}},
      {8, true, {u"|"}},
      {7, true, {u"&&"}},
      {6, true, {u"^^"}},
      {5, true, {u"||"}},
      {4, false, {u"?", u":"}},
      {3, false, {u"=", u"*=", u"/=", u"%=", u"+=", u"-=", u"<<=", u">>=", u"&=", u"|=", u"^="}},
      {2, true, {u","}},
  };
  Char first = t[0];
  for (const Group& g : groups)
    for (CChar* text : g.texts)
      if (text && text[0] == first && t == text) {
        left_to_right = g.left_to_right;
        return g.priority;
      }
  left_to_right = true;
  return 1;
}

Expression& Expression::setPriority() {
  if (op) {
    priority = OperatorPriority(text, left_to_right);
  } else {
    priority = 0;
    left_to_right = true;
  }
  return *this;
}
} // namespace MV
