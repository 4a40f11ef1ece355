// The text line driven by frames of synthetic input: a press places the
// cursor and a drag selects, a double click selects one word, dragging past
// an end scrolls at 2 units a second, the cursor stays in view while
// typing, password text stays off the clipboard, a disabled field ignores
// input and draws greyed, and the focus frame.
#include <gtest/gtest.h>

#include <string>

#include "application/kb_codes.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/time.h"
#include "graphics/color.h"
#include "gui/gui.h"
#include "gui/text_line.h"
#include "platform/clipboard.h"
#include "testing/gui_frame.h"

using namespace MV;

namespace text_line_input_test {
std::u16string U(const Str& s) { return std::u16string(s(), size_t(s.length())); }

// Batches of coloured 2D vertices whose first vertex has colour c.
int LineColorBatches(const Color& c) {
  int n = 0;
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    n += b.type == VI_2D_COL && b.vtxs() > 0 && b.vtxAs<Vtx2DCol>(0).color == c;
  }
  return n;
}

class TextLineInput : public MVTest::GuiFrame {
 protected:
  TextLine   line;
  const Vec2 off{-0.5f, 0.6f};

  void SetUp() override {
    GuiFrame::SetUp();
    line.create(Rect(-0.6f, -0.1f, 0.6f, 0), u"hello world");
    Gui += line;
    mouseTo(off);
    frame();
  }
  void TearDown() override {
    line.del();
    GuiFrame::TearDown();
  }
  // The screen point a quarter character past the boundary before character k.
  Vec2 at(Int k) const {
    const TextDS ds = line.style();
    const Flt    start = line.rect.min.x + 0.005f + line.offset + 0.0025f;
    return Vec2(start + ds.textWidth(line.shown()(), k) + ds.textWidth(u"x") * 0.25f, -0.05f);
  }
  void hover(const Vec2& p) {
    mouseTo(p);
    frame();
  }
};

TEST_F(TextLineInput, APressPlacesTheCursorAndADragSelects) {
  hover(at(2));
  button(0, true);
  frame();
  EXPECT_EQ(line.cursor(), 2);
  EXPECT_EQ(line.edit.sel, -1);
  hover(at(7)); // held: the selection runs from the press
  EXPECT_EQ(line.edit.sel, 2);
  EXPECT_EQ(line.cursor(), 7);
  hover(at(4));
  EXPECT_EQ(line.edit.sel, 2);
  EXPECT_EQ(line.cursor(), 4);
  button(0, false);
  frame();
  // A new press (too late for a double click) drops the selection.
  frames(20);
  button(0, true);
  frame();
  EXPECT_EQ(line.edit.sel, -1);
  EXPECT_EQ(line.cursor(), 4);
  button(0, false);
  frame();
}

TEST_F(TextLineInput, ADoubleClickSelectsOneWordThatADragKeeps) {
  struct Row {
    const char16_t* text;
    Int             at, sel, cur;
  } rows[] = {
      {u"hello world", 8, 6, 11},  // the second word
      {u"hello world", 1, 0, 5},   // the first
      {u"ab   cd", 3, 2, 5},       // the run of spaces
      {u"hello", 5, 0, 5},         // past the end: the last word
  };
  for (const Row& r : rows) {
    line.set(r.text, true);
    hover(at(r.at));
    click(at(r.at));
    button(0, true);
    frame();
    EXPECT_EQ(line.edit.sel, r.sel) << r.at;
    EXPECT_EQ(line.cursor(), r.cur) << r.at;
    hover(at(0)); // still held: the word stays
    EXPECT_EQ(line.edit.sel, r.sel) << r.at;
    EXPECT_EQ(line.cursor(), r.cur) << r.at;
    button(0, false);
    frame();
    hover(off);
    frames(20); // the next press starts afresh
  }
}

TEST_F(TextLineInput, DraggingPastAnEndScrollsTwoUnitsASecond) {
  line.set(Str(std::u16string(60, u'x').c_str()), true);
  hover(at(1));
  button(0, true);
  frame();
  mouseTo(Vec2(0.8f, -0.05f)); // right of the field
  Flt before = line.offset, elapsed = 0;
  for (int i = 0; i < 5; i++) {
    frame(20);
    elapsed += Time.d();
  }
  EXPECT_GT(line.cursor(), 20); // the character under the cursor, further each frame
  EXPECT_NEAR(line.offset, before - 2 * elapsed, 1e-4f);
  EXPECT_LT(line.offset, 0);

  mouseTo(Vec2(-0.8f, -0.05f)); // left of it: back, never past the start
  before = line.offset, elapsed = 0;
  frame(20);
  elapsed += Time.d();
  EXPECT_EQ(line.cursor(), 0);
  EXPECT_NEAR(line.offset, Min(before + 2 * elapsed, 0.f), 1e-4f);
  frames(200, 20);
  EXPECT_EQ(line.offset, 0);
  button(0, false);
  frame();
}

TEST_F(TextLineInput, ATouchPlacesTheCursor) {
  touches(true);
  hover(at(3));
  button(0, true);
  frame();
  EXPECT_EQ(line.cursor(), 3);
  hover(at(6));
  EXPECT_EQ(line.edit.sel, 3);
  EXPECT_EQ(line.cursor(), 6);
  button(0, false);
  frame();
  touches(false);
}

TEST_F(TextLineInput, TheCursorIsScrolledIntoView) {
  line.set(Str(std::u16string(60, u'x').c_str()), true);
  const Flt W = line.rect.w();
  auto      width = [&](Int k) { return line.style().textWidth(line.shown()(), k); };
  line.cursor(60); // past the right edge: to the middle
  EXPECT_NEAR(line.offset + width(60), W * 0.5f, 1e-5f);
  const Flt kept = line.offset;
  line.cursor(58); // still inside: no scroll
  EXPECT_EQ(line.offset, kept);
  line.cursor(2); // left of the start: to the middle, but never right of home
  EXPECT_EQ(line.offset, 0);
  line.cursor(1);
  EXPECT_EQ(line.offset, 0);

  // Typing at the end keeps the cursor inside the field.
  line.clear(true);
  Gui.kb(&line);
  for (int i = 0; i < 40; i++) {
    type(u'w');
    frame();
    const Flt h = line.offset + width(line.cursor());
    EXPECT_GE(h, 0) << i;
    EXPECT_LT(h, W - 0.03f) << i;
  }
  EXPECT_EQ(line.cursor(), 40);
  EXPECT_LT(line.offset, 0);
}

TEST_F(TextLineInput, PasswordTextIsMaskedAndNeverCopied) {
  line.set(u"secret", true).password(true);
  EXPECT_EQ(U(line.shown()), u"******");
  Gui.passwordChar(u'#');
  EXPECT_EQ(U(line.shown()), u"######");
  Gui.passwordChar(u'*');
  TextLine other;
  other.create(u"pw").password(true);
  EXPECT_EQ(U(other.shown()), u"**"); // the shared text cut for a shorter one
  EXPECT_EQ(U(line.shown()), u"******");

  ASSERT_TRUE(Platform::ClipboardSetText(u"before"));
  Gui.kb(&line);
  line.selectAll();
  key(KB_LCTRL, true);
  for (Char c : {u'c', u'x'}) { // copy, cut
    type(c);
    frame();
  }
  key(KB_LCTRL, false);
  frame();
  EXPECT_EQ(Platform::ClipboardGetText(), u"before");
  EXPECT_EQ(U(line()), u"secret");

  line.password(false).selectAll(); // the same keys copy a plain text
  key(KB_LCTRL, true);
  type(u'c');
  frame();
  key(KB_LCTRL, false);
  frame();
  EXPECT_EQ(Platform::ClipboardGetText(), u"secret");
}

TEST_F(TextLineInput, ADisabledFieldIgnoresInputAndDrawsGreyed) {
  auto fills = LineColorBatches;
  const Color grey = ColorLerp(WHITE, Color(128, 128, 128, 255), 0.13f);
  frame();
  EXPECT_GT(fills(WHITE), 0);
  EXPECT_EQ(fills(grey), 0);

  line.disabled(true);
  Gui.kb(&line);
  line.cursor(0);
  type(u'z');
  frame();
  EXPECT_EQ(U(line()), u"hello world");
  hover(at(5));
  button(0, true);
  frame();
  EXPECT_EQ(line.cursor(), 0);
  button(0, false);
  frame();
  EXPECT_GT(fills(grey), 0);

  line.disabled(false);
  Gui.kb(&line);
  type(u'z');
  frame();
  EXPECT_EQ(U(line()), u"zhello world");
}

TEST_F(TextLineInput, TheFocusFrameShowsOnlyWithKbFrameWhileFocused) {
  const Color lit = Gui.kbLit;
  auto frames_drawn = [&] { return LineColorBatches(lit); };
  frame();
  EXPECT_EQ(frames_drawn(), 0); // not focused
  Gui.kb(&line);
  frame();
  EXPECT_GT(frames_drawn(), 0);
  line.kbFrame = false;
  frame();
  EXPECT_EQ(frames_drawn(), 0);
  EXPECT_FALSE(line.tabbable()); // and Tab passes it by
  line.kbFrame = true;
  EXPECT_TRUE(line.tabbable());
}
} // namespace text_line_input_test
