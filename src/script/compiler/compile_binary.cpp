// The built-in binary operators but the assignments (compile_assignment.cpp):
// comparisons and logical operators give bool, arithmetic, shifts and
// bitwise operators follow the result rules of the basic types, and pointers
// add integers and subtract each other. Both operands of "&&" and "||" are
// always computed: an expression holds no jumps. Operands of class types go
// to their classes' operators.
#include "edit/code/symbol.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/constant_folding.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/operator_lookup.h"
#include "script/instruction_pickers.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {
Bool BuiltInOperand(const QualifiedType& t) { return t.isBasicOrPtr() || t.isArray(); }
Bool IsPointerLike(const QualifiedType& t) { return t.isPtr() || t.isArray(); }
Bool IsNullType(const QualifiedType& t) { return t.base && t.base->varType == VAR_NULL; }

// Pointers and arrays pass before any basic type is looked at, so only the remaining operands are
// judged by their value type, where none and void are refused.
Bool Testable(const QualifiedType& t) {
  if (IsPointerLike(t)) return true;
  Int vt = BasicVarType(t);
  return vt != VAR_NONE && vt != VAR_VOID;
}

// Expects the operand types already put through VarTypeToInteger. VAR_NONE means the pair has no
// result, which CompileBinary turns into "no operator". The default case serves the bitwise
// operators, as CompileBinary lets only arithmetic codes get this far.
Int ResultRule(Byte op, Int a, Int b) {
  switch (op) {
    case OPC_MUL: case OPC_ADD: return VarTypeMulAddResult(a, b);
    case OPC_SUB: return VarTypeBinaryResult(a, b);
    case OPC_DIV: return VarTypeDivResult(a, b);
    case OPC_MOD: return VarTypeModResult(a, b);
    case OPC_SHL: case OPC_SHR: return VarTypeShiftResult(a, b);
    default: return VarTypeBitResult(a, b);
  }
}

// A truth constant: a known operand of the given truth.
Bool KnownTruth(const Expression& e, Bool truth, Compiler& c) { return e.known() && AsBool(e, c) == truth; }

// The bool result of a comparison or logical operator.
Int BoolResult(Expression& r, Int aForm, Int bForm, Compiler& c) {
  Expression& f = r.func[0];
  Expression& a = f.params[0];
  Expression& b = f.params[1];
  Bool        constant = a.known() && b.known();
  // One known operand can settle the result while the other is unknown: "false && x" is false and,
  // on the next line, "true || x" is true for whatever x holds.
  if (f.opCode == OPC_AND_AND) constant |= KnownTruth(a, false, c) || KnownTruth(b, false, c);
  if (f.opCode == OPC_OR_OR) constant |= KnownTruth(a, true, c) || KnownTruth(b, true, c);
  SetBasicType(r, VAR_BOOL);
  SetTemporary(r, constant, c);
  if (constant) FoldBinary(r, f, a, b, c);
  f.flags = CALL_RESULT;
  // The handler is picked even when the result was folded, so a constant expression still fails if
  // the binding table has no operator for these operand forms.
  f.handler = PrimitiveOperatorHandler(f.opCode, VAR_BOOL, aForm, bForm);
  if (!f.handler) return NoOperatorFound(c, r.origin);
  return 6;
}

// Called with a pointer or array on the left and an arithmetic operator. Pointer difference and
// integer offset are built in; other operators can only come from a declared operator.
Int PointerArithmetic(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  Expression& a = f.params[0];
  Expression& b = f.params[1];
  Byte        op = f.opCode;
  // Must be tested before the offset case: outside strict mode that case takes any right operand,
  // and would treat a pointer as an offset.
  if (op == OPC_SUB && IsPointerLike(b.type)) {
    if (!ElementType(a.type).same(ElementType(b.type), false, false)) {
      CompileError(c, u"Can't perform pointer difference on different type of pointers", r.origin);
      return 0;
    }
    Int size = ElementSize(a.type);
    if (c.strict && size <= 0) {
      CompileError(c, u"Can't perform pointer difference on zero sized pointers", r.origin);
      return 0;
    }
    SetBasicType(r, PointerDiffVarType());
    SetTemporary(r, false, c);
    f.flags = CALL_RESULT;
    f.handler = PtrDiffHandler();
    // PtrDiffHandler is not told the element type, so the element size travels with the call as an
    // extra constant.
    AddIntConstant(f, size, c);
    return 6;
  }
  if ((op == OPC_ADD || op == OPC_SUB) && (IsIntegral(b.type) || !c.strict)) {
    // Measured before TakeAddress changes a. For an array of ten 4-byte elements the step is 4,
    // while the address taken below points to the whole array of 40 bytes.
    Int size = ElementSize(a.type);
    if (c.strict && size <= 0) {
      CompileError(c, u"Unknown pointer size", r.origin);
      return 0;
    }
    QualifiedType t = a.type;
    t.flags &= ~QTF_REFERENCE;
    if (t.isArray()) { // an array adds as the pointer to its first element
      t.dims[t.dims.elms() - 1] = DIM_PTR;
      if (!TakeAddress(a, c)) return 0;
    }
    // The sum is a new pointer value, so it is const itself, and strict mode refuses to assign to
    // it.
    t.setConst(true);
    r.type = t;
    SetTemporary(r, false, c);
    f.flags = CALL_RESULT;
    f.handler = PtrAddHandler(b.type);
    if (!f.handler) return NoOperatorFound(c, r.origin);
    // Subtraction is addition with a negated step: p - 3 over 8-byte elements moves by 3 * -8 =
    // -24 bytes.
    AddIntConstant(f, op == OPC_ADD ? size : -Long(size), c);
    return 6;
  }
  // Reached only in strict mode, by an offset that is not integral.
  if (op == OPC_ADD || op == OPC_SUB) {
    CompileError(c, Str(u"Invalid offset for the ") + f.text.asStr() + u" operator", b.origin);
    return 0;
  }
  // found separates "no such operator" from an operator that was found but failed; in the second
  // case its own result is passed on without another message here.
  Bool found = false;
  Int  q = CompileClassOperator(r, c, found);
  return found ? q : NoOperatorFound(c, r.origin);
}
} // namespace

// Reads func[0] and two operands unchecked, so the caller must have built and typed them. Returns
// 0 on failure and 6 for a built-in operator, or whatever the class operator's compilation gives.
// The order of the tests matters: each branch relies on the earlier ones having taken their cases
// out.
Int CompileBinary(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  Expression& a = f.params[0];
  Expression& b = f.params[1];
  Byte        op = f.opCode;
  if (IsLogicalCode(op) && c.strict)
    for (Expression* e : {&a, &b})
      if (!Testable(e->type)) {
        CompileError(c, u"Can't cast to bool", e->origin);
        return 0;
      }
  // The result is b itself, with its memory and text, so "(a, b)" names the same object as b.
  // Standing before the operand type checks, it accepts class operands too.
  if (op == OPC_COMMA) {
    r.type = b.type;
    r.isTemporary = b.isTemporary;
    r.setMemoryFrom(b);
    r.text = b.text;
    return 6;
  }
  if (!BuiltInOperand(a.type) || !BuiltInOperand(b.type)) {
    Bool found = false;
    Int  q = CompileClassOperator(r, c, found);
    return found ? q : NoOperatorFound(c, r.origin);
  }
  if (IsLogicalCode(op)) {
    Int aForm = IsPointerLike(a.type) ? PointerIntVarType() : VarTypeStorage(BasicVarType(a.type));
    Int bForm = IsPointerLike(b.type) ? PointerIntVarType() : VarTypeStorage(BasicVarType(b.type));
    return BoolResult(r, aForm, bForm, c);
  }
  if (IsComparisonCode(op)) {
    Bool pa = IsPointerLike(a.type), pb = IsPointerLike(b.type);
    if (pa && pb) {
      // Whole types may differ when the elements agree: an int[4] compares with an int*. Null and
      // void pointers compare with any pointer.
      Bool compatible = a.type.same(b.type, false, false) || IsNullType(a.type) || IsNullType(b.type) ||
                        a.type.isVoidPtr() || b.type.isVoidPtr() ||
                        ElementType(a.type).same(ElementType(b.type), false, false);
      if (!compatible) {
        if (c.strict) CompileError(c, u"Can't compare pointers of different types", r.origin);
        return 0;
      }
    }
    Int aForm = pa ? PointerIntVarType() : VarTypeToInteger(BasicVarType(a.type));
    Int bForm = pb ? PointerIntVarType() : VarTypeToInteger(BasicVarType(b.type));
    return BoolResult(r, aForm, bForm, c);
  }
  if (!IsArithmeticCode(op)) {
    CompileError(c, u"Invalid binary operator", r.origin);
    return 0;
  }
  if (IsPointerLike(a.type)) return PointerArithmetic(r, c);
  // The pointer is on the right only, as in "2 + p": PointerArithmetic expects it on the left, so
  // this goes to the declared operators.
  if (IsPointerLike(b.type)) {
    Bool found = false;
    Int  q = CompileClassOperator(r, c, found);
    return found ? q : NoOperatorFound(c, r.origin);
  }
  Int aForm = VarTypeToInteger(BasicVarType(a.type));
  Int bForm = VarTypeToInteger(BasicVarType(b.type));
  Int result = ResultRule(op, aForm, bForm);
  if (result == VAR_NONE) return NoOperatorFound(c, r.origin);
  // Unlike "&&" and "||", arithmetic needs both operands known before it can fold.
  Bool constant = a.known() && b.known();
  SetBasicType(r, result);
  SetTemporary(r, constant, c);
  if (constant) FoldBinary(r, f, a, b, c);
  f.flags = CALL_RESULT;
  f.handler = PrimitiveOperatorHandler(op, result, aForm, bForm);
  if (!f.handler) return NoOperatorFound(c, r.origin);
  return 6;
}

Int CompileTernary(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  if (f.opCode != OPC_QUESTION) {
    CompileError(c, u"Invalid ternary operator", r.origin);
    return 0;
  }
  r.type = f.params[1].type;
  r.isTemporary = true;
  return 6;
}
} // namespace MV
