// The material editor in the editor's frame: its window, the slider
// mappings, material files (save and load, the fallback of a file the cache
// cannot deliver, failed writes), switching with the save-changes dialog,
// the slots, dropped files and the texture tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/path.h"
#include "application/kb_codes.h"
#include "base/app.h"
#include "base/text_compare.h"
#include "edit/asset/material_editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/asset/material_editor_model.h"
#include "edit/browser/data_browser.h"
#include "edit/shell/editor.h"
#include "edit/world/obj.h"
#include "game/obj_params.h"
#include "edit/shell/save_changes.h"
#include "edit/world/edit_mode.h"
#include "edit/world/material_brush.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "file/fs.h"
#include "graphics/image.h"
#include "gui/gui.h"
#include "gui/msg_box.h"
#include "material_data.h"
#include "platform/file_handle.h"
#include "platform/utf.h"
#include "testing/editor_frame.h"

namespace material_editor_test {
using namespace MV;
namespace fs = std::filesystem;
Edit::MaterialEditor2& E() { return Edit::MaterialEdit; }
std::string U8(const Str& s) { return std::string(Str8(s)() ? Str8(s)() : ""); }
// A control's tool tip.
std::string Tip(const GuiObj& o) { return U8(o.desc()); }
std::string Bytes(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// --- the slider mappings -------------------------------------------------------------
TEST(MaterialParams, RowsMapBothWaysAtTheirEnds) {
  struct Case {
    Int row;
    Flt slider, value;
  };
  const Case cases[] = {
      {0, 0, 0},      {0, 1, 1},     {3, 1, 1},  {7, 0.25f, 0.25f}, {10, 1, 1}, {14, 0, 0},
      {11, 0, 0},     {11, 1, 0.09f}, // bumpiness up to 0.09
      {12, 0, 1},     {12, 1, 49},   {12, 0.5f, 16}, // detail scale (6 s + 1)²
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Edit::MaterialParamValue(c.row, c.slider), c.value, 1e-5f) << c.row;
    EXPECT_NEAR(Edit::MaterialParamSlider(c.row, c.value), c.slider, 1e-5f) << c.row;
  }
  // Each row edits its own value.
  Material m;
  for (Int i = 0; i < Edit::MATERIAL_PARAMS; i++) Edit::MaterialParam(m, i) = Flt(i + 1);
  EXPECT_EQ(m.color, Vec4(1, 2, 3, 4));
  EXPECT_EQ(m.ambient, Vec(5, 6, 7));
  EXPECT_EQ(Vec4(m.specular, m.sss, m.glow, m.rough), Vec4(8, 9, 10, 11));
  EXPECT_EQ(Vec4(m.bump, m.det_scale, m.det_power, m.reflect), Vec4(12, 13, 14, 15));
  EXPECT_EQ(m.tex_scale, 0); // the one factor without a row
}

// --- the editor ----------------------------------------------------------------------
class MaterialEditorTest : public MVTest::EditorFrame {
 protected:
  void hooks() override { Edit::InstallMaterialEditor(); }
  void SetUp() override {
    EditorFrame::SetUp();
    ASSERT_TRUE(MVEditData::WriteMaterialFiles(data.path()));
    ASSERT_TRUE(MVEditData::WriteMaterialPictures(data.path() + "/pic"));
    messages0 = MsgRequests();
  }
  void TearDown() override {
    Platform::FileFaults().clear();
    SaveChangesDialog().clear();
    EditorFrame::TearDown();
  }
  static Edit::SaveChanges& SaveChangesDialog() { return Edit::SaveChangesDialog; }
  std::string path(const std::string& name) const { return data.path() + "/" + name; }
  Str         full(const std::string& name) const { return dataName(name); }
  Int         messages0 = 0;
  // The message boxes asked for since SetUp: title, then text.
  std::vector<std::pair<std::string, std::string>> newMessages() const {
    auto all = messages();
    return std::vector<std::pair<std::string, std::string>>(all.begin() + messages0, all.end());
  }
  // The centre of a control on screen.
  static Vec2 centre(const GuiObj& o) { return o.screenPos() + Vec2(o.rect.w() / 2, -o.rect.h() / 2); }
  void overSlot(Int slot) {
    E().activate();
    frame();
    mouseTo(centre(E().slotImage[slot]));
    frames(2);
    ASSERT_EQ(E().slotUnderMouse(), slot);
  }
  void loadFull() {
    E().load(full("full.mtrl"), false);
    ASSERT_FALSE(E().isOwn());
  }
};

TEST_F(MaterialEditorTest, CreateBuildsTheWindowTableHiddenOnTheDefaultMaterial) {
  EXPECT_TRUE(E().hidden());
  EXPECT_TRUE(E().previewWindow.hidden());
  EXPECT_TRUE(E().isOwn());
  EXPECT_FALSE(E().unsaved);
  EXPECT_NEAR(E().rect.w(), 1.36f, 1e-4f);
  EXPECT_NEAR(E().rect.h(), 1.05f, 1e-4f);
  EXPECT_NEAR(E().rect.min.x, -D.w(), 1e-4f);
  EXPECT_NEAR(E().rect.min.y, -D.h(), 1e-4f);
  struct Control {
    const GuiObj* o;
    Rect          r;
  };
  const Control controls[] = {
      {&E().previewTabs, Rect(0.6f, -0.105f, 1.345f, -0.06f)},
      {&E().viewport, Rect(0.6f, -0.86f, 1.345f, -0.12f)},
      {&E().slotImage[0], Rect(0.6f, -0.99f, 0.72f, -0.87f)},
      {&E().slotImage[5], Rect(1.225f, -0.99f, 1.345f, -0.87f)},
      {&E().buttons[Edit::MaterialEditor::B_Y], Rect(0.535f, -0.17f, 0.59f, -0.12f)},
      {&E().buttons[Edit::MaterialEditor::B_MAKE_BUMP], Rect(0.25f, -0.99f, 0.49f, -0.94f)},
      {&E().param[0], Rect(0.16f, -0.18f - 0.53f / 15, 0.59f, -0.18f)},
      {&E().param[14], Rect(0.16f, -0.71f, 0.59f, -0.71f + 0.53f / 15)},
      {&E().technique, Rect(0.12f, -0.77f, 0.46f, -0.73f)},
      {&E().cull, Rect(0.54f, -0.77f, 0.58f, -0.73f)},
      {&E().userType, Rect(0.12f, -0.87f, 0.58f, -0.83f)},
  };
  for (const Control& c : controls) {
    EXPECT_NEAR(c.o->rect.min.x, c.r.min.x, 1e-4f);
    EXPECT_NEAR(c.o->rect.min.y, c.r.min.y, 1e-4f);
    EXPECT_NEAR(c.o->rect.max.x, c.r.max.x, 1e-4f);
    EXPECT_NEAR(c.o->rect.max.y, c.r.max.y, 1e-4f);
  }
  EXPECT_STREQ(Tip(E().buttons[Edit::MaterialEditor::B_GET]).c_str(), "Get Material from current selection");
  EXPECT_STREQ(Tip(E().param[12]).c_str(), "Detail Scale");
  EXPECT_STREQ(Tip(E().viewport).c_str(), "Press LMB to rotate the camera\nPress RMB to move the light");
  EXPECT_EQ(E().previewTabs.tabs(), Int(Edit::MaterialEditor::TABS));
  EXPECT_EQ(E().previewTabs(), 0);
  EXPECT_EQ(E().techniqueTree.children.elms(), 12);
  EXPECT_STREQ(U8(E().techniqueTree.children[11].name).c_str(), "Test Blend Light Leaf");
  EXPECT_TRUE(E().buttons[Edit::MaterialEditor::B_COMPRESS].on);
  EXPECT_TRUE(E().buttons[Edit::MaterialEditor::B_POW2].on);
  EXPECT_FALSE(E().buttons[Edit::MaterialEditor::B_PREVIEW].on);
  EXPECT_TRUE(E().cull());
  // The controls show the default material.
  EXPECT_NEAR(E().param[12](), Edit::MaterialParamSlider(12, MaterialDefault.det_scale), 1e-4f);
  // The File menu.
  const Node<CMenuElm>& file = E().menuTree.children[0];
  const char* entries[] = {"New", "Save", "Load", "", "Reload", "Overwrite"};
  ASSERT_EQ(file.children.elms(), 6);
  for (Int i = 0; i < 6; i++) EXPECT_EQ(U8(file.children[i].name), entries[i]) << i;
  EXPECT_EQ(file.children[1]._kbsc.index, Char(KB_F2));
  EXPECT_EQ(file.children[2]._kbsc.index, Char(KB_F3));
  // The preview window at the screen's right edge; the preview button follows it.
  EXPECT_NEAR(E().previewWindow.rect.min.x, D.w() - 1.8f, 1e-4f);
  EXPECT_NEAR(E().previewWindow.rect.max.y, 0.9f, 1e-4f);
  E().previewWindow.activate();
  frame();
  EXPECT_TRUE(E().buttons[Edit::MaterialEditor::B_PREVIEW].on);
  // A caption lights while its slider is under the mouse.
  E().activate();
  mouseTo(centre(E().param[3]));
  frames(2);
  EXPECT_EQ(E().paramLabel[3].tds, &E().labelLitStyle);
  EXPECT_EQ(E().paramLabel[2].tds, &E().labelStyle);
  // Hiding the editor hides the preview too.
  E().hide();
  EXPECT_TRUE(E().previewWindow.hidden());
  E().previewWindow.activate();
  frame();
  // "<<" hides the preview column and brings it back.
  const Flt w = E().rect.w();
  E().buttons[Edit::MaterialEditor::B_COLLAPSE].push();
  frame();
  EXPECT_NEAR(E().rect.w(), w - E().viewport.rect.w() - 0.015f, 1e-4f);
  E().buttons[Edit::MaterialEditor::B_COLLAPSE].push();
  frame();
  EXPECT_NEAR(E().rect.w(), w, 1e-4f);
}

TEST_F(MaterialEditorTest, SaveAndLoadRoundTripThroughTheControls) {
  E().activate();
  E().param[0].set(0.25f);
  E().param[12].set(1); // detail scale 49
  E().technique.set(MATERIAL_TECH_GRASS);
  frames(2);
  EXPECT_TRUE(E().unsaved);
  EXPECT_EQ(E().edited->technique, MATERIAL_TECH_GRASS);
  EXPECT_NEAR(E().edited->det_scale, 49, 1e-3f);
  static Int refreshed;
  refreshed = 0;
  Edit::Editors.objProps.refreshMaterials = [] { refreshed++; };
  ASSERT_TRUE(E().save(full("made.mtrl")));
  EXPECT_EQ(refreshed, 1); // the object properties' material list
  EXPECT_FALSE(E().unsaved);
  EXPECT_FALSE(E().isOwn()); // the cached material of the new file is edited now
  EXPECT_EQ(U8(E().materialName()).find("made.mtrl") != std::string::npos, true);
  Material back;
  ASSERT_TRUE(back.load(full("made.mtrl")));
  EXPECT_NEAR(back.color.x, 0.25f, 1e-5f);
  EXPECT_NEAR(back.det_scale, 49, 1e-3f);
  EXPECT_EQ(back.technique, MATERIAL_TECH_GRASS);
  // Loading a file shows its values and its name in the title.
  E().load(full("full.mtrl"), true);
  EXPECT_NEAR(E().param[11](), 0.5f, 1e-4f); // bump 0.045
  EXPECT_NEAR(E().param[12](), (5 - 1) / 6.0f, 1e-4f);
  EXPECT_NE(U8(E().title).find("full.mtrl"), std::string::npos);
  EXPECT_NE(U8(E().title).rfind("Material - ", 0), std::string::npos);
  for (Int s = 0; s < Edit::MaterialEditor::SLOTS; s++) EXPECT_TRUE(E().slotImage[s].image) << s;
}

TEST_F(MaterialEditorTest, AFailedSaveShowsTheErrorAndLeavesTheFileWhole) {
  loadFull();
  const std::string before = Bytes(path("full.mtrl"));
  E().param[1].set(0.9f);
  frame();
  Platform::FileFaults().failNext("FileWrite", 1, ENOSPC);
  EXPECT_FALSE(E().save(full("full.mtrl")));
  Platform::FileFaults().clear();
  EXPECT_TRUE(E().unsaved);
  EXPECT_EQ(Bytes(path("full.mtrl")), before);
  const auto m = newMessages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "Error");
  EXPECT_EQ(m[0].second, "Error saving to \"" + U8(full("full.mtrl")) + "\"");
  // The translations.
  struct Lang {
    LANG_TYPE       lang;
    const char16_t *title, *text;
  };
  const Lang langs[] = {
      {LANG_GERMAN, u"Error", u"Error beim speichern in \""},
      {LANG_POLISH, u"Błąd", u"Błąd podczas zapisywania do \""},
      {LANG_RUSSIAN, u"Ошибка", u"Ошибка сохранения в \""},
      {LANG_PORTUGUESE, u"Erro", u"Erro ao gravar em \""},
      {LANG_CHINESE, u"错误", u"Error saving to \""},
  };
  const LANG_TYPE lang = App.lang;
  for (const Lang& l : langs) {
    App.lang = l.lang;
    Platform::FileFaults().failNext("FileWrite", 1, ENOSPC);
    EXPECT_FALSE(E().save(full("full.mtrl")));
    Platform::FileFaults().clear();
    Str title, text;
    ASSERT_TRUE(MsgRequestAt(MsgRequests() - 1, title, text));
    EXPECT_TRUE(Equal(title(), Str(l.title)(), true)) << Int(l.lang);
    EXPECT_TRUE(Equal(text(), (Str(l.text) + full("full.mtrl") + u"\"")(), true)) << Int(l.lang);
  }
  App.lang = lang;
  EXPECT_EQ(Bytes(path("full.mtrl")), before);
}

TEST_F(MaterialEditorTest, AFileTheCacheCannotDeliverKeepsTheDefaultsUnderItsName) {
  std::ofstream(path("damaged.mtrl"), std::ios::binary) << "MTRL broken";
  E().from(MaterialPtr(), false);
  E().load(full("damaged.mtrl"), false);
  EXPECT_TRUE(E().isOwn());
  EXPECT_EQ(E().ownMaterial.det_scale, MaterialDefault.det_scale);
  EXPECT_NE(U8(E().title).find("damaged.mtrl"), std::string::npos);
  EXPECT_FALSE(E().materialName().is());
  EXPECT_TRUE(E().visible());
}

TEST_F(MaterialEditorTest, UnsavedChangesAskBeforeSwitchingAndCancelKeepsTheMaterial) {
  loadFull();
  Material* const full_material = E().edited;
  E().param[2].set(0.1f);
  frame();
  Memc<Edit::SaveChangesElm> changes;
  E().getChanges(changes);
  ASSERT_EQ(changes.elms(), 1);
  EXPECT_EQ(U8(changes[0].displayName), "Material - \"" + U8(E().materialName()) + "\"");
  // "New" asks; cancelling keeps everything.
  E().buttons[Edit::MaterialEditor::B_NEW].push();
  frame();
  ASSERT_TRUE(SaveChangesDialog().visible());
  SaveChangesDialog().cancel.push();
  frame();
  EXPECT_EQ(E().edited, full_material);
  EXPECT_TRUE(E().unsaved);
  // "New" again, then "No": the own material, reset, with nothing unsaved,
  // and the file's material back as its file holds it.
  E().buttons[Edit::MaterialEditor::B_NEW].push();
  frame();
  ASSERT_TRUE(SaveChangesDialog().visible());
  SaveChangesDialog().doClose();
  frame();
  EXPECT_TRUE(E().isOwn());
  EXPECT_FALSE(E().unsaved);
  EXPECT_NEAR(full_material->color.z, 0.7f, 1e-5f);
  // An unnamed material's element opens the save dialog and counts as not saved.
  E().unsaved = true;
  changes.clear();
  E().getChanges(changes);
  ASSERT_EQ(changes.elms(), 1);
  EXPECT_EQ(U8(changes[0].displayName), "Material - \"\"");
  EXPECT_FALSE(changes[0].doSaveClose());
  EXPECT_TRUE(E().io.visible());
}

TEST_F(MaterialEditorTest, FromListStepsThroughItAndWraps) {
  MaterialPtr a, b, c;
  a.get(full("full.mtrl")());
  b.get(full("plain.mtrl")());
  std::ofstream(path("third.mtrl"), std::ios::binary);
  ASSERT_TRUE(MaterialDefault.save(full("third.mtrl")));
  c.get(full("third.mtrl")());
  ASSERT_TRUE(a && b && c);
  Memc<MaterialPtr> list;
  list.New() = a, list.New() = b, list.New() = c;
  E().from(list); // not in the list: the first
  EXPECT_EQ(E().edited, a());
  E().from(list);
  EXPECT_EQ(E().edited, b());
  E().from(list);
  EXPECT_EQ(E().edited, c());
  E().from(list); // at the end: the first again
  EXPECT_EQ(E().edited, a());
  E().from(Memc<MaterialPtr>()); // an empty list: a new material
  EXPECT_TRUE(E().isOwn());
}

TEST_F(MaterialEditorTest, RightClickRemovesAFilledSlotsTextureOnly) {
  E().from(MaterialPtr(), false);
  ASSERT_FALSE(E().edited->macro_map);
  overSlot(Edit::MaterialEditor::SLOT_MACRO);
  button(1, true);
  frame();
  button(1, false);
  frame();
  EXPECT_FALSE(E().unsaved); // nothing to remove
  loadFull();
  overSlot(Edit::MaterialEditor::SLOT_MACRO);
  EXPECT_NE(Tip(E().slotImage[Edit::MaterialEditor::SLOT_MACRO]).find("macro.gfx"), std::string::npos);
  button(1, true);
  frame();
  button(1, false);
  frame();
  EXPECT_FALSE(E().edited->macro_map);
  EXPECT_FALSE(E().slotImage[Edit::MaterialEditor::SLOT_MACRO].image);
  EXPECT_TRUE(E().edited->base_0); // the others stay
  EXPECT_TRUE(E().unsaved);
}

TEST_F(MaterialEditorTest, DroppedGfxGoesIntoTheSlotUnderTheDrop) {
  E().from(MaterialPtr(), false);
  overSlot(Edit::MaterialEditor::SLOT_BASE1);
  drop({Platform::ToUtf16(path("tex/color.n.gfx"))});
  ASSERT_TRUE(E().edited->base_1);
  EXPECT_NE(U8(_Images.name(E().edited->base_1())).find("color.n.gfx"), std::string::npos);
  EXPECT_FALSE(E().edited->base_0);
  EXPECT_TRUE(E().unsaved);
  // A light map lights a material without ambient colour fully.
  E().edited->ambient = Vec(0, 0.0001f, 0);
  overSlot(Edit::MaterialEditor::SLOT_LIGHTMAP);
  drop({Platform::ToUtf16(path("tex/light.gfx"))});
  EXPECT_TRUE(E().edited->light_map);
  EXPECT_EQ(E().edited->ambient, Vec(1, 1, 1));
}

TEST_F(MaterialEditorTest, DroppedPicturesImportByRoleAndCubeFaces) {
  E().from(MaterialPtr(), false);
  // Two colour maps together: the later one is imported.
  overSlot(Edit::MaterialEditor::SLOT_BASE1);
  drop({Platform::ToUtf16(path("pic/sky.l.bmp")), Platform::ToUtf16(path("pic/wall.bmp"))});
  EXPECT_TRUE(fs::exists(path("pic/wall.gfx")));
  EXPECT_FALSE(fs::exists(path("pic/sky.gfx")));
  EXPECT_FALSE(E().edited->base_1); // no normal, specular or glow map
  fs::remove(path("pic/wall.gfx"));
  // A colour and a normal map anywhere but the four special slots.
  overSlot(Edit::MaterialEditor::SLOT_BASE0);
  drop({Platform::ToUtf16(path("pic/wall.nrm.bmp")), Platform::ToUtf16(path("pic/wall.bmp"))});
  ASSERT_TRUE(E().edited->base_0);
  EXPECT_TRUE(E().edited->base_1); // the normal map goes into base 1
  EXPECT_TRUE(fs::exists(path("pic/wall.gfx")));
  EXPECT_TRUE(E().unsaved);
  // Six faces on Reflect: one cube named after them; five: the dropped file alone.
  overSlot(Edit::MaterialEditor::SLOT_REFLECT);
  std::vector<std::u16string> faces;
  for (const char* f : {"r", "l", "u", "d", "f", "b"})
    faces.push_back(Platform::ToUtf16(path(std::string("pic/sky.") + f + ".bmp")));
  drop(faces);
  ASSERT_TRUE(E().edited->reflection_map);
  EXPECT_TRUE(fs::exists(path("pic/sky.gfx")));
  EXPECT_EQ(E().edited->reflection_map->mode(), IMAGE_CUBE);
  faces.pop_back();
  drop(faces);
  EXPECT_TRUE(fs::exists(path("pic/sky.r.gfx")));
  EXPECT_NE(U8(_Images.name(E().edited->reflection_map())).find("sky.r.gfx"), std::string::npos);
}

TEST_F(MaterialEditorTest, APictureThatCannotBeImportedLeavesTheSlotsAndShowsError) {
  loadFull();
  const Image* base0 = E().edited->base_0();
  std::ofstream(path("pic/broken.gfx"), std::ios::binary) << "GFX broken";
  for (const char* file : {"pic/broken.bmp", "pic/broken.gfx"}) {
    overSlot(Edit::MaterialEditor::SLOT_BASE0);
    drop({Platform::ToUtf16(path(file))});
    EXPECT_EQ(E().edited->base_0(), base0) << file;
    EXPECT_FALSE(E().unsaved) << file;
  }
  const auto m = newMessages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].first, "Error");
  EXPECT_EQ(m[1].first, "Error");
}

TEST_F(MaterialEditorTest, FlipsRewriteTheTextureFileOrSayTheyCouldNot) {
  loadFull();
  Image& base1 = *E().edited->base_1();
  EXPECT_EQ(base1.color(0, 0), Color(200, 100, 50, 30));
  const std::string before = Bytes(path("tex/color.n.gfx"));
  // A write that fails: the texture in memory and its file stay as they were.
  Platform::FileFaults().failNext("FileWrite", 1, ENOSPC);
  E().flip(0);
  Platform::FileFaults().clear();
  EXPECT_EQ(base1.color(0, 0), Color(200, 100, 50, 30));
  EXPECT_EQ(Bytes(path("tex/color.n.gfx")), before);
  auto m = newMessages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].second, "Error saving to \"" + U8(MakeFullDataPath(Str(u"tex/color.n.gfx"))) + "\"");
  // X flips the fourth channel, Y the second; the file holds it; the
  // material is not marked changed.
  E().flip(0);
  EXPECT_EQ(base1.color(0, 0), Color(200, 100, 50, 225));
  E().flip(1);
  EXPECT_EQ(base1.color(0, 0), Color(200, 155, 50, 225));
  EXPECT_FALSE(E().unsaved);
  Image file;
  ASSERT_TRUE(file.load(full("tex/color.n.gfx")));
  EXPECT_EQ(file.color(0, 0), Color(200, 155, 50, 225));
}

TEST_F(MaterialEditorTest, MakeBumpWithAFailingWriteLeavesTheOldFilesWhole) {
  loadFull();
  E().buttons[Edit::MaterialEditor::B_COMPRESS].set(false, true);
  const std::string b0 = Bytes(path("tex/color.gfx")), b1 = Bytes(path("tex/color.n.gfx")),
                    mtrl = Bytes(path("full.mtrl"));
  const Image* base0 = E().edited->base_0();
  Platform::FileFaults().failNext("FileWrite", 1, ENOSPC);
  E().makeBump();
  Platform::FileFaults().clear();
  EXPECT_EQ(Bytes(path("tex/color.gfx")), b0);
  EXPECT_EQ(Bytes(path("tex/color.n.gfx")), b1);
  EXPECT_EQ(Bytes(path("full.mtrl")), mtrl);
  EXPECT_EQ(E().edited->base_0(), base0);
  EXPECT_FALSE(E().unsaved);
  ASSERT_EQ(newMessages().size(), 1u);
  // Without the fault: base 0 gains its bump height (the colour's
  // brightness, blurred and stretched to the full range), base 1 keeps its
  // specular, normal and glow, and the files change.
  E().makeBump();
  EXPECT_TRUE(E().unsaved);
  EXPECT_NE(Bytes(path("tex/color.gfx")), b0);
  Image file0, file1, made0, made1;
  ASSERT_TRUE(file0.load(full("tex/color.gfx")));
  ASSERT_TRUE(file1.load(full("tex/color.n.gfx")));
  ASSERT_TRUE(file0.copyTry(made0, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1));
  ASSERT_TRUE(file1.copyTry(made1, -1, -1, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1));
  Int low = 255, high = 0;
  for (Int y = 0; y < made0.y(); y++)
    for (Int x = 0; x < made0.x(); x++) {
      const Int a = made0.color(x, y).a;
      low = Min(low, a), high = Max(high, a);
    }
  EXPECT_LE(low, 5);
  EXPECT_GE(high, 250);
  EXPECT_LT(made0.color(0, 0).a, made0.color(7, 7).a); // darker corner, lower
  EXPECT_EQ(made1.color(3, 3), Color(200, 100, 50, 30));
  for (const auto& f : fs::directory_iterator(path("tex")))
    EXPECT_EQ(f.path().string().find("@new"), std::string::npos) << f.path(); // no temporary left
}
} // namespace material_editor_test

// --- the hooks by editor mode --------------------------------------------------------
namespace material_editor_hooks_test {
using namespace MV;
using material_editor_test::E;
struct NamedMode : Edit::EditMode {
  void create() override {}
  void visible(Bool) override {}
  void update() override {}
};
NamedMode Modes[2];

class MaterialEditorWorld : public material_editor_test::MaterialEditorTest {
 protected:
  void hooks() override {
    MaterialEditorTest::hooks();
    Edit::InstallWorldEditor();
    Edit::World.viewDraw = [](Viewport&) {};
    Edit::World.setEditMode(0, Modes[0], u"Heightmap", Str());
    Edit::World.setEditMode(1, Modes[1], u"Object", Str());
  }
  void SetUp() override {
    MaterialEditorTest::SetUp();
    Edit::Mode(Edit::MODE_WORLD);
    Edit::World.mode(0);
    frame();
  }
  void TearDown() override {
    for (Int i = 0; i < Edit::MaterialBrush::SLOTS; i++) Edit::MaterialBrushWindow.setMaterial(i, MaterialPtr());
    Edit::World.editModes.clear();
    MaterialEditorTest::TearDown();
  }
};

TEST_F(MaterialEditorWorld, SetInTheHeightmapModeRefusesAnUnsavedMaterial) {
  Edit::MaterialBrushWindow.select(2);
  E().from(MaterialPtr(), false);
  E().buttons[Edit::MaterialEditor::B_SET].push();
  frame();
  const auto m = newMessages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "Message");
  EXPECT_EQ(m[0].second, "Please save the material first");
  EXPECT_FALSE(Edit::MaterialBrushWindow.slotMaterials[2]);
  // A material with a file goes into the brush's selected slot; "Get" takes
  // the selected slot's material back.
  loadFull();
  Material* const full_material = E().edited;
  E().buttons[Edit::MaterialEditor::B_SET].push();
  frame();
  EXPECT_EQ(Edit::MaterialBrushWindow.slotMaterials[2](), full_material);
  E().from(MaterialPtr(), false);
  E().buttons[Edit::MaterialEditor::B_GET].push();
  frame();
  EXPECT_EQ(E().edited, full_material);
}

} // namespace material_editor_hooks_test

namespace material_editor_hooks_test {
using material_editor_test::U8;
// A folder with one kind of separator and none at its end.
std::string Slashes(const Str& folder) {
  std::string s = U8(folder);
  for (char& c : s)
    if (c == '\\') c = '/';
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
TEST_F(MaterialEditorWorld, SetInTheObjectModeOverridesEverySelectedObjectsMaterialWithUndo) {
  Edit::WorldEditor& w = Edit::World;
  w.settings.reset().areaSize(32).hmRes(5).path2DRes(8);
  w.mode(1);
  Game::ObjParams p;
  w.objCreate(Vec(1, 0, 1), &p);
  Edit::Obj* a = w.objSel[0];
  w.objCreate(Vec(5, 0, 5), &p);
  Edit::Obj* b = w.objSel[0];
  w.objSelInclude(a);
  ASSERT_EQ(w.objSel.elms(), 2);
  loadFull();
  Material* const full_material = E().edited;
  E().buttons[Edit::MaterialEditor::B_SET].push();
  frame();
  EXPECT_EQ(a->material()(), full_material);
  EXPECT_EQ(b->material()(), full_material);
  // "Get" takes the first selected object's own material.
  E().from(MaterialPtr(), false);
  E().buttons[Edit::MaterialEditor::B_GET].push();
  frame();
  EXPECT_EQ(E().edited, full_material);
  // One undo step brings both back.
  w.undo();
  frame();
  for (Int i = 0; i < w.objs.elms(); i++) EXPECT_FALSE(w.objs[i].material()) << "undone";
  w.objSel.clear();
  w.objs.clear();
}

// A model editor stand-in through the seam: a mesh of two parts, the
// second selected or none.
Mesh  ModelMesh;
Int   Selected = -1, Applied = 0;
Str   ModelName;
class MaterialEditorModel : public material_editor_test::MaterialEditorTest {
 protected:
  void SetUp() override {
    MaterialEditorTest::SetUp();
    Edit::MaterialModel.mesh = [] { return &ModelMesh; };
    Edit::MaterialModel.partSelected = [](Int i) { return i == Selected; };
    Edit::MaterialModel.applyMaterial = [] { Applied++; };
    Edit::MaterialModel.meshName = [] { return ModelName; };
    Selected = -1, Applied = 0, ModelName.clear();
    ModelMesh.create(2);
    Edit::Mode(Edit::MODE_MODEL);
  }
  void TearDown() override {
    ModelMesh.del();
    Edit::MaterialModel = Edit::MaterialModelSeam();
    MaterialEditorTest::TearDown();
  }
};

TEST_F(MaterialEditorModel, GetStepsThroughTheSelectedPartsMaterialsAndSetApplies) {
  MaterialPtr a, b;
  a.get(full("full.mtrl")());
  b.get(full("plain.mtrl")());
  ModelMesh.parts[0]._material[0] = a;
  ModelMesh.parts[1]._material[0] = b;
  ModelMesh.parts[1]._material[1] = a; // listed once
  struct Step {
    Int       selected;
    Material* expected;
  };
  const Step steps[] = {{-1, a()}, {-1, b()}, {-1, a()}, {1, b()}, {1, a()}, {0, a()}};
  for (const Step& s : steps) {
    Selected = s.selected;
    E().buttons[Edit::MaterialEditor::B_GET].push();
    frame();
    EXPECT_EQ(E().edited, s.expected) << s.selected;
  }
  E().buttons[Edit::MaterialEditor::B_SET].push();
  frame();
  EXPECT_EQ(Applied, 1);
  // The own material is never applied: it has no file to be referenced by.
  E().from(MaterialPtr(), false);
  E().buttons[Edit::MaterialEditor::B_SET].push();
  frame();
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(newMessages().back().second, "Please save the material first");
}

TEST_F(MaterialEditorModel, FileDialogsStartBesideTheMeshThenTheMaterial) {
  loadFull();
  E().detectPath();
  EXPECT_EQ(Slashes(E().io.path()), Slashes(Str(data.path().c_str())));
  ModelName = u"models/rock.mesh";
  E().detectPath();
  EXPECT_EQ(Slashes(E().io.path()), Slashes(Str((data.path() + "/models").c_str())));
}
} // namespace material_editor_hooks_test

namespace material_editor_test {
// Installed, "Get" in the data browser takes the browser's previewed material file.
TEST_F(MaterialEditorTest, GetInTheDataBrowserTakesItsPreviewedMaterial) {
  // As the browser's preview of a material file leaves it (the preview's own
  // drawing needs the shader files this fixture does not have).
  Edit::Browser.previewPath = full("plain.mtrl");
  Edit::Browser.materialPreviewed = true;
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  E().buttons[Edit::MaterialEditor::B_GET].push();
  frame();
  EXPECT_NE(U8(E().materialName()).find("plain.mtrl"), std::string::npos);
  Edit::Browser.previewPath.clear();
  Edit::Browser.materialPreviewed = false;
  Edit::MaterialModel = Edit::MaterialModelSeam();
}

TEST_F(MaterialEditorTest, ReloadAndOverwriteUseTheFileOrOpenTheDialog) {
  loadFull();
  E().param[0].set(1);
  frame();
  EXPECT_NEAR(E().edited->color.x, 1, 1e-5f);
  E().buttons[Edit::MaterialEditor::B_RELOAD].push(); // back as the file holds it
  frames(2);
  EXPECT_NEAR(E().edited->color.x, 0.5f, 1e-5f);
  EXPECT_FALSE(E().unsaved);
  E().param[0].set(0.2f);
  frames(2);
  E().buttons[Edit::MaterialEditor::B_OVERWRITE].push(); // into the file
  frames(2);
  EXPECT_FALSE(E().unsaved);
  Material back;
  ASSERT_TRUE(back.load(full("full.mtrl")));
  EXPECT_NEAR(back.color.x, 0.2f, 1e-5f);
  // Without a file both open the file dialog.
  E().from(MaterialPtr(), false);
  for (Int b : {Edit::MaterialEditor::B_RELOAD, Edit::MaterialEditor::B_OVERWRITE}) {
    E().io.hide();
    E().buttons[b].push();
    frames(2);
    EXPECT_TRUE(E().io.visible()) << b;
  }
}

TEST_F(MaterialEditorTest, TheWheelZoomsThePreviewWithinItsLimitsAndRmbMovesTheLight) {
  E().activate();
  frame();
  mouseTo(centre(E().viewport));
  frames(2);
  for (int i = 0; i < 6; i++) {
    wheel(-1);
    frame();
  }
  EXPECT_NEAR(E().camera.dist, 0.9f, 1e-4f);
  for (int i = 0; i < 6; i++) {
    wheel(1);
    frame();
  }
  EXPECT_NEAR(E().camera.dist, 0.45f, 1e-4f);
  const Flt h = E().lightAngle[0];
  const Flt v = E().lightAngle[1];
  button(1, true);
  frame();
  MVTest::PW::Harness::DiMouseMove(20, -20); // right and up
  frame();
  button(1, false);
  frame();
  EXPECT_LT(E().lightAngle[0], h);
  EXPECT_GT(E().lightAngle[1], v);
}
} // namespace material_editor_test

namespace material_editor_hooks_test {
TEST_F(MaterialEditorModel, GetInTheDataBrowserEditsItsSelectedMaterials) {
  Edit::MaterialModel.browserMaterials = [](Memc<MaterialPtr>& list) {
    list.New().get(MakeFullDataPath(u"plain.mtrl")());
    list.New().get(MakeFullDataPath(u"full.mtrl")());
  };
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  E().buttons[Edit::MaterialEditor::B_GET].push();
  frame();
  EXPECT_NE(U8(E().materialName()).find("plain.mtrl"), std::string::npos);
  E().buttons[Edit::MaterialEditor::B_SET].push(); // nothing to apply to
  frame();
  EXPECT_EQ(Applied, 0);
}
} // namespace material_editor_hooks_test

namespace material_editor_test {
TEST_F(MaterialEditorTest, PendingLoadsAndSwitchesRunOnceTheDialogLetsThem) {
  loadFull();
  E().param[0].set(0.3f);
  frames(2);
  ASSERT_TRUE(E().unsaved);
  // A material file dropped on the editor loads after the dialog.
  overSlot(Edit::MaterialEditor::SLOT_DETAIL);
  drop({Platform::ToUtf16(path("plain.mtrl"))});
  ASSERT_TRUE(SaveChangesDialog().visible());
  EXPECT_NE(U8(E().materialName()).find("full.mtrl"), std::string::npos);
  SaveChangesDialog().doClose();
  frame();
  EXPECT_NE(U8(E().materialName()).find("plain.mtrl"), std::string::npos);
  EXPECT_FALSE(E().unsaved);
  // A switch asked for with unsaved changes: "Yes" saves, then switches.
  E().param[0].set(0.6f);
  frames(2);
  MaterialPtr other;
  other.get(full("full.mtrl")());
  E().from(other, true);
  ASSERT_TRUE(SaveChangesDialog().visible());
  SaveChangesDialog().doSave();
  frame();
  EXPECT_EQ(E().edited, other());
  Material back;
  ASSERT_TRUE(back.load(full("plain.mtrl")));
  EXPECT_NEAR(back.color.x, 0.6f, 1e-5f);
  // The File menu's Load: after the dialog, the load dialog.
  E().param[0].set(0.1f);
  frames(2);
  E().loadCmd();
  ASSERT_TRUE(SaveChangesDialog().visible());
  EXPECT_FALSE(E().io.visible());
  SaveChangesDialog().doClose();
  frame();
  EXPECT_TRUE(E().io.visible());
}
} // namespace material_editor_test

namespace material_editor_test {
TEST_F(MaterialEditorTest, BaseZeroBlendsOnlyForAnAlphaMaterialWithoutBaseOne) {
  loadFull();
  E().activate();
  struct Case {
    MATERIAL_TECHNIQUE tech;
    bool               base1;
    Int                alpha;
  };
  const Case cases[] = {
      {MATERIAL_TECH_DEFAULT, true, ALPHA_OFF},    {MATERIAL_TECH_ALPHA_TEST, true, ALPHA_OFF},
      {MATERIAL_TECH_ALPHA_TEST, false, ALPHA_BLEND}, {MATERIAL_TECH_BLEND, false, ALPHA_BLEND},
      {MATERIAL_TECH_FUR, false, ALPHA_OFF},
  };
  const ImagePtr base1 = E().edited->base_1;
  for (const Case& c : cases) {
    E().technique.set(c.tech);
    E().edited->base_1 = c.base1 ? base1 : ImagePtr();
    frames(2);
    EXPECT_EQ(E().slotImage[Edit::MaterialEditor::SLOT_BASE0].alphaMode, c.alpha) << Int(c.tech) << c.base1;
  }
  EXPECT_TRUE(E().unsaved); // the technique changed
}
} // namespace material_editor_test

namespace material_editor_test {
TEST_F(MaterialEditorTest, ChannelTabsDrawOnlyTheTexturesTheyShow) {
  loadFull();
  E().activate();
  Material& m = *E().edited;
  const ImagePtr base0 = m.base_0, base1 = m.base_1;
  // The batches one frame of tab `tab` draws with the given textures,
  // beyond those it draws without either (the slots keep their images).
  auto extra = [&](Int tab, Bool with0, Bool with1) {
    E().previewTabs.set(tab);
    m.base_0.clear(), m.base_1.clear();
    frame();
    const Int none = VI.batches().elms();
    if (with0) m.base_0 = base0;
    if (with1) m.base_1 = base1;
    frame();
    return VI.batches().elms() - none;
  };
  using ME = Edit::MaterialEditor;
  struct Case {
    Int  tab;
    Bool with0, with1, shown;
  };
  const Case cases[] = {
      {ME::TAB_RGB, true, true, true},     {ME::TAB_RGB, false, true, false},   {ME::TAB_ALPHA, true, false, true},
      {ME::TAB_ALPHA, false, true, true},  {ME::TAB_SPEC, true, false, false},  {ME::TAB_SPEC, false, true, true},
      {ME::TAB_BUMP, true, false, false},  {ME::TAB_BUMP, true, true, true},    {ME::TAB_NORMAL, true, false, false},
      {ME::TAB_NORMAL, false, true, true},
  };
  for (const Case& c : cases) {
    const Int n = extra(c.tab, c.with0, c.with1);
    if (c.shown) EXPECT_GT(n, 0) << c.tab << c.with0 << c.with1;
    else EXPECT_EQ(n, 0) << c.tab << c.with0 << c.with1;
  }
  m.base_0 = base0, m.base_1 = base1;
}
} // namespace material_editor_test
