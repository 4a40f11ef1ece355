// Desktop: the root of a widget tree covering the whole screen. The GUI
// manager updates, draws and mouse-tests the active one itself; the others
// update hidden and disabled.
#pragma once
#include "gui/gui_obj.h"

namespace MV {
struct Desktop : GuiObj {
  GuiObjChildren _children;

  Desktop(); // the whole screen, GO_DESKTOP
  ~Desktop() override;

  GuiObj&         del() override;
  GuiObjChildren* children() override { return &_children; }
  using GuiObj::draw;
  using GuiObj::test;
  using GuiObj::testMouse;
  using GuiObj::update;
  Vec2            clientOffset() const override { return Vec2(0, 0); }

  // The children with the desktop's own context.
  void    update();
  void    draw();
  void    testMouse();
  GuiObj* test(const Vec2& pos);
  // The desktop's rectangle grown by a hair, so the screen's very edge hits.
  Rect    hitRect() const;
};

inline Desktop& GuiObj::asDesktop() { return static_cast<Desktop&>(*this); }
inline const Desktop& GuiObj::asDesktop() const { return static_cast<const Desktop&>(*this); }
} // namespace MV
