// The code editor's panes on the GUI: the project pane (a region holding
// the project list and the active-application check boxes), the
// build-result pane (a region holding the result list and its close
// button), the close-source button, the source preview and the six
// context menus of the project list.
#pragma once
#include "base/memx.h"
#include "edit/code/editor/item.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/cmenu.h"
#include "gui/gui_custom.h"
#include "gui/list.h"
#include "gui/region.h"
#include "gui/text_ds.h"

namespace MV::Edit {
struct CodeEditor;
struct Source;
struct Line;

// One line of the build-result pane: its text and, when it is about a
// place, the source file and the line's identifier.
struct BuildResult {
  Str text, file;
  UID line;

  // The text, and the file of the source (empty without one), no line.
  BuildResult& set(const Str& text, const Source* source);
  // The text, and the file and identifier of the line (empty without one).
  BuildResult& set(const Str& text, const Line* line);
};

// The project pane's region: Ctrl with the wheel over it changes the code
// font size instead of scrolling the pane.
struct ItemRegion : Region {
  CodeEditor* owner = null;
  void        update(const GuiPC& gpc) override;
};

// Draws the project file under the mouse over the code area.
struct SourcePreview : GuiCustom {
  CodeEditor* owner = null;
  void        draw(const GuiPC& gpc) override;
  // Covers the screen to draw over it, never taking the mouse.
  GuiObj*     test(const GuiPC&, const Vec2&) override { return null; }
};

// The project list's context menus, chosen by what was right-clicked.
enum PROJECT_MENU : Byte {
  MENU_NO_ITEM,
  MENU_MULTIPLE,
  MENU_APPLICATION,
  MENU_LIBRARY,
  MENU_FOLDER,
  MENU_FILE,
  PROJECT_MENUS,
};

struct CodePanes {
  Button         close_source;
  ItemRegion     project_region;
  List<Item>     project_list;
  TextDS         list_style;
  Memx<CheckBox> active_boxes{8};
  Region         result_region;
  List<BuildResult> result_list;
  Button         result_close;
  SourcePreview  preview;
  CMenu          menus[PROJECT_MENUS];
  CodeEditor*    owner = null;

  void create(CodeEditor& owner);
  // The list given the editor's rows, shown flags, cursor and selection,
  // and one check box per application when there are two or more.
  void showList();
  // The editor's cursor and selection taken from the list (after a click).
  void takeList();
  // The results given to the list, the scroll size recomputed.
  void showResults();
  // Panes and buttons laid out for the screen; the text sizes for the font.
  void layout(Bool project_shown, Bool result_shown, Bool menu_visible);
  // The context menu for the row under the mouse; null when the mouse is
  // outside the project pane.
  CMenu* menuAt(const Vec2& pos);
};
} // namespace MV::Edit
