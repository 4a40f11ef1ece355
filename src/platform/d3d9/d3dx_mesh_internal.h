// Inside the D3DX mesh stand-in: the face orderings and the adjacency search
// on plain index arrays (d3dx_mesh_order.cpp, d3dx_mesh_adjacency.cpp).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3dx_mesh.h"

namespace Platform::D3D9::Internal {
constexpr uint32_t NO_FACE = 0xFFFFFFFFu;
// Vertices of the simulated cache the face ordering scores against.
constexpr uint32_t MESH_CACHE_SIZE = 16;

// Reorders the faces listed in `faces` (n of them, indices into the 3-per-face
// `indices`, whose vertices are below `vertices`) for a vertex cache; the
// list is rewritten in drawing order. `scratch` is reused between calls.
struct FaceOrderScratch {
  std::vector<int32_t>  local;      // per mesh vertex: its index in the group, -1 outside
  std::vector<uint32_t> global;     // per group vertex: the mesh vertex
  std::vector<uint32_t> corner;     // per face corner: the group vertex
  std::vector<uint32_t> adj_start;  // per group vertex: where its faces start in adj
  std::vector<uint32_t> live;       // per group vertex: faces not yet drawn
  std::vector<uint32_t> adj;        // faces of each group vertex, drawn ones moved past `live`
  std::vector<float>    vtx_score;
  std::vector<uint8_t>  drawn;
  std::vector<uint32_t> order;
};
void OrderFacesForCache(const uint32_t* indices, uint32_t vertices, uint32_t* faces, uint32_t n,
                        FaceOrderScratch& scratch);

// Adjacency, three entries per face (the face across side k, or 0xFFFFFFFF).
// Vertices whose positions (3 floats at `stride`-byte steps from `pos`; null:
// none) differ by at most `epsilon` per component count as one.
void FaceAdjacency(const uint32_t* indices, uint32_t faces, const uint8_t* pos, uint32_t stride, uint32_t vertices,
                   float epsilon, uint32_t* adjacency);

// Sets the attribute table of a stand-in mesh whose faces are already
// grouped by attribute (false for other meshes or ungrouped faces).
bool TableFromAttributes(ID3DXMesh* mesh);
} // namespace Platform::D3D9::Internal
