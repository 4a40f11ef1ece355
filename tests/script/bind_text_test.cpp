// Text function and conversion bindings, above all the wrappers that
// compute their result themselves: string-and-character equality, index
// range tests, Is, Equal through Compare, TextFlt through TextDbl.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "base/memc.h"
#include "base/str.h"
#include "base/str_library.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "bind_machine.h"
#include "file/file.h"
#include "math/color.h"
#include "math/vec.h"
#include "math/vec_int.h"

using namespace MV;
using namespace BindMachineTest;

TEST(BindTextTest, AStringEqualsACharacterOnlyWhenItIsThatOneCharacter) {
  struct Row {
    const char* text;
    Bool        equal; // to 'a'
  } rows[] = {{"", false}, {"a", true}, {"ab", false}, {"A", true} /* Compare ignores case */, {"b", false}};
  // Each text runs through both string types, both character widths, both operand orders and both
  // operators, 16 signatures in all, built from their parts.
  for (const Row& r : rows)
    for (const char* s : {"MV.Str", "MV.Str8"})
      for (const char* c : {"Char", "Char8"})
        for (Bool stringFirst : {true, false})
          for (Bool equalOp : {true, false}) {
            std::string args = stringFirst ? std::string("const ") + s + "&," + c : std::string(c) + ",const " + s + "&";
            std::string text = std::string("Bool operator") + (equalOp ? "==" : "!=") + "(" + args + ")";
            SCOPED_TRACE(text + " of \"" + r.text + "\"");
            BindMachine m;
            if (std::string(s) == "MV.Str") m.make<Str>(16, r.text);
            else m.make<Str8>(16, r.text);
            // The letter is 0x61, so the slot reads 0xAAAAAAAAAAAA0061. Its lowest byte is the
            // Char8 and its lowest two bytes are the Char, which lets one slot serve both widths.
            m.put<ULong>(32, 0xAAAAAAAAAAAA0000ull | 'a'); // only the character's own bytes count
            m.fill(48, 8, 0xFF);
            Long advance = stringFirst ? m.perform(text, {BStack(48), BStack(16), BStack(32)})
                                       : m.perform(text, {BStack(48), BStack(32), BStack(16)});
            EXPECT_EQ(advance, 44);
            // The != operator must give the opposite answer: for "ab" r.equal is false, so ==
            // yields 0 and != yields 1.
            EXPECT_EQ(m.get<Byte>(48), r.equal == equalOp);
            EXPECT_EQ(m.get<Byte>(49), 0xFF);
            if (std::string(s) == "MV.Str") m.obj<Str>(16).~Str();
            else m.obj<Str8>(16).~Str8();
          }
}

// A single unsigned comparison covers both ends of the range. Index -1 becomes 4294967295, which
// is not below 5, so no separate test for negative numbers is needed.
TEST(BindTextTest, InRangeComparesAsUnsignedNumbers) {
  struct Row {
    Int  index;
    Int  count; // for the Byte form its low byte
    // Holds for the two forms with a 32-bit count; the Byte form has its expected value computed
    // in the loop.
    Bool in;
  } rows[] = {{-1, 5, false}, {4, 5, true}, {5, 5, false}, {3, 0, false}, {0, 1, true}, {-2, -1, true}};
  for (const Row& r : rows)
    for (const char* form : {"Bool MV.InRange(Int,Int)", "Bool MV.InRange(Int,UInt)", "Bool MV.InRange(Int,Byte)"}) {
      Bool byte = std::string(form).find("Byte") != std::string::npos;
      // The last row shows why. Index -2 is 4294967294, which is below a count of -1 read as
      // 4294967295, but not below the Byte count 255.
      Bool expected = byte ? UInt(r.index) < UInt(Byte(r.count)) : r.in;
      SCOPED_TRACE(std::string(form) + " " + std::to_string(r.index) + " " + std::to_string(r.count));
      BindMachine m;
      m.put<Int>(16, r.index);
      m.put<Int>(24, r.count);
      m.fill(40, 8, 0xFF);
      EXPECT_EQ(m.perform(form, {BStack(40), BStack(16), BStack(24)}), 44);
      EXPECT_EQ(m.get<Byte>(40), expected);
    }
  // The Byte count is widened with zeros.
  BindMachine m;
  m.put<Int>(16, 200);
  // Taken as a Byte this slot is 255, whatever the seven bytes behind it hold.
  m.put<ULong>(24, 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(m.perform("Bool MV.InRange(Int,Byte)", {BStack(40), BStack(16), BStack(24)}), 44);
  EXPECT_EQ(m.get<Byte>(40), 1) << "200 < 255";
}

TEST(BindTextTest, IsNeedsAPointerAndAFirstCharacter) {
  struct Row {
    // The first two rows separate a missing text from an empty one; both are false. The byte 0xC0
    // is negative where char is signed, so a test for a value above zero would miss it.
    const char16_t* wide;
    const char*     narrow;
    Bool            is;
  } rows[] = {{nullptr, nullptr, false}, {u"", "", false}, {u"a", "a", true}, {u"\u0416b", "\xC0", true}};
  for (const Row& r : rows) {
    BindMachine m;
    m.put<CChar*>(16, r.wide);
    m.put<CChar8*>(24, r.narrow);
    // The two results share one slot, in bytes 32 and 33.
    EXPECT_EQ(m.perform("Bool MV.Is(CChar*)", {BStack(32), BStack(16)}), 32);
    EXPECT_EQ(m.perform("Bool MV.Is(CChar8*)", {BStack(33), BStack(24)}), 32);
    EXPECT_EQ(m.get<Byte>(32), r.is);
    EXPECT_EQ(m.get<Byte>(33), r.is);
  }
}

TEST(BindTextTest, EqualIsCompareGivingZeroInEveryWidth) {
  // The pairs cover a difference in case only, a different letter, a prefix, an empty text against
  // a null pointer, and identical texts.
  const char* pairs[][2] = {{"abc", "ABC"}, {"abc", "abd"}, {"a", "ab"}, {"", nullptr}, {"same", "same"}};
  Int         equalSeen = 0, unequalSeen = 0;
  for (const auto& p : pairs)
    for (const char* a : {"CChar*", "CChar8*"})
      for (const char* b : {"CChar*", "CChar8*"})
        for (Bool caseSensitive : {false, true}) {
          std::string args = std::string("(") + a + "," + b + ",Bool)";
          SCOPED_TRACE(args + " " + p[0] + " / " + (p[1] ? p[1] : "null") + (caseSensitive ? " case-sensitive" : ""));
          BindMachine m;
          // The machine gets only pointers into these strings, so they must outlive the calls. For
          // a null text wide1 stays empty and is not used.
          Str  wide0 = p[0], wide1 = p[1] ? Str(p[1]) : Str();
          // A null text is stored as a null pointer whichever width the signature names; otherwise
          // the type name picks the wide copy or the narrow literal.
          auto put = [&](Int offset, const char* type, const char* text, const Str& wide) {
            if (!text) m.put<CPtr>(offset, nullptr);
            else if (std::string(type) == "CChar*") m.put<CChar*>(offset, wide());
            else m.put<CChar8*>(offset, text);
          };
          put(16, a, p[0], wide0);
          put(24, b, p[1], wide1);
          m.put<Bool>(32, caseSensitive);
          EXPECT_EQ(m.perform("Int MV.Compare" + args, {BStack(40), BStack(16), BStack(24), BStack(32)}), 56);
          EXPECT_EQ(m.perform("Bool MV.Equal" + args, {BStack(48), BStack(16), BStack(24), BStack(32)}), 56);
          Bool equal = m.get<Byte>(48);
          // Equal is checked against the Compare binding on the same operands, not against a
          // stated answer. The two counters make sure that both outcomes came up, as agreement on
          // one answer alone would prove little.
          EXPECT_EQ(equal, m.get<Int>(40) == 0);
          (equal ? equalSeen : unequalSeen)++;
        }
  EXPECT_GT(equalSeen, 0);
  EXPECT_GT(unequalSeen, 0);
}

TEST(BindTextTest, EqualPathIsComparePathGivingZero) {
  // The pairs differ in the kind of slash, a trailing slash, case, the last name and length. No
  // answer is stated for them: the test only asks that both bindings agree.
  const char* pairs[][2] = {{"a/b", "a\\b"}, {"a/b/", "a/b"}, {"A/B", "a/b"}, {"a/b", "a/c"}, {"a", "ab"}};
  for (const auto& p : pairs)
    for (Bool caseSensitive : {false, true}) {
      SCOPED_TRACE(std::string(p[0]) + " / " + p[1]);
      BindMachine m;
      Str& a = m.make<Str>(16, p[0]);
      Str& b = m.make<Str>(32, p[1]);
      m.put<Bool>(48, caseSensitive);
      EXPECT_EQ(m.perform("Int MV.ComparePath(const MV.Str&,const MV.Str&,Bool)", {BStack(56), BStack(16), BStack(32), BStack(48)}), 56);
      EXPECT_EQ(m.perform("Bool MV.EqualPath(const MV.Str&,const MV.Str&,Bool)", {BStack(64), BStack(16), BStack(32), BStack(48)}), 56);
      // Any nonzero byte counts as true here, so the line compares the meaning of the two results
      // and not the exact byte.
      EXPECT_EQ(m.get<Byte>(64) != 0, m.get<Int>(56) == 0);
      a.~Str();
      b.~Str();
    }
}

TEST(BindTextTest, TextFltIsTheDoubleOfTheTextRoundedToAFloat) {
  // Each text strains the step to a float: 16777217 is 2 to the 24th plus one, which a float
  // cannot hold; the third lies about halfway between the largest float and the next power of two;
  // 1e-46 is below half the smallest denormal.
  const char* texts[] = {"0.1234567890123456789", "16777217", "-3.4028235677973366e38", "1e-46"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    BindMachine m;
    Str wide = t;
    m.put<CChar*>(16, wide());
    m.put<CChar8*>(24, t);
    EXPECT_EQ(m.perform("Flt MV.TextFlt(CChar*)", {BStack(32), BStack(16)}), 32);
    EXPECT_EQ(m.perform("Flt MV.TextFlt(CChar8*)", {BStack(36), BStack(24)}), 32);
    EXPECT_EQ(m.perform("Dbl MV.TextDbl(CChar*)", {BStack(40), BStack(16)}), 32);
    EXPECT_EQ(m.perform("Dbl MV.TextDbl(CChar8*)", {BStack(48), BStack(24)}), 32);
    // The bits are compared rather than the values, so zeros of different sign would count as
    // different. Each width is measured against the double made from the same width of text.
    EXPECT_EQ(std::bit_cast<UInt>(m.get<Flt>(32)), std::bit_cast<UInt>(Flt(m.get<Dbl>(40))));
    EXPECT_EQ(std::bit_cast<UInt>(m.get<Flt>(36)), std::bit_cast<UInt>(Flt(m.get<Dbl>(48))));
  }
  // More digits than a float holds: the double's value, rounded once.
  BindMachine m;
  m.put<CChar8*>(24, "0.1234567890123456789");
  m.perform("Flt MV.TextFlt(CChar8*)", {BStack(36), BStack(24)});
  // The compiler's own conversion of the same digits is the reference here, so this check does not
  // lean on the TextDbl binding.
  EXPECT_EQ(m.get<Flt>(36), Flt(0.1234567890123456789));
}

TEST(BindTextTest, ColoursAndByteVectorsFromTextShareOneWrapper) {
  for (const char* form : {"(CChar*)", "(CChar8*)"}) {
    SCOPED_TRACE(form);
    BindMachine m;
    Str wide = "1,2,3,300";
    if (std::string(form) == "(CChar*)") m.put<CChar*>(16, wide());
    else m.put<CChar8*>(16, "1,2,3,300");
    // Both results are four bytes in the same layout, so one expected number serves the two
    // signatures.
    for (const char* result : {"MV.Color MV.TextColor", "MV.VecB4 MV.TextVecB4"}) {
      m.fill(32, 8, 0xEE);
      EXPECT_EQ(m.perform(std::string(result) + form, {BStack(32), BStack(16)}), 32);
      // 300 is 0x12C, and its low byte is 0x2C. The first component lies at the lowest address, so
      // 1, 2, 3 and 0x2C read as one little-endian number give 0x2C030201.
      EXPECT_EQ(m.get<UInt>(32), 0x2C030201u) << result; // 300 keeps its low byte
      EXPECT_EQ(m.get<UInt>(36), 0xEEEEEEEEu);
    }
  }
}

TEST(BindTextTest, NumbersToTextReadTheirWidth) {
  struct Row {
    std::string text;
    // In the first row the low half 0xFFFFFFF6 is -10 as an I32, while all eight bytes together
    // would be a large positive number.
    ULong       value; // with bytes beyond a 32-bit value's width
    Int         digits, separate;
    Bool        prefix;
    // The engine's function is called directly with the same arguments, so the row checks how the
    // binding passes them and not the formatting itself.
    Str         expected;
  } rows[] = {
      {"MV.Str MV.TextInt(I32,Int,Int)", 0x77777777FFFFFFF6ull, -1, 0, false, TextInt(I32(-10))},
      {"MV.Str MV.TextInt(I64,Int,Int)", ULong(-1234567890123ll), -1, 3, false, TextInt(I64(-1234567890123ll), -1, 3)},
      {"MV.Str MV.TextUInt(U32,Int,Int)", 0x77777777FFFFFFFFull, 12, 0, false, TextUInt(U32(0xFFFFFFFFu), 12)},
      {"MV.Str MV.TextUInt(U64,Int,Int)", 0x8000000000000000ull, -1, 0, false, TextUInt(U64(0x8000000000000000ull))},
      {"MV.Str MV.TextBin(U32,Int,Int,Bool)", 0x7777777700000005ull, 8, 4, true, TextBin(U32(5), 8, 4, true)},
      {"MV.Str MV.TextBin(U64,Int,Int,Bool)", 0x8000000000000001ull, -1, 0, false, TextBin(U64(0x8000000000000001ull))},
      {"MV.Str MV.TextHex(U32,Int,Int,Bool)", 0x77777777000000ABull, 4, 0, true, TextHex(U32(0xAB), 4, 0, true)},
      {"MV.Str MV.TextHex(U64,Int,Int,Bool)", 0xABCDEF0123ull, -1, 2, false, TextHex(U64(0xABCDEF0123ull), -1, 2)},
      {"MV.Str MV.TextReal(Dbl,Int,Int)", std::bit_cast<ULong>(-31415.9265), 2, 3, false, TextReal(-31415.9265, 2, 3)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    // All four argument slots are filled for every row; the prefix at 40 is handed over only when
    // the signature ends in a Bool.
    m.put<ULong>(16, r.value);
    m.put<Int>(24, r.digits);
    m.put<Int>(32, r.separate);
    m.put<Bool>(40, r.prefix);
    m.fill(64, 16, 0xCD);
    // "Bool" occurs only in the signatures with a prefix parameter. Those pass five operands and
    // advance 8 + 12 * 5 = 68, the others 56.
    Bool withPrefix = r.text.find("Bool") != std::string::npos;
    Long advance = withPrefix ? m.perform(r.text, {BStack(64), BStack(16), BStack(24), BStack(32), BStack(40)})
                              : m.perform(r.text, {BStack(64), BStack(16), BStack(24), BStack(32)});
    EXPECT_EQ(advance, withPrefix ? 68 : 56);
    EXPECT_EQ(MVTest::Txt(m.obj<Str>(64)), MVTest::Txt(r.expected));
    m.obj<Str>(64).~Str();
  }
  // The expected texts themselves, spelled out for two rows.
  EXPECT_EQ(MVTest::Txt(TextInt(I64(-1234567890123ll), -1, 3)), "-1 234 567 890 123");
  // 5 is 101 in binary, padded to eight digits as 00000101 and split into groups of four. The
  // prefix is not counted among the eight digits.
  EXPECT_EQ(MVTest::Txt(TextBin(U32(5), 8, 4, true)), "0b0000 0101");
}

TEST(BindTextTest, TextToValuesBuildsVectorsInPlace) {
  BindMachine m;
  Str wide = "1.5 -2 3";
  m.put<CChar*>(16, wide());
  m.put<CChar8*>(24, "4,5,-6,7");
  m.fill(32, 32, 0xEE);
  EXPECT_EQ(m.perform("MV.Vec MV.TextVec(CChar*)", {BStack(32), BStack(16)}), 32);
  EXPECT_EQ(m.get<Vec>(32), Vec(1.5f, -2, 3));
  // A Vec is three floats and ends at 44, so the four bytes behind it must keep their fill. A
  // binding that wrote a four-component vector would change them.
  EXPECT_EQ(m.get<UInt>(44), 0xEEEEEEEEu);
  EXPECT_EQ(m.perform("MV.VecI4 MV.TextVecI4(CChar8*)", {BStack(48), BStack(24)}), 32);
  EXPECT_EQ(m.get<VecI4>(48), VecI4(4, 5, -6, 7));
  // The text is "4,5,-6,7", and a single number is read from its beginning, up to the first comma.
  EXPECT_EQ(m.perform("Int MV.TextInt(CChar8*)", {BStack(64), BStack(24)}), 32);
  EXPECT_EQ(m.get<Int>(64), 4);
  EXPECT_EQ(m.perform("Bool MV.TextBool(CChar*)", {BStack(68), BStack(16)}), 32);
  EXPECT_EQ(m.get<Byte>(68), 1);
}

TEST(BindTextTest, CopiesIntoABufferReturnTheBuffer) {
  BindMachine m;
  Char* buffer = reinterpret_cast<Char*>(m.at(128));
  m.put<Char*>(16, buffer);
  m.put<CChar8*>(24, "abcdef");
  // The size counts the terminating zero: of "abcdef" a size of 4 keeps three characters.
  m.put<Int>(32, 4);
  EXPECT_EQ(m.perform("Char* MV.Set(Char*,CChar8*,Int)", {BStack(40), BStack(16), BStack(24), BStack(32)}), 56);
  EXPECT_EQ(m.get<Char*>(40), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  m.put<CChar*>(24, u"xyz");
  // For Append the size is that of the whole buffer and not of the added text. Six characters hold
  // "abc", then "xy" and the zero, so the z is dropped.
  m.put<Int>(32, 6);
  EXPECT_EQ(m.perform("Char* MV.Append(Char*,CChar*,Int)", {BStack(40), BStack(16), BStack(24), BStack(32)}), 56);
  EXPECT_EQ(std::u16string(buffer), u"abcxy");
}

TEST(BindTextTest, SplitBuildsItsListAtTheResultAddress) {
  BindMachine m;
  Str& s = m.make<Str>(16, "a,b,,c");
  m.put<Char>(32, u',');
  m.fill(48, 40, 0xCD);
  EXPECT_EQ(m.perform("MV.Memc<MV.Str> MV.Split(const MV.Str&,Char)", {BStack(48), BStack(16), BStack(32)}), 44);
  Memc<Str>& parts = m.obj<Memc<Str>>(48);
  // ASSERT and not EXPECT, because the lines below index the list and must not run if it is
  // shorter. Two commas in a row give an empty part, so "a,b,,c" makes four parts and not three.
  ASSERT_EQ(parts.elms(), 4);
  EXPECT_EQ(MVTest::Txt(parts[1]), "b");
  EXPECT_EQ(MVTest::Txt(parts[2]), "");
  // The list was made by the binding in raw frame storage, so the test owns it and has to destroy
  // it along with its strings.
  parts.~Memc<Str>();
  s.~Str();
}

TEST(BindTextTest, TransformationsOfStrings) {
  struct Row {
    std::string text;
    const char* a;
    // Zero means that the function takes the string alone, so the value also chooses the operand
    // count below. Only Replace uses it, as the character to look for; the one to put in its place
    // is the '+' at 40.
    Int         second; // a character, or the index of a second text
    const char* expected;
  } rows[] = {
      {"MV.Str MV.CaseUp(const MV.Str&)", "abc", 0, "ABC"},
      {"MV.Str MV.CaseDown(const MV.Str&)", "AbC", 0, "abc"},
      {"MV.Str MV.SkipStartSpaces(const MV.Str&)", " \t x", 0, "x"},
      {"MV.Str MV.Replace(const MV.Str&,Char,Char)", "a-b-c", '-', "a+b+c"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    Str& s = m.make<Str>(16, r.a);
    m.put<Char>(32, Char(r.second));
    m.put<Char>(40, u'+');
    m.fill(48, 16, 0xCD);
    Long advance = r.second ? m.perform(r.text, {BStack(48), BStack(16), BStack(32), BStack(40)})
                            : m.perform(r.text, {BStack(48), BStack(16)});
    EXPECT_EQ(advance, r.second ? 56 : 32);
    // Each result is a new string at 48, and both it and the source at 16 are destroyed in every
    // round.
    EXPECT_EQ(MVTest::Txt(m.obj<Str>(48)), r.expected);
    m.obj<Str>(48).~Str();
    s.~Str();
  }
}

TEST(BindTextTest, AStringLibraryLivesAndDiesInScriptStorage) {
  BindMachine m;
  Memc<Str>& strs = m.make<Memc<Str>>(16);
  strs.New() = "alpha";
  strs.New() = "beta";
  m.put<Bool>(64, true);
  // The library starts at 80, so with at most 64 bytes it ends by 144 and stays clear of the
  // string at 160.
  static_assert(sizeof(StrLibrary) <= 64);
  m.fill(80, sizeof(StrLibrary), 0xCD);
  EXPECT_EQ(m.perform("MV.StrLibrary MV.StrLibrary.StrLibrary(const MV.Memc<MV.Str>&,Bool)", {BStack(80), BStack(16), BStack(64)}), 44);
  StrLibrary& lib = m.obj<StrLibrary>(80);
  EXPECT_EQ(lib.elms(), 3) << "the two and the empty string";
  EXPECT_TRUE(lib.caseSensitive());

  File& f = m.make<File>(256);
  f.writeMem();
  Str& word = m.make<Str>(160, "beta");
  // The library writes where it keeps the word and not its four letters, so the file can be read
  // back only with a library that holds the same strings.
  EXPECT_EQ(m.perform("void MV.StrLibrary.putStr(MV.File&,const MV.Str&)const", {BStack(80), BStack(256), BStack(160)}), 44);
  EXPECT_EQ(f.size(), 1) << "a one-byte position";
  // putStr left the position at the end of the byte, and getStr needs it at the start.
  f.pos(0);
  Str& back = m.make<Str>(176);
  EXPECT_EQ(m.perform("void MV.StrLibrary.getStr(MV.File&,MV.Str&)const", {BStack(80), BStack(256), BStack(176)}), 44);
  EXPECT_EQ(MVTest::Txt(back), "beta");

  // The destructor empties the library and leaves its storage.
  EXPECT_EQ(m.perform("void MV.StrLibrary.~StrLibrary()", {BStack(80)}), 20);
  // The count is read from the storage after the destructor has run, so the destructor must leave
  // a zero count there and not only release its memory.
  EXPECT_EQ(lib.elms(), 0);
  // Garbage replaces the emptied library, so the zeros checked next can come only from the default
  // constructor. With the object as its sole operand the advance is 8 + 12 = 20.
  m.fill(80, sizeof(StrLibrary), 0xCD);
  EXPECT_EQ(m.perform("MV.StrLibrary MV.StrLibrary.StrLibrary()", {BStack(80)}), 20);
  EXPECT_EQ(lib.elms(), 0);
  EXPECT_EQ(lib.dataSize(), 0);
  // This ends the second library built in the same storage; the first was already ended through
  // the binding.
  lib.~StrLibrary();
  word.~Str();
  back.~Str();
  f.~File();
  strs.~Memc<Str>();
}
