// Conversions: whenever a value must become another type (an argument for
// a parameter, an initialiser for a reference, an object for a member's
// class) the compiler searches the best conversion and rates it:
//   6  the same type with the same const bits
//   5  the same type, const bits differing without losing const; or an
//      exact assignment whose const bits differ
//   4  an implicit basic conversion, or a pointer assignment between
//      different pointer types (to or from a pointer to void, from null)
//   3  a quality-4 conversion whose const bits differ
//   2  a construction of the target class from the value
//   1  a quality-2 conversion whose const bits differ
//   0  none
// A conversion is found by compiling it: an assignment into a temporary of
// the target type, or a construction of the target class from the value
// (for a class value or a constant reference to one, which binds to that
// temporary), tried quietly; whatever compiles is the conversion and its result is its
// quality. Overload resolution compares candidates by these qualities.
#pragma once
#include "edit/code/compiler.h"
#include "edit/code/recursion_guard.h"

namespace MV {
// The bit of the outermost level of t.
inline UInt OuterBit(const QualifiedType& t) {
  Int level = t.outerLevel();
  return UInt(level) < 8 ? 1u << level : 0u;
}

// The kind of an assignment between two basic types that are not the same
// type: 4 for an implicit conversion, 0 for none, 6 on the diagonal (but
// enum, whose diagonal is 0: two different enum types do not convert).
// Integers, bool and reals convert among each other; characters with the
// integer types and each other but not with bool as the target or with
// reals; an enum takes integers and bool and converts to no basic type;
// null converts only to null; void to nothing.
Int BasicConversionKind(Int target, Int source);

// Improves `best` (and, when given, `converted`: the node that yields the
// value converted) when a better conversion of s to t exists. The guard
// counts nested searches; from RecursionGuard::LIMIT on they find nothing.
void ConvertExpression(Expression& s, const QualifiedType& t, Int& best, Expression* converted, Compiler& c,
                       RecursionGuard& guard);
// The node replaced by its best conversion to t. A node that is not a value
// fails; "null" to a pointer (not a reference) stays as it is; no
// conversion fails.
Bool ConvertTo(Expression& e, const QualifiedType& t, Compiler& c);
// ConvertTo the parameter's type resolved with the template arguments.
Bool ConvertToParam(Expression& e, const Symbol& param, const Memc<QualifiedType>* templateArgs, Compiler& c);
// The quality of passing e for the parameter: 6 for "null" to a pointer
// that is no reference, 4 for a parameter of a template parameter's type
// outside strict mode, else the best conversion's.
Int ConversionQuality(Expression& e, const Symbol& param, const Memc<QualifiedType>* templateArgs, Compiler& c);

// The node becomes the view of its class's base number n: the base's type
// (keeping the node's reference flag and const), the old node moved into
// its objects (so its code goes first), the same memory with the base's
// offset added. False when the class has no such base.
Bool ToBase(Expression& e, Int n);
// When the node's class is the class of t or derives from it: the node
// becomes the view of that class (bases tried from the last to the first,
// at most 127 deep). False otherwise.
Bool ToType(Expression& e, const QualifiedType& t);
} // namespace MV
