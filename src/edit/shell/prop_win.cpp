/*
 * Moves values between an edited object and a window of property rows. Rows are added first, then
 * create lays them out and sizes the window round them. After that the object is handed to each
 * call, and drop puts a file name into one row's text field before writing that row back to the
 * object.
 */
#include "edit/shell/prop_win.h"

#include "edit/shell/element_files.h"
#include "graphics/display.h"
#include "gui/color_picker.h"
#include "gui/gui.h"
#include "gui/window_io.h"

namespace MV::Edit {
Property& PropWin::add(const Str& name, const MemberDesc& member) { return props.New().create(member, name); }

Rect PropWin::create(const Str& title, const Vec2& left_up, void (*changed)()) {
  nameStyle = TextDS();
  nameStyle.align.set(1, 0);
  nameStyle.scale.set(0.036f, 0.036f);
  Window::create(title);
  barHeight(0.045f);
  level(202);
  GuiObj::hide();
  Gui += *this;
  // AddProperties lays out the rows present now, so add must come first. The margin counts on both
  // sides: with left_up (0.02, -0.02) and a used area of 0.5 by 0.3, the window is 0.54 wide and
  // 0.045 + 0.3 + 0.04 = 0.385 high.
  const Rect used = AddProperties(props, *this, left_up, &nameStyle, changed, 0.3f);
  const Flt  w = used.w() + 2 * left_up.x, h = barHeight() + used.h() + 2 * (left_up.y < 0 ? -left_up.y : left_up.y);
  setRect(Rect(D.w() - w, -D.h(), D.w(), -D.h() + h));
  return used;
}

PropWin& PropWin::toGui(Ptr object) {
  for (Int i = props.elms() - 1; i >= 0; i--) props[i].toGui(object);
  return *this;
}

PropWin& PropWin::autoData(Ptr object) {
  for (Int i = props.elms() - 1; i >= 0; i--) props[i].autoData(object);
  return *this;
}

PropWin& PropWin::update(Ptr object) {
  for (Int i = props.elms() - 1; i >= 0; i--) {
    Property& p = props[i];
    if (Gui.kb() == &p.textline) continue;
    if (p.color_picker && !p.color_picker->hidden()) continue;
    if (p.file_dialog && !p.file_dialog->hidden()) continue;
    p.toGui(object);
  }
  return *this;
}

Bool PropWin::drop(const Str& name, Ptr object) {
  for (Int i = props.elms() - 1; i >= 0; i--) {
    Property& p = props[i];
    if (Gui.ms() != &p.textline) continue;
    switch (p.md.type) {
      case DATA_NONE:
      case DATA_STR:
      case DATA_STR8: p.textline.set(name); break;
      case DATA_IMAGE_PTR:
      case DATA_IMAGEPTR: p.textline.set(ConvertImageToGfx(name)); break;
      // Continues the row loop, not the switch, so a row of another type takes nothing.
      default: continue;
    }
    p.fromGui(object);
    return true;
  }
  return false;
}
} // namespace MV::Edit
