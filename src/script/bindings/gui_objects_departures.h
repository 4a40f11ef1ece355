// Second-series forms over the GUI: the operations that take a Str by value
// get the script's copy (the engine operation owns it; the script's string
// never changes); desc reaches the widget's own override.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "base/str.h"
#include "gui/button.h"
#include "gui/cmenu.h"
#include "gui/color_picker.h"
#include "gui/combo_box.h"
#include "gui/gui.h"
#include "gui/gui_obj.h"
#include "gui/menu_bar.h"
#include "gui/property.h"
#include "gui/slide_bar.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_line.h"
#include "gui/window.h"
#include "gui/window_io.h"
#include "math/rect.h"
#include "math/vec2.h"

namespace MV::Departure {
inline GuiObj& GuiObjDescCopy(GuiObj& o, Str a0) { return o.desc(a0); }
inline void GUIMsgBoxCopy(GUI& o, Str a0, Str a1) { o.msgBox(a0, a1); }
inline Text& TextCreateCopy(Text& o, Str a0, TextDS* a1) { return o.create(a0, a1); }
inline Text& TextCreateCopy2(Text& o, const Rect& a0, Str a1, TextDS* a2) { return o.create(a0, a1, a2); }
inline Text& TextCreateCopy3(Text& o, const Vec2& a0, Str a1, TextDS* a2) { return o.create(a0, a1, a2); }
inline Text& TextSetCopy(Text& o, Str a0) { return o.set(a0); }
inline Text& TextCodeCopy(Text& o, Str a0) { return o.code(a0); }
inline Button& ButtonCreateCopy(Button& o, Str a0) { return o.create(a0); }
inline Button& ButtonCreateCopy2(Button& o, const Rect& a0, Str a1) { return o.create(a0, a1); }
inline ComboBox& ComboBoxDescCopy(ComboBox& o, Str a0) { return static_cast<ComboBox&>(o.desc(a0)); } // the override returns the object
inline ComboBox& ComboBoxSetTextCopy(ComboBox& o, Str a0, Bool a1, Bool a2) { return o.setText(a0, a1, a2); }
inline SlideBar& SlideBarDescCopy(SlideBar& o, Str a0) { return static_cast<SlideBar&>(o.desc(a0)); } // the override returns the object
inline Tabs& TabsDescCopy(Tabs& o, Str a0) { return static_cast<Tabs&>(o.desc(a0)); } // the override returns the object
inline Tabs::Tab& TabsNewCopy(Tabs& o, Str a0, Int a1) { return o.New(a0, a1); }
inline TextLine& TextLineCreateCopy(TextLine& o, Str a0) { return o.create(a0); }
inline TextLine& TextLineCreateCopy2(TextLine& o, const Rect& a0, Str a1) { return o.create(a0, a1); }
inline TextLine& TextLineSetCopy(TextLine& o, Str a0, Bool a1) { return o.set(a0, a1); }
inline CMenuElm& CMenuElmDescCopy(CMenuElm& o, Str a0) { return o.desc(a0); }
inline CMenuElm& CMenuElmDisplayCopy(CMenuElm& o, Str a0) { return o.display(a0); }
inline Menu& MenuSetCommandCopy(Menu& o, Str a0, Bool a1, Bool a2) { return o.setCommand(a0, a1, a2); }
inline Menu& MenuSetCommandCopy2(Menu& o, Str a0, Bool a1) { return o.setCommand(a0, a1); }
inline Window& WindowCreateCopy(Window& o, Str a0) { return o.create(a0); }
inline Window& WindowCreateCopy2(Window& o, const Rect& a0, Str a1) { return o.create(a0, a1); }
inline Window& WindowSetCopy(Window& o, Str a0) { return o.set(a0); }
inline WindowIO& WindowIOExtCopy(WindowIO& o, Str a0) { return o.ext(a0); }
inline WindowIO& WindowIOPathCopy(WindowIO& o, Str a0, Str a1) { return o.path(a0, a1); }
inline Property& PropertyCreateCopy(Property& o, MemberDesc& a0, Str a1) { return o.create(a0, a1); }
inline Property& PropertyCreateCopy2(Property& o, const MemberDesc& a0, Str a1) { return o.create(a0, a1); }
inline Property& PropertySetFileCopy(Property& o, Str a0) { return o.setFile(a0); }
inline Property& PropertyDescCopy(Property& o, Str a0) { return o.desc(a0); }
inline Property& PropertySetCopy(Property& o, Str a0, Bool a1) { return o.set(a0, a1); }
inline ColorPicker& ColorPickerCreateCopy(ColorPicker& o, Str a0) { return o.create(a0); }
// The engine gives the new child as its element; it is a node of the tree.
inline Node<CMenuElm>& CMenuNodeAddCopy(Node<CMenuElm>& n, Str a0) { return static_cast<Node<CMenuElm>&>(n += a0); }
} // namespace MV::Departure
