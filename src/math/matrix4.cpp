/*
 * Computes the determinant and the in-place inverse of a general 4x4 matrix. Both start from
 * Minors, which works out twelve 2x2 determinants once; inverse then reuses them for the
 * determinant and all sixteen cofactors.
 */
#include "math/matrix4.h"

namespace MV {
// Cofactors through the 2x2 minors of the top two and the bottom two rows.
namespace {
// The s values come from the rows x and y, the c values from z and pos. Each pairs with the one on
// the complementary columns: s0 uses columns x, y and c5 uses z, w.
struct Minors {
  Flt s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Minors(const Matrix4& m) {
    const Vec4 &a = m.x, &b = m.y, &c = m.z, &d = m.pos;
    s0 = a.x * b.y - b.x * a.y; s1 = a.x * b.z - b.x * a.z; s2 = a.x * b.w - b.x * a.w;
    s3 = a.y * b.z - b.y * a.z; s4 = a.y * b.w - b.y * a.w; s5 = a.z * b.w - b.z * a.w;
    c5 = c.z * d.w - d.z * c.w; c4 = c.y * d.w - d.y * c.w; c3 = c.y * d.z - d.y * c.z;
    c2 = c.x * d.w - d.x * c.w; c1 = c.x * d.z - d.x * c.z; c0 = c.x * d.y - d.x * c.y;
  }
  Flt det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
} // namespace

Flt Matrix4::determinant() const { return Minors(*this).det(); }

Matrix4& Matrix4::inverse() {
  Minors n(*this);
  Flt det = n.det();
  // A singular matrix stays unchanged and the caller gets no signal; determinant() tells
  // beforehand.
  if (det == 0) return *this;
  // These are references to the live rows, so the results collect in rx to rp until every cofactor
  // is done.
  const Vec4 &a = x, &b = y, &c = z, &d = pos;
  Vec4 rx, ry, rz, rp;
  rx.set(b.y * n.c5 - b.z * n.c4 + b.w * n.c3, -a.y * n.c5 + a.z * n.c4 - a.w * n.c3,
         d.y * n.s5 - d.z * n.s4 + d.w * n.s3, -c.y * n.s5 + c.z * n.s4 - c.w * n.s3);
  ry.set(-b.x * n.c5 + b.z * n.c2 - b.w * n.c1, a.x * n.c5 - a.z * n.c2 + a.w * n.c1,
         -d.x * n.s5 + d.z * n.s2 - d.w * n.s1, c.x * n.s5 - c.z * n.s2 + c.w * n.s1);
  rz.set(b.x * n.c4 - b.y * n.c2 + b.w * n.c0, -a.x * n.c4 + a.y * n.c2 - a.w * n.c0,
         d.x * n.s4 - d.y * n.s2 + d.w * n.s0, -c.x * n.s4 + c.y * n.s2 - c.w * n.s0);
  rp.set(-b.x * n.c3 + b.y * n.c1 - b.z * n.c0, a.x * n.c3 - a.y * n.c1 + a.z * n.c0,
         -d.x * n.s3 + d.y * n.s1 - d.z * n.s0, c.x * n.s3 - c.y * n.s1 + c.z * n.s0);
  x = rx / det; y = ry / det; z = rz / det; pos = rp / det;
  return *this;
}
} // namespace MV
