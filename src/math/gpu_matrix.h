// GpuMatrix: the transposed 3x4 form in which matrices go to the shaders
// (three float4 registers): row i holds the i-th components of the x, y, z
// axes and of the position.
#pragma once
#include "math/matrix.h"
#include "math/vec4.h"

namespace MV {
struct GpuMatrix {
  Vec4 x, y, z;

  GpuMatrix() = default;
  explicit GpuMatrix(const Matrix& m)
      : x(m.x.x, m.y.x, m.z.x, m.pos.x), y(m.x.y, m.y.y, m.z.y, m.pos.y), z(m.x.z, m.y.z, m.z.z, m.pos.z) {}

  // Writes a*b.
  GpuMatrix& mul(const Matrix& a, const Matrix& b) { return *this = GpuMatrix(a * b); }
};

static_assert(sizeof(GpuMatrix) == 48);
} // namespace MV
