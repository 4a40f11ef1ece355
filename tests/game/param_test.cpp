// Object parameters: reading a value as every kind, conversions between
// kinds, clearing, and the versioned file form with its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "file/file.h"
#include "game/param.h"
#include "testing/engine_text.h"
#include "testing/file_bytes.h"

using namespace MV;

namespace ParamTest {
// Sets the kind and leaves the value as the constructor made it, all zero bytes, so
// Make(PARAM_INT) is the Int 0 and Make(PARAM_BOOL) is false without further setup.
Param Make(PARAM_TYPE type) {
  Param p;
  p.type = type;
  return p;
}
Param Real(Flt f) {
  Param p = Make(PARAM_FLT);
  p.value.f = f;
  return p;
}
Param Text(const char16_t* t) {
  Param p = Make(PARAM_STR);
  p.text = t;
  return p;
}
// Compares alpha as well, so a conversion that gets the colour right but the opacity wrong still
// fails.
Bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
} // namespace ParamTest

using namespace ParamTest;

TEST(ParamTest, AFreshParameterIsAZeroBool) {
  Param p;
  EXPECT_EQ(p.type, PARAM_BOOL);
  EXPECT_EQ(p.enumType, nullptr);
  EXPECT_FALSE(p.name.is());
  // The whole value is checked byte by byte because Make sets a kind without touching the value:
  // whichever member that kind reads has to be zero.
  for (Byte b : p.value.bytes) EXPECT_EQ(b, 0);
  EXPECT_FALSE(p.asBool());
  EXPECT_EQ(MVTest::Utf16(p.asText()), u"0");
}

TEST(ParamTest, ReadingAsOtherKinds) {
  Param s = Text(u"0.5");
  EXPECT_FALSE(s.asBool()) << "the first character is 0";
  EXPECT_EQ(s.asInt(), 1) << "a real text rounds half away from zero";
  EXPECT_EQ(s.asFlt(), 0.5f);
  EXPECT_EQ(Real(1.5f).asInt(), 2);
  // The negative half tells the rounding apart from adding 0.5 and taking the floor, which would
  // give -1 here.
  EXPECT_EQ(Real(-1.5f).asInt(), -2);
  EXPECT_EQ(MVTest::Utf16(Real(1.5f).asText()), u"1.5");
  EXPECT_EQ(MVTest::Utf16(Real(2.0f).asText()), u"2");
  // NaN is not equal to zero, so it counts as set.
  EXPECT_TRUE(Real(std::numeric_limits<Flt>::quiet_NaN()).asBool());
  Param i = Make(PARAM_INT);
  // 300 does not fit a colour byte: its low byte, 300 - 256 = 44, goes to red, green and blue
  // alike, and alpha is full.
  i.value.i = 300;
  EXPECT_TRUE(SameColor(i.asColor(), Color(44, 44, 44, 255)));
  Param v = Make(PARAM_VEC);
  // The sign bit makes the bytes of -0.0f nonzero, so the components have to be compared as
  // numbers; a test of the raw bytes would read this vector as true.
  v.value.v = Vec(-0.0f, 0, -0.0f);
  EXPECT_FALSE(v.asBool()) << "negative zero counts as zero";
  // As a colour each component is scaled by 255 and limited to a byte: 0.5 gives 127.5, rounded to
  // 128, and 2 stops at 255. A Vec has no fourth component, so alpha is 255, while asVec4 below
  // fills w with 0.
  v.value.v = Vec(0.5f, 1, 2);
  EXPECT_TRUE(SameColor(v.asColor(), Color(128, 255, 255, 255)));
  EXPECT_EQ(MVTest::Utf16(v.asText()), u"0.5, 1, 2");
  EXPECT_EQ(v.asVec4().w, 0);
  Param c = Make(PARAM_COLOR);
  // Going back to a vector divides by 255, so the blue byte 51 becomes z = 51 / 255 = 0.2.
  c.value.c = Color(255, 0, 51, 7);
  EXPECT_EQ(MVTest::Utf16(c.asText()), u"255, 0, 51, 7");
  EXPECT_EQ(c.asInt(), 255);
  EXPECT_FLOAT_EQ(c.asVec().z, 0.2f);
  Param b = Make(PARAM_BOOL);
  b.value.b = true;
  EXPECT_TRUE(SameColor(b.asColor(), Color(255, 255, 255, 255)));
  // With no enumeration set, the two readings differ: asInt falls back to 0, while asEnum gives
  // -1, which cannot be mistaken for the first element.
  Param e = Make(PARAM_ENUM);
  e.text = u"x";
  EXPECT_EQ(e.asInt(), 0);
  EXPECT_EQ(e.asEnum(), -1) << "no enumeration";
  // A kind number outside the known ones must still be readable: it gives an empty text and a
  // colour of zeros, with alpha 0 too.
  Param none = Make(PARAM_TYPE(20));
  EXPECT_FALSE(none.asText().is());
  EXPECT_TRUE(SameColor(none.asColor(), Color(0, 0, 0, 0)));
}

TEST(ParamTest, ChangingKinds) {
  // Changing kind differs from reading here: asText gives "0" for a zero value, but changeType to
  // a text leaves the text empty. The nonzero 7 below does become "7".
  Param zero = Make(PARAM_INT);
  zero.changeType(PARAM_STR, null);
  EXPECT_FALSE(zero.text.is()) << "an unset value gives no text";
  Param n = Make(PARAM_INT);
  n.value.i = 7;
  n.changeType(PARAM_STR, null);
  EXPECT_EQ(MVTest::Utf16(n.text), u"7");
  Param toEnum = Make(PARAM_INT);
  toEnum.value.i = 3;
  Enum en;
  toEnum.changeType(PARAM_ENUM, &en);
  EXPECT_EQ(toEnum.enumType, &en);
  EXPECT_FALSE(toEnum.text.is()) << "a number names no element";
  // Between an enumeration and a text the element's name carries over unchanged, but the
  // enumeration pointer is dropped, since the new kind has no use for it.
  Param e = Make(PARAM_ENUM);
  e.enumType = &en;
  e.text = u"Big";
  e.changeType(PARAM_STR, null);
  EXPECT_EQ(MVTest::Utf16(e.text), u"Big");
  EXPECT_EQ(e.enumType, nullptr);
  // A single number is spread over the components, so y is 2.6 as well as x; Int rounding plays no
  // part between these kinds.
  Param r = Real(2.6f);
  r.changeType(PARAM_VEC2, null);
  EXPECT_EQ(r.type, PARAM_VEC2);
  EXPECT_EQ(r.value.v2.y, 2.6f);
  // Even when the kind stays the same, an enumeration passed along with a kind other than
  // PARAM_ENUM is not stored.
  r.changeType(PARAM_VEC2, &en);
  EXPECT_EQ(r.enumType, nullptr);
  r.clearValue();
  EXPECT_EQ(r.value.v2.x, 0);
  EXPECT_EQ(r.type, PARAM_VEC2);
}

TEST(ParamTest, SavedAndLoadedAgain) {
  Param p = Make(PARAM_VEC4);
  p.name = u"q";
  p.value.v4 = Vec4(1, -2, 3.5f, 4);
  File f;
  f.writeMem();
  p.save(f);
  // Two parameters go into one file back to back, so the second loads correctly only if the first
  // load consumed exactly the bytes its save wrote.
  Param s = Text(u"tree.mesh");
  s.name = u"mesh";
  s.save(f);
  f.pos(0);
  Param a, b;
  ASSERT_TRUE(a.load(f));
  ASSERT_TRUE(b.load(f));
  EXPECT_EQ(a.type, PARAM_VEC4);
  EXPECT_EQ(MVTest::Utf16(a.name), u"q");
  EXPECT_EQ(std::memcmp(&a.value.v4, &p.value.v4, sizeof(Vec4)), 0);
  EXPECT_EQ(MVTest::Utf16(b.text), u"tree.mesh");
  // The bytes: version, kind, name, value.
  f.pos(0);
  Byte head[4];
  f.get(head, 4);
  EXPECT_EQ(head[0], 2);
  EXPECT_EQ(head[1], PARAM_VEC4);
}

TEST(ParamTest, RefusedFiles) {
  struct Row {
    const char* why;
    Byte        bytes[16];
    // How many of the bytes the File is given. The array is filled up with zeros to 16, and
    // without this count the row that is cut short would read its missing value bytes from that
    // filling.
    Int         size;
  } rows[] = {
      {"a version 1 file cannot hold a Vec", {1, PARAM_VEC, 0, 0, 0, 0, 0, 0}, 8},
      {"a version above 2", {3, PARAM_BOOL}, 2},
      {"no kind", {2, 9, 0, 0, 0, 0}, 6},
      {"a value cut short", {2, PARAM_INT, 0, 0, 0, 0, 1, 2}, 8},
  };
  for (const Row& r : rows) {
    File f(r.bytes, UInt(r.size));
    Param p;
    p.name = u"kept";
    EXPECT_FALSE(p.load(f)) << r.why;
  }
  // A version above 2 resets the parameter.
  Byte v3[] = {3, 0};
  // The parameter starts as the Flt 5 with a name, so ending as an unnamed Bool shows that the
  // refused load cleared it.
  File f(v3, 2);
  Param p = Real(5);
  p.name = u"gone";
  EXPECT_FALSE(p.load(f));
  EXPECT_EQ(p.type, PARAM_BOOL);
  EXPECT_FALSE(p.name.is());
  // An enumeration the cache cannot give fails the load; the program goes on.
  File e;
  // Written field by field in the order the loader reads: version, kind, the enumeration's path,
  // name, value. The name and value are well formed, so the path is what makes the load fail.
  e.writeMem();
  e.cmpUIntV(2);
  e.putByte(PARAM_ENUM);
  e.putStr(u"no such folder/no such.enum");
  e.putStr(u"k");
  e.putStr(u"v");
  e.pos(0);
  EXPECT_FALSE(p.load(e));
  // Version 0: an 8-bit name and a 256-byte text field.
  File old;
  old.writeMem();
  // The stored name length 2 leaves out the terminating zero, yet three bytes follow it. A reader
  // that took two would start the text field one byte early, at that zero, and get an empty text.
  old.putByte(0).putByte(PARAM_STR).putInt(2);
  old.put("ab", 3);
  // The array's unused part is zero, and all 256 bytes are written whatever the text's length,
  // because the field has a fixed width.
  Char8 field[256] = "value";
  old.put(field, 256);
  old.pos(0);
  ASSERT_TRUE(p.load(old));
  EXPECT_EQ(MVTest::Utf16(p.name), u"ab");
  EXPECT_EQ(MVTest::Utf16(p.text), u"value");
}

// The edge cases of reading and changing kinds, as one table. A text "0.5"
// reads as the Int 1: the text scanner rounds a real half away from zero.
TEST(ParamTest, EdgeCasesOfReadingAndChanging) {
  Param i300 = Make(PARAM_INT);
  i300.value.i = 300;
  Enum en;
  Param e = Make(PARAM_ENUM);
  e.enumType = &en;
  e.text = u"Big";
  struct Row {
    const char*    what;
    Param          p;
    PARAM_TYPE     to; // PARAM_NUM: read as text without changing
    std::u16string text;
  } rows[] = {
      {"text 0.5 as text", Text(u"0.5"), PARAM_NUM, u"0.5"},
      {"text 0.5 as Bool", Text(u"0.5"), PARAM_BOOL, u"0"},
      {"text 0.5 as Int", Text(u"0.5"), PARAM_INT, u"1"},
      {"text 0.5 as Flt", Text(u"0.5"), PARAM_FLT, u"0.5"},
      {"1.5 as Int", Real(1.5f), PARAM_INT, u"2"},
      {"-1.5 as Int", Real(-1.5f), PARAM_INT, u"-2"},
      {"1.5 as text", Real(1.5f), PARAM_NUM, u"1.5"},
      {"2.0 as text", Real(2.0f), PARAM_NUM, u"2"},
      {"300 as Color", i300, PARAM_COLOR, u"44, 44, 44, 255"},
      {"Int 0 to text", Make(PARAM_INT), PARAM_STR, u""},
      {"Int 0 to enum", Make(PARAM_INT), PARAM_ENUM, u""},
      {"enum to text", e, PARAM_STR, u"Big"},
  };
  // The rows are not const because changeType works on the row's own parameter. The result is then
  // read with asText, so a Bool made from "0.5" is expected as "0" and a colour as its four
  // numbers.
  for (Row& r : rows) {
    // The enumeration is passed for PARAM_ENUM alone, and it has no elements, so the Int 0 ends
    // with an empty text.
    if (r.to != PARAM_NUM) r.p.changeType(r.to, r.to == PARAM_ENUM ? &en : null);
    EXPECT_EQ(MVTest::Utf16(r.p.asText()), r.text) << r.what;
    if (r.to == PARAM_STR) {
      EXPECT_EQ(r.p.enumType, nullptr) << r.what;
    }
  }
}

TEST(ParamTest, CompareOrdersNamesThenKindsThenValues) {
  Enum alpha, beta;
  std::strcpy(alpha.name, "Alpha");
  std::strcpy(beta.name, "beta");
  // Takes the parameter by value and returns the renamed copy. Rows that do not use it have empty
  // names on both sides, which are equal, so their comparison goes on to the kinds and values.
  auto named = [](Param p, const char16_t* name) {
    p.name = name;
    return p;
  };
  auto en = [&](Enum* type, const char16_t* text) {
    Param p = Make(PARAM_ENUM);
    p.enumType = type;
    p.text = text;
    return p;
  };
  auto vec = [](Vec v) {
    Param p = Make(PARAM_VEC);
    p.value.v = v;
    return p;
  };
  auto color = [](Color c) {
    Param p = Make(PARAM_COLOR);
    p.value.c = c;
    return p;
  };
  Param yes = Make(PARAM_BOOL), i1 = Make(PARAM_INT), i2 = Make(PARAM_INT);
  yes.value.b = true;
  i1.value.i = -5, i2.value.i = 3;
  // Several rows set a later field against the deciding one. The Int -5 sorts before the Flt -100
  // because the kinds decide first; enumeration "beta" beats "Alpha" although its text "a" comes
  // before "z"; Vec (1, 5, 0) beats (1, 2, 9) at y, before z is looked at. Of the colours, green
  // 200 beats 100, whereas as signed bytes 200 would be -56 and lose.
  struct Row {
    const char* what;
    Param       a, b;
    Int         result;
  } rows[] = {
      {"names decide whatever the kinds", named(Real(9), u"Abc"), named(Text(u"z"), u"abd"), -1},
      {"names ignore case", named(Real(1), u"SIZE"), named(Real(1), u"size"), 0},
      {"then the kind numbers", i1, Real(-100), -1},
      {"Bool", yes, Make(PARAM_BOOL), 1},
      {"Int", i1, i2, -1},
      {"Flt", Real(2.5f), Real(2.25f), 1},
      {"texts ignore case", Text(u"Tree"), Text(u"tree"), 0},
      {"texts in order", Text(u"apple"), Text(u"Birch"), -1},
      {"one enum: texts", en(&alpha, u"b"), en(&alpha, u"A"), 1},
      {"two enums: their names", en(&beta, u"a"), en(&alpha, u"z"), 1},
      {"only a has an enum", en(&alpha, u"a"), en(null, u"z"), 1},
      {"only b has one", en(null, u"a"), en(&beta, u"a"), -1},
      {"neither: texts", en(null, u"b"), en(null, u"c"), -1},
      {"vectors from x", vec(Vec(1, 5, 0)), vec(Vec(1, 2, 9)), 1},
      {"equal vectors", vec(Vec(1, 2, 3)), vec(Vec(1, 2, 3)), 0},
      {"colour bytes unsigned", color(Color(1, 200, 0, 0)), color(Color(1, 100, 255, 255)), 1},
      {"no kind", Make(PARAM_TYPE(12)), Make(PARAM_TYPE(12)), 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Compare(r.a, r.b), r.result) << r.what;
    // Swapping the sides must flip the sign, and 0 must stay 0; a sort by Compare depends on this
    // to give one consistent order.
    EXPECT_EQ(Compare(r.b, r.a), -r.result) << r.what << " (swapped)";
  }
}

// The list form: the first failing parameter fails the list; the list keeps
// its count and the later parameters stay fresh.
TEST(ParamTest, ListFormStopsAtTheFirstFailure) {
  Memc<Param> list;
  list.New() = Text(u"a");
  list.New() = Real(2);
  list.New() = Text(u"c");
  list[0].name = u"first", list[1].name = u"second", list[2].name = u"third";
  File f;
  f.writeMem();
  SaveParams(f, list);
  f.pos(0);
  Memc<Param> back;
  ASSERT_TRUE(LoadParams(f, back));
  ASSERT_EQ(back.elms(), 3);
  for (Int i = 0; i < 3; i++) EXPECT_EQ(Compare(back[i], list[i]), 0) << i;

  // The second parameter's kind byte (after the count, the first parameter
  // and the second's version byte) made no kind.
  std::string bytes = MVTest::WrittenString(f);
  // The first parameter is saved alone to measure it, so the offset follows its real length. The 4
  // is the count's size, and the 1 steps over the second parameter's version byte to its kind.
  File one;
  one.writeMem();
  list[0].save(one);
  bytes[size_t(4 + one.size() + 1)] = 9;
  File bad(bytes.data(), UInt(bytes.size()));
  EXPECT_FALSE(LoadParams(bad, back));
  ASSERT_EQ(back.elms(), 3);
  EXPECT_EQ(MVTest::Utf16(back[0].name), u"first");
  // The list still held "third" here from the good load, so an empty name shows that the elements
  // were made anew and not left over.
  EXPECT_FALSE(back[2].name.is());
  EXPECT_EQ(back[2].type, PARAM_BOOL);

  // A count that is negative or beyond the bytes left makes nothing.
  for (Int count : {-1, 1000}) {
    File c;
    c.writeMem();
    c.putInt(count);
    list[0].save(c);
    c.pos(0);
    // Puts an element in the list first, so that a count of 0 afterwards shows the failed load
    // emptied it.
    back.New();
    EXPECT_FALSE(LoadParams(c, back)) << count;
    EXPECT_EQ(back.elms(), 0) << count;
  }
}

// The fixed-width form: fields without a zero are cut at their width; the
// kinds after the first five read no value.
TEST(ParamTest, LoadOldReadsFixedWidthFields) {
  File f;
  f.writeMem();
  Char8 name[40], text[256];
  // Both fields are filled to the last byte with no terminating zero, so the reader has to stop at
  // the widths 40 and 256 by itself or run into the next record.
  std::memset(name, 'n', sizeof(name));
  std::memset(text, 't', sizeof(text));
  Char8 shortName[40] = "speed";
  f.putByte(PARAM_STR);
  f.put(name, 40);
  f.put(text, 256);
  f.putByte(PARAM_FLT);
  f.put(shortName, 40);
  f.putFlt(2.5f);
  // Nothing but kind and name is written for the vector, so a reader that expected three floats
  // here would swallow the Bool record that follows.
  f.putByte(PARAM_VEC);
  f.put(shortName, 40);
  f.putByte(PARAM_BOOL);
  f.put(shortName, 40);
  f.putByte(1);
  f.pos(0);
  Param p;
  ASSERT_TRUE(p.loadOld(f));
  EXPECT_EQ(p.type, PARAM_STR);
  EXPECT_EQ(p.name.length(), 40);
  EXPECT_EQ(p.text.length(), 256);
  ASSERT_TRUE(p.loadOld(f));
  EXPECT_EQ(MVTest::Utf16(p.name), u"speed");
  EXPECT_EQ(p.value.f, 2.5f);
  ASSERT_TRUE(p.loadOld(f));
  EXPECT_EQ(p.type, PARAM_VEC);
  // The same parameter is loaded again and again, so the 2.5 of the load before must be gone.
  EXPECT_EQ(p.value.v.x, 0);
  ASSERT_TRUE(p.loadOld(f)) << "the vector read no value: the next parameter follows at once";
  EXPECT_TRUE(p.asBool());

  // Kind byte plus a full 40-byte name, so the refusal comes from the kind 9 and not from a lack
  // of bytes.
  Byte noKind[41] = {9};
  File n(noKind, sizeof(noKind));
  EXPECT_FALSE(p.loadOld(n));
  EXPECT_EQ(n.pos(), 1) << "refused before the name is read";
  // The first record takes 1 + 40 + 256 = 297 bytes. Cutting at 200 keeps the kind and name but
  // leaves just 159 bytes of the text field, so the failure falls inside the value.
  std::string cut = MVTest::WrittenString(f).substr(0, 200);
  File c(cut.data(), UInt(cut.size()));
  EXPECT_FALSE(p.loadOld(c));
}

