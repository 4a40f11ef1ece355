// Signature texts: the keys of the binding table. A function's text is its
// result type, a blank, its full name joined by "." and its parameter types
// in parentheses without blanks ("Bool MV.FileText.cur(const MV.Str&)const");
// types are written with their const and reference marks ("const " being
// the only blank inside a type) and typedefs by their own names.
#pragma once
#include "base/str.h"

namespace MV {
struct Symbol;
struct QualifiedType;

// The text of a type as signatures write it.
Str SignatureTypeText(const QualifiedType& type);
// The text of a function; empty when its result or a parameter has no type.
Str FuncSignature(const Symbol& func);
// "void " + the class's full name + ".~" + its own name + "()".
Str DtorSignature(const Symbol& cls);
// A primitive operator's text over bare type keywords: "int operator-(uint)",
// "uint operator+(byte,byte)".
Str OperatorSignature(const Str& op, const QualifiedType& result, const QualifiedType& operand);
Str OperatorSignature(const Str& op, const QualifiedType& result, const QualifiedType& left, const QualifiedType& right);
} // namespace MV
