// Context menu drawing and pointer tests. Menus draw over everything, so
// clipping is off; submenus are drawn and tested after (over) their menu.
#include "application/mouse.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/cmenu.h"
#include "gui/gui.h"

namespace MV {
static constexpr Byte SHADOW_ALPHA = 102;
static constexpr Flt  SHADOW_SIZE = 0.025f, SHADOW_OFFSET = 0.2f;

void CMenu::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(null);
  if (Gui.imageShadows) DisplayDraw::shadowRect(SHADOW_ALPHA, rect, SHADOW_SIZE);
  else DisplayDraw::shadow(SHADOW_ALPHA, rect, SHADOW_SIZE, SHADOW_OFFSET);
  if (const Image* img = Gui.image_cmenu()) img->drawButton(Gui.cmenuColor, TRANSPARENT, rect, 0.007f, 0.25f);
  // The list and the submenus get this menu's own context from childPC(), while rect is used
  // without an offset because it is already in screen space.
  const GuiPC pc = childPC(gpc);
  list.draw(pc);
  // Going from the last element to the first leaves the submenu of the lowest index on top. test()
  // asks in the opposite order, so where two overlap the one drawn last answers first; change both
  // loops together.
  for (Int i = _elms.elms(); --i >= 0;)
    if (CMenu* s = _elms[i].menu) s->draw(pc);
}

void CMenu::testMouse(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  if (Cuts(Ms.pos(), rect)) {
    Gui.msLit(this);
    Gui.wheel(this);
  }
  const GuiPC pc = childPC(gpc);
  list.testMouse(pc);
  for (Int i = _elms.elms(); --i >= 0;)
    if (CMenu* s = _elms[i].menu) s->testMouse(pc);
}

GuiObj* CMenu::test(const GuiPC& gpc, const Vec2& p) {
  if (hidden() || gpc.hidden) return null;
  const GuiPC pc = childPC(gpc);
  for (Int i = 0; i < _elms.elms(); i++)
    if (CMenu* s = _elms[i].menu)
      if (GuiObj* o = s->test(pc, p)) return o;
  // The list is asked before the menu itself, so the menu is returned only for a point inside rect
  // that neither a submenu nor the list claims.
  if (GuiObj* o = list.test(pc, p)) return o;
  return Cuts(p, rect) ? this : null;
}
} // namespace MV
