// Edit::EditModeWaypoint: the world editor's waypoint mode (mode 2) -
// selecting, dragging, creating and deleting waypoint points in the views -
// and its "Waypoint Properties" window (Edit::WaypointsEdit), which edits
// the selected waypoint's name and loop mode.
#pragma once
#include "edit/world/edit_mode.h"
#include "gui/combo_box.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window.h"

namespace MV::Edit {
struct Waypoint;

struct WaypointsEdit : Window {
  Text     nameCaption, loopCaption;
  TextLine name;
  ComboBox loop;
  CChar*   loopTexts[3] = {}; // "Single", "Loop", "Ping-Pong" in the editor's language

  void create();
  // The selected waypoint's name and loop mode, quietly (cleared without one).
  void toGui();
  // Both into the selected waypoint, the name cleaned; one undo step while
  // the name is being typed, and the world marked changed.
  void fromGui();
  // Shown while the waypoint mode of the world editor is current and a
  // waypoint is selected.
  void update(const GuiPC& gpc) override;

 private:
  Waypoint* _stepOf = null; // the waypoint whose name the open undo step is typing
};
extern WaypointsEdit WaypointProps;

struct EditModeWaypoint : EditMode {
  void create() override;            // the window, then the group "Waypoints"
  void visible(Bool on) override;    // the "Waypoint" menu; off hides the window
  void update() override;            // the lit point, clicks and the drag
};
extern EditModeWaypoint ModeWaypoint;
} // namespace MV::Edit
