// A template parameter that names an element of its enumeration, or is
// written as the number itself: worlds store both forms.
#pragma once
#include "game/param.h"

inline MV::Int ParamNumber(const MV::Param& v) {
  const MV::Int e = v.asEnum();
  return e >= 0 ? e : v.asInt();
}
