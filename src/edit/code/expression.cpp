#include "edit/code/expression.h"

#include <new>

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
//
// Below the node being destroyed, each node is released field by field in
// the order its destructor would go, and its list's block handed back with
// no destructor run: most nodes hold only symbols, so one test skips the
// child lists and one the rarely used fields (bound parameter, template
// arguments, dimensions, an owned text).
namespace {
constexpr Int RECURSIVE_DESTRUCTION_DEPTH = 256;
thread_local Int DestructionDepth = 0;

Bool HasChildren(const Expression& e) {
  return (UIntPtr(e.parent.data()) | UIntPtr(e.func.data()) | UIntPtr(e.params.data())) != 0;
}

void MoveChildren(Expression& e, Memc<Expression>& to) {
  MoveExpressions(e.parent, to);
  MoveExpressions(e.func, to);
  MoveExpressions(e.params, to);
}

[[gnu::cold, gnu::noinline]] void ReleaseDeep(Expression& e) {
  Memc<Expression> pending;
  MoveChildren(e, pending);
  while (pending.elms()) {
    Expression next;
    Swap(&next, &pending.last(), sizeof(Expression));
    pending.removeLast();
    MoveChildren(next, pending);
  }
}

[[gnu::cold, gnu::noinline]] void ReleaseRareFields(Expression& e) {
  e.type.~QualifiedType();
  e.text.~BStr();
}

void ReleaseChildren(Expression& e, Int depth);

// Ends e's life: every field released, the storage left raw.
void ReleaseNode(Expression& e, Int depth) {
  if (HasChildren(e)) {
    if (depth < RECURSIVE_DESTRUCTION_DEPTH) ReleaseChildren(e, depth + 1);
    else ReleaseDeep(e);
  }
  const Bool rare = (UIntPtr(static_cast<Symbol*>(e.type.boundParam)) | UIntPtr(e.type.templateArgs.data()) |
                     UIntPtr(e.type.dims.data()) | UIntPtr(e.text.owned())) != 0;
  e.mem.symbol.~SymbolPtr();
  e.symbol.~SymbolPtr();
  if (rare) ReleaseRareFields(e);
  else e.type.base.~SymbolPtr(); // the type's other fields hold nothing
}

void ReleaseList(Mems<Expression>& list, Int depth) {
  Expression* block = list.data();
  if (!block) return;
  const Int n = list.elms();
  for (Int i = n - 1; i >= 0; i--) ReleaseNode(block[i], depth); // the order a list destroys its elements
  new (&list) Mems<Expression>(); // its elements are gone already
  ExpressionPool::Give(block, n);
}

void ReleaseChildren(Expression& e, Int depth) {
  ReleaseList(e.parent, depth);
  ReleaseList(e.func, depth);
  ReleaseList(e.params, depth);
}
} // namespace

Expression::~Expression() {
  if (!HasChildren(*this)) return;
  // Nodes released meanwhile by other means (a symbol that goes with its
  // last reference) take the gathering path: the depth stays bounded.
  const Int depth = DestructionDepth;
  if (depth >= RECURSIVE_DESTRUCTION_DEPTH) {
    ReleaseDeep(*this);
    return;
  }
  DestructionDepth = RECURSIVE_DESTRUCTION_DEPTH;
  ReleaseChildren(*this, depth + 1);
  DestructionDepth = depth;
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
// Up to three ASCII characters of an operator packed into one number; 0 for
// anything longer, empty or not ASCII.
constexpr UInt OperatorKey(const char* t) {
  UInt key = 0;
  for (Int i = 0; t[i]; i++) key |= UInt(Byte(t[i])) << (8 * i);
  return key;
}
UInt OperatorKey(const BStr& t) {
  const Int n = t.length();
  if (UInt(n - 1) > 2) return 0;
  const Char* d = t.data();
  UInt        c0 = d[0], c1 = n > 1 ? d[1] : 1, c2 = n > 2 ? d[2] : 1; // 1: present, for the zero test
  // One test for a unit outside ASCII or a zero unit among the text's.
  if (((c0 | c1 | c2) > 0x7F) | !c0 | !c1 | !c2) return 0;
  return c0 | (n > 1 ? c1 << 8 : 0) | (n > 2 ? c2 << 16 : 0);
}

// What an operator's text means to the parser and to typing, found in one
// probe of a small table (typing and the parser ask for every operator
// node): the packed key times a constant, its top bits the slot. Every
// operator has a slot of its own; any other text meets a different key
// there and gets the defaults.
struct OperatorInfo {
  UInt key = 0;
  Byte priority = 1;
  Bool left_to_right = true;
  Byte code = OPC_NONE;
};
constexpr Int  OPERATOR_SLOT_BITS = 7;
constexpr UInt OPERATOR_HASH = 0x1e7ec37bu;
constexpr UInt OperatorSlot(UInt key) { return UInt(key * OPERATOR_HASH) >> (32 - OPERATOR_SLOT_BITS); }

struct OperatorRow {
  const char* text;
  Byte        priority;
  Bool        left_to_right;
  Byte        code;
};
constexpr OperatorRow OPERATOR_ROWS[] = {
    {".", 19, true, OPC_DOT}, {"->", 19, true, OPC_ARROW}, {"::", 19, true, OPC_SCOPE},
    {"(", 18, true, OPC_NONE}, {")", 18, true, OPC_NONE}, {"[", 18, true, OPC_NONE}, {"]", 18, true, OPC_NONE},
    {"<T", 18, true, OPC_NONE}, {"T>", 18, true, OPC_NONE}, {"++", 18, true, OPC_INC}, {"--", 18, true, OPC_DEC},
    {"~", 17, false, OPC_COMPLEMENT}, {"!", 17, false, OPC_NOT},
    {".*", 16, true, OPC_NONE}, {"->*", 16, true, OPC_NONE},
    {"*", 15, true, OPC_MUL}, {"/", 15, true, OPC_DIV}, {"%", 15, true, OPC_MOD},
    {"+", 14, true, OPC_ADD}, {"-", 14, true, OPC_SUB},
    {"<<", 13, true, OPC_SHL}, {">>", 13, true, OPC_SHR},
    {"<", 12, true, OPC_LESS}, {">", 12, true, OPC_GREATER}, {"<=", 12, true, OPC_LESS_EQUAL},
    {">=", 12, true, OPC_GREATER_EQUAL},
    {"==", 11, true, OPC_EQUAL}, {"!=", 11, true, OPC_NOT_EQUAL}, {"===", 11, true, OPC_SAME},
    {"!!=", 11, true, OPC_NOT_SAME},
    {"&", 10, true, OPC_AND}, {"^", 9, true, OPC_XOR}, {"|", 8, true, OPC_OR},
    {"&&", 7, true, OPC_AND_AND}, {"^^", 6, true, OPC_XOR_XOR}, {"||", 5, true, OPC_OR_OR},
    {"?", 4, false, OPC_QUESTION}, {":", 4, false, OPC_NONE},
    {"=", 3, false, OPC_ASSIGN}, {"*=", 3, false, OPC_MUL_ASSIGN}, {"/=", 3, false, OPC_DIV_ASSIGN},
    {"%=", 3, false, OPC_MOD_ASSIGN}, {"+=", 3, false, OPC_ADD_ASSIGN}, {"-=", 3, false, OPC_SUB_ASSIGN},
    {"<<=", 3, false, OPC_SHL_ASSIGN}, {">>=", 3, false, OPC_SHR_ASSIGN}, {"&=", 3, false, OPC_AND_ASSIGN},
    {"|=", 3, false, OPC_OR_ASSIGN}, {"^=", 3, false, OPC_XOR_ASSIGN},
    {",", 2, true, OPC_COMMA},
    {"[]", 1, true, OPC_INDEX}, {"()", 1, true, OPC_CALL},
};

struct OperatorTable {
  OperatorInfo slots[1 << OPERATOR_SLOT_BITS];
};
constexpr Bool OperatorSlotsDistinct() {
  for (const OperatorRow& a : OPERATOR_ROWS)
    for (const OperatorRow& b : OPERATOR_ROWS)
      if (&a != &b && OperatorSlot(OperatorKey(a.text)) == OperatorSlot(OperatorKey(b.text))) return false;
  return true;
}
static_assert(OperatorSlotsDistinct(), "two operators share a slot: choose another OPERATOR_HASH");
constexpr OperatorTable MakeOperatorTable() {
  OperatorTable t{};
  for (const OperatorRow& r : OPERATOR_ROWS) {
    const UInt key = OperatorKey(r.text);
    t.slots[OperatorSlot(key)] = {key, r.priority, r.left_to_right, r.code};
  }
  return t;
}
constexpr OperatorTable OPERATORS = MakeOperatorTable();

const OperatorInfo& FindOperator(const BStr& text) {
  static constexpr OperatorInfo NONE{};
  const UInt          key = OperatorKey(text);
  const OperatorInfo& slot = OPERATORS.slots[OperatorSlot(key)];
  return key && slot.key == key ? slot : NONE;
}
} // namespace

Byte OperatorPriority(const BStr& t, Bool& left_to_right) {
  const OperatorInfo& o = FindOperator(t);
  left_to_right = o.left_to_right;
  return o.priority;
}

Byte OperatorCode(const BStr& t) { return FindOperator(t).code; }

Expression& Expression::setPriority() {
  if (op) {
    const OperatorInfo& o = FindOperator(text);
    priority = o.priority;
    left_to_right = o.left_to_right;
    opCode = o.code;
  } else {
    priority = 0;
    left_to_right = true;
    opCode = OPC_NONE;
  }
  return *this;
}
} // namespace MV
