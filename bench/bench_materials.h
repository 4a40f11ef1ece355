// Materials of the benchmarks by number: "m<i>.mtrl" through the material
// cache, which the benchmark's loader fills (usually as the default
// material whatever the name).
#pragma once
#include "base/str.h"
#include "mesh/material.h"

namespace MVBench {
inline MV::MaterialPtr Mtrl(MV::Int i) {
  MV::Str name(u"m");
  name += i;
  name += u".mtrl";
  MV::MaterialPtr p;
  p.get(name());
  return p;
}
} // namespace MVBench
