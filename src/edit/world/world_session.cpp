// The world editor's session folder: every changed area is kept there until
// the world is saved. Sessions are folders named "World Editor Temp " + the
// UTC time + a random suffix beside the executable (or "Temp ..." inside a
// world folder); only such a folder is ever deleted, never through a link:
// one beside the executable, or one directly inside the open world's folder.
#include "base/app.h"
#include "base/date_time.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "base/text_number.h"
#include "edit/shell/main_menu.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_folders.h"
#include "edit/world/world_sync.h"
#include "file/fs.h"
#include "file/fs_sys.h"
#include "gui/gui.h"
#include "math/random.h"
#include "net/connection.h"
#include "platform/fs.h"

namespace MV::Edit {
namespace {
const char SessionPrefix[] = "World Editor Temp ";
const char WorldSessionPrefix[] = "Temp ";

Bool StartsWith(const Str& text, const char* prefix) {
  for (Int i = 0; prefix[i]; i++)
    if (i >= text.length() || text[i] != Char(prefix[i])) return false;
  return true;
}

Bool IsFolder(const Str& path) {
  Platform::FileStat st;
  return Platform::Stat(SysView(path), st) && st.kind == Platform::FILE_KIND_DIR;
}

void DeleteSession(const Str& path) {
  if (IsSessionFolder(path, World.dirSave)) FDelDirs(path);
  else if (path.is()) LogN(Str("Session folder left in place (not a session): ") + path);
}

Bool MakeFolder(const Str& path) { return FCreateDirs(path) || IsFolder(path); }
} // namespace

Bool IsSessionFolder(Str path, const Str& world) {
  path.tailSlash(false);
  if (!path.is() || !(IsSlash(path[0]) || FullPath(path))) return false;
  const Str base = GetBase(path), parent = GetPath(path);
  const Bool named = (StartsWith(base, SessionPrefix) && !ComparePath(parent(), GetPath(App.exePath)())) ||
                     (world.is() && Starts(base(), WorldSessionPrefix) && !ComparePath(parent(), world()));
  if (!named) return false;
  Platform::FileStat st;
  return Platform::Stat(SysView(path), st) && !st.link && st.kind == Platform::FILE_KIND_DIR;
}

Str NewSessionFolder(const Str& parent, Bool in_world) {
  // The time to the second alone is not unique (two editors may start
  // within one second): a random suffix, and the folder made exclusively.
  for (Int attempt = 0; attempt < 16; attempt++) {
    DateTime now;
    now.getUTC();
    const Str name = parent + "/" + (in_world ? WorldSessionPrefix : SessionPrefix) + now.asFileName(true) + " " +
                     TextHex(Random(0x10000u), 4);
    if (FCreateDir(name)) return name;
  }
  return Str();
}

void WorldEditor::setPaths(const Str& save, const Str& temp) {
  setDirs(save, temp);
  SetTitle();
}

Bool WorldEditor::createFolders() {
  _session = dirTemp.is() && MakeFolder(dirTemp + "/") && MakeFolder(dirTemp + "/Area") &&
             MakeFolder(dirTemp + "/Global");
  // Ending the program here would lose every other editor's unsaved work:
  // tell the user and stay without a session instead.
  if (!_session) Gui.msgBox(u"Error", Str("Error creating folders in \"") + dirTemp + "\"");
  return _session;
}

void WorldEditor::createTempFolder(Int area_size, Int hm_res, Int path_res) {
  delAreas();
  startSession();

  hm_res = (hm_res > 128) ? 129 : (hm_res < 34) ? 33 : hm_res;
  path_res = Mid(path_res, 16, 64);
  area_size = (area_size > 127) ? 128 : (area_size < 33) ? 32 : area_size;
  settings.reset();
  settings.areaSize(Flt(area_size));
  settings.hmRes(hm_res);
  settings.path2DRes(path_res);
  // The settings are the new world's own: nothing is to be read back, and
  // the session keeps them should it be resumed after a crash.
  reload = false;
  if (hasSession()) saveWorldSettings();
  changed = changedUndo = false;
}

void WorldEditor::startSession() {
  DeleteSession(dirTemp);
  _session = false;
  const Str exe_dir = GetPath(App.exePath);
  const Str temp = NewSessionFolder(exe_dir, false);
  setPaths(Str(), temp);
  if (!temp.is()) Gui.msgBox(u"Error", Str("Error creating folders in \"") + exe_dir + "\"");
  else createFolders();
}

void WorldEditor::del() {
  SyncConnection().del(); // the world server's login ends with the world
  syncLevel = 0;
  delAreas();
  DeleteSession(dirTemp);
  _session = false;
  setDirs(Str(), Str());
  deleteEnvironment();
  changed = changedUndo = false;
}
} // namespace MV::Edit
