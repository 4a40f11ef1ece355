// PathMesh: the voxel grid of an area, slopes, the compaction, the file form
// (bytes kept while never rebuilt, the packed heightfield unpacked only for
// obstacles, the refusals of damaged files) and the obstacle kinds.
#include <gtest/gtest.h>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <string>

#include "file/file.h"
#include "game/path_mesh.h"
#include "game/path_mesh_data.h"
#include "game/path_settings.h"
#include "math/shape.h"
#include "misc/compress.h"
#include "path_fixtures.h"
#include "testing/file_bytes.h"
#include "testing/mutations.h"

using namespace MV;
using MVTest::PathMeshOf;

namespace path_mesh_test {
// Reads back everything the mesh writes to an in-memory file. A failed save marks the test failed
// but doesn't stop it, so whatever was written is still returned.
std::string Saved(const PathMesh& m) {
  File f;
  f.writeMem();
  EXPECT_TRUE(m.save(f));
  return MVTest::WrittenString(f);
}

// The reference points into the tile's own bytes, so it holds only while those bytes stay put, and
// the tile must not be empty.
const dtMeshHeader& Header(const Mems<Byte>& tile) { return *reinterpret_cast<const dtMeshHeader*>(tile.data()); }

// The ground area (x and z) of the polygons some query accepts (flags 1 or 2).
Flt WalkableArea(const Mems<Byte>& tile) {
  const dtMeshHeader& h = Header(tile);
  // A Detour tile is laid out as header, vertices, then polygons, each part padded to 4 bytes. A
  // vertex is three floats, hence the 12 * vertCount.
  const Flt* verts = reinterpret_cast<const Flt*>(tile.data() + dtAlign4(sizeof(dtMeshHeader)));
  const dtPoly* polys = reinterpret_cast<const dtPoly*>(tile.data() + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * h.vertCount));
  Flt area = 0;
  for (Int i = 0; i < h.polyCount; i++) {
    // Polygons without flags are obstacle ground that no query accepts, so they add no area.
    if (!polys[i].flags) continue;
    for (Int k = 0; k < polys[i].vertCount; k++) {
      const Flt* a = verts + 3 * polys[i].verts[k];
      const Flt* b = verts + 3 * polys[i].verts[(k + 1) % polys[i].vertCount];
      // Shoelace formula over x and z. The sign depends on the winding, which is why the sum is
      // made positive only at the end. The square (0,0), (0,2), (2,2), (2,0) adds 0 - 2 - 2 + 0 =
      // -4, an area of 4.
      area += (a[0] * b[2] - b[0] * a[2]) / 2;
    }
  }
  return std::fabs(area);
}

TEST(PathMeshTest, AreaGridHoldsWholeCells) {
  // The cell size asked for is adjusted so that whole cells fill the 32 units: 32 / 0.3 = 106.7
  // becomes 107 cells of about 0.299, and a size above the area gives a single cell of 32.
  struct Row {
    Flt cellSize;
    Int cells;
    Flt cs;
  } rows[] = {{1.0f / 3, 96, 32.0f / 96}, {0.3f, 107, 32.0f / 107}, {40, 1, 32}};
  for (const Row& r : rows) {
    PathMesh m;
    PathSettings s;
    s.cellSize(r.cellSize);
    ASSERT_TRUE(PathMeshOf(m, VecI2(1, -2), {{32, -64, 64, -32}}, s)) << r.cellSize;
    const rcCompactHeightfield& hf = m.data()->heightfield;
    // The border is the controller radius in cells, rounded up, plus 3. For 0.3 that is ceil(0.33
    // / 0.299) = 2, so 5 cells; the other two rows get 1 + 3 = 4.
    const Int border = Int(std::ceil(0.33f / r.cs)) + 3;
    EXPECT_FLOAT_EQ(hf.cs, r.cs) << r.cellSize;
    // The border lies on both sides, so the first row is 96 + 2 * 4 = 104 cells wide and begins 4
    // cells before x = 32.
    EXPECT_EQ(hf.width, r.cells + 2 * border) << r.cellSize;
    EXPECT_FLOAT_EQ(hf.bmin[0], 32 - border * r.cs) << r.cellSize;
    EXPECT_FLOAT_EQ(hf.bmax[2], -32 + border * r.cs) << r.cellSize;
  }
}

TEST(PathMeshTest, FlatFloorGivesATileOfItsArea) {
  PathMesh m;
  ASSERT_TRUE(PathMeshOf(m, VecI2(1, -2), {{32, -64, 64, -32}}));
  ASSERT_TRUE(m.is());
  // The tile is placed by its area's coordinates: at the default size of 32, area (1, -2) covers x
  // 32 to 64 and z -64 to -32.
  const dtMeshHeader& h = Header(m.data()->tileData);
  EXPECT_EQ(h.x, 1);
  EXPECT_EQ(h.y, -2);
  EXPECT_GT(h.polyCount, 0);
  EXPECT_FLOAT_EQ(h.walkableRadius, 0.33f);
  EXPECT_FLOAT_EQ(h.walkableHeight, 2);
  EXPECT_FLOAT_EQ(h.walkableClimb, 0.7f);
  // The area's square.
  EXPECT_NEAR(h.bmin[0], 32, 1e-3f);
  EXPECT_NEAR(h.bmax[0], 64, 1e-3f);
  EXPECT_NEAR(h.bmin[2], -64, 1e-3f);
  EXPECT_NEAR(h.bmax[2], -32, 1e-3f);
  // Eroded spans are gone: every span left is walkable.
  const rcCompactHeightfield& hf = m.data()->heightfield;
  for (Int i = 0; i < hf.spanCount; i++) ASSERT_NE(hf.areas[i], 0) << i;
}

TEST(PathMeshTest, SlopesUpToTheLimitAreWalkable) {
  // The rise over a run of 32 sets the slope: 32 gives atan(1) = 0.7853982, the limit itself,
  // while 33 gives about 0.801.
  struct Row {
    const char* what;
    Flt         rise;   // over a run of 32
    Flt         slope;  // the limit
    bool        walkable;
  } rows[] = {
      {"exactly at the limit", 32, 0.7853982f, true},
      {"just above it", 33, 0.7853982f, false},
      {"flat under a zero limit", 0, 0, true},
  };
  for (const Row& r : rows) {
    MeshBase mesh(4, 0, 0, 1, 0);
    mesh.vtx.pos(0) = Vec(0, 0, 0), mesh.vtx.pos(1) = Vec(0, r.rise, 32);
    mesh.vtx.pos(2) = Vec(32, r.rise, 32), mesh.vtx.pos(3) = Vec(32, 0, 0);
    // In this order the cross product of the first two edges points up, so the quad faces the sky.
    mesh.quad.ind(0) = VecI4(0, 1, 2, 3);
    PathSettings s;
    s.maxSlope(r.slope).maxClimb(4);
    PathMesh m;
    // Creation succeeds even when the ground is too steep; only is() tells whether a tile came out
    // of it.
    ASSERT_TRUE(m.create(mesh, VecI2(0, 0), s)) << r.what;
    EXPECT_EQ(m.is(), r.walkable) << r.what;
  }
}

TEST(PathMeshTest, NoWalkableGroundSavesOnlyAnEmptyTile) {
  PathMesh m;
  ASSERT_TRUE(PathMeshOf(m, VecI2(0, 0), {{0, 0, 32, 32, 0, 0}})); // area id 0
  EXPECT_FALSE(m.is());
  MVTest::ByteWriter want;
  // Five bytes: the version 0 and a tile size of 0. No heightfield size follows an empty tile.
  want.byte(0).i32(0);
  EXPECT_EQ(Saved(m), want.b);
}

TEST(PathMeshTest, LoadedBytesAreWrittenBackUntilRebuilt) {
  PathMesh a;
  // The second rectangle lies inside the first with area id 2, so the saved bytes hold two kinds
  // of ground.
  ASSERT_TRUE(PathMeshOf(a, VecI2(2, 3), {{64, 96, 96, 128}, {70, 100, 80, 110, 0, 2}}));
  const std::string first = Saved(a);

  File f(first.data(), UInt(first.size()));
  PathMesh b;
  ASSERT_TRUE(b.load(f));
  EXPECT_EQ(b.data()->area, VecI2(2, 3));
  EXPECT_TRUE(b.data()->heightfieldPacked.elms()) << "kept packed";
  EXPECT_EQ(b.data()->heightfield.cells, nullptr);
  EXPECT_EQ(Saved(b), first);

  // A file without a heightfield (its size 0) is written back so too.
  Int tile;
  // The tile size is the int right after the version byte, so the tile starts at byte 5 and the
  // heightfield size at 5 + tile.
  std::memcpy(&tile, first.data() + 1, 4);
  const std::string bare = first.substr(0, 5 + size_t(tile)) + std::string(4, '\0');
  File fb(bare.data(), UInt(bare.size()));
  PathMesh noHeightfield;
  ASSERT_TRUE(noHeightfield.load(fb));
  EXPECT_EQ(Saved(noHeightfield), bare);

  // Without obstacles the tile comes back as it was, still packed.
  ASSERT_TRUE(b.rebuild(nullptr, 0, 0.33f, 2, 0.7f));
  EXPECT_TRUE(b.data()->heightfieldPacked.elms());
  EXPECT_EQ(Saved(b), first);

  // The first obstacle unpacks it; the unpacked heightfield is the one saved.
  const Shape box(Box(Vec(78, -1, 108), Vec(82, 3, 112)));
  // Marking an obstacle needs the spans, so this call has to unpack the heightfield and drop the
  // packed bytes.
  ASSERT_TRUE(b.rebuild(&box, 1, 0.33f, 2, 0.7f));
  EXPECT_FALSE(b.data()->heightfieldPacked.elms());
  ASSERT_NE(b.data()->heightfield.cells, nullptr);
  const rcCompactHeightfield &x = a.data()->heightfield, &y = b.data()->heightfield;
  // The counts must agree before the arrays are compared, or the loops below could read past the
  // shorter one.
  ASSERT_EQ(x.spanCount, y.spanCount);
  EXPECT_EQ(std::memcmp(x.cells, y.cells, sizeof(rcCompactCell) * size_t(x.width * x.height)), 0);
  EXPECT_EQ(std::memcmp(x.areas, y.areas, size_t(x.spanCount)), 0);
  // Spans are compared field by field, leaving out the region id (reg), which is not part of this
  // check.
  for (Int i = 0; i < x.spanCount; i++)
    ASSERT_TRUE(x.spans[i].y == y.spans[i].y && x.spans[i].con == y.spans[i].con && x.spans[i].h == y.spans[i].h) << i;
  EXPECT_TRUE(b.data()->tileDataObstacles.elms());
  EXPECT_NE(Saved(b).size(), 0u);
  File g;
  g.writeMem();
  ASSERT_TRUE(b.save(g));
  // Saving leaves the position at the end, so the file is rewound before it is loaded.
  g.pos(0);
  PathMesh c;
  EXPECT_TRUE(c.load(g));
}

TEST(PathMeshTest, ObstacleKindsThatMarkNothingLeaveTheTile) {
  PathMesh m;
  ASSERT_TRUE(PathMeshOf(m, VecI2(0, 0), {{0, 0, 32, 32}}));
  // Obstacle builds go to tileDataObstacles and leave tileData alone, so this reference stays the
  // plain tile throughout the loop.
  const Mems<Byte>& plain = m.data()->tileData;
  Shape none[] = {Shape(Rect(10, 10, 20, 20)), Shape(Circle(5, Vec2(16, 16))), Shape(Torus(3, 1, Vec(16, 0, 16), Vec(0, 1, 0))),
                  Shape(Cone(2, 1, 3, Vec(16, 0, 16), Vec(0, 1, 0))), Shape(Plane(Vec(16, 0, 16), Vec(0, 1, 0)))};
  for (const Shape& s : none) {
    ASSERT_TRUE(m.rebuild(&s, 1, 0.33f, 2, 0.7f)) << s.type;
    const Mems<Byte>& with = m.data()->tileDataObstacles;
    // Sizes first and fatally: the memcmp reads plain.elms() bytes from both.
    ASSERT_EQ(with.elms(), plain.elms()) << s.type;
    EXPECT_EQ(std::memcmp(with.data(), plain.data(), size_t(plain.elms())), 0) << s.type;
  }
  // Each marking kind cuts its place out of the walkable ground; what it
  // covers becomes polygons of area 63 with no flags, or none at all. The
  // controller is wide here: Recast merges marks of fewer than 64 cells
  // back into the ground around them.
  const Flt radius = 1.5f;
  // A kind that marks nothing still gives an obstacle tile, here the open ground at this wider
  // radius. The plain tile was built with 0.33 and would not compare fairly.
  ASSERT_TRUE(m.rebuild(&none[0], 1, radius, 2, 0.7f));
  const Flt ground = WalkableArea(m.data()->tileDataObstacles);
  Shape some[] = {Shape(Vec(16, 0, 16)), Shape(Edge(Vec(10, 0, 16), Vec(22, 0, 16))), Shape(Box(Vec(14, -1, 14), Vec(18, 1, 18))),
                  Shape(OBox(Box(Vec(-2, -1, -2), Vec(2, 1, 2)), Matrix(Vec(16, 0, 16)))), Shape(Ball(2, Vec(16, 0.5f, 16))),
                  Shape(Capsule(1, 4, Vec(16, 1, 16), Vec(1, 0, 0))), Shape(Tube(1, 2, Vec(16, 0, 16), Vec(0, 1, 0))),
                  Shape(Pyramid(2, 3, Vec(16, 2, 16), Vec(0, -1, 0)))};
  for (const Shape& s : some) {
    ASSERT_TRUE(m.rebuild(&s, 1, radius, 2, 0.7f)) << s.type;
    const Mems<Byte>& with = m.data()->tileDataObstacles;
    ASSERT_TRUE(with.elms()) << s.type;
    // Half a square unit of margin keeps small differences in how polygon outlines are simplified
    // from passing as a cut.
    EXPECT_LT(WalkableArea(with), ground - 0.5f) << s.type;
    const dtMeshHeader& h = Header(with);
    const dtPoly* polys = reinterpret_cast<const dtPoly*>(with.data() + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * h.vertCount));
    for (Int i = 0; i < h.polyCount; i++) {
      // The area id alone would not keep a query out; having no flags does, since the filter
      // matches on them.
      if (polys[i].getArea() == PATH_AREA_OBSTACLE) {
        EXPECT_EQ(polys[i].flags, 0) << s.type;
      }
    }
  }
  // With the obstacles gone the plain tile is shown again, without a build.
  ASSERT_TRUE(m.rebuild(nullptr, 0, 0.33f, 2, 0.7f));
  EXPECT_FALSE(m.data()->tileDataObstacles.elms());
}

TEST(PathMeshTest, DamagedFilesAreRefused) {
  PathMesh a;
  ASSERT_TRUE(PathMeshOf(a, VecI2(0, 0), {{0, 0, 32, 32}}));
  const std::string good = Saved(a);
  const Int n = Int(good.size());
  // A refused load must leave the mesh empty, with neither a tile nor packed heightfield bytes
  // kept from the part read before the damage.
  auto refused = [](const std::string& label, const std::string& bytes) {
    File f(bytes.data(), UInt(bytes.size()));
    PathMesh m;
    EXPECT_FALSE(m.load(f)) << label;
    EXPECT_FALSE(m.is()) << label;
    EXPECT_FALSE(m.data()->heightfieldPacked.elms()) << label;
  };
  std::string b = good;
  b[0] = 1;
  refused("version 1", b);
  Int tile = 0;
  std::memcpy(&tile, good.data() + 1, 4);
  // Overwrites four bytes of a fresh copy, so each row carries one fault only.
  auto withInt = [&](size_t at, Int v) {
    std::string s = good;
    std::memcpy(s.data() + at, &v, 4);
    return s;
  };
  refused("tile size negative", withInt(1, -1));
  // n is the length of the whole file, while only n - 5 bytes follow the tile size.
  refused("tile size beyond the data", withInt(1, n));
  // One byte less than the counts in the tile's header call for, and the heightfield size would
  // then be read one byte early.
  refused("tile size one short", withInt(1, tile - 1));
  refused("heightfield size negative", withInt(5 + size_t(tile), -5));
  refused("heightfield size beyond the data", withInt(5 + size_t(tile), n));
  // Byte 5 is the first field of dtMeshHeader, its magic number.
  refused("a wrong magic", withInt(5, 0x12345678));
  refused("a poly count past the data", withInt(5 + offsetof(dtMeshHeader, polyCount), 1000));
  // The cuts are made in the file up to and including the heightfield size, without the packed
  // bytes behind it.
  MVTest::ForEachTruncation(good.substr(0, 5 + size_t(tile) + 4), refused);
  // Inside the tile: a search would follow these without checks.
  dtMeshHeader h;
  std::memcpy(&h, good.data() + 5, sizeof(h));
  const size_t verts = 5 + size_t(dtAlign4(sizeof(dtMeshHeader)));
  // The detail records follow the header, vertices, polygons and links, each part padded to 4
  // bytes.
  const size_t details = verts + size_t(dtAlign4(12 * h.vertCount) + dtAlign4(Int(sizeof(dtPoly)) * h.polyCount) +
                                        dtAlign4(Int(sizeof(dtLink)) * h.maxLinkCount));
  const Flt inf = INFINITY;
  std::string b2 = good;
  // Replaces the x of the first vertex.
  std::memcpy(b2.data() + verts, &inf, 4);
  refused("a vertex at infinity", b2);
  b2 = good;
  b2[details + offsetof(dtPolyDetail, triCount)] = 0;
  refused("a polygon without detail triangles", b2);
}

// Whether every link of the heightfield leads to a span linking back to it.
bool LinksMutual(const rcCompactHeightfield& hf) {
  for (Int y = 0; y < hf.height; y++)
    for (Int x = 0; x < hf.width; x++)
      for (UInt i = hf.cells[x + y * hf.width].index, e = i + hf.cells[x + y * hf.width].count; i < e; i++)
        for (Int dir = 0; dir < 4; dir++) {
          // A link is the span's position within the neighbour's column, not an index into all
          // spans, so the column's first index is added to it below.
          const Int l = rcGetCon(hf.spans[i], dir);
          if (l == RC_NOT_CONNECTED) continue;
          // No bounds check: this relies on border cells having no links that lead out of the
          // grid.
          const Int nx = x + rcGetDirOffsetX(dir), ny = y + rcGetDirOffsetY(dir);
          const rcCompactCell& nc = hf.cells[nx + ny * hf.width];
          // (dir + 2) & 3 is the opposite direction: 1 gives 3, and 3 gives 5 & 3 = 1.
          const Int back = rcGetCon(hf.spans[nc.index + UInt(l)], (dir + 2) & 3);
          if (back == RC_NOT_CONNECTED || hf.cells[x + y * hf.width].index + UInt(back) != i) return false;
        }
  return true;
}

// What the reader demands of a heightfield (cells holding the spans in
// order, links as the heights give them) is what every build writes:
// Recast's own heightfield (a controller of no radius) and the compacted
// one, floors over floors, and a climb above the controller's height,
// where a span may link to a lower one than the span linking to it.
TEST(PathMeshTest, EveryBuiltHeightfieldReadsBack) {
  // The stacked rows put a floor at 0.5 over the west half and one at 3 over the middle. The gap
  // of 0.5 is below the default height of 2 but above the 0.2 of the last two rows, where a climb
  // of 2 also spans it.
  struct Row {
    const char*  what;
    PathSettings settings;
    bool         stacked, mutual;
  } rows[] = {
      {"compacted", PathSettings(), false, true},
      {"compacted, floors over floors", PathSettings(), true, true},
      {"Recast's own, floors over floors", PathSettings().ctrlRadius(0), true, true},
      {"a climb above the height", PathSettings().ctrlHeight(0.2f).maxClimb(2), true, false},
      {"the same, Recast's own", PathSettings().ctrlRadius(0).ctrlHeight(0.2f).maxClimb(2), true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PathMesh m;
    if (r.stacked)
      ASSERT_TRUE(PathMeshOf(m, VecI2(0, 0), {{0, 0, 32, 32}, {0, 0, 16, 32, 0.5f}, {8, 8, 24, 24, 3}}, r.settings));
    else
      ASSERT_TRUE(PathMeshOf(m, VecI2(0, 0), {{0, 0, 32, 32}}, r.settings));
    const rcCompactHeightfield& built = m.data()->heightfield;
    ASSERT_GT(built.spanCount, 0);
    // Pins down which settings give one-way links, so that the reader is tried on both sorts.
    EXPECT_EQ(LinksMutual(built), r.mutual);
    File raw;
    raw.writeMem();
    // This is the raw form, without the compression a mesh file puts around it.
    PathHeightfieldSave(built, raw);
    raw.pos(0);
    rcCompactHeightfield read;
    ASSERT_TRUE(PathHeightfieldLoad(read, raw));
    ASSERT_EQ(read.spanCount, built.spanCount);
    EXPECT_EQ(std::memcmp(read.cells, built.cells, sizeof(rcCompactCell) * size_t(built.width * built.height)), 0);
    for (Int i = 0; i < built.spanCount; i++) ASSERT_EQ(read.spans[i].con, built.spans[i].con) << i;
  }
}

// Loading only keeps the packed bytes, so damage inside them shows when an obstacle first needs
// the spans.
TEST(PathMeshTest, DamagedHeightfieldEmptiesTheMeshAtTheFirstObstacle) {
  PathMesh a;
  ASSERT_TRUE(PathMeshOf(a, VecI2(0, 0), {{0, 0, 32, 32}}));
  const std::string good = Saved(a);
  Int tile = 0;
  std::memcpy(&tile, good.data() + 1, 4);
  // Past the version byte, the tile size, the tile and the heightfield size.
  const size_t packedAt = 5 + size_t(tile) + 4;
  // The raw heightfield, changed, then packed again.
  File packed(good.data() + packedAt, UInt(good.size() - packedAt)), raw;
  raw.writeMem();
  ASSERT_TRUE(Decompress(packed, raw));
  const std::string rawBytes = MVTest::WrittenString(raw);
  // Builds a whole file around changed raw bytes. The size is written anew because the packed
  // length changes with the content.
  auto pack = [&](const std::string& r) {
    File src(r.data(), UInt(r.size())), dst;
    dst.writeMem();
    EXPECT_TRUE(Compress(src, dst, COMPRESS_LZMA, 4, false));
    std::string p = MVTest::WrittenString(dst);
    std::string file = good.substr(0, 5 + size_t(tile));
    Int m = Int(p.size());
    file.append(reinterpret_cast<const char*>(&m), 4);
    return file + p;
  };
  // Unchanged bytes must give the same file again; otherwise the rows below could be refused for
  // their packing instead of their damage.
  ASSERT_EQ(pack(rawBytes), good) << "the packing is the saver's";
  // Where the records begin: after the version, the eight counts and the
  // eight floats.
  File head(rawBytes.data(), UInt(rawBytes.size()));
  // v[0] is the version, v[1] and v[2] are the sides and v[3] is the span count. They have
  // variable length, so the position after them has to be read from the file.
  UInt v[9];
  for (UInt& x : v) head.decUIntV(x);
  // Eight floats take 32 bytes and each cell 4. A span takes 8, with its links in the second four.
  const size_t floats = size_t(head.pos()), cells = floats + 32, spans = cells + size_t(v[1] * v[2]) * 4;
  auto with = [&](size_t at, UInt value) {
    std::string r = rawBytes;
    std::memcpy(r.data() + at, &value, 4);
    return r;
  };
  UInt firstCell, firstSpanLinks;
  std::memcpy(&firstCell, rawBytes.data() + cells, 4);
  std::memcpy(&firstSpanLinks, rawBytes.data() + spans + 4, 4);
  // The built heightfield the bytes hold: its first and last cells with
  // spans, and a span linked toward direction 0.
  const rcCompactHeightfield& hf = a.data()->heightfield;
  Int firstFull = -1, lastFull = -1, linked = -1;
  // Cells may be empty after the compaction, so the first and last ones with spans are searched
  // for.
  for (Int i = 0; i < hf.width * hf.height; i++)
    if (hf.cells[i].count) lastFull = i, firstFull = firstFull < 0 ? i : firstFull;
  for (Int i = 0; i < hf.spanCount && linked < 0; i++)
    if (rcGetCon(hf.spans[i], 0) != RC_NOT_CONNECTED) linked = i;
  ASSERT_TRUE(firstFull >= 0 && linked >= 0);
  // A cell record keeps the index in the low 24 bits and the count in the top 8: index 5 with 2
  // spans is 0x02000005.
  auto cell = [&](Int i) { return UInt(hf.cells[i].index) | UInt(hf.cells[i].count) << 24; };
  const size_t linkedAt = spans + size_t(linked) * 8 + 4;
  UInt linkedBits;
  std::memcpy(&linkedBits, rawBytes.data() + linkedAt, 4);
  Flt zero = 0;
  UInt zeroBits;
  std::memcpy(&zeroBits, &zero, 4);
  // The cell past the spans gets index v[3] - count + 1, so it ends one beyond the last span. In a
  // link word the low 6 bits are direction 0: 62 is the highest real link and 63 means none. The
  // overflow row puts two five-byte numbers of 0xFFFFFFFF over bytes 1 and 2, which works because
  // each side is 104 and fits one byte; their product wraps to 1 in 32 bits.
  struct Row {
    const char* what;
    std::string raw;
  } rows[] = {
      {"a byte more", rawBytes + '\0'},
      {"a byte less", rawBytes.substr(0, rawBytes.size() - 1)},
      {"version 1", std::string(1, '\1') + rawBytes.substr(1)},
      {"not packed at all", std::string()},
      {"a cell size of 0", with(floats + 24, zeroBits)},
      {"a cell past the spans", with(cells, (firstCell & 0xFF000000u) | (v[3] - (firstCell >> 24) + 1))},
      {"a link past its column", with(spans + 4, (firstSpanLinks & ~0x3Fu) | 62)},
      {"a cell's spans after a gap", with(cells + size_t(firstFull) * 4, cell(firstFull) + 1)},
      {"a span in no cell", with(cells + size_t(lastFull) * 4, cell(lastFull) - (1u << 24))},
      {"a link the heights do not give", with(linkedAt, linkedBits | RC_NOT_CONNECTED)},
      {"sides whose product overflows", rawBytes.substr(0, 1) + std::string("\xff\xff\xff\xff\x0f\xff\xff\xff\xff\x0f", 10) +
                                             rawBytes.substr(3)},
  };
  for (const Row& r : rows) {
    // An empty raw string stands for the unpacked case: a heightfield size of 3 followed by bytes
    // that are no compressed data.
    std::string file = r.raw.empty() ? good.substr(0, packedAt - 4) + std::string("\3\0\0\0abc", 7) : pack(r.raw);
    File f(file.data(), UInt(file.size()));
    PathMesh m;
    ASSERT_TRUE(m.load(f)) << r.what;
    EXPECT_TRUE(m.rebuild(nullptr, 0, 0.33f, 2, 0.7f)) << r.what << ": no obstacle, no unpacking";
    const Shape box(Box(Vec(10, -1, 10), Vec(12, 1, 12)));
    // The tile itself was good, yet a failed unpacking empties the whole mesh, so no path can run
    // over ground that lacks the obstacle.
    EXPECT_FALSE(m.rebuild(&box, 1, 0.33f, 2, 0.7f)) << r.what;
    EXPECT_FALSE(m.is()) << r.what;
    EXPECT_FALSE(m.data()->heightfieldPacked.elms()) << r.what;
  }
}
} // namespace path_mesh_test
