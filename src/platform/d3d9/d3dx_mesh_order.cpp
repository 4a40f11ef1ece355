// Greedy face ordering for a vertex cache: each step draws the face whose
// corners score highest, a vertex scoring by its place in a simulated LRU
// cache plus a bonus that grows as its remaining faces dwindle, so that
// nearly finished vertices are finished before they leave the cache. Only
// faces around the newest cached vertices are candidates; when none is left
// the next undrawn face in list order starts a new region.
#include <algorithm>

#include "platform/d3d9/d3dx_mesh_internal.h"

namespace Platform::D3D9::Internal {
namespace {
constexpr uint32_t CACHE = MESH_CACHE_SIZE;
// Candidates for the next face: those around the most recent cache
// entries (the older ones' faces rarely win, and cost the most time).
constexpr uint32_t CANDIDATE_SOURCES = 8;
constexpr uint32_t VALENCES = 12; // remaining-face counts scored apart; more score as 11

// The scores, tuned on grids, strips and spheres against a FIFO cache of 16:
// by place in the LRU cache (front first), and by faces left (none: -1,
// the vertex is done).
constexpr float CACHE_SCORE[CACHE] = {0.596f, 0.396f, 0.996f, 1.200f, 0.947f, 0.693f, 0.837f, 0.780f,
                                      0.920f, 1.058f, 0.793f, 0.524f, 0.450f, 0.571f, 0.282f, 0.176f};
constexpr float VALENCE_SCORE[VALENCES] = {-1.0f,  2.624f, 1.190f, 0.586f, 0.404f, 0.703f,
                                           0.239f, 0.196f, 0.165f, 0.142f, 0.124f, 0.109f};

inline float VertexScore(int32_t pos, uint32_t live) {
  if (!live) return -1.0f;
  return (pos >= 0 ? CACHE_SCORE[pos] : 0.0f) + VALENCE_SCORE[live < VALENCES ? live : VALENCES - 1];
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
  s.vtx_score.resize(m);
  for (uint32_t v = 0; v < m; v++) s.vtx_score[v] = VertexScore(-1, s.live[v]);
  s.drawn.assign(n, 0);
  const uint32_t* corner = s.corner.data();
  const float*    vs = s.vtx_score.data();
  auto face_score = [&](uint32_t f) { return vs[corner[f * 3]] + vs[corner[f * 3 + 1]] + vs[corner[f * 3 + 2]]; };
  uint32_t best = 0;
  float    best_score = face_score(0);
  for (uint32_t f = 1; f < n; f++)
    if (float sc = face_score(f); sc > best_score) best = f, best_score = sc;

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
    const uint32_t* c = &corner[size_t(f) * 3];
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
    // Rescore the cache's vertices, those pushed out included; faces are
    // scored from their corners when they are candidates.
    for (uint32_t i = 0; i < count; i++) {
      uint32_t v = next[i];
      s.vtx_score[v] = VertexScore(i < CACHE ? int32_t(i) : -1, s.live[v]);
    }
    cached = count < CACHE ? count : CACHE;
    std::copy(next, next + cached, cache);
    best = UINT32_MAX;
    best_score = -1e30f;
    for (uint32_t i = 0, e = cached < CANDIDATE_SOURCES ? cached : CANDIDATE_SOURCES; i < e; i++) {
      uint32_t v = cache[i];
      for (uint32_t a = s.adj_start[v], stop = a + s.live[v]; a < stop; a++) {
        uint32_t t = s.adj[a];
        if (float sc = face_score(t); sc > best_score) best = t, best_score = sc;
      }
    }
  }
  std::copy(s.order.begin(), s.order.end(), faces);
}
} // namespace Platform::D3D9::Internal
