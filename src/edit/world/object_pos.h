// Edit::ObjectPos: the object mode's "Object Position" window. It shows the
// first selected object's position, takes a typed one, and collects the
// moves the gizmo makes while it is shown as a pending offset, which the
// selected objects show at once and take for good when it is applied
// (before the selection changes, on OK, or when the window hides).
#pragma once
#include "base/memx.h"
#include "gui/button.h"
#include "gui/property.h"
#include "gui/text_ds.h"
#include "gui/window.h"
#include "math/vec.h"

namespace MV::Edit {
struct ObjectPos : Window {
  Memx<Property> props; // "X", "Y", "Z"
  TextDS         ts;
  Button         ok, cancel;
  Vec            offset{0, 0, 0}; // metres, added to the selected objects' positions
  Bool           applying = false;

  void create();
  GuiObj& show() override; // refreshed and moved to the top when it was hidden
  GuiObj& hide() override; // the pending offset applied when it was shown
  // Unless applying: no offset, the first selected object's position shown.
  void refresh();
  using Window::move;
  void move(const Vec& delta); // added to the pending offset, shown in the rows
  // Every selected object, last selected first, moved by the offset.
  void apply();
  // The rows' values as typed: the offset becomes them minus the first
  // selected object's position. A row that does not hold a number leaves
  // the offset as it was.
  void typed();
  void okPressed();
  void cancelPressed();

 private:
  void show3(const Vec& v); // into the rows, without their callbacks
};
extern ObjectPos ObjPos;
} // namespace MV::Edit
