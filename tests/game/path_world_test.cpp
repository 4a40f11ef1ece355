// PathWorld and PathObstacle: paths around holes and obstacles, the query
// edge cases, Detour's tile limits, obstacles taking effect at the next
// query (each marked tile rebuilt once) and obstacle handles outliving
// their world.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <memory>
#include <vector>

#include "base/memc.h"
#include "game/path_mesh.h"
#include "game/path_mesh_data.h"
#include "game/path_world.h"
#include "math/shape.h"
#include "path_fixtures.h"
#include "graphics/vtx_ind_buf.h"
#include "math/color.h"
#include "testing/math_near.h"
#include "testing/stand_in_display.h"

using namespace MV;
using MVTest::PathMeshOf;

namespace path_world_test {
Flt Length(const Memc<Vec>& p) {
  Flt l = 0;
  for (Int i = 1; i < p.elms(); i++) l += Dist(p[i - 1], p[i]);
  return l;
}

// Whether any straight stretch of the path passes through the box (x and z).
bool Crosses(const Memc<Vec>& p, Flt x0, Flt z0, Flt x1, Flt z1) {
  for (Int i = 1; i < p.elms(); i++)
    for (Int k = 0; k <= 100; k++) {
      const Vec q = p[i - 1] + (p[i] - p[i - 1]) * (k / 100.0f);
      if (q.x > x0 && q.x < x1 && q.z > z0 && q.z < z1) return true;
    }
  return false;
}

TEST(PathWorldTest, FlatFloorCornerToCorner) {
  PathMesh m;
  ASSERT_TRUE(PathMeshOf(m, VecI2(0, 0), {{0, 0, 32, 32}}));
  PathWorld w;
  ASSERT_TRUE(w.create(32));
  ASSERT_TRUE(w.set(&m, VecI2(0, 0)));
  EXPECT_EQ(w.tiles(), 1);
  Memc<Vec> path;
  ASSERT_TRUE(w.find(Vec(1, 0, 1), Vec(31, 0, 31), path));
  ASSERT_EQ(path.elms(), 2);
  EXPECT_TRUE(MVTest::Near(path.first(), Vec(1, 0, 1), 0.2f));
  EXPECT_TRUE(MVTest::Near(path.last(), Vec(31, 0, 31), 0.2f));
}

TEST(PathWorldTest, SetRefusesAnotherAreaAndReplaces) {
  PathMesh a, b;
  ASSERT_TRUE(PathMeshOf(a, VecI2(0, 0), {{0, 0, 32, 32}}));
  ASSERT_TRUE(PathMeshOf(b, VecI2(1, 0), {{32, 0, 64, 32}}));
  PathWorld w;
  ASSERT_TRUE(w.create(32));
  EXPECT_FALSE(w.set(&b, VecI2(0, 0))) << "a mesh of another area";
  EXPECT_EQ(w.tiles(), 0);
  EXPECT_EQ(b.data()->world, nullptr);
  ASSERT_TRUE(w.set(&a, VecI2(0, 0)));
  ASSERT_TRUE(w.set(&b, VecI2(1, 0)));
  EXPECT_EQ(w.tiles(), 2);
  Memc<Vec> path;
  EXPECT_TRUE(w.find(Vec(2, 0, 16), Vec(60, 0, 16), path)) << "across the two tiles";
  a.del(); // leaves the world
  EXPECT_EQ(w.tiles(), 1);
  EXPECT_FALSE(w.find(Vec(2, 0, 16), Vec(60, 0, 16), path));
  EXPECT_TRUE(w.set(nullptr, VecI2(1, 0)));
  EXPECT_EQ(w.tiles(), 0);
  EXPECT_EQ(b.data()->world, nullptr);
}

// Two areas: a wall along x = 32 with a doorway at z 14..18.
struct Doorway {
  PathMesh  west, east;
  PathWorld world;
  Doorway() {
    // Each area is built from all the geometry, as tiles are: the ground
    // beyond its edges decides how far its own reaches.
    EXPECT_TRUE(PathMeshOf(west, VecI2(0, 0), {{0, 0, 31, 32}, {31, 14, 33, 18}, {33, 0, 64, 32}}));
    EXPECT_TRUE(PathMeshOf(east, VecI2(1, 0), {{0, 0, 31, 32}, {31, 14, 33, 18}, {33, 0, 64, 32}}));
    EXPECT_TRUE(world.create(32));
    EXPECT_TRUE(world.set(&west, VecI2(0, 0)));
    EXPECT_TRUE(world.set(&east, VecI2(1, 0)));
  }
};

TEST(PathWorldTest, PathGoesThroughTheDoorwayAndAroundAnObstacle) {
  Doorway d;
  Memc<Vec> path;
  ASSERT_TRUE(d.world.find(Vec(10, 0, 4), Vec(54, 0, 4), path));
  EXPECT_GT(path.elms(), 2);
  EXPECT_TRUE(MVTest::Near(path.last(), Vec(54, 0, 4), 0.2f));
  const Flt open = Length(path);

  PathObstacle box;
  ASSERT_TRUE(box.create(Shape(Box(Vec(20, -1, 0), Vec(22, 3, 13))), &d.world));
  ASSERT_TRUE(d.world.find(Vec(10, 0, 4), Vec(54, 0, 4), path));
  EXPECT_FALSE(Crosses(path, 20, 0, 22, 13)) << "around the box";
  EXPECT_GT(Length(path), open);
  box.del();
  ASSERT_TRUE(d.world.find(Vec(10, 0, 4), Vec(54, 0, 4), path));
  EXPECT_NEAR(Length(path), open, 0.01f);
  EXPECT_FALSE(d.west.data()->tileDataObstacles.elms());

  // A box over the doorway closes it: the way stops short at the door.
  PathObstacle door;
  ASSERT_TRUE(door.create(Shape(Box(Vec(30, -1, 13), Vec(34, 3, 19))), &d.world));
  ASSERT_TRUE(d.world.find(Vec(10, 0, 4), Vec(54, 0, 4), path));
  EXPECT_LT(path.last().x, 32);
}

TEST(PathWorldTest, ManyMovesBeforeOneQueryRebuildEachTileOnce) {
  Doorway d;
  PathObstacle o;
  ASSERT_TRUE(o.create(Shape(Box(Vec(30, -1, 10), Vec(34, 3, 12))), &d.world));
  Memc<Vec> path;
  d.world.find(Vec(10, 0, 4), Vec(54, 0, 4), path);
  const Long before = d.world.meshRebuilds();
  for (Int i = 0; i < 20; i++) o.shape(Shape(Box(Vec(30, -1, 10 + i * 0.1f), Vec(34, 3, 12 + i * 0.1f))));
  EXPECT_EQ(d.world.meshRebuilds(), before) << "nothing until a query";
  d.world.find(Vec(10, 0, 4), Vec(54, 0, 4), path);
  EXPECT_EQ(d.world.meshRebuilds(), before + 2) << "both tiles, once each";
  d.world.find(Vec(10, 0, 4), Vec(54, 0, 4), path);
  EXPECT_EQ(d.world.meshRebuilds(), before + 2);
  // Far inside the west area only: one tile.
  o.shape(Shape(Box(Vec(5, -1, 25), Vec(6, 3, 26))));
  Vec out;
  d.world.nearestSurface(Vec(1, 0, 1), Vec(1, 1, 1), out);
  EXPECT_EQ(d.world.meshRebuilds(), before + 4) << "the east tile loses it, the west gains it";
  // A shape wider than any grid of areas marks every member once.
  o.shape(Shape(Box(Vec(-1e30f, -1, -1e30f), Vec(1e30f, 3, 1e30f))));
  d.world.nearestSurface(Vec(1, 0, 1), Vec(1, 1, 1), out);
  EXPECT_EQ(d.world.meshRebuilds(), before + 6);
}

// The ground in the colour of its kind, then every polygon edge: inner
// edges (also those joining the two tiles) and walls in their colours.
TEST(PathWorldTest, DrawsTheGroundAndItsEdges) {
  MVTest::StandInDisplay display;
  PathMesh a, b;
  ASSERT_TRUE(PathMeshOf(a, VecI2(0, 0), {{-4, -4, 20, 36}, {20, -4, 68, 36, 0, 2}}));
  ASSERT_TRUE(PathMeshOf(b, VecI2(1, 0), {{-4, -4, 20, 36}, {20, -4, 68, 36, 0, 2}}));
  PathWorld w;
  ASSERT_TRUE(w.create(32));
  ASSERT_TRUE(w.set(&a, VecI2(0, 0)));
  ASSERT_TRUE(w.set(&b, VecI2(1, 0)));
  const Color wall(255, 0, 0, 255), inner(0, 0, 255, 255), kind1(0, 255, 0, 100), kind2(0, 192, 255, 100);
  struct Count {
    Int kind1 = 0, kind2 = 0, other = 0, walls = 0, inners = 0;
  };
  auto count = [&] {
    Count c;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& d = VI.batches()[i];
      if (d.type != VI_3D_COL) continue;
      for (Int v = 0; v < d.vtxs(); v++) {
        const Color& col = d.vtxAs<Vtx3DCol>(v).color;
        Int& n = d.flags == VI_LINE ? (col == wall ? c.walls : col == inner ? c.inners : c.other)
                                    : (col == kind1 ? c.kind1 : col == kind2 ? c.kind2 : c.other);
        n++;
      }
    }
    return c;
  };
  VI.clearBatches();
  w.draw(100, 0.1f, wall, inner);
  Count c = count();
  EXPECT_GT(c.kind1, 0);
  EXPECT_GT(c.kind2, 0);
  EXPECT_GT(c.walls, 0);
  EXPECT_GT(c.inners, 0);
  EXPECT_EQ(c.other, 0);
  VI.clearBatches();
  w.draw(0, 0, wall, inner);
  c = count();
  EXPECT_EQ(c.kind1 + c.kind2, 0) << "alpha 0: edges only";
  EXPECT_GT(c.walls, 0);
}

TEST(PathWorldTest, QueryEdgeCases) {
  PathMesh m;
  ASSERT_TRUE(PathMeshOf(m, VecI2(0, 0), {{0, 0, 20, 32}, {20, 0, 32, 32, 0, 2}}));
  PathWorld w;
  ASSERT_TRUE(w.create(32));
  ASSERT_TRUE(w.set(&m, VecI2(0, 0)));
  Memc<Vec> path;
  struct Row {
    const char* what;
    Vec         start, end;
    Int         maxPoints;
    UInt        walkable;
    bool        found;
    Flt         endXAtMost; // the last point's x
  } rows[] = {
      {"to the area-2 ground under walkable 1: stops short", {5, 0, 5}, {28, 0, 28}, 0, 1, true, 20.5f},
      {"both kinds", {5, 0, 5}, {28, 0, 28}, 0, 3, true, 28.2f},
      {"walkable 2 from area-1 ground: no start", {5, 0, 5}, {28, 0, 28}, 0, 2, false, 0},
      {"walkable 0 finds nothing", {5, 0, 5}, {10, 0, 10}, 0, 0, false, 0},
      {"start 17 m above", {5, 17, 5}, {10, 0, 10}, 0, 3, false, 0},
      {"start 15 m above", {5, 15, 5}, {10, 0, 10}, 0, 3, true, 10.2f},
      {"start 3 m beside the floor", {-3, 0, 5}, {10, 0, 10}, 0, 3, false, 0},
      {"negative maxPoints: all", {5, 0, 5}, {28, 0, 28}, -4, 3, true, 28.2f},
      {"maxPoints above 2048: all", {5, 0, 5}, {28, 0, 28}, 5000, 3, true, 28.2f},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(w.find(r.start, r.end, path, r.maxPoints, r.walkable), r.found) << r.what;
    if (r.found && path.elms()) {
      EXPECT_LE(path.last().x, r.endXAtMost) << r.what;
    }
    if (!r.found) {
      EXPECT_EQ(path.elms(), 0) << r.what;
    }
  }

  // The ray: open ground, a wall (the floor's edge), and no start.
  Flt t = -1;
  Vec hit, normal(9, 9, 9);
  EXPECT_FALSE(w.ray(Vec(5, 0, 5), Vec(10, 0, 10), &t, &hit, &normal));
  EXPECT_EQ(t, 1);
  EXPECT_EQ(hit, Vec(10, 0, 10));
  EXPECT_EQ(normal, Vec(0, 0, 0));
  // The ground ends where erosion left it, two cells in from x = 0.
  EXPECT_TRUE(w.ray(Vec(5, 0, 16), Vec(-5, 0, 16), &t, &hit, &normal));
  EXPECT_NEAR(hit.x, 0.67f, 0.05f);
  EXPECT_NEAR(t, (5 - hit.x) / 10, 1e-4f);
  EXPECT_EQ(hit.z, 16);
  EXPECT_TRUE(MVTest::Near(normal, Vec(1, 0, 0), 0.01f));
  EXPECT_TRUE(w.ray(Vec(5, 0, 16), Vec(25, 0, 16), nullptr, nullptr, nullptr, 1)) << "area 2 is a wall to walkable 1";

  // The nearest wall, with outputs zeroed on failure and null ones skipped.
  Flt dist = -1;
  EXPECT_TRUE(w.nearestWall(Vec(2, 0, 16), 5, &dist, &hit, &normal));
  EXPECT_NEAR(dist, 2 - 0.67f, 0.05f);
  EXPECT_NEAR(hit.x, 0.67f, 0.05f);
  EXPECT_GT(normal.x, 0.99f) << "from the wall toward the position";
  EXPECT_FALSE(w.nearestWall(Vec(16, 0, 16), 5, &dist, &hit, &normal));
  EXPECT_EQ(dist, 0);
  EXPECT_EQ(hit, Vec(0, 0, 0));
  EXPECT_TRUE(w.nearestWall(Vec(2, 0, 16), 5));

  Vec out(7, 7, 7);
  EXPECT_FALSE(w.nearestSurface(Vec(50, 0, 50), Vec(2, 2, 2), out));
  EXPECT_EQ(out, Vec(7, 7, 7));
  EXPECT_TRUE(w.nearestSurface(Vec(10, 3, 10), Vec(2, 4, 2), out));
  EXPECT_TRUE(MVTest::Near(out, Vec(10, 0, 10), 0.2f));
}

TEST(PathWorldTest, DetourLimits) {
  // 4096 tiles of one small floor each; the 4097th is refused.
  PathSettings s;
  s.areaSize(1).cellSize(0.25f).ctrlRadius(0);
  std::vector<std::unique_ptr<PathMesh>> meshes;
  PathWorld w;
  ASSERT_TRUE(w.create(1));
  for (Int i = 0; i <= PATH_WORLD_TILES; i++) {
    const VecI2 xy(i % 64, i / 64);
    meshes.push_back(std::make_unique<PathMesh>());
    // Wider than the area: a region this small survives only joined to the border.
    ASSERT_TRUE(PathMeshOf(*meshes.back(), xy, {{xy.x - 1.0f, xy.y - 1.0f, xy.x + 2.0f, xy.y + 2.0f}}, s)) << i;
    ASSERT_TRUE(meshes.back()->is()) << i;
    EXPECT_EQ(w.set(meshes.back().get(), xy), i < PATH_WORLD_TILES) << i;
  }
  EXPECT_EQ(w.tiles(), PATH_WORLD_TILES);
  EXPECT_EQ(meshes.back()->data()->world, nullptr);

  // 35 x 35 islands of half a metre make more polygons than a tile holds.
  PathMesh many;
  MeshBase mesh;
  std::vector<MVTest::FloorRect> rects;
  for (Int z = 0; z < 35; z++)
    for (Int x = 0; x < 35; x++) rects.push_back({x * 0.9f, z * 0.9f, x * 0.9f + 0.5f, z * 0.9f + 0.5f});
  mesh.create(Int(rects.size()) * 4, 0, 0, Int(rects.size()), 0);
  for (Int q = 0; q < Int(rects.size()); q++) {
    const MVTest::FloorRect& r = rects[size_t(q)];
    mesh.vtx.pos(q * 4) = Vec(r.x0, 0, r.z0), mesh.vtx.pos(q * 4 + 1) = Vec(r.x0, 0, r.z1);
    mesh.vtx.pos(q * 4 + 2) = Vec(r.x1, 0, r.z1), mesh.vtx.pos(q * 4 + 3) = Vec(r.x1, 0, r.z0);
    mesh.quad.ind(q) = VecI4(q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 3);
  }
  PathSettings fine;
  fine.cellSize(0.05f).ctrlRadius(0);
  EXPECT_FALSE(many.create(mesh, VecI2(0, 0), fine));
  EXPECT_FALSE(many.is());
}

TEST(PathWorldTest, ObstacleKindsAndHandles) {
  PathMesh m;
  ASSERT_TRUE(PathMeshOf(m, VecI2(0, 0), {{0, 0, 32, 32}}));
  auto w = std::make_unique<PathWorld>();
  ASSERT_TRUE(w->create(32));
  ASSERT_TRUE(w->set(&m, VecI2(0, 0)));
  PathObstacle o;
  EXPECT_FALSE(o.create(Shape(Circle(1, Vec2(5, 5))), w.get()));
  EXPECT_EQ(o.shape().type, SHAPE_NONE);
  EXPECT_TRUE(o.create(Shape(), w.get()));
  EXPECT_EQ(o.shape().type, SHAPE_NONE);
  EXPECT_FALSE(o.create(Shape(Box(Vec(1, 0, 1), Vec(2, 1, 2))))) << "no default world";
  PathWorldDefault(w.get());
  EXPECT_TRUE(o.create(Shape(Box(Vec(1, 0, 1), Vec(2, 1, 2))))) << "the default world";
  EXPECT_EQ(o.shape().type, SHAPE_BOX);
  o.shape(Shape(Torus(1, 0.5f, Vec(5, 0, 5), Vec(0, 1, 0)))); // refused: deletes it
  EXPECT_EQ(o.shape().type, SHAPE_NONE);
  ASSERT_TRUE(o.create(Shape(Ball(1, Vec(5, 0, 5))), w.get()));

  // The handle outlives the world's del, a new create and the world itself.
  PathObstacle other;
  w->del();
  EXPECT_EQ(o.shape().type, SHAPE_NONE);
  o.shape(Shape(Ball(2, Vec(5, 0, 5))));
  EXPECT_EQ(o.shape().type, SHAPE_NONE);
  ASSERT_TRUE(w->create(32));
  ASSERT_TRUE(other.create(Shape(Ball(1, Vec(5, 0, 5))), w.get())) << "takes the freed slot number";
  EXPECT_EQ(o.shape().type, SHAPE_NONE);
  o.del();
  EXPECT_EQ(other.shape().type, SHAPE_BALL) << "the old handle did not delete the new obstacle";
  w.reset();
  EXPECT_EQ(PathWorldDefault(), nullptr);
  EXPECT_EQ(other.shape().type, SHAPE_NONE);
  other.del();
  EXPECT_EQ(m.data()->world, nullptr);
}
} // namespace path_world_test
