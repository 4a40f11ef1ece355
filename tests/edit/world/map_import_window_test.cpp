// The map import windows as a user reaches them in the editor's frame: the
// three "Heightmap/Import" entries open them and leaving the heightmap mode
// hides them; pictures and materials dropped on them; a click on the
// preview opens the file dialog and "Apply" imports; the rows that live on
// an apply-mode tab are there only with that tab; "Allow Undo" follows the
// rectangle while the window is active; the material slots' clicks and the
// material list's route into them.
#include <gtest/gtest.h>

#include <string>

#include "edit/shell/editor.h"
#include "edit/world/area.h"
#include "edit/world/map_import.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "gui/gui.h"
#include "import_data.h"
#include "testing/editor_frame.h"
#include "world_frame.h"
#include "world_materials.h"

using namespace MV;

namespace map_import_window_test {
Vec2 Centre(const GuiObj& o) { return o.screenPos() + Vec2(o.size().x / 2, -o.size().y / 2); }

class ImportWindows : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
  }
  void SetUp() override {
    world_test::InstallMaterialLoader();
    EditorFrame::SetUp();
    Edit::Mode(Edit::MODE_WORLD);
    Edit::World.mode(0);
    frame();
    ASSERT_TRUE(MVEditData::WriteImportPictures(data.path()));
  }
  void TearDown() override {
    Edit::MaterialImport::materialListSelect = nullptr;
    for (Edit::MapImport* w : {static_cast<Edit::MapImport*>(&Edit::HmImport),
                               static_cast<Edit::MapImport*>(&Edit::ColorImport),
                               static_cast<Edit::MapImport*>(&Edit::MtrlImport)})
      w->imageSample.del();
    Edit::HmImport.imagePreview.del(); // textures: gone before the device
    Edit::ColorImport.imagePreview.del();
    for (Image& p : Edit::MtrlImport.previews) p.del();
    for (Int k = 0; k < Edit::MaterialImport::SLOTS; k++) Edit::MtrlImport.setMaterial(k, MaterialPtr());
    Edit::World.editModes.clear();
    EditorFrame::TearDown();
    world_test::RemoveMaterialLoader();
  }
  std::u16string file(const char* name) const { return std::u16string(dataName(name)()); }
  // The window active, then the mouse resting on the control.
  void over(Edit::MapImport& w, const GuiObj& o) {
    w.activate();
    frame();
    mouseTo(Centre(o));
    frame();
  }
};

TEST_F(ImportWindows, TheMenuOpensEachAndTheHeightmapModeHidesThem) {
  const struct {
    const char*     path;
    Edit::MapImport* window;
  } entries[] = {{"Heightmap/Import Height", &Edit::HmImport},
                 {"Heightmap/Import Color", &Edit::ColorImport},
                 {"Heightmap/Import Material", &Edit::MtrlImport}};
  for (const auto& e : entries) {
    EXPECT_TRUE(e.window->hidden()) << e.path;
    ASSERT_TRUE(barRun(e.path)) << e.path;
    EXPECT_TRUE(e.window->visible()) << e.path;
    EXPECT_EQ(Gui.window(), e.window) << e.path;
  }
  Edit::World.mode(1);
  frame();
  for (const auto& e : entries) EXPECT_TRUE(e.window->hidden()) << e.path;
}

TEST_F(ImportWindows, PicturesAndMaterialsDroppedOnThemAreTaken) {
  Edit::MaterialImport& m = Edit::MtrlImport;
  over(Edit::HmImport, Edit::HmImport.preview);
  drop({file("grey2.gfx")});
  EXPECT_TRUE(Edit::HmImport.imageSample.is());
  EXPECT_FALSE(m.imageSample.is());
  // A material on a slot fills it; on the window elsewhere it is no picture.
  over(m, m.slotImages[2]);
  drop({file("m5.mtrl")});
  EXPECT_EQ(m.materials[2], world_test::Mtrl(5));
  over(m, m.previewImages[0]);
  drop({file("m6.mtrl")});
  EXPECT_FALSE(m.imageSample.is());
  drop({file("channels2.gfx")});
  EXPECT_TRUE(m.imageSample.is());
  over(Edit::ColorImport, Edit::ColorImport.applyButton);
  drop({file("color2.gfx")});
  EXPECT_TRUE(Edit::ColorImport.imageSample.is());
}

TEST_F(ImportWindows, APreviewClickOpensTheFileDialogAndApplyImports) {
  Edit::HeightmapImport& w = Edit::HmImport;
  over(w, w.preview);
  EXPECT_TRUE(w.io.hidden());
  click(Centre(w.preview));
  EXPECT_TRUE(w.io.visible());
  w.io.hide();
  w.setImage(dataName("grey2.gfx"));
  w.posX.set(u"40", true); // far from the areas the views load
  w.extX.set(u"0", true);
  w.extZ.set(u"0", true);
  over(w, w.applyButton);
  click(Centre(w.applyButton));
  frame();
  ASSERT_NE(Edit::World.area(VecI2(40, 0)), nullptr);
  EXPECT_TRUE(Edit::World.changed);
}

// MinY lives on "Set", the colour import's blend controls on "Blend".
TEST_F(ImportWindows, TabRowsAreThereOnlyWithTheirTab) {
  Edit::HeightmapImport& h = Edit::HmImport;
  over(h, h.minY);
  EXPECT_NE(Gui.ms(), &h.minY); // "Add" is the first choice
  h.applyMode.set(Edit::IMPORT_HEIGHT_SET);
  frame();
  EXPECT_EQ(Gui.ms(), &h.minY);
  Edit::ColormapImport& c = Edit::ColorImport;
  for (GuiObj* o : {static_cast<GuiObj*>(&c.alpha), static_cast<GuiObj*>(&c.imageAlpha)}) {
    c.applyMode.set(Edit::IMPORT_COLOR_SET);
    over(c, *o);
    EXPECT_NE(Gui.ms(), o);
    c.applyMode.set(Edit::IMPORT_COLOR_BLEND);
    frame();
    EXPECT_EQ(Gui.ms(), o);
  }
  EXPECT_EQ(c.blendText.parent(), &c); // the row's caption belongs to the window, whatever the tab
}

TEST_F(ImportWindows, AllowUndoFollowsTheRectangleWhileTheWindowIsActive) {
  Edit::World.settings.hmRes(65);
  Edit::MaterialImport& w = Edit::MtrlImport;
  w.activate();
  w.areaMode.set(Edit::IMPORT_SIZE);
  w.extX.set(u"64");
  w.extZ.set(u"65");
  frame();
  EXPECT_TRUE(w.allowUndo.hidden());
  w.extZ.set(u"64");
  frame();
  EXPECT_TRUE(w.allowUndo.visible());
  Edit::HmImport.activate(); // another window active: this one's box waits
  w.extZ.set(u"65");
  frame();
  EXPECT_TRUE(w.allowUndo.visible());
}

Ptr Selected = nullptr;
TEST_F(ImportWindows, SlotClicksOpenTheListOrEmptyTheSlot) {
  Edit::MaterialImport& w = Edit::MtrlImport;
  Edit::MaterialImport::materialListSelect = [](Ptr target) { Selected = target; };
  Selected = nullptr;
  over(w, w.slotImages[1]);
  click(Centre(w.slotImages[1]));
  EXPECT_EQ(Selected, &w.slotImages[1]);
  const MaterialPtr m4 = world_test::Mtrl(4);
  EXPECT_TRUE(w.listPicked(Selected, m4));
  EXPECT_EQ(w.materials[1], m4);
  EXPECT_EQ(w.slotImages[1].image(), m4->base_0());
  EXPECT_FALSE(w.listPicked(&w, m4)); // not a slot
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  EXPECT_FALSE(w.listPicked(&w.slotImages[0], m4)); // the world editor is not the current editor
  EXPECT_FALSE(w.materials[0]);
  Edit::Mode(Edit::MODE_WORLD);
  over(w, w.slotImages[1]);
  click(Centre(w.slotImages[1]), 1);
  EXPECT_FALSE(w.materials[1]);
}
} // namespace map_import_window_test
