// The closed test mesh of the mesh benchmarks: a torus of nu x nv quads, each
// split into two triangles, over shared corners (indexed) or as a soup of
// three own corners per triangle.
#pragma once
#include <cmath>
#include <vector>

namespace MVBench {
struct TorusMesh {
  std::vector<float>    pos; // x, y, z per vertex
  std::vector<unsigned> ind; // three per triangle
};

inline TorusMesh Torus(int nu, int nv) {
  TorusMesh m;
  for (int u = 0; u < nu; u++)
    for (int v = 0; v < nv; v++) {
      double a = 6.283185307179586 * u / nu, b = 6.283185307179586 * v / nv, r = 3 + std::cos(b);
      m.pos.insert(m.pos.end(), {float(r * std::cos(a)), float(std::sin(b)), float(r * std::sin(a))});
    }
  auto at = [&](int u, int v) { return unsigned((u % nu) * nv + (v % nv)); };
  for (int u = 0; u < nu; u++)
    for (int v = 0; v < nv; v++) {
      unsigned a = at(u, v), b = at(u + 1, v), c = at(u + 1, v + 1), d = at(u, v + 1);
      m.ind.insert(m.ind.end(), {a, d, c, a, c, b});
    }
  return m;
}

// Every triangle with its own three corners.
inline TorusMesh Soup(const TorusMesh& m) {
  TorusMesh s;
  s.pos.reserve(m.ind.size() * 3);
  for (unsigned i : m.ind) s.pos.insert(s.pos.end(), {m.pos[3 * i], m.pos[3 * i + 1], m.pos[3 * i + 2]});
  s.ind.resize(m.ind.size());
  for (size_t i = 0; i < s.ind.size(); i++) s.ind[i] = unsigned(i);
  return s;
}
} // namespace MVBench
