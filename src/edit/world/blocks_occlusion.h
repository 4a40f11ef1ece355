// Edit::BlocksOcclusion: the ray tree that shades voxel block corners.
// Rays from a corner are walked cell by cell; rays passing the same cells
// share nodes, each node weighing how many rays reached it. A corner's
// occlusion sums the first blocked node of every branch.
#pragma once
#include <vector>

#include "math/vec_int.h"

namespace MV::Edit {
struct Blocks;

// The eight tiles around a grid: (x - 1, z), (x + 1, z), (x, z - 1), (x, z + 1)
// and the diagonals; one of another resolution counts as absent.
struct BlocksNeighbours {
  const Blocks *l = nullptr, *r = nullptr, *b = nullptr, *f = nullptr;
  const Blocks *lb = nullptr, *lf = nullptr, *rb = nullptr, *rf = nullptr;
};

struct BlocksOcclusion {
  static constexpr Int MAX_STEPS = 1024;
  struct Node {
    Byte              dirs = 0; // 1 x >= 0, 2 x < 0, 4 y >= 0, 8 y < 0, 0x10 z >= 0, 0x20 z < 0
    VecI              offset{0, 0, 0};
    Int               weightFixed = 0;
    Flt               weight = 0;
    std::vector<Node> children;
  };

  Int  steps() const { return _steps; }
  // steps clamped to 0 .. 1024; no tree for 0. Rays come from the global Random.
  void create(Int steps, Int rays);
  // 255 - the occlusion of corner c for face direction d (0..5: +x, -x,
  // +y, -y, +z, -z); layers are searched from `start`.
  Byte sample(const VecI& c, Int d, Int start, const Blocks& grid, const BlocksNeighbours& nb) const;

  std::vector<Node> nodes;

 private:
  Int _steps = 0;
};
} // namespace MV::Edit
