/*
 * Sets up the state of one compilation and the guards that change it for a scope: each guard's
 * constructor alters the Compiler and its destructor undoes that.
 */
#include "edit/code/compiler.h"

namespace MV {
Compiler::Compiler(Memc<CompileMessage>* m, Memc<Token*>* t, Edit::Source* s, CompilerContext* c)
    : source(s), msgs(m), tokens(t), ctx(c) {}

Compiler::~Compiler() {
  locals.del();
  destroy.del();
}

Compiler::Level::Level(Compiler& compiler, Token* at) : _compiler(compiler) {
  // Counted even when not ok, since the destructor lowers depth either way: level 16 passes, 17
  // reports, 18 fails silently.
  _ok = ++compiler.depth <= MAX_DEPTH;
  // Reported where the limit is first passed, not by every level beyond it.
  if (compiler.depth == MAX_DEPTH + 1 && compiler.msgs) compiler.msgs->New().error(u"Compiler recursive loop", at);
}

Compiler::ConversionTrial::ConversionTrial(Compiler& compiler)
    : _compiler(compiler), _quiet(compiler.quiet), _conversions(compiler.conversions) {
  compiler.quiet = true;
  compiler.conversions = false;
}

Compiler::ConversionTrial::~ConversionTrial() {
  _compiler.quiet = _quiet;
  _compiler.conversions = _conversions;
}
} // namespace MV
