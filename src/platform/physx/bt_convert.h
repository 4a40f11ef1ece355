// Inside the stand-in: the runtime's values to Bullet's and back.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "platform/physx/nx_types.h"

namespace Platform::PhysX::Detail {
// Copies vectors, matrices and rigid transforms between the Nx types and Bullet's, one overload
// set for each direction, with the transform versions built from the matrix and vector ones. The
// Finite overloads likewise reduce a whole vector, matrix or pose to one scalar test.
inline btVector3 Bt(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline NxVec3    Nx(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }

// Both keep the axes as columns.
inline btMatrix3x3 Bt(const NxMat33& m) {
  return btMatrix3x3(m.M[0][0], m.M[0][1], m.M[0][2], m.M[1][0], m.M[1][1], m.M[1][2], m.M[2][0], m.M[2][1],
                     m.M[2][2]);
}
inline NxMat33 Nx(const btMatrix3x3& b) {
  NxMat33 m;
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) m.M[r][c] = b[r][c];
  return m;
}

inline btTransform Bt(const NxMat34& m) { return btTransform(Bt(m.M), Bt(m.t)); }
inline NxMat34 Nx(const btTransform& t) {
  NxMat34 m;
  m.M = Nx(t.getBasis());
  m.t = Nx(t.getOrigin());
  return m;
}

// Finite numbers only.
inline bool Finite(NxReal v) { return v - v == 0; }
// An infinity or NaN minus itself is NaN, which equals nothing, so a single bad component fails
// the test.
inline bool Finite(const NxVec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool Finite(const NxMat33& m) { return Finite(m.column(0)) && Finite(m.column(1)) && Finite(m.column(2)); }
inline bool Finite(const NxMat34& m) { return Finite(m.M) && Finite(m.t); }
} // namespace Platform::PhysX::Detail
