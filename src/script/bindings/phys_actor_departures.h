// VecB4::any over its four bytes read as one word.
// The lists name these with via=; a method's object comes first.
#pragma once
#include <cstring>

#include "math/vec_int.h"

namespace MV::Departure {
// The four bytes lie one after another, so one 32-bit load tests them all;
// memcpy keeps the read free of aliasing questions.
inline Bool VecB4AnyWord(const VecB4& v) {
  static_assert(sizeof(VecB4) == sizeof(UInt));
  UInt word;
  std::memcpy(&word, &v, sizeof word);
  return word != 0;
}
} // namespace MV::Departure
