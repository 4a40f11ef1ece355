#include "script/var_type_rules.h"

namespace MV {
namespace {
Bool Is64(Int t) { return t == VAR_LONG || t == VAR_ULONG; }
Bool NoOperand(Int t) { return t == VAR_NONE || t == VAR_VOID || t == VAR_NULL || UInt(t) >= UInt(VAR_NUM); }
Bool Real(Int t) { return t == VAR_FLT || t == VAR_DBL; }

// The floating result when either side is floating, else none.
VAR_TYPE RealResult(Int l, Int r) {
  if (l == VAR_DBL || r == VAR_DBL) return VAR_DBL;
  if (l == VAR_FLT || r == VAR_FLT) return VAR_FLT;
  return VAR_NONE;
}

VAR_TYPE IntegerOfWidth(Bool wide, Bool isSigned) {
  return wide ? (isSigned ? VAR_LONG : VAR_ULONG) : (isSigned ? VAR_INT : VAR_UINT);
}
} // namespace

Bool VarTypeIsSigned(Int t) {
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

VAR_TYPE VarTypeToInteger(Int t) {
  switch (t) {
    case VAR_BOOL:
    case VAR_CHAR8: return VAR_BYTE;
    case VAR_CHAR: return VAR_USHORT;
    case VAR_ENUM: return VAR_INT;
    default: return VAR_TYPE(t);
  }
}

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

VAR_TYPE VarTypeMulAddResult(Int left, Int right) {
  Int l = VarTypeToInteger(left), r = VarTypeToInteger(right);
  if (NoOperand(l) || NoOperand(r)) return VAR_NONE;
  if (VAR_TYPE real = RealResult(l, r)) return real;
  return IntegerOfWidth(Is64(l) || Is64(r), VarTypeIsSigned(l) && VarTypeIsSigned(r));
}

VAR_TYPE VarTypeBinaryResult(Int left, Int right) {
  Int l = VarTypeToInteger(left), r = VarTypeToInteger(right);
  if (NoOperand(l) || NoOperand(r)) return VAR_NONE;
  if (VAR_TYPE real = RealResult(l, r)) return real;
  return Is64(l) || Is64(r) ? VAR_LONG : VAR_INT;
}

VAR_TYPE VarTypeDivResult(Int left, Int right) {
  Int l = VarTypeToInteger(left), r = VarTypeToInteger(right);
  if (NoOperand(l) || NoOperand(r)) return VAR_NONE;
  if (VAR_TYPE real = RealResult(l, r)) return real;
  return IntegerOfWidth(Is64(l), VarTypeIsSigned(l) && VarTypeIsSigned(r)); // the right side's width does not count
}

VAR_TYPE VarTypeModResult(Int left, Int right) {
  Int l = VarTypeToInteger(left), r = VarTypeToInteger(right);
  if (Real(l) || Real(r)) return VAR_NONE;
  return VarTypeDivResult(l, r);
}

VAR_TYPE VarTypeShiftResult(Int left, Int right) {
  Int l = VarTypeToInteger(left), r = VarTypeToInteger(right);
  if (NoOperand(l) || NoOperand(r) || Real(l) || Real(r)) return VAR_NONE;
  return IntegerOfWidth(Is64(l), VarTypeIsSigned(l));
}

VAR_TYPE VarTypeBitResult(Int left, Int right) {
  Int l = VarTypeToInteger(left), r = VarTypeToInteger(right);
  if (NoOperand(l) || NoOperand(r) || Real(l) || Real(r)) return VAR_NONE;
  return IntegerOfWidth(Is64(l) || Is64(r), VarTypeIsSigned(l) && VarTypeIsSigned(r));
}
} // namespace MV
