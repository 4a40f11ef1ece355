// "=" and the compound assignments of basic and pointer operands: the
// value of the assignment is its left side A itself; B is converted as the
// primitive operator "void operator=(A,B)" of the binding table converts.
#include "edit/code/symbol.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compiler_locals.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/constant_folding.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/conversions.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/operator_lookup.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"
#include "script/signature.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {
constexpr CChar8* NO_OPERATOR = "No function/operator found able to process command";

// An array's outermost dimension made a pointer level (its const bit kept).
void DecayToPointer(QualifiedType& t) {
  t.flags &= ~QTF_REFERENCE;
  if (!t.dims.elms()) return;
  t.dims[t.dims.elms() - 1] = DIM_PTR;
  // Pointer levels next to the base are no dimensions.
  Int lead = 0;
  while (lead < t.dims.elms() && t.dims[lead] == DIM_PTR) lead++;
  if (lead == t.dims.elms()) {
    t.ptrs = I8(t.ptrs + lead);
    t.dims.del();
  }
}

// The type one pointer level in (the element of a pointer).
QualifiedType PointedType(const QualifiedType& t) {
  QualifiedType e = t;
  e.flags &= ~QTF_REFERENCE;
  if (e.dims.elms()) e.dims.setNum(e.dims.elms() - 1);
  else if (e.ptrs > 0) e.ptrs--;
  return e;
}

// The const bits of the levels a pointer points through (a pointer to void
// counts as one level).
UInt PointeeConst(const QualifiedType& t) {
  Int levels = t.isVoidPtr() ? 1 : t.outerLevel();
  return UInt(levels) >= 8 ? t.constBits : t.constBits & ((1u << levels) - 1); // wrapped negative: all
}

// Both sides as the pointer's integer form, or the left one as that form.
Int AssignBasic(Expression& r, Expression& f, Int aForm, Int bForm, Int kind, Compiler& c) {
  f.flags = 0;
  f.handler = PrimitiveOperatorHandler(f.opCode, VAR_VOID, aForm, bForm);
  if (!f.handler) return QuietFailure(c, NO_OPERATOR, r.origin);
  return kind;
}

// A pointer's assignments: out of line, so that the basic values' path
// stays short.
[[gnu::noinline]] Int AssignPointer(Expression& r, Expression& f, Bool decayed, Int kind, Compiler& c) {
  Expression& a = f.params[0];
  Expression& b = f.params[1];
  Bool        plain = f.opCode == OPC_ASSIGN;
  Int         pointerForm = PointerIntVarType();
  if (f.opCode == OPC_ADD_ASSIGN || f.opCode == OPC_SUB_ASSIGN) {
    if (c.strict && !IsIntegral(b.type)) {
      CompileError(c, Str(u"Invalid offset for the ") + f.text + u" operator", b.origin);
      return 0;
    }
    Int size = PointedType(a.type).size(false);
    if (c.strict && size <= 0) {
      CompileError(c, u"Unknown pointer size", r.origin);
      return 0;
    }
    if (size > 1 && !b.known()) {
      f.flags = 0;
      f.handler = AddPtrHandler(b.type);
      if (!f.handler) return QuietFailure(c, NO_OPERATOR, r.origin);
      AddIntConstant(f, f.opCode == OPC_ADD_ASSIGN ? size : -Long(size), c);
      return kind;
    }
    if (size > 1) {
      // A constant offset counts in bytes from here on.
      ULong product = ULong(AsLong(b, c)) * ULong(size);
      Bool  small = Long(product) >= INT32_MIN && Long(product) <= INT32_MAX;
      SetBasicType(b, small ? VAR_INT : VAR_LONG);
      b.text.set(ConstantText(small ? VAR_INT : VAR_LONG, product));
    }
    return AssignBasic(r, f, pointerForm, VarTypeToInteger(BasicVarType(b.type)), kind, c);
  }
  if (!plain) return QuietFailure(c, NO_OPERATOR, r.origin);
  if (!b.type.isPtr()) {
    if (c.strict) return QuietFailure(c, u"Can't set pointer to a different type", r.origin);
    return 0;
  }
  Bool nullB = b.type.base && b.type.base->varType == VAR_NULL;
  Bool same = a.type.same(b.type, false, false);
  if (!same && !nullB && !b.type.isVoidPtr() && !a.type.isVoidPtr() && c.strict)
    return QuietFailure(c, u"Can't set pointer to a different type", r.origin);
  if (!nullB && c.strict && LosesConst(PointeeConst(b.type), PointeeConst(a.type)))
    return QuietFailure(c, u"Lost const", r.origin);
  kind = same ? 6 : 4;
  if (decayed && IsUnmappedLocal(c, b.mem)) {
    // The address is computed straight into A.
    b.setMemoryFrom(a);
    f.flags = 0;
    f.handler = NopHandler();
    return kind;
  }
  return AssignBasic(r, f, pointerForm, pointerForm, kind, c);
}
} // namespace

Int CompileAssignment(Expression& r, Compiler& c) {
  if (!CompileStart(r, c)) return 0;
  Expression& f = r.func[0];
  if (f.params.elms() != 2) {
    CompileError(c, u"Invalid parameter number for operator", r.origin);
    return 0;
  }
  if (!IsAssignmentCode(f.opCode)) {
    CompileError(c, u"Invalid binary operator", r.origin);
    return 0;
  }
  Bool plain = f.opCode == OPC_ASSIGN;
  // Operators of classes are found among their declared operators.
  if (!f.params[0].type.isBasicOrPtr() || !f.params[1].type.isBasicOrPtr())
    return QuietFailure(c, NO_OPERATOR, r.origin);

  if (c.strict && f.params[0].type.isConst()) return QuietFailure(c, u"Can't modify a const value", r.origin);

  Bool decayed = false;
  if (f.params[0].type.isPtr() && f.params[1].type.isArray()) {
    QualifiedType pointer = f.params[1].type;
    DecayToPointer(pointer);
    if (!TakeAddress(f.params[1], c)) return 0;
    f.params[1].type = pointer;
    decayed = true;
  }

  Expression& a = f.params[0];
  Expression& b = f.params[1];
  Int         kind = a.type.same(b.type, false, false) ? 6 : BasicConversionKind(BasicVarType(a.type), BasicVarType(b.type));

  r.isTemporary = a.isTemporary;
  r.type = a.type;
  r.setMemoryFrom(a);
  if (a.known() && b.known() && plain) FoldBinary(r, f, a, b, c);

  if (a.type.isPtr()) return AssignPointer(r, f, decayed, kind, c);
  if (b.type.isPtr() || b.type.isArray()) return QuietFailure(c, NO_OPERATOR, r.origin);
  Int aForm = VarTypeCharToInteger(BasicVarType(a.type));
  Int bForm = aForm == VAR_BOOL && plain ? VarTypeCharToInteger(BasicVarType(b.type))
                                         : VarTypeToInteger(BasicVarType(b.type));
  return AssignBasic(r, f, aForm, bForm, kind, c);
}

} // namespace MV
