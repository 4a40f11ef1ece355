/*
 * Makes pictures with known pixel values and fills four areas of the global world editor with
 * known terrain. Each picture is built in memory from a table or a formula, then exported under
 * its name, and the first failure ends the run. The world is filled area by area: load, replace
 * the heightmap, save, unload; here a failed save is remembered while the other areas are still
 * written.
 */
#include "import_data.h"

#include "base/str.h"
#include "edit/world/area.h"
#include "edit/world/world_editor.h"
#include "graphics/image.h"
#include "mesh/material.h"

using namespace MV;

namespace MVEditData {
namespace {
// The call passes no format, only the name, so one image can go out both as "grey2.gfx" and as
// "grey2.bmp".
bool Save(const Image& im, const std::string& folder, const char* name) {
  return im.Export(Str((folder + "/" + name).c_str()));
}
// A B8G8R8A8 memory image from a pixel function (r, g, b, a).
template <typename F> bool Rgba(Image& im, Int w, Int h, F f) {
  if (!im.createSoftTry(w, h, 1, IMAGE_B8G8R8A8)) return false;
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) im.color(x, y, f(x, y));
  return true;
}
Str MaterialName(Int i) {
  Str s(u"m");
  s += i;
  s += u".mtrl";
  return s;
}
} // namespace

// Fits a byte without overflow for x and y from 0 to 63 and reaches all 256 levels: y / 16 adds 0
// to 3 between the steps of 4, so (63, 63) gives 252 + 3 = 255.
Byte ImportGrey64(Int x, Int y) { return Byte(4 * x + y / 16); }

bool WriteImportPictures(const std::string& folder) {
  Image grey;
  if (!grey.createSoftTry(2, 2, 1, IMAGE_L8)) return false;
  for (Int y = 0; y < 2; y++)
    for (Int x = 0; x < 2; x++) grey.pixel(x, y, ImportGrey2[y][x]);
  if (!Save(grey, folder, "grey2.gfx") || !Save(grey, folder, "grey2.bmp")) return false;
  grey.clear();
  if (!Save(grey, folder, "black2.gfx")) return false;
  // The image is made anew at this size, so it is cleared before the export to give its pixels a
  // defined value.
  if (!grey.createSoftTry(16385, 2, 1, IMAGE_L8) || !Save(grey.clear(), folder, "wide.bmp")) return false;
  if (!grey.createSoftTry(64, 64, 1, IMAGE_L8)) return false;
  for (Int y = 0; y < 64; y++)
    for (Int x = 0; x < 64; x++) grey.pixel(x, y, ImportGrey64(x, y));
  if (!Save(grey, folder, "grey64.gfx")) return false;
  Image c;
  const auto table = [](const Byte (&t)[2][2][4]) {
    // Holds the table by reference, which works because the tables are constants that outlive the
    // call. The row comes first in the index, as the tables list rows from the top.
    return [&t](Int x, Int y) { return Color(t[y][x][0], t[y][x][1], t[y][x][2], t[y][x][3]); };
  };
  if (!Rgba(c, 2, 2, table(ImportColor2)) || !Save(c, folder, "color2.gfx")) return false;
  if (!Rgba(c, 2, 2, table(ImportChannels2)) || !Save(c, folder, "channels2.gfx")) return false;
  if (!Rgba(c, 64, 64, [](Int x, Int y) { return Color(Byte(4 * x), Byte(4 * y), Byte(255 - 4 * x), Byte(4 * y)); }) ||
      !Save(c, folder, "color64.gfx"))
    return false;
  // Differs from "color64.gfx" in alpha only: at (10, 20) both have (40, 80, 215), with alpha 80
  // there and 175 here.
  if (!Rgba(c, 64, 64,
            [](Int x, Int y) { return Color(Byte(4 * x), Byte(4 * y), Byte(255 - 4 * x), Byte(255 - 4 * y)); }) ||
      !Save(c, folder, "channels64.gfx"))
    return false;
  return true;
}

bool FillImportWorld() {
  Edit::WorldEditor& w = Edit::World;
  MaterialPtr        m1;
  m1.get(MaterialName(1)());
  const VecI2 areas[4] = {VecI2(0, 0), VecI2(1, 0), VecI2(0, 1), VecI2(1, 1)};
  bool        ok = true;
  for (const VecI2& xz : areas) {
    // The area is used without a null check, so the world editor must be ready to hand out all
    // four.
    Edit::Area& a = *w.areaGet(xz);
    a.unload(true);
    a.load();
    a.hmDel(); // whatever a file of an earlier fill left
    a.hmCreate(false, false);
    Edit::Heightmap& hm = *a.heightmap();
    const Int        r = hm.resolution();
    for (Int y = 0; y < r; y++)
      for (Int x = 0; x < r; x++) hm.height(x, y, ImportWorldHeight);
    // Filled before the vertices get their material, so "m1.mtrl" is already entry 1. The empty
    // entry 0 and the materials 1 to MAX - 1 make exactly MAX entries.
    if (xz == VecI2(1, 1)) {
      hm.palette.del();
      hm.palette.append(MaterialPtr());
      for (Int i = 1; i < Edit::MaterialPalette::MAX; i++) {
        MaterialPtr m;
        m.get(MaterialName(i)());
        hm.palette.append(m);
      }
    }
    for (Int y = 0; y < r; y++)
      for (Int x = 0; x < r; x++) hm.setMaterial(x, y, m1, 1, MaterialPtr(), 0, MaterialPtr(), 0);
    if (xz == VecI2(0, 0))
      for (Int y = 0; y < r; y++)
        for (Int x = 0; x < r; x++) hm.color(x, y, Color(128, 128, 128, 255));
    a.setChanged(false, null);
    // The save stands on the left so that it runs even after an earlier area has failed.
    ok = a.save() && ok;
    a.unload(true);
  }
  // The fill leaves no undo steps and no changed marks behind in the shared editor.
  w.delUndo();
  w.changed = w.changedUndo = false;
  return ok;
}
} // namespace MVEditData
