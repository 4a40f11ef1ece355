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
  for (const Group& g : groups)
    for (CChar* text : g.texts)
      if (text && t == text) {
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
