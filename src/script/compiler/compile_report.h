// Where the compiler's messages go: the message list of the Compiler, at a
// token, or at its source without a token. Every failure is an error
// message and compilation goes on.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// A declaration or statement that could not be turned into instructions.
constexpr CChar8* CANT_COMPILE_TOKENS = "Can't compile tokens";

inline void CompileError(Compiler& c, const Str& text, Token* at) {
  if (c.msgs) c.msgs->New().error(text, at);
}
inline void CompileErrorNoToken(Compiler& c, const Str& text) {
  if (c.msgs) c.msgs->New().set(text, c.source, -1, COMPILE_ERROR);
}
} // namespace MV
