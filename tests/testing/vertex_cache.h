// Measures of index orders for vertex-cache tests: the average cache miss
// count per triangle of a FIFO cache, and a triangle list with each
// triangle's corners rotated to a canonical start, for comparing orders.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace MVTest {
// Misses of a FIFO cache of `cache` vertices per triangle.
inline double CacheMissesPerTri(const std::vector<uint32_t>& ind, uint32_t vertices, uint32_t cache = 16) {
  std::vector<uint8_t>  in(vertices, 0);
  std::deque<uint32_t>  fifo;
  size_t                misses = 0;
  for (uint32_t v : ind) {
    if (in[v]) continue;
    misses++;
    in[v] = 1;
    fifo.push_back(v);
    if (fifo.size() > cache) {
      in[fifo.front()] = 0;
      fifo.pop_front();
    }
  }
  return ind.empty() ? 0 : double(misses) / double(ind.size() / 3);
}

// Each triangle as its corners' keys, rotated so the smallest comes first
// (winding kept), the list sorted: equal for the same faces in any order.
template <typename Key> std::vector<std::array<Key, 3>> TriangleSet(const std::vector<uint32_t>& ind,
                                                                   const std::vector<Key>& key) {
  std::vector<std::array<Key, 3>> out;
  for (size_t i = 0; i + 2 < ind.size(); i += 3) {
    std::array<Key, 3> t{key[ind[i]], key[ind[i + 1]], key[ind[i + 2]]};
    size_t first = std::min_element(t.begin(), t.end()) - t.begin();
    std::rotate(t.begin(), t.begin() + first, t.end());
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}
} // namespace MVTest
