// Soft-body meshes cooked for the physics runtime (one runtime mesh per
// scale, made on first use and released with the mesh), and the debug
// drawing of tetrahedra.
#include "base/exit.h"
#include "graphics/frustum.h"
#include "math/edge.h"
#include "math/scalar.h"
#include "physics/cooked_at_scale.h"
#include "physics/cooking_stream.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"
#include "physics/soft_body.h"

namespace MV {
namespace NX = Platform::PhysX;

NX::NxSoftBodyMesh* SoftBodyMesh::softMeshFor(Flt scale) {
  // Looked up before the other tests, so a scale already cooked is returned without needing the
  // cooking library.
  if (Cooked* kept = CookedAtScale(softMeshes, scale)) return kept->mesh;
  if (!PhysX.sdk || !vtxNum || !tetraNum) return null;
  // Declared out here because points, and through it the descriptor, refers to its data until
  // cooking ends below. At scale 1 the mesh's own vertices are used uncopied; at scale 2 a vertex
  // (1, 0, 0.5) is cooked as (2, 0, 1).
  Mems<Vec>  scaled;
  const Vec* points = vtx.data();
  if (!Equal(scale, 1)) {
    scaled.setNum(vtxNum);
    for (Int i = 0; i < vtxNum; i++) scaled[i] = vtx[i] * scale;
    points = scaled.data();
  }
  NX::NxSoftBodyMeshDesc d;
  d.numVertices = NX::NxU32(vtxNum);
  d.numTetrahedra = NX::NxU32(tetraNum);
  d.vertexStrideBytes = 12;
  d.tetrahedronStrideBytes = 16;
  d.vertices = points;
  d.tetrahedra = tetra.data();
  if (!PhysX.cooking) Exit("SoftBodyMesh::create\nPhysics hasn't been created");
  // The first function writes the cooked bytes, the second makes the runtime mesh from them; the
  // result joins softMeshes, where the lookup above finds it next time.
  return CookAndKeepAtScale(
      softMeshes, scale, [&](MemoryWriteBuffer& buf) { PhysX.cooking->NxCookSoftBodyMesh(d, buf); },
      [](const MemoryReadBuffer& in) { return PhysX.sdk->createSoftBodyMesh(in); });
}

namespace {
void SoftBodyTetraLines(const Vec* pos, Int vtxs, const VecI4* tetra, Int tetras, const Color& vtx,
                        const Color& tet) {
  if (tet.a)
    for (Int t = 0; t < tetras; t++) {
      const VecI4& i = tetra[t];
      // Copied to an array so the loops can pair corners by number; b starts past a, so no pair
      // repeats within a tetrahedron.
      const Int    c[4] = {i.x, i.y, i.z, i.w};
      for (Int a = 0; a < 4; a++)
        for (Int b = a + 1; b < 4; b++) Edge(pos[c[a]], pos[c[b]]).draw(tet);
    }
  if (vtx.a)
    for (Int v = 0; v < vtxs; v++) pos[v].draw(vtx, 0.007f);
}
} // namespace

void SoftBodyMesh::drawTetra(const Color& vtx_color, const Color& tet_color) const {
  SoftBodyTetraLines(vtx.data(), vtxNum, tetra.data(), tetraNum, vtx_color, tet_color);
}

void SoftBody::drawTetra(const Color& vtx_color, const Color& tet_color) const {
  if (!_softBody || !_mesh || !Frustum(box())) return;
  // _pos was allocated with the mesh's vtxNum entries, so the mesh's tetrahedra index it directly.
  SoftBodyTetraLines(_pos, _mesh->vtxNum, _mesh->tetra.data(), _mesh->tetraNum, vtx_color, tet_color);
}
} // namespace MV
