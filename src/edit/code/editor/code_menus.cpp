// The code editor's five menus in the editor's menu bar: every command and
// its shortcut. Commands forward to the editor object; "Find Previous" and
// "Find Next" are bound to the find bar. Hidden entries only carry a
// second shortcut. The shell enables the menus with the mode (visible).
//
// Index: commands · building helpers · the menus
#include "application/kbsc.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_run.h"
#include "edit/code/editor/code_windows.h"
#include "gui/cmenu.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
// Null until SetCompileAndRun supplies a command; the menu entry does nothing until then.
CompileAndRunCommand CompileAndRun = null;

// --- commands ------------------------------------------------------------------------------------
// The current source for a command; null without one (or, for the commands
// that change or select text, in view mode).
Source* Cur() { return CE.cur; }
Source* CurEditable() { return CE.viewMode() ? null : CE.cur; }

void OverwriteSource() {
  Source* s = Cur();
  if (!s) return;
  // A source never saved has no path and goes to the dialog. A read-only one is left alone without
  // a message. Otherwise saveSourceAs gets the source's own path: it skips the source itself,
  // drops an unopened duplicate at that path and refuses if another opened source has it.
  if (!s->path.is()) CE.openSaveDialog(*s);
  else if (!s->read_only) CE.saveSourceAs(*s, s->path);
}
void SaveAs() {
  if (Source* s = Cur()) CE.openSaveDialog(*s);
}
void Load() {
  if (CE.windows) CE.windows->source_dialog.load();
}
void ProjectSave() {
  if (CE.windows) CE.windows->project_dialog.save();
}
void ProjectLoad() {
  if (CE.windows) CE.windows->project_dialog.load();
}
void Undo() {
  // Undo and redo take Cur, not CurEditable, so unlike cut and paste they are also passed on in
  // view mode.
  if (Source* s = Cur()) s->undo();
}
void Redo() {
  if (Source* s = Cur()) s->redo();
}
void Cut() {
  if (Source* s = CurEditable()) s->cut();
}
void Copy() {
  if (Source* s = CurEditable()) s->copy();
}
void Paste() {
  if (Source* s = CurEditable()) s->paste();
}
void SelectAll() {
  if (Source* s = CurEditable()) s->selectAll();
}
void SelectWord() {
  if (Source* s = CurEditable()) s->selectWord();
}
void FindToggle() {
  Find& f = CE.find;
  // Hides the bar only when its text field has the keyboard. If the user is typing elsewhere, the
  // shortcut activates the bar instead of closing it.
  if (Gui.kb() == &f.text) f.hide();
  else f.activate();
}
void GotoLine() {
  if (!CE.windows) return;
  GotoLineWindow& w = CE.windows->goto_line;
  // Unlike the find bar, this window and the options window toggle on visibility alone, wherever
  // the keyboard is.
  if (w.hidden()) w.activate();
  else w.hide();
}
void Options() {
  if (!CE.windows) return;
  CodeOptionsWindow& w = CE.windows->options;
  if (w.hidden()) w.activate();
  else w.hide();
}
// The View entries' checks applied to the panes (only while the mode shows).
void ApplyPanes() {
  if (CE.shown) CE.visible(true);
}
void ViewModeButton() {
  // The button itself holds the state that viewMode() reads, so the shortcut presses it rather
  // than keeping a flag of its own.
  if (CE.windows) CE.windows->view_mode.push();
}
void Rebuild() { CE.rebuild(); }
void PlayCompiled() {
  if (CompileAndRun) CompileAndRun(CE);
}

// --- building helpers ----------------------------------------------------------------------------
typedef Node<CMenuElm> MenuNode;

// Returns the new element so that a shortcut or flag can be chained onto it. The function is a
// plain pointer, which is why the lambdas below capture nothing and reach the editor through CE.
CMenuElm& Cmd(MenuNode& n, CChar* name, void (*func)() = null) { return (n += name).create(name, func); }
// The name is the key used in paths such as "CE Configuration/Debug"; the display text is set
// apart from it, so it can change without breaking those look-ups.
MenuNode& Sub(MenuNode& n, CChar* name, CChar* display) {
  MenuNode& s = n.New();
  s.create(name);
  s.display(display);
  return s;
}
// An element with an empty name serves as the separator.
void      Sep(MenuNode& n) { n += Str(); }
CMenuElm& Toggle(CMenuElm& e, Bool on) { return e.flag(CMENU_TOGGLE).setOn(on); }
CMenuElm& Hidden(CMenuElm& e) { return e.flag(CMENU_HIDDEN); }

// The three kinds: a typed character ('D' needs Shift), a function key
// (virtual-key code), a keyboard button (scan code).
KbSc    Ch(Char c, Byte flags = 0) { return KbSc(c, flags); }
KbSc    Fn(Int vk, Byte flags = 0) { return KbSc(KB_FUNC(vk), flags); }
KbSc    Key(KB_BUTTON b, Byte flags = 0) { return KbSc(b, flags); }
// Counts from 1 and relies on the codes being consecutive: FnKey(5) is KBF_F1 + 4, which is F5.
KB_FUNC FnKey(Int n) { return KB_FUNC(KBF_F1 + n - 1); } // F1 .. F12
constexpr Byte CTRL = KBSC_CTRL, SHIFT = KBSC_SHIFT, ALT = KBSC_ALT;
} // namespace

// Hands back the command it replaces, so a caller can put that one back later; passing null turns
// the menu entry into a no-op.
CompileAndRunCommand SetCompileAndRun(CompileAndRunCommand command) {
  CompileAndRunCommand previous = CompileAndRun;
  CompileAndRun = command;
  return previous;
}
CompileAndRunCommand GetCompileAndRun() { return CompileAndRun; }

// --- the menus -----------------------------------------------------------------------------------
void CodeEditor::createMenus(Node<CMenuElm>& root) {
  {
    MenuNode& m = Sub(root, u"CE File", u"File");
    Cmd(m, u"New", [] { CE.newSource(); }).kbsc(Ch(u'n', CTRL));
    Sep(m);
    Cmd(m, u"Overwrite", OverwriteSource).kbsc(Key(KB_F2));
    Cmd(m, u"Save", SaveAs).kbsc(Key(KB_F2, CTRL));
    Sep(m);
    Cmd(m, u"Load", Load).kbsc(Key(KB_F3));
    // Alt+F3, given as a virtual-key code, while the plain F3 of Load is given as a button.
    Cmd(m, u"Close", [] { CE.close(); }).kbsc(Fn(FnKey(3), ALT));
    Sep(m);
    MenuNode& p = Sub(m, u"Project", u"Project");
    Cmd(p, u"New", [] { CE.newProject(Str()); });
    Cmd(p, u"Save", ProjectSave).kbsc(Key(KB_F2, SHIFT));
    Cmd(p, u"Load", ProjectLoad).kbsc(Key(KB_F3, SHIFT));
    Sep(p);
    Cmd(p, u"New Application", [] { CE.newApplication(); });
    Cmd(p, u"New Library", [] { CE.newLibrary(); });
  }
  {
    MenuNode& m = Sub(root, u"CE Edit", u"Edit");
    Cmd(m, u"Undo", Undo).kbsc(Ch(u'z', CTRL));
    Cmd(m, u"Redo", Redo).kbsc(Ch(u'y', CTRL));
    // Each element here is given one shortcut, so Alt+Backspace and Shift+Alt+Backspace need
    // elements of their own, running the same functions as the visible pair.
    Hidden(Cmd(m, u"Undo2", Undo).kbsc(Fn(KBF_BACK, ALT)));
    Hidden(Cmd(m, u"Redo2", Redo).kbsc(Fn(KBF_BACK, SHIFT | ALT)));
    Sep(m);
    Cmd(m, u"Cut", Cut).kbsc(Ch(u'x', CTRL));
    Cmd(m, u"Copy", Copy).kbsc(Ch(u'c', CTRL));
    Cmd(m, u"Paste", Paste).kbsc(Ch(u'v', CTRL));
    Sep(m);
    Cmd(m, u"Select All", SelectAll).kbsc(Ch(u'a', CTRL));
    Cmd(m, u"Select Word", SelectWord).kbsc(Ch(u'w', CTRL));
    Sep(m);
    // The two entries that follow pass &find as user data, so they act on the find bar of the
    // editor building the menus rather than going through CE. They differ only in the case of the
    // letter: Ctrl+Shift+D searches backward, Ctrl+D forward.
    Cmd(m, u"Find", FindToggle).kbsc(Ch(u'f', CTRL));
    (m += u"Find Previous").create(u"Find Previous", [](Ptr f) { static_cast<Find*>(f)->findPrevious(); }, &find)
        .kbsc(Ch(u'D', CTRL));
    (m += u"Find Next").create(u"Find Next", [](Ptr f) { static_cast<Find*>(f)->findNext(); }, &find)
        .kbsc(Ch(u'd', CTRL));
    Sep(m);
    Cmd(m, u"Go To Line", GotoLine).kbsc(Ch(u'g', CTRL));
    Sep(m);
    Cmd(m, u"Navigate Backward", [] { CE.navigateBackward(); }).kbsc(Fn(KBF_LEFT, ALT));
    Cmd(m, u"Navigate Forward", [] { CE.navigateForward(); }).kbsc(Fn(KBF_RIGHT, ALT));
    Sep(m);
    Cmd(m, u"Options", Options).kbsc(Key(KB_F9));
  }
  {
    MenuNode& m = Sub(root, u"CE View", u"View");
    Cmd(m, u"Next File", [] { CE.nextFile(); }).kbsc(Fn(FnKey(6)));
    Cmd(m, u"Previous File", [] { CE.prevFile(); }).kbsc(Fn(FnKey(6), SHIFT));
    Sep(m);
    // The check starts from the field's value at the time the menus are built, as do those of the
    // configuration pairs below.
    Toggle(Cmd(m, u"Project", ApplyPanes), project_pane).kbsc(Ch(u'1', ALT));
    Toggle(Cmd(m, u"Build Result", ApplyPanes), result_pane).kbsc(Ch(u'2', ALT));
    Hidden(Cmd(m, u"View Mode", ViewModeButton).kbsc(Ch(u'v', ALT)));
  }
  {
    MenuNode& m = Sub(root, u"CE Configuration", u"Configuration");
    // Each pair starts from one field and its negation, so exactly one of the two is checked. The
    // handlers pass a fixed value instead of inverting the field, and SetChoice then writes both
    // checks. The element names must stay equal to those in the setters' paths.
    Toggle(Cmd(m, u"Debug", [] { CE.setDebug(true); }), config_debug);
    Toggle(Cmd(m, u"Release", [] { CE.setDebug(false); }), !config_debug);
    Sep(m);
    Toggle(Cmd(m, u"32-bit", [] { CE.set32Bit(true); }), config_32bit);
    Toggle(Cmd(m, u"64-bit", [] { CE.set32Bit(false); }), !config_32bit);
    Sep(m);
    Toggle(Cmd(m, u"DirectX 9", [] { CE.setDX9(true); }), config_dx9);
    Toggle(Cmd(m, u"DirectX 10+", [] { CE.setDX9(false); }), !config_dx9);
    Sep(m);
    Toggle(Cmd(m, u"EXE", [] { CE.setEXE(true); }), config_exe);
    Toggle(Cmd(m, u"DLL", [] { CE.setEXE(false); }), !config_exe);
  }
  {
    MenuNode& m = Sub(root, u"CE Play", u"Play");
    // Play and Build share build() and differ only in its argument.
    Cmd(m, u"Play", [] { CE.build(true); }).kbsc(Fn(FnKey(5)));
    Cmd(m, u"Debug", [] { CE.debugRun(); }).kbsc(Fn(FnKey(5), CTRL));
    Sep(m);
    Cmd(m, u"Build", [] { CE.build(false); }).kbsc(Fn(FnKey(7)));
    Cmd(m, u"Rebuild", Rebuild);
    Sep(m);
    Cmd(m, u"Open in Visual Studio", [] { CE.openInVisualStudio(); });
    Sep(m);
    // The command is looked up when the entry is used, not when the menu is built, so it may be
    // supplied or replaced afterwards.
    Cmd(m, u"Play using Malvoret Compiler", PlayCompiled).kbsc(Fn(FnKey(8)));
  }
}
} // namespace MV::Edit
