// setAdjacencies: the edges rebuilt from the faces, with the faces on their
// two sides, and every face's neighbour and edge across each side.
#include <cstring>

#include "base/index_group.h"
#include "base/memc.h"
#include "base/mems.h"
#include "math/matrix.h"
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
struct Candidate {
  Int face, side, far; // face code, its side from b to a, its corner after that side
};

struct AdjacencyBuilder {
  MeshBase&        m;
  const DupMap     d;
  const Vec*       pos;
  GroupIndex       around; // faces of each (representative) vertex
  Memc<Candidate>  found;
  Mems<VecI4>      edges; // (vertex 0, vertex 1, face 0, face 1)
  Int              count = 0;

  explicit AdjacencyBuilder(MeshBase& mesh) : m(mesh), d(mesh), pos(mesh.vtx.pos()) {
    m.linkVtxFaces(around);
    edges.setNum(_GrownCount(I64(m.tris()) * 3 + I64(m.quads()) * 4, 16));
  }

  // The corners of a face (through the duplicates); returns their number.
  Int corners(Int face, Int (&c)[4]) const {
    if (face >= 0) {
      const VecI& t = m.tri.ind(face);
      c[0] = d(t.x), c[1] = d(t.y), c[2] = d(t.z);
      return 3;
    }
    const VecI4& q = m.quad.ind(face & 0x7FFFFFFF);
    c[0] = d(q.x), c[1] = d(q.y), c[2] = d(q.z), c[3] = d(q.w);
    return 4;
  }
  Int* adjFace(Int face) const {
    return face >= 0 ? &m.tri.adjFace(face).x : &m.quad.adjFace(face & 0x7FFFFFFF).x;
  }
  Int* adjEdge(Int face) const {
    return face >= 0 ? &m.tri.adjEdge(face).x : &m.quad.adjEdge(face & 0x7FFFFFFF).x;
  }
  Flt angle(const Matrix& frame, Int a, Int v) const {
    return pos ? Angle(pos[v] - pos[a], frame.x, frame.y, true) : 0;
  }

  // The face across the side from a to b (whose own far corner is own_far):
  // among the faces around a with a side from b to a, the one reached first
  // turning around the side from the own face. -1 when there is none.
  Int across(Int a, Int b, Int own_far) {
    found.clear();
    const GroupIndex::Group& g = around.group[a];
    for (Int i = g.count - 1; i >= 0; i--) {
      Int c[4], f = g.list[i], n = corners(f, c);
      for (Int j = 0; j < n; j++)
        if (c[j] == b && c[j + 1 == n ? 0 : j + 1] == a) {
          found.New() = {f, j, c[(j + 2) % n]};
          break;
        }
    }
    if (found.elms() <= 1) return found.elms() - 1;
    Matrix frame;
    frame.setPosDir(pos ? pos[a] : Vec(0, 0, 0), pos ? !(pos[b] - pos[a]) : Vec(0, 0, 1));
    const Flt r = angle(frame, a, own_far);
    Int       best = 0;
    Flt       best_angle = 0;
    for (Int i = 0; i < found.elms(); i++) {
      Flt x = angle(frame, a, found[i].far);
      if (x < r) x += PI2;
      if (!i || x >= best_angle) best = i, best_angle = x;
    }
    return best;
  }

  void link(Int face, Int side, Int a, Int b, const Candidate& other) {
    adjFace(face)[side] = other.face;
    adjFace(other.face)[other.side] = face;
    edges[count].set(a, b, face, other.face);
    adjEdge(face)[side] = adjEdge(other.face)[other.side] = count++;
  }
  void open(Int face, Int n) {
    Int c[4];
    corners(face, c);
    Int* e = adjEdge(face);
    for (Int k = n - 1; k >= 0; k--)
      if (e[k] < 0) {
        edges[count].set(c[k], c[k + 1 == n ? 0 : k + 1], face, -1);
        e[k] = count++;
      }
  }
};
} // namespace

MeshBase& MeshBase::setAdjacencies() {
  include(TRI_ADJ_FACE | TRI_ADJ_EDGE | QUAD_ADJ_FACE | QUAD_ADJ_EDGE);
  if (tris()) {
    std::memset(tri.adjFace(), 0xFF, UIntPtr(tris()) * sizeof(VecI));
    std::memset(tri.adjEdge(), 0xFF, UIntPtr(tris()) * sizeof(VecI));
  }
  if (quads()) {
    std::memset(quad.adjFace(), 0xFF, UIntPtr(quads()) * sizeof(VecI4));
    std::memset(quad.adjEdge(), 0xFF, UIntPtr(quads()) * sizeof(VecI4));
  }
  AdjacencyBuilder b(*this);
  for (Int t = tris() - 1; t >= 0; t--) {
    Int c[4];
    b.corners(t, c);
    for (Int k = 2; k >= 0; k--) {
      Int x, a = c[k], v = c[k == 2 ? 0 : k + 1];
      if ((x = b.across(a, v, c[(k + 2) % 3])) < 0) continue;
      const Candidate& f = b.found[x];
      if (f.face < 0 || f.face > t) b.link(t, k, a, v, f);
    }
  }
  for (Int q = quads() - 1; q >= 0; q--) {
    const Int code = Int(UInt(q) | SIGN_BIT);
    Int       c[4];
    b.corners(code, c);
    for (Int k = 3; k >= 0; k--) {
      Int x, a = c[k], v = c[(k + 1) & 3];
      if ((x = b.across(a, v, c[(k + 2) & 3])) < 0) continue;
      const Candidate& f = b.found[x];
      if (f.face < 0 && (f.face & 0x7FFFFFFF) > q) b.link(code, k, a, v, f);
    }
  }
  for (Int t = 0; t < tris(); t++) b.open(t, 3);
  for (Int q = 0; q < quads(); q++) b.open(Int(UInt(q) | SIGN_BIT), 4);

  ResetGroup(MeshGroupOf(*this, 1), b.count);
  include(EDGE_IND | EDGE_ADJ_FACE);
  for (Int i = 0; i < b.count; i++) {
    const VecI4& e = b.edges[i];
    edge.ind(i).set(e.x, e.y);
    edge.adjFace(i).set(e.z, e.w);
  }
  return *this;
}
} // namespace MV
