// Global editor objects: the base record with its older form, the group's
// undo of removal and creation, and one copy per object and step.
#include <gtest/gtest.h>

#include "edit_data.h"
#include "testing/date.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace obj_global_test {
// A kind with points, as waypoints are.
struct Trail : Edit::ObjGlobal {
  Memc<Vec2> points;
  Bool       is() const override { return points.elms() > 0; }
  // The rectangle starts from the first point and grows over the rest, so the object needs at
  // least one point, which is what is() reports.
  void       setArea() override {
    rect = Rect(points[0]);
    for (Int i = 1; i < points.elms(); i++) rect.include(points[i]);
    setAreaRect();
  }
};

class ObjGlobalTest : public world_editor_test::WorldEditorTest {
 protected:
  Memx<Trail>       trails;
  Memc<Edit::ObjGlobal*> visible;
  // Owned by Edit::World.globalGroups; the pointer holds from SetUp until TearDown clears that
  // list.
  Edit::ObjGlobalGroup* group = null;

  void SetUp() override {
    WorldEditorTest::SetUp();
    group = &Edit::World.globalGroups.New();
    group->set("Trails", trails, visible);
    Edit::World.areaActive.set(-10, -10, 10, 10);
  }
  void TearDown() override {
    // The group works on trails and visible, which are members of this fixture, so the global
    // world has to drop it before they are destroyed.
    Edit::World.globalGroups.clear();
    WorldEditorTest::TearDown();
  }
  Trail& newTrail(const Vec2& p) {
    Trail& t = static_cast<Trail&>(group->New());
    t.points.New() = p;
    // The point goes in first because setArea reads points[0].
    t.setChanged();
    return t;
  }
};

TEST_F(ObjGlobalTest, RecordsOfBothVersionsLoadAndOthersChangeNothing) {
  // With areas of 64, x from 144 to 176 gives 2.25 to 2.75 and z from 208 to 240 gives 3.25 to
  // 3.75, so both corners fall in area (2, 3).
  Edit::World.settings.areaSize(64);
  UID id;
  id.randomize();
  const DateTime t = MVTest::Date(2019, 4, 5, 6, 7, 8);
  struct Case {
    Int  version;
    Rect rect;
    RectI areaRect;
  } cases[] = {{0, Rect(144, 208, 176, 240), RectI(2, 3, 2, 3)}, {1, Rect(144, 208, 176, 240), RectI(2, 3, 2, 3)}};
  for (const Case& c : cases) {
    Trail             o;
    const std::string b = MVEditData::GlobalRecordBytes(c.version);
    File              f(b.data(), UInt(b.size()));
    ASSERT_TRUE(o.load(f, id, t)) << c.version;
    EXPECT_EQ(o.rect.min, c.rect.min);
    EXPECT_EQ(o.rect.max, c.rect.max);
    EXPECT_EQ(o.areaRect.min, c.areaRect.min);
    EXPECT_EQ(o.areaRect.max, c.areaRect.max);
    EXPECT_EQ(o.id, id);
    EXPECT_EQ(o.time, t);
  }
  Trail          o;
  const UID      keptId = o.id;
  const DateTime keptTime = o.time;
  // An unknown version 2 with bytes after it, a version 1 record cut short, and an empty file. The
  // explicit lengths keep the zero bytes in the strings.
  for (const std::string& b : {std::string("\x02", 1) + std::string(16, '\0'), std::string("\x01\x00", 2), std::string()}) {
    File f(b.data(), UInt(b.size()));
    EXPECT_FALSE(o.load(f, id, t));
    EXPECT_EQ(o.id, keptId);
    EXPECT_EQ(o.time, keptTime);
  }
}

TEST_F(ObjGlobalTest, RemovalIsUndoneWithItsIdAndRedoneWithTheRecordsTime) {
  Trail&   t = newTrail(Vec2(5, 5));
  const UID id = t.id;
  Edit::World.delUndo();
  t.setUndo();
  Edit::World.objGlobalRemove(&t);
  ASSERT_EQ(group->objsNum(), 0);
  ASSERT_EQ(group->removed.elms(), 1);
  // Kept aside because the first undo empties the removed list, and the redo must bring back this
  // time rather than a new one.
  const DateTime removedAt = group->removed[0].time;

  Edit::World.undo();
  ASSERT_EQ(group->objsNum(), 1);
  EXPECT_EQ(group->obj(0)->id, id);
  EXPECT_EQ(static_cast<Trail*>(group->obj(0))->points.elms(), 1);
  EXPECT_EQ(group->obj(0)->group, group);
  EXPECT_EQ(group->removed.elms(), 0);
  EXPECT_EQ(visible.elms(), 1);

  // A second undo redoes the removal, because undoing exchanges the stored state with the current
  // one.
  Edit::World.undo();
  EXPECT_EQ(group->objsNum(), 0);
  ASSERT_EQ(group->removed.elms(), 1);
  EXPECT_EQ(group->removed[0].id, id);
  EXPECT_EQ(group->removed[0].time, removedAt);
  EXPECT_EQ(visible.elms(), 0);
}

TEST_F(ObjGlobalTest, CreationUndoneLeavesARemovedEntryWithTheCreationTime) {
  Edit::World.delUndo();
  Trail& t = static_cast<Trail&>(group->New());
  // Set before setUndo so that the stored copy carries this date; the removed entry takes its time
  // from there.
  t.time = MVTest::Date(2020, 2, 2);
  t.setUndo(); // the empty state, before its first point
  const UID id = t.id;
  t.points.New() = Vec2(1, 1);
  t.setChanged();
  // The stored copy has no points, so its is() is false and going back to it means removing the
  // object.
  Edit::World.undo();
  EXPECT_EQ(group->objsNum(), 0);
  ASSERT_EQ(group->removed.elms(), 1);
  EXPECT_EQ(group->removed[0].id, id);
  EXPECT_EQ(group->removed[0].time, MVTest::Date(2020, 2, 2));
}

TEST_F(ObjGlobalTest, OneStepKeepsTheFirstCopyOfAnObject) {
  Trail& t = newTrail(Vec2(1, 1));
  Edit::World.delUndo();
  t.setUndo();
  t.points.New() = Vec2(2, 2);
  t.setUndo();
  EXPECT_EQ(group->undosNum(), 1);
  // The copy still has one point: the second setUndo falls in the same step and must not replace
  // it with the two-point state.
  EXPECT_EQ(static_cast<Trail&>(group->undoRecord(0)).points.elms(), 1);
  Edit::World.undo();
  ASSERT_EQ(group->objsNum(), 1);
  EXPECT_EQ(static_cast<Trail*>(group->obj(0))->points.elms(), 1);
  // No group: nothing is stored or removed.
  Trail lone;
  lone.setUndo();
  Edit::World.objGlobalRemove(&lone);
  Edit::World.objGlobalRemove(null);
  // Still the one record from before, since undo keeps it for the redo.
  EXPECT_EQ(group->undosNum(), 1);
}
TEST_F(ObjGlobalTest, TheVisibleListFollowsTheActiveRectangleAndDelEmptiesTheGroup) {
  Trail& in = newTrail(Vec2(40, 40));     // area (1, 1)
  Trail& out = newTrail(Vec2(1000, 40));  // area (31, 1)
  // Areas are 32 wide here: 40 / 32 gives 1 and 1000 / 32 gives 31, so this rectangle takes only
  // the first trail and the next one only the second.
  Edit::World.areaActive.set(0, 0, 2, 2);
  group->updateVisible();
  ASSERT_EQ(visible.elms(), 1);
  EXPECT_EQ(visible[0], &in);
  Edit::World.areaActive.set(30, 0, 40, 5);
  group->updateVisible();
  ASSERT_EQ(visible.elms(), 1);
  EXPECT_EQ(visible[0], &out);
  Edit::World.delUndo();
  out.setUndo();
  Edit::World.objGlobalRemove(&out); // leaves the visible list as it goes
  EXPECT_EQ(visible.elms(), 0);
  // By now the group holds a live object, an undo record and a removed entry, so each of the three
  // checks below has something to catch.
  group->del();
  EXPECT_EQ(group->objsNum(), 0);
  EXPECT_EQ(group->undosNum(), 0);
  EXPECT_EQ(group->removed.elms(), 0);
}
} // namespace obj_global_test
