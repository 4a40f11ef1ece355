// edgeToTri on a star-shaped outline of n vertices with h octagonal holes
// against the GLU tessellator filling the same contours (odd winding,
// triangles only). "vs_glu" is our time over GLU's; both make n + 8h + 2h - 2
// triangles.
#include <benchmark/benchmark.h>
#include <GL/glu.h>

#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_util.h"
#include "mesh/mesh_base.h"

namespace {

struct Outline {
  std::vector<std::vector<double>> loops; // x, y, z per corner; the outline clockwise, holes counter-clockwise
};

Outline Make(int n, int holes) {
  Outline                                o;
  // The fixed seed repeats the same outline on every run of a build.
  std::mt19937                           rng(3);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double>                    outer;
  for (int i = 0; i < n; i++) {
    // Jitter of less than half a step keeps the angles in strict order, so the outline cannot
    // cross itself.
    double a = -6.283185307179586 * (i + 0.5 * unit(rng)) / n, r = 100 * (0.9 + 0.1 * unit(rng));
    outer.insert(outer.end(), {r * std::cos(a), r * std::sin(a), 0});
  }
  o.loops.push_back(outer);
  const int side = int(std::ceil(std::sqrt(double(holes))));
  // The hole grid spans -60 to 60, so its corners lie about 85 from the centre, within the
  // smallest corner radius of 90. Ten holes give side 4 and spacing 30.
  const double spacing = 120.0 / side;
  for (int h = 0; h < holes; h++) {
    double cx = -60 + spacing * (h % side + 0.5), cy = -60 + spacing * (h / side + 0.5);
    std::vector<double> l;
    for (int k = 0; k < 8; k++) {
      double a = 6.283185307179586 * k / 8;
      // A radius of 0.3 spacing is under half a cell, so neighbouring holes never touch.
      l.insert(l.end(), {cx + 0.3 * spacing * std::cos(a), cy + 0.3 * spacing * std::sin(a), 0});
    }
    o.loops.push_back(l);
  }
  return o;
}

void ToMesh(const Outline& o, MV::MeshBase& m) {
  int v = 0;
  for (const auto& l : o.loops) v += int(l.size() / 3);
  // A closed loop has as many edges as corners, so one total sizes both arrays.
  m.create(v, v, 0, 0, MV::EDGE_FLAG);
  int at = 0;
  for (const auto& l : o.loops) {
    int k = int(l.size() / 3);
    for (int i = 0; i < k; i++) {
      m.vtx.pos(at + i).set(float(l[3 * i]), float(l[3 * i + 1]), 0);
      // The modulo joins the last corner to the loop's own first, and "at" shifts both ends past
      // the earlier loops.
      m.edge.ind(at + i).set(at + i, at + (i + 1) % k);
      m.edge.flag(at + i) = 2;
    }
    at += k;
  }
}

struct GluOut {
  std::vector<int> ind;
};
// GLU passes back the index given to gluTessVertex, held in the pointer itself, and the GluOut
// given to gluTessBeginPolygon.
void GLAPIENTRY OnVertex(void* vtx, void* data) {
  static_cast<GluOut*>(data)->ind.push_back(int(reinterpret_cast<intptr_t>(vtx)));
}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {} // asks for separate triangles
void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEnd(void*) {}

int Glu(GLUtesselator* tess, Outline& o, GluOut& out) {
  out.ind.clear();
  gluTessBeginPolygon(tess, &out);
  // Counts on across contours, giving the same numbering as ToMesh.
  intptr_t index = 0;
  for (auto& l : o.loops) {
    gluTessBeginContour(tess);
    for (size_t i = 0; i < l.size(); i += 3) gluTessVertex(tess, &l[i], reinterpret_cast<void*>(index++));
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  // Dividing by three holds because an edge flag callback makes GLU emit no fans or strips.
  return int(out.ind.size() / 3);
}

void BM_MeshEdgeToTri(benchmark::State& state) {
  const int    n = int(state.range(0)), holes = int(state.range(1));
  Outline      o = Make(n, holes);
  MV::MeshBase src;
  ToMesh(o, src);
  GLUtesselator* tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(OnEnd));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  // With the normal given, GLU need not work out the plane from the vertices.
  gluTessNormal(tess, 0, 0, 1);
  GluOut glu;
  double ours = 0, ref = 0;
  int    tris = 0, glu_tris = 0;
  // For 1000 corners and 10 holes: 1080 vertices + 20 - 2 = 1098 triangles.
  const int expected = src.vtxs() + 2 * holes - 2;
  for (auto _ : state) {
    // edgeToTri changes the mesh, so each round takes a new copy, made before the clock is read.
    MV::MeshBase m(src);
    auto         t0 = MVBench::ThreadSeconds();
    m.edgeToTri(false);
    auto t1 = MVBench::ThreadSeconds();
    glu_tris = Glu(tess, o, glu);
    auto t2 = MVBench::ThreadSeconds();
    // Only our time is reported as the iteration's; GLU's goes into ref for the ratio.
    state.SetIterationTime((t1 - t0));
    ours += (t1 - t0), ref += (t2 - t1);
    tris = m.tris();
  }
  gluDeleteTess(tess);
  // Checks the last round's count; GLU's is only printed and reported.
  if (tris != expected) {
    std::fprintf(stderr, "edgeToTri made %d triangles, expected %d (GLU %d)\n", tris, expected, glu_tris);
    MVBench::Fail();
  }
  state.counters["triangles"] = tris;
  state.counters["glu_triangles"] = glu_tris;
  state.counters["vs_glu"] = ours / ref;
}
// Args are outline corners, then holes.
MV_BENCHMARK(BM_MeshEdgeToTri)->Args({1000, 10})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
MV_BENCHMARK(BM_MeshEdgeToTri)->Args({10000, 100})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// GLU's sweep slows down sharply on one long outline: a single round.
MV_BENCHMARK(BM_MeshEdgeToTri)->Args({100000, 1000})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
