// The declared value of an enum element, worked out from its enumeration's
// text: an element after "=" takes the value of the constant expression up
// to the next "," or "}" (numbers, characters, other elements, parentheses
// and the built-in operators, folded as the machine computes them); any
// other element the value of the one before it plus one, the first 0.
// Values are enum-sized. An initialiser that is no known constant reports
// "Enum element value is not a known constant" at the element and counts
// as 0. With a CompilerContext every element of the enumeration is kept
// for the rest of the build on the first use of one of them.
#pragma once
#include "base/types.h"

namespace MV {
struct Compiler;
struct Symbol;

Long EnumElementValue(Symbol& element, Compiler& c);
} // namespace MV
