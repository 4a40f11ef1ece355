// PhysMesh box and drawing, and the face drawing helpers.
#include "physics/phys_mesh_draw.h"

#include <cstring>

#include "graphics/vtx_ind_buf.h"
#include "math/box.h"
#include "mesh/mesh_base.h"
#include "physics/phys_mesh.h"
#include "platform/physx/nx_mesh.h"

namespace MV {
namespace NX = Platform::PhysX;

// Both loops count down from the last index, so an empty list starts at -1 and is skipped. Indexes
// are used as stored, so each must be below the mesh's vertex count.
void DrawFaces(const MeshBase& mesh, const Color& color, Bool fill) {
  VI.color(color);
  for (Int i = mesh.tris() - 1; i >= 0; i--) {
    const VecI& t = mesh.tri.ind(i);
    const Vec &a = mesh.vtx.pos(t.x), &b = mesh.vtx.pos(t.y), &c = mesh.vtx.pos(t.z);
    if (fill) VI.tri(a, b, c);
    else VI.line(a, b), VI.line(b, c), VI.line(c, a);
  }
  for (Int i = mesh.quads() - 1; i >= 0; i--) {
    const VecI4& q = mesh.quad.ind(i);
    const Vec &a = mesh.vtx.pos(q.x), &b = mesh.vtx.pos(q.y), &c = mesh.vtx.pos(q.z), &d = mesh.vtx.pos(q.w);
    if (fill) VI.quad(a, b, c, d);
    else VI.line(a, b), VI.line(b, c), VI.line(c, d), VI.line(d, a);
  }
  VI.end();
}

namespace {
// Serves both description types by walking their arrays through the strides: point i starts i *
// pointStrideBytes bytes into points, so with a stride of 16 point 2 is at byte 32. Copying 12
// bytes with memcpy puts no alignment demand on the source.
template <typename Desc> void Triangles(const Desc& d, const Color& color, Bool fill) {
  if (!d.numVertices || !d.numTriangles || !d.points || !d.triangles) return;
  auto point = [&](UInt i) {
    Vec v;
    std::memcpy(&v, static_cast<const Byte*>(d.points) + UIntPtr(i) * d.pointStrideBytes, 12);
    return v;
  };
  VI.color(color);
  for (UInt i = 0; i < d.numTriangles; i++) {
    UInt ind[3];
    std::memcpy(ind, static_cast<const Byte*>(d.triangles) + UIntPtr(i) * d.triangleStrideBytes, 12);
    // A triangle with an index at or past numVertices is left out, which keeps point() inside the
    // array; with 8 points, index 8 is already out.
    if (ind[0] >= d.numVertices || ind[1] >= d.numVertices || ind[2] >= d.numVertices) continue;
    Vec a = point(ind[0]), b = point(ind[1]), c = point(ind[2]);
    if (fill) VI.tri(a, b, c);
    else VI.line(a, b), VI.line(b, c), VI.line(c, a);
  }
  VI.end();
}

template <typename Desc> Bool PointsBox(const Desc& d, Box& box) {
  if (!d.numVertices || !d.points) return false;
  for (UInt i = 0; i < d.numVertices; i++) {
    Vec v;
    std::memcpy(&v, static_cast<const Byte*>(d.points) + UIntPtr(i) * d.pointStrideBytes, 12);
    // The first point sets both corners, so nothing of the caller's old box remains. Points (1, 5,
    // 0) and (3, 2, 4) give the corners (1, 2, 0) and (3, 5, 4).
    if (i) box.include(v);
    else box.set(v, v);
  }
  return true;
}
} // namespace

void DrawTriangles(const NX::NxConvexMeshDesc& desc, const Color& color, Bool fill) { Triangles(desc, color, fill); }
void DrawTriangles(const NX::NxTriangleMeshDesc& desc, const Color& color, Bool fill) { Triangles(desc, color, fill); }

Bool PhysMesh::getBox(Box& box) const {
  if (universal) return universal->getBox(box);
  // This test must come before convex or triangleMesh is used, because a mesh made by a physics
  // since shut down is gone although its pointer is still set.
  if (!runtimeCurrent()) return false;
  if (convex) {
    NX::NxConvexMeshDesc d;
    return convex->saveToDesc(d) && PointsBox(d, box);
  }
  if (triangleMesh) {
    NX::NxTriangleMeshDesc d;
    d.setToDefault();
    return triangleMesh->saveToDesc(d) && PointsBox(d, box);
  }
  return false;
}

void PhysMesh::draw(const Color& color) const {
  if (universal) return DrawFaces(*universal, color, false);
  if (!runtimeCurrent()) return;
  if (convex) {
    NX::NxConvexMeshDesc d;
    if (convex->saveToDesc(d)) DrawTriangles(d, color, false);
  } else if (triangleMesh) {
    NX::NxTriangleMeshDesc d;
    d.setToDefault();
    if (triangleMesh->saveToDesc(d)) DrawTriangles(d, color, false);
  }
}
} // namespace MV
