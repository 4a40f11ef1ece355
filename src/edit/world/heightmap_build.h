// The terrain mesh build's workspace: fixed tables for the largest
// heightmap (129 x 129, row stride 129 whatever the resolution), so that a
// build allocates nothing per vertex and areas build in parallel with one
// workspace each.
#pragma once
#include "base/memc.h"
#include "edit/world/heightmap.h"

namespace MV::Edit {
// The combinations a grid vertex takes part in, with its vertex number in
// each combination's part; ended by a combination of 0xFFFF.
struct VtxComboSlots {
  static constexpr Int    SLOTS = 24;
  static constexpr UShort END   = 0xFFFF;
  struct Slot {
    UShort combo, vtx;
  } slot[SLOTS];
};

struct HeightmapWorkspace {
  static constexpr Int RES = Heightmap::MAX_RES, VTXS = RES * RES;
  // Stitching triangles of one level: 4 per fine border segment, 4 per inner one.
  static constexpr Int STITCH = 4 * (RES - 1) + 4 * RES;

  Vec           pos[VTXS];
  Vec           nrm[VTXS];
  VtxComboSlots slots[VTXS];
  Byte          occlusion[VTXS];
  UShort        quadCombo[VTXS];     // per cell of the level, row by row
  UShort        stitchCombo[STITCH]; // per stitching triangle, in building order
  VecI2         stitch[STITCH][3];   // their corners
  // Vertices that take part in more combinations than their slots hold (the
  // coarse stitching vertices of heavily mixed terrain): looked up here.
  struct Overflow {
    Int    vtx;
    UShort combo, num;
  };
  Memc<Overflow> overflow;
};
} // namespace MV::Edit
