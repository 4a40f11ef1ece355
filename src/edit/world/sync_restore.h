// Edit::SyncRestore: the window "Restore Visible Areas", listing the
// distinct operation times of the visible areas' history on the world
// server, newest first; picking one (the button or a double click) starts
// the restore run, which brings every area back to its version of that
// time. One global, RestoreWindow.
#pragma once
#include "base/date_time.h"
#include "base/memc.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/list.h"
#include "gui/region.h"
#include "net/version_control_protocol.h"

namespace MV::Edit {
struct SyncRestore : ClosableWindow {
  Memc<VersionControlProtocol::FileHistory> histories; // kept after hiding: the run reads them
  Memc<DateTime>                            times;     // the rows
  List<DateTime>                            list;
  Region                                    region;
  Button                                    restoreButton; // "Restore" (button[] holds the bar's)

  void create(); // hidden
  // The histories copied, the times rebuilt (newest first, neighbours within
  // 3 s shown by the newest alone), then the window activated.
  void activate(const Memc<VersionControlProtocol::FileHistory>& files);
  using ClosableWindow::activate;
  void update(const GuiPC& gpc) override; // a double click on the list restores while this is active
  void restore(); // with a current row: hidden, its time picked, the restore state started
  // The rows of the histories' operation times.
  static void Times(const Memc<VersionControlProtocol::FileHistory>& files, Memc<DateTime>& times);
};
extern SyncRestore RestoreWindow;
} // namespace MV::Edit
