// The path verification window: collecting the element files of a tree,
// the time-sliced checking in the window's update, the report list and its
// export. What each kind refers to is in verify_references.cpp.
#include "edit/browser/verify_paths.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/touch.h"
#include "base/mlt.h"
#include "base/date_time.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/browser/data_browser.h"
#include "edit/browser/element_kinds.h"
#include "file/data_path.h"
#include "file/file_find.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- FileCheck -----------------------------------------------------------------------
// On this system a name that starts at the root is as much outside the data
// folder as one with a drive.
static Bool IsFullReference(const Str& r) { return FullPath(r) || r[0] == u'/'; }

// Walks from the last part towards the root and compares whole parts: "a/../b" is caught at its
// second step, while a name such as ".b" is not.
static Bool HasDotComponent(const Str& r) {
  for (Str rest = r; rest.is(); rest = GetPath(rest)) {
    const Str base = GetBase(rest);
    if (Equal(base(), u".", true) || Equal(base(), u"..", true)) return true;
    if (!base.is()) break; // a lone separator: nothing further up
  }
  return false;
}

// Receives one reference of the file. An empty one means nothing is referred to and is passed
// over.
void VerifyPathsWindow::FileCheck::check(const Str& r) {
  if (!r.is()) return;
  // All three tests are made up front so that the line can list several reasons together.
  const Bool dot = HasDotComponent(r), full = IsFullReference(r), missing = !FExist(r);
  if (!dot && !full && !missing) return;
  // A file that uses the same bad path many times gets a single line for it.
  for (Int i = 0; i < invalid.elms(); i++)
    if (EqualPath(invalid[i].path, r)) return;
  // The leading spaces set the line under the heading that verifyNext writes.
  Str text = Str(u"   \"") + r + u"\" - ";
  Bool first = true;
  // Puts a comma before every reason but the first: a missing "../x" ends in "Path starts with
  // '.', Doesn't exist".
  auto reason = [&](Bool holds, CChar* t) {
    if (!holds) return;
    if (!first) text += u", ";
    text += t;
    first = false;
  };
  reason(dot, u"Path starts with '.'");
  reason(full, u"Full path");
  reason(missing, u"Doesn't exist");
  Invalid& line = invalid.New();
  line.text = text;
  line.path = r;
}

// --- the window ------------------------------------------------------------------------
static void ExportPressed(Ptr user) {
  VerifyPathsWindow& w = *static_cast<VerifyPathsWindow*>(user);
  // The local time becomes part of the suggested name, which tells successive exports apart.
  DateTime now;
  now.getLocal();
  w.exportDialog.save();
  w.exportDialog.name.set(Str(u"Data Path Verification ") + now.asFileName());
}
static void ExportChosen(Str path, Ptr user) { static_cast<VerifyPathsWindow*>(user)->exportTo(path); }

VerifyPathsWindow::~VerifyPathsWindow() { del(); }

VerifyPathsWindow& VerifyPathsWindow::create() {
  Window::create(Str());
  button[2].show();
  Window::hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  *this += region.create();
  *this += progress.create(PROGRESS_NONE);
  *this += exportButton.create(u"Export").func(ExportPressed, this);
  ListColumn c[1];
  c[0] = ListColumn(&Invalid::text, -1, u"text");
  region += list.create(c, 1, true);
  list.elmHeight(0.04f);
  list.zoomMin = 1 / 1.2f, list.zoomMax = 1.2f;
  list.flags |= LIST_SCALABLE;
  setRect(Rect(-0.75f, -0.5f, 0.75f, 0.5f));
  return *this;
}

Rect VerifyPathsWindow::sizeLimit() const {
  return Rect(0.4f, 0.4f, 2 * D.w(), 2 * D.h());
}

GuiObj& VerifyPathsWindow::setRect(const Rect& r) {
  ClosableWindow::setRect(r);
  const Vec2 s = clientSize();
  // The button is placed first from the lower right corner; the progress bar then takes its height
  // and left edge, and the list fills the space above the bar.
  exportButton.setRect(Rect(s.x - 0.05f - 0.2f, -s.y + 0.05f, s.x - 0.05f, -s.y + 0.1f));
  progress.setRect(Rect(0.05f, exportButton.rect.min.y, exportButton.rect.min.x - 0.05f, exportButton.rect.max.y));
  region.setRect(Rect(0.05f, progress.rect.max.y + 0.04f, s.x - 0.05f, -0.05f));
  exportDialog.create(u"txt", SystemPath(SP_DESKTOP), S, null, ExportChosen, this);
  return *this;
}

void VerifyPathsWindow::add(const Str& text, const Str& path) {
  Invalid& line = report.New();
  line.text = text;
  line.path = path;
}

void VerifyPathsWindow::cancel() {
  // next is an index into files, so it returns to zero together with the emptied list. start and
  // hide both rely on this reset.
  running = false, next = 0;
  files.clear(), report.clear();
  list.clear();
  progress.clear();
}

// Gathers the whole tree in one go, recursing into subfolders, so that the number of files is
// known for the progress bar before checking begins.
void VerifyPathsWindow::collect(const Str& folder) {
  for (FileFind f(folder); f();) {
    if (f.type == FSTD_DIR) collect(f.pathName());
    else if (f.type == FSTD_FILE && ElementKind(f.pathName()) != ELEMENT_NONE) files.New() = f.pathName();
  }
}

void VerifyPathsWindow::start(const Str& folder) {
  // Must come before collect, which appends to files, or a second run would check the previous
  // tree again.
  cancel();
  activate();
  set(Str(u"Verify Paths - ") + folder);
  collect(folder);
  running = true;
}

GuiObj& VerifyPathsWindow::hide() {
  // Hiding ends the run and discards its report, so an export has to be made while the window is
  // open.
  cancel();
  exportDialog.hide();
  return ClosableWindow::hide();
}

void VerifyPathsWindow::verifyNext() {
  FileCheck check;
  // next moves on before the file is examined, so a file that fails is not tried again.
  check.file = files[next++];
  // A file whose references cannot be obtained, or whose references all pass, leaves no trace in
  // the report.
  if (!ElementReferences(check.file, check) || !check.invalid.elms()) return;
  // The heading carries the file's own path and the lines below it the paths it refers to; update
  // uses them when a line is pressed.
  add(Str(u"\"") + SkipStartPath(check.file, DataPath()) + u"\" uses:", check.file);
  for (Int i = 0; i < check.invalid.elms(); i++) add(check.invalid[i].text, check.invalid[i].path);
}

void VerifyPathsWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (hidden()) return;
  Bool pushed = Gui.msLit() == &list && Ms.bp(0);
  for (Int i = 0; i < Touches.elms() && !pushed; i++) pushed = Touches[i].pd() && Touches[i].guiObj() == &list;
  if (pushed)
    if (Invalid* line = list()) {
      const Str folder = GetPath(line->path);
      // Relative references are not followed. Headings of files collected under an absolute folder
      // lead to the file itself.
      if (FullPath(folder) || folder[0] == u'/')
        if (FExistStd(folder) && browser) browser->setPath(folder, GetBase(line->path));
    }
  if (!running) return;
  // The clock is read after a file is finished, so each frame checks at least one and a slow file
  // can overrun the 300 ms.
  const UInt began = Time.curTimeMs();
  while (next < files.elms()) {
    verifyNext();
    if (Time.curTimeMs() - began > 300) break;
  }
  // A tree without element files also ends here, on the first update, with the success message.
  if (next >= files.elms()) {
    running = false;
    files.clear();
    if (!report.elms()) Gui.msgBox(u"Message", u"All Paths are OK!");
  }
  progress.set(next, files.elms());
  // The list is given the report again after each slice, so lines show up while the check is still
  // running.
  list.setData(report);
}

void VerifyPathsWindow::exportTo(const Str& path) {
  FileText t;
  // The text is built in memory first, so the destination is not touched until the report is
  // complete.
  t.writeMem(UTF_16);
  for (Int i = 0; i < report.elms(); i++) t.putLine(report[i].text);
  // Back to the start, since writing left the position at the end and the copy reads from here.
  t.file.pos(0);
  if (!SafeOverwrite(t.file, path, null, u"@new"))
    Gui.msgBox(MLT(u"Error", LANG_GERMAN, u"Fehler", LANG_POLISH, u"Błąd", LANG_RUSSIAN, u"Ошибка", LANG_PORTUGUESE,
                   u"Erro"),
               Str(u"Can't write to \"") + path + u"\"");
}
} // namespace MV::Edit
