#include <gtest/gtest.h>

#include "platform/physx/runtime_fixture.h"

namespace {
using namespace PhysXTest;

class RuntimeFilterTest : public RuntimeTest {
 protected:
  // A static floor whose top is at y 0, in a collision group.
  NxActor* floor(NxCollisionGroup group) { return box(NxVec3(0, -0.5f, 0), NxVec3(5, 0.5f, 5), 0, 0, 0, group); }
};

TEST_F(RuntimeFilterTest, GroupsThatMustNotTouchPassThroughEachOther) {
  struct Row {
    NxCollisionGroup a, b;         // the box's and the floor's
    NxCollisionGroup off_a, off_b; // the pair switched off
    bool             lands;
  };
  const Row rows[] = {{1, 2, 0, 0, true}, {1, 2, 2, 1, false}, {3, 3, 3, 3, false}, {4, 5, 6, 4, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.a << "/" << r.b);
    if (r.off_a || r.off_b) scene->setGroupCollisionFlag(r.off_a, r.off_b, false);
    EXPECT_EQ(scene->getGroupCollisionFlag(r.a, r.b), r.lands);
    NxActor* f = floor(r.b);
    NxActor* b = box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, 0, 0, r.a);
    steps(60);
    EXPECT_EQ(b->getGlobalPosition().y > 0.4f, r.lands) << b->getGlobalPosition().y;
    scene->releaseActor(*b);
    scene->releaseActor(*f);
    for (NxCollisionGroup g = 0; g < 8; g++)
      for (NxCollisionGroup h = 0; h < 8; h++) scene->setGroupCollisionFlag(g, h, true);
  }
}

TEST_F(RuntimeFilterTest, IgnoringARestingPairDropsItsContacts) {
  NxActor* ground = floor(0);
  NxActor* b = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  steps(30);
  EXPECT_GT(b->getGlobalPosition().y, 0.45f);
  scene->setActorPairFlags(*ground, *b, NX_IGNORE_PAIR);
  EXPECT_EQ(scene->getActorPairFlags(*b, *ground), NxU32(NX_IGNORE_PAIR));
  b->wakeUp();
  steps(30);
  EXPECT_LT(b->getGlobalPosition().y, -0.5f);
}

TEST_F(RuntimeFilterTest, CollisionSwitchedBackOnFindsShapesAlreadyInEachOther) {
  struct Row {
    const char* what;
    bool        by_group; // else by the actor's disable-collision flag
  };
  for (const Row& r : {Row{"groups", true}, Row{"actor flag", false}}) {
    SCOPED_TRACE(r.what);
    NxActor* f = floor(2);
    // Sunk 5 cm into the floor, held there without gravity.
    NxActor* b = box(NxVec3(0, 0.45f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, NX_BF_DISABLE_GRAVITY, 0, 1);
    if (r.by_group) scene->setGroupCollisionFlag(1, 2, false);
    else b->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    steps(10);
    EXPECT_EQ(b->getGlobalPosition().y, 0.45f);
    // Nothing moves: only a fresh look finds the pair.
    if (r.by_group) scene->setGroupCollisionFlag(2, 1, true);
    else b->clearActorFlag(NX_AF_DISABLE_COLLISION);
    steps(30);
    EXPECT_GT(b->getGlobalPosition().y, 0.49f);
    scene->releaseActor(*b);
    scene->releaseActor(*f);
  }
}

TEST_F(RuntimeFilterTest, ShapesOfOneBodyTouchByTheirOwnGroupsAndTriggersNeverPush) {
  scene->setGroupCollisionFlag(1, 2, false);
  floor(2);
  // Two shapes side by side: one in group 1 (passes the floor), one in group 3.
  NxBoxShapeDesc ghost, solid;
  ghost.dimensions = solid.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
  ghost.localPose = At(-1, 0, 0);
  ghost.group = 1;
  solid.localPose = At(1, -0.4f, 0); // hangs lower: the body rests on it alone
  solid.group = 3;
  NxBodyDesc body;
  NxActorDesc a;
  a.body = &body;
  a.density = 1;
  a.globalPose = At(0, 2, 0);
  a.shapes = {&ghost, &solid};
  NxActor* x = scene->createActor(a);
  ASSERT_NE(x, nullptr);
  steps(90);
  // Resting on the solid shape only, it tips over the ghost's side.
  NxMat34 ghost_pose = x->getShapes()[0]->getGlobalPose();
  EXPECT_LT(ghost_pose.t.y, 0.3f);
  EXPECT_GT(x->getShapes()[1]->getGlobalPose().t.y, 0.4f);
  // A trigger shape on the same body pushes nothing either.
  x->getShapes()[1]->setFlag(NX_TRIGGER_ON_ENTER, true);
  x->wakeUp();
  steps(60);
  EXPECT_LT(x->getShapes()[1]->getGlobalPose().t.y, -0.5f);
}

TEST_F(RuntimeFilterTest, ResponseOffMakesABodyThatTouchesButIsNotPushed) {
  floor(0);
  NxActor* b = box(NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f));
  b->raiseActorFlag(NX_AF_DISABLE_RESPONSE);
  EXPECT_TRUE(b->readActorFlag(NX_AF_DISABLE_RESPONSE));
  steps(60);
  EXPECT_LT(b->getGlobalPosition().y, -0.5f);
}
} // namespace
