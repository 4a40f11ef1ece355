#include "script/var_type_rules.h"

// Index:
//   the rules, as constant functions
//   the binary results, looked up in tables made from the rules
//   the forms and promotions
namespace MV {
namespace {
constexpr Bool Is64(Int t) { return t == VAR_LONG || t == VAR_ULONG; }
constexpr Bool NoOperand(Int t) { return t == VAR_NONE || t == VAR_VOID || t == VAR_NULL || UInt(t) >= UInt(VAR_NUM); }
constexpr Bool Real(Int t) { return t == VAR_FLT || t == VAR_DBL; }

constexpr Bool Signed(Int t) {
  switch (t) {
    case VAR_SBYTE:
    case VAR_SHORT:
    case VAR_INT:
    case VAR_LONG:
    case VAR_FLT:
    case VAR_DBL:
    case VAR_ENUM: return true;
    default: return false;
  }
}

constexpr VAR_TYPE IntegerForm(Int t) {
  switch (t) {
    case VAR_BOOL:
    case VAR_CHAR8: return VAR_BYTE;
    case VAR_CHAR: return VAR_USHORT;
    case VAR_ENUM: return VAR_INT;
    default: return VAR_TYPE(t);
  }
}

// The floating result when either side is floating, else none.
constexpr VAR_TYPE RealResult(Int l, Int r) {
  if (l == VAR_DBL || r == VAR_DBL) return VAR_DBL;
  if (l == VAR_FLT || r == VAR_FLT) return VAR_FLT;
  return VAR_NONE;
}

constexpr VAR_TYPE IntegerOfWidth(Bool wide, Bool isSigned) {
  return wide ? (isSigned ? VAR_LONG : VAR_ULONG) : (isSigned ? VAR_INT : VAR_UINT);
}

// Each rule takes the operands in their integer forms.
constexpr VAR_TYPE MulAddRule(Int l, Int r) {
  if (NoOperand(l) || NoOperand(r)) return VAR_NONE;
  if (VAR_TYPE real = RealResult(l, r)) return real;
  return IntegerOfWidth(Is64(l) || Is64(r), Signed(l) && Signed(r));
}

constexpr VAR_TYPE BinaryRule(Int l, Int r) {
  if (NoOperand(l) || NoOperand(r)) return VAR_NONE;
  if (VAR_TYPE real = RealResult(l, r)) return real;
  return Is64(l) || Is64(r) ? VAR_LONG : VAR_INT;
}

constexpr VAR_TYPE DivRule(Int l, Int r) {
  if (NoOperand(l) || NoOperand(r)) return VAR_NONE;
  if (VAR_TYPE real = RealResult(l, r)) return real;
  return IntegerOfWidth(Is64(l), Signed(l) && Signed(r)); // the right side's width does not count
}

constexpr VAR_TYPE ModRule(Int l, Int r) { return Real(l) || Real(r) ? VAR_NONE : DivRule(l, r); }

constexpr VAR_TYPE ShiftRule(Int l, Int r) {
  if (NoOperand(l) || NoOperand(r) || Real(l) || Real(r)) return VAR_NONE;
  return IntegerOfWidth(Is64(l), Signed(l));
}

constexpr VAR_TYPE BitRule(Int l, Int r) {
  if (NoOperand(l) || NoOperand(r) || Real(l) || Real(r)) return VAR_NONE;
  return IntegerOfWidth(Is64(l) || Is64(r), Signed(l) && Signed(r));
}

// A rule's result for every pair of types, integer forms applied: the
// compiler asks one for each operator it types, and a lookup is a load
// where the rule's tests were a chain of branches.
struct ResultTable {
  VAR_TYPE result[VAR_NUM][VAR_NUM] = {};
};

template <VAR_TYPE (*Rule)(Int, Int)>
constexpr ResultTable MakeTable() {
  ResultTable t;
  for (Int l = 0; l < VAR_NUM; l++)
    for (Int r = 0; r < VAR_NUM; r++) t.result[l][r] = Rule(IntegerForm(l), IntegerForm(r));
  return t;
}

constexpr ResultTable MUL_ADD = MakeTable<MulAddRule>(), BINARY = MakeTable<BinaryRule>(), DIV = MakeTable<DivRule>(),
                      MOD = MakeTable<ModRule>(), SHIFT = MakeTable<ShiftRule>(), BIT = MakeTable<BitRule>();

// A type is read as its byte, as the forms read it; one outside the table
// is no operand.
VAR_TYPE Lookup(const ResultTable& t, Int left, Int right) {
  Byte l = Byte(left), r = Byte(right);
  return l < VAR_NUM && r < VAR_NUM ? t.result[l][r] : VAR_NONE;
}
} // namespace

VAR_TYPE VarTypeMulAddResult(Int left, Int right) { return Lookup(MUL_ADD, left, right); }
VAR_TYPE VarTypeBinaryResult(Int left, Int right) { return Lookup(BINARY, left, right); }
VAR_TYPE VarTypeDivResult(Int left, Int right) { return Lookup(DIV, left, right); }
VAR_TYPE VarTypeModResult(Int left, Int right) { return Lookup(MOD, left, right); }
VAR_TYPE VarTypeShiftResult(Int left, Int right) { return Lookup(SHIFT, left, right); }
VAR_TYPE VarTypeBitResult(Int left, Int right) { return Lookup(BIT, left, right); }

Bool VarTypeIsSigned(Int t) { return Signed(t); }

Bool VarTypeIsReal(Int t) { return Real(t); }

VAR_TYPE VarTypeStorage(Int t) {
  switch (t) {
    case VAR_BOOL:
    case VAR_SBYTE:
    case VAR_CHAR8: return VAR_BYTE;
    case VAR_USHORT:
    case VAR_CHAR: return VAR_SHORT;
    case VAR_UINT:
    case VAR_ENUM: return VAR_INT;
    case VAR_ULONG: return VAR_LONG;
    default: return VAR_TYPE(t);
  }
}

VAR_TYPE VarTypeToInteger(Int t) { return IntegerForm(t); }

VAR_TYPE VarTypeCharToInteger(Int t) { return t == VAR_BOOL ? VAR_BOOL : VarTypeToInteger(t); }

VAR_TYPE VarTypeIntPromote(Int t) {
  switch (t) {
    case VAR_BOOL:
    case VAR_BYTE:
    case VAR_SBYTE:
    case VAR_SHORT:
    case VAR_USHORT:
    case VAR_INT:
    case VAR_CHAR8:
    case VAR_CHAR:
    case VAR_ENUM: return VAR_INT;
    case VAR_UINT:
    case VAR_LONG:
    case VAR_ULONG: return VAR_TYPE(t);
    default: return VAR_NONE;
  }
}

VAR_TYPE VarTypeArithPromote(Int t) {
  if (NoOperand(t)) return VAR_NONE;
  if (Is64(t)) return VAR_LONG;
  if (Real(t)) return VAR_TYPE(t);
  return VAR_INT;
}

} // namespace MV
