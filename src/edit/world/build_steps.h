// Rules of the world build that each pass applies to one area: the order in
// which blocks of areas are visited, when an embedded object is too large
// to stay a record of its own area, and the terrain's "Heightmap" data the
// game reads back.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "math/rect.h"

namespace MV {
struct Box;
struct File;
struct Matrix;
} // namespace MV
namespace MV::Edit {
struct Heightmap;

// Blocks of BUILD_BLOCK x BUILD_BLOCK areas over r, cut to r: rows from
// r.min.y upwards, the first from r.min.x to the right, the next from
// r.max.x to the left, and so on, so that each block shares the loaded ring
// of the one before it. An empty r gives none.
static constexpr Int BUILD_BLOCK = 8;
void BuildBlocks(const RectI& r, Memc<RectI>& blocks);

// An embedded object is clipped into the terrain of every area it covers,
// instead of staying one record of its area, when its matrix does not scale
// the three axes equally or its box under the matrix reaches more than half
// an area beyond the area's square in x or z.
Bool LargeEmbed(const Matrix& matrix, const Box& box, const VecI2& area, Flt area_size);

// The file name a waypoint is saved under in the game folder's "Waypoint/":
// its name cleaned of the characters files cannot hold (separators among
// them); empty, refused, when nothing, "." or ".." is left, so that no file
// lands outside that folder.
Str BuildWaypointFileName(const Str& name);

// The "Heightmap" chunk's data at mesh quality q (0 full, 1 half, 2 quarter
// resolution): an F32 image of the heights in metres and an I8 image of the
// material index with the largest weight, each sampled every 1 << q
// heights, then the palette's size and its material names from the last
// index down. False when an image cannot be made or the write failed.
Bool SaveHeightmapData(File& f, const Heightmap& hm, Flt area_size, Int quality);
} // namespace MV::Edit
