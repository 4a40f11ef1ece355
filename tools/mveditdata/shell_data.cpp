#include "shell_data.h"

#include <filesystem>
#include <fstream>

#include "base/enum.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/pak_create.h"
#include "game/obj_params.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "platform/utf.h"

using namespace MV;

namespace MVEditData {
namespace {
Str Name(const std::string& path) { return Str(Platform::ToUtf16(path).c_str()); }

bool Dirs(const std::string& file) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  return !ec;
}

bool SmallImage(Image& img, Byte shade) {
  if (!img.createTry(4, 4, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !img.lock()) return false;
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) img.color(x, y, Color(Byte(shade + 16 * x), Byte(shade + 16 * y), shade, 255));
  img.unlock();
  return true;
}
} // namespace

bool WriteObjTypes(const std::string& data) {
  const std::string header = data + "/Enum/obj_type.enum.h";
  if (!Dirs(header)) return false;
  std::ofstream(header, std::ios::binary | std::ios::trunc)
      << "enum OBJ_TYPE\n{\n   OBJ_NONE,\n   OBJ_STATIC,\n   OBJ_CHR,\n   OBJ_DECAL,\n   OBJ_MESH_OVERLAY,\n};\n";
  Enum e;
  if (!e.loadH(Name(header))) return false;
  const std::string file = data + "/enum/obj_type.enum";
  return Dirs(file) && e.save(Name(file));
}

bool WriteCornerImages(const std::string& data) {
  Image img;
  if (!SmallImage(img, 40)) return false;
  for (const char* name : {"/gui/fullscreen.gfx", "/gui/display.gfx"})
    if (!Dirs(data + name) || !img.save(Name(data + name))) return false;
  return true;
}

bool WritePicture(const std::string& path) {
  Image img;
  return Dirs(path) && SmallImage(img, 80) && img.ExportPNG(Name(path));
}

bool WriteObjParams(const std::string& path) {
  Game::ObjParams o;
  o.type(true, "OBJ_STATIC");
  return Dirs(path) && o.save(Name(path));
}

bool WriteMaterial(const std::string& path) {
  Material m;
  m.reset();
  m.color.set(0.5f, 0.25f, 1, 1);
  return Dirs(path) && m.save(Name(path));
}

bool WriteElements(const std::string& data) {
  const std::string dir = data + "/Elements/";
  Image img;
  Mesh  mesh;
  mesh.create(1);
  PhysBody body;
  if (!Dirs(dir + "x") || !SmallImage(img, 120) || !img.save(Name(dir + "b.gfx"))) return false;
  if (!mesh.save(Name(dir + "d.mesh")) || !body.save(Name(dir + "e.phys"))) return false;
  FileText code;
  if (!code.write(Name(dir + "g.mv"), UTF_8)) return false;
  code.putLine(u"void Main() {}");
  if (!code.close()) return false;
  Memb<PakFileData> none;
  return PakCreate(none, Name(dir + "a.pak")) && WriteMaterial(dir + "c.mtrl") && WriteObjParams(dir + "f.obj") &&
         WritePicture(dir + "h.png");
}

bool WriteShellData(const std::string& data) {
  return WriteObjTypes(data) && WriteCornerImages(data) && WriteElements(data);
}
} // namespace MVEditData
