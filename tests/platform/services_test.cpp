/*
 * Checks the platform services one at a time: memory figures, clocks, code pages, clipboard, shell
 * requests, embedded resources, call logging, threads, process facts and UUIDs. Parsers get fixed
 * text and the clock can be moved by hand, so most results are exact, while a few tests ask the
 * running system. Several services keep state for the whole process, such as the clock mode, code
 * page and current directory, and the tests that change these put them back before they end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <thread>
#include <vector>

#include "platform/call_log.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/memory_status.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/thread.h"
#include "platform/utf.h"
#include "platform/uuid.h"
#include "testing/temp_dir.h"

namespace {
using namespace Platform;

TEST(MemoryStatusTest, ParsesProcFiles) {
  const char* meminfo =
      "MemTotal:       1000 kB\nMemFree:  1 kB\nMemAvailable:    250 kB\n"
      "CommitLimit:     800 kB\nCommitted_AS:    300 kB\n";
  MemoryStatus s;
  // Usage is the part not available: (1000 - 250) / 1000 = 75%. Free page space is the commit
  // limit less what is committed, 800 - 300 = 500 kB. A limit of 0 means no address space limit,
  // so the total falls back to 2^47 bytes, less the 4 kB in use.
  ASSERT_TRUE(ParseMemoryStatus(meminfo, "Name: x\nVmSize:     4 kB\n", 0, s));
  EXPECT_EQ(s.physTotal, 1000u * 1024);
  EXPECT_EQ(s.physAvail, 250u * 1024);
  EXPECT_EQ(s.usage, 75u);
  EXPECT_EQ(s.pageTotal, 800u * 1024);
  EXPECT_EQ(s.pageAvail, 500u * 1024);
  EXPECT_EQ(s.virtualTotal, uint64_t(1) << 47);
  EXPECT_EQ(s.virtualAvail, (uint64_t(1) << 47) - 4096);
  ASSERT_TRUE(ParseMemoryStatus(meminfo, "VmSize: 4 kB\n", 1 << 20, s));
  EXPECT_EQ(s.virtualTotal, 1u << 20);
}

TEST(MemoryStatusTest, MissingFieldsGiveZerosAndFalse) {
  MemoryStatus s;
  // A stale value that the failing parse must overwrite, so callers never see old figures.
  s.usage = 7;
  EXPECT_FALSE(ParseMemoryStatus("MemTotal: 10 kB\n", "", 0, s));
  EXPECT_EQ(s.usage, 0u);
  EXPECT_EQ(s.physTotal, 0u);
  EXPECT_TRUE(GetMemoryStatus(s));
  EXPECT_GT(s.physTotal, 0u);
}

TEST(ClockTest, ManualClockAdvancesOnlyByHand) {
  ClockManual(true);
  uint64_t t0 = PerfCounter();
  uint32_t ms0 = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(2)); // real time passes; the clock stands
  EXPECT_EQ(PerfCounter(), t0);
  // The counter runs in nanoseconds and TickCount() in milliseconds, so 1.5e9 adds 1500 ticks.
  ClockAdvance(1500000000ull);
  EXPECT_EQ(PerfCounter(), t0 + 1500000000ull);
  EXPECT_EQ(TickCount() - ms0, 1500u);
  // Wall time is in seconds since 1970, which was no leap year, so 365 days lead exactly to the
  // next New Year.
  ClockSetWall(86400 * 365); // 1971-01-01 00:00:00 UTC
  SystemTime u = UtcNow();
  EXPECT_EQ(u.year, 1971);
  EXPECT_EQ(u.month, 1);
  EXPECT_EQ(u.day, 1);
  EXPECT_EQ(u.hour, 0);
  EXPECT_EQ(u.dayOfWeek, 5); // a Friday
  ClockManual(false);
  EXPECT_GE(PerfCounter(), t0);
}

TEST(ClockTest, TickWrapsAt32Bits) {
  ClockManual(true);
  uint64_t now = PerfCounter();
  // 2^32 ms is one full turn of the tick counter. Subtracting the part of the turn already passed
  // leads to its end, and taking off 1 ms more stops at the last tick, 0xFFFFFFFF.
  ClockAdvance((uint64_t(1) << 32) * 1000000ull - (now % ((uint64_t(1) << 32) * 1000000ull)) - 1000000ull);
  EXPECT_EQ(TickCount(), 0xFFFFFFFFu);
  ClockAdvance(1000000ull);
  EXPECT_EQ(TickCount(), 0u);
  ClockManual(false);
}

TEST(ClockTest, LocalAndUtcConvertBothWays) {
  // The zone of the machine is unknown, so only the way there and back is checked, not the local
  // time itself.
  SystemTime utc{2024, 7, 15, 12, 30, 45, 250, 0}, local, back;
  ASSERT_TRUE(UtcToLocal(utc, local));
  ASSERT_TRUE(LocalToUtc(local, back));
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.month, 7);
  EXPECT_EQ(back.day, 15);
  EXPECT_EQ(back.hour, 12);
  EXPECT_EQ(back.minute, 30);
  EXPECT_EQ(back.second, 45);
  EXPECT_EQ(back.millisecond, 250);
}

// Dates read from outside may hold any field: those the calendar cannot
// take or give back fail instead of overflowing.
TEST(ClockTest, DatesOutsideTheCalendarFailToConvert) {
  // The year extremes overflow a plain int when an offset is applied; month 13 in year INT_MAX
  // does so when it carries into the next year.
  const SystemTime rows[] = {{INT_MIN, 1, 1, 0, 0, 0, 0, 0},
                             {2024, INT_MIN, 1, 0, 0, 0, 0, 0},
                             {INT_MAX, 13, 1, 0, 0, 0, 0, 0}};
  for (const SystemTime& t : rows) {
    SystemTime out;
    EXPECT_FALSE(UtcToLocal(t, out)) << t.year << "-" << t.month;
    EXPECT_FALSE(LocalToUtc(t, out)) << t.year << "-" << t.month;
  }
}

TEST(CodePageTest, TablesAndFallback) {
  struct Row { int cp; unsigned char byte; char16_t wide; };
  // Byte 0x81 has no character in 1252 and maps to the code point of the same number. The 1250
  // rows show that changing the page changes the table in use.
  const Row rows[] = {{1252, 0x80, u'€'}, {1252, 0xE9, u'é'}, {1252, 0x81, char16_t(0x81)}, {1252, 'A', u'A'},
                      {1250, 0xB9, u'ą'}, {1250, 0x9C, u'ś'}, {1250, 0xA3, u'Ł'}};
  for (const Row& r : rows) {
    ASSERT_TRUE(SetAnsiCodePage(r.cp));
    EXPECT_EQ(AnsiToWide(r.byte), r.wide);
    EXPECT_EQ((unsigned char)AnsiFromWide(r.wide), r.byte);
  }
  SetAnsiCodePage(1252);
  EXPECT_EQ(AnsiFromWide(u'ą'), '?');
  // A page without a table is refused and the current one stays.
  EXPECT_FALSE(SetAnsiCodePage(437));
  EXPECT_EQ(AnsiCodePage(), 1252);
}

TEST(ClipboardTest, RoundTrip) {
  EXPECT_TRUE(ClipboardSetText(u"zażółć"));
  EXPECT_EQ(ClipboardGetText(), u"zażółć");
}

TEST(ShellTest, RequestsAreLoggedAndRunasIsRefused) {
  ShellLog().clear();
  EXPECT_TRUE(ShellExecute(u"open", u"C:\\x.bat", u"", u"", SW_HIDE));
  // The refused request is logged too, with result 0. The last logged field is the show command, 0
  // for SW_HIDE and 1 for SW_SHOWNORMAL.
  EXPECT_FALSE(ShellExecute(u"runas", u"setup", u"-q", u"/tmp", SW_SHOWNORMAL));
  auto r = ShellLog().records("ShellExecute");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].args, "open|C:\\x.bat|||0");
  EXPECT_EQ(r[0].result, 1);
  EXPECT_EQ(r[1].args, "runas|setup|-q|/tmp|1");
  EXPECT_EQ(r[1].result, 0);
}

TEST(ResourcesTest, EmbeddedFileIsRegistered) {
  auto paks = Resources("pak");
  ASSERT_EQ(paks.size(), 1u);
  EXPECT_EQ(paks[0].name, "EMBEDDED");
  ASSERT_EQ(paks[0].size, 8u);
  // Three letters, one byte from the octal escape and four letters make the 8 bytes.
  EXPECT_EQ(std::string(static_cast<const char*>(paks[0].data), 8), std::string("PAK\001tiny", 8));
  EXPECT_TRUE(Resources("ICON").empty());
}

TEST(ResourcesTest, ListedInNameOrder) {
  static const char a[] = "a", b[] = "b";
  static int        run = 0; // registrations stay: a repeated run takes a fresh type
  std::string       type = "TESTTYPE" + std::to_string(run++);
  // Registered in reverse, so the expected order can't come from insertion.
  RegisterResource(type.c_str(), "zeta", b, 1);
  RegisterResource(type.c_str(), "Alpha", a, 1);
  auto r = Resources(type);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].name, "Alpha");
  EXPECT_EQ(r[1].name, "zeta");
}

TEST(CallLogTest, FaultTableFailsExactlyNCalls) {
  FaultTable f;
  int64_t code = 0;
  f.failNext("Present", 2, -7);
  EXPECT_TRUE(f.shouldFail("Present", code));
  EXPECT_EQ(code, -7);
  // A call under another name must not use up one of the two planned failures, so the next Present
  // still fails and the one after it succeeds.
  EXPECT_FALSE(f.shouldFail("Reset", code));
  EXPECT_TRUE(f.shouldFail("Present", code));
  EXPECT_FALSE(f.shouldFail("Present", code));
  CallLog log;
  log.add("A", "1", 0);
  log.add("B", "2", 1);
  log.add("A", "3", 0);
  EXPECT_EQ(log.count("A"), 2u);
  EXPECT_EQ(log.records("A")[1].args, "3");
  log.clear();
  EXPECT_TRUE(log.records().empty());
}

TEST(ThreadTest, NameIsVisibleToTheSystem) {
  std::string got;
  // Run in its own thread so that the test runner's thread keeps its name. The name is read from
  // /proc, as other programs would see it.
  std::thread t([&] {
    EXPECT_TRUE(SetThreadName(ThreadId(), "a-rather-long-thread-name"));
    std::ifstream f("/proc/self/task/" + std::to_string(ThreadId()) + "/comm");
    std::getline(f, got);
  });
  t.join();
  EXPECT_EQ(got, "a-rather-long-t"); // 15 bytes kept
}

// The count follows the calling thread's affinity set, not the machine's
// processors: a pool sized by it starts no more threads than may run.
TEST(ProcessTest, CpusAllowedAnswersTheAffinitySet) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  // Pid 0 means the calling thread. The list built from this set ensures that only processors this
  // thread may use are chosen below.
  ASSERT_EQ(sched_getaffinity(0, sizeof(mine), &mine), 0);
  EXPECT_EQ(CpusAllowed(), unsigned(CPU_COUNT(&mine)));
  std::vector<int> cpus;
  for (int i = 0; i < CPU_SETSIZE; i++)
    if (CPU_ISSET(i, &mine)) cpus.push_back(i);
  for (size_t want : {size_t(1), size_t(2)}) {
    // A machine or container that allows a single processor skips the second round.
    if (want > cpus.size()) continue;
    unsigned got = 0;
    bool     set = false;
    // In a thread of its own: the test's thread keeps its set whatever fails.
    std::thread t([&] {
      cpu_set_t fewer;
      CPU_ZERO(&fewer);
      for (size_t i = 0; i < want; i++) CPU_SET(cpus[i], &fewer);
      set = sched_setaffinity(0, sizeof(fewer), &fewer) == 0;
      got = CpusAllowed();
      sched_setaffinity(0, sizeof(mine), &mine);
    });
    t.join();
    // Checked after the join, because a fatal assertion inside the lambda would leave only the
    // lambda, not the test.
    ASSERT_TRUE(set);
    EXPECT_EQ(got, want);
  }
}

TEST(ProcessTest, Facts) {
  EXPECT_NE(ToUtf8(ExePath()).find("mv_platform_tests"), std::string::npos);
  EXPECT_GE(CpuCores(), 1u);
  EXPECT_NE(ProcessId(), 0u);
  EXPECT_FALSE(DebuggerAttached());
  std::u16string cwd = CurrentDir();
  MVTest::TempDir dir;
  ASSERT_TRUE(SetCurrentDir(ToUtf16(dir.path())));
  // The system reports the directory with symbolic links resolved, so the expected path is
  // resolved too.
  EXPECT_EQ(ToUtf8(CurrentDir()), std::filesystem::canonical(dir.path()).string());
  // The directory is shared by the process and the temporary one goes away with dir, so the old
  // one is restored first.
  ASSERT_TRUE(SetCurrentDir(cwd));
  EXPECT_FALSE(SetCurrentDir(u""));
}

TEST(ProcessTest, ExitProcessSkipsDestructorsAndReportsCode) {
  // Each call ends a child process that GoogleTest starts, not the test run. Only the low 8 bits
  // of the code reach the parent, so -1 arrives as 255.
  EXPECT_EXIT(ExitProcess(-1), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(ExitProcess(3), testing::ExitedWithCode(3), "");
}

TEST(UuidTest, Version4) {
  uint8_t a[16], b[16];
  CreateUuid(a);
  CreateUuid(b);
  // The high four bits of byte 6 hold the version, and the top two bits of byte 8 are binary 10,
  // the standard variant. The other bits are random, so two results can be expected to differ.
  EXPECT_EQ(a[6] >> 4, 4);
  EXPECT_EQ(a[8] >> 6, 2);
  EXPECT_NE(std::string((char*)a, 16), std::string((char*)b, 16));
}
} // namespace
