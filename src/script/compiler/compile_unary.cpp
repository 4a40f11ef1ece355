// The built-in unary operators of basic and pointer operands. An operand of
// a class type first tries its class's operators; "*" and "&" fall back to
// the built-in indirection and address-of when the class has none.
#include "edit/code/symbol.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/constant_folding.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/operator_lookup.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {
// The operand's form for "!": a pointer as the pointer-sized unsigned
// integer, then the storage form.
Int TestForm(const QualifiedType& t) {
  if (t.isPtr()) return PointerIntVarType();
  return VarTypeStorage(BasicVarType(t));
}

// R as a basic value computed from V: a constant folded when V is one, else a
// new temporary with the handler of "result op(operand)".
Int UnaryValue(Expression& r, Int result, Int operand, Compiler& c) {
  Expression& f = r.func[0];
  Expression& v = f.params[0];
  if (result == VAR_NONE || operand == VAR_NONE) return NoOperatorFound(c, r.origin);
  SetBasicType(r, result);
  Bool constant = v.known();
  SetTemporary(r, constant, c);
  if (constant) FoldUnary(r, f, v, c);
  f.flags = CALL_RESULT;
  f.handler = PrimitiveOperatorHandler(f.opCode, result, operand, VAR_NONE);
  if (!f.handler) return NoOperatorFound(c, r.origin);
  return 6;
}

Int CompileStep(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  Expression& v = f.params[0];
  Bool        increment = f.opCode == OPC_INC;
  if (c.strict && v.type.isConst()) {
    CompileError(c, u"Can't modify a const value", r.origin);
    return 0;
  }
  if (f.left_to_right) { // postfix: only typed
    r.type = v.type;
    r.type.flags &= ~QTF_REFERENCE;
    r.type.setConst(true);
    r.isTemporary = true;
    if (c.strict) {
      CompileError(c, u"This operator is not yet supported, try using ++x or --x", r.origin);
      return 0;
    }
    return 6;
  }
  r.type = v.type;
  r.setMemoryFrom(v);
  r.isTemporary = v.isTemporary;
  f.flags = 0;
  Int form;
  if (v.type.isPtr()) {
    Int size = ElementSize(v.type);
    if (size <= 0) {
      if (c.strict) CompileError(c, u"Unknown pointer size", r.origin);
      return 0;
    }
    if (size > 1) {
      f.handler = FindScriptFunc(PtrStepName(increment, size));
      if (size != 2 && size != 4 && size != 8) AddIntConstant(f, size, c);
      if (!f.handler) return NoOperatorFound(c, r.origin);
      return 6;
    }
    form = PointerIntVarType();
  } else {
    form = VarTypeStorage(BasicVarType(v.type));
  }
  f.handler = PrimitiveOperatorHandler(f.opCode, VAR_VOID, form, VAR_NONE);
  if (!f.handler) return NoOperatorFound(c, r.origin);
  return 6;
}
} // namespace

Int CompileUnary(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  Expression& v = f.params[0];
  Bool        builtIn = v.type.isBasicOrPtr() || v.type.isArray();
  if (!builtIn) {
    Bool found = false;
    Int  q = CompileClassOperator(r, c, found);
    if (found) return q;
    if (f.opCode != OPC_MUL && f.opCode != OPC_AND) return NoOperatorFound(c, r.origin);
  }
  Byte op = f.opCode;
  if (op == OPC_MUL) return CompileIndirection(r, c);
  if (op == OPC_AND) return CompileAddressOf(r, c);
  if (op == OPC_ADD) {
    Bool cursor = r.target;
    Expression value;
    Swap(value, v);
    Swap(r, value);
    r.target |= cursor;
    return 6;
  }
  if (op == OPC_NOT) return UnaryValue(r, VAR_BOOL, TestForm(v.type), c);
  if (op == OPC_COMPLEMENT)
    return UnaryValue(r, v.type.isPtr() ? VAR_NONE : VarTypeIntPromote(BasicVarType(v.type)),
                      VarTypeToInteger(BasicVarType(v.type)), c);
  if (op == OPC_SUB)
    return UnaryValue(r, v.type.isPtr() ? VAR_NONE : VarTypeArithPromote(BasicVarType(v.type)),
                      VarTypeToInteger(BasicVarType(v.type)), c);
  if (op == OPC_INC || op == OPC_DEC) return CompileStep(r, c);
  CompileError(c, u"Invalid unary operator", r.origin);
  return 0;
}
} // namespace MV
