// The stand-in's scene queries at the runtime's own interface: what the
// hint flags fill, which actor kinds the shape types and sweep flags take,
// exact overlaps against bounds, batches, buffers and resized shapes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physx/runtime_fixture.h"

namespace query_test {
using namespace PhysXTest;

// The plane is made first, then the static box, then the moving one. The overlap tests below
// compare against this creation order, so making them in another order would break their expected
// indices.
class RuntimeQueryTest : public RuntimeTest {
 protected:
  NxActor* ground = nullptr;
  NxActor* still = nullptr;  // static, its top at 0.5
  NxActor* moving = nullptr; // dynamic, at x = 3, its top at 0.5
  void SetUp() override {
    RuntimeTest::SetUp();
    ground = plane();
    still = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 0);
    // Kinematic, so it has a body and counts as dynamic for the type filters.
    moving = box(NxVec3(3, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NX_BF_KINEMATIC);
  }
  // The ray starts at y = 5 and points straight down, so a hit's distance is 5 minus the height of
  // the surface: 4.5 for a box top at 0.5.
  static NxRay Down(NxReal x) { return NxRay(NxVec3(x, 5, 0), NxVec3(0, -1, 0)); }
};

// Gathers the shapes of one query across however many batches it arrives in. The pointers are
// copied out, so a test can look at them after the query has returned.
struct ShapeBatches : NxUserEntityReport<NxShape*> {
  std::vector<NxU32> sizes;
  std::vector<NxShape*> shapes;
  bool onEvent(NxU32 count, NxShape** s) override {
    sizes.push_back(count);
    shapes.insert(shapes.end(), s, s + count);
    return true;
  }
};

TEST_F(RuntimeQueryTest, RayHitHoldsWhatTheHintFlagsAskFor) {
  NxRaycastHit hit;
  // With hint flags 0 the shape is still returned, but the hit's fields stay at zero. The 10 is
  // the longest distance the ray may travel.
  ASSERT_EQ(scene->raycastClosestShape(Down(0), NX_ALL_SHAPES, hit, 0xFFFFFFFF, 10, 0), still->getShapes()[0]);
  EXPECT_EQ(hit.flags, 0u);
  EXPECT_EQ(hit.distance, 0);
  EXPECT_EQ(hit.worldImpact, NxVec3());
  // The same ray with flags now fills the hit, and those flags come back in it unchanged.
  ASSERT_NE(scene->raycastClosestShape(Down(0), NX_ALL_SHAPES, hit, 0xFFFFFFFF, 10, 91), nullptr);
  EXPECT_EQ(hit.flags, 91u);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.worldImpact.y, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.worldNormal.y, 1, 1e-5f);
  // The box top is 4.5 away, so a limit of 4 ends the ray before it.
  EXPECT_EQ(scene->raycastClosestShape(Down(0), NX_ALL_SHAPES, hit, 0xFFFFFFFF, 4, 91), nullptr) << "too short";
  NxRay nowhere(NxVec3(0, 5, 0), NxVec3(0, 0, 0));
  EXPECT_EQ(scene->raycastClosestShape(nowhere, NX_ALL_SHAPES, hit), nullptr) << "no direction";
}

TEST_F(RuntimeQueryTest, ShapeTypesAndSweepFlagsPickStaticOrDynamicActors) {
  // The moving box covers the plane at x = 3. A query for statics alone must pass through it and
  // meet the ground, while the other two stop at the box.
  struct Case {
    NxShapesType types;
    NxU32        sweepFlags;
    NxShape*     atMoving; // what a ray and sweep down at x = 3 meet first
  } cases[] = {
      {NX_ALL_SHAPES, NX_SF_STATICS | NX_SF_DYNAMICS, moving->getShapes()[0]},
      {NX_STATIC_SHAPES, NX_SF_STATICS, ground->getShapes()[0]},
      {NX_DYNAMIC_SHAPES, NX_SF_DYNAMICS, moving->getShapes()[0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types);
    NxRaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(Down(3), c.types, hit), c.atMoving);
    NxCapsule cap;
    // Equal end points make the capsule a ball of radius 0.25. Moved 10 down from y = 5, it passes
    // the box top as well as the plane, so the flags alone decide what it meets.
    cap.p0 = cap.p1 = NxVec3(3, 5, 0);
    cap.radius = 0.25f;
    NxSweepQueryHit h;
    ASSERT_EQ(scene->linearCapsuleSweep(cap, NxVec3(0, -10, 0), c.sweepFlags, nullptr, 1, &h, nullptr), 1u);
    EXPECT_EQ(h.hitShape, c.atMoving);
    // A free capsule was swept and not the shape of an actor, so there is no sweep shape to name.
    EXPECT_EQ(h.sweepShape, nullptr);
  }
  NxSweepQueryHit h;
  NxCapsule cap;
  cap.p0 = cap.p1 = NxVec3(3, 5, 0);
  cap.radius = 0.25f;
  // The sweep finds nothing once NX_SF_ASYNC is among its flags, though the same path met the box
  // above.
  EXPECT_EQ(scene->linearCapsuleSweep(cap, NxVec3(0, -10, 0), NX_SF_ASYNC | 3, nullptr, 1, &h, nullptr), 0u);
}

TEST_F(RuntimeQueryTest, AllHitsGoToTheBufferWithoutAReport) {
  NxBox b;
  b.center = NxVec3(1.5f, 5, 0);
  // Centred at 1.5 with a half width of 2, the box spans x from -0.5 to 3.5 and so covers the
  // whole top of both boxes.
  b.extents = NxVec3(2, 0.25f, 0.25f); // across both boxes
  // One slot more than the three hits expected, so a shape given twice would show in the count.
  NxSweepQueryHit hits[4];
  int             mark = 0;
  NxU32 n = scene->linearOBBSweep(b, NxVec3(0, -10, 0), NX_SF_STATICS | NX_SF_DYNAMICS | NX_SF_ALL_HITS, &mark, 4,
                                  hits, nullptr);
  ASSERT_EQ(n, 3u) << "both boxes and the plane, each once";
  // The user data pointer handed to the sweep comes back in each hit.
  for (NxU32 i = 0; i < n; i++) EXPECT_EQ(hits[i].userData, &mark);
  // With room for two of the three hits, the return value counts those written, not those met.
  EXPECT_EQ(scene->linearOBBSweep(b, NxVec3(0, -10, 0), NX_SF_STATICS | NX_SF_DYNAMICS | NX_SF_ALL_HITS, nullptr, 2,
                                  hits, nullptr),
            2u)
      << "as many as fit";
}

TEST_F(RuntimeQueryTest, ExactOverlapsAgainstWorldBounds) {
  // A sphere near the box's corner: inside its bounds, outside the box.
  NxSphere s(NxVec3(0.75f, 0.75f, 0.75f), 0.3f);
  // The box's nearest point is its corner at 0.5 on each axis. The gap per axis is 0.25, under the
  // radius of 0.3, but the straight distance is about 0.43.
  EXPECT_FALSE(scene->checkOverlapSphere(s));
  // Only the last argument differs between the two queries: true tests the shapes themselves,
  // false their world bounds. No buffer is given, so the results go to the report.
  ShapeBatches exact, bounds;
  scene->overlapSphereShapes(s, NX_ALL_SHAPES, 0, nullptr, &exact, 0xFFFFFFFF, true);
  scene->overlapSphereShapes(s, NX_ALL_SHAPES, 0, nullptr, &bounds, 0xFFFFFFFF, false);
  EXPECT_TRUE(exact.shapes.empty());
  ASSERT_EQ(bounds.shapes.size(), 2u) << "the plane's bounds are the whole world";
  EXPECT_EQ(bounds.shapes[0], ground->getShapes()[0]);
  EXPECT_EQ(bounds.shapes[1], still->getShapes()[0]);

  NxBounds3 all;
  all.min = NxVec3(-10, -1, -10);
  all.max = NxVec3(10, 1, 10);
  EXPECT_TRUE(scene->checkOverlapAABB(all));
  // All three shapes overlap the bounds, but there is room for two, so the moving box, made last,
  // is left out.
  NxShape* buffer[2];
  EXPECT_EQ(scene->overlapAABBShapes(all, NX_ALL_SHAPES, 2, buffer, nullptr, 0xFFFFFFFF, true), 2u);
  EXPECT_EQ(buffer[0], ground->getShapes()[0]) << "by actor in creation order";
  EXPECT_EQ(buffer[1], still->getShapes()[0]);
  // The type filter applies before the buffer fills: the moving box now takes the first slot.
  EXPECT_EQ(scene->overlapAABBShapes(all, NX_DYNAMIC_SHAPES, 2, buffer, nullptr, 0xFFFFFFFF, true), 1u);
  EXPECT_EQ(buffer[0], moving->getShapes()[0]);
  // A NaN corner makes the check answer false.
  NxBounds3 bad;
  bad.min = NxVec3(NAN, 0, 0);
  EXPECT_FALSE(scene->checkOverlapAABB(bad));
}

TEST_F(RuntimeQueryTest, ResizedCapsuleIsWhatQueriesMeet) {
  NxCapsuleShapeDesc c;
  c.radius = 0.5f;
  c.height = 1;
  // Having a body makes the capsule dynamic, which the NX_DYNAMIC_SHAPES rays below need.
  NxBodyDesc body;
  NxActorDesc a;
  a.globalPose = At(-5, 1, 0);
  a.body = &body;
  a.density = 1;
  a.shapes.push_back(&c);
  NxActor* cap = scene->createActor(a);
  ASSERT_NE(cap, nullptr);
  NxShape* s = cap->getShapes()[0];
  NxRaycastHit hit;
  ASSERT_NE(scene->raycastClosestShape(Down(-5), NX_DYNAMIC_SHAPES, hit, 0xFFFFFFFF, 10, NX_RAYCAST_DISTANCE), nullptr);
  // The capsule's top is its centre at 1, plus half the height, 0.5, plus the radius, 0.5. That
  // makes 2, so the ray travels 3.
  EXPECT_NEAR(hit.distance, 5 - 2, 1e-4f);
  // No step runs between these setters and the next ray, so the query must see the new size and
  // place at once.
  s->setHeight(0.2f);
  s->setRadius(0.3f);
  s->setLocalPosition(NxVec3(0, -0.5f, 0));
  EXPECT_EQ(s->getRadius(), 0.3f);
  EXPECT_EQ(s->getHeight(), 0.2f);
  ASSERT_NE(scene->raycastClosestShape(Down(-5), NX_DYNAMIC_SHAPES, hit, 0xFFFFFFFF, 10, NX_RAYCAST_DISTANCE), nullptr);
  // The centre is now at 0.5, and half the height and the radius add 0.1 and 0.3. The top is at
  // 0.9 and the distance 4.1.
  EXPECT_NEAR(hit.distance, 5 - (1 - 0.5f + 0.1f + 0.3f), 1e-4f);
  // A negative radius and a NaN height leave the last good values in place.
  s->setRadius(-1);
  s->setHeight(NAN);
  EXPECT_EQ(s->getRadius(), 0.3f) << "refused";
  EXPECT_EQ(s->getHeight(), 0.2f);
}
} // namespace query_test
