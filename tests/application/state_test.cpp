/*
 * Checks how program states are switched, updated and drawn, and how the main loop drives them.
 * State::set() records a request in StateNext; UpdateState() carries out the switch, shutting the
 * old state and initialising the new one, and then runs the update. DrawState() draws the active
 * state while the display lock is held. Callbacks append their names to StateCalls, which makes
 * the order visible. The loop tests run App.loop() itself, steered by messages posted to the
 * window and by what Main returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame_fixture.h"
#include "platform/win32/devices.h"

using namespace MV;
using MVTest::FrameFixture;
namespace PW = Platform::Win32;

namespace {
std::vector<std::string> StateCalls;
// The true result lets the program go on; an init or update returning false makes UpdateState()
// return false.
Bool StateTrue(const char* what) {
  StateCalls.push_back(what);
  return true;
}

Bool AUpdate() { return StateTrue("A.update"); }
void ADraw() { StateCalls.push_back("A.draw"); }
Bool AInit() { return StateTrue("A.init"); }
void AShut() { StateCalls.push_back("A.shut"); }
Bool BUpdate() { return StateTrue("B.update"); }
Bool BInit() { return StateTrue("B.init"); }
void BShut() { StateCalls.push_back("B.shut"); }
Bool CUpdate() { return StateTrue("C.update"); }
Bool CInit() { return StateTrue("C.init"); }

State StateA(AUpdate, ADraw, AInit, AShut);
State StateB(BUpdate, nullptr, BInit, BShut);
State StateC(CUpdate, nullptr, CInit, nullptr);

class StateTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    StateCalls.clear();
    // Tests replace callbacks on these global states, so they are rebuilt each time. StateC is
    // left out because its callbacks are not replaced.
    StateA = State(AUpdate, ADraw, AInit, AShut);
    StateB = State(BUpdate, nullptr, BInit, BShut);
  }
  // A window, the display device (hardware, or none with `hardware` false), active.
  void MakeDevice(bool hardware = true) {
    MakeWindow();
    if (!hardware) {
      // Both lines must come before D.create(): the forced failure takes the hardware device away,
      // and the flag allows the program to go on without one.
      App.flag |= APP_ALLOW_NO_GPU;
      PW::FailNext("CreateDevice.1");
    }
    D.create();
    App._active = true;
  }
};

TEST_F(StateTest, SetWithAFadeIsIgnoredForTheStateAlreadyRequested) {
  MakeDevice(); // a fade needs the renderer's fade image
  StateA.set();
  // StateA is already the requested state, so neither a switch nor a fade is due.
  StateA.set(0.5f, false);
  EXPECT_FALSE(Renderer.fadeRequested);
  StateB.set(0.5f, false);
  EXPECT_EQ(StateNext, &StateB);
  EXPECT_TRUE(Renderer.fadeRequested);
  Renderer.fadeDraw(); // the fade starts
  // The repeated request leaves the running fade alone. Restarting it whenever the same state is
  // set again would keep it from finishing.
  StateB.set(2.0f, false);
  EXPECT_FALSE(Renderer.fadeRequested); // not started again
  EXPECT_TRUE(Renderer.fading);
}

TEST_F(StateTest, ASwitchShutsTheOldStateThenInitsAndUpdatesTheNewOne) {
  StateA.set();
  EXPECT_TRUE(UpdateState());
  StateB.set();
  EXPECT_TRUE(UpdateState());
  EXPECT_EQ(StateActive, &StateB);
  // The new state gets its init and its first update in the same UpdateState() call, so no frame
  // passes between them.
  std::vector<std::string> expected = {"A.init", "A.update", "A.shut", "B.init", "B.update"};
  EXPECT_EQ(StateCalls, expected);
}

TEST_F(StateTest, AStateRequestedFromAShutCallbackIsTheOneActivated) {
  StateA.set();
  ASSERT_TRUE(UpdateState());
  // The request changes while the switch from A to B is already under way. UpdateState() must
  // therefore read StateNext after the shut callback, not before, or B would be initialised here.
  StateA.shut = [] { StateCalls.push_back("A.shut"); StateC.set(); };
  StateB.set();
  EXPECT_TRUE(UpdateState());
  EXPECT_EQ(StateActive, &StateC);
  EXPECT_EQ(StateCalls.back(), "C.update");
  EXPECT_EQ(std::count(StateCalls.begin(), StateCalls.end(), "B.init"), 0);
}

TEST_F(StateTest, AnInitReturningFalseEndsWithoutTheUpdate) {
  StateB.init = [] { StateCalls.push_back("B.init"); return false; };
  StateB.set();
  EXPECT_FALSE(UpdateState());
  EXPECT_EQ(StateCalls, std::vector<std::string>{"B.init"});
}

TEST_F(StateTest, NoStateOrNoUpdateEndsTheProgram) {
  StateNext = nullptr;
  EXPECT_FALSE(UpdateState());
  // StateExit still becomes the active state; it is its missing update that ends the program.
  StateExit.set();
  EXPECT_FALSE(UpdateState());
  EXPECT_EQ(StateActive, &StateExit);
}

TEST_F(StateTest, StateMainRunsTheProgramsMain) {
  static int mains;
  mains = 0;
  EXPECT_EQ(StateNext, &StateMain);
  // A failed update does not lock the state out: once Main is set, the next call runs it.
  EXPECT_FALSE(UpdateState()); // Main unset: the loop ends
  Main = [] { mains++; return true; };
  EXPECT_TRUE(UpdateState());
  EXPECT_EQ(mains, 1);
  MakeDevice();
  EXPECT_TRUE(DrawState()); // an empty draw, presented
  EXPECT_TRUE(Logged("IDirect3DDevice9_Present"));
}

TEST_F(StateTest, StateTimeCountsApplicationTimeAndTheSwitchSkipsIt) {
  StateA.set();
  Platform::ClockAdvance(40000000); // 40 ms spent before the first frame
  Time.update();
  ASSERT_TRUE(UpdateState());
  EXPECT_EQ(StateA.time(), 0.0f);
  // The expected time is summed from Time.ad() instead of being written as 3 * 10 ms, so the check
  // follows the step that Time itself reports for each frame.
  Flt expected = 0;
  for (int i = 0; i < 3; i++) {
    Platform::ClockAdvance(10000000);
    Time.update();
    expected += Time.ad();
    ASSERT_TRUE(UpdateState());
  }
  EXPECT_NEAR(StateA.time(), expected, 1e-6);
  EXPECT_GT(StateA.time(), 0.0f);
}

TEST_F(StateTest, UpdateAndDrawTimesAreMeasuredOnTheClock) {
  MakeDevice();
  // The callbacks move the clock themselves. It counts nanoseconds, so 5000000 is 5 ms of update
  // and 3000000 below is 3 ms of drawing.
  StateA.update = [] { Platform::ClockAdvance(5000000); return true; };
  StateA.draw = [] { Platform::ClockAdvance(3000000); };
  StateA.set();
  ASSERT_TRUE(UpdateState());
  EXPECT_NEAR(Time.stateUpdateTime(), 0.005, 1e-6);
  Renderer.timeMeasure(true);
  ASSERT_TRUE(DrawState());
  EXPECT_NEAR(Time.stateDrawTime(), 0.003, 1e-6);
  EXPECT_EQ(Renderer.timeGpuWaits(), 1);
  EXPECT_EQ(Renderer.timeGpuWaitTotal(), 0.0f); // presenting takes no time on the manual clock
  Renderer.timeMeasure(false);
  ASSERT_TRUE(DrawState());
  // The second frame was drawn with measuring off, so the count of waits stays at 1.
  EXPECT_EQ(Renderer.timeGpuWaits(), 1);
}

TEST_F(StateTest, DrawingIsSkippedNotFailedWhenItCannotShow) {
  struct Row { const char* why; bool minimized, full, active, hardware; bool drawn; };
  const Row rows[] = {
      {"shown", false, false, true, true, true},
      {"minimised", true, false, true, true, false},
      {"full screen, inactive", false, true, false, true, false},
      {"full screen, active", false, true, true, true, true},
      {"windowed, inactive", false, false, false, true, true},
      {"no hardware device", false, false, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The fixture is already set up when the loop begins, so each row first takes it down and then
    // starts afresh with its own device.
    TearDown();
    SetUp();
    MakeDevice(r.hardware);
    D.mode(-1, -1, r.full);
    App._minimized = r.minimized;
    App._active = r.active;
    StateA.set();
    ASSERT_TRUE(UpdateState());
    // Drops the init and update entries, so that one remaining call means drawn and none means
    // skipped.
    StateCalls.clear();
    // A skipped frame still returns true, otherwise minimising the window would end the program.
    EXPECT_TRUE(DrawState());
    EXPECT_EQ(StateCalls.size(), r.drawn ? 1u : 0u);
  }
  TearDown();
  SetUp();
  MakeDevice();
  EXPECT_FALSE(DrawState()); // no state at all: nothing can draw
}

TEST_F(StateTest, ANullDrawEndsTheProgramAtTheNextDrawnFrame) {
  MakeDevice();
  StateB.set();
  // The update succeeds; a missing draw callback matters only once a frame is really drawn.
  ASSERT_TRUE(UpdateState());
  EXPECT_FALSE(DrawState());
}

TEST_F(StateTest, TheFrameIsDrawnUnderTheDisplayLockInOrder) {
  MakeDevice();
  static std::vector<std::string> order;
  order.clear();
  StateA.draw = [] {
    order.push_back(std::string("draw ") + (D.lock.owned() ? "locked" : "unlocked") + (Renderer.fadeRequested ? " fade-requested" : ""));
  };
  AppHooks.guiDrawDrag = [] {
    order.push_back(std::string("drag ") + (D.lock.owned() ? "locked" : "unlocked") + (Renderer.fading ? " fading" : ""));
  };
  StateA.set(0.25f, false); // captured at the frame's fadeDraw
  ASSERT_TRUE(UpdateState());
  // Device creation also writes to the log, so it is emptied to tie the Present below to this
  // frame.
  PW::Log().clear();
  ASSERT_TRUE(DrawState());
  // Between the two entries the request has turned into a running fade: the fade image is taken
  // after the state has drawn but before the dragged item, which therefore stays out of it.
  std::vector<std::string> expected = {"draw locked fade-requested", "drag locked fading"};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(Logged("IDirect3DDevice9_Present"));
  EXPECT_FALSE(D.lock.owned());
}

TEST_F(StateTest, ShutStateRunsTheActiveShutOnceAndKeepsTheRequest) {
  StateA.set();
  ASSERT_TRUE(UpdateState());
  StateB.set();
  ShutState();
  // The first call leaves no active state, so the second has nothing to shut.
  ShutState();
  EXPECT_EQ(std::count(StateCalls.begin(), StateCalls.end(), "A.shut"), 1);
  EXPECT_EQ(StateActive, nullptr);
  EXPECT_EQ(StateNext, &StateB);
}

// --- the main loop ------------------------------------------------------------------

class LoopTest : public StateTest {};

TEST_F(LoopTest, AFrameReadsInputBeforeTheUpdateAndAFailingFrameSkipsTheClear) {
  MakeDevice();
  static std::vector<Char> seen;
  seen.clear();
  Main = [] {
    seen.push_back(Kb.c());
    // Tested after the push: 1 < 2 continues and 2 < 2 ends the loop. Each frame sees one of the
    // two waiting characters.
    return seen.size() < 2;
  };
  PW::PostMessageW(Window(), PW::WM_CHAR, u'x', 0);
  PW::PostMessageW(Window(), PW::WM_CHAR, u'y', 0);
  App.loop();
  EXPECT_EQ(seen, (std::vector<Char>{u'x', u'y'}));
  EXPECT_EQ(Kb.c(), u'y'); // the failing frame left before the end-of-frame clear
}

TEST_F(LoopTest, AQuitRequestEndsTheLoopBeforeTheNextFrame) {
  MakeDevice();
  static int mains;
  mains = 0;
  Main = [] { mains++; return true; };
  // The message is handled at the start of the pass, before Main gets its turn.
  PW::PostMessageW(Window(), PW::WM_CLOSE, 0, 0);
  App.loop();
  EXPECT_EQ(mains, 0);
  EXPECT_TRUE(App.quitRequested);
}

TEST_F(LoopTest, APendingResizeBecomesTheDisplayModeAtTheNextPass) {
  MakeDevice();
  // The user has given the window this client size; the display then keeps
  // the window as it is.
  PW::SetWindowPos(Window(), nullptr, 0, 0, 1024 + App.borderSize.x, 700 + App.borderSize.y,
                   PW::SWP_NOMOVE | PW::SWP_NOZORDER | PW::SWP_NOACTIVATE);
  App.pendingMode = true;
  App.pendingModeSize.set(1024, 700);
  // Main ends the loop in its first frame, so the new mode must have been applied within that
  // single pass.
  Main = [] { return false; };
  App.loop();
  EXPECT_FALSE(App.pendingMode);
  EXPECT_EQ(D.x(), 1024);
  EXPECT_EQ(D.y(), 700);
  EXPECT_FALSE(D.full()); // the full-screen flag stays as it was
}

TEST_F(LoopTest, AnInactiveApplicationWaitsForMessagesUnlessItWorksInTheBackground) {
  MakeDevice();
  App._active = false;
  static int mains, waits;
  mains = waits = 0;
  Main = [] { mains++; return false; };
  PW::Harness::SetWaitMessageHook([this] {
    // The hook runs once per wait. Without the close message on the third, the inactive loop would
    // go on waiting forever.
    if (++waits == 3) PW::PostMessageW(Window(), PW::WM_CLOSE, 0, 0);
  });
  App.loop();
  EXPECT_EQ(mains, 0);
  EXPECT_EQ(waits, 3);
  // The request from the first run is still set and would end the second loop before Main is
  // called.
  App.quitRequested = false;
  App.flag |= APP_WORK_IN_BACKGROUND;
  App.loop();
  EXPECT_EQ(mains, 1);
}
} // namespace
