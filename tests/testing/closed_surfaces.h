// Closed triangle surfaces for volume tests: a box, a sphere subdivided from
// an icosahedron, and a lumpy blob; points as 3 floats each, triangles as
// three 32-bit indices, counter-clockwise seen from outside.
#pragma once
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace Testing {
struct ClosedSurface {
  std::vector<float>    points; // x, y, z per point
  std::vector<uint32_t> tris;
  double                volume = 0; // of the solid the surface bounds, computed from the triangles

  uint32_t vtxs() const { return uint32_t(points.size() / 3); }
  uint32_t triCount() const { return uint32_t(tris.size() / 3); }
  void     finish() {
    volume = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
      const float* a = &points[3 * tris[t]];
      const float* b = &points[3 * tris[t + 1]];
      const float* c = &points[3 * tris[t + 2]];
      volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                 double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                 double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                6;
    }
  }
};

// An axis-aligned box from lo to hi.
inline ClosedSurface BoxSurface(float lx, float ly, float lz, float hx, float hy, float hz) {
  ClosedSurface s;
  for (int c = 0; c < 8; c++) s.points.insert(s.points.end(), {c & 1 ? hx : lx, c & 2 ? hy : ly, c & 4 ? hz : lz});
  s.tris = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  s.finish();
  return s;
}

// An icosahedron subdivided `levels` times, its points at radius(direction)
// around the centre.
template <class Radius>
ClosedSurface RoundSurface(int levels, float cx, float cy, float cz, Radius radius) {
  const double t = (1 + std::sqrt(5.0)) / 2;
  std::vector<double>   p = {-1, t, 0, 1, t, 0, -1, -t, 0, 1, -t, 0, 0, -1, t, 0, 1, t,
                             0, -1, -t, 0, 1, -t, t, 0, -1, t, 0, 1, -t, 0, -1, -t, 0, 1};
  std::vector<uint32_t> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6,
                             7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10,
                             8, 6, 7, 9, 8, 1};
  for (int l = 0; l < levels; l++) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto middle = [&](uint32_t a, uint32_t b) {
      auto key = std::make_pair(a < b ? a : b, a < b ? b : a);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      uint32_t m = uint32_t(p.size() / 3);
      for (int k = 0; k < 3; k++) p.push_back((p[3 * a + k] + p[3 * b + k]) / 2);
      mid.emplace(key, m);
      return m;
    };
    std::vector<uint32_t> next;
    for (size_t i = 0; i < f.size(); i += 3) {
      uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
      uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    f = next;
  }
  ClosedSurface s;
  for (size_t i = 0; i < p.size(); i += 3) {
    double len = std::sqrt(p[i] * p[i] + p[i + 1] * p[i + 1] + p[i + 2] * p[i + 2]);
    double dx = p[i] / len, dy = p[i + 1] / len, dz = p[i + 2] / len;
    double r = radius(dx, dy, dz);
    s.points.insert(s.points.end(), {float(cx + dx * r), float(cy + dy * r), float(cz + dz * r)});
  }
  s.tris = f;
  s.finish();
  return s;
}

inline ClosedSurface SphereSurface(int levels, float r) {
  return RoundSurface(levels, 0, 0, 0, [r](double, double, double) { return r; });
}
} // namespace Testing
