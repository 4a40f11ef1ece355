// The stored forms of buttons, check boxes and texts: every version read,
// round trips byte for byte, and damaged or hostile blocks failing with the
// widget deleted (never ending the program).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "testing/temp_dir.h"
#include "testing/gui_block.h"

using namespace MV;

namespace widget_files_test {
// A stored widget as raw bytes, built field by field with Block or taken from SavedBytes.
// LoadBytes reads it back; its optional length hands over only the first bytes, like a file cut
// short.
typedef std::vector<Byte> Bytes;
using Block = MVTest::GuiBlock;
using MVTest::LoadBytes;
using MVTest::SavedBytes;



// --- button ----------------------------------------------------------------------------------------
// mode 2, imageMode 1, keep 0, shadow 200, colour bytes 10 20 30 255,
// textAlign -1, shadowSize 0.05, on.
Block& ButtonFields(Block& b) { return b.bytes({2, 1, 0, 200, 10, 20, 30, 255}).flt(-1).flt(0.05f).byte(1); }

// The versions differ in how they store strings and in the order of the colour bytes. The numeric
// fields keep their places, so ButtonFields serves all three.
TEST(ButtonFile, EveryVersionReads) {
  Bytes v2 = ButtonFields(Block().base().byte(2)).str(u"Two").str(u"").done();
  Bytes v1 = ButtonFields(Block().base().byte(1)).str16(u"One").str16(u"").done();
  // Version 0 keeps the text in a fixed field of 32 bytes. Replacing four zeros with four letters
  // leaves the size at 32, so 28 zeros pad the text.
  std::string field(32, '\0');
  field.replace(0, 4, "Zero");
  Block v0b;
  v0b.base().byte(0).f.put(field.data(), 32);
  Bytes v0 = ButtonFields(v0b).str8("").done();
  // ButtonFields writes the colour bytes 10, 20, 30, 255 each time. Read as r, g, b, a they give
  // red 10; read as b, g, r, a they give red 30, so the two older rows expect the first and third
  // values swapped.
  struct Row { const Bytes* bytes; const char16_t* text; Color color; } rows[] = {
      {&v2, u"Two", Color(10, 20, 30, 255)},
      {&v1, u"One", Color(30, 20, 10, 255)}, // stored as b, g, r, a
      {&v0, u"Zero", Color(30, 20, 10, 255)},
  };
  for (const Row& r : rows) {
    Button b;
    ASSERT_TRUE(LoadBytes(b, *r.bytes)) << std::u16string(r.text).size();
    EXPECT_EQ(b.type(), GO_BUTTON);
    EXPECT_EQ(b.rect.max.y, 0.4f);
    EXPECT_EQ(b.mode, BUTTON_TOGGLE);
    EXPECT_EQ(b.imageMode, 1);
    EXPECT_EQ(b.keep, 0);
    EXPECT_EQ(b.shadow, 200);
    EXPECT_EQ(b.color, r.color);
    EXPECT_EQ(b.textAlign, -1);
    EXPECT_EQ(b.shadowSize, 0.05f);
    EXPECT_TRUE(b());
    EXPECT_EQ(std::u16string(b.text()), std::u16string(r.text));
    EXPECT_EQ(b.image(), Gui.image_button()); // an empty name: the skin's
  }
}

TEST(ButtonFile, AFullOldTextFieldStaysWithinItsBytes) {
  Block b;
  // All 32 bytes are letters, with no zero to end the text. A reader looking for one would run on
  // into the mode byte and the fields behind it; the length of 32 shows that it stops at the
  // field's end.
  b.base().byte(0).f.put(std::string(32, 'X').data(), 32);
  Bytes bytes = ButtonFields(b).str8("").done();
  Button w;
  ASSERT_TRUE(LoadBytes(w, bytes));
  EXPECT_EQ(w.text.length(), 32);
}

TEST(ButtonFile, RoundTripIsByteIdentical) {
  Button a;
  a.create(Rect(-0.5f, -0.1f, 0.2f, 0.3f), u"Press [me]");
  a.mode = BUTTON_CONTINUOUS, a.shadow = 9, a.color = Color(1, 2, 3, 4), a.textAlign = 0.5f;
  a.desc(u"tip");
  const Bytes first = SavedBytes(a);
  Button b;
  ASSERT_TRUE(LoadBytes(b, first));
  EXPECT_EQ(SavedBytes(b), first);
  // Equal bytes alone would not reveal a value that saving drops, since both saves would lack it,
  // so some values are checked directly.
  EXPECT_EQ(b.color, Color(1, 2, 3, 4));
  EXPECT_EQ(std::u16string(b.desc()), u"tip");
}

TEST(ButtonFile, BadBlocksFailDeleted) {
  const Bytes good = ButtonFields(Block().base().byte(2)).str(u"x").str(u"").done();
  // Each block has one thing wrong: a version above the highest one read, or an image name that
  // cannot be loaded.
  Bytes       v3 = ButtonFields(Block().base().byte(3)).str(u"x").str(u"").done();
  Bytes       missing = ButtonFields(Block().base().byte(2)).str(u"x").str(u"no/such/image.gfx").done();
  for (const Bytes* b : {&v3, &missing}) {
    Button w;
    // The widget starts as a real button, so the empty type, colour and text afterwards come from
    // the failed load and not from a fresh object.
    w.create(u"before");
    EXPECT_FALSE(LoadBytes(w, *b));
    EXPECT_EQ(w.type(), GO_NONE);
    EXPECT_EQ(w.color, Color(0, 0, 0, 0));
    EXPECT_FALSE(w.text.is());
  }
  // Tries each proper prefix, from no bytes at all to everything but the last byte.
  for (size_t n = 0; n < good.size(); n++) {
    Button w;
    EXPECT_FALSE(LoadBytes(w, good, n)) << n;
    EXPECT_EQ(w.type(), GO_NONE) << n;
  }
}

// --- check box -------------------------------------------------------------------------------------
TEST(CheckBoxFile, VersionZeroOnly) {
  CheckBox a;
  a.create(Rect(0, 0, 0.1f, 0.1f), true);
  a.keep = 1;
  const Bytes bytes = SavedBytes(a);
  CheckBox b;
  ASSERT_TRUE(LoadBytes(b, bytes));
  EXPECT_EQ(b.type(), GO_CHECKBOX);
  EXPECT_TRUE(b());
  EXPECT_EQ(b.keep, 1);
  EXPECT_EQ(SavedBytes(b), bytes);
  const Bytes v1 = Block().base().bytes({1, 1, 1}).done();
  EXPECT_FALSE(LoadBytes(b, v1));
  EXPECT_EQ(b.type(), GO_NONE);
  EXPECT_FALSE(LoadBytes(b, bytes, bytes.size() - 1));
  EXPECT_EQ(b.type(), GO_NONE);
}

// --- text ------------------------------------------------------------------------------------------
class TextFile : public testing::Test {
 protected:
  MVTest::TempDir dir;
  Str             dsName, styleName;
  // A stored text refers to its styles by name, so both style files must exist on disk before a
  // test can save such a text and load it back.
  void SetUp() override {
    TextDS ds;
    ds.color = Color(1, 2, 3, 4);
    dsName = Str(dir.file("label.txds").c_str());
    ASSERT_TRUE(ds.save(dsName));
    GuiStyle s;
    styleName = Str(dir.file("box.gstl").c_str());
    ASSERT_TRUE(s.save(styleName));
  }
  // The test's widgets are locals of its body and are gone by now, so emptying the style caches
  // leaves no text pointing into them.
  void TearDown() override {
    TextDSs.del();
    GuiStyles.del();
  }
};

TEST_F(TextFile, RoundTripKeepsTextStylesLineModeAndRecords) {
  Text a;
  a.create(Rect(0, -1, 1, 0), Str(), TextDSs.get(dsName()));
  a.style = GuiStyles.get(styleName());
  a.autoLine = AUTO_LINE_SPACE;
  // Markup takes no room in the text: the records land at 2, 4 and 5 in "abcdef". The shadow 80 is
  // hexadecimal, which gives the 128 checked below.
  a.code(u"ab[col=F00]cd[shd=80]e[/col]f");
  const Bytes bytes = SavedBytes(a);
  Text b;
  ASSERT_TRUE(LoadBytes(b, bytes));
  EXPECT_EQ(b.type(), GO_TEXT);
  EXPECT_EQ(std::u16string(b()()), u"abcdef");
  EXPECT_EQ(b.tds, a.tds);
  EXPECT_EQ(b.style, a.style);
  EXPECT_EQ(b.autoLine, AUTO_LINE_SPACE);
  ASSERT_EQ(b.codeCount(), 3);
  EXPECT_EQ(b.codes[1].pos, 4);
  EXPECT_EQ(b.codes[1].shadow, 128);
  EXPECT_EQ(b.code(), a.code());
  EXPECT_EQ(SavedBytes(b), bytes);
}

TEST_F(TextFile, EveryVersionReads) {
  // Records of versions 3 (Int modes, 17 bytes) and 4 (12 bytes): colour
  // set at 1, then the style's colour at a position past the text (clamped).
  Bytes v4 = Block().base().byte(4).byte(2).str(u"xyz").str(u"").str(u"").i32(2)
                 .bytes({3, 1, 1, 255, 9, 8, 7, 6}).i32(1).bytes({3, 3, 3, 255, 255, 255, 255, 255}).i32(50).done();
  // The upper parts of 0x103 and 0x201 are there to be dropped: the low bytes 3 and 1 match the
  // first two modes of the version 4 block. No third mode is stored here, so the table expects 3
  // for nocode where version 4 stores 1.
  Bytes v3 = Block().base().byte(3).byte(2).str(u"xyz").str(u"").str(u"").i32(2)
                 .i32(0x103).i32(0x201).bytes({255, 9, 8, 7, 6}).i32(1)
                 .i32(3).i32(3).bytes({255, 255, 255, 255, 255}).i32(50).done();
  Bytes v2 = Block().base().byte(2).byte(2).str(u"xyz").str(u"").str(u"").done();
  Bytes v1 = Block().base().byte(1).str16(u"xyz").str16(u"").str16(u"").done();
  Bytes v0 = Block().base().byte(0).str8("xyz").str8("").str8("").done();
  struct Row { const Bytes* bytes; Int autoLine, records, nocode; } rows[] = {
      {&v4, 2, 2, 1}, {&v3, 2, 2, 3}, {&v2, 2, 0, 0}, {&v1, 0, 0, 0}, {&v0, 0, 0, 0}};
  for (const Row& r : rows) {
    Text t;
    ASSERT_TRUE(LoadBytes(t, *r.bytes)) << r.autoLine << r.records;
    EXPECT_EQ(std::u16string(t()()), u"xyz");
    EXPECT_EQ(t.autoLine, r.autoLine);
    EXPECT_EQ(t.tds, &Gui.textStyles[7]); // an empty name: the default style
    EXPECT_EQ(t.style, nullptr);
    ASSERT_EQ(t.codeCount(), r.records);
    if (!r.records) continue;
    EXPECT_EQ(t.codes[0].shadowMode, 3);
    EXPECT_EQ(t.codes[0].colorMode, 1); // only the low byte of an Int mode
    EXPECT_EQ(t.codes[0].nocodeMode, r.nocode);
    EXPECT_EQ(t.codes[0].color, Color(9, 8, 7, 6));
    EXPECT_EQ(t.codes[0].pos, 1);
    EXPECT_EQ(t.codes[1].pos, 3); // clamped to the text's end
  }
}

TEST_F(TextFile, BadBlocksFailDeleted) {
  // Writes two records, 24 bytes, whatever the count claims, so a count of 3 asks for 12 bytes
  // that are not there.
  auto v4 = [](Int count, CChar* ds) {
    Block b;
    b.base().byte(4).byte(0).str(u"ab").str(ds).str(u"").i32(count);
    for (Int i = 0; i < 2; i++) b.bytes({3, 3, 3, 255, 1, 1, 1, 1}).i32(0);
    return b.done();
  };
  const Bytes good = v4(2, u"");
  const Bytes rows[] = {
      v4(3, u""),                     // more records than bytes left
      v4(-1, u""),                    // a negative count
      v4(0x7FFFFFFF, u""),            // an allocation the bytes cannot back
      v4(2, u"no/such/style.txds"),   // a style that does not load
      Block().base().byte(5).byte(0).str(u"ab").str(u"").str(u"").i32(0).done(), // a newer version
  };
  for (const Bytes& b : rows) {
    Text t;
    t.create(u"before");
    EXPECT_FALSE(LoadBytes(t, b));
    EXPECT_EQ(t.type(), GO_NONE);
    EXPECT_FALSE(t().is());
    EXPECT_EQ(t.codeCount(), 0);
    EXPECT_EQ(t.tds, nullptr);
  }
  for (size_t n = 0; n < good.size(); n++) {
    Text t;
    EXPECT_FALSE(LoadBytes(t, good, n)) << n;
  }
  // The whole block loads, so the failures above come from the cut and not from the block itself.
  Text t;
  EXPECT_TRUE(LoadBytes(t, good));
}
TEST_F(TextFile, AStoredZeroEndsTheTextAndItsRecordsWithIt) {
  // Strings are written up to their first zero: a text read with one inside
  // keeps only what a save would write, so positions stay within it.
  Block b;
  b.base().byte(4).byte(0);
  b.f.putUInt(5); // "a", 16, then zeros: five 8-bit characters
  b.bytes({'a', 16, 0, 0, 0}).str(u"").str(u"").i32(1).bytes({3, 1, 3, 255, 1, 2, 3, 4}).i32(4);
  const Bytes bytes = b.done();
  Text t;
  ASSERT_TRUE(LoadBytes(t, bytes));
  EXPECT_EQ(t().length(), 2);
  // The record was stored at 4, which fits the five stored characters but not the two before the
  // first zero, 'a' and 16, so it is lowered to 2.
  EXPECT_EQ(t.codes[0].pos, 2);
  Text again;
  ASSERT_TRUE(LoadBytes(again, SavedBytes(t)));
  EXPECT_EQ(SavedBytes(again), SavedBytes(t));
}
} // namespace widget_files_test
