// MeshBase: editable geometry in main memory - vertices, edges, triangles
// and quads, each group a count and parallel arrays. Which arrays exist is
// told by one flag set (the bits below; the values are stored in files).
//
// Sections: element flags - the four groups - MeshBase (allocation, copies
// and joins, derived data, links, edits, removal, welding, transforms,
// texture mapping). The operations live in the mesh_*.cpp files named after
// their section.
//
// Face codes: triangle i is i, quad i is i | SIGN_BIT (a negative Int), -1 no
// face. Side k of a face runs from corner k to corner k + 1 (cyclic).
#pragma once
#include "base/memc.h"
#include "math/color.h"
#include "math/vec.h"

namespace Platform::D3D9 {
struct ID3DXMesh;
}
namespace Platform::PhysX {
class NxConvexMesh;
class NxTriangleMesh;
} // namespace Platform::PhysX

namespace MV {
struct Ball;
struct Box;
struct CSkeleton;
struct Capsule;
struct Cone;
struct File;
struct GroupIndex;
struct Matrix3;
struct Material;
struct Matrix;
struct Mesh;
struct MeshLod;
struct MeshPart;
struct MeshRender;
struct OBox;
struct PhysPart;
struct Plane;
struct Poly;
struct Rect;
struct Shape;
struct Str;
struct Torus;
struct Tube;
template <typename T> struct Meml;

enum MESH_BASE_FLAG : UInt {
  VTX_POS       = 0x00000001, // Vec
  VTX_NRM       = 0x00000002, // Vec, unit
  VTX_TAN       = 0x00000004, // Vec, unit
  VTX_BIN       = 0x00000008, // Vec, unit
  VTX_TEX0      = 0x00000010, // Vec2
  VTX_TEX1      = 0x00000020, // Vec2
  VTX_MATRIX    = 0x00000040, // VecB4: bone indices (0 the root, i + 1 bone i)
  VTX_BLEND     = 0x00000080, // Flt: the weight of matrix.x
  VTX_SIZE      = 0x00000100, // Flt
  VTX_DUP       = 0x00000200, // Int: the representative of the vertex's duplicates
  EDGE_IND      = 0x00000400, // VecI2
  EDGE_ADJ_FACE = 0x00000800, // VecI2: face codes on the two sides
  EDGE_NRM      = 0x00001000, // Vec
  EDGE_FLAG     = 0x00002000, // Byte
  EDGE_ID       = 0x00004000, // VecI2
  TRI_IND       = 0x00008000, // VecI
  TRI_ADJ_FACE  = 0x00010000, // VecI: face code across each side
  TRI_ADJ_EDGE  = 0x00020000, // VecI: edge on each side
  TRI_NRM       = 0x00040000, // Vec
  TRI_FLAG      = 0x00080000, // Byte
  TRI_ID        = 0x00100000, // VecI2
  QUAD_IND      = 0x00200000, // VecI4
  QUAD_ADJ_FACE = 0x00400000, // VecI4
  QUAD_ADJ_EDGE = 0x00800000, // VecI4
  QUAD_NRM      = 0x01000000, // Vec
  QUAD_FLAG     = 0x02000000, // Byte
  QUAD_ID       = 0x04000000, // VecI2
  VTX_MATERIAL  = 0x08000000, // VecB4: weights of the part's four material slots
  VTX_HLP       = 0x10000000, // Vec: second position, transformed like pos
  VTX_COLOR     = 0x20000000, // Color
  VTX_FLAG      = 0x40000000, // Byte
  VTX_TEX2      = 0x80000000, // Vec2

  VTX_ALL  = 0xF80003FF,
  EDGE_ALL = 0x00007C00,
  TRI_ALL  = 0x001F8000,
  QUAD_ALL = 0x07E00000,

  // Derived connectivity, dropped by operations that renumber elements.
  ADJ_ALL       = 0x00C30800, // EDGE_ADJ_FACE, TRI_/QUAD_ADJ_FACE, TRI_/QUAD_ADJ_EDGE
  DUP_ADJ_ALL   = 0x00C30A00, // those and VTX_DUP
  // What every create asks for: positions and the index arrays.
  MESH_BASE_IND = 0x00208401,
};

constexpr UInt SIGN_BIT = 0x80000000u; // marks a quad in a face code

struct MeshBase;
struct MeshGroupView;
MeshGroupView MeshGroupOf(MeshBase& mesh, Int group);

// --- groups -----------------------------------------------------------------------------------

// A group: its count and one owning pointer per array, in table order. The
// arrays hold `room` elements, of which the first elms() are in use;
// setElms lets a builder use fewer than it made room for.
template <Int N> struct _MeshGroup {
  static constexpr Int ARRAYS = N;
  Int  elms() const { return _elms; }
  void setElms(Int n) { _elms = n < 0 ? 0 : n > _room ? _room : n; }

 protected:
  friend struct MeshBase;
  friend MeshGroupView MeshGroupOf(MeshBase& mesh, Int group);
  Int _elms = 0, _room = 0;
  Ptr _array[N] = {};
  template <typename T> T* get(Int i) const { return static_cast<T*>(_array[i]); }
};

#define MV_MESH_ARRAY(T, name, slot) \
  T* name() const { return get<T>(slot); } \
  T& name(Int i) const { return get<T>(slot)[i]; }

struct MeshVtxs : _MeshGroup<15> {
  MV_MESH_ARRAY(Vec, pos, 0)
  MV_MESH_ARRAY(Vec, nrm, 1)
  MV_MESH_ARRAY(Vec, tan, 2)
  MV_MESH_ARRAY(Vec, bin, 3)
  MV_MESH_ARRAY(Vec, hlp, 4)
  MV_MESH_ARRAY(Vec2, tex0, 5)
  MV_MESH_ARRAY(Vec2, tex1, 6)
  MV_MESH_ARRAY(Vec2, tex2, 7)
  MV_MESH_ARRAY(Color, color, 8)
  MV_MESH_ARRAY(VecB4, material, 9)
  MV_MESH_ARRAY(VecB4, matrix, 10)
  MV_MESH_ARRAY(Flt, blend, 11)
  MV_MESH_ARRAY(Flt, size, 12)
  MV_MESH_ARRAY(Byte, flag, 13)
  MV_MESH_ARRAY(Int, dup, 14)
};
struct MeshEdges : _MeshGroup<5> {
  MV_MESH_ARRAY(VecI2, ind, 0)
  MV_MESH_ARRAY(VecI2, adjFace, 1)
  MV_MESH_ARRAY(Vec, nrm, 2)
  MV_MESH_ARRAY(Byte, flag, 3)
  MV_MESH_ARRAY(VecI2, id, 4)
};
struct MeshTris : _MeshGroup<6> {
  MV_MESH_ARRAY(VecI, ind, 0)
  MV_MESH_ARRAY(VecI, adjFace, 1)
  MV_MESH_ARRAY(VecI, adjEdge, 2)
  MV_MESH_ARRAY(Vec, nrm, 3)
  MV_MESH_ARRAY(Byte, flag, 4)
  MV_MESH_ARRAY(VecI2, id, 5)
};
struct MeshQuads : _MeshGroup<6> {
  MV_MESH_ARRAY(VecI4, ind, 0)
  MV_MESH_ARRAY(VecI4, adjFace, 1)
  MV_MESH_ARRAY(VecI4, adjEdge, 2)
  MV_MESH_ARRAY(Vec, nrm, 3)
  MV_MESH_ARRAY(Byte, flag, 4)
  MV_MESH_ARRAY(VecI2, id, 5)
};
#undef MV_MESH_ARRAY

inline Int Elms(const MeshVtxs& g) { return g.elms(); }
inline Int Elms(const MeshEdges& g) { return g.elms(); }
inline Int Elms(const MeshTris& g) { return g.elms(); }
inline Int Elms(const MeshQuads& g) { return g.elms(); }

// --- MeshBase ---------------------------------------------------------------------------------

struct MeshBase {
  MeshVtxs  vtx;
  MeshEdges edge;
  MeshTris  tri;
  MeshQuads quad;

  MeshBase() = default;
  MeshBase(Int vtxs, Int edges, Int tris, Int quads, UInt flag) { create(vtxs, edges, tris, quads, flag); }
  MeshBase(const MeshBase& src, UInt flag) { create(src, flag); }
  MeshBase(const MeshBase& src) { create(src, ~0u); } // copies are always deep
  MeshBase& operator=(const MeshBase& src) { return create(src, ~0u); }
  ~MeshBase() { del(); }

  // --- queries ---
  Int  vtxs() const { return vtx.elms(); }
  Int  edges() const { return edge.elms(); }
  Int  tris() const { return tri.elms(); }
  Int  quads() const { return quad.elms(); }
  Int  faces() const { return tris() + quads(); }
  Int  trisTotal() const { return tris() + 2 * quads(); }
  Bool is() const { return vtxs() || edges() || tris() || quads(); }
  // The arrays present (never stored; a group of 0 elements has none).
  UInt flag() const;

  // --- allocation ---
  // Each requested absent array, with its group's count (none for 0).
  MeshBase& include(UInt flag);
  // Frees the named arrays; a group left without arrays gets the count 0.
  MeshBase& exclude(UInt flag);
  MeshBase& keepOnly(UInt flag) { return exclude(~flag); }
  MeshBase& del() { return exclude(~0u); }
  // del, the counts (negative ones count as 0), then include(flag |
  // MESH_BASE_IND). The contents are not cleared.
  MeshBase& create(Int vtxs, Int edges, Int tris, Int quads, UInt flag = 0);

  // --- copies and joins ---
  // A copy of src restricted to flag (src itself: keepOnly). Forced arrays
  // the source lacks are zero-filled.
  MeshBase& create(const MeshBase& src, UInt flag);
  // The num sources one after another: their arrays ORed, restricted to flag,
  // never the duplicate and adjacency arrays; arrays a source lacks are
  // zero-filled for its elements, indices offset by the vertices before it;
  // setIds gives the elements of source k the ids (k, k). This record may be
  // one of the sources.
  MeshBase& create(const MeshBase* src, Int num, UInt flag, Bool setIds);
  // The selected edges, triangles and quads (null selects nothing of a group)
  // with the vertices they use, renumbered in order, into dest (which may be
  // this record).
  void copySelected(MeshBase& dest, const Bool* edge_is, const Bool* tri_is, const Bool* quad_is, UInt flag) const;
  void swap(MeshBase& other);

  // --- derived data (mesh_normals.cpp, mesh_dup.cpp, mesh_adjacency.cpp) ---
  Int  maxId() const;       // the largest id component; -1 without ids
  Bool hasId(Int id) const; // any edge, triangle or quad id component equal to it
  // The bounds of the positions; false (box unchanged) without vertices.
  Bool getBox(Box& box) const;
  Bool getRect(Rect& rect) const;
  // Unit normals of the faces (a quad by its corners 0, 1, 3); drops EDGE_NRM.
  MeshBase& setFaceNormals();
  // Vertex normals from the faces around, weighted by area or by corner
  // angle; duplicates (VTX_DUP) gather on and share their representative's.
  MeshBase& setNormals(Bool area = false);
  // Tangents (binormals): the change of position per unit of tex0.x (.y),
  // made perpendicular to the normal. Nothing without pos and tex0.
  MeshBase& setTangents();
  MeshBase& setBinormals();
  // VTX_DUP by position within pos_eps and the values named by flag; every
  // duplicate names an earlier-visited vertex that names itself.
  MeshBase& setVtxDup(UInt flag = 0, Flt pos_eps = EPS);
  MeshBase& setVtxDup2D(UInt flag = 0, Flt pos_eps = EPS); // x and y only
  // Rebuilds the edges (ind and adjFace only) and the face adjacency.
  MeshBase& setAdjacencies();

  // --- vertex links (mesh_links.cpp): one group per vertex ---
  void linkVtxVtxs(GroupIndex& out) const;       // other corners of the faces around, each once
  void linkVtxFaces(GroupIndex& out) const;      // face codes, triangles before quads
  void linkVtxVtxsByEdge(GroupIndex& out, Bool sort) const; // other ends of the edges
  void linkVtxEdges(GroupIndex& out, Bool sort) const;      // edge indices

  // --- adding (mesh_add.cpp) ---
  MeshBase& addVtx(const Vec& pos);
  MeshBase& addEdge(const VecI2& ind);
  // Splits outline edge `edge` at (pos.x, pos.y), or starts an outline with
  // a one-vertex edge when edge is -1.
  MeshBase& addEdge(const Vec2& pos, Int edge);
  MeshBase& addTri(const VecI& ind);
  MeshBase& addQuad(const VecI4& ind);
  MeshBase& add(const MeshBase& src, UInt flag);
  MeshBase& operator+=(const MeshBase& src) { return add(src, ~0u); }

  // --- removing (mesh_remove.cpp): keep-arrays hold true for what stays ---
  MeshBase& removeVtx(const Bool* keep); // always rebuilds, dropping dup and adjacency
  MeshBase& removeEdge(const Bool* keep);
  MeshBase& removeTri(const Bool* keep);
  MeshBase& removeQuad(const Bool* keep);
  MeshBase& removeVtx(const Memc<Int>& list);
  MeshBase& removeEdge(const Memc<Int>& list);
  MeshBase& removeFace(const Memc<Int>& list); // face codes
  MeshBase& removeVtx(Int i);
  MeshBase& removeEdge(Int i);
  MeshBase& removeTri(Int i);
  MeshBase& removeQuad(Int i);
  MeshBase& removeFace(Int face);
  MeshBase& removeUnusedVtxs(Bool keepEdges = true);
  MeshBase& removeInnerEdges();
  // Drops triangles and quads without area; a flat quad leaves the first
  // valid triangle of (0,1,3), (1,2,3), (0,1,2), (2,3,0).
  MeshBase& removeDegenerateFaces();
  // Merges coplanar neighbours across a vertex on a straight line
  // (mesh_weld_coplanar.cpp).
  MeshBase& weldCoplanarFaces(Flt faceCos, Flt vtxNrmCos, Bool safe);
  // Splits quads along b-d: all of them when cos > 1, else those whose
  // halves' normals have a dot below cos (mesh_quad_to_tri.cpp). Triangles
  // made from quads without ids get (-1, -1) and kept triangles without ids
  // (0, 0), so the two stay told apart.
  MeshBase& quadToTri(Flt cos);

  // --- welding (mesh_weld.cpp); a negative or NaN tolerance does nothing ---
  // Merges duplicate vertices (by position and the values of flag) and
  // renumbers; faces whose corners merged shrink or go. As in quadToTri,
  // triangles made from quads without ids get (-1, -1), kept triangles
  // without ids (0, 0).
  MeshBase& weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
  // Keeps the vertices; those at one position get equal values of flag.
  MeshBase& weldVtxValues(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);

  // --- transforms (mesh_transform.cpp) ---
  MeshBase& move(const Vec& v);                   // pos and hlp only
  MeshBase& scale(const Vec& s);                  // pos and hlp only
  MeshBase& scaleMove(const Vec& s, const Vec& v); // pos and hlp only
  MeshBase& setSize(const Box& box);
  // Directions are transformed by the matrix and normalised; no
  // inverse-transpose is applied to them, as stored meshes expect.
  MeshBase& transform(const Matrix3& m);
  MeshBase& transform(const Matrix& m);
  MeshBase& operator*=(const Matrix3& m) { return transform(m); }
  MeshBase& operator*=(const Matrix& m) { return transform(m); }
  MeshBase& mirrorX();
  MeshBase& mirrorY();
  MeshBase& mirrorZ();
  MeshBase& fromZUpRightHanded();
  MeshBase& reverse();
  MeshBase& reverse(Int face);
  MeshBase& reverse(const Memc<Int>& faces);
  // Two-bone skinning; a bone index not below num uses matrices[0].
  MeshBase& animate(const Matrix* matrices, Int num);
  // By the root and bone matrices of an animated skeleton. Defined in the
  // animation library (animation/mesh_skin.cpp).
  MeshBase& animate(const CSkeleton& skel);

  // --- files (mesh_base_file.cpp): the "MSHB" body ---
  // False when a byte could not be written.
  Bool saveData(File& f) const;
  // False, with the record deleted, for an unknown version or damaged data.
  Bool loadData(File& f);
  Bool save(File& f) const;          // "MSHB" and the body
  Bool save(const Str& name) const;  // false when the file cannot be written
  Bool load(File& f, CChar* path = nullptr); // "MSHB", or level 0 of a "MESH" file
  Bool load(const Str& name);
  MeshBase& operator=(const Str& name); // load, ending the program with the name on failure

  // Bone bytes through an old-to-new bone table: 0 (no bone) stays, v holds
  // bone v - 1 and becomes remap[v - 1] + 1, or 0 when outside the table or
  // 255 there (mesh_bone_remap.cpp).
  MeshBase& boneRemap(const Memc<Byte>& remap);

  // --- read-back from other forms (mesh_read_back.cpp) ---
  // The vertices and triangles of render buffers, restricted to flag.
  MeshBase& create(const MeshRender& render, UInt flag);
  explicit MeshBase(const MeshRender& render, UInt flag = ~0u) { create(render, flag); }
  // A part's editable data, else its render buffers, else nothing.
  MeshBase& create(const MeshPart& part, UInt flag);
  // All parts of a level joined; setIds gives part k's elements the ids (k, k).
  MeshBase& create(const MeshLod& lod, UInt flag, Bool setIds);
  // The positions and faces of the parts that make physical bodies, welded.
  MeshBase& createPhys(const MeshLod& lod);
  explicit MeshBase(const MeshLod& lod, UInt flag = ~0u, Bool setIds = false) { create(lod, flag, setIds); }
  // A D3DX mesh by its declaration; false when a buffer cannot be read.
  Bool create(Platform::D3D9::ID3DXMesh* mesh);

  // --- simplification and edge outlines (mesh_simplify.cpp, mesh_edge_to_*.cpp) ---
  // Removes interior vertices one at a time, each merged into its nearest
  // neighbour and its hole filled again; open borders and split-vertex seams
  // stay. normalCos (off at -1 or below), posDistance and normalDistance
  // (off at 0 or below) limit what may go. The work runs on this mesh's own
  // arrays: with another dest this mesh is still changed by the preparation
  // (normals made when missing, quads split, face normals, VTX_DUP dropped,
  // adjacency rebuilt) and the result replaces dest's contents. A vertex
  // touching a quad that could not be split stays. Returns dest (null: this).
  MeshBase& simplify(Flt normalCos, Flt posDistance, Flt normalDistance, MeshBase* dest = nullptr);
  // The closed polygons walked along the EDGE_FLAG sides (2: x to y, 1: y to
  // x), ids from EDGE_ID; polygons of 2 or fewer vertices are dropped.
  void edgeToPoly(Meml<Poly>& polys) const;
  // Every polygon raised into a wall of quads by the vertex sizes (1 without),
  // u along the wall (scaled to whole repeats with tile); bit 4 leaves a gap.
  MeshBase& edgeToDepth(Bool tile = true);
  // The polygons filled by ear clipping, holes bridged in; the triangles
  // replace the faces (TRI_ID (polygon id, -1) with ids).
  MeshBase& edgeToTri(Bool ids = false);
  // Every edge widened by its vertex sizes into a band with mitred joints:
  // faces, or with outline the band's outline as flagged edges.
  MeshBase& edgeToStrip(Bool outline = false, Bool tex = false);

  // --- shapes (mesh_shape_*.cpp, mesh_convex.cpp) ---
  // Each replaces the contents with a shape's surface: vertices, triangles
  // and quads, every face wound outwards (GetNormal points out of the solid;
  // the plane faces -z). flags asks for vertex arrays besides positions; each
  // generator keeps only those it makes. A resolution below its minimum is
  // raised to it; where there is a default, a negative one takes it. Side
  // rings around an axis repeat their first vertex at the end (the texture
  // seam); angles run from +x towards +z.
  MeshBase& createPlane(Int x, Int y, UInt flags = 0);       // x·y grid on (0,0)..(1,1), minimum 2 each
  MeshBase& create(const Box& box);                          // 8 corners (bit 0 x, 1 y, 2 z at max), 6 quads
  MeshBase& create(const Box& box, UInt flags, Int res);     // six res·res grids, unwelded; minimum 2
  MeshBase& create(const OBox& obox, UInt flags, Int res);   // the same, placed by the matrix
  MeshBase& create(const Ball& ball, UInt flags = 0, Int res = -1);              // cube sphere (8, 2)
  MeshBase& create2(const Ball& ball, UInt flags = 0, Int segments = -1, Int rings = -1); // latitude-longitude (12, 3) (12, 3)
  MeshBase& createFiveSides(const Ball& ball, UInt flags = 0, Int res = -1);     // upper half of the cube sphere (8, 2)
  MeshBase& create(const Capsule& capsule, UInt flags = 0, Int segments = -1, Int rings = -1); // (12, 3), per half (5, 2)
  MeshBase& create(const Tube& tube, UInt flags = 0, Int segments = -1);         // (12, 3)
  MeshBase& create(const Cone& cone, UInt flags = 0, Int segments = -1);         // (12, 3); both radii ~0: empty
  MeshBase& create(const Torus& torus, UInt flags = 0, Int rings = -1, Int segments = -1); // (12, 3) (12, 3)
  // By the shape's kind (box, oriented box, ball, capsule, tube, torus, cone);
  // any other kind empties the mesh.
  MeshBase& create(const Shape& shape, UInt flags = 0, Int a = -1, Int b = -1);
  // The convex hull of the points: one vertex per hull vertex (input points,
  // positions only), one triangle per hull face. Empty for 3 or fewer points
  // or a cloud without volume; points with a NaN or infinite coordinate are
  // skipped. max_vtxs > 0 stops adding once the hull has that many vertices
  // (never fewer than its extreme points along the eight diagonals).
  MeshBase& createConvex(const Vec* points, Int points_count, Int max_vtxs = 0);
  // From a physical part (defined in the physics library,
  // physics/phys_part_mesh.cpp).
  MeshBase& create(const PhysPart& part);
  // Positions and triangles of a runtime mesh, through its description
  // (mesh_from_runtime.cpp); false, record deleted, when the mesh gives none.
  Bool create(const Platform::PhysX::NxConvexMesh& mesh);
  Bool create(const Platform::PhysX::NxTriangleMesh& mesh);

  // --- texture mapping (mesh_tex_map.cpp); set 0, 1 or 2, others do nothing ---
  MeshBase& texMap(Flt scale, Byte set = 0);
  MeshBase& texMap(const Matrix& m, Byte set = 0);
  MeshBase& texMap(const Plane& plane, Byte set = 0);
  MeshBase& texMap(const Ball& ball, Byte set = 0);
  MeshBase& texMap(const Tube& tube, Byte set = 0);
  MeshBase& texMove(const Vec2& move, Byte set = 0);
  MeshBase& texScale(const Vec2& scale, Byte set = 0);
  MeshBase& texRotate(Flt angle, Byte set = 0);

  // --- selections, face kinds, stencil meshes and subdivision ---
  // Selections (mesh_select.cpp). split moves the selection into dest: the
  // copy of copySelected, then every unselected element stays here (a null
  // selection removes its whole group from this record) and the vertices
  // left unused go. dest being this record keeps only the selection.
  MeshBase& split(MeshBase& dest, const Bool* edge_is, const Bool* tri_is, const Bool* quad_is, UInt flag = ~0u);
  // The faces with a vertex whose matrix.x is bone + 1 moved into dest (the
  // edges of this record all go, none reach dest); dest deleted, nothing else,
  // without VTX_MATRIX.
  MeshBase& splitBone(MeshBase& dest, Int bone, UInt flag = ~0u);
  // The edges and faces with id.x or id.y equal to id copied into dest; a
  // copied edge's flag gets bit value 2 (id.x) and 1 (id.y) in its two low bits.
  MeshBase& copyId(MeshBase& dest, Int id, UInt flag = ~0u);
  // One part per id (maxId() + 1 parts), part n holding the copy of id n.
  // The mesh form deletes the mesh first, fills its level 0 and sets its box.
  MeshBase& splitById(MeshLod& lod, UInt flag = ~0u);
  MeshBase& splitById(Mesh& mesh, UInt flag = ~0u);
  // Pairs neighbouring triangles whose normals' dot is at least cos and whose
  // outline is strictly convex into quads, longest shared side first; after
  // any pairing the faces keep only their corners (mesh_tri_to_quad.cpp).
  MeshBase& triToQuad(Flt cos);
  // Every face with its own flat-shaded vertices plus a zero-area quad on
  // every inner edge, for stencil shadow volumes (mesh_stencil_shadow.cpp).
  // An inner edge whose ends are not both corners of each of its faces (a
  // non-manifold or inconsistent mesh) gets no quad.
  MeshBase& toStencilShadow();
  // Drawn at once through the batcher (mesh_base_draw.cpp), for editors:
  // the faces with MaterialLock, else material, else the default material,
  // by the technique the chooser gives for the current pass; or the normal,
  // tangent and binormal lines of the vertices, then the face colour's edge,
  // triangle and quad normals, `length` long (a colour with alpha 0 skips its lines).
  void drawAuto(Material* material);
  void drawNormals(Flt length, const Color& face, const Color& vertex, const Color& tangent, const Color& binormal);
  // One smoothing step of triangles and quads into quads (mesh_subdivide.cpp):
  // face points, edge points moved towards the mean of their two face points,
  // and vertices with as many edges as faces moved by ((n - 2) P + (sum of
  // the edge points of two-sided edges + sum of face points) / n) / n. This
  // rule is deliberately the one the engine's meshes were made with: it uses
  // the edge points, not the neighbouring vertices. A vertex whose edge count
  // differs from its face count (a border, a non-manifold vertex) keeps its
  // position. With VTX_DUP the seams smooth as one surface.
  MeshBase& subdivide();
};

// The count and arrays of one group, seen type-erased: the operations that
// treat every array alike (allocation, copies, removal) go through it.
struct MeshGroupView {
  Int*        elms;
  Int*        room;
  Ptr*        array;
  const UInt* bits;  // flag bit of each array
  const Int*  sizes; // element size of each array
  Int         arrays;
  UInt        mask; // VTX_ALL, EDGE_ALL, TRI_ALL or QUAD_ALL
};
// Group 0 vtx, 1 edge, 2 tri, 3 quad.
MeshGroupView MeshGroupOf(MeshBase& mesh, Int group);
} // namespace MV
