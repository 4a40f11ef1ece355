/*
 * Writes the small data folder an editor shell can open: object types, corner images, one element
 * of each kind and the view cube's mesh. The writers are independent and can be called singly;
 * each makes its own folders and returns false at its first failure. Name and Dirs are the shared
 * path helpers, used by other fixture writers too. The PNG picture needs a created display, and so
 * does whatever calls for it. The view cube's geometry and part names both come from one numbering
 * of the cells, which keeps them in step.
 */
#include "shell_data.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "base/enum.h"
#include "base/text_copy.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/pak_create.h"
#include "game/obj_params.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "math/tri.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "platform/utf.h"

using namespace MV;

namespace MVEditData {
Str Name(const std::string& path) { return Str(Platform::ToUtf16(path).c_str()); }

// Makes only the parent folders; the last piece of the path is taken as a file name and dropped.
// To make a folder itself, callers add a dummy name, as in dir + "x".
bool Dirs(const std::string& file) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  return !ec;
}

namespace {
// The brightest value is shade + 48, so a shade up to 207 keeps the gradient from wrapping.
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
  // The stream is a temporary, closed at the end of this statement, so the header is complete on
  // disk before loadH reads it.
  std::ofstream(header, std::ios::binary | std::ios::trunc)
      << "enum OBJ_TYPE\n{\n   OBJ_NONE,\n   OBJ_STATIC,\n   OBJ_CHR,\n   OBJ_DECAL,\n   OBJ_MESH_OVERLAY,\n};\n";
  Enum e;
  if (!e.loadH(Name(header))) return false;
  // "enum" differs from the header's "Enum" in case, which makes a second folder on a
  // case-sensitive file system; hence the second Dirs.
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
  // Closed and checked here, as buffered text may reach the disk only now and a write error would
  // show up only then.
  if (!code.close()) return false;
  Memb<PakFileData> none;
  // The pak is made from an empty list of files. The picture comes last, so without a display the
  // other elements are still written.
  return PakCreate(none, Name(dir + "a.pak")) && WriteMaterial(dir + "c.mtrl") && WriteObjParams(dir + "f.obj") &&
         WritePicture(dir + "h.png");
}

namespace {
// The 26 cells of the view cube around its centre, as -1, 0, +1 per axis.
VecI CubeCell(int part) {
  // Counts the cells with z running fastest and skips the centre: parts 0 to 8 lie at x = -1, part
  // 12 is (0, 0, -1) and part 13 is (0, 0, 1). Names and geometry both rely on this order.
  int n = 0;
  for (int x = -1; x <= 1; x++)
    for (int y = -1; y <= 1; y++)
      for (int z = -1; z <= 1; z++) {
        if (!x && !y && !z) continue;
        if (n++ == part) return VecI(x, y, z);
      }
  // Reached only for a number outside 0 to 25; the centre is no part of the cube.
  return VecI(0, 0, 0);
}
} // namespace

const char* ViewCubePartName(int part) {
  // Each part has its own row, so names of different parts can be held at the same time. Four
  // bytes hold up to three letters and the closing zero: part 25, the cell (1, 1, 1), is "ruf".
  static char names[26][4];
  if (part < 0 || part >= 26) return "";
  const VecI c = CubeCell(part);
  char*      n = names[part];
  int        k = 0;
  if (c.x) n[k++] = c.x < 0 ? 'l' : 'r';
  if (c.y) n[k++] = c.y < 0 ? 'd' : 'u';
  if (c.z) n[k++] = c.z < 0 ? 'b' : 'f';
  n[k] = 0;
  return n;
}

bool WriteViewCube(const std::string& data, const char* (*names)(int part)) {
  // Each axis splits at -0.5, -0.3, 0.3, 0.5: the cells -1, 0, +1.
  const Flt cut[4] = {-0.5f, -0.3f, 0.3f, 0.5f};
  // A cell picks two neighbouring cuts: -1 gives -0.5 to -0.3, 0 gives -0.3 to 0.3, and +1 gives
  // 0.3 to 0.5.
  auto span = [&](int cell, Flt& lo, Flt& hi) { lo = cut[cell + 1], hi = cut[cell + 2]; };
  Mesh mesh;
  mesh.create(26);
  for (int p = 0; p < 26; p++) {
    const VecI c = CubeCell(p);
    const int  cc[3] = {c.x, c.y, c.z};
    // One quad on each outer side the cell touches.
    int sides = 0;
    // One side for a face part, two for an edge, three for a corner.
    for (int a = 0; a < 3; a++) sides += cc[a] != 0;
    MeshPart& part = mesh.parts[p];
    Set(part.name, names ? names(p) : ViewCubePartName(p), 32);
    MeshBase& base = part.base;
    // Every side gets four vertices of its own, even where two sides of a part meet, so quad q
    // uses the vertices 4q to 4q + 3.
    base.create(4 * sides, 0, 0, sides, 0);
    int q = 0;
    for (int a = 0; a < 3; a++) {
      if (!cc[a]) continue;
      // The two axes that span the side: for a = 1 (y) they are z and x.
      const int u = (a + 1) % 3, v = (a + 2) % 3;
      Flt ulo, uhi, vlo, vhi;
      span(cc[u], ulo, uhi);
      span(cc[v], vlo, vhi);
      Vec corner[4];
      const Flt uv[4][2] = {{ulo, vlo}, {uhi, vlo}, {uhi, vhi}, {ulo, vhi}};
      for (int k = 0; k < 4; k++) {
        Flt xyz[3];
        xyz[a] = 0.5f * Flt(cc[a]);
        xyz[u] = uv[k][0];
        xyz[v] = uv[k][1];
        corner[k].set(xyz[0], xyz[1], xyz[2]);
      }
      // Wound outwards: picking meets faces from their front only.
      Vec out(0, 0, 0);
      (&out.x)[a] = Flt(cc[a]);
      // The corners run around the rectangle, so swapping 1 and 3 reverses the direction (0, 3, 2,
      // 1) without crossing the quad.
      if (Dot(GetNormal(corner[0], corner[1], corner[2]), out) < 0) std::swap(corner[1], corner[3]);
      for (int k = 0; k < 4; k++) base.vtx.pos(4 * q + k) = corner[k];
      base.quad.ind(q).set(4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3);
      q++;
    }
    // Normals need the positions and quads in place, and the render data is made from the finished
    // base.
    base.setNormals();
    part.setRender();
  }
  mesh.setBox();
  const std::string file = data + "/gui/viewcube/0.mesh";
  return Dirs(file) && mesh.save(Name(file));
}

bool WriteShellData(const std::string& data) {
  // The elements need a display; without one this stops there and the view cube is not written.
  return WriteObjTypes(data) && WriteCornerImages(data) && WriteElements(data) && WriteViewCube(data);
}
} // namespace MVEditData
