/*
 * Writes small trees of elements whose references are known in advance, some naming real files and
 * some naming files that don't exist, and the sources for thumbnails. Img and Mtrl turn a name
 * into a cached resource without needing its file, and the Save helpers put those into materials,
 * meshes and areas and write them. References are relative to the data folder, while the files are
 * written under the full path. Each tree is one chain of calls that stops at the first failure.
 */
#include "verify_data.h"

#include <string>

#include "base/cache.h"
#include "file/file.h"
#include "game/game_area.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "shell_data.h"

using namespace MV;

namespace MVEditData {
namespace {
bool SaveImage(const std::string& path) {
  Image img;
  if (!img.createTry(4, 4, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !img.lock()) return false;
  for (Int y = 0; y < 4; y++)
    for (Int x = 0; x < 4; x++) img.color(x, y, Color(Byte(60 * x), Byte(60 * y), 90, 255));
  img.unlock();
  return Dirs(path) && img.save(Name(path));
}

// Cached by name whether or not the file exists: a missing one stays a dummy.
ImagePtr Img(const char* name) {
  // The mode belongs to the whole cache, so the earlier one is put back after the lookup;
  // otherwise later loads elsewhere would also accept missing files.
  const UInt was = _Images.mode(CACHE_DUMMY);
  ImagePtr p;
  p.get(Name(name)());
  _Images.mode(was);
  return p;
}
MaterialPtr Mtrl(const char* name) {
  const UInt was = _Materials.mode(CACHE_DUMMY);
  MaterialPtr p;
  p.get(Name(name)());
  _Materials.mode(was);
  return p;
}

bool SaveMaterial(const std::string& path, const char* const (&slots)[6]) {
  Material m;
  m.reset();
  ImagePtr* s[6] = {&m.base_0, &m.base_1, &m.detail_map, &m.macro_map, &m.reflection_map, &m.light_map};
  // A null entry leaves the slot as reset made it. Callers list only the first slots they need,
  // and the language fills the rest of the six with null.
  for (int i = 0; i < 6; i++)
    if (slots[i]) *s[i] = Img(slots[i]);
  return Dirs(path) && m.save(Name(path));
}

bool SaveMesh(const std::string& path, std::initializer_list<const char*> materials) {
  Mesh mesh;
  mesh.create(Int(materials.size()));
  Int i = 0;
  // One part per name in the given order; a repeated name gives a further part using the same
  // material.
  for (const char* m : materials) mesh.parts[i++].setMaterial(Mtrl(m));
  return Dirs(path) && mesh.save(Name(path));
}

bool SaveArea(const std::string& path, std::initializer_list<const char*> materials) {
  // The area belongs to no world and serves only to construct the data, whose material list is all
  // that gets filled.
  Game::Area       area(VecI2(0, 0), null);
  Game::Area::Data d(area);
  for (const char* m : materials) d.materials.New() = Mtrl(m);
  File f;
  // The close is part of the result, so an error on the last write is not lost.
  return Dirs(path) && f.writeTry(Name(path)) && d.save(f) && f.close();
}

bool SaveText(const std::string& path, const char* text) {
  File f;
  // The text goes out without its closing zero.
  return Dirs(path) && f.writeTry(Name(path)) && f.put(text, Int(strlen(text))) && f.close();
}
} // namespace

bool WriteVerifyTree(const std::string& data) {
  const std::string v = data + "/Verify/";
  static const char* const good[6] = {"Verify/Tex/good.gfx"};
  // The first and fifth slots share one missing file, so the same reference occurs twice in one
  // element; the sixth stays empty.
  static const char* const bad[6] = {"../outside.gfx", "/abs/missing.gfx", "Verify/Tex/good.gfx",
                                     "Verify/Tex/nothere.gfx", "../outside.gfx"};
  // The good image is written before the materials that name it, so its file is there when the
  // cache first looks it up.
  return SaveImage(v + "Tex/good.gfx") && SaveMaterial(v + "good.mtrl", good) && SaveMaterial(v + "bad.mtrl", bad) &&
         SaveMesh(v + "two.mesh", {"Verify/missing.mtrl", "Verify/good.mtrl", "Verify/missing.mtrl"}) &&
         SaveText(v + "broken.mesh", "no mesh here") &&
         SaveArea(v + "Game/Area/0_0", {"../up.mtrl", "Verify/good.mtrl"}) &&
         SaveArea(v + "Sub/Area/0_0", {"../up.mtrl"}) && SaveText(v + "notes.txt", "../not/a/reference");
}

bool WriteCleanTree(const std::string& data) {
  const std::string c = data + "/Clean/";
  static const char* const good[6] = {"Clean/Tex/good.gfx"};
  return SaveImage(c + "Tex/good.gfx") && SaveMaterial(c + "good.mtrl", good) &&
         SaveMesh(c + "one.mesh", {"Clean/good.mtrl"});
}
bool WriteSlicedTree(const std::string& data, const std::string& folder, int count) {
  for (int i = 0; i < count; i++) {
    const std::string tex = folder + "/Tex/t" + std::to_string(i) + ".gfx";
    // The slots point into tex, which lives until the end of this round, after the material is
    // saved. A count of 0 writes nothing and returns true.
    const char* const slots[6] = {tex.c_str()};
    if (!SaveImage(data + "/" + tex) || !SaveMaterial(data + "/" + folder + "/m" + std::to_string(i) + ".mtrl", slots))
      return false;
  }
  return true;
}

bool WriteThumbSources(const std::string& data) {
  const std::string t = data + "/Thumbs/";
  Image wide;
  if (!Dirs(t + "x") || !wide.createTry(512, 256, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1) || !wide.lock()) return false;
  for (Int y = 0; y < 256; y++)
    for (Int x = 0; x < 512; x++) wide.color(x, y, Color(Byte(x / 2), Byte(y), 128, 255));
  wide.unlock();
  if (!wide.ExportPNG(Name(t + "wide.png")) || !WritePicture(t + "small.png") || !SaveImage(t + "pic.gfx")) return false;
  Material tex;
  tex.reset();
  tex.technique = MATERIAL_TECH_ALPHA_TEST;
  // "pic.gfx" has been saved above under this name, so the material refers to a file that exists.
  tex.base_0 = Img("Thumbs/pic.gfx");
  Material plain;
  plain.reset();
  plain.color.set(0.5f, 0.25f, 1, 1);
  return tex.save(Name(t + "tex.mtrl")) && plain.save(Name(t + "plain.mtrl")) && SaveText(t + "notes.txt", "notes");
}
} // namespace MVEditData
