// The skin information of X meshes and the indexed blended conversion.
#include "platform/d3d9/d3dx_skin_info.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/d3d9/d3dx9_effect.h"
#include "platform/d3d9/d3dx_mesh_internal.h"
#include "platform/d3d9/d3dx_xfile_mesh.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
namespace {
using Internal::Fault;
using Internal::H;
using Internal::N;

// Turns the per-bone weight lists of an X mesh into vertices that carry their own blend weights
// and bone indexes. NewSkinInfo first moves the file's weights onto the mesh's vertices and hands
// them to a reference-counted SkinInfo, whose bone list keeps its size from then on. A conversion
// inverts those lists per vertex with blend(), lays out a wider vertex, and copies vertices,
// indexes and attributes into a new mesh. Only then does finish() run, because it reads the
// indexes and attributes back from that new mesh to build the bone combinations.
constexpr int MAX_BLEND = 4; // influences a blended vertex keeps

// The two vectors run in parallel: weights[i] is the pull of this bone on vertices[i]. The numbers
// are those of the built mesh's vertices, after splitting, not those of the file.
struct Bone {
  std::string        name;
  D3DXMATRIX         offset;
  std::vector<DWORD> vertices;
  std::vector<float> weights;
};
struct Influence {
  DWORD bone;
  float weight;
};

// Starts with one reference, which belongs to whoever called NewSkinInfo, and deletes itself when
// the last is released. The private destructor keeps other code from deleting it directly or
// placing it on the stack.
class SkinInfo final : public ID3DXSkinInfo {
 public:
  // Every vertex number in `bones` must be below `vertices`: GetMaxVertexInfluences and blend()
  // use them as indexes without a check.
  SkinInfo(std::vector<Bone> bones, DWORD vertices) : bones_(std::move(bones)), vertices_(vertices) {
    Internal::Register(this);
  }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override {
    const ULONG r = ++refs_;
    if (Win32::Logging()) Win32::Detail::Note("ID3DXSkinInfo_AddRef", "", r);
    return r;
  }
  ULONG Release() override {
    // The count is kept in a local because refs_ is gone once the object has deleted itself, yet
    // the result is still returned.
    const ULONG r = --refs_;
    if (Win32::Logging()) Win32::Detail::Note("ID3DXSkinInfo_Release", "", r);
    if (!r) {
      Internal::Unregister(this);
      delete this;
    }
    return r;
  }
  DWORD GetNumBones() override { return DWORD(noted("GetNumBones", -1, int64_t(bones_.size()))); }
  const char* GetBoneName(DWORD b) override {
    noted("GetBoneName", b, b < bones_.size() ? D3D_OK : D3DERR_INVALIDCALL);
    return b < bones_.size() ? bones_[b].name.c_str() : nullptr;
  }
  // The pointer leads into the object itself, so a write through it changes the stored matrix, and
  // it dies with the last reference.
  D3DXMATRIX* GetBoneOffsetMatrix(DWORD b) override {
    noted("GetBoneOffsetMatrix", b, b < bones_.size() ? D3D_OK : D3DERR_INVALIDCALL);
    return b < bones_.size() ? &bones_[b].offset : nullptr;
  }
  DWORD GetNumBoneInfluences(DWORD b) override {
    return DWORD(noted("GetNumBoneInfluences", b, b < bones_.size() ? int64_t(bones_[b].vertices.size()) : 0));
  }
  HRESULT GetBoneInfluence(DWORD b, DWORD* vertices, float* weights) override {
    if (b >= bones_.size() || !vertices || !weights) return HRESULT(noted("GetBoneInfluence", b, D3DERR_INVALIDCALL));
    std::copy(bones_[b].vertices.begin(), bones_[b].vertices.end(), vertices);
    std::copy(bones_[b].weights.begin(), bones_[b].weights.end(), weights);
    return HRESULT(noted("GetBoneInfluence", b, D3D_OK));
  }
  // Counts before the cut to MAX_BLEND, so a vertex listed under six bones reports 6 although a
  // converted mesh keeps four of them. The running count per vertex is raised and compared in the
  // same step, so no second pass is needed.
  HRESULT GetMaxVertexInfluences(DWORD* max) override {
    if (!max) return HRESULT(noted("GetMaxVertexInfluences", -1, D3DERR_INVALIDCALL));
    std::vector<DWORD> count(vertices_, 0);
    *max = 0;
    for (const Bone& b : bones_)
      for (DWORD v : b.vertices) *max = std::max(*max, ++count[v]);
    return HRESULT(noted("GetMaxVertexInfluences", -1, D3D_OK));
  }
  HRESULT ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size, const DWORD* adjacency_in,
                                      DWORD* adjacency_out, DWORD* face_remap, ID3DXBuffer** vertex_remap,
                                      DWORD* max_face_influences, DWORD* num_bone_combinations,
                                      ID3DXBuffer** bone_combination_table, ID3DXMesh** mesh_out) override;

 private:
  ~SkinInfo() override = default;
  // Noted as "ID3DXSkinInfo_<method>" with the bone (none when negative).
  static int64_t noted(const char* method, int64_t bone, int64_t result) {
    // The result is passed straight through, which lets callers log and return in one expression.
    if (Win32::Logging())
      Win32::Detail::Note((std::string("ID3DXSkinInfo_") + method).c_str(), bone < 0 ? std::string() : N(bone), result);
    return result;
  }
  // Each vertex's heaviest influences (at most MAX_BLEND), renormalised.
  std::vector<std::vector<Influence>> blend() const {
    // Inverts the lists from bone to vertices into vertex to bones. Bones are visited in ascending
    // order and the sort is stable, so equal weights keep the lower bone first. With weights 0.4,
    // 0.3, 0.1, 0.1, 0.1 on bones 0 to 4, bone 4 is dropped, the sum is 0.9 and the first weight
    // becomes about 0.444.
    std::vector<std::vector<Influence>> v(vertices_);
    for (DWORD b = 0; b < bones_.size(); b++)
      for (size_t i = 0; i < bones_[b].vertices.size(); i++) v[bones_[b].vertices[i]].push_back({b, bones_[b].weights[i]});
    for (std::vector<Influence>& x : v) {
      std::stable_sort(x.begin(), x.end(), [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
      if (x.size() > MAX_BLEND) x.resize(MAX_BLEND);
      float sum = 0;
      for (const Influence& i : x) sum += i.weight;
      // A vertex with no bones, or with weights that add up to zero, is left as it is rather than
      // divided by zero.
      if (sum > 0)
        for (Influence& i : x) i.weight /= sum;
    }
    return v;
  }

  HRESULT finish(ID3DXMesh* out, const std::vector<std::vector<Influence>>& blended, DWORD palette_size,
                 DWORD* max_face_influences, DWORD* num_bone_combinations, ID3DXBuffer** table);

  std::vector<Bone> bones_;
  DWORD             vertices_;
  ULONG             refs_ = 1;
};

// The attribute table, the most bones one face uses, and one bone
// combination per attribute range (the whole palette in each).
HRESULT SkinInfo::finish(ID3DXMesh* out, const std::vector<std::vector<Influence>>& blended, DWORD palette_size,
                         DWORD* max_face_influences, DWORD* num_bone_combinations, ID3DXBuffer** table) {
  // Needs the faces' attributes already copied into `out`, and has to come before the
  // GetAttributeTable calls below.
  Internal::TableFromAttributes(out);
  std::vector<uint32_t> indices(size_t(out->GetNumFaces()) * 3);
  void*                 p = nullptr;
  HRESULT               r = out->LockIndexBuffer(D3DLOCK_READONLY, &p);
  if (r < 0) return r;
  // Indexes of either width are widened to 32 bits here, so the face loop below needs only one
  // form.
  for (size_t i = 0; i < indices.size(); i++)
    indices[i] = out->GetOptions() & D3DXMESH_32BIT ? static_cast<uint32_t*>(p)[i] : static_cast<uint16_t*>(p)[i];
  out->UnlockIndexBuffer();
  DWORD most = 0;
  // Counts the different bones over a face's three corners: corners using {0, 1}, {1, 2} and {2}
  // give 3. With at most four bones per corner the result cannot pass 12.
  for (size_t f = 0; f < indices.size(); f += 3) {
    std::vector<DWORD> used;
    for (int k = 0; k < 3; k++)
      for (const Influence& x : blended[indices[f + k]])
        if (std::find(used.begin(), used.end(), x.bone) == used.end()) used.push_back(x.bone);
    most = std::max(most, DWORD(used.size()));
  }
  if (max_face_influences) *max_face_influences = most;

  DWORD ranges = 0;
  // The first call, without an array, only asks for the count. A mesh with no ranges is described
  // by a single one spanning all its faces and vertices, so the table always has at least one
  // record.
  out->GetAttributeTable(nullptr, &ranges);
  std::vector<D3DXATTRIBUTERANGE> table_ranges(ranges);
  if (ranges) out->GetAttributeTable(table_ranges.data(), &ranges);
  else table_ranges.push_back({0, 0, out->GetNumFaces(), 0, out->GetNumVertices()});
  if (num_bone_combinations) *num_bone_combinations = DWORD(table_ranges.size());
  if (!table) return D3D_OK;
  const size_t          records = table_ranges.size() * sizeof(D3DXBONECOMBINATION);
  // One block holds all the records followed by one palette of DWORDs per range. With 2 ranges and
  // a palette of 26, each palette takes 104 bytes and the second starts 104 bytes after the
  // records end. The 0xFF fill makes every entry that is not written later read as 0xFFFFFFFF.
  std::vector<uint8_t>  bytes(records + table_ranges.size() * palette_size * 4, 0xFF);
  *table = Internal::NewBuffer(std::move(bytes));
  // The BoneId pointers are built from the finished buffer's own address, since they point back
  // into it. They are valid only as long as that buffer lives.
  uint8_t* base = static_cast<uint8_t*>((*table)->GetBufferPointer());
  for (size_t i = 0; i < table_ranges.size(); i++) {
    const D3DXATTRIBUTERANGE& a = table_ranges[i];
    D3DXBONECOMBINATION       c{a.AttribId, a.FaceStart, a.FaceCount, a.VertexStart, a.VertexCount,
                          reinterpret_cast<DWORD*>(base + records + i * palette_size * 4)};
    // Stays inside the palette because the conversion has already refused more bones than
    // palette_size.
    for (DWORD b = 0; b < bones_.size(); b++) c.BoneId[b] = b;
    std::memcpy(base + i * sizeof(D3DXBONECOMBINATION), &c, sizeof c);
  }
  return D3D_OK;
}

HRESULT SkinInfo::ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size,
                                              const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                              ID3DXBuffer** vertex_remap, DWORD* max_face_influences,
                                              DWORD* num_bone_combinations, ID3DXBuffer** bone_combination_table,
                                              ID3DXMesh** mesh_out) {
  Internal::CheckLock("ID3DXSkinInfo_ConvertToIndexedBlendedMesh");
  HRESULT r = D3D_OK;
  // The pointer outputs are cleared before the arguments are checked, so a refused call does not
  // leave old pointers in them.
  if (mesh_out) *mesh_out = nullptr;
  if (bone_combination_table) *bone_combination_table = nullptr;
  D3DVERTEXELEMENT9 old_decl[MAX_FVF_DECL_SIZE];
  if (vertex_remap) *vertex_remap = nullptr;
  // The test for a null mesh must come first, as later terms call through it. GetDeclaration also
  // fills old_decl for the layout below, and the vertex counts must agree because the blended list
  // is indexed by mesh vertex.
  if (!mesh || !mesh_out || !adjacency_in || !palette_size ||
      mesh->GetNumVertices() != vertices_ || mesh->GetDeclaration(old_decl) < 0 || bones_.size() > palette_size)
    r = D3DERR_INVALIDCALL;
  else if (Fault("ConvertToIndexedBlendedMesh", D3DERR_INVALIDCALL, r)) {
  } else {
    const auto blended = blend();
    // Starting from 1 gives even a mesh without influences its index element, and keeps the
    // unsigned keep - 1 from wrapping. The cut in blend() holds it to four at most.
    DWORD      keep = 1;
    for (const auto& x : blended) keep = std::max<DWORD>(keep, DWORD(x.size()));

    // The new declaration: the position, the blend elements, then the rest.
    constexpr WORD                 BLEND = 0xFFFF;
    std::vector<D3DVERTEXELEMENT9> decl;
    std::vector<WORD>              source; // per new element: its old offset, BLEND for the new ones
    WORD                           at = 0, weights_at = 0, indices_at = 0;
    // Offsets are handed out afresh as elements are added. For position at 0, normal at 12 and UVs
    // at 24 with keep 4, the weights land at 12, the indices at 24, the normal at 28 and the UVs
    // at 40. `at` ends as 48, the new stride, and `source` as 0, BLEND, BLEND, 12, 24.
    for (UINT i = 0; old_decl[i].Stream != 0xFF; i++) {
      D3DVERTEXELEMENT9 e = old_decl[i];
      source.push_back(e.Offset);
      e.Offset = at;
      decl.push_back(e);
      at = WORD(at + DeclTypeSize(e.Type));
      if (e.Usage != D3DDECLUSAGE_POSITION || e.UsageIndex != 0) continue;
      if (keep > 1) {
        weights_at = at;
        // The float types are numbered in sequence, so keep 2 gives FLOAT1 and keep 4 gives
        // FLOAT3, one float fewer than the influences.
        decl.push_back({0, at, BYTE(D3DDECLTYPE_FLOAT1 + keep - 2), 0, D3DDECLUSAGE_BLENDWEIGHT, 0});
        source.push_back(BLEND);
        at = WORD(at + 4 * (keep - 1));
      }
      indices_at = at;
      decl.push_back({0, at, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0});
      source.push_back(BLEND);
      at = WORD(at + 4);
    }
    decl.push_back(D3DDECL_END());
    const DWORD       faces = mesh->GetNumFaces(), wide = mesh->GetOptions() & D3DXMESH_32BIT;
    const DWORD       old_stride = mesh->GetNumBytesPerVertex();
    ID3DXMesh*        out = nullptr;
    IDirect3DDevice9* device = nullptr;
    mesh->GetDevice(&device);
    // The index width follows the source mesh whatever the options ask for, because the indexes
    // are copied below as raw bytes.
    r = D3DXCreateMesh(faces, vertices_, (options & ~D3DXMESH_32BIT) | wide, decl.data(), device, &out);
    if (device) device->Release();
    void * src = nullptr, *dst = nullptr;
    // From here each step runs only while r is a success. Each unlock sits inside the branch of
    // its own lock, so the source is unlocked even when locking the new mesh fails.
    if (r >= 0 && (r = mesh->LockVertexBuffer(D3DLOCK_READONLY, &src)) >= 0) {
      if ((r = out->LockVertexBuffer(0, &dst)) >= 0) {
        for (DWORD v = 0; v < vertices_; v++) {
          const uint8_t* a = static_cast<const uint8_t*>(src) + size_t(v) * old_stride;
          uint8_t*       b = static_cast<uint8_t*>(dst) + size_t(v) * at;
          for (size_t e = 0; e < source.size(); e++)
            if (source[e] != BLEND) std::memcpy(b + decl[e].Offset, a + source[e], DeclTypeSize(decl[e].Type));
          const std::vector<Influence>& x = blended[v];
          // The last weight is not stored, since a blending shader takes it as one minus the
          // others. With keep 4, a vertex on a single bone stores 1, 0, 0, which leaves 0 for the
          // fourth.
          for (DWORD k = 0; k + 1 < keep; k++) {
            const float w = k < x.size() ? x[k].weight : 0.0f;
            std::memcpy(b + weights_at + 4 * k, &w, 4);
          }
          for (size_t k = 0; k < x.size(); k++) b[indices_at + k] = uint8_t(x[k].bone);
        }
        out->UnlockVertexBuffer();
      }
      mesh->UnlockVertexBuffer();
    }
    if (r >= 0 && (r = mesh->LockIndexBuffer(D3DLOCK_READONLY, &src)) >= 0) {
      if ((r = out->LockIndexBuffer(0, &dst)) >= 0) {
        std::memcpy(dst, src, size_t(faces) * 3 * (wide ? 4 : 2));
        out->UnlockIndexBuffer();
      }
      mesh->UnlockIndexBuffer();
    }
    DWORD *old_attributes = nullptr, *new_attributes = nullptr;
    if (r >= 0 && (r = mesh->LockAttributeBuffer(D3DLOCK_READONLY, &old_attributes)) >= 0) {
      if ((r = out->LockAttributeBuffer(0, &new_attributes)) >= 0) {
        std::copy(old_attributes, old_attributes + faces, new_attributes);
        out->UnlockAttributeBuffer();
      }
      mesh->UnlockAttributeBuffer();
    }
    if (r >= 0) r = finish(out, blended, palette_size, max_face_influences, num_bone_combinations,
                           bone_combination_table);
    if (r < 0 && out) out->Release();
    else {
      // Faces and vertices stay where they were.
      *mesh_out = out;
      if (adjacency_out) std::copy(adjacency_in, adjacency_in + size_t(faces) * 3, adjacency_out);
      if (face_remap)
        for (DWORD f = 0; f < faces; f++) face_remap[f] = f;
      if (vertex_remap) {
        std::vector<uint8_t> identity(size_t(vertices_) * sizeof(DWORD));
        for (DWORD v = 0; v < vertices_; v++) std::memcpy(&identity[size_t(v) * sizeof(DWORD)], &v, sizeof v);
        *vertex_remap = Internal::NewBuffer(std::move(identity));
      }
    }
  }
  if (Win32::Logging())
    Win32::Detail::Note("ID3DXSkinInfo_ConvertToIndexedBlendedMesh", H(options) + "|" + N(palette_size), r);
  return r;
}
} // namespace

ID3DXSkinInfo* Internal::NewSkinInfo(const XMeshData& data, const std::vector<uint32_t>& vertex_of) {
  // File vertices to the mesh vertices made from them.
  std::vector<std::vector<DWORD>> made(data.vertexCount());
  // Inverts vertex_of, which gives the file vertex behind each mesh vertex. For {0, 1, 1, 2}, file
  // vertex 1 was split and made[1] holds 1 and 2.
  for (DWORD v = 0; v < vertex_of.size(); v++) made[vertex_of[v]].push_back(v);
  std::vector<Bone> bones;
  for (const XSkinWeightsData& s : data.skin) {
    Bone& b = bones.emplace_back();
    b.name = s.frame;
    std::memcpy(b.offset.m, s.offset.data(), 64);
    // Each copy of a split vertex gets the full weight, so the copies move together and no seam
    // opens. A file vertex that no mesh vertex came from drops out here.
    for (size_t i = 0; i < s.vertices.size(); i++)
      for (DWORD v : made[s.vertices[i]]) b.vertices.push_back(v), b.weights.push_back(s.weights[i]);
  }
  return new SkinInfo(std::move(bones), DWORD(vertex_of.size()));
}
} // namespace Platform::D3D9
