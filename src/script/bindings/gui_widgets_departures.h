// Widgets from scripts: forms whose operands or results differ from the
// engine operation's. A copy source comes as the script's storage; the
// creation forms the engine gives no body of their own run their steps on
// the object, the rectangle last (a setRect override sees the data set);
// getters that read a member give a copy. Text arrays come as the script's
// pointer to its array.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "base/enum.h"
#include "gui/button.h"
#include "gui/color_picker.h"
#include "gui/gui_image.h"
#include "gui/progress.h"
#include "gui/property.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window.h"
#include "math/rect.h"
#include "math/vec2.h"
#include "math/vec4.h"

namespace MV::Departure {
inline Text&     TextCreateFrom(Text& o, Text& src) { return o.create(src); }
inline GuiImage& GuiImageCreateFrom(GuiImage& o, GuiImage& src) { return o.create(src); }
inline Button&   ButtonCreateFrom(Button& o, Button& src) { return o.create(src); }
inline Progress& ProgressCreateFrom(Progress& o, Progress& src) { return o.create(src); }
inline Slider&   SliderCreateFrom(Slider& o, Slider& src) { return o.create(src); }
inline SlideBar& SlideBarCreateFrom(SlideBar& o, SlideBar& src) { return o.create(src); }
inline TextLine& TextLineCreateFrom(TextLine& o, TextLine& src) { return o.create(src); }
inline Region&   RegionCreateFrom(Region& o, Region& src) { return o.create(src); }
inline Window&   WindowCreateFrom(Window& o, Window& src) { return o.create(src); }

// The tabs are made without the automatic size; the flag goes to the
// placement.
inline Tabs& TabsCreateInRect8(Tabs& o, const Rect& r, Flt space, CChar8** texts, Int count, Bool autoSize) {
  o.create(texts, count, false);
  return o.setRect(r, space, autoSize);
}
inline Tabs& TabsCreateInRect(Tabs& o, const Rect& r, Flt space, CChar** texts, Int count, Bool autoSize) {
  o.create(texts, count, false);
  return o.setRect(r, space, autoSize);
}
inline Slider& SliderCreateInRect(Slider& o, const Rect& r) {
  o.create();
  o.setRect(r); // the slider's override
  return o;
}

// One and the same member: the window's fade alpha.
inline Flt WindowTitleHighlight(const Window& o) { return o.alpha(); }

inline Property& PropertySetEnum8(Property& o, CChar8** names, Int n) { return o.setEnum(names, n); }
inline Property& PropertySetEnum(Property& o, CChar** names, Int n) { return o.setEnum(names, n); }
inline Property& PropertySetVec2(Property& o, Vec2& v, Bool quiet) { return o.set(v, quiet); }
inline void      PropertyFromGui(Property& o, Ptr data) { o.fromGui(data); }
inline void      PropertyToGui(Property& o, CPtr data) { o.toGui(data); }

inline Int EnumElms(const Enum& o) { return Elms(o); } // one of the Elms overload set

inline Vec4 ColorPickerColor(const ColorPicker& o) { return o(); }
} // namespace MV::Departure
