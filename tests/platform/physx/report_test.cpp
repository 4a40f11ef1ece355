/*
 * Checks the contact and trigger reports that a scene gives while it steps. One recording object
 * is registered for both kinds and copies what it is told into plain records, which the tests read
 * once the steps are done. Contact reports are asked for with flags on actor groups or on a pair
 * of actors, trigger reports with flags on the trigger's shape. Two of the tests release an actor
 * from inside a report, to see what becomes of the reports still waiting in that step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/physx/runtime_fixture.h"

namespace {
using namespace PhysXTest;

// A copy of one contact report. The actors are bare pointers, and one is null when that actor was
// released before the report was given. Both forces are sums over the pair.
struct ContactRecord {
  NxActor* a;
  NxActor* b;
  bool     deleted_a, deleted_b;
  NxVec3   normal, friction;
  NxU32    events;
};
// Holds addresses of live shapes, so a record may be followed to its actors only until those are
// released.
struct TriggerRecord {
  NxShape*      trigger;
  NxShape*      other;
  NxTriggerFlag status;
};

class RecordingReports : public NxUserContactReport, public NxUserTriggerReport {
 public:
  std::vector<ContactRecord>             contacts;
  std::vector<TriggerRecord>             triggers;
  // It is called after the record is stored, so a record shows the pair as it was before the hook
  // changed the scene. When empty it is skipped.
  std::function<void(NxContactPair&)>    onContact; // runs inside the report

  void onContactNotify(NxContactPair& p, NxU32 events) override {
    contacts.push_back({p.actors[0], p.actors[1], p.isDeletedActor[0], p.isDeletedActor[1], p.sumNormalForce,
                        p.sumFrictionForce, events});
    if (onContact) onContact(p);
  }
  void onTrigger(NxShape& t, NxShape& o, NxTriggerFlag s) override { triggers.push_back({&t, &o, s}); }
};

class RuntimeReportTest : public RuntimeTest {
 protected:
  // As a member it outlives the scene, which TearDown releases before the fixture is destroyed.
  RecordingReports reports;
  void SetUp() override {
    RuntimeTest::SetUp();
    scene->setUserContactReport(&reports);
    scene->setUserTriggerReport(&reports);
  }
};

TEST_F(RuntimeReportTest, RestingBoxPressesWithItsWeight) {
  NxActor* ground = plane();
  NxActor* b = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  // A cube of side 1 at density 1 has mass 1, so its weight is 9.8, the force expected below.
  ASSERT_NEAR(b->getMass(), 1, 1e-6f);
  scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_TOUCH | NX_NOTIFY_FORCES);
  // Half a second for the box to settle, since only the last report is compared.
  steps(30);
  ASSERT_FALSE(reports.contacts.empty());
  const ContactRecord& last = reports.contacts.back();
  // Given on the pair's first actor, the one made first: the plane is pushed down.
  EXPECT_EQ(last.a, ground);
  EXPECT_EQ(last.b, b);
  EXPECT_NEAR(last.normal.y, -9.8f, 9.8f * 0.05f);
  EXPECT_NEAR(last.normal.x, 0, 0.01f);
  EXPECT_NEAR(last.friction.x, 0, 0.05f);
  EXPECT_EQ(last.events, NxU32(NX_NOTIFY_ON_TOUCH));
}

TEST_F(RuntimeReportTest, ContactEventsFollowThePairsFlags) {
  plane();
  // Its underside starts 0.1 above the plane, so the touch begins during the steps and gives a
  // start event.
  NxActor* b = box(NxVec3(0, 0.6f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxActor* other = box(NxVec3(5, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1, 0, 0, 0);
  // It rests on the plane all along. Flags set for groups 0 and 0 don't cover the pair of 0 and 7,
  // so it adds no records.
  other->setGroup(7); // its group asks for nothing
  scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH);
  steps(20);
  // Twenty steps give one report, because the touch that goes on after the first contact was not
  // asked for.
  ASSERT_EQ(reports.contacts.size(), 1u);
  EXPECT_EQ(reports.contacts[0].events, NxU32(NX_NOTIFY_ON_START_TOUCH));
  EXPECT_EQ(reports.contacts[0].b, b);
  b->setLinearVelocity(NxVec3(0, 8, 0)); // off it goes
  steps(10);
  ASSERT_EQ(reports.contacts.size(), 2u);
  EXPECT_EQ(reports.contacts[1].events, NxU32(NX_NOTIFY_ON_END_TOUCH));
  // The pair's own flags count as well as its groups'.
  reports.contacts.clear();
  // With the group flags cleared, any later report can come only from the pair flags set below.
  scene->setActorGroupPairFlags(0, 0, 0);
  steps(60);
  EXPECT_TRUE(reports.contacts.empty());
  scene->setActorPairFlags(*b, *other, NX_NOTIFY_ON_TOUCH);
  // The other box's top is at 1, so a centre at 1.5 puts this one right on it. Its speed is
  // cleared so that it stays there.
  b->setGlobalPosition(NxVec3(5, 1.5f, 0));
  b->setLinearVelocity(NxVec3(0, 0, 0));
  b->wakeUp();
  steps(30);
  ASSERT_FALSE(reports.contacts.empty());
  // The pair's order follows creation, and b was made before the other box.
  EXPECT_EQ(reports.contacts.back().a, b);
  EXPECT_EQ(reports.contacts.back().b, other);
}

TEST_F(RuntimeReportTest, ActorReleasedByAReportIsGivenAsDeletedToTheRest) {
  NxActor* ground = plane();
  NxActor* first = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxActor* second = box(NxVec3(3, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  (void)first;
  scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_TOUCH);
  // Both boxes are resting on the plane by now. Clearing the records leaves just those of the one
  // step under test.
  steps(5);
  reports.contacts.clear();
  // The release happens in the report for the first box. In the report for the second, actors[1]
  // is already null, and the check for that keeps the actor from being released twice.
  reports.onContact = [&](NxContactPair& p) {
    if (p.actors[1] != second && p.actors[1]) scene->releaseActor(*second); // during the first report
  };
  step();
  // The second pair is still reported in this step, with its plane intact and its box given as
  // null and marked deleted.
  ASSERT_EQ(reports.contacts.size(), 2u);
  EXPECT_EQ(reports.contacts[1].a, ground);
  EXPECT_EQ(reports.contacts[1].b, nullptr);
  EXPECT_TRUE(reports.contacts[1].deleted_b);
  EXPECT_FALSE(reports.contacts[1].deleted_a);
  // The first box goes on touching the plane. Left in place, the hook would release the second
  // actor again on the next step.
  reports.onContact = nullptr;
  reports.contacts.clear();
  step();
  EXPECT_EQ(reports.contacts.size(), 1u); // gone for good
}

TEST_F(RuntimeReportTest, BoxFallingThroughATriggerEntersStaysAndLeaves) {
  // The two statuses are those of the first and the last report. With the enter flag alone, both
  // are the same single report.
  struct Row {
    NxU32                      flags;
    std::vector<NxTriggerFlag> expected_first_and_last;
  };
  const Row rows[] = {{NX_TRIGGER_ON_ENTER, {NX_TRIGGER_ON_ENTER, NX_TRIGGER_ON_ENTER}},
                      {NX_TRIGGER_ENABLE, {NX_TRIGGER_ON_ENTER, NX_TRIGGER_ON_LEAVE}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    reports.triggers.clear();
    // Density 0 makes the trigger static. It fills y from 4.5 to 5.5, below the box's start at 8.
    NxActor* trigger = box(NxVec3(0, 5, 0), NxVec3(2, 0.5f, 2), 0, 0, 0, 0, r.flags);
    NxActor* b = box(NxVec3(0, 8, 0), NxVec3(0.25f, 0.25f, 0.25f));
    // In 1.5 seconds a free fall covers about 11, which takes the box right through the trigger.
    // There is no plane to stop it.
    steps(90);
    EXPECT_LT(b->getGlobalPosition().y, 3); // not held up
    ASSERT_FALSE(reports.triggers.empty());
    EXPECT_EQ(reports.triggers.front().status, r.expected_first_and_last[0]);
    EXPECT_EQ(reports.triggers.back().status, r.expected_first_and_last[1]);
    EXPECT_EQ(&reports.triggers.front().trigger->getActor(), trigger);
    EXPECT_EQ(&reports.triggers.front().other->getActor(), b);
    size_t enters = 0, leaves = 0;
    for (const TriggerRecord& t : reports.triggers) {
      enters += t.status == NX_TRIGGER_ON_ENTER;
      leaves += t.status == NX_TRIGGER_ON_LEAVE;
    }
    EXPECT_EQ(enters, 1u);
    EXPECT_EQ(leaves, r.flags == NX_TRIGGER_ENABLE ? 1u : 0u);
    if (r.flags == NX_TRIGGER_ENABLE) {
      // One enter, one leave and at least one stay make three.
      EXPECT_GE(reports.triggers.size(), 3u) << "stays in between";
    }
    // Both are removed so that the next row starts with an empty scene.
    scene->releaseActor(*b);
    scene->releaseActor(*trigger);
  }
}

TEST_F(RuntimeReportTest, TriggerReportsOfActorsReleasedMeanwhileAreDropped) {
  // The trigger's top is at 1 and both boxes' undersides are at 0.8, so they overlap it from the
  // start and enter together.
  box(NxVec3(0, 0, 0), NxVec3(3, 1, 3), 0, 0, 0, 0, NX_TRIGGER_ON_ENTER);
  NxActor* first = box(NxVec3(-1, 1.3f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  NxActor* second = box(NxVec3(1, 1.3f, 0), NxVec3(0.5f, 0.5f, 0.5f));
  struct Releasing : NxUserTriggerReport {
    NxScene*              scene;
    NxActor*              victim;
    std::vector<NxActor*> told;
    void onTrigger(NxShape&, NxShape& other, NxTriggerFlag) override {
      told.push_back(&other.getActor());
      // The victim is released once, in the first report, and then cleared so that a later report
      // can't release it again.
      if (victim) scene->releaseActor(*victim);
      victim = nullptr;
    }
  } releasing;
  releasing.scene = scene;
  releasing.victim = second;
  scene->setUserTriggerReport(&releasing);
  steps(10); // both enter in the same step
  // The second box's enter was due in the same step but is dropped, because its actor is gone by
  // then.
  EXPECT_EQ(releasing.told, (std::vector<NxActor*>{first}));
  // The report object is local to this test, so the scene must let go of it before it is
  // destroyed. The scene itself lives until TearDown.
  scene->setUserTriggerReport(nullptr);
}
} // namespace
