// Device resets and their results, the retry in the background, lost
// presentation, display-mode changes with the way back, full-screen
// switches, the window's place and style, the desktop's own mode and the
// gamma ramp.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "display_fixture.h"
#include "platform/win32/gdi.h"
#include "testing/manual_clock.h"
#include "testing/wait_until.h"

using namespace MV;

namespace {
namespace PW = Platform::Win32;
namespace D9 = Platform::D3D9;

class DisplayResetTest : public MVTest::DisplayFixture {
 protected:
  // The one size listed at three rates, 1024 x 768, lies between a smaller and a larger one, so a
  // size asked for can be nearest to it from either side.
  static std::vector<PW::Harness::DisplayMode> ThreeRates() {
    return {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 75}, {1024, 768, 32, 85}, {1920, 1080, 32, 60}};
  }
  // The outer rectangle in desktop coordinates, frame included, so a windowed 800 x 600 measures
  // 800 plus App.borderSize.x across.
  PW::RECT WindowRect() const {
    PW::RECT r;
    PW::GetWindowRect(window, &r);
    return r;
  }
};

// At namespace scope because the lambdas that fill it capture nothing. Tests clear it before the
// steps they compare.
std::vector<std::string> ResetSteps;
// Set by the row that keeps a resource alive and released in the loop. It stays null for the other
// rows, which is how the loop tells them apart.
D9::IDirect3DResource9*  ResetHeld = nullptr;

TEST_F(DisplayResetTest, EachStepThatFailsGivesItsResult) {
  // arrange runs after the device exists, so creation succeeds and the reset alone meets the
  // failure. The last three rows share one result: the device's refusal and the desktop's are not
  // told apart.
  struct Row { const char* why; void (*arrange)(); RESET_RESULT result; } rows[] = {
      {"done", [] {}, RESET_OK},
      {"the program's lost callback refuses", [] { D.lostFunc = [] { return false; }; }, RESET_CUSTOM_LOST_FAILED},
      {"the program's reset callback refuses", [] { D.resetFunc = [] { return false; }; }, RESET_CUSTOM_RESET_FAILED},
      {"the render targets fail", [] { GraphicsDisplayHooks.rtCreate = [] { return false; }; }, RESET_RENDER_TARGET_FAILED},
      {"the device refuses in the foreground", [] { PW::FailNext("Reset"); }, RESET_DEVICE_RESET_FAILED},
      {"a DEFAULT-pool resource lives", [] { ResetHeld = D9::Harness::NewResource(D3D, D9::D3DPOOL_DEFAULT); },
       RESET_DEVICE_RESET_FAILED},
      {"the desktop refuses the mode", [] {
         // With this flag the reset changes the desktop's mode through ChangeDisplaySettingsW, so
         // a refusal there has to come back as a failed reset.
         App.flag |= APP_WINDOWED_FULL_SCREEN;
         PW::FailNext("ChangeDisplaySettingsW");
       },
       RESET_DEVICE_RESET_FAILED},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Callbacks live in D and hooks in GraphicsDisplayHooks, and both outlast a row. The fixture
    // is therefore torn down and set up again, in this order because the framework has already run
    // SetUp once and will run the last TearDown itself.
    TearDown();
    SetUp();
    PW::Harness::SetDisplayModes(ThreeRates());
    Create(1024, 768, true);
    r.arrange();
    EXPECT_EQ(D.reset(), r.result);
    // Must hold on the failing paths too, or the program would go on as if still inside a reset.
    EXPECT_FALSE(D.resetting());
    // Direct3D 9 refuses Reset while a D3DPOOL_DEFAULT resource lives. The same call works after
    // the release, so the failed attempt has not spoilt the display, and TearDown finds no live
    // object.
    if (ResetHeld) {
      ResetHeld->Release();
      ResetHeld = nullptr;
      EXPECT_EQ(D.reset(), RESET_OK); // once it is gone
    }
  }
  D.del();
  EXPECT_EQ(D.reset(), RESET_DEVICE_NOT_CREATED);
}

TEST_F(DisplayResetTest, AResetReleasesAndRemakesInOrderAndKeepsTheScene) {
  ResetSteps.clear();
  DisplayHooks& h = GraphicsDisplayHooks;
  h.rtDel = [] { ResetSteps.push_back("rtDel"); };
  h.viLost = [] { ResetSteps.push_back("viLost"); };
  D.lostFunc = [] {
    // The suffix records the state during the callback: resetting() must already be true when the
    // program is told to let go of its resources.
    ResetSteps.push_back(std::string("lostFunc") + (D.resetting() ? " resetting" : ""));
    return true;
  };
  h.rtCreate = [] { ResetSteps.push_back("rtCreate"); return true; };
  h.viReset = [] { ResetSteps.push_back("viReset"); };
  h.mouseCursorReset = [] { ResetSteps.push_back("mouseCursorReset"); };
  D.resetFunc = [] {
    // Tells whether the scene was reopened before the program's callback, which may then draw as
    // in a normal frame.
    ResetSteps.push_back(std::string("resetFunc") + (D.inScene() ? " in scene" : ""));
    return true;
  };
  Create();
  // Drops whatever creation recorded, so the comparison sees the steps of the reset alone.
  ResetSteps.clear();
  ASSERT_TRUE(D.inScene());
  EXPECT_EQ(D.reset(), RESET_OK);
  std::vector<std::string> steps = {"rtDel", "viLost", "lostFunc resetting", "rtCreate", "viReset",
                                    "mouseCursorReset", "resetFunc in scene"};
  EXPECT_EQ(ResetSteps, steps);
  EXPECT_TRUE(D9::Harness::InScene(D3D));
  // The second reset starts outside a scene. A reset that opened one regardless would add the
  // suffix to the last step and leave the device in a scene.
  D.endScene();
  ResetSteps.clear();
  EXPECT_EQ(D.reset(), RESET_OK);
  EXPECT_EQ(ResetSteps.back(), "resetFunc"); // no scene before, none after
  EXPECT_FALSE(D9::Harness::InScene(D3D));
}

TEST_F(DisplayResetTest, InTheBackgroundTheResetIsTriedEvery100MsUntilItWorks) {
  Create();
  PW::Harness::Activate(nullptr); // another program has the foreground
  // Two refusals make the third attempt the one that succeeds.
  PW::FailNext("Reset", 2);
  // If this thread kept the lock, the worker would wait for it forever and never reach its sleep.
  D.lock.off(); // the reset takes the lock on its own thread
  std::atomic<int> result{-1};
  std::thread worker([&] { result = D.reset(); });
  // Waits until the worker sleeps on the manual clock. Advancing earlier could pass before its
  // sleep began, and the worker would then wait for time that never comes.
  ASSERT_TRUE(MVTest::WaitForSleepers(1));
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 1u);
  // Nanoseconds: 99 ms here and 1 ms below add up to the 100 ms of one pause, which checks the
  // boundary from both sides.
  Platform::ClockAdvance(99000000);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 1u); // not yet
  Platform::ClockAdvance(1000000);
  ASSERT_TRUE(MVTest::WaitForSleepers(1));
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 2u);
  Platform::ClockAdvance(100000000);
  worker.join();
  EXPECT_EQ(result, RESET_OK);
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 3u);
  // Taken back so that this thread holds the lock again, as SetUp left it.
  D.lock.on();
}

TEST_F(DisplayResetTest, InTheBackgroundTheRetryEndsWhenTheProgramQuitsOrComesToTheFront) {
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "quit" : "foreground");
    TearDown();
    SetUp();
    Create();
    PW::Harness::Activate(nullptr);
    // Far more refusals than the test uses up, so the loop can end through the quit or the
    // foreground but not through a success.
    PW::FailNext("Reset", 1000);
    D.lock.off();
    std::atomic<int> result{-1};
    std::thread worker([&] { result = D.reset(); });
    // The first attempt comes before any sleep and each advance allows one more, so six have
    // failed when the loop is over.
    for (int i = 0; i < 5; i++) {
      ASSERT_TRUE(MVTest::WaitForSleepers(1));
      Platform::ClockAdvance(100000000);
    }
    // The sixth attempt has failed and the worker sleeps again, so the change below falls within a
    // pause and is noticed on waking.
    ASSERT_TRUE(MVTest::WaitForSleepers(1));
    if (quit) App.quitRequested = true;
    else PW::Harness::Activate(window);
    Platform::ClockAdvance(100000000);
    // A bounded wait instead of a plain join, so a retry that does not end becomes a failed
    // expectation and not a hanging test.
    bool ended = MVTest::WaitUntil([&] { return result != -1; });
    if (!ended) { // still retrying: bring the program to the front and let the clock run
      PW::Harness::Activate(window);
      Platform::ClockManual(false);
    }
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, RESET_DEVICE_RESET_FAILED);
    // One attempt at the start, five in the loop and one after the last advance: 1 + 5 + 1. The
    // change does not cancel that last attempt; it stops another pause from following it.
    EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 7u);
    EXPECT_FALSE(D.resetting());
    D.lock.on();
    PW::FailNext("Reset", 0); // disarmed
  }
}

TEST_F(DisplayResetTest, ALostPresentationResetsTheDevice) {
  Create();
  EXPECT_TRUE(D.flip());
  EXPECT_EQ(D9::Harness::Frames(D3D), 1);
  PW::FailNext("Present", 1, D9::D3DERR_DEVICELOST);
  // flip still reports success, because the reset it made in answer to the loss worked. The lost
  // frame is not counted: the next flip brings the count to 2.
  EXPECT_TRUE(D.flip());
  EXPECT_EQ(D9::Harness::Resets(D3D), 1);
  EXPECT_TRUE(D9::Harness::InScene(D3D)); // the next frame's scene
  EXPECT_TRUE(D.flip());
  EXPECT_EQ(D9::Harness::Frames(D3D), 2);
  // The statement runs in a child process, so neither the armed failures nor the exit touch this
  // one. One refused reset is enough here, whereas a mode change needs two, since no earlier
  // setting is left to go back to.
  EXPECT_EXIT(
      {
        PW::FailNext("Present", 1, D9::D3DERR_DEVICELOST);
        PW::FailNext("Reset");
        D.flip();
      },
      testing::ExitedWithCode(255),
      "Can't set new display mode: RESET_DEVICE_RESET_FAILED\nCan't set old display mode: RESET_DEVICE_RESET_FAILED");
  D.del();
  EXPECT_TRUE(D.flip()); // without a device: nothing to do
}

TEST_F(DisplayResetTest, ModeChangesPickListedModesAndResetOnlyForANewOne) {
  PW::Harness::SetDisplayModes(ThreeRates());
  Create(800, 600, false);
  // The nearest pixel count wins: 1000 x 700 is 220,000 away from 800 x 600 but only 86,432 from
  // 1024 x 768.
  D.mode(1000, 700, 1); // 480,000 and 786,432 pixels against 700,000
  EXPECT_EQ(D.x(), 1024);
  EXPECT_EQ(D.y(), 768);
  EXPECT_TRUE(D.full());
  EXPECT_EQ(D9::Harness::Resets(D3D), 1);
  EXPECT_FALSE(D3DPP.Windowed);
  EXPECT_EQ(D9::Harness::PresentParameters(D3D).BackBufferWidth, 1024u);
  PW::Log().clear();
  // Zero sizes and -1 for full screen ask for no change, so nothing is reset.
  D.mode(0, 0, -1);
  D.mode(1000, 700, 1); // fits to the mode in use
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 0u);
  EXPECT_EQ(D.x(), 1024);
  // A failed change goes back to the old mode.
  PW::FailNext("Reset");
  D.mode(800, 600, 1);
  EXPECT_EQ(D.x(), 1024);
  EXPECT_EQ(D9::Harness::PresentParameters(D3D).BackBufferWidth, 1024u);
  // One refused reset for 800 x 600 and one that brings 1024 x 768 back.
  EXPECT_EQ(PW::Log().count("IDirect3DDevice9_Reset"), 2u);
  // With both resets refused there is no working mode left and the program ends, naming the two
  // failures.
  EXPECT_EXIT(
      {
        PW::FailNext("Reset", 2);
        D.mode(800, 600, 1);
      },
      testing::ExitedWithCode(255),
      "Can't set new display mode: RESET_DEVICE_RESET_FAILED\nCan't set old display mode: RESET_DEVICE_RESET_FAILED");
  // A window the size of the desktop, or larger, is full screen.
  D.mode(800, 600, 0);
  EXPECT_FALSE(D.full());
  D.mode(1920, 1080, 0);
  EXPECT_TRUE(D.full());
  D.mode(800, 600, 0);
  D.mode(2000, 600, 0); // 1,200,000 pixels: 1024 x 768 is the nearest
  // The width alone exceeds the desktop, 2000 against 1920, while 600 is below 1080: one axis is
  // enough.
  EXPECT_TRUE(D.full());
  EXPECT_EQ(D.x(), 1024);
}

TEST_F(DisplayResetTest, TogglingFullScreen) {
  D.toggle();
  EXPECT_TRUE(D.full()); // without a device only the flag
  D.full(false);
  EXPECT_FALSE(D.full());
  PW::Harness::SetDisplayModes(ThreeRates());
  Create(800, 600, false);
  EXPECT_EQ(App.windowedSize, VecI2(800, 600)); // remembered after the reset
  // The argument chooses the full-screen size: false takes the desktop's, true below keeps that of
  // the window. Toggling back returns to App.windowedSize either way.
  D.toggle(false);
  EXPECT_TRUE(D.full());
  EXPECT_EQ(D.x(), 1920); // the desktop's size
  D.toggle();
  EXPECT_FALSE(D.full());
  EXPECT_EQ(D.x(), 800);
  D.toggle(true);
  EXPECT_TRUE(D.full());
  EXPECT_EQ(D.x(), 800); // the windowed size
  Int resets = D9::Harness::Resets(D3D);
  // Already in full screen, so the device must be left alone.
  D.full(true, true);
  EXPECT_EQ(D9::Harness::Resets(D3D), resets);
  D.full(false);
  EXPECT_FALSE(D.full());
}

TEST_F(DisplayResetTest, TheWindowTakesTheModesStyleAndPlace) {
  PW::Harness::SetDisplayModes(ThreeRates());
  Create(800, 600, false);
  D.mode(1024, 768, 1);
  EXPECT_EQ(PW::GetWindowLongW(window, PW::GWL_STYLE), App.styleFull);
  EXPECT_TRUE(PW::GetWindowLongW(window, PW::GWL_EXSTYLE) & PW::WS_EX_TOPMOST);
  // A popup window has no frame, so its outer rectangle is exactly the mode's size at the origin.
  PW::RECT r = WindowRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);

  // Back to a window whose place was never set (the program began in full
  // screen): worked out once from the requested position, per axis.
  struct Row { Int appX, appY, left, top; } rows[] = {
      {0, 0, (1920 - 800 - App.borderSize.x) / 2, (1080 - 600 - App.borderSize.y) / 2},
      {1, 1, 1920 - 800 - App.borderSize.x, 1080 - 600 - App.borderSize.y},
      {-1, -1, 0, 0},
  };
  // -1, 0 and 1 in App.x and App.y mean the near edge, the centre and the far edge. For 0 the left
  // side is half of 1920 - 800 less the border. The height used is the desktop's 1080, not the
  // work area's 1040.
  for (const Row& w : rows) {
    D.mode(1024, 768, 1);
    // The pair -1, -1 marks a place not yet worked out; without it the place stored by the
    // previous row would be used again.
    App.windowPos.set(-1, -1);
    App.x = w.appX;
    App.y = w.appY;
    D.mode(800, 600, 0);
    r = WindowRect();
    EXPECT_EQ(r.left, w.left) << w.appX;
    EXPECT_EQ(r.top, w.top) << w.appY;
    EXPECT_EQ(r.right - r.left, 800 + App.borderSize.x);
    EXPECT_EQ(r.bottom - r.top, 600 + App.borderSize.y);
    // The result is stored, so later switches return to this place instead of working it out
    // again.
    EXPECT_EQ(App.windowPos, VecI2(w.left, w.top));
    EXPECT_EQ(PW::GetWindowLongW(window, PW::GWL_STYLE), App.styleWindowed);
    EXPECT_FALSE(PW::GetWindowLongW(window, PW::GWL_EXSTYLE) & PW::WS_EX_TOPMOST);
  }
  EXPECT_EQ(PW::GetForegroundWindow(), window);

  // A window as large as the desktop is maximised round the work area.
  D.del();
  D.mode(1920, 1080, 0);
  // Without a device the mode is merely stored, so the window is brought into line by a direct
  // call.
  D.setWindow();
  EXPECT_EQ(PW::GetWindowLongW(window, PW::GWL_STYLE), App.styleMaximized);
  r = WindowRect();
  // The border's minimum is negative, as AdjustWindowRect moves the corner of an empty rectangle
  // outwards, so the frame lies just off the screen.
  EXPECT_EQ(r.left, App.maximizedBorder.min.x);
  EXPECT_EQ(r.top, App.maximizedBorder.min.y);
  EXPECT_EQ(r.right, 1920 + App.maximizedBorder.max.x);
}

TEST_F(DisplayResetTest, WindowedFullScreenChangesTheDesktopsModeInstead) {
  App.flag = APP_WINDOWED_FULL_SCREEN;
  PW::Harness::SetDisplayModes(ThreeRates());
  Create(800, 600, false);
  D.mode(1024, 768, 1);
  EXPECT_TRUE(D3DPP.Windowed); // the device stays windowed
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1024);
  EXPECT_EQ(Logged("ChangeDisplaySettingsW", "1024x768|0x4"), 1u);
  PW::Log().clear();
  EXPECT_TRUE(SetDisplayMode(true)); // already that size: nothing to do
  EXPECT_EQ(PW::Log().count("ChangeDisplaySettingsW"), 0u);
  D.mode(800, 600, 0);
  // The way back asks for the desktop's stored mode and not for a listed size, so the user's own
  // settings return.
  EXPECT_EQ(Logged("ChangeDisplaySettingsW", "stored|0x0"), 1u);
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1920);
  PW::Log().clear();
  EXPECT_TRUE(SetDisplayMode(false)); // nothing was changed
  EXPECT_EQ(PW::Log().count("ChangeDisplaySettingsW"), 0u);
}

class DisplayGammaTest : public MVTest::DisplayFixture {
 protected:
  // 768 entries are three channels of 256, in the order red, green, blue.
  static std::vector<PW::WORD> Screen() {
    std::vector<PW::WORD> ramp(768);
    PW::Harness::ScreenGammaRamp(ramp.data());
    return ramp;
  }
  // The expected entry, worked out apart from the display. A gamma of 1 gives s = -0.5 and the
  // exponent 1 / 1.5, which lifts 0.502 to about 0.632; -1 gives the exponent 1.5 and darkens; 0
  // leaves the value as it is.
  static UShort Curve(UShort original, Flt g) {
    Flt s = -g / 2;
    // The reciprocal branch keeps the exponent positive and makes opposite settings mirror each
    // other: 1.5 against 1 / 1.5.
    Dbl e = s >= 0 ? 1 + s : 1 / (1 - s);
    return UShort(Round(std::pow(original / 65535.0, e) * 65535));
  }
};

TEST_F(DisplayGammaTest, TheDesktopsRampAsReadAtCreation) {
  // An empty ramp is replaced by the linear one. A ramp whose values fit in bytes is widened by
  // 257, so 255 becomes 65535. A ramp that is merely unusual, here 200 a step, is kept.
  struct Row { const char* why; PW::WORD (*entry)(int i); UShort at1, at255; } rows[] = {
      {"linear", [](int i) { return PW::WORD((i & 255) * 257); }, 257, 65535},
      {"empty: every entry below 16", [](int) { return PW::WORD(7); }, 257, 65535},
      {"in bytes", [](int i) { return PW::WORD(255 - (i & 255)); }, 254 * 257, 0},
      {"its own curve", [](int i) { return PW::WORD((i & 255) * 200); }, 200, 255 * 200},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    TearDown();
    SetUp();
    PW::WORD ramp[768];
    for (int i = 0; i < 768; i++) ramp[i] = r.entry(i);
    // Set before Create, which is when the display reads the desktop's ramp.
    PW::Harness::SetScreenGammaRamp(ramp);
    Create();
    EXPECT_EQ(D.gammaRampOriginal()[1], r.at1);
    EXPECT_EQ(D.gammaRampOriginal()[512 + 255], r.at255);
    EXPECT_FALSE(D.gammaSet());
    EXPECT_EQ(PW::Harness::GammaRampsSet(), 0u); // nothing applied
  }
}

TEST_F(DisplayGammaTest, TheRampFollowsTheExponentIsSentTwiceAndIsRestoredAtTheEnd) {
  D.gamma(0.5f);
  EXPECT_EQ(PW::Harness::GammaRampsSet(), 0u); // before the device: stored
  Create();
  EXPECT_TRUE(D.gammaSet());
  // One application makes two calls, so 2 means the stored gamma was applied once.
  EXPECT_EQ(PW::Harness::GammaRampsSet(), 2u); // applied after creation
  for (Flt g : {1.0f, -1.0f, 0.0f, 0.37f}) {
    PW::Log().clear();
    D.gamma(g);
    std::vector<PW::WORD> ramp = Screen();
    // Entry i of the linear ramp is i * 257. Both ends stay fixed under every exponent, and the
    // points between show the curve.
    for (int i : {0, 1, 64, 128, 200, 255})
      EXPECT_EQ(ramp[size_t(i)], Curve(UShort(i * 257), g)) << g << " " << i;
    auto sets = PW::Log().records("SetDeviceGammaRamp");
    ASSERT_EQ(sets.size(), 2u);
    // The first carries one bit more or less, so that an equal ramp is taken too.
    std::string first = sets[0].args.substr(sets[0].args.find('|') + 1),
                second = sets[1].args.substr(sets[1].args.find('|') + 1);
    // stoi stops at the first comma, so this compares the first entry alone: it differs in its
    // lowest bit, and the line below finds the rest equal.
    EXPECT_EQ(std::stoi(first) ^ std::stoi(second), 1) << g;
    EXPECT_EQ(first.substr(first.find(',')), second.substr(second.find(',')));
  }
  EXPECT_EQ(Screen()[128], Curve(128 * 257, 0.37f));
  D.gamma(std::numeric_limits<Flt>::quiet_NaN()); // taken as no gamma
  EXPECT_EQ(D.gamma(), 0.0f);
  D.gamma(0.8f);
  D.del();
  // Deleting the display must undo the 0.8 set just before, or the desktop would keep the
  // program's gamma.
  EXPECT_EQ(Screen()[128], 128 * 257); // the desktop's own ramp again
}

TEST_F(DisplayGammaTest, ExclusiveFullScreenSetsTheSwapChainsRamp) {
  PW::Harness::SetDisplayModes({{800, 600, 32, 60}});
  Create(800, 600, true);
  D.gamma(-0.5f);
  // In exclusive full screen the ramp goes through the device, so the desktop's own must stay
  // untouched.
  EXPECT_EQ(PW::Harness::GammaRampsSet(), 0u);
  auto sets = PW::Log().records("IDirect3DDevice9_SetGammaRamp");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].args.substr(0, 4), "0|1|"); // swap chain 0, calibrated
  D9::D3DGAMMARAMP ramp;
  D3D->GetGammaRamp(0, &ramp);
  EXPECT_EQ(ramp.green[128], Curve(128 * 257, -0.5f));
}
} // namespace
