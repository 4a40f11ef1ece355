// Three small windows of the world editor: "New World" (the area size and
// resolutions of a new unnamed world), "Go To Position" (the camera to an
// area) and "Grid Plane Level" (where the grid plane's height comes from:
// a typed value, the camera target or the selection). Each hides on Escape.
#pragma once
#include "base/memx.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/combo_box.h"
#include "gui/property.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/text_line.h"

namespace MV::Edit {
struct NewWorldWindow : ClosableWindow {
  Text     areaSizeText, hmResText, pathResText, densityText, density;
  ComboBox areaSize, hmRes, pathRes;
  Button   ok, cancel;
  TextDS   labelStyle; // left-aligned

  void    create();
  GuiObj& show() override; // from hidden: the keyboard on "OK"
  // The density readout, then Enter starts the world while this is the active window.
  void update(const GuiPC& gpc) override;
  // Heightmap samples per metre as the readout shows them: the resolution
  // over the area size, both read from the combo boxes' texts.
  Str  densityReadout() const;
  void okPressed(); // hidden, then a new world with the three values as typed
};

struct GoToWindow : ClosableWindow {
  Text     xText, zText;
  TextLine x, z;
  Button   go;

  void    create();
  GuiObj& show() override; // from hidden: the area under the camera target, X selected
  void    update(const GuiPC& gpc) override; // Enter goes while this is the active window
  void    goPressed(); // hidden, then the camera to the typed area
};

struct GridPlaneLevelWindow : ClosableWindow {
  enum SOURCE : Int { CUSTOM, CAMERA_TARGET, SELECTION };
  Tabs           source;   // the selected tab stays in force while the window is hidden
  Memx<Property> props;    // "Level ", on the "Custom" tab
  TextDS         rowStyle;

  void    create();
  GuiObj& show() override; // from hidden: the level's text selected
  void    update(const GuiPC& gpc) override; // Enter is eaten and hides it while active
  // Every frame, shown or not: the grid plane level from the chosen source.
  void set();
};

extern NewWorldWindow       NewWorld;
extern GoToWindow           GoTo;
extern GridPlaneLevelWindow GridPlaneLevel;

namespace WorldCmd {
void WorldNew();           // "World/New": the save-changes prompt, then the new-world window
void GoToPosition();       // "WE Edit/Go To Position"
void SetGridPlaneLevel();  // "WE Edit/Set Grid Plane Level"
} // namespace WorldCmd
} // namespace MV::Edit
