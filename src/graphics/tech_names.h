// The names of the engine's material techniques: "T" followed by the
// option numbers in decimal without separators ("Base" for the base
// pass, "Soft" for fur), the same in every shader file that has them. The
// numbers go in the order the technique choice gives them.
#pragma once
#include <initializer_list>

#include "base/str.h"

namespace MV {
Str8 TechNameSimple(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7, Int n8);
Str8 TechNameDeferred(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7, Int n8, Int n9, Int n10);
Str8 TechNameForward(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7, Int n8, Int n9, Int n10, Int n11, Int n12, Int n13, Int n14, Int n15, Int n16, Int n17, Int n18);
Str8 TechNameBlendLight(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7);
Str8 TechNamePosition(Int n0, Int n1, Int n2, Int n3, Int n4);
Str8 TechNameBlend(Int n0, Int n1, Int n2, Int n3);
Str8 TechNameAmbient(Int n0, Int n1, Int n2);
Str8 TechNameEarlyZ(Int n0);
Str8 TechName2(Int n0, Int n1);
Str8 TechNameBase(Int n0, Int n1);
Str8 TechNameFur(Int n0, Int n1, Int n2);

// The builders' common form: `prefix` and the numbers, in decimal.
Str8 TechNameOf(CChar8* prefix, std::initializer_list<Int> numbers);
} // namespace MV
