// Closing the current source (asking through the shell's save-changes
// dialog when it is modified) and listing the unsaved sources for the shell.
#include "edit/code/editor/code_editor.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"

namespace MV::Edit {
namespace {
Bool SaveElm(SaveChangesElm& elm) {
  CodeEditor& ce = *static_cast<CodeEditor*>(elm.user);
  Source*     s = ce.findSource(elm.id);
  return s && s->save();
}

void CloseElm(SaveChangesElm& elm) {
  CodeEditor& ce = *static_cast<CodeEditor*>(elm.user);
  if (ce.cur && ce.cur->id == elm.id) ce.closeCurrent();
}

SaveChangesElm ChangeOf(CodeEditor& ce, Source& s) {
  SaveChangesElm e;
  e.name = s.path;
  e.displayName = Str(u"Source - \"") + s.path + u"\"";
  e.id = s.id;
  e.user = &ce;
  e.save = SaveElm;
  return e;
}
} // namespace

void CodeEditor::close() {
  if (!cur) return;
  if (!cur->modified()) return closeCurrent();
  SaveChangesElm e = ChangeOf(*this, *cur);
  e.close = CloseElm;
  SaveChangesDialog.set(e, [](Bool, Ptr) { SetTitle(); });
}

void CodeEditor::closeCurrent() {
  Source* s = cur;
  if (!s) return;
  s->opened = false;
  prevFile();
  // A project source or header stays loaded at its saved text.
  if (s->active || s->header) {
    if (s->modified()) s->discardChanges();
  } else {
    removeSource(*s);
  }
}

void CodeEditor::getChanges(Memc<SaveChangesElm>& changes) {
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (sources[i].modified()) changes.New() = ChangeOf(*this, sources[i]);
}
} // namespace MV::Edit
