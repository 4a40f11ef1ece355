#include "edit/gui/gui_obj2.h"

#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"

namespace MV::Edit {
void GuiObj2::setName(const Char* text) {
  Int i = 0;
  if (text)
    for (; i < NAME_LENGTH - 1 && text[i]; i++) name[i] = text[i];
  // The copy stops at index 47 at the latest, so this loop writes at least the terminator. A null
  // text clears the whole name, and no remains of a longer old name stay behind.
  for (; i < NAME_LENGTH; i++) name[i] = 0;
}

Button2::Button2() { create(Str()); }
CheckBox2::CheckBox2() { create(false); }
ComboBox2::ComboBox2() {
  create();
  size(Vec2(0.3f, 0.05f));
}
GuiCustom2::GuiCustom2() {
  create(Ptr(null));
  size(Vec2(0.3f, 0.3f));
}
GuiImage2::GuiImage2() { create(ImagePtr()); }
Progress2::Progress2() { create(PROGRESS_NONE); }
Region2::Region2() {
  create();
  size(Vec2(0.3f, 0.3f));
}
SlideBar2::SlideBar2() {
  create();
  size(Vec2(0.3f, 0.05f));
}
Slider2::Slider2() { create(); }
Tabs2::Tabs2() {
  CChar8* names[] = {"Tab 0", "Tab 1", "Tab 2"};
  create(names, 3, false);
  size(Vec2(0.6f, 0.06f));
}
Text2::Text2() {
  create(Str(u"Text"), null);
  size(Vec2(0.04f, 0.04f));
}
TextLine2::TextLine2() { create(Str()); }
Viewport2::Viewport2() {
  create(null, null);
  drawFunc = Viewport2Draw;
}
Window2::Window2() {
  create(Str());
  size(Vec2(0.3f, 0.3f));
}

void GuiCustom2::draw(const GuiPC& gpc) {
  if (gpc.hidden || hidden()) return;
  DisplayState::clip(gpc.clip);
  Rect r = rect;
  r += gpc.offset;
  DisplayDraw::rectL(BLACK, r);
}

void Region2::update(const GuiPC& gpc) {
  setSize(null);
  Region::update(gpc);
}

Bool Viewport2::load(File& f) {
  const Bool ok = Viewport::load(f);
  if (ok) drawFunc = Viewport2Draw;
  return ok;
}

void Viewport2Draw(Viewport&) { D.clearCol(BLACK); }
} // namespace MV::Edit
