/*
 * Builds a double-precision axis frame from a single direction vector.
 */
#include "math/matrix_d.h"

namespace MV {
MatrixD3& MatrixD3::setDir(const VecD& dir) { z = dir; y = PerpN(dir); x = Cross(y, z); return *this; }
} // namespace MV
