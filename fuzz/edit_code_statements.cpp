// Function bodies through the statement parser. Input: a flags byte (1 C++
// source), then script text (bytes as characters, '\n' between lines). The
// declarations are read, every function's body is parsed once (a second
// request yields nothing), every message sits at a token of the source, and
// every command's token ranges lie inside the token list.
#include <cstdint>

#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit_code_fuzz.h"

using namespace MV;

namespace {
void CheckRange(Int first, Int last, Int count) {
  if (last < first) return;
  FUZZ_CHECK(first >= 0 && last < count);
}

void CheckCommands(const Memc<Command>& cmds, Int count, Int depth) {
  FUZZ_CHECK(depth <= Edit::Source::MAX_STATEMENT_DEPTH + 1);
  for (Int i = 0; i < cmds.elms(); i++) {
    const Command& c = cmds[i];
    FUZZ_CHECK(c.type >= CMD_EXPR && c.type <= CMD_LABEL);
    CheckRange(c.expr_first, c.expr_last, count);
    CheckRange(c.init_first, c.init_last, count);
    CheckRange(c.step_first, c.step_last, count);
    CheckCommands(c.cmds, count, depth + 1);
    CheckCommands(c.cmds_else, count, depth + 1);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::SetupEditCodeParser();
  if (!size || size > (1 << 16)) return 0;
  Edit::Source src;
  src.cpp = data[0] & 1;
  src.active = true;
  MVFuzz::SourceFromBytes(src, data + 1, size - 1);
  src.parse(0, -1);
  Memc<SymbolPtr> funcs;
  for (Int i = 0; i < src.decls.elms(); i++)
    if (src.decls[i] && src.decls[i]->type == SYMBOL_FUNC) funcs.New() = src.decls[i]();
  for (Int i = 0; i < funcs.elms(); i++) {
    Memc<Command>        cmds;
    Memc<CompileMessage> msgs;
    src.parseFuncBody(funcs[i], cmds, msgs);
    CheckCommands(cmds, src.tokens.elms(), 0);
    for (Int m = 0; m < msgs.elms(); m++) {
      FUZZ_CHECK(msgs[m].type == COMPILE_ERROR && msgs[m].text.length() > 0 && msgs[m].token);
      FUZZ_CHECK(MVFuzz::IsSourceToken(src, msgs[m].token));
    }
    Memc<Command> again;
    src.parseFuncBody(funcs[i], again, msgs);
    FUZZ_CHECK(again.elms() == 0);
  }
  return 0;
}
