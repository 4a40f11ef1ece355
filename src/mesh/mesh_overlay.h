// MeshOverlay: a decal that follows a mesh's surface. The triangles of the
// mesh inside a box-shaped volume are cut out, clipped to the volume and
// kept in render buffers of their own (one per level the source mesh gives
// faces for), drawn over the mesh with a material projected through the
// volume. A static overlay lives in world space; an animated one in the
// mesh's own space, drawn with the mesh's matrix.
// Bodies: mesh_overlay.cpp (creation, technique, drawing),
// mesh_overlay_file.cpp (the record); the skeleton form of draw is defined in
// the animation library (animation/mesh_overlay_skel.cpp).
#pragma once
#include "base/mems.h"
#include "math/box.h"
#include "math/matrix.h"
#include "mesh/material.h"
#include "mesh/mesh_render.h"

namespace MV {
struct CSkeleton;
struct File;
struct Mesh;
struct ShaderTech;

struct MeshOverlay {
  struct Lod {
    Flt        dist2 = 0; // squared draw distance, as a mesh level's
    MeshRender render;
  };

  Vec         lod_center{0, 0, 0}; // the level is chosen from here (overlay space)
  Box         box{Vec(0, 0, 0), Vec(0, 0, 0)}; // of level 0
  Matrix      matrix = MatrixIdentity; // the cube -1..1 onto the volume
  Mems<Lod>   levels;
  MaterialPtr _material;
  ShaderTech* shader = null; // null: not drawn

  MeshOverlay() = default;
  MeshOverlay(const MeshOverlay&) = delete;
  MeshOverlay& operator=(const MeshOverlay&) = delete;

  MeshOverlay& del();

  // The volume `overlay` (world space) cut out of `mesh` placed at
  // `mesh_matrix` (null: not moved). Static: kept in world space; animated:
  // in the mesh's space. True when at least one level was made.
  Bool createStatic(Mesh& mesh, const MaterialPtr& material, const Matrix& overlay, const Matrix* mesh_matrix);
  Bool createAnimated(Mesh& mesh, const MaterialPtr& material, const Matrix& overlay, const Matrix* mesh_matrix);

  const MaterialPtr& material() const { return _material; }
  MeshOverlay&       material(const MaterialPtr& material); // and the technique again

  // The level for an overlay placed at m.
  Int lodIndex(const Matrix& m) const;

  // Nothing without a technique. draw(Flt) for static overlays (world
  // space), the matrix form for animated ones.
  void draw(Flt opacity) const;
  void draw(const Matrix& m, Flt opacity) const;
  // With the skeleton's bone matrices; split renders draw split by split.
  void draw(CSkeleton& skel, Flt opacity) const;

  // The record: version, level count, then (when not 0) the lod centre, box,
  // matrix, material name and each level's dist2 and render body.
  Bool save(File& f) const;
  // False (emptied) for another version, counts the data cannot hold, a
  // damaged render body or a material the cache cannot load.
  Bool load(File& f);

 private:
  Bool create(Mesh& mesh, const MaterialPtr& material, const Matrix* mesh_matrix);
  void setShader();
  void drawLevel(Int lod, Flt opacity, Bool splits) const;
};
} // namespace MV
