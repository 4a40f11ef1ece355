#include "script/compiler/emit_expression.h"

#include <cassert>

#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "script/bindings/handler_facts.h"
#include "script/code_operand.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/conversions.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/compiler_locals.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/expression_compile.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {
constexpr CChar8* CANT_COMPILE_EXPRESSION = "Can't compile expression";

enum STEP : Byte {
  STEP_EMIT,    // a node: queue what it needs
  STEP_HANDLER, // the one instruction of an operation's handler
  STEP_PREPARE, // a script call's arguments given their places
  STEP_CALL,    // the call instruction
};
// How an argument reaches its parameter slot.
enum ARG_MODE : Byte { ARG_LOCAL, ARG_CONSTANT, ARG_ADDRESS };

struct Step {
  STEP        step;
  Expression* node;
  Int         area; // STEP_CALL: the parameter area's frame offset
};

// The pending steps, a stack: a statement's tree fits in the first block
// (on the native stack); a larger one goes on in a list.
struct Steps {
  static constexpr Int FEW = 32;
  Step       few[FEW];
  Memc<Step> more;
  Int        count = 0;

  Steps() {} // the first block is written before it is read
  Int   elms() const { return count; }
  Step& operator[](Int i) { return i < FEW ? few[i] : more[i - FEW]; }
  void  push(const Step& s) {
    if (count < FEW) few[count] = s;
    else more.New() = s;
    count++;
  }
  Step pop() {
    Step s = (*this)[--count];
    if (count >= FEW) more.removeLast();
    return s;
  }
};

Bool IsNullValue(const Expression& e) { return e.text == "null" && e.type.base && e.type.base->varType == VAR_NULL; }

// A function compiled from the project (not reached through the binding table).
Bool IsScriptFunc(const Symbol* s) {
  if (!s || s->type != SYMBOL_FUNC) return false;
  const Edit::Source* src = dynamic_cast<const Edit::Source*>(s->source);
  return src && !src->header;
}

// A by-value object result is written into a temporary that no instruction
// has used yet (or into the running function's own result, or a variable
// being constructed), never over a live object whose destructor would then
// be skipped. Plain values may reuse a temporary operand they consume.
[[maybe_unused]] Bool FreshResult(const Compiler& c, const Expression& r, Bool byValue) {
  return !byValue || r.mem.kind != EXPR_MEM_LOCAL || !r.type.hasDestructor() || IsUnmappedLocal(c, r.mem);
}

struct Emitter {
  Compiler&   c;
  Memc<Byte>& code;
  Steps       pending;
  Bool        ok = true;

  // Not an aggregate: brace-initialising one zeroed the whole step block.
  Emitter(Compiler& compiler, Memc<Byte>& out) : c(compiler), code(out) {}

  [[gnu::cold]] void error(CChar* text, Token* at) {
    CompileError(c, text, at);
    ok = false;
  }
  [[gnu::cold]] void error(const Str& text, Token* at) {
    CompileError(c, text, at);
    ok = false;
  }

  void instruction(InstructionHandler handler, const CodeOperand* operands, Int count) {
    AppendInstruction(code, InstructionHandlerId(handler), operands, count);
  }

  // Steps are taken from the end: pushed in reverse order of running.
  void push(STEP s, Expression* e, Int area = 0) { pending.push(Step{s, e, area}); }
  void pushNodes(Mems<Expression>& list) {
    for (Int i = list.elms() - 1; i >= 0; i--) push(STEP_EMIT, &list[i]);
  }

  void emit(Expression& r) {
    // Pushed last-first: R's objects, then the operation's parts.
    if (r.known() || r.func.elms() != 1) {
      pushNodes(r.parent);
      return;
    }
    Expression& f = r.func[0];
    if (f.op && f.text == ",") {
      for (Int i = f.params.elms() - 1; i >= 0; i--) push(STEP_EMIT, &f.params[i]);
    } else if (f.handler) {
      push(STEP_HANDLER, &r);
      pushNodes(f.params);
      pushNodes(f.parent);
    } else if (IsScriptFunc(f.symbol)) {
      if (f.params.elms() != f.symbol->realParams()) {
        error(u"Invalid number of function parameters", r.origin);
      } else {
        push(STEP_CALL, &r);
        Int call = pending.elms() - 1;
        pushNodes(f.params);
        push(STEP_PREPARE, &r, call);
        pushNodes(f.parent);
      }
    } else {
      error(CANT_COMPILE_EXPRESSION, r.origin);
    }
    pushNodes(r.parent);
  }

  void handler(Expression& r) {
    Expression& f = r.func[0];
    if (f.handler == NopHandler()) return;
    Bool object = f.flags & CALL_OBJECT, result = f.flags & CALL_RESULT;
    Int  count = f.params.elms() + object + result;
    // The engine keeps some operations that scripts call as static ones as
    // methods of their one global object (the batcher's, on VI): their
    // wrappers take no object operand, so the call passes none.
    HandlerFacts facts = FindHandlerFacts(f.handler);
    Int          expected = facts.operands;
    if (object && expected >= 0 && expected == count - 1) {
      object = false;
      count--;
    }
    if (object && f.parent.elms() != 1) {
      error(CANT_COMPILE_EXPRESSION, r.origin);
      return;
    }
    // Most operations take up to three operands: those need no block.
    CodeOperand       few[4];
    Memc<CodeOperand> many;
    CodeOperand*      ops = count <= 4 ? few : many.setNum(count).data();
    Int               n = 0;
    Bool set = true;
    assert(FreshResult(c, r, result && !r.type.isRef()) && "a by-value result goes into a fresh temporary");
    if (result) set &= ops[n++].setExpression(r, c, true);
    if (object) set &= ops[n++].setExpression(f.parent[0], c, true);
    for (Int i = 0; i < f.params.elms(); i++) set &= ops[n++].setExpression(f.params[i], c, true);
    if (!set) {
      ok = false;
      return;
    }
    // An engine binding reads exactly the operands its wrapper was made for.
    assert((expected < 0 || expected == count) && "an engine call with another operand count than its text gives");
    if (expected >= 0 && expected != count) {
      error(CANT_COMPILE_EXPRESSION, r.origin);
      return;
    }
    AppendInstruction(code, facts.id, ops, count);
  }

  void setConst(Int slot, Expression& v) {
    Int size = v.type.size(false);
    InstructionHandler h = SetConstHandler(size, false);
    if (!h) {
      error(CANT_COMPILE_EXPRESSION, v.origin);
      return;
    }
    CodeOperand ops[2] = {Operand(OPERAND_STACK, slot), ImmediateOperand(Long(RawValue(v, c)))};
    instruction(h, ops, 2);
  }

  // The arguments of a script call placed into the parameter area. A
  // script call's two steps are out of line, so that the walk's loop and
  // the handler step lie together.
  [[gnu::noinline]] void prepare(Expression& r, Step& call) {
    Expression& f = r.func[0];
    Symbol&     func = *f.symbol;
    if (func.isVirtualFunc(&r.type.templateArgs))
      error(u"Calling virtual script methods is not yet supported", r.origin); // and go on
    Int            args = f.params.elms();
    Memc<ARG_MODE> modes;
    for (Int i = 0; i < args; i++) {
      Expression&   v = f.params[i];
      QualifiedType d = func.params[i] ? func.params[i]->value : QualifiedType();
      d.resolve(&r.type.templateArgs);
      Bool nullForPtr = IsNullValue(v) && d.isPtr() && !d.isRef();
      if (!nullForPtr) {
        Bool sameType = v.type.same(d, false, false);
        Bool lostInner = LosesConst(v.type.constBits & ~OuterBit(v.type), d.constBits);
        if (!sameType || lostInner) {
          Str text = u"Can't convert parameter #";
          text += I32(i + 1);
          error(text + u" from '" + v.type.asText() + u"' to '" + d.asText() + u"'", v.origin);
          modes.New() = ARG_LOCAL;
          continue;
        }
      }
      if (d.isRef() && (IsNullValue(v) || (!d.isConst() && v.type.isConst()))) {
        error(u"Can't convert const parameter to non-const reference", v.origin);
        modes.New() = ARG_LOCAL;
        continue;
      }
      Bool dropsConst = (!v.type.isBasicOrPtr() || d.isRef()) && v.type.isConst() && !d.isConst();
      Bool direct = v.isPureTemporary() && v.type.isRef() == d.isRef() && !v.mem.offset && !dropsConst;
      if (direct) {
        if (v.mem.kind == EXPR_MEM_LOCAL) modes.New() = ARG_LOCAL;
        else if (v.mem.kind == EXPR_MEM_CONST) modes.New() = ARG_CONSTANT;
        else {
          error(u"Invalid expression memory type for src_temporary + dest_parameter merging optimization", v.origin);
          modes.New() = ARG_LOCAL;
        }
      } else if (d.isRef()) {
        MapIfLocal(c, v.mem);
        modes.New() = ARG_ADDRESS;
      } else {
        if (!CopyToTemporary(v, c)) ok = false;
        modes.New() = ARG_LOCAL;
      }
    }
    if (args) c.stack_size = AlignOffset(c.stack_size, 8);
    call.area = c.stack_size;
    for (Int i = 0; i < args; i++) {
      Expression& v = f.params[i];
      switch (modes[i]) {
        case ARG_LOCAL:
          if (v.mem.kind == EXPR_MEM_LOCAL) MapLocal(c, v.mem, true);
          break;
        case ARG_CONSTANT: {
          Int slot = AlignOffset(c.stack_size, v.type.alignment());
          c.stack_size = slot + v.type.size(false);
          setConst(slot, v);
          break;
        }
        case ARG_ADDRESS: {
          Int slot = AlignOffset(c.stack_size, Int(sizeof(Ptr)));
          c.stack_size = slot + Int(sizeof(Ptr));
          CodeOperand ops[2] = {Operand(OPERAND_STACK, slot), {}};
          if (!ops[1].setExpression(v, c, false)) {
            ok = false;
            break;
          }
          instruction(SetAddrStackHandler(), ops, 2);
          break;
        }
      }
    }
  }

  [[gnu::noinline]] void call(Expression& r, Int area) {
    Expression& f = r.func[0];
    Symbol&     func = *f.symbol;
    Bool        method = func.isClassNonStaticFunc();
    QualifiedType resultType;
    Bool          result = func.resultType(&r.type.templateArgs, resultType);
    if (!c.ctx) {
      CompileErrorNoToken(c, u"CompilerContext not set");
      ok = false;
      return;
    }
    CodeOperand ops[3];
    Int         n = 0;
    ops[n++] = Operand(OPERAND_IMMEDIATE, c.ctx->funcIndex(func), area);
    if (method) {
      if (!f.parent.elms()) return error(u"No object has been specified for method call", r.origin);
      if (f.parent.elms() != 1 || !f.parent[0].instance || !f.parent[0].type.isObj())
        return error(u"Invalid object for method call", r.origin);
      if (!ops[n++].setExpression(f.parent[0], c, true)) {
        ok = false;
        return;
      }
    }
    assert(FreshResult(c, r, result && !resultType.isRef()) && "a by-value result goes into a fresh temporary");
    if (result && !ops[n++].setExpressionRef(r, c)) {
      ok = false;
      return;
    }
    instruction(CallHandler(method, result), ops, n);
  }

  Bool run(Expression& root) {
    push(STEP_EMIT, &root);
    while (pending.elms()) {
      Step s = pending.pop();
      switch (s.step) {
        case STEP_EMIT: emit(*s.node); break;
        case STEP_HANDLER: handler(*s.node); break;
        case STEP_PREPARE: prepare(*s.node, pending[s.area]); break;
        case STEP_CALL: call(*s.node, s.area); break;
      }
    }
    return ok;
  }
};
} // namespace

Bool EmitExpression(Expression& r, Compiler& c, Memc<Byte>& code) {
  Emitter e(c, code);
  return e.run(r);
}
} // namespace MV
