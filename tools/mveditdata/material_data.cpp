/*
 * Writes source pictures for the material editor, and engine images with two materials, one using
 * all six texture slots and one using none. Pixels come from small functions run over an 8 by 8
 * soft image. The images must be on disk before the full material is built, because its slots
 * fetch them by file name through the image cache. Any failed step returns false and leaves the
 * files written so far.
 */
#include "material_data.h"

#include <filesystem>
#include <fstream>

#include "graphics/image.h"
#include "mesh/material.h"
#include "platform/utf.h"

using namespace MV;

namespace MVEditData {
namespace {
Str Utf16(const std::string& path) { return Str(Platform::ToUtf16(path).c_str()); }

bool Folder(const std::string& path) {
  std::error_code ec;
  // The error code is tested rather than the return value, which is also false when the folder
  // already exists.
  std::filesystem::create_directories(path, ec);
  return !ec;
}

// An 8 by 8 soft image whose pixels come from f(x, y).
template <typename F> bool Picture(Image& img, F&& f) {
  if (!img.createSoftTry(8, 8, 1, IMAGE_B8G8R8A8)) return false;
  for (Int y = 0; y < 8; y++)
    for (Int x = 0; x < 8; x++) img.color(x, y, f(x, y));
  return true;
}
bool Bmp(const std::string& file, Byte r, Byte g, Byte b) {
  Image img;
  // Red grows with x and green with y while blue stays fixed: "wall.bmp" starts at (40, 80, 120)
  // and ends at (96, 136, 120) in the last corner.
  return Picture(img, [&](Int x, Int y) { return Color(Byte(r + 8 * x), Byte(g + 8 * y), b, 255); }) &&
         img.ExportBMP(Utf16(file));
}
} // namespace

bool WriteMaterialPictures(const std::string& folder) {
  if (!Folder(folder)) return false;
  const std::string d = folder + "/";
  struct Pic {
    const char* name;
    Byte        r, g, b;
  };
  // The role suffixes come both after a dot ("wall.nrm") and after an underscore ("wall_spec"), so
  // both spellings occur in the set.
  const Pic pics[] = {
      {"wall.bmp", 40, 80, 120},      {"wall.nrm.bmp", 128, 128, 255}, {"wall_spec.bmp", 90, 90, 90},
      {"wall.h.bmp", 60, 60, 60},     {"wall_glow.bmp", 10, 10, 10},   {"wall.a.bmp", 200, 200, 200},
      {"sky.r.bmp", 200, 20, 20},     {"sky.l.bmp", 20, 200, 20},      {"sky.u.bmp", 20, 20, 200},
      {"sky.d.bmp", 200, 200, 20},    {"sky.f.bmp", 20, 200, 200},     {"sky.b.bmp", 200, 20, 200},
  };
  for (const Pic& p : pics)
    if (!Bmp(d + p.name, p.r, p.g, p.b)) return false;
  std::ofstream broken(d + "broken.bmp", std::ios::binary);
  broken << "this text is no picture\n";
  return bool(broken);
}

bool WriteMaterialFiles(const std::string& folder) {
  if (!Folder(folder + "/tex")) return false;
  const std::string d = folder + "/";
  Image color, base1, plain;
  if (!Picture(color, [](Int x, Int y) { return Color(Byte(30 * x), Byte(30 * y), 100, 255); }) ||
      !Picture(base1, [](Int, Int) { return Color(200, 100, 50, 30); }) ||
      !Picture(plain, [](Int x, Int y) { return Color(Byte(10 * x), 50, Byte(10 * y), 255); }))
    return false;
  const char* files[] = {"tex/color.gfx", "tex/color.n.gfx", "tex/detail.gfx",
                         "tex/macro.gfx", "tex/reflect.gfx", "tex/light.gfx"};
  // This list, the file names and the material slots below share one order: entry i is the image,
  // its file and the slot that uses it. The last four files hold the same picture.
  const Image* images[] = {&color, &base1, &plain, &plain, &plain, &plain};
  for (int i = 0; i < 6; i++)
    if (!images[i]->save(Utf16(d + files[i]))) return false;

  Material m;
  m.reset();
  m.color = Vec4(0.5f, 0.6f, 0.7f, 1);
  m.bump = 0.045f;
  m.det_scale = 25;
  ImagePtr* slots[] = {&m.base_0, &m.base_1, &m.detail_map, &m.macro_map, &m.reflection_map, &m.light_map};
  // The cache is asked for the same full path the image was saved under; an image that can't be
  // fetched ends the function before a material is written.
  for (int i = 0; i < 6; i++)
    if (!slots[i]->get(Utf16(d + files[i])())) return false;
  // Comes after the slots and values are set by hand and before the save, so that it sees the
  // finished material.
  m.validate();
  if (!m.save(Utf16(d + "full.mtrl"))) return false;
  Material p;
  p.reset();
  return p.save(Utf16(d + "plain.mtrl"));
}
} // namespace MVEditData
