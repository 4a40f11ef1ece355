// GUI objects and the GUI manager from scripts: forms whose operands or
// results differ from the engine operation's.
// - The widget operations named under a widget class reach the object's
//   virtual operation through its GuiObj base, so the dynamic class's
//   override runs whatever class the script names; the reference it
//   returns is the result.
// - The visibility helpers choose show, hide or activate by the hidden flag
//   and return the object itself, not the virtual operation's reference.
// - A typed view checks the object's kind: a view of another class is the
//   script's fault instead of a reference of the wrong class.
// - The manager's adding and removing reach the active desktop, and do
//   nothing without one.
// - The leading-member views give the start of a vector, a matrix or a
//   number triple as its smaller type.
// The lists name these with via=; a method's object comes first.
#pragma once
#include "base/cache.h"
#include "base/str.h"
#include "gui/color_picker.h"
#include "gui/gui.h"
#include "gui/gui_objs.h"
#include "gui/window_io.h"
#include "math/matrix.h"
#include "math/number.h"
#include "math/orient.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"
#include "net/net_obj.h"
#include "script/script_fault.h"

namespace MV::Departure {
// The object as its base, where every override is reached by name.
inline GuiObj& Virtual(GuiObj& o) { return o; }
// The reference the virtual operation returned, as the class the text
// names (the widgets' overrides return the object itself).
template <typename T> T& Result(T&, GuiObj& returned) { return static_cast<T&>(returned); }

// --- child lists ---
inline void GuiObjAdd(GuiObj& o, GuiObj& child) { o += child; }
// The child comes as a reference, so there is no null case to handle here, and whatever the
// operator returns is dropped: the script gets no result telling it whether the child was in the
// list.
inline void GuiObjRemove(GuiObj& o, GuiObj& child) { o -= child; }
// The static type of the operand picks the overload of +=: a GuiObjs takes the set form, a GuiObj
// the single-child form in GuiObjAdd. The separate names let a script choose between them.
inline void GuiObjAddSet(GuiObj& o, GuiObjs& objs) { o += objs; }
inline void GuiObjRemoveSet(GuiObj& o, GuiObjs& objs) { o -= objs; }
// The pointer is handed on untested, so a null other reaches the engine's contains as it is.
inline Bool GuiObjContains(const GuiObj& o, GuiObj* other) { return o.contains(other); }

// --- visibility: the virtual operation by the hidden flag, the object returned ---
inline GuiObj& GuiObjVisible(GuiObj& o, Bool on) {
  // The current state is not read first: show() runs even on an object that is already visible,
  // and hide() on one already hidden. Code that must not repeat the operation has to test hidden()
  // itself.
  if (on) o.show();
  else o.hide();
  return o;
}
// Asking for on = true acts only on a hidden object, so this cannot be used to activate one that
// is visible but inactive; that needs a direct activate call.
inline GuiObj& GuiObjVisibleActivate(GuiObj& o, Bool on) {
  // Tested first so that on = false hides without looking at the flag. The three paths are: off
  // gives hide(), on while hidden gives activate(), on while visible gives no call.
  if (!on) o.hide();
  else if (o.hidden()) o.activate(); // a visible object is left as it is
  return o;
}
// The flag is read once, before either call, so exactly one of show() and hide() runs. A hidden
// object is shown without a call to activate() from here, which is the difference from
// GuiObjVisibleToggleActivate.
inline GuiObj& GuiObjVisibleToggle(GuiObj& o) {
  if (o.hidden()) o.show();
  else o.hide();
  return o;
}
// The choice rests on the hidden flag alone, not on which object is active: a visible window
// standing behind another one is hidden by this call, not brought forward.
inline GuiObj& GuiObjVisibleToggleActivate(GuiObj& o) {
  if (o.hidden()) o.activate();
  else o.hide();
  return o;
}

// --- typed views, checked by kind ---
template <typename T, GUI_OBJ_TYPE Kind> T& As(GuiObj& o) {
  // The comparison is for equality with one kind, not for any class relationship. GuiObjAsButton
  // on an object whose type() is GO_TEXT faults here. The check has to stay ahead of the cast, and
  // the cast relies on ThrowScriptFault not returning.
  if (o.type() != Kind) ThrowScriptFault("a GUI object viewed as another widget class");
  // A static_cast makes no check at run time, so the kind test above is all that stands behind the
  // returned reference. It refers to the same object, not a copy.
  return static_cast<T&>(o);
}
// T and Kind cannot be deduced from the argument, so callers name both, and the constness of the
// object then picks between the two overloads. A const object can only match this one, which keeps
// const on the result.
template <typename T, GUI_OBJ_TYPE Kind> const T& As(const GuiObj& o) {
  if (o.type() != Kind) ThrowScriptFault("a GUI object viewed as another widget class");
  return static_cast<const T&>(o);
}
// The class and the kind are paired by hand in these wrappers, and the compiler cannot tell
// whether they belong together. A new wrapper with a wrong pair would compile, then fault on the
// right objects and cast the wrong ones.
inline Button& GuiObjAsButton(GuiObj& o) { return As<Button, GO_BUTTON>(o); }
inline const Button& GuiObjAsButtonConst(const GuiObj& o) { return As<Button, GO_BUTTON>(o); }
// GO_CMENU and GO_MENU are different kinds, so a context menu viewed through GuiObjAsMenu faults,
// and so does a menu bar viewed through this form.
inline CMenu& GuiObjAsCMenu(GuiObj& o) { return As<CMenu, GO_CMENU>(o); }
inline const CMenu& GuiObjAsCMenuConst(const GuiObj& o) { return As<CMenu, GO_CMENU>(o); }
inline CheckBox& GuiObjAsCheckBox(GuiObj& o) { return As<CheckBox, GO_CHECKBOX>(o); }
inline const CheckBox& GuiObjAsCheckBoxConst(const GuiObj& o) { return As<CheckBox, GO_CHECKBOX>(o); }
inline ComboBox& GuiObjAsComboBox(GuiObj& o) { return As<ComboBox, GO_COMBOBOX>(o); }
inline const ComboBox& GuiObjAsComboBoxConst(const GuiObj& o) { return As<ComboBox, GO_COMBOBOX>(o); }
inline Desktop& GuiObjAsDesktop(GuiObj& o) { return As<Desktop, GO_DESKTOP>(o); }
inline const Desktop& GuiObjAsDesktopConst(const GuiObj& o) { return As<Desktop, GO_DESKTOP>(o); }
inline GuiCustom& GuiObjAsCustom(GuiObj& o) { return As<GuiCustom, GO_CUSTOM>(o); }
inline const GuiCustom& GuiObjAsCustomConst(const GuiObj& o) { return As<GuiCustom, GO_CUSTOM>(o); }
inline GuiImage& GuiObjAsImage(GuiObj& o) { return As<GuiImage, GO_IMAGE>(o); }
inline const GuiImage& GuiObjAsImageConst(const GuiObj& o) { return As<GuiImage, GO_IMAGE>(o); }
inline Menu& GuiObjAsMenu(GuiObj& o) { return As<Menu, GO_MENU>(o); }
inline const Menu& GuiObjAsMenuConst(const GuiObj& o) { return As<Menu, GO_MENU>(o); }
inline Progress& GuiObjAsProgress(GuiObj& o) { return As<Progress, GO_PROGRESS>(o); }
inline const Progress& GuiObjAsProgressConst(const GuiObj& o) { return As<Progress, GO_PROGRESS>(o); }
inline Region& GuiObjAsRegion(GuiObj& o) { return As<Region, GO_REGION>(o); }
inline const Region& GuiObjAsRegionConst(const GuiObj& o) { return As<Region, GO_REGION>(o); }
// SlideBar and Slider are separate classes with separate kinds despite the similar names; a view
// of one as the other faults.
inline SlideBar& GuiObjAsSlideBar(GuiObj& o) { return As<SlideBar, GO_SLIDEBAR>(o); }
inline const SlideBar& GuiObjAsSlideBarConst(const GuiObj& o) { return As<SlideBar, GO_SLIDEBAR>(o); }
inline Slider& GuiObjAsSlider(GuiObj& o) { return As<Slider, GO_SLIDER>(o); }
inline const Slider& GuiObjAsSliderConst(const GuiObj& o) { return As<Slider, GO_SLIDER>(o); }
inline Tabs& GuiObjAsTabs(GuiObj& o) { return As<Tabs, GO_TABS>(o); }
inline const Tabs& GuiObjAsTabsConst(const GuiObj& o) { return As<Tabs, GO_TABS>(o); }
inline Text& GuiObjAsText(GuiObj& o) { return As<Text, GO_TEXT>(o); }
inline const Text& GuiObjAsTextConst(const GuiObj& o) { return As<Text, GO_TEXT>(o); }
inline TextBox& GuiObjAsTextBox(GuiObj& o) { return As<TextBox, GO_TEXTBOX>(o); }
inline const TextBox& GuiObjAsTextBoxConst(const GuiObj& o) { return As<TextBox, GO_TEXTBOX>(o); }
inline TextLine& GuiObjAsTextLine(GuiObj& o) { return As<TextLine, GO_TEXTLINE>(o); }
inline const TextLine& GuiObjAsTextLineConst(const GuiObj& o) { return As<TextLine, GO_TEXTLINE>(o); }
inline Viewport& GuiObjAsViewport(GuiObj& o) { return As<Viewport, GO_VIEWPORT>(o); }
inline const Viewport& GuiObjAsViewportConst(const GuiObj& o) { return As<Viewport, GO_VIEWPORT>(o); }
inline Window& GuiObjAsWindow(GuiObj& o) { return As<Window, GO_WINDOW>(o); }
inline const Window& GuiObjAsWindowConst(const GuiObj& o) { return As<Window, GO_WINDOW>(o); }
// The view stops at _List: the kind test compares GO_LIST only and says nothing about the class of
// the elements the list shows.
inline _List& GuiObjAsList(GuiObj& o) { return As<_List, GO_LIST>(o); }
inline const _List& GuiObjAsListConst(const GuiObj& o) { return As<_List, GO_LIST>(o); }

// --- the widget operations through their virtual forms ---
inline CMenu& CMenuDel(CMenu& o) { return Result(o, Virtual(o).del()); }
// Virtual(o) narrows the static type to GuiObj, so del is looked up there and dispatched through
// the table. Result takes T from its first argument, which it otherwise ignores, and casts the
// returned GuiObj& back: ComboBox& to GuiObj& to ComboBox&. The reference is used after del, so
// the object itself must outlast the call.
inline ComboBox& ComboBoxDel(ComboBox& o) { return Result(o, Virtual(o).del()); }
inline Region& RegionDel(Region& o) { return Result(o, Virtual(o).del()); }
inline SlideBar& SlideBarDel(SlideBar& o) { return Result(o, Virtual(o).del()); }
inline Tabs& TabsDel(Tabs& o) { return Result(o, Virtual(o).del()); }
// The cast in Result is unchecked. It holds only while the override that runs returns the object
// it was called on; an override returning some other object would give the script a reference of
// the wrong class.
inline Window& WindowDel(Window& o) { return Result(o, Virtual(o).del()); }
inline Slider& SliderDel(Slider& o) { return Result(o, Virtual(o).del()); }
inline Button& ButtonDel(Button& o) { return Result(o, Virtual(o).del()); }
inline CheckBox& CheckBoxDel(CheckBox& o) { return Result(o, Virtual(o).del()); }
inline Desktop& DesktopDel(Desktop& o) { return Result(o, Virtual(o).del()); }
inline GuiCustom& GuiCustomDel(GuiCustom& o) { return Result(o, Virtual(o).del()); }
inline GuiImage& GuiImageDel(GuiImage& o) { return Result(o, Virtual(o).del()); }
inline Menu& MenuDel(Menu& o) { return Result(o, Virtual(o).del()); }
inline Progress& ProgressDel(Progress& o) { return Result(o, Virtual(o).del()); }
inline Text& TextDel(Text& o) { return Result(o, Virtual(o).del()); }
inline TextBox& TextBoxDel(TextBox& o) { return Result(o, Virtual(o).del()); }
inline TextLine& TextLineDel(TextLine& o) { return Result(o, Virtual(o).del()); }
inline Viewport& ViewportDel(Viewport& o) { return Result(o, Virtual(o).del()); }
inline _List& ListDel(_List& o) { return Result(o, Virtual(o).del()); }
// T is deduced as WindowIO here, so the script can go on with WindowIO operations on the result,
// which the Window& from WindowDel would not offer.
inline WindowIO& WindowIODel(WindowIO& o) { return Result(o, Virtual(o).del()); }
// The offset is passed on by reference, so the override reads the caller's own Vec2 and no copy is
// made on the way.
inline CMenu& CMenuMove(CMenu& o, const Vec2& delta) { return Result(o, Virtual(o).move(delta)); }
inline ComboBox& ComboBoxMove(ComboBox& o, const Vec2& delta) { return Result(o, Virtual(o).move(delta)); }
inline Region& RegionMove(Region& o, const Vec2& delta) { return Result(o, Virtual(o).move(delta)); }
inline SlideBar& SlideBarMove(SlideBar& o, const Vec2& delta) { return Result(o, Virtual(o).move(delta)); }
inline Tabs& TabsMove(Tabs& o, const Vec2& delta) { return Result(o, Virtual(o).move(delta)); }
inline Window& WindowMove(Window& o, const Vec2& delta) { return Result(o, Virtual(o).move(delta)); }
inline CMenu& CMenuSetRect(CMenu& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
inline ComboBox& ComboBoxSetRect(ComboBox& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
inline Region& RegionSetRect(Region& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
inline SlideBar& SlideBarSetRect(SlideBar& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
inline Tabs& TabsSetRect(Tabs& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
inline Window& WindowSetRect(Window& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
inline Slider& SliderSetRect(Slider& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
inline WindowIO& WindowIOSetRect(WindowIO& o, const Rect& r) { return Result(o, Virtual(o).setRect(r)); }
// The argument selects the setting overload of pos, and the result is the menu again, not a
// position.
inline CMenu& CMenuPos(CMenu& o, const Vec2& p) { return Result(o, Virtual(o).pos(p)); }
inline CMenu& CMenuSize(CMenu& o, const Vec2& s) { return Result(o, Virtual(o).size(s)); }
// The call is made whatever the hidden flag says, unlike GuiObjVisibleActivate, which leaves a
// visible object alone.
inline WindowIO& WindowIOActivate(WindowIO& o) { return Result(o, Virtual(o).activate()); }
// Built at the result address by the window's own limit.
inline Rect WindowSizeLimit(Window& o) { return o.sizeLimit(); }
// This call does not go through Virtual: the lookup starts in WindowIO, so a sizeLimit declared
// there is preferred to the one in Window. The Rect is returned by value, so the script holds no
// reference into the window.
inline Rect WindowIOSizeLimit(WindowIO& o) { return o.sizeLimit(); }

// --- the loaded set's lookups ---
inline GuiObj* GuiObjsFind(GuiObjs& o, const Str& name, GUI_OBJ_TYPE type) { return o.find(name, type); }
// A reference cannot express "not found", so a script that is unsure of the name should use
// GuiObjsFind, whose pointer can be tested, and keep this form for objects that must exist.
inline GuiObj& GuiObjsGet(GuiObjs& o, const Str& name, GUI_OBJ_TYPE type) { return o.get(name, type); }
// The lookups below fix the class by the method called, so the script passes no GUI_OBJ_TYPE and
// needs no GuiObjAs view afterwards. They come in pairs: find gives a pointer, get a reference.
inline Button* GuiObjsFindButton(GuiObjs& o, const Str& name) { return o.findButton(name); }
inline Button& GuiObjsGetButton(GuiObjs& o, const Str& name) { return o.getButton(name); }
inline CMenu* GuiObjsFindCMenu(GuiObjs& o, const Str& name) { return o.findCMenu(name); }
inline CMenu& GuiObjsGetCMenu(GuiObjs& o, const Str& name) { return o.getCMenu(name); }
inline CheckBox* GuiObjsFindCheckBox(GuiObjs& o, const Str& name) { return o.findCheckBox(name); }
inline CheckBox& GuiObjsGetCheckBox(GuiObjs& o, const Str& name) { return o.getCheckBox(name); }
inline ComboBox* GuiObjsFindComboBox(GuiObjs& o, const Str& name) { return o.findComboBox(name); }
inline ComboBox& GuiObjsGetComboBox(GuiObjs& o, const Str& name) { return o.getComboBox(name); }
inline Desktop* GuiObjsFindDesktop(GuiObjs& o, const Str& name) { return o.findDesktop(name); }
inline Desktop& GuiObjsGetDesktop(GuiObjs& o, const Str& name) { return o.getDesktop(name); }
inline GuiCustom* GuiObjsFindCustom(GuiObjs& o, const Str& name) { return o.findCustom(name); }
inline GuiCustom& GuiObjsGetCustom(GuiObjs& o, const Str& name) { return o.getCustom(name); }
inline GuiImage* GuiObjsFindImage(GuiObjs& o, const Str& name) { return o.findImage(name); }
inline GuiImage& GuiObjsGetImage(GuiObjs& o, const Str& name) { return o.getImage(name); }
inline Menu* GuiObjsFindMenu(GuiObjs& o, const Str& name) { return o.findMenu(name); }
inline Menu& GuiObjsGetMenu(GuiObjs& o, const Str& name) { return o.getMenu(name); }
inline Progress* GuiObjsFindProgress(GuiObjs& o, const Str& name) { return o.findProgress(name); }
inline Progress& GuiObjsGetProgress(GuiObjs& o, const Str& name) { return o.getProgress(name); }
inline Region* GuiObjsFindRegion(GuiObjs& o, const Str& name) { return o.findRegion(name); }
inline Region& GuiObjsGetRegion(GuiObjs& o, const Str& name) { return o.getRegion(name); }
inline SlideBar* GuiObjsFindSlideBar(GuiObjs& o, const Str& name) { return o.findSlideBar(name); }
inline SlideBar& GuiObjsGetSlideBar(GuiObjs& o, const Str& name) { return o.getSlideBar(name); }
inline Slider* GuiObjsFindSlider(GuiObjs& o, const Str& name) { return o.findSlider(name); }
inline Slider& GuiObjsGetSlider(GuiObjs& o, const Str& name) { return o.getSlider(name); }
inline Tabs* GuiObjsFindTabs(GuiObjs& o, const Str& name) { return o.findTabs(name); }
inline Tabs& GuiObjsGetTabs(GuiObjs& o, const Str& name) { return o.getTabs(name); }
inline Text* GuiObjsFindText(GuiObjs& o, const Str& name) { return o.findText(name); }
inline Text& GuiObjsGetText(GuiObjs& o, const Str& name) { return o.getText(name); }
inline TextBox* GuiObjsFindTextBox(GuiObjs& o, const Str& name) { return o.findTextBox(name); }
inline TextBox& GuiObjsGetTextBox(GuiObjs& o, const Str& name) { return o.getTextBox(name); }
inline TextLine* GuiObjsFindTextLine(GuiObjs& o, const Str& name) { return o.findTextLine(name); }
inline TextLine& GuiObjsGetTextLine(GuiObjs& o, const Str& name) { return o.getTextLine(name); }
inline Viewport* GuiObjsFindViewport(GuiObjs& o, const Str& name) { return o.findViewport(name); }
inline Viewport& GuiObjsGetViewport(GuiObjs& o, const Str& name) { return o.getViewport(name); }
inline Window* GuiObjsFindWindow(GuiObjs& o, const Str& name) { return o.findWindow(name); }
inline Window& GuiObjsGetWindow(GuiObjs& o, const Str& name) { return o.getWindow(name); }
// As with GuiObjAsList, the result is the plain _List, without the element class.
inline _List* GuiObjsFindList(GuiObjs& o, const Str& name) { return o.findList(name); }
inline _List& GuiObjsGetList(GuiObjs& o, const Str& name) { return o.getList(name); }

// --- the manager ---
inline GuiObj* GUIKb(GUI& o) { return o.kb(); }
inline GuiObj* GUIMs(GUI& o) { return o.ms(); }
inline GuiObj* GUIMsLit(GUI& o) { return o.msLit(); }
inline GuiObj* GUIWheel(GUI& o) { return o.wheel(); }
// The manager's getters give a GuiObj pointer, so a script that needs the widget's own class
// continues with a view such as GuiObjAsDesktop. Those views take a reference, so the pointer has
// to be tested for null before it is dereferenced.
inline GuiObj* GUIDesktop(GUI& o) { return o.desktop(); }
inline GuiObj* GUIWindow(GUI& o) { return o.window(); }
inline GuiObj* GUICMenu(GUI& o) { return o.cmenu(); }
inline GuiObj* GUIObjAtPos(GUI& o, const Vec2& pos) { return o.objAtPos(pos); }
inline void GUIAdd(GUI& o, GuiObj& obj) {
  // desktop() is called once and its result both tested and used. Holding it as GuiObj* makes +=
  // the same child-list operator that GuiObjAdd uses. With no desktop the object is simply not
  // added, and the script gets no sign of it.
  if (GuiObj* desktop = o.desktop()) *desktop += obj;
}
// The desktop is looked up again at the time of the call, not remembered from GUIAdd. An object
// added while desktop A was active and removed while B is active has -= applied to B, so scripts
// that switch desktops should remove through GuiObjRemove on the real parent.
inline void GUIRemove(GUI& o, GuiObj& obj) {
  if (GuiObj* desktop = o.desktop()) *desktop -= obj;
}
inline void GUIAddSet(GUI& o, GuiObjs& objs) {
  if (GuiObj* desktop = o.desktop()) *desktop += objs;
}
inline void GUIRemoveSet(GUI& o, GuiObjs& objs) {
  if (GuiObj* desktop = o.desktop()) *desktop -= objs;
}
inline void GUIPasswordChar(GUI& o, Char c) { o.passwordChar(c); }

// --- leading-member views ---
inline Vec2&           VecV2(Vec& o) { return reinterpret_cast<Vec2&>(o); }
// The views reinterpret the same storage and copy nothing, so they live only as long as the vector
// they came from. They depend on the smaller type matching the first members of the larger one; a
// Vec of 1, 2, 3 then reads as 1, 2. Reordering or inserting members in either class would break
// this without a compile error.
inline const Vec2&     VecV2Const(const Vec& o) { return reinterpret_cast<const Vec2&>(o); }
// Writing through the view changes the Vec4 itself but only its first three components; the fourth
// keeps its value.
inline Vec&            Vec4V3(Vec4& o) { return reinterpret_cast<Vec&>(o); }
inline Vec2&           Vec4V2(Vec4& o) { return reinterpret_cast<Vec2&>(o); }
inline const Vec&      Vec4V3Const(const Vec4& o) { return reinterpret_cast<const Vec&>(o); }
inline const Vec2&     Vec4V2Const(const Vec4& o) { return reinterpret_cast<const Vec2&>(o); }
// The cast converts no numbers, so both sides must share a component type: VecD pairs with VecD2
// and VecI with VecI2. Viewing a VecD as a Vec2 would misread its bytes.
inline VecD2&          VecDV2(VecD& o) { return reinterpret_cast<VecD2&>(o); }
inline const VecD2&    VecDV2Const(const VecD& o) { return reinterpret_cast<const VecD2&>(o); }
inline VecD&           VecD4V3(VecD4& o) { return reinterpret_cast<VecD&>(o); }
inline VecD2&          VecD4V2(VecD4& o) { return reinterpret_cast<VecD2&>(o); }
inline const VecD&     VecD4V3Const(const VecD4& o) { return reinterpret_cast<const VecD&>(o); }
inline const VecD2&    VecD4V2Const(const VecD4& o) { return reinterpret_cast<const VecD2&>(o); }
inline VecI2&          VecIV2(VecI& o) { return reinterpret_cast<VecI2&>(o); }
inline const VecI2&    VecIV2Const(const VecI& o) { return reinterpret_cast<const VecI2&>(o); }
inline VecI&           VecI4V3(VecI4& o) { return reinterpret_cast<VecI&>(o); }
inline VecI2&          VecI4V2(VecI4& o) { return reinterpret_cast<VecI2&>(o); }
inline const VecI&     VecI4V3Const(const VecI4& o) { return reinterpret_cast<const VecI&>(o); }
inline const VecI2&    VecI4V2Const(const VecI4& o) { return reinterpret_cast<const VecI2&>(o); }
// This view covers the roll as well, so the fourth component of the Vec4 is the roll, and applying
// Vec4V3 to the result gives the axis alone.
inline Vec4&           AxisRollV4(AxisRoll& o) { return reinterpret_cast<Vec4&>(o); } // the axis, then the roll
// Here the members are number objects, so Number2 has to match the first two of them whole,
// including anything they store beside the value.
inline Number2&        Number3N2(Number3& o) { return reinterpret_cast<Number2&>(o); }
inline const Number2&  Number3N2Const(const Number3& o) { return reinterpret_cast<const Number2&>(o); }
// No cast here: the element's own accessor supplies the string, and its reference is passed on
// uncopied, so a script should not keep it beyond the life of the cache element.
inline const Str&      CacheElmFile(_Cache::Elm& o) { return o.file(); }

// The object's own position getter, through its table.
inline const Vec& NetObjPos(Net::Obj& o) { return o.pos(); }
} // namespace MV::Departure
