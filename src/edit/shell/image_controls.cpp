#include "edit/shell/image_controls.h"

#include "graphics/display_state.h"
#include "gui/gui_style.h"

namespace MV::Edit {
namespace {
void DrawIcon(const Button& b, const ImagePtr& icon, const GuiPC& gpc) {
  if (gpc.hidden || b.hidden() || !icon) return;
  icon->drawFit(b.rect + gpc.offset);
}
} // namespace

void ButtonImage::draw(const GuiPC& gpc) {
  Button::draw(gpc);
  DrawIcon(*this, icon, gpc);
}

TabsImage& TabsImage::image(Int i, const ImagePtr& img) {
  if (UInt(i) >= UInt(tabs())) return *this;
  if (icons.elms() < tabs()) icons.setNum(tabs());
  icons[i] = img;
  return *this;
}

void TabsImage::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  DisplayState::clip(gpc.clip);
  if (style) style->draw(rect + gpc.offset);
  for (Int i = tabs() - 1; i >= 0; i--) {
    tab(i).draw(gpc);
    if (i < icons.elms()) DrawIcon(tab(i), icons[i], gpc);
  }
  if (Tab* t = static_cast<Tab*>(kbNext())) t->page.draw(gpc);
}
} // namespace MV::Edit
