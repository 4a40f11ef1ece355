// The world state: its bytes, saving and loading it back (twice gives the
// same world), and damaged states failing without ending the program,
// reading past the data or looping.
#include <gtest/gtest.h>

#include <string>

#include "file/file.h"
#include "game/world_manager.h"
#include "world_fixtures.h"

using namespace MV;
using Game::World;
using MVTest::OpenWorld;
using MVTest::Template;

namespace world_state_test {
std::string Save() {
  File f;
  f.writeMem();
  World.save(f);
  f.pos(0);
  std::string s(size_t(f.size()), '\0');
  f.get(s.data(), Int(s.size()));
  return s;
}
Bool Load(const std::string& s) {
  File f(s.data(), UInt(s.size()));
  return World.load(f);
}

class WorldState : public testing::Test {
 protected:
  void SetUp() override {
    MVTest::WriteArea(folder, 0, 0, {Template("OBJ_STATIC", Vec(5, 0, 5), 3), Template("OBJ_STATIC", Vec(9, 0, 9), 4)});
    MVTest::WriteArea(folder, 1, 0, {Template("OBJ_CHR", Vec(40, 0, 5))});
    ow = std::make_unique<OpenWorld>(folder, Game::WORLD_STREAM, 0);
    ASSERT_TRUE(ow->ok);
  }
  MVTest::WorldFolder        folder;
  std::unique_ptr<OpenWorld> ow;
};

TEST_F(WorldState, RightAfterOpeningOnlyTheFrame) {
  File f;
  f.writeMem();
  f.cmpUIntV(0).putStr(folder.path);
  f.putInt(Int(0x80000000u)).putInt(Int(0x80000000u));
  f.pos(0);
  std::string want(size_t(f.size()), '\0');
  f.get(want.data(), Int(want.size()));
  EXPECT_EQ(Save(), want);
}

TEST_F(WorldState, SavedObjectsComeBackAndLoadingTwiceGivesTheSameWorld) {
  World.update(Vec2(16, 16));
  ASSERT_EQ(ow->things.elms(), 2);
  ow->things[0].value = 30;
  World.objDelete(ow->things[1]); // its area still remembers it is visited
  ow->unsaved[0].value = 99;      // not savable: made again only on a first visit
  const std::string state = Save();
  EXPECT_EQ(ow->things.elms(), 1) << "the objects stay in the world";
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Load(state));
    EXPECT_TRUE(World.loaded());
    EXPECT_EQ(ow->things.elms() + ow->unsaved.elms(), 0) << "nothing until the areas enter";
    World.update(Vec2(16, 16));
    ASSERT_EQ(ow->things.elms(), 1);
    EXPECT_EQ(ow->things[0].value, 30);
    EXPECT_EQ(ow->unsaved.elms(), 0) << "the visited area makes no templates";
    EXPECT_EQ(Save(), state);
  }
}

TEST_F(WorldState, AnObjectInAnUnloadedAreaIsSavedThere) {
  World.update(Vec2(16, 16));
  ow->things[0].p = Vec(32 * 20, 0, 5);
  ow->things[0].value = 77;
  const std::string state = Save();
  ASSERT_TRUE(Load(state));
  World.update(Vec2(32 * 20, 5));
  ASSERT_EQ(ow->things.elms(), 1);
  EXPECT_EQ(ow->things[0].value, 77);
}

TEST_F(WorldState, DamagedStatesFailAndClose) {
  World.update(Vec2(16, 16));
  const std::string state = Save();
  // Cut at every byte: false, the world closed.
  for (size_t n = 0; n < state.size(); n++) {
    EXPECT_FALSE(Load(state.substr(0, n))) << n;
    EXPECT_FALSE(World.loaded()) << n;
  }
  // Another version.
  std::string other = state;
  other[0] = 1;
  EXPECT_FALSE(Load(other));
  EXPECT_FALSE(World.loaded());
  // A record's size beyond the data.
  File f;
  f.writeMem();
  f.cmpUIntV(0).putStr(folder.path);
  f.putInt(0).putInt(0).putByte(1).putUInt(1000);
  f.putInt(Int(0x80000000u)).putInt(Int(0x80000000u));
  f.pos(0);
  std::string big(size_t(f.size()), '\0');
  f.get(big.data(), Int(big.size()));
  EXPECT_FALSE(Load(big));
  // Areas far apart: false instead of ending the program at the next update.
  f.reset();
  f.cmpUIntV(0).putStr(folder.path);
  f.putInt(0).putInt(0).putByte(1).putUInt(0);
  f.putInt(20000).putInt(0).putByte(1).putUInt(0);
  f.putInt(Int(0x80000000u)).putInt(Int(0x80000000u));
  f.pos(0);
  std::string far(size_t(f.size()), '\0');
  f.get(far.data(), Int(far.size()));
  EXPECT_FALSE(Load(far));
  EXPECT_FALSE(World.loaded());
  // The caller's data refused.
  File g(state.data(), UInt(state.size()));
  EXPECT_FALSE(World.load(g, [](File&) { return false; }));
  EXPECT_FALSE(World.loaded());
}
} // namespace world_state_test
