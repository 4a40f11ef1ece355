// The built-in "&" and "*": an address of and an indirection, which cancel
// each other without an instruction, and the indirection of a pointer held
// in memory, which costs none either: the result is a reference whose
// pointer is that memory.
#include "edit/code/symbol.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/instruction_pickers.h"

namespace MV {
namespace {
// The operand of an operation node of the given text with one operand.
Expression* SingleOperandOf(Expression& e, CChar8* op) {
  if (e.func.elms() != 1) return null;
  Expression& f = e.func[0];
  return f.op && f.text == op && f.params.elms() == 1 ? &f.params[0] : null;
}

// One pointer level more: a dimension when the type has dimensions, so
// that it stands outside them.
void AddPointerLevel(QualifiedType& t) {
  if (t.dims.elms()) {
    Int n = t.dims.elms();
    t.dims.setNum(n + 1);
    t.dims[n] = DIM_PTR;
  } else {
    t.ptrs++;
  }
}

// The outermost level (a pointer or a dimension) removed, with its const bit.
void RemoveOuterLevel(QualifiedType& t) {
  Int level = t.outerLevel();
  if (level <= 0) return;
  if (UInt(level) < 8) t.constBits &= Byte(~(1u << level));
  if (t.dims.elms()) t.dims.setNum(t.dims.elms() - 1);
  else t.ptrs--;
}

Bool Wrap(Expression& e, CChar* op, Int (*compile)(Expression&, Compiler&), Compiler& c) {
  Expression r;
  Bool       cursor = e.target;
  MakeOperation(r, op, e.origin, {&e}).target = cursor;
  Bool ok = compile(r, c) > 0;
  Swap(e, r);
  return ok;
}
} // namespace

Int CompileAddressOf(Expression& r, Compiler& c) {
  if (!CompileStart(r, c)) return 0;
  Expression& f = r.func[0];
  if (f.params.elms() != 1) return QuietFailure(c, u"Invalid parameter number for operator", r.origin);
  Expression& v = f.params[0];
  if (c.strict && v.isTemporary && v.type.isBasicOrPtr()) {
    CompileError(c, u"Can't take address of a temporary", r.origin);
    return 0;
  }
  // An indirection that kept no operation: a reference over the memory of
  // the pointer it came from (its only object).
  if (v.type.isRef() && !v.func.elms() && v.parent.elms() == 1 && v.parent[0].type.isPtr() && !v.mem.offset2 &&
      v.mem.kind == v.parent[0].mem.kind && v.mem.index == v.parent[0].mem.index && v.mem.offset == v.parent[0].mem.offset) {
    Expression inner;
    Swap(inner, v.parent[0]);
    Swap(r, inner);
    return 6;
  }
  if (Expression* p = SingleOperandOf(v, "*")) {
    Expression inner;
    Swap(inner, *p);
    Swap(r, inner);
    return 6;
  }
  QualifiedType t = v.type;
  t.flags &= ~QTF_REFERENCE;
  AddPointerLevel(t);
  t.setConst(true);
  r.type = t;
  SetTemporary(r, false, c);
  f.flags = CALL_RESULT;
  f.handler = AddressOfHandler();
  return 6;
}

Int CompileIndirection(Expression& r, Compiler& c) {
  if (!CompileStart(r, c)) return 0;
  Expression& f = r.func[0];
  if (f.params.elms() != 1) return QuietFailure(c, u"Invalid parameter number for operator", r.origin);
  Expression& v = f.params[0];
  if (c.strict && !v.type.isPtr() && !v.type.isArray()) {
    CompileError(c, u"Invalid * operator", r.origin);
    return 0;
  }
  QualifiedType t = v.type;
  t.setConst(false);
  r.isTemporary = false;
  if (v.type.isArray()) {
    RemoveOuterLevel(t);
    r.type = t;
    r.setMemoryFrom(v);
    f.handler = NopHandler();
    return 6;
  }
  if (Expression* x = SingleOperandOf(v, "&")) {
    Expression inner;
    Swap(inner, *x);
    Swap(r, inner);
    return 6;
  }
  Bool reference = v.type.isRef();
  RemoveOuterLevel(t);
  t.flags |= QTF_REFERENCE;
  r.type = t;
  if (reference) {
    SetTemporary(r, false, c);
    r.isTemporary = true;
    f.flags = CALL_RESULT;
    f.handler = IndirectionHandler();
    return 6;
  }
  if (r.parent.elms()) {
    CompileError(c, u"Parent should be empty in indirection", r.origin);
    return 0;
  }
  r.setMemoryFrom(v);
  r.parent.setNum(1);
  Swap(r.parent[0], v);
  r.func.del();
  return 6;
}

Bool TakeAddress(Expression& e, Compiler& c) { return Wrap(e, u"&", CompileAddressOf, c); }
Bool Dereference(Expression& e, Compiler& c) { return Wrap(e, u"*", CompileIndirection, c); }
} // namespace MV
