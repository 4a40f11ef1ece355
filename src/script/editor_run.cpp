// The code editor's "Play using Malvoret Compiler": the compile-and-run
// command over the editor's active application, its output in the
// build-result pane (the compile messages clickable, in their place among
// the other lines). Registered with the editor when the compiler starts.
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_run.h"
#include "script/compile_and_run.h"

namespace MV {
namespace {
void EditorCompileAndRun(Edit::CodeEditor& ce) {
  ScriptProject project;
  project.debug = ce.config_debug;
  project.gatherFiles = [&ce](Memc<CompileMessage>& msgs) { return ce.getAppFiles(msgs); };
  // The messages become results while the sources they point into stand.
  Memc<Edit::BuildResult> messages;
  project.showMessages = [&ce, &messages](const Memc<CompileMessage>& msgs) {
    const Int from = ce.build_results.elms();
    ce.showMessages(msgs);
    for (Int i = from; i < ce.build_results.elms(); i++) messages.New() = ce.build_results[i];
    ce.build_results.setNum(from);
  };
  ScriptRunReport report;
  CompileAndRunProject(project, report);
  ce.clearBuildResults();
  const Memc<Str>& lines = report.lines;
  for (Int i = 0; i < lines.elms(); i++) {
    if (i == report.messagesAt && messages.elms()) {
      for (Int k = 0; k < messages.elms(); k++) ce.newBuildResult() = messages[k];
      i += report.messageLines - 1;
      continue;
    }
    ce.newBuildResult().set(lines[i], static_cast<const Edit::Source*>(null));
  }
  ce.showBuildResults(true);
}
} // namespace

void UseEditorCompileAndRun() { Edit::SetCompileAndRun(EditorCompileAndRun); }
} // namespace MV
