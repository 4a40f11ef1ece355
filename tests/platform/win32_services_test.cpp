#include <gtest/gtest.h>

#include <functional>
#include <sys/mman.h>
#include <thread>

#include "platform/win32/api_log.h"
#include "platform/win32/cpu.h"
#include "platform/win32/gdi.h"
#include "platform/win32/modules.h"
#include "platform/win32/processes.h"
#include "platform/win32/system.h"
#include "platform/win32/virtual_memory.h"
#include "platform/win32/window.h"

namespace {
namespace PW = Platform::Win32;

// The harness settings made here, such as the process table and the switch for system modules, are
// shared by the process and would otherwise reach the next test.
class StandInServicesTest : public testing::Test {
 protected:
  void SetUp() override { PW::Reset(); }
  void TearDown() override { PW::Reset(); }
};

TEST_F(StandInServicesTest, Kernel32ExportsLieBelow4GiBAndCallThrough) {
  PW::HMODULE k = PW::LoadLibraryW(u"KERNEL32");
  ASSERT_NE(k, nullptr);
  PW::FARPROC by_name = PW::GetProcAddress(k, "QueryFullProcessImageNameW");
  // An ordinal is passed as a small number in the pointer argument; ordinal 1 is the same export
  // as the name above.
  PW::FARPROC by_ordinal = PW::GetProcAddress(k, reinterpret_cast<const char*>(uintptr_t(1)));
  ASSERT_NE(by_name, nullptr);
  EXPECT_EQ(by_name, by_ordinal);
  // Keeps the address within 32 bits, so it survives being stored in a 32-bit field.
  EXPECT_LT(reinterpret_cast<uintptr_t>(by_name), uintptr_t(1) << 32);
  // Through its address the query answers for a process of the table.
  PW::Harness::SetProcessTable({{42, u"/usr/bin/fake.exe", true, false, false, true, {}}});
  PW::HANDLE p = PW::OpenProcess(PW::PROCESS_QUERY_INFORMATION, PW::FALSE, 42);
  auto query = reinterpret_cast<PW::BOOL (*)(PW::HANDLE, PW::DWORD, char16_t*, PW::DWORD*)>(by_name); // cast-checked: the export's own type
  char16_t name[260];
  PW::DWORD size = 260;
  ASSERT_TRUE(query(p, 0, name, &size));
  EXPECT_EQ(std::u16string(name), u"/usr/bin/fake.exe");
  // The size goes in as the room available and comes out as the length without the terminator:
  // "/usr/bin/fake.exe" has 17 characters.
  EXPECT_EQ(size, 17u);
  // Five characters cannot hold the path, so the query fails rather than cutting it.
  PW::DWORD small = 5;
  EXPECT_FALSE(query(p, 0, name, &small));
  PW::CloseHandle(p);
  EXPECT_TRUE(PW::FreeLibrary(k));
  // The single load was balanced by the first FreeLibrary, so a second one has nothing left to
  // release.
  EXPECT_FALSE(PW::FreeLibrary(k)); // once per load
}

TEST_F(StandInServicesTest, SystemLibrariesLoadThroughTheDynamicLoaderUnlessSwitchedOff) {
  PW::HMODULE libc = PW::LoadLibraryA("libc.so.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(PW::GetProcAddress(libc, "getpid"), nullptr);
  EXPECT_EQ(PW::GetProcAddress(libc, "no_such_function_here"), nullptr);
  EXPECT_TRUE(PW::FreeLibrary(libc));
  // Switching this off hides the libraries of the host, so the same name that loaded above is no
  // longer found.
  PW::Harness::SetSystemModules(false);
  EXPECT_EQ(PW::LoadLibraryA("libc.so.6"), nullptr);
  EXPECT_EQ(PW::LoadLibraryA("Missing.dll"), nullptr);
}

TEST_F(StandInServicesTest, ModuleFileNameIsCutLikeTheSystemDoes) {
  PW::Harness::SetModulePath(u"/opt/game/Game.exe");
  char16_t buf[8];
  // The path needs 18 characters and a terminator. With room for 8, seven characters and the
  // terminator are written, and the result equals the buffer size, which is how a caller can tell
  // that the path was cut.
  EXPECT_EQ(PW::GetModuleFileNameW(nullptr, buf, 8), 8u);
  EXPECT_EQ(std::u16string(buf), u"/opt/ga");
  char16_t whole[64];
  EXPECT_EQ(PW::GetModuleFileNameW(nullptr, whole, 64), 18u);
}

TEST_F(StandInServicesTest, VirtualMemoryReservesCommitsProtectsAndReleases) {
  // A fixed address, so that the test can ask for the same range twice.
  void* wanted = reinterpret_cast<void*>(uintptr_t(0x30000000));
  char* base = static_cast<char*>(PW::VirtualAlloc(wanted, 0x3000, PW::MEM_RESERVE, PW::PAGE_READWRITE));
  ASSERT_EQ(base, wanted);
  EXPECT_EQ(PW::VirtualAlloc(wanted, 0x1000, PW::MEM_RESERVE, PW::PAGE_READWRITE), nullptr); // taken
  // Reserving only sets the range aside; it has to be committed before it is written to below.
  ASSERT_NE(PW::VirtualAlloc(base, 0x3000, PW::MEM_COMMIT, PW::PAGE_READWRITE), nullptr);
  // Offset 0x1234 lies in the second page, 0x1000 to 0x1FFF, the one whose protection changes
  // next.
  base[0x1234] = 7;
  PW::DWORD old = 0;
  // Asking for 0x10 bytes affects the whole page. PAGE_NOCACHE is a modifier on top of the access
  // and must not make the call fail.
  ASSERT_TRUE(PW::VirtualProtect(base + 0x1000, 0x10, PW::PAGE_READONLY | PW::PAGE_NOCACHE, &old));
  EXPECT_EQ(old, PW::PAGE_READWRITE);
  // The page is read-only now, so it may be read but no longer written.
  EXPECT_EQ(base[0x1234], 7);
  // The range would end at 0x4000, but the region ends at 0x3000.
  EXPECT_FALSE(PW::VirtualProtect(base + 0x2000, 0x2000, PW::PAGE_READONLY, &old)); // leaves the region
  ASSERT_TRUE(PW::VirtualFree(base + 0x2000, 0x1000, PW::MEM_DECOMMIT));
  // The two ways of freeing exclude each other in one call.
  EXPECT_FALSE(PW::VirtualFree(base, 0x1000, PW::MEM_DECOMMIT | PW::MEM_RELEASE));
  EXPECT_FALSE(PW::VirtualFree(base + 0x1000, 0, PW::MEM_RELEASE)); // not the region's base
  // Decommitting the last page gave up its memory, not its addresses, so the region still spans
  // all three pages.
  EXPECT_EQ(PW::Harness::VirtualRegionSize(base), 0x3000u);
  // A release takes the base address and a size of 0, and frees the region as a whole.
  EXPECT_TRUE(PW::VirtualFree(base, 0, PW::MEM_RELEASE));
  EXPECT_EQ(PW::Harness::VirtualRegions(), 0u);
  void* anywhere = PW::VirtualAlloc(nullptr, 0x1000, PW::MEM_RESERVE | PW::MEM_COMMIT, PW::PAGE_READWRITE);
  ASSERT_NE(anywhere, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(anywhere), uintptr_t(1) << 32);
  PW::FailNext("VirtualAlloc");
  EXPECT_EQ(PW::VirtualAlloc(nullptr, 0x1000, PW::MEM_RESERVE, PW::PAGE_READWRITE), nullptr);
}

TEST_F(StandInServicesTest, FakeProcessesOpenWaitAndTerminate) {
  // The two rows differ in the second flag, which is set for process 11 and makes the opens for
  // query and terminate below fail.
  PW::Harness::SetProcessTable({{10, u"/bin/a.exe", true, false, false, true, {}},
                                {11, u"C:\\games\\b.exe", true, true, false, true, {}}});
  EXPECT_EQ(PW::OpenProcess(PW::PROCESS_QUERY_INFORMATION | PW::PROCESS_VM_READ, PW::FALSE, 11), nullptr); // protected
  EXPECT_EQ(PW::OpenProcess(PW::PROCESS_TERMINATE, PW::FALSE, 11), nullptr);
  // Waiting is still allowed on the protected process, so SYNCHRONIZE alone succeeds.
  PW::HANDLE sync = PW::OpenProcess(PW::SYNCHRONIZE, PW::FALSE, 11);
  ASSERT_NE(sync, nullptr);
  // A timeout of 0 only asks whether the process has ended, without waiting.
  EXPECT_EQ(PW::WaitForSingleObject(sync, 0), PW::WAIT_TIMEOUT);
  // The process may end before or during the wait below; either way the wait must return, and a
  // lost wake-up would hang the test.
  std::thread ender([] { PW::Harness::EndFakeProcess(11); });
  EXPECT_EQ(PW::WaitForSingleObject(sync, PW::INFINITE), PW::WAIT_OBJECT_0);
  ender.join();
  PW::CloseHandle(sync);
  // Process 10 is not protected, so the right that was refused for 11 is granted here.
  PW::HANDLE kill = PW::OpenProcess(PW::PROCESS_TERMINATE, PW::FALSE, 10);
  ASSERT_NE(kill, nullptr);
  EXPECT_TRUE(PW::TerminateProcess(kill, 0));
  EXPECT_FALSE(PW::Harness::FakeProcessAlive(10));
  PW::CloseHandle(kill);
  // The snapshot shows the executables' file names, with either separator.
  PW::Harness::SetProcessTable({{10, u"/bin/a.exe", true, false, false, true, {}},
                                {11, u"C:\\games\\b.exe", true, false, false, true, {}}});
  PW::HANDLE snap = PW::CreateToolhelp32Snapshot(PW::TH32CS_SNAPPROCESS, 0);
  PW::PROCESSENTRY32W e{};
  // The caller states the size of the structure before the first call.
  e.dwSize = sizeof(e);
  std::vector<std::u16string> names;
  // The first call and the following ones report in the same way, so the loop ends at the first
  // false, also for an empty snapshot.
  for (PW::BOOL more = PW::Process32FirstW(snap, &e); more; more = PW::Process32NextW(snap, &e)) names.push_back(e.szExeFile);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a.exe", u"b.exe"}));
  PW::CloseHandle(snap);
  // The refused opens must not have left handles either.
  EXPECT_EQ(PW::Harness::OpenHandles(), 0u);
}

TEST_F(StandInServicesTest, RealProcessesComeFromProc) {
  PW::DWORD ids[4096], bytes = 0;
  ASSERT_TRUE(PW::EnumProcesses(ids, sizeof(ids), &bytes));
  bool self = false;
  // The size comes back in bytes and each identifier takes four, hence bytes / 4 entries.
  for (PW::DWORD i = 0; i < bytes / 4; i++) self |= ids[i] == PW::GetCurrentProcessId();
  EXPECT_TRUE(self);
  PW::HANDLE me = PW::OpenProcess(PW::PROCESS_QUERY_INFORMATION | PW::PROCESS_VM_READ | PW::SYNCHRONIZE, PW::FALSE,
                                  PW::GetCurrentProcessId());
  ASSERT_NE(me, nullptr);
  char16_t name[260];
  // The path depends on where the test runs, so its length only has to be above 0.
  EXPECT_GT(PW::GetModuleFileNameExW(me, reinterpret_cast<PW::HMODULE>(uintptr_t(0x400000)), name, 260), 0u);
  EXPECT_EQ(PW::WaitForSingleObject(me, 0), PW::WAIT_TIMEOUT); // still running
  PW::CloseHandle(me);
}

TEST_F(StandInServicesTest, TokenElevationCanBeUnanswerable) {
  PW::HANDLE token;
  ASSERT_TRUE(PW::OpenProcessToken(PW::GetCurrentProcess(), PW::TOKEN_QUERY, &token));
  PW::TOKEN_ELEVATION e{};
  PW::DWORD size;
  // The second argument is the elevation; the first says whether the query can be answered at all.
  // With false the call fails even though the elevation is still set to true.
  PW::Harness::SetElevation(true, true);
  ASSERT_TRUE(PW::GetTokenInformation(token, PW::TokenElevation, &e, sizeof(e), &size));
  EXPECT_EQ(e.TokenIsElevated, 1u);
  PW::Harness::SetElevation(false, true);
  EXPECT_FALSE(PW::GetTokenInformation(token, PW::TokenElevation, &e, sizeof(e), &size));
  PW::CloseHandle(token);
}

TEST_F(StandInServicesTest, ProcessorFeaturesFollowTheCpuidLeaves) {
  // Each leaf lists eax, ebx, ecx and edx. In leaf 1, edx bits 23 and 26 stand for MMX and SSE2,
  // and ecx bit 0 for SSE3. Leaf 0x80000000 names the highest extended leaf, and edx bit 31 of
  // 0x80000001 stands for 3DNow!.
  PW::Harness::SetCpuLeaves({{1, {0, 0, 1, (1u << 23) | (1u << 26)}}, {0x80000000u, {0x80000001u, 0, 0, 0}},
                             {0x80000001u, {0, 0, 0, 1u << 31}}});
  EXPECT_TRUE(PW::IsProcessorFeaturePresent(PW::PF_MMX_INSTRUCTIONS_AVAILABLE));
  // Bit 25 of edx, for SSE, is not set. SSE2 is reported all the same, so each feature follows its
  // own bit and none is inferred from another.
  EXPECT_FALSE(PW::IsProcessorFeaturePresent(PW::PF_XMMI_INSTRUCTIONS_AVAILABLE));
  EXPECT_TRUE(PW::IsProcessorFeaturePresent(PW::PF_XMMI64_INSTRUCTIONS_AVAILABLE));
  EXPECT_TRUE(PW::IsProcessorFeaturePresent(PW::PF_SSE3_INSTRUCTIONS_AVAILABLE));
  EXPECT_TRUE(PW::IsProcessorFeaturePresent(PW::PF_3DNOW_INSTRUCTIONS_AVAILABLE));
  // Bits 4 to 7, that is four processors of which the first is number 4.
  PW::Harness::SetAffinityMask(0xF0);
  PW::DWORD_PTR mine = 0, all = 0;
  ASSERT_TRUE(PW::GetProcessAffinityMask(PW::GetCurrentProcess(), &mine, &all));
  EXPECT_EQ(mine, 0xF0u);
  // Without a chosen mask the answer depends on the machine, so it only has to be non-zero.
  PW::Harness::SetAffinityMask(std::nullopt);
  ASSERT_TRUE(PW::GetProcessAffinityMask(PW::GetCurrentProcess(), &mine, &all));
  EXPECT_NE(mine, 0u);
}

PW::LRESULT StandInPlainProc(PW::HWND h, PW::UINT m, PW::WPARAM w, PW::LPARAM l) { return PW::DefWindowProcW(h, m, w, l); }

TEST_F(StandInServicesTest, DeviceIndependentBitsComeTopDownOrBottomUp) {
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = StandInPlainProc;
  wc.lpszClassName = u"Gdi";
  PW::RegisterClassExW(&wc);
  PW::HWND h = PW::CreateWindowExW(0, u"Gdi", u"", PW::WS_POPUP | PW::WS_VISIBLE, 0, 0, 4, 3, nullptr, nullptr, nullptr, nullptr);
  // Each pixel holds its own position, row times ten plus column, so a wrong row order or offset
  // shows in the value: column 3 of row 2 is 23.
  PW::Harness::FillSurface(h, [](int x, int y) { return uint32_t(y * 10 + x); });
  PW::HDC window = PW::GetDC(h), memory = PW::CreateCompatibleDC(window);
  PW::HBITMAP bitmap = PW::CreateCompatibleBitmap(window, 4, 3);
  // The memory context needs the bitmap selected before the copy, since it is the surface that
  // BitBlt writes to.
  PW::HGDIOBJ stock = PW::SelectObject(memory, reinterpret_cast<PW::HGDIOBJ>(bitmap));
  ASSERT_TRUE(PW::BitBlt(memory, 0, 0, 4, 3, window, 0, 0, PW::SRCCOPY));
  PW::BITMAPINFO info{};
  info.bmiHeader = {sizeof(PW::BITMAPINFOHEADER), 4, -3, 1, 32, PW::BI_RGB, 0, 0, 0, 0, 0};
  uint32_t rows[12];
  EXPECT_EQ(PW::GetDIBits(memory, bitmap, 0, 3, rows, &info, PW::DIB_RGB_COLORS), 3);
  EXPECT_EQ(rows[0], 0u);
  // Index 4 * 2 + 3 = 11 is the last pixel of the last row, here the bottom one.
  EXPECT_EQ(rows[4 * 2 + 3], 23u);
  info.bmiHeader.biHeight = 3; // bottom-up: the last row first
  EXPECT_EQ(PW::GetDIBits(memory, bitmap, 0, 3, rows, &info, PW::DIB_RGB_COLORS), 3);
  EXPECT_EQ(rows[0], 20u);
  // With the rows reversed, index 0 is column 0 of row 2, which is 20, and index 11 is column 3 of
  // row 0, which is 3.
  EXPECT_EQ(rows[4 * 2 + 3], 3u);
  EXPECT_FALSE(PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(bitmap))); // still selected
  // Putting the old bitmap back frees ours, so the same delete that was refused now succeeds.
  PW::SelectObject(memory, stock);
  EXPECT_TRUE(PW::DeleteObject(reinterpret_cast<PW::HGDIOBJ>(bitmap)));
  EXPECT_TRUE(PW::DeleteDC(memory));
  EXPECT_EQ(PW::ReleaseDC(h, window), 1);
  EXPECT_EQ(PW::Harness::OpenDcs(), 0u);
}
} // namespace

namespace {
PW::LRESULT StandInFaultProc(PW::HWND h, PW::UINT m, PW::WPARAM w, PW::LPARAM l) { return PW::DefWindowProcW(h, m, w, l); }

TEST_F(StandInServicesTest, AnyCallCanBeMadeToFailAndEveryCallIsLogged) {
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = StandInFaultProc;
  wc.lpszClassName = u"Faults";
  ASSERT_NE(PW::RegisterClassExW(&wc), 0);
  // The window is real and shown, so the calls on it below have no reason to fail except the
  // injected one.
  PW::HWND h = PW::CreateWindowExW(0, u"Faults", u"", PW::WS_POPUP | PW::WS_VISIBLE, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // Each check returns true when its function reports failure in its own way, whether by false,
  // null or 0. A std::function is needed because the lambdas capture the locals.
  struct Row { const char* function; std::function<bool()> fails; };
  PW::RECT r;
  PW::POINT p;
  // The first column is the name by which failures are injected. It mostly matches the function
  // called, but LoadLibraryW goes under "LoadLibrary".
  const Row rows[] = {
      {"GetWindowRect", [&] { return !PW::GetWindowRect(h, &r); }},
      {"GetClientRect", [&] { return !PW::GetClientRect(h, &r); }},
      {"IsWindowVisible", [&] { return !PW::IsWindowVisible(h); }},
      {"GetForegroundWindow", [&] { return PW::GetForegroundWindow() == nullptr; }},
      {"GetCursorPos", [&] { return !PW::GetCursorPos(&p); }},
      {"PostMessageW", [&] { return !PW::PostMessageW(h, 0x400, 0, 0); }},
      {"SetTimer", [&] { return PW::SetTimer(h, 1, 10, nullptr) == 0; }},
      {"SetWindowPos", [&] { return !PW::SetWindowPos(h, nullptr, 1, 1, 2, 2, PW::SWP_NOZORDER); }},
      {"CreateWindowExW", [&] { return !PW::CreateWindowExW(0, u"Faults", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); }},
      {"GetDC", [&] { return PW::GetDC(h) == nullptr; }},
      {"OpenProcess", [&] { return PW::OpenProcess(PW::SYNCHRONIZE, PW::FALSE, PW::GetCurrentProcessId()) == nullptr; }},
      {"LoadLibrary", [&] { return PW::LoadLibraryW(u"Kernel32.dll") == nullptr; }},
      {"VirtualAlloc", [&] { return PW::VirtualAlloc(nullptr, 4096, PW::MEM_RESERVE, PW::PAGE_READWRITE) == nullptr; }},
      {"GetModuleHandleW", [&] { return PW::GetModuleHandleW(nullptr) == nullptr; }},
      {"IsProcessorFeaturePresent", [&] { return !PW::IsProcessorFeaturePresent(PW::PF_XMMI64_INSTRUCTIONS_AVAILABLE); }},
  };
  for (const Row& row : rows) {
    PW::FailNext(row.function);
    // Cleared after the failure is armed and before the call, so the records checked below come
    // from this call alone; clearing the log does not disarm the failure.
    PW::Log().clear();
    EXPECT_TRUE(row.fails()) << row.function;
    EXPECT_FALSE(PW::Log().records().empty()) << row.function;
  }
  // Fails once with the answer 640; the second query shows that the real width of 1920 is back.
  PW::FailNext("GetSystemMetrics", 1, 640); // a failing query can give a chosen answer
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 640);
  EXPECT_EQ(PW::GetSystemMetrics(PW::SM_CXSCREEN), 1920);
}
} // namespace
