// The project list's commands: new applications, libraries, folders and
// files, rename, remove, properties, explore and adding dropped paths.
// Every change of the tree saves the project at once.
#include "base/os.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_windows.h"
#include "edit/code/editor/item_queries.h"
#include "edit/code/editor/path_key.h"
#include "edit/shell/main_menu.h"
#include "file/file.h"
#include "file/file_find.h"
#include "file/fs.h"
#include "edit/code/editor/project_file.h"
#include "file/fs_sys.h"
#include "platform/fs.h"

namespace MV::Edit {
namespace {
// The paths of every file element below `root`, walked without recursion.
void CollectFilePaths(const Item& root, PathSet& out) {
  // The order of the walk doesn't matter, as the result is a set. Keys fold case and slashes, so
  // "C:/Src/A.cpp" and "c:\src\a.cpp" become one entry.
  Memc<const Item*> stack;
  stack.New() = &root;
  while (stack.elms()) {
    const Item* item = stack.last();
    stack.removeLast();
    if (item->type == ITEM_FILE) out.insert(PathKey(item->full_name));
    for (Int i = 0; i < item->children.elms(); i++) stack.New() = &item->children[i];
  }
}
} // namespace

void CodeEditor::newApplication() {
  Item& app = items.New().setApp(u"Application");
  app.opened = true;
  // Comes before the save because each application's active flag is written to the project file.
  normalizeActive();
  rebuildList();
  saveProject();
}

void CodeEditor::newLibrary() {
  items.New().setLib(u"Library", false).opened = true;
  rebuildList();
  saveProject();
}

void CodeEditor::newFolder() {
  Memc<Item*> sel = selectedItems();
  if (sel.elms() != 1) return;
  Item& item = *sel[0];
  if (item.constant) return msg(u"Error", u"Can't add new folder to a constant element.");
  Str name;
  // Takes the lowest free number, ignoring case: with "Folder 1" and "Folder 3" present the result
  // is "Folder 2". If all 1000 names are taken, nothing is added.
  for (Int n = 1; n <= 1000 && !name.is(); n++) {
    Str candidate = Str(u"Folder ") + n;
    Bool taken = false;
    for (Int i = 0; i < item.children.elms() && !taken; i++) taken = Equal(item.children[i].base_name(), candidate());
    if (!taken) name = candidate;
  }
  if (!name.is()) return;
  item.opened = true;
  Item& folder = item.children.New().setFolder(name, false);
  // rename() works on the selected item, so the new folder is made the cursor and the sole
  // selection before the list is rebuilt, and only then is rename() called.
  remembered_cursor = folder.id;
  remembered_selection.clear();
  remembered_selection.New() = folder.id;
  rebuildList();
  rename();
  saveProject();
}

// Only prepares and opens the dialog; the tree is changed in addFile().
void CodeEditor::newFile() {
  Memc<Item*> sel = selectedItems();
  if (sel.elms() != 1) return;
  Item& item = *sel[0];
  if (item.constant) return msg(u"Error", u"Can't add a file to a constant element.");
  if (item.type == ITEM_FILE) return msg(u"Error", u"Can't add a file to this type of element.");
  // The dialog starts in the folder of the first direct child file that exists on disk. When there
  // is none, the folder from an earlier call is kept.
  for (Int i = 0; i < item.children.elms(); i++) {
    const Item& c = item.children[i];
    if (c.type == ITEM_FILE && FExistStd(c.full_name)) {
      add_file_folder = GetPath(c.full_name);
      break;
    }
  }
  add_file_shown = true;
  if (windows) {
    if (add_file_folder.is()) windows->add_file_dialog.path(add_file_folder);
    windows->add_file_dialog.load();
  }
}

// Reads the selection again rather than relying on the checks in newFile(), and does nothing
// unless exactly one non-constant item is selected.
void CodeEditor::addFile(const Str& path) {
  Memc<Item*> sel = selectedItems();
  if (sel.elms() != 1 || sel[0]->constant) return;
  Item& item = *sel[0];
  // Duplicates are looked for in the whole top-level item, not just among the siblings. The same
  // file may still be listed under another application or library.
  Item* top = FindItemTop(items, &item);
  if (top && ItemContainsPath(*top, path)) return msg(u"Message", u"Can't add file because it's already included.");
  if (!FExistStd(path)) {
    File f; // an empty file; the element is added whether or not this works
    if (f.writeTry(path)) f.del();
  }
  item.opened = true;
  item.children.New().setFile(path, false);
  updateProjectSources(false);
  rebuildList();
  saveProject();
}

void CodeEditor::rename() {
  Memc<Item*> sel = selectedItems();
  if (sel.elms() != 1) return;
  Item& item = *sel[0];
  if (item.constant) return msg(u"Error", u"Can't rename a constant element.");
  rename_text = item.base_name;
  rename_shown = true;
  if (windows) windows->rename.start(item.base_name);
}

// GetBase drops any folder part, so "sub\a.cpp" gives "a.cpp" and a rename never moves the file. A
// name that is empty after cleaning leaves everything as it was.
void CodeEditor::renameTo(const Str& text) {
  rename_shown = false;
  Str name = CleanFileName(GetBase(text));
  // "." and ".." would name the folder or its parent.
  if (Equal(name(), u".", true) || Equal(name(), u"..", true)) name.clear();
  Memc<Item*> sel = selectedItems();
  if (!name.is() || sel.elms() != 1 || sel[0]->constant) return;
  Item& item = *sel[0];
  // An exact comparison, so that changing only the case, "main.cpp" to "Main.cpp", still counts as
  // a rename.
  if (Equal(name(), item.base_name(), true)) return;
  if (item.type == ITEM_FILE && item.full_name.is()) {
    const Str old_path = item.full_name, new_path = GetPath(old_path) + u'\\' + name;
    // For a change of case only, both paths are equal and the file found at the new path is the
    // one being renamed, so the existence test is skipped.
    if (!EqualPath(new_path, old_path) && FExistStd(new_path))
      return msg(u"Error", Str(u"Can't rename to:\n\"") + new_path + u"\"\nFile already exists!");
    // The disk comes first: if this fails, the item and the sources still hold the old path.
    if (!FRename(old_path, new_path))
      return msg(u"Error", Str(u"Can't rename from:\n\"") + old_path + u"\"\nto:\n\"" + new_path + u"\"");
    Source* old_source = findSource(old_path);
    // Another source already held under the new path would share it with the renamed one, so it is
    // removed before the path is handed over.
    for (Int i = sources.elms() - 1; i >= 0; i--)
      if (&sources[i] != old_source && EqualPath(sources[i].path, new_path)) removeSource(sources[i]);
    if (old_source) {
      old_source->path = new_path;
      old_source->title = name;
    }
    item.full_name = new_path;
  }
  item.base_name = name;
  updateProjectSources(false);
  rememberListState();
  rebuildList();
  saveProject();
  SetTitle();
}

void CodeEditor::remove() {
  // Ids are gathered before anything is deleted. With a folder and its own child both selected,
  // the child goes with the folder and its id simply matches nothing.
  Memc<UID> ids;
  Memc<Item*> sel = selectedItems();
  for (Int i = 0; i < sel.elms(); i++) ids.New() = sel[i]->id;
  rememberListState();
  RemoveItems(items, ids);
  dropRows();
  updateProjectSources(false);
  rebuildList();
  saveProject();
}

void CodeEditor::properties() {
  Memc<Item*> sel = selectedItems();
  for (Int i = sel.elms() - 1; i >= 0; i--) {
    Item& item = *sel[i];
    if (item.type != ITEM_APPLICATION) continue;
    if (item.constant) {
      msg(u"Error", u"Can't edit properties of a constant element.");
      continue;
    }
    // One window per application: prop_windows holds the ids of those that have one, so a second
    // request activates the existing window instead of adding another.
    for (Int k = 0; k < prop_windows.elms(); k++)
      if (prop_windows[k] == item.id) { // activated: the command ends
        if (windows)
          for (Int w = 0; w < windows->props.elms(); w++)
            if (windows->props[w].app == item.id) windows->props[w].activate();
        return;
      }
    prop_windows.New() = item.id;
    if (windows) windows->props.New().create(*this, item);
  }
}

// The application is named by id, not by pointer, so a call for one that has since left the tree
// finds nothing and returns.
void CodeEditor::applyProperties(const UID& id, const Str& headers_text, const Str& libraries_text) {
  Item* item = FindItem(items, id);
  if (!item) return;
  item->headers = headers_text;
  item->libraries = libraries_text;
  saveProject();
  // The other applications' settings are only saved; a reparse is needed just for the active one.
  if (item == activeApp()) reparse(true);
}

// Opens the folder of the selected file, or of the first direct child file that exists. Folders,
// libraries and applications have no path of their own, so without such a child the project's
// folder is opened.
void CodeEditor::explore() {
  Memc<Item*> sel = selectedItems();
  if (sel.elms() == 1) {
    Item* target = sel[0];
    for (Int i = 0; i < sel[0]->children.elms(); i++) {
      Item& c = sel[0]->children[i];
      if (c.type == ITEM_FILE && FExistStd(c.full_name)) {
        target = &c;
        break;
      }
    }
    if (target->full_name.is()) {
      OSLaunch(GetPath(target->full_name));
      return;
    }
  }
  if (project_path.is()) OSLaunch(GetPath(project_path));
}

// Returns the folder with a trailing backslash, creating it if needed, and sets the name used for
// it. For application "Game" of a project in C:\Work that is "C:\Work\_C++ Build_\Game\".
Str CodeEditor::buildFolder(Item* app, Str& name) {
  Str folder;
  name.clear();
  if (app) {
    folder = GetPath(project_path);
    name = CleanFileName(app->base_name);
  }
  // With no application or no project folder, the build goes beside the executable, and the
  // cleared name turns into "Project" below.
  if (!folder.is()) {
    folder = ExeDir();
    name.clear();
  }
  // "." and ".." would name the build folder itself or the project's
  // folder, which a clean deletes.
  if (!name.is() || name == u"." || name == u"..") name = u"Project";
  // The root of a drive may already end in a slash, so one is added only where it is missing.
  if (!IsSlash(folder.last())) folder += u'\\';
  Str path = folder + u"_C++ Build_";
  FCreateDir(path);
  path += Str(u"\\") + name;
  FCreateDir(path);
  return path + u'\\';
}

// For a selected application buildFolder() also creates the folder, so there is something to open
// even before a first build.
void CodeEditor::exploreBuild() {
  Memc<Item*> sel = selectedItems();
  if (sel.elms() == 1 && sel[0]->type == ITEM_APPLICATION) {
    Str name;
    OSLaunch(buildFolder(sel[0], name));
    return;
  }
  if (project_path.is()) OSLaunch(GetPath(project_path));
}

// --- dropped paths -------------------------------------------------------------------------------
void CodeEditor::addPath(Item& root, Item& target, const Str& path) {
  // The paths already in the top-level item, looked up by hash: a dropped
  // folder of many files would otherwise walk the tree once per file.
  PathSet known;
  CollectFilePaths(root, known);
  addPath(root, target, path, 0, known);
}

// Adds one file, or a folder with what lies below it. The known set is shared by the whole
// recursion, and neither overload rebuilds the list or saves the project.
void CodeEditor::addPath(Item& root, Item& target, const Str& path, Int depth, PathSet& known) {
  target.opened = true;
  FileInfo info;
  if (!info.get(path)) return;
  if (info.type == FSTD_DIR) {
    // A link to a folder is not followed, and the walk stops at a depth
    // the tree could not show anyway: a link loop cannot recurse forever.
    if (depth >= ProjectDepthLimit || IsFolderLink(path)) return;
    // An existing child of the same name is reused, so dropping a folder again merges new files
    // into it.
    Bool  created = false;
    Item& folder = target.folder(GetBase(path), &created);
    for (FileFind f(path); f();) addPath(root, folder, f.pathName(), depth + 1, known);
    // Drops a folder element that gained nothing, for example one with only unsupported or already
    // listed files. Inner folders are settled first, so a chain of empty ones vanishes entirely,
    // while an element that existed before the drop stays.
    if (created && !folder.children.elms()) target.children.removeData(&folder, true);
    return;
  }
  // The extension is tested first, so only accepted files enter the set. The insert both checks
  // and records the path: its second value is false for one already there.
  if (ProjectFileExt(GetExt(path)) && known.insert(PathKey(path)).second) target.children.New().setFile(path, false);
}
} // namespace MV::Edit
