// Files handed to the code editor from outside: opening a file the shell or
// the command line passes, files dropped on the window, and project rows
// moved by a drag onto another row.
#include "application/window_proc.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/editor/item_queries.h"
#include "edit/shell/editor.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
Bool ProjectPath(const Str& path) {
  CChar* ext = GetExt(path());
  return ext && Equal(ext, u"mvproj");
}

// What lies at the path on disk: 0 nothing, 1 a file, 2 a folder.
Int DiskEntry(const Str& path) {
  FileInfo info;
  if (!info.get(path)) return 0;
  return info.type == FSTD_DIR ? 2 : 1;
}

// A copy of the record and everything below it, ids included: the list
// and the properties windows know the items by them.
void CopyTree(const Item& from, Item& to) {
  to.constant = from.constant;
  to.opened = from.opened;
  to.active = from.active;
  to.type = from.type;
  to.full_name = from.full_name;
  to.base_name = from.base_name;
  to.offset = from.offset;
  to.icon = from.icon;
  to.image = from.image;
  to.color = from.color;
  to.id = from.id;
  to.headers = from.headers;
  to.libraries = from.libraries;
  for (Int i = 0; i < from.children.elms(); i++) CopyTree(from.children[i], to.children.New());
}

void MoveItemsDrop(Ptr editor) { static_cast<CodeEditor*>(editor)->moveItems(); }
} // namespace

Item* CodeEditor::rowUnderMouse() const {
  if (!windows) return null;
  const List<Item>& list = windows->panes.project_list;
  if (!Gui.ms() || !windows->panes.project_region.contains(Gui.ms())) return null;
  return rowItem(list.orderToElm(list.lit));
}

void CodeEditor::startRowDrag() { Gui.drag(MoveItemsDrop, this); }

// --- opening from outside ----------------------------------------------------------------------
void CodeEditor::open(const Str& path) {
  Mode(MODE_CODE);
  if (ProjectPath(path)) loadProject(path);
  else if (SourceExt(GetExt(path))) loadSource(path, false, false);
}

// --- dropped files -----------------------------------------------------------------------------
Bool CodeEditor::drop(const Str& path) {
  // 1.
  const Int entry = DiskEntry(path);
  if (entry == 1 && ProjectPath(path)) {
    loadProject(path);
    return true;
  }
  // 2. Onto the project pane: added under the row there.
  const Bool on_pane =
      windows && Gui.ms() && !windows->panes.project_region.hidden() && windows->panes.project_region.contains(Gui.ms());
  if (on_pane && (ProjectFileExt(GetExt(path)) || entry == 2)) {
    Item* target = rowUnderMouse();
    if (!target && items.elms()) target = &items.last();
    if (!target) return true;
    if (target->constant) {
      msg(u"Error", u"Can't add file to constant element.");
      return true;
    }
    if (target->type == ITEM_FILE) target = FindItemParent(items, target);
    if (!target || !(target->type == ITEM_LIBRARY || target->type == ITEM_APPLICATION || target->type == ITEM_FOLDER)) {
      msg(u"Error", u"Can't add file to this type of element.");
      return true;
    }
    Item* root = FindItemTop(items, target);
    if (!root) return true;
    rememberListState();
    addPath(*root, *target, path);
    while (CChar* next = DropName()) addPath(*root, *target, Str(next));
    updateProjectSources(false);
    rebuildList();
    saveProject();
    return true;
  }
  // 3.
  if (entry == 1 && SourceExt(GetExt(path))) {
    loadSource(path, false, false);
    return true;
  }
  return false;
}

// --- project rows moved by a drag --------------------------------------------------------------
void CodeEditor::moveItems() {
  // 1.
  Item* target = rowUnderMouse();
  if (target && target->type == ITEM_FILE) target = FindItemParent(items, target);
  if (!target || target->constant) return;
  Item* target_top = FindItemTop(items, target);
  if (!target_top) return;
  // 2.
  rememberListState();
  Memc<UID> ids;
  Memc<Item*> sel = selectedItems();
  for (Int i = 0; i < sel.elms(); i++)
    if (!sel[i]->constant && (sel[i]->type == ITEM_FILE || sel[i]->type == ITEM_FOLDER)) ids.New() = sel[i]->id;
  // 3.
  for (Int i = 0; i < ids.elms(); i++) {
    Item* item = FindItem(items, ids[i]);
    if (!item) continue;
    Item* parent = FindItemParent(items, item);
    if (!parent || item->holds(target)) continue;
    if (item->type == ITEM_FILE && FindItemTop(items, item) != target_top && ItemContainsPath(*target_top, item->full_name))
      continue;
    CopyTree(*item, target->children.New());
    parent->children.removeData(item, true);
  }
  // 4. The file is written with the next change that saves.
  rebuildList();
}
} // namespace MV::Edit
