// Object parameters: reading a value as every kind, conversions between
// kinds, clearing, and the versioned file form with its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "file/file.h"
#include "game/param.h"
#include "testing/engine_text.h"

using namespace MV;

namespace ParamTest {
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
Bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
} // namespace ParamTest

using namespace ParamTest;

TEST(ParamTest, AFreshParameterIsAZeroBool) {
  Param p;
  EXPECT_EQ(p.type, PARAM_BOOL);
  EXPECT_EQ(p.enumType, nullptr);
  EXPECT_FALSE(p.name.is());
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
  EXPECT_EQ(Real(-1.5f).asInt(), -2);
  EXPECT_EQ(MVTest::Utf16(Real(1.5f).asText()), u"1.5");
  EXPECT_EQ(MVTest::Utf16(Real(2.0f).asText()), u"2");
  EXPECT_TRUE(Real(std::numeric_limits<Flt>::quiet_NaN()).asBool());
  Param i = Make(PARAM_INT);
  i.value.i = 300;
  EXPECT_TRUE(SameColor(i.asColor(), Color(44, 44, 44, 255)));
  Param v = Make(PARAM_VEC);
  v.value.v = Vec(-0.0f, 0, -0.0f);
  EXPECT_FALSE(v.asBool()) << "negative zero counts as zero";
  v.value.v = Vec(0.5f, 1, 2);
  EXPECT_TRUE(SameColor(v.asColor(), Color(128, 255, 255, 255)));
  EXPECT_EQ(MVTest::Utf16(v.asText()), u"0.5, 1, 2");
  EXPECT_EQ(v.asVec4().w, 0);
  Param c = Make(PARAM_COLOR);
  c.value.c = Color(255, 0, 51, 7);
  EXPECT_EQ(MVTest::Utf16(c.asText()), u"255, 0, 51, 7");
  EXPECT_EQ(c.asInt(), 255);
  EXPECT_FLOAT_EQ(c.asVec().z, 0.2f);
  Param b = Make(PARAM_BOOL);
  b.value.b = true;
  EXPECT_TRUE(SameColor(b.asColor(), Color(255, 255, 255, 255)));
  Param e = Make(PARAM_ENUM);
  e.text = u"x";
  EXPECT_EQ(e.asInt(), 0);
  EXPECT_EQ(e.asEnum(), -1) << "no enumeration";
  Param none = Make(PARAM_TYPE(20));
  EXPECT_FALSE(none.asText().is());
  EXPECT_TRUE(SameColor(none.asColor(), Color(0, 0, 0, 0)));
}

TEST(ParamTest, ChangingKinds) {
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
  Param e = Make(PARAM_ENUM);
  e.enumType = &en;
  e.text = u"Big";
  e.changeType(PARAM_STR, null);
  EXPECT_EQ(MVTest::Utf16(e.text), u"Big");
  EXPECT_EQ(e.enumType, nullptr);
  Param r = Real(2.6f);
  r.changeType(PARAM_VEC2, null);
  EXPECT_EQ(r.type, PARAM_VEC2);
  EXPECT_EQ(r.value.v2.y, 2.6f);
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
  File f(v3, 2);
  Param p = Real(5);
  p.name = u"gone";
  EXPECT_FALSE(p.load(f));
  EXPECT_EQ(p.type, PARAM_BOOL);
  EXPECT_FALSE(p.name.is());
  // An enumeration the cache cannot give fails the load; the program goes on.
  File e;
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
  old.putByte(0).putByte(PARAM_STR).putInt(2);
  old.put("ab", 3);
  Char8 field[256] = "value";
  old.put(field, 256);
  old.pos(0);
  ASSERT_TRUE(p.load(old));
  EXPECT_EQ(MVTest::Utf16(p.name), u"ab");
  EXPECT_EQ(MVTest::Utf16(p.text), u"value");
}
