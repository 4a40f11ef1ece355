// The object brush in the editor's frame: entries sorted by path without
// repeats ignoring case, preset files written and read back (radius to
// three decimals, UTF-16), presets that cannot be read or hold unusual
// lines, "Reload" and "Overwrite" before any preset, and painting: objects
// placed only where the collision test allows, nothing after five
// conflicting candidates, and the left button removing listed objects.
#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/cache_loader.h"
#include "brush_frame.h"
#include "edit/world/obj.h"
#include "edit/world/color_brush.h"
#include "edit/world/obj_brush.h"
#include "edit/world/world_commands.h"
#include "file/file_text.h"
#include "math/box.h"
#include "math/random.h"
#include "mesh/mesh.h"
#include "platform/file_handle.h"

using namespace MV;
namespace fs = std::filesystem;

namespace brush_frame_test {
class ObjBrushTest : public BrushFrameTest {
 protected:
  Randomizer saved;
  void SetUp() override {
    // Every "*.mesh" is a box 2 m wide and deep, standing on the origin.
    ResourceLoader<Mesh> = [](Mesh& m, const Str&) {
      const Box b(Vec(-1, 0, -1), Vec(1, 2, 1));
      m.create(1);
      m.parts[0].base.create(b).quadToTri(2);
      m.box = b;
      return true;
    };
    BrushFrameTest::SetUp();
    for (const char* n : {"obj/a.obj", "obj/B.obj", "obj/c.obj"}) writeTemplate(n);
    Edit::World.mode(1);
    brush().show();
    saved = Random;
    Random = Randomizer(1, 2, 3);
    frame();
  }
  void TearDown() override {
    Random = saved;
    brush().newList();
    brush().collisionRadius.set(u"0.0");
    BrushFrameTest::TearDown();
    Game::ObjParams::_Objs.del();
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
  }
  static Edit::ObjBrush& brush() { return Edit::ObjBrushWindow; }
  std::string file(const std::string& name) const { return data.path() + "/" + name; }
  Str         full(const std::string& name) const { return Str(file(name).c_str()); }
  void        writeTemplate(const std::string& name) {
    fs::create_directories(fs::path(file(name)).parent_path());
    Game::ObjParams p;
    p.mesh(true, MeshPtr().get(u"box.mesh"));
    ASSERT_TRUE(p.save(full(name)));
  }
  // A preset written with the engine's text writer, line by line.
  void writePreset(const std::string& name, std::initializer_list<const char16_t*> lines) {
    FileText f;
    ASSERT_TRUE(f.write(full(name), UTF_16));
    for (const char16_t* l : lines) f.putLine(l);
    ASSERT_TRUE(f.close());
  }
  static std::string names() {
    std::string s;
    for (Int i = 0; i < brush().objs.elms(); i++) s += (i ? " " : "") + Utf8(brush().objs[i].name);
    return s;
  }
  static std::string Utf8(const Str& s) {
    std::string out;
    for (Int i = 0; i < s.length(); i++) out += char(s[i]);
    return out;
  }
  static Int listedObjects() {
    Int n = 0;
    for (Int i = 0; i < Edit::World.objs.elms(); i++) n += brush().listed(Edit::World.objs[i].base()());
    return n;
  }
};

TEST_F(ObjBrushTest, EntriesStaySortedWithoutRepeatsAndPresetsRoundTrip) {
  // Before any preset, Reload and Overwrite do nothing.
  brush().add(u"obj/c.obj");
  brush().overwrite();
  brush().reload();
  EXPECT_EQ(names(), "obj/c.obj");
  EXPECT_EQ(Utf8(brush().title), "Object Brush");

  brush().add(full("obj/a.obj")); // the data folder's prefix goes
  brush().add(u"obj/B.obj");
  brush().add(u"OBJ/A.OBJ"); // the same file in other letters
  brush().add(Str());
  EXPECT_EQ(names(), "obj/a.obj obj/B.obj obj/c.obj");
  for (Int i = 0; i < brush().objs.elms(); i++) EXPECT_TRUE(brush().objs[i].params) << i;
  brush().collisionRadius.set(u"0.5");

  ASSERT_TRUE(brush().save(full("trees.obj_list.txt")));
  EXPECT_EQ(Utf8(brush().title), "Object Brush - trees.obj_list.txt");
  std::ifstream in(file("trees.obj_list.txt"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string b = bytes.str(), text;
  ASSERT_GE(b.size(), 2u);
  EXPECT_EQ(b.substr(0, 2), "\xFF\xFE");
  for (size_t i = 2; i + 1 < b.size(); i += 2) text += b[i];
  EXPECT_EQ(text, "CollisionRadius = 0.500\r\nObj = \"obj/a.obj\"\r\nObj = \"obj/B.obj\"\r\nObj = \"obj/c.obj\"\r\n");

  brush().newList();
  EXPECT_EQ(names(), "");
  brush().collisionRadius.set(u"0.0");
  ASSERT_TRUE(brush().load(full("trees.obj_list.txt")));
  EXPECT_EQ(names(), "obj/a.obj obj/B.obj obj/c.obj");
  EXPECT_EQ(Utf8(brush().collisionRadius()), "0.500");
  // A save that fails says so and keeps the old preset whole.
  brush().add(u"obj/e.obj");
  MsgBoxesDel();
  Platform::FileFaults().failNext("FileWrite", 1000, ENOSPC);
  EXPECT_FALSE(brush().save(full("trees.obj_list.txt")));
  Platform::FileFaults().clear();
  bool told = false;
  for (auto& m : messages()) told = told || m.first == "Error";
  EXPECT_TRUE(told);
  std::ifstream again(file("trees.obj_list.txt"), std::ios::binary);
  std::stringstream kept;
  kept << again.rdbuf();
  EXPECT_EQ(kept.str(), b);
  brush().objs.removeData(&brush().objs[3], true); // obj/e.obj
  // Now both work: the list saved over the preset, then read again.
  brush().add(u"obj/d.obj");
  brush().overwrite();
  brush().newList();
  brush().load(full("trees.obj_list.txt"));
  brush().objs.removeData(&brush().objs[3], true);
  brush().reload();
  EXPECT_EQ(names(), "obj/a.obj obj/B.obj obj/c.obj obj/d.obj");
}

TEST_F(ObjBrushTest, PresetsThatCannotBeReadOrHoldOddLines) {
  brush().add(u"obj/a.obj");
  EXPECT_FALSE(brush().load(full("missing.obj_list.txt")));
  EXPECT_EQ(names(), "");
  EXPECT_EQ(Utf8(brush().title), "Object Brush - missing.obj_list.txt");

  writePreset("odd.obj_list.txt", {u"Unknown = 3", u"collisionradius = abc", u"obj = \"obj/c.obj\"", u"no equals sign",
                                   u"OBJ = \"obj/missing.obj\"", u"Obj = \"obj/a.obj\""});
  ASSERT_TRUE(brush().load(full("odd.obj_list.txt")));
  EXPECT_EQ(names(), "obj/a.obj obj/c.obj obj/missing.obj");
  EXPECT_EQ(brush().collisionScale(), 0);
  EXPECT_TRUE(brush().objs[0].params);
  EXPECT_FALSE(brush().objs[2].params); // listed, never placed
}

TEST_F(ObjBrushTest, PaintingPlacesWhereNothingCollidesAndTheLeftButtonRemoves) {
  brush().add(u"obj/a.obj");
  Edit::Brush.sizeSlider.set(0.3f); // 8.2 m
  Edit::Brush.speedSlider.set(1);
  at(Vec(16, 0, 16), Vec(16, 0, 16));
  // About 40 / 2 x 8.2 x 0.8 x 0.05 = 6.6 candidates a frame.
  button(1, true);
  frames(4, 50);
  button(1, false);
  frame();
  const Int placed = listedObjects();
  EXPECT_GT(placed, 10);
  for (Int i = 0; i < Edit::World.objs.elms(); i++) {
    const Edit::Obj& o = Edit::World.objs[i];
    EXPECT_LE(Dist(Vec2(o.pos().x, o.pos().z), Vec2(16, 16)), 8.2f + 1e-3f);
    EXPECT_NEAR(o.pos().y, o.area->hmHeight(o.pos()), 1e-4f); // "Heightmap Aligning"
  }

  // With a collision scale of 10 (cs 5) every candidate near a listed
  // object collides: five tries, then nothing.
  brush().collisionRadius.set(u"10");
  button(1, true);
  frames(4, 50);
  button(1, false);
  frame();
  EXPECT_EQ(listedObjects(), placed);

  // A small scale lets objects stand at least (2 + 2) x cs apart.
  for (Int i = Edit::World.objs.elms() - 1; i >= 0; i--) Edit::World.objs.removeData(&Edit::World.objs[i]);
  brush().collisionRadius.set(u"1"); // cs 0.5: 2 m between the centres
  button(1, true);
  frames(8, 50);
  button(1, false);
  frame();
  const Int spaced = listedObjects();
  EXPECT_GT(spaced, 3);
  for (Int i = 0; i < Edit::World.objs.elms(); i++)
    for (Int k = i + 1; k < Edit::World.objs.elms(); k++)
      EXPECT_GT(Dist(Edit::World.objs[i].pos(), Edit::World.objs[k].pos()), 1.99f) << i << " " << k;

  // The left button removes the listed objects under the brush, nearest first.
  button(0, true);
  frames(8, 50);
  button(0, false);
  frame();
  EXPECT_LT(listedObjects(), spaced);
}
} // namespace brush_frame_test

namespace brush_frame_test {
// The heightmap mode shows its windows with the brush's; the object mode
// hides them, and "Object/Object Brush" shows the object brush with the brush.
TEST_F(ObjBrushTest, ModesAndTheCommandShowTheirWindows) {
  brush().hide();
  frame();
  EXPECT_TRUE(Edit::HeightBrushWindow.hidden());
  EXPECT_TRUE(Edit::ColorBrushWindow.hidden());
  EXPECT_TRUE(Edit::Brush.hidden());
  Edit::WorldCmd::ObjectBrush();
  frame();
  EXPECT_TRUE(brush().visible());
  EXPECT_TRUE(Edit::Brush.visible());
  Edit::World.mode(0);
  frame();
  EXPECT_TRUE(brush().hidden()); // the object mode hides its brush
  EXPECT_TRUE(Edit::HeightBrushWindow.visible());
  EXPECT_TRUE(Edit::MaterialBrushWindow.visible());
  EXPECT_TRUE(Edit::ColorBrushWindow.visible());
  EXPECT_TRUE(Edit::Brush.visible());
  Edit::World.mode(1);
  frame();
  EXPECT_TRUE(Edit::HeightBrushWindow.hidden());
  EXPECT_TRUE(Edit::Brush.hidden());
}
} // namespace brush_frame_test
