// Typing helpers that every step of the compiler uses to give a node its
// type: from a symbol, as a basic type, as an operator, and the integer
// form in which pointers are compared and tested.
#pragma once
#include "edit/code/expression.h"

namespace MV {
// The keyword symbol of a basic VAR_TYPE and its type (no base for none,
// enum and anything outside the table).
Symbol*       BasicTypeSymbol(Int varType);
QualifiedType BasicType(Int varType);
// The basic VAR_TYPE of a plain value type (no pointer, no dimension), else
// VAR_NONE.
Int BasicVarType(const QualifiedType& type);

// The node names s: its type becomes s (typedefs and template parameters
// resolved with the node's template arguments, unless it is made from the
// cursor token); variables, functions, function lists and enum elements
// are values; an enum element is also a const constant temporary whose
// text is its name.
void SetSymbol(Expression& e, Symbol* s);
// The type becomes a basic type's keyword: const, a value and a temporary;
// not an operator.
void SetBasicType(Expression& e, Int varType);
// An operator node: empty type, the text, not a value, with its priority
// (".", "->" and "::" member operators).
void SetOperatorText(Expression& e, const Str& text);
void SetOperatorText(Expression& e, CChar* text); // a text that outlives the node
// The node becomes an operator with the text it has.
void MarkOperator(Expression& e);
// The integer form of a pointer: "uint" for 4-byte pointers, else "ulong".
void SetPtrSizedUInt(QualifiedType& type);
} // namespace MV
