/*
 * Checks friction, bounce and the numbering of materials, mostly by watching how bodies move. A
 * test registers materials with the scene, gives their indices to a plane and a body, steps the
 * simulation and compares speeds or heights with values worked out by hand. The scene keeps
 * everything made during a test, so helpers and loops release their actors before the next round.
 * Bodies settle on the ground for a few steps before they are pushed, so that a contact exists
 * when measuring starts.
 */
#include <gtest/gtest.h>

#include "platform/physx/runtime_fixture.h"

namespace {
using namespace PhysXTest;

class RuntimeMaterialTest : public RuntimeTest {
 protected:
  // One mode serves friction and restitution alike. The material is not released, so each call
  // takes another index in the scene.
  NxMaterialIndex material(NxReal friction, NxCombineMode mode, NxReal restitution = 0) {
    NxMaterialDesc d;
    d.staticFriction = d.dynamicFriction = friction;
    d.frictionCombineMode = d.restitutionCombineMode = mode;
    d.restitution = restitution;
    return scene->createMaterial(d)->getMaterialIndex();
  }
  // How fast a box sliding at 5 m/s over the plane slows down, in g.
  NxReal slidingDeceleration(NxMaterialIndex box_material, NxMaterialIndex plane_material) {
    NxActor* ground = plane(plane_material);
    NxActor* b = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, 0, box_material);
    steps(10);
    b->setLinearVelocity(NxVec3(5, 0, 0));
    // The first steps after the push are left out of the measurement, so the contact can adapt to
    // the new speed.
    steps(12);
    NxReal v0 = b->getLinearVelocity().x;
    steps(12);
    NxReal v1 = b->getLinearVelocity().x;
    scene->releaseActor(*b);
    scene->releaseActor(*ground);
    // Friction slows a box by coefficient * g whatever its mass, so dividing by time and g gives
    // the combined coefficient itself. The box must still be sliding at the second reading; one
    // that had stopped would read too low.
    return (v0 - v1) / (12 * kStep) / 9.8f;
  }
};

TEST_F(RuntimeMaterialTest, FrictionsCombineByTheHigherMode) {
  struct Row {
    NxReal        box;
    NxCombineMode box_mode;
    NxReal        ground;
    NxCombineMode ground_mode;
    NxReal        combined;
  };
  // When the modes differ, the later one in the order average, min, multiply, max decides. The
  // third row gives 0.5 * 0.6 = 0.3, where min would give 0.5; the last gives 0.6, where multiply
  // would give 0.12.
  const Row rows[] = {
      {0.2f, NX_CM_AVERAGE, 0.6f, NX_CM_AVERAGE, 0.4f},  {0.2f, NX_CM_MIN, 0.6f, NX_CM_AVERAGE, 0.2f},
      {0.5f, NX_CM_MULTIPLY, 0.6f, NX_CM_MIN, 0.3f},     {0.2f, NX_CM_AVERAGE, 0.6f, NX_CM_MAX, 0.6f},
      {0.2f, NX_CM_MAX, 0.6f, NX_CM_MULTIPLY, 0.6f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.box << " " << r.box_mode << " / " << r.ground << " " << r.ground_mode);
    EXPECT_NEAR(slidingDeceleration(material(r.box, r.box_mode), material(r.ground, r.ground_mode)), r.combined,
                0.03f);
  }
}

TEST_F(RuntimeMaterialTest, StaticFrictionHoldsUntilItIsOvercomeThenDynamicFrictionActs) {
  NxMaterialDesc d;
  d.staticFriction = 0.8f;
  d.dynamicFriction = 0.2f;
  NxMaterialIndex m = scene->createMaterial(d)->getMaterialIndex();
  plane(m);
  NxActor* b = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, 0, m);
  steps(10);
  // Half of the static limit: it stays.
  for (int i = 0; i < 30; i++) {
    // The box has a mass of 1, so the factor is the push in g: 0.4 against a static limit of 0.8.
    // A force lasts for one step and is added again before each.
    b->addForce(NxVec3(0.4f * 9.8f, 0, 0));
    step();
  }
  EXPECT_NEAR(b->getGlobalPosition().x, 0, 0.005f);
  // Above it: it slides, held back only by the dynamic friction.
  for (int i = 0; i < 30; i++) {
    b->addForce(NxVec3(1.0f * 9.8f, 0, 0));
    step();
  }
  // Read only after the box has broken loose, so the difference covers pure sliding.
  NxReal v0 = b->getLinearVelocity().x;
  for (int i = 0; i < 30; i++) {
    b->addForce(NxVec3(1.0f * 9.8f, 0, 0));
    step();
  }
  NxReal accel = (b->getLinearVelocity().x - v0) / (30 * kStep);
  // The push less dynamic friction leaves 0.8 g, or 7.84; with the static value still acting it
  // would be 1.96.
  EXPECT_NEAR(accel, (1.0f - 0.2f) * 9.8f, 0.3f);
}

TEST_F(RuntimeMaterialTest, AnisotropicMaterialSlidesAlongItsDirectionAndGripsAcross) {
  NxMaterialDesc slide;
  slide.flags = NX_MF_ANISOTROPIC;
  slide.dirOfAnisotropy = NxVec3(1, 0, 0);
  slide.staticFriction = slide.dynamicFriction = 0;
  slide.staticFrictionV = slide.dynamicFrictionV = 0.6f;
  NxMaterialIndex m = scene->createMaterial(slide)->getMaterialIndex();
  // Zero friction with the max mode lets the box's own values through in both directions: 0 along
  // and 0.6 across.
  NxMaterialIndex ground = material(0, NX_CM_MAX);
  plane(ground);
  // Flat boxes: they slide without tipping.
  NxActor* along = box(NxVec3(0, 0.25f, 0), NxVec3(0.5f, 0.25f, 0.5f), 1, 0, m);
  NxActor* across = box(NxVec3(0, 0.25f, 5), NxVec3(0.5f, 0.25f, 0.5f), 1, 0, m);
  steps(10);
  along->setLinearVelocity(NxVec3(3, 0, 0));
  across->setLinearVelocity(NxVec3(0, 0, 3));
  steps(15);
  EXPECT_NEAR(along->getLinearVelocity().x, 3, 0.01f);
  EXPECT_NEAR(across->getLinearVelocity().z, 3 - 0.6f * 9.8f * 15 * kStep, 0.05f);
  // Turned a quarter about y, the box's direction runs across the other one's.
  NxMat34 turned = along->getGlobalPose();
  turned.M = NxMat33();
  // The box's x axis, its slippery direction, now points along world -z. Motion along z, braked a
  // moment ago for the other box, must run free, which shows that the direction turns with the
  // shape.
  turned.M.setColumn(0, NxVec3(0, 0, -1));
  turned.M.setColumn(2, NxVec3(1, 0, 0));
  along->setGlobalPose(turned);
  along->setLinearVelocity(NxVec3(0, 0, 3));
  steps(15);
  EXPECT_NEAR(along->getLinearVelocity().z, 3, 0.01f);
}

TEST_F(RuntimeMaterialTest, AnisotropicDirectionOnTheContactNormalGripsWithTheAcrossFrictions) {
  NxMaterialDesc upright;
  upright.flags = NX_MF_ANISOTROPIC;
  upright.dirOfAnisotropy = NxVec3(0, 1, 0);
  upright.staticFriction = upright.dynamicFriction = 2.5f;
  upright.staticFrictionV = upright.dynamicFrictionV = 0.2f;
  NxMaterialIndex m = scene->createMaterial(upright)->getMaterialIndex();
  // The direction has no part in the contact plane, so 0.2 applies every way and averages with the
  // ground's 0.2 to 0.2. Using 2.5 would give 1.35.
  EXPECT_NEAR(slidingDeceleration(m, material(0.2f, NX_CM_AVERAGE)), 0.2f, 0.03f) << "not the 2.5 along the normal";
}

TEST_F(RuntimeMaterialTest, BouncinessCombinesLikeFriction) {
  struct Row {
    NxReal        ball, ground;
    NxCombineMode mode;
    bool          bounces;
  };
  // The ball's own mode is average, so the ground's mode decides: 0.8, 0 and 0.4. At 0.4 a fall of
  // 1.5 rebounds 0.16 * 1.5 = 0.24, to about 0.74, still above the 0.6 limit.
  const Row rows[] = {{0.8f, 0, NX_CM_MAX, true}, {0.8f, 0, NX_CM_MIN, false}, {0.8f, 0, NX_CM_AVERAGE, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    NxActor* ground = plane(material(0, r.mode, r.ground));
    NxActor* ball = sphere(NxVec3(0, 2, 0), 0.5f, material(0, NX_CM_AVERAGE, r.ball));
    // Heights count only once the ball has been below 0.6, so the drop itself is not taken for a
    // bounce.
    NxReal highest_after_landing = 0, lowest = 2;
    for (int i = 0; i < 90; i++) {
      step();
      NxReal y = ball->getGlobalPosition().y;
      if (y < lowest) lowest = y;
      else if (lowest < 0.6f) highest_after_landing = std::max(highest_after_landing, y);
    }
    EXPECT_EQ(highest_after_landing > 0.6f, r.bounces) << highest_after_landing;
    scene->releaseActor(*ball);
    scene->releaseActor(*ground);
  }
}

TEST_F(RuntimeMaterialTest, MaterialsTakeTheNextFreeIndexAndAnUnknownOneActsAsTheDefault) {
  EXPECT_EQ(scene->getNbMaterials(), 1u);
  NxMaterial* zero = scene->getMaterialFromIndex(0);
  ASSERT_NE(zero, nullptr);
  NxMaterial* a = scene->createMaterial(NxMaterialDesc());
  NxMaterial* b = scene->createMaterial(NxMaterialDesc());
  EXPECT_EQ(a->getMaterialIndex(), 1);
  EXPECT_EQ(b->getMaterialIndex(), 2);
  scene->releaseMaterial(*a);
  scene->releaseMaterial(*zero); // the default stays
  EXPECT_EQ(scene->getMaterialFromIndex(1), nullptr);
  EXPECT_EQ(scene->getMaterialFromIndex(0), zero);
  // The lowest free index is handed out again, not the next unused one.
  EXPECT_EQ(scene->createMaterial(NxMaterialDesc())->getMaterialIndex(), 1);
  // A shape of material 77 slides on the default material's values.
  zero->setDynamicFriction(0.5f);
  zero->setStaticFriction(0.5f);
  // Index 77 was never created. Box and plane both end up with the default's 0.5, whose average is
  // 0.5.
  EXPECT_NEAR(slidingDeceleration(77, 0), 0.5f, 0.03f);
}
} // namespace
