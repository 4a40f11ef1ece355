// Mesh: a drawable model as a list of parts, each with its editable data
// (MeshBase) and its render buffers (MeshRender).
#pragma once
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"

namespace MV {
struct Str;

struct MeshPart {
  MeshBase   base;
  MeshRender render;
};

struct Mesh {
  Mems<MeshPart> parts;

  Mesh& create(Int parts); // del, then that many empty parts
  Mesh& del();
  // Loads a mesh file into this mesh; false on failure (mesh/meshes.cpp).
  Bool load(const Str& name);
};

inline Int Elms(const Mesh& mesh) { return mesh.parts.elms(); }
} // namespace MV
