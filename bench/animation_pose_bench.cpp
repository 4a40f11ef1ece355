// Posing animated skeletons: 100 instances of a 60-bone rig blending two
// 2 s clips with 30 keys a second (animate twice, bone matrices,
// velocities), per bone-frame, against a plain loop over the same keys with
// glm (binary search, slerp and lerp, matrix products). Also the key
// reduction of a 10-minute track.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <vector>

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "bench_util.h"

using namespace MV;

namespace {
// Builds one skeleton with two looping clips and poses it for many instances at once, first
// through the engine's own skeleton class and then through a hand-written glm loop that reads the
// same keys converted to quaternions and vectors. Both advance time by the same step and report
// items as instances times bones, so their rates compare directly. The last benchmark stands
// apart: it fills one long track and times only its reduction.
constexpr Int Bones = 60, Instances = 100, KeysPerClip = 60;

struct Rig {
  Skeleton  skel;
  Animation clips[2];
  SkelAnim  bind[2];

  Rig() {
    skel.bones.setNum(Bones);
    for (Int i = 0; i < Bones; i++) {
      SkelBone& b = skel.bones[i];
      std::snprintf(b.name, sizeof(b.name), "Bone%d", i);
      // The bones form a binary tree: bone 59 hangs from bone 29, and bone 0 is the root, marked
      // 255. A parent's index is always below its child's, which the glm loop needs to compose
      // matrices in one pass.
      b.parent = i ? Byte((i - 1) / 2) : Byte(255);
      b.pos.set(0, Flt(i) * 0.1f, 0);
      b.flag = i % 4 == 0 ? BONE_RAGDOLL : 0;
    }
    for (Int c = 0; c < 2; c++) {
      Animation& a = clips[c];
      a._length = 2;
      a.loop(true);
      for (Int i = 0; i < Bones; i++) {
        AnimBone& t = a.getBone(skel.bones[i].name);
        t.orns.setNum(KeysPerClip);
        t.poss.setNum(KeysPerClip);
        for (Int k = 0; k < KeysPerClip; k++) {
          // Key times run from 0 to 59/30, about 1.967 s, so the last key lies just short of the 2
          // s length. Adding i and c to the phase gives bones and clips different motion.
          Flt     time = k / 30.0f, ang = std::sin(time * 3 + i + c) * 0.5f;
          Matrix3 m;
          m.setRotateX(ang);
          t.orns[k] = {time, Orient(m), Orient().zero()};
          t.poss[k] = {time, Vec(0, ang * 0.01f, 0), Vec(0, 0, 0)};
        }
      }
      a.setTangents();
      bind[c].create(skel, a);
    }
  }
};

void BM_PoseSkeletons(benchmark::State& state) {
  static Rig rig;
  std::vector<CSkeleton> skels(Instances);
  for (CSkeleton& s : skels) s.create(&rig.skel, 1, MatrixIdentity).updateVelocities(false);
  Flt t = 0;
  for (auto _ : state) {
    t += 0.016f;
    for (CSkeleton& s : skels) {
      s.clear().animate(rig.bind[0], t, 0.6f).animate(rig.bind[1], t * 1.1f, 0.4f);
      s.updateMatrix(MatrixIdentity).updateVelocities(false);
    }
    benchmark::DoNotOptimize(skels[0].bone(Bones - 1).matrix().pos.x);
  }
  state.SetItemsProcessed(state.iterations() * Instances * Bones);
}
MV_BENCHMARK(BM_PoseSkeletons);

// The same keys as glm quaternions and vectors, evaluated the plain way.
struct GlmTrack {
  std::vector<float>     time;
  std::vector<glm::quat> rot;
  std::vector<glm::vec3> pos;
};

// The search leaves a at the first key later than `at`, so the sample lies between a - 1 and a.
// With at = 0.05 the keys around it are 1 (0.033) and 2 (0.067), giving f = 0.5. After the last
// key hi wraps to 0, the span turns negative and f stays 0, which holds the last key. The track
// needs at least one key.
void Sample(const GlmTrack& t, float at, glm::quat& q, glm::vec3& p) {
  Int a = 0, b = Int(t.time.size()) - 1;
  while (a <= b) {
    Int m = (a + b) / 2;
    if (at < t.time[m]) b = m - 1;
    else a = m + 1;
  }
  Int hi = a >= Int(t.time.size()) ? 0 : a, lo = a ? a - 1 : Int(t.time.size()) - 1;
  float span = t.time[hi] - t.time[lo];
  float f = span > 0 ? (at - t.time[lo]) / span : 0;
  q = glm::slerp(t.rot[lo], t.rot[hi], f);
  p = glm::mix(t.pos[lo], t.pos[hi], f);
}

void BM_PoseSkeletonsGlmReference(benchmark::State& state) {
  static Rig rig;
  std::vector<GlmTrack> tracks[2];
  for (Int c = 0; c < 2; c++)
    for (Int i = 0; i < Bones; i++) {
      // Reading tracks by bone number relies on Rig having asked for them in bone order.
      const AnimBone& a = rig.clips[c].bones[i];
      GlmTrack        g;
      for (Int k = 0; k < a.orns.elms(); k++) {
        Matrix3 m(a.orns[k].orn);
        g.time.push_back(a.orns[k].time);
        // glm::mat3 takes its values column by column, so the engine matrix's x, y and z axes
        // become the columns.
        g.rot.push_back(glm::quat_cast(glm::mat3(m.x.x, m.x.y, m.x.z, m.y.x, m.y.y, m.y.z, m.z.x, m.z.y, m.z.z)));
        g.pos.push_back(glm::vec3(a.poss[k].pos.x, a.poss[k].pos.y, a.poss[k].pos.z));
      }
      tracks[c].push_back(g);
    }
  std::vector<glm::mat4> world(Instances * Bones);
  std::vector<glm::vec3> center(Instances * Bones), vel(Instances * Bones);
  float t = 0;
  for (auto _ : state) {
    t += 0.016f;
    for (Int s = 0; s < Instances; s++)
      for (Int i = 0; i < Bones; i++) {
        glm::quat q0, q1;
        glm::vec3 p0, p1;
        // Sample does not wrap time itself, so the growing t is folded into the clip's 2 s here.
        Sample(tracks[0][i], std::fmod(t, 2.0f), q0, p0);
        Sample(tracks[1][i], std::fmod(t * 1.1f, 2.0f), q1, p1);
        // A factor of 0.4 towards the second clip matches the engine's weights of 0.6 and 0.4.
        glm::quat q = glm::slerp(q0, q1, 0.4f);
        glm::vec3 p = glm::mix(p0, p1, 0.4f);
        const SkelBone& b = rig.skel.bones[i];
        glm::vec3 joint(b.pos.x, b.pos.y, b.pos.z);
        // Read from the right: move the joint to the origin, rotate, then move it back with the
        // offset p added, so the rotation pivots on the joint.
        glm::mat4 local = glm::translate(glm::mat4(1), joint + p) * glm::mat4_cast(q) * glm::translate(glm::mat4(1), -joint);
        glm::mat4& w = world[s * Bones + i];
        w = i ? world[s * Bones + b.parent] * local : local;
        glm::vec3 c = glm::vec3(w * glm::vec4(joint, 1));
        // This needs the previous step's center, so it must come before the line that overwrites
        // it.
        vel[s * Bones + i] = (c - center[s * Bones + i]) * 60.0f;
        center[s * Bones + i] = c;
      }
    benchmark::DoNotOptimize(world[Bones - 1][3][0]);
  }
  state.SetItemsProcessed(state.iterations() * Instances * Bones);
}
MV_BENCHMARK(BM_PoseSkeletonsGlmReference);

void BM_OptimizeTenMinuteTrack(benchmark::State& state) {
  for (auto _ : state) {
    // The reduction changes the keys in place, so each iteration needs a freshly filled track,
    // built off the clock.
    state.PauseTiming();
    AnimKeys k;
    k.poss.setNum(10 * 60 * 30);
    k.orns.setNum(k.poss.elms());
    for (Int i = 0; i < k.poss.elms(); i++) {
      // Rounding down to steps of 0.05 makes runs of equal keys: keys 0 and 1 both give 0, key 2
      // gives 0.05.
      Flt time = i / 30.0f, y = std::floor(std::sin(time) * 20) * 0.05f;
      k.poss[i] = {time, Vec(0, y, 0), Vec(0, 0, 0)};
      Matrix3 m;
      m.setRotateY(y);
      k.orns[i] = {time, Orient(m), Orient().zero()};
    }
    state.ResumeTiming();
    k.optimize(0.001f, 0.0002f, 0.0002f, 0.01f);
    benchmark::DoNotOptimize(k.poss.elms());
  }
}
MV_BENCHMARK(BM_OptimizeTenMinuteTrack)->Unit(benchmark::kMillisecond);
} // namespace
