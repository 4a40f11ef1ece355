// The run harness over a tiny program of three states of the test's own on
// the stand-ins: "intro" (three frames), "loading" (a thread that sleeps
// 200 ms on the clock while the frame waits 16 ms a frame, as the game's
// loading screen does) and "play" (records the keys and the clock).
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "application/frame_fixture.h"
#include "application/kb_codes.h"
#include "application/win_main.h"
#include "platform/clock.h"
#include "run/run_harness.h"
#include "testing/temp_dir.h"
#include "testing/wait_until.h"

using namespace MV;
using namespace VedrinRun;

namespace {
int                   Updates = 0;  // every state's updates: the harness's frame number
int                   SpaceAt = 0;  // frame at which Space was pushed
int                   ButtonDownAt = 0, ButtonUpAt = 0; // frames at which mouse button 0 was pushed, released
bool                  PlayEnds = false; // the play state ends the program at its third frame
std::vector<uint64_t> PlayClock;    // the clock at each play update
std::vector<int>      PlayFrame;    // the frame of each play update
std::atomic<bool>     Loaded{false};
std::thread           Loader;
uint64_t              LoadStart = 0; // the clock when the loader started
int                   PlayUpdates = 0;
bool                  Inactive = false;

State Play(
    [] {
      Updates++;
      PlayUpdates++;
      PlayClock.push_back(Platform::PerfCounter());
      PlayFrame.push_back(Updates);
      if (Kb.bp(KB_SPACE)) SpaceAt = Updates;
      if (Ms.bp(0)) ButtonDownAt = Updates;
      if (Ms.br(0)) ButtonUpAt = Updates;
      if (!App.active()) Inactive = true;
      return !(PlayEnds && PlayUpdates == 3);
    },
    [] { D.clear(Color(40, 200, 40, 255)); });
State Loading(
    [] {
      Updates++;
      // Once the clock has passed the loader's sleep, the loader has woken
      // (the clock's advance waits for that) and the frame waits for it to
      // end: whether its thread has been scheduled again yet is the
      // machine's business, not what decides the frame the play begins.
      if (Loaded || Platform::PerfCounter() - LoadStart >= 200000000ull) {
        Loader.join();
        Play.set();
      } else {
        Platform::ClockSleep(16);
      }
      return true;
    },
    [] { D.clear(Color(0, 0, 0, 255)); },
    [] {
      Loaded = false;
      Loader = std::thread([] {
        Platform::ClockSleep(200);
        Loaded = true;
      });
      // The clock stands still until the loader is asleep on it (it moves
      // only while this frame waits), so its 200 ms count from here.
      EXPECT_TRUE(MVTest::WaitUntil([] { return Platform::ClockSleeps(Loader.get_id()); }));
      LoadStart = Platform::PerfCounter();
      return true;
    });
// Hands over to the loading state at its third frame.
State Intro(
    [] {
      if (++Updates == 3) Loading.set();
      return true;
    },
    [] { D.clear(Color(200, 40, 40, 255)); });

class RunHarnessTest : public MVTest::FrameFixture {
 protected:
  MVTest::TempDir dir;

  void SetUp() override {
    FrameFixture::SetUp();
    Updates = SpaceAt = PlayUpdates = ButtonDownAt = ButtonUpAt = 0;
    PlayEnds = Inactive = false;
    PlayClock.clear();
    PlayFrame.clear();
  }
  void TearDown() override {
    FrameFixture::TearDown(); // the clock real again: a loader asleep on it goes on
    if (Loader.joinable()) Loader.join();
  }

  // The program with the scenario; the run's exit code.
  int Start(const std::string& text, RunHooks hooks = {}) {
    Scenario    s;
    std::string error;
    EXPECT_TRUE(ParseScenario(text, s, error)) << error;
    VedrinRun::Run r(s, dir.file("shots"));
    r.hooks = std::move(hooks);
    if (!r.hooks.loading) r.hooks.loading = [] { return StateActive == &Loading; };
    r.addState(Intro, "intro");
    r.addState(Loading, "loading");
    r.addState(Play, "play");
    static VedrinRun::Run* current;
    current = &r;
    InitPre = [] { App.flag = APP_WORK_IN_BACKGROUND; };
    Init = [] {
      Intro.set();
      current->start();
      return true;
    };
    WinMain(nullptr, nullptr, "", 1);
    r.stop();
    summary = r.summary();
    return r.exitCode();
  }
  Summary summary;
};

TEST_F(RunHarnessTest, AScenarioRunsToItsEndAndIsSummedUp) {
  RunHooks hooks;
  hooks.save = [] { return int64_t(1234); };
  hooks.load = [] { return std::string(); };
  const int code = Start(
      "2 screenshot intro.png\n"
      "40 press Space\n"
      "45 save\n"
      "46 load\n"
      "50 screenshot play.png\n"
      "52 quit\n",
      hooks);
  EXPECT_EQ(code, 0) << summary.text();
  EXPECT_TRUE(summary.completed);
  EXPECT_EQ(summary.frames, 52);
  EXPECT_EQ(summary.states, (std::vector<std::string>{"intro", "loading", "play"}));
  EXPECT_EQ(SpaceAt, 40);
  EXPECT_EQ(summary.saveSize, 1234);
  EXPECT_EQ(summary.loads, 1);
  EXPECT_EQ(summary.loadsFailed, 0);
  ASSERT_EQ(summary.screenshots.size(), 2u);
  for (const std::string& shot : summary.screenshots) {
    std::ifstream in(shot, std::ios::binary);
    char          magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << shot;
  }
  // The loading thread's 200 ms passed on the clock while the frames waited.
  EXPECT_GE(summary.loadingMs, 200.0);
  EXPECT_GE(summary.loadingFrames, 1);
  // Frames without waits are exactly 1/60 s of the clock apart.
  ASSERT_GE(PlayClock.size(), 3u);
  for (size_t i = 1; i < PlayClock.size(); i++) EXPECT_EQ(PlayClock[i] - PlayClock[i - 1], 1000000000ull / 60) << i;
  ASSERT_EQ(summary.times.size(), 3u);
  EXPECT_EQ(summary.times[0].name, "intro");
  EXPECT_EQ(summary.times[0].frames, 3);
  const std::string text = summary.text(false);
  EXPECT_NE(text.find("frames: 52\n"), std::string::npos) << text;
  EXPECT_NE(text.find("states: intro loading play\n"), std::string::npos) << text;
  EXPECT_NE(text.find("save size: 1234 bytes\n"), std::string::npos) << text;
  EXPECT_NE(text.find("load: succeeded\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("median"), std::string::npos) << text;
  EXPECT_NE(summary.text(true).find("frame time play: median"), std::string::npos);
}

TEST_F(RunHarnessTest, AStepLengthensTheFramesAndEachReportIsKeptInOrder) {
  RunHooks hooks;
  hooks.report = [] { return "before frame " + std::to_string(Updates + 1) + "\n"; };
  const int code = Start(
      "40 report\n"
      "45 step 4\n"
      "48 step 1\n"
      "52 quit\n",
      hooks);
  EXPECT_EQ(code, 0) << summary.text();
  // A report before its frame's update, the quit's after every earlier one.
  EXPECT_EQ(summary.report, "before frame 40\nbefore frame 52\n");
  EXPECT_NE(summary.text(false).find("scenario: completed\nbefore frame 40\nbefore frame 52\n"), std::string::npos)
      << summary.text(false);
  // Frames 45 to 47 last 4/60 s of the clock, the others 1/60 s.
  ASSERT_GE(PlayClock.size(), 20u);
  ASSERT_LT(PlayFrame.front(), 44);
  for (size_t i = 1; i < PlayClock.size(); i++) {
    const int f = PlayFrame[i - 1];
    EXPECT_EQ(PlayClock[i] - PlayClock[i - 1], (f >= 45 && f <= 47 ? 4 : 1) * (1000000000ull / 60)) << "frame " << f;
  }
}

// The clock starts at the real one's time: its fraction of a second must
// not reach the run, or readings in milliseconds (tick counts, a sound
// thread's period) would round differently from run to run.
TEST_F(RunHarnessTest, EveryRunReadsTheSameClockWithinTheSecond) {
  std::vector<uint64_t> phases[2];
  for (std::vector<uint64_t>& phase : phases) {
    SetUp();
    ASSERT_EQ(Start("30 quit\n"), 0) << summary.text();
    ASSERT_FALSE(PlayClock.empty());
    for (const uint64_t c : PlayClock) phase.push_back(c % Platform::PerfFrequency);
    TearDown();
    // Another origin for the next run, as another start of the program has.
    Platform::ClockManual(true);
    Platform::ClockAdvance(123457);
  }
  EXPECT_EQ(phases[0], phases[1]);
}

TEST_F(RunHarnessTest, TheExitCodeSaysHowTheScenarioEnded) {
  struct Row {
    const char* scenario;
    bool        playEnds, saveFails;
    int         code;
    const char* error;
    const char* loadProblem = "";
  };
  const Row rows[] = {
      {"10 quit\n", false, false, 0, ""},
      {"60 screenshot late.png\n", false, false, 0, ""}, // ends after its last action
      {"200 quit\n", true, false, 1, ""},                // the program ended first
      {"4 click Nowhere\n", false, false, 2, "line 1: no GUI button 'Nowhere'"},
      {"3 save\n", false, true, 2, "line 1: the save failed"},
      {"# a comment\n3 load\n", false, false, 2, "line 2: the load failed: the state differs", "the state differs"},
  };
  for (const Row& r : rows) {
    SetUp();
    PlayEnds = r.playEnds;
    RunHooks hooks;
    const bool fails = r.saveFails;
    hooks.save = [fails] { return fails ? int64_t(-1) : int64_t(10); };
    const std::string problem = r.loadProblem;
    hooks.load = [problem] { return problem; };
    EXPECT_EQ(Start(r.scenario, hooks), r.code) << r.scenario;
    EXPECT_EQ(summary.error, r.error) << r.scenario;
    TearDown();
  }
}

TEST_F(RunHarnessTest, CutsceneAndCameraActionsReachTheProgramBeforeTheirFrame) {
  std::vector<std::string> calls;
  RunHooks                 hooks;
  hooks.cutscene = [&calls](int n) {
    calls.push_back("cutscene " + std::to_string(n) + " at " + std::to_string(Updates));
    return true;
  };
  hooks.camera = [&calls](const Action& a) {
    calls.push_back(std::to_string(int(a.kind)) + " " + a.text + " " + std::to_string(a.code));
    return a.text != "nowhere";
  };
  EXPECT_EQ(Start("10 cutscene 2\n11 camera peek peepcam\n12 camera shot yardCam 4\n13 camera fixed 2\n"
                  "14 camera end\n20 quit\n",
                  hooks),
            0)
      << summary.error;
  const std::vector<std::string> wanted = {"cutscene 2 at 9", std::to_string(int(ActionKind::CameraPeek)) + " peepcam 0",
                                           std::to_string(int(ActionKind::CameraShot)) + " yardCam 4",
                                           std::to_string(int(ActionKind::CameraFixed)) + "  2",
                                           std::to_string(int(ActionKind::CameraEnd)) + "  0"};
  EXPECT_EQ(calls, wanted);
  // Refused: the line is named.
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 camera peek nowhere\n9 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: the program refused the view");
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 cutscene 3\n9 quit\n", RunHooks()), 2);
  EXPECT_EQ(summary.error, "line 1: the program did not start the cutscene");
}

TEST_F(RunHarnessTest, CharacterActionsReachTheProgramAndARefusalIsNamed) {
  std::vector<std::string> calls;
  RunHooks                 hooks;
  hooks.character = [&calls](const Action& a) {
    calls.push_back(std::to_string(int(a.kind)) + " " + a.text + " " + a.arg);
    return a.arg != "Nowhere";
  };
  EXPECT_EQ(Start("5 character Tom sit TomChair\n6 character Tom stand\n9 quit\n", hooks), 0) << summary.error;
  const std::vector<std::string> wanted = {std::to_string(int(ActionKind::CharacterSit)) + " Tom TomChair",
                                           std::to_string(int(ActionKind::CharacterStand)) + " Tom "};
  EXPECT_EQ(calls, wanted);
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 character Tom sit Nowhere\n9 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: the program refused the character's action");
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 character Tom stand\n9 quit\n", RunHooks()), 2) << "a program without characters";
}

// A lift, a mind-controlled walk and a lesson handed back reach their hooks
// (the lift and the walk as the item's and the character's actions); a
// lesson ended when none runs names the line.
TEST_F(RunHarnessTest, ALiftAControlledWalkAndALessonEndReachTheProgram) {
  std::vector<std::string> calls;
  Bool                     lesson = true;
  RunHooks                 hooks;
  hooks.item = [&calls](const Action& a) {
    calls.push_back(std::to_string(int(a.kind)) + " " + a.text);
    return true;
  };
  hooks.character = [&calls](const Action& a) {
    calls.push_back(std::to_string(int(a.kind)) + " " + a.text + " " + a.arg);
    return a.arg != "nothing";
  };
  hooks.lessonEnd = [&] {
    calls.push_back("lesson end");
    const Bool was = lesson;
    lesson = false;
    return was;
  };
  EXPECT_EQ(Start("5 lesson end\n6 item lawnmower lift\n7 character Gardener control lawnmower\n9 quit\n", hooks),
            0)
      << summary.error;
  const std::vector<std::string> wanted = {"lesson end", std::to_string(int(ActionKind::ItemLift)) + " lawnmower",
                                           std::to_string(int(ActionKind::CharacterControl)) + " Gardener lawnmower"};
  EXPECT_EQ(calls, wanted);
  EXPECT_EQ(ButtonDownAt, 0) << "a lift presses no button";
  const struct {
    const char* scenario;
    const char* error;
  } refused[] = {{"5 lesson end\n9 quit\n", "line 1: no lesson runs"},
                 {"5 character Gardener control nothing\n9 quit\n", "line 1: the program refused the character's action"}};
  for (const auto& r : refused) {
    TearDown();
    SetUp();
    EXPECT_EQ(Start(r.scenario, hooks), 2) << r.scenario;
    EXPECT_EQ(summary.error, r.error) << r.scenario;
  }
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 lesson end\n9 quit\n", RunHooks()), 2) << "a program without lessons";
}

// A scene ended as its script would, a script's event, an item taken and a
// character's death reach their hooks; ending a scene when none runs, or an
// event or a death the program refuses, names the line.
TEST_F(RunHarnessTest, ASceneEndAnEventAndATakeReachTheProgram) {
  std::vector<std::string> calls;
  Bool                     running = true;
  RunHooks                 hooks;
  hooks.cutscene = [&](int n) {
    calls.push_back("cutscene " + std::to_string(n));
    const Bool was = running;
    if (n == 0) running = false;
    return n != 0 || was;
  };
  hooks.character = [&calls](const Action& a) {
    calls.push_back(std::to_string(int(a.kind)) + " " + a.text + " " + std::to_string(a.code));
    return a.text != "Nobody";
  };
  hooks.item = [&calls](const Action& a) {
    calls.push_back(std::to_string(int(a.kind)) + " " + a.text);
    return true;
  };
  EXPECT_EQ(Start("40 cutscene end\n41 character Guest01 event 1\n42 item matches take\n43 character priest01 die\n"
                  "50 quit\n",
                  hooks),
            0)
      << summary.error;
  const std::vector<std::string> wanted = {"cutscene 0", std::to_string(int(ActionKind::CharacterEvent)) + " Guest01 1",
                                           std::to_string(int(ActionKind::ItemTake)) + " matches",
                                           std::to_string(int(ActionKind::CharacterDie)) + " priest01 0"};
  EXPECT_EQ(calls, wanted);
  EXPECT_EQ(ButtonDownAt, 0) << "a take presses no button";
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 cutscene end\n9 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: no cutscene runs");
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 character Nobody event 1\n9 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: the program refused the character's action");
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 character Nobody die\n9 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: the program refused the character's action");
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 cutscene end\n9 quit\n", RunHooks()), 2) << "a program without cutscenes";
}

TEST_F(RunHarnessTest, ItemActionsReachTheProgramAndAUsePressesTheUseButton) {
  std::vector<std::string> calls;
  RunHooks                 hooks;
  hooks.item = [&calls](const Action& a) {
    calls.push_back(std::to_string(int(a.kind)) + " " + a.text + " " + a.arg + " at " + std::to_string(Updates));
    return a.text != "nothing";
  };
  EXPECT_EQ(Start("40 item vase throw Butler\n41 item camera use\n45 item camera away\n46 item fuse put\n"
                  "47 item padlock put fridge\n50 quit\n",
                  hooks),
            0)
      << summary.error;
  const std::vector<std::string> wanted = {std::to_string(int(ActionKind::ItemThrow)) + " vase Butler at 39",
                                           std::to_string(int(ActionKind::ItemUse)) + " camera  at 40",
                                           std::to_string(int(ActionKind::ItemAway)) + " camera  at 44",
                                           std::to_string(int(ActionKind::ItemPut)) + " fuse  at 45",
                                           std::to_string(int(ActionKind::ItemPut)) + " padlock fridge at 46"};
  EXPECT_EQ(calls, wanted);
  // The use button went down before frame 42 and up before frame 43 (play
  // has begun by then).
  EXPECT_EQ(ButtonDownAt, 42);
  EXPECT_EQ(ButtonUpAt, 43);
  TearDown();
  SetUp();
  EXPECT_EQ(Start("40 item nothing use\n50 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: the program refused the item's action");
  TearDown();
  SetUp();
  // A put presses no button: the program puts the item in itself.
  EXPECT_EQ(Start("40 item fuse put\n50 quit\n", hooks), 0) << summary.error;
  EXPECT_EQ(ButtonDownAt, 0);
  TearDown();
  SetUp();
  EXPECT_EQ(Start("40 item nothing put\n50 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: the program refused the item's action");
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 item vase away\n9 quit\n", RunHooks()), 2) << "a program without items";
}

TEST_F(RunHarnessTest, AUsableObjectsUseReachesTheProgramInItsFrame) {
  std::vector<std::string> calls;
  RunHooks                 hooks;
  hooks.usable = [&calls](const Action& a) {
    calls.push_back(a.text + " at " + std::to_string(Updates));
    return a.text != "nothing";
  };
  EXPECT_EQ(Start("40 usable hallSwitch use\n41 usable tv use\n50 quit\n", hooks), 0) << summary.error;
  EXPECT_EQ(calls, (std::vector<std::string>{"hallSwitch at 39", "tv at 40"}));
  TearDown();
  SetUp();
  EXPECT_EQ(Start("40 usable nothing use\n50 quit\n", hooks), 2);
  EXPECT_EQ(summary.error, "line 1: the program refused the object's use");
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 usable tv use\n9 quit\n", RunHooks()), 2) << "a program without usable objects";
}

// A load of a named save reaches the program with its file name (a plain
// load its autosave's); a breakable object's break and a blast reach it in
// their frames.
TEST_F(RunHarnessTest, ANamedLoadABreakAndABlastReachTheProgram) {
  std::vector<std::string> calls;
  RunHooks                 hooks;
  hooks.load = [&calls] { return calls.push_back("autosave"), std::string(); };
  hooks.loadFile = [&calls](const std::string& file) {
    calls.push_back(file);
    return file == "Chapter 05c.sav" ? std::string() : std::string("no such save");
  };
  hooks.destructible = [&calls](const Action& a) {
    calls.push_back(a.text + " at " + std::to_string(Updates));
    return a.text != "nothing";
  };
  hooks.explode = [&calls](const Action& a) {
    calls.push_back("blast at " + a.text + " at " + std::to_string(Updates));
    return a.text != "nowhere";
  };
  EXPECT_EQ(Start("40 destructible yardLight break\n41 load\n42 load Chapter 05c.sav\n43 explode deathSpot\n50 quit\n",
                  hooks),
            0)
      << summary.error;
  EXPECT_EQ(calls, (std::vector<std::string>{"yardLight at 39", "autosave", "Chapter 05c.sav", "blast at deathSpot at 42"}));
  EXPECT_EQ(summary.loads, 2);
  const struct {
    const char* scenario;
    const char* error;
  } rows[] = {{"40 load Chapter 06.sav\n50 quit\n", "line 1: the load failed: no such save"},
              {"40 destructible nothing break\n50 quit\n", "line 1: the program refused to break the object"},
              {"40 explode nowhere\n50 quit\n", "line 1: the program refused the blast"}};
  for (const auto& r : rows) {
    TearDown();
    SetUp();
    EXPECT_EQ(Start(r.scenario, hooks), 2) << r.scenario;
    EXPECT_EQ(summary.error, r.error);
  }
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 load x.sav\n9 quit\n", RunHooks()), 2) << "a program without named loads";
  TearDown();
  SetUp();
  EXPECT_EQ(Start("5 explode deathSpot\n9 quit\n", RunHooks()), 2) << "a program without blasts";
}

TEST_F(RunHarnessTest, FocusActionsReachTheApplication) {
  EXPECT_EQ(Start("40 focus lost\n42 focus back\n44 quit\n"), 0);
  EXPECT_TRUE(Inactive);
}
} // namespace
