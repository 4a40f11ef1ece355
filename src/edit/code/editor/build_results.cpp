// The build-result pane: result lines with the place they are about, the
// compile messages, the two project-wide searches started from a source,
// and clicks on a result (its place, or the place a Visual Studio message
// names). The log's own text rules are at the top.
//
// Index: log lines · results · compile messages · searches · clicks
#include "edit/code/editor/build_results.h"

#include <climits>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/line_map.h"
#include "edit/code/symbol.h"
#include "edit/code/token.h"
#include "edit/shell/main_menu.h"
#include "file/file_text.h"

namespace MV::Edit {
namespace {
Bool Digit(Char c) { return c >= '0' && c <= '9'; }
} // namespace

// --- log lines ---------------------------------------------------------------------------------
Bool ParseLogLine(const Str& text, LogLinePlace& out) {
  const Int n = text.length();
  if (!Digit(text[0])) return false;
  // The project number and its '>', then what a message may start with.
  Int i = 0;
  while (i < n && Digit(text[i])) i++;
  if (text[i] == '>') i++;
  while (text[i] == ' ') i++;
  for (CChar* lead : {u"could be '", u"or       '"})
    if (Starts(text() + i, lead, true)) i += Int(std::char_traits<Char>::length(lead));
  while (text[i] == ' ') i++;
  CChar* rest = text() + i;
  // The nearer of the two message separators ends the line number.
  const Int a = TextPosI(rest, u") : ", 0, true), b = TextPosI(rest, u"): ", 0, true);
  const Int end = (a < 0) ? b : (b < 0) ? a : Min(a, b);
  if (end < 0) return false;
  Int open = end;
  while (open > 0 && Digit(rest[open - 1])) open--;
  if (open == end || open == 0 || rest[open - 1] != '(') return false; // no digits, or a column
  Long line = 0;
  for (Int k = open; k < end; k++) {
    line = line * 10 + (rest[k] - '0');
    if (line > INT_MAX) return false;
  }
  Int from = 0, to = open - 1;
  if (rest[0] == '.' && rest[1] == '\\') from = 2;
  if (to <= from) return false; // the path is nothing, or ".\\" alone
  out.path.clear();
  for (Int k = from; k < to; k++) out.path += rest[k];
  out.line = Int(line);
  return true;
}

Bool BuildLogEnds(const Str& last) { return Starts(last, u"===", false); }

Bool BuildLogSucceeded(const Str& last) {
  return (Contains(last, u"1 succeeded", false) || Contains(last, u"1 up-to-date", false)) &&
         Contains(last, u"0 failed", false);
}

void ReadBuildLog(FileText& f, Memc<BuildResult>& out) {
  // The whole text at once, then each line closed up in place (what
  // FileText::fullLine keeps: characters from 32 up and tabs) and ended
  // by a 0 where its line feed was.
  Memc<Char> text;
  f.getChars(text);
  const Int n = text.elms();
  text.New() = 0;
  Char* d = text.data();
  Int   start = 0, w = 0;
  for (Int i = 0; i <= n; i++) {
    const Char c = i < n ? d[i] : Char('\n');
    if (c != '\n') {
      if (c >= 32 || c == '\t') d[w++] = c;
      continue;
    }
    d[w] = 0;
    Int k = start;
    while (d[k] == ' ') k++;
    if (k < w) out.New().set(Str(d + start), static_cast<const Source*>(null));
    start = ++w;
  }
}

// --- results -----------------------------------------------------------------------------------
BuildResult& BuildResult::set(const Str& t, const Source* source) {
  text = t;
  file = source ? source->path : Str();
  line.zero();
  return *this;
}

BuildResult& BuildResult::set(const Str& t, const Line* l) {
  text = t;
  file.clear();
  line.zero();
  if (l) {
    if (l->source) file = l->source->path;
    line = l->id;
  }
  return *this;
}

void CodeEditor::clearBuildResults() { build_results.clear(); }

BuildResult& CodeEditor::newBuildResult() { return build_results.New(); }

void CodeEditor::showBuildResults(Bool show) {
  if (windows) windows->panes.showResults();
  if (show) paneOn(true, true);
}

Bool CodeEditor::resultsAtEnd() const {
  if (!windows) return true;
  const SlideBar& bar = windows->panes.result_region.slidebar[1];
  return bar.offset() + bar.length() >= bar.lengthTotal() - 0.02f;
}

// --- compile messages --------------------------------------------------------------------------
void CodeEditor::showMessages(const Memc<CompileMessage>& msgs) {
  Str previous;
  for (Int i = 0; i < msgs.elms(); i++) {
    const CompileMessage& m = msgs[i];
    const Str file = m.source ? m.source->path : Str();
    if (!EqualPath(file, previous)) newBuildResult().set(Str(u"\"") + file + u"\":", m.source);
    previous = file;
    BuildResult& r = newBuildResult();
    if (m.token && m.token->line) r.set(m.line(), m.token->line);
    else r.set(m.line(), m.source);
    for (Int k = 0; k < m.children.elms(); k++) {
      const CompileMessage& c = m.children[k];
      BuildResult&          cr = newBuildResult();
      if (c.token && c.token->line) cr.set(Str(u"     ") + c.text, c.token->line);
      else cr.set(Str(u"     ") + c.text, c.source);
    }
  }
}

// --- searches ----------------------------------------------------------------------------------
void CodeEditor::findAll(const Str& text) {
  clearBuildResults();
  if (text.is())
    for (Int i = 0; i < sources.elms(); i++) {
      Source& s = sources[i];
      if (!s.active && !s.header) continue;
      Bool any = false;
      for (Int l = 0; l < s.lines.elms(); l++) {
        const Line& line = s.lines[l];
        if (!Contains(line, text, true, true)) continue;
        if (!any) newBuildResult().set(Str(u"\"") + s.path + u"\":", &s);
        any = true;
        newBuildResult().set(Str(u"   ") + line, &line);
      }
    }
  showBuildResults(true);
}

void CodeEditor::findReferences(Symbol* symbol) {
  if (!symbol) return;
  Str name = symbol->displayName();
  if (Starts(name, u"operator", true, true)) name.remove(0, 8);
  clearBuildResults();
  for (Int i = 0; i < sources.elms() && name.is(); i++) {
    Source& s = sources[i];
    if (!s.active && !s.header) continue;
    Bool        any = false;
    const Line* hit = null;
    for (Int t = 0; t < s.tokens.elms(); t++) {
      const Token& tok = *s.tokens[t];
      if (!tok.line || tok.line == hit || !(tok.text == name)) continue;
      // What the token names, with the locals of its function known.
      const Source::Definition d = s.findDefinition(VecI2(tok.col, tok.line->index));
      Symbol*                  found = d.symbol();
      const Bool same = found == symbol || (found && found->type == SYMBOL_FUNC && symbol->type == SYMBOL_FUNC &&
                                            found->parent == symbol->parent && found->sameFuncParams(*symbol));
      if (!same) continue;
      hit = tok.line;
      if (!any) newBuildResult().set(Str(u"\"") + s.path + u"\":", &s);
      any = true;
      newBuildResult().set(Str(u"   ") + *tok.line, tok.line);
    }
  }
  showBuildResults(true);
}

// --- clicks ------------------------------------------------------------------------------------
namespace {
// The line of a source with that identifier; -1 when none.
Int LineWithId(const Source& s, const UID& id) {
  for (Int i = 0; i < s.lines.elms(); i++)
    if (s.lines[i].id == id) return i;
  return -1;
}

// A path the log gives made full (relative ones lie in the build folder),
// its "." and ".." parts resolved. A leading separator is this system's root.
Str LogPath(const Str& path, const Str& build_folder) {
  if (FullPath(path) || IsSlash(path.first())) return NormalizePath(path);
  return NormalizePath(build_folder + path);
}

// Inside the build folder, after its "." and ".." parts are resolved: only
// generated files there have line maps.
Bool InsideFolder(const Str& path, const Str& folder) {
  if (!folder.is()) return false;
  const Str f = NormalizePath(folder);
  return StartsPath(path, f) && !Starts(path, u"..");
}
} // namespace

void CodeEditor::openBuildResult(Int index) {
  if (UInt(index) >= UInt(build_results.elms())) return;
  const BuildResult r = build_results[index]; // opening a source may rebuild the results
  if (r.file.is()) {
    if (loadSource(r.file, false, false) && cur) cur->gotoLine(LineWithId(*cur, r.line), false);
    return;
  }
  LogLinePlace place;
  if (!ParseLogLine(r.text, place)) return;
  const Str path = LogPath(place.path, vs.folder);
  LineMap   map;
  if (InsideFolder(path, vs.folder) && map.load(path + u".line")) {
    if (loadSource(map.source, false, false) && cur) {
      const Int at = place.line - 1;
      cur->gotoLine(UInt(at) < UInt(map.lines.elms()) ? map.lines[at] : -1, false);
      return;
    }
  }
  if (loadSource(path, true, true) && cur) cur->gotoLine(place.line - 1, false);
}
} // namespace MV::Edit
