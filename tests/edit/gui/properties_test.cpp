// The property windows: rows bound to the selected object, descriptions and
// codes with backslash-n, image rows with their defaults, the limit of
// "Max Length", style rows, and the Tabs window with its "R" and
// "New Tab".
#include <gtest/gtest.h>

#include "gui/gui.h"
#include "gui_data.h"
#include "gui_editor_frame.h"

using namespace MV;

namespace properties_test {
// Each test here makes a GUI object, types into the rows of its kind's property window and reads
// the result back from the object, or changes the object and reads the row. The fixture's helper
// puts the object on the desktop, selects it and runs a frame, so the window is already bound when
// the test goes on. Objects changed directly in code need another frame before their rows show it.
// The last tests work on Tabs, calling the editor's add and remove functions directly and checking
// the undo state, the selection and where the children end up.
class PropertiesTest : public MVTest::GuiEditorFrame {
 protected:
  GuiObj* made(GUI_OBJ_TYPE type) {
    GuiObj* o = objs().New(type);
    *Gui.desktop() += *o;
    elements().select(o);
    frame();
    return o;
  }
};

TEST_F(PropertiesTest, EveryKindHasItsTitledWindowWithTheCommonRowsFirst) {
  for (Int i = 0; i < Edit::GuiEditor::TYPES; i++) {
    const GUI_OBJ_TYPE t = Edit::GuiEditor::types[i];
    Edit::GuiPropWin&  w = Edit::GuiEditor::prop_wins[t];
    SCOPED_TRACE(Utf8(GuiObjTypeName(t)));
    EXPECT_EQ(Utf8(w.title), Utf8(Str(GuiObjTypeName(t)) + u" Properties"));
    ASSERT_GE(w.props.elms(), 2);
    EXPECT_EQ(Utf8(w.props[0].name()), "Name");
    EXPECT_EQ(Utf8(w.props[1].name()), "Desc");
  }
  // None of these five kinds can be among the editor's types, since the loop above asks at least
  // two rows of each.
  for (GUI_OBJ_TYPE t : {GO_CMENU, GO_DESKTOP, GO_LIST, GO_MENU, GO_TEXTBOX})
    EXPECT_EQ(Edit::GuiEditor::prop_wins[t].props.elms(), 0);
  EXPECT_EQ(Edit::GuiEditor::prop_wins[GO_WINDOW].props.elms(), 9);
}

TEST_F(PropertiesTest, NameAndDescriptionFollowTheRows) {
  GuiObj* b = made(GO_BUTTON);
  EXPECT_FALSE(Edit::GuiEditor::prop_wins[GO_BUTTON].hidden());
  typeRow(GO_BUTTON, "Name", u"Start");
  EXPECT_EQ(Utf8(Str(objs().named(b)->name)), "Start");
  EXPECT_TRUE(elements().changed);
  // The literal holds a backslash and an n, two characters; the object must receive one real
  // newline.
  typeRow(GO_BUTTON, "Desc", u"first\\nsecond");
  EXPECT_EQ(Utf8(b->desc()), "first\nsecond");
  // The opposite direction: the text is set on the object, and the frame lets the row pick it up
  // with the newline escaped again.
  b->desc(u"one\ntwo");
  frame();
  EXPECT_EQ(Utf8(row(GO_BUTTON, "Desc").textline()), "one\\ntwo");
  typeRow(GO_BUTTON, "Text", u"Go");
  EXPECT_EQ(Utf8(b->asButton().text), "Go");
}

TEST_F(PropertiesTest, MaxLengthTakesMinusOneAndNothingBelow) {
  GuiObj* l = made(GO_TEXTLINE);
  // The cases run in order on one object. The 7 moves the limit away from -1, so the -1 after
  // typing -2 comes from the clamp and not from an earlier case.
  const struct {
    const char16_t* typed;
    Int             want;
  } cases[] = {{u"5", 5}, {u"-1", -1}, {u"7", 7}, {u"-2", -1}, {u"-100", -1}};
  for (const auto& c : cases) {
    typeRow(GO_TEXTLINE, "Max Length", c.typed);
    EXPECT_EQ(l->asTextLine().maxLength(), c.want) << Utf8(c.typed);
  }
  // The limit is -1 after the last case, and the three letters still go in whole.
  typeRow(GO_TEXTLINE, "Text", u"abc");
  EXPECT_EQ(Utf8(l->asTextLine()()), "abc");
}

TEST_F(PropertiesTest, ImageRowsTakePicturesAndFallBackToTheirDefaults) {
  ASSERT_TRUE(MVEditData::WritePictureSized(data.path() + "/Pics/wide.png", 8, 4));
  GuiObj* b = made(GO_BUTTON);
  // Without a default image the comparison after the row is emptied could hold between two nulls.
  ASSERT_TRUE(Gui.image_button);
  typeRow(GO_BUTTON, "Image", dataName("Pics/wide.png"));
  ASSERT_TRUE(b->asButton().image);
  EXPECT_EQ(b->asButton().image->x(), 8);
  EXPECT_NE(b->asButton().image(), Gui.image_button());
  typeRow(GO_BUTTON, "Image", Str());
  EXPECT_EQ(b->asButton().image(), Gui.image_button()) << "the default button image";

  GuiObj* p = made(GO_PROGRESS);
  typeRow(GO_PROGRESS, "Back Image", dataName("Pics/wide.png"));
  EXPECT_TRUE(p->asProgress().backImage);
  typeRow(GO_PROGRESS, "Back Image", Str());
  EXPECT_FALSE(p->asProgress().backImage) << "no default";
}

TEST_F(PropertiesTest, TextCodeAndStyles) {
  ASSERT_TRUE(MVEditData::WriteStyleFixtures(data.path()));
  GuiObj* t = made(GO_TEXT);
  // The tags leave the visible text and become codes: what remains is a, b, newline, c.
  typeRow(GO_TEXT, "Code", u"a[color=F00]b[/color]\\nc");
  EXPECT_EQ(Utf8(t->asText()()), "ab\nc");
  EXPECT_GT(t->asText().codeCount(), 0);
  EXPECT_EQ(Utf8(row(GO_TEXT, "Code").textline()).find('\n'), std::string::npos) << "shown with backslash-n";
  typeRow(GO_TEXT, "TextDS", u"Gui/text.txds");
  ASSERT_NE(t->asText().tds, nullptr);
  EXPECT_EQ(t->asText().tds->shadow, 17);
  // A style is already set at this point, so null shows that the unknown name replaced it rather
  // than being ignored.
  typeRow(GO_TEXT, "TextDS", u"Gui/missing.txds");
  EXPECT_EQ(t->asText().tds, nullptr) << "an unknown name gives the default";

  GuiObj* w = made(GO_WINDOW);
  typeRow(GO_WINDOW, "Gui Style", u"Gui/style.gstl");
  EXPECT_NE(w->asWindow().style, &Gui.windowStyle);
  EXPECT_EQ(Utf8(row(GO_WINDOW, "Gui Style").textline()), "Gui/style.gstl");
  typeRow(GO_WINDOW, "Gui Style", Str());
  EXPECT_EQ(w->asWindow().style, &Gui.windowStyle);
  typeRow(GO_WINDOW, "Level", u"7");
  EXPECT_EQ(w->asWindow().level(), 7);
}

TEST_F(PropertiesTest, TheTabsWindowHasARowPerTabUpToTwelve) {
  GuiObj* t = made(GO_TABS);
  // Counts the rows whose name starts with "Tab "; rfind from position 0 can match only at the
  // start, so each row adds 0 or 1.
  auto    tabRows = [] {
    Int n = 0;
    for (Int i = 0; i < Edit::GuiEditor::prop_wins[GO_TABS].props.elms(); i++)
      n += Utf8(Edit::GuiEditor::prop_wins[GO_TABS].props[i].name()).rfind("Tab ", 0) == 0;
    return n;
  };
  EXPECT_EQ(tabRows(), 3);
  // Rows count from 1 and tab() from 0, so "Tab 2" is tab(1).
  typeRow(GO_TABS, "Tab 2", u"Second");
  EXPECT_EQ(Utf8(t->asTabs().tab(1).text), "Second");
  // 3 + 11 = 14 tabs, more than the 12 rows. They are made behind the editor's back, so the object
  // is selected again and a frame run before counting.
  for (Int i = 0; i < 11; i++) t->asTabs().New(u"more");
  elements().select(t);
  frame();
  EXPECT_EQ(tabRows(), 12);
  ASSERT_TRUE(!Edit::GuiEditor::new_tab.hidden());
  // Emptied first, so that a valid undo afterwards can only come from newTab().
  elements().undo.clear();
  Edit::GuiEditor::newTab();
  EXPECT_EQ(t->asTabs().tabs(), 15);
  EXPECT_TRUE(elements().undo.valid);
}

TEST_F(PropertiesTest, RemovingTheLastTabMovesItsObjectsOutAndDeletesTheTabs) {
  GuiObj* w = made(GO_WINDOW);
  GuiObj* t = objs().New(GO_TABS);
  *w += *t;
  // The higher index goes first: after remove(1), only tabs 0 and 1 would be left and index 2
  // would name none.
  t->asTabs().remove(2).remove(1);
  GuiObj* b = objs().New(GO_BUTTON);
  t->asTabs().tab(0).page.add(*b, t->asTabs().tab(0));
  elements().select(t);
  frame();
  Edit::GuiEditor::removeTab(3); // none such
  EXPECT_EQ(objs().tabs.elms(), 1);
  // Tab 0 is the only one left, so the Tabs object goes with it; t must not be used after this
  // call.
  Edit::GuiEditor::removeTab(0);
  EXPECT_EQ(objs().tabs.elms(), 0);
  EXPECT_EQ(elements().sel, nullptr);
  ASSERT_EQ(objs().buttons.elms(), 1);
  EXPECT_EQ(objs().buttons[0].parent(), w) << "moved to the Tabs' parent";
  EXPECT_TRUE(elements().changed);
}
} // namespace properties_test
