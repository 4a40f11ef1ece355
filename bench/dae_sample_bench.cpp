// Sampling COLLADA channels: 100 animated bone nodes, each with a
// translation component, an angle and a uniform scale channel of different
// key times, evaluated at 1,000 times (binary search, lerp, the node's
// transform), against the same keys in std::vector and glm evaluated the
// plain way. The "allocs" counter (engine heap blocks per iteration) must
// stay at 0.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/mem_count.h"
#include "bench_util.h"
#include "import/dae_animation.h"

using namespace MV;

namespace {
constexpr Int Nodes = 100, Times = 1000, Keys = 60;

// Key times of channel c of node n: 60 keys over 2 s, offset per channel.
Flt KeyTime(Int n, Int c, Int k) { return k * (2.0f / Keys) + (c * 7 + n) % 5 * 0.003f; }
Flt KeyValue(Int n, Int c, Int k) { return std::sin(k * 0.3f + n + c) * (c == 1 ? 90 : 1) + (c == 2 ? 1.5f : 0); }

struct DaeNodes {
  Memb<DaeNode>    nodes;
  Memb<DaeSource>  sources;
  Memb<DaeChannel> channels;

  DaeNodes() {
    for (Int n = 0; n < Nodes; n++) {
      DaeNode& node = nodes.New();
      node.local.setPos(Vec(0, 1, 0));
      for (Int c = 0; c < 3; c++) {
        DaeSource &t = sources.New(), &v = sources.New();
        for (Int k = 0; k < Keys; k++) t.floats.New() = KeyTime(n, c, k), v.floats.New() = KeyValue(n, c, k);
        DaeChannel& ch = channels.New();
        ch.times = &t;
        (c == 0 ? ch.x : c == 1 ? ch.rot_z : ch.scale) = &v;
        node.channels.New() = &ch;
      }
    }
  }
};

void BM_DaeSampleNodes(benchmark::State& state) {
  static DaeNodes doc;
  MemCountBytes(true);
  for (auto _ : state) {
    Flt sum = 0;
    for (Int i = 0; i < Times; i++) {
      const Flt t = i * 0.002f;
      for (Int n = 0; n < Nodes; n++) {
        SampleDaeNode(doc.nodes[n], t);
        sum += doc.nodes[n].animated.pos.x + doc.nodes[n].animated.x.y;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs"] = benchmark::Counter(Dbl(MemAllocs()), benchmark::Counter::kAvgIterations);
  MemCountBytes(false);
  state.SetItemsProcessed(state.iterations() * Nodes * Times);
}
MV_BENCHMARK(BM_DaeSampleNodes);

struct GlmChannel {
  std::vector<float> time, value;

  float at(float t) const {
    if (t <= time.front()) return value.front();
    if (t >= time.back()) return value.back();
    size_t hi = std::upper_bound(time.begin(), time.end(), t) - time.begin(), lo = hi - 1;
    float  span = time[hi] - time[lo];
    return glm::mix(value[lo], value[hi], span > 0 ? (t - time[lo]) / span : 0.0f);
  }
};

void BM_DaeSampleNodesGlmReference(benchmark::State& state) {
  std::vector<GlmChannel> channels(Nodes * 3);
  for (Int n = 0; n < Nodes; n++)
    for (Int c = 0; c < 3; c++)
      for (Int k = 0; k < Keys; k++) {
        channels[n * 3 + c].time.push_back(KeyTime(n, c, k));
        channels[n * 3 + c].value.push_back(KeyValue(n, c, k));
      }
  std::vector<glm::mat4> local(Nodes);
  for (auto _ : state) {
    float sum = 0;
    for (Int i = 0; i < Times; i++) {
      const float t = i * 0.002f;
      for (Int n = 0; n < Nodes; n++) {
        const float s = channels[n * 3 + 2].at(t), angle = channels[n * 3 + 1].at(t), x = channels[n * 3].at(t);
        glm::mat4 m = glm::scale(glm::rotate(glm::mat4(1), glm::radians(angle), glm::vec3(0, 0, 1)), glm::vec3(s));
        m[3] = glm::vec4(x, 1, 0, 1);
        local[n] = m;
        sum += m[3][0] + m[0][1];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Nodes * Times);
}
MV_BENCHMARK(BM_DaeSampleNodesGlmReference);
} // namespace
