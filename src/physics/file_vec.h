// Vectors in the physics save files: three floats, x first.
#pragma once
#include <cmath>
#include <cstring>

#include "file/file.h"
#include "math/vec.h"

namespace MV {
inline void PutVec(File& f, const Vec& v) { f.putFlt(v.x).putFlt(v.y).putFlt(v.z); }

// The largest magnitude a saved position, velocity, size or factor may
// have: a simulation step multiplies such numbers together, and beyond this
// their products leave the float range (a world 10^9 units across is far
// past any the engine's float precision can hold).
constexpr Flt SAVED_LIMIT = 1e9f;

// A packed little-endian record read whole; its numbers are taken out by
// offset. `finite` tells whether every float taken so far was finite,
// `sound()` whether each was also within SAVED_LIMIT.
template <Int Size> struct PackedRecord {
  Byte b[Size];
  Bool finite = true;
  Bool bounded = true;
  Bool sound() const { return finite && bounded; }
  Bool read(File& f) { return f.get(b, Size); }
  // After a version (cmpUIntV) that must be 0.
  Bool readVersion0(File& f) {
    UInt version;
    return f.getUIntV(version) && version == 0 && read(f);
  }
  UInt u(Int at) const {
    UInt v;
    std::memcpy(&v, b + at, 4);
    return v;
  }
  Flt  f(Int at) {
    Flt v;
    std::memcpy(&v, b + at, 4);
    finite &= std::isfinite(v);
    bounded &= std::fabs(v) <= SAVED_LIMIT;
    return v;
  }
  Vec v(Int at) { return Vec(f(at), f(at + 4), f(at + 8)); }
};
} // namespace MV
