// The GUI style and text style editors: their rows and preview, the corner
// and top sizes matched to the border's pixels, drops only on image rows,
// loading, and saving over a style in use, which changes its users at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "edit/gui/style_editors.h"
#include "edit/shell/editor.h"
#include "gui/gui.h"
#include "gui_data.h"
#include "gui_editor_frame.h"

using namespace MV;

namespace style_editors_test {
// These tests drive the GUI style editor and the text style editor that the shell has already
// made, reached through two accessors that cast the shell's global windows. Most write style files
// into the test's data folder, load one into an editor, change the edited style or a row, and then
// check the style, the rows, the preview or the saved file. Drops depend on where the mouse is, so
// the mouse is moved and a frame run before each. The saving tests also hold a style from the
// shared cache, to see that a save reaches it.
class StyleEditorsTest : public MVTest::GuiEditorFrame {
 protected:
  static Edit::GuiStyleEditor& gse() { return *static_cast<Edit::GuiStyleEditor*>(Edit::GuiStyleEditorWindow); }
  static Edit::TextDSEditor&   tde() { return *static_cast<Edit::TextDSEditor*>(Edit::TextStyleEditorWindow); }
};

TEST_F(StyleEditorsTest, TheShellMakesBothEditorsInTheirNewState) {
  ASSERT_NE(Edit::GuiStyleEditorWindow, nullptr);
  ASSERT_NE(Edit::TextStyleEditorWindow, nullptr);
  EXPECT_EQ(Utf8(gse().title), "Gui Style Editor");
  EXPECT_EQ(Utf8(tde().title), "Text Draw Settings Editor");
  EXPECT_EQ(gse().props.elms(), 17);
  EXPECT_EQ(tde().props.elms(), 7);
  // Both previews point at the edited style itself, so a change to it needs no copying to be
  // drawn.
  EXPECT_EQ(gse().style.style, &gse().gs) << "the preview draws the edited style";
  EXPECT_EQ(tde().sample.tds, &tde().tds);
  EXPECT_FALSE(gse().gs.image_back) << "the default window style without its background";
  EXPECT_EQ(gse().gs.back_color, Gui.windowStyle.back_color);
  EXPECT_EQ(Utf8(tde().sample()), "Sample Text\nNew Line");
}

TEST_F(StyleEditorsTest, CornerAndTopMatchTheBorderPixels) {
  ASSERT_TRUE(MVEditData::WriteStyleFixtures(data.path()));
  Edit::GuiStyleEditor& e = gse();
  e.cornerToBorder(); // no images: nothing
  EXPECT_EQ(e.gs.corner_scale, Gui.windowStyle.corner_scale);
  e.load(dataName("Gui/style.gstl"));
  ASSERT_TRUE(e.gs.image_border);
  ASSERT_TRUE(e.gs.image_corner);
  EXPECT_FALSE(e.hidden()) << "loading activates the editor";
  EXPECT_NEAR(e.gs.border_size, 0.01f, 1e-6f);
  e.cornerToBorder();
  EXPECT_NEAR(e.gs.corner_scale, 0.02f, 1e-6f); // 32 x 0.01 / 16
  EXPECT_EQ(Utf8(Row(e.props, "Corner Scale").textline()), "0.020") << "rows refreshed";
  // 32 x 0.01 / 16 = 0.02 again, from a negative border. The 5 makes sure that the result is
  // computed anew and not left from the call before.
  e.gs.border_size = -0.01f;
  e.gs.corner_scale = 5;
  e.cornerToBorder();
  EXPECT_NEAR(e.gs.corner_scale, 0.02f, 1e-6f) << "the absolute value";
  const Flt top = e.gs.top_scale;
  e.topToBorder();
  EXPECT_EQ(e.gs.top_scale, top) << "no top image: nothing";
}

TEST_F(StyleEditorsTest, DropsAreTakenOnlyByImageRows) {
  ASSERT_TRUE(MVEditData::WriteStyleFixtures(data.path()));
  ASSERT_TRUE(MVEditData::WritePictureSized(data.path() + "/Pics/corner.png", 4, 32));
  Edit::GuiStyleEditor& e = gse();
  e.activate();
  frame();
  Property& corner = Row(e.props, "Image Corner");
  // screenPos() is the top-left corner and y grows upwards, so right and down by 0.01 lands inside
  // the text line. The frame lets the GUI see the new position before the drop.
  mouseTo(corner.textline.screenPos() + Vec2(0.01f, -0.01f));
  frame();
  EXPECT_TRUE(e.drop(dataName("Pics/corner.png")));
  ASSERT_TRUE(e.gs.image_corner);
  // The dropped picture is 4 by 32, so the height tells that this very file was taken.
  EXPECT_EQ(e.gs.image_corner->y(), 32);

  // The same picture over a number row, and then over the preview, must be refused with false.
  Property& width = Row(e.props, "Border Width");
  mouseTo(width.textline.screenPos() + Vec2(0.01f, -0.01f));
  frame();
  EXPECT_FALSE(e.drop(dataName("Pics/corner.png")));
  mouseTo(e.style.screenPos() + Vec2(0.1f, -0.1f));
  frame();
  EXPECT_FALSE(e.drop(dataName("Pics/corner.png")));

  // Through the shell: a drop over the row reaches the editor.
  e.gs.image_corner.clear();
  // The mouse was last over the preview, where a drop is refused, so it has to return to the image
  // row.
  mouseTo(corner.textline.screenPos() + Vec2(0.01f, -0.01f));
  frame();
  drop({std::u16string(dataName("Pics/corner.png")())});
  EXPECT_TRUE(e.gs.image_corner);
}

TEST_F(StyleEditorsTest, SavingOverAStyleInUseChangesItsUsers) {
  ASSERT_TRUE(MVEditData::WriteStyleFixtures(data.path()));
  // Taken from the cache before the save and read through the same pointer after it: the save must
  // change the cached object in place, as its users keep this pointer.
  GuiStyle* used = GuiStyles.get(u"Gui/style.gstl");
  ASSERT_NE(used, nullptr);
  EXPECT_NEAR(used->border_size, 0.01f, 1e-6f);
  Edit::GuiStyleEditor& e = gse();
  e.load(dataName("Gui/style.gstl"));
  e.gs.border_size = 0.03f;
  ASSERT_TRUE(e.save(dataName("Gui/style.gstl")));
  EXPECT_NEAR(used->border_size, 0.03f, 1e-6f);
  // A fresh style read from disk shows that the file was written too, not only the cached copy.
  GuiStyle check;
  ASSERT_TRUE(check.load(dataName("Gui/style.gstl")));
  EXPECT_NEAR(check.border_size, 0.03f, 1e-6f);

  // The text style editor likewise.
  TextDS* text = TextDSs.get(u"Gui/text.txds");
  ASSERT_NE(text, nullptr);
  Edit::TextDSEditor& t = tde();
  t.load(dataName("Gui/text.txds"));
  EXPECT_EQ(t.tds.shadow, 17);
  t.tds.shade = 3;
  ASSERT_TRUE(t.save(dataName("Gui/text.txds")));
  EXPECT_EQ(text->shade, 3);

  // A failed save says so and leaves the file.
  std::filesystem::create_directories(data.path() + "/Gui/text.txds@new");
  // A folder under the "@new" name makes the save fail. The cached style must then keep 3,
  // although the editor already holds 9.
  t.tds.shade = 9;
  EXPECT_FALSE(t.save(dataName("Gui/text.txds")));
  EXPECT_EQ(text->shade, 3);
  // Asserted rather than expected, since the next line indexes the first message.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].first, "Error");
}

TEST_F(StyleEditorsTest, AnEmptyFontRowGivesTheDefaultFont) {
  Edit::TextDSEditor& t = tde();
  Property&           font = Row(t.props, "Font");
  font.textline.set(u"font/Arial.font");
  frame();
  ASSERT_NE(t.tds.font, nullptr);
  EXPECT_EQ(Utf8(font.textline()), "font/Arial.font");
  font.textline.set(Str());
  frame();
  EXPECT_EQ(t.tds.font, nullptr);
  // The style's own font stays null; fontUsed() is what turns that into the default font when
  // drawing.
  EXPECT_EQ(&t.sample.tds->fontUsed(), &FontDefault);
  font.textline.set(u"font/none.font");
  frame();
  EXPECT_EQ(t.tds.font, nullptr) << "an unknown name gives the default";
  EXPECT_EQ(&t.sample.tds->fontUsed(), &FontDefault);
}
} // namespace style_editors_test
