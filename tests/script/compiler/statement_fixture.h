// Whole function bodies for the compiler's statement tests: a source parsed
// by the code parser, its global variables laid out in the heap, each of its
// functions with a body lowered and emitted into the program in the
// source's declaration order, and the program run on the machine. Lowered
// lists and instructions are written as text for the tables.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/integer.h"
#include "edit/code/class_members.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"
#include "edit/code/decl_fixture.h"
#include "edit/code/token.h"
#include "edit/code/var_type.h"
#include "script/code_instruction.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/statement_emission.h"
#include "script/compiler/statement_lowering.h"
#include "script/compiler/variables.h"
#include "script/script_table.h"
#include "script/signature.h"

namespace StatementTest {
using namespace MV;
using MVTest::Txt;

// One flat command: its kind and label ("L3", "ifnot 4", "goto 2", "expr").
inline std::string FlatText(const Command& c) {
  switch (c.type) {
    case CMD_EXPR: return "expr";
    case CMD_LABEL: return "L" + std::to_string(c.label);
    case CMD_GOTO: return "goto " + std::to_string(c.label);
    case CMD_GOTO_COND: return "if " + std::to_string(c.label);
    case CMD_GOTO_COND_N: return "ifnot " + std::to_string(c.label);
    case CMD_RETURN: return "return " + std::to_string(c.label);
    case CMD_BREAK: return "break " + std::to_string(c.label);
    case CMD_CONTINUE: return "continue " + std::to_string(c.label);
    case CMD_SWITCH: return "switch";
    default: return "?" + std::to_string(c.type);
  }
}
inline std::string FlatText(const Memc<Command>& list) {
  std::string s;
  for (Int i = 0; i < list.elms(); i++) s += (i ? " " : "") + FlatText(list[i]);
  return s;
}

struct StmtIns {
  InstructionHandler       handler;
  std::vector<CodeOperand> ops;
  Int                      at; // byte offset in the code
};
inline std::vector<StmtIns> Instructions(const Byte* code, Int size) {
  std::vector<StmtIns> v;
  for (Int at = 0; at + 8 <= size;) {
    const CodeInstruction& i = *reinterpret_cast<const CodeInstruction*>(code + at);
    StmtIns x{UInt(i.handler) < UInt(ScriptHandlerElms) ? ScriptHandlers[i.handler] : nullptr, {}, at};
    for (Int k = 0; k < i.operands; k++) x.ops.push_back(i.op()[k]);
    v.push_back(x);
    at += i.size();
  }
  return v;
}
inline std::vector<StmtIns> Instructions(const Mems<Byte>& code) { return Instructions(code.data(), code.elms()); }
inline std::vector<StmtIns> Instructions(const Memc<Byte>& code) { return Instructions(code.data(), code.elms()); }
inline InstructionHandler Handler(const char* text) { return FindScriptFunc(MVTest::P(text)); }

class StatementFixture : public MVTest::DeclTest {
 protected:
  std::unique_ptr<CodeProgram>     program = std::make_unique<CodeProgram>();
  std::unique_ptr<CompilerContext> ctx = std::make_unique<CompilerContext>(*program);
  Memc<CompileMessage>             msgs;
  Edit::Source*                    src = nullptr;
  std::vector<Symbol*>             funcs; // compiled, by their index - 2
  Memc<Command>                    flat;  // the last compiled function's lowered list

  void TearDown() override {
    flat.del();
    funcs.clear();
    ctx.reset();
    program.reset();
    msgs.del();
    MVTest::DeclTest::TearDown();
  }

  // The symbol of a function or variable the source declares, by name.
  Symbol* find(const std::string& name, Byte kind) {
    for (Int i = 0; i < src->decls.elms(); i++) {
      Symbol* s = src->decls[i];
      if (s && s->type == kind && Txt(s->name) == name) return s;
    }
    return nullptr;
  }
  // The first overload of a function (overloads are keyed by ids).
  Symbol* func(const std::string& name) {
    Symbol* list = find(name, SYMBOL_FUNC_LIST);
    return list && list->funcs.elms() ? list->funcs[0]() : nullptr;
  }

  // Parses the source, lays out its globals and compiles every function
  // with a body into the program.
  void build(const std::string& text) {
    src = &source({text});
    BuildClassMemberLists();
    ctx->foldGlobalConstants = true;
    for (Int i = 0; i < src->decls.elms(); i++) {
      Symbol* s = src->decls[i];
      if (!s || !s->isVar() || !s->isGlobalOrStatic() || s->enclosingFunc()) continue;
      Int at = AlignOffset(program->heapSize, s->alignment());
      s->frameOffset = at;
      program->heapSize = at + s->size();
    }
    program->functions.setNum(2);
    for (Int i = 0; i < src->decls.elms(); i++) {
      Symbol* s = src->decls[i];
      if (!s || s->type != SYMBOL_FUNC || !(s->flags & SYMF_HAS_BODY) || s->source != src) continue;
      if (std::find(funcs.begin(), funcs.end(), s) != funcs.end()) continue;
      s->frameOffset = program->functions.elms();
      program->functions.New();
      funcs.push_back(s);
    }
    for (Symbol* f : funcs) compile(*f, program->functions[f->frameOffset]);
    initGlobals();
  }

  // "global var init" in the order the source declares its globals.
  void initGlobals() {
    Memc<Token*> none;
    Compiler     g(&msgs, &none, nullptr, ctx.get());
    g.labels = 1;
    g.cmd_next_label = 0;
    Memc<Byte> code;
    for (Int i = 0; i < src->decls.elms(); i++) {
      Symbol* s = src->decls[i];
      if (!s || !s->isVar() || !s->isGlobalOrStatic() || s->enclosingFunc() || s->frameOffset < 0) continue;
      Expression v;
      CreateVar(g, *s, v, s->declaringToken(), code);
    }
    CodeFunc& f = program->functions[0];
    f.code.setNum(code.elms());
    for (Int i = 0; i < code.elms(); i++) f.code[i] = code[i];
    f.frameSize = Int(Ceil8(UInt(g.stack_size)));
    f.name = "global var init";
  }

  void compile(Symbol& f, CodeFunc& out) {
    for (Int i = 0; i < f.members.elms(); i++)
      if (f.members[i]) f.members[i]->frameOffset = -1;
    Int running = 0;
    for (Int i = 0; i < f.realParams(); i++) {
      Symbol& p = *f.params[i];
      Int     at = AlignOffset(running, p.value.alignment());
      p.frameOffset = at;
      running = at + p.value.size(true);
    }
    Memc<Command> body;
    src->parseFuncBody(&f, body, msgs);
    Compiler c(&msgs, &src->tokens, src, ctx.get());
    flat.clear();
    LowerFunctionBody(c, f, body, flat);
    QualifiedType result;
    Bool          returns = f.resultType(nullptr, result);
    CompileCommands(c, flat, out.code, &f, returns ? &result : nullptr);
    out.frameSize = Int(Ceil8(UInt(c.stack_size)));
    out.name = FuncSignature(f);
  }

  // Only the lowering of t's body: "void t(){" + body + "}" after decls.
  std::string lower(const std::string& decls, const std::string& body) {
    src = &source({decls + " void t(){" + body + "}"});
    Symbol* t = func("t");
    if (!t) return "no t";
    Memc<Command> cmds;
    src->parseFuncBody(t, cmds, msgs);
    Compiler c(&msgs, &src->tokens, src, ctx.get());
    flat.clear();
    LowerFunctionBody(c, *t, cmds, flat);
    labelsDrawn = c.labels;
    return FlatText(flat);
  }
  Int labelsDrawn = 0;

  // Fills the heap and makes the machine; false when a message stands.
  bool link() {
    if (msgs.elms()) return false;
    program->heap.setNum(program->heapSize);
    if (program->heapSize) std::memset(program->heap.data(), 0, size_t(program->heapSize));
    ctx->fillHeap(program->heap.data(), program->heapSize);
    program->environment.create(*program);
    return true;
  }
  bool runInit() { return program->environment.run(program->functions[0]); }
  bool run(const std::string& name) {
    Symbol* f = func(name);
    return f && program->environment.run(program->functions[f->frameOffset]);
  }
  template <typename T> T global(const std::string& name) {
    Symbol* s = find(name, SYMBOL_VAR);
    T       v{};
    if (s && s->frameOffset >= 0 && s->frameOffset + Int(sizeof(T)) <= program->heap.elms()) std::memcpy(&v, program->heap.data() + s->frameOffset, sizeof(T));
    return v;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> v;
    for (Int i = 0; i < msgs.elms(); i++) v.push_back(Txt(msgs[i].text));
    return v;
  }
  std::string firstMessage() const { return msgs.elms() ? Txt(msgs[0].text) : ""; }
};
} // namespace StatementTest
