/*
 * Checks what the physics world tells its contact and trigger callbacks after a step. The fixture
 * creates a world and installs two plain functions that append to vectors shared by the whole
 * file; a test runs frames and then reads the vectors. Contacts arrive only for group pairs that
 * were switched on through Physics.reportContact, while triggers follow the flags of the trigger
 * shape. Because the vectors outlive a test, the setup empties them each time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physics/world_fixture.h"

namespace {
using namespace PhysicsTest;

struct ReportedContact {
  ActorInfo a, b;
  Vec       normal, friction;
};
std::vector<ReportedContact>                   reportedContacts;
std::vector<std::pair<ActorInfo, ActorInfo>>   reportedTriggers;
// Runs inside the contact callback, right after the contact is stored, so a test can change the
// scene in the middle of the reporting. Empty means nothing extra happens.
std::function<void()>                          duringContact;

void OnContact(const ActorInfo& a, const ActorInfo& b, const Vec& normal, const Vec& friction) {
  reportedContacts.push_back({a, b, normal, friction});
  if (duringContact) duringContact();
}
void OnTrigger(const ActorInfo& trigger, const ActorInfo& other) { reportedTriggers.emplace_back(trigger, other); }

class PhysicsReportTest : public WorldTest {
 protected:
  // Owners are only ever compared: any two addresses serve.
  int        objects[2] = {};
  Game::Obj* owner_a = reinterpret_cast<Game::Obj*>(&objects[0]);
  Game::Obj* owner_b = reinterpret_cast<Game::Obj*>(&objects[1]);
  int        user_a = 0, user_b = 0;

  void SetUp() override {
    WorldTest::SetUp();
    reportedContacts.clear();
    reportedTriggers.clear();
    duringContact = nullptr;
    ASSERT_TRUE(Physics.createTry(CSS_FREEZE_XZ, true, u"physx/"));
    Physics.contactReport = OnContact;
    Physics.triggerReport = OnTrigger;
  }
  // Marks an actor with the two pointers that come back in a report's ActorInfo as user and obj.
  void owned(NX::NxActor* x, int* user, Game::Obj* obj) {
    x->userData = user;
    x->setOwner(obj);
  }
};

TEST_F(PhysicsReportTest, RestingBoxReportsItsWeightWithBothActors) {
  NX::NxActor* ground = Box(NX::NxVec3(0, -0.5f, 0), 3, 0, false);
  ground->getShapes()[0]->setMaterial(0);
  NX::NxActor* box = Box(NX::NxVec3(0, 0.5f, 0), 5);
  ASSERT_NEAR(box->getMass(), 1, 1e-6f);
  owned(ground, &user_a, owner_a);
  owned(box, &user_b, owner_b);
  Physics.reportContact(3, 5, true);
  // Half a second lets the contact force settle; only the last report is judged.
  for (int i = 0; i < 30; i++) Frame();
  ASSERT_FALSE(reportedContacts.empty());
  const ReportedContact& r = reportedContacts.back();
  EXPECT_EQ(r.a.group, 3u);
  EXPECT_EQ(r.a.user, &user_a);
  EXPECT_EQ(r.a.obj, owner_a);
  EXPECT_EQ(r.b.group, 5u);
  EXPECT_EQ(r.b.user, &user_b);
  EXPECT_EQ(r.b.obj, owner_b);
  // The mass of 1 under a gravity of 9.8 must be carried by the ground, so the normal's length is
  // the weight, with 5 % allowed.
  EXPECT_NEAR(r.normal.length(), 9.8f, 9.8f * 0.05f);
  EXPECT_NEAR(r.friction.length(), 0, 0.1f);
  // Switched off, nothing more comes.
  Physics.reportContact(5, 3, false);
  // The pair was switched on as (3, 5) and off as (5, 3), so the order of the groups must not
  // matter. Emptying the list leaves only reports made after the switch.
  reportedContacts.clear();
  for (int i = 0; i < 5; i++) Frame();
  EXPECT_TRUE(reportedContacts.empty());
}

TEST_F(PhysicsReportTest, BoxFallingThroughATriggerGivesOneReport) {
  NX::NxActor* trigger = Box(NX::NxVec3(0, 0, 0), 0, NX::NX_TRIGGER_ON_ENTER, false);
  NX::NxActor* box = Box(NX::NxVec3(0, 3, 0), 4);
  owned(trigger, &user_a, owner_a);
  owned(box, &user_b, owner_b);
  // One and a half seconds of free fall is about 11 m, enough to pass the trigger and end well
  // below it.
  for (int i = 0; i < 90; i++) Frame();
  EXPECT_LT(box->getGlobalPosition().y, -3); // fell through
  // The trigger asks only for entering, so the frames spent inside it and the leaving add nothing.
  ASSERT_EQ(reportedTriggers.size(), 1u);
  EXPECT_EQ(reportedTriggers[0].first.obj, owner_a);
  EXPECT_EQ(reportedTriggers[0].first.user, &user_a);
  EXPECT_EQ(reportedTriggers[0].first.group, 0u);
  EXPECT_EQ(reportedTriggers[0].second.obj, owner_b);
  EXPECT_EQ(reportedTriggers[0].second.group, 4u);
}

TEST_F(PhysicsReportTest, ContactsOfDeletedActorsAreSkipped) {
  NX::NxActor* ground = Ground();
  NX::NxActor* first = Box(NX::NxVec3(0, 0.5f, 0));
  NX::NxActor* second = Box(NX::NxVec3(3, 0.5f, 0));
  owned(first, &user_a, owner_a);
  owned(second, &user_b, owner_b);
  Physics.reportContact(0, 0, true);
  Frame();
  ASSERT_EQ(reportedContacts.size(), 2u);
  reportedContacts.clear();
  // The first report releases the second box: its report never comes.
  duringContact = [&] {
    // The hook may run for more than one contact; clearing the pointer keeps the actor from being
    // released twice.
    if (second) PhysX.scene->releaseActor(*second);
    second = nullptr;
  };
  Frame();
  ASSERT_EQ(reportedContacts.size(), 1u);
  EXPECT_EQ(reportedContacts[0].b.obj, owner_a);
  // The hook holds a reference to the local variable second, so it must not stay set once this
  // test returns.
  duringContact = nullptr;
  PhysX.scene->releaseActor(*first);
  PhysX.scene->releaseActor(*ground);
}

// Makes both kinds of event happen, a resting contact and a box falling into a trigger, while no
// callback is set. The frames must simply run through.
TEST_F(PhysicsReportTest, NoCallbackNoTrouble) {
  Physics.contactReport = nullptr;
  Physics.triggerReport = nullptr;
  Ground();
  Box(NX::NxVec3(0, 0.5f, 0));
  Box(NX::NxVec3(5, 0.5f, 0), 0, NX::NX_TRIGGER_ENABLE, false);
  Box(NX::NxVec3(5, 2, 0));
  Physics.reportContact(0, 0, true);
  for (int i = 0; i < 60; i++) Frame();
  EXPECT_TRUE(reportedContacts.empty());
  EXPECT_TRUE(reportedTriggers.empty());
}
} // namespace
