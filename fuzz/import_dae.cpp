// COLLADA documents: any bytes give true or false, never a crash or a hang;
// after a true every part names only vertices it holds, every part's
// material index is -1 or a material of the list, and every bone's parent
// comes before it.
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_dae.h"
#include "imported_mesh_check.h"
#include "skeleton_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  Str             name = MVFuzz::EngineName(MVFuzz::WriteScratch("input.dae", data, size));
  Mesh            mesh;
  Skeleton        skel;
  Animation       anim;
  Memc<XMaterial> materials;
  Memc<Int>       indexes;
  if (!ImportDAE(name, &mesh, &skel, &anim, &materials, &indexes)) {
    FUZZ_CHECK(!mesh.parts.elms() && !skel.bones.elms() && !materials.elms() && !indexes.elms());
    return 0;
  }
  MVFuzz::CheckPartMaterials(mesh, materials, indexes);
  MVFuzz::CheckPartFaces(mesh);
  MVFuzz::CheckParentsFirst(skel);
  return 0;
}
