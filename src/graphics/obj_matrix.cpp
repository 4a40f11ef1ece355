#include "graphics/obj_matrix.h"

#include "graphics/camera.h"

namespace MV {
Matrix    ObjMatrix(1.0f);
GpuMatrix GpuMatrices[256];
Vec       GpuVelocities[256];
Byte      MatrixCount = 1;

void SetMatrix(const Matrix& m) {
  ObjMatrix = m;
  GpuMatrices[0] = GpuMatrix(m * CamMatrixInv);
  GpuVelocities[0] = -Cam.vel * CamMatrixInv.orn();
  MatrixCount = 1;
}
} // namespace MV
