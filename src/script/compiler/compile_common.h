// What every operation's typing starts and fails with.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// R must have exactly one operation ("Invalid token" otherwise); R takes
// its token and cursor mark and becomes a value.
Bool CompileStart(Expression& r, Compiler& c);
// A failure that a trial conversion keeps quiet: the message at the token
// unless the compiler is quiet. Always 0.
Int QuietFailure(Compiler& c, const Str& text, Token* at);
// An int constant appended to an operation's operands.
void AddIntConstant(Expression& f, Long value, Compiler& c);
// Bool..ulong, char8, char and enum values.
Bool IsIntegral(const QualifiedType& type);
} // namespace MV
