// DestructMesh: a mesh cut in advance into convex pieces, each with its own
// renderable mesh and convex physical part, and the pairs of pieces that
// touch (which a destructible object holds together with breakable joints).
// Stored in "DSTR" files (version 0) and shared through the DestructMeshes
// cache.
//
// Bodies: destruct_mesh.cpp (parts, storage forms, files, cache),
// destruct_mesh_create.cpp (cutting, islands, joints), destruct_mesh_draw.cpp
// (the editor previews).
#pragma once
#include "base/cache.h"
#include "base/mems.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_part.h"

namespace MV {
struct File;

struct DestructMesh {
  struct Part {
    Mesh     mesh; // render data only once created
    PhysPart phys; // PHYS_CONVEX once created

    // A full copy of source, faces joined and rendered, with a convex hull of
    // at most vtx_limit vertexes (vtx_limit <= 0: no limit). False when no
    // convex part could be cooked from it.
    Bool create(Mesh& source, Int vtx_limit);
  };
  // Two touching parts; the higher index first.
  struct Joint {
    Int a, b;
  };

  Mems<Part>  _parts;
  Mems<Joint> _joints;

  DestructMesh() = default;
  DestructMesh(const DestructMesh&) = delete;
  DestructMesh& operator=(const DestructMesh&) = delete;
  ~DestructMesh() { del(); }

  DestructMesh& del();

  Part&  part(Int i) { return _parts[i]; }
  Int    parts() const { return _parts.elms(); }
  Joint& joint(Int i) { return _joints[i]; }
  Int    joints() const { return _joints.elms(); }

  // Replaces the content with pieces of mesh cut by `cuts` random planes from
  // the global Random (seed it for repeatable results): every piece cut each
  // time (up to 2^cuts pieces), or with cut_biggest only the piece with the
  // largest box (up to cuts + 1). Cut faces get material, scaled by
  // tex_scale; disconnected islands become pieces of their own (for meshes
  // of one level); pieces whose faces touch are joined.
  DestructMesh& create(Mesh& mesh, Int cuts, MaterialPtr material, Flt tex_scale, Int phys_vtx_limit,
                       Bool cut_biggest);

  DestructMesh& freeHelperData();
  // Every part from the last to the first; true only if every part succeeded.
  Bool          adjustStorage(Bool universal, Bool physx, Bool bullet, Bool* changed = null);
  DestructMesh& setShader();

  // Editor previews: the parts pulled out from the origin by their own box
  // centres and back in a slow pulse. highlight: a part index drawn in red,
  // its joined parts in blue (-1: none).
  void draw(Int highlight);
  void drawPhys();

  Bool save(File& f) const;
  Bool save(const Str& name) const; // false only when the file cannot be created
  // False for a wrong tag or version or a damaged part; the parts read before
  // a damaged one stay, without joints.
  Bool load(File& f);
  Bool load(const Str& name);
};
extern Cache<DestructMesh> DestructMeshes;
} // namespace MV
