// Viewport: a widget in which its owner renders a 3D view. While the GUI
// draws, the display's view points at the widget's visible rectangle with
// the widget's own field of view and distances, the owner's callback draws,
// and the display's previous view and the active camera come back, so the
// callback may set any camera.
#pragma once
#include "graphics/display_enums.h"
#include "gui/gui_obj.h"
#include "math/color.h"

namespace MV {
struct Viewport : GuiObj {
  Color    rectColor{0, 0, 0, 0}; // outline; alpha 0: none
  FOV_MODE fovMode = FOV_Y;
  Flt      fov = 0, from = 0, range = 0; // the view's field of view, near and far distances
  void   (*drawFunc)(Viewport& viewport) = null; // the owner's 3D drawing; null: only the outline

  Viewport() : GuiObj(GO_VIEWPORT) {}
  ~Viewport() override { del(); }

  // (0, -0.3) .. (0.3, 0), a faint outline, the view settings from the
  // display; `user` goes into tag.
  Viewport& create(void (*draw)(Viewport& viewport) = null, Ptr user = null);
  // Points the display's view at the widget's rectangle on screen.
  void setDisplayView() const;

  GuiObj& del() override;
  void    draw(const GuiPC& gpc) override;
  // Under the cursor it receives the wheel too (owners read the wheel).
  void    testMouse(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;

 private:
  void viewFromDisplay(); // fovMode, fov, from, range as the display has them
};

inline Viewport& GuiObj::asViewport() { return static_cast<Viewport&>(*this); }
inline const Viewport& GuiObj::asViewport() const { return static_cast<const Viewport&>(*this); }
} // namespace MV
