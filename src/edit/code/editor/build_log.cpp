// The Visual Studio build log followed while a build runs: every quarter
// second the whole file is read again and the result list rebuilt from it
// (Visual Studio appends to it meanwhile); the "===" summary line ends the
// build and, when it succeeded, starts the program built.
#include "base/os.h"
#include "base/time.h"
#include "edit/code/editor/build_results.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "file/file_text.h"
#include "file/fs.h"

namespace MV::Edit {
void CodeEditor::pollBuildLog() {
  if (!vs.log_path.is()) return;
  vs.poll_time -= Time.rd(); // real seconds: the build runs outside the program
  if (vs.poll_time > 0) return;
  const Bool at_end = resultsAtEnd();
  vs.poll_time = 0.25f;
  clearBuildResults();
  {
    FileText f;
    if (f.read(vs.log_path)) ReadBuildLog(f, build_results);
  }
  if (build_results.elms() && BuildLogEnds(build_results.last().text)) {
    const Bool run = vs.run_after_build && BuildLogSucceeded(build_results.last().text);
    FDel(vs.log_path);
    vs.log_path.clear();
    if (run) OSLaunch(vs.run_path);
  }
  showBuildResults(false);
  if (at_end && windows) windows->panes.result_region.slidebar[1].offset(9999);
}
} // namespace MV::Edit
