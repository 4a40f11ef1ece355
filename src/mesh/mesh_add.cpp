// Appending single elements and whole meshes.
#include "mesh/mesh_arrays.h"

namespace MV {
namespace {
// Grows the group by one zeroed element, creating the arrays of `create`.
Int Append(MeshBase& m, Int group, UInt create) { return AddGroupElm(MeshGroupOf(m, group), create); }
} // namespace

MeshBase& MeshBase::addVtx(const Vec& pos) {
  Vec p = pos; // `pos` may point into the array that grows below
  exclude(VTX_DUP);
  vtx.pos(Append(*this, 0, VTX_POS)) = p;
  return *this;
}

MeshBase& MeshBase::addEdge(const VecI2& ind) {
  VecI2 v = ind; // `ind` may point into the array that grows below
  exclude(ADJ_ALL);
  Int i = Append(*this, 1, EDGE_IND);
  edge.ind(i) = v;
  if (edge.flag()) edge.flag(i) = 2;
  return *this;
}

MeshBase& MeshBase::addTri(const VecI& ind) {
  VecI v = ind; // `ind` may point into the array that grows below
  exclude(ADJ_ALL);
  Int i = Append(*this, 2, TRI_IND);
  tri.ind(i) = v;
  return *this;
}

MeshBase& MeshBase::addQuad(const VecI4& ind) {
  VecI4 v = ind; // `ind` may point into the array that grows below
  exclude(ADJ_ALL);
  Int i = Append(*this, 3, QUAD_IND);
  quad.ind(i) = v;
  return *this;
}

MeshBase& MeshBase::addEdge(const Vec2& pos, Int e) {
  // Outlines are flat edges: only positions, edge indices, flags and ids stay.
  exclude((VTX_ALL & ~VTX_POS) | EDGE_ADJ_FACE | EDGE_NRM | TRI_ADJ_FACE | TRI_ADJ_EDGE | QUAD_ADJ_FACE |
          QUAD_ADJ_EDGE);
  e = Mid(e, -1, edges() - 1);
  Int v = Append(*this, 0, VTX_POS), n = Append(*this, 1, EDGE_IND | EDGE_FLAG); // edges without flags get 0
  if (e < 0) {
    vtx.pos(v).set(pos, 0);
    edge.ind(n).set(v, v);
    edge.flag(n) = 2;
    return *this;
  }
  VecI2&     ind = edge.ind(e);
  const Byte f = edge.flag(e);
  const Int  a = ind.x, b = ind.y;
  vtx.pos(v).set(pos, (vtx.pos(a).z + vtx.pos(b).z) * 0.5f);
  if ((f & 3) == 1) { // walked from b to a: the sides' bits and ids swap
    ind.set(v, b);
    edge.ind(n).set(v, a);
    edge.flag(n) = Byte((f & ~3) | 2);
    if (edge.id()) edge.id(n).set(edge.id(e).y, edge.id(e).x);
  } else {
    ind.set(a, v);
    edge.ind(n).set(v, b);
    edge.flag(n) = f;
    if (edge.id()) edge.id(n) = edge.id(e);
  }
  return *this;
}

MeshBase& MeshBase::add(const MeshBase& src, UInt flag) {
  const MeshBase* both[2] = {this, &src};
  return JoinMeshes(*this, both, 2, flag, false);
}
} // namespace MV
