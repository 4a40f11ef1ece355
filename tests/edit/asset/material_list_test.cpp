// The material list window: the folders it lists (the mesh's folder in the
// model editor, the data path's three material folders walked depth first,
// links to folders never walked twice, a depth limit), the lazy loading
// within the frame's budget on the manual clock, the world editor's removal
// of alpha materials, the routing of the two buttons by editor mode and
// requester, the tool tip, and the ways it closes.
#include <gtest/gtest.h>

#include <filesystem>

#include "application/kb_codes.h"
#include "base/app.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/material_list.h"
#include "edit/world/map_import.h"
#include "edit/world/material_brush.h"
#include "gui/gui.h"
#include "model_editor_frame.h"
#include "platform/clock.h"

namespace material_list_test {
namespace {
using namespace MV;
using Edit::MaterialList;
using Edit::MaterialListWin;
using Edit::ME;
using Edit::ModelEditor;

// Each load through the material cache costs this much of the manual clock.
inline int LoadMs = 0;
inline int Loads = 0;
Bool TimedLoad(MV::Material& m, const Str& file, Ptr) {
  Loads++;
  Platform::ClockAdvance(uint64_t(LoadMs) * 1000000);
  return m.load(file);
}
// A cache given a loader keeps one: afterwards it loads as its own would.
Bool PlainLoad(MV::Material& m, const Str& file, Ptr) { return m.load(file); }

class MaterialListTest : public model_editor_test::ModelEditorFrame {
 protected:
  void hooks() override {
    ModelEditorFrame::hooks();
    Edit::InstallMaterialEditor();
    Edit::InstallMaterialList();
  }
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Loads = LoadMs = 0;
    _Materials.setLoadUser(TimedLoad, null);
  }
  void TearDown() override {
    key(KB_ESC, false), key(SCAN_NAV_BACK, false), button(0, false), button(1, false), button(2, false);
    _Materials.setLoadUser(PlainLoad, null);
    Edit::MaterialBrush::materialListSelect = nullptr;
    Edit::MaterialImport::materialListSelect = nullptr;
    ModelEditorFrame::TearDown();
  }

  std::string file(const std::string& name) const { return data.path() + "/" + name; }
  void dirs(const std::string& folder) const { std::filesystem::create_directories(file(folder)); }
  // A material file written by the engine's writer; with a texture, its
  // base image is "tex.gfx" (a 2 x 2 picture).
  void material(const std::string& name, MATERIAL_TECHNIQUE tech = MATERIAL_TECH_DEFAULT, bool texture = false) {
    dirs(std::filesystem::path(name).parent_path().string());
    MV::Material m;
    m.reset();
    m.technique = tech;
    m.color = Vec4(1, 0.5f, 0.25f, 1);
    if (texture) {
      Image img;
      ASSERT_TRUE(img.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
      ASSERT_TRUE(img.save(dataName("tex.gfx")));
      m.base_0.get(dataName("tex.gfx")());
      ASSERT_TRUE(m.base_0);
    }
    m.validate();
    ASSERT_TRUE(m.save(dataName(name)));
  }

  static MaterialList& L() { return MaterialListWin; }
  // The listed names, '/' between folders, each with its found-in-data-folders field.
  static std::vector<std::pair<std::string, UInt>> Listed() {
    std::vector<std::pair<std::string, UInt>> out;
    for (Int i = 0; i < L().data.elms(); i++)
      out.emplace_back(Utf8(Replace(L().data[i].name, u'\\', u'/')), L().data[i].foundInData);
    return out;
  }
  static Int LoadedCount() {
    Int n = 0;
    for (Int i = 0; i < L().data.elms(); i++) n += L().data[i].material != null;
    return n;
  }
  static const MaterialList::Material* Listed(const char* name) {
    for (Int i = 0; i < L().data.elms(); i++)
      if (Utf8(Replace(L().data[i].name, u'\\', u'/')) == name) return &L().data[i];
    return nullptr;
  }
  // The middle of the list's row at visible position `row`.
  static Vec2 Row(Int row) {
    const _List& l = L().list;
    const Vec2   top_left = l.screenPos();
    const Flt    header = l.headersShown() ? l.columnHeight() : 0;
    return Vec2(top_left.x + 0.3f, top_left.y - header - (Flt(row) + 0.5f) * l.elmHeight());
  }
  void open(Ptr requester = null) {
    L().select(requester);
    frame();
    ASSERT_TRUE(L().visible());
  }
  void clickRow(Int row, int b) {
    mouseTo(Row(row));
    frame();
    button(b, true);
    frame();
    button(b, false);
    frame();
  }
};

// --- the folders ---------------------------------------------------------------------------------
TEST_F(MaterialListTest, ListsTheDataFoldersDepthFirstAndTheMeshFolderOnlyInTheModelEditor) {
  for (const char* m : {"Mtrl/b.mtrl", "Mtrl/a.mtrl", "Mtrl/sub/c.mtrl", "Mtrl/0dir/first.mtrl",
                        "Material/x/y/deep.MTRL", "Materials/z.mtrl", "Other/o.mtrl", "Models/near.mtrl",
                        "Models/loud.MTRL", "Models/sub/below.mtrl"})
    material(m);
  ASSERT_TRUE(MVTest::WriteFile(file("Mtrl/readme.txt"), "text"));
  ASSERT_TRUE(MVTest::WriteFile(file("Models/near.mtrl.txt"), "text"));
  const std::vector<std::pair<std::string, UInt>> data = {
      {"Mtrl/0dir/first.mtrl", 1}, {"Mtrl/a.mtrl", 1}, {"Mtrl/b.mtrl", 1}, {"Mtrl/sub/c.mtrl", 1},
      {"Material/x/y/deep.MTRL", 1}, {"Materials/z.mtrl", 1}};
  // The file search compares the extension without case next to the mesh too.
  std::vector<std::pair<std::string, UInt>> with_mesh = {{"Models/loud.MTRL", 0}, {"Models/near.mtrl", 0}};
  with_mesh.insert(with_mesh.end(), data.begin(), data.end());
  const struct Case {
    Edit::MODE                                mode;
    bool                                      mesh_saved;
    std::vector<std::pair<std::string, UInt>> listed;
  } cases[] = {{Edit::MODE_MODEL, true, with_mesh},
               {Edit::MODE_MODEL, false, data}, // a new mesh has no folder
               {Edit::MODE_WORLD, true, data},
               {Edit::MODE_DATA_BROWSER, true, data}};
  for (const Case& c : cases) {
    Edit::Mode(c.mode);
    ME.meshName = c.mesh_saved ? dataName("Models/m.mesh") : Str();
    L().load();
    EXPECT_EQ(Listed(), c.listed) << c.mode << " " << c.mesh_saved;
    EXPECT_EQ(L().list.elms(), Int(c.listed.size()));
    EXPECT_EQ(LoadedCount(), 0); // nothing is loaded by the scan
  }
}

TEST_F(MaterialListTest, FolderLinksAreWalkedOnceAndTheWalkStopsAtItsDepthLimit) {
  material("Mtrl/a.mtrl");
  material("Materials/z.mtrl");
  namespace fs = std::filesystem;
  fs::create_directory_symlink(file("Mtrl"), file("Mtrl/loop"));         // a loop
  fs::create_directory_symlink(file("Mtrl"), file("Materials/again"));   // a folder walked already
  fs::create_directory_symlink(file("Materials"), file("Material"));     // a data folder that is another one
  // A chain of folders one level deeper than the walk enters.
  std::string deep = "Mtrl";
  for (int d = 1; d <= MaterialList::MaxDepth + 1; d++) {
    deep += "/d";
    if (d == MaterialList::MaxDepth) material(deep + "/last.mtrl");
  }
  material(deep + "/below.mtrl");
  L().load();
  const auto listed = Listed();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].first, "Mtrl/a.mtrl");
  EXPECT_EQ(listed[1].first.substr(listed[1].first.size() - 10), "/last.mtrl") << listed[1].first;
  EXPECT_EQ(std::count(listed[1].first.begin(), listed[1].first.end(), '/'), MaterialList::MaxDepth + 1);
  EXPECT_EQ(listed[2].first, "Material/z.mtrl"); // "Materials" is that folder again
}

// --- lazy loading --------------------------------------------------------------------------------
TEST_F(MaterialListTest, LoadingStopsOnceTheFramesBudgetIsSpentAndRetriesFilesThatFail) {
  for (const char* m : {"Mtrl/m0.mtrl", "Mtrl/m1.mtrl", "Mtrl/m2.mtrl", "Mtrl/m3.mtrl"}) material(m);
  ASSERT_TRUE(MVTest::WriteFile(file("Mtrl/x.mtrl"), "not a material"));
  LoadMs = 8; // the third load passes 20 ms
  L().select(null);
  EXPECT_EQ(LoadedCount(), 0);
  frame();
  EXPECT_EQ(Loads, 3);
  EXPECT_TRUE(Listed("Mtrl/m2.mtrl")->material);
  EXPECT_FALSE(Listed("Mtrl/m3.mtrl")->material);
  frame();
  EXPECT_EQ(Loads, 5);
  // In the editor the cache gives a file it cannot load as a default
  // material; the list shows it without an image.
  const MaterialList::Material* bad = Listed("Mtrl/x.mtrl");
  ASSERT_NE(bad, nullptr);
  ASSERT_TRUE(bad->material);
  EXPECT_FALSE(bad->image);
  frame();
  EXPECT_EQ(Loads, 5); // everything loaded: nothing more to do
  // A cache that gives nothing for it: tried again each frame, still listed.
  L().select(null);
  _Materials.mode(CACHE_NULL);
  LoadMs = 0;
  open(); // the rest loads in its frame
  Loads = 0;
  frames(3);
  EXPECT_EQ(Loads, 3);
  bad = Listed("Mtrl/x.mtrl");
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->material);
  EXPECT_FALSE(bad->image);
  EXPECT_EQ(L().list.elms(), 5);
}

TEST_F(MaterialListTest, LoadedMaterialsShowTheirImageAndColourAndTheWorldEditorDropsAlphaOnes) {
  material("Mtrl/opaque.mtrl", MATERIAL_TECH_DEFAULT, true);
  material("Mtrl/test.mtrl", MATERIAL_TECH_ALPHA_TEST);
  material("Mtrl/fur.mtrl", MATERIAL_TECH_FUR);
  material("Mtrl/leaf.mtrl", MATERIAL_TECH_LEAF);
  const struct Case {
    Edit::MODE               mode;
    std::vector<std::string> kept;
  } cases[] = {{Edit::MODE_DATA_BROWSER, {"Mtrl/fur.mtrl", "Mtrl/leaf.mtrl", "Mtrl/opaque.mtrl", "Mtrl/test.mtrl"}},
               {Edit::MODE_WORLD, {"Mtrl/opaque.mtrl"}}};
  for (const Case& c : cases) {
    Edit::Mode(c.mode);
    L().load();
    EXPECT_EQ(L().loadSome(), false);
    std::vector<std::string> kept;
    for (const auto& e : Listed()) kept.push_back(e.first);
    EXPECT_EQ(kept, c.kept) << c.mode;
    EXPECT_EQ(L().list.elms(), Int(c.kept.size())) << c.mode;
    const MaterialList::Material* o = Listed("Mtrl/opaque.mtrl");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->image(), o->material->base_0());
    EXPECT_TRUE(o->image);
    EXPECT_EQ(o->color, Color(255, 128, 64, 255));
    EXPECT_FALSE(o->alpha);
    if (c.mode == Edit::MODE_DATA_BROWSER) {
      EXPECT_TRUE(Listed("Mtrl/test.mtrl")->alpha);
      EXPECT_TRUE(Listed("Mtrl/leaf.mtrl")->alpha);
      EXPECT_FALSE(Listed("Mtrl/fur.mtrl")->alpha);
    }
  }
}

// --- the buttons ---------------------------------------------------------------------------------
TEST_F(MaterialListTest, TheLeftButtonGoesWhereTheModeAndTheRequesterWantIt) {
  material("Mtrl/a.mtrl", MATERIAL_TECH_DEFAULT, true);
  MaterialPtr destructed;
  static MaterialPtr* Destructed;
  Destructed = &destructed;
  Edit::MEHooks.destructMaterial = [](const MaterialPtr& m) { *Destructed = m; };
  Edit::MaterialBrush& brush = Edit::MaterialBrushWindow;
  Edit::MaterialImport& import = Edit::MtrlImport;
  enum Where { PART, DESTRUCT, BRUSH, IMPORT, EDITOR };
  const struct Case {
    Edit::MODE mode;
    Int        me_mode;
    Ptr        requester;
    Where      where;
    bool       hides;
  } cases[] = {{Edit::MODE_MODEL, ModelEditor::MESH, null, PART, false},
               {Edit::MODE_MODEL, ModelEditor::DESTRUCTIBLE, null, DESTRUCT, true},
               {Edit::MODE_WORLD, ModelEditor::MESH, &brush, BRUSH, true},
               {Edit::MODE_WORLD, ModelEditor::MESH, &import.slotImages[2], IMPORT, true},
               {Edit::MODE_DATA_BROWSER, ModelEditor::MESH, null, EDITOR, true}};
  for (const Case& c : cases) {
    model_editor_test::MakeMesh(2);
    ME.selectedPart = 1;
    destructed.clear();
    brush.selectedSlot = 3;
    brush.setMaterial(3, MaterialPtr());
    import.setMaterial(2, MaterialPtr());
    Edit::MaterialEdit.from(MaterialPtr(), false);
    Edit::Mode(c.mode);
    ME.mode(c.me_mode);
    open(c.requester);
    clickRow(0, 0);
    const MV::Material* m = L().data[0].material();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ME.mesh.parts[1].material(0)() == m, c.where == PART) << c.where;
    EXPECT_EQ(ME.mesh.parts[0].material(0)(), nullptr) << c.where;
    EXPECT_EQ(destructed() == m, c.where == DESTRUCT) << c.where;
    EXPECT_EQ(brush.slotMaterials[3]() == m, c.where == BRUSH) << c.where;
    EXPECT_EQ(import.materials[2]() == m, c.where == IMPORT) << c.where;
    EXPECT_EQ(Edit::MaterialEdit.edited == m, c.where == EDITOR) << c.where;
    EXPECT_EQ(L().hidden(), c.hides) << c.where;
    L().hide();
  }
  brush.setMaterial(3, MaterialPtr());
  import.setMaterial(2, MaterialPtr());
  Edit::MaterialEdit.from(MaterialPtr(), false);
}

TEST_F(MaterialListTest, TheRightButtonEditsAndAClickLoadsWhatIsNotLoadedYet) {
  for (const char* m : {"Mtrl/a0.mtrl", "Mtrl/a1.mtrl", "Mtrl/a2.mtrl", "Mtrl/a3.mtrl", "Mtrl/a4.mtrl"}) material(m);
  Edit::Mode(Edit::MODE_MODEL);
  model_editor_test::MakeMesh(1);
  ME.selectedPart = 0;
  LoadMs = 30; // one load a frame
  // The right button on the last row, before the lazy loading reached it.
  open();
  mouseTo(Row(4));
  frame();
  ASSERT_FALSE(L().data[4].material);
  button(1, true);
  frame();
  button(1, false);
  frame();
  MaterialPtr a4;
  a4.find(L().data[4].name());
  ASSERT_TRUE(a4);
  EXPECT_EQ(Edit::MaterialEdit.edited, a4());
  EXPECT_EQ(ME.mesh.parts[0].material(0)(), nullptr);
  EXPECT_TRUE(L().hidden());
  Edit::MaterialEdit.from(MaterialPtr(), false);
}

TEST_F(MaterialListTest, AClickOnAMaterialThatCannotLoadChangesNothing) {
  material("Mtrl/a.mtrl");
  ASSERT_TRUE(MVTest::WriteFile(file("Mtrl/b.mtrl"), "not a material"));
  _Materials.mode(CACHE_NULL);
  Edit::Mode(Edit::MODE_MODEL);
  model_editor_test::MakeMesh(1);
  ME.selectedPart = 0;
  MaterialPtr a;
  a.get(dataName("Mtrl/a.mtrl")());
  ASSERT_TRUE(a);
  ME.applyMaterial(a);
  Edit::MaterialEdit.from(a, false);
  for (int b : {0, 1}) {
    ME.meshChanged = false;
    open();
    clickRow(1, b);
    EXPECT_FALSE(L().data[1].material) << b;
    EXPECT_EQ(ME.mesh.parts[0].material(0)(), a()) << b;
    EXPECT_FALSE(ME.meshChanged) << b;
    EXPECT_EQ(Edit::MaterialEdit.edited, a()) << b;
    EXPECT_TRUE(L().visible()) << b;
    L().hide();
  }
  Edit::MaterialEdit.from(MaterialPtr(), false);
}

TEST_F(MaterialListTest, TheWorldEditorTakesNoAlphaMaterialClickedBeforeItLoaded) {
  for (const char* m : {"Mtrl/a0.mtrl", "Mtrl/a1.mtrl", "Mtrl/a2.mtrl", "Mtrl/a3.mtrl"}) material(m);
  material("Mtrl/b.mtrl", MATERIAL_TECH_ALPHA_TEST);
  Edit::Mode(Edit::MODE_WORLD);
  Edit::MaterialBrush& brush = Edit::MaterialBrushWindow;
  brush.selectedSlot = 0;
  brush.setMaterial(0, MaterialPtr());
  LoadMs = 30; // one load a frame
  open(&brush);
  mouseTo(Row(4));
  frame();
  ASSERT_FALSE(L().data[4].material);
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_FALSE(brush.slotMaterials[0]);
  EXPECT_TRUE(L().visible());
  frames(3); // once loaded it leaves the list
  EXPECT_EQ(L().data.elms(), 4);
}

TEST_F(MaterialListTest, TheToolTipNamesTheMaterialUnderTheMouse) {
  material("Mtrl/a.mtrl");
  open();
  mouseTo(Row(0));
  frame();
  EXPECT_EQ(Utf8(L().list.desc()), "Material \"" + Utf8(L().data[0].name) +
                                       "\"\nPress LMB to apply material\nPress RMB to edit material");
  mouseTo(Row(3)); // below the only row
  frame();
  EXPECT_EQ(Utf8(L().list.desc()), "");
}

// --- opening and closing -------------------------------------------------------------------------
TEST_F(MaterialListTest, ItClosesByEscapeTheThirdButtonOrAgainItsCommandAndListsAnewWhenOpened) {
  material("Mtrl/a.mtrl");
  int target = 0;
  mouseTo(L().rect.center()); // a press elsewhere would make another window the active one
  for (int way = 0; way < 4; way++) {
    open(&target);
    EXPECT_EQ(L().requester, &target);
    if (way == 0) key(KB_ESC, true);
    if (way == 1) key(SCAN_NAV_BACK, true); // the browser-back key
    if (way == 2) button(2, true);
    if (way == 3) L().select(null); // the list's command a second time
    frame();
    key(KB_ESC, false), key(SCAN_NAV_BACK, false), button(2, false);
    frame();
    EXPECT_TRUE(L().hidden()) << way;
  }
  EXPECT_EQ(L().requester, nullptr);
  // Files added while it is open show after it is opened again.
  open();
  material("Mtrl/b.mtrl");
  frame();
  EXPECT_EQ(L().data.elms(), 1);
  L().select(null);
  open();
  EXPECT_EQ(L().data.elms(), 2);
}

TEST_F(MaterialListTest, TitleByLanguage) {
  const struct {
    LANG_TYPE lang;
    CChar*    title;
  } langs[] = {{LANG_ENGLISH, u"Material List"},
               {LANG_GERMAN, u"Material Liste"},
               {LANG_POLISH, u"Lista Materiałów"},
               {LANG_RUSSIAN, u"Список материалов"},
               {LANG_PORTUGUESE, u"Lista de Materiais"}};
  const LANG_TYPE saved = App.lang;
  for (const auto& l : langs) {
    App.lang = l.lang;
    MaterialList w;
    w.create();
    EXPECT_TRUE(Equal(w.title(), l.title, true)) << Int(l.lang);
    EXPECT_TRUE(w.hidden());
    EXPECT_TRUE(w.button[2].visible());
  }
  App.lang = saved;
  const MaterialList& w = L();
  EXPECT_NEAR(w.rect.min.x, -0.595f, 1e-5f);
  EXPECT_NEAR(w.rect.max.y, 0.5f, 1e-5f);
  EXPECT_NEAR(w.region.rect.min.x, 0.02f, 1e-5f);
  EXPECT_NEAR(w.region.rect.max.x, w.clientSize().x - 0.02f, 1e-5f);
  ASSERT_EQ(w.list.columns(), 2);
  EXPECT_EQ(Utf8(w.list.column(0)->button.text), "Image");
  EXPECT_EQ(Utf8(w.list.column(1)->button.text), "Path");
  EXPECT_NEAR(w.list.elmHeight(), 0.15f, 1e-6f);
}
} // namespace
} // namespace material_list_test
