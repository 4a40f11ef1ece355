/*
 * Sets up, loads and draws a plain framed box, drawing nothing when it is hidden or outside the
 * clip area.
 */
#include "gui/text_box.h"

#include "graphics/display_draw.h"
#include "graphics/display_state.h"

namespace MV {
TextBox& TextBox::create() {
  del();
  _type = GO_TEXTBOX;
  rect = Rect(0, -0.3f, 0.3f, 0);
  return *this;
}

Bool TextBox::load(File& f) {
  create();
  if (GuiObj::load(f)) return true;
  del();
  return false;
}

void TextBox::draw(const GuiPC& gpc) {
  if (hidden()) return;
  const Rect r = rect + gpc.offset;
  if (!Cuts(r, gpc.clip)) return;
  DisplayState::clip(gpc.clip);
  DisplayDraw::rect(Color(255, 255, 255, 255), r);
  // Drawn after the fill, which would otherwise cover the frame.
  DisplayDraw::rectL(Color(0, 0, 0, 255), r);
}
} // namespace MV
