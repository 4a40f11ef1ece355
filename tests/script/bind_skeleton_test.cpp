// Skeletons and animations through their bindings: the getters that the
// wrappers carry out, the animated skeleton's members by reference, bones
// and points by index (the script's fault outside the skeleton) and by
// name (the engine's exit for a missing one).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "animation/animation.h"
#include "animation/cskeleton.h"
#include "animation/motion.h"
#include "animation/skel_anim.h"
#include "animation/skeleton.h"
#include "base/app.h"
#include "base/str.h"
#include "bind_machine.h"
#include "math/matrix.h"
#include "platform/utf.h"
#include "script/script_fault.h"

namespace bind_skeleton_test {
using namespace BindMachineTest;

// Two bones and a point.
void Build(Skeleton& s) {
  // The reference a is finished with before the next New, so nothing here depends on it staying
  // valid while the container grows. The order of the calls sets the indices that the tests use:
  // spine is bone 0 and head is bone 1.
  SkelBone& a = s.bones.New();
  std::strcpy(a.name, "spine");
  a.pos = Vec(0, 0, 0);
  a.dir = Vec(0, 1, 0);
  SkelBone& b = s.bones.New();
  std::strcpy(b.name, "head");
  b.pos = Vec(0, 1, 0);
  b.dir = Vec(0, 1, 0);
  std::strcpy(s.points.New().name, "hand");
}

TEST(BindSkeletonTest, BoneEndAndMiddle) {
  BindMachine m;
  // The bone is built in the machine's own frame at offset 200, and offset 16 holds its address.
  // BStackRef(16) passes the object behind that address, while BStack(64) passes the place itself,
  // here the room for the returned Vec.
  SkelBone& b = m.make<SkelBone>(200);
  b.pos = Vec(1, 2, 3);
  b.dir = Vec(0, 1, 0);
  b.length = 4;
  m.put<Ptr>(16, &b);
  m.perform("MV.Vec MV.SkelBone.to()const", {BStack(64), BStackRef(16)});
  // The end is pos + dir * length: (1, 2 + 1 * 4, 3) = (1, 6, 3). The middle goes half as far: 2 +
  // 4 / 2 = 4.
  EXPECT_EQ(m.get<Vec>(64), Vec(1, 6, 3));
  m.perform("MV.Vec MV.SkelBone.center()const", {BStack(64), BStackRef(16)});
  EXPECT_EQ(m.get<Vec>(64), Vec(1, 4, 3));
}

// The queries that must not touch a missing animation, the event's name
// field, the animation's tests.
TEST(BindSkeletonTest, EdgeCasesOfTheWrapperBodies) {
  BindMachine m;
  SkelAnim& anim = m.make<SkelAnim>(200);
  m.put<Ptr>(16, &anim);
  // The result's bytes are filled with a pattern first, so a zero read back must have been written
  // by the wrapper and is not just what the frame held before.
  m.fill(64, 8, 0xEE);
  m.perform("Flt MV.SkelAnim.length()const", {BStack(64), BStackRef(16)});
  EXPECT_EQ(m.get<Flt>(64), 0);
  // Offset 24 holds the event name, 32 and 36 the two times. eventBetween takes two names and gets
  // the same slot for both, which is enough because without an animation each query has to answer
  // false.
  m.put<CChar8*>(24, "hit");
  m.put<Flt>(32, 0.5f);
  m.put<Flt>(36, 1);
  m.perform("Bool MV.SkelAnim.eventAfter(CChar8*,Flt)const", {BStack(64), BStackRef(16), BStack(24), BStack(32)});
  EXPECT_FALSE(m.get<Bool>(64));
  m.perform("Bool MV.SkelAnim.eventOccured(CChar8*,Flt,Flt)const",
            {BStack(64), BStackRef(16), BStack(24), BStack(32), BStack(36)});
  EXPECT_FALSE(m.get<Bool>(64));
  m.perform("Bool MV.SkelAnim.eventBetween(CChar8*,CChar8*,Flt,Flt)const",
            {BStack(64), BStackRef(16), BStack(24), BStack(24), BStack(32), BStack(36)});
  EXPECT_FALSE(m.get<Bool>(64));
  m.fill(64, 8, 0xEE);
  m.perform("CChar* MV.SkelAnim.name()const", {BStack(64), BStackRef(16)});
  EXPECT_EQ(m.get<CChar*>(64), nullptr);
  // The destructor takes the object's place itself, not a slot with its address. It has to run
  // before the next step, which constructs an AnimEvent at the same offset 200.
  m.perform("void MV.SkelAnim.~SkelAnim()", {BStack(200)});

  // An event's name keeps 31 characters of a longer text and its end.
  m.perform("MV.AnimEvent MV.AnimEvent.AnimEvent()", {BStack(200)});
  AnimEvent& e = m.obj<AnimEvent>(200);
  EXPECT_EQ(e.name[0], 0);
  EXPECT_EQ(e.time, 0);
  // Of the 40 characters the name keeps indices 0 to 30, ending with the fourth "0", and index 31
  // holds the terminator. Comparing through std::string checks the terminator too, since a longer
  // run would give a longer string.
  Str8 forty = "0123456789012345678901234567890123456789";
  m.put<Ptr>(16, &e);
  m.put<Ptr>(24, &forty);
  m.put<Flt>(32, 2.5f);
  m.perform("MV.AnimEvent& MV.AnimEvent.set(const MV.Str8&,Flt)", {BStackRef(64), BStackRef(16), BStackRef(24), BStack(32)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(&e));
  EXPECT_EQ(std::string(e.name), std::string("0123456789012345678901234567890"));
  EXPECT_EQ(e.time, 2.5f);

  // An animation with nothing but one event is something; its flags.
  Animation a;
  m.put<Ptr>(16, &a);
  m.perform("Bool MV.Animation.is()const", {BStack(64), BStackRef(16)});
  EXPECT_FALSE(m.get<Bool>(64));
  a.events.New().set("step", 0.25f);
  m.perform("Bool MV.Animation.is()const", {BStack(64), BStackRef(16)});
  EXPECT_TRUE(m.get<Bool>(64));
  m.put<Bool>(32, true);
  // The setter's returned reference goes to 64 and the getter's Bool to 72, so the two results do
  // not share a slot.
  m.perform("MV.Animation& MV.Animation.loop(Bool)", {BStackRef(64), BStackRef(16), BStack(32)});
  m.perform("Bool MV.Animation.loop()const", {BStack(72), BStackRef(16)});
  EXPECT_TRUE(m.get<Bool>(72));
  m.perform("Bool MV.Animation.linear()const", {BStack(72), BStackRef(16)});
  EXPECT_FALSE(m.get<Bool>(72));
  // Comparing the whole field, not testing one bit, shows that loop(true) sets its own flag and no
  // other.
  EXPECT_EQ(a.flags, ANIM_LOOP);
}

TEST(BindSkeletonTest, AnimatedSkeletonMembersAndBonesByIndex) {
  Skeleton skel;
  Build(skel);
  CSkeleton cs;
  // The animated skeleton keeps the pointer it gets here, as skeleton() shows below, so skel is
  // declared first and outlives cs.
  cs.create(&skel, 1, Matrix(Vec(5, 6, 7), Matrix3(1)));
  BindMachine m;
  m.put<Ptr>(16, &cs);
  // pos is the matrix's position: one storage seen through both references.
  m.perform("const MV.Vec& MV.CSkeleton.pos()const", {BStackRef(64), BStackRef(16)});
  m.perform("const MV.Matrix& MV.CSkeleton.matrix()const", {BStackRef(72), BStackRef(16)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(&m.get<Matrix*>(72)->pos));
  EXPECT_EQ(*m.get<Vec*>(64), Vec(5, 6, 7));
  // The write goes through the engine's own reference and pos() is not performed again. Slot 64
  // still holds the address from the first call, so reading (1, 1, 1) there proves an alias; a
  // copy would still show (5, 6, 7).
  cs.matrix().pos = Vec(1, 1, 1);
  EXPECT_EQ(*m.get<Vec*>(64), Vec(1, 1, 1));
  m.perform("MV.Skeleton* MV.CSkeleton.skeleton()const", {BStack(80), BStackRef(16)});
  EXPECT_EQ(m.get<Ptr>(80), Ptr(&skel));

  for (Int i : {0, 1}) {
    m.put<Int>(32, i);
    m.perform("MV.CSkelBone& MV.CSkeleton.bone(Int)const", {BStackRef(64), BStackRef(16), BStack(32)});
    EXPECT_EQ(m.get<Ptr>(64), Ptr(&cs.bone(i)));
    // The bone reference that the last call stored in slot 64 serves directly as the object of
    // this one, as a script would chain the two calls.
    m.perform("const MV.Vec& MV.CSkelBone.center()const", {BStackRef(72), BStackRef(64)});
    EXPECT_EQ(m.get<Ptr>(72), Ptr(&cs.bone(i).center()));
  }
  m.put<Int>(32, 0);
  m.perform("MV.OrientP& MV.CSkeleton.point(Int)const", {BStackRef(64), BStackRef(16), BStack(32)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(&cs.point(0)));
  // With two bones and one point, 2 and 1 are the first indices past the end. The last row is the
  // lowest Int, written as a subtraction because 2147483648 does not fit an Int before the minus
  // is applied.
  const struct {
    const char* text;
    Int         index;
  } outside[] = {{"MV.CSkelBone& MV.CSkeleton.bone(Int)const", 2},
                 {"MV.CSkelBone& MV.CSkeleton.bone(Int)const", -1},
                 {"MV.OrientP& MV.CSkeleton.point(Int)const", 1},
                 {"MV.OrientP& MV.CSkeleton.point(Int)const", -2147483647 - 1}};
  for (const auto& o : outside) {
    m.put<Int>(32, o.index);
    // Slot 64 still holds an address from an earlier call. Clearing it lets the check after the
    // throw show that a faulting call stores no reference.
    m.put<Ptr>(64, null);
    EXPECT_THROW(m.perform(o.text, {BStackRef(64), BStackRef(16), BStack(32)}), ScriptFault) << o.text << o.index;
    EXPECT_EQ(m.get<Ptr>(64), null);
  }

  // By name: the element getBoneI / getPointI name.
  m.put<CChar8*>(32, "head");
  m.perform("MV.CSkelBone& MV.CSkeleton.getBone(CChar8*)const", {BStackRef(64), BStackRef(16), BStack(32)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(&cs.bone(1)));
  m.put<CChar8*>(32, "hand");
  m.perform("MV.OrientP& MV.CSkeleton.getPoint(CChar8*)const", {BStackRef(64), BStackRef(16), BStack(32)});
  EXPECT_EQ(m.get<Ptr>(64), Ptr(&cs.point(0)));
  // findBone reports a missing name with null, where getBone ends the program, as the death test
  // below checks. It returns a pointer by value, hence BStack(64) and not BStackRef(64).
  m.put<CChar8*>(32, "tail");
  m.perform("MV.CSkelBone* MV.CSkeleton.findBone(CChar8*)const", {BStack(64), BStackRef(16), BStack(32)});
  EXPECT_EQ(m.get<Ptr>(64), null);

  // A motion whose animation was not found is nothing (an empty name finds
  // none; a name of a missing file would end the program in the cache).
  m.perform("MV.Motion MV.Motion.Motion()", {BStack(200)});
  Motion& motion = m.obj<Motion>(200);
  // The motion's address goes to 24 because slot 16 still holds the animated skeleton, which set
  // takes as its first argument.
  m.put<Ptr>(24, &motion);
  m.perform("Bool MV.Motion.is()const", {BStack(80), BStackRef(24)});
  EXPECT_FALSE(m.get<Bool>(80));
  Str missing;
  m.put<Ptr>(40, &missing);
  m.perform("MV.Motion& MV.Motion.set(MV.CSkeleton&,const MV.Str&)", {BStackRef(64), BStackRef(24), BStackRef(16), BStackRef(40)});
  m.perform("Bool MV.Motion.is()const", {BStack(80), BStackRef(24)});
  EXPECT_FALSE(m.get<Bool>(80));
  // Ends the object that the constructor binding built in the frame at offset 200.
  motion.~Motion();
}

// EXPECT_EXIT matches its pattern against stderr, so the message has to be printed there. The <<
// and >> mark where it begins and ends, so the pattern covers the whole text and extra words on
// either side would fail the match.
void PrintExitText(CChar* message) { std::fprintf(stderr, "<<%s>>\n", Platform::ToUtf8(message).c_str()); }

TEST(BindSkeletonDeathTest, AMissingBoneOrPointNameEndsTheProgramWithTheEnginesText) {
  const struct {
    const char* text;
    const char* message;
  } rows[] = {{"MV.CSkelBone& MV.CSkeleton.getBone(CChar8*)const", "<<Bone \"tail\" not found in skeleton \"\"\\.>>"},
              {"MV.OrientP& MV.CSkeleton.getPoint(CChar8*)const", "<<Point \"tail\" not found in skeleton \"\"\\.>>"}};
  // The statement runs in a child process, so the exit hook set inside it does not reach the other
  // tests, and each row builds its own skeleton. If perform returned instead of exiting, the row
  // would fail.
  for (const auto& r : rows)
    EXPECT_EXIT(
        {
          App.onExit = PrintExitText;
          Skeleton skel;
          Build(skel);
          CSkeleton cs;
          cs.create(&skel, 1, Matrix(1));
          BindMachine m;
          m.put<Ptr>(16, &cs);
          m.put<CChar8*>(32, "tail");
          m.perform(r.text, {BStackRef(64), BStackRef(16), BStack(32)});
        },
        testing::ExitedWithCode(255), r.message)
        << r.text;
}
} // namespace bind_skeleton_test
