// "sizeof", "typeid", the named casts and a type name applied to operands.
// A cast to a basic type converts the value: it compiles as an assignment
// into a new temporary of the target type, so that "(int)f" stores the
// truncated value. Casts to pointers, references and classes reinterpret the
// operand's memory: its code still runs, and the result names the same bytes.
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/instruction_pickers.h"

namespace MV {
namespace {
Str Quoted(CChar* prefix, const BStr& text) { return Str(prefix) + text.asStr() + u"'"; }

// The operand's memory under another type: its code still goes first (it
// stays F's operand), no instruction of its own.
Int Reinterpret(Expression& r, const QualifiedType& target, Compiler& c) {
  Expression& f = r.func[0];
  Expression& v = f.params[0];
  r.type = target;
  r.type.flags = (r.type.flags & ~QTF_REFERENCE) | (v.type.flags & QTF_REFERENCE);
  r.isTemporary = v.isTemporary;
  r.setMemoryFrom(v);
  f.flags = 0;
  f.handler = NopHandler();
  (void)c;
  return 6;
}

Bool IsBasicValueType(const QualifiedType& t) { return t.isObj() && BasicVarType(t) != VAR_NONE; }
} // namespace

Int CompileValueCast(Expression& r, const QualifiedType& target, Compiler& c) {
  Expression& f = r.func[0];
  if (f.params.elms() != 1) return 0;
  if (!IsBasicValueType(target)) {
    QualifiedType t = target;
    t.setConst(true);
    return Reinterpret(r, t, c);
  }
  // "=" into a temporary of the target type; a constant folds.
  Expression& v = f.params[0];
  Expression  temp;
  temp.type = target;
  temp.type.flags &= ~QTF_REFERENCE;
  temp.type.setConst(false);
  temp.instance = true;
  temp.origin = r.origin;
  SetTemporary(temp, v.known(), c);
  Expression value;
  Swap(value, v);
  Expression trial;
  MakeOperation(trial, u"=", r.origin, {&temp, &value});
  Int q = CompileAssignment(trial, c);
  trial.type.setConst(true);
  trial.isTemporary = true;
  trial.target |= r.target;
  Swap(r, trial);
  return q > 0 ? 6 : 0;
}

Int CompileKeyword(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  const BStr& name = f.text;
  Int         operands = f.params.elms();
  if (name == "sizeof") {
    SetBasicType(r, VAR_INT);
    SetTemporary(r, true, c);
    if (c.strict && operands != 1) {
      CompileError(c, Quoted(u"Invalid number of parameters to '", name), r.origin);
      return 0;
    }
    Str size;
    size += I64(operands ? f.params[0].type.size(false) : 0);
    r.text.set(size);
    return 6;
  }
  if (name == "typeid") {
    SymbolPtr ptr = FindSymbol(u"ptr", null);
    r.type.clear(true);
    r.type.setBase(ptr);
    r.type.constBits = 3; // the pointer and what it points at
    r.isTemporary = true;
    return 6;
  }
  Bool dynamic = name == "dynamic_cast";
  if (!dynamic && name != "static_cast" && name != "const_cast" && name != "reinterpret_cast") {
    CompileError(c, u"Invalid token", r.origin);
    return 0;
  }
  const Memc<QualifiedType>& args = f.type.templateArgs;
  if (!c.strict) {
    if (args.elms()) r.type = args[0];
    else if (operands) r.type = f.params[0].type;
    r.isTemporary = true;
    return 6;
  }
  if (args.elms() != 1) {
    CompileError(c, Quoted(u"Invalid number of template parameters to '", name), r.origin);
    return 0;
  }
  if (operands != 1) {
    CompileError(c, Quoted(u"Invalid number of parameters to '", name), r.origin);
    return 0;
  }
  QualifiedType target = args[0];
  target.boundParam.clear();
  target.tmplIndex = TMPL_INDEX_NONE;
  if (!target.base) {
    CompileError(c, u"Unknown template parameter", r.origin);
    return 0;
  }
  if (!dynamic) return CompileValueCast(r, target, c);
  Expression& v = f.params[0];
  Bool pointer = target.ptrs == 1 && !target.isRef() && !target.dims.elms();
  Bool reference = target.ptrs == 0 && target.isRef() && !target.dims.elms();
  if (!pointer && !reference) {
    CompileError(c, u"Target for 'dynamic_cast' must be a pointer or a reference", r.origin);
    return 0;
  }
  if (v.type.ptrs != target.ptrs || v.type.dims.elms()) {
    CompileError(c, Str(u"Can't perform 'dynamic_cast' from: ") + v.type.asText() + u", to: " + target.asText(),
                 r.origin);
    return 0;
  }
  if (pointer) target.setConst(true);
  Int q = Reinterpret(r, target, c);
  if (pointer) r.isTemporary = true;
  return q;
}

Int CompileTypeApplied(Expression& r, Compiler& c) {
  Expression&   f = r.func[0];
  QualifiedType t = f.type;
  t.resolve(&t.templateArgs);
  Int operands = f.params.elms();
  if (t.isRef() || t.isBasicOrPtr()) {
    if (c.strict && operands != 1) {
      CompileError(c, Str(u"Invalid number of parameters for cast to ") + f.text.asStr(), r.origin);
      return 0;
    }
    if (operands != 1) { // only typed
      r.type = t;
      r.isTemporary = !t.isRef();
      return 6;
    }
    if (t.isRef()) {
      if (c.strict && f.params[0].known()) {
        CompileError(c, u"Can't perform cast on a known constant", r.origin);
        return 0;
      }
      return Reinterpret(r, t, c);
    }
    return CompileValueCast(r, t, c);
  }
  if (t.base && t.base->type == SYMBOL_CLASS) return CompileConstruction(r, c);
  return NoOperatorFound(c, r.origin);
}
} // namespace MV
