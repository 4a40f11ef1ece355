// Character actions and movement on the manual clock over a flat path
// floor: unreachable targets, turning before walking on, arriving, dodges
// and their refusals, the look limits and the velocity the controller gets.
#include <gtest/gtest.h>

#include "chr_fixtures.h"
#include "math/scalar.h"
#include "math/vec2.h"
#include "testing/math_near.h"

using namespace MV;
using MVTest::TestChr;

namespace chr_action_test {
class ChrAction : public MVTest::ChrTest {};

// The action and the inputs are set first, so the failed search has something to clear. It cancels
// the walk already going on, yet still stores the new target.
TEST_F(ChrAction, UnreachableTargetLeavesTheCharacterIdle) {
  TestChr& a = NewChr();
  a.actionMoveDir(Vec(1, 0, 0));
  a.input.turn = VecI2(1, -1);
  a.input.move = VecI(1, 1, 1);
  EXPECT_FALSE(a.actionMoveTo(Vec(5, 0, 500)));
  EXPECT_EQ(a.action, Game::ACTION_NONE);
  EXPECT_EQ(a.input.move, VecI(0, 0, 0));
  EXPECT_EQ(a.input.turn, VecI2(0, 0));
  EXPECT_EQ(a.path.elms(), 0);
  EXPECT_TRUE(MVTest::Near(a.moveTarget, Vec(5, 0, 500)));
}

TEST_F(ChrAction, TurnsFirstAndWalksOnInsideTheWalkOnAngle) {
  // Doubling either the speed or the turn speed halves the angle inside which the character walks
  // while still turning, from PI / 2 to PI / 4.
  struct Case {
    Flt speed, turnSpeed, walkOn;
  } cases[] = {{4.1f, 3.5f, PI / 2}, {8.2f, 3.5f, PI / 4}, {4.1f, 7, PI / 4}};
  for (const Case& c : cases) {
    // The sums 7.6, 11.7 and 11.1 differ, so the trace tells which case failed.
    SCOPED_TRACE(c.speed + c.turnSpeed);
    TestChr& a = NewChr();
    Settle();
    a.speed = c.speed;
    a.turnSpeed = c.turnSpeed;
    a.anim.run = 1; // desiredSpeed() is the full speed
    const Vec2 dir(0, -1);
    a.actionMoveDir(Vec(dir.x, 0, dir.y)); // right behind
    Bool walked = false, fast_turn = false;
    // At 0.02 s a frame this allows 2.4 s, so a character that doesn't start to walk fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 120 && !walked; i++) {
      // Measured before the frame, because the frame decides on the angle it starts with. The
      // facing direction is angle.x + PI / 2, so a yaw of 0 looks along +z.
      const Flt off = Abs(AngleDelta(a.angle.x + PI / 2, Angle(dir)));
      Frame();
      if (i == 0) {
        EXPECT_EQ(a.input.move.z, 0) << "turns on the spot first";
      }
      EXPECT_EQ(a.input.move.z, off < c.walkOn ? 1 : 0) << i << " " << off;
      if (Abs(a.dirTurn.x) > 1) fast_turn = true;
      walked = a.input.move.z == 1;
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(fast_turn) << "a big turn runs faster than input turning";
    chrs.clear();
  }
}

// The direction is only 0.0005 rad off the facing one. That counts as reached: the turn is cut to
// 0 in one frame instead of fading out, and walking starts in the same frame.
TEST_F(ChrAction, SmallTurnStopsAtOnce) {
  TestChr& a = NewChr();
  Settle();
  a.dirTurn.x = 0.7f;
  a.input.turn.x = 1;
  a.actionMoveDir(Vec(std::cos(a.angle.x + PI / 2 + 0.0005f), 0, std::sin(a.angle.x + PI / 2 + 0.0005f)));
  // Set once more, so the frame starts with a running turn whatever actionMoveDir() did to it.
  a.dirTurn.x = 0.7f;
  Frame();
  EXPECT_EQ(a.dirTurn.x, 0);
  EXPECT_EQ(a.input.turn.x, 0);
  EXPECT_EQ(a.input.move.z, 1);
}

TEST_F(ChrAction, ArrivingDropsPointsEndsTheActionAndFadesTheMovement) {
  TestChr& a = NewChr();
  Settle();
  ASSERT_TRUE(a.actionMoveTo(Vec(5, 0, 8)));
  EXPECT_EQ(a.action, Game::ACTION_MOVE_TO);
  ASSERT_GE(a.path.elms(), 2);
  EXPECT_TRUE(MVTest::Near(a.path.first(), Vec(5, 0, 8), 0.2f)) << "the target first, the next point last";
  // The path is walked from its end, so a reached point is taken off the back and the target at
  // index 0 goes last.
  const Int points = a.path.elms();
  Frame();
  EXPECT_EQ(a.path.elms(), points - 1) << "the point under the character is dropped";
  int frames = 0;
  while (a.action == Game::ACTION_MOVE_TO && frames < 400) Frame(), frames++;
  ASSERT_EQ(a.action, Game::ACTION_NONE);
  const Vec p = a.ctrl.center();
  // Arrival is judged on the ground plane, within the capsule's radius; the target is not hit
  // exactly.
  EXPECT_LE(Dist(Vec2(p.x, p.z), Vec2(5, 8)), a.ctrl.radius() + 0.05f);
  EXPECT_EQ(a.input.move, VecI(0, 0, 0));
  // The input is already 0 while the movement still runs on. It must be well above the 0.08 lost
  // in one frame, or the fade would stop at 0 and the difference below would be wrong.
  ASSERT_GT(a.dirMove.z, 0.5f);
  const Flt z = a.dirMove.z;
  Frame();
  EXPECT_NEAR(a.dirMove.z, z - 4 * 0.02f, 1e-5f) << "back at 4 per second";
}

TEST_F(ChrAction, DodgesStartOnlyOnTheGroundStandingAndRested) {
  // The 20 ms step comes off the waiting time first: 0.03 leaves 0.01 and refuses the dodge, 0.01
  // is used up and allows it.
  struct Case {
    const char* name;
    void (*set)(Game::Chr&);
    Int dodging;
  } cases[] = {
      {"allowed", [](Game::Chr&) {}, 1},
      {"crouched", [](Game::Chr& c) { c.ctrl._crouched = true; }, 0},
      {"in the air", [](Game::Chr& c) { c.ctrl._onGround = false; }, 0},
      {"too soon", [](Game::Chr& c) { c.dodgeAvailability = 0.03f; }, 0},
      {"just rested", [](Game::Chr& c) { c.dodgeAvailability = 0.01f; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestChr& a = NewChr();
    Settle();
    ASSERT_TRUE(a.ctrl.onGround());
    // Comes after Settle(), which needs the real ground state; set earlier, the flags could be
    // overwritten by its frames.
    c.set(a);
    a.input.dodge = 1;
    clock->advanceMs(20);
    Time.update();
    // Only the action step runs here, not a whole Frame(), so it sees the controller flags just as
    // the case set them.
    a.updateAction();
    EXPECT_EQ(a.dodging, c.dodging);
    if (c.dodging) {
      EXPECT_EQ(a.dodgeStep, 1);
      // The full 0.5 shows that the waiting time is set when the dodge starts and not yet reduced
      // in the same call.
      EXPECT_EQ(a.dodgeAvailability, 0.5f);
    }
    chrs.clear();
  }
}

TEST_F(ChrAction, ADodgeLastsAboutAThirdOfASecond) {
  TestChr& a = NewChr();
  Settle();
  a.input.dodge = -1;
  ASSERT_TRUE(a.ctrl.onGround());
  Frame();
  // Released after the first frame: the dodge has to run to its end by itself.
  a.input.dodge = 0;
  ASSERT_EQ(a.dodging, -1);
  int frames = 1;
  while (a.dodging && frames < 100) Frame(), frames++;
  // Fifteen frames take 15 × 0.0666 = 0.999 off a step that starts at 1, so a sixteenth is needed
  // for the rest.
  EXPECT_EQ(frames, 16) << "1 / (0.02 × 3.33) frames";
}

TEST_F(ChrAction, PitchStopsAtTheVerticalAndYawRunsOn) {
  TestChr& a = NewChr();
  Settle();
  a.input.turn = VecI2(1, 1);
  // 150 frames are 3 s, at 3.5 rad per second up to 10.5 rad: more than a full turn of 6.28 for
  // the yaw and far past PI / 2 for the pitch.
  for (int i = 0; i < 150; i++) Frame();
  EXPECT_FLOAT_EQ(a.angle.y, PI / 2);
  EXPECT_GT(a.angle.x, 2 * PI) << "not wrapped";
  a.input.turn = VecI2(0, -1);
  for (int i = 0; i < 150; i++) Frame();
  EXPECT_FLOAT_EQ(a.angle.y, -PI / 2);
}

TEST_F(ChrAction, VelocityByDirectionGaitAndPitch) {
  struct Case {
    const char* name;
    Vec         dirMove;
    Flt         run, pitch, length;
  } cases[] = {
      {"forward running", Vec(0, 0, 1), 1, 0, 4.1f},
      {"pitch does not tilt on the ground", Vec(0, 0, 1), 1, 0.8f, 4.1f},
      {"forward walking", Vec(0, 0, 1), 0, 0, 4.1f * 0.33f},
      {"diagonal is clamped to 1", Vec(1, 0, 1), 1, 0, 4.1f},
      {"backwards running: 75 %", Vec(0, 0, -1), 1, 0, 4.1f * 0.75f},
      {"backwards walking: full", Vec(0, 0, -1), 0, 0, 4.1f * 0.33f},
      {"up and down only while flying", Vec(0, 1, 0), 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestChr& a = NewChr();
    Settle();
    // The blended movement is set directly and only the controller step runs, so the velocity
    // follows from these values and not from the inputs.
    a.dirMove = c.dirMove;
    a.anim.run = c.run;
    a.angle.y = c.pitch;
    clock->advanceMs(20);
    Time.update();
    a.updateController();
    EXPECT_NEAR(a.ctrl._ctrlVel.length(), c.length, 1e-3f);
    // Matters for the pitched case: tilted by 0.8 rad, a speed of 4.1 would give about 2.9 up or
    // down.
    EXPECT_NEAR(a.ctrl._ctrlVel.y, 0, 1e-4f);
    chrs.clear();
  }
}
} // namespace chr_action_test
