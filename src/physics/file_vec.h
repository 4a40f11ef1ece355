// Vectors in the physics save files: three floats, x first.
#pragma once
#include "file/file.h"
#include "math/vec.h"

namespace MV {
inline void PutVec(File& f, const Vec& v) { f.putFlt(v.x).putFlt(v.y).putFlt(v.z); }
} // namespace MV
