// The object properties window in the editor's frame: the title and the
// "<Multiple Values>" of a multiple selection, the setter protocol with its
// undo snapshots, the scale line, "Add Param", the parameter rows (Source
// bits, override on and off, merged rows, nameless base parameters), the
// enumeration lookup, the own object's files (base-chain refusal, the pure
// scale matrix, a write that fails), the quick-select menus, the quick
// creation of a physical body, and the object list window.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/cache_loader.h"
#include "base/enum.h"
#include "base/text_compare.h"
#include "edit/shell/element_files.h"
#include "edit/shell/save_changes.h"
#include "edit/shell/save_changes_elm.h"
#include "edit/world/edit_mode_object.h"
#include "edit/world/obj_list.h"
#include "edit/world/object_properties.h"
#include "edit/world/world_commands.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "file/data_path.h"
#include "game/obj_params.h"
#include "gui/msg_box.h"
#include "math/box.h"
#include "math/capsule.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "platform/file_handle.h"
#include "testing/editor_frame.h"
#include "testing/temp_dir.h"
#include "world_frame.h"
#include "world_materials.h"

namespace object_properties_test {
using namespace MV;
namespace fs = std::filesystem;

// The editor with the world editor in its object mode; every "*.mesh"
// loads as a box 1 wide and 2 high standing on the origin, every "m*"
// material as a default one; templates are written into the data folder.
class ObjPropsTest : public MVTest::EditorFrame {
 protected:
  MVTest::TempDir trash;
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
    // One enumeration for the object mode to load, made from its header
    // with the engine's own reader and writer.
    fs::create_directories(data.path() + "/Enum");
    { std::ofstream(data.path() + "/Enum/weather.enum.h") << "enum WEATHER\n{\n  SUN,\n  RAIN,\n};\n"; }
    Enum e;
    ASSERT_TRUE(e.loadH(Str((data.path() + "/Enum/weather.enum.h").c_str())));
    ASSERT_TRUE(e.save(Str((data.path() + "/Enum/weather.enum").c_str())));
  }
  void SetUp() override {
    ResourceLoader<Mesh> = [](Mesh& m, const Str&) {
      const Box b(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 2, 0.5f));
      m.create(1);
      m.parts[0].base.create(b).quadToTri(2);
      m.box = b;
      return true;
    };
    world_test::InstallMaterialLoader();
    setenv("XDG_DATA_HOME", trash.path().c_str(), 1);
    EditorFrame::SetUp();
    MsgBoxesDel();
    Edit::Mode(Edit::MODE_WORLD);
    Edit::World.settings.areaSize(32);
    Edit::World.mode(1);
    frames(2);
  }
  void TearDown() override {
    Platform::FileFaults().clear();
    Edit::World.editModes.clear();
    EditorFrame::TearDown();
    // The window lives as long as the program: its own object goes before
    // the caches it points into.
    Edit::ObjProps.own.del();
    Edit::ObjProps.file.del();
    Edit::ObjProps.changed = false;
    Game::ObjParams::_Objs.del();
    _Meshes.del();
    _PhysBodies.del();
    ResourceLoader<Mesh> = nullptr;
    world_test::RemoveMaterialLoader();
  }

  Edit::ObjectProperties& w = Edit::ObjProps;
  Edit::Obj& obj(const Vec& p, const char16_t* mesh = u"rock.mesh") {
    Edit::Obj& o = Edit::World.objs.New();
    if (mesh) o.mesh(true, MeshPtr().get(mesh));
    o.matrix = Matrix(p);
    o.attach(false);
    return o;
  }
  std::string title() const { return Utf8(w.title); }
  std::string file(const std::string& name) const { return data.path() + "/" + name; }
  // A template written into the data folder; its cache name.
  Str writeTemplate(const char* name, const Game::ObjParams& p) {
    fs::create_directories(fs::path(file(name)).parent_path());
    EXPECT_TRUE(p.save(Str(file(name).c_str())));
    return Str(name);
  }
  static MV::Param RealParam(const char16_t* name, Flt v) {
    MV::Param p;
    p.type = PARAM_FLT;
    p.name = name;
    p.value.f = v;
    return p;
  }
  static std::string AreaBytes(Edit::Area& a) {
    File f;
    f.writeMem();
    a.save(f, true);
    f.pos(0);
    std::string s(size_t(f.size()), '\0');
    f.get(s.data(), Int(s.size()));
    return s;
  }
  static bool Told(const char* part) {
    for (auto& m : messages())
      if (m.second.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ObjPropsTest, TheTitleAndTheMultipleValuesFollowTheSelection) {
  Edit::WorldEditor& world = Edit::World;
  Edit::Obj&         a = obj(Vec(4, 0, 4), u"rock.mesh");
  Edit::Obj&         b = obj(Vec(8, 0, 4), u"tree.mesh");
  EXPECT_EQ("Temp Object", title());
  EXPECT_EQ(&w.own, w.cur);
  world.objSelSelect(&a);
  EXPECT_EQ("World Object", title());
  EXPECT_EQ(static_cast<Game::ObjParams*>(&a), w.cur);
  EXPECT_EQ("rock.mesh", Utf8(w.meshLine()));
  world.objSelInclude(&b);
  EXPECT_EQ("World Objects (2)", title());
  EXPECT_EQ(nullptr, w.cur);
  EXPECT_EQ("<Multiple Values>", Utf8(w.meshLine()));
  EXPECT_EQ("Dynamic", Utf8(w.accessBox.text())); // the same for both
  EXPECT_TRUE(w.addObjectButton.hidden());
  EXPECT_TRUE(w.quickCreate.hidden());
  // A child object of the one selected object.
  world.objSelSelect(&a);
  a.subObjects.New().mesh(true, MeshPtr().get(u"leaf.mesh"));
  w.refresh();
  ASSERT_EQ(1, w.children.elms());
  EXPECT_EQ("Mesh \"leaf.mesh\"", Utf8(w.children[0].edit.text));
  w.editChild(w.children[0]);
  EXPECT_EQ("Child Object", title());
  // The own object, saved under the data folder.
  world.objSelClear();
  EXPECT_EQ("Temp Object", title());
  fs::create_directories(file("obj"));
  ASSERT_TRUE(w.save(Str(file("obj/Tree.obj").c_str())));
  EXPECT_EQ("File Object - obj/Tree.obj", title());
}

TEST_F(ObjPropsTest, ASetterStoresUndoFirstAndOneUndoGivesBothAreasBackByteForByte) {
  Edit::WorldEditor& world = Edit::World;
  Edit::Obj&         a = obj(Vec(4, 0, 4));
  Edit::Obj&         b = obj(Vec(40, 0, 4)); // the next area
  ASSERT_NE(a.area, b.area);
  const std::string before_a = AreaBytes(*a.area), before_b = AreaBytes(*b.area);
  world.objSelSelect(&a);
  world.objSelInclude(&b);
  w.material(world_test::Mtrl(3));
  EXPECT_EQ(world_test::Mtrl(3), a.material());
  EXPECT_EQ(world_test::Mtrl(3), b.material());
  EXPECT_TRUE(a.area->changed && b.area->changed);
  EXPECT_FALSE(w.changed);
  world.undo();
  EXPECT_EQ(before_a, AreaBytes(*world.area(VecI2(0, 0))));
  EXPECT_EQ(before_b, AreaBytes(*world.area(VecI2(1, 0))));
  // Nothing selected: the own object changes, no world undo is stored.
  world.objSelClear();
  world.delUndo();
  w.material(world_test::Mtrl(4));
  EXPECT_EQ(world_test::Mtrl(4), w.own.material());
  EXPECT_TRUE(w.changed);
  EXPECT_EQ(0, world.undos.elms());
}

TEST_F(ObjPropsTest, TheScaleLineTakesOneNumberOrThreeAboveZero) {
  const struct {
    const char16_t* text;
    bool            taken;
    Vec             scale;
  } cases[] = {{u"2", true, Vec(2, 2, 2)},   {u"1,2,3", true, Vec(1, 2, 3)}, {u" 1.5 , 2, 0.5", true, Vec(1.5f, 2, 0.5f)},
               {u"0", false, {}},            {u"-1,1,1", false, {}},       {u"abc", false, {}},
               {u"1,2", false, {}},          {u"1,2,3,4", false, {}},      {u"", false, {}}};
  for (const auto& c : cases) {
    Vec s(7, 7, 7);
    EXPECT_EQ(c.taken, Edit::ObjectProperties::ParseScale(c.text, s)) << Utf8(c.text);
    if (c.taken) {
      EXPECT_EQ(c.scale, s) << Utf8(c.text);
    }
  }
  // Typed into the line, it scales the own object.
  w.overrides[Edit::ObjectProperties::OV_SCALE].set(true);
  frame();
  w.scaleLine.set(u"1,2,3");
  frame();
  EXPECT_NEAR(2, w.own.scale3().y, 1e-5f);
  w.scaleLine.set(u"-1,1,1");
  frame();
  EXPECT_NEAR(2, w.own.scale3().y, 1e-5f);
}

TEST_F(ObjPropsTest, AddParamAddsOneUnnamedRealToAWorldObjectOnlyOnce) {
  w.addParam();
  w.addParam();
  EXPECT_EQ(2, w.own.params.elms());
  Edit::Obj& a = obj(Vec(4, 0, 4));
  Edit::World.objSelSelect(&a);
  Edit::World.objSelInclude(&obj(Vec(6, 0, 4)));
  w.addParam();
  w.addParam();
  ASSERT_EQ(1, a.params.elms());
  EXPECT_EQ(PARAM_FLT, a.params[0].type);
  EXPECT_FALSE(a.params[0].name.is());
}

TEST_F(ObjPropsTest, RowsMergeTheBaseChainAndTheSelection) {
  // A base with "Speed" and a nameless parameter; the own set's "speed".
  Game::ObjParams base;
  base.params.New() = RealParam(u"Speed", 5);
  base.params.New() = RealParam(u"", 9);
  base.params.New() = RealParam(u"Range", 3);
  base.sortParams();
  const Str name = writeTemplate("obj/base.obj", base);
  w.base(Game::ObjParams::ObjParamsPtr().get(name()));
  w.own.params.New() = RealParam(u"speed", 7);
  w.own.sortParams();
  w.refresh();
  ASSERT_EQ(2, w.params.elms()); // Range and speed; no row for the nameless one
  auto row = [&](const char16_t* n) -> Edit::ObjectProperties::Param* {
    for (Int i = 0; i < w.params.elms(); i++)
      if (Equal(w.params[i].param.name(), n)) return &w.params[i];
    return nullptr;
  };
  Edit::ObjectProperties::Param* speed = row(u"speed");
  ASSERT_NE(nullptr, speed);
  EXPECT_EQ(3, speed->source);
  EXPECT_TRUE(speed->override.visible() && speed->override());
  EXPECT_TRUE(speed->remove.hidden());
  EXPECT_EQ(1, row(u"Range")->source);
  EXPECT_TRUE(row(u"Range")->value.disabled());
  // Override off: the own parameter goes, the row comes back inherited.
  speed->override.set(false);
  frame();
  EXPECT_EQ(0, w.own.params.elms());
  speed = row(u"Speed");
  ASSERT_NE(nullptr, speed);
  EXPECT_EQ(1, speed->source);
  EXPECT_EQ("5", Utf8(speed->value()));

  // Two objects, one holding "Speed": a merged row whose edit reaches only it.
  Edit::Obj& a = obj(Vec(4, 0, 4));
  Edit::Obj& b = obj(Vec(6, 0, 4));
  a.params.New() = RealParam(u"Speed", 1);
  Edit::World.objSelSelect(&a);
  Edit::World.objSelInclude(&b);
  ASSERT_EQ(1, w.params.elms());
  Edit::ObjectProperties::Param& merged = w.params[0];
  EXPECT_TRUE(merged.multi);
  EXPECT_TRUE(merged.name.disabled());
  merged.value.set(u"4");
  frame();
  ASSERT_EQ(1, a.params.elms());
  EXPECT_FLOAT_EQ(4, a.params[0].value.f);
  EXPECT_EQ(0, b.params.elms());
  // Different values show as such.
  b.params.New() = RealParam(u"Speed", 2);
  w.refresh();
  EXPECT_EQ("<Multiple Values>", Utf8(w.params[0].value()));
}

TEST_F(ObjPropsTest, AnUnknownEnumerationNameGivesATemporaryOneOfThatName) {
  EXPECT_EQ(nullptr, Edit::ObjectProperties::FindEnum(u"enum"));
  EXPECT_EQ(nullptr, Edit::ObjectProperties::FindEnum(u""));
  // The object mode loaded "Enum/weather.enum": found by name, any case.
  Enum* weather = Edit::ObjectProperties::FindEnum(u"weather");
  ASSERT_NE(nullptr, weather);
  EXPECT_EQ(2, weather->elms());
  // No file of that name: a temporary empty one, found again afterwards.
  Enum* e = Edit::ObjectProperties::FindEnum(u"SEASON");
  ASSERT_NE(nullptr, e);
  EXPECT_STREQ("SEASON", e->name);
  EXPECT_EQ(0, e->elms());
  EXPECT_EQ(e, Edit::ObjectProperties::FindEnum(u"season"));
}

TEST_F(ObjPropsTest, SavingRefusesABaseWritesAPureScaleAndKeepsTheChangesWhenTheWriteFails) {
  // The own object based on obj/a.obj: saving over it is refused.
  Game::ObjParams grand;
  grand.type(true, "OBJ_STATIC");
  const Str a = writeTemplate("obj/a.obj", grand);
  w.base(Game::ObjParams::ObjParamsPtr().get(a()));
  const auto bytes = fs::file_size(file("obj/a.obj"));
  EXPECT_FALSE(w.save(Str(file("obj/a.obj").c_str())));
  EXPECT_TRUE(Told("Can't save because object uses the file as Base"));
  EXPECT_EQ(bytes, fs::file_size(file("obj/a.obj")));
  EXPECT_TRUE(w.changed);

  // A turned, moved and scaled world object saved as a file: only the scale stays.
  Edit::Obj& o = obj(Vec(4, 0, 4));
  Matrix m(Matrix3(1), Vec(4, 0, 4));
  m.orn().rotateY(0.7f);
  o.matrix = m;
  o.scale(true, Vec(2, 3, 4)); // its own scale, which the file keeps
  Edit::World.objSelSelect(&o);
  w.saveAs(Str(file("obj/rock.obj").c_str()));
  Game::ObjParams back;
  ASSERT_TRUE(back.load(Str(file("obj/rock.obj").c_str())));
  EXPECT_NEAR(2, back.matrix.x.x, 1e-4f);
  EXPECT_NEAR(3, back.matrix.y.y, 1e-4f);
  EXPECT_NEAR(4, back.matrix.z.z, 1e-4f);
  EXPECT_NEAR(0, back.matrix.x.z, 1e-5f);
  EXPECT_EQ(Vec(0, 0, 0), back.matrix.pos);
  EXPECT_EQ("File Object - obj/rock.obj", title());
  EXPECT_EQ(0, Edit::World.objSel.elms());

  // An edit, then a write that fails: told, still changed, the old name kept.
  w.type(u"OBJ_ITEM");
  ASSERT_TRUE(w.changed);
  Platform::FileFaults().failNext("FileWrite", 1000, ENOSPC);
  EXPECT_FALSE(w.save(w.file));
  Platform::FileFaults().clear();
  EXPECT_TRUE(w.changed);
  EXPECT_EQ("File Object - obj/rock.obj", title());
  ASSERT_TRUE(back.load(Str(file("obj/rock.obj").c_str())));
  EXPECT_NE(Str(u"OBJ_ITEM"), back.type()); // the file as it was
  Memc<Edit::SaveChangesElm> changes;
  w.getChanges(changes);
  ASSERT_EQ(1, changes.elms());
  EXPECT_EQ("Obj - \"" + file("obj/rock.obj") + "\"", Utf8(changes[0].displayName));
}

TEST_F(ObjPropsTest, QuickSelectMenusHoldTheKindsFilesAndNoEmptyFolders) {
  Memc<Edit::CatalogueNode> root;
  auto add = [](Memc<Edit::CatalogueNode>& to, const char16_t* name, Byte is_file) -> Memc<Edit::CatalogueNode>& {
    Edit::CatalogueNode& n = to.New();
    n.name = name;
    n.file = is_file;
    return n.children;
  };
  Memc<Edit::CatalogueNode>& objs = add(root, u"Obj", 0);
  add(objs, u"tree.obj", 1);
  add(add(objs, u"Rocks", 0), u"rock.mesh", 1); // no "obj" inside: dropped
  add(root, u"Empty", 0);
  Node<CMenuElm> menu;
  Memb<Str>      names;
  EXPECT_TRUE(Edit::ObjectProperties::AddFiles(root, menu, u"obj", Str(), names, nullptr));
  ASSERT_EQ(1, menu.children.elms());
  EXPECT_EQ("Obj", Utf8(menu.children[0].name));
  ASSERT_EQ(1, menu.children[0].children.elms());
  EXPECT_EQ("tree.obj", Utf8(menu.children[0].children[0].name));
  ASSERT_EQ(1, names.elms());
  EXPECT_EQ("Obj\\tree.obj", Utf8(names[0]));
}

TEST_F(ObjPropsTest, QuickCreateMakesACapsuleBesideTheMeshAndTrashesTheOldBody) {
  fs::create_directories(file("Models"));
  w.mesh(MeshPtr().get(u"Models/rock.mesh"));
  // A body made by hand stands where the new one goes.
  {
    PhysBody old;
    old.parts.setNum(1);
    old.parts[0].create(Box(Vec(0), Vec(1)), 1);
    ASSERT_TRUE(old.save(Str(file("Models/rock.phys").c_str())));
  }
  w.quickCreate.set(1); // "Create from Mesh as Capsule"
  frame();
  PhysBody made;
  ASSERT_TRUE(made.load(Str(file("Models/rock.phys").c_str())));
  ASSERT_EQ(1, made.parts.elms());
  ASSERT_EQ(PHYS_SHAPE, made.parts[0].type());
  const Capsule& c = made.parts[0].shape.capsule;
  EXPECT_NEAR(2, c.h, 1e-5f);
  EXPECT_NEAR(0.5f, c.r, 1e-5f);
  EXPECT_TRUE(w.own.phys());
  EXPECT_EQ(-1, w.quickCreate());
  EXPECT_EQ(1, std::distance(fs::directory_iterator(trash.path() + "/Trash/files"), fs::directory_iterator()));
  // Without a mesh: the message, nothing else.
  w.mesh(MeshPtr());
  w.quickCreate.set(0);
  frame();
  EXPECT_TRUE(Told("Can't create Physical Body from object without Mesh"));
}

TEST_F(ObjPropsTest, TheObjectListGroupsFiltersAndSelects) {
  Edit::ObjList& list = Edit::ObjListWindow;
  Game::ObjParams base;
  base.type(true, "OBJ_STATIC");
  const Str name = writeTemplate("obj/Rocks/base.obj", base);
  Edit::Obj& a = obj(Vec(4, 0, 4), u"rock.mesh");
  Edit::Obj& b = obj(Vec(6, 0, 4), nullptr); // no mesh
  Edit::Obj& g = obj(Vec(8, 0, 4), u"grass.mesh");
  g.access(true, Game::OBJ_ACCESS_GRASS);
  b.base(Game::ObjParams::ObjParamsPtr().get(name()));
  b.params.New() = RealParam(u"Speed", 12);
  // "Object/Object List" shows it, and again hides it.
  EXPECT_TRUE(list.hidden());
  Edit::WorldCmd::ObjectList();
  EXPECT_TRUE(list.visible());
  Edit::WorldCmd::ObjectList();
  EXPECT_TRUE(list.hidden());
  list.activate();
  list.groupBy.set(2); // Mesh
  frames(2);
  auto shownRows = [&]() {
    std::string s;
    for (Int i = 0; i < list.list.elms(); i++) {
      const Edit::ObjList::Elm* e = list.list(i);
      s += e->obj ? (e->obj == &a ? "a" : e->obj == &b ? "b" : "g") : Utf8(e->name);
      s += ' ';
    }
    return s;
  };
  // Grass is hidden: its group goes with it; a mesh-less object is under "<>".
  EXPECT_EQ("<> <rock.mesh> ", shownRows());
  list.hideGrass.set(false);
  frame();
  EXPECT_EQ("<> <grass.mesh> <rock.mesh> ", shownRows());
  // A forward-slash filter finds the base's backslash name, ignoring case;
  // a parameter value needs "include params".
  list.groupBy.set(-1);
  frame();
  list.filter.set(u"OBJ/rocks");
  frame();
  EXPECT_EQ("b ", shownRows());
  list.filter.set(u"12");
  frame();
  EXPECT_EQ("", shownRows());
  list.includeParams.set(true);
  frame();
  EXPECT_EQ("b ", shownRows());
  // Selecting rows selects exactly those objects.
  list.filter.set(u"");
  frame();
  list.list.sel.clear();
  for (Int i = 0; i < list.list.elms(); i++)
    if (list.list(i)->obj != &g) list.list.sel.New() = list.list.orderToElm(i);
  frame();
  EXPECT_TRUE(a.selected && b.selected);
  EXPECT_FALSE(g.selected);
  EXPECT_EQ(2, Edit::World.objSel.elms());
}

TEST_F(ObjPropsTest, LoadingAsksFirstAndFilesDroppedOnTheWindowEditIt) {
  Game::ObjParams t;
  t.type(true, "OBJ_ITEM");
  writeTemplate("obj/item.obj", t);
  const Str item = Str(file("obj/item.obj").c_str());
  // Unsaved changes: the save-changes dialog first, nothing loaded yet.
  w.type(u"OBJ_STATIC");
  ASSERT_TRUE(w.changed);
  w.load(item, true);
  EXPECT_TRUE(Edit::SaveChangesDialog.visible());
  EXPECT_FALSE(w.own.type() == u"OBJ_ITEM");
  Edit::SaveChangesDialog.hide();
  // Without asking it loads, and the own object is the file's.
  Edit::World.objSelSelect(&obj(Vec(4, 0, 4)));
  w.load(item, false);
  EXPECT_TRUE(w.own.type() == u"OBJ_ITEM");
  EXPECT_FALSE(w.changed);
  EXPECT_EQ(0, Edit::World.objSel.elms());
  EXPECT_EQ("File Object - obj/item.obj", title());
  // A file that does not load leaves the own object and its name.
  w.load(Str(file("obj/missing.obj").c_str()), false);
  EXPECT_TRUE(w.own.type() == u"OBJ_ITEM");
  EXPECT_EQ("File Object - obj/item.obj", title());
  // A mesh dropped on the window becomes the edited parameters' mesh.
  const Vec2 at = w.screenPos() + Vec2(w.rect.w() / 2, -w.rect.h() / 2);
  mouseTo(at);
  frames(2);
  EXPECT_TRUE(Edit::World.drop(Str(file("Models/drop.mesh").c_str())));
  EXPECT_EQ("Models/drop.mesh", Utf8(w.meshLine()));
  EXPECT_EQ(1, Edit::World.objsNum()); // no new object at the cursor
}

TEST_F(ObjPropsTest, TheParameterTypeMenuHoldsTheTypesInOrderAndTheCachedEnumerations) {
  const Node<CMenuElm>& types = Edit::ParamTypes;
  std::string           names;
  for (Int i = 0; i < types.children.elms(); i++) names += Utf8(types.children[i].name) + " ";
  EXPECT_EQ("Bool Int Real String Enum Vec2 Vec Vec4 Color ", names);
  const Node<CMenuElm>& e = types.children[PARAM_ENUM];
  EXPECT_TRUE(e.flag() & CMENU_OPEN_ONLY);
  Bool weather = false;
  for (Int i = 0; i < e.children.elms(); i++) weather |= Utf8(e.children[i].name) == "WEATHER";
  EXPECT_TRUE(weather);
}
} // namespace object_properties_test
