// What one world build shares between its stages and the per-area passes
// that run on worker threads: what it covers, the lists the passes fill and
// consume, the progress and the stop request. Shared lists and the progress
// are touched only under the build lock. Per area, the build mark is
// Edit::Area::syncRequested and the work list Edit::Area::buildIds (indexes
// into one of the lists below, filled by a stage and emptied by the pass
// that consumes it).
#pragma once
#include <atomic>

#include "base/crit_sect.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/thread.h"
#include "base/uid.h"
#include "edit/world/build_start.h"
#include "math/matrix.h"
#include "math/vec_int.h"
#include "mesh/material.h"
#include "mesh/mesh_base.h"
#include "mesh/meshes.h"
#include "physics/phys_body.h"

namespace MV {
struct State;
} // namespace MV
namespace MV::Edit {
struct Area;
struct WorldEditor;

// A large embedded object, clipped into the terrain of every area it covers.
struct BuildEmbed {
  MeshPtr     mesh;     // may be empty
  PhysBodyPtr phys;     // may be empty
  MaterialPtr material; // overrides the mesh's own when set
  Matrix      matrix = MatrixIdentity;
  VecI2       area{0, 0}; // where it stands, and its place in that area's
  Int         order = 0;  // object list: the lists are sorted by the two
};

// A decal of type "OBJ_MESH_OVERLAY": laid over the meshes its box covers.
struct BuildOverlay {
  MaterialPtr material;
  Matrix      matrix = MatrixIdentity; // the decal's: the box (-1, -1, -1) .. (1, 1, 1) under it
  VecI2       area{0, 0};
  Int         order = 0;
};

// Work-list indexes of rivers carry this bit; lakes are the plain index.
static constexpr UInt BUILD_RIVER_BIT = 0x80000000u;

struct BuildState {
  BuildStart  start;             // all, rect, extended, world and game folders
  WorldEditor* world = null;     // the editor whose world is built
  State*      returnTo = null;   // the state resumed when the build ends
  Thread      thread;            // runs the stages

  CritSect          lock;        // the lists and the progress below
  Int               total = 0;   // the current stage's progress total
  std::atomic<Int>  done{0};     // raised with an interlocked increment under the lock
  std::atomic<Bool> stop{false}; // Escape or browser back: passes return at once
  std::atomic<Int>  damaged{0};  // areas a pass skipped because their game file did not read back
  Dbl               stageSeconds[10] = {}; // wall time of each stage (1 .. 9) of the last build

  Memb<BuildEmbed>   embeds;
  Memb<BuildOverlay> overlays;
  Memb<MeshBase>     pathSources; // one per area of the current path block's ring
  Memc<UID>          uids;        // of dynamic and constant objects, sorted
  Memc<UID>          duplicates;  // each once

  BuildState() : embeds(64), overlays(64), pathSources(64) {}
  BuildState(const BuildState&) = delete;
  BuildState& operator=(const BuildState&) = delete;

  Bool stopped() const { return stop.load(std::memory_order_relaxed); }
  // The game area file of the area: game folder + "Area/" + "x, z".
  Str areaFile(const VecI2& xz) const;
  // One more done, and the progress bar set to done / total; takes the lock.
  void step();
  void stepLocked(); // the same with the lock held
  // The lists emptied (not the UID and duplicate lists), progress reset.
  void clearLists();
  // The embed and overlay lists in the order of their areas (rows, then
  // columns) and objects, whatever order the workers appended them in, so
  // that every worker count writes the same files.
  void sortLists();
};

// The build in progress (one at a time, as the build state is one).
extern BuildState WorldBuild;
} // namespace MV::Edit
