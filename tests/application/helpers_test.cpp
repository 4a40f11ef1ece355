#include <gtest/gtest.h>

#include "application/process_helpers.h"
#include "application/window_capture.h"
#include "application/window_helpers.h"
#include "base/cpu.h"
#include "frame_fixture.h"
#include "graphics/image.h"
#include "platform/win32/cpu.h"
#include "platform/win32/gdi.h"
#include "platform/win32/processes.h"

using namespace MV;
using MVTest::FrameFixture;
namespace PW = Platform::Win32;

namespace {
using FP = PW::Harness::FakeProcess;

class WindowHelpersTest : public FrameFixture {
 protected:
  // The base SetUp clears App.flag, so the flags are set after it, and before MakeWindow creates
  // the window from that record.
  void SetUp() override {
    FrameFixture::SetUp();
    App.flag = APP_MINIMIZABLE | APP_MAXIMIZABLE | APP_RESIZABLE;
    MakeWindow();
    Pump();
    PW::Log().clear();
  }
  Ptr W() const { return App.hwnd(); }
};

// The second argument of the show helpers chooses the route: false posts a system command that
// takes effect in Pump, true acts before the call returns. Both routes must end in the same state.
TEST_F(WindowHelpersTest, ShowCommandsActNowOrArePosted) {
  struct Row { void (*show)(Ptr, Bool); PW::WPARAM command; bool minimized, maximized; };
  const Row rows[] = {{WindowMinimize, PW::SC_MINIMIZE, true, false},
                      {WindowMaximize, PW::SC_MAXIMIZE, false, true},
                      {WindowReset, PW::SC_RESTORE, false, false}};
  for (const Row& r : rows) {
    r.show(W(), false);
    EXPECT_TRUE(Logged("PostMessageW", PW::Detail::Hex(PW::WM_SYSCOMMAND) + "|" + PW::Detail::Hex(r.command)));
    Pump(); // the window's own handling carries the command out
    EXPECT_EQ(WindowMinimized(W()), r.minimized);
    EXPECT_EQ(WindowMaximized(W()), r.maximized);
    // Back to the restored state, so that the immediate call below has to make the change itself
    // and cannot pass on what the posted command left behind.
    WindowReset(W(), true);
    r.show(W(), true);
    EXPECT_EQ(WindowMinimized(W()), r.minimized);
    EXPECT_EQ(WindowMaximized(W()), r.maximized);
    WindowReset(W(), true);
  }
  WindowToggle(W(), true);
  EXPECT_TRUE(WindowMaximized(W()));
  WindowToggle(W(), true);
  EXPECT_FALSE(WindowMaximized(W()));
  WindowHide(W());
  EXPECT_FALSE(PW::IsWindowVisible(static_cast<PW::HWND>(W())));
}

// Closing asks rather than destroys: once the command is dispatched, quitRequested is set while
// the window still exists, which leaves the shutdown to the program.
TEST_F(WindowHelpersTest, CloseIsACommandTheWindowDecides) {
  WindowClose(W());
  Pump();
  EXPECT_TRUE(App.quitRequested);
  EXPECT_TRUE(PW::IsWindow(Window()));
}

TEST_F(WindowHelpersTest, MoveAndPositionKeepTheSizeAndRepaint) {
  RectI before = WindowRect(W(), false);
  // A move by zero must return without touching the window: neither a SetWindowPos nor an
  // InvalidateRect may reach the log.
  WindowMove(W(), 0, 0);
  EXPECT_FALSE(Logged("SetWindowPos"));
  EXPECT_FALSE(Logged("InvalidateRect"));
  WindowMove(W(), 30, -20);
  EXPECT_EQ(WindowRect(W(), false), RectI(before.min.x + 30, before.min.y - 20, before.max.x + 30, before.max.y - 20));
  EXPECT_TRUE(Logged("InvalidateRect"));
  WindowPos(W(), 200, 100);
  RectI after = WindowRect(W(), false);
  EXPECT_EQ(after.min, VecI2(200, 100));
  EXPECT_EQ(after.size(), before.size());
  // The client area sits inside the frame, in screen coordinates.
  EXPECT_EQ(WindowRect(W(), true), RectI(200 + 8, 100 + 31, 200 + 8 + 800, 100 + 31 + 600));
}

TEST_F(WindowHelpersTest, ParentsTextAndTheWindowsAtHand) {
  EXPECT_EQ(WindowParent(W()), nullptr);
  EXPECT_EQ(WindowParentTop(W()), W());
  WindowText(u"A title", W());
  EXPECT_EQ(WindowText(W()), Str(u"A title"));
  // Titles do not survive the round trip at any length: of these 12000 characters 10239 come back.
  std::u16string long_title(12000, u't');
  WindowText(long_title.c_str(), W());
  EXPECT_EQ(WindowText(W()).length(), 10239);
  EXPECT_EQ(WindowActive(), W());
  PW::Harness::SetCursorPosition(100, 100);
  EXPECT_EQ(WindowMouse(), W());
  PW::Harness::SetCursorPosition(1900, 1000);
  EXPECT_EQ(WindowMouse(), nullptr);
}

TEST_F(WindowHelpersTest, ActivateRestoresAMinimisedWindowAndAttachesInputMeanwhile) {
  // SetProcessTable returns the handles of the windows it made. This one is marked minimised,
  // which is why WindowActivate is expected to post a restore command as well as switch the
  // foreground.
  std::vector<PW::HWND> foreign = PW::Harness::SetProcessTable({{300, u"/usr/bin/other", true, false, false, true, {{u"Other", true, true}}}});
  WindowActivate(foreign[0]);
  EXPECT_TRUE(Logged("PostMessageW", PW::Detail::Hex(uintptr_t(foreign[0])) + "|" + PW::Detail::Hex(PW::WM_SYSCOMMAND) + "|" +
                                          PW::Detail::Hex(PW::SC_RESTORE)));
  EXPECT_EQ(PW::GetForegroundWindow(), foreign[0]);
  EXPECT_FALSE(App.active()); // our window lost the foreground
  // Back to ours: the foreground thread was the other program's, so the
  // input was attached and detached around the switch.
  PW::Log().clear();
  WindowActivate(W());
  EXPECT_TRUE(Logged("AttachThreadInput", "|1"));
  EXPECT_TRUE(Logged("AttachThreadInput", "|0"));
  // LogIndex gives -1 for a call that was not logged, and that would satisfy a less-than check on
  // its left side. The Logged checks above rule this out for the attach, and the chain then proves
  // attach, switch, detach in that order.
  EXPECT_LT(LogIndex("AttachThreadInput", "|1"), LogIndex("SetForegroundWindow"));
  EXPECT_LT(LogIndex("SetForegroundWindow"), LogIndex("AttachThreadInput", "|0"));
  EXPECT_TRUE(App.active());
}

TEST_F(WindowHelpersTest, FlashFlashesOnceAndTheGuiWindowWithTheApplications) {
  // Static so that the lambda can reach it without a capture. It keeps its value between runs of
  // the test, hence the reset on the next line.
  static int gui_flashes;
  gui_flashes = 0;
  AppHooks.guiWindowFlash = [] { gui_flashes++; };
  WindowFlash(W());
  EXPECT_TRUE(Logged("FlashWindowEx", PW::Detail::Hex(uintptr_t(W())) + "|0x3|1"));
  EXPECT_EQ(gui_flashes, 1);
  // A window of another process flashes without the GUI hook, so the count stays at 1.
  std::vector<PW::HWND> foreign = PW::Harness::SetProcessTable({{300, u"/usr/bin/other", true, false, false, true, {{u"Other"}}}});
  WindowFlash(foreign[0]);
  EXPECT_EQ(gui_flashes, 1);
}

TEST_F(WindowHelpersTest, DataIsSentSynchronouslyAsABlock) {
  // Static storage lets the captureless callback write here; the text is cleared before use
  // because it outlives the test.
  static std::string got;
  static Ptr sender;
  got.clear();
  App.onReceiveData = [](CPtr data, Int size, Ptr from) {
    got.assign(static_cast<const char*>(data), size_t(size));
    sender = from;
  };
  WindowSendData(W(), "Open", 4);
  EXPECT_EQ(got, "Open"); // already there: the send waits for the receiver
  EXPECT_EQ(sender, W());
  // A marker that the callback would overwrite. It shows that a negative size and a null window
  // are both dropped before the receiver is called.
  got = "untouched";
  WindowSendData(W(), "Open", -1);
  WindowSendData(nullptr, "Open", 4);
  EXPECT_EQ(got, "untouched");
}

TEST_F(WindowHelpersTest, MessageBoxIsTopmostWithItsTitle) {
  WindowMsgBox(u"Title", u"Some text");
  auto boxes = Platform::MessageBoxLog().records("MessageBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].args, "Title|Some text|" + std::to_string(PW::MB_TOPMOST));
}

// --- processes ----------------------------------------------------------------------------

class ProcHelpersTest : public FrameFixture {};

// Values outside -2 to 2 are clamped to the nearest end: -5 gives the same class as -2, and 7 the
// same as 2.
TEST_F(ProcHelpersTest, PriorityClassesFollowTheValue) {
  struct Row { Int value; PW::DWORD cls; };
  const Row rows[] = {{-5, PW::IDLE_PRIORITY_CLASS}, {-2, PW::IDLE_PRIORITY_CLASS}, {-1, PW::BELOW_NORMAL_PRIORITY_CLASS},
                      {0, PW::NORMAL_PRIORITY_CLASS}, {1, PW::ABOVE_NORMAL_PRIORITY_CLASS}, {2, PW::HIGH_PRIORITY_CLASS},
                      {7, PW::HIGH_PRIORITY_CLASS}};
  for (const Row& r : rows) {
    ProcPriority(r.value);
    EXPECT_EQ(PW::GetPriorityClass(PW::GetCurrentProcess()), r.cls) << r.value;
  }
}

TEST_F(ProcHelpersTest, ListNamesFindAndWindows) {
  // After the id and path, the flags of a row mean: running, protected from opening, ends when
  // waited for, and modules readable. Each window has a title, then shown and minimised. The
  // returned handles are flat in table order, so windows[0] and windows[1] belong to process 100
  // and windows[2] to process 200.
  std::vector<PW::HWND> windows = PW::Harness::SetProcessTable({
      {100, u"/usr/bin/Notepad.exe", true, false, false, true, {{u"hidden", false, false}, {u"shown", true, false}}},
      {200, u"/opt/tools/notepad.exe", true, false, false, true, {{u"minimised", false, true}}},
      {300, u"/opt/secret/guard.exe", true, true, false, true, {}},
      {400, u"/usr/bin/gone.exe", false, false, false, true, {}},
  });
  Memc<UInt> ids;
  ProcList(ids);
  // The protected process 300 is still listed: listing needs no access to the process, while
  // reading its name does.
  ASSERT_EQ(ids.elms(), 3); // the ended one is not running
  EXPECT_EQ(ids[0], 100u);
  EXPECT_EQ(ids[2], 300u);
  EXPECT_EQ(ProcName(100), Str(u"/usr/bin/Notepad.exe"));
  EXPECT_EQ(ProcName(300), Str()); // cannot be opened: no name
  EXPECT_EQ(ProcName(0), Str());
  EXPECT_EQ(ProcName(999), Str());
  // A bare name compares the executables' file names; a path compares paths.
  EXPECT_EQ(ProcFind(u"NOTEPAD.EXE"), 100u);
  EXPECT_EQ(ProcFind(u"/opt/tools/NotePad.exe"), 200u);
  EXPECT_EQ(ProcFind(u"C:\\opt\\tools\\notepad.exe"), 0u);
  // The extension is part of the compared name, so leaving it out finds nothing.
  EXPECT_EQ(ProcFind(u"notepad"), 0u);
  EXPECT_EQ(ProcFind(u""), 0u);
  EXPECT_EQ(ProcWindow(100), windows[1]); // the first shown one
  EXPECT_EQ(ProcWindow(200), windows[2]); // minimised counts
  EXPECT_EQ(ProcWindow(300), nullptr);
  EXPECT_EQ(ProcWindow(0), nullptr);
  EXPECT_EQ(ProcGet(windows[2]), 200u);
}

TEST_F(ProcHelpersTest, WaitCloseAndKill) {
  std::vector<PW::HWND> windows = PW::Harness::SetProcessTable({
      {100, u"/usr/bin/a.exe", true, false, true, true, {{u"one"}, {u"two", false, false}}},
      {200, u"/usr/bin/b.exe", true, false, false, true, {}},
      {300, u"/usr/bin/guard.exe", true, true, false, true, {}},
  });
  // The close command goes to both windows of the process, the hidden one included. It is merely
  // posted, so the process is still there for ProcWait.
  ProcClose(100);
  EXPECT_TRUE(Logged("PostMessageW", PW::Detail::Hex(uintptr_t(windows[0])) + "|" + PW::Detail::Hex(PW::WM_SYSCOMMAND) + "|" + PW::Detail::Hex(PW::SC_CLOSE)));
  EXPECT_TRUE(Logged("PostMessageW", PW::Detail::Hex(uintptr_t(windows[1])) + "|" + PW::Detail::Hex(PW::WM_SYSCOMMAND) + "|" + PW::Detail::Hex(PW::SC_CLOSE)));
  ProcWait(100); // it ends when waited for
  EXPECT_FALSE(PW::Harness::FakeProcessAlive(100));
  ProcWait(0);
  ProcWait(100); // gone: returns at once
  EXPECT_TRUE(ProcKill(u"b.exe"));
  EXPECT_FALSE(PW::Harness::FakeProcessAlive(200));
  EXPECT_FALSE(ProcKill(200));
  EXPECT_FALSE(ProcKill(300)); // protected
  EXPECT_TRUE(PW::Harness::FakeProcessAlive(300));
  // ProcKill takes an id or a name. The suffix makes this an exact match for the id, since a plain
  // 0 is also a null pointer constant.
  EXPECT_FALSE(ProcKill(0u));
  EXPECT_FALSE(ProcKill(u"missing.exe"));
  // Handles opened along the way must be closed on the failing paths too, such as the protected
  // and the already ended process.
  EXPECT_EQ(PW::Harness::OpenHandles(), 0u);
}

// Both rows mark their modules as unreadable, which forces the fallback to the image query. Two
// names but a single logged load of Kernel32.dll show that the looked-up function is kept. The
// child's variables and log are lost to the parent, so it reports through stderr, which the
// pattern then matches.
TEST_F(ProcHelpersTest, NamesComeFromTheImageQueryLookedUpOnceWhenModulesCannotBeRead) {
  // The lookup is once per program run: in a fresh process.
  EXPECT_EXIT(
      {
        PW::Harness::SetProcessTable({{100, u"/usr/bin/a.exe", true, false, false, false, {}},
                                      {200, u"/usr/bin/b.exe", true, false, false, false, {}}});
        bool names = ProcName(100) == Str(u"/usr/bin/a.exe") && ProcName(200) == Str(u"/usr/bin/b.exe");
        size_t loads = 0;
        for (const auto& r : PW::Log().records("LoadLibrary")) loads += r.args == "Kernel32.dll";
        std::fprintf(stderr, "names=%d loads=%zu\n", names, loads);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "names=1 loads=1");
}

// --- the processor --------------------------------------------------------------------------

class CpuDetectTest : public FrameFixture {};

// Packs up to 16 characters into the four registers of one leaf and leaves the rest zero. A text
// of exactly 16 characters therefore has no terminator, as on a processor whose name runs on into
// the next leaf.
std::array<uint32_t, 4> BrandLeaf(const char* text) {
  std::array<uint32_t, 4> r{};
  std::memcpy(r.data(), text, std::min<size_t>(16, std::strlen(text)));
  return r;
}

// Feature bits come from leaf 1 (edx 23, 25 and 26 for MMX, SSE and SSE2, ecx 0 for SSE3) and from
// edx bit 31 of leaf 0x80000001 for 3DNow!.
TEST_F(CpuDetectTest, FlagsCoresAndBrandComeFromTheSystem) {
  struct Row { const char* why; uint32_t edx, ecx, ext_edx; UInt flags; };
  const Row rows[] = {
      {"SSE2 only", 1u << 26, 0, 0, CPU_SSE2},
      {"MMX SSE SSE2 SSE3", (1u << 23) | (1u << 25) | (1u << 26), 1, 0, CPU_MMX | CPU_SSE | CPU_SSE2 | CPU_SSE3},
      {"3DNow!", 1u << 26, 0, 1u << 31, CPU_SSE2 | CPU_3DNOW},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Registers are listed as eax, ebx, ecx, edx. Leaf 0x80000000 reports 0x80000004 as the
    // highest extended leaf, so all three brand leaves may be read. Their texts join across the
    // leaf border, "Processo" plus "r 9000", and the leading blanks and tab must be stripped.
    PW::Harness::SetCpuLeaves({{1, {0, 0, r.ecx, r.edx}},
                               {0x80000000u, {0x80000004u, 0, 0, 0}},
                               {0x80000001u, {0, 0, 0, r.ext_edx}},
                               {0x80000002u, BrandLeaf("  \tFake Processo")},
                               {0x80000003u, BrandLeaf("r 9000 @ 1 GHz")},
                               {0x80000004u, BrandLeaf("")}});
    CPU cpu;
    cpu.detect();
    EXPECT_EQ(cpu.flag(), r.flags);
    EXPECT_EQ(Str(cpu.name()), Str(u"Fake Processor 9000 @ 1 GHz"));
  }
}

TEST_F(CpuDetectTest, CoresCountTheAffinityMaskAndBrandLeavesMayBeMissing) {
  struct Row { uint64_t mask; UInt cores; };
  // Cores are the set bits of the mask, not its highest bit: 0x5 has bits 0 and 2 set and counts
  // 2. An empty mask still gives one core.
  const Row rows[] = {{0xFFFFFFFFull, 32}, {0x5, 2}, {0, 1}, {1, 1}};
  for (const Row& r : rows) {
    // The highest extended leaf is 0x80000002, so one brand leaf exists. Its text fills all 16
    // bytes, and the name must end there without a terminator in the data.
    PW::Harness::SetCpuLeaves({{1, {0, 0, 0, 1u << 26}}, {0x80000000u, {0x80000002u, 0, 0, 0}}, {0x80000002u, BrandLeaf("Only the first!!")}});
    PW::Harness::SetAffinityMask(r.mask);
    CPU cpu;
    cpu.detect();
    EXPECT_EQ(cpu.cores(), r.cores) << r.mask;
    EXPECT_EQ(Str(cpu.name()), Str(u"Only the first!!"));
  }
  PW::Harness::SetCpuLeaves({{1, {0, 0, 0, 1u << 26}}, {0x80000000u, {0x80000001u, 0, 0, 0}}});
  CPU cpu;
  cpu.detect();
  EXPECT_FALSE(cpu.name().is()); // no brand reported
}

// No leaves are installed here, and the result depends on the machine, so the checks are limited
// to what must hold on any supported one.
TEST_F(CpuDetectTest, ARealProcessorHasSse2AndAtLeastOneCore) {
  Cpu.detect();
  EXPECT_TRUE(Cpu.flag() & CPU_SSE2);
  EXPECT_GE(Cpu.cores(), 1u);
}

// --- window capture ----------------------------------------------------------------------------

class WindowCaptureTest : public FrameFixture {
 protected:
  // The display mode is set after the base SetUp, which remakes D, and before MakeWindow, so that
  // the client area comes out as 64 x 32.
  void SetUp() override {
    FrameFixture::SetUp();
    App.flag = APP_NO_TITLE_BAR;
    D.mode(64, 32, 0);
    MakeWindow();
    Pump();
    // Each pixel encodes its own position, x in the low byte and y in the next, so a shifted or
    // flipped copy shows. Both sizes stay below 256, so the two do not overlap.
    PW::Harness::FillSurface(Window(), [](int x, int y) { return uint32_t(0xFF000000u | (y << 8) | x); });
    PW::Log().clear();
  }
  // Steps by the pitch, since rows may be padded, and copies the four bytes out instead of casting
  // the pointer, which avoids alignment and aliasing trouble.
  static uint32_t Pixel(const Image& image, int x, int y) {
    uint32_t v;
    std::memcpy(&v, image.data() + size_t(y) * image.pitch() + size_t(x) * 4, 4);
    return v;
  }
};

TEST_F(WindowCaptureTest, CopiesTheClientTopRowFirstIntoASoftImage) {
  WindowCapture capture;
  Image image;
  ASSERT_TRUE(capture.capture(image, App.hwnd()));
  EXPECT_EQ(image.type(), IMAGE_B8G8R8A8);
  EXPECT_EQ(image.mode(), IMAGE_SOFT);
  EXPECT_EQ(image.x(), 64);
  EXPECT_EQ(image.y(), 32);
  EXPECT_EQ(image.mipMaps(), 1);
  EXPECT_EQ(Pixel(image, 0, 0), 0xFF000000u);
  EXPECT_EQ(Pixel(image, 5, 0), 0xFF000005u);
  // Column 3 of row 31 (0x1F) reads 0xFF001F03; a bottom-up copy would give 0xFF000003 here.
  EXPECT_EQ(Pixel(image, 3, 31), 0xFF001F03u);
  EXPECT_EQ(PW::Harness::OpenDcs(), 1u); // the kept memory context; the window's is released
}

TEST_F(WindowCaptureTest, TheBitmapIsReusedWhileTheSizeHoldsAndMadeAgainAfterAResize) {
  WindowCapture capture;
  Image image;
  ASSERT_TRUE(capture.capture(image, App.hwnd()));
  Byte* data = image.data();
  ASSERT_TRUE(capture.capture(image, App.hwnd()));
  EXPECT_EQ(PW::Log().count("CreateCompatibleBitmap"), 1u);
  EXPECT_EQ(image.data(), data); // the image fitted: kept
  // SWP_NOMOVE makes the two zeros ignored; just the size changes. The window has no title bar and
  // its client is expected to fill it, so the next capture is 48 x 16.
  PW::SetWindowPos(Window(), nullptr, 0, 0, 48, 16, PW::SWP_NOMOVE | PW::SWP_NOZORDER | PW::SWP_NOACTIVATE);
  ASSERT_TRUE(capture.capture(image, App.hwnd()));
  EXPECT_EQ(PW::Log().count("CreateCompatibleBitmap"), 2u);
  EXPECT_EQ(image.x(), 48);
  EXPECT_EQ(image.y(), 16);
  EXPECT_EQ(PW::Harness::OpenBitmaps(), 1u); // the old one was deleted
  capture.del();
  EXPECT_EQ(PW::Harness::OpenBitmaps(), 0u);
  EXPECT_EQ(PW::Harness::OpenDcs(), 0u);
}

TEST_F(WindowCaptureTest, TheScreenIsCapturedForANullWindow) {
  WindowCapture capture;
  Image image;
  ASSERT_TRUE(capture.capture(image, nullptr));
  EXPECT_EQ(image.x(), App.screenW());
  EXPECT_EQ(image.y(), App.screenH());
}

// GetDIBits runs after the image has been remade at the client size, so a failure there leaves a
// 64-wide image although capture returns false. The earlier steps fail before the image is
// touched, and it stays 2 wide.
TEST_F(WindowCaptureTest, FailuresLeaveTheImageOrReportTheLastStep) {
  WindowCapture capture;
  Image image;
  image.createSoft(2, 2, 1, IMAGE_B8G8R8A8);
  struct Row { const char* fail; bool recreated; };
  const Row rows[] = {{"GetDC", false}, {"CreateCompatibleBitmap", false}, {"BitBlt", false}, {"GetDIBits", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fail);
    // Drops the bitmap kept from the previous row. With it still cached at the right size,
    // CreateCompatibleBitmap would not be called and the failure set for it would not be met.
    capture.del();
    image.createSoft(2, 2, 1, IMAGE_B8G8R8A8);
    PW::FailNext(r.fail);
    EXPECT_FALSE(capture.capture(image, App.hwnd()));
    EXPECT_EQ(image.x(), r.recreated ? 64 : 2);
    // and it works again, keeping its one device context
    EXPECT_TRUE(capture.capture(image, App.hwnd()));
    EXPECT_EQ(PW::Harness::OpenDcs(), 1u);
  }
}
} // namespace
