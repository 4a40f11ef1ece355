// Particle sets against the loops a user would write instead:
//   BM_ParticlesUpdate: Particles::update of 10^6 particles with glue and
//     damping (a moving OrientP source) against the same arithmetic over a
//     plain array ("vs_loop", goal within 1.3).
//   BM_ParticlesDraw: Particles::draw of 10^5 particles into the batcher on
//     the Direct3D stand-in (logs and reference programs off) against
//     writing the same 44-byte vertices with memcpy ("vs_memcpy", goal within 2).
//   BM_RawParticlesSet: RawParticles::set of 10^5 particles against a plain
//     vertex-writing loop into memory ("vs_loop", goal within 1.5).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/time.h"
#include "main_shader_bench_display.h"
#include "bench_util.h"
#include "file/file.h"
#include "graphics/main_shader.h"
#include "graphics/particles.h"
#include "graphics/renderer.h"
#include "graphics/shader_file.h"
#include "graphics/vtx_ind_buf.h"
#include "math/random.h"
#include "mvshdr/engine_shaders.h"
#include "mvshdr/shader_text.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/win32/api_log.h"

using namespace MV;

namespace {

// Holds the state that the hand-written step reads or changes and nothing more.
struct PlainParticle {
  Flt life, life_max, radius;
  Vec pos, vel;
};

// The hand-written step: glue by the source's transform, damping, growth.
void PlainUpdate(std::vector<PlainParticle>& ps, const Matrix& t, Flt dt, Flt damping, Flt growth, const Vec& accel) {
  // Raising the per-second factors to dt makes the result independent of the step length: with
  // damping 0.3 a half-second step keeps about 0.837 of the velocity, and two of them keep 0.7.
  // Both powers are the same for all particles, so they are taken once before the loop.
  const Flt damp = std::pow(1 - damping, dt), grow = std::pow(growth, dt);
  const Vec dv = accel * dt;
  for (size_t i = ps.size(); i-- > 0;) {
    PlainParticle& q = ps[i];
    q.life += dt;
    // Subtracting rather than zeroing keeps the excess. One subtraction is enough as long as dt is
    // below life_max.
    if (q.life > q.life_max) q.life -= q.life_max;
    // The source's motion is applied first, then the velocity is updated, and the particle moves
    // by the new velocity. Another order gives other positions.
    q.pos *= t;
    q.vel = q.vel * damp + dv;
    q.pos += q.vel * dt;
    q.radius *= grow;
  }
}

void BM_ParticlesUpdate(benchmark::State& state) {
  const Int n = 1000000;
  // With the clock set by hand the time step does not depend on how fast the machine runs.
  Platform::ClockManual(true);
  Time.create();
  Time.smooth(SV_NONE);
  OrientP src(Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0));
  Particles p;
  p.create(ImagePtr(), Color(255, 255, 255, 255), n, 1, 1e6f);
  // The source is passed by address, and the loop moves src through it, so src must outlive its
  // use by p.
  p.source(&src);
  p.glue = 1;
  p.damping = 0.3f;
  p.radius_growth = 1.1f;
  p.accel = Vec(0, -1, 0);
  // The lifetime, and below the damping, growth and acceleration, repeat the values given to p.
  // Change them together, or the two sides no longer do the same arithmetic.
  std::vector<PlainParticle> plain(size_t(n), PlainParticle{0, 1e6f, 1, Vec(1, 2, 3), Vec(0, 1, 0)});
  Platform::ClockAdvance(16000000);
  Time.update();
  Platform::ClockAdvance(16000000);
  Time.update();
  p.update(); // births
  double ours = 0, loop = 0;
  Flt    x = 0;
  for (auto _ : state) {
    x += 0.01f;
    // The source moves 0.01 along x per iteration, and the plain loop gets the same motion as a
    // translation matrix. The clock is not advanced here, so Time.d() keeps the value from the
    // setup.
    src.pos = Vec(x, 0, 0);
    const double t0 = MVBench::ThreadSeconds();
    p.update();
    const double t1 = MVBench::ThreadSeconds();
    PlainUpdate(plain, Matrix(Vec(0.01f, 0, 0)), Time.d(), 0.3f, 1.1f, Vec(0, -1, 0));
    benchmark::DoNotOptimize(plain.data());
    const double t2 = MVBench::ThreadSeconds();
    ours += t1 - t0;
    loop += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  // Gives the clock back to the benchmarks that run after this one.
  Platform::ClockManual(false);
  state.counters["vs_loop"] = loop > 0 ? ours / loop : 0;
  state.SetItemsProcessed(state.iterations() * n);
}
MV_BENCHMARK(BM_ParticlesUpdate)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ParticlesDraw(benchmark::State& state) {
  // Declared first, so it exists before the images and particles are made and is destroyed after
  // them.
  MVBench::MainShaderBenchDisplay display;
  const Int n = 100000;
  Image texture;
  texture.create2DTry(4, 4, IMAGE_B8G8R8A8);
  // The texture goes through a temporary file because ImagePtr gets its image by name.
  const std::string file = MVBench::RemoveAtExit(MVBench::UniqueTempPath("particles_bench_spark") + ".gfx");
  texture.save(Str(file.c_str()));
  ImagePtr image;
  image.get(Str(file.c_str())());
  Particles p;
  p.create(image, Color(255, 255, 255, 255), n, 1, 100);
  // Seeded before resetFull so that draws from Random repeat from run to run.
  Random = Randomizer(1, 2, 3);
  p.resetFull();
  // The benchmark does not call update, so the fade is set by hand.
  p._fade = 1;
  std::vector<Vtx3DBillboard> out(size_t(n) * 4);
  double ours = 0, copy = 0;
  for (auto _ : state) {
    const double t0 = MVBench::ThreadSeconds();
    p.draw();
    const double t1 = MVBench::ThreadSeconds();
    Vtx3DBillboard v;
    for (Int i = n - 1; i >= 0; i--) {
      const Particle& q = p.particles[i];
      // The second part of size carries the rotation angle, here angular velocity times age.
      v.pos = q.pos, v.vel = q.vel, v.size = Vec2(q.radius, q.ang_vel * q.life), v.color = Color(255, 255, 255, 200);
      for (Int c = 0; c < 4; c++) {
        // Corners 0 to 3 get (0, 1), (1, 1), (1, 0) and (0, 0), the same order as the corner table
        // in BM_RawParticlesSet.
        v.tex = Vec2(Flt(c == 1 || c == 2), Flt(c < 2));
        std::memcpy(&out[size_t(i) * 4 + size_t(c)], &v, sizeof(v));
      }
    }
    benchmark::DoNotOptimize(out.data());
    const double t2 = MVBench::ThreadSeconds();
    ours += t1 - t0;
    copy += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  state.counters["vs_memcpy"] = copy > 0 ? ours / copy : 0;
  state.SetItemsProcessed(state.iterations() * n);
}
MV_BENCHMARK(BM_ParticlesDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RawParticlesSet(benchmark::State& state) {
  MVBench::MainShaderBenchDisplay display;
  const Int n = 100000;
  std::vector<RawParticles::Particle> set(static_cast<size_t>(n));
  for (Int i = 0; i < n; i++) set[size_t(i)] = {Vec(Flt(i), 0, 5), Vec(0, 1, 0), Color(1, 2, 3, 4), 0.5f, Flt(i)};
  RawParticles raw;
  // One call before the timing, so the loop measures refilling with an unchanged count and not the
  // first fill.
  raw.set(set.data(), n);
  std::vector<Vtx3DBillboard> out(size_t(n) * 4);
  static const Vec2 corner[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  double ours = 0, loop = 0;
  for (auto _ : state) {
    const double t0 = MVBench::ThreadSeconds();
    raw.set(set.data(), n);
    const double t1 = MVBench::ThreadSeconds();
    Vtx3DBillboard* v = out.data();
    // v runs on across particles, four vertices for each, and so ends exactly at the end of out.
    for (const RawParticles::Particle& q : set)
      for (Int c = 0; c < 4; c++, v++) {
        v->pos = q.pos, v->vel = q.vel, v->tex = corner[c], v->size = Vec2(q.radius, q.angle), v->color = q.color;
      }
    benchmark::DoNotOptimize(out.data());
    const double t2 = MVBench::ThreadSeconds();
    ours += t1 - t0;
    loop += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  state.counters["vs_loop"] = loop > 0 ? ours / loop : 0;
  state.SetItemsProcessed(state.iterations() * n);
}
MV_BENCHMARK(BM_RawParticlesSet)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
