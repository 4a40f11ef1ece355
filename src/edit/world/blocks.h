// Edit::Blocks: a grid of unit blocks for one square tile - res x res
// columns, any number of horizontal layers (one per y, sorted by y), each
// block one material of a palette (cell value 0: no block). The layers'
// collision parts, the render mesh and two records: the
// full one (optionally with mesh and physics) and a compact one naming the
// materials through a string library. Scripts drive it; the editor does not.
//
// Section index: layers; grid; edits; physics; records.
#pragma once
#include <memory>
#include <vector>

#include "edit/world/blocks_occlusion.h"
#include "edit/world/material_palette.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "physics/actor.h"
#include "physics/phys_part.h"

namespace MV {
struct Matrix;
struct StrLibrary;

namespace Edit {
struct Blocks {
  static constexpr Int MAX_RES = 4096; // what the readers accept

  // --- layers ---
  struct Level {
    Int                   y = 0;
    std::unique_ptr<Byte[]> cells; // res x res, index z * res + x
    PhysPart              phys;
    Actor                 actor;

    Level(Int y, Int res);
    Byte cell(Int x, Int z, Int res) const { return cells[z * res + x]; }
    // The layer's closed collision mesh from runs of filled cells, placed by m.
    void buildPhys(const Matrix& m, Int res);
    // Its quads, four corners each, in block units.
    void physQuads(Int res, Memc<Vec>& pos) const;
  };

  // --- grid ---
  Blocks& create(Int res);
  Blocks& del(); // mesh, layers and palette; the resolution stays
  Bool    is() const { return !levels.empty(); }
  Int     resolution() const { return res; }
  Bool        hasBlock(const VecI& p) const;
  MaterialPtr material(const VecI& p) const;
  // The layer at y, or null; its index (or insertion place) through `at`.
  const Level* findLevel(Int y, Int* at = null) const;
  Level*       findLevel(Int y, Int* at = null) {
    return const_cast<Level*>(static_cast<const Blocks*>(this)->findLevel(y, at));
  }
  // The cell value as the meshers read it: past the palette, none.
  Byte value(const Level& l, Int x, Int z) const {
    Byte v = l.cell(x, z, res);
    return v < palette.elms() ? v : 0;
  }

  // --- edits ---
  // False for x or z outside (the palette untouched), a full palette, or no change.
  Bool set(Int x, Int y, Int z, const MaterialPtr& m);
  void cleanLevels();    // layers without blocks go
  void cleanMaterials(); // unused palette entries go, with their mesh parts

  // --- mesh (blocks_mesh.cpp) ---
  // One part per material (part p: palette index p + 1) of the faces no
  // block covers, also across the neighbours; corners shaded by occl (null: white).
  void buildMesh(Flt texScale, const BlocksOcclusion* occl, const BlocksNeighbours& nb);
  // The same inside box grown by the occlusion's reach; the rest of the mesh stays.
  void updateMesh(Flt texScale, const BlocksOcclusion* occl, const BoxI& box, const BlocksNeighbours& nb);
  void setShader() { mesh.setShader(); }
  void draw(const Matrix& m);
  void drawShadow(const Matrix& m);

  // --- physics ---
  void createPhysBody(const Matrix& m);
  // Whole layers from box.min.y to box.max.y; nothing for a box beside the grid.
  void updatePhysBody(const Matrix& m, const BoxI& box, Bool createActor);
  void createActor();
  void delActor();

  // --- records ---
  Bool save(File& f, Bool built) const;
  // False, and mesh, layers and palette emptied, for a damaged record.
  Bool load(File& f);
  Bool compress(File& f, const StrLibrary& lib) const;
  Bool decompress(File& f, const StrLibrary& lib); // false (layers and palette emptied) for damaged data

  Int                                 res = 0;
  MaterialPalette                     palette;
  std::vector<std::unique_ptr<Level>> levels; // ascending y
  Mesh                                mesh;   // part p of level 0: palette index p + 1
};
} // namespace Edit
} // namespace MV
