/*
 * Runs application start-up and shut-down against a simulated Win32 layer and checks what happens
 * in which order. Callbacks and hooks append a snapshot of the live subsystems to StartupTrace,
 * while the system-call log gives the order of the calls underneath. The harness decides what the
 * system answers: module path, screen, running processes, processor features and failures. Cases
 * that end the program run as death tests in a child process, judged by exit code and error
 * output. Shut-down waits on a clock that stands still by itself, so it has to run under a
 * ClockPump.
 */
#include <gtest/gtest.h>

#include "application/app_queries.h"
#include "application/win_main.h"
#include "base/exit.h"
#include "frame_fixture.h"
#include "platform/win32/cpu.h"
#include "platform/win32/devices.h"
#include "platform/win32/modules.h"
#include "platform/win32/processes.h"
#include "platform/win32/system.h"
#include "platform/utf.h"
#include "sound/sound_init.h"
#include "testing/manual_clock.h"
#include "testing/temp_dir.h"

using namespace MV;
using MVTest::FrameFixture;
namespace PW = Platform::Win32;

namespace {
// What the seams see when they are called: the window, sound, input, the
// display device, COM.
std::vector<std::string> StartupTrace;

// A digit of 1 means live: w window, s sound, i input devices, d display device. The c part is a
// count, not a flag, so an unbalanced COM initialisation would show as well. With everything
// running the result is "w1 s1 i1 d1 c1".
std::string StartupSnapshot() {
  return std::string("w") + (App.hwnd() ? "1" : "0") + " s" + (SoundReady() ? "1" : "0") + " i" +
         (InputDevices::created() ? "1" : "0") + " d" + (D.created() ? "1" : "0") + " c" +
         std::to_string(PW::Harness::ComInitCount());
}
void StartupNote(const char* who) { StartupTrace.push_back(std::string(who) + " " + StartupSnapshot()); }

// Shut-down stops the sound thread, which notices the stop only when its
// pause on the (manual) clock ends: the clock moves on while it waits.
void ShutDown() {
  MVTest::ClockPump pump;
  App.del();
}

Bool StartupStateInit() { StartupNote("stateInit"); return true; }
void StartupStateShut() { StartupNote("stateShut"); }
Bool StartupStateUpdate() { return true; }
// The draw callback can be null because the one test that sets this state updates it and does not
// draw.
State StartupState(StartupStateUpdate, nullptr, StartupStateInit, StartupStateShut);

class StartupTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // The trace is a global and would otherwise still hold the notes of the test before.
    StartupTrace.clear();
    PW::Harness::SetModulePath(u"/opt/game/Game.exe");
    PW::Harness::SetScreen(1600, 900);
    // The work area is 40 lower than the screen (900 - 860), so a mix-up of desktopH() and
    // desktopArea() cannot pass unnoticed.
    PW::Harness::SetWorkArea(PW::RECT{0, 0, 1600, 860});
    PW::Harness::SetSystemLanguage(0x0415);
  }
};

TEST_F(StartupTest, StartUpAndShutDownRunTheirStepsInOrder) {
  // InitPre runs before the window exists (w0 in the trace), which is why the application sets its
  // name and flags here: they are then known when the window is made.
  InitPre = [] { StartupNote("InitPre"); App.name(u"Game"); App.flag = 0xC0240; };
  Init = [] { StartupNote("Init"); StartupState.set(); return true; };
  Shut = [] { StartupNote("Shut"); };
  AppHooks.initSockets = [] { StartupNote("initSockets"); return true; };
  AppHooks.worldDel = [] { StartupNote("worldDel"); };
  AppHooks.objsCacheDel = [] { StartupNote("objsCacheDel"); };
  AppHooks.physicsDel = [] { StartupNote("physicsDel"); };
  AppHooks.animationsSkeletonsCacheDel = [] { StartupNote("animationsSkeletonsCacheDel"); };
  AppHooks.shutSockets = [] { StartupNote("shutSockets"); };

  MVTest::TempDir folder;
  std::u16string exe = Platform::ToUtf16(folder.file("Game.exe"));
  // Replaces the path from SetUp with one in a folder that exists, because create() makes the
  // executable's folder the current directory.
  PW::Harness::SetModulePath(exe);
  static const char line[] = "-open World.world";
  // A recognisable value that is not a real module. It is compared with App.hinstance and found
  // again in the logged arguments of DirectInput8Create.
  Ptr instance = reinterpret_cast<Ptr>(uintptr_t(0x400000));
  ASSERT_TRUE(App.create(line, instance));
  EXPECT_EQ(App.cmdLine(), line);
  EXPECT_EQ(App.hinstance, instance);
  EXPECT_EQ(App.x, -1);
  EXPECT_EQ(App.y, 1);
  EXPECT_EQ(App.processID(), PW::GetCurrentProcessId());
  EXPECT_EQ(App.threadID(), PW::GetCurrentThreadId());
  EXPECT_EQ(App.desktopW(), 1600);
  EXPECT_EQ(App.desktopH(), 900);
  EXPECT_EQ(App.desktopArea().max.y, 860);
  // The application's language and the system's are separate: a Polish system leaves lang at
  // English unless the application changes it.
  EXPECT_EQ(App.lang, LANG_ENGLISH);
  EXPECT_EQ(App.langOs(), LANG_POLISH); // 0x0415: the low byte
  EXPECT_EQ(App.exe(), Str(exe.c_str()));
  EXPECT_TRUE(EqualPath(CurDir(), Str(Platform::ToUtf16(folder.path()).c_str()))); // the executable's folder
  EXPECT_TRUE(UpdateState()); // the first frame activates the state Init selected
  ShutDown();
  EXPECT_EQ(StateActive, nullptr);

  // Read this as a timeline. Window, sound, input and display device all come up between InitPre
  // and Init. On the way out, the state's shut callback and Shut still find everything live; sound
  // and the display device go after physicsDel, while the window and input outlast shutSockets.
  // Code in a hook can rely only on what is marked 1 in its entry.
  std::vector<std::string> expected = {
      "initSockets w0 s0 i0 d0 c1", "InitPre w0 s0 i0 d0 c1", "Init w1 s1 i1 d1 c1", "stateInit w1 s1 i1 d1 c1",
      "stateShut w1 s1 i1 d1 c1", "Shut w1 s1 i1 d1 c1", "worldDel w1 s1 i1 d1 c1", "objsCacheDel w1 s1 i1 d1 c1",
      "physicsDel w1 s1 i1 d1 c1", "animationsSkeletonsCacheDel w1 s0 i1 d0 c1", "shutSockets w1 s0 i1 d0 c1"};
  EXPECT_EQ(StartupTrace, expected);
  // The steps after the last hook leave no note, so this snapshot covers them: the window and
  // input are gone and the COM count is back at zero.
  EXPECT_EQ(StartupSnapshot(), "w0 s0 i0 d0 c0");
  EXPECT_EQ(PW::Harness::WindowCount(), 0u);
  EXPECT_EQ(PW::Harness::ClassCount(), 0u);
  EXPECT_EQ(PW::Harness::LiveDevices(), 0);

  // The system calls in their order: COM, the window, DirectInput, Direct3D;
  // then the device, the window, DirectInput, COM.
  std::vector<int> order = {LogIndex("CoInitializeEx"),          LogIndex("CreateWindowExW"),
                            LogIndex("DirectInput8Create"),      LogIndex("IDirect3D9_CreateDevice"),
                            LogIndex("IDirect3DDevice9_Release"), LogIndex("DestroyWindow"),
                            LogIndex("IDirectInput8_Release"),    LogIndex("CoUninitialize")};
  // The first check stops the test at a call that was not logged, since its negative index would
  // make the comparison meaningless. The first entry has no predecessor to compare with.
  for (size_t i = 0; i < order.size(); i++) {
    ASSERT_GE(order[i], 0) << i;
    if (i) {
      EXPECT_LT(order[i - 1], order[i]) << i;
    }
  }
  EXPECT_TRUE(Logged("CoInitializeEx", PW::Detail::Hex(PW::COINIT_APARTMENTTHREADED)));
  EXPECT_TRUE(Logged("DirectInput8Create", "0x400000|0x800"));
}

TEST_F(StartupTest, AnUnnamedApplicationIsCalledProject) {
  // Init runs after the window is made. Its false makes create() return false but leaves the
  // window standing, so the title can still be read and shut-down is still due.
  Init = [] { return false; };
  EXPECT_FALSE(App.create(nullptr, nullptr));
  EXPECT_EQ(App.name(), Str(u"Project"));
  char16_t title[32];
  PW::GetWindowTextW(static_cast<PW::HWND>(App.hwnd()), title, 32);
  EXPECT_EQ(std::u16string(title), u"Project");
  // The default name serves for the window class as well as for the title.
  EXPECT_TRUE(Logged("RegisterClassExW", "Project|"));
  ShutDown();
}

TEST_F(StartupTest, DirectInputFailureEndsTheProgramInTheApplicationsLanguage) {
  // The statement runs in a child process, so the forced failure, and the InitPre set in the
  // second case, do not reach the tests that follow.
  EXPECT_EXIT(
      {
        PW::FailNext("DirectInput8Create");
        App.create(nullptr, nullptr);
      },
      testing::ExitedWithCode(255), "Error: Can't create DirectInput");
  EXPECT_EXIT(
      {
        InitPre = [] { App.lang = LANG_POLISH; };
        PW::FailNext("DirectInput8Create");
        App.create(nullptr, nullptr);
      },
      testing::ExitedWithCode(255), "Błąd: Nie można utworzyć DirectInput");
}

TEST_F(StartupTest, WindowFailureEndsTheProgramInTheApplicationsLanguage) {
  EXPECT_EXIT(
      {
        PW::FailNext("CreateWindowExW");
        App.create(nullptr, nullptr);
      },
      testing::ExitedWithCode(255), "Error: Can't create window");
  EXPECT_EXIT(
      {
        InitPre = [] { App.lang = LANG_POLISH; };
        PW::FailNext("CreateWindowExW");
        App.create(nullptr, nullptr);
      },
      testing::ExitedWithCode(255), "Błąd: Nie można utworzyć okienka");
}

TEST_F(StartupTest, ProcessorWithoutSse2EndsTheProgram) {
  EXPECT_EXIT(
      {
        PW::Harness::SetCpuLeaves({{1, {0, 0, 0, 1u << 25}}}); // SSE only
        App.create(nullptr, nullptr);
      },
      testing::ExitedWithCode(255), "Error: SSE2 instruction set not detected in your CPU.");
}

// One start-up attempt: the flags and the processes already running go in, the other fields are
// what must come out.
struct InstanceRow {
  const char*                        why;
  UInt                               flags;
  std::vector<PW::Harness::FakeProcess> table;
  bool                               starts;
  int                                activated; // index of the table window brought forward, -1 none
  bool                               waited;
};

TEST_F(StartupTest, InstanceTestFollowsTheFlags) {
  using FP = PW::Harness::FakeProcess;
  // The path differs from the module path of SetUp only in letter case, so the copy is found only
  // if paths are compared without regard to case. In a window entry the title is followed by
  // whether it is visible and whether it is minimised.
  FP copy{200, u"/OPT/GAME/game.exe", true, false, false, true, {{u"Game", true, false}}};
  FP minimised_copy = copy;
  minimised_copy.windows = {{u"Game", true, true}};
  FP hidden_copy = copy;
  hidden_copy.windows = {{u"Game", false, false}};
  FP other{300, u"/usr/bin/other", true, false, false, true, {{u"Other", true, false}}};
  // A process whose path cannot be read cannot be recognised as a copy, so start-up goes ahead
  // beside it.
  FP protected_copy = copy;
  protected_copy.isProtected = true;
  // This copy ends once it is waited for, which lets the waiting start-up continue.
  FP ending_copy = copy;
  ending_copy.exitsWhenWaited = true;
  const UInt one = APP_ONLY_ONE_INSTANCE, wait = APP_WAIT_FOR_PREV_INSTANCE;
  std::vector<InstanceRow> rows = {
      {"exit immediately", APP_EXIT_IMMEDIATELY, {other}, false, -1, false},
      {"no flag: copies are not looked for", 0, {copy}, true, -1, false},
      {"one instance: the copy comes forward", one, {other, copy}, false, 1, false},
      {"one instance: a minimised copy is restored", one, {minimised_copy}, false, 0, false},
      {"one instance: a copy without a shown window", one, {hidden_copy}, false, -1, false},
      {"one instance: other programs only", one, {other}, true, -1, false},
      {"one instance: a copy whose name cannot be read", one, {protected_copy}, true, -1, false},
      {"wait for the previous one", wait, {other, ending_copy}, true, -1, true},
      {"both flags: waiting wins", one | wait, {ending_copy}, true, -1, true},
  };
  for (const InstanceRow& r : rows) {
    SCOPED_TRACE(r.why);
    // The checks below ask whether a call was logged at all, so calls from the row before must be
    // gone.
    PW::Log().clear();
    std::vector<PW::HWND> windows = PW::Harness::SetProcessTable(r.table);
    App.flag = r.flags;
    // An empty InitPre leaves the flags as the row set them.
    InitPre = [] {};
    Bool started = App.create(nullptr, nullptr);
    EXPECT_EQ(started, r.starts);
    // A refused start has to be decided before the window is created, so that no window flashes
    // up.
    EXPECT_EQ(Logged("CreateWindowExW"), r.starts);
    // Processes are listed only if one of the two instance flags needs the answer, and not at all
    // when the program is to exit immediately.
    EXPECT_EQ(Logged("EnumProcesses"), bool((r.flags & (one | wait)) && !(r.flags & APP_EXIT_IMMEDIATELY)));
    if (r.activated >= 0) {
      // The index counts the windows of the whole table. In {other, copy} the window of the other
      // program is 0 and that of the copy is 1.
      EXPECT_EQ(PW::GetForegroundWindow(), windows[size_t(r.activated)]);
      // Looking at the first process is enough, because the one row with a minimised copy has it
      // first.
      bool minimised = r.table[0].windows.size() && r.table[0].windows[0].minimized;
      EXPECT_EQ(Logged("PostMessageW", PW::Detail::Hex(PW::WM_SYSCOMMAND) + "|" + PW::Detail::Hex(PW::SC_RESTORE)), minimised);
    } else {
      EXPECT_FALSE(Logged("SetForegroundWindow"));
    }
    EXPECT_EQ(Logged("WaitForSingleObject"), r.waited);
    if (r.waited) {
      // 200 is the process number given to the copies above.
      EXPECT_FALSE(PW::Harness::FakeProcessAlive(200));
    }
    ShutDown();
    // Back to a program that has not started, for the next row.
    TearDown();
    SetUp();
  }
}

TEST_F(StartupTest, ElevationFollowsTheTokenAndASilentSystemCountsAsElevated) {
  struct Row { bool answerable, elevated, open_fails, expected; };
  // The two failures have opposite results. If the token opens but the elevation query gets no
  // answer, the process counts as elevated; if the token cannot be opened, it counts as not
  // elevated, even in the last row where the harness would have said yes.
  const Row rows[] = {{true, false, false, false}, {true, true, false, true}, {false, false, false, true},
                      {false, true, false, true},  {true, true, true, false}};
  for (const Row& r : rows) {
    PW::Harness::SetElevation(r.answerable, r.elevated);
    if (r.open_fails) PW::FailNext("OpenProcessToken");
    EXPECT_EQ(IsElevated(), r.expected) << r.answerable << r.elevated << r.open_fails;
    EXPECT_EQ(PW::Harness::OpenHandles(), 0u); // the token is closed
  }
}

TEST_F(StartupTest, ModulePathIsTheSystemsAnswerCutAt259Characters) {
  // 1 + 300 makes 301 characters, 42 more than ModulePath() keeps.
  std::u16string longer = u"/" + std::u16string(300, u'x');
  PW::Harness::SetModulePath(longer);
  EXPECT_EQ(ModulePath().length(), 259);
  PW::Harness::SetModulePath(u"/opt/game/Game.exe");
  EXPECT_EQ(ModulePath(), Str(u"/opt/game/Game.exe"));
}

TEST_F(StartupTest, StartingManuallyWithoutAnInstanceIsWinMainWithoutACommandLine) {
  Init = [] { return false; }; // no loop: shut-down follows at once
  // A leftover value, so that the null expected below proves that start-up overwrites the command
  // line.
  App.cmdLineText = "stale";
  {
    MVTest::ClockPump pump; // shut-down waits for the sound thread, asleep on the clock
    StartMVManually(nullptr);
  }
  // A null instance is replaced by the handle of the running module.
  EXPECT_EQ(App.hinstance, PW::GetModuleHandleW(nullptr));
  EXPECT_EQ(App.cmdLine(), nullptr);
  EXPECT_TRUE(Logged("CreateWindowExW"));
  EXPECT_EQ(PW::Harness::WindowCount(), 0u); // shut down
}

TEST_F(StartupTest, WinMainRunsTheLoopAfterASuccessfulStartUpAndReturnsZero) {
  static int mains;
  // A lambda without captures can reach a static but not a local variable. The static keeps its
  // value between runs of the test, hence the reset.
  mains = 0;
  Init = [] { return true; };
  Main = [] { return ++mains < 3; }; // the third frame ends the program
  // Without this flag an inactive application waits for messages instead of running Main.
  App.flag = APP_WORK_IN_BACKGROUND;
  int result;
  {
    MVTest::ClockPump pump; // shut-down waits for the sound thread, asleep on the clock
    result = WinMain(nullptr, nullptr, "x", 1);
  }
  EXPECT_EQ(result, 0);
  // Main returns true for 1 and 2 and false for 3, so the failing frame is counted too.
  EXPECT_EQ(mains, 3);
  EXPECT_EQ(PW::Harness::WindowCount(), 0u);
}

TEST_F(StartupTest, CloseEndsTheLoopUnlessACallbackOrNoCloseDecides) {
  static int closes;
  struct Row { UInt flag; void (*on_close)(); bool quit; int calls; };
  // A callback takes the place of the quit request, so the program must then end itself.
  // APP_NO_CLOSE comes before both: neither the request nor the callback happens.
  const Row rows[] = {{0, nullptr, true, 0},
                      {0, [] { closes++; }, false, 1},
                      {APP_NO_CLOSE, nullptr, false, 0},
                      {APP_NO_CLOSE, [] { closes++; }, false, 0}};
  for (const Row& r : rows) {
    closes = 0;
    // The first row sets the request, and it would stay set for the rows after it.
    App.quitRequested = false;
    App.flag = r.flag;
    App.onClose = r.on_close;
    App.close();
    EXPECT_EQ(App.quitRequested, r.quit);
    EXPECT_EQ(closes, r.calls);
  }
}
} // namespace

namespace {
TEST_F(StartupTest, TheErrorBoxHidesAFullScreenWindowFirst) {
  EXPECT_EXIT(
      {
        D.mode(0, 0, 1);
        MakeWindow();
        std::fprintf(stderr, "visible=%d\n", PW::IsWindowVisible(static_cast<PW::HWND>(App.hwnd())));
        Platform::SetMessageBoxSink([](std::u16string_view, std::u16string_view) {
          // Reports the visibility at the moment the box would open. The parent process sees only
          // the child's error output, so the findings are printed there and matched in order.
          std::fprintf(stderr, "visible-at-box=%d\n", PW::IsWindowVisible(static_cast<PW::HWND>(App.hwnd())));
        });
        Exit(u"boom");
      },
      testing::ExitedWithCode(255), "visible=1\n.*Error: boom\nvisible-at-box=0");
  // Windowed, the window stays.
  D.mode(800, 600, 0);
  // The full-screen mode and window above existed only in the child process, so the parent makes
  // its own.
  MakeWindow();
  PW::Log().clear();
  // The text is put in by hand and showError() called directly, because Exit() would end the test
  // process.
  App.errorText[0] = u'x';
  App.errorText[1] = 0;
  App.showError(false);
  EXPECT_FALSE(Logged("ShowWindow"));
  // App outlives the test, so the text must not stay behind in it.
  App.errorText[0] = 0;
}
} // namespace
