// Face adjacency of a D3DX mesh: vertices at one position (within epsilon)
// share a representative, the earliest of them, found through a hash of
// position cells; then each side a -> b finds the first face with the side
// b -> a among the sides leaving b's representative.
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/d3d9/d3dx_mesh_internal.h"

namespace Platform::D3D9::Internal {
namespace {
struct Cell {
  int64_t x, y, z;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};
uint64_t Hash(const Cell& c) {
  uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
  h ^= uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= uint64_t(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h ^ (h >> 29);
}
int64_t CellOf(double v, double cell) {
  double c = std::floor(v / cell);
  return c < -4e18 ? int64_t(-4e18) : c > 4e18 ? int64_t(4e18) : int64_t(c);
}

// Representatives by position: rep[v] is the earliest vertex within epsilon
// of v or of a vertex that got it.
void Representatives(const uint8_t* pos, uint32_t stride, uint32_t vertices, float epsilon, uint32_t* rep) {
  std::iota(rep, rep + vertices, 0u);
  if (!pos || !(epsilon >= 0)) return;
  const double cell = epsilon > 0 ? double(epsilon) * 16 : 1.0 / 1024;
  size_t slots = 16;
  while (slots < size_t(vertices) * 2) slots <<= 1;
  std::vector<uint32_t> head(slots, UINT32_MAX), next(vertices, UINT32_MAX);
  std::vector<Cell>     cells(vertices);
  auto position = [&](uint32_t v, float* p) {
    for (int k = 0; k < 3; k++) std::memcpy(&p[k], pos + size_t(v) * stride + 4 * k, 4);
  };
  // The slot of a cell: the chain of vertices in it, or an empty slot.
  auto slot = [&](const Cell& c) {
    size_t i = Hash(c) & (slots - 1);
    while (head[i] != UINT32_MAX && !(cells[head[i]] == c)) i = (i + 1) & (slots - 1);
    return i;
  };
  for (uint32_t v = 0; v < vertices; v++) {
    float p[3];
    position(v, p);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue; // equal to nothing
    Cell    c{CellOf(p[0], cell), CellOf(p[1], cell), CellOf(p[2], cell)};
    int64_t lo[3], hi[3];
    const int64_t* cc = &c.x;
    for (int k = 0; k < 3; k++) { // neighbouring cells only where epsilon reaches into them
      double base = double(cc[k]) * cell;
      lo[k] = cc[k] - (p[k] - base <= epsilon ? 1 : 0);
      hi[k] = cc[k] + (base + cell - p[k] <= epsilon ? 1 : 0);
    }
    uint32_t found = UINT32_MAX;
    for (int64_t x = lo[0]; x <= hi[0]; x++)
      for (int64_t y = lo[1]; y <= hi[1]; y++)
        for (int64_t z = lo[2]; z <= hi[2]; z++) {
          size_t i = slot(Cell{x, y, z});
          for (uint32_t w = head[i]; w != UINT32_MAX; w = next[w]) {
            float q[3];
            position(w, q);
            if (std::fabs(q[0] - p[0]) <= epsilon && std::fabs(q[1] - p[1]) <= epsilon &&
                std::fabs(q[2] - p[2]) <= epsilon && rep[w] < found)
              found = rep[w];
          }
        }
    if (found != UINT32_MAX) rep[v] = found;
    cells[v] = c;
    size_t i = slot(c);
    next[v] = head[i]; // the chain keeps its cell's key in every member
    head[i] = v;
  }
}
} // namespace

void FaceAdjacency(const uint32_t* indices, uint32_t faces, const uint8_t* pos, uint32_t stride, uint32_t vertices,
                   float epsilon, uint32_t* adjacency) {
  std::vector<uint32_t> rep(vertices);
  if (vertices) Representatives(pos, stride, vertices, epsilon, rep.data());
  // The sides leaving each representative: (its end, side code 3 * face + k).
  std::vector<uint32_t> start(size_t(vertices) + 1, 0);
  const size_t          sides = size_t(faces) * 3;
  for (size_t i = 0; i < sides; i++) start[rep[indices[i]] + 1]++;
  for (uint32_t v = 0; v < vertices; v++) start[v + 1] += start[v];
  std::vector<uint32_t> fill(start.begin(), start.end() - 1), side(sides);
  for (size_t i = 0; i < sides; i++) side[fill[rep[indices[i]]]++] = uint32_t(i);
  auto end_of = [&](size_t i) { return rep[indices[i - i % 3 + (i % 3 + 1) % 3]]; };
  for (size_t i = 0; i < sides; i++) {
    uint32_t a = rep[indices[i]], b = end_of(i), across = NO_FACE;
    if (a != b)
      for (uint32_t j = start[b]; j < start[b + 1]; j++) {
        uint32_t s = side[j];
        if (s / 3 != i / 3 && end_of(s) == a) {
          across = s / 3;
          break;
        }
      }
    adjacency[i] = across;
  }
}
} // namespace Platform::D3D9::Internal
