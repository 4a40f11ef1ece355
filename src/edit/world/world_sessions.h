// Edit::WorldEditSessions: the window "Previous Unsaved Sessions Detected",
// which lists the session folders left from earlier runs (of the world being
// opened, or of never-saved worlds beside the executable) with "Resume" and
// "Remove" for each, and "New Session" and "Cancel". One global, Sessions.
#pragma once
#include "base/memx.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/region.h"
#include "gui/text.h"
#include "gui/text_ds.h"

namespace MV::Edit {
struct WorldEditSessions : ClosableWindow {
  struct Row {
    Text   name;
    Button resume, remove;
    Str    folder; // the session folder's name
  };
  Str       world; // the world folder refreshed for; empty for never-saved worlds
  Region    region;
  Button    newSession, cancel;
  Memx<Row> rows{32};
  TextDS    rowStyle;
  Bool      rowStyleMade = false;

  void create(); // the hidden window, refreshed for never-saved worlds
  // Lists the sessions of the world (none: those beside the executable) but
  // the open one; shows the window when there are any and the world editor
  // is current, else opens the world with a new session.
  void refresh(const Str& world_folder);
  void clearRows();
  Str  sessionPath(const Row& row) const; // the row's folder, full
  void resume(Row& row);
  void remove(Row& row); // to the recycle bin; the window stays
  void newSessionPressed();
  void cancelPressed();
};
extern WorldEditSessions Sessions;
} // namespace MV::Edit
