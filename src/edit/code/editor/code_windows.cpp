/*
 * Creates the code editor's windows, file dialogs and view buttons, and connects them to the
 * editor. CodeWindows::create() builds them all and registers the suggestion pop-up, which the
 * destructor takes back. Controls hold copies of editor state: a callback writes a change to the
 * editor, and toGui() copies the editor's values into the options window. Most callbacks are
 * captureless functions that get their object through a user pointer, so those objects must stay
 * at the same address while the controls exist.
 */
#include "edit/code/editor/code_windows.h"

#include "application/keyboard.h"
#include "base/path.h"
#include "base/text_scan.h"
#include "edit/shell/main_menu.h"
#include "file/data_path.h"
#include "edit/code/editor/code_editor.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
CChar* const SizeTexts[] = {u"12", u"13", u"14", u"15", u"16"};
CChar* const SwitchNames[CodeOptionsWindow::SWITCHES] = {u"Autocomplete on Enter only", u"Simple Edit Mode",
                                                         u"Immediate Scroll", u"End of Line Cursor Clip"};
CChar* const SwitchDescs[CodeOptionsWindow::SWITCHES] = {
    null, u"Editing text will not perform any additional helper operations.",
    u"Enable immediate mouse-wheel scrolling instead of default smooth.",
    u"Clip cursor position to end of line when mouse clicking."};

// The order here has to match SwitchNames, SwitchDescs and SwitchCalls, as one index is used for
// all four.
Bool* SwitchValue(CodeOptions& o, Int i) {
  Bool* values[CodeOptionsWindow::SWITCHES] = {&o.autocomplete_on_enter, &o.simple_edit, &o.immediate_scroll,
                                               &o.eol_clip};
  return values[i];
}

// Valid only for callbacks registered with the options window itself as the user pointer.
CodeOptionsWindow& OptionsOf(Ptr user) { return *static_cast<CodeOptionsWindow*>(user); }

// The callback receives just the user pointer, so the switch's index is built into the function as
// a template argument. Index 2 must stay "Immediate Scroll", or the scroll bars would be updated
// for the wrong switch.
template <Int I> void SwitchChanged(Ptr user) {
  CodeOptionsWindow& w = OptionsOf(user);
  *SwitchValue(w.owner->options, I) = w.switches[I]();
  // "Immediate Scroll" changes how every source's scroll bars move.
  if (I == 2)
    for (Int i = 0; i < w.owner->sources.elms(); i++) w.owner->sources[i].setRects();
}
void (*const SwitchCalls[CodeOptionsWindow::SWITCHES])(Ptr) = {SwitchChanged<0>, SwitchChanged<1>, SwitchChanged<2>,
                                                              SwitchChanged<3>};
} // namespace

// --- the versions window ---------------------------------------------------------------------------
VSVersionsWindow& VSVersionsWindow::create(CodeEditor& o) {
  owner = &o;
  Window::create(Rect(-0.5f, -0.22f, 0.5f, 0.22f), u"Visual Studio Versions Detected");
  GuiObj::hide();
  button[2].show();
  Gui += *this;
  return *this;
}

// Detects the installations anew each time the window opens, and makes one button for each. If the
// window is already visible nothing is redone. If nothing is found, a message appears and the
// window stays hidden.
GuiObj& VSVersionsWindow::show() {
  if (visible()) return *this;
  for (Int i = versions.elms() - 1; i >= 0; i--) versions[i].del();
  versions.clear();
  owner->options.versions = DetectVisualStudioVersions();
  const Memc<VSVersion>& found = owner->options.versions;
  const Flt              w = clientSize().x;
  for (Int n = 0; n < found.elms(); n++) {
    Version&   b = versions.New();
    // Button centres are 0.08 apart, starting at -0.07: the second is centred at -0.15 and spans
    // -0.18 to -0.12.
    const Flt  y = -0.07f - 0.08f * n;
    b.create(Rect(0.5f * w - 0.35f, y - 0.03f, 0.5f * w + 0.35f, y + 0.03f), found[n].name);
    b.path = found[n].path;
    b.owner = owner;
    // The button's own address is the user pointer, so the elements of `versions` must not move as
    // more are added.
    b.func([](Ptr p) {
      Version& v = *static_cast<Version*>(p);
      v.owner->setVisualStudioPath(v.path);
      v.owner->options.versions_shown = false;
      if (v.owner->windows) v.owner->windows->options.vs_versions.hide();
    }, &b);
    *this += b;
  }
  if (!found.elms()) {
    Gui.msgBox(u"Message", u"No Visual Studio Versions Detected");
    return *this;
  }
  // 0.07 stays below the last button.
  const Flt bottom = -0.07f - 0.08f * (found.elms() - 1) - 0.03f - 0.07f;
  // Replaces the client height and keeps the frame's share. With two buttons `bottom` is -0.25, so
  // the window becomes the frame plus 0.25.
  size(Vec2(size().x, size().y - clientSize().y - bottom));
  owner->options.versions_shown = true;
  return ClosableWindow::show();
}

// --- the options window ----------------------------------------------------------------------------
CodeOptionsWindow& CodeOptionsWindow::create(CodeEditor& o) {
  owner = &o;
  Window::create(Rect(-0.6f, -0.375f, 0.6f, 0.375f), u"Options");
  // Calls the base version on purpose: this class's own hide() also hides the folder dialog and
  // the versions window, which are not created yet.
  GuiObj::hide();
  Gui += *this;
  button[2].show();
  const Flt w = clientSize().x;
  *this += vs_label.create(Vec2(0.3f * w, -0.05f), u"Visual Studio Path");
  *this += vs_path.create(Rect(0.5f * w - 0.5f, -0.125f, 0.5f * w + 0.5f, -0.075f), owner->vs_path);
  vs_path.func([](Ptr p) { OptionsOf(p).owner->setVisualStudioPath(OptionsOf(p).vs_path()); }, this);
  *this += browse.create(Rect(0.5f * w + 0.5f, -0.125f, 0.5f * w + 0.55f, -0.075f), u"...");
  browse.func([](Ptr p) { OptionsOf(p).folder_dialog.activate(); }, this);
  *this += detect.create(Rect(0.7f * w - 0.15f, -0.075f, 0.7f * w + 0.15f, -0.025f), u"Auto-Detect");
  detect.func([](Ptr p) { OptionsOf(p).vs_versions.show(); }, this);
  *this += font_size.create(Rect(2 * w / 3 - 0.1f, -0.25f, 2 * w / 3 + 0.1f, -0.19f), SizeTexts, 5);
  font_size.func([](Ptr p) {
    CodeOptionsWindow& win = OptionsOf(p);
    win.owner->options.font_row = win.font_size();
    win.owner->setFont();
  }, this);
  *this += font_label.create(Vec2(w / 3, -0.22f), u"Font Size:");
  *this += theme.create(Rect(0.5f * w - 0.3f, -0.33f, 0.5f * w + 0.3f, -0.27f), u"Toggle Color Theme");
  theme.mode = BUTTON_TOGGLE;
  theme.func([](Ptr p) { OptionsOf(p).owner->toggleTheme(OptionsOf(p).theme()); }, this);
  for (Int i = 0; i < SWITCHES; i++) {
    // Each switch is 0.06 high with a gap of 0.02: the first spans -0.35 to -0.41 and the second
    // -0.43 to -0.49.
    const Flt top = -0.35f - 0.08f * i;
    Button&   b = switches[i];
    *this += b.create(Rect(0.5f * w - 0.3f, top - 0.06f, 0.5f * w + 0.3f, top), SwitchNames[i]);
    b.mode = BUTTON_TOGGLE;
    if (SwitchDescs[i]) b.desc(SwitchDescs[i]);
    b.func(SwitchCalls[i], this);
  }
  // Both of the dialog's callbacks do the same thing, so the folder is taken whichever of them the
  // dialog calls.
  folder_dialog.create(S, S, S,
                       [](Str name, Ptr p) { OptionsOf(p).owner->setVisualStudioPath(name); },
                       [](Str name, Ptr p) { OptionsOf(p).owner->setVisualStudioPath(name); }, this);
  folder_dialog.modeDirSelect();
  vs_versions.create(*owner);
  // Runs last because it writes to the path box, the font list, the theme button and the switches,
  // which must exist by then.
  toGui();
  return *this;
}

// The folder dialog and the versions window belong to this window, so they close with it.
GuiObj& CodeOptionsWindow::hide() {
  folder_dialog.hide();
  vs_versions.hide();
  return ClosableWindow::hide();
}

// Copies from the editor to the controls and never back. Call it after options change elsewhere,
// or the window shows old values.
void CodeOptionsWindow::toGui() {
  const CodeOptions& o = owner->options;
  vs_path.set(owner->vs_path, true);
  font_size.set(o.font_row, true);
  theme.set(o.dark_theme, true);
  for (Int i = 0; i < SWITCHES; i++) switches[i].set(*SwitchValue(owner->options, i), true);
}

// --- rename ------------------------------------------------------------------------------------------
CodeRenameWindow& CodeRenameWindow::create(CodeEditor& o) {
  owner = &o;
  Window::create(Rect(-0.5f, -0.07f, 0.5f, 0.07f), u"Rename");
  GuiObj::hide();
  button[2].show();
  Gui += *this;
  const Vec2 c = clientSize();
  *this += text.create(Rect(0.01f, -c.y + 0.01f, c.x - 0.01f, -0.01f));
  return *this;
}

// The text is set before the selection is made, since the selection depends on it.
void CodeRenameWindow::start(const Str& name) {
  text.set(name);
  text.selectExtNot();
  activate();
}

void CodeRenameWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  // Enter counts only while this is the active window, so pressing it elsewhere renames nothing.
  if (Gui.window() != this || !Kb.bp(KB_ENTER)) return;
  const Str name = text();
  hide();
  // The key is eaten so that code running later doesn't act on the same press, for example as a
  // new line in the source.
  Kb.eat(KB_ENTER);
  owner->renameTo(name);
}

// --- go to line ----------------------------------------------------------------------------------------
GotoLineWindow& GotoLineWindow::create(CodeEditor& o) {
  owner = &o;
  Window::create(Rect(-0.5f, -0.07f, 0.5f, 0.07f), u"Go To Line");
  GuiObj::hide();
  button[2].show();
  Gui += *this;
  const Vec2 c = clientSize();
  *this += text.create(Rect(0.01f, -c.y + 0.01f, c.x - 0.01f, -0.01f));
  return *this;
}

// Refreshes the title and the number each time, since the current source and its length may have
// changed. Without an editor or a current source the window opens with its previous contents.
GuiObj& GotoLineWindow::activate() {
  if (Source* s = owner ? owner->cur : null) {
    set(Str(u"Go To Line (1..") + Max(1, s->lines.elms()) + u")");
    // Lines count from 0 inside and from 1 on screen: cursor row 41 appears as 42, and update()
    // subtracts the 1 again. The number is selected so that typing replaces it.
    text.set(Str() + (s->cur.y + 1));
    text.selectAll();
  }
  return Window::activate();
}

void GotoLineWindow::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (Gui.window() != this || !Kb.bp(KB_ENTER)) return;
  if (Source* s = owner->cur) {
    // The history entry is made before the jump, while the cursor is still at the place being
    // left.
    owner->historyPush();
    s->gotoLine(TextInt(text()()) - 1, false);
  }
  hide();
  Kb.eat(KB_ENTER);
}

// --- properties ----------------------------------------------------------------------------------------
PropWindow& PropWindow::create(CodeEditor& o, const Item& item) {
  owner = &o;
  // The id is kept instead of the item's address, so the window holds no pointer to an item that
  // may go away while it is open.
  app = item.id;
  Window::create(Rect(-0.5f, -0.25f, 0.5f, 0.25f), Str(u"\"") + item.base_name + u"\" Properties");
  button[2].show();
  Gui += *this;
  const Flt w = clientSize().x;
  *this += headers_label.create(Vec2(w / 2, -0.05f), u"Include Headers");
  *this += headers.create(Rect(w / 2 - 0.45f, -0.125f, w / 2 + 0.45f, -0.075f), item.headers);
  headers.desc(u"Type full paths to header file names.\nSeparate each with | for example:\n"
               u"C:\\Lib1\\Main.h | C:\\Lib2\\Main.h");
  *this += libraries_label.create(Vec2(w / 2, -0.2f), u"Include Libraries");
  *this += libraries.create(Rect(w / 2 - 0.45f, -0.275f, w / 2 + 0.45f, -0.225f), item.libraries);
  libraries.desc(u"Type full paths to lib file names.\nSeparate each with | for example:\n"
                 u"C:\\Lib1\\Main.lib | C:\\Lib2\\Main.lib");
  *this += ok.create(Rect(w / 4 - 0.125f, -0.375f, w / 4 + 0.125f, -0.325f), u"OK");
  // OK hands over both texts and then closes, while Cancel just closes, so edits reach the
  // application through apply() alone.
  ok.func([](Ptr p) {
    PropWindow& win = *static_cast<PropWindow*>(p);
    win.apply();
    win.hide();
  }, this);
  *this += cancel.create(Rect(3 * w / 4 - 0.125f, -0.375f, 3 * w / 4 + 0.125f, -0.325f), u"Cancel");
  cancel.func([](Ptr p) { static_cast<PropWindow*>(p)->hide(); }, this);
  activate();
  return *this;
}

// --- the editor's dialogs and buttons ---------------------------------------------------------------
void CodeWindows::create(CodeEditor& o) {
  // The dialogs start two folders above the data folder.
  const Str start = GetPath(GetPath(Str(DataPath())));
  source_dialog.create(u"mv", start, S, [](Str name, Ptr p) { static_cast<CodeEditor*>(p)->loadSource(name, false, false); },
                       null, &o);
  project_dialog.create(u"mvproj", start, S, [](Str name, Ptr p) { static_cast<CodeEditor*>(p)->loadProject(name); },
                        [](Str name, Ptr p) { static_cast<CodeEditor*>(p)->saveProject(name); }, &o);
  add_file_dialog.create(u"mv", start, S, [](Str name, Ptr p) { static_cast<CodeEditor*>(p)->addFile(name); }, null,
                         &o);
  view_mode.create(u"View Mode").desc(u"Keyboard Shortcut: Alt+V");
  function_bodies.create(u"Function Bodies").desc(u"Show Function Bodies\nKeyboard Shortcut: Ctrl+B");
  private_members.create(u"Private Members");
  for (Button* b : {&view_mode, &function_bodies, &private_members}) {
    b->mode = BUTTON_TOGGLE;
    b->func([](Ptr p) { static_cast<CodeWindows*>(p)->viewChanged(); }, this);
    b->hide();
    Gui += *b;
  }
  rename.create(o);
  goto_line.create(o);
  options.create(o);
  panes.create(o);
  suggest.create(o);
  SetSuggestionPopup(&suggest);
  // The source to save is looked up when a name is chosen, because it may have been closed while
  // the dialog was open; in that case nothing is saved.
  save_dialog.create(u"mv", start, S, null, [](Str name, Ptr p) {
    CodeEditor& ce = *static_cast<CodeEditor*>(p);
    if (Source* s = ce.findSource(ce.windows->save_source)) ce.saveSourceAs(*s, name);
  }, &o);
}

// Unregisters the pop-up only if it is still the registered one, so that no pointer to a destroyed
// member remains and a pop-up registered later is left alone.
CodeWindows::~CodeWindows() {
  if (GetSuggestionPopup() == &suggest) SetSuggestionPopup(null);
}

void CodeWindows::layout() {
  // Right of the mode tabs, as high as they are.
  const Rect& tabs = ModeTabs.rect;
  // The buttons follow one another without gaps: if the tabs end at -0.5, they span -0.44 to
  // -0.23, -0.23 to 0.05 and 0.05 to 0.34.
  Flt         x = tabs.max.x + 0.06f;
  const Flt   widths[] = {0.21f, 0.28f, 0.29f};
  Button*     buttons[] = {&view_mode, &function_bodies, &private_members};
  for (Int i = 0; i < 3; i++) {
    buttons[i]->setRect(Rect(x, tabs.min.y, x + widths[i], tabs.max.y));
    x += widths[i];
  }
}

// The other two buttons show only while "View Mode" is both visible and pressed, so call this
// after changing either.
void CodeWindows::viewButtons() {
  const Bool shown = view_mode.visible() && view_mode();
  for (Button* b : {&function_bodies, &private_members}) {
    if (shown) b->show();
    else b->hide();
  }
}

// Shared by the three view buttons; it reads their state afresh, so it needn't know which one was
// pressed.
void CodeWindows::viewChanged() {
  viewButtons();
  // The current source shows its text or its view lines, laid out anew.
  if (panes.owner && panes.owner->cur) panes.owner->cur->resize();
}

void PropWindow::apply() { owner->applyProperties(app, headers(), libraries()); }
} // namespace MV::Edit
