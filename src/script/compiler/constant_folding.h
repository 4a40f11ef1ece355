// Folding: the value of a built-in operator applied to known constants,
// written as the text of the constant result node. Values are those the
// machine computes: the operator's own handler runs on the operands' raw
// values, so a folded result is exactly what the instruction would store
// (wrapped to the result's width, its shift counts, its real arithmetic and
// conversions). What the handler cannot compute (a fault of the machine) and
// what is not folded by rule stays a run-time computation: the result node
// becomes a temporary instead of a constant.
#pragma once
#include "base/bstr.h"

namespace MV {
struct Compiler;
struct Expression;

// The result type of a built-in operator on basic operand types (pointers
// counted as their integer form), as the operators' typing gives it: "!",
// comparisons and logical operators bool; "~" VarTypeIntPromote; unary "-"
// VarTypeArithPromote; unary "+" the operand; binary arithmetic, shifts and
// bitwise operators by their result rules. VAR_NONE when there is none.
Int UnaryResultVarType(const BStr& op, Int operand);
Int BinaryResultVarType(const BStr& op, Int left, Int right);

// When result is a constant with a type: "!" is "true" or "false"; "~" is
// folded for an int, uint, long or ulong result; "-" for an int, long, flt
// or dbl operand (others, unsigned ones included, are computed at run time).
// Any other operator reports "Uknown operator" at the operator's token.
void FoldUnary(Expression& result, const Expression& op, const Expression& v, Compiler& c);
// When result is a constant with a type: "&&" is "true" when both operands
// are true constants, "||" when either is, "^^" when their truth differs;
// comparisons, arithmetic, shifts and bitwise operators are computed by
// their handler; an integer "/" or "%" by a constant 0 reports "Division by
// zero" or "Modulo by zero" at the right operand's token and leaves the
// text as it was; "=" gives the right value stored in the left's type ("null"
// for a null pointer). Any other operator reports "Uknown operator".
void FoldBinary(Expression& result, const Expression& op, const Expression& left, const Expression& right,
                Compiler& c);
} // namespace MV
