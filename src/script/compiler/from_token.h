// The leaves of an expression tree: one node per token, typed at once.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
// Makes e from one token: the token's text and the token itself (marked at
// the cursor when asked); an operator token an operator (a member operator
// for ".", "->" and "::") with its priority; literals typed (below); "this"
// the method object with its address taken; "true" and "false" bool
// constants; "null" a constant of the null type with one pointer level,
// the pointer itself const; any other token its symbol and, for a
// variable, its memory.
//
// Literals: a number with "." is a dbl constant when its last character is
// "d", else a flt; any other number is read as 64 bits (decimal, 0x
// hexadecimal, 0b binary): below 0x80000000 an int, within 32 bits a uint,
// from 2^63 an ulong, else a long. Character literals are char8 or char
// constants; string literals are arrays of char8 or char of unknown length,
// const at both levels, neither temporary nor laid out (their characters
// are interned when they become an operand). A number that does not fit its
// type reports "Number is out of range"; a character literal without a
// character "Empty character literal", with more than one "Too many
// characters in character literal"; an unknown escape its message.
Expression& FromToken(Expression& e, Token& t, Compiler& c, Bool atCursor);
} // namespace MV
