// The "Set Grid Size" window of the object mode.
#include "edit/world/object_grid.h"

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "base/global_order.h"
#include "base/text_scan.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {
void GridOk(Ptr) { ObjGrid.hide(); }
} // namespace

void ObjectGrid::create() {
  Window::create(Rect(-0.3f, -0.25f, 0.3f, 0.25f), u"Set Grid Size");
  barHeight(0.045f);
  Window::hide();
  Gui += *this;
  const Flt cx = clientSize().x / 2;
  *this += horizontal.create(Rect(Vec2(cx, -0.05f)), u"Horizontal");
  *this += horizontalSize.create(Rect(cx - 0.1f, -0.1375f, cx + 0.1f, -0.0825f), u"1");
  horizontalSize.desc(u"Grid size (in meters)");
  *this += vertical.create(Rect(Vec2(cx, -0.2f)), u"Vertical");
  *this += verticalSize.create(Rect(cx - 0.1f, -0.2875f, cx + 0.1f, -0.2325f), u"1");
  verticalSize.desc(u"Grid size (in meters)");
  *this += ok.create(Rect(cx - 0.15f, -0.41f, cx + 0.15f, -0.35f), u"OK").func(GridOk);
  // A square ending 0.03 before each line, level with its top.
  const Flt s = 0.055f, l = cx - 0.1f - 0.03f;
  *this += horizontalOn.create(Rect(l - s, -0.0825f - s, l, -0.0825f), true);
  horizontalOn.desc(u"Enable Horizontal Grid Aligning");
  *this += verticalOn.create(Rect(l - s, -0.2325f - s, l, -0.2325f), false);
  verticalOn.desc(u"Enable Vertical Grid Aligning");
}

GuiObj& ObjectGrid::activate() {
  // Both answers are taken before Window::activate(), which may itself show the window and move
  // the keyboard.
  const Bool was_hidden = hidden(), vertical_kb = Gui.kb() == &verticalSize;
  Window::activate();
  if (was_hidden) {
    if (vertical_kb) verticalSize.kbSet();
    else horizontalSize.kbSet();
  }
  return *this;
}

void ObjectGrid::update(const GuiPC& gpc) {
  Window::update(gpc);
  if (visible() && Gui.window() == this && Kb.bp(KB_ENTER)) {
    // The key is eaten so that the same Enter press does not also act elsewhere.
    Kb.eat(KB_ENTER);
    hide();
  }
}

// The text is parsed on each call, so a typed size counts at once without OK, which only hides the
// window.
Flt ObjectGrid::sizeXZ() const { return TextFlt(horizontalSize()()); }
Flt ObjectGrid::sizeY() const { return TextFlt(verticalSize()()); }

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) ObjectGrid ObjGrid;
} // namespace MV::Edit
