// B3D files: any bytes give true or false (false leaving every output
// empty); a mesh read names only vertices its parts hold and has one brush
// id per part; skeleton parents precede their children; vertex bones stay
// within a mesh's 255.
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "import/import_b3d.h"
#include "imported_mesh_check.h"
#include "skeleton_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  const Str       path = MVFuzz::EngineName(MVFuzz::WriteScratch("input.b3d", data, size));
  Mesh            mesh;
  Skeleton        skeleton;
  Animation       animation;
  Memc<XMaterial> materials;
  Memc<Int>       indexes;
  if (!ImportB3D(path, &mesh, &skeleton, &animation, &materials, &indexes)) {
    FUZZ_CHECK(!mesh.is() && !skeleton.bones.elms() && !animation.is() && !materials.elms() && !indexes.elms());
    return 0;
  }
  FUZZ_CHECK(indexes.elms() == mesh.parts.elms());
  MVFuzz::CheckPartFaces(mesh);
  FUZZ_CHECK(skeleton.bones.elms() <= 255);
  MVFuzz::CheckParentsFirst(skeleton);
  FUZZ_CHECK(animation.bones.elms() <= skeleton.bones.elms());
  return 0;
}
