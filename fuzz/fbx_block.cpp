// The FBX plug-in's block, as the bridge reads it: a mesh, a skeleton,
// animations, materials and the parts' material indexes in the engine's own
// forms. Any bytes read or are refused; what reads holds what every
// importer gives: faces naming their part's vertices, bones after their
// parents, skinned vertices naming bones of the skeleton, and one material
// index per part, -1 or a material of the list.
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "file/file.h"
#include "imported_mesh_check.h"
#include "import/import_fbx.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "stand_in_device.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::MakeStandInDevice();
  _Materials.mode(CACHE_ALL_NULL);
  File             f(data, UInt(size));
  Mesh             mesh;
  Skeleton         skeleton;
  Memc<XAnimation> animations;
  Memc<XMaterial>  materials;
  Memc<Int>        indexes;
  if (!ImportFBXBlock(f, mesh, skeleton, animations, materials, indexes)) return 0;
  MVFuzz::CheckPartMaterials(mesh, materials, indexes);
  MVFuzz::CheckPartFaces(mesh);
  MVFuzz::CheckParentsFirst(skeleton);
  return 0;
}
