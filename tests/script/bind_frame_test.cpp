// The frame every engine binding follows: the advance, how each kind of
// argument is read and each kind of result stored, constructors and
// destructors in place, virtual calls, postfix operators and shared wrappers.
#include <gtest/gtest.h>

#include <cstring>

#include "base/str.h"
#include "bind_machine.h"
#include "graphics/vtx_ind_buf.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "script_asm.h"
#include "base/char.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shader_image.h"
#include "platform/win32/api_log.h"
#include "testing/stand_in_display.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// --- test-local engine functions ------------------------------------------------
Int BindFrameCalls = 0;

I64 BindFrameWide(Int shift) { return I64(0x0123456789ABCDEFll) >> shift; }

Str BindFrameCountedText() {
  BindFrameCalls++;
  return Str("made");
}

// Takes its text by value and changes its copy.
Int BindFrameGrowCopy(Str s) {
  s += "!!!";
  return s.length();
}

// Counts its copies and the ones alive.
struct BindFrameCounted {
  static Int live, copies;
  Int        value = 0;
  explicit BindFrameCounted(Int v) : value(v) { live++; }
  BindFrameCounted(const BindFrameCounted& o) : value(o.value) {
    live++;
    copies++;
  }
  ~BindFrameCounted() { live--; }
};
Int BindFrameCounted::live = 0, BindFrameCounted::copies = 0;

Int BindFrameLiveDuringCall(BindFrameCounted c) { return BindFrameCounted::live * 100 + c.value; }

Flt BindFrameSum(Vec2 v) { return v.x + v.y; }

// An array parameter ("Int[3]" in a text) arrives as its first element.
Int BindFrameSumArray(const Int* values) { return values[0] + values[1] + values[2]; }

struct BindFrameBase {
  Int         base = 5;
  virtual ~BindFrameBase() = default;
  virtual Int name() const { return 1; }
  Int         baseValue() const { return base; }
};
struct BindFrameDerived : BindFrameBase {
  Int name() const override { return 2; }
};
// The base second, at a non-zero offset (the first is dynamic too, so that
// it stays first).
struct BindFrameFirst {
  Long first = 77;
  virtual ~BindFrameFirst() = default;
};
struct BindFrameBoth : BindFrameFirst, BindFrameDerived {};

struct BindFrameStep {
  Int            n = 10, seen = -1;
  BindFrameStep& operator++(int dummy) {
    seen = dummy;
    n++;
    return *this;
  }
};
} // namespace

// --- the advance and the parameterless functions --------------------------------

// The display and drawing functions reach the engine's own: their effect
// shows on the device, the depth state, the "Col" slot and the batcher.
TEST(BindFrameTest, ParameterlessDrawingFunctionsReachTheEngine) {
  MVTest::StandInDisplay display;
  ShaderImage* col = ShaderImages.get(Str8("Col")); // the slot a shader file would make
  ASSERT_NE(col, nullptr);
  ASSERT_EQ(FindShaderImage("Col"), col);
  BindMachine m;
  struct Row {
    const char*          text;
    const ShaderSampler* sampler;
  } wraps[] = {{"void MV.VtxIndBuf.wrap()", &SamplerVtxIndBufWrap},
               {"void MV.VtxIndBuf.wrapX()", &SamplerVtxIndBufWrapX},
               {"void MV.VtxIndBuf.wrapY()", &SamplerVtxIndBufWrapY}};
  for (const Row& r : wraps) {
    SCOPED_TRACE(r.text);
    col->sampler = nullptr;
    EXPECT_EQ(m.perform(r.text, {}), 8);
    EXPECT_EQ(col->sampler, r.sampler);
  }

  D.depthLocked = true;
  EXPECT_EQ(m.perform("void MV.DisplayState.zUnlock()", {}), 8);
  EXPECT_FALSE(D.depthLocked);

  Renderer.set(&Renderer.backBuffer, &Renderer.dsMain, true); // a depth buffer to clear
  ASSERT_TRUE(Renderer.depthBound());
  Platform::Win32::Log().clear();
  EXPECT_EQ(m.perform("void MV.Display.clearZ()", {}), 8);
  auto clears = Platform::Win32::Log().records("IDirect3DDevice9_Clear");
  ASSERT_EQ(clears.size(), 1u);

  for (const char* end : {"void MV.DrawParticleEnd()", "void MV.DrawAnimatedParticleEnd()"}) {
    SCOPED_TRACE(end);
    VI.setType(VI_2D_FLAT);
    ASSERT_EQ(VI.type(), VI_2D_FLAT);
    EXPECT_EQ(m.perform(end, {}), 8);
    EXPECT_EQ(VI.type(), VI_NONE); // the batch ended
  }
  EXPECT_EQ(Bound("void MV.DrawParticleEnd()"), Bound("void MV.DrawAnimatedParticleEnd()"));
  VI.clearBatches();
  col->sampler = nullptr;
}

TEST(BindFrameTest, TheBatcherEndFunctionEndsTheOpenBatch) {
  MVTest::StandInDisplay display; // the batcher draws into the device's buffers
  VI.setType(VI_2D_FLAT);
  ASSERT_EQ(VI.type(), VI_2D_FLAT);
  BindMachine m;
  EXPECT_EQ(m.perform("void MV.VtxIndBuf.end()", {}), 8);
  EXPECT_EQ(VI.type(), VI_NONE);
  VI.clearBatches();
}

TEST(BindFrameTest, TheEffectEndHasItsReferenceResultAsOnlyOperand) {
  MVTest::StandInDisplay display;
  BindMachine m;
  m.put<ULong>(96, 0xDDDDDDDDDDDDDDDDull);
  EXPECT_EQ(m.perform("const MV.Image& MV.DisplayDraw.fxEnd()", {BStackRef(96)}), 20);
  EXPECT_EQ(m.get<const Image*>(96), &Renderer.final); // the effect's target
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.backBuffer); // drawn onto the screen from now on
}

// --- the two worked instructions ----------------------------------------------------

TEST(BindFrameTest, InsertTakesPositionAndTextAndGivesItsOwnString) {
  BindMachine m;
  Str8& s = m.make<Str8>(16, "abef");
  Str8& text = m.make<Str8>(48, "cd");
  m.put<Int>(80, 2);
  m.put<Int>(84, 0x7FFF0000); // beyond the position's 4 bytes
  m.put<ULong>(96, 0xDDDDDDDDDDDDDDDDull);
  EXPECT_EQ(m.perform("MV.Str8& MV.Str8.insert(Int,const MV.Str8&)", {BStackRef(96), BStack(16), BStack(80), BStack(48)}), 56);
  EXPECT_STREQ(s(), "abcdef");
  EXPECT_STREQ(text(), "cd");
  EXPECT_EQ(m.get<Byte*>(96), m.at(16)) << "the reference result denotes the string itself";
  s.~Str8();
  text.~Str8();
}

TEST(BindFrameTest, ConcatenationBuildsTheNewStringAtTheResultAddress) {
  BindMachine m;
  Str& s = m.make<Str>(16, "ab");
  m.put<CChar*>(48, u"cd");
  m.fill(64, 16, 0xCD); // a fresh temporary: whatever it held is not destroyed
  EXPECT_EQ(m.perform("MV.Str MV.Str.operator+(CChar*)const", {BStack(64), BStack(16), BStack(48)}), 44);
  EXPECT_EQ(MVTest::Utf16(m.obj<Str>(64)), u"abcd");
  EXPECT_EQ(MVTest::Utf16(s), u"ab");
  m.obj<Str>(64).~Str();
  s.~Str();
}

// --- results ----------------------------------------------------------------------------

TEST(BindFrameTest, AReferenceResultChainsOnTheSameObject) {
  using namespace ScriptAsmTest;
  CodeProgram p;
  MakeProgram(p, 1, false);
  ScriptAsmTest::Asm a;
  // s.clear() += "xy", the second call on what the first returned.
  a.add("MV.Str& MV.Str.clear()", {ScriptAsmTest::StackRef(96), ScriptAsmTest::Stack(16)});
  a.add("MV.Str& MV.Str.operator+=(CChar*)", {ScriptAsmTest::StackRef(104), ScriptAsmTest::StackRef(96), ScriptAsmTest::Stack(48)});
  a.into(p.functions[0], 128);
  p.environment.create(p);
  Byte* frame = p.environment.stack.data();
  Str&  s = *::new (frame + 16) Str("abc");
  CChar* xy = u"xy";
  std::memcpy(frame + 48, &xy, sizeof(xy));
  ASSERT_TRUE(p.environment.run(p.functions[0]));
  EXPECT_EQ(MVTest::Utf16(s), u"xy");
  Byte* second;
  std::memcpy(&second, frame + 104, sizeof(second));
  EXPECT_EQ(second, frame + 16);
  s.~Str();
}

TEST(BindFrameTest, PrimitiveResultsAreStoredAtTheirWidth) {
  using ScriptAsmTest::FrameSlot;
  using ScriptAsmTest::InstructionRow;
  using ScriptAsmTest::SingleInstruction;
  static const char16_t AB[] = u"ab";
  const ULong ff = ~0ull, ptr = ULong(UIntPtr(AB));
  InstructionRow rows[] = {
      // One byte of a Bool; the slot's other bytes stay.
      {"Bool MV.Is(CChar*)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, ptr}}, {{16, 8, 0xFFFFFFFFFFFFFF01ull}}, 32},
      {"Bool MV.Is(CChar*)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, 0}}, {{16, 8, 0xFFFFFFFFFFFFFF00ull}}, 32},
      // A character: two bytes; a byte: one; a UInt: four.
      {"Char MV.CaseUp(Char)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, 'a'}}, {{16, 8, 0xFFFFFFFFFFFF0041ull}}, 32},
      {"Char8 MV.Char16To8(Char)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, 'z'}}, {{16, 8, 0xFFFFFFFFFFFFFF7Aull}}, 32},
      {"Int MV.Length(CChar*)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, ptr}}, {{16, 8, 0xFFFFFFFF00000002ull}}, 32},
      // An enumeration: 4 bytes, whatever its C++ width.
      {"MV.CHAR_TYPE MV.CharType(Char)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, ' '}}, {{16, 8, 0xFFFFFFFF00000000ull | CHART_SPACE}}, 32},
      // A pointer: 8 bytes.
      {"CChar* MV.TextPos(CChar*,Char,Int)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24), ScriptAsmTest::Stack(32), ScriptAsmTest::Stack(40)}, {{16, 8, ff}, {24, 8, ptr}, {32, 8, 'b'}, {40, 8, 0}}, {{16, 8, ptr + 2}, {24, 8, ptr}}, 56},
      // Floating point: 4 and 8 bytes.
      {"Flt MV.TextFlt(CChar*)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, ULong(UIntPtr(u"1.5"))}}, {{16, 8, 0xFFFFFFFF3FC00000ull}}, 32},
      {"Dbl MV.TextDbl(CChar*)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24)}, {{16, 8, ff}, {24, 8, ULong(UIntPtr(u"1.5"))}, {32, 8, ff}}, {{16, 8, 0x3FF8000000000000ull}, {32, 8, ff}}, 32},
  };
  for (const InstructionRow& r : rows) {
    SCOPED_TRACE(r.name);
    SingleInstruction s(r);
    EXPECT_EQ(s.perform(), r.next);
    for (const FrameSlot& slot : r.after) EXPECT_EQ(s.get(slot), slot.value) << "at frame offset " << slot.offset;
  }
}

TEST(BindFrameTest, AnI64ResultIsOneEightByteStore) {
  using W = Bind::Wrapper<&BindFrameWide, void, I64, 2>;
  BindMachine m;
  m.fill(16, 16, 0xEE);
  m.put<Int>(32, 4);
  EXPECT_EQ(m.perform(&W::run, {BStack(16), BStack(32)}), 32);
  EXPECT_EQ(m.get<I64>(16), 0x0123456789ABCDEFll >> 4);
  EXPECT_EQ(m.get<ULong>(24), 0xEEEEEEEEEEEEEEEEull) << "nothing beyond the 8 bytes";
}

TEST(BindFrameTest, ANullResultAddressMeansNoCall) {
  using W = Bind::Wrapper<&BindFrameCountedText, void, Str, 1>;
  BindMachine m;
  m.env().result = nullptr;
  BindFrameCalls = 0;
  EXPECT_EQ(m.perform(&W::run, {BResult()}), 20);
  EXPECT_EQ(BindFrameCalls, 0);
  // A constructor likewise builds nothing.
  m.put<CChar8*>(48, "text");
  EXPECT_EQ(m.perform("MV.Str MV.Str.Str(CChar8*)", {BResult(), BStack(48)}), 32);
  // With an address the call happens, through the result register too.
  m.fill(64, 16, 0xCD);
  m.env().result = m.at(64);
  EXPECT_EQ(m.perform(&W::run, {BResult()}), 20);
  EXPECT_EQ(BindFrameCalls, 1);
  EXPECT_EQ(MVTest::Txt(m.obj<Str>(64)), "made");
  m.obj<Str>(64).~Str();
}

// --- arguments -------------------------------------------------------------------------------

TEST(BindFrameTest, AStrByValueIsACopyThatDiesWithTheCall) {
  using W = Bind::Wrapper<&BindFrameGrowCopy, void, Int, 2>;
  BindMachine m;
  Str& s = m.make<Str>(16, "abcd");
  EXPECT_EQ(m.perform(&W::run, {BStack(40), BStack(16)}), 32);
  EXPECT_EQ(m.get<Int>(40), 7) << "the function changed its copy";
  EXPECT_EQ(MVTest::Txt(s), "abcd") << "and not the script's string";
  s.~Str(); // anything the copy left allocated, LeakSanitizer reports
}

TEST(BindFrameTest, AClassByValueIsCopiedWithItsCopyConstructor) {
  using W = Bind::Wrapper<&BindFrameLiveDuringCall, void, Int, 2>;
  BindMachine m;
  BindFrameCounted::live = BindFrameCounted::copies = 0;
  BindFrameCounted& c = m.make<BindFrameCounted>(16, 9);
  EXPECT_EQ(m.perform(&W::run, {BStack(40), BStack(16)}), 32);
  EXPECT_EQ(m.get<Int>(40), 209) << "two alive during the call: the script's and the copy";
  EXPECT_EQ(BindFrameCounted::copies, 1);
  EXPECT_EQ(BindFrameCounted::live, 1) << "the copy is gone after the call";
  c.~BindFrameCounted();

  // Plain values byte for byte.
  using V = Bind::Wrapper<&BindFrameSum, void, Flt, 2>;
  m.put<Vec2>(64, Vec2(1.5f, 2.25f));
  EXPECT_EQ(m.perform(&V::run, {BStack(80), BStack(64)}), 32);
  EXPECT_EQ(m.get<Flt>(80), 3.75f);
}

TEST(BindFrameTest, NarrowParametersReadOnlyTheirOwnBytes) {
  BindMachine m;
  // A Char with other bytes after it, a Bool of 2, an Int with garbage beyond.
  m.put<UInt>(16, 0xFFFF0031u);
  EXPECT_EQ(m.perform("UInt MV.CharFlag(Char)", {BStack(24), BStack(16)}), 32);
  EXPECT_EQ(m.get<UInt>(24), CharFlag(Char(u'1')));
  m.put<CChar8*>(32, "a");
  m.put<CChar8*>(40, "A");
  m.put<ULong>(48, 0xFFFFFFFFFFFFFF02ull); // any byte but 0 is true: case-sensitive
  EXPECT_EQ(m.perform("Bool MV.Equal(CChar8*,CChar8*,Bool)", {BStack(56), BStack(32), BStack(40), BStack(48)}), 56);
  EXPECT_EQ(m.get<Byte>(56), 0);
  m.put<ULong>(48, 0xFFFFFFFFFFFFFF00ull);
  EXPECT_EQ(m.perform("Bool MV.Equal(CChar8*,CChar8*,Bool)", {BStack(56), BStack(32), BStack(40), BStack(48)}), 56);
  EXPECT_EQ(m.get<Byte>(56), 1);
  m.put<CChar*>(64, u"abab");
  m.put<ULong>(72, 'b');
  m.put<ULong>(80, 0x7FFFFFFF00000001ull);
  EXPECT_EQ(m.perform("Int MV.TextPosI(CChar*,Char,Int)", {BStack(88), BStack(64), BStack(72), BStack(80)}), 56);
  EXPECT_EQ(m.get<Int>(88), 3) << "the second 'b'";
}

TEST(BindFrameTest, AnArrayParameterIsTheOperandsAddress) {
  using W = Bind::Wrapper<&BindFrameSumArray, void, Int, 2, 0, 1>;
  BindMachine m;
  m.put<Int>(16, 1);
  m.put<Int>(20, 20);
  m.put<Int>(24, 300);
  EXPECT_EQ(m.perform(&W::run, {BStack(40), BStack(16)}), 32);
  EXPECT_EQ(m.get<Int>(40), 321);
}

// --- methods --------------------------------------------------------------------------------

TEST(BindFrameTest, AVirtualMethodThroughTheBaseRunsTheOverride) {
  using W = Bind::Wrapper<(Bind::Pick<>::OfConst(&BindFrameBase::name)), BindFrameBase, Int, 1>;
  BindMachine m;
  BindFrameDerived& d = m.make<BindFrameDerived>(16);
  EXPECT_EQ(m.perform(&W::run, {BStack(64), BStack(16)}), 32);
  EXPECT_EQ(m.get<Int>(64), 2);
  d.~BindFrameDerived();
}

TEST(BindFrameTest, AMethodOfABaseRunsOnTheBaseInsideTheTextsClass) {
  // The text names the class; the method is declared in a base that does
  // not start the object.
  using W = Bind::Wrapper<(Bind::Pick<>::OfConst(&BindFrameBoth::baseValue)), BindFrameBoth, Int, 1>;
  BindMachine m;
  BindFrameBoth& b = m.make<BindFrameBoth>(16);
  b.base = 31;
  ASSERT_NE(static_cast<void*>(static_cast<BindFrameBase*>(&b)), static_cast<void*>(&b));
  EXPECT_EQ(m.perform(&W::run, {BStack(96), BStack(16)}), 32);
  EXPECT_EQ(m.get<Int>(96), 31);
  b.~BindFrameBoth();
}

TEST(BindFrameTest, APostfixOperatorHasNoOperandForItsInt) {
  using W = Bind::Wrapper<(Bind::Pick<Int>::Of(&BindFrameStep::operator++)), BindFrameStep,
                          BindFrameStep&, 1, Bind::BIND_POSTFIX>;
  static_assert(W::operands == 2);
  BindMachine m;
  BindFrameStep& s = m.make<BindFrameStep>(16);
  EXPECT_EQ(m.perform(&W::run, {BStackRef(96), BStack(16)}), 32);
  EXPECT_EQ(s.n, 11);
  EXPECT_EQ(s.seen, 0) << "the wrapper passes 0";
  EXPECT_EQ(m.get<Byte*>(96), m.at(16));
}

// --- constructors and destructors ---------------------------------------------------------

TEST(BindFrameTest, DefaultConstructorsWriteOnlyWhatTheTypeInitialises) {
  BindMachine m;
  // A plain value type: nothing written at all.
  using V = Bind::Constructor<Vec, 1, 0>;
  m.fill(16, 12, 0xAB);
  EXPECT_EQ(m.perform(&V::run, {BStack(16)}), 20);
  for (Int i = 0; i < 12; i++) EXPECT_EQ(m.get<Byte>(16 + i), 0xAB);
  // A string: no data, capacity and length zero.
  for (const char* text : {"MV.Str MV.Str.Str()", "MV.Str8 MV.Str8.Str8()"}) {
    SCOPED_TRACE(text);
    m.fill(32, 16, 0xCD);
    EXPECT_EQ(m.perform(text, {BStack(32)}), 20);
    for (Int i = 0; i < 16; i++) EXPECT_EQ(m.get<Byte>(32 + i), 0);
  }
}

TEST(BindFrameTest, ADestructorRunsInPlaceAndLeavesTheStorage) {
  BindMachine m;
  using D = Bind::Destructor<Str>;
  m.make<Str>(16, "a text long enough to be allocated");
  m.put<ULong>(32, 0x1122334455667788ull); // the next slot
  EXPECT_EQ(m.perform(&D::run, {BStack(16)}), 20); // the text is freed: LeakSanitizer would tell
  EXPECT_EQ(m.get<ULong>(32), 0x1122334455667788ull);
  // Nothing to run for a trivially destructible type: only the advance.
  using T = Bind::Destructor<Vec>;
  m.fill(48, 12, 0x5A);
  EXPECT_EQ(m.perform(&T::run, {BStack(48)}), 20);
  for (Int i = 0; i < 12; i++) EXPECT_EQ(m.get<Byte>(48 + i), 0x5A);
}

// --- shared wrappers and counts -------------------------------------------------------------

TEST(BindFrameTest, SharedWrappersServeTextsOfOneBodyOnly) {
  struct Row {
    const char* a;
    const char* b;
    Bool        shared;
  } rows[] = {
      {"void MV.DrawParticleEnd()", "void MV.DrawAnimatedParticleEnd()", true},
      {"void MV.StrLibrary.del()", "void MV.StrLibrary.~StrLibrary()", true},
      {"MV.Color MV.TextColor(CChar*)", "MV.VecB4 MV.TextVecB4(CChar*)", true},
      {"MV.Color MV.TextColor(CChar8*)", "MV.VecB4 MV.TextVecB4(CChar8*)", true},
      // Each string type reads its own members.
      {"Bool MV.Str.is()const", "Bool MV.Str8.is()const", false},
      {"MV.Str& MV.Str.del()", "MV.Str8& MV.Str8.del()", false},
      {"MV.Str MV.Str.Str()", "MV.Str8 MV.Str8.Str8()", false},
      {"MV.Color MV.TextColor(CChar*)", "MV.Color MV.TextColor(CChar8*)", false},
  };
  for (const Row& r : rows) EXPECT_EQ(Bound(r.a) == Bound(r.b), r.shared) << r.a << " / " << r.b;
}

TEST(BindFrameTest, EachWrapperStatesTheOperandsItReads) {
  struct Row {
    const char* text;
    Int         operands;
  } rows[] = {
      {"void MV.Display.clearZ()", 0},
      {"const MV.Image& MV.DisplayDraw.fxEnd()", 1},
      {"MV.Str8& MV.Str8.insert(Int,const MV.Str8&)", 4},
      {"MV.Str MV.Str.operator+(CChar*)const", 3},
      {"MV.Str8 MV.Str8.Str8(const MV.Str&)", 2},
      {"void MV.StrLibrary.~StrLibrary()", 1},
      {"Bool operator==(Char,const MV.Str8&)", 3},
  };
  for (const Row& r : rows) EXPECT_EQ(ExpectedOperands(Bound(r.text)), r.operands) << r.text;
  EXPECT_EQ(ExpectedOperands(Bound("nop")), -1) << "no engine binding";
  EXPECT_EQ(ExpectedOperands(nullptr), -1);
}

#ifndef NDEBUG
TEST(BindFrameDeathTest, AReferenceResultOutsideAPointerSlotIsAnAssertion) {
  BindMachine m;
  m.make<Str>(16, "x");
  EXPECT_DEATH(m.perform("MV.Str& MV.Str.clear()", {BStack(96), BStack(16)}), "_REF");
  m.obj<Str>(16).~Str();
}

TEST(BindFrameDeathTest, AnInstructionWithAnotherOperandCountIsAnAssertion) {
  Memc<Byte> code;
  EXPECT_DEATH(AddInstruction(code, Bound("MV.Str& MV.Str.clear()"), 3), "exactly the operands");
}
#endif
