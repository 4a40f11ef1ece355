// Edit::ObjectGrid: the object mode's "Set Grid Size" window - the
// horizontal and vertical align sizes in metres and whether each aligns.
// The cursor update reads them every frame.
#pragma once
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window.h"

namespace MV::Edit {
struct ObjectGrid : Window {
  Text      horizontal, vertical;
  CheckBox  horizontalOn, verticalOn;
  TextLine  horizontalSize, verticalSize;
  Button    ok;

  void create();
  // Shown and focused; a hidden window also gives the keyboard to the
  // horizontal size (the vertical one keeps it when it has it).
  GuiObj& activate() override;
  void    update(const GuiPC& gpc) override; // Enter closes it while it is the active window
  // The sizes as typed (0 for text that is not a number) and the ticks.
  Flt  sizeXZ() const;
  Flt  sizeY() const;
};
extern ObjectGrid ObjGrid;
} // namespace MV::Edit
