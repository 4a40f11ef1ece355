/*
 * Saves actors into memory files, loads them back and checks both the bytes and the loaded actor.
 * A saved state is a version byte and a 99-byte record, so the file holds 100 bytes. Most tests
 * write with saveState, rewind with pos(0) and call loadState; tests of bad numbers copy the bytes
 * out, overwrite a field and read the copy through readMem. A wrong version or a short record
 * makes the load fail, while an unusable number inside a whole record is skipped and the load
 * still succeeds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "file/file.h"
#include "physics/actor.h"
#include "physics/world_fixture.h"
#include "testing/fuzz_regression.h"

namespace actor_state_test {
using namespace PhysicsTest;

class ActorStateTest : public LiveWorldTest {
 protected:
  // The cube weighs 1 kg and sits at (0, 5, 0); later tests expect exactly these values when a
  // loaded field is refused.
  static void Cube(Actor& a) { ASSERT_TRUE(a.createTry(MV::Box(1, 1, 1, Vec(0, 5, 0)))); }
  // The bytes of a memory file from its start.
  static std::vector<Byte> Bytes(File& f) {
    std::vector<Byte> b(size_t(f.size()));
    f.pos(0);
    f.get(b.data(), Int(b.size()));
    return b;
  }
  // Fields follow the version byte and are not aligned, so the value is copied out rather than
  // read through a cast pointer. Offset 7 reads bytes 8 to 11 of the file. Nothing bounds the
  // read, so the size must be known beforehand.
  template <typename T> static T At(const std::vector<Byte>& b, size_t offset) {
    T v;
    std::memcpy(&v, b.data() + 1 + offset, sizeof(T)); // after the one-byte version
    return v;
  }
};

// A NaN fails here as well, because no comparison with NaN holds.
void ExpectVecNear(const Vec& got, const Vec& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(ActorStateTest, EmptyActorWritesGravityRayCollisionAndTheIdentity) {
  Actor a;
  File  f;
  f.writeMem();
  ASSERT_TRUE(a.saveState(f));
  std::vector<Byte> b = Bytes(f);
  ASSERT_EQ(b.size(), 100u);
  EXPECT_EQ(b[0], 0); // version
  // 0xE0 is 0x20, 0x40 and 0x80: gravity, ray and collision, which an empty actor reports as on.
  EXPECT_EQ(At<UInt>(b, 7), 0xE0u);
  const Flt identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Nine floats of orientation, then three of position. The last starts at 51 + 44 = 95 and ends
  // the 99-byte record.
  for (Int i = 0; i < 12; i++) EXPECT_EQ(At<Flt>(b, 51 + 4 * i), identity[i]) << i;
  for (size_t i = 0; i < 51; i++) {
    if (i < 7 || i >= 11) {
      EXPECT_EQ(b[1 + i], 0) << i;
    }
  }
}

// Neighbouring fields get different values, so two swapped fields or a shifted offset would show.
TEST_F(ActorStateTest, RecordFieldsSitAtTheirOffsets) {
  Actor a;
  Cube(a);
  int user = 0;
  a.group(3).dominance(4).material(5).user(&user).mass(2).damping(0.5f).adamping(0.25f).sleepEnergy(0.125f);
  a.ccd(true).vel(Vec(1, 2, 3)).angVel(Vec(4, 5, 6)).freezePosY(true).trigger(true);
  File f;
  f.writeMem();
  a.saveState(f);
  std::vector<Byte> b = Bytes(f);
  ASSERT_EQ(b.size(), 100u);
  EXPECT_EQ(b[1], 3);
  EXPECT_EQ(b[2], 4);
  EXPECT_EQ(b[3], 5);
  // Just the low 32 bits of the pointer are written, which keeps the record the same size on
  // 64-bit platforms.
  EXPECT_EQ(At<UInt>(b, 3), UInt(UIntPtr(&user)));
  // frozen Y, gravity, ray, collision, trigger, ccd; awake
  EXPECT_EQ(At<UInt>(b, 7), 0x002u | 0x020 | 0x040 | 0x080 | 0x100 | 0x400);
  EXPECT_EQ(At<Flt>(b, 11), 2);
  EXPECT_EQ(At<Flt>(b, 15), 0.5f);
  EXPECT_EQ(At<Flt>(b, 19), 0.25f);
  EXPECT_EQ(At<Flt>(b, 23), 0.125f);
  // The velocity starts at 27 with four bytes per component, so y is at 31. It was set to 2 before
  // the freeze, yet 0 is saved.
  EXPECT_EQ(At<Flt>(b, 27 + 4), 0); // frozen along Y
  EXPECT_EQ(At<Flt>(b, 39 + 8), 6);
  EXPECT_EQ(At<Flt>(b, 51 + 40), 5); // position y
}

TEST_F(ActorStateTest, RoundTripRestoresTheActorButKeepsItsUserAndRaisedFlags) {
  Actor src, dest;
  Cube(src);
  Cube(dest);
  int src_user = 0, dest_user = 0;
  Matrix pose;
  pose.setRotateY(0.5f);
  pose.pos = Vec(1, 7, -2);
  src.group(6).dominance(2).material(3).user(&src_user).mass(5).damping(0.3f).adamping(0.2f).sleepEnergy(0.01f);
  src.matrix(pose).gravity(false).ray(false).collision(false).trigger(true).ccd(true);
  // Sleep has to come after ccd, since setting ccd wakes the actor.
  src.vel(Vec(0, 0, 0)).sleep(true);
  // These flags are off in src, so the record carries them as clear bits.
  dest.user(&dest_user).freezePosX(true).freezeRot(true).kinematic(true);

  File f;
  f.writeMem();
  src.saveState(f);
  f.pos(0);
  ASSERT_TRUE(dest.loadState(f));
  EXPECT_EQ(f.pos(), f.size());

  EXPECT_EQ(dest.group(), 6);
  EXPECT_EQ(dest.dominance(), 2);
  EXPECT_EQ(dest.material(), 3);
  EXPECT_EQ(dest.user(), &dest_user); // a loaded value never becomes a pointer
  EXPECT_FLOAT_EQ(dest.mass(), 5);
  EXPECT_FLOAT_EQ(dest.damping(), 0.3f);
  EXPECT_FLOAT_EQ(dest.adamping(), 0.2f);
  EXPECT_FLOAT_EQ(dest.sleepEnergy(), 0.01f);
  Matrix m = dest.matrix();
  ExpectVecNear(m.pos, pose.pos);
  ExpectVecNear(m.x, pose.x);
  ExpectVecNear(m.z, pose.z);
  // Gravity, ray and collision follow the record in both directions: dest had them on and the load
  // turns them off, unlike the freeze and kinematic flags below.
  EXPECT_FALSE(dest.gravity());
  EXPECT_FALSE(dest.ray());
  EXPECT_FALSE(dest.collision());
  EXPECT_TRUE(dest.trigger());
  EXPECT_TRUE(dest.ccd());
  EXPECT_TRUE(dest.sleep());
  // Clear bits in the record clear nothing.
  EXPECT_TRUE(dest.freezePosX());
  EXPECT_TRUE(dest.freezeRot());
  EXPECT_TRUE(dest.kinematic());

  // Velocities come back on an awake, moving actor.
  Actor moving, target;
  Cube(moving);
  Cube(target);
  moving.vel(Vec(1, 2, 3)).angVel(Vec(0.5f, 0, 0)).freezePosZ(true).kinematic(false);
  File g;
  g.writeMem();
  moving.saveState(g);
  g.pos(0);
  ASSERT_TRUE(target.loadState(g));
  // The z velocity of 3 is gone because the z axis was frozen before saving.
  ExpectVecNear(target.vel(), Vec(1, 2, 0));
  ExpectVecNear(target.angVel(), Vec(0.5f, 0, 0));
  EXPECT_TRUE(target.freezePosZ());
  EXPECT_FALSE(target.freezePosX());
  EXPECT_FALSE(target.sleep());
}

TEST_F(ActorStateTest, OtherVersionsAndCutRecordsFail) {
  Actor a;
  Cube(a);
  a.group(2);
  struct Case {
    const char* name;
    UInt        version;
    Int         recordBytes;
    Bool        ok;
    I64         posAfter; // -1: at the end
  } cases[] = {
      {"version 1", 1, 99, false, 1},
      {"version 300", 300, 99, false, 2},
      {"cut record", 0, 98, false, -1},
      {"no record", 0, 0, false, -1},
      {"whole", 0, 99, true, -1},
  };
  // The cases share one actor, so the one that succeeds must stay last: it changes the group to 9,
  // and the failing cases expect it still to be 2.
  for (const Case& c : cases) {
    File f;
    f.writeMem();
    // The version has a variable length: 1 takes one byte and 300 takes two, hence the positions 1
    // and 2 after a refused version.
    f.cmpUIntV(c.version);
    Byte record[99] = {};
    record[0] = 9; // group 9
    f.put(record, c.recordBytes);
    f.pos(0);
    EXPECT_EQ(a.loadState(f), c.ok) << c.name;
    EXPECT_EQ(f.pos(), c.posAfter < 0 ? f.size() : c.posAfter) << c.name;
    EXPECT_EQ(a.group(), c.ok ? 9 : 2) << c.name;
  }
}

// The record is consumed even with no actor to apply it to, so whatever follows in the same file
// is read from the right place.
TEST_F(ActorStateTest, EmptyActorReadsTheRecordAndAppliesNothing) {
  Actor src, empty;
  Cube(src);
  File f;
  f.writeMem();
  src.saveState(f);
  f.pos(0);
  EXPECT_TRUE(empty.loadState(f));
  EXPECT_EQ(f.pos(), f.size());
  EXPECT_FALSE(empty.is());
}

TEST_F(ActorStateTest, NumbersThatAreNotFiniteChangeNothing) {
  Actor a;
  Cube(a);
  File f;
  f.writeMem();
  a.saveState(f);
  std::vector<Byte> b = Bytes(f);
  const Flt nan = std::numeric_limits<Flt>::quiet_NaN();
  // One component each of mass, velocity, angular velocity, orientation and position becomes NaN.
  // A single bad component rejects its whole vector.
  for (Int offset : {11, 27, 39, 51, 87}) std::memcpy(b.data() + 1 + offset, &nan, 4);
  File g;
  g.readMem(b.data(), UInt(b.size()));
  ASSERT_TRUE(a.loadState(g));
  EXPECT_FLOAT_EQ(a.mass(), 1);
  ExpectVecNear(a.pos(), Vec(0, 5, 0));
  ExpectVecNear(a.orn().x, Vec(1, 0, 0));
  Frame();
  // Infinity minus infinity and NaN minus NaN are both NaN, so the difference is 0 only for a
  // finite number.
  EXPECT_TRUE(a.pos().y - a.pos().y == 0); // still finite after a step
}
} // namespace actor_state_test

namespace actor_state_test {
// Values a step cannot run from are not taken, each on its own, as numbers
// that are not finite never are: the actor keeps its own and steps finitely.
TEST_F(ActorStateTest, ValuesAStepCannotRunFromAreNotTaken) {
  struct Case {
    const char* what;
    Int         offset;
    Flt         value;
  };
  const Case cases[] = {
      {"a denormal mass", 11, 1e-44f},     {"a mass below 1e-6", 11, 1e-9f},
      {"a position past 1e9", 87 + 4, 1e30f}, {"a velocity past 1e9", 27, -3e20f},
      {"a sheared orientation", 51 + 4, -2.7e3f},
  };
  // A fresh actor for each case keeps one refused value from hiding another.
  for (const Case& c : cases) {
    Actor a;
    Cube(a);
    File f;
    f.writeMem();
    a.saveState(f);
    std::vector<Byte> b = Bytes(f);
    std::memcpy(b.data() + 1 + c.offset, &c.value, 4);
    File g;
    g.readMem(b.data(), UInt(b.size()));
    ASSERT_TRUE(a.loadState(g)) << c.what;
    EXPECT_FLOAT_EQ(a.mass(), 1) << c.what;
    ExpectVecNear(a.pos(), Vec(0, 5, 0));
    ExpectVecNear(a.orn().x, Vec(1, 0, 0));
    Frame();
    EXPECT_TRUE(a.pos().y - a.pos().y == 0 && a.vel().y - a.vel().y == 0) << c.what;
  }
}

// The fuzzer's input: a saved actor of mass 1e-44.
TEST_F(ActorStateTest, TheDenormalMassInputStepsFinitely) {
  const std::string bytes = MVTest::FuzzRegression("actor_state/denormal-mass.bin");
  Actor a;
  ASSERT_TRUE(a.createTry(ActorShapes().add(MV::Box(1, 1, 1, Vec(0, 0, 0))).add(Ball(0.5f, Vec(1, 0, 0)))));
  File f(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(a.loadState(f));
  // The mass in the record is refused, so the actor keeps the one computed from its shapes.
  EXPECT_GE(a.mass(), 1e-6f);
  Frame();
  EXPECT_TRUE(a.pos().x - a.pos().x == 0 && a.vel().x - a.vel().x == 0 && a.angVel().x - a.angVel().x == 0);
}
} // namespace actor_state_test
