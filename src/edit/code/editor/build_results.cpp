#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/line.h"
#include "edit/code/token.h"

namespace MV::Edit {
namespace {
void SetResult(BuildResult& r, const Str& text, const Source* source) {
  r = BuildResult();
  r.text = text;
  if (source) r.file = source->path;
}

void SetResult(BuildResult& r, const Str& text, const Line* line) {
  r = BuildResult();
  r.text = text;
  if (line && line->source) {
    r.file = line->source->path;
    r.line = line->id;
  }
}

void SetResult(BuildResult& r, const Str& text, const CompileMessage& m) {
  if (m.token && m.token->line) SetResult(r, text, m.token->line);
  else SetResult(r, text, m.source);
}
} // namespace

void CodeEditor::clearBuildResults() { build_results.clear(); }

BuildResult& CodeEditor::newBuildResult() { return build_results.New(); }

void CodeEditor::showBuildResults(Bool show) {
  if (windows) windows->panes.showResults();
  if (show) paneOn(true, true);
}

void CodeEditor::showMessages(Memc<CompileMessage>& msgs) {
  Str file;
  for (Int i = 0; i < msgs.elms(); i++) {
    const CompileMessage& m = msgs[i];
    const Str             path = m.source ? m.source->path : Str();
    if (!EqualPath(path, file)) SetResult(newBuildResult(), Str(u"\"") + path + u"\":", m.source);
    file = path;
    Str text = m.type == COMPILE_ERROR ? Str(u"  Error: ") + m.text
             : m.type == COMPILE_WARNING ? Str(u"  Warning: ") + m.text
                                         : m.text;
    SetResult(newBuildResult(), text, m);
    for (Int c = 0; c < m.children.elms(); c++) SetResult(newBuildResult(), Str(u"     ") + m.children[c].text, m.children[c]);
  }
}
} // namespace MV::Edit
