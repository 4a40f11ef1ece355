// Texture coordinates from planar, spherical and cylindrical projections of
// the positions, and adjustments of existing coordinates.
#include "math/ball.h"
#include "math/matrix.h"
#include "math/plane.h"
#include "math/tube.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// Turns positions into texture coordinates: each texMap form gives Project a small function from
// position to coordinate pair, and Project runs it over the vertices. The texMove, texScale and
// texRotate forms go through Adjust instead, which edits stored coordinates and never creates a
// set. Sets are numbered 0 to 2, and a higher number leaves the mesh unchanged.
constexpr UInt TEX_BITS[3] = {VTX_TEX0, VTX_TEX1, VTX_TEX2};

Vec2* TexSet(const MeshBase& m, Byte set) {
  return set == 0 ? m.vtx.tex0() : set == 1 ? m.vtx.tex1() : set == 2 ? m.vtx.tex2() : null;
}
// Sets coordinate set `set` (made when absent) of every vertex to map(position).
template <typename Map> MeshBase& Project(MeshBase& m, Byte set, Map map) {
  if (set > 2 || !m.vtx.pos()) return m;
  m.include(TEX_BITS[set]);
  // Fetched only after include, which may have just made the array.
  Vec2* t = TexSet(m, set);
  for (Int i = 0; i < m.vtxs(); i++) t[i] = map(m.vtx.pos(i));
  return m;
}
template <typename Change> MeshBase& Adjust(MeshBase& m, Byte set, Change change) {
  if (Vec2* t = TexSet(m, set))
    for (Int i = 0; i < m.vtxs(); i++) change(t[i]);
  return m;
}
} // namespace

MeshBase& MeshBase::texMap(Flt scale, Byte set) {
  // The vertical coordinate is flipped: with scale 0.5, position (2, 1) maps to (1, 0.5).
  return Project(*this, set, [scale](const Vec& p) { return Vec2(p.x * scale, 1 - p.y * scale); });
}

MeshBase& MeshBase::texMap(const Matrix& m, Byte set) {
  return Project(*this, set, [&m](const Vec& p) { return (p * m).xy(); });
}

MeshBase& MeshBase::texMap(const Plane& plane, Byte set) {
  Matrix3 frame;
  frame.setDir(plane.normal);
  return Project(*this, set, [&](const Vec& p) {
    Vec d = p - plane.pos;
    return Vec2(Dot(d, frame.x), Dot(d, frame.y));
  });
}

MeshBase& MeshBase::texMap(const Ball& ball, Byte set) {
  return Project(*this, set, [&](const Vec& p) {
    Vec d = p - ball.pos;
    // The first value is the turn about Y as a fraction of a full circle; the second runs from 0
    // straight above the centre to 1 straight below.
    return Vec2(Angle(Vec2(d.x, d.z), false) / PI2, AbsAngleBetween(d, Vec(0, 1, 0)) / PI);
  });
}

MeshBase& MeshBase::texMap(const Tube& tube, Byte set) {
  Matrix3 frame;
  frame.setDir(tube.up);
  // With z reversed the second coordinate falls along up, and it is 0.5 level with tube.pos.
  frame.z.chs();
  return Project(*this, set, [&](const Vec& p) {
    Vec d = p - tube.pos;
    return Vec2(-Angle(d, frame.x, frame.y, false) / PI2, (Dot(d, frame.z) / tube.h + 1) * 0.5f);
  });
}

MeshBase& MeshBase::texMove(const Vec2& move, Byte set) {
  return Adjust(*this, set, [&](Vec2& t) { t += move; });
}
MeshBase& MeshBase::texScale(const Vec2& scale, Byte set) {
  return Adjust(*this, set, [&](Vec2& t) { t *= scale; });
}
MeshBase& MeshBase::texRotate(Flt angle, Byte set) {
  Flt s = Sin(angle), c = Cos(angle);
  return Adjust(*this, set, [&](Vec2& t) { t.rotate(s, c); });
}
} // namespace MV
