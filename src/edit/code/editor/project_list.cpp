// The project list: the tree sorted and flattened into rows with their
// shown flags and indentation, cursor and selection kept by item id across
// rebuilds, the active-application boxes and the row colours.
#include "base/text_compare.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/editor/item_queries.h"

namespace MV::Edit {
namespace {
// The type value decides first, so items of one type stay together within a level and names are
// compared only inside a type.
Int CompareItems(const Item& a, const Item& b) {
  if (a.type != b.type) return a.type < b.type ? -1 : 1;
  return Compare(a.base_name, b.base_name, false);
}

// A level is sorted only when it is not in order already: a loaded project
// comes in the order it was saved in, and most rebuilds change no order.
void SortLevel(Memx<Item>& items) {
  for (Int i = 1; i < items.elms(); i++)
    if (CompareItems(items[i - 1], items[i]) > 0) {
      items.sort(CompareItems);
      return;
    }
}

// Iterative over an explicit stack: a deep tree costs no native recursion.
void Flatten(Memx<Item>& top, const Str& current, Flt step, Memc<Item*>& rows, Memc<Bool>& shown) {
  struct Level {
    Memx<Item>* items;
    Int         next;
    Bool        shown;
    Flt         offset;
  };
  Memc<Level> stack;
  SortLevel(top);
  stack.New() = Level{&top, 0, true, 0};
  while (stack.elms()) {
    Level& l = stack.last();
    if (l.next >= l.items->elms()) {
      stack.removeLast();
      continue;
    }
    Item&      item = (*l.items)[l.next++];
    // l refers into the stack, and stack.New() below may move its levels, so the values needed
    // afterwards are copied out first.
    const Bool here = l.shown;
    const Flt  offset = l.offset;
    item.offset = offset;
    // Hidden items get a row too, which keeps rows and shown parallel: one row number indexes
    // both.
    rows.New() = &item;
    shown.New() = here;
    if (item.children.elms()) {
      SortLevel(item.children);
      // A closed item holding the current file is walked as open while its own flag stays
      // unchanged. Under a hidden item nothing is shown, whatever the flags below it say.
      const Bool open = here && (item.opened || (current.is() && ItemContainsPath(item, current)));
      stack.New() = Level{&item.children, 0, open, offset + step};
    }
  }
}
} // namespace

Flt CodeEditor::lineHeight() const {
  // A font size of 0 counts as 13.
  const Int size = options.fontSize();
  return (size ? size : 13) * options.measures.line_height;
}

// Out-of-range numbers give null, so callers can pass a list_cursor of -1 unchecked.
Item* CodeEditor::rowItem(Int row) const { return row >= 0 && row < rows.elms() ? rows[row] : null; }

Int CodeEditor::itemRow(const Item* item) const {
  for (Int i = 0; i < rows.elms(); i++)
    if (rows[i] == item) return i;
  return -1;
}

Memc<Item*> CodeEditor::selectedItems() const {
  Memc<Item*> out;
  for (Int i = 0; i < list_selected.elms(); i++)
    if (Item* it = rowItem(list_selected[i])) out.New() = it;
  return out;
}

// Items without a row are skipped, and the cursor goes to the first item that has one.
void CodeEditor::select(const Memc<Item*>& selection) {
  list_selected.clear();
  list_cursor = -1;
  for (Int i = 0; i < selection.elms(); i++) {
    const Int row = itemRow(selection[i]);
    if (row < 0) continue;
    list_selected.New() = row;
    if (list_cursor < 0) list_cursor = row;
  }
}

// rows and active_boxes point into the item tree, so they are emptied together with the row
// numbers that depend on them. The remembered ids stay for the next rebuildList.
void CodeEditor::dropRows() {
  rows.clear();
  row_shown.clear();
  list_cursor = -1;
  list_selected.clear();
  active_boxes.clear();
}

// Must run while rows still points at live items. Without a cursor row, an id remembered earlier
// is kept.
void CodeEditor::rememberListState() {
  if (Item* c = rowItem(list_cursor)) remembered_cursor = c->id;
  remembered_selection.clear();
  for (Int i = 0; i < list_selected.elms(); i++)
    if (Item* it = rowItem(list_selected[i])) remembered_selection.New() = it->id;
}

void CodeEditor::rebuildList() {
  rows.clear();
  row_shown.clear();
  // Each level indents by 0.6 of the line height: at a height of 20, an item two levels down gets
  // an offset of 24.
  Flatten(items, cur ? cur->path : Str(), 0.6f * lineHeight(), rows, row_shown);

  list_cursor = -1;
  if (remembered_cursor.valid()) list_cursor = itemRow(FindItem(items, remembered_cursor));
  // The remembered ids serve one rebuild only; rebuilding without rememberListState before it
  // leaves no cursor and no selection.
  remembered_cursor.zero();
  list_selected.clear();
  for (Int i = 0; i < remembered_selection.elms(); i++) {
    const Int row = itemRow(FindItem(items, remembered_selection[i]));
    // A selected item that is now inside a closed one drops out of the selection.
    if (row >= 0 && row_shown[row]) list_selected.New() = row;
  }
  remembered_selection.clear();

  active_boxes.clear();
  Int apps = 0;
  for (Int i = 0; i < items.elms(); i++) apps += items[i].type == ITEM_APPLICATION;
  if (apps > 1)
    for (Int i = 0; i < items.elms(); i++)
      if (items[i].type == ITEM_APPLICATION) active_boxes.New() = &items[i];
  colorList();
}

void CodeEditor::colorList() {
  for (Int i = 0; i < rows.elms(); i++) {
    if (!row_shown[i]) continue;
    Item& item = *rows[i];
    item.color = Color(0, 0, 0, 255);
    if (!cur || item.type != ITEM_FILE) continue;
    // The two marks use separate channels, so a file that is both current and highlighted carries
    // both.
    if (EqualPath(item.full_name, cur->path)) item.color.r = LIST_CURRENT;
    if (highlighted_file.is() && EqualPath(item.full_name, highlighted_file)) item.color.g = LIST_HIGHLIGHT;
  }
  if (windows) windows->panes.showList();
}

void CodeEditor::clickRow(Int row) {
  Item* item = rowItem(row);
  if (!item) return;
  list_cursor = row;
  list_selected.clear();
  list_selected.New() = row;
  if (item->type == ITEM_FILE) {
    loadSource(item->full_name, false, item->constant);
    return;
  }
  item->opened ^= 1;
  // The clicked row was made cursor and selection above, so remembering it here carries the click
  // over to the new row numbers.
  rememberListState();
  rebuildList();
}

void CodeEditor::setActiveApp(Item& app) {
  if (!app.active) {
    // Clearing every top-level item first leaves app as the only active one.
    for (Int i = 0; i < items.elms(); i++) items[i].active = false;
    app.active = true;
    updateProjectSources(true);
  }
  rememberListState();
  rebuildList();
}
} // namespace MV::Edit
