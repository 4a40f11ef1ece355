// Edit::EditModeWater: the world editor's water mode (mode 3) - selecting
// and dragging lake points and river vertices in the views, the tools of
// the water parameters editor - and its "Water Modes" window
// (Edit::WaterEdit), which tells whether lakes or rivers are edited.
#pragma once
#include "edit/world/edit_mode.h"
#include "gui/tabs.h"
#include "gui/window.h"

namespace MV::Edit {
struct WaterEdit : Window {
  enum KIND : Int { LAKE, RIVER };
  Tabs kind; // one always selected; a change drops the other kind's selection

  void create();
};
extern WaterEdit WaterModes;

struct EditModeWater : EditMode {
  // The two windows on the desktop, then the groups "Lakes" and "Rivers".
  void create() override;
  void visible(Bool on) override; // the "Water" menu and both windows
  void update() override;         // the lit point, clicks by the tool, the drag
  // The point commands' work at the cursor, by the "Water Modes" tab.
  static void PointAt(const Vec& pos, Bool standalone);
};
extern EditModeWater ModeWater;
} // namespace MV::Edit
