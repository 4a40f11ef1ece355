/*
 * Feeds messages to the window procedure and checks what they do to the application's activity,
 * pending display mode, input buffers, drawing and quit request. Most tests call MakeFrame for a
 * window with a device and a counting state, then Send, which passes one message straight to
 * WindowProc and leaves a log of just that call. Dragging, clicking and dropping go through the
 * platform harness instead, so that the messages come as a sequence. The log also shows whether a
 * message went on to the default procedure. Close requests and resizes are merely noted here, and
 * the application's loop acts on them later.
 */
#include <gtest/gtest.h>

#include "application/window_proc.h"
#include "frame_fixture.h"
#include "platform/win32/drop.h"

using namespace MV;
using MVTest::FrameFixture;
namespace PW = Platform::Win32;

namespace {
// Counts the draws of ProcState. It is a global because ProcDraw is a plain function with no
// object to keep the count in.
int ProcDraws = 0;
Bool ProcUpdate() { return true; }
void ProcDraw() { ProcDraws++; }
State ProcState(ProcUpdate, ProcDraw);

class WindowProcTest : public FrameFixture {
 protected:
  // ProcState outlives a single test and some tests replace its update function, so the original
  // pair is put back here.
  void SetUp() override {
    FrameFixture::SetUp();
    ProcDraws = 0;
    ProcState = State(ProcUpdate, ProcDraw);
  }
  // The window, the display device and an active state that counts its draws.
  void MakeFrame(UInt flags = 0) {
    // The flags go in before the window is made, since its styles depend on them.
    App.flag = flags;
    MakeWindow();
    D.create();
    ProcState.set();
    ASSERT_TRUE(UpdateState());
    // Delivers the messages that creation left waiting. The log and draw count are cleared after
    // that, so a test sees just the effects of its own messages.
    Pump();
    PW::Log().clear();
    ProcDraws = 0;
  }
  // Clearing the log first means that Logged and Defaulted speak about this message alone. The
  // message bypasses the queue, so its effects are complete on return.
  PW::LRESULT Send(PW::UINT msg, PW::WPARAM wp = 0, PW::LPARAM lp = 0) {
    PW::Log().clear();
    return WindowProc(Window(), msg, wp, lp);
  }
};

TEST_F(WindowProcTest, CloseMessagesAskTheApplicationToClose) {
  MakeFrame();
  for (PW::UINT m : {PW::WM_CLOSE, PW::WM_DESTROY, PW::WM_QUIT}) {
    // Reset for each message, so that a request left by the previous one cannot pass for this
    // one's.
    App.quitRequested = false;
    EXPECT_EQ(Send(m), 0);
    EXPECT_TRUE(App.quitRequested);
    EXPECT_FALSE(Defaulted(m));
    EXPECT_TRUE(PW::IsWindow(Window())); // the window stays: the loop ends in its own time
  }
}

// The new client size arrives packed in lParam, width 1111 in the low word and height 777 in the
// high word. It becomes a pending mode only for a windowed, non-minimised window with a device; in
// the other rows the size is dropped. The message goes on to the default procedure in each case.
TEST_F(WindowProcTest, SizeNotesTheStateAndAResizeWaitsForTheLoop) {
  struct Row { const char* why; PW::WPARAM type; bool full, device; bool minimized, maximized, pending; };
  const Row rows[] = {
      {"restored", PW::SIZE_RESTORED, false, true, false, false, true},
      {"maximised", PW::SIZE_MAXIMIZED, false, true, false, true, true},
      {"minimised", PW::SIZE_MINIMIZED, false, true, true, false, false},
      {"full screen", PW::SIZE_RESTORED, true, true, false, false, false},
      {"no device yet", PW::SIZE_RESTORED, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    TearDown();
    SetUp();
    MakeWindow();
    if (r.device) D.create();
    D.mode(-1, -1, r.full);
    // Cleared last, so that a pending mode found afterwards can come only from the message below.
    App.pendingMode = false;
    EXPECT_EQ(Send(PW::WM_SIZE, r.type, PW::MAKELPARAM(1111, 777)), 0);
    EXPECT_TRUE(Defaulted(PW::WM_SIZE));
    EXPECT_EQ(App.minimized(), r.minimized);
    EXPECT_EQ(App.maximized(), r.maximized);
    EXPECT_EQ(App.pendingMode, r.pending);
    if (r.pending) {
      EXPECT_EQ(App.pendingModeSize, VecI2(1111, 777));
    }
  }
}

TEST_F(WindowProcTest, ActivationMessagesSetTheActivity) {
  MakeFrame();
  App._active = false;
  Send(PW::WM_ACTIVATE, PW::WA_CLICKACTIVE);
  EXPECT_FALSE(App.active()); // the click's button message activates
  Send(PW::WM_ACTIVATE, PW::WA_ACTIVE);
  EXPECT_TRUE(App.active());
  EXPECT_TRUE(Defaulted(PW::WM_ACTIVATE));
  Send(PW::WM_ACTIVATEAPP, PW::TRUE);
  EXPECT_TRUE(App.active());
  Send(PW::WM_ACTIVATE, PW::WA_INACTIVE);
  EXPECT_FALSE(App.active());
  // The message before has already made the application inactive, so it is set active again to
  // give this one something to change.
  App._active = true;
  Send(PW::WM_ACTIVATEAPP, PW::FALSE);
  EXPECT_FALSE(App.active());
  EXPECT_TRUE(Defaulted(PW::WM_ACTIVATEAPP));
}

// The draw needs a window that is both inactive and not full screen. Activation is separate from
// it: with APP_MS_EXCLUSIVE the frame is still drawn, but the application stays inactive.
TEST_F(WindowProcTest, FocusDrawsOnceWhenInactiveAndActivatesUnlessTheMouseIsExclusive) {
  struct Row { UInt flags; bool active, full; int draws; bool active_after; };
  const Row rows[] = {
      {0, false, false, 1, true},
      {0, true, false, 0, true},
      {0, false, true, 0, true},
      {APP_MS_EXCLUSIVE, false, false, 1, false},
  };
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    MakeFrame(r.flags);
    D.mode(-1, -1, r.full);
    App._active = r.active;
    Send(PW::WM_SETFOCUS);
    EXPECT_EQ(ProcDraws, r.draws) << r.flags << r.active << r.full;
    EXPECT_EQ(App.active(), r.active_after) << r.flags << r.active << r.full;
  }
  // A clip wish with the exclusive mode wanted waits for the click as well.
  TearDown();
  SetUp();
  MakeFrame();
  App._active = false;
  Ms.clip(nullptr, 1);
  Send(PW::WM_SETFOCUS);
  EXPECT_FALSE(App.active());
}

// A paint draws during a move or size whatever the other values are, even in full screen.
// Otherwise it draws only if the application is windowed, inactive and without
// APP_WORK_IN_BACKGROUND.
TEST_F(WindowProcTest, PaintDrawsWhileMovingOrWhenInactiveInTheForeground) {
  struct Row { UInt flags; bool full, active, moving; int draws; };
  const Row rows[] = {
      {0, false, true, false, 0},  {0, false, false, false, 1}, {APP_WORK_IN_BACKGROUND, false, false, false, 0},
      {0, false, true, true, 1},   {0, true, false, false, 0},  {0, true, true, true, 1},
  };
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    MakeFrame(r.flags);
    D.mode(-1, -1, r.full);
    App._active = r.active;
    App._movingSizing = r.moving;
    Send(PW::WM_PAINT);
    EXPECT_EQ(ProcDraws, r.draws) << r.flags << r.full << r.active << r.moving;
    EXPECT_TRUE(Defaulted(PW::WM_PAINT));
  }
}

// The surface is filled with a colour before each erase. The first must return 1 and leave the
// pixel 0; the second must return 0 and leave 0xFF336699 untouched. The child exits with 0 only if
// both hold, and the printed values show which one failed. It leaves through _Exit, which runs no
// destructors or exit handlers.
TEST_F(WindowProcTest, OnlyTheFirstBackgroundEraseOfTheProgramPaintsBlack) {
  // In a fresh process: the first erase of the program's life is the one.
  EXPECT_EXIT(
      {
        PW::Harness::SetNewWindowsForeground(false);
        App.flag = APP_NO_TITLE_BAR;
        MakeWindow();
        PW::Harness::FillSurface(Window(), [](int, int) { return 0xFF336699u; });
        bool first = WindowProc(Window(), PW::WM_ERASEBKGND, 0, 0) == 1 && PW::Harness::SurfacePixel(Window(), 5, 5) == 0;
        PW::Harness::FillSurface(Window(), [](int, int) { return 0xFF336699u; });
        bool later = WindowProc(Window(), PW::WM_ERASEBKGND, 0, 0) == 0 && PW::Harness::SurfacePixel(Window(), 5, 5) == 0xFF336699u;
        std::fprintf(stderr, "first=%d later=%d\n", first, later);
        std::_Exit(first && later ? 0 : 1);
      },
      testing::ExitedWithCode(0), "first=1 later=1");
}

// The low word of lParam is the hit-test code. HTCLIENT is answered with 1, which stops further
// processing, while a different code such as 2 is left to the default procedure.
TEST_F(WindowProcTest, TheCursorMessageSetsTheCursorInTheClientArea) {
  MakeFrame();
  EXPECT_EQ(Send(PW::WM_SETCURSOR, 0, PW::MAKELPARAM(PW::HTCLIENT, 0)), 1);
  EXPECT_TRUE(Ms.onClient());
  EXPECT_NE(PW::Harness::CurrentCursor(), nullptr); // the arrow
  EXPECT_FALSE(Defaulted(PW::WM_SETCURSOR));
  // With the mouse over the client area, hiding takes effect at once, without waiting for another
  // cursor message.
  Ms.visible(false);
  EXPECT_EQ(PW::Harness::CurrentCursor(), nullptr);
  EXPECT_EQ(Send(PW::WM_SETCURSOR, 0, PW::MAKELPARAM(2, 0)), 0);
  EXPECT_FALSE(Ms.onClient());
  EXPECT_TRUE(Defaulted(PW::WM_SETCURSOR));
}

TEST_F(WindowProcTest, PositionChangesReapplyTheMouseClip) {
  MakeFrame();
  // The flags say that the window neither moved nor changed size, yet the clip is applied again.
  // No clip is wanted here, so the call carries null.
  PW::WINDOWPOS pos{Window(), nullptr, 0, 0, 10, 10, PW::SWP_NOMOVE | PW::SWP_NOSIZE};
  Send(PW::WM_WINDOWPOSCHANGED, 0, reinterpret_cast<PW::LPARAM>(&pos));
  EXPECT_TRUE(Logged("ClipCursor", "null"));
  EXPECT_TRUE(Defaulted(PW::WM_WINDOWPOSCHANGED));
}

// What the receive callback was given. The starting size of -2 is one that no row delivers, so it
// cannot be mistaken for a received size.
struct Received {
  std::string data;
  Int         size = -2;
  Ptr         sender = nullptr;
  int         calls = 0;
} ProcReceived;

// A null block, a size above the largest Int (0x80000000 would turn negative) and a non-zero size
// with a null pointer are refused. An empty block with a null pointer is still reported, with size
// 0. Refused or not, the message goes on to the default procedure.
TEST_F(WindowProcTest, DataFromOtherProgramsReachesTheCallbackOnlyWhenItIsABlock) {
  MakeFrame();
  // The string is built from the given size, because the block is a counted run of bytes and need
  // not end in a zero. The sender is the message's wParam.
  App.onReceiveData = [](CPtr data, Int size, Ptr sender) {
    ProcReceived.calls++;
    ProcReceived.size = size;
    ProcReceived.sender = sender;
    ProcReceived.data = data ? std::string(static_cast<const char*>(data), size_t(size)) : "";
  };
  char text[] = "Editor Open File";
  struct Row { const char* why; bool block; uint32_t size; bool data; int calls; };
  const Row rows[] = {
      {"a block", true, 16, true, 1},
      {"an empty block", true, 0, false, 1},
      {"no block", false, 0, false, 0},
      {"a size beyond an Int", true, 0x80000000u, true, 0},
      {"a size without data", true, 4, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    ProcReceived = Received();
    PW::COPYDATASTRUCT block{0, r.size, r.data ? text : nullptr};
    Send(PW::WM_COPYDATA, 0x1234, r.block ? reinterpret_cast<PW::LPARAM>(&block) : 0);
    EXPECT_EQ(ProcReceived.calls, r.calls);
    EXPECT_TRUE(Defaulted(PW::WM_COPYDATA));
  }
  ProcReceived = Received();
  PW::COPYDATASTRUCT block{0, 16, text};
  Send(PW::WM_COPYDATA, 0x1234, reinterpret_cast<PW::LPARAM>(&block));
  EXPECT_EQ(ProcReceived.data, "Editor Open File");
  EXPECT_EQ(ProcReceived.sender, reinterpret_cast<Ptr>(0x1234));
}

TEST_F(WindowProcTest, KeysAndCharactersFillTheKeyboardsBuffers) {
  MakeFrame();
  // The low word is the language identifier 0x0412, and its low ten bits, the primary language,
  // are 0x12.
  EXPECT_EQ(Send(PW::WM_INPUTLANGCHANGE, 0, 0x04120412), 0);
  EXPECT_EQ(Kb.layoutLanguage(), 0x12);
  EXPECT_TRUE(Defaulted(PW::WM_INPUTLANGCHANGE));

  EXPECT_EQ(Send(PW::WM_KEYDOWN, 'S'), 0);
  EXPECT_FALSE(Defaulted(PW::WM_KEYDOWN));
  EXPECT_EQ(Send(PW::WM_CHAR, u's'), 0);
  EXPECT_EQ(Send(PW::WM_CHAR, 13), 0); // below 32: not a character
  EXPECT_EQ(Send(PW::WM_SYSCHAR, u'x'), 0);
  EXPECT_EQ(Send(PW::WM_IME_CHAR, u'q'), 0); // arrives through the composition instead
  // Key presses and characters sit in separate buffers and come out in order of arrival. The 13
  // and the 'q' were not stored, so 'x' follows 's', and 0 then means that the buffer is empty.
  EXPECT_EQ(Kb.nextBufferedFunc(), 'S');
  EXPECT_EQ(Kb.nextBufferedChar(), u's');
  EXPECT_EQ(Kb.nextBufferedChar(), u'x');
  EXPECT_EQ(Kb.nextBufferedChar(), 0);

  // With Ctrl held, letters and digits come as characters too.
  struct Row { bool shift; int vk; Char c; };
  // Shift changes the case of a letter but leaves a digit as it is: 'S' gives S, while '7' stays 7
  // and does not become punctuation.
  const Row rows[] = {{false, 'S', u's'}, {true, 'S', u'S'}, {false, '7', u'7'}, {true, '7', u'7'}};
  for (const Row& r : rows) {
    PW::Harness::Key(PW::VK_CONTROL, true);
    if (r.shift) PW::Harness::Key(PW::VK_SHIFT, true);
    PW::Harness::Key(r.vk, true);
    PW::Harness::Key(r.vk, false);
    if (r.shift) PW::Harness::Key(PW::VK_SHIFT, false);
    // Both flags are set before the release of Control is delivered by Pump, so that the release
    // has something to clear.
    Kb.forceCtrl(0, true);
    Kb.forceCtrl(1, true);
    PW::Harness::Key(PW::VK_CONTROL, false);
    Pump();
    EXPECT_FALSE(Kb.forcedCtrl(0)); // the Control key's release clears both
    EXPECT_FALSE(Kb.forcedCtrl(1));
    // Reads until the buffer is empty and keeps the last character. The key presses are drained
    // below as well, so the next row starts with nothing left over.
    Char got = 0, c;
    while ((c = Kb.nextBufferedChar())) got = c;
    EXPECT_EQ(got, r.c) << r.vk << r.shift;
    while (Kb.nextBufferedFunc()) {}
  }
}

// A refused command returns 0 without reaching the default procedure, which would otherwise carry
// it out. The low four bits of a sizing command name the dragged edge or corner: SC_SIZE with
// WMSZ_BOTTOMRIGHT passes, while bare SC_SIZE is refused even for a resizable window.
TEST_F(WindowProcTest, SystemCommandsAreAllowedOrRefusedByTheFlags) {
  struct Row { const char* why; PW::WPARAM command; UInt flags; bool full; PW::LRESULT result; bool to_default; };
  const Row rows[] = {
      {"size", PW::SC_SIZE, APP_RESIZABLE, false, 0, false},
      {"sizing by the frame", PW::SC_SIZE | PW::WMSZ_BOTTOMRIGHT, APP_RESIZABLE, false, 0, true},
      {"move windowed", PW::SC_MOVE, 0, false, 0, true},
      {"move in full screen", PW::SC_MOVE, 0, true, 0, false},
      {"key menu windowed", PW::SC_KEYMENU, 0, false, 0, true},
      {"key menu in full screen", PW::SC_KEYMENU, 0, true, 0, false},
      {"minimise not allowed", PW::SC_MINIMIZE, 0, false, 0, false},
      {"minimise allowed", PW::SC_MINIMIZE, APP_MINIMIZABLE, false, 0, true},
      {"maximise not allowed", PW::SC_MAXIMIZE, 0, false, 0, false},
      {"maximise allowed", PW::SC_MAXIMIZE, APP_MAXIMIZABLE, false, 0, true},
      {"monitor power", PW::SC_MONITORPOWER, 0, false, 0, false},
      {"restore", PW::SC_RESTORE, 0, false, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    TearDown();
    SetUp();
    MakeFrame(r.flags);
    D.mode(-1, -1, r.full);
    EXPECT_EQ(Send(PW::WM_SYSCOMMAND, r.command), r.result);
    EXPECT_EQ(Defaulted(PW::WM_SYSCOMMAND), r.to_default);
  }
  // Close asks the application, which decides (here: the loop ends).
  TearDown();
  SetUp();
  MakeFrame();
  EXPECT_EQ(Send(PW::WM_SYSCOMMAND, PW::SC_CLOSE), 0);
  EXPECT_FALSE(Defaulted(PW::WM_SYSCOMMAND));
  EXPECT_TRUE(App.quitRequested);
  EXPECT_TRUE(PW::IsWindow(Window()));
}

TEST_F(WindowProcTest, MouseButtonsArePushedAndReleasedAndTheLeftOneActivates) {
  MakeFrame();
  App._active = false;
  struct Row { PW::UINT down, up; PW::WPARAM wp; int button; };
  // The two extra buttons share one pair of messages and are told apart by the high word of
  // wParam: XBUTTON1 gives button 3 and XBUTTON2 gives button 4.
  const Row rows[] = {{PW::WM_LBUTTONDOWN, PW::WM_LBUTTONUP, 0, 0},
                      {PW::WM_RBUTTONDOWN, PW::WM_RBUTTONUP, 0, 1},
                      {PW::WM_MBUTTONDOWN, PW::WM_MBUTTONUP, 0, 2},
                      {PW::WM_XBUTTONDOWN, PW::WM_XBUTTONUP, PW::WPARAM(PW::XBUTTON1) << 16, 3},
                      {PW::WM_XBUTTONDOWN, PW::WM_XBUTTONUP, PW::WPARAM(PW::XBUTTON2) << 16, 4}};
  for (const Row& r : rows) {
    EXPECT_EQ(Send(r.down, r.wp), 0);
    EXPECT_TRUE(Ms.b(r.button) && Ms.bp(r.button)) << r.button;
    EXPECT_EQ(Send(r.up, r.wp), 0);
    EXPECT_TRUE(!Ms.b(r.button) && Ms.br(r.button)) << r.button;
    EXPECT_FALSE(Defaulted(r.down));
  }
  EXPECT_TRUE(App.active());
  InputDevices::clear();
  EXPECT_FALSE(Ms.bp(0) || Ms.br(0));
}

TEST_F(WindowProcTest, AClickThatActivatesTheWindowCountsAsAPush) {
  MakeFrame();
  PW::Harness::Activate(nullptr); // another program has the foreground
  ASSERT_FALSE(App.active());
  // The click goes through the harness and is delivered by Pump, so activation and button handling
  // meet as they do in a running program, unlike with Send.
  PW::Harness::Click(Window(), 0, 10, 10);
  Pump();
  EXPECT_TRUE(App.active());
  EXPECT_TRUE(Ms.bp(0));
  EXPECT_TRUE(Ms.br(0));
}

// For the two events answered here the result 1 is the reply itself, so they must not reach the
// default procedure. PBT_APMSUSPEND is passed on.
TEST_F(WindowProcTest, PowerQueriesAreGrantedAndOtherEventsGoOn) {
  MakeFrame();
  EXPECT_EQ(Send(PW::WM_POWERBROADCAST, PW::PBT_APMQUERYSUSPEND), 1);
  EXPECT_FALSE(Defaulted(PW::WM_POWERBROADCAST));
  EXPECT_EQ(Send(PW::WM_POWERBROADCAST, PW::PBT_APMRESUMESUSPEND), 1);
  EXPECT_FALSE(Defaulted(PW::WM_POWERBROADCAST));
  Send(PW::WM_POWERBROADCAST, PW::PBT_APMSUSPEND);
  EXPECT_TRUE(Defaulted(PW::WM_POWERBROADCAST));
}

TEST_F(WindowProcTest, UnknownMessagesGoToTheDefaultProcedure) {
  MakeFrame();
  Send(PW::WM_MOUSEMOVE);
  EXPECT_TRUE(Defaulted(PW::WM_MOUSEMOVE));
}

// Names collected by the drop callback. The list outlives the test, so it is emptied before use.
std::vector<std::u16string> ProcDropped;

TEST_F(WindowProcTest, DroppedFilesAreReadThroughDropNameAndCutAt259Characters) {
  // Set before MakeFrame, because the window accepts files only if a callback exists when it is
  // created. DropName hands out the next name on each call and null after the last, which ends the
  // loop.
  App.onDrop = [] {
    while (CChar* name = DropName()) ProcDropped.push_back(name);
  };
  MakeFrame();
  ProcDropped.clear();
  // 401 characters in all, the slash and 400 letters, so the name is well past the limit and must
  // lose its tail.
  std::u16string longest = u"/" + std::u16string(400, u'a');
  ASSERT_TRUE(PW::Harness::DropFiles(Window(), {u"/home/user/a.world", longest}));
  // The drop is still waiting in the queue here. Making the application inactive before Pump is
  // what leads to the single draw checked below.
  App._active = false;
  Pump();
  ASSERT_EQ(ProcDropped.size(), 2u);
  EXPECT_EQ(ProcDropped[0], u"/home/user/a.world");
  EXPECT_EQ(ProcDropped[1], longest.substr(0, 259));
  // The drop handle has been released once the callback has returned.
  EXPECT_EQ(PW::Harness::OpenDrops(), 0u);
  EXPECT_EQ(ProcDraws, 1); // windowed, inactive, not in the background: drawn once
  EXPECT_EQ(DropName(), nullptr); // outside the callback there is no drop
}

TEST_F(WindowProcTest, WithoutADropCallbackTheWindowTakesNoFiles) {
  MakeFrame();
  EXPECT_FALSE(PW::Harness::DropFiles(Window(), {u"/home/user/a.world"}));
  // A drop that arrives anyway goes to the default procedure.
  EXPECT_EQ(Send(PW::WM_DROPFILES, 0), 0);
  EXPECT_TRUE(Defaulted(PW::WM_DROPFILES));
}

// --- moving and sizing ----------------------------------------------------------------------

TEST_F(WindowProcTest, DraggingWithDrawWhileMovingRunsFramesFromTheTimer) {
  // With this flag a timer runs frames during the drag. The five steps give five updates and five
  // draws, and the window ends 5 * 10 = 50 to the right and 5 * 5 = 25 down.
  MakeFrame(APP_DRAW_WHILE_MOVING);
  static int updates;
  updates = 0;
  ProcState.update = [] { updates++; return true; };
  static bool active_while_moving;
  active_while_moving = false;
  // Samples the activity in the middle of the drag, since movingSizing is false again by the time
  // DragWindow returns.
  AppHooks.guiDrawDrag = [] { active_while_moving = App.active() && App.movingSizing(); };
  PW::RECT before;
  PW::GetWindowRect(Window(), &before);
  ASSERT_TRUE(PW::Harness::DragWindow(Window(), {{10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 5}}, 10000000));
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(ProcDraws, 5);
  EXPECT_TRUE(active_while_moving);
  // Timer 1 with an interval of 10 milliseconds. It is killed and timerId goes back to 0 when the
  // drag ends, so no more frames come from it.
  EXPECT_TRUE(Logged("SetTimer", "|1|10"));
  EXPECT_TRUE(Logged("KillTimer", "|1"));
  EXPECT_EQ(App.timerId, 0u);
  EXPECT_FALSE(App.movingSizing());
  EXPECT_EQ(App.windowPos, VecI2(before.left + 50, before.top + 25));
}

TEST_F(WindowProcTest, DraggingWithoutDrawWhileMovingPausesTheApplication) {
  MakeFrame();
  App._active = true;
  ASSERT_TRUE(PW::Harness::DragWindow(Window(), {{1, 1}, {1, 1}}, 10000000));
  EXPECT_EQ(ProcDraws, 0);
  EXPECT_FALSE(Logged("SetTimer"));
  EXPECT_TRUE(App.active()); // back as it was before the move
  EXPECT_FALSE(App.movingSizing());
  // While the move lasts the application counts as inactive.
  App._active = true;
  // Sent by hand to look at the state between the start and the end of a move, which DragWindow
  // runs through in one call. The earlier activity is kept in activeBeforeMove and restored on
  // exit.
  WindowProc(Window(), PW::WM_ENTERSIZEMOVE, 0, 0);
  EXPECT_FALSE(App.active());
  EXPECT_TRUE(App.activeBeforeMove);
  WindowProc(Window(), PW::WM_EXITSIZEMOVE, 0, 0);
  EXPECT_TRUE(App.active());
  // A move that starts inactive ends inactive.
  App._active = false;
  // An open menu pauses the application through the same save and restore as a move.
  WindowProc(Window(), PW::WM_INITMENUPOPUP, 0, 0);
  WindowProc(Window(), PW::WM_UNINITMENUPOPUP, 0, 0);
  EXPECT_FALSE(App.active());
}

TEST_F(WindowProcTest, AFailingTimerFrameAsksTheLoopToEnd) {
  MakeFrame(APP_DRAW_WHILE_MOVING);
  // An update that returns false asks for the end of the program, just as it does in the loop. The
  // drag still completes and the window stays.
  ProcState.update = [] { return false; };
  ASSERT_TRUE(PW::Harness::DragWindow(Window(), {{1, 0}, {1, 0}, {1, 0}}, 10000000));
  EXPECT_TRUE(App.quitRequested);
  EXPECT_TRUE(PW::IsWindow(Window()));
  // Other timers and frames after the request do nothing.
  static int updates;
  updates = 0;
  ProcState.update = [] { updates++; return true; };
  // The drag has ended and its timer is gone, so the id is set by hand. The first message is
  // ignored because the quit request still stands, the second because 2 is not the timer's id. The
  // third meets both conditions and runs one update.
  App.timerId = 1;
  Send(PW::WM_TIMER, 1);
  App.quitRequested = false;
  Send(PW::WM_TIMER, 2);
  EXPECT_EQ(updates, 0);
  Send(PW::WM_TIMER, 1);
  EXPECT_EQ(updates, 1);
}

TEST_F(WindowProcTest, ResizingByTheFrameBecomesTheDisplayModeAtTheNextPass) {
  MakeFrame(APP_RESIZABLE);
  ASSERT_TRUE(PW::Harness::DragWindow(Window(), {{20, 10}, {20, 10}}, 10000000, true));
  EXPECT_TRUE(App.pendingMode);
  // Two steps of (20, 10) added to the 800 x 600 client area give 840 x 620. The size stays
  // pending until the loop runs.
  EXPECT_EQ(App.pendingModeSize, VecI2(840, 620));
  static int frames;
  frames = 0;
  // The first call makes frames 1, and 1 < 1 is false, so the loop ends after one pass. That pass
  // is enough to apply the pending size.
  ProcState.update = [] { return ++frames < 1; };
  App.loop();
  EXPECT_EQ(D.x(), 840);
  EXPECT_EQ(D.y(), 620);
  // Without a sizing frame there is nothing to drag.
  TearDown();
  SetUp();
  MakeFrame();
  EXPECT_FALSE(PW::Harness::DragWindow(Window(), {{20, 10}}, 10000000, true));
}

TEST_F(WindowProcTest, AltDoesNotOpenTheSystemMenuInFullScreen) {
  MakeFrame();
  Send(PW::WM_SYSCOMMAND, PW::SC_KEYMENU);
  // The default procedure opens the menu, and this sends WM_INITMENUPOPUP back to the window. Its
  // entry in the log therefore shows that the menu opened, and its absence in full screen that the
  // key was stopped earlier.
  EXPECT_TRUE(Logged("DefWindowProcW", PW::Detail::Hex(PW::WM_INITMENUPOPUP))); // windowed: the menu opens
  D.mode(-1, -1, 1);
  Send(PW::WM_SYSCOMMAND, PW::SC_KEYMENU);
  EXPECT_FALSE(Logged("DefWindowProcW", PW::Detail::Hex(PW::WM_INITMENUPOPUP)));
}
} // namespace
