// Restoring the visible areas from the world server's history: the history
// request, the window of operation times, and the restore run.
#include "edit/world/sync_restore.h"

#include "application/mouse.h"
#include "application/state.h"
#include "base/cpu.h"
#include "base/multi_threaded_call.h"
#include "base/text_compare.h"
#include "base/time.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_sync.h"
#include "file/file_info.h"
#include "gui/gui.h"
#include "net/connection.h"

namespace MV::Edit {
typedef VersionControlProtocol VCP;
SyncRestore RestoreWindow;

namespace {
void RestorePressed(Ptr) { RestoreWindow.restore(); }

// The column over the whole row, shared by every list of the window kind.
const ListColumn& TimeColumn() {
  static const ListColumn column(DATA_DATE_TIME, 0, sizeof(DateTime), 0.5f, u"Operation Time");
  return column;
}

Int Newest(const DateTime& a, const DateTime& b) { return Compare(b, a); }
} // namespace

// --- the window ------------------------------------------------------------------------------------
void SyncRestore::create() {
  Window::create(Rect(-0.29f, -0.54f, 0.29f, 0.54f), u"Restore Visible Areas");
  hide();
  if (Gui.desktop()) *Gui.desktop() += *this;
  button[2].show();
  *this += region.create(Rect(0.04f, -0.84f, 0.54f, -0.04f));
  list.create(&TimeColumn(), 1);
  list.curMode = 2; // the current row stays lit without the keyboard
  region += list;
  const Flt w = rect.w(), h = rect.h();
  *this += restoreButton.create(Rect(w / 2 - 0.2f, 0.04f - h, w / 2 + 0.2f, 0.11f - h), u"Restore").func(RestorePressed);
}

void SyncRestore::Times(const Memc<VCP::FileHistory>& files, Memc<DateTime>& out) {
  out.clear();
  for (Int i = 0; i < files.elms(); i++)
    for (Int j = files[i].history.elms() - 1; j >= 0; j--) {
      const DateTime& t = files[i].history[j].time;
      Bool            known = false;
      for (Int k = 0; k < out.elms() && !known; k++) known = !Compare(out[k], t);
      if (!known) out.New() = t;
    }
  out.sort(Newest);
  // A run of times each within 3 s of its newer neighbour shows as its newest.
  for (Int i = out.elms() - 1; i >= 1; i--)
    if (!Compare(out[i], out[i - 1], 3)) out.remove(i, true);
}

void SyncRestore::activate(const Memc<VCP::FileHistory>& files) {
  histories.clear();
  for (Int i = 0; i < files.elms(); i++) {
    VCP::FileHistory& f = histories.New();
    f.name = files[i].name;
    for (Int j = 0; j < files[i].history.elms(); j++) f.history.New() = files[i].history[j];
  }
  Times(histories, times);
  list.setData(times);
  ClosableWindow::activate();
}

void SyncRestore::update(const GuiPC& gpc) {
  ClosableWindow::update(gpc);
  if (Gui.window() == this && Ms.bd(0) && Gui.ms() == &list) restore();
}

void SyncRestore::restore() {
  const DateTime* t = list();
  if (!t) return;
  SyncRestoreTime = *t;
  hide();
  StateSyncRestore.set(0.5f, false);
}

// --- the history request -------------------------------------------------------------------------
void WorldEditor::syncRestore() {
  if (!syncCheck()) return;
  const Str wp = syncWorldPath();
  Memc<Str> names;
  const RectI r = visibleArea();
  for (Int z = r.min.y; z <= r.max.y; z++)
    for (Int x = r.min.x; x <= r.max.x; x++) names.New() = wp + u"/Area/" + AreaName(VecI2(x, z));
  Connection&            c = SyncConnection();
  Memc<VCP::FileHistory> files;
  SyncDrain(c);
  // The wait gives up as a sync wait does: a silent server never freezes the editor.
  if (!VCP::SendHistoryFilesRequest(c, names) || !SyncWait(c) || !SyncHistoryReply(c, names, files)) {
    Gui.msgBox(u"Error", u"Error requesting File History from Server");
    return;
  }
  RestoreWindow.activate(files);
}

// --- the restore run -----------------------------------------------------------------------------
namespace {
void ReceiveOne(Int i, Ptr user) {
  SyncReceiver& r = *static_cast<SyncReceiver*>(user);
  World.syncReceiveFile(r, i);
}

// The local copy of a server name: the session's, else the edit folder's.
Bool LocalTime(const WorldEditor& w, const Str& rest, DateTime& time) {
  for (const Str* folder : {&w.dirTemp, &w.dirEdit}) {
    FileInfo fi;
    if (folder->is() && fi.get(*folder + u"/" + rest) && fi.type == FSTD_FILE) {
      time = fi.modifyTimeUTC;
      return true;
    }
  }
  return false;
}
} // namespace

Bool WorldEditor::syncReceiveThread(Thread& thread) {
  const Str wp = syncWorldPath();
  // 1. Compared and merged, never uploaded.
  if (!syncSettings(wp + u"/Settings", false)) return false;
  // 2.
  setProgressText(u"Flushing Temporary Data");
  saveChanged();
  delAreas();
  // 3.
  setProgressText(u"Receiving files");
  setProgress(0.0f);
  SyncReceiver r;
  r.base = wp;
  r.destination = dirTemp + u"/";
  r.connection = &SyncConnection();
  r.thread = &thread;
  // 4.
  const Memc<VCP::FileHistory>& files = RestoreWindow.histories;
  for (Int i = 0; i < files.elms(); i++) {
    const VCP::FileHistory& f = files[i];
    Int                     v = 0;
    while (v < f.history.elms() && Compare(f.history[v].time, SyncRestoreTime) > 0) v++;
    SyncReceiver::Elm e;
    e.kind = 1;
    e.name = f.name;
    if (v == f.history.elms()) {
      e.time.zero(); // before the file existed
      e.setTime = false;
    } else {
      const VersionControl::History& h = f.history[v];
      e.time = h.time;
      e.setTime = v == 0;
      DateTime local;
      if (LocalTime(*this, SkipStartPath(f.name, wp), local) && !Compare(local, h.modifyTime, 1)) continue;
    }
    SyncReceiver::Elm& n = r.elms.New();
    n = e;
  }
  // 5.
  MultiThreadedCall(r.elms.elms(), ReceiveOne, &r, Int(Cpu.cores()));
  setProgressText(u"Done");
  setProgress(1.0f);
  return false;
}
} // namespace MV::Edit
