// Static and kinematic objects: placement with the template's scale, the
// actor of their body, kinematic moves seen at once, and their saved state
// (names that do not load fail the load instead of ending the program).
#include <gtest/gtest.h>

#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "game/game_static.h"
#include "game/obj_container.h"
#include "game/obj_params.h"
#include "math/box.h"
#include "physics/world_fixture.h"

using namespace MV;

namespace game_static_test {
// Checks that static and kinematic objects take their place and scale from a template, keep both
// through a save and a load, and own a physics actor when the template names a body. Params builds
// such a template without alignment, writing the position last so that it stands exactly as given.
// The first two tests need no physics world; the last one runs in a live one with a loader that
// supplies bodies by name.
Game::ObjParams Params(const Vec& pos, Flt scale) {
  Game::ObjParams p;
  p.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
  p.matrix = Matrix(scale, pos);
  p.matrix.pos = pos;
  return p;
}

TEST(GameStatic, WithoutMeshOrBodyItStillPlacesSavesAndLoads) {
  Game::ObjMemx<Game::Static> statics;
  Game::ObjParams             p = Params(Vec(1, 2, 3), 2);
  Game::Static&               s = statics.New();
  s.create(p);
  EXPECT_EQ(s.scale(), 2);
  EXPECT_EQ(s.pos(), Vec(1, 2, 3));
  // The scale is kept apart from the matrix: the plain matrix has axes of length 1, and
  // matrixScaled brings the 2 back.
  EXPECT_NEAR(s.matrix().x.length(), 1, 1e-6f);
  EXPECT_NEAR(s.matrixScaled().x.length(), 2, 1e-6f);
  EXPECT_FALSE(s.actor().is());
  EXPECT_EQ(s.drawPrepare(), 0u);
  s.drawShadow();
  File f;
  f.writeMem();
  ASSERT_TRUE(s.save(f));
  f.pos(0);
  Game::Static& back = statics.New();
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.id(), s.id());
  EXPECT_EQ(back.scale(), 2);
  EXPECT_EQ(back.pos(), Vec(1, 2, 3));
  EXPECT_NEAR(back.matrixScaled().y.length(), 2, 1e-6f);
  // Another version of its own block.
  f.pos(17);
  // The base takes 17 bytes, one for its version and 16 for the id, so this hits the version of
  // the object's own block and leaves the base readable.
  f.putByte(1);
  f.pos(0);
  EXPECT_FALSE(statics.New().load(f));
}

TEST(GameStatic, KinematicMovesAreSeenAtOnce) {
  Game::ObjMemx<Game::Kinematic> kinematics;
  Game::ObjParams                p = Params(Vec(0, 0, 0), 3);
  Game::Kinematic&               k = kinematics.New();
  k.create(p);
  k.kinematicMoveTo(Vec(4, 5, 6));
  EXPECT_EQ(k.pos(), Vec(4, 5, 6));
  EXPECT_EQ(k.matrixScaled().pos, Vec(4, 5, 6));
  Matrix m(Vec(7, 8, 9));
  // A quarter turn about y. Scale 3 is not part of the given matrix and has to survive the move,
  // so the scaled z axis reads (3, 0, 0).
  m.x.set(0, 0, -1), m.z.set(1, 0, 0);
  k.kinematicMoveTo(m);
  EXPECT_EQ(k.matrix().x, Vec(0, 0, -1));
  EXPECT_NEAR(k.matrixScaled().z.x, 3, 1e-6f);
}

Bool BoxBody(PhysBody& b, const Str& name) {
  if (Equal(name(), u"missing.phys")) return false;
  b.parts.New().create(Box(Vec(-1, -1, -1), Vec(1, 1, 1)));
  return true;
}

class GameStaticBody : public PhysicsTest::LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    // Must be set before a body is required by name, since the cache asks this loader for it.
    ResourceLoader<PhysBody> = BoxBody;
  }
  void TearDown() override {
    ResourceLoader<PhysBody> = nullptr;
    LiveWorldTest::TearDown();
  }
};

TEST_F(GameStaticBody, ActorsOfGroup30AndTheirState) {
  {
    Game::ObjMemx<Game::Static>    statics;
    Game::ObjMemx<Game::Kinematic> kinematics;
    Game::ObjParams                p = Params(Vec(0, 3, 0), 1);
    p.phys(true, PhysBodyPtr().require(u"box.phys"));
    Game::Static& s = statics.New();
    s.create(p);
    ASSERT_TRUE(s.actor().is());
    EXPECT_EQ(s.actor().group(), 30);
    EXPECT_EQ(s.actor().obj(), &s);
    Game::Kinematic& k = kinematics.New();
    k.create(p);
    ASSERT_TRUE(k.actor().is());
    EXPECT_TRUE(k.actor().kinematic());
    // No simulation step follows, so the save has to write the target of the move, not the place
    // the actor was created at.
    k.kinematicMoveTo(Vec(0, 4, 0));
    File f;
    f.writeMem();
    ASSERT_TRUE(k.save(f));
    f.pos(0);
    Game::Kinematic& back = kinematics.New();
    ASSERT_TRUE(back.load(f));
    EXPECT_EQ(back.pos(), Vec(0, 4, 0));
    // The loaded actor must point to its new owner, not to the object that was saved.
    EXPECT_EQ(back.actor().obj(), &back);
    EXPECT_EQ(back.actor().group(), 30);
    // A saved state naming a body that does not load fails; the program goes on.
    Game::ObjParams q = Params(Vec(0, 0, 0), 1);
    Game::Static&   t = statics.New();
    t.create(q);
    File g;
    g.writeMem();
    t.save(g);
    g.pos(g.size() - 4); // the empty body name
    // The name is the last thing saved, so a longer one can run past the old end without
    // overwriting other fields.
    g.putStr(u"missing.phys");
    g.pos(0);
    EXPECT_FALSE(statics.New().load(g));
  }
}
} // namespace game_static_test
