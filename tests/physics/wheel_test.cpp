/*
 * Mounts wheels on a box body in a live physics world and compares what the wheel object reports
 * with what the underlying wheel shape holds. Car makes the body, Mount attaches four wheels, and
 * Frames steps the world so that suspension, motor and brake take effect. The body's own box is
 * shape 0, so wheel shapes start at index 1, in creation order. Some tests call AdvanceWheels
 * directly, to turn the roll without a physics step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/actor.h"
#include "physics/wheel.h"
#include "physics/wheels.h"
#include "physics/world_fixture.h"

namespace wheel_test {
using namespace PhysicsTest;

class WheelTest : public LiveWorldTest {
 protected:
  // A 2 × 0.5 × 4 m body of 8 kg at height y, with a ground plane when asked.
  void Car(Actor& body, Flt y, Bool ground = true) {
    // A failed ASSERT in here returns from Car alone, so the calling test would go on without the
    // actor.
    if (ground) {
      ASSERT_TRUE(floor.createTry(Plane(Vec(0, 0, 0), Vec(0, 1, 0))));
    }
    // Density 2 over a volume of 2 × 0.5 × 4 = 4 m³ gives the 8 kg.
    ASSERT_TRUE(body.createTry(MV::Box(2, 0.5f, 4, Vec(0, y, 0)), 2));
  }
  // Four wheels under the body's corners, 0.5 m below its centre.
  static void Mount(Wheel (&w)[4], Actor& body, const Wheel::Param& p = Wheel::Param()) {
    const Vec corners[4] = {Vec(-1, -0.5f, 1.5f), Vec(1, -0.5f, 1.5f), Vec(-1, -0.5f, -1.5f), Vec(1, -0.5f, -1.5f)};
    for (Int i = 0; i < 4; i++) w[i].createL(body, Matrix(corners[i]), p);
  }
  static void Frames(Int n) {
    for (Int i = 0; i < n; i++) Frame();
  }
  // A member rather than a local of Car, so the plane lasts until the fixture goes, after TearDown
  // has deleted the world.
  Actor floor;
};

TEST_F(WheelTest, ParamScalesTheSuspensionAndRaisesThePose) {
  Wheel::Param p;
  EXPECT_EQ(p.mass, 10);
  EXPECT_EQ(p.radius, 0.4f);
  EXPECT_EQ(p.suspension, 0.15f);
  EXPECT_EQ(p.spring, 100);
  EXPECT_EQ(p.damping, 1);
  Wheel::Func f;
  EXPECT_EQ(f.extremumSlip, 1);
  EXPECT_EQ(f.extremumValue, 0.02f);
  EXPECT_EQ(f.asymptoteSlip, 2);
  EXPECT_EQ(f.asymptoteValue, 0.01f);
  EXPECT_EQ(f.stiffness, 1000000);
  Actor body;
  Car(body, 5, false);
  // A suspension of zero or less becomes a travel of 0.000035, which keeps the division by travel
  // finite.
  struct Case {
    Flt suspension, travel;
  } cases[] = {{0.15f, 0.15f}, {0, 0.000035f}, {-1, 0.000035f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suspension);
    p.suspension = c.suspension;
    // Scoped to the loop, so its destructor removes the shape and the next wheel is at index 1
    // again.
    Wheel w;
    w.createL(body, Matrix(Vec(1, -0.5f, 2)), p);
    NX::NxWheelShape* s = body.actor->getShapes()[1]->isWheel();
    ASSERT_NE(s, nullptr);
    // Spring and damper are scaled by (travel + radius) / travel: for 0.15 that is 0.55 / 0.15 =
    // 3.667, so spring 100 becomes 366.67 and damping 1 becomes 3.667.
    const Flt k = (c.travel + 0.4f) / c.travel;
    EXPECT_EQ(s->getSuspensionTravel(), c.travel);
    EXPECT_FLOAT_EQ(s->getSuspension().spring, 100 * k);
    EXPECT_FLOAT_EQ(s->getSuspension().damper, k);
    EXPECT_EQ(s->getSuspension().targetValue, 0);
    EXPECT_FLOAT_EQ(s->getInverseWheelMass(), 0.1f);
    EXPECT_EQ(s->getRadius(), 0.4f);
    // The shape sits above the requested place by the travel: -0.5 + 0.15 = -0.35.
    EXPECT_FLOAT_EQ(s->getLocalPose().t.y, -0.5f + c.travel);
    EXPECT_EQ(s->getLocalPose().t.z, 2);
  }
  EXPECT_EQ(body.actor->getNbShapes(), 1u) << "each wheel's shape went with it";
  EXPECT_NEAR(366.67f, 100 * (0.15f + 0.4f) / 0.15f, 0.01f);
}

TEST_F(WheelTest, WheelAtRestSitsItsRadiusAboveTheContact) {
  Actor body;
  Car(body, 1.2f);
  Wheel w[4];
  Mount(w, body);
  Frames(120);
  for (Wheel& wheel : w) {
    ASSERT_TRUE(wheel.contact());
    NX::NxWheelContactData c;
    body.actor->getShapes()[1]->isWheel()->getContact(c);
    EXPECT_NEAR(c.contactPoint.y, 0, 0.01f);
    EXPECT_NEAR(wheel.matrix().pos.y, 0.4f, 0.01f);
    EXPECT_NEAR(wheel.matrix().x.length(), 0.8f, 1e-4f) << "scaled by the diameter";
  }
  // With the wheel centre at 0.4 and the shape raised by 0.15, the body is at 0.75 when the
  // suspension is fully compressed and at 0.9 when fully extended.
  EXPECT_GT(body.pos().y, 0.75f) << "the suspension carries the body";
}

TEST_F(WheelTest, HangingWheelDropsAFullTravelAndSteersByTheGivenAngle) {
  Actor body;
  Car(body, 50, false);
  // Without gravity the body stays at 50 through the step, so the wheel's place is 50 - 0.5 =
  // 49.5.
  body.gravity(false);
  Wheel w;
  w.createL(body, Matrix(Vec(1, -0.5f, 2)), Wheel::Param());
  w.angle(0.3f);
  Frame();
  EXPECT_FALSE(w.contact());
  Matrix m = w.matrix();
  EXPECT_NEAR(m.pos.x, 1, 1e-4f);
  EXPECT_NEAR(m.pos.y, 49.5f, 1e-4f) << "back at the given place: raised by the travel, hanging by it";
  EXPECT_NEAR(m.pos.z, 2, 1e-4f);
  const Flt quarter = 1.5707964f;
  Matrix   turned = w.matrix(&quarter);
  Matrix3  want;
  want.setRotateXY(0, quarter);
  EXPECT_NEAR(turned.x.x, want.x.x * 0.8f, 1e-4f);
  EXPECT_NEAR(turned.x.z, want.x.z * 0.8f, 1e-4f);
  Matrix3 own;
  own.setRotateXY(0, 0.3f);
  EXPECT_NEAR(m.x.z, own.x.z * 0.8f, 1e-4f) << "without an angle, the wheel's own";
}

TEST_F(WheelTest, EmptyWheelAnswersZero) {
  Actor none;
  Wheel w;
  // An actor that was not created gives the wheel no record; the setters still chain, but their
  // values read back as zero.
  w.createL(none, Matrix(Vec(0, 0, 0)), Wheel::Param());
  w.accel(5).angle(1).brake(2).radius(3).user(&w);
  for (Flt v : {w.roll(), w.speed(), w.angle(), w.accel(), w.brake(), w.radius()}) EXPECT_EQ(v, 0);
  EXPECT_FALSE(w.contact());
  EXPECT_EQ(w.user(), nullptr);
  Matrix m = w.matrix();
  EXPECT_EQ(m.x, Vec(1, 0, 0));
  EXPECT_EQ(m.pos, Vec(0, 0, 0));
  EXPECT_EQ(w.vel(), Vec(0, 0, 0));
  EXPECT_EQ(w.angVel(), Vec(0, 0, 0));
  EXPECT_EQ(Wheels.elms(), 0);
}

TEST_F(WheelTest, SettersReadBackAndWakeTheActor) {
  Actor body;
  Car(body, 50, false);
  Wheel w;
  w.createL(body, Matrix(Vec(1, -0.5f, 2)), Wheel::Param());
  // Setter and getter share a name; the member pointer types pick the overload.
  struct Case {
    const char*            name;
    Wheel& (Wheel::*set)(Flt);
    Flt (Wheel::*get)() const;
  } cases[] = {{"accel", &Wheel::accel, &Wheel::accel},
               {"brake", &Wheel::brake, &Wheel::brake},
               {"angle", &Wheel::angle, &Wheel::angle},
               {"radius", &Wheel::radius, &Wheel::radius}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous setter woke the body, so each case puts it to sleep again.
    body.sleep(true);
    ASSERT_TRUE(body.sleep());
    (w.*c.set)(0.5f);
    EXPECT_EQ((w.*c.get)(), 0.5f);
    EXPECT_FALSE(body.sleep());
  }
  int tag = 0;
  EXPECT_EQ(w.user(&tag).user(), &tag);
  Wheel::Func grip;
  grip.extremumValue = 0.05f;
  w.lateralForceFunction(grip);
  EXPECT_EQ(body.actor->getShapes()[1]->isWheel()->getLateralTireForceFunction().extremumValue, 0.05f);
  EXPECT_EQ(body.actor->getShapes()[1]->isWheel()->getLongitudalTireForceFunction().extremumValue, 0.02f);
}

TEST_F(WheelTest, MotorDrivesBrakeStopsAndTheWorldRollsTheWheels) {
  Actor body;
  Car(body, 1.2f);
  Wheel w[4];
  Mount(w, body);
  Frames(60);
  for (Wheel& wheel : w) wheel.accel(5);
  Frames(60);
  EXPECT_GT(body.vel().z, 1) << "the wheels push forward, along +z";
  EXPECT_NEAR(body.vel().x, 0, 0.1f);
  EXPECT_GT(w[0].speed(), 0);
  // Driven wheels turn a little faster than the ground goes by (the grip
  // grows with the slip), but they roll rather than spin.
  const Flt tread = w[0].speed() * 0.4f, ground = Dot(w[0].vel(), Vec(0, 0, 1));
  EXPECT_GT(tread, ground);
  EXPECT_LT(tread, ground * 1.6f);
  EXPECT_NEAR(w[0].angVel().x, w[0].speed(), 1e-3f);
  for (Wheel& wheel : w) wheel.accel(0).brake(20);
  Frames(240);
  EXPECT_NEAR(body.vel().z, 0, 0.05f);
  EXPECT_NEAR(w[0].speed(), 0, 0.05f);
  // The world's step rolls every wheel by its axle speed.
  body.actor->getShapes()[1]->isWheel()->setAxleSpeed(2);
  // An axle speed of 2 rad/s over 0.5 s adds a roll of 1.
  const Flt before = w[0].roll();
  AdvanceWheels(0.5f);
  EXPECT_NEAR(w[0].roll() - before, 1, 1e-5f);
}

TEST_F(WheelTest, ActorOrWorldGoingDetachesTheWheel) {
  Actor body;
  Car(body, 50, false);
  Wheel w, v;
  w.createL(body, Matrix(Vec(1, -0.5f, 2)), Wheel::Param());
  v.createL(body, Matrix(Vec(-1, -0.5f, 2)), Wheel::Param());
  body.actor->getShapes()[1]->isWheel()->setAxleSpeed(4);
  AdvanceWheels(0.25f);
  EXPECT_EQ(w.roll(), 1);
  // Deleting the actor detaches the wheel: speed and pose read as empty, but the roll of 4 × 0.25
  // = 1 stays until the wheel's own del.
  body.del();
  EXPECT_EQ(w.speed(), 0);
  EXPECT_EQ(w.roll(), 1) << "the roll stays";
  EXPECT_EQ(w.matrix().pos, Vec(0, 0, 0));
  AdvanceWheels(1);
  EXPECT_EQ(w.roll(), 1);
  w.del();
  EXPECT_EQ(w.roll(), 0);

  Actor other;
  Car(other, 50, false);
  // Creating v anew after its first actor went leaves one record, not two.
  v.createL(other, Matrix(Vec(1, -0.5f, 2)), Wheel::Param());
  EXPECT_EQ(Wheels.elms(), 1);
  // The world goes before the wheel and the actor here, so their later del calls run without it.
  Physics.del();
  EXPECT_EQ(v.speed(), 0);
  EXPECT_FALSE(v.contact());
  v.del();
  other.del();
  EXPECT_EQ(Wheels.elms(), 0);
}

TEST_F(WheelTest, ShapeCreationIsLoggedAndMayFail) {
  Actor body;
  Car(body, 50, false);
  Wheel w;
  // Armed after Car, so the failure hits the wheel's shape.
  NX::Harness::FailNth("createShape");
  w.createL(body, Matrix(Vec(1, -0.5f, 2)), Wheel::Param());
  EXPECT_EQ(Wheels.elms(), 1) << "the record is taken";
  EXPECT_EQ(w.radius(), 0);
  w.createL(body, Matrix(Vec(1, -0.5f, 2)), Wheel::Param());
  EXPECT_EQ(w.radius(), 0.4f);
  EXPECT_EQ(Calls("NxActor::createShape").size(), 2u);
  w.del();
  // Two creations were tried but one shape came to exist, so one release is due.
  EXPECT_EQ(Calls("NxActor::releaseShape").size(), 1u);
}

TEST_F(WheelTest, CreateFromWorldMatchesCreateFromLocal) {
  Actor body;
  Car(body, 5, false);
  body.orn(Matrix3().setRotateY(0.5f));
  body.pos(Vec(3, 5, -2));
  Wheel a, b;
  const Matrix local(Vec(1, -0.5f, 2));
  a.createL(body, local, Wheel::Param());
  // The local matrix comes first in the product: the wheel's place is applied, then the body's
  // pose.
  b.create(body, local * body.matrix(), Wheel::Param());
  NX::NxMat34 pa = body.actor->getShapes()[1]->getLocalPose(), pb = body.actor->getShapes()[2]->getLocalPose();
  EXPECT_NEAR(pa.t.x, pb.t.x, 1e-4f);
  EXPECT_NEAR(pa.t.y, pb.t.y, 1e-4f);
  EXPECT_NEAR(pa.t.z, pb.t.z, 1e-4f);
}
} // namespace wheel_test
