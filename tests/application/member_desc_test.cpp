// Member descriptions over a record holding a member of every type; the image
// and shortcut kinds come from the graphics and application libraries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "application/kbsc.h"
#include "base/cache_loader.h"
#include "base/date_time.h"
#include "base/member_desc.h"
#include "base/text_compare.h"
#include "math/color.h"
#include "graphics/image.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"

using namespace MV;

namespace {
// Narrows a Str for comparison with literals. An empty Str is answered separately, so std::string
// is not built from a buffer that may not exist.
std::string Text(const Str& s) { return s.is() ? std::string(Str8(s)()) : std::string(); }

// The members start as zero, null or empty, so a test sets just what it needs and the untouched
// ones serve as the empty cases. The two character arrays hold six units each, and the tests rely
// on that length for truncation and for a text without a terminator.
struct Rec {
  Bool     b = false;
  I8       i8 = 0;
  I16      i16 = 0;
  I32      i32 = 0;
  I64      i64 = 0;
  U8       u8 = 0;
  U16      u16 = 0;
  U32      u32 = 0;
  U64      u64 = 0;
  Flt      f = 0;
  Dbl      d = 0;
  Ptr      ptr = nullptr;
  CChar*   cp = nullptr;
  Char*    wp = nullptr;
  CChar8*  cp8 = nullptr;
  Char8*   wp8 = nullptr;
  Str      s;
  Str8     s8;
  Vec2     v2{0, 0};
  VecD2    vd2{0, 0};
  Vec      v{0, 0, 0};
  VecD     vd{0, 0, 0};
  Vec4     v4{0, 0, 0, 0};
  VecD4    vd4{0, 0, 0, 0};
  VecI2    vi2{0, 0};
  VecI     vi{0, 0, 0};
  VecI4    vi4{0, 0, 0, 0};
  VecB4    vb4{0, 0, 0, 0};
  Color    color{0, 0, 0, 0};
  Image    image;
  Image*   image_ptr = nullptr;
  ImagePtr imageptr;
  DateTime dt;
  KbSc     kb;
  Char     chars[6] = {};
  Char8    chars8[6] = {};
  Int      mark = 0;
};

// A description of a member of a real record (no null-based record).
template <typename T> MemberDesc Desc(Rec& r, T& member) { return MemberDesc().set(member, &r); }
// Arrays are described by hand with type, offset and size. The size is in bytes, so six two-byte
// characters make 12. The record parameter goes unused and just lets the call read like the others
// in the tables.
MemberDesc Chars(Rec&) { return MemberDesc(DATA_CHAR, offsetof(Rec, chars), sizeof(Rec::chars)); }
MemberDesc Chars8(Rec&) { return MemberDesc(DATA_CHAR8, offsetof(Rec, chars8), sizeof(Rec::chars8)); }

#define OFFSET(m) UInt(offsetof(Rec, m))

// One type covers several widths, and the size tells them apart: I8 to I64 are all DATA_INT with
// sizes 1 to 8, and Vec and VecD are both DATA_VEC with 12 and 24. Color and VecB4 both take 4
// bytes, so there the type has to tell them apart.
TEST(MemberDescTest, SetFromMembersGivesTypeSizeAndOffset) {
  Rec r;
  struct Case {
    MemberDesc md;
    DATA_TYPE  type;
    UInt       offset;
    Int        size;
  } cases[] = {
      {Desc(r, r.b), DATA_BOOL, OFFSET(b), 1},
      {Desc(r, r.i8), DATA_INT, OFFSET(i8), 1},
      {Desc(r, r.i16), DATA_INT, OFFSET(i16), 2},
      {Desc(r, r.i32), DATA_INT, OFFSET(i32), 4},
      {Desc(r, r.i64), DATA_INT, OFFSET(i64), 8},
      {Desc(r, r.u8), DATA_UINT, OFFSET(u8), 1},
      {Desc(r, r.u16), DATA_UINT, OFFSET(u16), 2},
      {Desc(r, r.u32), DATA_UINT, OFFSET(u32), 4},
      {Desc(r, r.u64), DATA_UINT, OFFSET(u64), 8},
      {Desc(r, r.f), DATA_REAL, OFFSET(f), 4},
      {Desc(r, r.d), DATA_REAL, OFFSET(d), 8},
      {Desc(r, r.ptr), DATA_PTR, OFFSET(ptr), Int(sizeof(Ptr))},
      {Desc(r, r.cp), DATA_CHAR_PTR, OFFSET(cp), Int(sizeof(Ptr))},
      {Desc(r, r.wp), DATA_CHAR_PTR, OFFSET(wp), Int(sizeof(Ptr))},
      {Desc(r, r.cp8), DATA_CHAR8_PTR, OFFSET(cp8), Int(sizeof(Ptr))},
      {Desc(r, r.wp8), DATA_CHAR8_PTR, OFFSET(wp8), Int(sizeof(Ptr))},
      {Desc(r, r.s), DATA_STR, OFFSET(s), Int(sizeof(Str))},
      {Desc(r, r.s8), DATA_STR8, OFFSET(s8), Int(sizeof(Str8))},
      {Desc(r, r.v2), DATA_VEC2, OFFSET(v2), 8},
      {Desc(r, r.vd2), DATA_VEC2, OFFSET(vd2), 16},
      {Desc(r, r.v), DATA_VEC, OFFSET(v), 12},
      {Desc(r, r.vd), DATA_VEC, OFFSET(vd), 24},
      {Desc(r, r.v4), DATA_VEC4, OFFSET(v4), 16},
      {Desc(r, r.vd4), DATA_VEC4, OFFSET(vd4), 32},
      {Desc(r, r.vi2), DATA_VECI2, OFFSET(vi2), 8},
      {Desc(r, r.vi), DATA_VECI, OFFSET(vi), 12},
      {Desc(r, r.vi4), DATA_VECI4, OFFSET(vi4), 16},
      {Desc(r, r.vb4), DATA_VECI4, OFFSET(vb4), 4},
      {Desc(r, r.color), DATA_COLOR, OFFSET(color), 4},
      {Desc(r, r.image), DATA_IMAGE, OFFSET(image), Int(sizeof(Image))},
      {Desc(r, r.image_ptr), DATA_IMAGE_PTR, OFFSET(image_ptr), Int(sizeof(Image*))},
      {Desc(r, r.imageptr), DATA_IMAGEPTR, OFFSET(imageptr), Int(sizeof(ImagePtr))},
      {Desc(r, r.dt), DATA_DATE_TIME, OFFSET(dt), Int(sizeof(DateTime))},
      {Desc(r, r.kb), DATA_KBSC, OFFSET(kb), Int(sizeof(KbSc))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " offset " << c.offset);
    EXPECT_EQ(c.md.type, c.type);
    EXPECT_EQ(c.md.offset, c.offset);
    EXPECT_EQ(c.md.size, c.size);
    EXPECT_EQ(c.md.asTextFunc, nullptr);
  }
  MemberDesc md(DATA_INT, 4, 4);
  md.asTextFunc = [](CPtr) { return Str("x"); };
  // A description can be reused for another member, so a conversion left over from its former use
  // must not stay behind.
  md.set(DATA_REAL, 8, 8);
  EXPECT_EQ(md.asTextFunc, nullptr); // set clears the text functions
  // setType replaces the type and leaves the rest, so the offset is still the 8 given to set().
  EXPECT_EQ(md.setType(DATA_UINT).type, DATA_UINT);
  EXPECT_EQ(md.offset, 8u);
}

// Checks the text of each kind with default precision: three decimals for Flt and nine for Dbl,
// also inside vectors. A colour prints its bytes in reverse, so Color(1, 2, 3, 4) gives "4, 3, 2,
// 1". Null pointers, images outside the cache, marks and DATA_NONE give an empty text.
TEST(MemberDescTest, AsTextOfEachType) {
  Rec r;
  r.b = true;
  r.i8 = -5;
  r.i16 = -300;
  r.i32 = -70000;
  r.i64 = -5000000000LL;
  r.u8 = 200;
  r.u16 = 60000;
  r.u32 = 4000000000u;
  r.u64 = 18000000000000000000ull;
  r.f = 1.5f;
  r.d = 0.25;
  // An arbitrary address that is printed and not followed. Its text is padded to 16 hex digits.
  r.ptr = reinterpret_cast<Ptr>(UIntPtr(0xABCDEF12));
  r.cp = u"wide";
  r.cp8 = "narrow";
  r.s = "str";
  r.s8 = "str8";
  r.v2 = Vec2(1, 2);
  r.vd2 = VecD2(1.5, -2);
  r.v = Vec(1, 2, 3);
  r.vi = VecI(-1, 0, 7);
  r.vi4 = VecI4(1, 2, 3, 4);
  r.vb4 = VecB4(9, 8, 7, 255);
  r.color = Color(1, 2, 3, 4);
  r.dt.year = 2012, r.dt.month = 10, r.dt.day = 22, r.dt.hour = 9, r.dt.minute = 5, r.dt.second = 7;
  r.kb.index = u'S';
  std::memcpy(r.chars, u"abcdef", sizeof(r.chars)); // fills the array: no terminator
  // The terminator sits at index 4, so the 'k' behind it must not show up in the text.
  std::memcpy(r.chars8, "ghij\0k", 6);
  struct Case {
    MemberDesc  md;
    const char* text;
  } cases[] = {
      {Desc(r, r.b), "1"},
      {Desc(r, r.i8), "-5"},
      {Desc(r, r.i16), "-300"},
      {Desc(r, r.i32), "-70000"},
      {Desc(r, r.i64), "-5000000000"},
      {Desc(r, r.u8), "200"},
      {Desc(r, r.u16), "60000"},
      {Desc(r, r.u32), "4000000000"},
      {Desc(r, r.u64), "18000000000000000000"},
      {Desc(r, r.f), "1.500"},
      {Desc(r, r.d), "0.250000000"},
      {Desc(r, r.ptr), "0x00000000ABCDEF12"},
      {Desc(r, r.cp), "wide"},
      {Desc(r, r.wp), ""},
      {Desc(r, r.cp8), "narrow"},
      {Desc(r, r.s), "str"},
      {Desc(r, r.s8), "str8"},
      {Desc(r, r.v2), "1.000, 2.000"},
      {Desc(r, r.vd2), "1.500000000, -2.000000000"},
      {Desc(r, r.v), "1.000, 2.000, 3.000"},
      {Desc(r, r.vi), "-1, 0, 7"},
      {Desc(r, r.vi4), "1, 2, 3, 4"},
      {Desc(r, r.vb4), "9, 8, 7, 255"},
      {Desc(r, r.color), "4, 3, 2, 1"},
      {Desc(r, r.image), ""},
      {Desc(r, r.image_ptr), ""},
      {Desc(r, r.imageptr), ""},
      {Desc(r, r.dt), "2012-10-22 09:05:07"},
      {Desc(r, r.kb), "Shift+S"},
      {Chars(r), "abcdef"}, // all six units: no terminator in the member
      {Chars8(r), "ghij"},
      {MemberDesc(DATA_BOOL_MARK, OFFSET(b), 1), ""},
      {MemberDesc(DATA_NONE, 0, 0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.md.type << " size " << c.md.size);
    EXPECT_EQ(Text(c.md.asText(&r)), c.text);
  }
  // Precision of reals.
  MemberDesc f = Desc(r, r.f);
  // -10 gives the same text as leaving the precision out.
  EXPECT_EQ(Text(f.asText(&r, -10)), "1.500");
  EXPECT_EQ(Text(f.asText(&r, 1)), "1.5");
  // A precision of -3 drops the trailing zeros: "1.5" instead of "1.500".
  EXPECT_EQ(Text(f.asText(&r, -3)), "1.5");
  EXPECT_EQ(Text(Desc(r, r.d).asText(&r, 2)), "0.25");
}

// Letters are shown in upper case either way, so the case of the character appears only as the
// Shift in front: 's' gives "S" and 'S' gives "Shift+S". A key of 0 is an empty shortcut.
TEST(MemberDescTest, KeyShortcutText) {
  struct Case {
    Char        key;
    const char* text;
  } cases[] = {{0, ""}, {u's', "S"}, {u'S', "Shift+S"}, {u' ', "Space"}, {u'`', "Tilde"}, {u'1', "1"}, {u'-', "-"}};
  for (const Case& c : cases) {
    KbSc k;
    k.index = c.key;
    EXPECT_EQ(Text(k.asText()), c.text) << int(c.key);
  }
}

// Integers keep the low bits that fit the member: 40000 in 16 bits is 40000 - 65536 = -25536, 258
// in 8 bits is 2, and -129 leaves the byte 0x7F, which is 127. The character arrays keep room for
// a terminator: 12 / 2 - 1 = 5 units and 6 - 1 = 5 bytes.
TEST(MemberDescTest, FromTextOfEachType) {
  Rec r;
  struct Case {
    MemberDesc  md;
    const char* in;
    const char* out; // asText afterwards
  } cases[] = {
      {Desc(r, r.b), "5", "1"},
      {Desc(r, r.i8), "-129", "127"}, // stored in the member's width
      {Desc(r, r.i16), "40000", "-25536"},
      {Desc(r, r.u64), "7", "7"},
      {Desc(r, r.u64), "18446744073709551615", "18446744073709551615"}, // the whole 64-bit range
      {Desc(r, r.i64), "-9223372036854775807", "-9223372036854775807"},
      {Desc(r, r.u8), "258", "2"},
      {Desc(r, r.f), "2.25", "2.250"},
      {Desc(r, r.d), "-0.5", "-0.500000000"},
      {Desc(r, r.s), "hello", "hello"},
      {Desc(r, r.s8), "bytes", "bytes"},
      {Desc(r, r.v2), "1 2", "1.000, 2.000"},
      {Desc(r, r.vd), "1,2,3", "1.000000000, 2.000000000, 3.000000000"},
      {Desc(r, r.vd4), "1,2,3,4", "1.000000000, 2.000000000, 3.000000000, 4.000000000"},
      {Desc(r, r.vi2), "3, -4", "3, -4"},
      {Desc(r, r.vi4), "1,2,3,4", "1, 2, 3, 4"},
      {Desc(r, r.vb4), "1,2,3,260", "1, 2, 3, 4"},
      {Desc(r, r.color), "4, 3, 2, 1", "4, 3, 2, 1"},
      {Desc(r, r.i64), "-7", "-7"}, // sign-extended
      {Chars(r), "longer than it", "longe"}, // at most size/2 - 1 units
      {Chars8(r), "abcdefgh", "abcde"},   // at most size - 1 bytes
      // Unchanged kinds.
      {Desc(r, r.ptr), "0x1234", "0x0000000000000000"},
      {Desc(r, r.cp), "text", ""},
      {Desc(r, r.dt), "2012-10-22 09:05", "0-00-00 00:00:00"},
      {Desc(r, r.kb), "S", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.md.type << " size " << c.md.size << " in " << c.in);
    // The rows write into one shared record in order, and the checks after the loop read what is
    // left in it. For i64 that is the -7 of its second row.
    c.md.fromText(&r, Str(c.in));
    EXPECT_EQ(Text(c.md.asText(&r)), c.out);
  }
  // A colour's text is its bytes reversed: both directions agree.
  EXPECT_EQ(r.color, Color(1, 2, 3, 4));
  EXPECT_EQ(r.i64, -7);
  // The cut texts fill five places, so the sixth must hold the terminator.
  EXPECT_EQ(r.chars[5], 0);
  EXPECT_EQ(r.chars8[5], 0);
}

// Reads members of different types as a bool, an Int and a Flt. A vector or colour gives its first
// component as a number, but counts as true when another one is set: VecI(0, 0, 9) is true and yet
// reads as 0.
TEST(MemberDescTest, NumbersAndBools) {
  Rec r;
  r.i8 = -3;
  r.i16 = -2;
  r.i64 = 0x100000005LL;
  r.u16 = 65535;
  // The low half is 2 and the high half is filled, so a read that took the wrong half, or a Flt
  // made from just 32 bits, would show.
  r.u64 = 0xFFFFFFFF00000002ull;
  r.f = -2.7f;
  // Far beyond the range of Int, so asInt must give the largest Int instead of an undefined
  // conversion.
  r.d = 1e30;
  r.vd2 = VecD2(-3.9, 0);
  r.vi = VecI(0, 0, 9);
  r.vb4 = VecB4(0, 0, 0, 1);
  r.color = Color(7, 0, 0, 0);
  r.kb.index = u'a';
  r.ptr = &r;
  struct Case {
    MemberDesc md;
    bool       b;
    Int        i;
    Flt        f;
  } cases[] = {
      {Desc(r, r.i8), true, -3, -3},
      {Desc(r, r.i16), true, -2, -2},
      {Desc(r, r.i64), true, 5, Flt(0x100000005LL)}, // asInt: the low 32 bits
      {Desc(r, r.u16), true, 65535, 65535},            // zero-extended
      {Desc(r, r.u64), true, 2, Flt(0xFFFFFFFF00000002ull)},
      {Desc(r, r.f), true, -2, -2.7f},                 // truncated toward zero
      {Desc(r, r.d), true, std::numeric_limits<Int>::max(), 1e30f},
      {Desc(r, r.vd2), true, -3, -3.9f},
      {Desc(r, r.vi), true, 0, 0},
      {Desc(r, r.vb4), true, 0, 0},                     // the word is not 0
      {Desc(r, r.color), true, 7, 7},
      {Desc(r, r.kb), true, 1, 1},
      {Desc(r, r.u32), false, 0, 0},
      {Desc(r, r.ptr), true, Int(UInt(UIntPtr(&r))), 1},
      {Desc(r, r.cp), false, 0, 0},
      {MemberDesc(DATA_NONE, 0, 0), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.md.type << " size " << c.md.size);
    EXPECT_EQ(c.md.asBool(&r), c.b);
    EXPECT_EQ(c.md.asInt(&r), c.i);
    // Compared with a small tolerance, since large 64-bit values and decimal fractions have no
    // exact Flt.
    EXPECT_FLOAT_EQ(c.md.asFlt(&r), c.f);
  }

  // Texts: false only for a first character "0".
  MemberDesc s = Desc(r, r.s);
  r.s = "0abc";
  EXPECT_FALSE(s.asBool(&r));
  r.s = "x";
  EXPECT_TRUE(s.asBool(&r));
  // Emptied but still holding a buffer, this counts as true, because its first character is not
  // "0". The null character pointer further down gives false.
  r.s.clear(); // empty, with a buffer
  EXPECT_TRUE(s.asBool(&r));
  r.s = "-12.7";
  // Numbers read from a text are rounded, -12.7 to -13, whereas a real member is truncated, -2.7
  // to -2 in the table above.
  EXPECT_EQ(s.asInt(&r), -13);
  EXPECT_FLOAT_EQ(s.asFlt(&r), -12.7f);
  s.fromBool(&r, true);
  EXPECT_EQ(Text(r.s), "1");
  s.fromInt(&r, -42);
  EXPECT_EQ(Text(r.s), "-42");
  s.fromFlt(&r, 0.5f);
  EXPECT_EQ(Text(r.s), "0.500");
  MemberDesc cp = Desc(r, r.cp);
  EXPECT_FALSE(cp.asBool(&r)); // null pointer
  r.cp = u"0";
  EXPECT_FALSE(cp.asBool(&r));
  r.cp = u"12";
  EXPECT_TRUE(cp.asBool(&r));
  EXPECT_EQ(cp.asInt(&r), 12);
  // A character pointer refers to text that the record does not own, so writing leaves it alone.
  // Here it points to a literal, which must not be written to.
  cp.fromInt(&r, 5);
  EXPECT_EQ(r.cp[0], u'1'); // unchanged
}

// The value is first brought to the member's kind and then stored in its width. The wider members
// matter most here, since an Int or Flt written into 64 bits must also give the upper half a
// defined value.
TEST(MemberDescTest, WritingNumbersInTheMembersWidth) {
  Rec r;
  Desc(r, r.i64).fromInt(&r, -1);
  EXPECT_EQ(r.i64, -1);
  Desc(r, r.u64).fromInt(&r, -1);
  EXPECT_EQ(r.u64, ~0ull); // sign-extended too
  Desc(r, r.u64).fromBool(&r, true);
  EXPECT_EQ(r.u64, 1u);
  // 300 does not fit in 8 bits, so 300 - 256 = 44 remains.
  Desc(r, r.i8).fromInt(&r, 300);
  EXPECT_EQ(r.i8, 44);
  Desc(r, r.i32).fromFlt(&r, -1.5f);
  EXPECT_EQ(r.i32, -2); // halves away from zero
  Desc(r, r.i64).fromFlt(&r, -3e9f);
  EXPECT_EQ(r.i64, std::numeric_limits<Int>::min()); // Round saturates to Int, then sign-extended
  Desc(r, r.u32).fromFlt(&r, 2.5f);
  EXPECT_EQ(r.u32, 3u);
  // An unsigned member takes the low 32 bits of the value: 5000000000 - 4294967296 = 705032704.
  // This differs from the signed member above, which saturates.
  Desc(r, r.u64).fromFlt(&r, 5e9f);
  EXPECT_EQ(r.u64, U64(U32(5000000000ull))); // the upper half is 0
  // NaN becomes 0 in an integer, but true in a bool, since it is not equal to 0.
  Desc(r, r.u16).fromFlt(&r, std::nanf(""));
  EXPECT_EQ(r.u16, 0);
  Desc(r, r.b).fromInt(&r, 7);
  EXPECT_TRUE(r.b);
  Desc(r, r.b).fromFlt(&r, std::nanf(""));
  EXPECT_TRUE(r.b);
  Desc(r, r.b).fromFlt(&r, 0);
  EXPECT_FALSE(r.b);
  Desc(r, r.d).fromInt(&r, 9);
  EXPECT_EQ(r.d, 9.0);
  Desc(r, r.vd).fromFlt(&r, 0.25f);
  EXPECT_EQ(r.vd.z, 0.25);
  Desc(r, r.vi).fromFlt(&r, 2.5f);
  EXPECT_EQ(r.vi.y, 3);
  // A single value goes to each component of a vector. The checks here look at the last or a
  // middle one, so writing just the first would fail.
  Desc(r, r.v4).fromBool(&r, true);
  EXPECT_EQ(r.v4.w, 1.0f);

  Desc(r, r.vb4).fromInt(&r, 300);
  EXPECT_EQ(r.vb4.x, 44);
  EXPECT_EQ(r.vb4.w, 44);
  // Rounding comes before narrowing: 257.6 becomes 258, and its low byte is 2.
  Desc(r, r.vb4).fromFlt(&r, 257.6f);
  EXPECT_EQ(r.vb4.z, 2);
  // A colour takes bools and reals on a scale of 0 to 1, so true gives 255 and 0.5 * 255 = 127.5
  // rounds to 128. An Int is stored as the plain byte value, so 1 stays 1.
  Desc(r, r.color).fromBool(&r, true);
  EXPECT_EQ(r.color, Color(255, 255, 255, 255));
  Desc(r, r.color).fromInt(&r, 1);
  EXPECT_EQ(r.color, Color(1, 1, 1, 1));
  Desc(r, r.color).fromFlt(&r, 0.5f);
  EXPECT_EQ(r.color, Color(128, 128, 128, 128));

  r.kb.index = u'q';
  // Shortcuts can be read as numbers but not written as such, so the key stays.
  Desc(r, r.kb).fromInt(&r, 0);
  EXPECT_EQ(r.kb.index, u'q');
}

// Real vectors are taken as they are, and integer ones are scaled from 0..255 to 0..1. A vector of
// three gets an alpha of 1, a bool fills the four components, and a plain integer has no colour
// and gives zeros.
TEST(MemberDescTest, Colours) {
  Rec r;
  r.b = true;
  r.v = Vec(0.1f, 0.2f, 0.3f);
  r.vd4 = VecD4(0.5, 0.25, 1, 0);
  r.vi = VecI(255, 0, 51);
  r.vi4 = VecI4(0, 255, 0, 255);
  r.vb4 = VecB4(255, 0, 0, 255);
  r.color = Color(255, 0, 255, 0);
  // About 1 / 255, the factor from a byte to the range 0..1.
  const Flt k = 0.003921569f;
  struct Case {
    MemberDesc md;
    Vec4       c;
  } cases[] = {
      {Desc(r, r.b), Vec4(1, 1, 1, 1)},
      {Desc(r, r.v), Vec4(0.1f, 0.2f, 0.3f, 1)},
      {Desc(r, r.vd4), Vec4(0.5f, 0.25f, 1, 0)},
      {Desc(r, r.vi), Vec4(255 * k, 0, 51 * k, 1)},
      {Desc(r, r.vi4), Vec4(0, 255 * k, 0, 255 * k)},
      {Desc(r, r.vb4), Vec4(255 * k, 0, 0, 255 * k)},
      {Desc(r, r.color), Vec4(1, 0, 1, 0)},
      {Desc(r, r.i32), Vec4(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.md.type << " size " << c.md.size);
    Vec4 got = c.md.asColor(&r);
    EXPECT_FLOAT_EQ(got.x, c.c.x);
    EXPECT_FLOAT_EQ(got.y, c.c.y);
    EXPECT_FLOAT_EQ(got.z, c.c.z);
    EXPECT_FLOAT_EQ(got.w, c.c.w);
  }

  // One component lies above 1 and one below 0, to show which kinds of member clamp.
  Vec4 in(0.5f, 1.2f, -0.1f, 0.2f);
  Desc(r, r.v).fromColor(&r, in);
  // Real vectors keep values beyond 1; clamping applies to the integer kinds, whose results must
  // fit 0..255.
  EXPECT_EQ(r.v.y, 1.2f);
  Desc(r, r.vd4).fromColor(&r, in);
  // The colour was given in Flt, so the stored Dbl is the widened 0.2f and not the closer double
  // 0.2.
  EXPECT_EQ(r.vd4.w, Dbl(0.2f));
  Desc(r, r.vi).fromColor(&r, in);
  EXPECT_EQ(r.vi.x, 128); // 127.5 rounds up
  EXPECT_EQ(r.vi.y, 255); // clamped
  EXPECT_EQ(r.vi.z, 0);
  Desc(r, r.vi4).fromColor(&r, in);
  EXPECT_EQ(r.vi4.w, 51);
  Desc(r, r.vb4).fromColor(&r, in);
  EXPECT_EQ(r.vb4, VecB4(128, 255, 0, 51));
  Desc(r, r.color).fromColor(&r, in);
  EXPECT_EQ(r.color, Color(in));
  Desc(r, r.b).fromColor(&r, Vec4(0, 0, 0, 0));
  EXPECT_TRUE(r.b); // unchanged
}

// Compares the same member of two records. Vectors go component by component: with x equal at 1, y
// decides, and 5 is greater than 2.
TEST(MemberDescTest, Ordering) {
  Rec a, b;
  a.vd2 = VecD2(1, 5), b.vd2 = VecD2(1, 2);
  // NaN is neither less nor greater, so it counts as equal to 1.0 in both directions.
  a.d = std::nan(""), b.d = 1.0;
  a.i16 = -1, b.i16 = 1;
  // Compared as signed 16-bit values this would be -1 against 1 and come out the other way round;
  // the same holds for the u64 pair.
  a.u16 = 65535, b.u16 = 1;
  a.i64 = -1, b.i64 = 1;
  a.u64 = ~0ull, b.u64 = 1;
  // These pairs are chosen so that case matters: case-sensitively "abc" would come after "ABD",
  // and "B" before "a". The expected results ignore case.
  a.s = "abc", b.s = "ABD";
  a.s8 = "B", b.s8 = "a";
  // The NaN in x counts as equal, so the comparison moves on to y, where 1 is less than 2.
  a.v = Vec(std::nanf(""), 1, 0), b.v = Vec(0, 2, 0);
  a.vb4 = VecB4(1, 2, 3, 4), b.vb4 = VecB4(1, 2, 3, 4);
  a.dt.year = 2000, b.dt.year = 1999;
  // Colours have no order, so different ones still compare as 0.
  a.color = Color(1, 0, 0, 0), b.color = Color(2, 0, 0, 0);
  a.b = true, b.b = false;
  struct Case {
    MemberDesc md;
    Int        result;
  } cases[] = {
      {Desc(a, a.vd2), 1},  {Desc(a, a.d), 0},     {Desc(a, a.i16), -1}, {Desc(a, a.u16), 1},
      {Desc(a, a.i64), -1}, {Desc(a, a.u64), 1},   {Desc(a, a.s), -1},   {Desc(a, a.s8), 1},
      {Desc(a, a.v), -1},   {Desc(a, a.vb4), 0},   {Desc(a, a.dt), 1},   {Desc(a, a.color), 0},
      {Desc(a, a.b), 1},    {Desc(a, a.kb), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.md.type << " size " << c.md.size);
    // The descriptions were made from record a but hold just an offset, so they serve for b as
    // well. Swapping the records must flip the sign, and a record must equal itself.
    EXPECT_EQ(c.md.compare(&a, &b), c.result);
    EXPECT_EQ(c.md.compare(&b, &a), -c.result);
    EXPECT_EQ(c.md.compare(&a, &a), 0);
  }
  EXPECT_EQ(Desc(a, a.d).compare(&a, nullptr), 0);
}

// With both functions set, reads parse the text from asTextFunc and writes hand a formatted text
// to fromTextFunc. DATA_NONE has no conversions of its own, so the results checked here must come
// through the functions. The offset of 0 makes the member address and the record address the same.
TEST(MemberDescTest, TextFunctionsReplaceTheBuiltInConversions) {
  static std::string written;
  MemberDesc md(DATA_NONE, 0, 0);
  md.asTextFunc = [](CPtr data) { return Str(static_cast<const Rec*>(data)->s); };
  md.fromTextFunc = [](Ptr, const Str& t) { written = Text(t); };
  Rec a, b;
  a.s = "abc";
  b.s = "ABD";
  EXPECT_EQ(md.compare(&a, &b), -1);
  a.s = "12.5";
  // Goes through the text "12.5" and is rounded to 13, as with a string member.
  EXPECT_EQ(md.asInt(&a), 13);
  EXPECT_FLOAT_EQ(md.asFlt(&a), 12.5f);
  EXPECT_TRUE(md.asBool(&a));
  a.s = "0.1, 0.2, 0.3, 0.4";
  EXPECT_FLOAT_EQ(md.asColor(&a).w, 0.4f);
  EXPECT_EQ(Text(md.asText(&a)), "0.1, 0.2, 0.3, 0.4");
  md.fromBool(&a, true);
  EXPECT_EQ(written, "1");
  md.fromInt(&a, -12);
  EXPECT_EQ(written, "-12");
  md.fromFlt(&a, 0.5f);
  // Nine decimals through the function, whereas writing the same 0.5 to a string member gives
  // "0.500".
  EXPECT_EQ(written, "0.500000000");
  md.fromColor(&a, Vec4(1, 0, 0.5f, 1));
  EXPECT_EQ(written, "1.000, 0.000, 0.500, 1.000");
  md.fromText(&a, "t");
  EXPECT_EQ(written, "t");

  // Only one of the two: the other direction is built in.
  MemberDesc half = Desc(a, a.i32);
  half.fromTextFunc = [](Ptr, const Str& t) { written = "func " + Text(t); };
  // The number is passed to the function as text, with its prefix showing that the built-in write
  // was not used.
  half.fromInt(&a, 3);
  EXPECT_EQ(written, "func 3");
  a.i32 = 8;
  EXPECT_EQ(Text(half.asText(&a)), "8");
}

// Descriptions have to cope with a missing record and with a size that does not suit the type.
// Reads then give an empty text, 0, false or null, and writes do nothing.
TEST(MemberDescTest, NullRecordsAndWrongSizes) {
  Rec r;
  r.f = 5;
  MemberDesc descs[] = {Desc(r, r.f), Desc(r, r.s), Desc(r, r.color), Desc(r, r.vb4), MemberDesc(DATA_INT_MARK, 0, 4)};
  for (const MemberDesc& md : descs) {
    EXPECT_EQ(Text(md.asText(nullptr)), "");
    EXPECT_FALSE(md.asBool(nullptr));
    EXPECT_EQ(md.asInt(nullptr), 0);
    EXPECT_EQ(md.asFlt(nullptr), 0);
    EXPECT_EQ(md.asColor(nullptr).x, 0);
    EXPECT_EQ(md.compare(nullptr, &r), 0);
    EXPECT_EQ(md.asImage(nullptr), nullptr);
    EXPECT_EQ(md.checkState(nullptr), 0);
    // There is nothing to check after these writes to a null record; returning without touching
    // memory is the whole requirement.
    md.fromText(nullptr, "1");
    md.fromInt(nullptr, 1);
    md.fromFlt(nullptr, 1);
    md.fromBool(nullptr, true);
    md.fromColor(nullptr, Vec4(1, 1, 1, 1));
  }

  // A real of size 2 reads as 0 and ignores writes; the same for the other
  // sized kinds.
  MemberDesc wrong[] = {MemberDesc(DATA_REAL, OFFSET(f), 2), MemberDesc(DATA_INT, OFFSET(f), 3),
                        MemberDesc(DATA_VEC, OFFSET(f), 4), MemberDesc(DATA_COLOR, OFFSET(f), 8),
                        MemberDesc(DATA_KBSC, OFFSET(f), 2)};
  for (const MemberDesc& md : wrong) {
    SCOPED_TRACE(testing::Message() << "type " << md.type << " size " << md.size);
    EXPECT_EQ(Text(md.asText(&r)), "");
    EXPECT_EQ(md.asInt(&r), 0);
    EXPECT_EQ(md.asFlt(&r), 0);
    EXPECT_FALSE(md.asBool(&r));
    md.fromText(&r, "9");
    md.fromInt(&r, 9);
    md.fromFlt(&r, 9);
    md.fromBool(&r, true);
    md.fromColor(&r, Vec4(1, 1, 1, 1));
    // Checked after the five kinds of write, so one look covers them together.
    EXPECT_EQ(r.f, 5.0f);
  }
}

// Stands in for loading from a file: it succeeds for one name and leaves the image as it is, since
// the test needs just the cache entry.
Bool LoadImageStub(Image&, const Str& name) { return Equal(name, u"pic.gfx"); }

// Shows the three ways to hold an image. A member image is returned by address and has no name, a
// plain pointer is looked up among the cached images, and a counted pointer loads the image when
// needed.
TEST(MemberDescTest, ImagesThroughTheImageCache) {
  ResourceLoader<Image> = LoadImageStub;
  _Images.mode(CACHE_NULL);
  {
    // The record lives in an inner scope, so its counted pointer lets go of the image before the
    // cache is emptied below.
    Rec r;
    MemberDesc ptr = Desc(r, r.image_ptr), counted = Desc(r, r.imageptr), inl = Desc(r, r.image);
    EXPECT_EQ(inl.asImage(&r), &r.image);
    EXPECT_EQ(Text(inl.asText(&r)), "");

    ptr.fromText(&r, "pic.gfx"); // not cached yet: null, nothing loaded
    EXPECT_EQ(r.image_ptr, nullptr);
    EXPECT_EQ(_Images.elms(), 0);

    counted.fromText(&r, "pic.gfx"); // loads it, counted
    ASSERT_NE(r.imageptr(), nullptr);
    EXPECT_EQ(Text(counted.asText(&r)), "pic.gfx");
    EXPECT_EQ(counted.asImage(&r), r.imageptr());

    // The name is written in another case and still finds the same entry; the text read back is
    // the name under which the image was loaded.
    ptr.fromText(&r, "PIC.gfx");
    EXPECT_EQ(r.image_ptr, r.imageptr());
    EXPECT_EQ(Text(ptr.asText(&r)), "pic.gfx");
    EXPECT_EQ(ptr.asImage(&r), r.image_ptr);

    // The load fails, so the counted pointer ends up null instead of keeping the former image.
    counted.fromText(&r, "missing.gfx");
    EXPECT_EQ(r.imageptr(), nullptr);
    Image loose;
    // The name comes from the cache and not from the image, so an image the cache does not know
    // gives an empty text.
    r.image_ptr = &loose; // not held by the cache
    EXPECT_EQ(Text(ptr.asText(&r)), "");
  }
  // The loader and the cache mode are global, so they are set back for the tests that follow.
  _Images.del();
  _Images.mode(CACHE_EXIT);
  ResourceLoader<Image> = nullptr;
}

TEST(MemberDescTest, MarksAndTypeClasses) {
  Rec r;
  MemberDesc bm(DATA_BOOL_MARK, OFFSET(b), 1), im(DATA_INT_MARK, OFFSET(mark), 4);
  // Marks that are false or 0 report state 0. Set ones differ by kind: the bool mark gives 1, and
  // the int mark holding -4 gives 2.
  EXPECT_EQ(bm.checkState(&r), 0);
  EXPECT_EQ(im.checkState(&r), 0);
  r.b = true;
  r.mark = -4;
  EXPECT_EQ(bm.checkState(&r), 1);
  EXPECT_EQ(im.checkState(&r), 2);
  // An ordinary bool is no mark, so it reports 0 even though it is true.
  EXPECT_EQ(Desc(r, r.b).checkState(&r), 0);
  EXPECT_EQ(Text(bm.asText(&r)), "");
  EXPECT_EQ(bm.compare(&r, &r), 0);

  // Walks the types by number, so the ranges depend on the order of the enum: texts are 1 to 6,
  // images 19 to 21, and the types aligned to -1 are 7 to 14 and 23. A type inserted in between
  // shifts these numbers.
  for (UInt t = DATA_NONE; t <= DATA_INT_MARK; t++) {
    DATA_TYPE type = DATA_TYPE(t);
    EXPECT_EQ(DataTypeIsText(type), t >= 1 && t <= 6) << t;
    EXPECT_EQ(DataTypeIsImage(type), t >= 19 && t <= 21) << t;
    EXPECT_EQ(DataTypeAlign(type), (t >= 7 && t <= 14) || t == 23 ? -1.0f : 1.0f) << t;
  }
  EXPECT_EQ(Text(TextDbl(1.5, 0)), "1.500000000");
  // The second argument is the size of the digit groups and not the number of decimals: nine
  // decimals remain, and both sides of the point are split into threes. With 0 there is no
  // grouping.
  EXPECT_EQ(Text(TextDbl(12345.25, 3)), "12 345.250 000 000");
}
} // namespace
