// Physics and input bindings performed one instruction at a time: parts made
// from a box, an oriented box or a ball equal to their shape form, mass and
// kind around create and del; controllers from a capsule whatever its up
// direction, their centre, the accumulated velocity's chaining; the world's
// queries without an object operand on a small scene; the world's getters
// and setters before and after creation; one table of the button-state
// bits across the free tests, touches, input buttons and devices; taps on
// the controllable clock; the constructors that fill their records; and
// element indexes outside their arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "application/input_fixture.h"
#include "application/kbsc.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/text_edit.h"
#include "base/grid.h"
#include "math/rect.h"
#include "base/char.h"
#include "bind_machine.h"
#include "math/matrix.h"
#include "math/shape.h"
#include "math/vec_int.h"
#include "physics/actor.h"
#include "physics/controller.h"
#include "physics/destruct_mesh.h"
#include "physics/grab.h"
#include "physics/joint.h"
#include "physics/kinematic_controller.h"
#include "physics/phys_part.h"
#include "physics/physics_world.h"
#include "physics/ragdoll.h"
#include "physics/soft_body.h"
#include "physics/world_fixture.h"
#include "script/script_fault.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_phys_input_test {
// A value other than zero to fill memory with beforehand, so that a byte a wrapper left alone is
// not mistaken for a zero it stored.
constexpr Byte CANARY = 0xCD;

// The object of a method: the engine object's address in the pointer slot
// at `slot`, as the machine reaches objects outside its frame.
template <typename T> CodeOperand Obj(BindMachine& m, Int slot, T& object) {
  // Only the address is stored, so the object must live until the instruction has been performed,
  // and two objects used by one instruction need different slots.
  m.put<const void*>(slot, &object);
  return BStackRef(slot);
}

// Copies the value's bytes into the frame without running a constructor or destructor there, so
// the frame never owns anything.
template <typename T> void PutBytes(BindMachine& m, Int offset, const T& value) {
  std::memcpy(m.at(offset), &value, sizeof(T));
}

// --- physical parts ------------------------------------------------------------------------------
struct PartForm {
  const char* create; // the form's create text
  const char* ctor;   // its constructor text
  Shape       shape;  // the same shape as the shape form takes it
  size_t      size;   // of the shape kind's member
};

TEST(BindPhysInputTest, PartsOfABoxAnOrientedBoxOrABallAreTheirShapeForm) {
  Matrix turned(Matrix3(Vec(1, 2, 0.5f)), Vec(1, 2, 3));
  const Box    box(Vec(-1, -2, -3), Vec(1, 2, 4));
  const PartForm forms[] = {
      {"MV.PhysPart& MV.PhysPart.create(const MV.Box&,Flt)", "MV.PhysPart MV.PhysPart.PhysPart(const MV.Box&,Flt)",
       Shape(box), sizeof(Box)},
      {"MV.PhysPart& MV.PhysPart.create(const MV.OBox&,Flt)", "MV.PhysPart MV.PhysPart.PhysPart(const MV.OBox&,Flt)",
       Shape(OBox(Box(Vec(0, 0, 0), Vec(2, 1, 3)), turned)), sizeof(OBox)},
      {"MV.PhysPart& MV.PhysPart.create(const MV.Ball&,Flt)", "MV.PhysPart MV.PhysPart.PhysPart(const MV.Ball&,Flt)",
       Shape(Ball(0.75f, Vec(1, 2, 3))), sizeof(Ball)},
  };
  // The densities 0 and -1.5 are there to show that neither create nor mass raises them to some
  // least value.
  for (const PartForm& f : forms)
    for (Flt density : {2.5f, 1.0f, 0.0f, -1.5f}) {
      SCOPED_TRACE(std::string(f.create) + " density " + std::to_string(density));
      // Both parts are new for each density: viaForm goes through the form under test, viaShape
      // through the general shape form and serves as the reference.
      BindMachine m;
      PhysPart    viaForm, viaShape;
      // The address of point serves as the start of whichever kind the shape holds, so f.size
      // bytes from there are the Box, OBox or Ball itself. They have to end before 300, where the
      // whole Shape is put.
      std::memcpy(m.at(200), &f.shape.point, f.size); // the kind's own value, as the form takes it
      PutBytes(m, 300, f.shape);
      m.put<Flt>(192, density);

      EXPECT_EQ(m.perform("MV.PHYS_TYPE MV.PhysPart.type()const", {BStack(400), Obj(m, 16, viaForm)}), 32);
      EXPECT_EQ(m.get<Int>(400), PHYS_NONE);
      // A result returned by reference is stored as an address in the slot, here slot 0, so it
      // must be the part that create was called on. The 56 stands for four operands: result,
      // object, shape and density.
      EXPECT_EQ(m.perform(f.create, {BStackRef(0), Obj(m, 16, viaForm), BStack(200), BStack(192)}), 56);
      EXPECT_EQ(m.get<PhysPart*>(0), &viaForm);
      // The reference part uses slots 8 and 24, which leaves the first part's address in slot 16
      // for the calls that follow.
      m.perform("MV.PhysPart& MV.PhysPart.create(const MV.Shape&,Flt)",
                {BStackRef(8), Obj(m, 24, viaShape), BStack(300), BStack(192)});
      m.perform("MV.PHYS_TYPE MV.PhysPart.type()const", {BStack(400), Obj(m, 16, viaForm)});
      EXPECT_EQ(m.get<Int>(400), PHYS_SHAPE);
      EXPECT_EQ(viaForm.type(), viaShape.type());
      EXPECT_EQ(viaForm.density, density);
      EXPECT_EQ(viaForm.shape.type, viaShape.shape.type);
      // The comparison stops at the size of the kind, because bytes of the shape beyond it say
      // nothing about a Box, OBox or Ball.
      EXPECT_EQ(std::memcmp(&viaForm.shape.point, &viaShape.shape.point, f.size), 0);

      // The mass: the volume times the density, unclamped.
      m.perform("Flt MV.PhysPart.mass()const", {BStack(400), Obj(m, 16, viaForm)});
      Flt mass = m.get<Flt>(400);
      // For the box, 2 by 4 by 7, the volume is 56: density 2.5 gives a mass of 140, and -1.5
      // gives -84.
      EXPECT_EQ(mass, viaShape.volume() * density);
      if (density == 0) {
        EXPECT_EQ(mass, 0);
      }
      if (density < 0) {
        EXPECT_LT(mass, 0);
      }

      // The engine's constructor of the form builds the same part.
      alignas(PhysPart) Byte built[sizeof(PhysPart)];
      // The part is built in raw memory full of canary bytes, so a field that the constructor left
      // unset would not pass by chance as zero.
      std::memset(built, CANARY, sizeof built);
      // A result returned by value is built at the address that the slot holds. This differs from
      // a reference result, where the slot itself receives an address.
      m.put<Byte*>(40, built);
      m.perform(f.ctor, {BStackRef(40), BStack(200), BStack(192)});
      PhysPart& made = *reinterpret_cast<PhysPart*>(built);
      EXPECT_EQ(made.type(), PHYS_SHAPE);
      EXPECT_EQ(made.density, density);
      EXPECT_EQ(std::memcmp(&made.shape.point, &viaShape.shape.point, f.size), 0);

      // del, and the destructor that is del: kind none, mass 0.
      m.perform("MV.PhysPart& MV.PhysPart.del()", {BStackRef(0), Obj(m, 16, viaForm)});
      EXPECT_EQ(m.get<PhysPart*>(0), &viaForm);
      // The bytes of made stay in the local array after its destructor has run, and because that
      // destructor is del, the loop below can still ask the part for its kind and mass.
      EXPECT_EQ(m.perform("void MV.PhysPart.~PhysPart()", {Obj(m, 24, made)}), 20);
      for (PhysPart* p : {&viaForm, &made}) {
        m.perform("MV.PHYS_TYPE MV.PhysPart.type()const", {BStack(400), Obj(m, 32, *p)});
        EXPECT_EQ(m.get<Int>(400), PHYS_NONE);
        m.perform("Flt MV.PhysPart.mass()const", {BStack(400), Obj(m, 32, *p)});
        EXPECT_EQ(m.get<Flt>(400), 0);
      }
      made.~PhysPart(); // already empty: nothing more to release
    }
}

TEST(BindPhysInputTest, ANewPartHoldsNothing) {
  BindMachine m;
  alignas(PhysPart) Byte built[sizeof(PhysPart)];
  std::memset(built, CANARY, sizeof built);
  m.put<Byte*>(40, built);
  EXPECT_EQ(m.perform("MV.PhysPart MV.PhysPart.PhysPart()", {BStackRef(40)}), 20);
  PhysPart& p = *reinterpret_cast<PhysPart*>(built);
  EXPECT_EQ(p.type(), PHYS_NONE);
  m.perform("Flt MV.PhysPart.mass()const", {BStack(400), Obj(m, 16, p)});
  EXPECT_EQ(m.get<Flt>(400), 0);
  // The part lies in a byte array, so no destructor runs at the end of the scope unless it is
  // called here.
  p.~PhysPart();
}

// --- handles, bytes and records -----------------------------------------------------------------
TEST(BindPhysInputTest, VecB4AnyTestsTheFourBytesTogether) {
  // One set byte is tried in each of the four places. The values 128 and 255 have the top bit set,
  // which a signed comparison with zero would get wrong.
  const struct {
    VecB4 v;
    bool  any;
  } cases[] = {{VecB4(0, 0, 0, 0), false}, {VecB4(1, 0, 0, 0), true}, {VecB4(0, 0, 0, 1), true},
               {VecB4(0, 0, 0, 255), true}, {VecB4(0, 128, 0, 0), true}, {VecB4(0, 0, 7, 0), true}};
  for (const auto& c : cases) {
    BindMachine m;
    PutBytes(m, 100, c.v);
    m.fill(200, 8, CANARY);
    EXPECT_EQ(m.perform("Bool MV.VecB4.any()const", {BStack(200), BStack(100)}), 32);
    // The answer must be exactly 1, also for a byte of 255 or 128: the set bytes may not be passed
    // on as the Bool.
    EXPECT_EQ(m.get<Byte>(200), c.any ? 1 : 0);
    EXPECT_EQ(m.get<Byte>(201), CANARY); // one byte stored
  }
}

TEST(BindPhysInputTest, RecordsBuiltByTheirWrappers) {
  BindMachine m;
  // A spring: the strength, then the damping.
  m.put<Flt>(100, 2), m.put<Flt>(104, 0.5f);
  // The two numbers differ, so a wrapper that swapped strength and damping would fail.
  m.fill(200, 8, CANARY);
  m.perform("MV.Spring MV.Spring.Spring(Flt,Flt)", {BStack(200), BStack(100), BStack(104)});
  EXPECT_EQ(m.get<Flt>(200), 2);
  EXPECT_EQ(m.get<Flt>(204), 0.5f);

  // A hit record: no actor, no user, no object.
  alignas(PhysHit) Byte hit[sizeof(PhysHit)];
  // With the canary in place, the null pointers read below must have been written by the
  // constructor.
  std::memset(hit, CANARY, sizeof hit);
  m.put<Byte*>(40, hit);
  m.perform("MV.PhysHit MV.PhysHit.PhysHit()", {BStackRef(40)});
  const PhysHit& h = *reinterpret_cast<PhysHit*>(hit);
  EXPECT_EQ(h.user, nullptr);
  EXPECT_EQ(h.obj, nullptr);
  EXPECT_EQ(h.actor, nullptr);

  // A soft body: nothing simulated, no user pointer.
  alignas(SoftBody) Byte soft[sizeof(SoftBody)];
  std::memset(soft, CANARY, sizeof soft);
  m.put<Byte*>(40, soft);
  m.perform("MV.SoftBody MV.SoftBody.SoftBody()", {BStackRef(40)});
  SoftBody& s = *reinterpret_cast<SoftBody*>(soft);
  m.perform("Int MV.SoftBody.vtxs()const", {BStack(300), Obj(m, 16, s)});
  EXPECT_EQ(m.get<Int>(300), 0);
  // The result slot first gets an address that is not null, so the null read afterwards must come
  // from the wrapper.
  m.put<Ptr>(300, &m);
  m.perform("Ptr MV.SoftBody.user()const", {BStack(300), Obj(m, 16, s)});
  EXPECT_EQ(m.get<Ptr>(300), nullptr);
  m.perform("void MV.SoftBody.~SoftBody()", {Obj(m, 16, s)}); // its del
  s.~SoftBody();

  // The handles of empty actors, joints, ragdolls and grabs.
  Actor   actor;
  Joint   joint;
  Ragdoll ragdoll;
  Grab    grab;
  // The objects have unrelated types, so the table keeps plain addresses. Nothing checks that a
  // text fits its object; a new row has to pair them correctly.
  const std::pair<const char*, void*> empties[] = {{"Bool MV.Actor.is()const", &actor},
                                                   {"Bool MV.Joint.is()const", &joint},
                                                   {"Bool MV.Ragdoll.is()const", &ragdoll},
                                                   {"Bool MV.Grab.is()const", &grab}};
  for (const auto& e : empties) {
    // The 7 makes sure that the 0 expected below is really stored.
    m.put<Byte>(300, 7);
    // The address goes into the slot directly. Obj would store the address of the table's pointer
    // instead of the object it points to.
    m.put<void*>(16, e.second);
    m.perform(e.first, {BStack(300), BStackRef(16)});
    EXPECT_EQ(m.get<Byte>(300), 0) << e.first;
  }
}

TEST(BindPhysInputTest, ElementIndexesOutsideTheirArraysAreTheScriptsFault) {
  Ragdoll      ragdoll; // no bones
  DestructMesh mesh;    // no parts
  // Both arrays are empty, so index 0 is outside as well. -1 needs a lower bound check, and 1 <<
  // 30 would overflow a 32-bit byte offset if it were multiplied by the element size before being
  // checked.
  for (Int i : {-1, 0, 1, 1 << 30}) {
    // A machine for each index, so that slot 0, read at the end, cannot hold the result of an
    // earlier round.
    BindMachine m;
    m.put<Int>(100, i);
    // The fault has to be raised before the element's address is formed or stored, because the
    // result slot is expected to be null afterwards.
    EXPECT_THROW(m.perform("MV.Ragdoll.Bone& MV.Ragdoll.bone(Int)const", {BStackRef(0), Obj(m, 16, ragdoll), BStack(100)}),
                 ScriptFault);
    EXPECT_THROW(
        m.perform("MV.DestructMesh.Part& MV.DestructMesh.part(Int)", {BStackRef(0), Obj(m, 16, mesh), BStack(100)}),
        ScriptFault);
    EXPECT_EQ(m.get<Ptr>(0), nullptr); // nothing stored
  }
}

// --- the physics world ------------------------------------------------------------------------
TEST(BindPhysInputTest, AWorldNeverCreatedReadsZeroAndStoresNothing) {
  // A separate object is used rather than the global Physics, so the setters below are tried
  // without touching the world other tests create.
  PhysicsClass fresh; // as the global is before its first creation
  BindMachine  m;
  m.fill(100, 100, CANARY);
  // size is the number of result bytes that must be zero: 1 for a Bool, 4 for a number or an enum,
  // 12 for the Vec of gravity.
  const struct {
    const char* text;
    Int         size;
  } getters[] = {{"Bool MV.PhysicsClass.updated()const", 1},       {"Flt MV.PhysicsClass.updatedTime()const", 4},
                 {"Flt MV.PhysicsClass.simulationTime()const", 4}, {"Bool MV.PhysicsClass.hw()const", 1},
                 {"Bool MV.PhysicsClass.ccd()const", 1},           {"Flt MV.PhysicsClass.skin()const", 4},
                 {"MV.Vec MV.PhysicsClass.gravity()const", 12},    {"Int MV.PhysicsClass.precision()const", 4},
                 {"MV.PHYS_TIMESTEP_MODE MV.PhysicsClass.timestep()const", 4},
                 {"MV.PHYS_ENGINE MV.PhysicsClass.engine()const", 4}};
  // Fills the result with canary bytes before each getter, so the zeros have to be stored by the
  // wrapper. It runs twice, before and after the setters, with the same expectation.
  auto allZero = [&](const char* when) {
    for (const auto& g : getters) {
      m.fill(100, 16, CANARY);
      m.perform(g.text, {BStack(100), Obj(m, 16, fresh)});
      for (Int b = 0; b < g.size; b++) EXPECT_EQ(m.get<Byte>(100 + b), 0) << g.text << " " << when;
    }
  };
  allZero("new");
  // The setters below are expected to store nothing while there is no world. If an earlier test
  // had left the global world standing, the test would stop here instead of giving a confusing
  // result further on.
  ASSERT_FALSE(Physics.created());
  // The numbers to set, 40, 0.5, 1 and (0, 1, 0), are not zero, so a setter that did store one
  // would show in the second pass over the getters.
  m.put<Int>(200, 40);
  m.put<Flt>(204, 0.5f);
  m.put<Byte>(208, 1);
  PutBytes(m, 212, Vec(0, 1, 0));
  m.put<Int>(224, PHYS_TIMESTEP_VARIABLE);
  m.perform("MV.PhysicsClass& MV.PhysicsClass.precision(Int)", {BStackRef(0), Obj(m, 16, fresh), BStack(200)});
  // A setter that stores nothing still returns its object, so a script can chain the calls before
  // the world is created.
  EXPECT_EQ(m.get<PhysicsClass*>(0), &fresh);
  m.perform("MV.PhysicsClass& MV.PhysicsClass.skin(Flt)", {BStackRef(0), Obj(m, 16, fresh), BStack(204)});
  m.perform("MV.PhysicsClass& MV.PhysicsClass.ccd(Bool)", {BStackRef(0), Obj(m, 16, fresh), BStack(208)});
  m.perform("MV.PhysicsClass& MV.PhysicsClass.gravity(const MV.Vec&)", {BStackRef(0), Obj(m, 16, fresh), BStack(212)});
  m.perform("MV.PhysicsClass& MV.PhysicsClass.timestep(MV.PHYS_TIMESTEP_MODE)",
            {BStackRef(0), Obj(m, 16, fresh), BStack(224)});
  allZero("after the setters");
}

class BindPhysWorldTest : public PhysicsTest::WorldTest {
 protected:
  // The base fixture is set up first, then the world is created. A failed ASSERT in SetUp keeps
  // the test body from running, so the tests of this fixture can count on a created world.
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(Physics.createTry(CSS_FREEZE_XZ, true, u"physx/"));
  }
};

TEST_F(BindPhysWorldTest, PrecisionReadsWhatWasStoredAfterItsClamp) {
  BindMachine m;
  // The order matters: -5 follows 50, so the expected 0 can only come from a set that was carried
  // out and clamped. A setter that ignored negative values would still read 50.
  for (Int set : {50, -5, 0, 75}) {
    m.put<Int>(100, set);
    m.perform("MV.PhysicsClass& MV.PhysicsClass.precision(Int)", {BStackRef(0), Obj(m, 16, Physics), BStack(100)});
    m.perform("Int MV.PhysicsClass.precision()const", {BStack(200), Obj(m, 16, Physics)});
    EXPECT_EQ(m.get<Int>(200), set < 0 ? 0 : set);
  }
}

// Counts what a query reports: the script's override of hit runs.
struct CountHits : PhysHitCallback {
  Int  hits = 0;
  // Starts at 2, so that a hit with a smaller frac replaces it. It keeps the smallest value
  // reported, in whatever order the hits arrive.
  Flt  nearest = 2;
  // Runs once for each reported hit, as a virtual call from the engine, and returns true in every
  // case.
  Bool hit(PhysHit& h) override {
    hits++;
    if (h.frac < nearest) nearest = h.frac;
    return true;
  }
};
struct CountCuts : PhysCutsCallback {
  Int  hits = 0;
  // The comma counts first and then yields true as the return value. The arguments are not needed
  // for counting.
  Bool hit(Int, Ptr, Game::Obj*) override { return ++hits, true; }
};

TEST_F(BindPhysWorldTest, TheWorldsQueriesTakeNoObject) {
  Actor ground, block;
  ground.create(Plane(Vec(0, 0, 0), Vec(0, 1, 0)));
  block.create(MV::Box(Vec(2, 0, -0.5f), Vec(3, 1, 0.5f)), 1, null, true);
  BindMachine m;
  // All bits are set, so the mask leaves no group out. The same value goes to the script's
  // queries, through slot 8, and to the engine's own.
  const UInt all = ~0u;
  m.put<UInt>(8, all);

  // Rays with and without a record.
  const Vec down_start(0.2f, 5, 0.1f), down(0, -10, 0), up(0, 10, 0);
  PutBytes(m, 100, down_start);
  // Moving down, the ray starts at y = 5 and covers 10, so it meets the ground at y = 0 halfway,
  // at a frac of 0.5. Moving up it meets nothing. At x = 0.2 it passes clear of the block, which
  // begins at x = 2.
  for (const Vec& move : {down, up}) {
    PutBytes(m, 112, move);
    PhysHit want, got;
    Bool    hit = Physics.ray(down_start, move, &want, all);
    // The record is a pointer parameter, so the slot holds its address and is passed with BStack
    // as a plain value. A reference parameter would be passed with BStackRef.
    m.put<PhysHit*>(24, &got);
    // Five operands give 68: the result and the four parameters. There is no operand for the
    // world, although the text names a method of PhysicsClass.
    EXPECT_EQ(m.perform("Bool MV.PhysicsClass.ray(const MV.Vec&,const MV.Vec&,MV.PhysHit*,UInt)",
                        {BStack(200), BStack(100), BStack(112), BStack(24), BStack(8)}),
              68);
    EXPECT_EQ(m.get<Bool>(200), hit);
    // The records are compared only after a hit; what a miss leaves in them is not part of the
    // test.
    if (hit) {
      EXPECT_EQ(got.frac, want.frac);
      EXPECT_EQ(got.pos.y, want.pos.y);
    }
    // A null record must be accepted, and the answer must not depend on whether one is given.
    m.put<PhysHit*>(24, nullptr);
    m.perform("Bool MV.PhysicsClass.ray(const MV.Vec&,const MV.Vec&,MV.PhysHit*,UInt)",
              {BStack(200), BStack(100), BStack(112), BStack(24), BStack(8)});
    EXPECT_EQ(m.get<Bool>(200), hit);
    // The same ray is sent once through the script text and once directly, and the two counts must
    // agree. This form returns nothing, so it has no result operand and its length is 56 instead
    // of 68.
    CountHits counted, wanted;
    Physics.ray(down_start, move, wanted, all);
    EXPECT_EQ(m.perform("void MV.PhysicsClass.ray(const MV.Vec&,const MV.Vec&,MV.PhysHitCallback&,UInt)",
                        {BStack(100), BStack(112), Obj(m, 32, counted), BStack(8)}),
              56);
    EXPECT_EQ(counted.hits, wanted.hits);
  }
  // Comparing two answers would also pass if both were false. This line makes sure that the scene
  // gives at least one real hit.
  EXPECT_TRUE(Physics.ray(down_start, down));

  // A ball swept down hits the ground; one beside the block overlaps it.
  const Ball high(0.4f, Vec(0, 3, 0)), touching(0.4f, Vec(2.5f, 1.2f, 0)), clear(0.4f, Vec(-4, 3, 0));
  // The ball named touching has its centre at y = 1.2, which is 0.2 above the block's top at y = 1
  // and less than its radius of 0.4, so it overlaps. The lowest point of the other two is at y =
  // 2.6, and both stand away from the block.
  for (const Ball& b : {high, touching, clear}) {
    PutBytes(m, 100, b);
    PutBytes(m, 120, down);
    PhysHit got;
    m.put<PhysHit*>(24, &got);
    m.perform("Bool MV.PhysicsClass.sweep(const MV.Ball&,const MV.Vec&,MV.PhysHit*,UInt)",
              {BStack(200), BStack(100), BStack(120), BStack(24), BStack(8)});
    // The engine's answer is taken without a record, since only the Bool is compared here.
    EXPECT_EQ(m.get<Bool>(200), Physics.sweep(b, down, null, all));
    m.put<PhysHit*>(24, nullptr);
    m.perform("Bool MV.PhysicsClass.sweep(const MV.Ball&,const MV.Vec&,MV.PhysHit*,UInt)",
              {BStack(200), BStack(100), BStack(120), BStack(24), BStack(8)});
    EXPECT_EQ(m.get<Bool>(200), Physics.sweep(b, down, null, all));
    m.perform("Bool MV.PhysicsClass.cuts(const MV.Ball&,UInt)", {BStack(200), BStack(100), BStack(8)});
    EXPECT_EQ(m.get<Bool>(200), Physics.cuts(b, all));
    CountCuts counted, wanted;
    // The callback form of cuts is compared by its count, as with the rays: the engine's direct
    // call fills wanted and the script's call fills counted.
    Physics.cuts(b, wanted, all);
    m.perform("void MV.PhysicsClass.cuts(const MV.Ball&,MV.PhysCutsCallback&,UInt)",
              {BStack(100), Obj(m, 32, counted), BStack(8)});
    EXPECT_EQ(counted.hits, wanted.hits);
    // move: the script's ball stops where the engine's does.
    Ball moved = b;
    Physics.move(moved, down, all);
    // This call changes the ball at 100 in place, so it has to come last in the round. The next
    // round writes its own ball there again.
    EXPECT_EQ(m.perform("void MV.PhysicsClass.move(MV.Ball&,const MV.Vec&,UInt)", {BStack(100), BStack(120), BStack(8)}),
              44);
    EXPECT_EQ(m.obj<Ball>(100).pos.y, moved.pos.y);
  }
  // The loop left a moved ball at 100, so it is written anew. The answers here are fixed as true
  // and false, because the loop compared the script with the engine without saying what either
  // should answer.
  PutBytes(m, 100, touching);
  m.perform("Bool MV.PhysicsClass.cuts(const MV.Ball&,UInt)", {BStack(200), BStack(100), BStack(8)});
  EXPECT_TRUE(m.get<Bool>(200));
  PutBytes(m, 100, clear);
  m.perform("Bool MV.PhysicsClass.cuts(const MV.Ball&,UInt)", {BStack(200), BStack(100), BStack(8)});
  EXPECT_FALSE(m.get<Bool>(200));

  // The shape form of the box sweep, through the same one world.
  Shape box(MV::Box(Vec(-0.3f, 2, -0.3f), Vec(0.3f, 2.6f, 0.3f)));
  PutBytes(m, 300, box);
  PutBytes(m, 120, down);
  // The box has its underside at y = 2 and is swept 10 down, so it reaches the ground after a
  // fifth of the way.
  m.put<PhysHit*>(24, nullptr);
  m.perform("Bool MV.PhysicsClass.sweep(const MV.Shape&,const MV.Vec&,MV.PhysHit*,UInt)",
            {BStack(200), BStack(300), BStack(120), BStack(24), BStack(8)});
  EXPECT_TRUE(m.get<Bool>(200));

  // The callback's own text reaches the derived class's hit.
  CountHits direct;
  PhysHit   h;
  h.frac = 0.25f;
  m.put<PhysHit*>(40, &h);
  // The text names the base class, and the count in direct shows that the call is virtual. The
  // slot holds the address of the derived object, which works because its only base lies at its
  // start.
  m.perform("Bool MV.PhysHitCallback.hit(MV.PhysHit&)", {BStack(200), Obj(m, 32, direct), BStackRef(40)});
  EXPECT_EQ(direct.hits, 1);
  EXPECT_EQ(direct.nearest, 0.25f);
}

// The same controller whatever the capsule's up direction; the centre is
// the actor's position plus the shape offset.
template <typename C> void ControllerFromCapsule(const std::string& cls) {
  SCOPED_TRACE(cls);
  // The texts are put together from the class name, so one template tests both controllers. cls
  // must name the same class as C, or the wrapper would work on an object of another type.
  const std::string create = "MV." + cls + "& MV." + cls + ".create(const MV.Capsule&,const MV.Vec*)";
  const std::string center = "MV.Vec MV." + cls + ".center()const";
  const Capsule     upY(0.4f, 1.8f, Vec(1, 2, 3), Vec(0, 1, 0)), upX(0.4f, 1.8f, Vec(1, 2, 3), Vec(1, 0, 0));
  C                 a, b, anchored;
  BindMachine       m;
  PutBytes(m, 100, upY);
  // A null pointer for the last parameter means that no actor centre is given.
  m.put<Vec*>(40, nullptr);
  EXPECT_EQ(m.perform(create, {BStackRef(0), Obj(m, 16, a), BStack(100), BStack(40)}), 56);
  EXPECT_EQ(m.get<C*>(0), &a);
  PutBytes(m, 100, upX);
  // The second controller is made from the capsule lying along x, which has the same radius,
  // height and centre as the upright one.
  m.perform(create, {BStackRef(0), Obj(m, 16, b), BStack(100), BStack(40)});
  EXPECT_EQ(a.radius(), b.radius());
  EXPECT_EQ(a.height(), b.height());
  EXPECT_EQ(a.actor.pos(), b.actor.pos());
  // The bounding boxes reveal the direction: a capsule 1.8 high and 0.4 in radius would be wider
  // in x and lower in y if it had been laid on its side.
  Box boxA = a.actor.box(), boxB = b.actor.box();
  EXPECT_EQ(boxA.min, boxB.min);
  EXPECT_EQ(boxA.max, boxB.max);

  // Without an actor centre the centre is the actor's position.
  m.perform(center, {BStack(200), Obj(m, 16, a)});
  EXPECT_EQ(m.obj<Vec>(200), a.actor.pos());
  EXPECT_EQ(a.shapeOffset(), Vec(0, 0, 0));

  // With one, the offset is added.
  Vec anchor(1, 1.5f, 3);
  // The anchor (1, 1.5, 3) lies 0.5 below the capsule's centre (1, 2, 3), so the actor and its
  // shape no longer share a centre.
  m.put<Vec*>(40, &anchor);
  m.perform(create, {BStackRef(0), Obj(m, 16, anchored), BStack(100), BStack(40)});
  m.perform(center, {BStack(200), Obj(m, 16, anchored)});
  EXPECT_EQ(m.obj<Vec>(200), anchored.actor.pos() + anchored.shapeOffset());
  // Without this check the sum above would also hold for an offset of zero, and would show nothing
  // more than the first case did.
  EXPECT_NE(anchored.shapeOffset(), Vec(0, 0, 0));
}

TEST_F(BindPhysWorldTest, ControllersFromACapsuleIgnoreItsUpDirection) {
  // The template argument and the string have to name the same class.
  ControllerFromCapsule<Controller>("Controller");
  ControllerFromCapsule<KController>("KController");
}

TEST_F(BindPhysWorldTest, TheAccumulatedVelocityChains) {
  KController k;
  k.createCapsule(0.4f, 1.8f, Vec(0, 2, 0));
  BindMachine m;
  // Three different components, so that a swapped or dropped one shows in the value read back.
  PutBytes(m, 100, Vec(0, -3, 1));
  m.perform("MV.KController& MV.KController.accumulatedForceVel(const MV.Vec&)",
            {BStackRef(0), Obj(m, 16, k), BStack(100)});
  EXPECT_EQ(m.get<KController*>(0), &k);
  EXPECT_EQ(m.perform("const MV.Vec& MV.KController.accumulatedForceVel()", {BStackRef(8), Obj(m, 16, k)}), 32);
  // The getter returns a reference, so slot 8 receives the address of the member itself. A pointer
  // to a copy would fail here even if the values were equal.
  EXPECT_EQ(m.get<const Vec*>(8), &k._accumulatedForceVel);
  EXPECT_EQ(*m.get<const Vec*>(8), Vec(0, -3, 1));
}

TEST_F(BindPhysWorldTest, AGrabsPositionIsItsOwnActors) {
  Actor held;
  held.create(MV::Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f)), 1);
  // The actor is moved away from the origin, so a point in its own space and the same point in the
  // world differ.
  held.pos(Vec(3, 4, 5));
  Grab        grab;
  BindMachine m;
  m.perform("Bool MV.Grab.is()const", {BStack(200), Obj(m, 16, grab)});
  EXPECT_FALSE(m.get<Bool>(200));
  PutBytes(m, 100, Vec(0.5f, 0, 0));
  m.put<Flt>(112, 10);
  // The actor is a reference parameter: slot 24 holds its address and is passed with BStackRef,
  // while the point and the number are passed straight from the frame.
  m.put<Actor*>(24, &held);
  m.perform("MV.Grab& MV.Grab.create(MV.Actor&,const MV.Vec&,Flt)", {BStackRef(0), Obj(m, 16, grab), BStackRef(24),
                                                                      BStack(100), BStack(112)});
  m.perform("Bool MV.Grab.is()const", {BStack(200), Obj(m, 16, grab)});
  EXPECT_TRUE(m.get<Bool>(200));
  m.perform("MV.Vec MV.Grab.pos()const", {BStack(200), Obj(m, 16, grab)});
  // The point (0.5, 0, 0) is given in the held actor's space, so it is carried into the world by
  // the actor's matrix. With the actor at (3, 4, 5) and not turned, that is (3.5, 4, 5).
  EXPECT_EQ(m.obj<Vec>(200), Vec(0.5f, 0, 0) * held.matrix()) << "the grab point, not the held actor";
  EXPECT_NE(m.obj<Vec>(200), held.pos());
  m.perform("MV.Grab& MV.Grab.del()", {BStackRef(0), Obj(m, 16, grab)});
  m.perform("Bool MV.Grab.is()const", {BStack(200), Obj(m, 16, grab)});
  EXPECT_FALSE(m.get<Bool>(200));
}

// --- input ------------------------------------------------------------------------------------
class BindInputTest : public MVTest::InputFixture {};

// Every form that tests a button's state byte agrees with its bits, and an
// index outside the device's buttons answers false.
TEST_F(BindInputTest, OneStateByteAnswersEveryButtonTest) {
  Start();
  // The tables list their texts in the same order, on, pd, rs, db, so the index into a table is
  // also the number of the bit that its text tests.
  const char* const freeTests[] = {"Bool MV.ButtonOn(Byte)", "Bool MV.ButtonPd(Byte)", "Bool MV.ButtonRs(Byte)",
                                   "Bool MV.ButtonDb(Byte)"};
  const char* const inputButton[] = {"Bool MV.InputButton.on()const", "Bool MV.InputButton.pd()const",
                                     "Bool MV.InputButton.rs()const", "Bool MV.InputButton.db()const"};
  const char* const input[] = {"Bool MV.Input.on()const", "Bool MV.Input.pd()const", "Bool MV.Input.rs()const",
                               "Bool MV.Input.db()const"};
  const char* const touch[] = {"Bool MV.Touch.on()const", "Bool MV.Touch.pd()const", "Bool MV.Touch.rs()const",
                               "Bool MV.Touch.db()const"};
  const char* const mouse[] = {"Bool MV.Mouse.b(Int)const", "Bool MV.Mouse.bp(Int)const", "Bool MV.Mouse.br(Int)const",
                               "Bool MV.Mouse.bd(Int)const"};
  BindMachine m;
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    // The real mouse's state is read once per step and is the measure for every form: the free
    // tests and the touch are handed this byte, the others find it through the mouse.
    Byte        state = Ms.state(0);
    InputButton left(INPUT_MOUSE, 0), beyond(INPUT_MOUSE, 9);
    Input       named;
    // The input gets the left mouse button as its button, so its four tests should follow the same
    // state byte.
    named.set(u"Fire", 1, left);
    Touch t;
    t._state = state;
    for (Int bit = 0; bit < 4; bit++) {
      // Bit 0 is on, bit 1 pushed, bit 2 released and bit 3 double-clicked. A state of 3 therefore
      // expects true, true, false, false.
      const bool want = (state >> bit) & 1;
      m.put<Byte>(100, state);
      m.perform(freeTests[bit], {BStack(200), BStack(100)});
      EXPECT_EQ(m.get<Bool>(200), want) << freeTests[bit];
      m.perform(inputButton[bit], {BStack(200), Obj(m, 16, left)});
      EXPECT_EQ(m.get<Bool>(200), want) << inputButton[bit];
      m.perform(input[bit], {BStack(200), Obj(m, 16, named)});
      EXPECT_EQ(m.get<Bool>(200), want) << input[bit];
      m.perform(touch[bit], {BStack(200), Obj(m, 16, t)});
      EXPECT_EQ(m.get<Bool>(200), want) << touch[bit];
      m.put<Int>(104, 0);
      m.perform(mouse[bit], {BStack(200), Obj(m, 16, Ms), BStack(104)});
      EXPECT_EQ(m.get<Bool>(200), want) << mouse[bit];
      // -1 checks the lower bound, 8 and 255 the upper one. The answer must be false whatever the
      // state of button 0 is at this step.
      for (Int i : {-1, 8, 255}) {
        m.put<Int>(104, i);
        m.perform(mouse[bit], {BStack(200), Obj(m, 16, Ms), BStack(104)});
        EXPECT_FALSE(m.get<Bool>(200)) << mouse[bit] << " " << i;
      }
      m.perform(inputButton[bit], {BStack(200), Obj(m, 16, beyond)});
      EXPECT_FALSE(m.get<Bool>(200)) << "button 9";
    }
  };
  // The first check runs before any event, as the starting point for the sequence below.
  check("nothing");
  Button(0, true);
  // The checks come after Frame, once the event has been taken into the button's state.
  Frame();
  check("pushed");
  Frame();
  check("held");
  Button(0, false);
  Frame();
  check("released");
  Frame(400); // the next press is no double click
  // Push and release fall into the same frame, so one state byte has to carry both.
  Button(0, true), Button(0, false);
  Frame(50);
  check("clicked");
  // The second click comes about 50 ms after the first, soon enough to count as a double click.
  Button(0, true), Button(0, false);
  Frame(50);
  check("double-clicked");
  // If the sequence stopped short of a double click, the db tests would have compared false with
  // false throughout.
  ASSERT_TRUE(Ms.bd(0)) << "the sequence reaches a double click";

  // The bits alone, including states no device makes.
  for (Int s : {3, 8, 240, 255, 6}) {
    for (Int bit = 0; bit < 4; bit++) {
      // The byte is passed as it is: 240 has just the upper four bits set and must answer false to
      // all four tests, 255 must answer true to all, and 6 sets only pushed and released.
      m.put<Byte>(100, Byte(s));
      m.perform(freeTests[bit], {BStack(200), BStack(100)});
      EXPECT_EQ(m.get<Bool>(200), Bool((s >> bit) & 1)) << freeTests[bit] << " " << s;
    }
  }
}

TEST_F(BindInputTest, ATapIsAQuickRelease) {
  Start();
  // Ages are measured on the application's clock rather than written as numbers, so they match the
  // time that the frames really added.
  const Flt began = Time.appTime();
  Frame(100);
  const Flt quick = Time.appTime() - began;
  // After this frame began lies about 0.5 s back, beyond the limit of 0.2 s, while quick keeps the
  // 0.1 s measured before.
  Frame(400);
  // The state bits are 1 on, 2 pushed and 4 released. A release counts as a tap if the touch is no
  // older than the limit, or at any age if the push fell into the same frame; a touch still held
  // is no tap.
  const struct {
    Byte        state;
    Flt         startedAgo; // seconds before now
    bool        tapped;
    const char* what;
  } cases[] = {{4, Time.appTime() - began, false, "released after 0.5 s"},
               {4 | 2, Time.appTime() - began, true, "pushed and released in this frame"},
               {4, quick, true, "released after 0.1 s"},
               {1, quick, false, "still held"},
               {2 | 1, quick, false, "pushed, still held"},
               {4, 0.2f, true, "released at the limit"}};
  for (const auto& c : cases) {
    BindMachine m;
    Touch       t;
    t._state = c.state;
    t._startTime = Time.appTime() - c.startedAgo;
    m.perform("Flt MV.Touch.life()const", {BStack(200), Obj(m, 16, t)});
    // The expected life is worked out from the stored start time and not from startedAgo, since
    // subtracting twice in floats may not return the same number.
    EXPECT_EQ(m.get<Flt>(200), Time.appTime() - t._startTime) << c.what;
    m.put<Flt>(100, 0.2f);
    m.perform("Bool MV.Touch.tapped(Flt)const", {BStack(200), Obj(m, 16, t), BStack(100)});
    EXPECT_EQ(m.get<Bool>(200), c.tapped) << c.what;
  }
}

TEST_F(BindInputTest, TheMouseCursorsVisibility) {
  Start();
  BindMachine m;
  // Asks for both visible and hidden, and expects them to be opposites at every call. The first
  // answer is copied to v because the second one overwrites the same result at 200.
  auto visible = [&] {
    m.perform("Bool MV.Mouse.visible()const", {BStack(200), Obj(m, 16, Ms)});
    Bool v = m.get<Bool>(200);
    m.perform("Bool MV.Mouse.hidden()const", {BStack(200), Obj(m, 16, Ms)});
    EXPECT_EQ(m.get<Bool>(200), !v);
    return v;
  };
  // The starting visibility is not assumed: two toggles are judged against it, and only hide and
  // show have fixed answers.
  const Bool before = visible();
  m.perform("MV.Mouse& MV.Mouse.toggle()", {BStackRef(0), Obj(m, 16, Ms)});
  EXPECT_EQ(m.get<Mouse*>(0), &Ms);
  EXPECT_EQ(visible(), !before);
  m.perform("MV.Mouse& MV.Mouse.toggle()", {BStackRef(0), Obj(m, 16, Ms)});
  EXPECT_EQ(visible(), before);
  m.perform("MV.Mouse& MV.Mouse.hide()", {BStackRef(0), Obj(m, 16, Ms)});
  EXPECT_FALSE(visible());
  m.perform("MV.Mouse& MV.Mouse.show()", {BStackRef(0), Obj(m, 16, Ms)});
  EXPECT_TRUE(visible());
  // test: whether the cursor lies in the rectangle.
  PutBytes(m, 100, Rect(Ms.pos() - Vec2(0.1f, 0.1f), Ms.pos() + Vec2(0.1f, 0.1f)));
  // The rectangle reaches 0.1 to either side of the cursor, so the cursor is at its centre.
  m.perform("Bool MV.Mouse.test(const MV.Rect&)const", {BStack(200), Obj(m, 16, Ms), BStack(100)});
  EXPECT_TRUE(m.get<Bool>(200));
  // This rectangle begins 0.1 beyond the cursor on both axes, so the cursor lies outside it.
  PutBytes(m, 100, Rect(Ms.pos() + Vec2(0.1f, 0.1f), Ms.pos() + Vec2(0.2f, 0.2f)));
  m.perform("Bool MV.Mouse.test(const MV.Rect&)const", {BStack(200), Obj(m, 16, Ms), BStack(100)});
  EXPECT_FALSE(m.get<Bool>(200));
}

TEST_F(BindInputTest, TheTypedCharacterComparesExactly) {
  Start();
  Kb.pushChar(u'A');
  BindMachine m;
  // Taking the character from the buffer also makes it the keyboard's current one, which the
  // comparisons below refer to, so this call has to come first.
  m.perform("Char MV.Keyboard.nextBufferedChar()", {BStack(200), Obj(m, 16, Kb)});
  ASSERT_EQ(m.get<Char>(200), u'A');
  // size is the width of the parameter in bytes and decides how the character is put into the
  // frame, so it must fit the type named in the text.
  const struct {
    const char* text;
    Int         size;
    Char        c;
    bool        equal;
  } cases[] = {{"Bool MV.Keyboard.c(Char)const", 2, u'A', true},
               {"Bool MV.Keyboard.c(Char)const", 2, u'a', false},
               {"Bool MV.Keyboard.c(Char8)const", 1, u'A', true},
               {"Bool MV.Keyboard.c(Char8)const", 1, u'a', false}};
  for (const auto& c : cases) {
    if (c.size == 1) m.put<Char8>(100, Char8(c.c));
    else m.put<Char>(100, c.c);
    m.perform(c.text, {BStack(200), Obj(m, 16, Kb), BStack(100)});
    EXPECT_EQ(m.get<Bool>(200), c.equal) << c.text << " " << char(c.c);
  }
  // The character is still there after four comparisons, so comparing does not use it up.
  m.perform("Char MV.Keyboard.c()const", {BStack(200), Obj(m, 16, Kb)});
  EXPECT_EQ(m.get<Char>(200), u'A');
}

TEST(BindPhysInputTest, ShortcutsAndButtonsFilledByTheirConstructors) {
  // kind is 0 for a character, 1 for a function code and 2 for a button. The code 0x0170 gives
  // kind 1 and the value 0x70. The last row has a flag but the character 0.
  const struct {
    const char*                           text;
    std::function<void(BindMachine&)>     args; // at 100 and 104
    Byte                                  flags;
    Int                                   kind;
    Char                                  value;
  } shortcuts[] = {
      {"MV.KbSc MV.KbSc.KbSc()", nullptr, 0, 0, 0},
      {"MV.KbSc MV.KbSc.KbSc(Char8,Byte)", [](BindMachine& m) { m.put<Char8>(100, 'q'), m.put<Byte>(104, KBSC_CTRL); },
       KBSC_CTRL, 0, Char8To16('q')},
      {"MV.KbSc MV.KbSc.KbSc(Char,Byte)", [](BindMachine& m) { m.put<Char>(100, u'\x416'), m.put<Byte>(104, 3); }, 3, 0,
       u'\x416'},
      {"MV.KbSc MV.KbSc.KbSc(MV.KB_FUNC,Byte)", [](BindMachine& m) { m.put<Int>(100, 0x0170), m.put<Byte>(104, 0); }, 0,
       1, 0x70},
      {"MV.KbSc MV.KbSc.KbSc(MV.KB_BUTTON,Byte)",
       [](BindMachine& m) { m.put<Int>(100, KB_W), m.put<Byte>(104, KBSC_SHIFT); }, KBSC_SHIFT, 2, KB_W},
      {"MV.KbSc MV.KbSc.KbSc(Char,Byte)", [](BindMachine& m) { m.put<Char>(100, 0), m.put<Byte>(104, 1); }, 1, 0, 0},
  };
  for (const auto& s : shortcuts) {
    BindMachine m;
    // The canary makes sure that even the constructor without arguments writes flags, kind and
    // index.
    m.fill(200, sizeof(KbSc), CANARY);
    // The constructor without parameters has no args function, so it is performed with the result
    // operand alone.
    if (s.args) {
      s.args(m);
      m.perform(s.text, {BStack(200), BStack(100), BStack(104)});
    } else {
      m.perform(s.text, {BStack(200)});
    }
    const KbSc& k = m.obj<KbSc>(200);
    EXPECT_EQ(k.flags, s.flags) << s.text;
    EXPECT_EQ(k.kind, s.kind) << s.text;
    EXPECT_EQ(k.index, s.value) << s.text;
    m.perform("Bool MV.KbSc.is()const", {BStack(300), BStack(200)});
    // Whether a shortcut is set depends on its index and not on its flags: the last row, with
    // flags 1 and index 0, must answer false.
    EXPECT_EQ(m.get<Bool>(300), s.value != 0) << s.text;
  }

  BindMachine m;
  m.fill(200, sizeof(InputButton), CANARY);
  // The two bytes lie side by side and differ, 12 for the button and 2 for the device, so swapped
  // arguments would show.
  m.put<Int>(100, INPUT_JOYPAD), m.put<Byte>(104, 12), m.put<Byte>(105, 2);
  m.perform("MV.InputButton MV.InputButton.InputButton(MV.INPUT_TYPE,Byte,Byte)",
            {BStack(200), BStack(100), BStack(104), BStack(105)});
  const InputButton& b = m.obj<InputButton>(200);
  EXPECT_EQ(b.type, INPUT_JOYPAD);
  EXPECT_EQ(b.button, 12);
  EXPECT_EQ(b.device, 2);

  // A new touch is zero throughout; its tests all answer false.
  alignas(Touch) Byte touch[sizeof(Touch)];
  std::memset(touch, CANARY, sizeof touch);
  m.put<Byte*>(40, touch);
  m.perform("MV.Touch MV.Touch.Touch()", {BStackRef(40)});
  const Touch& t = *reinterpret_cast<Touch*>(touch);
  EXPECT_EQ(t._state, 0);
  EXPECT_EQ(t._startTime, 0);
  EXPECT_EQ(t.startPos(), Vec2(0, 0));
  EXPECT_EQ(t.ad(), Vec2(0, 0));
  EXPECT_EQ(t.guiObj(), nullptr);

  // The editing state: built reset; reset clears an active selection.
  m.fill(300, sizeof(TextEdit), CANARY);
  // The script text calls the type TextED, while the C++ class it builds here is TextEdit.
  m.perform("MV.TextED MV.TextED.TextED()", {BStack(300)});
  TextEdit& e = m.obj<TextEdit>(300);
  EXPECT_FALSE(e.overwrite);
  EXPECT_FALSE(e.password);
  EXPECT_EQ(e.cur, 0);
  // -1 stands for no selection, because 0 is a position that a selection can start at.
  EXPECT_EQ(e.sel, -1);
  // Each of the four fields is moved off its reset value first, so the checks below show that
  // reset writes all of them.
  e.overwrite = e.password = true, e.cur = 5, e.sel = 2;
  m.perform("void MV.TextED.reset()", {BStack(300)});
  EXPECT_FALSE(e.overwrite);
  EXPECT_FALSE(e.password);
  EXPECT_EQ(e.cur, 0);
  EXPECT_EQ(e.sel, -1);
}
} // namespace bind_phys_input_test

namespace bind_phys_input_test {
// The grid's lookups that the texts give without const: a leaf made by get
// is the one find gives, and size bounds the leaves made.
TEST(BindPhysInputTest, TheCellGridThroughItsTexts) {
  _Grid       grid;
  BindMachine m;
  // An empty grid has no bounds to give, so the answer is false and the rectangle at 100 is not
  // looked at.
  m.perform("Bool MV._Grid.size(MV.RectI&)", {BStack(200), Obj(m, 16, grid), BStack(100)});
  EXPECT_FALSE(m.get<Bool>(200));
  // Coordinates of both signs, with the extremes of x and y spread over different cells, so the
  // bounds cannot come from a single cell.
  const VecI2 cells[] = {VecI2(0, 0), VecI2(5, -3), VecI2(-7, 2)};
  for (const VecI2& c : cells) {
    PutBytes(m, 100, c);
    m.perform("MV._Cell* MV._Grid.get(const MV.VecI2&)", {BStack(200), Obj(m, 16, grid), BStack(100)});
    _Cell* made = m.get<_Cell*>(200);
    ASSERT_NE(made, nullptr);
    m.perform("MV._Cell* MV._Grid.find(const MV.VecI2&)", {BStack(208), Obj(m, 16, grid), BStack(100)});
    // find must return the same address that get returned, which shows that get added the leaf to
    // the grid and that find did not make another.
    EXPECT_EQ(m.get<_Cell*>(208), made);
  }
  PutBytes(m, 100, VecI2(1, 1));
  // The cell (1, 1) lies within the bounds of the others but was never made, so find has to answer
  // null instead of adding it as get would.
  m.perform("MV._Cell* MV._Grid.find(const MV.VecI2&)", {BStack(208), Obj(m, 16, grid), BStack(100)});
  EXPECT_EQ(m.get<_Cell*>(208), nullptr);
  m.perform("Bool MV._Grid.size(MV.RectI&)", {BStack(200), Obj(m, 16, grid), BStack(120)});
  EXPECT_TRUE(m.get<Bool>(200));
  // The least x is -7 and the least y is -3, taken from different cells. The upper corner (5, 2)
  // is the last cell itself, not one past it.
  EXPECT_EQ(m.obj<RectI>(120).min, VecI2(-7, -3));
  EXPECT_EQ(m.obj<RectI>(120).max, VecI2(5, 2));
  m.perform("void MV._Grid.del()", {Obj(m, 16, grid)});
  // After del the grid counts as empty again and gives the same answer as when it was new.
  m.perform("Bool MV._Grid.size(MV.RectI&)", {BStack(200), Obj(m, 16, grid), BStack(120)});
  EXPECT_FALSE(m.get<Bool>(200));
}
} // namespace bind_phys_input_test
