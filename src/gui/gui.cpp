// The GUI manager's life: construction, the skin, the call queues, the
// desktops, attaching to the active desktop, deletion, and the hooks the
// frame and the display call.
#include "gui/gui.h"

#include "application/config.h"
#include "application/frame_hooks.h"
#include "application/window_helpers.h"
#include "base/app.h"
#include "base/global_order.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "gui/msg_box.h"
#include "gui/window.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::GUI) GUI Gui;
GuiManagerHooks GuiHooks;

// The queued calls: main thread, but a lock keeps a stray call from another
// thread from corrupting them.
namespace {
struct UserCall {
  void (*func)(Ptr user);
  Ptr user;
};
CritSect       FuncCallLock;
// Kept apart because plain calls carry no user pointer. The order between the two kinds is lost: a
// user call queued before a plain one still runs after it.
Memc<void (*)()> PlainCalls;
Memc<UserCall>   UserCalls;
} // namespace

GUI::GUI() {}

GUI::~GUI() {
  // The widgets go first, then the records that may point at them are nulled, so none keeps the
  // address of a deleted object.
  desktops.del();
  _kb = _ms = _msLit = _wheel = _desktop = _window = windowLit = menuWindow = _cmenu = descObj = null;
}

GUI& GUI::passwordChar(Char c) {
  if (c != _passwordChar) {
    _passwordChar = c;
    passwordText.del();
  }
  return *this;
}

// --- the skin ------------------------------------------------------------------------------
void GUI::createSkin() {
  if (GuiHooks.skinCreated) GuiHooks.skinCreated();

  // The reset must come first: some scales below are multiplied rather than set, and would shrink
  // or grow further each time the skin is created again.
  for (TextDS& ds : textStyles) ds.reset();
  textStyles[0].color = ColorBrightness(0.15f);
  textStyles[0].shadow = 0;
  textStyles[0].scale.set(0.85f, 0.85f); // times the button's height
  textStyles[1].color = BLACK;
  textStyles[1].shadow = 0;
  textStyles[1].scale.set(0.055f, 0.055f);
  textStyles[2].color = BLACK;
  textStyles[2].shadow = 0;
  textStyles[2].scale.set(0.04f, 0.04f);
  textStyles[3].color = ColorBrightness(0.2f);
  textStyles[3].shadow = 0;
  textStyles[3].align.set(1, -1);
  textStyles[3].scale *= 0.5f;
  // Copied after style 3 is complete, so the scale ends at 0.5 * 1.8 = 0.9 of the reset value,
  // with the colour, shadow and alignment of style 3.
  textStyles[4] = textStyles[3];
  textStyles[4].scale *= 1.8f;
  textStyles[5].color = BLACK;
  textStyles[5].shadow = 0;
  textStyles[6].color = BLACK;
  textStyles[6].shadow = 0;
  textStyles[6].align.set(1, 0);
  textStyles[6].scale.set(1, 1); // times the text line's inner height
  textStyles[7].color = BLACK;
  textStyles[7].shadow = 0;
  textStyles[7].scale *= 0.6f;
  textStyles[8].color = WHITE;
  textStyles[8].shadow = 255;
  textStyles[8].align.set(1, 0);

  // Pairs each image with its file so that one loop loads them all. An image added here also
  // belongs in the list in GUI::del, or it would outlive the display's device.
  struct Slot {
    ImagePtr* image;
    CChar*    file;
  } const slots[] = {
      {&image_button, u"Gui/button.gfx"},
      {&image_checkbox[0], u"Gui/checkbox0.gfx"},
      {&image_checkbox[1], u"Gui/checkbox1.gfx"},
      {&image_checkbox[2], u"Gui/checkbox2.gfx"},
      {&image_progress[0], u"Gui/progress0.gfx"},
      {&image_progress[1], u"Gui/progress1.gfx"},
      {&image_list_column, u"Gui/list_column.gfx"},
      {&image_menu, u"Gui/menu.gfx"},
      {&image_cmenu, u"Gui/cmenu.gfx"},
      {&image_desc, u"Gui/desc.gfx"},
      {&image_slidebar, u"Gui/slidebar.gfx"},
      {&image_slider[0], u"Gui/slider0.gfx"},
      {&image_slider[1], u"Gui/slider1.gfx"},
      {&image_shadow, u"Gui/shadow.gfx"},
      {&image_win_bar, u"Gui/win_bar.gfx"},
      {&image_win_back, u"Gui/win_back.gfx"},
      {&image_win_minimize, u"Gui/win_minimize.gfx"},
      {&image_win_maximize, u"Gui/win_maximize.gfx"},
      {&image_win_close, u"Gui/win_close.gfx"},
      {&image_drag, u"Gui/drag.gfx"},
      {&image_resize_x, u"Gui/resize_x.gfx"},
      {&image_resize_y, u"Gui/resize_y.gfx"},
      {&image_resize_ru, u"Gui/resize_ru.gfx"},
      {&image_resize_rd, u"Gui/resize_rd.gfx"},
      // A diagonal cursor serves both opposite corners.
      {&image_resize_ld, u"Gui/resize_ru.gfx"},
      {&image_resize_lu, u"Gui/resize_rd.gfx"},
      {&image_resize_column, u"Gui/resize_column.gfx"},
      {&image_shape_check, u"Gui/shape_check.gfx"},
      {&image_shape_arrow_down, u"Gui/shape_arrow_down.gfx"},
      {&image_shape_arrow_left, u"Gui/shape_arrow_left.gfx"},
      {&image_shape_arrow_right, u"Gui/shape_arrow_right.gfx"},
      {&image_shape_arrow_up, u"Gui/shape_arrow_up.gfx"},
  };
  for (const Slot& s : slots) {
    s.image->clear();
    s.image->get(s.file); // a missing file leaves the slot empty
  }

  // Assigning a fresh GuiStyle first puts the fields not named below back to their defaults when
  // the skin is created again.
  windowStyle = GuiStyle();
  windowStyle.back_fit = true;
  windowStyle.shadow = 170;
  windowStyle.back_color = WHITE;
  windowStyle.border_color = Color(30, 64, 128, 192);
  windowStyle.shadow_offset = 0.1f;
  windowStyle.shadow_size = 0.035f;
  windowStyle.border_size = -0.005f;
  windowStyle.back_scale = 1;
  // Must follow the loading loop, since it takes over the image that is in the slot at this
  // moment.
  windowStyle.image_back = image_win_back;
  regionStyle = GuiStyle();
  regionStyle.shadow = 0;
  regionStyle.back_color = WHITE;
  regionStyle.border_color = Color(0, 0, 0, 112);
  regionStyle.shadow_size = 0.04f;
  regionStyle.back_scale = 1;

  // Comes last, so the first desktop appears with the styles and images already in place.
  newDesktop().activate();
}

Desktop& GUI::newDesktop() { return desktops.New(); }

// --- the call queues -----------------------------------------------------------------------
void GUI::addFuncCall(void (*func)()) {
  // Null is refused here, which lets runFuncCalls call each entry without a check.
  if (!func) return;
  CritSectLock l(FuncCallLock);
  PlainCalls.New() = func;
}

void GUI::addFuncCall(void (*func)(Ptr user), Ptr user) {
  if (!func) return;
  CritSectLock l(FuncCallLock);
  UserCalls.New() = UserCall{func, user};
}

// Calls queued while these run wait for the next run; none is lost.
void GUI::runFuncCalls() {
  Memc<void (*)()> plain;
  Memc<UserCall>   user;
  {
    // Copying and emptying happen under one hold of the lock, so a call added by another thread
    // falls either into this batch or into the next. The calls then run outside the lock, and a
    // slow one does not hold up addFuncCall.
    CritSectLock l(FuncCallLock);
    for (Int i = 0; i < PlainCalls.elms(); i++) plain.New() = PlainCalls[i];
    for (Int i = 0; i < UserCalls.elms(); i++) user.New() = UserCalls[i];
    PlainCalls.clear();
    UserCalls.clear();
  }
  for (Int i = 0; i < plain.elms(); i++) plain[i]();
  for (Int i = 0; i < user.elms(); i++) user[i].func(user[i].user);
}

void GUI::removeFuncCalls(CPtr user) {
  CritSectLock l(FuncCallLock);
  // Runs from the end, so a removal does not shift entries still to be visited; with three calls
  // it checks 2, 1, 0. Plain calls have no owner to match and stay queued.
  for (Int i = UserCalls.elms(); i--;)
    if (UserCalls[i].user == user) UserCalls.remove(i, true);
}

// --- desktops ------------------------------------------------------------------------------
GuiObj* GUI::objAtPos(const Vec2& pos) const { return _desktop ? _desktop->asDesktop().test(pos) : null; }

// With no active desktop the object is added nowhere and the caller is not told.
GUI& GUI::operator+=(GuiObj& obj) {
  if (_desktop) *_desktop += obj;
  return *this;
}

GUI& GUI::operator-=(GuiObj& obj) {
  if (_desktop) *_desktop -= obj;
  return *this;
}

void GUI::del() {
  // The message boxes are deleted while the desktops still exist.
  MsgBoxesDel();
  desktops.del();
  _desktop = null;
  {
    // The waiting calls are dropped, not run: their user pointers may name widgets that were just
    // deleted with the desktops.
    CritSectLock l(FuncCallLock);
    PlainCalls.del();
    UserCalls.del();
  }
  TextLinesBufferDel();
  GuiStyles.del();
  // The images hold device resources; createSkin loads them again.
  ImagePtr* all[] = {&image_button, &image_checkbox[0], &image_checkbox[1], &image_checkbox[2], &image_progress[0],
                     &image_progress[1], &image_list_column, &image_menu, &image_cmenu, &image_desc, &image_slidebar,
                     &image_slider[0], &image_slider[1], &image_shadow, &image_win_bar, &image_win_back,
                     &image_win_minimize, &image_win_maximize, &image_win_close, &image_drag, &image_resize_x,
                     &image_resize_y, &image_resize_ru, &image_resize_rd, &image_resize_ld, &image_resize_lu,
                     &image_resize_column, &image_shape_check, &image_shape_arrow_down, &image_shape_arrow_left,
                     &image_shape_arrow_right, &image_shape_arrow_up};
  for (ImagePtr* p : all) p->clear();
  // The style holds its own reference to the window background, so clearing the slot alone would
  // leave that image in use.
  windowStyle.image_back.clear();
}

// --- hooks ---------------------------------------------------------------------------------
void GuiRegisterHooks() {
  // The lambdas capture nothing and look at Gui only when called, so registering needs neither a
  // skin nor a desktop, and doing it again merely stores the same calls.
  AppHooks.guiDrawDrag = [] { Gui.drawDrag(); };
  // The application's window flashes: so does the active GUI window.
  AppHooks.guiWindowFlash = [] {
    // The active window may be null or an object of another type; dynamic_cast gives null for
    // both, and nothing flashes.
    if (Window* w = dynamic_cast<Window*>(Gui.window())) w->flash();
  };
  AppHooks.guiMsgBox = [](const Str& title, const Str& text) { Gui.msgBox(title, text); };
  AppHooks.guiKbIsTextLine = [] { return Is(Gui.kb(), GO_TEXTLINE); };
  AppHooks.guiObjAtPos = [](const Vec2& pos) { return Gui.objAtPos(pos); };
  GraphicsDisplayHooks.guiCreate = [] { Gui.createSkin(); };
  GraphicsDisplayHooks.guiDel = [] { Gui.del(); };
  GraphicsDisplayHooks.guiScreenChanged = [](Flt old_w, Flt old_h) { Gui.screenResized(old_w, old_h); };
  // The image is looked up on each call, so the display follows along when the skin is deleted and
  // created again.
  DisplayDraw::SkinShadow = []() -> const Image* { return Gui.image_shadow(); };
  ConfigGui.skin = [] { return Gui.skin; };
  ConfigGui.skinSet = [](Byte s) { Gui.skin = s; };
}
// Exists only for its initializer: the comma expression runs the registration during start-up and
// then yields true.
[[maybe_unused]] static const Bool GuiHooksRegistered = (GuiRegisterHooks(), true);
} // namespace MV
