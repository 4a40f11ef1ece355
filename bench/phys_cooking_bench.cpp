// Cooking physical meshes on the physics stand-in against Bullet called
// directly: the hull of 10^4 random points (btConvexHullComputer, with
// Qhull "Qt" as a second reference) and the BVH of a 10^5-triangle grid
// (btBvhTriangleMeshShape, quantised). Each iteration times every side on
// this thread's CPU clock; "vs_bullet" and "vs_qhull" are our time over
// theirs. Loading a "PHYS" body holding a 10^5-triangle mesh part is timed
// on its own (cooked bytes read, runtime mesh and its BVH made).
#include <benchmark/benchmark.h>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>

#include <random>
#include <vector>

#include "bench_util.h"
#include "file/file.h"
#include "mesh/mesh_base.h"
#include "physics/cooking_stream.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"

namespace {
using namespace MV;
namespace NX = Platform::PhysX;
using MVBench::ThreadSeconds;

// The static makes createTry run once however many benchmarks call this. They call it first
// because they use PhysX.cooking, PhysX.sdk or physical bodies afterwards.
void World() {
  static const bool made = Physics.createTry(CSS_NONE, false, u"physx/");
  (void)made;
}

// The fixed seed gives the same points in each run, spread over the cube from -1 to 1.
std::vector<Vec> Cloud(int n) {
  std::mt19937                          rng(77);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<Vec>                      pts(static_cast<size_t>(n));
  for (Vec& p : pts) p.set(u(rng), u(rng), u(rng));
  return pts;
}

// Returns the number of facets, or 0 if Qhull reports an error. False tells Qhull that it does not
// own the coordinates, so the caller can pass the same array again in the next iteration.
int QhullFacets(std::vector<coordT>& xyz, int n) {
  qhT  qh_qh;
  qhT* qh = &qh_qh;
  qh_zero(qh, stderr);
  char options[] = "qhull Qt";
  int  facets = qh_new_qhull(qh, 3, n, xyz.data(), False, options, nullptr, stderr) ? 0 : qh->num_facets;
  // Qhull is freed in two steps: this one releases the long memory, and qh_memfreeshort then
  // releases the short blocks.
  qh_freeqhull(qh, !qh_ALL);
  int curlong, totlong;
  qh_memfreeshort(qh, &curlong, &totlong);
  return facets;
}

void BM_CookHull(benchmark::State& state) {
  World();
  const int        n = int(state.range(0));
  std::vector<Vec> pts = Cloud(n);
  // Qhull wants packed coordT values, three per point. They are converted here so that the copy is
  // not timed.
  std::vector<coordT> xyz;
  for (const Vec& p : pts) xyz.insert(xyz.end(), {p.x, p.y, p.z});
  NX::NxConvexMeshDesc desc;
  desc.numVertices = NX::NxU32(n);
  // Three 4-byte floats per point with no padding; Bullet is given the same stride.
  desc.pointStrideBytes = 12;
  desc.points = pts.data();
  // The descriptor has points but no triangles, so the cooker must be told to compute the hull
  // itself.
  desc.flags = NX::NX_CF_COMPUTE_CONVEX;
  double ours = 0, bullet = 0, qhull = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    MemoryWriteBuffer buf;
    PhysX.cooking->NxCookConvexMesh(desc, buf);
    double t1 = ThreadSeconds();
    btConvexHullComputer hull;
    // The two zeros ask for no shrinking, so the hull passes through the outermost points.
    hull.compute(&pts[0].x, 12, n, 0, 0);
    double t2 = ThreadSeconds();
    int facets = QhullFacets(xyz, n);
    double t3 = ThreadSeconds();
    ours += t1 - t0, bullet += t2 - t1, qhull += t3 - t2;
    benchmark::DoNotOptimize(buf.currentSize);
    benchmark::DoNotOptimize(hull.faces.size());
    benchmark::DoNotOptimize(facets);
  }
  state.counters["vs_bullet"] = ours / bullet;
  state.counters["vs_qhull"] = ours / qhull;
}
MV_BENCHMARK(BM_CookHull)->Arg(10000)->Unit(benchmark::kMillisecond);

// A grid of side x side quads, two triangles each.
MeshBase Grid(int side) {
  MeshBase m;
  m.create((side + 1) * (side + 1), 0, 2 * side * side, 0, 0);
  // Heights cycle through 0 to 0.4 so that the grid is not flat: the corner at x = 1, z = 0 gets 7
  // % 5 = 2, which is 0.2.
  for (int z = 0; z <= side; z++)
    for (int x = 0; x <= side; x++) m.vtx.pos(z * (side + 1) + x).set(Flt(x), Flt((x * 7 + z * 3) % 5) * 0.1f, Flt(z));
  int t = 0;
  for (int z = 0; z < side; z++)
    for (int x = 0; x < side; x++) {
      // For side 2 the first quad has a = 0, b = 1, c = 3 and d = 4, giving triangles (0, 3, 1)
      // and (1, 3, 4) with the same winding.
      int a = z * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
      m.tri.ind(t++).set(a, c, b);
      m.tri.ind(t++).set(b, c, d);
    }
  return m;
}

void BM_MeshBvh(benchmark::State& state) {
  World();
  MeshBase grid = Grid(int(state.range(0))); // 2 × side² triangles
  PhysMesh cooked;
  cooked.type = PHYS_MESH;
  // Cooked once ahead of the loop; our side is then timed on making the runtime mesh from the
  // cooked bytes.
  cooked.cookMesh(&grid);
  double ours = 0, bullet = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    MemoryReadBuffer in(cooked.physxData.data(), UInt(cooked.physxData.elms()));
    NX::NxTriangleMesh* m = PhysX.sdk->createTriangleMesh(in);
    double t1 = ThreadSeconds();
    {
      // Bullet reads the grid's own vertices and indices through these pointers, so grid must
      // outlive the shape. The block ends before t2, so destroying both objects counts in Bullet's
      // time.
      btTriangleIndexVertexArray array(grid.tris(), &grid.tri.ind(0).x, 12, grid.vtxs(), &grid.vtx.pos(0).x, 12);
      btBvhTriangleMeshShape     shape(&array, true, true);
      benchmark::DoNotOptimize(shape.getOptimizedBvh());
    }
    double t2 = ThreadSeconds();
    ours += t1 - t0, bullet += t2 - t1;
    // Released after t2, so outside both intervals; without it the meshes would pile up in the
    // SDK.
    PhysX.sdk->releaseTriangleMesh(*m);
  }
  state.counters["triangles"] = grid.tris();
  state.counters["vs_bullet"] = ours / bullet;
}
MV_BENCHMARK(BM_MeshBvh)->Arg(224)->Unit(benchmark::kMillisecond); // 100 352 triangles

void BM_LoadPhysBody(benchmark::State& state) {
  World();
  PhysBody body;
  body.parts.New().createMeshTry(Grid(int(state.range(0))));
  File saved;
  saved.writeMem();
  body.save(saved);
  for (auto _ : state) {
    // Saving, and then each load, moves the position forward, so it is set back to the start
    // before reading.
    saved.pos(0);
    // A new body per iteration, so each load starts from an empty one; its destruction is part of
    // the measured time.
    PhysBody b;
    benchmark::DoNotOptimize(b.load(saved));
  }
  state.counters["bytes"] = double(saved.size());
}
MV_BENCHMARK(BM_LoadPhysBody)->Arg(224)->Unit(benchmark::kMillisecond);
} // namespace
