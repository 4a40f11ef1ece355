// The stored forms of text lines and viewports: every version read (older
// colours stored b, g, r, a; older string forms), round trips byte for
// byte, and damaged or hostile blocks failing with the widget deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/display.h"
#include "gui/gui.h"
#include "gui/text_line.h"
#include "gui/viewport.h"
#include "testing/gui_block.h"

using namespace MV;

namespace text_line_file_test {
// Builds stored widget blocks field by field, loads them into TextLine and Viewport objects and
// checks what arrives. A block is the base part, a version byte and then the fields of that
// version, so the order of the builder calls is the format under test. SavedBytes goes the other
// way, which lets a load followed by a save be compared with the first save. Unknown versions,
// oversized lengths and cut blocks have to make the load return false.
typedef std::vector<Byte> Bytes;
using LineBlock = MVTest::GuiBlock;
using MVTest::LoadBytes;
using MVTest::SavedBytes;


// Copies by length instead of stopping at the first zero, so a wrong length or a stray zero in the
// text shows up in the comparison.
std::u16string U16(const Str& s) { return std::u16string(s(), size_t(s.length())); }

// kbFrame, back colour bytes 10 20 30 200, rect colour bytes 1 2 3 4.
LineBlock& LineLook(LineBlock& b) { return b.byte(1).bytes({10, 20, 30, 200, 1, 2, 3, 4}); }

TEST(TextLineFile, EveryVersionReads) {
  // Versions 4 and 3 share one layout: look, password byte, length limit, text. They differ in the
  // colour order, so the same bytes 10 20 30 200 load as red 10 and blue 30 here, but as red 30
  // and blue 10 from version 3.
  const Bytes v4 = LineLook(LineBlock().base().byte(4)).byte(1).i32(8).str(u"four").done();
  const Bytes v3 = LineLook(LineBlock().base().byte(3)).byte(1).i32(8).str(u"three").done();
  // Version 2 stores no limit, and the loaded line then reports -1.
  const Bytes v2 = LineLook(LineBlock().base().byte(2)).byte(1).str(u"two").done();
  // Versions 1 and 0 have a scroll offset where later ones have the password byte, so password
  // loads as false and the offset keeps its stored value.
  const Bytes v1 = LineLook(LineBlock().base().byte(1)).flt(-0.25f).str16(u"one").done();
  const Bytes v0 = LineLook(LineBlock().base().byte(0)).flt(-0.5f).str8("zero").done();
  const Color back(10, 20, 30, 200), frame(1, 2, 3, 4), backSwapped(30, 20, 10, 200), frameSwapped(3, 2, 1, 4);
  struct Row {
    const Bytes*    bytes;
    const char16_t* text;
    Color           back, frame;
    Bool            password;
    Int             maxLength;
    Flt             offset;
  } rows[] = {
      {&v4, u"four", back, frame, true, 8, 0},
      {&v3, u"three", backSwapped, frameSwapped, true, 8, 0},
      {&v2, u"two", backSwapped, frameSwapped, true, -1, 0},
      {&v1, u"one", backSwapped, frameSwapped, false, -1, -0.25f},
      {&v0, u"zero", backSwapped, frameSwapped, false, -1, -0.5f},
  };
  for (const Row& r : rows) {
    TextLine t;
    ASSERT_TRUE(LoadBytes(t, *r.bytes)) << U16(r.text).size();
    EXPECT_EQ(t.type(), GO_TEXTLINE);
    EXPECT_EQ(t.rect.max.y, 0.4f);
    EXPECT_TRUE(t.kbFrame);
    EXPECT_EQ(t.backColor, r.back);
    EXPECT_EQ(t.rectColor, r.frame);
    EXPECT_EQ(t.password(), r.password);
    EXPECT_EQ(t.maxLength(), r.maxLength);
    EXPECT_EQ(t.offset, r.offset);
    EXPECT_EQ(U16(t()), std::u16string(r.text));
    // Neither cursor nor selection is in the block; a loaded line starts at 0 with -1, meaning
    // nothing selected.
    EXPECT_EQ(t.cursor(), 0);
    EXPECT_EQ(t.edit.sel, -1);
  }
}

TEST(TextLineFile, RoundTripIsByteIdenticalAndKeepsTheFields) {
  TextLine a;
  a.create(Rect(-0.5f, -0.1f, 0.2f, 0), u"päss wörd").maxLength(20).password(true);
  a.backColor = Color(9, 8, 7, 6), a.kbFrame = false;
  a.desc(u"tip");
  const Bytes first = SavedBytes(a);
  TextLine b;
  ASSERT_TRUE(LoadBytes(b, first));
  // Equal bytes alone would not reveal a field that is dropped by both save and load, so the
  // fields are also checked one by one below.
  EXPECT_EQ(SavedBytes(b), first);
  EXPECT_EQ(U16(b()), u"päss wörd");
  EXPECT_EQ(b.backColor, Color(9, 8, 7, 6));
  EXPECT_EQ(b.rectColor, Color(0, 0, 0, 112));
  EXPECT_FALSE(b.kbFrame);
  EXPECT_TRUE(b.password());
  EXPECT_EQ(b.maxLength(), 20);
}

TEST(TextLineFile, AStoredTextLongerThanItsLimitLoadsWholeAndEditsStayInside) {
  // Eight characters are stored with a limit of 3. Loading does not cut the text to the limit.
  const Bytes bytes = LineLook(LineBlock().base().byte(4)).byte(0).i32(3).str(u"abcdefgh").done();
  TextLine t;
  ASSERT_TRUE(LoadBytes(t, bytes));
  EXPECT_EQ(U16(t()), u"abcdefgh");
  EXPECT_EQ(t.maxLength(), 3);
  t.edit.cur = 100, t.edit.sel = 50; // whatever an owner leaves
  // Both positions are pulled back to the text's length, 8, and not to the limit of 3.
  t.update();
  EXPECT_EQ(t.edit.cur, 8);
  EXPECT_EQ(t.edit.sel, 8);
  EXPECT_EQ(t.cursor(99).cursor(), 8);
}

TEST(TextLineFile, BadBlocksFailDeleted) {
  const Bytes good = LineLook(LineBlock().base().byte(4)).byte(1).i32(8).str(u"four").done();
  // One above the newest version the other tests load; everything else equals the good block.
  const Bytes v5 = LineLook(LineBlock().base().byte(5)).byte(1).i32(8).str(u"four").done();
  // The length field claims 0x7fffffff characters and none follow. huge8 does the same with the
  // string form of version 0.
  const Bytes huge = LineLook(LineBlock().base().byte(4)).byte(1).i32(8).i32(0x7fffffff).done();
  const Bytes huge8 = LineLook(LineBlock().base().byte(0)).flt(0).i32(0x7ffffff0).done();
  for (const Bytes* b : {&v5, &huge, &huge8}) {
    TextLine t;
    // The line is filled first, so that the empty text, the cleared kbFrame and GO_NONE can only
    // come from the failed load.
    t.create(u"before");
    EXPECT_FALSE(LoadBytes(t, *b));
    EXPECT_EQ(t.type(), GO_NONE);
    EXPECT_FALSE(t().is());
    EXPECT_FALSE(t.kbFrame);
  }
  // n stays below the full size, so each pass lacks at least the last byte; n = 0 is an empty
  // block.
  for (size_t n = 0; n < good.size(); n++) {
    TextLine t;
    EXPECT_FALSE(LoadBytes(t, good, n)) << n;
    EXPECT_EQ(t.type(), GO_NONE) << n;
  }
}

TEST(TextLineFile, CreateAndCopy) {
  TextLine a;
  a.create(u"abc");
  EXPECT_EQ(a.type(), GO_TEXTLINE);
  EXPECT_EQ(a.rect, Rect(0, -0.05f, 0.4f, 0));
  EXPECT_TRUE(a.kbFrame);
  EXPECT_EQ(a.backColor, WHITE);
  EXPECT_EQ(a.rectColor, Color(0, 0, 0, 112));
  EXPECT_EQ(a.cursor(), 0);
  EXPECT_EQ(a.edit.sel, -1);

  a.maxLength(5).password(true).func(nullptr, &a);
  // Selection, scroll and password are moved off their defaults first; otherwise the checks that
  // the copy leaves them out would pass even if they were copied.
  a.selectAll();
  a.offset = -0.1f;
  a.backColor = Color(1, 2, 3, 4);
  a.desc(u"d");
  TextLine b;
  b.create(a);
  EXPECT_EQ(U16(b()), u"abc");
  EXPECT_EQ(b.maxLength(), 5);
  EXPECT_EQ(b.backColor, Color(1, 2, 3, 4));
  EXPECT_EQ(std::u16string(b.desc()), u"d");
  EXPECT_FALSE(b.password()); // not copied, nor the scroll or the selection
  EXPECT_EQ(b.offset, 0);
  EXPECT_EQ(b.edit.sel, -1);
  EXPECT_EQ(b.cursor(), 0);
  TextLine none;
  none.del();
  b.create(none); // a source without a kind empties
  EXPECT_EQ(b.type(), GO_NONE);
  EXPECT_FALSE(b().is());
}

// --- viewport ---------------------------------------------------------------------------------------
TEST(ViewportFile, BothVersionsReadAndTheViewComesFromTheDisplay) {
  // Set before loading, because a viewport block holds just a colour after its version. The field
  // of view, near distance and range checked below have to come from the display.
  D.viewFrom(0.25f).viewRange(321).viewFov(1.1f, FOV_X);
  const Bytes v1 = LineBlock().base().byte(1).bytes({10, 20, 30, 40}).done();
  const Bytes v0 = LineBlock().base().byte(0).bytes({10, 20, 30, 40}).done();
  struct Row { const Bytes* bytes; Color color; } rows[] = {
      {&v1, Color(10, 20, 30, 40)},
      {&v0, Color(30, 20, 10, 40)}, // stored as b, g, r, a
  };
  for (const Row& r : rows) {
    Viewport v;
    ASSERT_TRUE(LoadBytes(v, *r.bytes));
    EXPECT_EQ(v.type(), GO_VIEWPORT);
    EXPECT_EQ(v.rectColor, r.color);
    EXPECT_EQ(v.fovMode, FOV_X);
    EXPECT_EQ(v.fov, D.viewFovX());
    EXPECT_EQ(v.from, 0.25f);
    EXPECT_EQ(v.range, 321);
    // A callback is not part of the stored form, so a loaded viewport has none until its owner
    // sets one.
    EXPECT_EQ(v.drawFunc, nullptr);
  }
  Viewport a;
  a.create([](Viewport&) {}, &a);
  EXPECT_EQ(a.tag, &a);
  EXPECT_EQ(a.rect, Rect(0, -0.3f, 0.3f, 0));
  // Four different bytes, so a load that mixed up the channel order would change the second save.
  a.rectColor = Color(5, 6, 7, 8);
  const Bytes first = SavedBytes(a);
  Viewport b;
  ASSERT_TRUE(LoadBytes(b, first));
  EXPECT_EQ(SavedBytes(b), first);

  const Bytes v2 = LineBlock().base().byte(2).bytes({10, 20, 30, 40}).done();
  Viewport bad;
  // Created first, so that GO_NONE afterwards proves the failed load deleted it.
  bad.create();
  EXPECT_FALSE(LoadBytes(bad, v2));
  EXPECT_EQ(bad.type(), GO_NONE);
  for (size_t n = 0; n < v1.size(); n++) {
    Viewport t;
    EXPECT_FALSE(LoadBytes(t, v1, n)) << n;
  }
}
} // namespace text_line_file_test
