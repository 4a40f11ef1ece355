// A script run's report as the binding tests read it: the compiler's and
// the machine's lines in one text, and what a global held after Main.
#pragma once
#include <string>

#include "script/compile_and_run.h"
#include "testing/engine_text.h"

namespace BindMachineTest {
inline std::string ReportLines(const MV::ScriptRunReport& report) {
  std::string out;
  for (MV::Int i = 0; i < report.lines.elms(); i++) out += MVTest::Txt(report.lines[i]) + "\n";
  return out;
}

// The global's value as the report shows it; "(missing)" for no such global.
inline std::string AfterMain(const MV::ScriptRunReport& report, const std::string& name) {
  for (MV::Int i = 0; i < report.afterMain.elms(); i++)
    if (MVTest::Txt(report.afterMain[i].name) == name) return MVTest::Txt(report.afterMain[i].value);
  return "(missing)";
}
} // namespace BindMachineTest
