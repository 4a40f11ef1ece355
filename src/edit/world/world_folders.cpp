// The world editor's world folders: opening a world (with the save-changes
// prompt and the offer of unsaved sessions), saving it into the same or a
// new folder, writing back what changed, the world settings and the global
// objects' paks, and the list of existing areas.
//
// Reading prefers the session folder (dirTemp) and falls back on the world's
// "Edit"; writing always goes to the session. Nothing a user made is deleted
// here: what a save replaces goes to the Trash, and only folders named as
// sessions are ever deleted.
//
// Index: helpers · opening · saving · writing back · settings and paks ·
// existing areas.
#include "base/app.h"
#include "base/date_time.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/uid.h"
#include "edit/world/edit_mode_path.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_file_dialogs.h"
#include "edit/world/world_folders.h"
#include "edit/world/world_sessions.h"
#include "file/file.h"
#include "file/file_find.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "file/fs_copy.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- helpers -----------------------------------------------------------------------------------
Bool HasFiles(const Str& folder) {
  if (!folder.is()) return false;
  for (FileFind f(folder); f();) {
    if (f.type == FSTD_FILE) return true;
    if (f.type == FSTD_DIR && HasFiles(Str(folder) + "/" + f.name)) return true;
  }
  return false;
}

static Bool IsFolder(const Str& path) {
  FileInfo fi;
  return path.is() && fi.get(path) && fi.type == FSTD_DIR;
}

static Str WithoutSlash(Str path) {
  path.tailSlash(false);
  return path;
}

static Bool SamePath(const Str& a, const Str& b) { return !ComparePath(WithoutSlash(a)(), WithoutSlash(b)()); }

// One of the two lies in the other (or they are one): saving there would
// put the open world or its session in the Trash.
static Bool Overlap(const Str& a, const Str& b) {
  return a.is() && b.is() && (InsideOnDisk(a, b) || InsideOnDisk(b, a));
}

// --- opening -----------------------------------------------------------------------------------
static void LoadAfterSaveChanges(Bool all_saved, Ptr) {
  if (all_saved) World.load(World.loadPending, false);
}

void WorldEditor::load(const Str& name, Bool ask) {
  if (!ask) {
    Sessions.refresh(name);
    return;
  }
  loadPending = name;
  WorldCmd::AfterSaveChanges(LoadAfterSaveChanges);
}

void WorldEditor::load(const Str& world, const Str& session) {
  Sessions.clearRows();
  Str name = WithoutSlash(world), temp = WithoutSlash(session);
  if (name.is() && IsFolder(name + "/Edit")) {
    if (!temp.is()) temp = NewSessionFolder(name, true);
  } else {
    name.clear();
    if (!temp.is()) temp = NewSessionFolder(GetPath(App.exePath), false);
    temp = MakeFullExePath(temp);
  }
  if (!temp.is()) {
    Gui.msgBox(u"Error", Str("Error creating folders in \"") + (name.is() ? name : GetPath(App.exePath)) + "\"");
    return;
  }
  if (dirTemp.is() && SamePath(temp, dirTemp)) return; // this very session is open
  delAreas();
  // Only a folder named as a session goes (never through a link).
  const Str old_temp = dirTemp;
  if (old_temp.is() && IsSessionFolder(old_temp, dirSave)) FDelDirs(old_temp);
  changed = changedUndo = HasFiles(temp); // a resumed session with files is unsaved work
  setPaths(name, temp);
  if (name.is()) {
    WorldDialogs.world.path(GetPath(name));
    WorldDialogs.world.name.set(GetExtNot(GetBase(name)));
  }
  createFolders();
  reloadSettings();
}

// --- saving ------------------------------------------------------------------------------------
Bool WorldEditor::save(const Str& target) {
  delUndo();
  const Str name = WithoutSlash(target);
  if (!name.is() || name == "/" || GetPath(name) == name) return false; // a drive
  FileInfo fi;
  const Bool exists = fi.get(name);
  const Bool same = dirSave.is() && SamePath(name, dirSave);
  if (!same && (Overlap(name, dirTemp) || Overlap(name, dirSave))) {
    Gui.msgBox(u"Error", Str("Can't save the world into \"") + name + "\": it holds or lies in the open world");
    return false;
  }
  // What lies there is the user's: it goes to the Trash, never deleted.
  if (exists && !same && (fi.type == FSTD_FILE || fi.type == FSTD_DIR) && !FRecycle(name, true)) {
    Gui.msgBox(u"Error", Str("Can't move \"") + name + "\" to the recycle bin");
    return false;
  }
  saveChanged();
  if (!IsFolder(name + "/Edit")) FCreateDirs(name + "/Edit");
  if (!IsFolder(name + "/Edit")) return false;

  const Str old_save = dirSave, old_edit = dirEdit, old_temp = dirTemp;
  Str       temp = same ? old_temp : NewSessionFolder(name, true);
  if (!temp.is()) temp = name + "/Temp"; // createFolders reports what cannot be made
  setPaths(name, temp);
  createFolders();
  if (!same) {
    if (old_save.is() && IsFolder(old_save + "/MiniMap")) FCopyDir(old_save + "/MiniMap", name + "/MiniMap");
    if (old_edit.is() && IsFolder(old_edit)) FCopyDir(old_edit, dirEdit);
  }
  if (old_temp.is()) {
    // The session's files replace the saved ones of the same name.
    if (!FMoveDir(old_temp, dirEdit)) return false;
    if (SamePath(old_temp, dirTemp)) createFolders(); // the move took its subfolders
  }
  changed = changedUndo = false;
  return true;
}

// --- writing back ------------------------------------------------------------------------------
static void SaveAreaIfChanged(Area& a, Ptr) { a.saveIfChanged(); }
static void UnloadArea(Area& a, Ptr) { a.unload(true); }

// Every cell of the grid.
static void AllCells(WorldEditor& w, WorldEditor::AreaFunc func) {
  RectI r;
  if (w.grid.size(r)) w.areasFunc(r, func);
}

void WorldEditor::saveChanged() {
  objSel.clear();
  for (Int i = 0; i < objs.elms(); i++) objs[i].selected = false;
  AllCells(*this, SaveAreaIfChanged);
  saveGlobals();
}

void WorldEditor::flushAll() {
  saveChanged();
  AllCells(*this, UnloadArea);
}

void WorldEditor::saveGlobals() {
  saveWorldSettings();
  for (Int i = 0; i < globalGroups.elms(); i++) saveGlobalPak(globalGroups[i], dirTemp);
}

// --- settings and paks -------------------------------------------------------------------------
Bool WorldEditor::loadWorldSettings(const Str& folder) {
  return folder.is() && settings.load(WithoutSlash(folder) + "/Settings");
}

void WorldEditor::reloadSettings() {
  if (!reload) return;
  settings.reset();
  if (!loadWorldSettings(dirTemp)) loadWorldSettings(dirEdit);
  for (Int i = 0; i < globalGroups.elms(); i++)
    if (!loadGlobalPak(globalGroups[i], dirTemp)) loadGlobalPak(globalGroups[i], dirEdit);
  reload = false;
  if (PathProps.created()) PathProps.toGui();
}

Bool WorldEditor::saveGlobalPak(ObjGlobalGroup& group, const Str& folder) {
  if (!folder.is()) return false;
  Memb<PakNode> nodes{32};
  Memb<File>    data{32};
  for (Int i = 0; i < group.removed.elms(); i++) {
    ObjGlobalEmpty& e = group.removed[i];
    nodes.New().set(e.id.asText(), null, &e.time);
  }
  for (Int i = 0; i < group.objsNum(); i++) {
    ObjGlobal* o = group.obj(i);
    File&      f = data.New();
    f.writeMem(65536);
    if (!o->save(f)) return false; // a pak without the object would lose it at the next save
    DateTime t = o->time;
    nodes.New().set(o->id.asText(), &f, &t);
  }
  // PakCreate writes a temporary file and renames it over the old pak only when complete.
  return PakCreate(nodes, WithoutSlash(folder) + "/Global/" + group.name + ".pak", 0, null, COMPRESS_NONE, 9);
}

Bool WorldEditor::loadGlobalPak(ObjGlobalGroup& group, const Str& folder) {
  if (!folder.is()) return false;
  Pak pak;
  if (!pak.load(WithoutSlash(folder) + "/Global/" + group.name + ".pak")) return false;
  // All or nothing: what this pak added goes again when one object fails,
  // so that a fallback pak starts from the group as it was.
  const Int objs_before = group.objsNum(), removed_before = group.removed.elms();
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& pf = pak.file(i);
    UID            id;
    if (!pf.name || !id.fromText(Str(pf.name))) continue;
    if (pf.dataSize) {
      File f;
      ObjGlobal* o = f.readTry(pak, pf) ? &group.New() : null;
      if (!o || !o->load(f, id, pf.modifyTime)) {
        while (group.objsNum() > objs_before) group.objs->removeLast();
        while (group.removed.elms() > removed_before) group.removed.removeLast();
        return false;
      }
    } else {
      group.removed.New().load(id, pf.modifyTime);
    }
  }
  return true;
}

// --- existing areas ----------------------------------------------------------------------------
static void AddAreas(Memc<VecI2>& areas, const Str& folder) {
  if (!folder.is()) return;
  for (FileFind f(WithoutSlash(folder) + "/Area"); f();) {
    VecI2 xz;
    if (f.type != FSTD_FILE || !AreaNameXZ(f.name, xz)) continue;
    Bool known = false;
    for (Int i = 0; i < areas.elms() && !known; i++) known = areas[i] == xz;
    if (!known) areas.New() = xz;
  }
}

void WorldEditor::existingAreas(Memc<VecI2>& areas) const {
  areas.clear();
  AddAreas(areas, dirTemp);
  AddAreas(areas, dirEdit);
}
} // namespace MV::Edit
