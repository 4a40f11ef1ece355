// The D3DX mesh of the stand-in: system-memory buffers of its own, locks,
// the attribute table, and the calls that hand over to the adjacency search
// and the face ordering. Section index: buffers; the mesh; optimisation;
// creation; harness.
#include "platform/d3d9/d3dx_mesh.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/d3d9/d3d9_internal.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/d3d9/d3dx_mesh_internal.h"
#include "platform/win32/api_log.h"

namespace Platform::D3D9 {
namespace {
using Internal::Fault;
using Internal::H;
using Internal::N;
using Win32::Logging;
using Win32::Detail::Note;

// Added to the vertex size and the range count that every mesh reports, so that callers can be
// tested against wrong answers. At 0 the true values are given; the mesh's own work never uses
// them.
std::atomic<int> MisreportVertexBytes{0}, MisreportRanges{0};

// --- buffers ----------------------------------------------------------------------------------------------
// A system-memory buffer owned by a mesh (and by whoever asked for it).
template <typename Interface, typename Desc> class MeshBuffer final : public Interface {
 public:
  // The memory starts zeroed and the count at 1, which belongs to the creator. The buffer also
  // holds the device until its last Release.
  MeshBuffer(IDirect3DDevice9* device, size_t bytes, D3DFORMAT format)
      : device_(device), format_(format), bytes_(bytes, 0) {
    Internal::Register(this);
    device_->AddRef();
  }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    // Answers for IUnknown, the resource interface and the one interface this instance implements;
    // `out` is already null when another is refused.
    if (!(riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == own())) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<Interface*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the object is gone by the time it is returned. The
    // device is released before the delete, as the pointer to it is a member.
    ULONG r = --refs_;
    if (!r) {
      Internal::Unregister(this);
      device_->Release();
      delete this;
    }
    return r;
  }
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  D3DPOOL         GetPool() override { return D3DPOOL_SYSTEMMEM; }
  D3DRESOURCETYPE GetType() override { return kind(); }
  // For outside callers: the work is done by lock(), with a note added. The mesh calls lock()
  // directly, so its own locks aren't noted as buffer calls.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    HRESULT r = lock(offset, size, data);
    if (Logging())
      Note(kind() == D3DRTYPE_VERTEXBUFFER ? "IDirect3DVertexBuffer9_Lock" : "IDirect3DIndexBuffer9_Lock",
           N(offset) + "|" + N(size) + "|" + H(flags), r);
    return r;
  }
  HRESULT Unlock() override {
    HRESULT r = unlock();
    if (Logging())
      Note(kind() == D3DRTYPE_VERTEXBUFFER ? "IDirect3DVertexBuffer9_Unlock" : "IDirect3DIndexBuffer9_Unlock", "", r);
    return r;
  }
  HRESULT GetDesc(Desc* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    // The vertex description has one member more, the FVF code, which is 0 here; the two
    // initialisers therefore differ and only the fitting one is compiled.
    if constexpr (std::is_same_v<Desc, D3DVERTEXBUFFER_DESC>)
      *desc = Desc{D3DFMT_UNKNOWN, kind(), 0, D3DPOOL_SYSTEMMEM, UINT(bytes_.size()), 0};
    else
      *desc = Desc{format_, kind(), 0, D3DPOOL_SYSTEMMEM, UINT(bytes_.size())};
    return D3D_OK;
  }

  // The mesh's own access, unlogged. Locks ignore their flags: the memory
  // is the mesh's, and what a read-only lock changes stays.
  HRESULT lock(UINT offset, UINT size, void** data) {
    if (data) *data = nullptr;
    // One lock at a time. The size is compared with what remains after the offset, because a
    // 32-bit sum could wrap: 8 + 0xFFFFFFFC would come out as 4. A size of 0 passes and is how the
    // mesh locks the whole buffer.
    if (!data || locked_ || offset > bytes_.size() || size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    locked_ = true;
    return D3D_OK;
  }
  HRESULT unlock() {
    // Unlocking a buffer that isn't locked is an error and changes nothing.
    HRESULT r = locked_ ? D3D_OK : D3DERR_INVALIDCALL;
    locked_ = false;
    return r;
  }
  bool                  locked() const { return locked_; }
  // Goes past the lock state, so the mesh checks busy() before it reads or rewrites the contents.
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  // Private, so that only Release can destroy a buffer.
  ~MeshBuffer() override = default;
  static const IID& own() {
    return std::is_same_v<Interface, IDirect3DVertexBuffer9> ? IID_IDirect3DVertexBuffer9 : IID_IDirect3DIndexBuffer9;
  }
  static D3DRESOURCETYPE kind() {
    return std::is_same_v<Interface, IDirect3DVertexBuffer9> ? D3DRTYPE_VERTEXBUFFER : D3DRTYPE_INDEXBUFFER;
  }
  IDirect3DDevice9*    device_;
  D3DFORMAT            format_;
  std::vector<uint8_t> bytes_;
  bool                 locked_ = false;
  ULONG                refs_ = 1;
};
typedef MeshBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC> MeshVertices;
typedef MeshBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>   MeshIndices;

// --- the mesh ---------------------------------------------------------------------------------------------
class Mesh final : public ID3DXMesh {
 public:
  // D3DXCreateMesh has already checked the counts and the declaration, so nothing is refused here.
  Mesh(IDirect3DDevice9* device, DWORD faces, DWORD vertices, DWORD options, std::vector<D3DVERTEXELEMENT9> decl,
       DWORD stride)
      : device_(device), faces_(faces), vertices_(vertices), options_(options), stride_(stride),
        decl_(std::move(decl)), attributes_(faces, 0) {
    Internal::Register(this);
    device_->AddRef();
    vb_ = new MeshVertices(device, size_t(vertices) * stride, D3DFMT_UNKNOWN);
    // Three indices a face: 100 faces take 600 bytes with 16-bit indices and 1200 with 32-bit
    // ones. indexBytes() reads options_, which the initialiser list has set by now.
    ib_ = new MeshIndices(device, size_t(faces) * 3 * indexBytes(), bit32() ? D3DFMT_INDEX32 : D3DFMT_INDEX16);
    // Only float positions with three or four components are noted. The end marker's stream is
    // 0xFF, so it never matches.
    for (const D3DVERTEXELEMENT9& e : decl_)
      if (e.Stream == 0 && e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 &&
          (e.Type == D3DDECLTYPE_FLOAT3 || e.Type == D3DDECLTYPE_FLOAT4))
        position_ = e.Offset;
  }
  HRESULT QueryInterface(const IID& riid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!(riid == IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return D3D_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (Logging()) Note("ID3DXMesh_Release", "", r);
    if (!r) {
      // Gives up the mesh's own references only; a buffer a caller obtained from GetVertexBuffer
      // or GetIndexBuffer lives on after the mesh.
      vb_->Release();
      ib_->Release();
      Internal::Unregister(this);
      device_->Release();
      delete this;
    }
    return r;
  }

  DWORD GetNumFaces() override { return faces_; }
  DWORD GetNumVertices() override { return vertices_; }
  // Added as a signed 64-bit number so that a negative offset works; stride_ itself stays right
  // for the mesh's own copying.
  DWORD GetNumBytesPerVertex() override { return DWORD(int64_t(stride_) + MisreportVertexBytes.load()); }
  DWORD GetOptions() override { return options_; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override {
    if (!declaration) return D3DERR_INVALIDCALL;
    // Copies the end marker too. D3DXCreateMesh keeps at most MAX_FVF_DECL_SIZE elements, so the
    // caller's array is large enough.
    std::copy(decl_.begin(), decl_.end(), declaration);
    return D3D_OK;
  }
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override {
    if (!buffer) return D3DERR_INVALIDCALL;
    vb_->AddRef();
    *buffer = vb_;
    return D3D_OK;
  }
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override {
    if (!buffer) return D3DERR_INVALIDCALL;
    ib_->AddRef();
    *buffer = ib_;
    return D3D_OK;
  }

  HRESULT LockVertexBuffer(DWORD flags, void** data) override {
    // lockFault rejects a null pointer and applies an armed fault before the lambda runs, so a
    // failed call leaves the buffer unlocked. Faults go by "Mesh.LockVertexBuffer", while the log
    // uses the ID3DXMesh name.
    return logged("ID3DXMesh_LockVertexBuffer", H(flags), lockFault("Mesh.LockVertexBuffer", data, [&] {
                    return vb_->lock(0, 0, data);
                  }));
  }
  HRESULT UnlockVertexBuffer() override { return logged("ID3DXMesh_UnlockVertexBuffer", "", vb_->unlock()); }
  HRESULT LockIndexBuffer(DWORD flags, void** data) override {
    return logged("ID3DXMesh_LockIndexBuffer", H(flags), lockFault("Mesh.LockIndexBuffer", data, [&] {
                    return ib_->lock(0, 0, data);
                  }));
  }
  HRESULT UnlockIndexBuffer() override { return logged("ID3DXMesh_UnlockIndexBuffer", "", ib_->unlock()); }
  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override {
    // The lock goes through a local void pointer, which stays null on failure, so the caller's
    // pointer is then nulled as well. A null `data` is passed on as null for lockFault to refuse.
    void*   p = nullptr;
    HRESULT r = lockFault("Mesh.LockAttributeBuffer", data ? &p : nullptr, [&] {
      if (attributes_locked_) return D3DERR_INVALIDCALL;
      attributes_locked_ = true;
      p = attributes_.data();
      return D3D_OK;
    });
    if (data) *data = static_cast<DWORD*>(p);
    return logged("ID3DXMesh_LockAttributeBuffer", H(flags), r);
  }
  HRESULT UnlockAttributeBuffer() override {
    HRESULT r = attributes_locked_ ? D3D_OK : D3DERR_INVALIDCALL;
    attributes_locked_ = false;
    return logged("ID3DXMesh_UnlockAttributeBuffer", "", r);
  }

  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* count) override {
    HRESULT r = D3D_OK;
    if (!count) r = D3DERR_INVALIDCALL;
    else {
      // Worked out in 64 bits and held at 0 when the offset outweighs the table.
      int64_t n = int64_t(table_.size()) + MisreportRanges.load();
      *count = DWORD(n < 0 ? 0 : n);
      // Never reads past the real table: with 3 ranges and an offset of 2 the count says 5 but 3
      // are copied; with an offset of -1 both are 2. What `count` held before the call isn't
      // looked at.
      if (table) std::copy(table_.begin(), table_.begin() + std::min<size_t>(*count, table_.size()), table);
    }
    return logged("ID3DXMesh_GetAttributeTable", table ? "table" : "count", r);
  }

  HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) override {
    HRESULT               r = D3D_OK;
    std::vector<uint32_t> wide;
    const uint32_t*       idx = nullptr;
    // Written as a negation so that NaN is refused along with negative values.
    if (!adjacency || !(epsilon >= 0) || busy()) r = D3DERR_INVALIDCALL;
    else if (Fault("GenerateAdjacency", D3DERR_INVALIDCALL, r)) {
    } else if (!(idx = readIndices(wide))) r = D3DXERR_INVALIDMESH;
    else
      Internal::FaceAdjacency(idx, faces_, position_ >= 0 ? vb_->bytes().data() + position_ : nullptr,
                              stride_, vertices_, epsilon, adjacency);
    uint32_t bits;
    // The log gets the float's exact bits, so close values remain distinguishable.
    std::memcpy(&bits, &epsilon, 4);
    return logged("ID3DXMesh_GenerateAdjacency", H(bits), r);
  }

  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                          DWORD* vertex_remap) override;

  // For meshes the stand-in fills with faces already grouped by attribute.
  bool tableFromAttributes() {
    std::vector<uint32_t> wide;
    const uint32_t*       idx = busy() ? nullptr : readIndices(wide);
    // buildTable joins only neighbouring faces, so attributes out of order are refused. An open
    // lock or a bad index also gives false, and the old table stays.
    if (!idx || !std::is_sorted(attributes_.begin(), attributes_.end())) return false;
    buildTable(idx);
    return true;
  }

 private:
  ~Mesh() override = default;
  bool  bit32() const { return options_ & D3DXMESH_32BIT; }
  DWORD indexBytes() const { return bit32() ? 4 : 2; }
  // True while a caller may still be writing through a lock; work that reads or reorders the whole
  // mesh is refused then.
  bool  busy() const { return vb_->locked() || ib_->locked() || attributes_locked_; }

  // The attribute table of faces grouped by attribute: one range per
  // attribute, faces contiguous, the vertices from the lowest to the
  // highest its faces use.
  void buildTable(const uint32_t* idx) {
    table_.clear();
    // Attributes 0, 0, 2 give two ranges: faces 0-1 and face 2. Each pass takes at least the face
    // it starts on, so it moves forward and VertexStart never stays at its UINT32_MAX start value.
    for (DWORD first = 0, end; first < faces_; first = end) {
      end = first;
      D3DXATTRIBUTERANGE range{attributes_[first], first, 0, UINT32_MAX, 0};
      uint32_t           top = 0;
      for (; end < faces_ && attributes_[end] == range.AttribId; end++)
        for (int k = 0; k < 3; k++) {
          uint32_t v = idx[size_t(end) * 3 + k];
          range.VertexStart = std::min(range.VertexStart, v);
          top = std::max(top, v);
        }
      range.FaceCount = end - first;
      // Counts the span, not the vertices used: faces touching only 4, 5 and 9 give start 4 and
      // count 6.
      range.VertexCount = top - range.VertexStart + 1;
      table_.push_back(range);
    }
  }

  HRESULT logged(const char* name, const std::string& args, HRESULT r) {
    if (Logging()) Note(name, args, r);
    return r;
  }
  // `data` is the address of the caller's pointer, passed untyped. Null is refused before the
  // fault is looked up, and a fault nulls the caller's pointer without running `lock`.
  template <typename F> HRESULT lockFault(const char* fault, void* data, F&& lock) {
    HRESULT r = D3D_OK;
    if (!data) return D3DERR_INVALIDCALL;
    if (Fault(fault, D3DERR_INVALIDCALL, r)) {
      *static_cast<void**>(data) = nullptr;
      return r;
    }
    return lock();
  }

  // The indices as 32 bits (32-bit ones where they are, 16-bit ones widened
  // into `wide`); null when one names no vertex.
  const uint32_t* readIndices(std::vector<uint32_t>& wide) {
    // Every index is checked against the vertex count, so code that gets a non-null result may use
    // the indices on vertex arrays without checks of its own.
    const uint8_t*  b = ib_->bytes().data();
    const size_t    n = size_t(faces_) * 3;
    // With 32-bit indices the result points into the index buffer itself, so it changes as soon as
    // writeIndices runs.
    const uint32_t* out = reinterpret_cast<const uint32_t*>(b); // the buffer's memory is vector-aligned
    if (!bit32()) {
      wide.resize(n);
      // Low byte first: 34 12 becomes 0x1234.
      for (size_t i = 0; i < n; i++) wide[i] = uint32_t(b[2 * i]) | uint32_t(b[2 * i + 1]) << 8;
      out = wide.data();
    }
    for (size_t i = 0; i < n; i++)
      if (out[i] >= vertices_) return nullptr;
    return out;
  }
  void writeIndices(const std::vector<uint32_t>& in) {
    uint8_t* b = ib_->bytes().data();
    if (bit32()) std::memcpy(b, in.data(), in.size() * 4);
    else
      for (size_t i = 0; i < in.size(); i++) {
        // Cutting to 16 bits loses nothing, since a mesh without 32-bit indices has at most 0xFFFF
        // vertices.
        b[2 * i] = uint8_t(in[i]);
        b[2 * i + 1] = uint8_t(in[i] >> 8);
      }
  }

  IDirect3DDevice9*               device_;
  DWORD                           faces_, vertices_, options_, stride_;
  std::vector<D3DVERTEXELEMENT9>  decl_;
  std::vector<DWORD>              attributes_;
  // Empty until an attribute sort or tableFromAttributes fills it; an optimisation without sorting
  // empties it again.
  std::vector<D3DXATTRIBUTERANGE> table_;
  MeshVertices*                   vb_ = nullptr;
  MeshIndices*                    ib_ = nullptr;
  // With -1, GenerateAdjacency hands FaceAdjacency a null position pointer.
  int                             position_ = -1; // offset of the positions, -1 without
  bool                            attributes_locked_ = false;
  ULONG                           refs_ = 1;
};

// --- optimisation -----------------------------------------------------------------------------------------
HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                              DWORD* vertex_remap) {
  constexpr DWORD KNOWN = D3DXMESHOPT_DEVICEINDEPENDENT | D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT |
                          D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER | D3DXMESHOPT_IGNOREVERTS |
                          D3DXMESHOPT_DONOTSPLIT;
  // At least one of these must be asked for; the other known flags alone aren't enough.
  constexpr DWORD ANY = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER;
  const bool reorder = flags & (D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER);
  HRESULT    r = D3D_OK;
  std::vector<uint32_t> wide;
  const uint32_t*       idx = nullptr;
  // Unknown flags are refused, and so are the vertex-cache and strip orders together, although
  // either one alone runs the same ordering below.
  if (!adjacency_in || (flags & ~KNOWN) || !(flags & ANY) ||
      ((flags & D3DXMESHOPT_VERTEXCACHE) && (flags & D3DXMESHOPT_STRIPREORDER)) || busy())
    r = D3DERR_INVALIDCALL;
  else if (Fault("OptimizeInplace", D3DERR_INVALIDCALL, r)) {
  } else if (!(idx = readIndices(wide))) r = D3DXERR_INVALIDMESH;
  // The last way out with an error: nothing has been changed yet, and from here on the call
  // succeeds.
  if (r != D3D_OK) return logged("ID3DXMesh_OptimizeInplace", H(flags), r);

  // Faces grouped by attribute (stable), each group ordered for the cache.
  std::vector<uint32_t> order(faces_);
  // order[f] is the old number of the face that ends up at place f. Everything below is derived
  // from this list.
  for (DWORD f = 0; f < faces_; f++) order[f] = f;
  const bool sort = flags & D3DXMESHOPT_ATTRSORT;
  if (sort && !std::is_sorted(attributes_.begin(), attributes_.end())) // usually already grouped
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
  if (reorder) {
    Internal::FaceOrderScratch scratch;
    // Each run of equal attributes is reordered within its own slice, so the grouping survives.
    // Without sorting, the whole mesh is a single run.
    for (DWORD first = 0, end; first < faces_; first = end) {
      end = first + 1;
      if (sort)
        while (end < faces_ && attributes_[order[end]] == attributes_[order[first]]) end++;
      else end = faces_;
      Internal::OrderFacesForCache(idx, vertices_, order.data() + first, end - first, scratch);
    }
  }

  // Vertices renumbered by first use; unused ones follow in their order.
  std::vector<uint32_t> new_of(vertices_, UINT32_MAX), old_of;
  old_of.reserve(vertices_);
  for (uint32_t f : order)
    for (int k = 0; k < 3; k++) {
      uint32_t v = idx[size_t(f) * 3 + k];
      if (new_of[v] == UINT32_MAX) {
        new_of[v] = uint32_t(old_of.size());
        old_of.push_back(v);
      }
    }
  // Keeping the unused vertices makes old_of a full permutation, so the vertex count and the
  // buffer size stay the same.
  for (DWORD v = 0; v < vertices_; v++)
    if (new_of[v] == UINT32_MAX) {
      new_of[v] = uint32_t(old_of.size());
      old_of.push_back(v);
    }

  std::vector<uint8_t>& vb = vb_->bytes();
  // Vertices move in both directions, so they are read from a copy; within one buffer some would
  // be overwritten before being moved.
  std::vector<uint8_t>  old_vb(vb);
  for (DWORD v = 0; v < vertices_; v++)
    std::memcpy(vb.data() + size_t(v) * stride_, old_vb.data() + size_t(old_of[v]) * stride_, stride_);
  // Built aside and written back in one go, because `idx` may point into the index buffer that is
  // being replaced.
  std::vector<uint32_t> new_idx(size_t(faces_) * 3);
  std::vector<DWORD>    new_attr(faces_);
  for (DWORD f = 0; f < faces_; f++) {
    // The corners keep their order within a face, which preserves its winding and lets adjacency
    // entry k still belong to the same edge.
    for (int k = 0; k < 3; k++) new_idx[size_t(f) * 3 + k] = new_of[idx[size_t(order[f]) * 3 + k]];
    new_attr[f] = attributes_[order[f]];
  }
  writeIndices(new_idx);
  attributes_.swap(new_attr);

  if (adjacency_out) {
    std::vector<uint32_t> new_face(faces_);
    // The inverse of `order`: for 2, 0, 1 it gives new_face[2] = 0, new_face[0] = 1 and
    // new_face[1] = 2. Neighbours are named by old face numbers and need it to be translated.
    for (DWORD f = 0; f < faces_; f++) new_face[order[f]] = f;
    for (DWORD f = 0; f < faces_; f++)
      for (int k = 0; k < 3; k++) {
        // Any value that isn't a face number becomes NO_NEIGHBOUR. The input is read in the new
        // face order while the output is written, so the two arrays must not overlap.
        DWORD a = adjacency_in[size_t(order[f]) * 3 + k];
        adjacency_out[size_t(f) * 3 + k] = a < faces_ ? new_face[a] : NO_NEIGHBOUR;
      }
  }
  // Both remaps list, for each new place, the old number that moved there.
  if (face_remap) std::copy(order.begin(), order.end(), face_remap);
  if (vertex_remap) std::copy(old_of.begin(), old_of.end(), vertex_remap);

  // The old ranges describe the former face order, so they go even when no new table is built.
  table_.clear();
  if (sort) buildTable(new_idx.data());
  return logged("ID3DXMesh_OptimizeInplace", H(flags), D3D_OK);
}
} // namespace

// --- creation ---------------------------------------------------------------------------------------------
HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh) {
  HRESULT                        r = D3D_OK;
  std::vector<D3DVERTEXELEMENT9> decl;
  DWORD                          stride = 0;
  if (mesh) *mesh = nullptr;
  if (declaration)
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE; i++) {
      // Reads up to and including the end marker, and never more than MAX_FVF_DECL_SIZE elements,
      // so a declaration without a marker can't run on.
      const D3DVERTEXELEMENT9& e = declaration[i];
      decl.push_back(e);
      if (e.Stream == 0xFF) break;
      UINT size = DeclTypeSize(e.Type);
      // Only stream 0 and types of known size will do. Stopping early leaves the last element
      // other than the end marker, which the checks below refuse.
      if (e.Stream != 0 || !size) {
        stride = 0;
        break;
      }
      // The vertex size is the furthest end of any element, whatever their order: a FLOAT3 at 0
      // and a FLOAT2 at 12 give 20.
      stride = std::max<DWORD>(stride, e.Offset + size);
    }
  // Bad arguments are told apart from sizes beyond 1 GiB, which give E_OUTOFMEMORY. Those products
  // are taken in 64 bits so that they can't wrap, and faces count as 12 bytes even with 16-bit
  // indices.
  if (!mesh || !device || !faces || !vertices || decl.empty() || decl.back().Stream != 0xFF || !stride ||
      (!(options & D3DXMESH_32BIT) && vertices > 0xFFFF))
    r = D3DERR_INVALIDCALL;
  else if (uint64_t(vertices) * stride > (1u << 30) || uint64_t(faces) * 12 > (1u << 30)) r = E_OUTOFMEMORY;
  else if (!Fault("D3DXCreateMesh", E_OUTOFMEMORY, r))
    *mesh = new Mesh(device, faces, vertices, options, std::move(decl), stride);
  if (Logging()) Note("D3DXCreateMesh", N(faces) + "|" + N(vertices) + "|" + H(options), r);
  return r;
}

bool Internal::TableFromAttributes(ID3DXMesh* mesh) {
  // The cast gives null for a null pointer or for another implementation of the interface, and the
  // answer is then false.
  Mesh* m = dynamic_cast<Mesh*>(mesh);
  return m && m->tableFromAttributes();
}

// --- harness ----------------------------------------------------------------------------------------------
void Harness::SetD3dxMeshMisreport(int vertex_bytes, int attribute_ranges) {
  // Takes effect at once for meshes that already exist, until it is set again; negative values
  // make them report less.
  MisreportVertexBytes = vertex_bytes;
  MisreportRanges = attribute_ranges;
}
} // namespace Platform::D3D9
