// Import, the one entry point for model files: the first byte picks the
// extension (every one it takes, and one it does not), the rest is the file.
// Any bytes import or fail; what imports holds what every importer gives:
// faces naming their part's vertices, one material index per part (-1 or a
// material of the list), and bones after their parents.
#include <string>

#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "animation/skeletons.h"
#include "import/import.h"
#include "imported_mesh_check.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"
#include "stand_in_device.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const EXTS[] = {"mesh", "mshb", "mshr", "mshg", "skel", "anim", "mtrl", "dae", "b3d", "ms3d",
                                     "bvh",  "fbx",  "x",    "ase",  "obj",  "3ds",  "psk",  "psa", "wrl", "scene",
                                     "txt"};
  if (size < 1 || size > (1 << 20)) return 0;
  MVFuzz::Setup();
  MVFuzz::MakeStandInDevice();
  _Materials.mode(CACHE_ALL_NULL);
  Skeletons.mode(CACHE_ALL_NULL);
  const std::string ext = EXTS[data[0] % (sizeof(EXTS) / sizeof(EXTS[0]))];
  const Str name = MVFuzz::EngineName(MVFuzz::WriteScratch("model." + ext, data + 1, size - 1));
  Mesh             mesh;
  Skeleton         skeleton;
  Memc<XAnimation> animations;
  Memc<XMaterial>  materials;
  Memc<Int>        indexes;
  if (!Import(name, &mesh, &skeleton, &animations, &materials, &indexes)) return 0;
  MVFuzz::CheckPartFaces(mesh);
  // The engine's own files carry no material indexes: they come only with a model.
  if (indexes.elms()) MVFuzz::CheckPartMaterials(mesh, materials, indexes);
  if (ext != "skel") MVFuzz::CheckParentsFirst(skeleton);
  return 0;
}
