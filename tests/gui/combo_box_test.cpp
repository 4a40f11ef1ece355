// Combo boxes: choosing by index and by text (the later of equal texts, no
// report for an unchanged value), the menu's choice coming back as the
// value, Up/Down and the wheel stepping within the elements, the face
// released when the menu closes elsewhere, Tab landing on the box, and the
// stored versions (an old embedded text line read and dropped; failures
// leave the box deleted).
#include <gtest/gtest.h>

#include <vector>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/combo_box.h"
#include "gui/text_line.h"
#include "testing/gui_block.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace combo_box_test {
typedef std::vector<Byte> Bytes;

CChar* Names[] = {u"Alpha", u"beta", u"ALPHA", u"gamma"};

void CountChange(Ptr user) { ++*static_cast<int*>(user); }

class ComboBoxFrame : public MVTest::GuiFrame {
 protected:
  ComboBox box;
  int      changes = 0;

  void SetUp() override {
    GuiFrame::SetUp();
    box.create(Rect(-0.3f, 0.2f, 0.1f, 0.26f), Names, 4);
    box.func(CountChange, &changes);
    Gui += box;
    mouseTo(Vec2(0.9f, -0.9f));
    frame();
  }
  void TearDown() override {
    box.del();
    GuiFrame::TearDown();
  }
  // The calls queued so far, run; how many reported a change.
  int reported() {
    Gui.runFuncCalls();
    const int n = changes;
    changes = 0;
    return n;
  }
  Vec2 middle() const { return Vec2(-0.1f, 0.23f); }
  // Hovers first, so the press finds the object under the mouse.
  void clickAt(const Vec2& p) {
    mouseTo(p);
    frame();
    click(p);
  }
};

// --- the value -------------------------------------------------------------------------------------
TEST_F(ComboBoxFrame, SetTextPicksTheLaterMatchAndIgnoresTheSameText) {
  struct Row {
    CChar* start;   // shown first (forced, quiet)
    CChar* text;
    Bool   force;
    Int    cur;
    CChar* shown;
    int    reports;
  } rows[] = {
      {u"", u"alpha", false, 2, u"ALPHA", 1},      // two match ignoring case: the later one
      {u"", u"BETA", false, 1, u"beta", 1},
      {u"", u"delta", false, -1, u"", 1},          // no match and a different text: reported
      {u"x", u"delta", false, -1, u"", 1},         // no match: the shown text is cleared
      {u"x", u"delta", true, -1, u"delta", 1},     // forced
      {u"delta", u"delta", true, -1, u"delta", 0}, // the same text: nothing at all
      {u"delta", u"Delta", true, -1, u"Delta", 1}, // the comparison with the shown text counts case
  };
  for (const Row& r : rows) {
    box.set(-1, true).setText(r.start, true, true);
    reported();
    box.setText(r.text, r.force);
    EXPECT_EQ(box(), r.cur) << (const char*)Str8(Str(r.text))();
    EXPECT_STREQ(Str8(box.text())(), Str8(Str(r.shown))());
    EXPECT_EQ(reported(), r.reports) << (const char*)Str8(Str(r.text))();
  }
  // Choosing the element already chosen reports nothing.
  box.setText(u"gamma");
  reported();
  box.setText(u"GAMMA");
  EXPECT_EQ(box(), 3);
  EXPECT_EQ(reported(), 0);
}

TEST_F(ComboBoxFrame, SetChecksTheIndex) {
  box.set(1);
  EXPECT_EQ(box(), 1);
  EXPECT_STREQ(Str8(box.text())(), "beta");
  EXPECT_EQ(reported(), 1);
  box.set(4); // past the elements: none, still reported
  EXPECT_EQ(box(), -1);
  EXPECT_FALSE(box.text().is());
  EXPECT_EQ(reported(), 1);
  box.set(-7); // none again: no change
  EXPECT_EQ(reported(), 0);
  box.set(3, true);
  EXPECT_EQ(reported(), 0);
  // New data keeps the choice and the text.
  CChar* other[] = {u"one"};
  box.setData(other, 1);
  EXPECT_EQ(box(), 3);
  EXPECT_STREQ(Str8(box.text())(), "gamma");
  EXPECT_EQ(Elms(box), 1);
  // No texts, or a negative count: no elements.
  box.setData(static_cast<CChar* const*>(nullptr), 3);
  EXPECT_EQ(Elms(box), 0);
  box.setData(other, -2);
  EXPECT_EQ(Elms(box), 0);
  box.set(0);
  EXPECT_EQ(box(), -1);
}

TEST_F(ComboBoxFrame, KeysAndWheelStepWithinTheElements) {
  box.kbSet();
  ASSERT_EQ(Gui.kb(), &box);
  box.set(0, true);
  tap(KB_UP); // already first
  frame();
  EXPECT_EQ(box(), 0);
  tap(KB_DOWN);
  frame();
  EXPECT_EQ(box(), 1);
  EXPECT_EQ(changes, 1);
  box.set(3, true);
  tap(KB_DOWN); // already last
  frame();
  EXPECT_EQ(box(), 3);

  mouseTo(middle());
  frame();
  wheel(-1); // down at the last: nothing
  frame();
  EXPECT_EQ(box(), 3);
  wheel(1);
  frame();
  EXPECT_EQ(box(), 2);
  box.set(0, true);
  wheel(1); // up at the first: nothing
  frame();
  EXPECT_EQ(box(), 0);
  box.wheel = 0; // the wheel switched off
  wheel(-1);
  frame();
  EXPECT_EQ(box(), 0);
}

TEST_F(ComboBoxFrame, AClickOpensTheMenuBelowAndARowChooses) {
  clickAt(middle());
  ASSERT_TRUE(box.button.on);
  ASSERT_TRUE(box.menu.visible());
  EXPECT_EQ(Gui.cmenu(), &box.menu);
  EXPECT_EQ(box.menu.owner, &box);
  // The list lines up with the box's left edge, just below it.
  EXPECT_NEAR(box.menu.clientRect.min.x, box.rect.min.x, 1e-5f);
  EXPECT_NEAR(box.menu.rect.max.y, box.rect.min.y, 1e-5f);
  EXPECT_EQ(reported(), 0);

  const Flt h = box.menu.list.elmHeight();
  clickAt(Vec2(box.menu.clientRect.min.x + 0.05f, box.menu.clientRect.max.y - 1.5f * h)); // row 1
  EXPECT_EQ(box(), 1);
  EXPECT_STREQ(Str8(box.text())(), "beta");
  EXPECT_FALSE(box.menu.visible());
  frame();
  EXPECT_FALSE(box.button.on);
  EXPECT_EQ(reported(), 1);
}

TEST_F(ComboBoxFrame, EscapeClosesTheMenuAndReleasesTheFaceQuietly) {
  box.kbSet();
  tap(KB_ENTER); // Enter with the focus opens the menu
  frame();
  frame();
  ASSERT_TRUE(box.menu.visible());
  ASSERT_TRUE(box.button.on);
  reported();
  tap(KB_ESC);
  frame();
  frame();
  EXPECT_FALSE(box.menu.visible());
  EXPECT_FALSE(box.button.on);
  EXPECT_EQ(reported(), 0);
}

TEST_F(ComboBoxFrame, TabLandsOnTheBoxAndLeavesIt) {
  ComboBox other;
  other.create(Rect(-0.3f, 0, 0.1f, 0.06f), Names, 4);
  Gui += other;
  box.kbSet();
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &other);
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &box);
  box.keep = 0; // out of the focus order
  other.kbSet();
  tap(KB_TAB);
  frame();
  EXPECT_EQ(Gui.kb(), &other);
  other.del();
}

// Whether a textured vertex was drawn near p in the last frame.
bool TexturedNear(const Vec2& p) {
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    if (b.type != VI_2D_TEX && b.type != VI_2D_TEX_COL) continue;
    for (Int v = 0; v < b.vtxs(); v++)
      if (Dist(b.vtxAs<Vtx2DTex>(v).pos, p) < 0.002f) return true;
  }
  return false;
}

// The arrow fills the square at the right end of the face.
TEST_F(ComboBoxFrame, TheArrowFillsTheSquareAtTheRightEnd) {
  const Rect r = box.rect;
  const Flt  l = r.h(); // the box is wider than high
  frame();
  EXPECT_TRUE(TexturedNear(Vec2(r.max.x - l, r.min.y)));
  EXPECT_TRUE(TexturedNear(Vec2(r.max.x - l, r.max.y)));
  box.shape = 0; // no shape
  frame();
  EXPECT_FALSE(TexturedNear(Vec2(r.max.x - l, r.min.y)));
}

// A menu built from nodes: a leaf two levels deep chooses its top element
// and shows the leaf's own name.
TEST_F(ComboBoxFrame, ALeafChoosesItsTopElementAndShowsItsName) {
  Node<CMenuElm> root;
  root += u"Plain";
  CMenuElm& colors = root += u"Colors";
  (void)colors;
  Node<CMenuElm>& c = root.children[1];
  c += u"Warm";
  c.children[0] += u"Red";
  box.setData(root);
  ASSERT_EQ(Elms(box), 2);
  EXPECT_EQ(box.menu.owner, &box);
  ASSERT_NE(box.menu._func, nullptr);
  box.menu._func(u"colors\\Warm\\Red", box.menu.user);
  EXPECT_EQ(box(), 1);
  EXPECT_STREQ(Str8(box.text())(), "Red");
  EXPECT_EQ(reported(), 1);
  box.menu._func(u"Colors\\Warm\\Red", box.menu.user); // the same again
  EXPECT_EQ(reported(), 0);
  box.setText(u"plain");
  EXPECT_EQ(box(), 0);
  EXPECT_STREQ(Str8(box.text())(), "Plain");
}

// Rows of outside data report their whole text, slashes included.
TEST_F(ComboBoxFrame, ARowTextWithSlashesIsOneName) {
  CChar* paths[] = {u"a/b", u"c\\d"};
  box.setData(paths, 2);
  box.menu._func(u"c\\d", box.menu.user);
  EXPECT_EQ(box(), 1);
  EXPECT_STREQ(Str8(box.text())(), "c\\d");
}

// --- stored form -----------------------------------------------------------------------------------
TEST_F(ComboBoxFrame, SavedBoxLoadsBack) {
  box.set(2, true);
  box.keep = 0;
  box.wheel = 0;
  box.desc(u"pick");
  const Bytes b = MVTest::SavedBytes(box);
  ComboBox back;
  ASSERT_TRUE(MVTest::LoadBytes(back, b));
  EXPECT_EQ(back.type(), GO_COMBOBOX);
  EXPECT_EQ(back(), 2);
  EXPECT_EQ(back.keep, 0);
  EXPECT_EQ(back.wheel, 0);
  EXPECT_EQ(back.rect, box.rect);
  EXPECT_STREQ(Str8(back.text())(), "ALPHA");
  EXPECT_STREQ(Str8(Str(back.desc()))(), "pick");
  EXPECT_EQ(back.menu.type(), GO_CMENU); // empty, on the desktop, owned
  EXPECT_EQ(back.menu.owner, &back);
  EXPECT_EQ(back.menu.parent(), Gui.desktop());
  EXPECT_EQ(MVTest::SavedBytes(back), b);
  // Every cut short fails and leaves the box deleted.
  for (size_t n = 0; n < b.size(); n++) {
    ComboBox cut;
    EXPECT_FALSE(MVTest::LoadBytes(cut, b, n)) << n;
    EXPECT_EQ(cut.type(), GO_NONE);
  }
}

TEST_F(ComboBoxFrame, OldVersionDropsItsTextLine) {
  MV::Button face;
  face.create(u"old");
  TextLine line;
  line.create(u"typed");
  const Bytes face_bytes = MVTest::SavedBytes(face), line_bytes = MVTest::SavedBytes(line);
  auto old = [&](const Bytes& line_part) {
    return MVTest::GuiBlock().base().byte(0).bytes({1, 1}).i32(77).i32(3).raw(line_part).raw(face_bytes).done();
  };
  ComboBox c;
  ASSERT_TRUE(MVTest::LoadBytes(c, old(line_bytes)));
  EXPECT_EQ(c(), 3); // after the 4 skipped bytes
  EXPECT_EQ(c.keep, 1);
  EXPECT_STREQ(Str8(c.text())(), "old");

  Bytes broken = line_bytes;
  broken[0] = 9; // a text line version that does not exist
  EXPECT_FALSE(MVTest::LoadBytes(c, old(broken)));
  EXPECT_EQ(c.type(), GO_NONE);
  EXPECT_EQ(c.menu.type(), GO_NONE);
}

TEST_F(ComboBoxFrame, UnknownVersionFails) {
  const Bytes b = MVTest::GuiBlock().base().byte(2).bytes({1, 1}).i32(0).done();
  ComboBox c;
  c.create();
  EXPECT_FALSE(MVTest::LoadBytes(c, b));
  EXPECT_EQ(c.type(), GO_NONE);
  EXPECT_EQ(c(), -1);
}
} // namespace combo_box_test
