// The world editor's file dialogs and the commands that open them: the
// world dialog (open and save a world), the two dialogs that choose the
// folder of an area size change, and the water parameters' file dialog.
#pragma once
#include "gui/window_io.h"

namespace MV::Edit {
struct WorldFileDialogs {
  WindowIO world, decrease, increase;
  WindowIO water; // water parameter files (the water mode's editor creates it)
  void create(); // once, while the world editor builds its GUI
};
extern WorldFileDialogs WorldDialogs;

namespace WorldCmd {
// The save-changes prompt of the commands that leave the open world: the
// dialog when the world has unsaved changes, and `then` with its outcome;
// without changes `then` runs at once with true.
void AfterSaveChanges(void (*then)(Bool all_saved, Ptr user));
void WorldSave();         // the world dialog in save mode
void WorldLoad();         // the save-changes prompt, then the world dialog in load mode
void DecreaseAreaSize();  // the limit, then the decrease dialog with its note
void IncreaseAreaSize();
} // namespace WorldCmd
} // namespace MV::Edit
