// MeshBase: editable geometry in main memory - vertices, edges, triangles
// and quads, each group a count and parallel arrays. Which arrays exist is
// told by one flag set (the bits below; the values are stored in files).
//
// Arrays held so far: vertex positions, bone indices and blend weights, and
// the index arrays of edges, triangles and quads. Other bits name data that
// is not held yet and are ignored.
#pragma once
#include "math/vec.h"

namespace MV {
struct Box;

enum MESH_BASE_FLAG : UInt {
  VTX_POS       = 0x00000001, // Vec
  VTX_NRM       = 0x00000002,
  VTX_TAN       = 0x00000004,
  VTX_BIN       = 0x00000008,
  VTX_TEX0      = 0x00000010,
  VTX_TEX1      = 0x00000020,
  VTX_MATRIX    = 0x00000040, // VecB4: bone indices (0 the root, i + 1 bone i)
  VTX_BLEND     = 0x00000080, // Flt: the weight of the first bone index
  VTX_SIZE      = 0x00000100,
  VTX_DUP       = 0x00000200,
  EDGE_IND      = 0x00000400, // VecI2
  EDGE_ADJ_FACE = 0x00000800,
  EDGE_NRM      = 0x00001000,
  EDGE_FLAG     = 0x00002000,
  EDGE_ID       = 0x00004000,
  TRI_IND       = 0x00008000, // VecI
  TRI_ADJ_FACE  = 0x00010000,
  TRI_ADJ_EDGE  = 0x00020000,
  TRI_NRM       = 0x00040000,
  TRI_FLAG      = 0x00080000,
  TRI_ID        = 0x00100000,
  QUAD_IND      = 0x00200000, // VecI4
  QUAD_ADJ_FACE = 0x00400000,
  QUAD_ADJ_EDGE = 0x00800000,
  QUAD_NRM      = 0x01000000,
  QUAD_FLAG     = 0x02000000,
  QUAD_ID       = 0x04000000,
  VTX_MATERIAL  = 0x08000000,
  VTX_HLP       = 0x10000000,
  VTX_COLOR     = 0x20000000,
  VTX_FLAG      = 0x40000000,
  VTX_TEX2      = 0x80000000,

  VTX_ALL  = 0xF80003FF,
  EDGE_ALL = 0x00007C00,
  TRI_ALL  = 0x001F8000,
  QUAD_ALL = 0x07E00000,
};

struct MeshBase;

// A group's arrays hold `room` elements, of which the first elms() are in
// use; setElms lets a builder fill fewer than it made room for.
struct MeshVtxs {
  Int    elms() const { return _elms; }
  void   setElms(Int n) { _elms = n < 0 ? 0 : n > _room ? _room : n; }
  Vec*   pos() const { return _pos; }
  Vec&   pos(Int i) const { return _pos[i]; }
  VecB4* matrix() const { return _matrix; }
  VecB4& matrix(Int i) const { return _matrix[i]; }
  Flt*   blend() const { return _blend; }
  Flt&   blend(Int i) const { return _blend[i]; }

 private:
  friend struct MeshBase;
  Int    _elms = 0, _room = 0;
  Vec*   _pos = null;
  VecB4* _matrix = null;
  Flt*   _blend = null;
};

struct MeshEdges {
  Int    elms() const { return _elms; }
  void   setElms(Int n) { _elms = n < 0 ? 0 : n > _room ? _room : n; }
  VecI2* ind() const { return _ind; }
  VecI2& ind(Int i) const { return _ind[i]; }

 private:
  friend struct MeshBase;
  Int    _elms = 0, _room = 0;
  VecI2* _ind = null;
};

struct MeshTris {
  Int  elms() const { return _elms; }
  void setElms(Int n) { _elms = n < 0 ? 0 : n > _room ? _room : n; }
  VecI* ind() const { return _ind; }
  VecI& ind(Int i) const { return _ind[i]; }

 private:
  friend struct MeshBase;
  Int   _elms = 0, _room = 0;
  VecI* _ind = null;
};

struct MeshQuads {
  Int    elms() const { return _elms; }
  void   setElms(Int n) { _elms = n < 0 ? 0 : n > _room ? _room : n; }
  VecI4* ind() const { return _ind; }
  VecI4& ind(Int i) const { return _ind[i]; }

 private:
  friend struct MeshBase;
  Int    _elms = 0, _room = 0;
  VecI4* _ind = null;
};

inline Int Elms(const MeshVtxs& g) { return g.elms(); }
inline Int Elms(const MeshEdges& g) { return g.elms(); }
inline Int Elms(const MeshTris& g) { return g.elms(); }
inline Int Elms(const MeshQuads& g) { return g.elms(); }

struct MeshBase {
  MeshVtxs  vtx;
  MeshEdges edge;
  MeshTris  tri;
  MeshQuads quad;

  MeshBase() = default;
  MeshBase(Int vtxs, Int edges, Int tris, Int quads, UInt flag) { create(vtxs, edges, tris, quads, flag); }
  MeshBase(const MeshBase&) = delete;
  MeshBase& operator=(const MeshBase&) = delete;
  ~MeshBase() { del(); }

  Int  vtxs() const { return vtx.elms(); }
  Int  edges() const { return edge.elms(); }
  Int  tris() const { return tri.elms(); }
  Int  quads() const { return quad.elms(); }
  Int  faces() const { return tris() + quads(); }
  Int  trisTotal() const { return tris() + 2 * quads(); }
  Bool is() const { return vtxs() || edges() || tris() || quads(); }
  // The arrays present (a group of 0 elements has none).
  UInt flag() const;
  // The bounds of the vertex positions; false (box unchanged) without vertices.
  Bool getBox(Box& box) const;

  // Replaces the contents: the four counts, positions and the index arrays
  // always, plus the vertex data named by flag. The contents are not cleared.
  MeshBase& create(Int vtxs, Int edges, Int tris, Int quads, UInt flag = 0);
  MeshBase& del(); // every array released, counts 0

  // Merges vertices whose positions are equal within pos_eps on each axis
  // and whose values named by flag agree (bone indices exactly, blend
  // weights within EPS); each group keeps its first vertex. Faces and edges
  // are renumbered; those whose corners merged are dropped, a quad with
  // three distinct corners left becomes a triangle. A negative pos_eps does
  // nothing. With remove_degenerate_faces, removeDegenerateFaces follows.
  MeshBase& weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
  // Drops triangles and quads without area (a corner within EPS of the line
  // through its neighbours); a flat quad leaves its first valid triangle of
  // (0,1,3), (1,2,3), (0,1,2), (2,3,0), if any. Vertices and edges stay.
  MeshBase& removeDegenerateFaces();

  void swap(MeshBase& other);

 private:
  void include(UInt flag);
};
} // namespace MV
