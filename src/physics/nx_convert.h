// Matrices and vectors between the engine and the physics runtime. Engine
// matrices hold the axes as rows, the runtime's as columns: the 3×3 part is
// transposed, the position copied.
#pragma once
#include "math/matrix.h"
#include "platform/physx/nx_types.h"

namespace MV {
Platform::PhysX::NxMat33 NxMat33FromMatrix3(const Matrix3& m);
Platform::PhysX::NxMat34 NxMat34FromMatrix(const Matrix& m);
Matrix3                  Matrix3FromNxMat33(const Platform::PhysX::NxMat33& m);
Matrix                   MatrixFromNxMat34(const Platform::PhysX::NxMat34& m);

inline Platform::PhysX::NxVec3 NxVec3FromVec(const Vec& v) { return Platform::PhysX::NxVec3(v.x, v.y, v.z); }
inline Vec                     VecFromNxVec3(const Platform::PhysX::NxVec3& v) { return Vec(v.x, v.y, v.z); }
} // namespace MV
