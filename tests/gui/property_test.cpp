// Editable properties: controls by data type, clamping typed numbers into
// the member's range (8-byte ranges included), the drag handle's modifier
// table and a real drag, enumerations in a combo box, automatic data
// written back on change, colour and file kinds made once, and the row
// layout of AddProperties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "application/kb_codes.h"
#include "gui/color_picker.h"
#include "base/text_number.h"
#include "gui/gui.h"
#include "gui/property.h"
#include "gui/window.h"
#include "gui/window_io.h"
#include "platform/win32/dinput.h"
#include "testing/gui_frame.h"
#include "testing/math_near.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace property_test {
// The defaults serve as the "before" values: i32 at 0 lets the drag test ask for a positive
// result, and lets the destroyed-property test show that 7 was not written.
struct Rec {
  U8    u8 = 0;
  I8    i8 = 0;
  U64   u64 = 0;
  I64   i64 = 0;
  Int   i32 = 0;
  Bool  flag = false;
  Flt   real = 0;
  Vec2  v2{0, 0};
  Str   text;
  Color color{0, 0, 0, 255};
};

// The member must lie inside r, since both addresses go into the descriptor. What comes out is not
// tied to that one record: AutoDataFollowsAndWritesBack builds it from a and then uses it on b.
template <typename M> MemberDesc Md(M& member, const Rec& r) { return MemberDesc().set(member, &r); }

// A global, because the callback takes no arguments and has no other way to pass its count to a
// test. SetUp sets it back to 0.
int  ChangedCount = 0;
// The dialog's listed names, in display order, joined by spaces.
std::string Shown(const WindowIO& io) {
  std::string s;
  // The space is added when something already stands in s, so one name comes out bare and an empty
  // list gives an empty string.
  for (Int i = 0; i < io.list.elms(); i++) s += std::string(s.empty() ? "" : " ") + Str8(io.list(i)->name)();
  return s;
}
void CountChanged() { ChangedCount++; }

class PropertyTest : public MVTest::GuiFrame {
 protected:
  void SetUp() override {
    MVTest::GuiFrame::SetUp();
    // Without this reset the exact counts 0 and 1 checked below would depend on which tests ran
    // earlier in the process.
    ChangedCount = 0;
  }
};

TEST_F(PropertyTest, ControlsByDataType) {
  Rec r;
  // Integers drag at 40 and reals at 1. Types without a handle still report a speed of 1, so that
  // value alone does not tell whether a property can be dragged.
  struct Row { MemberDesc md; GUI_OBJ_TYPE kind; bool handle; Flt speed; } rows[] = {
      {Md(r.flag, r), GO_CHECKBOX, false, 1},
      {Md(r.i32, r), GO_TEXTLINE, true, 40},
      {Md(r.u8, r), GO_TEXTLINE, true, 40},
      {Md(r.real, r), GO_TEXTLINE, true, 1},
      {Md(r.v2, r), GO_TEXTLINE, true, 1},
      {Md(r.text, r), GO_TEXTLINE, false, 1},
      {MemberDesc(DATA_NONE, 0, 4), GO_NONE, false, 1},
  };
  for (const Row& row : rows) {
    Property p;
    p.create(row.md, u"Name");
    EXPECT_EQ(p.kind, row.kind) << row.md.type;
    // Comparing two truth values checks both directions: a number must have the button, and a
    // flag, a text or an untyped member must not have one.
    EXPECT_EQ(p.button.type() == GO_BUTTON, row.handle) << row.md.type;
    if (row.handle) {
      EXPECT_EQ(p.button.text, Str(u"^"));
      EXPECT_EQ(p.button.mode, BUTTON_CONTINUOUS);
      EXPECT_FALSE(p.button.focusable());
    }
    EXPECT_EQ(p.mouse_edit_speed, row.speed);
    EXPECT_EQ(p.name(), Str(u"Name"));
  }
  // Integer ranges by size and sign.
  struct Range { MemberDesc md; Dbl min, max; } ranges[] = {
      {Md(r.u8, r), 0, 255},
      {Md(r.i8, r), -128, 127},
      {Md(r.i32, r), -2147483648.0, 2147483647.0},
      {Md(r.u64, r), 0, 18446744073709551615.0},
      {Md(r.i64, r), -9223372036854775808.0, 9223372036854775807.0},
  };
  // The limits are compared as Dbl, which cannot hold 18446744073709551615 or 9223372036854775807
  // and rounds them to 2^64 and 2^63. The last digits of the 8-byte ranges are therefore checked
  // by the typed-number test, which compares text.
  for (const Range& g : ranges) {
    Property p;
    p.create(g.md);
    EXPECT_TRUE(p.min_use && p.max_use);
    EXPECT_EQ(p.min(), g.min);
    EXPECT_EQ(p.max(), g.max);
  }
}

TEST_F(PropertyTest, TypedNumbersAreClampedIntoTheMember) {
  // The member column picks the descriptor: 0 is u8, 1 is i8, 2 is u64 and 3 is i64. Expected
  // values are text so that 20-digit numbers are compared digit for digit, with no rounding
  // through a floating type.
  struct Row { const char* what; int member; CChar* typed; const char* stored; } rows[] = {
      {"u8 above", 0, u"300", "255"},
      {"u8 negative", 0, u"-1", "0"},
      {"u8 inside", 0, u"42", "42"},
      {"i8 above", 1, u"200", "127"},
      {"i8 below", 1, u"-200", "-128"},
      {"u64 max exact", 2, u"18446744073709551615", "18446744073709551615"},
      {"u64 far above", 2, u"1e30", "18446744073709551615"},
      {"u64 negative", 2, u"-5", "0"},
      {"i64 min exact", 3, u"-9223372036854775808", "-9223372036854775808"},
      {"i64 far below", 3, u"-1e30", "-9223372036854775808"},
  };
  for (const Row& row : rows) {
    // A new record for each row keeps one row's stored value from satisfying the next. The
    // descriptor is rebuilt with it, because it is made from the record's address.
    Rec        r;
    MemberDesc md = row.member == 0   ? Md(r.u8, r)
                    : row.member == 1 ? Md(r.i8, r)
                    : row.member == 2 ? Md(r.u64, r)
                                      : Md(r.i64, r);
    Property p;
    p.create(md).autoData(&r);
    p.textline.set(row.typed); // as typed: the change report writes back
    // The member is written when the queued report runs, so reading r before this call would still
    // find 0.
    Gui.runFuncCalls();
    // Reads the member itself and not the text line, so a clamp that changed the displayed text
    // alone would not pass.
    Str stored = md.asText(&r);
    EXPECT_EQ(std::string(Str8(stored)()), row.stored) << row.what;
  }
}

TEST_F(PropertyTest, SetClampsAndFormatsByKind) {
  Rec      r;
  Property p;
  p.create(Md(r.i32, r)).range(-10, 10);
  p.set(25);
  EXPECT_EQ(p.textline(), Str(u"10"));
  p.set(-3.6f);
  EXPECT_EQ(p.textline(), Str(u"-4")); // rounded away from zero
  // Text goes through the same limits as numbers: -99 lies below -10 and ends as -10.
  p.set(Str(u"-99"));
  EXPECT_EQ(p.asInt(), -10);

  Property b;
  b.create(Md(r.flag, r));
  // Both components are zero, one of them negative zero. The flag must stay false, which a test of
  // the raw bits would get wrong because -0 has its sign bit set.
  b.set(Vec2(-0.f, 0.f));
  EXPECT_FALSE(b.asBool());
  // One non-zero component is enough, even when it is the second. The 2 becomes a plain true,
  // hence the text "1".
  b.set(Vec2(0, 2));
  EXPECT_TRUE(b.asBool());
  EXPECT_EQ(b.asText(), Str(u"1"));

  Property f;
  // An upper limit alone also clamps: 2.5 typed as text reads back as 1.
  f.create(Md(r.real, r)).max(1);
  f.set(Str(u"2.5"));
  EXPECT_EQ(f.asFlt(), 1);
}

TEST_F(PropertyTest, DragModifierTable) {
  // The two components differ, so x, y and their sum 0.3 cannot be mistaken for one another in the
  // table.
  const Vec2 m(0.1f, 0.2f);
  // Without modifiers a Vec2 keeps its axes apart while a plain number gets the sum on x. Ctrl
  // sends the sum to x, Shift to y, and both keys or the right button to both axes.
  struct Row { const char* what; Bool ctrl, shift, right, vec2; Vec2 d; } rows[] = {
      {"none, Vec2", false, false, false, true, Vec2(0.1f, 0.2f)},
      {"none, number", false, false, false, false, Vec2(0.3f, 0)},
      {"Ctrl", true, false, false, true, Vec2(0.3f, 0)},
      {"Shift", false, true, false, true, Vec2(0, 0.3f)},
      {"Ctrl+Shift", true, true, false, true, Vec2(0.3f, 0.3f)},
      {"right button", false, false, true, true, Vec2(0.3f, 0.3f)},
      {"Shift on a number", false, true, false, false, Vec2(0, 0.3f)},
  };
  for (const Row& r : rows) {
    // The 2 is the speed, which scales the finished result. With Ctrl that gives (0.1 + 0.2) * 2 =
    // 0.6 on x and 0 on y.
    const Vec2 d = Property::DragDelta(m, 2, r.ctrl, r.shift, r.right, r.vec2);
    EXPECT_TRUE(MVTest::Near(d, r.d * 2, 1e-5f)) << r.what;
  }
}

TEST_F(PropertyTest, DraggingTheHandleChangesTheValue) {
  Rec    r;
  MV::Window w;
  w.create(Rect(-0.8f, -0.5f, 0.8f, 0.5f), u"Props");
  Gui += w;
  Memx<Property> props;
  props.New().create(Md(r.i32, r), u"Count").autoData(&r);
  // This places the controls in the window and installs the callback, so it has to come before the
  // handle's screen position is read.
  AddProperties(props, w, Vec2(0.02f, -0.02f), null, CountChanged);
  Property& p = props[0];
  // The screen position is the top left corner and y grows upwards, so right and down leads into
  // the button.
  const Vec2 handle = p.button.screenPos() + Vec2(0.02f, -0.02f);
  mouseTo(handle);
  frame();
  button(0, true);
  frame();
  // Five separate frames of movement with the button held make this a continuing drag. The
  // distance in screen units is not worked out here, so the check below asks for the sign of the
  // change and not for an amount.
  for (int i = 0; i < 5; i++) {
    MVTest::PW::Harness::DiMouseMove(20, 0);
    frame();
  }
  button(0, false);
  frame();
  EXPECT_GT(r.i32, 0); // moved right: linear, 40 per unit
  EXPECT_EQ(p.textline(), TextInt(r.i32));
  EXPECT_GT(ChangedCount, 0);
}

TEST_F(PropertyTest, EnumListsTheNamesAndRounds) {
  Rec      r;
  CChar*   names[] = {u"Zero", u"One", u"Two", u"Three", u"Four"};
  Property p;
  p.create(MemberDesc(DATA_NONE, 0, 4)).setEnum(names, 5);
  EXPECT_EQ(p.kind, GO_COMBOBOX);
  EXPECT_EQ(p.md.type, DATA_INT); // read and written as a signed integer
  ASSERT_EQ(Elms(p.combobox), 5);
  for (Int i = 0; i < 5; i++) EXPECT_EQ(p.combobox.textOf(i, 3), Str(names[i]));
  // Halves go away from zero: 2.5 selects element 3, where truncation or rounding to even would
  // give 2.
  p.set(2.5f);
  EXPECT_EQ(p.asInt(), 3);
  p.set(-2.5f);
  EXPECT_EQ(p.asInt(), -1); // -3: no such element

  // Through the member.
  p.md = Md(r.i32, r);
  // The line above replaced the whole descriptor, including the type setEnum had chosen, so the
  // type is set again.
  p.md.type = DATA_INT;
  r.i32 = 2;
  p.toGui(&r);
  EXPECT_EQ(p.combobox(), 2);
  p.combobox.set(4, true);
  // toGui and fromGui are called directly here, with no automatic data, so the result is in the
  // record without running the queue.
  p.fromGui(&r);
  EXPECT_EQ(r.i32, 4);
}

TEST_F(PropertyTest, AutoDataFollowsAndWritesBack) {
  Rec      a, b;
  Property p;
  p.create(Md(a.flag, a));
  p.changed = CountChanged;
  // Set before autoData, so that the first read has to turn the box on and cannot pass on the
  // control's initial state.
  a.flag = true;
  p.autoData(&a);
  EXPECT_TRUE(p.checkbox());
  Gui.runFuncCalls();
  EXPECT_EQ(ChangedCount, 0); // toGui is quiet

  p.checkbox.set(false); // as the user would
  // One run of the queue both writes the member and calls the callback, exactly once for one
  // change.
  Gui.runFuncCalls();
  EXPECT_FALSE(a.flag);
  EXPECT_EQ(ChangedCount, 1);

  // The same pointer again does not read the record.
  a.flag = true;
  p.autoData(&a);
  EXPECT_FALSE(p.checkbox());
  b.flag = true;
  // A different pointer is read at once, with no run of the queue. The descriptor made from a
  // finds the same member in b.
  p.autoData(&b);
  EXPECT_TRUE(p.checkbox());
}

TEST_F(PropertyTest, ColorAndFileKindsAreMadeOnce) {
  Rec      r;
  Property p;
  p.create(Md(r.color, r), u"Tint");
  p.setColor();
  // Kept so that the second setColor can be shown to leave the same picker in place and not make
  // another.
  ColorPicker* picker = p.color_picker;
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(p.kind, GO_CUSTOM);
  EXPECT_EQ(p.color.tag, &p);
  EXPECT_TRUE(picker->hidden());
  EXPECT_EQ(picker->title, Str(u"Color Picker - \"Tint\""));
  p.setColor();
  EXPECT_EQ(p.color_picker, picker);

  // A typed colour always reports; the member follows.
  p.autoData(&r);
  // The typed components are fractions of 1. Scaled to bytes, 1 gives 255 and 0.5 gives 127.5,
  // which is why green is allowed to be off by one.
  p.set(Str(u"1,0.5,0,1"), true);
  Gui.runFuncCalls();
  EXPECT_EQ(r.color.r, 255);
  EXPECT_NEAR(r.color.g, 128, 1);
  EXPECT_EQ(r.color.b, 0);

  // Changing the kind undoes the colour controls: the picker pointer is null again, the swatch has
  // no type, and a text line with a "..." button takes over.
  p.setFile(u"mesh");
  EXPECT_EQ(p.color_picker, nullptr);
  EXPECT_EQ(p.kind, GO_TEXTLINE);
  EXPECT_EQ(p.button.text, Str(u"..."));
  EXPECT_EQ(p.color.type(), GO_NONE);
  p.file_dialog = new WindowIO; // as a press makes it
  // With a dialog already present the new extension is not taken, and "mesh" stays.
  p.setFile(u"other");
  EXPECT_EQ(p.file_ext, Str(u"mesh"));
}

TEST_F(PropertyTest, AddPropertiesLaysOutRows) {
  MV::Window w;
  w.create(Rect(-0.8f, -0.5f, 0.8f, 0.5f));
  Memx<Property> none;
  // With no rows the result is an empty rectangle, both corners at the starting point.
  EXPECT_EQ(AddProperties(none, w, Vec2(0.1f, -0.2f)), Rect(0.1f, -0.2f, 0.1f, -0.2f));

  Rec            r;
  Memx<Property> props;
  props.New().create(Md(r.flag, r), u"Flag");
  props.New().create(Md(r.i32, r), u"Number");
  TextDS ds;
  ds.scale.set(0.04f, 0.04f);
  const Vec2 lu(0.1f, -0.2f);
  const Rect got = AddProperties(props, w, lu, &ds, CountChanged, 0.3f);
  // "Number" is the wider of the two names and sets the column for both rows. The controls start
  // 0.01 after it.
  const Flt  w_name = ds.textWidth(u"Number");
  const Flt  x = lu.x + w_name + 0.01f;
  // Row 0: the check box; row 1: the text line and the handle.
  EXPECT_TRUE(MVTest::Near(props[0].checkbox.rect.min, Vec2(x, lu.y - 0.0225f - 0.0205f), 1e-5f));
  // Rows are 0.045 high, so their centres lie 0.0225 and 0.0675 below the start. A control is
  // 0.041 high, 0.0205 to each side of the centre.
  EXPECT_TRUE(MVTest::Near(props[0].checkbox.rect.max, Vec2(x + 0.041f, lu.y - 0.0225f + 0.0205f), 1e-5f));
  EXPECT_TRUE(MVTest::Near(props[1].textline.rect.min, Vec2(x, lu.y - 0.0675f - 0.0205f), 1e-5f));
  // The handle takes the last 0.041 of the 0.3 wide value column, leaving 0.259 for the text line.
  EXPECT_NEAR(props[1].textline.rect.w(), 0.3f - 0.041f, 1e-5f);
  EXPECT_NEAR(props[1].button.rect.min.x, x + 0.3f - 0.041f, 1e-5f);
  EXPECT_EQ(props[1].textline.parent(), &w);
  EXPECT_EQ(props[1].changed, CountChanged);
  // Two rows take 0.09, so the bottom edge is -0.2 - 0.09 = -0.29.
  EXPECT_NEAR(got.min.y, lu.y - 2 * 0.045f, 1e-6f);
  EXPECT_NEAR(got.max.x, x + 0.3f, 1e-5f);
  EXPECT_EQ(got.max.y, lu.y);
}
} // namespace property_test

namespace property_test {
TEST_F(PropertyTest, AReportQueuedByADestroyedPropertyNeverRuns) {
  Rec r;
  {
    // The block ends the property's life while its report is still queued. The record and the
    // counter outlive it, so a report that ran anyway would show as 7 in r.i32 or as a count of 1.
    Property p;
    p.create(Md(r.i32, r)).autoData(&r);
    p.changed = CountChanged;
    p.set(7); // queues the text line's report
  }
  Gui.runFuncCalls();
  EXPECT_EQ(ChangedCount, 0);
  EXPECT_EQ(r.i32, 0);
}
} // namespace property_test

namespace property_test {
TEST_F(PropertyTest, TheFileButtonOpensADialogAndTakesTheChosenName) {
  // The dialog lists what is on disk, so the folder and the file must exist before the button is
  // pushed.
  FCreateDirs(Str(data.file("Mesh").c_str()));
  ASSERT_TRUE(MVTest::WriteFile(data.file("Mesh/box.mesh"), "m"));
  Rec        r;
  MV::Window w;
  w.create(Rect(-0.8f, -0.5f, 0.8f, 0.5f), u"Props");
  // A level other than the default makes the later check for 4 show that the dialog is placed one
  // above this window.
  w.level(3);
  Gui += w;
  Memx<Property> props;
  Property&      p = props.New().create(Md(r.text, r), u"Mesh");
  p.setFile(u"mesh").autoData(&r);
  AddProperties(props, w, Vec2(0.02f, -0.02f));
  p.textline.set(u"Mesh/box.mesh", true);
  p.button.push();
  frame();
  ASSERT_NE(p.file_dialog, nullptr);
  WindowIO& io = *p.file_dialog;
  EXPECT_TRUE(io.visible());
  EXPECT_EQ(io.level(), 4);
  EXPECT_EQ(io.ext(), Str(u"mesh"));
  EXPECT_EQ(io.subPath(), Str(u"Mesh\\")); // starts in the named file's folder
  EXPECT_EQ(Shown(io), "box.mesh");
  // The name is typed without folder or extension. Accepting it supplies both, from the dialog's
  // current folder and its "mesh" extension.
  io.name.set(u"box");
  io.ok();
  // The chosen name also reaches the record through the queue, so this must run before r.text is
  // compared.
  Gui.runFuncCalls();
  EXPECT_EQ(p.textline(), Str(u"Mesh\\box.mesh")); // without the data path
  EXPECT_EQ(r.text, Str(u"Mesh\\box.mesh"));
  EXPECT_EQ(io.type(), GO_NONE); // emptied; the next press makes it again
}

TEST_F(PropertyTest, TheSwatchOpensThePicker) {
  Rec        r;
  MV::Window w;
  w.create(Rect(-0.8f, -0.5f, 0.8f, 0.5f), u"Props");
  Gui += w;
  Memx<Property> props;
  Property&      p = props.New().create(Md(r.color, r), u"Tint");
  p.setColor();
  AddProperties(props, w, Vec2(0.02f, -0.02f));
  // The level is already set once the rows are laid out, before the picker is first shown, so it
  // will open above the window that holds the swatch.
  EXPECT_EQ(p.color_picker->level(), w.level() + 1);
  const Vec2 at = p.color.screenPos() + Vec2(0.02f, -0.02f);
  mouseTo(at);
  frame();
  // Press and release each get a frame of their own, so the interface sees a complete click on the
  // swatch.
  button(0, true);
  frame();
  button(0, false);
  frame();
  EXPECT_TRUE(p.color_picker->visible());
  EXPECT_EQ(Gui.window(), p.color_picker);
}
} // namespace property_test
