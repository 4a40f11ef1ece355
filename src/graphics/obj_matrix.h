// The object matrix of the next draws and the matrices in the form the
// shaders receive: object (or bone) space to camera space, as GpuMatrix.
#pragma once
#include "math/gpu_matrix.h"

namespace MV {
extern Matrix    ObjMatrix;          // given to SetMatrix last (identity at start)
extern GpuMatrix GpuMatrices[256];   // per bone; element 0 is the object's
extern Vec       GpuVelocities[256]; // per bone, in camera space
extern Byte      MatrixCount;        // matrices in use (1 for rigid meshes)

// ObjMatrix = m; matrix 0 = m in camera space (m * CamMatrixInv) with the
// camera's own velocity taken away; one matrix in use.
void SetMatrix(const Matrix& m);
} // namespace MV
