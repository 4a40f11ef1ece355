// MS3D files: any bytes give true or false; a model read names only vertices
// its parts hold, bones the skeleton has and materials of the list (or
// none); the skeleton lists parents before their children; the animation
// holds no more keys than the file has room for.
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_ms3d.h"
#include "imported_mesh_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  const Str       path = MVFuzz::EngineName(MVFuzz::WriteScratch("input.ms3d", data, size));
  Mesh            mesh;
  Skeleton        skeleton;
  Animation       animation;
  Memc<XMaterial> materials;
  Memc<Int>       indexes;
  if (!ImportMS3D(path, &mesh, &skeleton, &animation, &materials, &indexes)) {
    FUZZ_CHECK(!mesh.parts.elms() && !skeleton.bones.elms() && !animation.bones.elms() && !materials.elms() &&
               !indexes.elms());
    return 0;
  }
  MVFuzz::CheckPartMaterials(mesh, materials, indexes);
  MVFuzz::CheckPartFaces(mesh);
  FUZZ_CHECK(skeleton.bones.elms() <= 255);
  MVFuzz::CheckParentsFirst(skeleton);
  MVFuzz::CheckVertexBones(mesh, skeleton);
  I64 keys = 0; // every key takes 16 bytes of the file
  for (Int b = 0; b < animation.bones.elms(); b++) keys += animation.bones[b].orns.elms() + animation.bones[b].poss.elms();
  FUZZ_CHECK(keys * 16 <= I64(size));
  return 0;
}
