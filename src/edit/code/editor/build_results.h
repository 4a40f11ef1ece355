// The build-result pane's text work that needs no editor: the place a line
// of a Visual Studio build log names, the end of a build in its summary
// line, and the log's lines read into results. The editor's side (compile
// messages, the log poll, the project-wide searches, clicks) is in
// build_results.cpp.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct FileText;
}

namespace MV::Edit {
struct BuildResult;

// A file and its 1-based line, as a compiler message of the log gives them.
struct LogLinePlace {
  Str path; // as written (".\\" already removed); never empty
  Int line = 0;
};

// The place a log line names: the project number ("1>") first, then the
// path, the line number in parentheses and ") : " or "): ". False for any
// other line (no leading digit, a column after the line, no digits, a line
// number that does not fit an Int, an empty path).
Bool ParseLogLine(const Str& text, LogLinePlace& out);

// The log's last line ends the build: it starts with "===" (case ignored).
Bool BuildLogEnds(const Str& last);
// That line reports a build to run: one project succeeded or up to date,
// and none failed (case ignored).
Bool BuildLogSucceeded(const Str& last);

// Every line of the log that is not blank after its leading spaces, whole,
// appended to out.
void ReadBuildLog(FileText& f, Memc<BuildResult>& out);
} // namespace MV::Edit
