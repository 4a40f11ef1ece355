// The wrapper shape on the forms the shape, number, camera and calculator
// lists need beyond the earlier ones, as one table over the frame's
// templates with canary-filled operands: static methods without an object,
// functions of nested namespaces, counted resource pointers by value,
// arrays (T[N], T*[N], T[N]&, T*[]), conversion operators, the postfix
// marker without an operand and rows of fourteen operands; and a destructor
// named on a base class, which leaves the derived part alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/str.h"
#include "bind_machine.h"
#include "math/box.h"
#include "math/box_anchored.h"
#include "mesh/material.h"
#include "net/net_obj.h"
#include "net/net_world.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindWrapperShapeRows {
Int Calls = 0;

struct Holder {
  Int        value = 7;
  static Int Count() { return ++Calls; }
  explicit   operator Int() const { return value * 3; }
};

Int SumFirstOfEach(const Int* values) { return values[0] + values[2]; }         // Int[3]
Int NamesLength(CChar8* const* names) { return Int(std::strlen(names[1])); }     // CChar8*[]
Int ThirdPointer(Material* const* slots) { return slots[2] ? 1 : 0; }            // MV.Material*[4]
Flt LastCorner(const Vec (&corners)[8]) { return corners[7].x + corners[0].y; }  // MV.Vec[8]&
Int MaterialUse(MaterialPtr m) { return m ? 1 : 0; }                             // by value: a counted copy
Int TextLength(Str s) {
  s += "+changed";
  return s.length();
}
Long Fourteen(Int a, Byte b, Flt c, Dbl d, Char e, Bool f, I64 g, Int h, Int i, Int j, Int k, Int l, Int m) {
  return Long(a) + b + Long(c) + Long(d) + e + f + g + h + i + j + k + l + m;
}
namespace Inner {
Int Nested(Int x) { return x + 1000; }
} // namespace Inner

struct Base {
  Int         base = 1;
  virtual ~Base() { base = -1; }
};
Bool DerivedDestroyed = false;
struct Derived : Base {
  Str text{"derived part"};
  ~Derived() override { DerivedDestroyed = true; }
};

Int MaterialRefs(const Material* m) {
  Int refs = -2;
  _Materials.lock();
  for (Int i = 0; i < _Materials.elms(); i++)
    if (&_Materials.lockedData(i) == m) refs = _Materials.lockedElm(i).refs;
  _Materials.unlock();
  return refs;
}
} // namespace BindWrapperShapeRows

using namespace BindWrapperShapeRows;

namespace {
constexpr Byte CANARY = 0xCD;

struct ShapeRow {
  const char*                      form;
  InstructionHandler               handler;
  Int                              operands;            // the advance is 8 + 12 * operands
  std::function<void(BindMachine&)> place;              // operand values at O(i)
  std::function<void(BindMachine&)> check;              // after the call
};

MV_BINDING(StaticCount) { return Bind::Wrapper<&Holder::Count, Holder, Int, 1>::run(ins, env); }
MV_BINDING(NestedCall) { return Bind::Wrapper<&Inner::Nested, void, Int, 2>::run(ins, env); }
MV_BINDING(CastCall) {
  return Bind::Wrapper<Bind::Pick<>::OfConst(&Holder::operator Int), Holder, Int, 1>::run(ins, env);
}
MV_BINDING(ArrayCall) { return Bind::Wrapper<&SumFirstOfEach, void, Int, 2, 0, 1ull>::run(ins, env); }
MV_BINDING(NamesCall) { return Bind::Wrapper<&NamesLength, void, Int, 2, 0, 1ull>::run(ins, env); }
MV_BINDING(SlotsCall) { return Bind::Wrapper<&ThirdPointer, void, Int, 2, 0, 1ull>::run(ins, env); }
MV_BINDING(CornersCall) { return Bind::Wrapper<&LastCorner, void, Flt, 2>::run(ins, env); }
MV_BINDING(FourteenCall) { return Bind::Wrapper<&Fourteen, void, Long, 14>::run(ins, env); }
MV_BINDING(BaseDestructor) { return Bind::Destructor<Base>::run(ins, env); }
MV_BINDING(AreaDestructor) { return Bind::Destructor<Net::Area>::run(ins, env); }

// Operand i lies at O(i): fourteen 32-byte slots fit the frame.
constexpr Int O(Int i) { return 32 + 32 * i; }
CodeOperand Slot(Int i) { return BStack(O(i)); }

Long Perform(BindMachine& m, InstructionHandler h, Int operands) {
  std::vector<CodeOperand> ops;
  for (Int i = 0; i < operands; i++) ops.push_back(Slot(i));
  m.code.clear();
  Int at = AddInstruction(m.code, h, operands);
  for (Int i = 0; i < operands; i++) InstructionAt(m.code, at).op()[i] = ops[size_t(i)];
  CodeInstruction& ins = InstructionAt(m.code, at);
  return h(ins, m.env()) - reinterpret_cast<Byte*>(&ins);
}

// Bytes from `from` (inclusive) to `to` still hold the canary.
void ExpectCanary(BindMachine& m, Int from, Int to) {
  for (Int i = from; i < to; i++) ASSERT_EQ(m.get<Byte>(i), CANARY) << "byte " << i;
}
} // namespace

TEST(BindWrapperShapeTest, TheFormsOfTheShapeListsPassAndStoreAsTheFrameSays) {
  static CChar8* names[] = {"a", "four", "xy"};
  static Material* slots[4] = {nullptr, nullptr, reinterpret_cast<Material*>(&slots), nullptr};
  const ShapeRow rows[] = {
      {"static method: no object operand", StaticCount, 1, [](BindMachine&) { Calls = 40; },
       [](BindMachine& m) {
         EXPECT_EQ(m.get<Int>(O(0)), 41);
         ExpectCanary(m, O(0) + 4, O(1)); // four bytes stored
       }},
      {"function of a nested namespace", NestedCall, 2, [](BindMachine& m) { m.put<Int>(O(1), 5); },
       [](BindMachine& m) { EXPECT_EQ(m.get<Int>(O(0)), 1005); }},
      {"operator cast: the object only", CastCall, 2, [](BindMachine& m) { m.make<Holder>(O(1)).value = 4; },
       [](BindMachine& m) {
         EXPECT_EQ(m.get<Int>(O(0)), 12);
         EXPECT_EQ(m.obj<Holder>(O(1)).value, 4);
       }},
      {"Int[3]: the operand's address", ArrayCall, 2,
       [](BindMachine& m) {
         m.put<Int>(O(1), 3);
         m.put<Int>(O(1) + 4, 100);
         m.put<Int>(O(1) + 8, 20);
       },
       [](BindMachine& m) { EXPECT_EQ(m.get<Int>(O(0)), 23); }},
      {"CChar8*[]: the address of the first pointer", NamesCall, 2,
       [](BindMachine& m) { std::memcpy(m.at(O(1)), names, sizeof(names)); },
       [](BindMachine& m) { EXPECT_EQ(m.get<Int>(O(0)), 4); }},
      {"MV.Material*[4]: the address of the first slot", SlotsCall, 2,
       [](BindMachine& m) { std::memcpy(m.at(O(1)), slots, sizeof(slots)); },
       [](BindMachine& m) { EXPECT_EQ(m.get<Int>(O(0)), 1); }},
      {"MV.Vec[8]&: the whole array by its address", CornersCall, 2,
       [](BindMachine& m) {
         Box(Vec(1, 2, 3), Vec(4, 5, 6)).toCorners(*reinterpret_cast<Vec(*)[8]>(m.at(O(1))));
       },
       [](BindMachine& m) { EXPECT_EQ(m.get<Flt>(O(0)), 4.0f + 2.0f); }},
      {"fourteen operands: each at its width", FourteenCall, 14,
       [](BindMachine& m) {
         m.put<Int>(O(1), -1);
         m.put<Byte>(O(2), 200);
         m.put<Flt>(O(3), 2.5f);
         m.put<Dbl>(O(4), 1e6);
         m.put<Char>(O(5), u'A');
         m.put<Byte>(O(6), 1);
         m.put<I64>(O(7), I64(1) << 40);
         for (Int i = 8; i < 14; i++) m.put<Int>(O(i), i);
       },
       [](BindMachine& m) {
         EXPECT_EQ(m.get<Long>(O(0)), -1 + 200 + 2 + 1000000 + 65 + 1 + (Long(1) << 40) + 8 + 9 + 10 + 11 + 12 + 13);
       }},
  };
  for (const ShapeRow& r : rows) {
    SCOPED_TRACE(r.form);
    BindMachine m;
    m.fill(0, BindMachine::FRAME, CANARY);
    r.place(m);
    EXPECT_EQ(Perform(m, r.handler, r.operands), 8 + 12 * r.operands);
    EXPECT_EQ(ExpectedOperands(r.handler), -1) << "a test's own wrapper is in no list";
    r.check(m);
  }
}

TEST(BindWrapperShapeTest, TheTablesFormsFromTheListsAdvanceByTheirOwnCount) {
  struct Row {
    const char* text;
    Int         operands;
  } rows[] = {
      {"MV.VecI& MV.VecI.operator++(Int)", 2},          // the marker has no operand
      {"void MV.Number.operator++(Int)", 1},            // nor here, and no result
      {"void MV.Box.toCorners(MV.Vec[8]&)const", 2},    // T[N]&
      {"void MV.Pyramid.toCorners(MV.Vec[5]&)const", 2},
      {"MV.Box_R MV.Box_R.Box_R(Flt,Flt,Flt,const MV.Vec&)", 5},
      {"Bool MV.SweepPointBox(const MV.Vec&,const MV.Vec&,const MV.OBox&,Flt*,MV.Vec*)", 6},
      {"MV.Number3 MV.Number3.Number3(const MV.Number&,const MV.Number&,const MV.Number&)", 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ExpectedOperands(Bound(r.text)), r.operands);
  }
  // The whole array by reference: the wrapper passes the address, the
  // function writes all eight corners there and nothing beyond.
  BindMachine m;
  m.fill(0, BindMachine::FRAME, CANARY);
  m.make<Box>(64, Vec(-1, -2, -3), Vec(1, 2, 3));
  EXPECT_EQ(m.perform("void MV.Box.toCorners(MV.Vec[8]&)const", {BStack(64), BStack(128)}), 32);
  Vec corners[8];
  m.obj<Box>(64).toCorners(corners);
  EXPECT_EQ(std::memcmp(m.at(128), corners, sizeof(corners)), 0);
  ExpectCanary(m, 128 + Int(sizeof(corners)), 256);
  // A constructor without storage reads nothing and builds nothing.
  m.fill(0, BindMachine::FRAME, CANARY);
  m.env().result = nullptr;
  EXPECT_EQ(m.perform("MV.Box_R MV.Box_R.Box_R(Flt,Flt,Flt,const MV.Vec&)",
                      {BResult(), BStack(64), BStack(128), BStack(192), BStack(256)}),
            8 + 12 * 5);
  ExpectCanary(m, 0, BindMachine::FRAME);
}

TEST(BindWrapperShapeTest, ValuesByValueAreTheCallsOwnCopies) {
  // A Str: the script's text unchanged, its copy grown and released.
  BindMachine m;
  Str& text = m.make<Str>(128, "script");
  EXPECT_EQ(m.perform(+[](CodeInstruction& ins, CodeEnvironment& env) -> Byte* {
              return Bind::Wrapper<&TextLength, void, Int, 2>::run(ins, env);
            }, {BStack(64), BStack(128)}),
            32);
  EXPECT_EQ(m.get<Int>(64), 6 + 8);
  EXPECT_EQ(text, "script");
  text.~Str();

  // A counted material pointer: one reference more during the call, given
  // back after it, the script's pointer unchanged.
  InitMaterial();
  ResourceLoader<Material> = [](Material& mt, const Str&) {
    mt.reset();
    return true;
  };
  {
    MaterialPtr held;
    held.get(u"shape_test.mtrl");
    ASSERT_TRUE(held);
    Int before = MaterialRefs(held());
    ASSERT_GT(before, 0);
    m.make<MaterialPtr>(128, held);
    ASSERT_EQ(MaterialRefs(held()), before + 1);
    EXPECT_EQ(m.perform(+[](CodeInstruction& ins, CodeEnvironment& env) -> Byte* {
                return Bind::Wrapper<&MaterialUse, void, Int, 2>::run(ins, env);
              }, {BStack(64), BStack(128)}),
              32);
    EXPECT_EQ(m.get<Int>(64), 1);
    EXPECT_EQ(MaterialRefs(held()), before + 1) << "the copy's reference is given back";
    EXPECT_EQ(m.obj<MaterialPtr>(128)(), held());
    m.obj<MaterialPtr>(128).~MaterialPtr();
    EXPECT_EQ(MaterialRefs(held()), before);
  }
  ResourceLoader<Material> = nullptr;
}

// The named class's destructor runs, not the object's dynamic one: a text
// on the base leaves the derived part (and its text) alone.
TEST(BindWrapperShapeTest, ADestructorNamedOnABaseLeavesTheDerivedPartAlone) {
  BindMachine m;
  Derived& d = m.make<Derived>(64);
  Base*    base = &d;
  Str*     text = &d.text; // taken while the object is a Derived
  DerivedDestroyed = false;
  EXPECT_EQ(m.perform(BaseDestructor, {BStack(64)}), 20);
  EXPECT_FALSE(DerivedDestroyed);
  EXPECT_EQ(base->base, -1) << "the base's own destructor ran";
  EXPECT_EQ(*text, "derived part");
  text->~Str(); // the derived part's own storage, which the base's destructor leaves
}

// An area deleted while objects are listed in it: the list is freed, both
// objects are out of the game with no pointer to the freed area, and their
// later leaveGame only breaks their links.
TEST(BindWrapperShapeTest, AnAreaDestroyedWithObjectsInItTakesThemOutOfTheGame) {
  Net::World world;
  Net::Obj   a, b;
  a.setWorld(&world, Vec(1, 0, 1));
  b.setWorld(&world, Vec(2, 0, 2));
  a.enterGame();
  b.enterGame();
  ASSERT_TRUE(a.inGame());
  ASSERT_EQ(a.area(), b.area());
  ASSERT_EQ(a.neighbors(), 1);
  Net::Area* area = a.area();
  ASSERT_EQ(area->objs(), 2);

  // The area's storage stays the world's grid's; the destructor runs in place.
  BindMachine m;
  m.put<Ptr>(64, area);
  EXPECT_EQ(m.perform(AreaDestructor, {BStackRef(64)}), 20);
  EXPECT_FALSE(a.inGame());
  EXPECT_FALSE(b.inGame());
  EXPECT_EQ(a.area(), nullptr);
  EXPECT_EQ(a.neighbors(), 1) << "the links stay until the objects leave";
  a.leaveGame();
  b.leaveGame();
  EXPECT_EQ(a.neighbors(), 0);
  EXPECT_EQ(b.neighbors(), 0);
  ::new (area) Net::Area(VecI2(0, 0), nullptr); // the grid destroys its areas itself
}
