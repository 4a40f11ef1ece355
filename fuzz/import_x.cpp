// X files through the importer: any bytes import or fail cleanly, and what
// imports holds together: faces name their part's vertices, one material
// per part, and bone parents come before their bones.
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "imported_mesh_check.h"
#include "import/import_x.h"
#include "skeleton_check.h"
#include "stand_in_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::MakeStandInDevice();
  MV::Str                  path = MVFuzz::EngineName(MVFuzz::WriteScratch("input.x", data, size));
  MV::Mesh                 mesh;
  MV::Skeleton             skeleton;
  MV::Memc<MV::XAnimation> animations;
  MV::Memc<MV::XMaterial>  materials;
  MV::Memc<MV::Int>        indexes;
  if (!MV::ImportX(path, &mesh, &skeleton, &animations, &materials, &indexes)) return 0;
  MVFuzz::CheckPartMaterials(mesh, materials, indexes);
  MVFuzz::CheckPartFaces(mesh);
  MVFuzz::CheckParentsFirst(skeleton);
  return 0;
}
