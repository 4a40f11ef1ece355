/*
 * Keeps the code mode alive from creation to shut-down, holding the loaded sources, the one
 * current among them, and the windows around it. The shell calls in through the hooks filled by
 * RegisterCodeEditor, while source documents call back through Host, which passes their requests
 * to the editor created last. Creation comes in steps: create sets up keywords, parser and macros,
 * createGui adds the windows, and the first visible(true) reads the data file and the stored
 * settings. Much of the code tests windows, because sources can be loaded and switched before any
 * GUI exists. A change of the current source goes through setCurrent, and resize recomputes text
 * styles, panes and the shown source from the display size.
 */
#include "edit/code/editor/code_editor.h"

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/macro.h"
#include "edit/code/symbol.h"
#include "math/scalar.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "edit/code/editor/code_layout.h"
#include "edit/code/editor/code_windows.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/time.h"
#include "edit/shell/editor_hooks.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "edit/shell/main_menu.h"
#include "file/fs.h"
#include "gui/gui.h"

namespace MV::Edit {
CodeEditor CE;

namespace {
CChar* const SourceExts[] = {u"mv", u"h", u"hpp", u"cpp", u"cs", u"c", u"cc", u"cxx", u"inc", u"java", u"txt", u"m", u"mm"};

// What the source documents need of the editor around them.
struct EditorSourceHost : SourceHost {
  CodeEditor* editor = &CE; // the one that was created last
  void msgBox(const Str& title, const Str& text) override { Gui.msgBox(title, text); }
  void setTitle() override { SetTitle(); }
  void reparse(Bool headers) override { editor->reparse(headers); }
  SourceLayout layout() override { return editor->sourceLayout(); }
  void layoutLines(Source& source) override { source.setRects(); }
  // Only the current source shows its view lines; others build them when shown.
  void viewLines(Source& source) override {
    if (&source == editor->cur) source.setViewMode();
  }
  void openSaveDialog(Source& source) override { editor->openSaveDialog(source); }
  void detach(Source& source) override { editor->detachSource(source); }
  const TextDS* codeStyle(Bool small) override {
    // The styles live in the windows, so there are none to hand out until createGui has run.
    if (!editor->windows) return null;
    return small ? &editor->windows->small_style : &editor->windows->code_style;
  }
  SourceEditOptions editOptions() override {
    SourceEditOptions o;
    o.autocomplete_on_enter_only = editor->options.autocomplete_on_enter;
    o.simple_edit = editor->options.simple_edit;
    o.end_of_line_clip = editor->options.eol_clip;
    return o;
  }
  void historyPush() override { editor->historyPush(); }
  void navigateBackward() override { editor->navigateBackward(); }
  void jumpToSymbol(Symbol* symbol) override { editor->jumpToSymbol(symbol); }
  void jumpToMacro(const Macro& macro) override { editor->jumpToMacro(&macro); }
  void fontSizeStep(Int delta) override { editor->fontSizeStep(delta); }
  void findReferences(Symbol* symbol) override { editor->findReferences(symbol); }
  void findAll(const Str& text) override { editor->findAll(text); }
  Bool findText(Str& text, Bool& case_sensitive, Bool& whole_words) override {
    const Find& f = editor->find;
    // A hidden bar or an empty search text returns before any argument is written, so the caller's
    // values stay as they were.
    if (!f.visible() || !f.text().is()) return false;
    text = f.text();
    case_sensitive = f.caseSensitive();
    whole_words = f.wholeWords();
    return true;
  }
  Bool keyboardWithoutFocus(const Source& source) override {
    // All three must hold: the mode is shown, the source is the current one, and it is itself
    // visible. Otherwise a source in the background could react to keys.
    return editor->shown && editor->cur == &source && source.visible();
  }
} Host;
} // namespace

Bool SourceExt(const Str& ext) {
  for (CChar* e : SourceExts)
    if (Equal(ext(), e)) return true;
  return false;
}
Bool ProjectFileExt(const Str& ext) {
  return SourceExt(ext) || Equal(ext(), u"lib") || Equal(ext(), u"ico") || Equal(ext(), u"pak");
}

void CodeEditor::msg(const Str& title, const Str& text) const { Gui.msgBox(title, text); }

// --- life --------------------------------------------------------------------------------------
void CodeEditor::create() {
  // createGui calls this each time and two shell hooks lead there, so repeated calls must do
  // nothing.
  if (created) return;
  created = true;
  SetUpKeywords();
  UseCodeParser();
  // Host is a single object shared by all editors, so a later create redirects every source to the
  // newer editor. del checks this pointer before it unregisters the host.
  Host.editor = this;
  SetSourceHost(&Host);
  MacroTables& m = CodeMacros();
  // Has to run before initSettings, which starts the built-in table as a copy of this base.
  m.setBase(); // "__cplusplus" and "_WIN32", sorted
  options.font_row = 1; // size 13
  setFont();
  rebuildList();
}

void CodeEditor::createGui() {
  create();
  if (windows) return;
  windows = new CodeWindows;
  windows->create(*this);
  find.create(*this);
  resize();
  // The call in create ran while there were no windows; this one runs with them in place.
  rebuildList();
}

void CodeEditor::visible(Bool on) {
  shown = on;
  // Settings load the first time the mode is shown, not at creation. Since paneOn(result, on) ends
  // in visible(true), switching a pane can trigger the load too.
  if (on) initSettings();
  if (cur) {
    if (!on) cur->hide();
    else if (cur->hidden()) cur->activate();
  }
  for (CChar* menu : {u"CE File", u"CE Edit", u"CE View", u"CE Configuration", u"CE Play"})
    MainMenu.setCommand(menu, on);
  if (!windows) return;
  if (!on) {
    windows->options.hide();
    find.hide();
  }
  for (Int i = 0; i < windows->props.elms(); i++) {
    if (on) windows->props[i].show();
    else windows->props[i].hide();
  }
  CodePanes& p = windows->panes;
  p.close_source.visible(on && cur);
  p.project_region.visible(on && paneOn(false));
  p.result_region.visible(on && paneOn(true));
  p.result_close.visible(on && paneOn(true));
  p.preview.visible(on);
  windows->view_mode.visible(on);
  windows->viewButtons();
  // Comes last because resize passes the hidden state of both pane regions to the layout, and the
  // lines above have just set it.
  resize();
}

Bool CodeEditor::paneOn(Bool result) const {
  CChar* path = result ? u"CE View/Build Result" : u"CE View/Project";
  // A menu entry, once it exists, outranks the stored flag; the flags answer only while the menu
  // lacks the entry.
  if (MainMenu.exists(path)) return MainMenu(path);
  return result ? result_pane : project_pane;
}

void CodeEditor::paneOn(Bool result, Bool on) {
  (result ? result_pane : project_pane) = on;
  CChar* path = result ? u"CE View/Build Result" : u"CE View/Project";
  if (MainMenu.exists(path)) MainMenu(path, on);
  // Applies the new state by showing the whole mode, so setting a pane while the mode is hidden
  // also brings the mode up.
  visible(true);
}

void CodeEditor::update(Bool active) {
  if (!active) return;
  // 1. an idle editor does not spin
  if (!App.active()) Time.wait(15);
  // 2. the font size by Ctrl with the wheel (the project pane takes it first)
  if (Kb.ctrl() && Ms.wheel()) {
    fontSizeStep(Ms.wheel());
    Ms.eatWheel();
  }
  updateHighlightedFile(); // 12, before the panes: it needs none of them
  if (!windows) return;
  // 3. hidden properties windows go
  for (Int i = windows->props.elms() - 1; i >= 0; i--) {
    PropWindow& w = windows->props[i];
    if (w.hidden()) {
      // The application's id leaves prop_windows before the window is removed, because w refers to
      // an element of the list being shortened. Both loops run backwards so that a removal does
      // not shift elements still to be visited.
      for (Int k = prop_windows.elms() - 1; k >= 0; k--)
        if (prop_windows[k] == w.app) prop_windows.remove(k, true);
      windows->props.removeValid(i, true);
    }
  }
  CodePanes& p = windows->panes;
  // 4. the result list never keeps the keyboard focus from a source
  if (cur && Gui.kb() == &p.result_list) {
    p.result_list.deactivate();
    cur->activate();
  }
  // 5. the fourth mouse button maximises or restores the window
  if (Ms.bp(3)) WindowToggle(App.hwnd(), false);
  // 6. a middle click closes a pane
  if (Ms.bp(2) && Gui.ms() == &p.project_list) paneOn(false, false);
  else if (Ms.bp(2) && Gui.ms() == &p.result_list) paneOn(true, false);
  // 7. a click on a build result goes to its place
  if (Ms.bp(0) && Gui.ms() == &p.result_list) openBuildResult(p.result_list.orderToElm(p.result_list.lit));
  // 8. a click on a project row opens the file or folds the row
  if (Ms.bp(0) && Gui.ms() == &p.project_list) {
    const Int elm = p.project_list.orderToElm(p.project_list.lit);
    p.takeList();
    // In a multi-selection list, a click with Ctrl or Shift changes the selection, so the row is
    // neither opened nor folded. A drag may still start from it.
    const Bool extending = (p.project_list.flags & LIST_MULTI_SEL) && (Kb.ctrl() || Kb.shift());
    if (elm >= 0) startRowDrag();
    if (elm >= 0 && !extending) clickRow(elm);
  }
  // 9. a right click in the project pane opens the context menu for its row
  if (Ms.bp(1) && Gui.ms() && p.project_region.contains(Gui.ms()))
    if (CMenu* menu = p.menuAt(Ms.pos())) {
      // Ids are kept instead of pointers because the chosen command runs later, when the tree may
      // already have changed.
      menu_ids.clear();
      Memc<Item*> sel = selectedItems();
      for (Int i = 0; i < sel.elms(); i++) menu_ids.New() = sel[i]->id;
      menu->pos(Ms.pos());
      menu->activate();
    }
  // 10. the build log
  pollBuildLog();
  // 11. the suggestion pop-up follows its source
  if (cur) cur->placeSuggestions();
}

void CodeEditor::updateHighlightedFile() {
  Str file;
  if (viewMode() && cur && App.active() && cur->mouseOverText()) {
    const Vec2 cell = cur->mouseCell();
    VecI2      pos;
    // Negative cells are clamped to 0 before the view position is turned into a source position.
    // When that fails, file stays empty.
    if (cur->fromView(VecI2(Max(0, Floor(cell.x)), Max(0, Floor(cell.y))), pos)) {
      const Source::Definition d = cur->findDefinition(pos);
      if (d.symbol) {
        // A symbol takes precedence over a macro. One without an editable source leaves file
        // empty, which clears the highlight.
        if (Source* s = d.symbol->source ? d.symbol->source->editSource() : null) file = s->path;
      } else if (d.macro && d.macro->source) {
        file = d.macro->source->path;
      }
    }
  }
  // This runs every active frame, so the list is recoloured only when the file differs from the
  // last one. Moving off the text gives an empty file and so removes the old highlight once.
  if (Equal(file(), highlighted_file(), true)) return;
  highlighted_file = file;
  colorList();
}

void CodeEditor::drawBackground() const { D.clear(cur && !cur->hidden() ? ThemeColors[0] : Color(128, 128, 128, 255)); }

void CodeEditor::initSettings(const Str& data_file) {
  if (settings_loaded) return;
  // Set before the work starts, so a nested call returns at once and a failed load is not repeated
  // with its message every time the mode is shown.
  settings_loaded = true;
  MacroTables& m = CodeMacros();
  m.builtin = m.base;
  // A broken installation keeps a working editor without the built-in
  // items, symbols and macros instead of ending the program.
  if (!loadData(data_file)) msg(u"Error", u"Error loading \"Code Editor.dat\".");
  // The tables build on each other: base, then builtin with the data file's macros, then working,
  // then active. Copying earlier than loadData would lose the file's macros; the symbol lists
  // below follow the same order.
  m.working = m.builtin;
  m.active = m.working;
  working_symbols = builtin_symbols;
  used_symbols = working_symbols;
  initializing = true;
  loadSettings(settings);
  initializing = false;
  rebuildList();
}

void CodeEditor::del() {
  // Saving comes first, while the project tree and the sources still exist.
  if (project_path.is()) saveProject();
  const Bool was_created = created;
  // With no current source, detachSource skips its search for a successor, so no source is
  // activated while the list is being destroyed.
  cur = null;
  DelSources(sources);
  headers.clear();
  builtin_symbols.del();
  working_symbols.del();
  used_symbols.del();
  items.del();
  rows.del();
  row_shown.del();
  active_boxes.del();
  find.results.results.clear(); // their symbols go before the cache's
  find.results.rows.clear();
  find.results.del();
  find.del();
  delete windows;
  windows = null;
  // If another editor was created later, Host already serves that one and must stay registered.
  if (GetSourceHost() == &Host && Host.editor == this) SetSourceHost(null);
  // The keyword symbols go with the editor that set them up (never at
  // exit after the shell let it go: the symbol cache may be gone by then).
  if (was_created) KeywordSymbols.del();
  // With created cleared, a second del, such as the destructor's after the shell's, leaves the
  // keyword symbols alone. The editor can also be created and loaded afresh.
  created = settings_loaded = shown = false;
}

// --- sources -----------------------------------------------------------------------------------
void CodeEditor::setCurrent(Source* source) {
  if (source == cur) return;
  if (cur) cur->hide();
  cur = source;
  if (cur) {
    // A source becomes a widget only when first shown with windows present; one loaded merely for
    // parsing never pays for it. It has to be on the desktop before it is resized and activated.
    if (windows && !cur->parent()) {
      showable(*cur);
      Gui += *cur;
    }
    cur->resize();
    cur->activate();
    cur->opened = true;
  }
  if (windows) {
    CodePanes& p = windows->panes;
    // The source just attached or activated could cover these, so the result pane and then the
    // find bar are raised above it.
    p.result_region.moveToTop();
    p.close_source.visible(shown && cur);
    find.toTop();
  }
  // The cursor and selection are remembered by id before the rebuild, because the rows they refer
  // to are replaced.
  rememberListState();
  rebuildList();
  SetTitle();
}

Source& CodeEditor::newSource() {
  Source& s = sources.New();
  setCurrent(&s);
  return s;
}

void CodeEditor::nextFile() {
  // The search wraps round and tries the current source last: with 3 sources and index 1 it visits
  // 2, 0, 1. Without a current source, -1 makes it begin at 0.
  const Int n = sources.elms(), at = cur ? sources.validIndex(cur) : -1;
  for (Int k = 1; k <= n; k++) {
    Source& s = sources[(at + k) % n];
    if (s.opened) return setCurrent(&s);
  }
  setCurrent(null);
}

void CodeEditor::prevFile() {
  const Int n = sources.elms(), at = cur ? sources.validIndex(cur) : 0;
  for (Int k = 1; k <= n; k++) {
    // Adding n keeps the index from going negative, as % in C++ keeps the sign: with n 3, at 0 and
    // k 1, -1 % 3 is -1, plus 3 gives 2. Without a current source the search therefore begins at
    // the last one.
    Source& s = sources[((at - k) % n + n) % n];
    if (s.opened) return setCurrent(&s);
  }
  setCurrent(null);
}

Source* CodeEditor::findSource(const Str& path) const {
  // Searches from the end, so among sources with equal paths the one added last is found.
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (EqualPath(sources[i].path, path)) return &sources[i];
  return null;
}

Source* CodeEditor::findSource(const UID& id) const {
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (sources[i].id == id) return &sources[i];
  return null;
}

Source* CodeEditor::getSource(const Str& path) {
  if (Source* s = findSource(path)) return s;
  // A missing file makes no source: creating and destroying one costs a
  // walk over the whole symbol cache.
  if (!path.is() || !FExistStd(path)) return null;
  Source& s = sources.New();
  if (s.load(path)) return &s;
  // The source had to be in the list to be loaded, so a failed load takes it out again.
  sources.removeData(&s, true);
  return null;
}

void CodeEditor::removeSource(Source& source) { sources.removeData(&source, true); }

void CodeEditor::openSaveDialog(Source& source) {
  if (!windows) return;
  // The id is stored, not the address, as the dialog is answered later and the source may be gone
  // by then.
  windows->save_source = source.id;
  windows->save_dialog.save();
}

void CodeEditor::detachSource(Source& source) {
  if (windows && windows->suggest.shown_for == &source) windows->suggest.clear(source);
  history.remove(&source);
  // Must be cleared before nextFile, whose search comes back to the current source at the end and
  // would otherwise choose it again.
  source.opened = false;
  if (cur == &source) {
    // The source still sits in the list while it is destroyed: it is passed over, being closed.
    nextFile();
    if (cur == &source) cur = null;
    if (windows) windows->panes.close_source.visible(shown && cur);
  }
}

Item* CodeEditor::activeApp() {
  // Looks at the top level only; an application inside a folder is not found. The first active one
  // wins.
  for (Int i = 0; i < items.elms(); i++)
    if (items[i].type == ITEM_APPLICATION && items[i].active) return &items[i];
  return null;
}

// --- layout ----------------------------------------------------------------------------------------
void CodeEditor::resize() {
  if (!windows) return;
  // The styles are in screen units, so a new display size changes them even when the font size
  // stays the same.
  styleText();
  windows->layout();
  windows->panes.layout(!windows->panes.project_region.hidden(), !windows->panes.result_region.hidden(),
                        !MainMenu.hidden());
  find.layout();
  rememberListState();
  rebuildList();
  if (cur) cur->setRects();
}

void CodeEditor::showable(Source& source) {
  if (Is(&source, GO_REGION)) return;
  source.create();
  source.kbFrame = false;
  source.style = null; // the editor clears the screen in the theme's background
}

void CodeEditor::styleText() {
  if (!windows) return;
  const Vec2 px = D.pixelToScreenSize(Vec2(1, 1));
  const Int  size = options.fontSize() ? options.fontSize() : 13;
  // One screen pixel per font pixel; every character advances by the
  // spacing times the size: the cell of the code area.
  struct Style {
    // A reference, so the loop below writes straight into the windows' own styles.
    TextDS& ds;
    const Str& font;
    Flt        spacing, line;
    Int        size;
  } styles[] = {{windows->code_style, options.code_font, options.measures.spacing, options.measures.line_height, size},
                {windows->small_style, options.small_font, options.measures.small_spacing, options.measures.small_line_height,
                 size - 2}};
  for (Style& s : styles) {
    s.ds.font = s.font.is() ? Fonts.get(s.font()) : null;
    s.ds.spacing = SPACING_FIXED;
    s.ds.color = Color(0, 0, 0, 255);
    s.ds.shadow = 0;
    s.ds.align.set(1, -1);
    s.ds.setPerPixelScale();
    // The advance is wanted in screen units, so the style's scale is divided out. A spacing of 0.5
    // at size 13 gives 6.5 pixels, whatever the scale; a zero scale skips the division.
    if (s.ds.scale.x > 0) s.ds.space.x = s.spacing * s.size * px.x / s.ds.scale.x;
    if (s.ds.scale.y > 0) s.ds.space.y = s.line * s.size * px.y / s.ds.scale.y;
  }
}

Vec2 CodeEditor::cellSize() const {
  const Vec2 px = D.pixelToScreenSize(Vec2(1, 1));
  const Int  size = options.fontSize() ? options.fontSize() : 13;
  // The width must match the advance set in styleText, including the fallback size 13. If the two
  // differ, mouse cells and drawn characters drift apart along a line.
  return Vec2(options.measures.spacing * size * px.x, lineHeight() * px.y);
}

SourceLayout CodeEditor::sourceLayout() const {
  SourceLayout l;
  // Without windows there are no view buttons to read, so the caller gets a default layout.
  if (!windows) return l;
  l.area = codeRect();
  l.cell = cellSize();
  l.view_mode = windows->view_mode();
  l.view_bodies = windows->function_bodies();
  l.view_private = windows->private_members();
  l.immediate_scroll = options.immediate_scroll;
  return l;
}

Rect CodeEditor::codeRect() const {
  const Vec2      px = D.pixelToScreenSize(Vec2(1, 1));
  CodeLayoutInput in;
  in.w = D.w();
  in.h = D.h();
  in.pixel_x = px.x;
  in.pixel_y = px.y;
  in.menu_visible = !MainMenu.hidden();
  // The y axis points up, so the lower edge of the menu is its rectangle's minimum.
  in.menu_bottom = MainMenu.rect.min.y;
  in.project_shown = windows && !windows->panes.project_region.hidden();
  in.result_shown = windows && !windows->panes.result_region.hidden();
  return CodeAreaRect(in);
}

// --- the shell's record ------------------------------------------------------------------------
namespace {
Str SourceName() { return CE.cur ? (CE.cur->path.is() ? CE.cur->path : Str()) : Str(); }
} // namespace

void RegisterCodeEditor() {
  CodeEditorHooks& h = Editors.code;
  h.create = [] { CE.createGui(); };
  // Does the same as create and ignores its argument; whichever runs second finds the windows made
  // and returns.
  h.createCode = [](Bool) { CE.createGui(); };
  h.visible = [](Bool on) { CE.visible(on); };
  h.update = [](Bool current) {
    if (current) CE.update(true);
  };
  h.draw = [] { CE.drawBackground(); };
  h.del = [] { CE.del(); };
  h.resize = [] { CE.resize(); };
  h.createMenus = [](Node<CMenuElm>& bar) { CE.createMenus(bar); };
  h.getChanges = [](Memc<SaveChangesElm>& changes) { CE.getChanges(changes); };
  h.open = [](const Str& name) { CE.open(name); };
  h.drop = [](const Str& name) { return CE.drop(name); };
  h.saveSettings = [](XmlData& xml) { CE.saveSettings(xml); };
  h.loadSettings = [](XmlData& xml) { CE.loadSettings(xml); };
  // The lambda returns by value, so the shell gets its own copy of the path.
  h.projectFile = [] { return CE.project_path; };
  h.sourceName = [] { return SourceName(); };
  h.sourceModified = [] { return CE.cur && CE.cur->modified(); };
  h.sourceReadOnly = [] { return CE.cur && CE.cur->read_only; };
}
} // namespace MV::Edit
