// 3DS files: any bytes read to the end (the reader fails only for a file it
// cannot open), every part names only vertices it holds, and every part's
// material index is -1 or a material read.
#include "import/import_3ds.h"
#include "imported_mesh_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::CheckImportsSoundly("input.3ds", data, size, MV::Import3DS);
  return 0;
}
