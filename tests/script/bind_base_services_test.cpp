// Bindings of the base services: the computed integer helpers and their
// faults, the container cores through the bindings against their own
// accessors, swaps, the cipher and checksum, dates, the timer and colours,
// texts by language, scope locks, threads and window queries, identifiers,
// the number comparisons, and the engine globals these families use.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "animation/animation.h"
#include "application/state.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/cpu.h"
#include "base/crc32.h"
#include "base/crit_sect.h"
#include "base/date_time.h"
#include "base/memb.h"
#include "base/memc.h"
#include "base/meml.h"
#include "base/memx.h"
#include "base/os_registry.h"
#include "base/secure.h"
#include "base/thread.h"
#include "base/time.h"
#include "base/uid.h"
#include "bind_machine.h"
#include "edit/world/area.h"
#include "file/pak_set.h"
#include "graphics/color.h"
#include "gui/tabs.h"
#include "math/color.h"
#include "physics/controller.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"
#include "script/script_fault.h"
#include "script_asm.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindBaseServicesTest {
// "Int f(Int,Int)" of x and y through the binding.
Int IntOfTwo(const char* text, Int x, Int y) {
  // A new machine for each call keeps one row's values out of the next.
  BindMachine m;
  m.put(8, x);
  m.put(16, y);
  // The filler makes a result that was not written fail the caller's comparison.
  m.fill(0, 4, 0xAB);
  // The handler must advance past its whole instruction, 8 bytes and 12 for each of the three
  // operands.
  EXPECT_EQ(m.perform(text, {BStack(0), BStack(8), BStack(16)}), 44) << text;
  return m.get<Int>(0);
}

// Puts a pointer to an object outside the frame at `slot`, for a
// BStackRef(slot) operand that denotes the object.
template <typename T> void Refer(BindMachine& m, Int slot, T& object) { m.put<Ptr>(slot, Ptr(&object)); }

// The data of an area outside any world editor grid.
Edit::Area& LoneArea() {
  // Made on first use and shared by all area data in these tests, since the base constructor wants
  // an area to belong to.
  static Edit::Area a(VecI2(0, 0));
  return a;
}
struct CountingAreaData : Edit::Area::Data {
  CountingAreaData() : Data(LoneArea()) {}
  // The neighbours in argument order, null until the operation has run, so a swapped or missing
  // argument can be told by its index.
  Data* got[4] = {};
  void  customCreateFromQuad(Data* l, Data* r, Data* b, Data* f) override {
    got[0] = l;
    got[1] = r;
    got[2] = b;
    got[3] = f;
  }
};

struct ReversingSecure : Secure {
  void secure(Ptr dest, CPtr src, UInt size, Int) const override {
    // Byte i comes from position size - 1 - i. The buffers have to be separate, because reversing
    // in place would read bytes already overwritten.
    for (UInt i = 0; i < size; i++) static_cast<Byte*>(dest)[i] = static_cast<const Byte*>(src)[size - 1 - i];
  }
};
} // namespace BindBaseServicesTest

using namespace BindBaseServicesTest;

// --- integer helpers ----------------------------------------------------------------------

TEST(BindBaseServicesTest, RoundedDivisionsModuloAndFlags) {
  // Traced for DivFloor: -5 by 4 is (-5 - 4 + 1) / 4 = -2, and INT_MIN by -1 is (INT_MIN + 2) / -1
  // = INT_MAX - 1. DivCeil of 5 by 4 is (5 + 3) / 4 = 2. Mod of -7 by -4 has remainder -3 and
  // moves by -4 to -7. Mod by zero gives 0, unlike the divisions.
  struct Row {
    const char* text;
    Int         x, y, result;
  } rows[] = {
      // The formulas hold for any divisor: a negative x takes (x - y + 1) / y,
      // wrapping instead of trapping; a negative remainder moves up by y.
      {"Int MV.DivFloor(Int,Int)", -1, 4, -1},  {"Int MV.DivFloor(Int,Int)", -4, 4, -1},
      {"Int MV.DivFloor(Int,Int)", -5, 4, -2},  {"Int MV.DivFloor(Int,Int)", 5, 4, 1},
      {"Int MV.DivFloor(Int,Int)", 0, 4, 0},    {"Int MV.DivFloor(Int,Int)", INT_MIN, -1, INT_MAX - 1},
      {"Int MV.DivCeil(Int,Int)", 5, 4, 2},     {"Int MV.DivCeil(Int,Int)", 4, 4, 1},
      {"Int MV.DivCeil(Int,Int)", -5, 4, -1},   {"Int MV.DivCeil(Int,Int)", 0, 4, 0},
      {"Int MV.Mod(Int,Int)", -1, 4, 3},        {"Int MV.Mod(Int,Int)", -4, 4, 0},
      {"Int MV.Mod(Int,Int)", 7, 4, 3},         {"Int MV.Mod(Int,Int)", 7, 0, 0},
      {"Int MV.Mod(Int,Int)", INT_MIN, -1, 0},  {"Int MV.Mod(Int,Int)", -7, -4, -7},
  };
  for (const Row& r : rows)
    EXPECT_EQ(IntOfTwo(r.text, r.x, r.y), r.result) << r.text << " " << r.x << ", " << r.y;

  // Indexes outside 0 to 31 give no flag. C++ leaves a shift by 32 or by a negative count
  // undefined for a 32-bit value, so the helper cannot rely on the shift for them.
  struct FlagRow {
    Int  index;
    UInt flag;
  } flags[] = {{0, 1u}, {5, 32u}, {31, 0x80000000u}, {32, 0u}, {-1, 0u}, {1000, 0u}};
  for (const FlagRow& f : flags) {
    BindMachine m;
    m.put(8, f.index);
    m.fill(0, 4, 0xAB);
    m.perform("UInt MV.IndexToFlag(Int)", {BStack(0), BStack(8)});
    EXPECT_EQ(m.get<UInt>(0), f.flag) << f.index;
  }
}

TEST(BindBaseServicesTest, AZeroDivisorIsTheScriptsFault) {
  for (const char* text : {"Int MV.DivFloor(Int,Int)", "Int MV.DivCeil(Int,Int)"}) {
    BindMachine m;
    m.put(8, 7);
    m.put(16, 0);
    // The fault is a C++ exception out of the handler, which a caller of single instructions sees
    // directly.
    EXPECT_THROW(m.perform(text, {BStack(0), BStack(8), BStack(16)}), ScriptFault) << text;
  }
  // A whole run ends with false instead of ending the program.
  CodeProgram p;
  // The same division as an assembled one-function program, to show that run turns the exception
  // into its false result.
  ScriptAsmTest::MakeProgram(p, 1, true);
  ScriptAsmTest::Asm a;
  a.add("Int MV.DivFloor(Int,Int)", {ScriptAsmTest::Stack(16), ScriptAsmTest::Stack(24), ScriptAsmTest::Stack(32)});
  a.into(p.functions[0], 64);
  p.environment.create(p);
  // Zeroes both source slots, 24 and 32, so the divisor is 0. This is done after create, once the
  // environment has been set up for the program.
  std::memset(p.environment.stack.data() + 24, 0, 16);
  EXPECT_FALSE(p.environment.run(p.functions[0]));
}

// --- container cores -------------------------------------------------------------------------

TEST(BindBaseServicesTest, ContainerElementsAreTheContainersOwn) {
  // Sizes below, at and above 8 bytes, with 12 as one that is no power of two.
  for (UInt size : {1u, 4u, 8u, 12u}) {
    SCOPED_TRACE(size);
    BindMachine m;
    _Memc c(size);
    Refer(m, 8, c);
    // New on growing storage gives the address in the new block.
    for (Int i = 0; i < 40; i++) m.perform("Ptr MV._Memc.New()", {BStack(16), BStackRef(8)});
    EXPECT_EQ(c.elms(), 40);
    EXPECT_EQ(m.get<Ptr>(16), c[39]);
    m.put(24, 2);
    m.perform("Ptr MV._Memc.operator[](Int)const", {BStack(16), BStackRef(8), BStack(24)});
    // Elements lie side by side, so element 2 starts at twice the element size. For size 12 that
    // is byte 24.
    EXPECT_EQ(m.get<Ptr>(16), static_cast<Byte*>(c.data()) + 2 * size);
    m.perform("Ptr MV._Memc.last()const", {BStack(16), BStackRef(8)});
    EXPECT_EQ(m.get<Ptr>(16), c[39]);
    // An address in the middle of element 3 counts as contained, not just an element's start. For
    // size 12 it is 6 bytes in, for size 1 it is the start itself.
    m.put<CPtr>(32, static_cast<Byte*>(c[3]) + size / 2);
    m.perform("Bool MV._Memc.contains(CPtr)const", {BStack(40), BStackRef(8), BStack(32)});
    EXPECT_EQ(m.get<Byte>(40), 1);
    // The container object's own address is not part of its element storage.
    m.put<CPtr>(32, &c);
    m.perform("Bool MV._Memc.contains(CPtr)const", {BStack(40), BStackRef(8), BStack(32)});
    EXPECT_EQ(m.get<Byte>(40), 0);

    _Memb b(size, 8);
    Refer(m, 8, b);
    for (Int i = 0; i < 20; i++) m.perform("Ptr MV._Memb.New()", {BStack(16), BStackRef(8)});
    EXPECT_EQ(m.get<Ptr>(16), b[19]);
    m.perform("Ptr MV._Memb.first()const", {BStack(16), BStackRef(8)});
    // Element 0 is still the first after twenty additions.
    EXPECT_EQ(m.get<Ptr>(16), b[0]);
    m.perform("Ptr MV._Memb.last()const", {BStack(16), BStackRef(8)});
    EXPECT_EQ(m.get<Ptr>(16), b[19]);

    // The stable-element core reports the script's element size, and the
    // element itself past its slot header, aligned for the element.
    _Memx x(size, 8, null, null, size % 8 == 0 ? 8 : size % 4 == 0 ? 4 : 1);
    Refer(m, 8, x);
    m.perform("Ptr MV._Memx.New()", {BStack(16), BStackRef(8)});
    m.perform("Ptr MV._Memx.New()", {BStack(16), BStackRef(8)});
    m.perform("Int MV._Memx.elmSize()const", {BStack(24), BStackRef(8)});
    EXPECT_EQ(m.get<Int>(24), Int(size));
    m.put(32, 1);
    m.perform("Ptr MV._Memx.absElm(Int)const", {BStack(40), BStackRef(8), BStack(32)});
    EXPECT_EQ(m.get<Ptr>(40), x.absElm(1));
    // The second New left its result in slot 16, so index 1 must lead back to that address.
    EXPECT_EQ(m.get<Ptr>(40), m.get<Ptr>(16));
    // The alignment asked for is the largest of 8, 4 and 1 that divides the size: 8 for 8, 4 for 4
    // and 12, 1 for 1.
    EXPECT_EQ(UIntPtr(m.get<Ptr>(40)) % (size % 8 == 0 ? 8 : size % 4 == 0 ? 4 : 1), 0u);
    m.put<CPtr>(32, m.get<Ptr>(40));
    m.perform("Bool MV._Memx.contains(CPtr)const", {BStack(48), BStackRef(8), BStack(32)});
    EXPECT_EQ(m.get<Byte>(48), 1);

    // List nodes: the element follows the node's links wherever they end.
    _Meml l(size);
    Refer(m, 8, l);
    m.perform("MV.MemlNode* MV._Meml.add()", {BStack(16), BStackRef(8)});
    MemlNode* node = m.get<MemlNode*>(16);
    ASSERT_EQ(node, l.first());
    // Slot 16 holds the node pointer that add returned, so it can serve as the object operand
    // without another copy.
    m.perform("Ptr MV.MemlNode.data()", {BStack(24), BStackRef(16)});
    EXPECT_EQ(m.get<Ptr>(24), node->data());
    // Node data is aligned to 16 whatever the element size, even for single bytes.
    EXPECT_EQ(UIntPtr(m.get<Ptr>(24)) % 16, 0u);
    m.put<CPtr>(32, m.get<Ptr>(24));
    m.perform("Bool MV._Meml.contains(CPtr)const", {BStack(48), BStackRef(8), BStack(32)});
    EXPECT_EQ(m.get<Byte>(48), 1);
  }
}

TEST(BindBaseServicesTest, ListEndsComeOffAndAnEmptyListStaysEmpty) {
  BindMachine m;
  Meml<Int> l;
  Refer(m, 8, l);
  // Removing from an empty list is allowed and leaves the count at 0 instead of going below it.
  for (const char* text : {"void MV._Meml.removeFirst()", "void MV._Meml.removeLast()"}) {
    EXPECT_EQ(m.perform(text, {BStackRef(8)}), 20);
    EXPECT_EQ(l.elms(), 0);
  }
  // The list is 0, 1, 2, 3, so taking off both ends leaves 1 and 2.
  for (Int i = 0; i < 4; i++) l.New() = i;
  m.perform("void MV._Meml.removeFirst()", {BStackRef(8)});
  m.perform("void MV._Meml.removeLast()", {BStackRef(8)});
  ASSERT_EQ(l.elms(), 2);
  EXPECT_EQ(*static_cast<Int*>(l.first()->data()), 1);
  EXPECT_EQ(*static_cast<Int*>(l.last()->data()), 2);
  // The cores' destructors are their del().
  EXPECT_EQ(Bound("void MV._Meml.~_Meml()"), Bound("void MV._Meml.del()"));
  EXPECT_EQ(Bound("void MV._Memb.~_Memb()"), Bound("void MV._Memb.del()"));

  // Without its callbacks a list neither constructs nor destroys elements.
  Meml<Str> texts;
  Refer(m, 16, texts);
  // From here on the list hands out raw storage, and whoever adds an element must construct and
  // destroy it.
  m.perform("void MV._Meml.clearNewDel()", {BStackRef(16)});
  // The qualified call takes the core's New, which returns the bare address. With the callbacks
  // cleared there is no string there yet.
  Str* added = static_cast<Str*>(texts._Meml::New());
  ::new (added) Str("kept"); // the script's own construction
  // Copied out before the destructor call, because the original may not be read afterwards.
  Str copy = *added;
  // Has to come before del, which frees the node without running the string's destructor.
  added->~Str();
  texts.del();
  EXPECT_EQ(MVTest::Utf16(copy), u"kept");
}

// --- raw memory, cipher, checksum ---------------------------------------------------------------

TEST(BindBaseServicesTest, SwapsExchangeTheWholeWidth) {
  BindMachine m;
  // The two halves differ, so a swap of just the lower 4 bytes would be noticed.
  m.put<I64>(8, 0x1122334455667788ll);
  m.put<I64>(16, -2);
  m.perform("void MV.Swap(I64&,I64&)", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<I64>(8), -2);
  EXPECT_EQ(m.get<I64>(16), 0x1122334455667788ll);
  // The two values are direct neighbours, so a swap wider than 2 bytes would mix them up. The byte
  // pair at 28 and 29 does the same for 1 byte.
  m.put<U16>(24, 0xABCD);
  m.put<U16>(26, 0x1234);
  m.perform("void MV.Swap(Char&,Char&)", {BStack(24), BStack(26)});
  EXPECT_EQ(m.get<U16>(24), 0x1234);
  EXPECT_EQ(m.get<U16>(26), 0xABCD);
  m.put<I8>(28, -1);
  m.put<I8>(29, 7);
  m.perform("void MV.Swap(U8&,U8&)", {BStack(28), BStack(29)});
  EXPECT_EQ(m.get<I8>(28), 7);
  EXPECT_EQ(m.get<I8>(29), -1);
  m.put<Dbl>(32, 1.5);
  m.put<Dbl>(40, -0.25);
  m.perform("void MV.Swap(Dbl&,Dbl&)", {BStack(32), BStack(40)});
  EXPECT_EQ(m.get<Dbl>(32), -0.25);
  m.put<Ptr>(48, Ptr(&m));
  m.put<Ptr>(56, null);
  // Null is swapped like any other pointer value.
  m.perform("void MV.Swap(Ptr&,Ptr&)", {BStack(48), BStack(56)});
  EXPECT_EQ(m.get<Ptr>(56), Ptr(&m));
  EXPECT_EQ(m.get<Ptr>(48), null);
  // One wrapper per width.
  EXPECT_EQ(Bound("void MV.Swap(I8&,I8&)"), Bound("void MV.Swap(Char8&,Char8&)"));
  EXPECT_EQ(Bound("void MV.Swap(U64&,U64&)"), Bound("void MV.Swap(I64&,I64&)"));
  // Flt and I32 are both 4 bytes wide and still have separate wrappers.
  EXPECT_NE(Bound("void MV.Swap(Flt&,Flt&)"), Bound("void MV.Swap(I32&,I32&)"));
}

TEST(BindBaseServicesTest, CopyZeroFillsFromANullSource) {
  BindMachine m;
  Byte dest[8], src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memset(dest, 0xEE, sizeof(dest));
  m.put<Ptr>(8, dest);
  m.put<CPtr>(16, src);
  // Fewer than the buffer holds, so that byte 6 shows whether the copy stops at the given size.
  m.put<UInt>(24, 6);
  m.perform("void MV.CopyZero(Ptr,CPtr,UInt)", {BStack(8), BStack(16), BStack(24)});
  EXPECT_EQ(dest[5], 6);
  EXPECT_EQ(dest[6], 0xEE);
  m.put<CPtr>(16, null);
  // With a null source the same call clears: bytes 0 to 6 become 0 and byte 7 keeps its filler.
  m.put<UInt>(24, 7);
  m.perform("void MV.CopyZero(Ptr,CPtr,UInt)", {BStack(8), BStack(16), BStack(24)});
  for (Int i = 0; i < 7; i++) EXPECT_EQ(dest[i], 0) << i;
  EXPECT_EQ(dest[7], 0xEE);
}

TEST(BindBaseServicesTest, TheCipherTakesItsThirtyTwoBytesInOrderAndCallsItsOverrides) {
  BindMachine m;
  // 33 operands: the object, then 16 add keys and 16 xor keys.
  for (Int i = 0; i < 32; i++) m.put<Byte>(100 + i, Byte(i * 3 + 1));
  InstructionHandler h = Bound("MV.Secure MV.Secure.Secure(Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,"
                               "Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,Byte,"
                               "Byte,Byte,Byte,Byte)");
  ASSERT_EQ(ExpectedOperands(h), 33);
  // The instruction is put together by hand, with operand 0 as the result and operands 1 to 32
  // filled in a loop.
  m.code.clear();
  Int at = AddInstruction(m.code, h, 33);
  InstructionAt(m.code, at).op()[0] = BStack(8);
  for (Int i = 0; i < 32; i++) InstructionAt(m.code, at).op()[1 + i] = BStack(100 + i);
  CodeInstruction& ins = InstructionAt(m.code, at);
  // The handler returns the address of the next instruction, here 8 + 12 * 33 = 404 bytes on.
  EXPECT_EQ(h(ins, m.env()) - reinterpret_cast<Byte*>(&ins), 8 + 12 * 33);
  Secure& s = m.obj<Secure>(8);
  for (Int i = 0; i < 16; i++) {
    // Arguments 0 to 15 become the add key and 16 to 31 the xor key, so addKey[0] is 1 and
    // xorKey[0] is 16 * 3 + 1 = 49.
    EXPECT_EQ(s.addKey[i], Byte(i * 3 + 1)) << i;
    EXPECT_EQ(s.xorKey[i], Byte((i + 16) * 3 + 1)) << i;
  }
  s.~Secure();

  // secure() runs the override of the object's class.
  ReversingSecure r;
  Byte in[3] = {1, 2, 3}, out[3] = {};
  Refer(m, 16, r);
  m.put<Ptr>(24, out);
  m.put<CPtr>(32, in);
  m.put<UInt>(40, 3);
  m.put<Int>(48, 0);
  // The binding names the base class, while the reversed bytes can come only from the derived
  // override.
  m.perform("void MV.Secure.secure(Ptr,CPtr,UInt,Int)", {BStackRef(16), BStack(24), BStack(32), BStack(40), BStack(48)});
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[2], 1);

  // The area data's operation likewise, with its four neighbours.
  CountingAreaData area, n[4];
  Refer(m, 16, area);
  // Converted to the base pointer before the type is lost in Ptr, because the handler takes the
  // stored address as a Data pointer.
  for (Int i = 0; i < 4; i++) m.put<Ptr>(24 + 8 * i, static_cast<Edit::Area::Data*>(&n[i]));
  m.perform("void MV.Edit.Area.Data.customCreateFromQuad(MV.Edit.Area.Data*,MV.Edit.Area.Data*,MV.Edit.Area.Data*,"
            "MV.Edit.Area.Data*)",
            {BStackRef(16), BStack(24), BStack(32), BStack(40), BStack(48)});
  for (Int i = 0; i < 4; i++) EXPECT_EQ(area.got[i], &n[i]) << i;
}

TEST(BindBaseServicesTest, TheChecksumStartsAndStartsOver) {
  // Comes before the first checksum, which depends on this setup.
  InitCRC32();
  BindMachine m;
  // Old bytes under the object, so that a constructor which leaves the state unset would spoil the
  // result.
  m.fill(8, 8, 0x5A);
  m.perform("MV.CRC32 MV.CRC32.CRC32()", {BStack(8)});
  const char data[] = "123456789";
  m.put<CPtr>(16, data);
  // Nine characters, without the terminating zero of the array.
  m.put<Int>(24, 9);
  m.perform("void MV.CRC32.update(CPtr,Int)", {BStack(8), BStack(16), BStack(24)});
  m.perform("UInt MV.CRC32.operator()()const", {BStack(32), BStack(8)});
  EXPECT_EQ(m.get<UInt>(32), 0xCBF43926u); // the standard check value
  EXPECT_EQ(m.get<UInt>(32), CRC32Mem(data, 9));
  m.perform("void MV.CRC32.reset()", {BStack(8)});
  m.perform("UInt MV.CRC32.operator()()const", {BStack(32), BStack(8)});
  // Zero is the checksum of no data, the state a new object starts from.
  EXPECT_EQ(m.get<UInt>(32), 0u);
}

// --- dates, timer, colours ---------------------------------------------------------------------

TEST(BindBaseServicesTest, DateComparisonsFollowCompare) {
  DateTime early, late;
  early.year = late.year = 2020;
  early.month = late.month = 5;
  early.day = late.day = 3;
  // The later date differs by one second and nothing else, so the comparison has to go down to the
  // seconds.
  late.second = 1;
  // The two columns are the answers for equal dates and for an earlier first date. They are enough
  // to tell the six operators apart.
  struct Row {
    const char* op;
    Bool        equal, less;
  } rows[] = {{"==", true, false}, {"!=", false, true}, {">=", true, false},
              {"<=", true, true},  {">", false, false}, {"<", false, true}};
  for (const Row& r : rows) {
    std::string text = std::string("Bool operator") + r.op + "(const MV.DateTime&,const MV.DateTime&)";
    BindMachine m;
    // The dates themselves are copied into the frame, so plain BStack operands serve for the
    // reference parameters.
    m.put(16, early);
    m.put(32, early);
    m.put(48, late);
    m.perform(text, {BStack(0), BStack(16), BStack(32)});
    EXPECT_EQ(m.get<Bool>(0), r.equal) << r.op << " of equal dates";
    m.perform(text, {BStack(0), BStack(16), BStack(48)});
    EXPECT_EQ(m.get<Bool>(0), r.less) << r.op << " of an earlier first date";
  }
}

TEST(BindBaseServicesTest, TimerAndOtherFloatMembersAreReadAsTheyAre) {
  BindMachine m;
  TimeClass t;
  Refer(m, 8, t);
  for (const char* text : {"Flt MV.TimeClass.d()const", "Flt MV.TimeClass.time()const", "Flt MV.TimeClass.appTime()const",
                           "Flt MV.TimeClass.speed()const", "Flt MV.TimeClass.stateUpdateTime()const"}) {
    // Any value other than 0 would do; it shows that the binding really wrote the zero of the new
    // timer.
    m.put<Flt>(16, 99);
    m.perform(text, {BStack(16), BStackRef(8)});
    EXPECT_EQ(m.get<Flt>(16), 0) << text;
  }
  t.stateUpdateTime(0.25f);
  m.perform("Flt MV.TimeClass.stateUpdateTime()const", {BStack(16), BStackRef(8)});
  EXPECT_EQ(m.get<Flt>(16), 0.25f);
  t.speed(2);
  m.perform("Flt MV.TimeClass.speed()const", {BStack(16), BStackRef(8)});
  EXPECT_EQ(m.get<Flt>(16), 2);

  Controller c;
  // This value and the two below have exact binary forms, so they can be compared without a
  // tolerance.
  c._heightCur = 1.75f;
  Animation a;
  a._length = 3.5f;
  Tabs tabs;
  tabs._space = 0.125f;
  Refer(m, 24, c);
  Refer(m, 32, a);
  Refer(m, 40, tabs);
  m.perform("Flt MV.Controller.heightCur()const", {BStack(48), BStackRef(24)});
  m.perform("Flt MV.Animation.length()const", {BStack(52), BStackRef(32)});
  m.perform("Flt MV.Tabs.space()const", {BStack(56), BStackRef(40)});
  EXPECT_EQ(m.get<Flt>(48), 1.75f);
  EXPECT_EQ(m.get<Flt>(52), 3.5f);
  EXPECT_EQ(m.get<Flt>(56), 0.125f);
}

TEST(BindBaseServicesTest, ColourBytes) {
  BindMachine m;
  m.fill(16, 4, 0x77);
  // Four byte arguments 1 to 4, each in a slot of its own, used again for the byte vector below.
  for (Int i = 0; i < 4; i++) m.put<Byte>(24 + 8 * i, Byte(i + 1));
  m.perform("MV.Color& MV.Color.set(Byte,Byte,Byte,Byte)", {BStackRef(64), BStack(16), BStack(24), BStack(32), BStack(40), BStack(48)});
  // The returned reference is the address of the colour in the frame and not of a copy.
  EXPECT_EQ(m.get<Byte*>(64), m.at(16));
  Color c = m.get<Color>(16);
  EXPECT_EQ(c.r, 1);
  EXPECT_EQ(c.g, 2);
  EXPECT_EQ(c.b, 3);
  EXPECT_EQ(c.a, 4);
  // A chained call on the result changes the same colour.
  m.perform("MV.Color& MV.Color.zero()", {BStackRef(72), BStackRef(64)});
  EXPECT_EQ(m.get<UInt>(16), 0u);
  m.perform("Bool MV.Color.any()const", {BStack(80), BStack(16)});
  EXPECT_EQ(m.get<Byte>(80), 0);
  // Alpha alone is enough for any() to hold, with red, green and blue at 0.
  m.put(16, Color(0, 0, 0, 9));
  m.perform("Bool MV.Color.any()const", {BStack(80), BStack(16)});
  EXPECT_EQ(m.get<Byte>(80), 1);
  // Differs from the other colour in alpha alone, so equality has to look at all four bytes.
  m.put(20, Color(0, 0, 0, 8));
  m.perform("Bool MV.Color.operator==(const MV.Color&)const", {BStack(80), BStack(16), BStack(20)});
  EXPECT_EQ(m.get<Byte>(80), 0);
  m.perform("Bool MV.Color.operator!=(const MV.Color&)const", {BStack(80), BStack(16), BStack(20)});
  EXPECT_EQ(m.get<Byte>(80), 1);

  // The byte vector's forms share the colour's wrappers.
  EXPECT_EQ(Bound("MV.VecB4& MV.VecB4.set(Byte,Byte,Byte,Byte)"), Bound("MV.Color& MV.Color.set(Byte,Byte,Byte,Byte)"));
  m.perform("MV.VecB4 MV.VecB4.VecB4(Byte,Byte,Byte,Byte)", {BStack(88), BStack(24), BStack(32), BStack(40), BStack(48)});
  // The first component is the lowest byte in memory, so 1, 2, 3, 4 read as a little-endian number
  // give 0x04030201.
  EXPECT_EQ(m.get<UInt>(88), 0x04030201u);
  // The same constructor without a result address, which must get by without writing anywhere.
  m.perform("MV.VecB4 MV.VecB4.VecB4(Byte,Byte,Byte,Byte)", {BResult(), BStack(24), BStack(32), BStack(40), BStack(48)});

  // The three-colour average is the byte vectors' one.
  Color x(10, 20, 30, 255), y(11, 0, 30, 0), z(12, 1, 33, 100);
  m.put(96, x);
  m.put(100, y);
  m.put(104, z);
  m.perform("MV.Color MV.ColorAvg(const MV.Color&,const MV.Color&,const MV.Color&)", {BStack(108), BStack(96), BStack(100), BStack(104)});
  VecB4 avg = Avg(x.asVecB4(), y.asVecB4(), z.asVecB4());
  // Packs w into the top byte and x into the lowest, the same layout in which the colour is read
  // from the frame.
  EXPECT_EQ(m.get<UInt>(108), (UInt(avg.w) << 24) | (UInt(avg.z) << 16) | (UInt(avg.y) << 8) | avg.x);
}

// --- application, locks, threads, windows, identifiers ---------------------------------------------

TEST(BindBaseServicesTest, TextByLanguageTakesTheFirstMatchingPair) {
  const char* text = "CChar* MV.MLTC(CChar*,MV.LANG_TYPE,CChar*,MV.LANG_TYPE,CChar*)";
  static const Char english[] = u"en", t1[] = u"one", t2[] = u"two";
  // The language is a global that other tests see too, so it is put back at the end.
  LANG_TYPE saved = App.lang;
  // Traced with a German application: Polish then German gives the second text, German twice gives
  // the first, and Polish then French matches neither and falls back to the English one.
  struct Row {
    LANG_TYPE app, l1, l2;
    CChar*    result;
  } rows[] = {{LANG_GERMAN, LANG_POLISH, LANG_GERMAN, t2},
              {LANG_GERMAN, LANG_GERMAN, LANG_GERMAN, t1},
              {LANG_GERMAN, LANG_POLISH, LANG_FRENCH, english}};
  for (const Row& r : rows) {
    App.lang = r.app;
    BindMachine m;
    m.put<CChar*>(8, english);
    m.put<Int>(16, r.l1);
    m.put<CChar*>(24, t1);
    m.put<Int>(32, r.l2);
    m.put<CChar*>(40, t2);
    m.perform(text, {BStack(0), BStack(8), BStack(16), BStack(24), BStack(32), BStack(40)});
    // Pointers are compared: the function hands back the argument it chose.
    EXPECT_EQ(m.get<CChar*>(0), r.result);
  }
  App.lang = saved;
}

TEST(BindBaseServicesTest, TheApplicationsNameIsItsOwnMember) {
  BindMachine m;
  Refer(m, 8, App);
  m.perform("const MV.Str& MV.Application.name()", {BStackRef(16), BStackRef(8)});
  EXPECT_EQ(m.get<const Str*>(16), &App.name());
  Str saved = App.appName;
  // Changed after the reference was taken, so the old pointer shows the new name only if it refers
  // to the member itself.
  App.appName = "Renamed";
  EXPECT_EQ(MVTest::Utf16(*m.get<const Str*>(16)), u"Renamed");
  App.appName = saved;
  App._desktopArea = RectI(1, 2, 3, 4);
  m.perform("MV.RectI MV.Application.desktopArea()", {BStack(32), BStackRef(8)});
  // The fourth number is the bottom edge, the last 4 of the 16 bytes, so this also checks that the
  // whole rectangle arrived.
  EXPECT_EQ(m.get<RectI>(32).max.y, 4);
  App._desktopArea = RectI(0, 0, 0, 0);
}

TEST(BindBaseServicesTest, AScopeLockExLocksOnceAndUnlocksOnce) {
  CritSect cs;
  // Tells whether another thread could take the lock. The try is made on a second thread so that
  // the answer does not depend on what the lock allows its own holder. A lock obtained this way is
  // released again before the thread ends, and the join makes the result ready to read.
  auto freeElsewhere = [&cs]() {
    Bool got = false;
    std::thread t([&] {
      got = cs.tryOn();
      if (got) cs.off();
    });
    t.join();
    return got;
  };
  BindMachine m;
  Refer(m, 8, cs);
  // False asks for a lock object that does not lock on construction.
  m.put<Bool>(16, false);
  m.perform("MV.CritSectLockEx MV.CritSectLockEx.CritSectLockEx(const MV.CritSect&,Bool)", {BStack(32), BStackRef(8), BStack(16)});
  EXPECT_TRUE(freeElsewhere()) << "constructed with false";
  m.perform("void MV.CritSectLockEx.off()", {BStack(32)});
  EXPECT_TRUE(freeElsewhere()) << "off of an unlocked lock does nothing";
  // Called twice on purpose. The lock object remembers that it holds the lock, so the single off
  // further down must release it completely.
  m.perform("void MV.CritSectLockEx.on()", {BStack(32)});
  m.perform("void MV.CritSectLockEx.on()", {BStack(32)});
  EXPECT_FALSE(freeElsewhere());
  m.perform("void MV.CritSectLockEx.off()", {BStack(32)});
  EXPECT_TRUE(freeElsewhere()) << "two ons lock once";
  // Runs on an object that is already off, where it has nothing left to release. That works
  // because the destructor is bound to the same handler as off.
  m.perform("void MV.CritSectLockEx.~CritSectLockEx()", {BStack(32)});
  EXPECT_EQ(Bound("void MV.CritSectLockEx.~CritSectLockEx()"), Bound("void MV.CritSectLockEx.off()"));

  // The plain variant has no switch: it locks when constructed and releases when destroyed.
  m.perform("MV.CritSectLock MV.CritSectLock.CritSectLock(const MV.CritSect&)", {BStack(48), BStackRef(8)});
  EXPECT_FALSE(freeElsewhere());
  m.perform("void MV.CritSectLock.~CritSectLock()", {BStack(48)});
  EXPECT_TRUE(freeElsewhere());
}

TEST(BindBaseServicesTest, ThreadFlagsNeedAHandle) {
  BindMachine m;
  // Constructed without being started, so there is no handle and the three questions below must
  // answer no.
  m.perform("MV.Thread MV.Thread.Thread()", {BStack(16)});
  for (const char* text : {"Bool MV.Thread.created()const", "Bool MV.Thread.active()const", "Bool MV.Thread.wantToStop()const"}) {
    // The filler would read as true, so a missing write cannot pass for the expected 0.
    m.put<Byte>(8, 0xFF);
    m.perform(text, {BStack(8), BStack(16)});
    EXPECT_EQ(m.get<Byte>(8), 0) << text;
  }
  EXPECT_EQ(m.perform("void MV.Thread.~Thread()", {BStack(16)}), 20);

  // The calling thread's system id, 8 bytes wide.
  m.fill(56, 8, 0xFF);
  m.perform("UIntPtr MV.GetThreadId()", {BStack(56)});
  EXPECT_EQ(m.get<UIntPtr>(56), UIntPtr(Platform::ThreadId()));
}

TEST(BindBaseServicesTest, TheForegroundWindowComesFromTheWindowStandIn) {
  namespace PW = Platform::Win32;
  PW::Reset();
  BindMachine m;
  // Filled first, so that even a null window has to be written by the binding.
  m.fill(8, 8, 0xFF);
  m.perform("Ptr MV.WindowActive()", {BStack(8)});
  EXPECT_EQ(m.get<Ptr>(8), Ptr(PW::GetForegroundWindow()));
  EXPECT_GE(PW::Log().count("GetForegroundWindow"), 1u);
  // Makes the next query fail, and the binding must then report null instead of what an earlier
  // call found.
  PW::FailNext("GetForegroundWindow");
  m.fill(8, 8, 0xFF);
  m.perform("Ptr MV.WindowActive()", {BStack(8)});
  EXPECT_EQ(m.get<Ptr>(8), null);
  PW::Reset();
}

TEST(BindBaseServicesTest, AnIdentifierIsValidWhenAnyWordIsSet) {
  BindMachine m;
  UID u;
  u.zero();
  // The last word alone is set, so a check that stops at the first words would call this
  // identifier invalid.
  u.i[3] = 1;
  m.put(16, u);
  m.perform("Bool MV.UID.valid()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Byte>(8), 1);
  m.perform("MV.UID& MV.UID.zero()", {BStackRef(40), BStack(16)});
  // The reference is the address of slot 16, where the identifier lies, so zero cleared it in
  // place.
  EXPECT_EQ(m.get<Byte*>(40), m.at(16));
  m.perform("Bool MV.UID.valid()const", {BStack(8), BStack(16)});
  EXPECT_EQ(m.get<Byte>(8), 0);
}

// --- comparisons ----------------------------------------------------------------------------------

TEST(BindBaseServicesTest, NumberComparisons) {
  // The type of the arguments decides how many bytes go into the slots, so callers give them
  // exactly the type named in the signature.
  auto cmp = [](const char* text, auto a, auto b) {
    BindMachine m;
    m.put(16, a);
    m.put(32, b);
    m.fill(0, 4, 0xAB);
    m.perform(text, {BStack(0), BStack(16), BStack(32)});
    return m.get<Int>(0);
  };
  const Flt nanF = std::numeric_limits<Flt>::quiet_NaN();
  const Dbl nanD = std::numeric_limits<Dbl>::quiet_NaN();
  // As signed bytes 200 would be -56 and the answer would turn round; the same goes for UINT_MAX
  // against 1.
  EXPECT_EQ(cmp("Int MV.Compare(const Byte&,const Byte&)", Byte(200), Byte(100)), 1);
  EXPECT_EQ(cmp("Int MV.Compare(const Byte&,const Byte&)", Byte(7), Byte(7)), 0);
  EXPECT_EQ(cmp("Int MV.Compare(const Int&,const Int&)", Int(-1), Int(1)), -1);
  EXPECT_EQ(cmp("Int MV.Compare(const UInt&,const UInt&)", UINT_MAX, 1u), 1);
  // Equal high halves: the low halves decide, taken without sign.
  EXPECT_EQ(cmp("Int MV.Compare(const I64&,const I64&)", I64(1) << 32, (I64(1) << 33) - 1), -1);
  EXPECT_EQ(cmp("Int MV.Compare(const I64&,const I64&)", I64(0x80000000ll), I64(0x7FFFFFFFll)), 1);
  // Here the high halves differ, and they are compared with sign, so -1 is below 0.
  EXPECT_EQ(cmp("Int MV.Compare(const I64&,const I64&)", I64(-1), I64(0)), -1);
  EXPECT_EQ(cmp("Int MV.Compare(const I64&,const I64&)", I64(-2), I64(-2)), 0);
  EXPECT_EQ(cmp("Int MV.Compare(const U64&,const U64&)", ~U64(0), U64(0)), 1);
  // High halves of 1 on both sides again, with low halves 0x80000000 and 0x7FFFFFFF.
  EXPECT_EQ(cmp("Int MV.Compare(const U64&,const U64&)", U64(0x180000000ull), U64(0x17FFFFFFFull)), 1);
  // NaN is neither less nor greater than a number, so the answer is 0 on either side. A result of
  // 0 therefore does not prove that two floats are equal.
  EXPECT_EQ(cmp("Int MV.Compare(const Flt&,const Flt&)", nanF, 1.0f), 0);
  EXPECT_EQ(cmp("Int MV.Compare(const Flt&,const Flt&)", 1.0f, nanF), 0);
  EXPECT_EQ(cmp("Int MV.Compare(const Flt&,const Flt&)", -0.0f, 0.0f), 0);
  EXPECT_EQ(cmp("Int MV.Compare(const Flt&,const Flt&)", -1.0f, 0.0f), -1);
  EXPECT_EQ(cmp("Int MV.Compare(const Dbl&,const Dbl&)", nanD, 0.0), 0);
  EXPECT_EQ(cmp("Int MV.Compare(const Dbl&,const Dbl&)", 2.0, 1.0), 1);
}

TEST(BindBaseServicesTest, EngineGlobalsAreTheRealObjects) {
  // Addresses are compared, so a script that changes one of these globals changes the engine's
  // object and not a copy.
  struct Row {
    const char* name;
    CPtr        object;
  } rows[] = {{"MV.App", &App}, {"MV.Time", &Time}, {"MV.Paks", &Paks}, {"MV.Cpu", &Cpu}, {"MV.SecureDefault", &SecureDefault},
              {"MV.WHITE", &WHITE}, {"MV.StateMain", &StateMain}, {"MV.StateActive", &StateActive}};
  for (const Row& r : rows) EXPECT_EQ(FindScriptGlobal(MVTest::P(r.name)), r.object) << r.name;
}

TEST(BindBaseServicesTest, RegistryNumbersThroughTheStandIn) {
  MVTest::TempDir dir;
  // The registry lives in a file during this test. The previous path is kept and put back at the
  // end, before the temporary directory goes away.
  std::string saved = Platform::RegistryFile();
  Platform::SetRegistryFile(dir.file("registry.txt"));
  BindMachine m;
  Str path(u"Software\\Malvoret\\Count");
  Refer(m, 8, path);
  m.put<Int>(16, RKG_CURRENT_USER);
  m.put<UInt>(24, 0xC0FFEEu);
  m.perform("Bool MV.SetRegUInt(MV.REG_KEY_GROUP,const MV.Str&,UInt)", {BStack(32), BStack(16), BStackRef(8), BStack(24)});
  // The write has to report success, since the reads below look for the value it stored.
  EXPECT_EQ(m.get<Byte>(32), 1);
  // A null Bool* still gives the value.
  m.put<Ptr>(40, null);
  m.perform("UInt MV.GetRegUInt(MV.REG_KEY_GROUP,const MV.Str&,Bool*)", {BStack(48), BStack(16), BStackRef(8), BStack(40)});
  EXPECT_EQ(m.get<UInt>(48), 0xC0FFEEu);
  // Starts as false, so that true must come from the binding through the pointer.
  Bool found = false;
  m.put<Ptr>(40, &found);
  m.perform("UInt MV.GetRegUInt(MV.REG_KEY_GROUP,const MV.Str&,Bool*)", {BStack(48), BStack(16), BStackRef(8), BStack(40)});
  EXPECT_TRUE(found);
  Platform::SetRegistryFile(saved);
}
