// World editor object selection: the same-kind rule, null arguments, the
// release of areas outside the loaded rectangle at the outermost batch
// end (also when their file cannot be written), deletion with its undo,
// undo re-selecting by id, and the highlight colours.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/cache_loader.h"
#include "edit/world/object_pos.h"
#include "gui/msg_box.h"
#include "mesh/mesh.h"
#include "platform/file_handle.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace obj_select_test {
using world_editor_test::WorldEditorTest;

// Reads the file afresh on each call, in binary so that no byte is changed. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class ObjSelectTest : public WorldEditorTest {
 protected:
  void SetUp() override {
    WorldEditorTest::SetUp();
    // Every "cube*.mesh" loads as one empty part.
    ResourceLoader<Mesh> = [](Mesh& m, const Str& name) {
      // Only the first letter is tested; the empty name is refused before name[0] is read.
      if (!name.is() || name[0] != u'c') return false;
      m.create(1);
      return true;
    };
    // Areas 0 to 1 on both axes count as active, which leaves area (3, 3) of the release tests
    // outside.
    Edit::World.areaActive = RectI(0, 0, 1, 1);
  }
  void TearDown() override {
    // Faults go first, so that one left behind by a test that stopped early cannot fail writes
    // during the teardown. The mesh cache is emptied only after the world, whose objects point
    // into it.
    Platform::FileFaults().clear();
    MsgBoxesDel();
    WorldEditorTest::TearDown();
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
  }
  Edit::Obj& objAt(const Vec& p) {
    Edit::Obj& o = Edit::World.objs.New();
    // The position is set before attaching, because it decides which area the object joins.
    o.matrix = Matrix(p);
    o.attach(false);
    return o;
  }
  static MeshPtr Cube(const char16_t* name) { return MeshPtr().get(name); }
  // Searches the open message boxes for an error whose text holds the part; MsgRequestAt returns
  // false past the last box. Characters are cut down to char, so the part has to be plain ASCII.
  static Bool Told(const std::string& part) {
    Str title, text;
    for (Int i = 0; MsgRequestAt(i, title, text); i++) {
      std::string t;
      for (Int j = 0; j < text.length(); j++) t += char(text[j]);
      if (title == u"Error" && t.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(ObjSelectTest, AllFormsSelectTheSameKindMeshAndMaterialFirstElseTheBase) {
  Edit::WorldEditor& w = Edit::World;
  const MeshPtr a = Cube(u"cubeA.mesh"), b = Cube(u"cubeB.mesh");
  ASSERT_TRUE(a && b);
  const MaterialPtr m1 = world_test::Mtrl(1), m2 = world_test::Mtrl(2);
  // A template for the base rule, saved and taken from the cache.
  Game::ObjParams t;
  ASSERT_TRUE(t.save(Str(dir.file("t.obj").c_str())));
  Game::ObjParams::ObjParamsPtr base;
  // Taken through the cache so that the objects given this base share one pointer and compare as
  // having the same one.
  base.get(Str(dir.file("t.obj").c_str())());
  ASSERT_TRUE(base);

  struct Spec {
    const MeshPtr*     mesh;
    const MaterialPtr* mtrl;
    Bool               base;
  } specs[] = {
      {&a, &m1, false}, // 0
      {&a, &m1, true},  // 1: another base, same mesh and material
      {&a, &m2, false}, // 2: another material
      {&b, &m1, false}, // 3: another mesh
      {nullptr, nullptr, true},  // 4: no mesh, the base
      {nullptr, nullptr, true},  // 5
      {nullptr, nullptr, false}, // 6: no mesh, no base
  };
  Edit::Obj* o[7];
  for (Int i = 0; i < 7; i++) {
    o[i] = &objAt(Vec(Flt(i), 0, 1));
    if (specs[i].mesh) o[i]->mesh(true, *specs[i].mesh).material(true, *specs[i].mtrl);
    if (specs[i].base) o[i]->base(base);
  }
  // Picking 0 also takes 1, since mesh and material match and the base is not looked at. Picking
  // 4, which has no mesh, goes by the base and takes 5, but not 1, which has that base and also a
  // mesh.
  struct Case {
    Int  pick;
    Bool sel[7];
  } cases[] = {
      {0, {1, 1, 0, 0, 0, 0, 0}},
      {2, {0, 0, 1, 0, 0, 0, 0}},
      {3, {0, 0, 0, 1, 0, 0, 0}},
      {4, {0, 0, 0, 0, 1, 1, 0}},
      {6, {0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    o[6]->setSelected(true); // cleared by the select form
    w.objSelAllSelect(o[c.pick], false);
    for (Int i = 0; i < 7; i++) EXPECT_EQ(o[i]->selected, c.sel[i]) << c.pick << " " << i;
    // The expected flags are summed and compared with the list's length, which would show an entry
    // listed twice or left behind.
    Int n = 0;
    for (Bool s : c.sel) n += s;
    EXPECT_EQ(w.objSel.elms(), n) << "the list follows the flags";
  }
  // Toggle skipping the given object flips only the others of its kind.
  w.objSelSelect(o[0]);
  w.objSelAllToggle(o[0], false, true);
  EXPECT_TRUE(o[0]->selected);
  EXPECT_TRUE(o[1]->selected);
  // Excluding through o[1] also takes out o[0], as both are of one kind, so nothing stays
  // selected.
  w.objSelAllExclude(o[1], false);
  EXPECT_EQ(w.objSel.elms(), 0);
}

TEST_F(ObjSelectTest, NullObjectsDoNothingButSelectStillClears) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj&         o = objAt(Vec(1, 0, 1));
  w.objSelInclude(&o);
  for (auto op : {&Edit::WorldEditor::objSelInclude, &Edit::WorldEditor::objSelExclude, &Edit::WorldEditor::objSelToggle}) {
    (w.*op)(nullptr);
    EXPECT_TRUE(o.selected);
  }
  w.objSelAllInclude(nullptr, false);
  w.objSelAllExclude(nullptr, false);
  w.objSelAllToggle(nullptr, false, false);
  EXPECT_EQ(w.objSel.elms(), 1);
  // Selecting is clearing followed by including, so a null object still empties the selection.
  w.objSelSelect(nullptr);
  EXPECT_FALSE(o.selected);
  EXPECT_EQ(w.objSel.elms(), 0);
  // Each call must close the batch it opened, even with null; a depth left above zero would hold
  // back every later release.
  EXPECT_EQ(w.objChangeDepth, 0);
}

// An object selected in area (3, 3), which then leaves memory keeping it.
class ReleaseTest : public ObjSelectTest {
 protected:
  // Both pointers are set in SetUp. The object behind kept is gone once its release has gone
  // through, so the tests use it only before that.
  Edit::Area* far = nullptr;
  Edit::Obj*  kept = nullptr;
  void SetUp() override {
    ObjSelectTest::SetUp();
    Edit::WorldEditor& w = Edit::World;
    far = w.areaGet(VecI2(3, 3));
    far->load();
    objAt(Vec(100, 0, 100)).attach(true);   // an unselected neighbour in the file
    kept = &objAt(Vec(101, 0, 101));
    w.objSelInclude(kept);
    // The neighbour goes to the file and out of memory, while the selected object stays in memory
    // and out of the file. That gives the one object on each side checked below.
    far->flush(); // written without the selected object, which stays
    ASSERT_FALSE(far->loaded);
    ASSERT_EQ(w.objs.elms(), 1);
    ASSERT_EQ(world_editor_test::Count(objectChunk()), 1u);
  }
  // Gives the data of the first "Object" chunk in the area's file as it is on disk now, or an
  // empty string if there is none.
  std::string objectChunk() const {
    for (auto& c : world_editor_test::Chunks(ReadAll(areaPath(session, VecI2(3, 3)))))
      if (c.name == "Object") return c.data;
    return {};
  }
};

TEST_F(ReleaseTest, DeselectingSavesAndUnloadsTheAreaAtTheOuterBatchEnd) {
  Edit::WorldEditor& w = Edit::World;
  w.objChangeBegin();
  // This opens and closes its own batch inside the outer one, so the depth returns to one, not
  // zero, and the object only waits in objRelease.
  w.objSelExclude(kept); // an inner batch: nothing yet
  EXPECT_EQ(world_editor_test::Count(objectChunk()), 1u);
  EXPECT_EQ(w.objs.elms(), 1);
  EXPECT_EQ(w.objRelease.elms(), 1);
  w.objChangeEnd();
  // Two means the neighbour was read back before writing; saving the released object alone would
  // have lost it from the file.
  EXPECT_EQ(world_editor_test::Count(objectChunk()), 2u) << "written with the released object";
  EXPECT_EQ(w.objs.elms(), 0) << "and gone with its area";
  EXPECT_FALSE(far->loaded);
  EXPECT_EQ(w.objRelease.elms(), 0);
}

TEST_F(ReleaseTest, SelectingAgainCancelsTheRelease) {
  Edit::WorldEditor& w = Edit::World;
  w.objChangeBegin();
  w.objSelExclude(kept);
  // Selected again before the batch ends, so the object has to stay in memory and the file must
  // keep its single entry.
  w.objSelInclude(kept);
  w.objChangeEnd();
  EXPECT_EQ(world_editor_test::Count(objectChunk()), 1u);
  EXPECT_EQ(w.objs.elms(), 1);
}

TEST_F(ReleaseTest, AnAreaThatCannotBeWrittenStaysLoadedAndChanged) {
  Edit::WorldEditor& w = Edit::World;
  // The count is far above one so that the whole save fails, not just its first write.
  Platform::FileFaults().failNext("FileWrite", 100, ENOSPC);
  // With no outer batch open, the release runs inside this call and meets the failing writes.
  w.objSelExclude(kept);
  Platform::FileFaults().clear();
  EXPECT_TRUE(far->loaded);
  EXPECT_TRUE(far->changed);
  EXPECT_EQ(w.objs.elms(), 2) << "the deselected object and the one read back";
  EXPECT_EQ(world_editor_test::Count(objectChunk()), 1u) << "the old file is intact";
  EXPECT_TRUE(Told("3, 3"));
  // The next flush writes it.
  far->flush();
  EXPECT_EQ(world_editor_test::Count(objectChunk()), 2u);
}

TEST_F(ObjSelectTest, DeletingEmptiesUndoFirstAndOneUndoBringsTheObjectsBack) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Area*        a = w.areaGet(VecI2(0, 0));
  a->load();
  Edit::Obj& x = objAt(Vec(1, 0, 1));
  Edit::Obj& y = objAt(Vec(2, 0, 2));
  objAt(Vec(3, 0, 3));
  // An earlier step on another area that the deletion must drop.
  Edit::Area* other = w.areaGet(VecI2(1, 0));
  other->load();
  // Leaves one step in the undo list, so the count of one after the deletion shows that this step
  // was dropped and not added to.
  other->setUndo();
  w.objSelInclude(&x);
  w.objSelInclude(&y);
  // The ids are copied now because x and y are dangling references after objDelete.
  const UID ix = x.id, iy = y.id;
  w.objLit = &x;
  w.cursor.obj = &y;
  w.objDelete();
  EXPECT_EQ(w.objs.elms(), 1);
  EXPECT_EQ(w.objSel.elms(), 0);
  EXPECT_EQ(w.objLit, nullptr) << "no pointer outlives the object";
  EXPECT_EQ(w.cursor.obj, nullptr);
  EXPECT_EQ(a->objsNum(), 1);
  EXPECT_EQ(w.undos.elms(), 1) << "only the deletion's own record";
  EXPECT_TRUE(w.objListRefresh);

  w.undo();
  ASSERT_EQ(w.objs.elms(), 3) << "the deleted objects are back, with their ids";
  Int back = 0;
  // Each object adds at most one, so a sum of two means both ids are back, whatever their order in
  // the list.
  for (Int i = 0; i < w.objs.elms(); i++) back += w.objs[i].id == ix || w.objs[i].id == iy;
  EXPECT_EQ(back, 2);
  EXPECT_EQ(a->objsNum(), 3);
}

TEST_F(ObjSelectTest, UndoTwiceAfterAnEditRestoresTheEditAndTheSelection) {
  Edit::WorldEditor& w = Edit::World;
  w.areaGet(VecI2(0, 0))->load();
  Edit::Obj& o = objAt(Vec(1, 0, 1));
  w.objSelSelect(&o);
  const UID id = o.id;
  w.changed = false;
  w.delUndo();
  // Starts the undo history from an unchanged world, so that the flag can be followed through the
  // undo and the redo.
  w.changedUndo = w.changed;
  o.moveTo(Vec(5, 0, 6));
  const Bool changed_after = w.changed;
  w.undo();
  ASSERT_EQ(w.objSel.elms(), 1);
  // Read through the selection and not through o, as undo may put another object with the same id
  // in its place.
  EXPECT_EQ(w.objSel[0]->pos().x, 1);
  // The second undo redoes the move: position (5, 0, 6), the selection and the changed flag all
  // have to return.
  w.undo();
  ASSERT_EQ(w.objSel.elms(), 1);
  EXPECT_TRUE(w.objSel[0]->id == id);
  EXPECT_EQ(w.objSel[0]->pos().x, 5);
  EXPECT_EQ(w.objSel[0]->pos().z, 6);
  EXPECT_EQ(w.changed, changed_after);
}

TEST_F(ObjSelectTest, HighlightColoursFollowSelectionLightTabsAndTheMaterialEditor) {
  Edit::WorldEditor& w = Edit::World;
  Edit::Obj&         o = objAt(Vec(1, 0, 1));
  // Static so that the lambda below can read it without a capture.
  static Bool        mtrl_shown;
  w.materialEditorShown = [] { return mtrl_shown; };
  CChar* tabs[] = {u"Position", u"Scale", u"Rotate"};
  w.transformTabs.create(tabs, 3);
  // Selected and lit gives red, but with a transform tab open the same flags give yellow. The
  // material editor takes away the highlight and keeps the line colour, while another mode resets
  // both.
  struct Case {
    Int   mode;
    Bool  sel, lit, tab, mtrl;
    VecB4 hl;
    Color line;
  } cases[] = {
      {1, true, true, false, false, {0x55, 0, 0, 0}, RED},
      {1, true, false, false, false, {0x55, 0x55, 0, 0}, YELLOW},
      {1, false, true, false, false, {0, 0x55, 0x55, 0}, CYAN},
      {1, false, false, false, false, {0, 0, 0, 0}, WHITE},
      {1, true, true, true, false, {0x55, 0x55, 0, 0}, YELLOW}, // a tab: selected is not lit
      {1, false, true, true, false, {0, 0x55, 0x55, 0}, CYAN},
      {1, true, false, false, true, {0, 0, 0, 0}, YELLOW},      // the material editor: no highlight
      {0, true, true, false, false, {0, 0, 0, 0}, WHITE},       // other modes: nothing
  };
  for (const Case& c : cases) {
    w.mode(c.mode);
    // The flags are written directly, past the selection functions, so updateColor has to be
    // called by hand and objSel never holds this object.
    o.selected = c.sel;
    o.highlighted = c.lit;
    // Index 1 opens the "Scale" tab and -1 leaves none open.
    w.transformTabs.set(c.tab ? 1 : -1, true);
    mtrl_shown = c.mtrl;
    o.updateColor();
    EXPECT_TRUE(o.highlightColor.x == c.hl.x && o.highlightColor.y == c.hl.y && o.highlightColor.z == c.hl.z &&
                o.highlightColor.w == c.hl.w)
        << c.mode << c.sel << c.lit << c.tab << c.mtrl;
    EXPECT_TRUE(o.lineColor == c.line) << c.mode << c.sel << c.lit << c.tab << c.mtrl;
  }
  // Edit::World outlives the test, so the flag, the hook and the tabs are put back for the tests
  // that follow.
  o.selected = false;
  w.materialEditorShown = nullptr;
  w.transformTabs.del();
}
} // namespace obj_select_test
