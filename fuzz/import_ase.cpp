// ASE files: any text reads to the end (the reader fails only for a file it
// cannot read), every part names only vertices it holds, and every part's
// material index is -1 or a material of the flattened list.
#include "import/import_ase.h"
#include "imported_mesh_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::CheckImportsSoundly("input.ase", data, size, MV::ImportASE);
  return 0;
}
