#include "script/compiler/compile_calls.h"

#include <algorithm>

#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "script/compiler/compile_common.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/conversions.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_memory.h"
#include "script/compiler/expression_typing.h"
#include "script/script_table.h"
#include "script/signature.h"

namespace MV {
namespace {
constexpr CChar8* NO_OPERATOR = "No function/operator found able to process command";

Bool HasDefault(const Symbol* param) { return param && (param->flags & SYMF_HAS_INIT); }

// Parameters that an argument must be given for: the ones before the
// trailing run of parameters with a default value. (A default value is
// parsed into an argument by the expression parser.)
Int RequiredParams(const Symbol& func) {
  Int n = func.realParams();
  while (n > 0 && HasDefault(func.params[n - 1])) n--;
  return n;
}

Bool FromEngineHeader(const Symbol& func) {
  const Edit::Source* src = dynamic_cast<const Edit::Source*>(func.source);
  return src && src->header;
}

// Two candidates of the same parameters: the later one goes when it has a
// body, else the earlier one.
void RemoveDuplicates(Memc<FuncCandidate>& list) {
  for (Int i = list.elms() - 1; i > 0; i--)
    for (Int j = i - 1; j >= 0; j--)
      if (list[j].func && list[i].func && list[j].func->sameFuncParams(*list[i].func)) {
        if (list[i].func->flags & SYMF_HAS_BODY) {
          list.remove(i, true);
          break;
        }
        list.remove(j, true);
        i--;
      }
}

Str ArgumentTypes(const Expression* args, Int count) {
  Str t;
  for (Int i = 0; i < count; i++) {
    if (i) t += u", ";
    t += args[i].type.asText();
  }
  return t;
}

// Template arguments deduced from the arguments: each parameter of a
// template parameter's type binds that parameter to its argument's type
// (less the parameter's own pointer levels).
void DeduceTemplateArgs(Expression& f, const Symbol& func) {
  for (Int i = 0; i < func.params.elms() && i < f.params.elms(); i++) {
    const Symbol* p = func.params[i];
    if (!p || !p->value.base || p->value.base->type != SYMBOL_TYPENAME || !f.params[i].type.base) continue;
    QualifiedType arg = f.params[i].type;
    arg.flags &= ~QTF_REFERENCE;
    arg.ptrs = I8(arg.ptrs > p->value.ptrs ? arg.ptrs - p->value.ptrs : 0);
    arg.boundParam = p->value.base;
    f.type.templateArgs.New() = arg;
  }
}

// The choice among the candidates of a call or construction, and the
// typing of its result node (steps after the candidates were found).
Int ChooseCandidate(Expression& r, Expression& f, Memc<FuncCandidate>& list, Bool construction, Compiler& c) {
  if (!list.elms()) return QuietFailure(c, NO_OPERATOR, r.origin);
  RemoveDuplicates(list);
  std::stable_sort(list.data(), list.data() + list.elms(),
                   [](const FuncCandidate& a, const FuncCandidate& b) { return a.worst > b.worst; });
  FuncCandidate& best = list[0];
  Symbol&        func = *best.func;
  f.symbol = &func;
  f.type.setBase(&func);
  if (FromEngineHeader(func)) {
    f.handler = FindScriptFunc(FuncSignature(func));
    if (f.handler) {
      QualifiedType result;
      f.flags = Byte((func.isClassNonStaticFunc() ? CALL_OBJECT : 0) | (func.resultType(null, result) ? CALL_RESULT : 0));
    }
  }
  if (c.strict) {
    Int ties = 0;
    for (Int i = 0; i < list.elms(); i++) ties += list[i].worst == best.worst;
    if (ties > 1) {
      if (c.quiet || !c.msgs) return 0;
      CompileMessage& m = c.msgs->New();
      m.error(Str(u"Multiple function candidates found for ") + func.cppName() + u'(' +
                  ArgumentTypes(f.params.data(), f.params.elms()) + u')',
              r.origin);
      for (Int i = 0; i < list.elms(); i++)
        if (list[i].worst == best.worst) m.children.New().set(list[i].func->definition(), list[i].func(), COMPILE_NOTE);
      return 0;
    }
    if (best.worst < 1) return QuietFailure(c, Str(u"Invalid parameters for function call ") + func.definition(), r.origin);
  }
  if (best.memberOperator && func.isClassNonStaticFunc()) {
    if (f.parent.elms() || !f.params.elms()) {
      CompileError(c, u"Can't adjust class non-static operator", r.origin);
      return 0;
    }
    f.parent.setNum(1);
    Swap(f.parent[0], f.params[0]);
    for (Int i = 1; i < f.params.elms(); i++) Swap(f.params[i - 1], f.params[i]);
    f.params.setNum(f.params.elms() - 1);
  }
  Int args = f.params.elms(), params = func.realParams();
  if (c.strict && args < RequiredParams(func)) {
    CompileError(c, u"Missing parameters for function call", r.origin);
    return 0;
  }
  if (c.strict && (args > params || args < RequiredParams(func))) {
    CompileError(c, u"Invalid number of parameters for function call", r.origin);
    return 0;
  }
  DeduceTemplateArgs(f, func);
  if (c.strict) {
    if (construction) f.parent.del(); // the object of a constructor is the result itself
    for (Int i = 0; i < args && i < func.params.elms(); i++)
      if (!func.params[i] || !ConvertToParam(f.params[i], *func.params[i], &f.type.templateArgs, c))
        return QuietFailure(c, u"Can't cast", f.params[i].origin);
  }
  Memc<QualifiedType> templateArgs = f.type.templateArgs;
  r.type.templateArgs = templateArgs;
  SetSymbol(r, &func); // a constructor's value type is its class
  if (!r.type.isRef()) {
    r.isTemporary = true;
    if (r.type.isBasicOrPtr()) r.type.setConst(true);
  }
  if (construction && f.mem.kind != EXPR_MEM_NONE) r.setMemoryFrom(f);
  else SetTemporary(r, false, c);
  if (construction && c.strict) {
    if (f.parent.elms()) {
      CompileError(c, u"Constructor parent should be empty", r.origin);
      return 0;
    }
    f.parent.setNum(1);
    f.parent[0].copyValue(r);
  }
  return 6;
}
} // namespace

void AddFuncCandidate(Memc<FuncCandidate>& list, Symbol* func, Bool postfix, Expression* args, Int count,
                      const Memc<QualifiedType>* templateArgs, Compiler& c, Bool memberOperator) {
  if (!func || !func->declCount) return;
  const Symbol* named = func->parent ? func->parent() : func;
  if (named->nameIs("operator*") || named->nameIs("operator&") || named->nameIs("operator+") ||
      named->nameIs("operator-")) {
    if (func->params.elms() != count) return;
  } else if (named->nameIs("operator++") || named->nameIs("operator--")) {
    if (func->params.elms() != (postfix ? 1 : 0)) return;
  }
  Int worst = 6, params = func->realParams();
  for (Int i = 0, n = params > count ? params : count; i < n; i++) {
    if (i < count && i < params) {
      Int q = func->params[i] ? ConversionQuality(args[i], *func->params[i], templateArgs, c) : 0;
      if (q < worst) worst = q;
    } else if (i < params) {
      if (!HasDefault(func->params[i])) worst = 0;
    } else {
      worst = 0;
    }
  }
  FuncCandidate& f = list.New();
  f.func = func;
  f.worst = worst;
  f.memberOperator = memberOperator;
}

void AddFuncCandidates(Memc<FuncCandidate>& list, Symbol* funcList, Bool postfix, Expression* args, Int count,
                       const Memc<QualifiedType>* templateArgs, Compiler& c, Bool memberOperator) {
  if (!funcList) return;
  for (Int i = 0; i < funcList->funcs.elms(); i++)
    AddFuncCandidate(list, funcList->funcs[i], postfix, args, count, templateArgs, c, memberOperator);
}

Int CompileConstruction(Expression& r, Compiler& c) {
  if (!CompileStart(r, c)) return 0;
  Expression& f = r.func[0];
  Symbol*     cls = f.type.base;
  if (!cls || cls->type != SYMBOL_CLASS || !f.type.isObj()) return QuietFailure(c, NO_OPERATOR, r.origin);
  Memc<FuncCandidate> list;
  SymbolPtr           ctors = FindChild(cls->name, cls, &f.type.templateArgs, false, true);
  if (ctors && ctors->type == SYMBOL_FUNC_LIST)
    AddFuncCandidates(list, ctors, f.left_to_right, f.params.data(), f.params.elms(), &f.type.templateArgs, c, false);
  return ChooseCandidate(r, f, list, true, c);
}
} // namespace MV
