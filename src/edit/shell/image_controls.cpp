/*
 * Draws the normal button or tab first, then its picture fitted over it, shifted by the parent's
 * offset.
 */
#include "edit/shell/image_controls.h"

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

void TabsImage::Tab::draw(const GuiPC& gpc) {
  Button::draw(gpc);
  DrawIcon(*this, image, gpc);
}

TabsImage& TabsImage::image(Int i, const ImagePtr& img) {
  // As unsigned, -1 turns huge, so one comparison rejects both ends.
  if (UInt(i) < UInt(tabs())) tab(i).image = img;
  return *this;
}
} // namespace MV::Edit
