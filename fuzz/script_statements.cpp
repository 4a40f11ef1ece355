// Whole function bodies through the compiler: statements lowered into labels
// and jumps, then emitted with their definitions, destructor passes and jump
// patching. Input: a flags byte (bit 1: C++ source), then script text
// (bytes as characters, '\n' between lines). Hostile text only ever gives
// messages; every jump of the code lands on an instruction of its own
// function.
#include <cstdint>

#include "edit/code/class_members.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit_code_fuzz.h"
#include "script/code_instruction.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/statement_emission.h"
#include "script/compiler/statement_lowering.h"
#include "script/script_table.h"

using namespace MV;

namespace {
Bool IsJump(InstructionHandler h) {
  static const CChar8* names[] = {"goto",          "goto cond 1",   "goto cond 2",   "goto cond 4",   "goto cond 8",
                                  "goto cond f",   "goto cond d",   "goto cond n 1", "goto cond n 2", "goto cond n 4",
                                  "goto cond n 8", "goto cond n f", "goto cond n d"};
  for (CChar8* n : names)
    if (h && h == FindScriptFunc(n)) return true;
  return false;
}

// Every instruction lies inside the buffer and every goto's target is the
// start of one of them (or the end of the code).
void CheckCode(const Mems<Byte>& code) {
  Memc<Int> starts;
  for (Int at = 0; at < code.elms();) {
    FUZZ_CHECK(at + 8 <= code.elms());
    const CodeInstruction& i = *reinterpret_cast<const CodeInstruction*>(code.data() + at);
    FUZZ_CHECK(i.operands >= 0 && at + i.size() <= code.elms());
    starts.New() = at;
    at += i.size();
  }
  starts.New() = code.elms();
  for (Int k = 0; k + 1 < starts.elms(); k++) {
    const CodeInstruction& i = *reinterpret_cast<const CodeInstruction*>(code.data() + starts[k]);
    InstructionHandler     h = UInt(i.handler) < UInt(ScriptHandlerElms) ? ScriptHandlers[i.handler] : nullptr;
    if (!IsJump(h)) continue;
    FUZZ_CHECK(starts.has(i.op()[0].offset));
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::SetupEditCodeParser();
  if (!size || size > 4096) return 0;
  Edit::Source src;
  Memc<SymbolPtr> funcs;
  MVFuzz::ParseSourceFuncs(src, funcs, data, size);
  CodeProgram     program;
  CompilerContext ctx(program);
  for (Int i = 0; i < funcs.elms(); i++) {
    Symbol& f = *funcs[i];
    for (Int m = 0; m < f.members.elms(); m++)
      if (f.members[m]) f.members[m]->frameOffset = -1;
    Memc<Command>        body, flat;
    Memc<CompileMessage> msgs;
    src.parseFuncBody(&f, body, msgs);
    Compiler c(&msgs, &src.tokens, &src, &ctx);
    LowerFunctionBody(c, f, body, flat);
    QualifiedType result;
    Bool          returns = f.resultType(nullptr, result);
    CodeFunc      out;
    CompileCommands(c, flat, out.code, &f, returns ? &result : nullptr);
    if (!msgs.elms()) CheckCode(out.code);
    for (Int m = 0; m < msgs.elms(); m++) FUZZ_CHECK(msgs[m].text.length() > 0);
    for (Int m = 0; m < f.members.elms(); m++)
      if (f.members[m]) f.members[m]->frameOffset = -1;
  }
  for (Int i = 0; i < ctx.calledFuncs.elms(); i++) ctx.calledFuncs[i]->frameOffset = -1;
  return 0;
}
