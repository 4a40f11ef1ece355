// Member rows made by type (Property::create<T>): each kind's data type and
// member size, and the row reading and writing the member at its offset.
#include <gtest/gtest.h>

#include <cstddef>

#include "graphics/image.h"
#include "gui/property.h"
#include "shell_frame.h"

using namespace MV;

namespace member_rows_test {
// Builds one property row per member type over a plain record, then checks the row's description
// (type, size, offset) and moves values both ways: toGui reads the record into the row, set
// changes the row's text and fromGui writes it back. The record is compared only at the end, after
// every edit, so a write that strays into a neighbouring member shows up there. The enumeration
// has Int as its base, which gives its row the size of 4.
enum KIND : Int { KIND_A, KIND_B, KIND_C };
struct Record {
  // Sits at offset 0, where a row that ignored its offset would write; the last check expects it
  // still to be 0.
  Int       pad = 0;
  Bool      on = false;
  Byte      count = 0;
  Flt       real = 0;
  ::MV::Color color{0, 0, 0, 0};
  Vec       vec{0, 0, 0};
  Vec2      vec2{0, 0};
  KIND      kind = KIND_A;
  ImagePtr  image;
};

class MemberRows : public MVTest::ShellFrame {};

TEST_F(MemberRows, EachKindHasItsDataTypeAndSizeAndEditsItsMember) {
  Record r;
  r.on = true, r.count = 7, r.real = 2.5f, r.vec2.set(1, 2), r.kind = KIND_C;
  // The case table keeps references to rows while later New() calls add more, so this container
  // must keep its elements in place as it grows.
  Memx<Property> rows;
  struct Case {
    const char* name;
    Property&   row;
    DATA_TYPE   type;
    Int         size;
    UInt        offset;
    const char* shown;   // asText after toGui
    const char* written; // set and written back ("" for none)
  } cases[] = {
      {"Bool", rows.New().create<Bool>(offsetof(Record, on), u"On"), DATA_BOOL, 1, offsetof(Record, on), "1", "0"},
      {"Byte", rows.New().create<Byte>(offsetof(Record, count), u"N"), DATA_UINT, 1, offsetof(Record, count), "7", "300"},
      {"Flt", rows.New().create<Flt>(offsetof(Record, real), u"R"), DATA_REAL, 4, offsetof(Record, real), "2.500", "0.25"},
      {"Color", rows.New().create<::MV::Color>(offsetof(Record, color), u"C"), DATA_COLOR, 4, offsetof(Record, color), "", ""},
      {"Vec", rows.New().create<Vec>(offsetof(Record, vec), u"V"), DATA_VEC, 12, offsetof(Record, vec), "", ""},
      {"Vec2", rows.New().create<Vec2>(offsetof(Record, vec2), u"V2"), DATA_VEC2, 8, offsetof(Record, vec2), "1.000, 2.000", "3,4"},
      {"enum", rows.New().create<KIND>(offsetof(Record, kind), u"K"), DATA_NONE, 4, offsetof(Record, kind), "", ""},
      {"ImagePtr", rows.New().create<ImagePtr>(offsetof(Record, image), u"I"), DATA_IMAGEPTR, Int(sizeof(ImagePtr)),
       offsetof(Record, image), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row.md.type, c.type) << c.name;
    EXPECT_EQ(c.row.md.size, c.size) << c.name;
    EXPECT_EQ(c.row.md.offset, c.offset) << c.name;
  }
  // Pins the numeric values of the types, so reordering the enumeration fails here even if the
  // names still match.
  EXPECT_EQ(Int(DATA_BOOL), 7);
  EXPECT_EQ(Int(DATA_UINT), 9);
  EXPECT_EQ(Int(DATA_REAL), 10);
  EXPECT_EQ(Int(DATA_VEC2), 12);
  EXPECT_EQ(Int(DATA_VEC), 13);
  EXPECT_EQ(Int(DATA_COLOR), 18);
  EXPECT_EQ(Int(DATA_IMAGEPTR), 21);

  // The enumeration becomes a combo box of its names and edits the 4 bytes.
  static CChar* const names[] = {u"A", u"B", u"C"};
  // Index 6 is the "enum" case, so a case inserted before it shifts this and the uses below.
  cases[6].row.setEnum(names, 3);
  for (const Case& c : cases) {
    // An empty text skips the round trip: Color, Vec and ImagePtr are checked by description only,
    // and the enumeration is edited separately below.
    if (!*c.shown) continue;
    c.row.toGui(&r);
    EXPECT_EQ(MVTest::Utf8(c.row.asText()), c.shown) << c.name;
    c.row.set(Str(c.written), true).fromGui(&r);
  }
  cases[6].row.toGui(&r);
  // The record holds KIND_C, so the combo box selects index 2; setting "1" then stores KIND_B.
  EXPECT_EQ(cases[6].row.combobox(), 2);
  cases[6].row.set(Str(u"1"), true).fromGui(&r);
  EXPECT_EQ(r.on, false);
  // The row was given "300"; cutting it to 8 bits would have left 44.
  EXPECT_EQ(r.count, 255) << "clamped to the byte's range";
  EXPECT_EQ(r.real, 0.25f);
  EXPECT_EQ(r.vec2, Vec2(3, 4));
  EXPECT_EQ(r.kind, KIND_B);
  EXPECT_EQ(r.pad, 0) << "nothing written outside the members";
}
} // namespace member_rows_test
