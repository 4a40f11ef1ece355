/*
 * Builds the project pane, the build-result pane, the source preview and the project list's
 * context menus, and keeps them in step with the editor. The editor owns the rows, cursor and
 * selection: showList() copies them to the list widget and takeList() brings them back after a
 * click. create() has to run before the other methods, because they reach the editor through
 * `owner`. layout() sets the row height that showList() then uses to place the check boxes. Menu
 * entries and most buttons call straight into the editor through the pointer stored with them.
 */
#include "edit/code/editor/code_panes.h"

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/path.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_layout.h"
#include "edit/code/editor/code_options.h"
#include "edit/code/editor/code_windows.h"
#include "edit/shell/main_menu.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
// The pointer has to be the CodeEditor given when the callback was registered, since the cast
// checks nothing. The menus and buttons keep that address, so the editor must outlive them.
CodeEditor& Owner(Ptr p) { return *static_cast<CodeEditor*>(p); }

// Scroll steps of the two panes, as fractions of their visible length.
constexpr Flt PROJECT_SCROLL = 0.5f, RESULT_SCROLL = 0.75f;

void AddEntry(Node<CMenuElm>& menu, CChar* name, void (*func)(Ptr), CodeEditor& owner) {
  (menu += name).create(name, func, &owner);
}

// The menu is added to the desktop, when there is one, and starts hidden; menuAt() later picks
// which of them to use.
void BuildMenu(CMenu& menu, Node<CMenuElm>& node) {
  menu.create(node);
  if (Gui.desktop()) *Gui.desktop() += menu;
  menu.hide();
}

// A box's change: the application whose box no longer shows its flag.
void BoxChanged(Ptr p) {
  // The callback isn't told which box was clicked, so it finds the first one that differs from its
  // application's `active` flag. Box i belongs to the editor's active_boxes[i], an order
  // showList() sets up. Unticking the active application's box is also a difference, and passes
  // that same application to setActiveApp().
  CodePanes&  panes = *static_cast<CodePanes*>(p);
  CodeEditor& ce = *panes.owner;
  for (Int i = 0; i < panes.active_boxes.elms() && i < ce.active_boxes.elms(); i++)
    if (panes.active_boxes[i]() != ce.active_boxes[i]->active) return ce.setActiveApp(*ce.active_boxes[i]);
}
} // namespace

// --- regions -----------------------------------------------------------------------------------------
void ItemRegion::update(const GuiPC& gpc) {
  // The font size takes the wheel before the region can scroll.
  if (owner && Kb.ctrl() && Ms.wheel() && Gui.ms() && contains(Gui.ms())) {
    // The wheel is eaten even when the size is already at its limit, so Ctrl with the wheel
    // doesn't scroll the pane there either.
    owner->fontSizeStep(Ms.wheel());
    Ms.eatWheel();
  }
  Region::update(gpc);
}

// Works out again on each draw which file to preview, so the preview follows the mouse without any
// stored state. It draws nothing unless the mouse is over the visible project pane and the lit row
// is a file with a source extension.
void SourcePreview::draw(const GuiPC& gpc) {
  if (gpc.hidden || hidden() || !owner || !owner->windows) return;
  CodePanes& p = owner->windows->panes;
  if (p.project_region.hidden() || !Gui.ms() || !p.project_region.contains(Gui.ms())) return;
  const Int order = p.project_list.lit;
  Item*     item = p.project_list(order);
  if (!item || item->type != ITEM_FILE || !SourceExt(GetExt(item->full_name))) return;
  Source* source = owner->getSource(item->full_name);
  // The current source already fills the code area, so it needs no preview.
  if (!source || source == owner->cur) return;
  owner->showable(*source);
  source->resize();
  // Clipping is lifted so that the background can fill the whole code area; the rows are then
  // clipped to the source's own client part.
  DisplayState::clip(null);
  const Rect area = owner->codeRect();
  D.rect(ThemeColors[0], area);
  // Its lines, as the source would show them in the code area.
  GuiPC root;
  // A made-up parent context places the source as if the code area were its parent, although the
  // source is not being drawn through the GUI tree.
  root.clip = root.client = area;
  GuiPC c = source->childrenPC(root);
  c.hidden = false; // the source itself is not shown
  DisplayState::clip(c.clip);
  source->drawRows(c);
}

// --- creation ----------------------------------------------------------------------------------------
void CodePanes::create(CodeEditor& o) {
  owner = &o;
  // 2. the close-source button
  close_source.create();
  close_source.image.get(u"gui/close.gfx");
  close_source.imageMode = 1;
  close_source.func([](Ptr p) { Owner(p).close(); }, &o);
  close_source.hide();
  Gui += close_source;

  // 5. the six context menus
  {
    Node<CMenuElm> n;
    AddEntry(n, u"New Application", [](Ptr p) { Owner(p).newApplication(); }, o);
    AddEntry(n, u"New Library", [](Ptr p) { Owner(p).newLibrary(); }, o);
    AddEntry(n, u"Explore", [](Ptr p) { Owner(p).explore(); }, o);
    BuildMenu(menus[MENU_NO_ITEM], n);
  }
  {
    Node<CMenuElm> n;
    AddEntry(n, u"Remove", [](Ptr p) { Owner(p).remove(); }, o);
    BuildMenu(menus[MENU_MULTIPLE], n);
  }
  // The four item menus share one loop. Files get no "New" entries, and "Properties" and "Explore
  // Build" appear for applications alone. An empty string added to the node separates the groups.
  for (Int kind : {MENU_APPLICATION, MENU_LIBRARY, MENU_FOLDER, MENU_FILE}) {
    Node<CMenuElm> n;
    if (kind != MENU_FILE) {
      AddEntry(n, u"New File", [](Ptr p) { Owner(p).newFile(); }, o);
      AddEntry(n, u"New Folder", [](Ptr p) { Owner(p).newFolder(); }, o);
      n += Str();
    }
    AddEntry(n, u"Rename", [](Ptr p) { Owner(p).rename(); }, o);
    AddEntry(n, u"Remove", [](Ptr p) { Owner(p).remove(); }, o);
    n += Str();
    if (kind == MENU_APPLICATION) {
      AddEntry(n, u"Properties", [](Ptr p) { Owner(p).properties(); }, o);
      n += Str();
    }
    AddEntry(n, u"Explore", [](Ptr p) { Owner(p).explore(); }, o);
    if (kind == MENU_APPLICATION) AddEntry(n, u"Explore Build", [](Ptr p) { Owner(p).exploreBuild(); }, o);
    BuildMenu(menus[kind], n);
  }

  // 6. the project pane
  ListColumn project_columns[2];
  project_columns[0] = ListColumn(&Item::image, 0, u"Icon");
  project_columns[1] = ListColumn(&Item::base_name, 0, u"Name");
  project_region.owner = &o;
  project_region.create();
  project_region.hide();
  Gui += project_region;
  project_list.create(project_columns, 2, true);
  project_list.setElmOffset(&Item::offset).setElmTextColor(&Item::color);
  project_list.flags |= LIST_MULTI_SEL;
  project_list.textStyle = &list_style;
  project_region += project_list;
  project_region.slidebar[1].scrollOptions(PROJECT_SCROLL, 0, false);

  // 7. the build-result pane
  ListColumn result_columns[1];
  result_columns[0] = ListColumn(&BuildResult::text, 0, u"Output");
  result_region.create();
  result_region.hide();
  Gui += result_region;
  result_list.create(result_columns, 1);
  result_region += result_list;
  result_close.create();
  result_close.image.get(u"gui/close.gfx");
  result_close.imageMode = 1;
  // The button doesn't hide the pane itself but switches off the main menu's entry, so the menu
  // and the pane can't disagree. Its user pointer is null, so this callback must not use Owner().
  result_close.func([](Ptr) { MainMenu(u"CE View/Build Result", false); }, null);
  result_close.hide();
  result_region += result_close;
  result_region.slidebar[1].scrollOptions(RESULT_SCROLL, 0, false);

  // 8. the source preview over everything
  preview.owner = &o;
  preview.create(Rect(-D.w(), -D.h(), D.w(), D.h()));
  Gui += preview;
}

// --- the lists ---------------------------------------------------------------------------------------
void CodePanes::showList() {
  CodeEditor& o = *owner;
  for (Int i = 0; i < o.rows.elms(); i++) {
    Item& item = *o.rows[i];
    // An icon is loaded once per item and kept; an item with an empty icon name stays without one.
    if (!item.image && *item.iconName()) item.image.get(item.iconName());
  }
  project_list.setDataNode(o.items, ListColumn::MemberOffset(&Item::children),
                           o.row_shown.elms() ? o.row_shown.data() : null);
  // The editor stores element indices while the list's cursor is a display position, so it is
  // converted here and back in takeList(). The selection holds element indices on both sides and
  // is copied as it is.
  project_list.cur = project_list.elmToOrder(o.list_cursor);
  project_list.sel.clear();
  for (Int i = 0; i < o.list_selected.elms(); i++) project_list.sel.New() = o.list_selected[i];

  // The old boxes are deleted before the array is cleared, then built anew for the current
  // applications.
  for (Int i = active_boxes.elms() - 1; i >= 0; i--) active_boxes[i].del();
  active_boxes.clear();
  const Flt row = project_list.elmHeight(), side = 0.8f * row;
  for (Int i = 0; i < o.active_boxes.elms(); i++) {
    Item&     app = *o.active_boxes[i];
    const Int order = project_list.dataToOrder(&app);
    CheckBox& box = active_boxes.New();
    // Rows run downwards from 0, so the box is centred on its row: with a row height of 0.05,
    // order 2 gives a middle of -0.125 and a box from -0.145 to -0.105.
    const Flt right = project_region.clientSize().x, mid = -(order + 0.5f) * row;
    box.create(Rect(right - side, mid - side / 2, right, mid + side / 2), app.active);
    box.func(BoxChanged, this);
    project_region += box;
  }
}

// The reverse of showList(). The editor's selection is replaced, not added to.
void CodePanes::takeList() {
  CodeEditor& o = *owner;
  o.list_cursor = project_list.orderToElm(project_list.cur);
  o.list_selected.clear();
  for (Int i = 0; i < project_list.sel.elms(); i++) o.list_selected.New() = project_list.sel[i];
}

void CodePanes::showResults() {
  // The list tells the pane its scroll size (the region's own measure of
  // its children would take the list's zero-height rectangle).
  result_list.setData(owner->build_results);
}

// --- layout ------------------------------------------------------------------------------------------
void CodePanes::layout(Bool project_shown, Bool result_shown, Bool menu_visible) {
  CodeEditor&     o = *owner;
  const Vec2      px = D.pixelToScreenSize(Vec2(1, 1));
  CodeLayoutInput in;
  in.w = D.w();
  in.h = D.h();
  in.pixel_x = px.x;
  in.pixel_y = px.y;
  in.menu_visible = menu_visible;
  in.menu_bottom = MainMenu.rect.min.y;
  in.project_shown = project_shown;
  in.result_shown = result_shown;

  // 1. text one screen pixel per font pixel
  const Int size = o.options.fontSize() ? o.options.fontSize() : 13;
  // Sizes in font pixels become screen units through the size of one pixel: 13 font pixels at
  // 0.002 units each give text 0.026 high.
  const Flt text = size * px.y, row = o.lineHeight() * px.y, bar = SCROLL_BAR_PIXELS * px.x;
  list_style.scale = Vec2(size * px.x, text);
  list_style.color = Color(0, 0, 0, 255);
  list_style.align = Vec2(1, 0);

  // 3. the close-source button: a square of the menu bar's height at its right end
  const Rect menu = MainMenu.rect;
  close_source.setRect(Rect(menu.max.x - menu.h(), menu.min.y, menu.max.x, menu.max.y));

  // 4. the project pane
  project_region.setRect(ProjectPaneRect(in));
  project_list.elmHeight(row).textSize(text, 0);
  const Flt icon = 0.8f * row;
  project_list.columnWidth(0, icon);
  // The name column takes what the scroll bar and the icon leave over, and no less than 0 when the
  // pane is narrow.
  project_list.columnWidth(1, Max(0.f, project_region.rect.w() - bar - icon));

  // 5. the build-result pane
  result_region.setRect(ResultPaneRect(in));
  const Flt header = 1.3f * row;
  result_list.columnHeight(header).elmHeight(row).textSize(text, 0);
  result_list.columnWidth(0, Max(0.f, result_region.rect.w() - bar));
  const Flt right = result_region.rect.w() - bar;
  // A square as high as the header, placed in the header row just left of the scroll bar.
  result_close.setRect(Rect(right - header, -header, right, 0));

  preview.setRect(Rect(-D.w(), -D.h(), D.w(), D.h()));
}

// Besides choosing a menu, this changes the selection, so call it for an actual right-click and
// not merely to ask.
CMenu* CodePanes::menuAt(const Vec2& pos) {
  CodeEditor& o = *owner;
  if (project_region.hidden() || !Cuts(pos, project_region.rect)) return null;
  const Int order = project_list.lit, elm = project_list.orderToElm(order);
  // A click on one of several selected rows keeps them all selected, so the menu applies to the
  // group. On any other row the selection becomes that row alone, and below the rows it becomes
  // empty.
  if (elm >= 0 && project_list.selected(elm) && project_list.sel.elms() >= 2) return &menus[MENU_MULTIPLE];
  project_list.cur = order;
  project_list.sel.clear();
  if (elm >= 0) project_list.sel.New() = elm;
  // The editor gets the new cursor and selection before a menu entry can be chosen, because the
  // entries call the editor and not the list.
  takeList();
  Item* item = o.rowItem(elm);
  if (!item) return &menus[MENU_NO_ITEM];
  switch (item->type) {
  case ITEM_APPLICATION: return &menus[MENU_APPLICATION];
  case ITEM_LIBRARY: return &menus[MENU_LIBRARY];
  case ITEM_FOLDER: return &menus[MENU_FOLDER];
  default: return &menus[MENU_FILE];
  }
}
} // namespace MV::Edit
