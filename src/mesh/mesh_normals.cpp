// Ids, face and vertex normals, tangents and binormals of editable meshes.
#include <vector>

#include "math/plane.h"
#include "math/tri.h"
#include "mesh/mesh_arrays.h"

namespace MV {
// --- ids ------------------------------------------------------------------------------------

Int MeshBase::maxId() const {
  Int m = -1;
  auto scan = [&](const VecI2* id, Int n) {
    if (id)
      for (Int i = 0; i < n; i++) m = Max(m, Max(id[i].x, id[i].y));
  };
  scan(edge.id(), edges());
  scan(tri.id(), tris());
  scan(quad.id(), quads());
  return m;
}

Bool MeshBase::hasId(Int id) const {
  auto scan = [id](const VecI2* ids, Int n) {
    if (ids)
      for (Int i = n - 1; i >= 0; i--)
        if (ids[i].x == id || ids[i].y == id) return true;
    return false;
  };
  return scan(edge.id(), edges()) || scan(tri.id(), tris()) || scan(quad.id(), quads());
}

// --- face normals ---------------------------------------------------------------------------

MeshBase& MeshBase::setFaceNormals() {
  exclude(EDGE_NRM).include(TRI_NRM | QUAD_NRM);
  const Vec* p = vtx.pos();
  for (Int i = 0; i < tris(); i++) {
    const VecI& t = tri.ind(i);
    tri.nrm(i) = p ? GetNormal(p[t.x], p[t.y], p[t.z]) : Vec(0, 0, 0);
  }
  for (Int i = 0; i < quads(); i++) {
    const VecI4& q = quad.ind(i);
    quad.nrm(i) = p ? GetNormal(p[q.x], p[q.y], p[q.w]) : Vec(0, 0, 0);
  }
  return *this;
}

// --- vertex normals -------------------------------------------------------------------------

namespace {
// Face normals of either precision: Cross(a - c, b - a), normalised or not.
template <typename V> V FaceNormalU(const V& a, const V& b, const V& c) { return Cross(a - c, b - a); }
template <typename V> V FaceNormal(const V& a, const V& b, const V& c) { return CrossN(a - c, b - a); }

// The corner angles at a and b of the triangle (a, b, c); c's is pi less both.
template <typename V, typename R> void CornerAngles(const V& a, const V& b, const V& c, R& at_a, R& at_b) {
  at_a = AbsAngleBetween(c - a, b - a);
  at_b = AbsAngleBetween(a - b, c - b);
}

// Adds every face's normal, weighted by area or by corner angle, to the
// vertex (or the one it duplicates) at each of its corners, in floats (Vec)
// or doubles (VecD) at positions P converts to.
template <typename V> void AddFaceNormals(MeshBase& m, const Vec* pos, const DupMap& d, Bool area, V* n) {
  using R = decltype(V().x);
  auto p = [pos](Int i) { return V(pos[i]); };
  for (Int i = 0; i < m.tris(); i++) {
    const VecI& t = m.tri.ind(i);
    const Int   a = d(t.x), b = d(t.y), c = d(t.z);
    const V     p0 = p(t.x), p1 = p(t.y), p2 = p(t.z);
    if (area) {
      V u = FaceNormalU(p0, p1, p2);
      n[a] += u, n[b] += u, n[c] += u;
    } else {
      V u = FaceNormal(p0, p1, p2);
      R a0, a1;
      CornerAngles(p0, p1, p2, a0, a1);
      n[a] += u * a0, n[b] += u * a1, n[c] += u * (R(PI) - a0 - a1);
    }
  }
  for (Int i = 0; i < m.quads(); i++) {
    const VecI4& q = m.quad.ind(i);
    const Int    v0 = d(q.x), v1 = d(q.y), v2 = d(q.z), v3 = d(q.w);
    const V      p0 = p(q.x), p1 = p(q.y), p2 = p(q.z), p3 = p(q.w);
    if (area) { // the triangles (0, 1, 3) and (1, 2, 3)
      V u1 = FaceNormalU(p0, p1, p3), u2 = FaceNormalU(p1, p2, p3);
      n[v0] += u1, n[v1] += u1 + u2, n[v2] += u2, n[v3] += u1 + u2;
    } else {
      V u1 = FaceNormal(p0, p1, p3), u2 = FaceNormal(p1, p2, p3);
      R a0, a1, b1, b2;
      CornerAngles(p0, p1, p3, a0, a1);
      CornerAngles(p1, p2, p3, b1, b2);
      n[v0] += u1 * a0;
      n[v1] += u1 * a1 + u2 * b1;
      n[v2] += u2 * b2;
      n[v3] += u1 * (R(PI) - a0 - a1) + u2 * (R(PI) - b1 - b2);
    }
  }
}

// Positions whose differences, products or squared lengths could leave the
// float range: past this the normals are summed in doubles.
constexpr Flt FLOAT_SAFE = 1e15f;
} // namespace

MeshBase& MeshBase::setNormals(Bool area) {
  include(VTX_NRM);
  Vec* n = vtx.nrm();
  for (Int i = 0; i < vtxs(); i++) n[i].zero();
  const Vec* p = vtx.pos();
  const DupMap d(*this);
  if (p) {
    Bool large = false;
    for (Int i = 0; i < vtxs() && !large; i++)
      large = !(Abs(p[i].x) <= FLOAT_SAFE && Abs(p[i].y) <= FLOAT_SAFE && Abs(p[i].z) <= FLOAT_SAFE);
    if (!large) {
      AddFaceNormals(*this, p, d, area, n);
    } else {
      // Huge coordinates (up to the largest float) still give unit normals,
      // never infinities or NaN.
      std::vector<VecD> sum(size_t(vtxs()), VecD(0, 0, 0));
      AddFaceNormals(*this, p, d, area, sum.data());
      for (Int i = 0; i < vtxs(); i++) {
        sum[size_t(i)].normalize();
        n[i] = Vec(sum[size_t(i)]);
      }
    }
  }
  for (Int i = 0; i < vtxs(); i++) n[i].normalize();
  if (const Int* dup = vtx.dup())
    for (Int i = vtxs() - 1; i >= 0; i--) n[i] = n[dup[i]];
  return *this;
}

// --- tangents and binormals -----------------------------------------------------------------

namespace {
// Adds to out, for each face, the change of position per unit of tex0.x
// (binormal false) or of tex0.y (true); faces whose texture deltas are
// parallel add nothing. Then each vector is made perpendicular to its normal.
void SetTexAxis(MeshBase& m, Vec* out, Bool binormal) {
  const Vec*  p = m.vtx.pos();
  const Vec2* t = m.vtx.tex0();
  for (Int i = 0; i < m.vtxs(); i++) out[i].zero();
  auto axis = [&](Int i0, Int i1, Int i2, Vec& result) {
    Vec  e1 = p[i1] - p[i0], e2 = p[i2] - p[i0];
    Vec2 d1 = t[i1] - t[i0], d2 = t[i2] - t[i0];
    Flt  l1 = d1.normalize(), l2 = d2.normalize();
    Flt  c = d1.x * d2.y - d1.y * d2.x;
    if (Abs(c) <= EPS) return false;
    Flt a = binormal ? -d2.x / c : d2.y / c, b = binormal ? d1.x / c : -d1.y / c;
    if (l1) a /= l1;
    if (l2) b /= l2;
    result = e1 * a + e2 * b;
    return true;
  };
  Vec r;
  for (Int i = 0; i < m.tris(); i++) {
    const VecI& f = m.tri.ind(i);
    if (axis(f.x, f.y, f.z, r)) out[f.x] += r, out[f.y] += r, out[f.z] += r;
  }
  for (Int i = 0; i < m.quads(); i++) {
    const VecI4& f = m.quad.ind(i);
    if (axis(f.x, f.y, f.z, r)) out[f.x] += r, out[f.y] += r, out[f.z] += r, out[f.w] += r;
  }
  const Vec* n = m.vtx.nrm();
  for (Int i = 0; i < m.vtxs(); i++) {
    out[i] = PointOnPlane(out[i], n[i]);
    out[i].normalize();
  }
}
} // namespace

MeshBase& MeshBase::setTangents() {
  if (!vtx.pos() || !vtx.tex0()) return *this;
  if (!vtx.nrm()) setNormals(true);
  include(VTX_TAN);
  SetTexAxis(*this, vtx.tan(), false);
  return *this;
}

MeshBase& MeshBase::setBinormals() {
  if (!vtx.pos() || !vtx.tex0()) return *this;
  if (!vtx.nrm()) setNormals(true);
  include(VTX_BIN);
  SetTexAxis(*this, vtx.bin(), true);
  return *this;
}
} // namespace MV
