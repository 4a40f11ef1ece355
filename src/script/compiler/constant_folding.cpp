/*
 * Computes built-in operators on constants at compile time and writes the value into the result
 * node as text. Truth operators are decided directly from the operands; for the others the
 * operands become raw bits, the operator's handler runs on a small made-up instruction and frame,
 * and the stored bits are turned back into text. Where no handler exists, the handler faults or an
 * operand is not known, the result node becomes a temporary. The two functions for result types
 * serve the typing of the same operators and touch no nodes.
 */
#include "script/compiler/constant_folding.h"

#include <cstring>

#include "edit/code/compiler.h"
#include "edit/code/symbol.h"
#include "script/code_environment.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/operator_lookup.h"
#include "script/script_table.h"
#include "script/signature.h"
#include "script/var_type_rules.h"
#include "script/compiler/operator_text.h"

namespace MV {
namespace {
Bool IsAny(const BStr& op, std::initializer_list<CChar8*> texts) {
  for (CChar8* t : texts)
    if (IsAsciiText(op, t)) return true;
  return false;
}

Bool IsComparison(const BStr& op) { return IsAny(op, {"==", "===", "!=", "!!=", "<", ">", "<=", ">="}); }
Bool IsLogical(const BStr& op) { return IsAny(op, {"&&", "||", "^^"}); }
Bool IsArithmetic(const BStr& op) { return IsAny(op, {"*", "/", "%", "+", "-", "<<", ">>", "&", "^", "|"}); }

// The operand form of a value in the signatures of arithmetic and
// comparisons: a pointer (or array) as the pointer's integer form, a basic
// value in its integer form.
Int IntegerForm(const QualifiedType& t) {
  if (t.isPtr() || t.isArray() || t.hasPtr()) return PointerIntVarType();
  return VarTypeToInteger(BasicVarType(t));
}

// The raw bits of a constant operand; 0 without a text (a fold that failed
// before and was reported then).
ULong OperandBits(const Expression& e, Compiler& c) { return e.known() && e.text.is() ? RawValue(e, c) : 0; }

// Runs a primitive operator's handler on constant operands given as
// immediates, its result or target at frame offset 0 (zero before):
// false when the machine faults there.
Bool RunOnConstants(InstructionHandler h, Int count, const ULong* values, ULong& out) {
  // Room for three operands, the target and at most two values, so count must not exceed 2.
  alignas(8) Byte code[CodeInstruction::InstructionSize(3)];
  CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(code);
  ins.handler = 0; // the handler is called directly
  ins.operands = count + 1;
  ins.op()[0] = Operand(OPERAND_STACK, 0);
  // The cast to Long only carries the bit pattern; for a real operand these are the bits of the
  // flt or dbl, not a converted number.
  for (Int i = 0; i < count; i++) ins.op()[1 + i].setImmediate(Long(values[i]));
  // Clearing the frame matters for narrow results: 8 bytes are read back below, and those the
  // handler does not write must be zero.
  alignas(16) Byte frame[16] = {};
  CodeEnvironment env;
  env.frame = frame;
  try {
    h(ins, env);
  } catch (...) {
    return false; // a fault of the script: the instruction does it at run time
  }
  std::memcpy(&out, frame, sizeof(out));
  return true;
}

// Not folded: the value is computed at run time into a temporary.
void LeaveToRunTime(Expression& result, Compiler& c) { SetTemporary(result, false, c); }

void SetText(Expression& e, const Str& text) { e.text.set(text); }

// The bits are read by the result's type, not the operands': 0xFFFFFFFF becomes "-1" for an int
// result and "4294967295" for a uint.
void FoldByHandler(Expression& result, InstructionHandler h, Int count, const ULong* values, Compiler& c) {
  ULong              out = 0;
  if (!h || !RunOnConstants(h, count, values, out)) {
    LeaveToRunTime(result, c);
    return;
  }
  SetText(result, ConstantText(BasicVarType(result.type), out));
}

} // namespace

Int UnaryResultVarType(const BStr& op, Int v) {
  if (op == "!") return VAR_BOOL;
  if (op == "~") return VarTypeIntPromote(v);
  if (op == "-") return VarTypeArithPromote(v);
  if (op == "+") return v;
  return VAR_NONE;
}

Int BinaryResultVarType(const BStr& op, Int l, Int r) {
  // Decided before the operands are converted, since the answer is bool whatever their types.
  if (IsComparison(op) || IsLogical(op)) return VAR_BOOL;
  l = VarTypeToInteger(l);
  r = VarTypeToInteger(r);
  if (op == "*" || op == "+") return VarTypeMulAddResult(l, r);
  if (op == "-") return VarTypeBinaryResult(l, r);
  if (op == "/") return VarTypeDivResult(l, r);
  if (op == "%") return VarTypeModResult(l, r);
  if (op == "<<" || op == ">>") return VarTypeShiftResult(l, r);
  if (op == "&" || op == "^" || op == "|") return VarTypeBitResult(l, r);
  return VAR_NONE;
}

void FoldUnary(Expression& result, const Expression& op, const Expression& v, Compiler& c) {
  if (!result.known() || !result.type.base) return;
  if (op.text == "!") {
    SetText(result, AsBool(v, c) ? u"false" : u"true");
    return;
  }
  Bool complement = op.text == "~", negation = op.text == "-";
  if (!complement && !negation) {
    CompileError(c, u"Uknown operator", op.origin);
    return;
  }
  Int  rt = BasicVarType(result.type), vt = BasicVarType(v.type);
  // "~" is judged by the result's type but "-" by the operand's own type, before any promotion, so
  // negating a uint is left to run time.
  Bool folded = complement ? rt == VAR_INT || rt == VAR_UINT || rt == VAR_LONG || rt == VAR_ULONG
                           : vt == VAR_INT || vt == VAR_LONG || vt == VAR_FLT || vt == VAR_DBL;
  if (!folded || !v.known()) {
    LeaveToRunTime(result, c);
    return;
  }
  ULong value = OperandBits(v, c);
  // VAR_NONE stands in the place of the right operand's type, as a unary operator has none.
  FoldByHandler(result, PrimitiveOperatorHandler(OperatorCode(op.text), rt, IntegerForm(v.type), VAR_NONE), 1, &value, c);
}

void FoldBinary(Expression& result, const Expression& op, const Expression& l, const Expression& r, Compiler& c) {
  if (!result.known() || !result.type.base) return;
  const BStr& o = op.text;
  if (o == "&&") return SetText(result, l.known() && r.known() && AsBool(l, c) && AsBool(r, c) ? u"true" : u"false");
  // One true constant settles "||" even when the other operand is not known.
  if (o == "||")
    return SetText(result, (l.known() && AsBool(l, c)) || (r.known() && AsBool(r, c)) ? u"true" : u"false");
  if (o == "^^") return SetText(result, AsBool(l, c) != AsBool(r, c) ? u"true" : u"false");

  if (o == "=") {
    // Pointers need no handler: the word null is kept, and any other value is written as an
    // unsigned decimal number.
    if (result.type.isPtr())
      return SetText(result, r.text == "null" ? Str(u"null") : ConstantText(VAR_ULONG, AsULong(r, c)));
    Int lt = BasicVarType(l.type);
    if (!lt || !r.known() || r.type.isPtr()) return LeaveToRunTime(result, c);
    Int   left = VarTypeCharToInteger(lt);
    // For a bool target the right operand keeps its own type apart from the char conversion; other
    // targets take it in its integer form. The handler lookup depends on this pair of types.
    Int   right = left == VAR_BOOL ? VarTypeCharToInteger(BasicVarType(r.type)) : IntegerForm(r.type);
    ULong value = OperandBits(r, c);
    // The operator is looked up with a void result because the handler stores into its target,
    // which is operand 0 and thus the start of the frame that is read back.
    return FoldByHandler(result, PrimitiveOperatorHandler(OperatorCode(op.text), VAR_VOID, left, right), 1, &value, c);
  }

  if (!IsComparison(o) && !IsArithmetic(o)) {
    CompileError(c, u"Uknown operator", op.origin);
    return;
  }
  // Comes after the operator check, so an unsupported operator is reported even when an operand is
  // not known.
  if (!l.known() || !r.known()) return LeaveToRunTime(result, c);
  Int   lf = IntegerForm(l.type), rf = IntegerForm(r.type);
  ULong values[2] = {OperandBits(l, c), OperandBits(r, c)};
  // Only integer division is checked here; as soon as the result or either operand is real, the
  // handler computes the value.
  if ((o == "/" || o == "%") && !VarTypeIsReal(BasicVarType(result.type)) && !VarTypeIsReal(lf) &&
      !VarTypeIsReal(rf)) {
    Int   size = VarTypeSize(rf);
    // Only the bytes of the divisor's type count: for size 4 the mask is 0xFFFFFFFF. Size 8 is
    // taken whole because shifting a 64-bit value by 64 is undefined.
    ULong divisor = size >= 8 ? values[1] : values[1] & ((ULong(1) << (size * 8)) - 1);
    if (!divisor) {
      CompileError(c, o == "/" ? u"Division by zero" : u"Modulo by zero", r.origin);
      return;
    }
  }
  // For 5 < 7 the values are {5, 7} and the result type is bool, so a stored byte of 1 becomes the
  // text "true".
  FoldByHandler(result, PrimitiveOperatorHandler(OperatorCode(op.text), BasicVarType(result.type), lf, rf), 2, values, c);
}
} // namespace MV
