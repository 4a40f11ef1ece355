// The rules of the basic types that the compiler applies to operators:
// signedness, the forms a type takes in operator signatures, promotion and
// the result type of each binary operator. Sizes and alignment are the
// language model's (VarTypeSize, AlignOffset in edit/code/var_type.h).
//
// Pointers take part in this machine's width: their integer form is
// PointerIntVarType() (ulong) and a pointer difference has the type
// PointerDiffVarType() (long).
#pragma once
#include "edit/code/var_type.h"

namespace MV {
Bool VarTypeIsSigned(Int type); // sbyte, short, int, long, flt, dbl, enum
Bool VarTypeIsReal(Int type);   // flt, dbl

// Forms of a type; the types a form does not name stay as they are.
// Storage: only the size counts (byte, short, int, long).
VAR_TYPE VarTypeStorage(Int type);
// Integer: bool, char8 and char become the integer of their size and sign
// (byte, byte, ushort), enum becomes int.
VAR_TYPE VarTypeToInteger(Int type);
// Character: the integer form, with bool left as bool.
VAR_TYPE VarTypeCharToInteger(Int type);

// "~": int for every type narrower than int and for int itself, uint,
// long and ulong for themselves; none for none, void, flt, dbl and null.
VAR_TYPE VarTypeIntPromote(Int type);
// unary "-": long for long and ulong, flt and dbl for themselves, int for
// the other basic types; none for none, void and null.
VAR_TYPE VarTypeArithPromote(Int type);

// Result types of binary operators on two operand types (each taken in its
// integer form); none when there is no such operator.
VAR_TYPE VarTypeMulAddResult(Int left, Int right); // "*", "+"
VAR_TYPE VarTypeBinaryResult(Int left, Int right); // "-"
VAR_TYPE VarTypeDivResult(Int left, Int right);    // "/"
VAR_TYPE VarTypeModResult(Int left, Int right);    // "%"
VAR_TYPE VarTypeShiftResult(Int left, Int right);  // "<<", ">>"
VAR_TYPE VarTypeBitResult(Int left, Int right);    // "&", "^", "|"

// A value with the const bits `have` converted to one with `target` loses
// a const qualifier.
inline Bool LosesConst(UInt have, UInt target) { return (have & ~target) != 0; }
} // namespace MV
