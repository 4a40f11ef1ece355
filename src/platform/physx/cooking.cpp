// Cooking: convex hulls (btConvexHullComputer, or the faces given) and
// triangle meshes, and soft-body tetrahedra into the stand-in's cooked
// format, and reading it back.
#include <cstring>

#include <LinearMath/btConvexHullComputer.h>

#include "platform/physx/bt_convert.h"
#include "platform/physx/log.h"
#include "platform/physx/mesh_impl.h"
#include "platform/physx/softbody_impl.h"

namespace Platform::PhysX::Detail {
namespace {
// Turns the caller's mesh descriptions into a cooked block and reads such blocks back. A block is
// magic, version, kind, points, elements and magic again, with both arrays cut into chunks that
// each end in a mark. The cookers first copy and check the strided input, then write only if
// everything passed, so a failed cook leaves the stream untouched, and note the outcome either
// way. Reading checks points and indexes again before accepting a block. Writer and reader must
// keep the same order and chunk size.
template <typename T> void WriteArray(NxStream& s, const std::vector<T>& v) {
  s.storeDword(NxU32(v.size()));
  for (size_t at = 0; at < v.size(); at += COOKED_CHUNK) {
    size_t n = std::min<size_t>(COOKED_CHUNK, v.size() - at);
    s.storeBuffer(v.data() + at, NxU32(n * sizeof(T)));
    s.storeDword(COOKED_CHUNK_MARK);
  }
}

// Grows the vector one chunk at a time, so a wrong count is caught at the first bad mark and not
// after one huge allocation. If a chunk were 4 elements, a count of 10 would be read as 4, 4 and
// 2, with a mark after each. A count of 0 succeeds here; ReadCookedOf turns empty arrays down.
template <typename T> bool ReadArray(const NxStream& s, std::vector<T>& v) {
  NxU32 count = s.readDword();
  v.clear();
  while (v.size() < count) {
    size_t n = std::min<size_t>(COOKED_CHUNK, count - v.size()), at = v.size();
    v.resize(at + n);
    s.readBuffer(v.data() + at, NxU32(n * sizeof(T)));
    if (s.readDword() != COOKED_CHUNK_MARK) return false;
  }
  return true;
}

// Elements of K 16- or 32-bit indexes each (tightly packed when stride is
// 0); false when one names a missing point.
template <int K, typename E>
bool CookedIndices(NxU32 count, const void* data, NxU32 stride, bool small, NxU32 points, std::vector<E>& out) {
  if (!count || !data) return false;
  // For triangles this gives 6 bytes with 16-bit indexes and 12 with 32-bit ones; for tetrahedra,
  // 8 and 16.
  if (!stride) stride = small ? 2 * K : 4 * K;
  out.resize(count);
  for (NxU32 i = 0; i < count; i++) {
    const char* t = static_cast<const char*>(data) + size_t(i) * stride;
    for (int k = 0; k < K; k++) {
      NxU32 v;
      if (small) {
        NxU16 w;
        // Copied bytewise because the caller's stride need not leave the index aligned.
        std::memcpy(&w, t + 2 * k, 2);
        v = w;
      } else std::memcpy(&v, t + 4 * k, 4);
      // Stops at the first bad index with out already sized and partly filled, so callers must
      // drop it on false.
      if (v >= points) return false;
      out[i].v[k] = v;
    }
  }
  return true;
}

// The hull's vertices and its faces split into fans.
bool Hull(const std::vector<NxVec3>& in, std::vector<NxVec3>& points, std::vector<Tri>& tris) {
  btConvexHullComputer hull;
  // Reads in[0], so the input must not be empty, which ReadDescPoints has ensured. The two zeros
  // ask for a hull that is not shrunk.
  hull.compute(&in[0].x, sizeof(NxVec3), int(in.size()), 0, 0);
  if (hull.vertices.size() < 3 || hull.faces.size() < 1) return false;
  points.resize(size_t(hull.vertices.size()));
  for (int i = 0; i < hull.vertices.size(); i++) points[size_t(i)] = Nx(hull.vertices[i]);
  tris.clear();
  for (int f = 0; f < hull.faces.size(); f++) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    NxU32 a = NxU32(first->getSourceVertex()), b = NxU32(first->getTargetVertex());
    const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
    // Walks the face's edges until they return to a. A face 0, 1, 2, 3 starts with a = 0 and b =
    // 1, gives (0, 1, 2) and (0, 2, 3), and ends when the next target is 0.
    for (NxU32 c = NxU32(e->getTargetVertex()); c != a; c = NxU32(e->getTargetVertex())) {
      tris.push_back({{a, b, c}});
      b = c;
      e = e->getNextEdgeOfFace();
    }
  }
  return !tris.empty();
}

std::string DescText(NxU32 vertices, NxU32 triangles, NxU32 flags) {
  return std::to_string(vertices) + "|" + std::to_string(triangles) + "|" + Hex(flags);
}
} // namespace

// No points, null data or a coordinate that is not finite fails the whole read. A stride of 0
// means tightly packed vectors.
bool ReadDescPoints(NxU32 count, const void* data, NxU32 stride, std::vector<NxVec3>& out) {
  if (!count || !data) return false;
  if (!stride) stride = sizeof(NxVec3);
  out.resize(count);
  for (NxU32 i = 0; i < count; i++) {
    std::memcpy(&out[i], static_cast<const char*>(data) + size_t(i) * stride, sizeof(NxVec3));
    if (!Finite(out[i])) return false;
  }
  return true;
}

bool ReadDescTriangles(NxU32 count, const void* data, NxU32 stride, bool small, NxU32 points, std::vector<Tri>& out) {
  return CookedIndices<3>(count, data, stride, small, points, out);
}

namespace {
// The cooked block of any kind: points, then elements of indexes into them.
template <typename E>
void WriteCookedOf(NxStream& s, CookedKind kind, const std::vector<NxVec3>& points, const std::vector<E>& elements) {
  s.storeDword(COOKED_MAGIC);
  s.storeDword(COOKED_VERSION);
  s.storeByte(kind);
  WriteArray(s, points);
  WriteArray(s, elements);
  s.storeDword(COOKED_MAGIC);
}

template <typename E>
bool ReadCookedOf(const NxStream& s, CookedKind kind, std::vector<NxVec3>& points, std::vector<E>& elements) {
  // The || chain fixes the order of the reads, which must follow the order of writing, and stops
  // at the first mismatch.
  if (s.readDword() != COOKED_MAGIC || s.readDword() != COOKED_VERSION || s.readByte() != kind) return false;
  if (!ReadArray(s, points) || !ReadArray(s, elements) || s.readDword() != COOKED_MAGIC) return false;
  if (points.empty() || elements.empty()) return false;
  for (const NxVec3& p : points)
    if (!Finite(p)) return false;
  // After this loop, users of the mesh can index points by any element without checking again.
  for (const E& e : elements)
    for (NxU32 v : e.v)
      if (v >= points.size()) return false;
  return true;
}
} // namespace

void WriteCooked(NxStream& s, CookedKind kind, const std::vector<NxVec3>& points, const std::vector<Tri>& tris) {
  WriteCookedOf(s, kind, points, tris);
}

bool ReadCooked(const NxStream& s, CookedKind kind, std::vector<NxVec3>& points, std::vector<Tri>& tris) {
  return ReadCookedOf(s, kind, points, tris);
}

bool CookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream) {
  std::vector<NxVec3> in, points;
  std::vector<Tri>    tris;
  // Faulted is asked first, so when it answers true the description is not read at all.
  bool ok = !Faulted("NxCookConvexMesh") && ReadDescPoints(desc.numVertices, desc.points, desc.pointStrideBytes, in);
  if (ok) {
    // A computed hull ignores the caller's triangles and brings its own points, which its indexes
    // refer to. Otherwise the given points and faces are kept as they are.
    if (desc.flags & NX_CF_COMPUTE_CONVEX) ok = Hull(in, points, tris);
    else {
      points = in;
      ok = ReadDescTriangles(desc.numTriangles, desc.triangles, desc.triangleStrideBytes, desc.flags & NX_CF_16_BIT_INDICES,
                     desc.numVertices, tris);
    }
    // Swapping two corners reverses the winding and with it the normal: (0, 1, 2) becomes (0, 2,
    // 1).
    if (ok && (desc.flags & NX_CF_FLIPNORMALS))
      for (Tri& t : tris) std::swap(t.v[1], t.v[2]);
  }
  if (ok) WriteCooked(stream, COOKED_CONVEX, points, tris);
  Note("NxCookingInterface::NxCookConvexMesh", DescText(desc.numVertices, desc.numTriangles, desc.flags),
       ok ? int64_t(tris.size()) : 0);
  return ok;
}

bool CookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream) {
  std::vector<NxVec3> points;
  std::vector<Tri>    tris;
  bool ok = !Faulted("NxCookTriangleMesh") && ReadDescPoints(desc.numVertices, desc.points, desc.pointStrideBytes, points) &&
            ReadDescTriangles(desc.numTriangles, desc.triangles, desc.triangleStrideBytes, desc.flags & NX_MF_16_BIT_INDICES,
                      desc.numVertices, tris);
  if (ok && (desc.flags & NX_MF_FLIPNORMALS))
    for (Tri& t : tris) std::swap(t.v[1], t.v[2]);
  if (ok) WriteCooked(stream, COOKED_TRIANGLES, points, tris);
  // Noted after the write and on failure too, with the triangle count as the result, or 0 when
  // nothing was cooked.
  Note("NxCookingInterface::NxCookTriangleMesh", DescText(desc.numVertices, desc.numTriangles, desc.flags),
       ok ? int64_t(tris.size()) : 0);
  return ok;
}

bool CookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream) {
  std::vector<NxVec3> vertices;
  std::vector<Tetra>  tetras;
  // Each test runs only if the one before passed, so the indexes are checked against a vertex
  // count already known to be readable and not 0.
  const bool ok = !Faulted("NxCookSoftBodyMesh") &&
                  ReadDescPoints(desc.numVertices, desc.vertices, desc.vertexStrideBytes, vertices) &&
                  CookedIndices<4>(desc.numTetrahedra, desc.tetrahedra, desc.tetrahedronStrideBytes,
                             desc.flags & NX_SOFTBODY_MESH_16_BIT_INDICES, desc.numVertices, tetras);
  if (ok) WriteCookedOf(stream, COOKED_SOFT_BODY, vertices, tetras);
  Note("NxCookingInterface::NxCookSoftBodyMesh", DescText(desc.numVertices, desc.numTetrahedra, desc.flags),
       ok ? int64_t(tetras.size()) : 0);
  return ok;
}

bool ReadCookedSoftBody(const NxStream& s, std::vector<NxVec3>& vertices, std::vector<Tetra>& tetras) {
  return ReadCookedOf(s, COOKED_SOFT_BODY, vertices, tetras);
}
} // namespace Platform::PhysX::Detail
