// Reading back a render mesh's buffers in tests: the vertex bytes, the
// indices widened to 32 bits, and one component of every vertex.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mesh/mesh_render.h"

namespace MVTest {
inline std::vector<uint8_t> RenderVertexBytes(MV::MeshRender& r) {
  std::vector<uint8_t> out(size_t(r.vtxs()) * size_t(r.vb.vtxSize()));
  if (out.empty()) return out;
  const void* p = r.vb.lock(MV::LOCK_READ);
  EXPECT_NE(p, nullptr);
  if (p) std::memcpy(out.data(), p, out.size());
  r.vb.unlock();
  return out;
}
inline std::vector<uint32_t> RenderIndices(MV::MeshRender& r) {
  std::vector<uint32_t> out(size_t(r.ib.inds()));
  if (out.empty()) return out;
  const void* p = r.ib.lock(MV::LOCK_READ);
  EXPECT_NE(p, nullptr);
  if (p)
    for (size_t i = 0; i < out.size(); i++)
      out[i] = r.ib.bit16() ? static_cast<const uint16_t*>(p)[i] : static_cast<const uint32_t*>(p)[i];
  r.ib.unlock();
  return out;
}
// Component `flag` of every vertex as a T.
template <typename T> std::vector<T> RenderComponent(MV::MeshRender& r, MV::UInt flag) {
  std::vector<T>       out;
  std::vector<uint8_t> bytes = RenderVertexBytes(r);
  MV::Int              ofs = r.vtxOfs(flag), size = r.vb.vtxSize();
  EXPECT_GE(ofs, 0);
  if (ofs < 0) return out;
  for (MV::Int i = 0; i < r.vtxs(); i++) {
    T t;
    std::memcpy(&t, bytes.data() + size_t(i) * size + ofs, sizeof(T));
    out.push_back(t);
  }
  return out;
}
} // namespace MVTest
