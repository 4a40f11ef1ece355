// The set-up maths of six directional shadow splits (slice corners, bounds
// in the light's frame, the flicker-free square, texel snapping, the light
// camera) against the same maths written with glm, as a user would. The
// engine's side must not allocate: a run that does is reported as an error.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/glm.hpp>

#include "base/mem_count.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/shadow_draw.h"
#include "bench_util.h"

using namespace MV;

namespace {
constexpr Int   SPLITS = 6, MAP = 1024;
constexpr Flt   DEPTH = 800;
const Vec       LIGHT_DIR(0.3f, -1, 0.5f);

// The static initialiser sets the display and camera globals once and returns a copy of the
// resulting Frustum, so both benchmarks split the same frustum whichever runs first.
const FrustumClass& MainFrustum() {
  static FrustumClass f = [] {
    D.viewFov(1.2f, FOV_Y).viewRange(100);
    Matrix m;
    m.setRotateXY(0.2f, 0.7f).move(Vec(3, 1, -2));
    Camera c;
    c.set(m).set();
    return Frustum;
  }();
  return f;
}

Flt Fraction(Int i) { return ShadowSplitFraction(i, SPLITS); }

void BM_ShadowSplitsEngine(benchmark::State& state) {
  const FrustumClass& main = MainFrustum();
  Vec                 d = LIGHT_DIR;
  d.normalize();
  Matrix3 orn;
  orn.setDir(d);
  ShadowDirSplit out[SPLITS];
  MemCountBytes(true);
  // Read after the frustum and orientation are built, so their allocations stay out of the
  // difference taken after the loop.
  const Long before = MemAllocs();
  for (auto _ : state) {
    // Neighbouring slices share a boundary: the end fraction of slice 0 is the start fraction of
    // slice 1.
    for (Int i = 0; i < SPLITS; i++) ShadowDirSplitSetup(main, orn, Fraction(i), Fraction(i + 1), DEPTH, MAP, true, out[i]);
    benchmark::DoNotOptimize(out);
  }
  const Long allocs = MemAllocs() - before;
  MemCountBytes(false);
  if (allocs) state.SkipWithError("the split set-up allocated");
  state.SetItemsProcessed(state.iterations() * SPLITS);
}
MV_BENCHMARK(BM_ShadowSplitsEngine);

// The baseline: glm vectors and a glm 3x3 basis, the same steps.
struct GlmSplit {
  glm::mat4 light;
  glm::vec2 half;
};
void GlmSetup(const glm::vec3 eye, const glm::vec3 far[4], const glm::mat3& basis, float start, float end,
              GlmSplit& out) {
  glm::vec3 c[8];
  for (int i = 0; i < 4; i++) {
    // Corners lie on the rays from the eye to the far corners: 0..3 at the slice's start, 4..7 at
    // its end. A start of 0 puts the first four on the eye itself.
    c[i] = eye + (far[i] - eye) * start;
    c[4 + i] = eye + (far[i] - eye) * end;
  }
  // The basis is orthonormal, so its transpose is its inverse and turns world positions into light
  // axes.
  const glm::mat3 to_light = glm::transpose(basis);
  glm::vec3       lo(1e30f), hi(-1e30f);
  for (const glm::vec3& p : c) {
    const glm::vec3 l = to_light * p;
    lo = glm::min(lo, l);
    hi = glm::max(hi, l);
  }
  // The half size comes from distances between corners, not from lo and hi, so turning the camera
  // does not resize the square.
  const float h = glm::max(glm::distance(c[0], c[6]), glm::distance(c[4], c[6])) * 0.5f;
  const glm::vec2 mid = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
  glm::vec2       l2 = mid - h, h2 = mid + h;
  const glm::vec2 texel = (h2 - l2) / float(MAP);
  // Both edges snap down to whole texels. With h = 512 a texel is 1; mid 10.3 gives edges -501.7
  // and 522.3, which become -502 and 522, so the centre is 10.
  l2 = glm::floor(l2 / texel) * texel;
  h2 = glm::floor(h2 / texel) * texel;
  const glm::vec2 centre = (l2 + h2) * 0.5f;
  out.light = glm::mat4(basis);
  // Along the light's axis the camera sits DEPTH before the slice's largest z; the basis turns
  // that point back into world space.
  out.light[3] = glm::vec4(basis * glm::vec3(centre, hi.z - DEPTH), 1);
  out.half = (h2 - l2) * 0.5f;
}

void BM_ShadowSplitsGlm(benchmark::State& state) {
  const FrustumClass& main = MainFrustum();
  const glm::vec3     eye(main.point[0].x, main.point[0].y, main.point[0].z);
  glm::vec3           far[4];
  for (Int i = 0; i < 4; i++) far[i] = glm::vec3(main.point[1 + i].x, main.point[1 + i].y, main.point[1 + i].z);
  const glm::vec3 z = glm::normalize(glm::vec3(LIGHT_DIR.x, LIGHT_DIR.y, LIGHT_DIR.z));
  // Crossing with the up axis needs a light direction that is not vertical, or x would have no
  // length to normalise.
  const glm::vec3 x = glm::normalize(glm::cross(glm::vec3(0, 1, 0), z)), y = glm::cross(z, x);
  const glm::mat3 basis(x, y, z);
  GlmSplit        out[SPLITS];
  for (auto _ : state) {
    for (Int i = 0; i < SPLITS; i++) GlmSetup(eye, far, basis, Fraction(i), Fraction(i + 1), out[i]);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * SPLITS);
}
MV_BENCHMARK(BM_ShadowSplitsGlm);
} // namespace
