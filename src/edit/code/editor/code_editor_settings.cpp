// The settings node "Code": written from the editor's state, applied to it,
// and kept as loaded by a run that never initialised the code editor.
#include "base/text_compare.h"
#include "base/text_scan.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/shell/main_menu.h"
#include "edit/code/suggestion.h"

namespace MV::Edit {
namespace {
CChar* BoolText(Bool b) { return b ? u"1" : u"0"; }

// A configuration choice and its menu pair: `on` checks the first element.
void SetChoice(Bool& value, Bool on, CChar* first, CChar* second) {
  // The value is stored even when the menu entries do not exist; each entry is checked for
  // existence first. Both checks are rewritten, so setDX9(false) clears "DirectX 9" and sets
  // "DirectX 10+".
  value = on;
  if (MainMenu.exists(first)) MainMenu(first, on, true);
  if (MainMenu.exists(second)) MainMenu(second, !on, true);
}

// The attribute's value read as a Bool into `to` when present.
void ReadBool(XmlNode& node, CChar* name, Bool& to) {
  // A missing attribute leaves the option at its present value, so settings without it load
  // without resetting anything.
  if (XmlParam* p = node.findParam(name)) to = TextBool(p->value());
}
} // namespace

// The paths repeat the element names given in createMenus. A name changed in only one of the two
// places raises no error here: exists() fails and the check stops following the value.
void CodeEditor::setDebug(Bool on) { SetChoice(config_debug, on, u"CE Configuration/Debug", u"CE Configuration/Release"); }
void CodeEditor::set32Bit(Bool on) { SetChoice(config_32bit, on, u"CE Configuration/32-bit", u"CE Configuration/64-bit"); }
void CodeEditor::setDX9(Bool on) { SetChoice(config_dx9, on, u"CE Configuration/DirectX 9", u"CE Configuration/DirectX 10+"); }
void CodeEditor::setEXE(Bool on) { SetChoice(config_exe, on, u"CE Configuration/EXE", u"CE Configuration/DLL"); }

void CodeEditor::saveSettings(XmlNode& node) {
  // Whatever the node held is dropped first, since every child below is appended as new. The name
  // set here is also what saveSettings(XmlData&) tests before writing the node out.
  node.del().set(u"Code");
  node.nodes.New().set(u"Project").getParam(u"File").value = project_path;
  XmlNode& opened = node.nodes.New().set(u"OpenedFiles");
  // Circularly from the one after the current source, so that the current
  // one is written last and is current again after reopening in order.
  const Int n = sources.elms(), at = cur ? sources.validIndex(cur) : -1;
  // With 4 sources and the current one at 1, the indexes run 2, 3, 0, 1. Without a current source,
  // at is -1 and they run 0, 1, 2, 3. With no sources the loop is not entered, so there is no
  // modulo by zero.
  for (Int k = 1; k <= n; k++) {
    const Source& s = sources[(at + k + n) % n];
    // Sources loaded only for the project are left out, and so are those without a path, as
    // loading reopens files by path.
    if (!s.opened || !s.path.is()) continue;
    XmlNode& f = opened.nodes.New().set(u"File");
    f.getParam(u"Name").value = s.path;
    f.getParam(u"Cursor").value = Str() + s.cur.x + u", " + s.cur.y;
    if (s.read_only) f.getParam(u"Const").value = u"1";
  }
  node.nodes.New().set(u"VisualStudio").getParam(u"Path").value = vs_path;
  XmlNode& theme = node.nodes.New().set(u"Theme");
  theme.getParam(u"Color").value = BoolText(options.dark_theme);
  // A size of 0 is not written, and loading then leaves the font row as it is.
  if (options.fontSize()) theme.getParam(u"FontSize").value = Str() + options.fontSize();
  XmlNode& edit = node.nodes.New().set(u"Edit");
  edit.getParam(u"AutocompleteOnEnterOnly").value = BoolText(options.autocomplete_on_enter);
  edit.getParam(u"SimpleMode").value = BoolText(options.simple_edit);
  edit.getParam(u"ImmediateScroll").value = BoolText(options.immediate_scroll);
  edit.getParam(u"EndOfLineClip").value = BoolText(options.eol_clip);
  XmlNode& config = node.nodes.New().set(u"Configuration");
  config.getParam(u"Debug").value = BoolText(config_debug);
  config.getParam(u"32-Bit").value = BoolText(config_32bit);
  config.getParam(u"DX9").value = BoolText(config_dx9);
  config.getParam(u"EXE").value = BoolText(config_exe);
  XmlNode&         history = node.nodes.New().set(u"SuggestionHistory");
  const Memc<Str>& words = CodeSuggestionHistory().words;
  for (Int i = 0; i < words.elms(); i++) history.data.New() = words[i];
}

void CodeEditor::loadSettings(XmlNode& node) {
  if (XmlNode* theme = node.findNode(u"Theme")) {
    if (XmlParam* p = theme->findParam(u"Color")) {
      const Bool dark = TextBool(p->value());
      // Only a real difference switches the theme; an equal value costs nothing.
      if (dark != options.dark_theme) toggleTheme(dark); // as the button's change does
    }
    if (XmlParam* p = theme->findParam(u"FontSize")) {
      const Int size = TextInt(p->value());
      // The saved size is looked up among the sizes on offer; one that is not there leaves the
      // font unchanged.
      for (Int i = 0; i < options.sizes.elms(); i++)
        if (options.sizes[i].size == size) {
          options.font_row = i;
          setFont();
        }
    }
  }
  if (XmlNode* edit = node.findNode(u"Edit")) {
    ReadBool(*edit, u"AutocompleteOnEnterOnly", options.autocomplete_on_enter);
    ReadBool(*edit, u"SimpleMode", options.simple_edit);
    ReadBool(*edit, u"ImmediateScroll", options.immediate_scroll);
    ReadBool(*edit, u"EndOfLineClip", options.eol_clip);
  }
  if (XmlNode* vs = node.findNode(u"VisualStudio"))
    if (XmlParam* p = vs->findParam(u"Path")) setVisualStudioPath(p->value);
  if (XmlNode* project = node.findNode(u"Project")) {
    XmlParam* p = project->findParam(u"File");
    // A Project node without a File attribute passes an empty path, which skips reading and leaves
    // just the constant items. A file that can't be read gives a message and keeps the present
    // project. This comes before the opened files, so that a source the project has already loaded
    // is found by path and only made current.
    loadProject(p ? p->value : Str());
  }
  if (XmlNode* opened = node.findNode(u"OpenedFiles"))
    for (Int i = 0; i < opened->nodes.elms(); i++) {
      XmlNode&  f = opened->nodes[i];
      XmlParam* name = f.findParam(u"Name");
      if (!Equal(f.name(), u"File") || !name) continue;
      XmlParam* read_only = f.findParam(u"Const");
      // Loaded quietly: a file that has since gone is skipped without a message box. Each success
      // becomes the current source, so the cursor below belongs to the file just opened.
      if (loadSource(name->value, true, read_only && TextBool(read_only->value())) && cur)
        if (XmlParam* c = f.findParam(u"Cursor")) {
          VecI2 pos = TextVecI2(c->value());
          // A bogus position is kept within the text.
          cur->cur.y = Mid(pos.y, 0, cur->lines.elms());
          // Only the lower end of x is limited, so a column past the line's end is kept. The row
          // may equal the line count, just below the last line: with 10 lines, 50 becomes 10 and
          // -3 becomes 0.
          cur->cur.x = Max(pos.x, 0);
          cur->scrollToCursor(true, true);
        }
    }
  if (XmlNode* config = node.findNode(u"Configuration")) {
    // Applied through the setters rather than to the fields, so that the menu checks follow.
    if (XmlParam* p = config->findParam(u"Debug")) setDebug(TextBool(p->value()));
    if (XmlParam* p = config->findParam(u"32-Bit")) set32Bit(TextBool(p->value()));
    if (XmlParam* p = config->findParam(u"DX9")) setDX9(TextBool(p->value()));
    if (XmlParam* p = config->findParam(u"EXE")) setEXE(TextBool(p->value()));
  }
  if (XmlNode* history = node.findNode(u"SuggestionHistory")) {
    SuggestionHistory& h = CodeSuggestionHistory();
    // Words are replaced, not merged, but only when the node is present.
    h.words.clear();
    for (Int i = 0; i < history->data.elms(); i++) h.add(history->data[i]);
  }
  // The options were changed directly above, so the window's controls are brought in line at the
  // end.
  if (windows) windows->options.toGui();
}

void CodeEditor::loadSettings(XmlData& xml) {
  if (XmlNode* node = xml.findNode(u"Code")) settings = *node;
  else settings.del();
  // The copy is kept in either case but applied only under this condition. Without a "Code" node
  // the copy is empty, and applying it finds no child nodes to act on.
  if (settings_loaded && !initializing) loadSettings(settings);
}

void CodeEditor::saveSettings(XmlData& xml) {
  // When the settings were never applied, the copy taken at loading is written back untouched
  // instead of being overwritten with the editor's defaults. An empty name means there is nothing
  // to write.
  if (settings_loaded) saveSettings(settings);
  if (settings.name.is()) xml.nodes.New() = settings;
}
} // namespace MV::Edit
