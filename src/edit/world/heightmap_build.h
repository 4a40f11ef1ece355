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

  // Heights of the grid with a ring of MARGIN vertices taken from the
  // neighbours (the reach of the occlusion taps), row stride RES_MARGIN;
  // haveHeight false where no neighbour holds the point.
  static constexpr Int MARGIN = 6, RES_MARGIN = RES + 2 * MARGIN;
  Flt           height[RES_MARGIN * RES_MARGIN];
  Bool          haveHeight[RES_MARGIN * RES_MARGIN];
  Vec           pos[VTXS];
  Vec           nrm[VTXS];
  VecB4         nrmPacked[VTXS]; // nrm in the render form, for the level being written
  VtxComboSlots slots[VTXS];
  Byte          occlusion[VTXS];
  // Each vertex's three material slots as the build reads them (bytes past
  // the palette already none) and their weights: read from the images once
  // rather than once per primitive and slot that touches the vertex.
  VecB4         mtrlIndex[VTXS];
  Vec           mtrlWeight[VTXS];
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
