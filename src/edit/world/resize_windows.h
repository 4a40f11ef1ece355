// "Resize Heightmap" and "Resize Paths": the current heightmap (2D path)
// resolution of the world, a choice of new ones, and "Resize", which
// rewrites every area of the world at the chosen one.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/text.h"

namespace MV::Edit {
struct ResizeWindow : ClosableWindow {
  Text     fromText, fromValue, toText;
  ComboBox to;
  Button   resize;
  Bool     heightmap = true; // else the 2D paths

  void    create(Bool heightmap);
  GuiObj& show() override; // the current value, when it was hidden
  void    resizePressed();  // hides, then the resize (nothing for the value it has)
};
extern ResizeWindow HeightmapResize, PathResize;

namespace WorldCmd {
void HeightmapResizeOpen(); // "Heightmap/Resize"
void PathResizeOpen();      // "Path/Resize"
} // namespace WorldCmd
} // namespace MV::Edit
