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
// Cells far out are clamped together: slower there, never wrong.
struct Cell {
  int32_t x, y, z;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};
uint64_t Hash(const Cell& c) {
  uint64_t h = (uint64_t(uint32_t(c.x)) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(uint32_t(c.y)) * 0xC2B2AE3D27D4EB4Full) ^
               (uint64_t(uint32_t(c.z)) * 0x165667B19E3779F9ull);
  return h ^ (h >> 32);
}
int32_t CellOf(double scaled) {
  double c = std::floor(scaled);
  return c < -2e9 ? int32_t(-2000000000) : c > 2e9 ? int32_t(2000000000) : int32_t(c);
}

// Representatives by position: rep[v] is the earliest vertex within epsilon
// of v or of a vertex that got it.
void Representatives(const uint8_t* pos, uint32_t stride, uint32_t vertices, float epsilon, uint32_t* rep) {
  std::iota(rep, rep + vertices, 0u);
  if (!pos || !(epsilon >= 0)) return;
  const double cell = epsilon > 0 ? double(epsilon) * 16 : 1.0 / 1024, inv = 1 / cell;
  // Cell edges off round numbers, where flat and grid-aligned meshes put
  // their vertices, so that most vertices search one cell.
  constexpr double SHIFT = 0.381966;
  size_t slots = 16;
  while (slots < size_t(vertices) * 2) slots <<= 1;
  struct Slot {
    Cell     key;
    uint32_t head = UINT32_MAX; // the cell's vertices, latest first, chained through next
  };
  std::vector<Slot>     table(slots);
  std::vector<uint32_t> next(vertices, UINT32_MAX);
  auto position = [&](uint32_t v, float* p) { std::memcpy(p, pos + size_t(v) * stride, 12); };
  // The slot of a cell: its own, or the empty one where it would go.
  auto slot = [&](const Cell& c) {
    size_t i = Hash(c) & (slots - 1);
    while (table[i].head != UINT32_MAX && !(table[i].key == c)) i = (i + 1) & (slots - 1);
    return i;
  };
  for (uint32_t v = 0; v < vertices; v++) {
    float p[3];
    position(v, p);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue; // equal to nothing
    Cell           c{CellOf(p[0] * inv + SHIFT), CellOf(p[1] * inv + SHIFT), CellOf(p[2] * inv + SHIFT)};
    const int32_t* cc = &c.x;
    int32_t        lo[3], hi[3];
    bool           alone = true;
    for (int k = 0; k < 3; k++) { // neighbouring cells only where epsilon reaches into them
      double base = (double(cc[k]) - SHIFT) * cell;
      lo[k] = cc[k] - (p[k] - base <= epsilon && cc[k] > INT32_MIN ? 1 : 0);
      hi[k] = cc[k] + (base + cell - p[k] <= epsilon && cc[k] < INT32_MAX ? 1 : 0);
      alone = alone && lo[k] == cc[k] && hi[k] == cc[k];
    }
    uint32_t found = UINT32_MAX;
    auto     search = [&](uint32_t w) {
      for (; w != UINT32_MAX; w = next[w]) {
        float q[3];
        position(w, q);
        if (std::fabs(q[0] - p[0]) <= epsilon && std::fabs(q[1] - p[1]) <= epsilon &&
            std::fabs(q[2] - p[2]) <= epsilon && rep[w] < found)
          found = rep[w];
      }
    };
    const size_t own = slot(c);
    if (alone) search(table[own].head);
    else
      for (int32_t x = lo[0]; x <= hi[0]; x++)
        for (int32_t y = lo[1]; y <= hi[1]; y++)
          for (int32_t z = lo[2]; z <= hi[2]; z++) search(table[slot(Cell{x, y, z})].head);
    if (found != UINT32_MAX) rep[v] = found;
    table[own].key = c;
    next[v] = table[own].head;
    table[own].head = v;
  }
}
} // namespace

void FaceAdjacency(const uint32_t* indices, uint32_t faces, const uint8_t* pos, uint32_t stride, uint32_t vertices,
                   float epsilon, uint32_t* adjacency) {
  std::vector<uint32_t> rep(vertices);
  if (vertices) Representatives(pos, stride, vertices, epsilon, rep.data());
  // The sides leaving each representative, as (its end, side code 3 * face
  // + k). Filling moves each start to the next one's: b's sides are then
  // [b ? start[b - 1] : 0, start[b]).
  const size_t          sides = size_t(faces) * 3;
  std::vector<uint32_t> start(size_t(vertices) + 1, 0);
  for (size_t i = 0; i < sides; i++) start[rep[indices[i]] + 1]++;
  for (uint32_t v = 0; v < vertices; v++) start[v + 1] += start[v];
  struct Side {
    uint32_t end, code;
  };
  std::vector<Side> leaving(sides);
  for (size_t f = 0; f < sides; f += 3) {
    uint32_t a = rep[indices[f]], b = rep[indices[f + 1]], c = rep[indices[f + 2]];
    leaving[start[a]++] = {b, uint32_t(f)};
    leaving[start[b]++] = {c, uint32_t(f + 1)};
    leaving[start[c]++] = {a, uint32_t(f + 2)};
  }
  auto across = [&](uint32_t a, uint32_t b, size_t face) {
    if (a != b)
      for (uint32_t j = b ? start[b - 1] : 0, e = start[b]; j < e; j++)
        if (leaving[j].end == a && leaving[j].code / 3 != face) return leaving[j].code / 3;
    return NO_FACE;
  };
  for (size_t f = 0; f < sides; f += 3) {
    uint32_t a = rep[indices[f]], b = rep[indices[f + 1]], c = rep[indices[f + 2]];
    adjacency[f] = across(a, b, f / 3);
    adjacency[f + 1] = across(b, c, f / 3);
    adjacency[f + 2] = across(c, a, f / 3);
  }
}
} // namespace Platform::D3D9::Internal
