// The object matrix of the next draws and the matrices in the form the
// shaders receive: object (or bone) space to camera space, as GpuMatrix,
// with the velocities motion blur and fur read ("MatrixOC", "MatrixVel",
// "MatrixAngVel", "VtxSkinning" of the Main shader; nothing is sent while
// it has no such constant).
#pragma once
#include "math/gpu_matrix.h"

namespace MV {
extern Matrix    ObjMatrix;          // given to SetMatrix last (identity at start)
extern GpuMatrix GpuMatrices[256];   // per bone; element 0 is the object's
extern Vec       GpuVelocities[256]; // per bone, in camera space
extern Byte      MatrixCount;        // matrices in use (1 for rigid meshes)

// Bone matrices and velocities one SetBoneMatrices call uploads at most.
constexpr Int MaxUploadedBones = 60;
// Fur bones' velocity (scaled, with the static gravity) is limited to this length.
constexpr Flt FurVelocityLimit = 0.92f;

// ObjMatrix = m; matrix 0 = m in camera space (m * CamMatrixInv) with the
// camera's own velocity taken away; no angular velocity; one matrix in use.
void SetMatrix(const Matrix& m);
// Matrix 0 alone, then one matrix in use (SetOneMatrix) or nothing else.
void SetOneMatrix(const Matrix& m);
void SetObjMatrixOnly(const Matrix& m);
// Velocity 0 in camera space, relative to the camera; sent when it changed.
void SetObjVelocity(const Vec& vel);
void SetObjAngVelocity(const Vec& ang_vel); // sent when it changed
// Matrices in use; skinning ("VtxSkinning" 1) for more than one.
void SetMatrixCount(Byte n);

void SetBoneMatrix(Byte i, const Matrix& m);
// With a linear velocity (relative to the camera, in camera space).
void SetBoneVel(Byte i, const Matrix& m, const Vec& vel);
// With an angular velocity in the bone's own axes, its scale removed.
void SetBoneAngVel(Byte i, const Matrix& m, const Vec& ang_vel);
// Fur bones: the velocity times the display's static fur scale plus its
// static gravity, at most FurVelocityLimit long, in the bone's own axes.
void SetBoneMatrixVel(Byte i, const Matrix& m, const Vec& vel);
// The first min(MatrixCount, 60) matrices; the velocities too in the solid
// and blend passes.
void SetBoneMatrices();
// Element i from bone bones[i] (bones beyond those in use read the last
// one in use), for the n bones a mesh part uses, in its own order.
void SetBoneMatrices(const Byte* bones, Int n);
} // namespace MV
