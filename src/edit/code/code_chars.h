// Character and token-type classes of the code text: what makes a word,
// what separates statements, which token types are literals, and how the
// types fold into groups for bracket matching.
#pragma once
#include "base/char.h"
#include "edit/code/token_type.h"

namespace MV {
// CharType, except that '$' is a word character (script names may hold it).
inline CHAR_TYPE CodeCharType(Char c) { return c == u'$' ? CHART_CHAR : CharType(c); }

// '(' ')' ',' ';' '[' ']' '{' '}'.
Bool IsSeparator(Char c);

// The literal types: 8-bit and wide strings and characters.
inline Bool IsTextType(Byte t) { return t >= TOKEN_TEXT8 && t <= TOKEN_CHAR16; }

// Comments 5, 8-bit literals 6, wide literals 7, everything else 4: brackets
// match only within one group.
Int ColorGroup(Byte t);
} // namespace MV
