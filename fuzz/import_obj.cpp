// OBJ model files and their MTL libraries: any text reads (true for a file
// that exists), with one material index per group, each naming a material
// or -1, and a mesh of as many parts. The input is the OBJ text, then
// optionally a line "#MTL" and the library "m.mtl" that the OBJ may name.
#include <fstream>
#include <string>

#include "import/import_obj.h"
#include "imported_mesh_check.h"

static void WriteBytes(const std::string& path, const char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, std::streamsize(size));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  const char* text = reinterpret_cast<const char*>(data);
  std::string all(text, size);
  size_t split = all.find("\n#MTL\n");
  std::string obj = MVFuzz::Scratch() + "/f.obj", mtl = MVFuzz::Scratch() + "/m.mtl";
  WriteBytes(obj, text, split == std::string::npos ? size : split);
  WriteBytes(mtl, split == std::string::npos ? "" : text + split + 6, split == std::string::npos ? 0 : size - split - 6);
  Mesh            mesh;
  Memc<XMaterial> mats;
  Memc<Int>       pmi;
  FUZZ_CHECK(ImportOBJ(Str(obj.c_str()), &mesh, &mats, &pmi));
  MVFuzz::CheckPartMaterials(mesh, mats, pmi);
  MVFuzz::CheckPartFaces(mesh);
  // What was read writes out again.
  FUZZ_CHECK(ExportOBJ(Str((MVFuzz::Scratch() + "/out.obj").c_str()), mesh));
  return 0;
}
