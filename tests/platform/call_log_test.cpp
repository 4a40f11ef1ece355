#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/call_log.h"

namespace {
using Platform::CallLog;

// Runs a script of steps on a log: "a:F" adds a call of F, "k:F" adds it
// whatever the switch says, "0"/"1" switch recording off/on, "c" clears,
// "r0"/"r1" reset with recording off/on.
void PlaySteps(CallLog& log, const std::string& script) {
  std::istringstream in(script);
  std::string        step;
  int64_t            n = 0;
  while (in >> step) {
    n++;
    if (step.rfind("a:", 0) == 0) log.add(step.substr(2), std::to_string(n), n);
    else if (step.rfind("k:", 0) == 0) log.addAlways(step.substr(2), std::to_string(n), n);
    else if (step == "0" || step == "1") log.setOn(step == "1");
    else if (step == "c") log.clear();
    else if (step == "r0" || step == "r1") log.reset(step == "r1");
    else FAIL() << "unknown step " << step;
  }
}

// The records as "function@step", in order: the step number is what add was
// given as arguments and result, so a record changed later shows.
std::string KeptRecords(const CallLog& log) {
  std::string out;
  for (const Platform::CallRecord& r : log.records()) {
    if (r.args != std::to_string(r.result)) return "corrupt record " + r.function;
    out += (out.empty() ? "" : " ") + r.function + "@" + r.args;
  }
  return out;
}

TEST(CallLogSwitch, RecordsOnlyWhileOn) {
  struct Case {
    bool        startOn;
    const char* script;
    const char* kept;
    bool        on;
    size_t      countA;
  };
  const Case cases[] = {
      {true, "a:A a:B a:A", "A@1 B@2 A@3", true, 2},
      {false, "a:A a:B", "", false, 0},
      // Off keeps what was recorded, and counts stay as they were.
      {true, "a:A 0 a:A a:B", "A@1", false, 1},
      {false, "a:A 1 a:A", "A@3", true, 1},
      {true, "a:A 0 a:A 1 a:A", "A@1 A@5", true, 2},
      // Events that must always show are kept while off.
      {false, "k:V a:A k:A", "V@1 A@3", false, 1},
      // Clearing drops the records and leaves the switch.
      {false, "k:A c a:A", "", false, 0},
      {true, "a:A c a:B", "B@3", true, 0},
      // Reset drops the records and sets the switch as asked.
      {false, "k:A r1 a:A", "A@3", true, 1},
      {true, "a:A r0 a:A", "", false, 0},
      {true, "a:A r1 a:A", "A@3", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.startOn ? "on: " : "off: ") + c.script);
    CallLog log(c.startOn);
    EXPECT_EQ(log.on(), c.startOn);
    PlaySteps(log, c.script);
    EXPECT_EQ(KeptRecords(log), c.kept);
    EXPECT_EQ(log.on(), c.on);
    EXPECT_EQ(log.count("A"), c.countA);
    EXPECT_EQ(log.records("A").size(), c.countA);
  }
}

TEST(CallLogSwitch, AFreshLogRecords) {
  CallLog log;
  EXPECT_TRUE(log.on());
  log.add("F", "x", 7);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].args, "x");
  EXPECT_EQ(log.records()[0].result, 7);
}
} // namespace
