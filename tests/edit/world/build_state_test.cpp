// The world build's application state in the editor's main loop: the build
// runs on its thread while the state waits, comes back to the state it was
// started from with every area unloaded and one report of duplicate ids,
// and Escape or browser back end it after the current stage.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "application/kb_codes.h"
#include "application/state.h"
#include "edit/world/area.h"
#include "edit/world/build.h"
#include "edit/world/build_messages.h"
#include "edit/world/build_state.h"
#include "edit/world/obj.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "edit/world/world_settings.h"
#include "game/obj_params.h"
#include "gui/msg_box.h"
#include "testing/editor_frame.h"
#include "testing/manual_clock.h"
#include "testing/wait_until.h"
#include "world_frame.h"

using namespace MV;
namespace fs = std::filesystem;

namespace build_state_test {
Str         P(const std::string& s) { return Str(s.c_str()); }
std::string Marker() { return std::string(Str8(Str(Edit::BuildStart::MARKER))()); }

class BuildStateTest : public MVTest::EditorFrame {
 protected:
  std::string world;
  void hooks() override {
    Edit::InstallWorldEditor();
    world_test::NoWorldViews();
  }
  void SetUp() override {
    EditorFrame::SetUp();
    MsgBoxesDel();
    world = data.path() + "/World/Build.world";
    fs::create_directories(world + "/Edit/Area");
    Edit::WorldSettings s;
    ASSERT_TRUE(s.reset().areaSize(32).hmRes(5).path2DRes(8).save(P(world + "/Edit/Settings")));
    Edit::World.load(P(world), S);
    frame(); // the editor's state takes the world over
    ASSERT_EQ(StateActive, &editState);
    // Two areas with a dynamic object each, both with one id; placed as a
    // user places them, so their areas count as changed.
    for (Int x = 0; x < 2; x++) {
      Edit::World.areaGet(VecI2(x, 0))->load();
      Edit::Obj& o = Edit::World.objs.New();
      o.type(true, "OBJ_STATIC");
      o.access(true, Game::OBJ_ACCESS_DYNAMIC);
      o.matrix = Matrix(Vec((Flt(x) + 0.5f) * 32, 0, 16));
      for (Int i = 0; i < 16; i++) o.id.b[i] = Byte(7 + i);
      o.attach(true);
    }
  }
  void TearDown() override {
    Edit::WorldBuild.thread.del();
    Edit::World.areaData = Edit::WorldEditor::AreaDataDefault;
    Edit::World.del();
    EditorFrame::TearDown();
  }
  std::string game() const { return world + "/Game"; }
  // Frames until the build state has come and gone again; `started` runs
  // after the frame that starts it.
  bool runUntilBack(const std::function<void()>& started = {}) {
    MVTest::ClockPump pump; // the state's 41 ms waits
    frame();
    if (StateActive != &Edit::StateBuild) return false;
    if (started) started();
    return MVTest::WaitUntil([&] {
      if (StateActive == &editState && !Edit::WorldBuild.thread.created()) return true;
      frame();
      return false;
    });
  }
};

TEST_F(BuildStateTest, TheBuildRunsInItsStateAndComesBackWithOneReport) {
  Edit::World.build(true, nullptr, nullptr); // back to the state active now
  ASSERT_TRUE(runUntilBack([] { EXPECT_TRUE(Edit::World.progressWindow.visible()); }));
  EXPECT_TRUE(fs::exists(game() + "/Settings"));
  EXPECT_TRUE(fs::exists(game() + "/Area/0, 0"));
  EXPECT_TRUE(fs::exists(game() + "/Area/1, 0"));
  EXPECT_FALSE(fs::exists(game() + "/" + Marker())) << "the build reached its end";
  EXPECT_FALSE(Edit::World.progressWindow.visible());
  const auto told = messages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].second, "Multiple objects with same UID were found.");
}

// The editor's own state streams areas around its camera again as it comes
// back; a state of the test's own shows what the build's shut left.
TEST_F(BuildStateTest, GivenStateIsTheOneReturnedToWithEveryAreaUnloaded) {
  State other(nullptr, nullptr, nullptr, nullptr);
  static Int loaded_at_entry;
  static Bool entered;
  loaded_at_entry = -1;
  entered = false;
  other.init = [] {
    loaded_at_entry = Edit::World.areasLoaded.elms();
    entered = true;
    return true;
  };
  other.update = [] { return true; };
  Edit::World.build(true, nullptr, &other);
  MVTest::ClockPump pump;
  ASSERT_TRUE(MVTest::WaitUntil([&] {
    if (StateActive == &other) return true;
    frame();
    return false;
  }));
  EXPECT_TRUE(entered);
  EXPECT_EQ(loaded_at_entry, 0);
  EXPECT_FALSE(Edit::WorldBuild.thread.created());
  EXPECT_TRUE(fs::exists(game() + "/Area/0, 0"));
  MsgBoxesUpdate();
  EXPECT_EQ(messages().size(), 1u) << "the duplicate ids told once";
  editState.set();
  frame();
}

TEST_F(BuildStateTest, EscapeOrBrowserBackEndsTheBuildAfterTheCurrentStage) {
  for (const Byte key : {Byte(KB_ESC), Byte(SCAN_NAV_BACK)}) {
    SCOPED_TRACE(int(key));
    MsgBoxesDel();
    // The terrain stage waits, as it loads its first area, until the state has seen the key.
    static std::atomic<bool> waited;
    waited = false;
    Edit::World.areaData = [](Edit::Area::Data*& slot, Edit::Area& a) {
      if (Edit::World.progressText() == Edit::BuildStageText(Edit::BUILD_TERRAIN) && !waited.exchange(true))
        MVTest::WaitUntil([] { return Edit::WorldBuild.stopped(); });
      Edit::WorldEditor::AreaDataDefault(slot, a);
    };
    Edit::World.build(true, nullptr, nullptr);
    ASSERT_TRUE(runUntilBack([&] {
      ASSERT_TRUE(MVTest::WaitUntil([] { return bool(waited); })) << "the thread reached the terrain";
      this->key(key, true);
      frame();
      this->key(key, false);
      EXPECT_TRUE(Edit::WorldBuild.stopped());
    }));
    EXPECT_TRUE(fs::exists(game() + "/Settings")) << "the stages before the key ran";
    EXPECT_EQ(Edit::World.progressText(), Edit::BuildStageText(Edit::BUILD_TERRAIN)) << "no stage after the terrain";
    EXPECT_FALSE(fs::exists(game() + "/Waypoint")) << "the waypoint stage did not run";
    EXPECT_TRUE(fs::exists(game() + "/" + Marker())) << "the build did not reach its end";
    Edit::World.areaData = Edit::WorldEditor::AreaDataDefault;
  }
}
} // namespace build_state_test
