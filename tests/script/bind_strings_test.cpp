// Character and string bindings: every assignment, append and concatenation
// form of both string types gives what the engine's own operator gives for
// the same value, read at its width; editing, files, constructors and is().
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "base/char.h"
#include "base/str.h"
#include "bind_machine.h"
#include "file/file.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// The length test comes first, so memcmp runs only over equally long texts. An empty text skips
// memcmp because a string without a buffer gives a null pointer from its call operator. The byte
// count is scaled by the character size, so the same code serves both widths.
template <typename S> Bool StrSameText(const S& a, const S& b) {
  return a.length() == b.length() && (!a.length() || !std::memcmp(a(), b(), sizeof(a[0]) * size_t(a.length())));
}
// An 8-bit string is turned into a Str first, so failure messages print both string types by one
// route.
template <typename S> std::string StrShown(const S& s) { return MVTest::Txt(Str(s)); }
// Anything that is not Str is named as Str8, so call this with those two types alone. It also
// names the result type of operator+, which can differ from the type of the left operand.
template <typename S> const char* StrTypeText() { return std::is_same_v<S, Str> ? "MV.Str" : "MV.Str8"; }

// The engine's operators take a pointer in its const form.
template <typename V> auto StrDirect(const V& v) {
  // Only Ptr is converted; every other operand passes through unchanged, so overload resolution on
  // the engine's side sees the same type as the signature text names.
  if constexpr (std::is_same_v<V, Ptr>) return CPtr(v);
  else return v;
}

// Checks "S& S.operator=(V)", "S& S.operator+=(V)" and "R S.operator+(V)const"
// against the engine's operators on the same value.
template <typename S, typename V> void StrCheckForms(const std::string& valueText, const V& value) {
  SCOPED_TRACE(std::string(StrTypeText<S>()) + " with " + valueText);
  std::string s = StrTypeText<S>(), name = s.substr(3);
  using R = decltype(S() + StrDirect(value));
  BindMachine m;
  // A class operand is constructed in the frame, and a scalar is stored as raw bytes. All three
  // bindings below read this one operand at 128, so it is placed once and must stay alive until
  // the last of them has run.
  auto place = [&] {
    if constexpr (std::is_class_v<V>) {
      m.make<V>(128, value);
    } else {
      m.fill(128, 8, 0xEE); // bytes beyond the value's width are not read
      m.put<V>(128, value);
    }
  };
  place();
  // The engine's own operator computes the expected text, so no text is spelled out here. Starting
  // from "start" gives the assignment old characters to replace.
  S expected("start");
  expected = StrDirect(value);
  S& object = m.make<S>(16, "start");
  // Operands go in the order result, object, argument. The returned advance is 8 bytes plus 12 for
  // each operand, so three operands give 44. BStackRef marks a result that is a reference: slot 96
  // receives the object's address, not a copy of the string.
  EXPECT_EQ(m.perform(s + "& " + s + ".operator=(" + valueText + ")", {BStackRef(96), BStack(16), BStack(128)}), 44);
  EXPECT_TRUE(StrSameText(object, expected)) << StrShown(object) << " / " << StrShown(expected);
  EXPECT_EQ(m.get<Byte*>(96), m.at(16));

  // Both sides go back to "start", since the assignment above left the operand's text in them and
  // an append needs a known beginning.
  expected = "start";
  expected += StrDirect(value);
  object = "start";
  EXPECT_EQ(m.perform(s + "& " + s + ".operator+=(" + valueText + ")", {BStackRef(96), BStack(16), BStack(128)}), 44);
  EXPECT_TRUE(StrSameText(object, expected)) << StrShown(object) << " / " << StrShown(expected);

  object = "start";
  // R is whatever the engine's operator returns. For a Str8 with a Char it is Str, so the
  // signature, the slot at 64 and the destructor below all have to follow R and not S.
  R sum = S("start") + StrDirect(value);
  // The result is built in raw storage. With 0xCD bytes there, a binding that assigned to the slot
  // as if it held a live string would work on a garbage pointer and length.
  m.fill(64, 16, 0xCD);
  EXPECT_EQ(m.perform(std::string(StrTypeText<R>()) + " " + s + ".operator+(" + valueText + ")const",
                      {BStack(64), BStack(16), BStack(128)}),
            44);
  EXPECT_TRUE(StrSameText(m.obj<R>(64), sum)) << StrShown(m.obj<R>(64)) << " / " << StrShown(sum);
  EXPECT_TRUE(StrSameText(object, S("start"))) << "the operand stays";
  // Objects in the frame are destroyed by hand throughout these tests: the sum made by the
  // binding, the left operand, and the right operand when it is a class.
  m.obj<R>(64).~R();
  object.~S();
  if constexpr (std::is_class_v<V>) m.obj<V>(128).~V();
}

// Many values are chosen so that a wrong width or sign shows in the text. U8 200 read as signed
// would be -56, U32 4000000000 is above the signed limit of 2147483647, and the I64 value does not
// fit 32 bits.
template <typename S> void StrCheckAllForms() {
  StrCheckForms<S>("Bool", Bool(true));
  StrCheckForms<S>("I8", I8(-5));
  StrCheckForms<S>("I32", I32(-123456));
  StrCheckForms<S>("I64", I64(-1234567890123ll));
  StrCheckForms<S>("U8", U8(200));
  StrCheckForms<S>("U32", U32(4000000000u));
  StrCheckForms<S>("U64", U64(18000000000000000000ull));
  StrCheckForms<S>("Flt", Flt(1.25f));
  StrCheckForms<S>("Dbl", Dbl(-2.5));
  StrCheckForms<S>("Char", Char(u'\u0416')); // no byte of the code page in an 8-bit string
  StrCheckForms<S>("Char8", Char8('q'));
  // The address needs more than 32 bits: reading half of it would give 0x3456789A.
  StrCheckForms<S>("Ptr", Ptr(UIntPtr(0x123456789Aull)));
  // The cast makes V a pointer type. A bare literal would deduce V as an array, and the operand
  // slot has to hold an address.
  StrCheckForms<S>("CChar*", static_cast<CChar*>(u"wide"));
  StrCheckForms<S>("CChar8*", static_cast<CChar8*>("narrow"));
  StrCheckForms<S>("const MV.Str&", Str(u"str\u0416"));
  StrCheckForms<S>("const MV.Str8&", Str8("str8"));
  StrCheckForms<S>("const MV.Vec2&", Vec2(1.5f, -2));
  StrCheckForms<S>("const MV.VecD2&", VecD2(1.5, -2));
  StrCheckForms<S>("const MV.VecI2&", VecI2(3, -4));
  StrCheckForms<S>("const MV.Vec&", Vec(1, 2, 3));
  StrCheckForms<S>("const MV.VecD&", VecD(1, 2, 3));
  StrCheckForms<S>("const MV.VecI&", VecI(1, 2, 3));
  StrCheckForms<S>("const MV.Vec4&", Vec4(1, 2, 3, 4));
  StrCheckForms<S>("const MV.VecD4&", VecD4(1, 2, 3, 4));
  StrCheckForms<S>("const MV.VecI4&", VecI4(1, 2, 3, 4));
  StrCheckForms<S>("const MV.VecB4&", VecB4(1, 2, 3, 255));
}
} // namespace

TEST(BindStringsTest, AssignAppendAndConcatenateGiveTheEnginesTextForEveryOperand) {
  StrCheckAllForms<Str8>();
  StrCheckAllForms<Str>();
}

// The right operand decides the result type here: the same Str8 gives a Str with a Char and stays
// a Str8 with a Char8.
TEST(BindStringsTest, AnEightBitStringAndAUtf16OperandMakeAUtf16String) {
  BindMachine m;
  Str8& s = m.make<Str8>(16, "ab");
  m.put<Char>(48, u'\u0416');
  m.fill(64, 16, 0xCD);
  EXPECT_EQ(m.perform("MV.Str MV.Str8.operator+(Char)const", {BStack(64), BStack(16), BStack(48)}), 44);
  EXPECT_EQ(MVTest::Utf16(m.obj<Str>(64)), u"ab\u0416");
  // The Str has to be destroyed before the next call builds a Str8 in the same slot, or nothing
  // would be left to release its buffer.
  m.obj<Str>(64).~Str();
  m.put<Char8>(48, 'c');
  EXPECT_EQ(m.perform("MV.Str8 MV.Str8.operator+(Char8)const", {BStack(64), BStack(16), BStack(48)}), 44);
  EXPECT_STREQ(m.obj<Str8>(64)(), "abc");
  m.obj<Str8>(64).~Str8();
  s.~Str8();
}

TEST(BindStringsTest, IsTellsWhetherTheStringHasCharacters) {
  BindMachine m;
  struct Row {
    const char* text;
    Bool        is;
  } rows[] = {{"", false}, {"a", true}, {"abc", true}};
  for (const Row& r : rows) {
    Str8& s8 = m.make<Str8>(16, r.text);
    Str&  s = m.make<Str>(32, r.text);
    // The two results go to neighbouring bytes 48 and 49. Byte 50 must still be 0xFF afterwards,
    // which shows that the second result did not spill past its single byte.
    m.fill(48, 8, 0xFF);
    EXPECT_EQ(m.perform("Bool MV.Str8.is()const", {BStack(48), BStack(16)}), 32);
    EXPECT_EQ(m.get<Byte>(48), r.is) << r.text;
    EXPECT_EQ(m.perform("Bool MV.Str.is()const", {BStack(49), BStack(32)}), 32);
    EXPECT_EQ(m.get<Byte>(49), r.is) << r.text;
    EXPECT_EQ(m.get<Byte>(50), 0xFF);
    s8.~Str8();
    s.~Str();
  }
  // Cleared: a buffer but no characters.
  Str& s = m.make<Str>(32, "abc");
  s.clear();
  // The answer has to come from the length. A test of the buffer pointer alone would still say
  // true for this string.
  EXPECT_EQ(m.perform("Bool MV.Str.is()const", {BStack(48), BStack(32)}), 32);
  EXPECT_EQ(m.get<Byte>(48), 0);
  s.~Str();
}

// A mesh level and a physical body are something when they hold parts.
TEST(BindStringsTest, PartCountsTellWhetherLevelsAndBodiesAreSomething) {
  BindMachine m;
  for (Int parts : {0, 1, 3}) {
    SCOPED_TRACE(parts);
    // The body starts at 64, so a MeshLod must fit in the 48 bytes from offset 16; move the body
    // if the level outgrows them.
    MeshLod&  lod = m.make<MeshLod>(16);
    PhysBody& body = m.make<PhysBody>(64);
    // With zero parts the level stays as its constructor left it, while the body's list is set to
    // zero explicitly.
    if (parts) lod.create(parts);
    body.parts.setNum(parts);
    m.fill(8, 2, 0xFF);
    EXPECT_EQ(m.perform("Bool MV.MeshLod.is()", {BStack(8), BStack(16)}), 32);
    EXPECT_EQ(m.perform("Bool MV.PhysBody.is()const", {BStack(9), BStack(64)}), 32);
    EXPECT_EQ(m.get<Byte>(8), parts > 0);
    EXPECT_EQ(m.get<Byte>(9), parts > 0);
    EXPECT_EQ(lod.parts.elms(), parts); // only read
    lod.~MeshLod();
    body.~PhysBody();
  }
  EXPECT_NE(Bound("Bool MV.MeshLod.is()"), Bound("Bool MV.PhysBody.is()const")); // each its own
}

TEST(BindStringsTest, EditingMethodsChangeTheStringAndReturnIt) {
  struct Row {
    std::string              text; // the 8-bit text; the UTF-16 one is the same with MV.Str
    std::vector<CodeOperand> params;
    // Both numbers are stored at 80 and 84 for every row, but a handler gets only the slots listed
    // in params. For remove, a = 1 and b = 2 take "bc" out of "abcdef" and leave "adef". For
    // tailSlash, the Int 1 supplies the Bool in its lowest byte.
    Int                      a, b;
    const char*              after;
  } rows[] = {
      {"remove(Int,Int)", {BStack(80), BStack(84)}, 1, 2, "adef"},
      {"clip(Int)", {BStack(80)}, 4, 0, "abcd"},
      {"clip(Int)", {BStack(80)}, -1, 0, ""},
      {"removeLast()", {}, 0, 0, "abcde"},
      {"tailSlash(Bool)", {BStack(80)}, 1, 0, "abcdef\\"},
      {"clear()", {}, 0, 0, ""},
      {"del()", {}, 0, 0, ""},
  };
  for (const std::string s : {"MV.Str8", "MV.Str"})
    for (const Row& r : rows) {
      SCOPED_TRACE(s + "." + r.text);
      BindMachine m;
      if (s == "MV.Str8") m.make<Str8>(16, "abcdef");
      else m.make<Str>(16, "abcdef");
      m.put<Int>(80, r.a);
      m.put<Int>(84, r.b);
      // The handler is looked up once by its full signature, and the call below then uses it
      // directly instead of the text.
      InstructionHandler h = Bound(s + "& " + s + "." + r.text);
      // The operand list is written out in braces, so its length is fixed in the source and each
      // parameter count needs its own call. A row with three parameters would need another branch
      // here.
      Long advance = r.params.empty()      ? m.perform(h, {BStackRef(96), BStack(16)})
                     : r.params.size() == 1 ? m.perform(h, {BStackRef(96), BStack(16), r.params[0]})
                                            : m.perform(h, {BStackRef(96), BStack(16), r.params[0], r.params[1]});
      // The two fixed operands are the result and the object. removeLast() therefore advances 8 +
      // 12 * 2 = 32, and remove(Int,Int) 8 + 12 * 4 = 56.
      EXPECT_EQ(advance, 8 + 12 * Long(2 + r.params.size()));
      EXPECT_EQ(m.get<Byte*>(96), m.at(16));
      if (s == "MV.Str8") {
        // The string may be left without a buffer, and a std::string must not be built from a null
        // pointer, so null is read as the empty text.
        EXPECT_EQ(std::string(m.obj<Str8>(16)() ? m.obj<Str8>(16)() : ""), r.after);
        m.obj<Str8>(16).~Str8();
      } else {
        EXPECT_EQ(MVTest::Txt(m.obj<Str>(16)), r.after);
        m.obj<Str>(16).~Str();
      }
    }
}

TEST(BindStringsTest, CharacterAccessGivesZeroOutsideTheText) {
  BindMachine m;
  Str8& s8 = m.make<Str8>(16, "ab");
  Str&  s = m.make<Str>(32, u"a\u0416");
  struct Row {
    // Both strings have two characters, so index 2 is the first one past the end and -1 lies
    // before the start. Both must give zero rather than touch memory outside the text.
    Int  index;
    Char wide;
    Char8 narrow;
  } rows[] = {{0, u'a', 'a'}, {1, u'\u0416', 'b'}, {2, 0, 0}, {-1, 0, 0}};
  for (const Row& r : rows) {
    m.put<Int>(80, r.index);
    m.fill(48, 8, 0xFF);
    EXPECT_EQ(m.perform("Char8 MV.Str8.operator[](Int)const", {BStack(48), BStack(16), BStack(80)}), 44);
    EXPECT_EQ(m.get<Char8>(48), r.narrow) << r.index;
    EXPECT_EQ(m.perform("Char MV.Str.operator[](Int)const", {BStack(56), BStack(32), BStack(80)}), 44);
    EXPECT_EQ(m.get<Char>(56), r.wide) << r.index;
    EXPECT_EQ(m.get<Byte>(49), 0xFF) << "one byte of an 8-bit character";
  }
  s8.~Str8();
  s.~Str();
}

TEST(BindStringsTest, ConstructorsBuildInPlace) {
  BindMachine m;
  // The arguments are laid out once and shared by the rows, so no constructor may change its
  // source. The strings at 120 and 136 leave 16 bytes for a Str.
  m.put<CChar*>(80, u"w\u0416");
  m.put<CChar8*>(88, "n8");
  m.put<Char>(104, u'x');
  m.put<Char8>(112, 'y');
  Str&  wide = m.make<Str>(120, u"from str");
  Str8& narrow = m.make<Str8>(136, "from str8");
  struct Row {
    std::string  text;
    CodeOperand  param;
    // The Cyrillic letter U+0416 is the two bytes D0 96 in UTF-8, which is how the UTF-16 result
    // is compared with a plain char text.
    const char*  expected; // UTF-8
  } rows[] = {
      {"MV.Str MV.Str.Str(CChar*)", BStack(80), "w\xD0\x96"},    {"MV.Str MV.Str.Str(CChar8*)", BStack(88), "n8"},
      {"MV.Str MV.Str.Str(Char)", BStack(104), "x"},             {"MV.Str MV.Str.Str(Char8)", BStack(112), "y"},
      {"MV.Str MV.Str.Str(const MV.Str&)", BStack(120), "from str"},
      {"MV.Str MV.Str.Str(const MV.Str8&)", BStack(136), "from str8"},
      {"MV.Str8 MV.Str8.Str8(CChar8*)", BStack(88), "n8"},       {"MV.Str8 MV.Str8.Str8(Char8)", BStack(112), "y"},
      {"MV.Str8 MV.Str8.Str8(Char)", BStack(104), "x"},          {"MV.Str8 MV.Str8.Str8(const MV.Str8&)", BStack(136), "from str8"},
      {"MV.Str8 MV.Str8.Str8(const MV.Str&)", BStack(120), "from str"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // The slot is refilled for each row, so every constructor starts from garbage and must set the
    // whole string without reading what was there.
    m.fill(16, 16, 0xCD);
    EXPECT_EQ(m.perform(r.text, {BStack(16), r.param}), 32);
    // The space is part of the test: "MV.Str " and "MV.Str8" first differ at the seventh
    // character, and the wrong branch would destroy the object as the other type.
    if (r.text.compare(0, 7, "MV.Str ") == 0) {
      EXPECT_EQ(MVTest::Txt(m.obj<Str>(16)), r.expected);
      m.obj<Str>(16).~Str();
    } else {
      EXPECT_EQ(MVTest::Txt(Str(m.obj<Str8>(16))), r.expected);
      m.obj<Str8>(16).~Str8();
    }
  }
  // A UTF-16 text the code page cannot hold, narrowed.
  m.fill(16, 16, 0xCD);
  EXPECT_EQ(m.perform("MV.Str8 MV.Str8.Str8(CChar*)", {BStack(16), BStack(80)}), 32);
  // What the letter becomes depends on the code page, so the expected text is the engine's own
  // narrowing and not a literal.
  EXPECT_STREQ(m.obj<Str8>(16)(), Str8(u"w\u0416")());
  m.obj<Str8>(16).~Str8();
  wide.~Str();
  narrow.~Str8();
}

TEST(BindStringsTest, StringsSaveToAndLoadFromAFile) {
  BindMachine m;
  // The File sits at offset 256, so what remains of the frame behind that offset must hold all of
  // it.
  static_assert(sizeof(File) <= BindMachine::FRAME - 256);
  File& f = m.make<File>(256);
  f.writeMem();
  Str&  s = m.make<Str>(16, u"saved \u0416");
  Str8& s8 = m.make<Str8>(32, "saved 8");
  EXPECT_EQ(m.perform("void MV.Str.save(MV.File&)const", {BStack(16), BStack(256)}), 32);
  EXPECT_EQ(m.perform("void MV.Str8.save(MV.File&)const", {BStack(32), BStack(256)}), 32);
  // Both strings share one stream, so after going back to the start they must be loaded in the
  // order in which they were saved.
  f.pos(0);
  Str&  back = m.make<Str>(48);
  Str8& back8 = m.make<Str8>(64);
  m.fill(80, 8, 0xFF);
  EXPECT_EQ(m.perform("Bool MV.Str.load(MV.File&)", {BStack(80), BStack(48), BStack(256)}), 44);
  EXPECT_EQ(m.get<Byte>(80), 1);
  EXPECT_EQ(m.perform("Bool MV.Str8.load(MV.File&)", {BStack(81), BStack(64), BStack(256)}), 44);
  EXPECT_EQ(m.get<Byte>(81), 1);
  EXPECT_TRUE(StrSameText(back, s));
  EXPECT_TRUE(StrSameText(back8, s8));
  for (Str* x : {&s, &back}) x->~Str();
  for (Str8* x : {&s8, &back8}) x->~Str8();
  f.~File();
}

TEST(BindStringsTest, CharacterFunctionsOfBothWidths) {
  BindMachine m;
  struct Row {
    std::string text;
    // a and b are the raw parameter slots. expected is the result widened with zeros to 64 bits,
    // so a Compare result of -1 is written as UInt(-1), giving 0xFFFFFFFF and not sixteen F
    // digits.
    ULong       a, b;
    Int         resultSize;
    ULong       expected;
  } rows[] = {
      {"Char MV.CaseDown(Char)", u'Q', 0, 2, u'q'},
      {"Char8 MV.CaseDown(Char8)", 'Q', 0, 1, 'q'},
      {"Char8 MV.CaseUp(Char8)", 'q', 0, 1, 'Q'},
      {"Char MV.Char8To16(Char8)", 'A', 0, 2, u'A'},
      {"UInt MV.CharFlag(Char8)", '7', 0, 4, CharFlag(Char8('7'))},
      {"MV.CHAR_TYPE MV.CharType(Char8)", 'a', 0, 4, CHART_CHAR},
      {"Int MV.Compare(Char,Char)", u'a', u'B', 4, UInt(-1)},
      {"Int MV.Compare(Char,Char8)", u'b', 'A', 4, 1},
      {"Int MV.Compare(Char8,Char)", 'a', u'A', 4, 0}, // case is ignored
      {"Int MV.Compare(Char8,Char8)", 'a', 'a', 4, 0},
      {"Bool MV.EqualCS(Char,Char)", u'a', u'A', 1, 0},
      {"Bool MV.EqualCS(Char,Char8)", u'a', 'a', 1, 1},
      {"Bool MV.EqualCS(Char8,Char)", 'a', u'a', 1, 1},
      {"Bool MV.EqualCS(Char8,Char8)", 'a', 'b', 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    m.fill(16, 8, 0xFF);
    // For 'Q' the slot becomes 0x5500000000000051, so a handler that took all eight bytes would
    // see another number.
    m.put<ULong>(24, r.a | 0x5500000000000000ull); // the parameters' own bytes only
    m.put<ULong>(32, r.b | 0x5500000000000000ull);
    // A comma in the signature is what tells two parameters from one, and with it the expected
    // advance.
    Bool two = r.text.find(',') != std::string::npos;
    EXPECT_EQ(two ? m.perform(r.text, {BStack(16), BStack(24), BStack(32)}) : m.perform(r.text, {BStack(16), BStack(24)}),
              two ? 44 : 32);
    // Only resultSize bytes are copied over the zeros. This relies on a little-endian machine,
    // where those are the low bytes.
    ULong got = 0;
    std::memcpy(&got, m.at(16), size_t(r.resultSize));
    EXPECT_EQ(got, r.expected);
    EXPECT_EQ(m.get<Byte>(16 + r.resultSize), 0xFF);
  }
}
