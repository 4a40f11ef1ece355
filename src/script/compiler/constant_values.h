// Known constants: an EXPR_MEM_CONST node holds its value as its text (a
// literal's token text, or the text a fold wrote), and these readers turn
// the text into a value of a requested kind whenever the compiler needs one
// (conditions, sizes, operand immediates).
//
// A node is read by its type: a pointer reads its text as an integer; any
// other type with pointers or dimensions is 0; reals read their text as a
// correctly rounded real of their own precision; characters decode their
// literal; an enum element named by its own text is its declared value;
// every other basic type reads its text as an integer of the type's width
// and signedness (digits beyond it wrap). The texts "null" and "false" are
// 0, "true" is 1, and a node that is not a constant is 0.
//
// Where one kind is read as another, the value converts as the machine
// converts it: integers modulo the width, reals truncated toward zero with
// the most negative value for what does not fit (operator_values.h).
#pragma once
#include "base/bstr.h"
#include "base/memc.h"
#include "edit/code/var_type.h"

namespace MV {
struct Compiler;
struct Expression;
struct QualifiedType;

Char  AsChar(const Expression& e, Compiler& c);
Char8 AsChar8(const Expression& e, Compiler& c); // Char16To8 of AsChar
Bool  AsBool(const Expression& e, Compiler& c);
Int   AsInt(const Expression& e, Compiler& c);
UInt  AsUInt(const Expression& e, Compiler& c);
Long  AsLong(const Expression& e, Compiler& c);
ULong AsULong(const Expression& e, Compiler& c);
Flt   AsFlt(const Expression& e, Compiler& c);
Dbl   AsDbl(const Expression& e, Compiler& c);

// The constant as the 8 bytes of an immediate or an interned constant (low
// bytes used): a pointer as AsLong, bool as AsBool, byte to uint and enum
// as AsInt sign-extended, long and ulong as AsLong, the bits of AsFlt and
// AsDbl, char8 as AsChar8, char as AsChar. Anything else (not a constant,
// no text, another type) reports "Expression value is not known and can't
// be converted to raw memory" and gives 0.
ULong RawValue(const Expression& e, Compiler& c);

// One character of a literal's text at pos, which moves past it: a plain
// character, or an escape (\" \' \? \\ \0 \a \b \f \n \r \t \v, and \x with
// every hexadecimal digit that follows, kept in 16 bits). Any other escape
// reports "Unrecognized '" + the character + "' character escape sequence"
// at the node (when a compiler is given) and gives 0.
Char DecodeLiteral(const BStr& text, Int& pos, const Expression& node, Compiler* c);
// The characters of a string literal node (without its 8 or L prefix and
// its quotes), then a 0.
void DecodeString(const Expression& e, Memc<Char>& out, Compiler* c);
// The value of a character literal's text (without its 8 or L prefix and
// its quotes): its first character; count gets how many it holds.
Char DecodeCharLiteral(const BStr& text, const Expression& node, Compiler* c, Int* count = null);

// A real read from a text as the compiler reads constants: correctly
// rounded to the type's precision (decimal, exponent, "inf", "nan"); a
// "0x" or "0b" text by its digits. outOfRange: a finite text beyond the
// type's range (the value is then an infinity).
Dbl ReadRealText(const BStr& text, Bool single, Bool* outOfRange = null);

// The text a constant of a basic type keeps for a value, so that the
// readers give the same bits back: decimal integers of the type's width
// and signedness, "true"/"false", character literals, reals in their
// shortest round-trip form. bits: the value's low bytes (the bits of a
// flt or dbl).
Str ConstantText(Int varType, ULong bits);
} // namespace MV
