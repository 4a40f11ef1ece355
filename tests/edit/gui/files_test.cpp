// The GUI editor's files and drops: saving (a failed write keeps the work,
// the name and the old file, and says so), loading (a damaged file says so
// and keeps what was read), the save-changes element, New through the
// dialog, and dropped pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "edit/shell/editor_hooks.h"
#include "edit/shell/save_changes.h"
#include "gui/gui.h"
#include "gui_data.h"
#include "gui_editor_frame.h"

using namespace MV;

namespace files_test {
class FilesTest : public MVTest::GuiEditorFrame {};

TEST_F(FilesTest, SavingAndLoadingTakeTheNameAndClearTheChanges) {
  ASSERT_NE(insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y)), nullptr);
  objs().named(&objs().buttons[0])->setName(u"Ok");
  ASSERT_TRUE(elements().changed);
  const Str name = dataName("Gui/main.gobj");
  std::filesystem::create_directories(data.path() + "/Gui");
  ASSERT_TRUE(Edit::GuiEditor::save(name));
  EXPECT_FALSE(elements().changed);
  EXPECT_FALSE(elements().undo.valid);
  EXPECT_EQ(Utf8(Edit::GuiEditor::file_name), Utf8(name));
  EXPECT_EQ(Utf8(Edit::GuiEditor::win_io.name()), "main");
  EXPECT_EQ(readBytes("Gui/main.gobj").substr(0, 4), "GOBJ");
  EXPECT_NE(title().find("Gui Objects: Gui/main.gobj"), std::string::npos) << title();

  Edit::GuiEditor::load(name, true); // nothing unsaved: no question
  ASSERT_EQ(objs().buttons.elms(), 1);
  EXPECT_EQ(Utf8(Str(objs().buttons[0].name)), "Ok");
  EXPECT_FALSE(elements().changed);
  EXPECT_TRUE(messages().empty());
}

TEST_F(FilesTest, AFailedSaveKeepsTheWorkTheNameAndTheOldFile) {
  ASSERT_NE(insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y)), nullptr);
  const Str old_name = dataName("old.gobj"), name = dataName("main.gobj");
  ASSERT_TRUE(Edit::GuiEditor::save(old_name));
  ASSERT_NE(insertAt(GO_CHECKBOX, Vec2(FREE_X, FREE_Y - 0.3f)), nullptr);
  ASSERT_TRUE(Edit::GuiEditor::save(name));
  const std::string before = readBytes("main.gobj");
  Edit::GuiEditor::setFileName(old_name);
  ASSERT_NE(insertAt(GO_TEXT, Vec2(FREE_X, FREE_Y - 0.5f)), nullptr);
  // The temporary name is taken by a folder: the write cannot happen.
  std::filesystem::create_directories(data.path() + "/main.gobj@new");
  EXPECT_FALSE(Edit::GuiEditor::save(name));
  EXPECT_TRUE(elements().changed);
  EXPECT_EQ(Utf8(Edit::GuiEditor::file_name), Utf8(old_name));
  EXPECT_EQ(readBytes("main.gobj"), before) << "the old file is whole";
  const auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "Error");
  EXPECT_NE(m[0].second.find("main.gobj"), std::string::npos);
}

TEST_F(FilesTest, ADamagedFileKeepsWhatWasReadAndSaysSo) {
  std::string b = MVEditData::LegacyGuiObjectsBytes(1);
  b[5 + 4 + 108 + 96] = 7; // the button's record names an image: no such object
  {
    std::ofstream(data.path() + "/bad.gobj", std::ios::binary) << b;
  }
  Edit::Mode(Edit::MODE_DATA_BROWSER);
  Edit::GuiEditor::load(dataName("bad.gobj"), false);
  EXPECT_EQ(Edit::Mode(), Edit::MODE_GUI);
  EXPECT_EQ(objs().elms(), 2) << "both widgets were read";
  const auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "Error");
  EXPECT_NE(m[0].second.find("not a valid Gui Objects file"), std::string::npos);

  // A file that cannot be opened leaves the editor empty and named after it.
  Edit::GuiEditor::load(dataName("none.gobj"), false);
  EXPECT_EQ(objs().elms(), 0);
  EXPECT_EQ(Utf8(Edit::GuiEditor::file_name), Utf8(dataName("none.gobj")));
}

TEST_F(FilesTest, UnsavedObjectsAreOneElementOfTheSaveChangesList) {
  Memc<Edit::SaveChangesElm> list;
  Edit::GuiEditor::getChanges(list);
  EXPECT_EQ(list.elms(), 0);
  ASSERT_NE(insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y)), nullptr);
  Edit::GuiEditor::getChanges(list);
  ASSERT_EQ(list.elms(), 1);
  EXPECT_EQ(Utf8(list[0].displayName), "Gui Objects - \"\"");
  // Without a name saving opens the file dialog and is not done.
  EXPECT_FALSE(list[0].save(list[0]));
  EXPECT_FALSE(Edit::GuiEditor::win_io.hidden());
  EXPECT_TRUE(elements().changed);

  // New asks first; cancelling keeps everything.
  ASSERT_TRUE(barRun("GE File/New"));
  EXPECT_FALSE(Edit::SaveChangesDialog.hidden());
  ASSERT_EQ(Edit::SaveChangesDialog.elms.elms(), 1);
  Edit::SaveChangesDialog.clear();
  EXPECT_EQ(objs().elms(), 1);
  // Discarding goes on.
  ASSERT_TRUE(barRun("GE File/New"));
  Edit::SaveChangesDialog.doClose();
  frame();
  EXPECT_EQ(objs().elms(), 0);
  EXPECT_FALSE(elements().changed);
}

TEST_F(FilesTest, ADroppedPictureIsInsertedInItsProportionsOrTakenByTheSelectedRow) {
  ASSERT_TRUE(MVEditData::WritePictureSized(data.path() + "/Pics/wide.png", 8, 4));
  mouseTo(Vec2(FREE_X, FREE_Y));
  frame();
  EXPECT_FALSE(Edit::GuiEditor::drop(dataName("Pics/wide.png"))) << "the shell's handling goes on";
  ASSERT_EQ(objs().images.elms(), 1);
  GuiImage& g = objs().images[0];
  ASSERT_TRUE(g.image);
  EXPECT_NEAR(g.size().y, g.size().x / 2, 1e-5f);

  // A picture that cannot be loaded inserts nothing and says so.
  std::ofstream(data.path() + "/Pics/broken.png") << "not a picture";
  elements().deselect();
  EXPECT_FALSE(Edit::GuiEditor::drop(dataName("Pics/broken.png")));
  EXPECT_EQ(objs().images.elms(), 1);
  EXPECT_EQ(messages().size(), 1u);

  // Over the selected button's "Image" row the row takes it.
  GuiObj* b = insertAt(GO_BUTTON, Vec2(FREE_X, FREE_Y - 0.4f));
  ASSERT_NE(b, nullptr);
  frame();
  Property& r = row(GO_BUTTON, "Image");
  mouseTo(r.textline.screenPos() + Vec2(0.01f, -0.01f));
  frame();
  EXPECT_TRUE(Edit::GuiEditor::drop(dataName("Pics/wide.png")));
  ASSERT_TRUE(b->asButton().image);
  EXPECT_EQ(b->asButton().image->x(), 8);
  EXPECT_EQ(objs().images.elms(), 1);
}
} // namespace files_test
