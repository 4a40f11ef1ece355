// The technique name builders.
#include "graphics/tech_names.h"

namespace MV {
// Zeros are kept and nothing is padded, so "T" with {1, 0, 2} gives T102. A number of two digits
// shifts what follows: {1, 12} and {11, 2} both give T112.
Str8 TechNameOf(CChar8* prefix, std::initializer_list<Int> numbers) {
  Str8 s(prefix);
  for (Int n : numbers) s += I32(n);
  return s;
}

Str8 TechNameSimple(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7, Int n8) {
  return TechNameOf("T", {n0, n1, n2, n3, n4, n5, n6, n7, n8});
}
Str8 TechNameDeferred(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7, Int n8, Int n9, Int n10) {
  return TechNameOf("T", {n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10});
}
Str8 TechNameForward(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7, Int n8, Int n9, Int n10, Int n11, Int n12, Int n13, Int n14, Int n15, Int n16, Int n17, Int n18) {
  return TechNameOf("T", {n0, n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15, n16, n17, n18});
}
Str8 TechNameBlendLight(Int n0, Int n1, Int n2, Int n3, Int n4, Int n5, Int n6, Int n7) {
  return TechNameOf("T", {n0, n1, n2, n3, n4, n5, n6, n7});
}
Str8 TechNamePosition(Int n0, Int n1, Int n2, Int n3, Int n4) {
  return TechNameOf("T", {n0, n1, n2, n3, n4});
}
Str8 TechNameBlend(Int n0, Int n1, Int n2, Int n3) {
  return TechNameOf("T", {n0, n1, n2, n3});
}
Str8 TechNameAmbient(Int n0, Int n1, Int n2) {
  return TechNameOf("T", {n0, n1, n2});
}
Str8 TechNameEarlyZ(Int n0) {
  return TechNameOf("T", {n0});
}
// Shares the T prefix with the other builders, so the run of digits alone tells the names apart: 1
// and 0 give T10 here, while TechNameEarlyZ(1) gives T1.
Str8 TechName2(Int n0, Int n1) {
  return TechNameOf("T", {n0, n1});
}
// The prefix separates this from TechName2: the same 1 and 0 give Base10, not T10.
Str8 TechNameBase(Int n0, Int n1) {
  return TechNameOf("Base", {n0, n1});
}
// Takes three numbers like TechNameAmbient; 0, 1, 2 give Soft012 here and T012 there.
Str8 TechNameFur(Int n0, Int n1, Int n2) {
  return TechNameOf("Soft", {n0, n1, n2});
}
} // namespace MV
