// toStencilShadow: every face with its own vertices carrying the face normal,
// and on every inner edge a zero-area quad joining the two faces' copies of
// the edge; the shadow drawing pushes the vertices of faces turned away from
// the light, which opens those quads into the volume's side walls.
#include "base/mems.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// The first new vertex of a face (triangles first, then quads).
Int CopyBase(const MeshBase& m, Int face) { return face >= 0 ? 3 * face : 3 * m.tris() + 4 * (face & 0x7FFFFFFF); }

// The two copies of the edge (a, b) in a face, against the face's winding:
// false when a and b are not the ends of one side of the face.
Bool EdgeCopies(const MeshBase& m, const DupMap& d, Int face, Int a, Int b, Int& first, Int& second) {
  const Int* c = face >= 0 ? &m.tri.ind(face).x : &m.quad.ind(face & 0x7FFFFFFF).x;
  const Int  n = face >= 0 ? 3 : 4;
  Int        ca = -1, cb = -1;
  for (Int i = 0; i < n; i++) {
    if (ca < 0 && d(c[i]) == d(a)) ca = i;
    if (cb < 0 && d(c[i]) == d(b)) cb = i;
  }
  if (ca < 0 || cb < 0) return false;
  const Int base = CopyBase(m, face);
  if (cb == (ca + 1) % n) first = base + cb, second = base + ca; // the face runs from a to b
  else if (ca == (cb + 1) % n) first = base + ca, second = base + cb;
  else return false;
  return true;
}
} // namespace

MeshBase& MeshBase::toStencilShadow() {
  quadToTri(2);
  weldVtx(0, EPS, true);
  setAdjacencies().setFaceNormals();

  Memc<Int> inner;
  for (Int e = edges() - 1; e >= 0; e--)
    if (edge.adjFace(e).x != -1 && edge.adjFace(e).y != -1) inner.New() = e;

  const UInt bones = flag() & (VTX_MATRIX | VTX_BLEND);
  MeshBase   out(3 * tris() + 4 * quads(), 0, tris(), quads() + inner.elms(), VTX_POS | VTX_NRM | bones);
  const Vec* pos = vtx.pos();
  auto       copy = [&](Int to, Int from, const Vec& nrm) {
    out.vtx.pos(to) = pos ? pos[from] : Vec(0, 0, 0);
    out.vtx.nrm(to) = nrm;
    if (out.vtx.matrix()) out.vtx.matrix(to) = vtx.matrix() ? vtx.matrix(from) : VecB4(0, 0, 0, 0);
    if (out.vtx.blend()) out.vtx.blend(to) = vtx.blend() ? vtx.blend(from) : 0;
  };
  for (Int t = 0; t < tris(); t++) {
    const Int b = 3 * t;
    for (Int k = 0; k < 3; k++) copy(b + k, tri.ind(t)[k], tri.nrm(t));
    out.tri.ind(t).set(b, b + 1, b + 2);
  }
  for (Int q = 0; q < quads(); q++) {
    const Int b = 3 * tris() + 4 * q;
    for (Int k = 0; k < 4; k++) copy(b + k, quad.ind(q)[k], quad.nrm(q));
    out.quad.ind(q).set(b, b + 1, b + 2, b + 3);
  }
  const DupMap d(*this);
  Int          walls = quads();
  for (Int i = 0; i < inner.elms(); i++) {
    const VecI2& e = edge.ind(inner[i]);
    const VecI2& f = edge.adjFace(inner[i]);
    VecI4        w;
    if (EdgeCopies(*this, d, f.x, e.x, e.y, w.x, w.y) && EdgeCopies(*this, d, f.y, e.x, e.y, w.z, w.w))
      out.quad.ind(walls++) = w;
  }
  out.quad.setElms(walls);
  if (!walls) out.exclude(QUAD_ALL);
  swap(out);
  return *this;
}
} // namespace MV
