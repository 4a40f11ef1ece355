// Moving, scaling, transforming, mirroring, reversing and skinning editable meshes.
#include <initializer_list>

#include "math/box.h"
#include "math/matrix.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// Edits geometry in place through two walkers, EachPos for the point arrays and EachDir for the
// direction arrays, both skipping arrays the mesh lacks. Moving and scaling touch points alone,
// while the transforms carry directions along and renormalise them. Mirroring and the change of
// axes also go through ReverseIndices, so that winding and normals stay in agreement. Skinning
// works vertex by vertex, with two matrices for each.
template <typename F> void EachPos(MeshBase& m, F f) {
  for (Vec* a : {m.vtx.pos(), m.vtx.hlp()})
    if (a)
      for (Int i = 0; i < m.vtxs(); i++) f(a[i]);
}
// Every direction array: vertex normals, tangents and binormals, then the
// edge, triangle and quad normals.
template <typename F> void EachDir(MeshBase& m, F f) {
  for (Vec* a : {m.vtx.nrm(), m.vtx.tan(), m.vtx.bin()})
    if (a)
      for (Int i = 0; i < m.vtxs(); i++) f(a[i]);
  if (Vec* a = m.edge.nrm())
    for (Int i = 0; i < m.edges(); i++) f(a[i]);
  if (Vec* a = m.tri.nrm())
    for (Int i = 0; i < m.tris(); i++) f(a[i]);
  if (Vec* a = m.quad.nrm())
    for (Int i = 0; i < m.quads(); i++) f(a[i]);
}
// Every edge, triangle and quad with its corners in reverse order, so that
// faces stay front-facing after a change of handedness.
void ReverseIndices(MeshBase& m) {
  if (VecI2* e = m.edge.ind())
    for (Int i = 0; i < m.edges(); i++) e[i].set(e[i].y, e[i].x);
  if (VecI* t = m.tri.ind())
    for (Int i = 0; i < m.tris(); i++) t[i].set(t[i].z, t[i].y, t[i].x);
  if (VecI4* q = m.quad.ind())
    for (Int i = 0; i < m.quads(); i++) q[i].set(q[i].w, q[i].z, q[i].y, q[i].x);
}
MeshBase& Mirror(MeshBase& m, Int axis) {
  auto flip = [axis](Vec& v) { v[axis] = -v[axis]; };
  EachPos(m, flip);
  EachDir(m, flip);
  ReverseIndices(m);
  return m;
}
} // namespace

MeshBase& MeshBase::move(const Vec& v) {
  EachPos(*this, [&](Vec& p) { p += v; });
  return *this;
}
MeshBase& MeshBase::scale(const Vec& s) {
  EachPos(*this, [&](Vec& p) { p *= s; });
  return *this;
}
MeshBase& MeshBase::scaleMove(const Vec& s, const Vec& v) {
  EachPos(*this, [&](Vec& p) { p = p * s + v; });
  return *this;
}

MeshBase& MeshBase::setSize(const Box& box) {
  Box have(*this);
  Vec size = have.size(), target = box.size(), s;
  // On one axis, a mesh spanning 1 to 3 fitted to 0 to 10 gets scale 5 and offset 0 - 5 * 1 = -5,
  // so 1 lands on 0 and 3 on 10. The EPS test also avoids dividing by a vanishing size.
  for (Int i = 0; i < 3; i++) s[i] = size[i] >= EPS ? target[i] / size[i] : 0; // flat: onto box.min
  return scaleMove(s, box.min - s * have.min);
}

MeshBase& MeshBase::transform(const Matrix3& m) {
  EachPos(*this, [&](Vec& p) { p *= m; });
  EachDir(*this, [&](Vec& d) { d *= m; d.normalize(); });
  return *this;
}
MeshBase& MeshBase::transform(const Matrix& m) {
  EachPos(*this, [&](Vec& p) { p *= m; });
  // Only the orientation applies, since a direction must not pick up the translation; normalising
  // then removes any scale it brought.
  EachDir(*this, [&](Vec& d) { d *= m.orn(); d.normalize(); });
  return *this;
}

MeshBase& MeshBase::mirrorX() { return Mirror(*this, 0); }
MeshBase& MeshBase::mirrorY() { return Mirror(*this, 1); }
MeshBase& MeshBase::mirrorZ() { return Mirror(*this, 2); }

MeshBase& MeshBase::fromZUpRightHanded() {
  EachPos(*this, [](Vec& v) { v.fromZUpRightHanded(); });
  EachDir(*this, [](Vec& v) { v.fromZUpRightHanded(); });
  ReverseIndices(*this);
  return *this;
}

MeshBase& MeshBase::reverse() {
  auto chs = [](Vec* a, Int n) {
    if (a)
      for (Int i = 0; i < n; i++) a[i].chs();
  };
  chs(vtx.nrm(), vtxs());
  if (!edge.flag()) chs(edge.nrm(), edges()); // outline edges keep their side's normal
  chs(tri.nrm(), tris());
  chs(quad.nrm(), quads());
  ReverseIndices(*this);
  // Without binormals the handedness of the texture frame lies in the
  // mapping: mirrored coordinates keep the tangents valid.
  if (vtx.tan() && !vtx.bin()) {
    chs(vtx.tan(), vtxs());
    for (Vec2* t : {vtx.tex0(), vtx.tex1(), vtx.tex2()})
      if (t)
        for (Int i = 0; i < vtxs(); i++) t[i].x = -t[i].x;
  }
  return *this;
}

// A negative code names a quad by its low 31 bits, so SIGN_BIT | 5 is quad 5; codes past the end,
// -1 among them, change nothing. Vertex normals are left alone, as other faces may share those
// vertices.
MeshBase& MeshBase::reverse(Int face) {
  if (face < 0) {
    Int q = face & 0x7FFFFFFF;
    if (q >= quads()) return *this;
    VecI4& i = quad.ind(q);
    i.set(i.w, i.z, i.y, i.x);
    if (quad.nrm()) quad.nrm(q).chs();
  } else if (face < tris()) {
    VecI& i = tri.ind(face);
    i.set(i.z, i.y, i.x);
    if (tri.nrm()) tri.nrm(face).chs();
  }
  return *this;
}

MeshBase& MeshBase::reverse(const Memc<Int>& faces) {
  // A face listed twice is reversed twice and ends as it began.
  for (Int i = faces.elms() - 1; i >= 0; i--) reverse(faces[i]);
  return *this;
}

// The result replaces the pose it was computed from, so a second call skins the already skinned
// vertices.
MeshBase& MeshBase::animate(const Matrix* matrices, Int num) {
  if (!matrices || num <= 0 || !vtx.blend() || !vtx.matrix()) return *this;
  for (Int i = 0; i < vtxs(); i++) {
    const VecB4&  b = vtx.matrix(i);
    const Flt     w = vtx.blend(i);
    // An index at or past num falls back to matrix 0, which exists because num is at least 1 here.
    const Matrix& mx = matrices[b.x < num ? b.x : 0];
    const Matrix& my = matrices[b.y < num ? b.y : 0];
    // The weight belongs to b.x: a blend of 0.75 takes three quarters from mx and one quarter from
    // my.
    for (Vec* a : {vtx.pos(), vtx.hlp()})
      if (a) a[i] = (a[i] * my) * (1 - w) + (a[i] * mx) * w;
    for (Vec* a : {vtx.nrm(), vtx.tan(), vtx.bin()})
      if (a) a[i] = !((a[i] * my.orn()) * (1 - w) + (a[i] * mx.orn()) * w);
  }
  return *this;
}
} // namespace MV
