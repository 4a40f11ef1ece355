// Read X meshes as D3DX meshes: vertices split where one position carries
// different normals, polygons fanned, faces grouped by material id.
#include "platform/d3d9/d3dx_xfile_mesh.h"

#include <cmath>
#include <cstring>

#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/d3d9/d3dx_mesh_internal.h"

namespace Platform::D3D9::Internal {
namespace {
// Turns read X mesh data into ID3DXMesh objects, and flattens the meshes of a frame tree into one
// XMeshData. MergeXMeshes walks the tree with ForEachPlaced, which builds each frame's combined
// matrix, and AppendPlaced adds each mesh with its indices shifted past what is already there.
// MakeXMesh relies on the layout both sources share: corners index vertices, normal_corners runs
// parallel to corners, and face_start holds running corner offsets. There NONE ends a chain of
// vertex slots that share one file vertex.
constexpr uint32_t NONE = 0xFFFFFFFFu;

// Normals of a transformed mesh go through the cofactors of the upper 3×3
// (the inverse transpose up to scale), then are normalised again.
void TransformNormal(const XMatrix& m, float* n) {
  // Stretching x by 2 gives the cofactors 1, 2, 2 on the diagonal, so (1, 1, 0) becomes (1, 2, 0)
  // before normalising. Taking the indices cyclically puts the cofactor signs in without a
  // separate factor. Nothing is divided by the determinant, so a flattening matrix is no special
  // case, and a mirroring one turns the normal just as it turns the cross product of two placed
  // edges.
  auto at = [&](int r, int c) { return m[size_t(r) * 4 + c]; };
  float out[3];
  for (int c = 0; c < 3; c++) {
    const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
    float     v = 0;
    for (int r = 0; r < 3; r++) {
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
      v += n[r] * (at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1));
    }
    out[c] = v;
  }
  const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  // A zero-length result stays a zero normal instead of becoming NaN by 0 / 0.
  for (int i = 0; i < 3; i++) n[i] = len > 0 ? out[i] / len : 0;
}

void AppendPlaced(const XMeshData& m, const XMatrix& place, XMeshData& all, bool normals, bool uvs) {
  // The bases must be read before anything is appended. With 8 vertices already in `all`, corner 2
  // of this mesh becomes 10.
  const uint32_t base = all.vertexCount(), corner_base = uint32_t(all.corners.size()),
                 normal_base = uint32_t(all.normals.size() / 3), material_base = uint32_t(all.materials.size());
  for (uint32_t v = 0; v < m.vertexCount(); v++) {
    const float* p = &m.positions[size_t(v) * 3];
    for (int c = 0; c < 3; c++)
      all.positions.push_back(p[0] * place[c] + p[1] * place[4 + c] + p[2] * place[8 + c] + place[12 + c]);
  }
  for (uint32_t c : m.corners) all.corners.push_back(base + c);
  // Entry 0 is skipped because only the end of each face is appended: with corner_base 8, a
  // face_start of 0, 4, 7 adds 12 and 15.
  for (size_t f = 1; f < m.face_start.size(); f++) all.face_start.push_back(corner_base + m.face_start[f]);
  if (normals && !m.has_normals) { // from the placed faces: each vertex its polygons' area-weighted normal
    std::vector<float> n(size_t(m.vertexCount()) * 3, 0.0f);
    // Points at this mesh's placed vertices, so its own corner numbers index it directly. Nothing
    // may be appended to all.positions while `p` is in use.
    const float*       p = all.positions.data() + size_t(base) * 3;
    for (size_t f = 0; f + 1 < m.face_start.size(); f++)
      for (uint32_t k = m.face_start[f] + 1; k + 1 < m.face_start[f + 1]; k++) {
        const uint32_t c[3] = {m.corners[m.face_start[f]], m.corners[k], m.corners[k + 1]};
        float          e1[3], e2[3];
        for (int i = 0; i < 3; i++)
          e1[i] = p[c[1] * 3 + i] - p[c[0] * 3 + i], e2[i] = p[c[2] * 3 + i] - p[c[0] * 3 + i];
        // The length of the cross product is twice the triangle's area, so adding it unnormalised
        // does the weighting.
        const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
        for (uint32_t v : c)
          for (int i = 0; i < 3; i++) n[size_t(v) * 3 + i] += cross[i];
      }
    for (size_t v = 0; v < n.size(); v += 3) {
      const float len = std::sqrt(n[v] * n[v] + n[v + 1] * n[v + 1] + n[v + 2] * n[v + 2]);
      for (int i = 0; i < 3; i++) n[v + i] = len > 0 ? n[v + i] / len : 0;
    }
    all.normals.insert(all.normals.end(), n.begin(), n.end());
    // One normal was made per vertex, so the vertex number serves as the normal number too.
    for (uint32_t c : m.corners) all.normal_corners.push_back(normal_base + c);
  } else if (normals) {
    for (size_t i = 0; i < m.normals.size(); i += 3) {
      float n[3] = {m.normals[i], m.normals[i + 1], m.normals[i + 2]};
      TransformNormal(place, n);
      all.normals.insert(all.normals.end(), n, n + 3);
    }
    for (uint32_t c : m.normal_corners) all.normal_corners.push_back(normal_base + c);
  }
  // UVs are stored per vertex, so a mesh without them still has to add two zeros for each vertex;
  // otherwise the UVs of later meshes would land on the wrong vertices.
  if (uvs && m.has_uvs) all.uvs.insert(all.uvs.end(), m.uvs.begin(), m.uvs.end());
  else if (uvs) all.uvs.resize(all.uvs.size() + size_t(m.vertexCount()) * 2, 0.0f);
  // After meshes with 2 materials in total, id 1 here becomes 3. A mesh without materials sends
  // its faces to the single default one added below, which keeps the next mesh's material_base
  // right.
  for (uint32_t id : m.face_material) all.face_material.push_back(material_base + (m.materials.empty() ? 0 : id));
  if (m.materials.empty()) all.materials.emplace_back(); // a default one for its faces
  else all.materials.insert(all.materials.end(), m.materials.begin(), m.materials.end());
}

template <typename F> void ForEachPlaced(const XFrameData& f, const XMatrix& parent, F&& each) {
  // Row vectors go through the left factor first, so the frame's own transform comes before its
  // parent's. The frame's meshes are visited before its children, depth first, which fixes the
  // order of the merged vertices and materials.
  const XMatrix combined = Multiply(f.transform, parent);
  for (const XMeshData& m : f.meshes) each(m, combined);
  for (const XFrameData& c : f.children) ForEachPlaced(c, combined, each);
}
} // namespace

XMatrix Multiply(const XMatrix& a, const XMatrix& b) {
  XMatrix out{};
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) {
      float v = 0;
      for (int k = 0; k < 4; k++) v += a[size_t(r) * 4 + k] * b[size_t(k) * 4 + c];
      out[size_t(r) * 4 + c] = v;
    }
  return out;
}

XMeshData MergeXMeshes(const XFileData& file) {
  // Normals and UVs when any mesh has them (see d3dx_xfile.h).
  XMeshData all;
  // The flags need a pass of their own: a first mesh without normals must already know that a
  // later one has them, or its corners would get no entries in normal_corners.
  for (const XFrameData& f : file.frames)
    ForEachPlaced(f, X_IDENTITY, [&](const XMeshData& m, const XMatrix&) {
      all.has_normals |= m.has_normals, all.has_uvs |= m.has_uvs;
    });
  for (const XFrameData& f : file.frames)
    ForEachPlaced(f, X_IDENTITY, [&](const XMeshData& m, const XMatrix& place) {
      AppendPlaced(m, place, all, all.has_normals, all.has_uvs);
    });
  return all;
}

HRESULT MakeXMesh(const XMeshData& data, DWORD options, IDirect3DDevice9* device, ID3DXMesh** out,
                  std::vector<uint32_t>* vertex_of) {
  *out = nullptr;
  const uint32_t vertices = data.vertexCount();
  // Corners to mesh vertices: vertex v keeps slot v with the normal of its
  // first corner; each further normal on it gets a slot of its own.
  std::vector<uint32_t> source(vertices), slot_of_corner(data.corners.size()), next(vertices, NONE);
  std::vector<float>    normal(data.has_normals ? size_t(vertices) * 3 : 0, 0.0f);
  // Tells a slot whose normal is not set yet from one whose normal really is zero. Vertices no
  // corner uses keep their slot and a zero normal.
  std::vector<uint8_t>  seen(vertices, 0);
  for (uint32_t v = 0; v < vertices; v++) source[v] = v;
  for (size_t c = 0; c < data.corners.size(); c++) {
    const uint32_t v = data.corners[c];
    if (!data.has_normals) {
      slot_of_corner[c] = v;
      continue;
    }
    const float* n = &data.normals[size_t(data.normal_corners[c]) * 3];
    if (!seen[v]) {
      seen[v] = 1;
      std::memcpy(&normal[size_t(v) * 3], n, 12);
      slot_of_corner[c] = v;
      continue;
    }
    // Walks the slots already made for this vertex and compares the normals bit by bit. A cube of
    // 8 vertices with three face normals at each keeps its 8 slots and gains 16, 24 in all. `last`
    // remembers the end of the chain for linking a new slot.
    uint32_t s = v, last = v;
    for (; s != NONE; last = s, s = next[s])
      if (std::memcmp(&normal[size_t(s) * 3], n, 12) == 0) break;
    if (s == NONE) {
      s = uint32_t(source.size());
      source.push_back(v);
      next.push_back(NONE);
      next[last] = s;
      normal.insert(normal.end(), n, n + 3);
    }
    slot_of_corner[c] = s;
  }
  const uint32_t slots = uint32_t(source.size());

  // Triangles fanned from each polygon's first corner, grouped by material.
  uint32_t max_id = 0;
  for (uint32_t id : data.face_material) max_id = std::max(max_id, id);
  // A counting sort by material id. With 3 triangles of id 0 and 2 of id 1 the counts are 0, 3, 2,
  // and the running sums 0, 3, 5: each id's first triangle, then the total. The - 2 needs faces of
  // at least three corners, which the reader enforces.
  std::vector<uint32_t> start(size_t(max_id) + 2, 0);
  for (uint32_t f = 0; f < data.faceCount(); f++)
    start[size_t(data.face_material[f]) + 1] += data.face_start[f + 1] - data.face_start[f] - 2;
  for (size_t i = 1; i < start.size(); i++) start[i] += start[i - 1];
  const uint32_t        triangles = start.back();
  std::vector<uint32_t> indices(size_t(triangles) * 3), attributes(triangles);
  for (uint32_t f = 0; f < data.faceCount(); f++) {
    const uint32_t first = data.face_start[f], id = data.face_material[f];
    // A quad with corners 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3). Each start[id] moves up as its
    // triangles are placed, so faces of one id keep their file order.
    for (uint32_t k = first + 1; k + 1 < data.face_start[f + 1]; k++) {
      const uint32_t t = start[id]++;
      indices[size_t(t) * 3] = slot_of_corner[first];
      indices[size_t(t) * 3 + 1] = slot_of_corner[k];
      indices[size_t(t) * 3 + 2] = slot_of_corner[k + 1];
      attributes[t] = id;
    }
  }

  std::vector<D3DVERTEXELEMENT9> decl{{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}};
  WORD                           stride = 12;
  if (data.has_normals) decl.push_back({0, stride, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}), stride += 12;
  // 24 with normals, 12 without; the vertex copy below relies on the same offsets as the
  // declaration.
  const WORD uv_at = stride;
  if (data.has_uvs) decl.push_back({0, stride, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}), stride += 8;
  decl.push_back(D3DDECL_END());
  const bool wide = slots > 0xFFFF;
  ID3DXMesh* mesh = nullptr;
  HRESULT    r = D3DXCreateMesh(triangles, slots, options | (wide ? D3DXMESH_32BIT : 0), decl.data(), device, &mesh);
  if (r < 0) return r;

  void* p = nullptr;
  // From here `r` carries the first failure: later steps are skipped once it is negative, and the
  // mesh is released at the end with `*out` still null. Each unlock runs only after its own lock
  // succeeded.
  if ((r = mesh->LockVertexBuffer(0, &p)) >= 0) {
    uint8_t* vb = static_cast<uint8_t*>(p);
    for (uint32_t s = 0; s < slots; s++) {
      uint8_t* at = vb + size_t(s) * stride;
      // Position and UV come from the file vertex behind the slot, the normal from the slot
      // itself, since the normal is what split it.
      std::memcpy(at, &data.positions[size_t(source[s]) * 3], 12);
      if (data.has_normals) std::memcpy(at + 12, &normal[size_t(s) * 3], 12);
      if (data.has_uvs) std::memcpy(at + uv_at, &data.uvs[size_t(source[s]) * 2], 8);
    }
    mesh->UnlockVertexBuffer();
  }
  if (r >= 0 && (r = mesh->LockIndexBuffer(0, &p)) >= 0) {
    if (wide) std::memcpy(p, indices.data(), indices.size() * 4);
    else
      for (size_t i = 0; i < indices.size(); i++) static_cast<uint16_t*>(p)[i] = uint16_t(indices[i]);
    mesh->UnlockIndexBuffer();
  }
  DWORD* a = nullptr;
  if (r >= 0 && (r = mesh->LockAttributeBuffer(0, &a)) >= 0) {
    std::copy(attributes.begin(), attributes.end(), a);
    mesh->UnlockAttributeBuffer();
  }
  if (r >= 0 && !TableFromAttributes(mesh)) r = E_FAIL;
  if (r < 0) {
    mesh->Release();
    return r;
  }
  if (vertex_of) *vertex_of = source;
  *out = mesh;
  return D3D_OK;
}
} // namespace Platform::D3D9::Internal
