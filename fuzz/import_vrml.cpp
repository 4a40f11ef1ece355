// VRML files: any text reads to the end (the reader fails only for a file
// it cannot read) and every part names only vertices it holds.
#include "fuzz_util.h"
#include "import/import_vrml.h"
#include "mesh/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  Str  name = MVFuzz::EngineName(MVFuzz::WriteScratch("input.wrl", data, size));
  Mesh mesh;
  FUZZ_CHECK(ImportWRL(name, &mesh));
  for (Int i = 0; i < mesh.parts.elms(); i++) {
    const MeshBase& b = mesh.parts[i].base;
    for (Int t = 0; t < b.tris(); t++)
      for (Int k = 0; k < 3; k++) FUZZ_CHECK(UInt(b.tri.ind(t)[k]) < UInt(b.vtxs()));
    for (Int q = 0; q < b.quads(); q++)
      for (Int k = 0; k < 4; k++) FUZZ_CHECK(UInt(b.quad.ind(q)[k]) < UInt(b.vtxs()));
  }
  return 0;
}
