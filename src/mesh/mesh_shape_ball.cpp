// Spheres: the cube sphere (six grids projected onto the ball), its upper
// half (the dome), and the latitude-longitude sphere.
#include <cmath>

#include "math/ball.h"
#include "math/matrix.h"
#include "mesh/mesh_shape_util.h"

namespace MV {
using namespace ShapeUtil;

namespace {
// A grid of x by y vertices on the unit square, turned by setOrient(dir)
// after moving it by `move`, with the orientation scaled by `scale`.
void Face(MeshBase& m, Int dir, Int x, Int y, UInt flags, const Vec& move, const Vec& scale) {
  m.createPlane(x, y, flags);
  Matrix3 orn;
  orn.setOrient(DIR_ENUM(dir));
  orn.scale(scale);
  m.transform(Matrix(orn, move * orn));
}

// The joined faces onto the ball: welded unless texture coordinates of any
// set were asked for (they differ across the cube's edges), then projected.
MeshBase& Project(MeshBase& m, const Ball& ball, UInt flags) {
  if (!(flags & TEX_ANY)) m.weldVtx(0, EPS, true);
  if (flags & VTX_NRM) m.include(VTX_NRM);
  for (Int i = 0; i < m.vtxs(); i++) {
    Vec& p = m.vtx.pos(i);
    p.normalize();
    if (m.vtx.nrm()) m.vtx.nrm(i) = p;
  }
  m.scaleMove(Vec(ball.r, ball.r, ball.r), ball.pos);
  FrameFromTex(m, flags);
  return m;
}
} // namespace

MeshBase& MeshBase::create(const Ball& ball, UInt flags, Int res) {
  res = Res(res, 8, 2);
  MeshBase faces[DIR_NUM];
  const Vec half(-0.5f, -0.5f, -0.5f);
  for (Int d = 0; d < DIR_NUM; d++) Face(faces[d], d, res, res, flags & VTX_TEX0, half, Vec(1, 1, 1));
  create(faces, DIR_NUM, ~0u, false);
  return Project(*this, ball, flags);
}

MeshBase& MeshBase::createFiveSides(const Ball& ball, UInt flags, Int res) {
  res = Res(res, 8, 2);
  Int h = res / 2 < 2 ? 2 : res / 2;
  UInt tex = flags & VTX_TEX0;
  MeshBase faces[5];
  Face(faces[0], DIR_DOWN, res, res, tex, Vec(-0.5f, -0.5f, -0.5f), Vec(1, 1, 1)); // the top, y = +0.5
  static const Int SIDES[4] = {DIR_RIGHT, DIR_LEFT, DIR_FORWARD, DIR_BACK};
  for (Int i = 0; i < 4; i++) Face(faces[1 + i], SIDES[i], res, h, tex, Vec(-0.5f, 0, -0.5f), Vec(1, 0.5f, 1));
  create(faces, 5, ~0u, false);
  return Project(*this, ball, flags);
}

MeshBase& MeshBase::create2(const Ball& ball, UInt flags, Int segments, Int rings) {
  segments = Res(segments, 12, 3);
  rings = Res(rings, 12, 3);
  Int row = segments + 1, last = rings - 1;
  create(rings * row, 0, 2 * segments, segments * (rings - 3), flags & (VTX_NRM | VTX_TEX0));
  auto v = [row](Int ring, Int col) { return ring * row + col; };
  for (Int i = 0; i < rings; i++) {
    Flt lat = Flt(i) / last * PI - PI / 2, cl = std::cos(lat), sl = std::sin(lat);
    for (Int j = 0; j <= segments; j++) {
      Flt lon = Flt(j) / segments * PI2;
      Int k = v(i, j);
      vtx.pos(k).set(std::cos(lon) * cl, sl, std::sin(lon) * cl);
      if (vtx.nrm()) vtx.nrm(k) = vtx.pos(k);
      if (vtx.tex0()) vtx.tex0(k).set(Flt(j) / segments, Flt(i) / last);
    }
  }
  VecI* t = tri.ind();
  for (Int k = 0; k < segments; k++) *t++ = VecI(v(1, k), v(1, k + 1), v(0, k));
  for (Int k = 0; k < segments; k++) *t++ = VecI(v(last, k), v(last - 1, k + 1), v(last - 1, k));
  VecI4* q = quad.ind();
  for (Int r = 1; r <= rings - 3; r++)
    for (Int k = 0; k < segments; k++) *q++ = VecI4(v(r + 1, k), v(r + 1, k + 1), v(r, k + 1), v(r, k));
  scaleMove(Vec(ball.r, ball.r, ball.r), ball.pos);
  FrameFromTex(*this, flags);
  return *this;
}
} // namespace MV
