// The interface of "NxTetra.dll": records made and released, the surface
// step and the volume maker (tetra_maker.cpp), each call in the log.
#include <cstring>

#include "platform/physx/log.h"
#include "platform/physx/tetra_maker.h"

namespace Platform::PhysX::Detail {
namespace {
// Serves mesh records to callers on top of TetraSurfaceStep and TetraVolume. A record owns two
// new[] arrays, which TetraRecordFree deletes and resets together, so a record passed in must hold
// null pointers or arrays made here. The making calls empty their output first, build the result
// in vectors and copy it over with TetraRecordFill, so a failure leaves the output empty. Because
// of that early emptying, input and output must be different records.
void TetraRecordFree(NxTetraMesh& m) {
  delete[] m.mVertices;
  delete[] m.mIndices;
  m = NxTetraMesh();
}

void TetraRecordFill(NxTetraMesh& m, NxI32 is_tetra, const std::vector<NxVec3>& points, const NxU32* indices,
                     NxU32 elements) {
  TetraRecordFree(m);
  m.mIsTetra = is_tetra;
  m.mVcount = NxU32(points.size());
  m.mTcount = elements;
  if (!points.empty()) {
    m.mVertices = new NxReal[points.size() * 3];
    for (size_t i = 0; i < points.size(); i++) {
      m.mVertices[3 * i] = points[i].x;
      m.mVertices[3 * i + 1] = points[i].y;
      m.mVertices[3 * i + 2] = points[i].z;
    }
  }
  // A volume record has 4 indices per element and a surface record 3, so 10 tetrahedra need 40
  // indices or 160 bytes. The product is taken in size_t to keep large counts from wrapping.
  const size_t n = size_t(elements) * (is_tetra ? 4 : 3);
  if (n) {
    m.mIndices = new NxU32[n];
    std::memcpy(m.mIndices, indices, n * 4);
  }
}

// A surface record as points and triangles; false for a volume record or
// one without arrays.
bool TetraRecordSurface(const NxTetraMesh& m, std::vector<NxVec3>& points, std::vector<Tri>& tris) {
  if (m.mIsTetra || !m.mVcount || !m.mTcount || !m.mVertices || !m.mIndices) return false;
  points.resize(m.mVcount);
  for (NxU32 i = 0; i < m.mVcount; i++)
    points[i] = NxVec3(m.mVertices[3 * i], m.mVertices[3 * i + 1], m.mVertices[3 * i + 2]);
  tris.resize(m.mTcount);
  // A Tri is three NxU32 in a row, 12 bytes, so the index array can be copied over it directly.
  std::memcpy(tris.data(), m.mIndices, size_t(m.mTcount) * 12);
  return true;
}

std::string TetraRecordText(const NxTetraMesh& m) {
  return std::string(m.mIsTetra ? "tetra" : "surface") + "," + std::to_string(m.mVcount) + "," +
         std::to_string(m.mTcount);
}

class TetraLib final : public NxTetraInterface {
 public:
  bool createTetraMesh(NxTetraMesh& out, NxU32 vcount, const NxReal* vertices, NxU32 tcount, const NxU32* indices,
                       NxI32 is_tetra) override {
    TetraRecordFree(out);
    // Only counts and pointers are checked here; indices that name missing points are refused by
    // TmValid when a maker gets the record.
    const bool ok = vcount && tcount && vertices && indices;
    if (ok) {
      std::vector<NxVec3> points(vcount);
      for (NxU32 i = 0; i < vcount; i++) points[i] = NxVec3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
      TetraRecordFill(out, is_tetra, points, indices, tcount);
    }
    Note("NxTetraInterface::createTetraMesh",
         std::to_string(vcount) + "|" + std::to_string(tcount) + "|" + (is_tetra ? "1" : "0"), ok);
    return ok;
  }

  bool simplifySurface(NxReal factor, const NxTetraMesh& in, NxTetraMesh& out) override {
    TetraRecordFree(out);
    std::vector<NxVec3> points, made;
    std::vector<Tri>    tris, step;
    const bool ok = TetraRecordSurface(in, points, tris) && TetraSurfaceStep(factor, points, tris, made, step);
    // front() needs at least one triangle, which TetraSurfaceStep's success guarantees. Its v is
    // the start of the indices of the whole vector.
    if (ok) TetraRecordFill(out, false, made, step.front().v, NxU32(step.size()));
    Note("NxTetraInterface::simplifySurface", Text(factor) + "|" + TetraRecordText(in) + "|" + TetraRecordText(out), ok);
    return ok;
  }

  bool createTetraMeshFromSurface(const NxTetraMesh& in, NxTetraMesh& out) override {
    TetraRecordFree(out);
    std::vector<NxVec3> points, made;
    std::vector<Tri>    tris;
    std::vector<Tetra>  tets;
    const bool ok = TetraRecordSurface(in, points, tris) && TetraVolume(points, tris, made, tets);
    // Success means at least one cell was inside, and a cell gives five tetrahedra, so front() is
    // valid.
    if (ok) TetraRecordFill(out, true, made, tets.front().v, NxU32(tets.size()));
    Note("NxTetraInterface::createTetraMeshFromSurface", TetraRecordText(in) + "|" + TetraRecordText(out), ok);
    return ok;
  }

  void releaseTetraMesh(NxTetraMesh& mesh) override {
    // Logged before the arrays go, while the record still has its kind and counts.
    Note("NxTetraInterface::releaseTetraMesh", TetraRecordText(mesh));
    TetraRecordFree(mesh);
  }
};
TetraLib TetraLibraryInstance;
} // namespace

NxTetraInterface& TetraLibrary() { return TetraLibraryInstance; }
} // namespace Platform::PhysX::Detail
