// Index:
//   Emission            the walk over the flat list, by command kind
//   LabelCommand        a label number's command
//   Destroy...          destructor passes: temporaries, scopes, jumps
//   CompileCommands     the walk, jump patching and the final checks
#include "script/compiler/statement_emission.h"

#include <cassert>
#include <cstring>

#include "edit/code/symbol.h"
#include "edit/code/token.h"
#include "edit/code/type_parser.h"
#include "script/code_instruction.h"
#include "script/code_operand.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/compile_report.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/compiler_locals.h"
#include "script/compiler/constant_values.h"
#include "script/compiler/conversions.h"
#include "script/compiler/emit_expression.h"
#include "script/compiler/expression_compile.h"
#include "script/compiler/expression_parser.h"
#include "script/compiler/expression_typing.h"
#include "script/compiler/variables.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {

Token* TokenOf(const Compiler& c, Int index) { return c.tokens ? TokenAt(*c.tokens, index) : null; }

// The token declaring a symbol at index, or null.
Token* DeclaringToken(const Compiler& c, Int index) {
  Token* t = TokenOf(c, index);
  return t && t->decl && t->symbol ? t : null;
}

Bool IsLabel(const Memc<Command>& cmds, Int i, Int label) {
  return UInt(i) < UInt(cmds.elms()) && cmds[i].type == CMD_LABEL && cmds[i].label == label;
}

void EmitDestructor(Compiler& c, Int index, Memc<Byte>& code) {
  const Local& l = c.locals[index];
  QualifiedType type = l.type; // the list may grow while the call is compiled
  CompileDestructor(type, l.token, c, code, true, index, null);
}

// The lists one function's emission works in: the build's kept ones
// (empty, their blocks reused) unless there is no build or another
// emission holds them; then lists of its own.
struct EmissionLists {
  CompilerContext* kept; // whose lists these are, or null
  Memc<Byte>       ownCode;
  Memc<Int>        ownLabels, ownJumps;
  Memc<Expression> ownNodes;

  explicit EmissionLists(Compiler& c) : kept(c.ctx && !c.ctx->emitting ? c.ctx : null) {
    if (kept) kept->emitting = true;
  }
  ~EmissionLists() {
    if (!kept) return;
    kept->emitCode.clear();
    kept->emitLabels.clear();
    kept->emitJumps.clear();
    kept->emitting = false;
  }
  EmissionLists(const EmissionLists&) = delete;
  EmissionLists& operator=(const EmissionLists&) = delete;

  Memc<Byte>&       code() { return kept ? kept->emitCode : ownCode; }
  Memc<Int>&        labels() { return kept ? kept->emitLabels : ownLabels; }
  Memc<Int>&        jumps() { return kept ? kept->emitJumps : ownJumps; }
  Memc<Expression>& nodes() { return kept ? kept->emitNodes : ownNodes; }
};

// Empties a node list when the nodes' use ends (before the list's own end
// for a kept one), after the tree made from them is gone.
struct NodesUse {
  Memc<Expression>& nodes;
  ~NodesUse() { nodes.clear(); }
};

struct Emission {
  Compiler&      c;
  Memc<Command>& cmds;
  EmissionLists& lists;
  Memc<Byte>&    code;
  Memc<Int>&     labelPos; // code offset of each placed label; -1 not placed
  Memc<Int>&     jumps;    // code offsets of the jump instructions
  Bool           returnSeen = false;
  const QualifiedType* result;

  [[gnu::cold]] void error(CChar8* text, Int token) { CompileError(c, text, TokenOf(c, token)); }

  // An unconditional jump to the command's target, unless it would land on
  // the next instruction.
  void jump(Int i, Int target) {
    const Command& cmd = cmds[i];
    if (IsLabel(cmds, i + 1, target)) return;
    DestroyForJump(c, target, cmds, code, cmd.lastToken());
    InstructionHandler handler = GotoHandler();
    if (!handler) return error("Unknown 'goto' func", cmd.lastToken());
    CodeOperand label = Operand(OPERAND_IMMEDIATE, target);
    jumps.New() = AppendInstruction(code, InstructionHandlerId(handler), &label, 1);
  }

  // Out of line, as conditional: the walk's switch stays small.
  [[gnu::noinline]] void expression(Int i) {
    Command& cmd = cmds[i];
    Bool     declaration = false;
    for (Int t = cmd.expr_first; t <= cmd.expr_last && c.tokens && t < c.tokens->elms(); t++) {
      Token* d = DeclaringToken(c, t);
      if (!d) continue;
      declaration = true;
      if (d->symbol->isVar()) {
        Expression v;
        CreateVar(c, *d->symbol, v, d, code);
      }
    }
    if (declaration) return;
    Expression e;
    if (ParseTokens(c, cmd.expr_first, cmd.expr_last, e) != 2) return error(CANT_COMPILE_TOKENS, cmd.lastToken());
    EmitExpression(e, c, code);
    DestroyTemporaries(c, code);
  }

  // The result node of the running function: a value of type t in the
  // result's memory.
  static void ResultNode(Expression& r, const QualifiedType& t, Token* at) {
    r.type = t;
    r.instance = true;
    r.origin = at;
    r.mem = Expression::Mem();
    r.mem.kind = EXPR_MEM_RESULT;
  }

  // "result = (x)" without its nodes: x parsed alone, then the assignment
  // into the result typed as the parser types it once the brackets are
  // gone. The same tree, so the same instructions and messages: x's
  // reductions are the same with or without the brackets around it, and
  // the brackets leave only when x became one value. Callers keep the
  // wrapped parse where the two could differ: a cursor (the parse ends
  // early), lenient mode (a trailing member operator is dropped), and x of
  // so many tokens that one more bracket level could pass the limit.
  void assignResult(Command& cmd, const QualifiedType& t, Token* at) {
    Int               first = cmd.expr_first;
    Memc<Expression>& nodes = lists.nodes();
    NodesUse          use{nodes};
    nodes.clear();
    if (!FromTokens(c, nodes, first, cmd.expr_last)) return error(CANT_COMPILE_TOKENS, first);
    Expression v;
    if (ParseExpression(c, nodes, at ? at->parent : null, v) != 2 || !v.instance || v.op)
      return error(CANT_COMPILE_TOKENS, first);
    Expression target, tree;
    ResultNode(target, t, at);
    target.type.setConst(false);
    MakeOperation(tree, u"=", at, {&target, &v});
    CompileExpression(tree, c);
    EmitExpression(tree, c, code);
  }

  // A reference result: the address of the value.
  [[gnu::noinline]] void returnReference(Command& cmd, const QualifiedType& t, Token* at) {
    Int        first = cmd.expr_first;
    Expression v;
    if (ParseTokens(c, first, cmd.expr_last, v) != 2) return error(CANT_COMPILE_TOKENS, first);
    if (!ConvertTo(v, t, c))
      return CompileError(c, Str(u"Can't initialize '") + t.asText() + u"' from '" + v.type.asText() + u"'", at);
    EmitExpression(v, c, code);
    CompileSetAddrResult(code, v, c);
  }

  // The results other than a basic value or a pointer are out of line, so
  // that the common ones' path stays short.
  void returnValue(Command& cmd) {
    const QualifiedType& t = *result;
    Int                  first = cmd.expr_first;
    Token*               at = TokenOf(c, first);
    if (t.isRef()) return returnReference(cmd, t, at);
    if (t.isBasicOrPtr() && !t.isArray()) {
      if (c.strict && c.target < 0 && cmd.expr_last - first + 1 < MAX_EXPRESSION_BRACKETS)
        return assignResult(cmd, t, at);
      return assignWrapped(cmd, t, at);
    }
    if (t.isArray() || !t.isObj()) return error("Returning value not yet supported", cmd.lastToken());
    returnObject(cmd, t, at);
  }

  // "result = (x)" parsed as it is written.
  [[gnu::noinline]] void assignWrapped(Command& cmd, const QualifiedType& t, Token* at) {
    Int               first = cmd.expr_first;
    Memc<Expression>& nodes = lists.nodes();
    NodesUse          use{nodes};
    nodes.clear();
    nodes.reserve(4 + cmd.expr_last - first + 1); // "result = (", the tokens, ")"
    ResultNode(nodes.New(), t, at);
    nodes.last().type.setConst(false);
    for (CChar* op : {u"=", u"("}) {
      Expression& o = nodes.New();
      SetOperatorText(o, op);
      o.origin = at;
    }
    if (!FromTokens(c, nodes, first, cmd.expr_last)) return error(CANT_COMPILE_TOKENS, first);
    Expression& close = nodes.New();
    SetOperatorText(close, u")");
    close.origin = at;
    Expression tree;
    if (ParseExpression(c, nodes, at ? at->parent : null, tree) != 2) return error(CANT_COMPILE_TOKENS, first);
    EmitExpression(tree, c, code);
  }

  // An object result: built directly in the result's memory when it is a
  // fresh temporary, else constructed there from the value.
  [[gnu::noinline]] void returnObject(Command& cmd, const QualifiedType& t, Token* at) {
    Int        first = cmd.expr_first;
    Expression v;
    if (ParseTokens(c, first, cmd.expr_last, v) != 2) return error(CANT_COMPILE_TOKENS, first);
    Bool keepsConst = !(v.type.isConst() && !t.isConst());
    if (v.isPureTemporary() && v.type.same(t, false, true) && keepsConst && IsUnmappedLocal(c, v.mem) &&
        !c.locals[Int(v.mem.index)].named) {
      // Built directly in the result: the temporary was never given a place,
      // so no live object is overwritten.
      assert(!c.locals[Int(v.mem.index)].named && c.locals[Int(v.mem.index)].offset < 0);
      Expression::Mem m;
      m.kind = EXPR_MEM_RESULT;
      v.mem = m;
      if (v.func.elms() == 1 && v.func[0].parent.elms() == 1 && v.func[0].symbol &&
          (v.func[0].symbol->flags & SYMF_CTOR))
        v.func[0].parent[0].mem = m;
      EmitExpression(v, c, code);
      return;
    }
    Expression target, tree;
    ResultNode(target, t, at);
    target.instance = false;
    Expression& f = MakeOperation(tree, null, at, {&v});
    f.copyValue(target);
    if (CompileConstruction(tree, c) > 0) EmitExpression(tree, c, code);
  }

  void returnCommand(Int i) {
    Command& cmd = cmds[i];
    returnSeen = true;
    Bool empty = cmd.expr_last < cmd.expr_first;
    if (empty) {
      if (result) error("Function must return a value", cmd.lastToken());
    } else if (!result) {
      error("Function can't return a value", cmd.lastToken());
    } else {
      returnValue(cmd);
    }
    DestroyTemporaries(c, code);
    gotoCommand(i);
  }

  void gotoCommand(Int i) {
    const Command& cmd = cmds[i];
    if (UInt(cmd.label) >= UInt(c.labels)) return error("Unknown label for 'goto' command", cmd.lastToken());
    jump(i, cmd.label);
  }

  void breakCommand(Int i, CChar8* invalid) {
    if (UInt(cmds[i].label) >= UInt(c.labels)) return CompileErrorNoToken(c, invalid);
    gotoCommand(i);
  }

  static Bool Testable(const QualifiedType& t) {
    if (t.isPtr()) return true;
    Int v = BasicVarType(t);
    return v >= VAR_BOOL && v <= VAR_ENUM;
  }

  [[gnu::noinline]] void conditional(Int i) {
    Command& cmd = cmds[i];
    Bool     onTrue = cmd.type == CMD_GOTO_COND;
    Int      last = cmd.lastToken();
    if (UInt(cmd.label) >= UInt(c.labels)) return error("Unknown label for 'goto conditional' command", last);
    Expression cond;
    Bool       declaration = false;
    for (Int t = cmd.expr_first; t <= cmd.expr_last && c.tokens && t < c.tokens->elms(); t++) {
      Token* d = DeclaringToken(c, t);
      if (!d) continue;
      if (declaration) {
        error("Multiple variable definition inside condition is invalid", last);
        break;
      }
      declaration = true;
      if (!d->symbol->isVar()) return error("Invalid symbol declaration inside condition", last);
      CreateVar(c, *d->symbol, cond, d, code);
      cond.func.del();
      cond.params.del();
      cond.parent.del();
    }
    if (!declaration && ParseTokens(c, cmd.expr_first, cmd.expr_last, cond) != 2) return error(CANT_COMPILE_TOKENS, last);
    if (cond.known()) {
      if (AsBool(cond, c) == onTrue) jump(i, cmd.label);
      return;
    }
    if (!Testable(cond.type)) return error("Can't convert to bool", last);
    if (!declaration) {
      Bool temporaryDies = false;
      if (cond.type.isRef()) {
        for (Int k = 0; k < c.destroy.elms(); k++)
          if (!c.locals[c.destroy[k]].named) temporaryDies = true;
      } else if (cond.mem.kind == EXPR_MEM_LOCAL && cond.isTemporary && c.destroy.has(Int(cond.mem.index))) {
        temporaryDies = true;
      }
      if (temporaryDies) CopyToTemporary(cond, c);
    }
    EmitExpression(cond, c, code);
    DestroyTemporaries(c, code);
    if (IsLabel(cmds, i + 1, cmd.label)) return;
    CodeOperand ops[2] = {Operand(OPERAND_IMMEDIATE, cmd.label), {}};
    if (!ops[1].setExpression(cond, c, true)) return;
    InstructionHandler handler = onTrue ? GotoCondHandler(cond.type) : GotoCondNHandler(cond.type);
    if (!handler) return error("Unknown 'goto conditional' func", last);
    jumps.New() = AppendInstruction(code, InstructionHandlerId(handler), ops, 2);
  }

  void label(Int i) {
    const Command& cmd = cmds[i];
    if (UInt(cmd.label) >= UInt(c.labels)) return error("Unknown label", cmd.lastToken());
    labelPos[cmd.label] = code.elms();
    DestroyScope(c, cmd.label, code);
  }

  void run() {
    labelPos.setNum(c.labels > 0 ? c.labels : 0);
    for (Int l = 0; l < labelPos.elms(); l++) labelPos[l] = -1;
    for (Int i = 0; i < cmds.elms(); i++) {
      Command& cmd = cmds[i];
      cmd.code_pos = code.elms();
      c.cmd_index = i;
      c.cmd_next_label = cmd.next_label;
      switch (cmd.type) {
        case CMD_EXPR: expression(i); break;
        case CMD_RETURN: returnCommand(i); break;
        case CMD_GOTO: gotoCommand(i); break;
        case CMD_BREAK: breakCommand(i, "Invalid 'break'"); break;
        case CMD_CONTINUE: breakCommand(i, "Invalid 'continue'"); break;
        case CMD_GOTO_COND:
        case CMD_GOTO_COND_N: conditional(i); break;
        case CMD_LABEL: label(i); break;
        default: error("Unsupported CMD_TYPE", cmd.lastToken()); break;
      }
    }
  }

  // Label numbers in the jumps become byte offsets from the code's start.
  void patch() {
    for (Int j = jumps.elms() - 1; j >= 0; j--) {
      CodeOperand& target = InstructionAt(code, jumps[j]).op()[0];
      Int          label = target.offset;
      Int          pos = UInt(label) < UInt(labelPos.elms()) ? labelPos[label] : -1;
      if (pos < 0) { // a label no command placed: the jump would leave the code
        CompileErrorNoToken(c, u"Invalid label index");
        pos = 0;
      }
      target = Operand(OPERAND_IMMEDIATE, pos);
    }
  }
};
} // namespace

Int LabelCommand(Compiler& c, const Memc<Command>& cmds, Int label, Int tokenIndex) {
  if (UInt(label) < UInt(c.labels))
    for (Int i = cmds.elms() - 1; i >= 0; i--)
      if (cmds[i].type == CMD_LABEL && cmds[i].label == label) return i;
  CompileError(c, u"Invalid label index", TokenOf(c, tokenIndex));
  return -1;
}

void DestroyTemporaries(Compiler& c, Memc<Byte>& code) {
  for (Int i = c.destroy.elms() - 1; i >= 0; i--) {
    if (i >= c.destroy.elms()) continue;
    Int index = c.destroy[i];
    if (c.locals[index].named) continue;
    c.destroy.remove(i, true);
    EmitDestructor(c, index, code);
  }
}

void DestroyScope(Compiler& c, Int label, Memc<Byte>& code) {
  for (Int i = c.destroy.elms() - 1; i >= 0; i--) {
    if (i >= c.destroy.elms()) continue;
    Int index = c.destroy[i];
    const Local& l = c.locals[index];
    if (!l.named || l.map_label != label) continue;
    c.destroy.remove(i, true);
    EmitDestructor(c, index, code);
  }
}

void DestroyForJump(Compiler& c, Int target, const Memc<Command>& cmds, Memc<Byte>& code, Int tokenIndex) {
  if (!c.destroy.elms()) return;
  Int t = LabelCommand(c, cmds, target, tokenIndex);
  for (Int i = c.destroy.elms() - 1; i >= 0; i--) {
    if (i >= c.destroy.elms()) continue;
    Int          index = c.destroy[i];
    const Local& l = c.locals[index];
    if (!l.named) continue;
    Int m = l.map_cmd, e = LabelCommand(c, cmds, l.map_label, tokenIndex);
    if (m >= t || e < t) EmitDestructor(c, index, code);
  }
}

void CompileCommands(Compiler& c, Memc<Command>& cmds, Mems<Byte>& code, Symbol* func, const QualifiedType* result,
                     const std::function<void(Memc<Byte>&)>& before, const std::function<void(Memc<Byte>&)>& after) {
  EmissionLists lists(c);
  Emission      e{c, cmds, lists, lists.code(), lists.labels(), lists.jumps(), false, result};
  e.code.clear();
  e.labelPos.clear();
  e.jumps.clear();
  e.code.reserve(256); // a small function's instructions without regrowing
  if (before) before(e.code);
  e.run();
  if (after) after(e.code);
  e.patch();
  code.setNum(e.code.elms());
  if (e.code.elms()) std::memcpy(code.data(), e.code.data(), size_t(e.code.elms()));
  if (result && !e.returnSeen && c.msgs) c.msgs->New().error(u"Function does not return a value", func);
}
} // namespace MV
