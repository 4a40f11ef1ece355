// The D3DX stand-in's reading of X files, text and binary: any bytes are
// read whole or refused, and what is read holds its indexes in range.
#include "fuzz_util.h"
#include "platform/d3d9/d3dx_image.h"
#include "platform/d3d9/d3dx_xfile_data.h"

namespace {
namespace In = Platform::D3D9::Internal;

void CheckFrame(const In::XFrameData& f) {
  for (const In::XMeshData& m : f.meshes) {
    FUZZ_CHECK(m.positions.size() % 3 == 0 && m.face_start.back() == m.corners.size());
    for (uint32_t c : m.corners) FUZZ_CHECK(c < m.vertexCount());
    for (uint32_t id : m.face_material) FUZZ_CHECK(m.materials.empty() ? id == 0 : id < m.materials.size());
    if (m.has_normals) FUZZ_CHECK(m.normal_corners.size() == m.corners.size());
    for (uint32_t n : m.normal_corners) FUZZ_CHECK(n < m.normals.size() / 3);
    for (const In::XSkinWeightsData& s : m.skin) {
      FUZZ_CHECK(s.vertices.size() == s.weights.size());
      for (uint32_t v : s.vertices) FUZZ_CHECK(v < m.vertexCount());
    }
  }
  for (const In::XFrameData& c : f.children) CheckFrame(c);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  In::XFileData x;
  const Platform::D3D9::HRESULT r = In::ReadXFile(data, size, x);
  FUZZ_CHECK(r == Platform::D3D9::D3D_OK || r == Platform::D3D9::D3DXERR_INVALIDDATA);
  if (r != Platform::D3D9::D3D_OK) return 0;
  for (const In::XFrameData& f : x.frames) CheckFrame(f);
  FUZZ_CHECK(x.ticks_per_second > 0);
  return 0;
}
