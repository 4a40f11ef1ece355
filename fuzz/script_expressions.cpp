// Expressions of function bodies through the compiler's expression parser,
// typing and emission. Input: a flags byte (bit 0: tool-tip mode on each
// expression's last token, lenient and silent; bit 1: C++ source), then
// script text (bytes as characters, '\n' between lines). Hostile text only
// ever gives messages: in tool-tip mode none at all.
#include <cstdint>

#include "edit/code/class_members.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit_code_fuzz.h"
#include "script/code_program.h"
#include "script/compiler/compiler_context.h"
#include "script/compiler/emit_expression.h"
#include "script/compiler/expression_parser.h"

using namespace MV;

namespace {
void ParseCommands(Edit::Source& src, Memc<Command>& cmds, Bool tooltip, CompilerContext& ctx, Int depth) {
  for (Int i = 0; i < cmds.elms(); i++) {
    Command& cmd = cmds[i];
    if (cmd.expr_last >= cmd.expr_first && cmd.expr_first >= 0) {
      Memc<CompileMessage> msgs;
      Compiler             c(&msgs, &src.tokens, &src, &ctx);
      if (tooltip) {
        c.strict = false;
        c.target = cmd.expr_last;
      }
      Expression out;
      Int        result = ParseTokens(c, cmd.expr_first, cmd.expr_last, out);
      FUZZ_CHECK(result >= 0 && result <= 2);
      if (tooltip) {
        FUZZ_CHECK(msgs.elms() == 0);
      } else if (result == 2) {
        Memc<Byte> code;
        EmitExpression(out, c, code);
      }
      for (Int m = 0; m < msgs.elms(); m++) FUZZ_CHECK(msgs[m].text.length() > 0);
    }
    if (depth < 64) {
      ParseCommands(src, cmd.cmds, tooltip, ctx, depth + 1);
      ParseCommands(src, cmd.cmds_else, tooltip, ctx, depth + 1);
    }
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::SetupEditCodeParser();
  // Each expression's parse is quadratic in its length at worst: a few
  // thousand characters keep every input quick.
  if (!size || size > 4096) return 0;
  Bool         tooltip = data[0] & 1;
  Edit::Source src;
  Memc<SymbolPtr> funcs;
  MVFuzz::ParseSourceFuncs(src, funcs, data, size);
  CodeProgram     program;
  CompilerContext ctx(program);
  for (Int i = 0; i < funcs.elms(); i++) {
    Memc<Command>        cmds;
    Memc<CompileMessage> msgs;
    src.parseFuncBody(funcs[i], cmds, msgs);
    ParseCommands(src, cmds, tooltip, ctx, 0);
  }
  for (Int i = 0; i < ctx.calledFuncs.elms(); i++) ctx.calledFuncs[i]->frameOffset = -1;
  return 0;
}
