// ASE files: any text reads to the end (the reader fails only for a file it
// cannot read), every part names only vertices it holds, and every part's
// material index is -1 or a material of the flattened list.
#include "fuzz_util.h"
#include "import/import_ase.h"
#include "mesh/mesh.h"
#include "mesh/x_material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  Str             name = MVFuzz::EngineName(MVFuzz::WriteScratch("input.ase", data, size));
  Mesh            mesh;
  Memc<XMaterial> materials;
  Memc<Int>       indexes;
  FUZZ_CHECK(ImportASE(name, &mesh, &materials, &indexes));
  FUZZ_CHECK(indexes.elms() == mesh.parts.elms());
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    const MeshBase& b = mesh.parts[i].base;
    for (Int t = 0; t < b.tris(); t++)
      for (Int k = 0; k < 3; k++) FUZZ_CHECK(UInt(b.tri.ind(t)[k]) < UInt(b.vtxs()));
    FUZZ_CHECK(indexes[i] >= -1 && indexes[i] < materials.elms());
  }
  return 0;
}
