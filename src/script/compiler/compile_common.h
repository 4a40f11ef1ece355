// What every operation's typing starts and fails with.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// R must have exactly one operation ("Invalid token" otherwise); R takes
// its token and cursor mark and becomes a value.
Bool CompileStart(Expression& r, Compiler& c);
// A failure that a trial conversion keeps quiet: the message at the token
// unless the compiler is quiet. Always 0. Cold, as the reports are.
[[gnu::cold]] Int QuietFailure(Compiler& c, const Str& text, Token* at);
[[gnu::cold]] Int QuietFailure(Compiler& c, CChar* text, Token* at);
[[gnu::cold]] Int QuietFailure(Compiler& c, CChar8* text, Token* at);
// An int constant appended to an operation's operands.
void AddIntConstant(Expression& f, Long value, Compiler& c);
// Bool..ulong, char8, char and enum values.
Bool IsIntegral(const QualifiedType& type);
// The type one level in: the element of a pointer or an array (without the
// reference flag).
QualifiedType ElementType(const QualifiedType& type);
// The size of a pointer's element; 0 or less when it is not known.
Int ElementSize(const QualifiedType& pointer);
// The failure of a lookup that found no handler or function.
[[gnu::cold]] Int NoOperatorFound(Compiler& c, Token* at);
} // namespace MV
