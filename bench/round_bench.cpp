// Quaternion products, interpolation and matrices against glm (and the
// textbook formulas written by hand), and the round-shape tests against what a
// user would write by hand: the ray-sphere quadratic, and the closest points
// of two segments (clamped parameters).
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "math/ball.h"
#include "math/capsule.h"
#include "math/quaternion.h"

#include "bench_util.h"

using namespace MV;
using MVBench::SumEach;

namespace {
constexpr Int kCount = 1024;

std::vector<Quaternion> Quaternions() {
  std::mt19937 rng(21);
  std::normal_distribution<Flt> n;
  std::vector<Quaternion> v(kCount + 1);
  for (Quaternion& q : v) {
    q.set(n(rng), n(rng), n(rng), n(rng));
    q.normalize();
  }
  return v;
}

void BM_Slerp(benchmark::State& state) {
  std::vector<Quaternion> q = Quaternions();
  SumEach<Flt>(state, kCount, [&](Int i) { return Slerp(q[i], q[i + 1], 0.3f).w; });
}
MV_BENCHMARK(BM_Slerp);

void BM_Slerp_HandWritten(benchmark::State& state) {
  std::vector<Quaternion> q = Quaternions();
  SumEach<Flt>(state, kCount, [&](Int i) {
    const Quaternion &a = q[i], &b0 = q[i + 1];
    float d = a.x * b0.x + a.y * b0.y + a.z * b0.z + a.w * b0.w, sb = d < 0 ? -1.f : 1.f, t = 0.3f, wa, wb;
    d *= sb;
    if (d > 0.9995f) { wa = 1 - t; wb = t; }
    else {
      float th = std::acos(d), s = 1 / std::sin(th);
      wa = std::sin(th * (1 - t)) * s;
      wb = std::sin(th * t) * s;
    }
    wb *= sb;
    float x = a.x * wa + b0.x * wb, y = a.y * wa + b0.y * wb, z = a.z * wa + b0.z * wb, w = a.w * wa + b0.w * wb;
    float l = 1 / std::sqrt(x * x + y * y + z * z + w * w);
    return w * l;
  });
}
MV_BENCHMARK(BM_Slerp_HandWritten);

// The same quaternions as glm's (w, x, y, z).
std::vector<glm::quat> GlmQuaternions() {
  std::vector<glm::quat> v;
  for (const Quaternion& q : Quaternions()) v.emplace_back(q.w, q.x, q.y, q.z);
  return v;
}

void BM_QuaternionMul(benchmark::State& state) {
  std::vector<Quaternion> q = Quaternions();
  SumEach<Flt>(state, kCount, [&](Int i) { return (q[i] * q[i + 1]).w; });
}
MV_BENCHMARK(BM_QuaternionMul);

void BM_QuaternionMul_Glm(benchmark::State& state) {
  std::vector<glm::quat> q = GlmQuaternions();
  SumEach<Flt>(state, kCount, [&](Int i) { return (q[i] * q[i + 1]).w; });
}
MV_BENCHMARK(BM_QuaternionMul_Glm);

// glm's slerp neither takes the shorter way nor normalises: both added, as
// Slerp does them.
void BM_Slerp_Glm(benchmark::State& state) {
  std::vector<glm::quat> q = GlmQuaternions();
  SumEach<Flt>(state, kCount, [&](Int i) {
    glm::quat b = q[i + 1];
    if (glm::dot(q[i], b) < 0) b = -b;
    return glm::normalize(glm::slerp(q[i], b, 0.3f)).w;
  });
}
MV_BENCHMARK(BM_Slerp_Glm);

void BM_QuaternionToMatrix(benchmark::State& state) {
  std::vector<Quaternion> q = Quaternions();
  SumEach<Flt>(state, kCount, [&](Int i) { return Matrix3(q[i]).y.z; });
}
MV_BENCHMARK(BM_QuaternionToMatrix);

// The references do the engine's whole work: the textbook matrix of the
// quaternion with its three axes renormalised (which keeps a slightly
// denormal quaternion's matrix orthonormal).
Vec Unit(const Vec& v) {
  Flt r = 1 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vec(v.x * r, v.y * r, v.z * r);
}

void BM_QuaternionToMatrix_HandWritten(benchmark::State& state) {
  std::vector<Quaternion> q = Quaternions();
  SumEach<Flt>(state, kCount, [&](Int i) {
    const Quaternion& a = q[i];
    Matrix3 m;
    m.x = Unit(Vec(1 - 2 * (a.y * a.y + a.z * a.z), 2 * (a.x * a.y - a.w * a.z), 2 * (a.w * a.y + a.x * a.z)));
    m.y = Unit(Vec(2 * (a.w * a.z + a.x * a.y), 1 - 2 * (a.z * a.z + a.x * a.x), 2 * (a.z * a.y - a.w * a.x)));
    m.z = Unit(Vec(2 * (a.z * a.x - a.w * a.y), 2 * (a.z * a.y + a.w * a.x), 1 - 2 * (a.y * a.y + a.x * a.x)));
    benchmark::DoNotOptimize(m);
    return m.y.z;
  });
}
MV_BENCHMARK(BM_QuaternionToMatrix_HandWritten);

void BM_QuaternionToMatrix_Glm(benchmark::State& state) {
  std::vector<glm::quat> q = GlmQuaternions();
  SumEach<Flt>(state, kCount, [&](Int i) {
    glm::mat3 m = glm::transpose(glm::mat3_cast(q[i])); // columns as the engine's axes
    m[0] = glm::normalize(m[0]), m[1] = glm::normalize(m[1]), m[2] = glm::normalize(m[2]);
    benchmark::DoNotOptimize(m);
    return m[2][1];
  });
}
MV_BENCHMARK(BM_QuaternionToMatrix_Glm);

// Points moving against balls: about one in twenty hits; most paths' lines
// miss the sphere, a few start inside or have it behind them.
struct SweepSample {
  std::vector<Vec> start, move;
  std::vector<Ball> balls;
};
SweepSample Sweeps() {
  SweepSample s;
  std::mt19937 rng(22);
  std::uniform_real_distribution<Flt> c(-4, 4), r(0.5f, 2);
  for (Int i = 0; i < kCount; i++) {
    s.start.emplace_back(c(rng), c(rng), c(rng));
    s.move.emplace_back(c(rng), c(rng), c(rng));
    s.balls.emplace_back(r(rng), Vec(c(rng), c(rng), c(rng)) * 0.3f);
  }
  return s;
}

void BM_SweepPointBall(benchmark::State& state) {
  SweepSample s = Sweeps();
  SumEach<Flt>(state, kCount, [&](Int i) {
    Flt f;
    return SweepPointBall(s.start[i], s.move[i], s.balls[i], &f) ? f : 0;
  });
}
MV_BENCHMARK(BM_SweepPointBall);

// The first root of |start + move t - centre|^2 = r^2 in [0, 1].
void BM_SweepPointBall_Quadratic(benchmark::State& state) {
  SweepSample s = Sweeps();
  SumEach<Flt>(state, kCount, [&](Int i) {
    Vec o = s.start[i] - s.balls[i].pos, m = s.move[i];
    float a = Dot(m, m), b = Dot(o, m), c = Dot(o, o) - s.balls[i].r * s.balls[i].r, disc = b * b - a * c;
    if (a == 0 || c < 0 || disc < 0) return 0.f;
    float t = (-b - std::sqrt(disc)) / a;
    return t >= 0 && t <= 1 ? t : 0;
  });
}
MV_BENCHMARK(BM_SweepPointBall_Quadratic);

std::vector<Capsule> Capsules() {
  std::mt19937 rng(23);
  std::uniform_real_distribution<Flt> c(-4, 4), r(0.1f, 1);
  std::vector<Capsule> v;
  for (Int i = 0; i <= kCount; i++) v.emplace_back(r(rng), Vec(c(rng), c(rng), c(rng)), Vec(c(rng), c(rng), c(rng)));
  return v;
}

void BM_DistCapsuleCapsule(benchmark::State& state) {
  std::vector<Capsule> v = Capsules();
  SumEach<Flt>(state, kCount, [&](Int i) { return Dist(v[i], v[i + 1]); });
}
MV_BENCHMARK(BM_DistCapsuleCapsule);

// Closest points of two segments by clamped line parameters.
float SegmentDist(const Vec& p1, const Vec& q1, const Vec& p2, const Vec& q2) {
  Vec d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r), s, t;
  if (a <= 1e-12f && e <= 1e-12f) return Dist(p1, p2);
  if (a <= 1e-12f) { s = 0; t = Sat(f / e); }
  else {
    float c = Dot(d1, r);
    if (e <= 1e-12f) { t = 0; s = Sat(-c / a); }
    else {
      float b = Dot(d1, d2), den = a * e - b * b;
      s = den != 0 ? Sat((b * f - c * e) / den) : 0;
      t = (b * s + f) / e;
      if (t < 0) { t = 0; s = Sat(-c / a); }
      else if (t > 1) { t = 1; s = Sat((b - c) / a); }
    }
  }
  return Dist(p1 + d1 * s, p2 + d2 * t);
}

void BM_DistCapsuleCapsule_HandWritten(benchmark::State& state) {
  std::vector<Capsule> v = Capsules();
  SumEach<Flt>(state, kCount, [&](Int i) {
    const Capsule &a = v[i], &b = v[i + 1];
    Flt ha = a.h * 0.5f - a.r, hb = b.h * 0.5f - b.r;
    Flt d = SegmentDist(a.pos - a.up * ha, a.pos + a.up * ha, b.pos - b.up * hb, b.pos + b.up * hb) - a.r - b.r;
    return d > 0 ? d : 0;
  });
}
MV_BENCHMARK(BM_DistCapsuleCapsule_HandWritten);
} // namespace
