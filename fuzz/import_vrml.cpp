// VRML files: any text reads to the end (the reader fails only for a file
// it cannot read) and every part names only vertices it holds.
#include "import/import_vrml.h"
#include "imported_mesh_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  Str  name = MVFuzz::EngineName(MVFuzz::WriteScratch("input.wrl", data, size));
  Mesh mesh;
  FUZZ_CHECK(ImportWRL(name, &mesh));
  MVFuzz::CheckPartFaces(mesh);
  return 0;
}
