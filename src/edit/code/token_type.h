// The type of a character and the kind of a token in script and C++ text.
#pragma once
#include "base/types.h"

namespace MV {
enum TOKEN_TYPE : Byte {
  TOKEN_NONE,     // space, or nothing; never a token
  TOKEN_RESERVED, // never produced; skipped like TOKEN_NONE
  TOKEN_OPERATOR, // one operator or punctuation character, or a compound operator
  TOKEN_KEYWORD,
  TOKEN_NAME,     // any other word
  TOKEN_COMMENT,  // inside a line or block comment; never a token
  TOKEN_TEXT8,    // 8-bit string literal
  TOKEN_TEXT16,   // wide string literal
  TOKEN_CHAR8,    // 8-bit character literal
  TOKEN_CHAR16,   // wide character literal
  TOKEN_NUMBER,
  TOKEN_PREPROC,  // a directive word, or a preprocessor keyword on a directive line
};
} // namespace MV
