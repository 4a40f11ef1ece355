// Member-description, water and video bindings performed one instruction at
// a time: the 34 typed set forms on members of an element placed at address
// zero (type, offset and size, the text functions cleared), a variable's own
// address refused as an offset, setType keeping offset and size, the
// constructors; the water renderer's settings and parameters through their
// texts; a video that never opened; the globals of the GUI and the scene.
#include <gtest/gtest.h>

#include <cstring>

#include "application/kbsc.h"
#include "base/date_time.h"
#include "base/member_desc.h"
#include "bind_machine.h"
#include "graphics/image.h"
#include "graphics/water_params.h"
#include "gui/gui.h"
#include "math/color.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"
#include "script/script_fault.h"
#include "sound/theora.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_member_water_video_test {
// Together with TakeText this only supplies non-null function addresses, so a set that left either
// text function in place would fail the nullptr checks.
Str  SomeText(CPtr) { return "x"; }
void TakeText(Ptr, const Str&) {}

// A description filled with values every set must replace or clear.
void Spoil(MemberDesc& d) {
  // The mark is the type of no row in the forms table, so a set that forgets the type cannot pass
  // by luck.
  d.type = DATA_INT_MARK;
  // 999 matches none of the offsets the tests expect (0, 8, 12, 4096 and the 32-bit maximum),
  // which exposes an offset left unset.
  d.offset = 999;
  d.size = 77;
  d.asTextFunc = SomeText;
  d.fromTextFunc = TakeText;
}

// Byte positions in the machine's frame. The description is built at 0 and must end before 80; the
// slots at 80, 88 and 96 hold one 8-byte pointer each. The water and video tests reuse DESC_PTR
// for the address of their own objects.
constexpr Int DESC = 0, DESC_PTR = 80, ELEMENT = 88, RESULT = 96;

TEST(BindMemberDescTest, TypedSetsDescribeAMemberOfAnElementAtAddressZero) {
  // Each row pairs a binding's text with the type and size it must record. Type alone does not
  // tell members apart: I8 to I64 all give DATA_INT and differ by size, Vec and VecD share
  // DATA_VEC with 12 and 24 bytes, and VecB4 is a DATA_VECI4 of only 4 bytes.
  const struct {
    const char* text;
    DATA_TYPE   type;
    Int         size;
  } forms[] = {
      {"MV.MemberDesc& MV.MemberDesc.set(CChar*&)", DATA_CHAR_PTR, Int(sizeof(CChar*))},
      {"MV.MemberDesc& MV.MemberDesc.set(Char*&)", DATA_CHAR_PTR, Int(sizeof(Char*))},
      {"MV.MemberDesc& MV.MemberDesc.set(CChar8*&)", DATA_CHAR8_PTR, Int(sizeof(CChar8*))},
      {"MV.MemberDesc& MV.MemberDesc.set(Char8*&)", DATA_CHAR8_PTR, Int(sizeof(Char8*))},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Str&)", DATA_STR, Int(sizeof(Str))},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Str8&)", DATA_STR8, Int(sizeof(Str8))},
      {"MV.MemberDesc& MV.MemberDesc.set(Bool&)", DATA_BOOL, 1},
      {"MV.MemberDesc& MV.MemberDesc.set(I8&)", DATA_INT, 1},
      {"MV.MemberDesc& MV.MemberDesc.set(I16&)", DATA_INT, 2},
      {"MV.MemberDesc& MV.MemberDesc.set(I32&)", DATA_INT, 4},
      {"MV.MemberDesc& MV.MemberDesc.set(I64&)", DATA_INT, 8},
      {"MV.MemberDesc& MV.MemberDesc.set(U8&)", DATA_UINT, 1},
      {"MV.MemberDesc& MV.MemberDesc.set(U16&)", DATA_UINT, 2},
      {"MV.MemberDesc& MV.MemberDesc.set(U32&)", DATA_UINT, 4},
      {"MV.MemberDesc& MV.MemberDesc.set(U64&)", DATA_UINT, 8},
      {"MV.MemberDesc& MV.MemberDesc.set(Flt&)", DATA_REAL, 4},
      {"MV.MemberDesc& MV.MemberDesc.set(Dbl&)", DATA_REAL, 8},
      {"MV.MemberDesc& MV.MemberDesc.set(Ptr&)", DATA_PTR, Int(sizeof(Ptr))},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Vec2&)", DATA_VEC2, 8},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.VecD2&)", DATA_VEC2, 16},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Vec&)", DATA_VEC, 12},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.VecD&)", DATA_VEC, 24},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Vec4&)", DATA_VEC4, 16},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.VecD4&)", DATA_VEC4, 32},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.VecI2&)", DATA_VECI2, 8},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.VecI&)", DATA_VECI, 12},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.VecI4&)", DATA_VECI4, 16},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.VecB4&)", DATA_VECI4, 4},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Color&)", DATA_COLOR, 4},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Image&)", DATA_IMAGE, Int(sizeof(Image))},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.Image*&)", DATA_IMAGE_PTR, Int(sizeof(Image*))},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.ImagePtr&)", DATA_IMAGEPTR, Int(sizeof(ImagePtr))},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.DateTime&)", DATA_DATE_TIME, Int(sizeof(DateTime))},
      {"MV.MemberDesc& MV.MemberDesc.set(MV.KbSc&)", DATA_KBSC, Int(sizeof(KbSc))},
  };
  // Ties the table to the number of typed forms, so a row dropped or added by accident stops the
  // build instead of quietly changing the coverage.
  static_assert(sizeof(forms) / sizeof(forms[0]) == 34);
  for (const auto& f : forms) {
    for (Int offset : {0, 8, 4096}) { // the first member, a later one, one deep in a large record
      // A new machine for each pair of form and offset keeps a result slot written by an earlier
      // pass from satisfying the checks of this one.
      BindMachine m;
      MemberDesc& d = m.make<MemberDesc>(DESC);
      Spoil(d);
      m.put<Ptr>(DESC_PTR, &d);
      m.put<Ptr>(ELEMENT, null); // the element placed at address zero
      // BStackRef reads the pointer kept in the slot and adds the second argument to it. With null
      // in ELEMENT and offset 8 the member's address is 0 + 8, so the address the set receives is
      // itself the offset to record.
      m.perform(f.text, {BStackRef(RESULT), BStackRef(DESC_PTR), BStackRef(ELEMENT, offset)});
      EXPECT_EQ(d.type, f.type) << f.text;
      EXPECT_EQ(d.offset, UInt(offset)) << f.text;
      EXPECT_EQ(d.size, f.size) << f.text;
      EXPECT_EQ(d.asTextFunc, nullptr) << f.text;
      EXPECT_EQ(d.fromTextFunc, nullptr) << f.text;
      EXPECT_EQ(m.get<Ptr>(RESULT), &d) << f.text; // returns the description
    }
  }
}

TEST(BindMemberDescTest, AVariablesOwnAddressIsNoOffset) {
  // A real variable lies far above 4 GB on this 64-bit system: its address
  // cannot be a member's offset and must not be cut to one.
  BindMachine m;
  // The description lives in the frame, and the reference d looks at the same bytes the bindings
  // write, so results can be checked directly.
  MemberDesc& d = m.make<MemberDesc>(DESC);
  Spoil(d);
  m.put<Ptr>(DESC_PTR, &d);
  // The precondition of the whole test: if the frame lay below 4 GB its address would fit 32 bits
  // and no fault could be expected, so the test stops here.
  ASSERT_GT(UIntPtr(m.at(200)), UIntPtr(0xFFFFFFFFu));
  // BStack(200) passes the address of the slot itself, as a script's local variable would be
  // passed, while BStackRef would pass an address stored in the slot.
  EXPECT_THROW(m.perform("MV.MemberDesc& MV.MemberDesc.set(I32&)", {BStackRef(RESULT), BStackRef(DESC_PTR), BStack(200)}),
               ScriptFault);
  // The three spoiled values must survive, which shows that the fault comes before any field is
  // written rather than halfway through.
  EXPECT_EQ(d.type, DATA_INT_MARK); // untouched
  EXPECT_EQ(d.offset, 999u);
  EXPECT_EQ(d.size, 77);

  // The highest address that still fits is an offset.
  m.put<Ptr>(ELEMENT, reinterpret_cast<Ptr>(UIntPtr(0xFFFFFFF0u)));
  // The stored base 0xFFFFFFF0 plus 0xF gives 0xFFFFFFFF, the largest value 32 bits can hold, so
  // this is the exact edge between an offset and a fault.
  m.perform("MV.MemberDesc& MV.MemberDesc.set(U8&)", {BStackRef(RESULT), BStackRef(DESC_PTR), BStackRef(ELEMENT, 0xF)});
  EXPECT_EQ(d.offset, 0xFFFFFFFFu);
  EXPECT_EQ(d.size, 1);
}

TEST(BindMemberDescTest, ConstructorsAndSetTypeKeepWhatTheyDoNotName) {
  BindMachine m;
  MemberDesc& d = m.make<MemberDesc>(DESC);
  Spoil(d);
  // A constructor's result operand is the storage to build in. BStack(DESC) names the frame bytes
  // where d already lies, so the new values replace the spoiled ones under the same reference.
  m.perform("MV.MemberDesc MV.MemberDesc.MemberDesc()", {BStack(DESC)});
  EXPECT_EQ(d.type, DATA_NONE);
  EXPECT_EQ(d.offset, 0u);
  EXPECT_EQ(d.size, 0);
  EXPECT_EQ(d.asTextFunc, nullptr);

  Spoil(d);
  // Three 4-byte arguments side by side: type at 200, offset at 204, size at 208. The size slot is
  // read again by the last set in this test, so keep it at 8.
  m.put<UInt>(200, DATA_REAL), m.put<UInt>(204, 12), m.put<Int>(208, 8);
  m.perform("MV.MemberDesc MV.MemberDesc.MemberDesc(MV.DATA_TYPE,UInt,Int)", {BStack(DESC), BStack(200), BStack(204), BStack(208)});
  EXPECT_EQ(d.type, DATA_REAL);
  EXPECT_EQ(d.offset, 12u);
  EXPECT_EQ(d.size, 8);
  EXPECT_EQ(d.fromTextFunc, nullptr);

  // The constructors took the slot's own address, but methods reach the object through a stored
  // pointer, so DESC_PTR has to be filled before the first method call.
  m.put<Ptr>(DESC_PTR, &d);
  m.put<UInt>(200, DATA_UINT);
  m.perform("MV.MemberDesc& MV.MemberDesc.setType(MV.DATA_TYPE)", {BStackRef(RESULT), BStackRef(DESC_PTR), BStack(200)});
  // Only the type moves, from DATA_REAL to DATA_UINT; the 12 and 8 given to the constructor stay.
  EXPECT_EQ(d.type, DATA_UINT);
  EXPECT_EQ(d.offset, 12u);
  EXPECT_EQ(d.size, 8);
  EXPECT_EQ(m.get<Ptr>(RESULT), &d);

  // The description reads and writes the member of a real record.
  struct Record {
    // Twelve bytes of padding data come first, and the 8-byte alignment of Dbl then puts value at
    // 16, not 12. That is why the offset is taken with offsetof.
    U32 pad[3];
    Dbl value;
  } record{{1, 2, 3}, 2.5};
  m.put<UInt>(200, DATA_REAL);
  m.put<UInt>(204, UInt(offsetof(Record, value)));
  // Slot 208 still holds the 8 from the constructor call, which is the size of the Dbl member
  // being described.
  m.perform("MV.MemberDesc& MV.MemberDesc.set(MV.DATA_TYPE,UInt,Int)",
            {BStackRef(RESULT), BStackRef(DESC_PTR), BStack(200), BStack(204), BStack(208)});
  // Slot 240 holds the record's address as a plain value; asInt takes it as a CPtr and fromInt as
  // a Ptr, hence BStack and not BStackRef in both calls.
  m.put<CPtr>(240, &record);
  m.perform("Int MV.MemberDesc.asInt(CPtr)const", {BStack(248), BStackRef(DESC_PTR), BStack(240)});
  EXPECT_EQ(m.get<Int>(248), 2); // 2.5 as an integer
  m.put<Int>(252, 7);
  // A void method has no result operand, so the description comes first in the list. The integer 7
  // is converted to the member's own type and stored as 7.0.
  m.perform("void MV.MemberDesc.fromInt(Ptr,Int)", {BStackRef(DESC_PTR), BStack(240), BStack(252)});
  EXPECT_EQ(record.value, 7.0);
  // pad[2] fills bytes 8 to 11, just below the member, and would change if the write began at
  // offset 8.
  EXPECT_EQ(record.pad[2], 3u);
}

// --- water and video ------------------------------------------------------------------------
TEST(BindWaterVideoTest, TheWaterRenderersSettingsReadBackThroughTheGlobal) {
  // The checks below mix direct calls on Water with calls by script text, which is only meaningful
  // if both names lead to one object.
  ASSERT_EQ(FindScriptGlobal(MVTest::P("MV.Water")), &Water);
  BindMachine       m;
  // Water is a global shared with other tests in the process, so both settings are remembered here
  // and put back at the end.
  const RENDER_TYPE was = Water.reflectionRenderer();
  const Bool        light = Water.max1Light();
  m.put<Ptr>(16, &Water);
  // Two different values are written and read back, so a getter that returned a constant or the
  // starting value would fail one pass.
  for (RENDER_TYPE t : {RT_FORWARD, RT_DEFERRED}) {
    m.put<UInt>(32, t);
    m.perform("MV.WaterClass& MV.WaterClass.reflectionRenderer(MV.RENDER_TYPE)", {BStackRef(RESULT), BStackRef(16), BStack(32)});
    EXPECT_EQ(m.get<Ptr>(RESULT), &Water);
    m.perform("MV.RENDER_TYPE MV.WaterClass.reflectionRenderer()const", {BStack(40), BStackRef(16)});
    EXPECT_EQ(m.get<UInt>(40), UInt(t));
  }
  for (Bool on : {true, false}) {
    m.put<Bool>(32, on);
    m.perform("MV.WaterClass& MV.WaterClass.max1Light(Bool)", {BStackRef(RESULT), BStackRef(16), BStack(32)});
    m.perform("Bool MV.WaterClass.max1Light()const", {BStack(40), BStackRef(16)});
    EXPECT_EQ(m.get<Bool>(40), on);
  }
  // The setters return the object they were called on, which lets both saved values be restored in
  // one chain.
  Water.reflectionRenderer(was).max1Light(light);
}

TEST(BindWaterVideoTest, WaterParametersTakeTheScriptsCopiesOfTheImagePointers) {
  // The records live outside the frame (they are larger than its slots);
  // the frame holds their addresses.
  alignas(WaterParams) Byte storage[sizeof(WaterParams)];
  // The non-zero fill makes sure the constructor sets up the record itself instead of profiting
  // from memory that happened to be zero.
  std::memset(storage, 0xCD, sizeof storage);
  BindMachine m;
  m.put<Ptr>(DESC_PTR, storage);
  // BStackRef makes the constructor build at the address stored in DESC_PTR, outside the frame;
  // BStack would have meant the slot itself.
  m.perform("MV.WaterParams MV.WaterParams.WaterParams()", {BStackRef(DESC_PTR)});
  WaterParams& p = *reinterpret_cast<WaterParams*>(storage);
  // The three pointers are objects living in frame slots 8 bytes apart. They belong to the test,
  // which destroys them by hand below.
  ImagePtr& diffuse = m.make<ImagePtr>(200);
  ImagePtr& normal = m.make<ImagePtr>(208);
  ImagePtr& fake = m.make<ImagePtr>(216);
  m.perform("MV.WaterParams& MV.WaterParams.images(MV.ImagePtr,MV.ImagePtr,MV.ImagePtr)",
            {BStackRef(RESULT), BStackRef(DESC_PTR), BStack(200), BStack(208), BStack(216)});
  EXPECT_EQ(m.get<Ptr>(RESULT), &p);
  m.perform("void MV.WaterParams.validate()", {BStackRef(DESC_PTR)});
  // A file that cannot be read: load reports it.
  Str& name = m.make<Str>(240, Str("no such folder/water.params"));
  // The 7 is neither true nor false, so reading 0 afterwards proves that the call wrote its
  // result.
  m.put<Byte>(260, 7);
  m.perform("Bool MV.WaterParams.load(const MV.Str&)", {BStack(260), BStackRef(DESC_PTR), BStack(240)});
  EXPECT_EQ(m.get<Byte>(260), 0);
  name.~Str();
  fake.~ImagePtr(), normal.~ImagePtr(), diffuse.~ImagePtr();
  // The storage is a raw byte array, so no destructor runs by itself when it goes out of scope.
  p.~WaterParams();
}

TEST(BindWaterVideoTest, AVideoThatNeverOpenedPlaysNothing) {
  alignas(Theora) Byte storage[sizeof(Theora)];
  std::memset(storage, 0xCD, sizeof storage);
  BindMachine m;
  m.put<Ptr>(DESC_PTR, storage);
  m.perform("MV.Theora MV.Theora.Theora()", {BStackRef(DESC_PTR)});
  Str& name = m.make<Str>(240, Str("no such video.ogv"));
  m.put<Byte>(260, 7);
  // The name is taken by value: the string in slot 240 stays the test's own and is destroyed at
  // the end.
  m.perform("Bool MV.Theora.create(MV.Str)", {BStack(260), BStackRef(DESC_PTR), BStack(240)});
  EXPECT_EQ(m.get<Byte>(260), 0);
  m.put<Flt>(264, 1.5f);
  m.put<Byte>(260, 7);
  // After the failed create, update must report false as well; the slot was set to 7 again so the
  // earlier 0 cannot be mistaken for this answer.
  m.perform("Bool MV.Theora.update(Flt)", {BStack(260), BStackRef(DESC_PTR), BStack(264)});
  EXPECT_EQ(m.get<Byte>(260), 0);
  m.put<Flt>(264, 9);
  m.perform("Flt MV.Theora.time()const", {BStack(264), BStackRef(DESC_PTR)});
  EXPECT_EQ(m.get<Flt>(264), 0); // no frame yet
  m.perform("void MV.Theora.draw()const", {BStackRef(DESC_PTR)}); // nothing before the first frame
  m.perform("void MV.Theora.del()", {BStackRef(DESC_PTR)});
  // The object is ended through its binding, so unlike the water record it must not be destroyed a
  // second time in C++.
  m.perform("void MV.Theora.~Theora()", {BStackRef(DESC_PTR)});
  name.~Str();
}

TEST(BindWaterVideoTest, TheGuiAndSceneGlobalsAreTheEnginesObjects) {
  // Compares addresses, not contents: a script name that led to a copy of the engine's object
  // would fail.
  const struct {
    const char* name;
    CPtr        object;
  } globals[] = {{"MV.Gui", &Gui},       {"MV.Sky", &Sky},       {"MV.Sun", &Sun},    {"MV.Astros", &Astros},
                 {"MV.AstrosDraw", &AstrosDraw}, {"MV.Clouds", &Clouds}, {"MV.Water", &Water}};
  for (const auto& g : globals) EXPECT_EQ(FindScriptGlobal(MVTest::P(g.name)), g.object) << g.name;
}
} // namespace bind_member_water_video_test
