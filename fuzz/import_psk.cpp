// PSK files: any bytes give true or false; a mesh read names only vertices
// its parts hold, bones the skeleton has, and materials of the list (or
// none); the skeleton lists parents before their children.
#include "animation/skeleton.h"
#include "import/import_psk.h"
#include "imported_mesh_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  const Str       path = MVFuzz::EngineName(MVFuzz::WriteScratch("input.psk", data, size));
  Mesh            mesh;
  Skeleton        skeleton;
  Memc<XMaterial> materials;
  Memc<Int>       indexes;
  if (!ImportPSK(path, &mesh, &skeleton, &materials, &indexes)) {
    FUZZ_CHECK(!mesh.parts.elms() && !skeleton.bones.elms() && !materials.elms() && !indexes.elms());
    return 0;
  }
  MVFuzz::CheckPartMaterials(mesh, materials, indexes);
  MVFuzz::CheckPartFaces(mesh);
  MVFuzz::CheckParentsFirst(skeleton);
  MVFuzz::CheckVertexBones(mesh, skeleton);
  return 0;
}
