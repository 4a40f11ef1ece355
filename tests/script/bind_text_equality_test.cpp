// Second-series bindings over texts and containers: the twenty equality
// operators of strings with texts of either width against Compare with case
// sensitivity off (the string's data first), first and last characters,
// stable-slot elements by valid index with the out-of-range fault, and the
// Any tests on the sign-cleared bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/memx.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "bind_machine.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "script/script_fault.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// Texts that meet every rule: case, 8-bit letters, the empty text, a
// prefix of another, characters beyond 8 bits.
std::vector<std::u16string> EqualityTexts() {
  // The accented pair needs case rules beyond ASCII. The two Cyrillic texts are the ones that do
  // not fit 8 bits, and they differ from each other in case alone. "a b" and "A B " differ by a
  // trailing space.
  std::vector<std::u16string> t = {u"", u"a", u"A", u"abc", u"ABC", u"abd", u"ab", u"\u00e9t\u00e9", u"\u00c9T\u00c9",
                                   u"x\u0416", u"X\u0436", u"a b", u"A B "};
  // The fixed seed gives the same texts in every run, so a failing pair can be found again.
  std::mt19937 rng(135);
  const char16_t pool[] = u"aAbBzZ09 _\u00e4\u00c4";
  for (Int i = 0; i < 24; i++) {
    std::u16string s;
    // Lengths run from 0 to 4, so empty and repeated texts can occur. The -1 leaves out the
    // terminating zero of the pool; picking it would end the text early once it is passed as a
    // pointer.
    for (Int n = rng() % 5; n > 0; n--) s += pool[rng() % (sizeof(pool) / sizeof(pool[0]) - 1)];
    t.push_back(s);
  }
  return t;
}
// This loses information for characters above 0xFF: U+0436 would become 0x36, the digit 6. Check
// Fits8 before using the result as an operand.
std::string Narrow(const std::u16string& s) {
  std::string r;
  for (char16_t c : s) r += char(c & 0xFF); // the 8-bit form keeps the low byte (Latin-1)
  return r;
}
Bool Fits8(const std::u16string& s) {
  for (char16_t c : s)
    if (c > 0xFF) return false;
  return true;
}

// The operator's Bool from the binding, with the string at 16, the other
// operand at 64 (a string) or a pointer to the text at 64.
struct EqualityCase {
  // The full signature under which the binding is found. The flags below repeat what it says, so
  // that the test can build operands without parsing it.
  std::string text;
  Bool        strFirst;  // the string is the first operand
  Bool        otherWide; // the other operand is 16-bit
  Bool        otherStr;  // the other operand is a string of the same kind
  Bool        equal;     // == rather than !=
};
} // namespace

TEST(BindTextEqualityTest, TheTwentyOperatorsAreCompareWithoutCaseOverEveryPairOfTexts) {
  std::vector<EqualityCase> cases;
  // Two operators, two string types and five operand forms make the twenty cases: the string
  // before a pointer of either width, the string with its own kind, and the string after a pointer
  // of either width.
  for (Bool eq : {true, false})
    for (const char* s : {"MV.Str", "MV.Str8"}) {
      std::string op = eq ? "==" : "!=", S = s;
      std::string head = std::string("Bool operator") + op + "(";
      cases.push_back({head + "const " + S + "&,CChar*)", true, true, false, eq});
      cases.push_back({head + "const " + S + "&,CChar8*)", true, false, false, eq});
      cases.push_back({head + "const " + S + "&,const " + S + "&)", true, S == "MV.Str", true, eq});
      cases.push_back({head + "CChar*,const " + S + "&)", false, true, false, eq});
      cases.push_back({head + "CChar8*,const " + S + "&)", false, false, false, eq});
    }
  ASSERT_EQ(cases.size(), 20u);
  std::vector<std::u16string> texts = EqualityTexts();
  Int checked = 0;
  for (const EqualityCase& c : cases) {
    // "MV.Str" is also the beginning of "MV.Str8", so the search has to be for the longer name.
    Bool wideStr = c.text.find("MV.Str8") == std::string::npos;
    for (const std::u16string& a : texts)
      for (const std::u16string& b : texts) {
        // A text is skipped only where it would have to be stored in an 8-bit operand; the same
        // text still takes part wherever that operand is wide.
        if (!wideStr && !Fits8(a)) continue;
        if (!c.otherWide && !Fits8(b)) continue;
        for (Bool noBuffer : {false, true}) {
          // Every pair runs once with an assigned string. The second pass is only for an empty
          // first text and leaves the string as constructed, so both ways of being empty are
          // compared.
          if (noBuffer && !a.empty()) continue; // a string that never held text
          BindMachine m;
          // Both narrow forms are made even for texts that do not fit. In that case they appear
          // only in the failure message and never become an operand.
          std::string a8 = Narrow(a), b8 = Narrow(b);
          // The string operand.
          if (wideStr) {
            Str& s = m.make<Str>(16);
            if (!noBuffer) s = a.c_str();
            if (noBuffer) { EXPECT_EQ(s(), nullptr); }
          } else {
            Str8& s = m.make<Str8>(16);
            if (!noBuffer) s = a8.c_str();
          }
          // The other operand and the expected result, computed the rule's way.
          CPtr  sData = wideStr ? CPtr(m.obj<Str>(16)()) : CPtr(m.obj<Str8>(16)());
          Int   cmp;
          // The string's data goes first into Compare even for signatures that take the string
          // second. Only zero or not zero is used below, so the sign of the result does not
          // matter. The casts restore the character type, which selects the overload of the right
          // width.
          if (c.otherStr) {
            if (wideStr) m.make<Str>(64, b.c_str());
            else m.make<Str8>(64, b8.c_str());
            cmp = wideStr ? Compare(static_cast<CChar*>(sData), m.obj<Str>(64)(), false)
                          : Compare(static_cast<CChar8*>(sData), m.obj<Str8>(64)(), false);
          } else if (c.otherWide) {
            m.put<CChar*>(64, b.c_str());
            cmp = wideStr ? Compare(static_cast<CChar*>(sData), b.c_str(), false)
                          : Compare(static_cast<CChar8*>(sData), b.c_str(), false);
          } else {
            // The slot holds only the address, so b8 has to live until the binding has run.
            m.put<CChar8*>(64, b8.c_str());
            cmp = wideStr ? Compare(static_cast<CChar*>(sData), b8.c_str(), false)
                          : Compare(static_cast<CChar8*>(sData), b8.c_str(), false);
          }
          Bool expected = c.equal ? cmp == 0 : cmp != 0;
          m.fill(200, 8, 0xEE);
          // The string is at 16 and the other operand at 64 in every case; only the order in which
          // they are handed over changes with the signature.
          CodeOperand first = c.strFirst ? BStack(16) : BStack(64), second = c.strFirst ? BStack(64) : BStack(16);
          EXPECT_EQ(m.perform(c.text, {BStack(200), first, second}), 44);
          EXPECT_EQ(m.get<Byte>(200), Byte(expected)) << c.text << " " << a8 << " / " << b8;
          EXPECT_EQ(m.get<Byte>(201), 0xEE) << "a Bool result writes one byte";
          checked++;
          if (wideStr) m.obj<Str>(16).~Str();
          else m.obj<Str8>(16).~Str8();
          if (c.otherStr) {
            if (wideStr) m.obj<Str>(64).~Str();
            else m.obj<Str8>(64).~Str8();
          }
        }
      }
  }
  // The filters above could empty the loops unnoticed. At least 35 of the 37 texts fit 8 bits, so
  // each case checks 35 * 35 = 1225 pairs or more, over 24000 for the twenty.
  EXPECT_GT(checked, 10000);
}

TEST(BindTextEqualityTest, StatedCasesAndFirstAndLast) {
  BindMachine m;
  Str&  abc = m.make<Str>(16, "ABC");
  Str&  none = m.make<Str>(48);
  Str8& none8 = m.make<Str8>(80);
  m.put<CChar8*>(112, "abc");
  m.put<CChar*>(120, u"");
  // "ABC" against "abc" gives true because case is ignored, and the two operands also differ in
  // width.
  m.perform("Bool operator==(const MV.Str&,CChar8*)", {BStack(200), BStack(16), BStack(112)});
  EXPECT_EQ(m.get<Byte>(200), 1);
  m.perform("Bool operator==(CChar*,const MV.Str&)", {BStack(200), BStack(120), BStack(48)});
  EXPECT_EQ(m.get<Byte>(200), 1) << "a string without a buffer equals the empty text";
  m.put<CChar*>(120, nullptr);
  m.perform("Bool operator!=(const MV.Str8&,CChar*)", {BStack(200), BStack(80), BStack(120)});
  EXPECT_EQ(m.get<Byte>(200), 0) << "a null text equals an empty string";
  // This is the same object as none, which now holds a character, so the empty text must differ
  // from it.
  m.obj<Str>(48) = "a";
  m.put<CChar*>(120, u"");
  m.perform("Bool operator!=(const MV.Str&,CChar*)", {BStack(200), BStack(48), BStack(120)});
  EXPECT_EQ(m.get<Byte>(200), 1);

  struct Row {
    const char* text;
    Int         at;
    // The number of bytes in the result: it selects how the result is read and which byte behind
    // it must still be 0xEE. The 8-bit string at 80 is empty, so its first and last characters are
    // zero.
    Int         width;
    UInt        expected;
  } rows[] = {{"Char MV.Str.first()const", 16, 2, u'A'}, {"Char MV.Str.last()const", 16, 2, u'C'},
              {"Char8 MV.Str8.first()const", 80, 1, 0},   {"Char8 MV.Str8.last()const", 80, 1, 0}};
  for (const Row& r : rows) {
    m.fill(200, 8, 0xEE);
    EXPECT_EQ(m.perform(r.text, {BStack(200), BStack(r.at)}), 32);
    UInt got = r.width == 2 ? UInt(m.get<U16>(200)) : UInt(m.get<Byte>(200));
    EXPECT_EQ(got, r.expected) << r.text;
    EXPECT_EQ(m.get<Byte>(200 + r.width), 0xEE) << r.text;
  }
  abc.~Str();
  none.~Str();
  none8.~Str8();
}

TEST(BindTextEqualityTest, StableSlotElementsByValidIndexAndTheirFault) {
  BindMachine m;
  Memx<Dbl>& x = *::new (m.at(16)) Memx<Dbl>(4); // 8-byte elements: the slot header is padded to 8
  // Nine elements, two removed and one added leave eight, so the valid indexes are 0 to 7.
  for (Int i = 0; i < 9; i++) x.New() = i * 1.5;
  x.removeValid(2);
  x.removeValid(5);
  x.New() = 99; // reuses a freed slot: valid order and slot order differ
  // The result slot is cleared before each call, so an address left by an earlier call cannot pass
  // for a new one.
  auto ptrAt = [&](const char* text, std::initializer_list<CodeOperand> ops) {
    m.put<Ptr>(200, nullptr);
    m.perform(text, ops);
    return m.get<Ptr>(200);
  };
  for (Int i = 0; i < x.elms(); i++) {
    m.put<Int>(160, i);
    // Both spellings must give the address of the element itself, as the container's own operator
    // does, and not that of the slot header before it.
    EXPECT_EQ(ptrAt("Ptr MV._Memx.validElm(Int)const", {BStack(200), BStack(16), BStack(160)}), &x[i]);
    EXPECT_EQ(ptrAt("Ptr MV._Memx.operator[](Int)const", {BStack(200), BStack(16), BStack(160)}), &x[i]);
  }
  EXPECT_EQ(ptrAt("Ptr MV._Memx.first()const", {BStack(200), BStack(16)}), &x[0]);
  EXPECT_EQ(ptrAt("Ptr MV._Memx.last()const", {BStack(200), BStack(16)}), &x[x.elms() - 1]);
  EXPECT_EQ(*static_cast<Dbl*>(ptrAt("Ptr MV._Memx.last()const", {BStack(200), BStack(16)})), 99);
  for (const char* text : {"Int MV._Memx.elms()const", "Int MV._Memx.validElms()const"}) {
    m.perform(text, {BStack(200), BStack(16)});
    EXPECT_EQ(m.get<Int>(200), 8) << text;
  }
  m.perform("Int MV.Elms(const MV._Memx&)", {BStack(200), BStack(16)});
  EXPECT_EQ(m.get<Int>(200), 8);

  // Outside the valid indexes: the script's fault, before any access.
  for (Int bad : {-1, 8, std::numeric_limits<Int>::min()}) {
    // The value 8 is the first index past the end. The smallest Int is there because arithmetic on
    // it before the range test could overflow.
    m.put<Int>(160, bad);
    EXPECT_THROW(m.perform("Ptr MV._Memx.validElm(Int)const", {BStack(200), BStack(16), BStack(160)}), ScriptFault);
    EXPECT_THROW(m.perform("Ptr MV._Memx.operator[](Int)const", {BStack(200), BStack(16), BStack(160)}), ScriptFault);
  }
  // The binding ends the container's life, so there is no C++ destructor call for x. Afterwards it
  // counts as empty, and even first and last have no element to give.
  m.perform("void MV._Memx.~_Memx()", {BStack(16)});
  EXPECT_THROW(m.perform("Ptr MV._Memx.first()const", {BStack(200), BStack(16)}), ScriptFault);
  EXPECT_THROW(m.perform("Ptr MV._Memx.last()const", {BStack(200), BStack(16)}), ScriptFault);
  m.perform("void MV._Memx.~_Memx()", {BStack(16)}); // destroyed again: nothing left to free
}

TEST(BindTextEqualityTest, AnyTestsTheBitsWithoutTheSign) {
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN(), inf = std::numeric_limits<Flt>::infinity();
  const Flt denorm = std::numeric_limits<Flt>::denorm_min();
  // Of these ten values only the two zeros count as nothing. The smallest denormal has the bits
  // 0x00000001 and must count, even though a comparison that flushes denormals would take it for
  // zero.
  std::vector<Flt> values = {0.f, -0.f, 1.f, -1.f, nan, -nan, inf, -inf, denorm, -denorm};
  std::mt19937 rng(7);
  for (Int i = 0; i < 6; i++) {
    // Random bit patterns are copied into the float unchanged; converting the number would give
    // ordinary values only.
    UInt bits = rng();
    Flt  f;
    std::memcpy(&f, &bits, 4);
    values.push_back(f);
  }
  // The rule the bindings are held to: -0.f has the bits 0x80000000, and masking the top bit
  // leaves zero, while a NaN keeps its exponent bits.
  auto nonzero = [](Flt f) {
    UInt u;
    std::memcpy(&u, &f, 4);
    return (u & 0x7FFFFFFFu) != 0;
  };
  const char* any[] = {"Bool MV.Any(const Flt&)", "Bool MV.Any(const Flt&,const Flt&)",
                       "Bool MV.Any(const Flt&,const Flt&,const Flt&)",
                       "Bool MV.Any(const Flt&,const Flt&,const Flt&,const Flt&)"};
  // Indexed by the number of components less one. A single float has no vector type, so the first
  // entry is null and is skipped below.
  const char* members[] = {nullptr, "Bool MV.Vec2.any()const", "Bool MV.Vec.any()const", "Bool MV.Vec4.any()const"};
  std::mt19937 pick(11);
  for (Int round = 0; round < 400; round++)
    for (Int n = 1; n <= 4; n++) {
      BindMachine m;
      Bool        expected = false;
      for (Int i = 0; i < n; i++) {
        Flt f = values[pick() % values.size()];
        // The first three rounds are fixed: all +0, all -0, and a NaN in the last place alone.
        // Random draws would seldom give the all-zero case: four zeros out of 16 values come up
        // about once in 4096 draws.
        if (round < 3) f = round == 0 ? 0.f : round == 1 ? -0.f : (i == n - 1 ? nan : 0.f);
        // The floats lie 4 bytes apart without gaps, so the same bytes serve as separate operands
        // and as one vector at offset 16.
        m.put<Flt>(16 + 4 * i, f);
        expected |= nonzero(f);
      }
      std::vector<CodeOperand> ops = {BStack(100), BStack(16), BStack(20), BStack(24), BStack(28)};
      m.fill(100, 4, 0xEE);
      switch (n) {
        case 1: m.perform(any[0], {ops[0], ops[1]}); break;
        case 2: m.perform(any[1], {ops[0], ops[1], ops[2]}); break;
        case 3: m.perform(any[2], {ops[0], ops[1], ops[2], ops[3]}); break;
        default: m.perform(any[3], {ops[0], ops[1], ops[2], ops[3], ops[4]});
      }
      EXPECT_EQ(m.get<Byte>(100), Byte(expected)) << n;
      if (members[n - 1]) {
        // The slot still holds the answer of the free function, so it is overwritten before the
        // member form is tried.
        m.fill(100, 4, 0xEE);
        m.perform(members[n - 1], {BStack(100), BStack(16)});
        EXPECT_EQ(m.get<Byte>(100), Byte(expected)) << members[n - 1];
      }
    }
}
