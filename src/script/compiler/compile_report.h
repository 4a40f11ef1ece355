// Where the compiler's messages go: the message list of the Compiler, at a
// token, or at its source without a token. Every failure is an error
// message and compilation goes on.
//
// Messages are the rare path: the reports are out of line and cold, and
// take the literal texts as they are (the Str is built inside), so a
// caller's failure branches carry no text building and leave its hot code
// (the compiler moves the blocks leading to a cold call out of the way).
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// A declaration or statement that could not be turned into instructions.
constexpr CChar8* CANT_COMPILE_TOKENS = "Can't compile tokens";

[[gnu::cold]] void CompileError(Compiler& c, const Str& text, Token* at);
[[gnu::cold]] void CompileError(Compiler& c, CChar* text, Token* at);
[[gnu::cold]] void CompileError(Compiler& c, CChar8* text, Token* at);
[[gnu::cold]] void CompileErrorNoToken(Compiler& c, const Str& text);
[[gnu::cold]] void CompileErrorNoToken(Compiler& c, CChar* text);
[[gnu::cold]] void CompileErrorNoToken(Compiler& c, CChar8* text);
} // namespace MV
