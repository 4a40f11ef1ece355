// Solid operations and the point-inside test against CGAL (the one source
// that includes CGAL, to hold compile time down) and Embree.
//
// BM_Csg: union, difference and intersection of two offset cube spheres
// (welded, in triangles) at resolutions 8 to 64, against CGAL's
// corefine_and_compute_* on Surface_mesh with the EPICK kernel. Each
// iteration times both on fresh copies; "vs_cgal" is our time over CGAL's,
// "vol_diff" the relative difference of the two results' volumes.
//
// BM_PointInside: 100k random points (in the mesh's box grown by a tenth)
// against a closed mesh of about 100k triangles - a torus, and a cube sphere
// whose inner points are the test's worst case (every face lies within a
// whisker of the nearest) - with MeshFaceGrid, against CGAL's
// Side_of_triangle_mesh and an Embree ray-parity count. Grid and tree are
// built before timing. "disagree" counts points farther than 1e-3 from the
// surface where CGAL's answer differs from ours, "embree_disagree" the same
// for the parity count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "embree_scene.h"
#include "math/ball.h"
#include "math/torus.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_csg.h"
#include "mesh/mesh_point_inside.h"

#if MV_BENCH_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#include "bench_util.h"
#endif

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A closed, welded mesh of triangles.
MV::MeshBase Welded(MV::MeshBase m) {
  m.quadToTri(2);
  m.weldVtx(0, MV::EPS, true);
  m.keepOnly(MV::VTX_POS | MV::TRI_IND);
  return m;
}

double Volume(const MV::MeshBase& m) {
  double v = 0;
  for (int t = 0; t < m.tris(); t++) {
    const MV::VecI& c = m.tri.ind(t);
    MV::VecD        a(m.vtx.pos(c.x)), b(m.vtx.pos(c.y)), d(m.vtx.pos(c.z));
    v += MV::Dot(a, MV::Cross(b, d)) / 6;
  }
  return v;
}

#if MV_BENCH_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

SMesh ToCgal(const MV::MeshBase& m) {
  SMesh                          s;
  std::vector<SMesh::Vertex_index> v(m.vtxs());
  for (int i = 0; i < m.vtxs(); i++) {
    const MV::Vec& p = m.vtx.pos(i);
    v[i] = s.add_vertex(Kernel::Point_3(p.x, p.y, p.z));
  }
  for (int t = 0; t < m.tris(); t++) {
    const MV::VecI& c = m.tri.ind(t);
    s.add_face(v[c.x], v[c.y], v[c.z]);
  }
  return s;
}
#endif

void BM_Csg(benchmark::State& state) {
  const int      res = int(state.range(0));
  const MV::UInt op = MV::UInt(state.range(1)); // 1 difference, 3 union, 4 intersection
  MV::MeshBase   a0, b0;
  a0.create(MV::Ball(1, MV::Vec(0, 0, 0)), 0, res);
  b0.create(MV::Ball(0.8f, MV::Vec(0.53f, 0.31f, 0.17f)), 0, res);
  const MV::MeshBase a = Welded(a0), b = Welded(b0);
  double             ours = 0, ref = 0, ourVol = 0, refVol = 0;
  for (auto _ : state) {
    MV::MeshBase ca = a, cb = b, out;
    auto         t0 = Clock::now();
    MV::Csg(ca, cb, op, &out, false, MV::EPS);
    ours += Seconds(t0, Clock::now());
    ourVol = Volume(out);
#if MV_BENCH_CGAL
    SMesh sa = ToCgal(a), sb = ToCgal(b), so;
    auto  t1 = Clock::now();
    bool  ok = op == 3   ? PMP::corefine_and_compute_union(sa, sb, so)
               : op == 4 ? PMP::corefine_and_compute_intersection(sa, sb, so)
                         : PMP::corefine_and_compute_difference(sa, sb, so);
    ref += Seconds(t1, Clock::now());
    refVol = ok ? double(PMP::volume(so)) : 0;
#endif
    benchmark::DoNotOptimize(out.tris());
  }
  state.counters["tris_each"] = double(a.tris());
  state.counters["vs_cgal"] = ref > 0 ? ours / ref : 0;
  state.counters["vol_diff"] = refVol != 0 ? std::abs(ourVol - refVol) / std::abs(refVol) : -1;
}
MV_BENCHMARK(BM_Csg)
    ->ArgNames({"res", "op"})
    ->ArgsProduct({{8, 16, 32, 64}, {1, 3, 4}})
    ->Unit(benchmark::kMillisecond);

#if MV_BENCH_EMBREE
// Crossings of a ray from the point along a fixed, slightly skewed direction.
int ParityHits(RTCScene scene, const MV::Vec& p) {
  const float dir[3] = {0.8017f, 0.4631f, 0.3779f};
  int         hits = 0;
  float       tnear = 0;
  for (;;) {
    RTCRayHit rh;
    rh.ray.org_x = p.x, rh.ray.org_y = p.y, rh.ray.org_z = p.z;
    rh.ray.dir_x = dir[0], rh.ray.dir_y = dir[1], rh.ray.dir_z = dir[2];
    rh.ray.tnear = tnear;
    rh.ray.tfar = std::numeric_limits<float>::infinity();
    rh.ray.mask = ~0u;
    rh.ray.flags = 0;
    rh.ray.time = 0;
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    rtcIntersect1(scene, &ctx, &rh);
    if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) return hits;
    hits++;
    tnear = rh.ray.tfar * (1 + 1e-6f) + 1e-6f;
  }
}
#endif

void BM_PointInside(benchmark::State& state) {
  const bool   sphere = state.range(0) != 0;
  MV::MeshBase src;
  if (sphere) src.create(MV::Ball(1, MV::Vec(0, 0, 0)), 0, 91); // 99,372 triangles
  else src.create(MV::Torus(1, 0.3f, MV::Vec(0, 0, 0), MV::Vec(0, 1, 0)), 0, 400, 125);
  const MV::MeshBase m = Welded(src);
  MV::Box            box;
  m.getBox(box);
  const MV::Vec                         lo = box.min - box.size() * 0.1f, size = box.size() * 1.2f;
  std::mt19937                          rng(99);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<MV::Vec>                  pts(100000);
  for (MV::Vec& p : pts) p = lo + MV::Vec(unit(rng), unit(rng), unit(rng)) * size;
  MV::MeshFaceGrid  grid(m);
  std::vector<char> ourIn(pts.size()), refIn(pts.size(), 0), rayIn(pts.size(), 0);
  std::vector<float> dist(pts.size());
  double            ours = 0, ref = 0, ray = 0;
#if MV_BENCH_CGAL
  SMesh                             s = ToCgal(m);
  CGAL::Side_of_triangle_mesh<SMesh, Kernel> side(s);
  side(Kernel::Point_3(0, 0, 0)); // builds the tree
#endif
#if MV_BENCH_EMBREE
  RTCDevice dev = rtcNewDevice("threads=1");
  RTCScene  scene = MVBench::EmbreeScene(dev, m);
#endif
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (size_t i = 0; i < pts.size(); i++) ourIn[i] = MV::CutsPointMesh(pts[i], m, &dist[i], &grid);
    ours += Seconds(t0, Clock::now());
#if MV_BENCH_CGAL
    auto t1 = Clock::now();
    for (size_t i = 0; i < pts.size(); i++)
      refIn[i] = side(Kernel::Point_3(pts[i].x, pts[i].y, pts[i].z)) != CGAL::ON_UNBOUNDED_SIDE;
    ref += Seconds(t1, Clock::now());
#endif
#if MV_BENCH_EMBREE
    auto t2 = Clock::now();
    for (size_t i = 0; i < pts.size(); i++) rayIn[i] = ParityHits(scene, pts[i]) & 1;
    ray += Seconds(t2, Clock::now());
#endif
  }
  int disagree = 0, rayDisagree = 0;
  for (size_t i = 0; i < pts.size(); i++) {
    if (dist[i] <= 1e-3f) continue;
    disagree += ourIn[i] != refIn[i];
    rayDisagree += ourIn[i] != rayIn[i];
  }
#if MV_BENCH_EMBREE
  rtcReleaseScene(scene);
  rtcReleaseDevice(dev);
#endif
  state.counters["tris"] = double(m.tris());
  state.counters["vs_cgal"] = ref > 0 ? ours / ref : 0;
  state.counters["vs_embree"] = ray > 0 ? ours / ray : 0;
  state.counters["disagree"] = ref > 0 ? double(disagree) : -1;
  state.counters["embree_disagree"] = ray > 0 ? double(rayDisagree) : -1;
  state.SetItemsProcessed(state.iterations() * MV::Long(pts.size()));
}
MV_BENCHMARK(BM_PointInside)->ArgName("sphere")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
