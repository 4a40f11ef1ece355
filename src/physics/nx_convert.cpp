/*
 * Converts by writing each engine axis into a runtime column or reading it back, with the
 * transform forms built on the rotation forms; nothing is normalised here.
 */
#include "physics/nx_convert.h"

namespace MV {
namespace NX = Platform::PhysX;

NX::NxMat33 NxMat33FromMatrix3(const Matrix3& m) {
  NX::NxMat33 r;
  r.setColumn(0, NxVec3FromVec(m.x));
  r.setColumn(1, NxVec3FromVec(m.y));
  r.setColumn(2, NxVec3FromVec(m.z));
  return r;
}

NX::NxMat34 NxMat34FromMatrix(const Matrix& m) {
  NX::NxMat34 r;
  r.M = NxMat33FromMatrix3(m);
  r.t = NxVec3FromVec(m.pos);
  return r;
}

Matrix3 Matrix3FromNxMat33(const NX::NxMat33& m) {
  Matrix3 r;
  r.x = VecFromNxVec3(m.column(0));
  r.y = VecFromNxVec3(m.column(1));
  r.z = VecFromNxVec3(m.column(2));
  return r;
}

Matrix MatrixFromNxMat34(const NX::NxMat34& m) {
  Matrix r;
  // Assigning through the base sets the axes alone; the position follows separately.
  static_cast<Matrix3&>(r) = Matrix3FromNxMat33(m.M);
  r.pos = VecFromNxVec3(m.t);
  return r;
}
} // namespace MV
