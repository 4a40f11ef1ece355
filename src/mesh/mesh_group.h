// MeshGroup: separately placed whole meshes kept, welded and saved together,
// with one box around them. Most operations forward to every mesh; the group
// adds its box upkeep and the welding of vertex values across meshes.
#pragma once
#include "mesh/mesh.h"

namespace MV {
struct File;
struct Str;
struct MeshGroup {
  Box        box{Vec(0, 0, 0), Vec(0, 0, 0)};
  Mems<Mesh> meshes;

  MeshGroup() = default;
  MeshGroup(const MeshGroup&) = delete;
  MeshGroup& operator=(const MeshGroup&) = delete;
  ~MeshGroup() { del(); }

  MeshGroup& del();
  MeshGroup& create(MeshGroup& src, UInt flag = ~0u);
  // The union of the stored boxes of the meshes with vertices (recomputed
  // first when setMeshBoxes); false and a zero box when none counts.
  Bool setBox(Bool setMeshBoxes = true);
  MeshGroup& join(Int a, Int b);
  MeshGroup& remove(Int i, Bool setBox = true);
  MeshGroup& move(const Vec& v);
  MeshGroup& scale(const Vec& s);
  MeshGroup& scaleMove(const Vec& s, const Vec& m);
  // Values of vertices sharing a position made equal across every mesh's
  // level 0; the box must cover the meshes (it bounds the search).
  MeshGroup& weldVtxValues(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);

  // Over level 0 of each mesh.
  UInt flag() const;
  Int  vtxs() const;
  Int  edges() const;
  Int  tris() const;
  Int  quads() const;
  Int  faces() const;
  Int  trisTotal() const;

  // Forwarders: every mesh, last to first.
  MeshGroup& exclude(UInt flag);
  MeshGroup& keepOnly(UInt flag);
  MeshGroup& delBase();
  MeshGroup& delRender();
  MeshGroup& texMove(const Vec2& move, Byte set = 0);
  MeshGroup& texScale(const Vec2& scale, Byte set = 0);
  MeshGroup& texRotate(Flt angle, Byte set = 0);
  MeshGroup& setNormals(Bool area = false);
  MeshGroup& setVtxDup(UInt flag = 0, Flt pos_eps = EPS);
  MeshGroup& setShader();
  MeshGroup& setRender(); // optimised
  MeshGroup& setMaterial(const MaterialPtr& material);
  MeshGroup& weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces);
  MeshGroup& freeOpenGLESData() { return *this; }
  MeshGroup& quadToTri(Flt cos);
  MeshGroup& removeDegenerateFaces();
  // Every mesh, last to first (mesh_lod_faces.cpp); the stencil form never joins parts.
  MeshGroup& triToQuad(Flt cos);
  MeshGroup& toStencilShadow();
  MeshGroup& simplify(Flt normalCos, Flt posDistance, Flt normalDistance);
  MeshGroup& joinAll(Bool sameMaterials, Bool sameName);
  MeshGroup& sortMultiMaterials();

  // Queued for the frame (mesh_group_draw.cpp): nothing for an empty group;
  // with more than one mesh the group's box must be in the view frustum
  // under m first; then every mesh whose box is in it (Mesh::draw and
  // Mesh::drawShadow with the same arguments).
  void draw(const Matrix& m, const Vec& vel, const Vec& ang_vel, Bool early_z = false);
  void drawShadow(const Matrix& m);

  // Stencil shadow volumes (mesh_draw_stencil.cpp): the group's box under the
  // current object matrix (or m, then set) tested, then every mesh's
  // drawStencilShadow(), last to first.
  void drawStencilShadow();
  void drawStencilShadow(const Matrix& m);

  // --- files (mesh_file.cpp): "MSHG" ---
  Bool saveData(File& f, CChar* path = nullptr) const;
  Bool loadData(File& f, CChar* path = nullptr);
  Bool save(File& f, CChar* path = nullptr) const;
  Bool save(const Str& name) const;
  // "MSHG", or one mesh of a "MESH" file; false, the group deleted, else.
  Bool load(File& f, CChar* path = nullptr);
  Bool load(const Str& name);
  // Appends the read meshes; the group is unchanged when the read fails.
  Bool loadAdd(File& f, CChar* path = nullptr);
  MeshGroup& operator=(const Str& name);
};
inline Int Elms(const MeshGroup& group) { return group.meshes.elms(); }
} // namespace MV
