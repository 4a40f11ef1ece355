// Edit::WaterParamsEditor: the water mode's editor of water parameters -
// one row per edited member of the current parameters (edits take effect
// at once on all water using them), a "File" menu that starts, loads,
// saves and reloads ".water" files through the world editor's water file
// dialog, and three tools for the next click on a lake or river: take its
// parameters ("Get From"), give it the current ones ("Apply To") or the
// main water object's ("Set Default").
#pragma once
#include "base/memx.h"
#include "edit/world/water_areas.h"
#include "gui/menu_bar.h"
#include "gui/property.h"
#include "gui/tabs.h"
#include "gui/window.h"

namespace MV::Edit {
struct WaterParamsEditor : Window {
  enum TOOL : Int { GET_FROM, APPLY_TO, SET_DEFAULT };

  Tabs           tools; // none selected: clicks select
  Memx<Property> props;
  Node<CMenuElm> menuTree;
  Menu           menu; // "File"
  WaterParamsPtr cached; // the current parameters when they come from a file
  WaterParams    local;  // the window's own, never saved
  WaterParams*   cur = null;

  void create();
  void toGui();                  // the title and every row
  void set(WaterParams* params); // none: newParams; else current, shown
  void setCached(const WaterParamsPtr& params);
  void newParams();              // a copy of the main water object's, current and shown
  Bool isLocal() const { return cur == &local; }
  // The current parameters' file name (relative to the data folder), empty for the own ones.
  Str  fileName() const;
  // Saved whole (a temporary, then the rename) under the name, then the
  // cache's element of that name read from it and made current; a failed
  // write shows "Error" and changes nothing.
  Bool saveFile(const Str& name);
  // The cache's element of the name read again from its file and made
  // current; a file that is missing or damaged leaves the current parameters.
  Bool loadFile(const Str& name);
  void menuReload();    // from the file again; without one the load dialog
  void menuOverwrite(); // into its own file; without one the save dialog
  // A file dropped on one of the image rows' text fields becomes its image.
  Bool dropFile(const Str& name);
  Bool drop(const Str& name) { return dropFile(name); }
  // The window's update, then every row into the current parameters.
  void update(const GuiPC& gpc) override;
};
extern WaterParamsEditor WaterParamsEdit;
} // namespace MV::Edit
