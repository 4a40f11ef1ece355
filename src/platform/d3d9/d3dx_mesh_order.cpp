// Greedy face ordering for a vertex cache: each step draws the face whose
// corners score highest, a vertex scoring by its place in a simulated LRU
// cache (the last face's corners a fixed amount, older ones less the further
// back) plus a bonus that grows as its remaining faces dwindle, so that
// nearly finished vertices are finished before they leave the cache. Only
// faces around cached vertices are rescored per step; when none is left the
// next undrawn face in list order starts a new region.
#include <algorithm>
#include <cmath>

#include "platform/d3d9/d3dx_mesh_internal.h"

namespace Platform::D3D9::Internal {
namespace {
constexpr uint32_t CACHE = MESH_CACHE_SIZE;
constexpr uint32_t VALENCES = 32; // remaining-face counts scored exactly; more score as 31

// score[p + 1][k]: a vertex at cache place p (-1 outside) with k faces left.
struct ScoreTable {
  float score[CACHE + 1][VALENCES];
  ScoreTable() {
    for (uint32_t p = 0; p <= CACHE; p++)
      for (uint32_t k = 0; k < VALENCES; k++) {
        float s = 0;
        int   pos = int(p) - 1;
        if (pos >= 0 && pos < 3) s = 0.75f; // the last face's corners: any order among them is alike
        else if (pos >= 3) s = std::pow(1.0f - float(pos - 3) / float(CACHE - 3), 1.5f);
        score[p][k] = k ? s + 2.0f / std::sqrt(float(k)) : -1.0f;
      }
  }
};
const ScoreTable Scores;

inline float VertexScore(int32_t pos, uint32_t live) {
  return Scores.score[pos + 1][live < VALENCES ? live : VALENCES - 1];
}
} // namespace

void OrderFacesForCache(const uint32_t* indices, uint32_t vertices, uint32_t* faces, uint32_t n,
                        FaceOrderScratch& s) {
  if (n < 2) return;
  // Group-local vertices, so that the arrays below are only as long as the group.
  if (s.local.size() < vertices) s.local.assign(vertices, -1);
  s.global.clear();
  s.corner.resize(size_t(n) * 3);
  for (uint32_t f = 0; f < n; f++)
    for (uint32_t k = 0; k < 3; k++) {
      uint32_t v = indices[size_t(faces[f]) * 3 + k];
      int32_t& l = s.local[v];
      if (l < 0) {
        l = int32_t(s.global.size());
        s.global.push_back(v);
      }
      s.corner[size_t(f) * 3 + k] = uint32_t(l);
    }
  const uint32_t m = uint32_t(s.global.size());
  for (uint32_t v : s.global) s.local[v] = -1; // clean for the next group

  s.live.assign(m, 0);
  for (uint32_t c : s.corner) s.live[c]++;
  s.adj_start.resize(size_t(m) + 1);
  s.adj_start[0] = 0;
  for (uint32_t v = 0; v < m; v++) s.adj_start[v + 1] = s.adj_start[v] + s.live[v];
  s.adj.resize(size_t(n) * 3);
  {
    std::vector<uint32_t>& fill = s.order; // borrowed as fill counters
    fill.assign(s.adj_start.begin(), s.adj_start.end() - 1);
    for (uint32_t f = 0; f < n; f++)
      for (uint32_t k = 0; k < 3; k++) s.adj[fill[s.corner[size_t(f) * 3 + k]]++] = f;
  }
  s.cache_pos.assign(m, -1);
  s.vtx_score.resize(m);
  for (uint32_t v = 0; v < m; v++) s.vtx_score[v] = VertexScore(-1, s.live[v]);
  s.face_score.resize(n);
  s.drawn.assign(n, 0);
  uint32_t best = 0;
  for (uint32_t f = 0; f < n; f++) {
    const uint32_t* c = &s.corner[size_t(f) * 3];
    s.face_score[f] = s.vtx_score[c[0]] + s.vtx_score[c[1]] + s.vtx_score[c[2]];
    if (s.face_score[f] > s.face_score[best]) best = f;
  }

  s.order.clear();
  s.order.reserve(n);
  uint32_t cache[CACHE + 3], cached = 0, next_unused = 0;
  while (s.order.size() < n) {
    if (best == UINT32_MAX) { // a dead end: the next face in list order
      while (s.drawn[next_unused]) next_unused++;
      best = next_unused;
    }
    const uint32_t f = best;
    s.order.push_back(faces[f]);
    s.drawn[f] = 1;
    const uint32_t* c = &s.corner[size_t(f) * 3];
    for (uint32_t k = 0; k < 3; k++) { // the face leaves its corners' live lists
      uint32_t  v = c[k];
      uint32_t* list = &s.adj[s.adj_start[v]];
      uint32_t  last = --s.live[v];
      for (uint32_t i = 0; i <= last; i++)
        if (list[i] == f) {
          std::swap(list[i], list[last]);
          break;
        }
    }

    // The face's corners move to the front; the rest keep their order.
    uint32_t next[CACHE + 3], count = 0;
    for (uint32_t k = 0; k < 3; k++)
      if (!k || (c[k] != c[0] && (k < 2 || c[k] != c[1]))) next[count++] = c[k]; // a degenerate face's corner once
    for (uint32_t i = 0; i < cached; i++)
      if (cache[i] != c[0] && cache[i] != c[1] && cache[i] != c[2]) next[count++] = cache[i];
    // Rescore the cache's vertices (those pushed out included) and their faces.
    for (uint32_t i = 0; i < count; i++) {
      uint32_t v = next[i];
      int32_t  pos = i < CACHE ? int32_t(i) : -1;
      s.cache_pos[v] = pos;
      float score = VertexScore(pos, s.live[v]), delta = score - s.vtx_score[v];
      s.vtx_score[v] = score;
      if (delta != 0)
        for (uint32_t a = s.adj_start[v], e = a + s.live[v]; a < e; a++) s.face_score[s.adj[a]] += delta;
    }
    cached = count < CACHE ? count : CACHE;
    std::copy(next, next + cached, cache);
    best = UINT32_MAX;
    float best_score = -1e30f;
    for (uint32_t i = 0; i < cached; i++) {
      uint32_t v = cache[i];
      for (uint32_t a = s.adj_start[v], e = a + s.live[v]; a < e; a++) {
        uint32_t t = s.adj[a];
        if (s.face_score[t] > best_score) {
          best_score = s.face_score[t];
          best = t;
        }
      }
    }
  }
  std::copy(s.order.begin(), s.order.end(), faces);
}
} // namespace Platform::D3D9::Internal
