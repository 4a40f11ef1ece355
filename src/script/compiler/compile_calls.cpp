/*
 * Turns a call, an operator on class operands or a construction into one chosen function with
 * converted arguments. The Compile functions here collect candidates by name, AddFuncCandidate
 * scores them, and ChooseCandidate picks one and types the result, giving 6 on success and 0 on
 * failure. All of them work in place on the operation in r.func[0], whose params hold the
 * arguments and whose parent holds the object. Outside strict mode a call is only typed: defaults,
 * argument conversions and most errors are skipped.
 */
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
#include "script/compiler/expression_parser.h"
#include "script/compiler/expression_typing.h"
#include "script/script_table.h"
#include "script/signature.h"

namespace MV {
namespace {
Bool HasDefault(const Symbol* param) { return param && (param->flags & SYMF_HAS_INIT); }

// Parameters that an argument must be given for: the ones before the
// trailing run of parameters with a default value.
Int RequiredParams(const Symbol& func) {
  // Counts back from the end and stops at the first parameter without a default: for (a, b = 1, c
  // = 2) the result is 1, but for (a, b = 1, c) it is 3.
  Int n = func.realParams();
  while (n > 0 && HasDefault(func.params[n - 1])) n--;
  return n;
}

// The parameters whose default values are being compiled on this thread: a
// default that calls its own function again without that argument would
// compile itself anew at every level (each level branching over every such
// call), so it does not compile.
thread_local Memc<const Symbol*> DefaultsInProgress;

// A parameter's default value, parsed from its tokens in the parameter's
// source, appended to the call's arguments.
Bool CompileDefault(Expression& f, const Symbol& param, Compiler& c) {
  if (!param.source) return true; // made outside any document: no text to compile (its call is refused when written)
  Edit::Source* src = dynamic_cast<Edit::Source*>(param.source);
  if (!src) return false;
  for (Int i = 0; i < DefaultsInProgress.elms(); i++)
    if (DefaultsInProgress[i] == &param) return false;
  // Entered by address before parsing, because ParseTokens can come back here through a call
  // inside the default value.
  DefaultsInProgress.New() = &param;
  Expression value;
  Int        parsed = ParseTokens(c, param.initStart, param.initEnd, value, &src->tokens);
  // Removed before the result is checked, so that a default that fails to parse leaves no entry
  // behind that would refuse its later uses.
  DefaultsInProgress.removeLast();
  if (parsed != 2 || !value.instance) return false;
  // The value becomes the last argument, so the caller must add defaults in parameter order.
  Int n = f.params.elms();
  f.params.setNum(n + 1);
  Swap(f.params[n], value);
  return true;
}

Bool FromEngineHeader(const Symbol& func) {
  // The cast gives null for a function without a source or with another kind of source, and both
  // count as not from a header.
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
          // Entry i is gone after this, so the inner loop has to stop: the index no longer names
          // the function being compared.
          list.remove(i, true);
          break;
        }
        list.remove(j, true);
        // Removing an earlier entry moves entry i down by one. Following it keeps the inner loop
        // comparing the same function: with i = 2 and j = 0 removed, it now stands at 1.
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
void DeduceTemplateArgs(Memc<QualifiedType>& out, const Symbol& func, const Expression* args, Int count) {
  for (Int i = 0; i < out.elms(); i++) // written in the call: by position
    if (!out[i].boundParam && out[i].tmplIndex != TMPL_INDEX_NONE && out[i].tmplIndex < func.templateParams.elms())
      out[i].boundParam = func.templateParams[out[i].tmplIndex];
  // Arguments pair with parameters by index, so args must start at the first real parameter,
  // without a class operator's object. Deduced bindings go after those written in the call.
  for (Int i = 0; i < func.params.elms() && i < count; i++) {
    const Symbol* p = func.params[i];
    if (!p || !p->value.base || p->value.base->type != SYMBOL_TYPENAME || !args[i].type.base) continue;
    QualifiedType arg = args[i].type;
    arg.flags &= ~QTF_REFERENCE;
    // For a parameter T* and an argument int**, 2 - 1 leaves one level and T binds to int*. An
    // argument with fewer levels than the parameter gives 0, not a negative count.
    arg.ptrs = I8(arg.ptrs > p->value.ptrs ? arg.ptrs - p->value.ptrs : 0);
    arg.boundParam = p->value.base;
    arg.tmplIndex = TMPL_INDEX_NONE;
    out.New() = arg;
  }
}

} // namespace

void AddFuncCandidate(Memc<FuncCandidate>& list, Symbol* func, Bool postfix, Expression* args, Int count,
                      const Memc<QualifiedType>* templateArgs, Compiler& c, Bool memberOperator) {
  if (!func || !func->declCount) return;
  // The operator name is read from the function's parent when it has one.
  const Symbol* named = func->parent ? func->parent() : func;
  if (named->nameIs("operator*") || named->nameIs("operator&") || named->nameIs("operator+") ||
      named->nameIs("operator-")) {
    // These four names serve both unary and binary operators, so the count tells them apart: for
    // "-x" a global "operator-" needs one parameter and a member none, since the object is not
    // counted.
    if (func->params.elms() != count) return;
  } else if (named->nameIs("operator++") || named->nameIs("operator--")) {
    if (func->params.elms() != (postfix ? 1 : 0)) return;
  }
  // Scored with the template arguments this function would deduce.
  Memc<QualifiedType> deduced;
  // A copy, so that what one candidate deduces does not reach the next one or the call.
  // ChooseCandidate deduces again for the function it picks.
  if (templateArgs) deduced = *templateArgs;
  if (func->templateParams.elms()) DeduceTemplateArgs(deduced, *func, args, count);
  Int worst = 6, params = func->realParams();
  // Runs over the longer of the two lists, so missing and surplus arguments both count. With
  // parameters (a, b = 1), one argument of quality 4 scores 4, while three arguments score 0.
  for (Int i = 0, n = params > count ? params : count; i < n; i++) {
    if (i < count && i < params) {
      Int q = func->params[i] ? ConversionQuality(args[i], *func->params[i], &deduced, c) : 0;
      if (q < worst) worst = q;
    } else if (i < params) {
      if (!HasDefault(func->params[i])) worst = 0;
    } else {
      worst = 0;
    }
  }
  // A score of 0 is listed too: ChooseCandidate can then name the function in its error, or type
  // the call by it outside strict mode.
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

// The order of the steps matters: the object leaves the arguments before defaults are appended,
// and template arguments are deduced from the completed list before the conversions that use them.
Int ChooseCandidate(Expression& r, Memc<FuncCandidate>& list, Bool construction, Compiler& c) {
  Expression& f = r.func[0];
  if (!list.elms()) return NoOperatorFound(c, r.origin);
  RemoveDuplicates(list);
  // The sort is stable, so equal scores keep the order in which they were added. Outside strict
  // mode, where ties are accepted, the first one added wins.
  std::stable_sort(list.data(), list.data() + list.elms(),
                   [](const FuncCandidate& a, const FuncCandidate& b) { return a.worst > b.worst; });
  FuncCandidate& best = list[0];
  SymbolPtr      chosen = best.func;
  Symbol&        func = *chosen;
  f.symbol = &func;
  f.type.setBase(&func);
  if (FromEngineHeader(func)) {
    // The handler is looked up by the function's signature. When none is found, the operation's
    // handler and flags stay as they were.
    f.handler = FindScriptFunc(FuncSignature(func));
    if (f.handler) {
      QualifiedType result;
      f.flags = Byte((func.isClassNonStaticFunc() ? CALL_OBJECT : 0) | (func.resultType(null, result) ? CALL_RESULT : 0));
    }
  }
  if (c.strict) {
    // The best candidate counts itself, so a clear choice gives 1. Scores of 4, 4 and 2 give 2,
    // and the call is ambiguous.
    Int ties = 0;
    for (Int i = 0; i < list.elms(); i++) ties += list[i].worst == best.worst;
    if (ties > 1) {
      // A quiet compiler still gets the failure, but no message is built.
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
    // For "a + b" the arguments {a, b} become the object {a} and the arguments {b}. The empty node
    // swapped into the first place travels to the end and is cut off there.
    f.parent.setNum(1);
    Swap(f.parent[0], f.params[0]);
    for (Int i = 1; i < f.params.elms(); i++) Swap(f.params[i - 1], f.params[i]);
    f.params.setNum(f.params.elms() - 1);
  }
  Int params = func.realParams();
  if (c.strict)
    for (Int i = f.params.elms(); i < params; i++) {
      Symbol* p = func.params[i];
      if (!HasDefault(p)) {
        CompileError(c, u"Missing parameters for function call", r.origin);
        return 0;
      }
      if (!CompileDefault(f, *p, c)) {
        CompileError(c, u"Error compiling expression for default value", p->declaringToken());
        return 0;
      }
    }
  // Counted again, as defaults have been appended. A default without a source appends nothing, so
  // the count may stay below params and still reach the required number.
  Int args = f.params.elms();
  if (c.strict && (args > params || args < RequiredParams(func))) {
    CompileError(c, u"Invalid number of parameters for function call", r.origin);
    return 0;
  }
  // By now the arguments line up with func.params, which the pairing by index depends on.
  DeduceTemplateArgs(f.type.templateArgs, func, f.params.data(), f.params.elms());
  if (c.strict) {
    if (!MemberAccess(f, c)) return 0;
    for (Int i = 0; i < args && i < func.params.elms(); i++)
      if (!func.params[i] || !ConvertToParam(f.params[i], *func.params[i], &f.type.templateArgs, c))
        return QuietFailure(c, u"Can't cast", f.params[i].origin);
  }
  Memc<QualifiedType> templateArgs = f.type.templateArgs;
  r.type.templateArgs = templateArgs;
  SetSymbol(r, &func); // a constructor's value type is its class
  r.instance = true;
  if (!r.type.isRef()) {
    r.isTemporary = true;
    // A returned basic value or pointer is const, so CompileStep refuses "++f()" in strict mode.
    if (r.type.isBasicOrPtr()) r.type.setConst(true);
  }
  QualifiedType result;
  Bool          returns = func.resultType(&templateArgs, result);
  // A construction whose operation already has memory builds its object there, and otherwise in a
  // new temporary.
  if (construction && f.mem.kind != EXPR_MEM_NONE) r.setMemoryFrom(f);
  else if (construction || returns) SetTemporary(r, false, c); // always a fresh one
  else r.mem = Expression::Mem();                              // nothing returned
  if (construction && c.strict) {
    if (f.parent.elms()) {
      CompileError(c, u"Constructor parent should be empty", r.origin);
      return 0;
    }
    f.parent.setNum(1);
    // The constructor's object is the result itself, so this has to follow the choice of r's type
    // and memory.
    f.parent[0].copyValue(r);
  }
  return 6;
}

// Needs f.symbol to be set. A single function is scored like a list of one, so bad arguments are
// reported in the same way.
Int CompileFuncCall(Expression& r, Compiler& c) {
  Expression&         f = r.func[0];
  Symbol*             s = f.symbol;
  Memc<FuncCandidate> list;
  if (s->type == SYMBOL_FUNC_LIST)
    AddFuncCandidates(list, s, f.left_to_right, f.params.data(), f.params.elms(), &f.type.templateArgs, c, false);
  else
    AddFuncCandidate(list, s, f.left_to_right, f.params.data(), f.params.elms(), &f.type.templateArgs, c, false);
  return ChooseCandidate(r, list, false, c);
}

Int CompileClassCall(Expression& r, Compiler& c) {
  Expression& f = r.func[0];
  Str         name = Str(u"operator") + (f.text == "[]" ? u"[]" : u"()");
  Symbol*     cls = f.parent.elms() == 1 && f.parent[0].instance && f.parent[0].type.isObj() ? f.parent[0].type.base() : null;
  if (!cls || cls->type != SYMBOL_CLASS) {
    CompileError(c, Str(u"Invalid object for the ") + f.text.asStr() + u" operator", r.origin);
    return 0;
  }
  Memc<FuncCandidate> list;
  // The object already stands in f.parent, so params holds just the arguments and the candidates
  // are not marked as member operators.
  SymbolPtr           ops = FindChild(name, cls, &f.parent[0].type.templateArgs, true, true);
  if (ops && ops->type == SYMBOL_FUNC_LIST)
    AddFuncCandidates(list, ops, false, f.params.data(), f.params.elms(), &f.type.templateArgs, c, false);
  return ChooseCandidate(r, list, false, c);
}

Int CompileClassOperator(Expression& r, Compiler& c, Bool& found) {
  Expression&         f = r.func[0];
  // Class division operators are declared with a backtick for the slash
  // ("operator`", "operator`="), as engine bindings are registered.
  Str                 name = Str(u"operator") + Replace(f.text.asStr(), u'/', u'`');
  Memc<FuncCandidate> list;
  Int                 count = f.params.elms();
  // Global functions take all the operands and are added first, so they win an equal score outside
  // strict mode.
  SymbolPtr           global = FindChild(name, null, null, false, true);
  if (global && global->type == SYMBOL_FUNC_LIST)
    AddFuncCandidates(list, global, f.left_to_right, f.params.data(), count, &f.type.templateArgs, c, false);
  if (count) {
    const QualifiedType& first = f.params[0].type;
    if (first.isObj() && first.base && first.base->type == SYMBOL_CLASS) {
      SymbolPtr members = FindChild(name, first.base, &first.templateArgs, true, true);
      if (members && members->type == SYMBOL_FUNC_LIST)
        AddFuncCandidates(list, members, f.left_to_right, f.params.data() + 1, count - 1, &f.type.templateArgs, c, true);
    }
  }
  // Candidates dropped for their parameter count do not count as found: a class with just a binary
  // "operator*" lets CompileUnary fall back to the built-in indirection.
  found = list.elms() > 0;
  if (!found) return 0;
  return ChooseCandidate(r, list, false, c);
}

Bool CopyToTemporary(Expression& v, Compiler& c) {
  Expression tree;
  // Saved first, since MakeOperation moves v into the tree and leaves an empty node.
  Token*     at = v.origin;
  if (v.type.isBasicOrPtr()) {
    Expression temp;
    temp.type = v.type;
    // The temporary has to be a plain, writable value for "=" to store into it.
    temp.type.flags &= ~QTF_REFERENCE;
    temp.type.setConst(false);
    temp.instance = true;
    temp.origin = at;
    SetTemporary(temp, v.known(), c);
    MakeOperation(tree, u"=", at, {&temp, &v});
    Bool ok = CompileAssignment(tree, c) > 0;
    // The tree takes v's place even when the assignment failed, so v does not stay empty.
    Swap(v, tree);
    return ok;
  }
  if (v.type.isObj() && v.type.base && v.type.base->type == SYMBOL_CLASS) {
    QualifiedType cls = v.type;
    cls.flags &= ~QTF_REFERENCE;
    cls.setConst(false);
    // No operator text is needed: CompileConstruction goes by f.type, set from the copy taken
    // before v was emptied.
    Expression& f = MakeOperation(tree, null, at, {&v});
    f.type = cls;
    f.symbol = cls.base;
    Bool ok = CompileConstruction(tree, c) > 0;
    Swap(v, tree);
    return ok;
  }
  CompileError(c, u"Can't copy object", at);
  return false;
}

Int CompileConstruction(Expression& r, Compiler& c) {
  if (!CompileStart(r, c)) return 0;
  Expression& f = r.func[0];
  Symbol*     cls = f.type.base;
  if (!cls || cls->type != SYMBOL_CLASS || !f.type.isObj()) return NoOperatorFound(c, r.origin);
  Memc<FuncCandidate> list;
  // Constructors are children of the class under its own name. Without them the list stays empty
  // and ChooseCandidate fails the call.
  SymbolPtr           ctors = FindChild(cls->name, cls, &f.type.templateArgs, false, true);
  if (ctors && ctors->type == SYMBOL_FUNC_LIST)
    AddFuncCandidates(list, ctors, f.left_to_right, f.params.data(), f.params.elms(), &f.type.templateArgs, c, false);
  return ChooseCandidate(r, list, true, c);
}
} // namespace MV
