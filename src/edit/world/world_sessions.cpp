// The unsaved-sessions window: building it, listing the session folders of a
// world (or of never-saved worlds), and its four buttons.
#include "edit/world/world_sessions.h"

#include "base/app.h"
#include "base/mlt.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/shell/editor.h"
#include "edit/world/world_editor.h"
#include "file/file_find.h"
#include "file/fs.h"
#include "gui/gui.h"

namespace MV::Edit {
// Finds leftover session folders and lets the user resume, recycle or pass over them. refresh()
// chooses the folder to search, fills the rows and keeps the world's path in a field, which the
// button handlers later combine with a row's folder name. The buttons take plain functions, so
// their presses come back through this global object.
WorldEditSessions Sessions;

namespace {
// Both prefixes must match those NewSessionFolder() puts in front of the names, or existing
// sessions are no longer listed.
const char WorldPrefix[] = "Temp ";
const char ExePrefix[] = "World Editor Temp ";

// The pointer is the row address refresh() handed to the button, so a row must not move in memory
// while its buttons exist.
void ResumePressed(Ptr row) { Sessions.resume(*static_cast<WorldEditSessions::Row*>(row)); }
void RemovePressed(Ptr row) { Sessions.remove(*static_cast<WorldEditSessions::Row*>(row)); }
void NewSessionPressed(Ptr) { Sessions.newSessionPressed(); }
void CancelPressed(Ptr) { Sessions.cancelPressed(); }

Str ExeFolder() { return GetPath(App.exePath); }
} // namespace

void WorldEditSessions::create() {
  Window::create(Rect(-0.725f, -0.4f, 0.725f, 0.4f),
                 MLT(u"Previous Unsaved Sessions Detected", LANG_POLISH, u"Wykryto poprzednio niezapisane sesje",
                     LANG_GERMAN, u"Vorherige ungespeicherte Sitzung entdeckt", LANG_RUSSIAN,
                     u"Обнаружена предыдущая не сохраненная сессия", LANG_PORTUGUESE,
                     u"Antigas Sessőes năo gravadas Detectadas"));
  button[2].show();
  hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  const Flt w = clientSize().x;
  *this += region.create(Rect(0.05f, -0.6f + 0.05f, w - 0.05f, -0.05f));
  *this += newSession.create(Rect(w / 4 - 0.15f, -0.68f, w / 4 + 0.15f, -0.62f),
                             MLT(u"New Session", LANG_POLISH, u"Nowa Sesja", LANG_GERMAN, u"Neue Sitzung",
                                 LANG_RUSSIAN, u"Новая сессия", LANG_PORTUGUESE, u"Nova Sessăo"))
                .func(NewSessionPressed);
  *this += cancel.create(Rect(w * 3 / 4 - 0.15f, -0.68f, w * 3 / 4 + 0.15f, -0.62f),
                         MLT(u"Cancel", LANG_POLISH, u"Anuluj", LANG_GERMAN, u"Abbrechen", LANG_RUSSIAN, u"Отмена",
                             LANG_PORTUGUESE, u"Cancelar"))
               .func(CancelPressed);
  // An empty path lists the never-saved worlds' sessions beside the executable; if there are none,
  // the window stays hidden.
  refresh(S);
}

// Drops the list entries; the session folders on disk stay.
void WorldEditSessions::clearRows() { rows.clear(); }

Str WorldEditSessions::sessionPath(const Row& row) const { return (world.is() ? world : ExeFolder()) + "/" + row.folder; }

void WorldEditSessions::refresh(const Str& world_folder) {
  world = world_folder;
  // sessionPath() adds its own slash after the world's path.
  world.tailSlash(false);
  const Str   search = world.is() ? world : ExeFolder();
  const char* prefix = world.is() ? WorldPrefix : ExePrefix;
  clearRows();
  if (!rowStyleMade) {
    rowStyle = Gui.textStyles[0];
    rowStyle.align.set(1, -1);
    rowStyleMade = true;
  }
  // The folder is compared as well as the name, so that a session of another world with an equal
  // name is still listed.
  const Bool open_world = World.dirSave.is() && !ComparePath(search(), World.dirSave());
  const Str  open_session = GetBase(World.dirTemp);
  for (FileFind f(search); f();) {
    if (f.type != FSTD_DIR || !Starts(f.name(), prefix)) continue;
    if (open_world && Equal(f.name(), open_session())) continue; // the session in use
    // The count before adding is the row's index and sets its height: row 2 has its top at -0.12
    // and its buttons reach down to -0.17.
    const Int n = rows.elms();
    Row&      r = rows.New();
    r.folder = f.name;
    region += r.name.create(Vec2(0.03f, -0.06f * n), f.name, &rowStyle);
    region += r.resume.create(Rect(0.8f, -0.06f * n - 0.05f, 1.0f, -0.06f * n),
                              MLT(u"Resume", LANG_POLISH, u"Wznów", LANG_GERMAN, u"Fortsetzen", LANG_RUSSIAN,
                                  u"Возобновить", LANG_PORTUGUESE, u"Retomar"))
                  .func(ResumePressed, &r);
    region += r.remove.create(Rect(1.05f, -0.06f * n - 0.05f, 1.25f, -0.06f * n),
                              MLT(u"Remove", LANG_POLISH, u"Usuń", LANG_GERMAN, u"Entfernen", LANG_RUSSIAN,
                                  u"Удалить", LANG_PORTUGUESE, u"Remover"))
                  .func(RemovePressed, &r);
  }
  region.setSize(null);
  if (rows.elms()) {
    if (Mode() == MODE_WORLD) activate();
  } else if (world.is()) {
    // With nothing to resume, a named world opens at once with no session path.
    World.load(world, S);
  }
}

void WorldEditSessions::resume(Row& row) {
  // Both strings are copied before the load, because a refresh() during it would destroy the row
  // and replace the world's path.
  const Str session = sessionPath(row), w = world;
  hide();
  World.load(w, session);
}

void WorldEditSessions::remove(Row& row) {
  // The recycle bin keeps it; a folder it cannot take stays, and so does its row.
  if (!FRecycle(sessionPath(row), true)) {
    Gui.msgBox(u"Error", Str("Can't move \"") + sessionPath(row) + "\" to the recycle bin");
    return;
  }
  // The reference is dead after this, so nothing may use the row below.
  rows.removeData(&row, true);
}

void WorldEditSessions::newSessionPressed() {
  const Str w = world;
  clearRows();
  hide();
  // For never-saved worlds there is no path to load, and the window just closes.
  if (w.is()) World.load(w, S);
}

void WorldEditSessions::cancelPressed() {
  clearRows();
  hide();
}
} // namespace MV::Edit
