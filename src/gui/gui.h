// GUI: the one GUI manager (global Gui). It owns the desktops and the skin
// (images, text styles, the window and region box styles), routes mouse,
// wheel, touch and keyboard input into the widget tree once a frame, runs
// the calls widgets queued during their update, times tool tips, runs drag
// and drop, and draws the active desktop, the tool tip and the input
// method's composition. The frame and the display reach it through hooks
// it registers (application/frame_hooks.h, graphics/display_hooks.h).
#pragma once
#include "base/crit_sect.h"
#include "base/memb.h"
#include "base/memc.h"
#include "graphics/image.h"
#include "gui/desktop.h"
#include "gui/gui_obj.h"
#include "gui/gui_style.h"
#include "gui/text_ds.h"
#include "math/color.h"

namespace MV {
// Shapes drawn by GUI::drawShape.
enum GUI_SHAPE : Int {
  GUI_SHAPE_CHECK = 1,
  GUI_SHAPE_ARROW_RIGHT = 2,
  GUI_SHAPE_ARROW_LEFT = 3,
  GUI_SHAPE_ARROW_UP = 4,
  GUI_SHAPE_ARROW_DOWN = 5,
};

// Steps of the manager that belong to widgets built on top of it; each is
// set by its widget's code and does nothing while null.
struct GuiManagerHooks {
  // Offered the name of an element dropped by a drag by name (the editor).
  void (*dropElement)(const Str& name) = null;
  // The editor's one-line routine run first by createSkin.
  void (*skinCreated)() = null;
};
extern GuiManagerHooks GuiHooks;

// Registers the manager's hooks with the frame, the display and the
// configuration (at start-up; again after something reset them).
void GuiRegisterHooks();

// The default input-method composition drawing for the focused object.
void IMMDraw(GuiObj* go);

struct GUI {
  Bool     imageShadows = false; // box shadows from the skin's shadow image instead of a gradient
  Color    kbLit{96, 160, 224, 255}; // focus frame; alpha 0 also keeps Tab off buttons
  void   (*imm_draw)(GuiObj* go) = IMMDraw;
  Color    cmenuColor{255, 255, 255, 255};
  Color    descColor{255, 255, 255, 255};
  TextDS   textStyles[9];
  ImagePtr image_button, image_checkbox[3], image_progress[2], image_list_column, image_menu, image_cmenu, image_desc,
           image_slidebar, image_slider[2], image_shadow, image_win_bar, image_win_back, image_win_minimize,
           image_win_maximize, image_win_close, image_drag, image_resize_x, image_resize_y, image_resize_ru,
           image_resize_rd, image_resize_ld, image_resize_lu, image_resize_column, image_shape_check,
           image_shape_arrow_down, image_shape_arrow_left, image_shape_arrow_right, image_shape_arrow_up;
  Byte      skin = 0; // the configuration's GuiSkin, kept only
  GuiStyle  windowStyle, regionStyle;
  GuiStyle* msgBoxStyle = null;
  Bool      dragging = false, dragMoved = false;
  Bool      caretHidden = false; // text drawing draws no caret (the code editor draws its own)
  Char      _passwordChar = u'*';
  GuiObj*   _kb = null;
  GuiObj*   _ms = null;
  GuiObj*   _msLit = null;
  GuiObj*   _wheel = null;
  GuiObj*   _desktop = null;
  GuiObj*   _window = null;
  GuiObj*   windowLit = null;
  GuiObj*   menuWindow = null;
  GuiObj*   _cmenu = null;
  GuiObj*   descObj = null;
  Flt       descTime = 0;
  Flt       _updateTime = 0;
  Flt       dragTime = 0;
  Color     textRectColor{0, 0, 0, 0};
  Vec2      dragPos{0, 0};
  Str       dragName;
  Str       passwordText; // a text line's masked text, dropped when passwordChar changes
  Ptr       dragUser = null;
  void    (*dragFunc)(Ptr user) = null;
  CritSect  lock;
  Memb<Desktop> desktops{32};

  GUI();
  ~GUI();

  GuiObj* kb() const { return _kb; }
  GuiObj* ms() const { return _ms; }
  GuiObj* msLit() const { return _msLit; }
  GuiObj* wheel() const { return _wheel; }
  GuiObj* desktop() const { return _desktop; }
  GuiObj* window() const { return _window; }
  GuiObj* cmenu() const { return _cmenu; }
  Flt     updateTime() const { return _updateTime; }
  Char    passwordChar() const { return _passwordChar; }
  GUI&    passwordChar(Char c);

  // The manager's own records, set by activation, the mouse test and the
  // widgets; the focus setter stores without walking the focus chain.
  GUI& kb(GuiObj* o) { _kb = o; return *this; }
  GUI& msLit(GuiObj* o) { _msLit = o; return *this; }
  GUI& wheel(GuiObj* o) { _wheel = o; return *this; }

  void createSkin(); // when the display's device is created: skin and first desktop
  void update();
  void draw();
  void del();        // when the display is deleted

  GuiObj* objAtPos(const Vec2& pos) const;

  // Queued calls, run by the next (or current) update after the desktops.
  void addFuncCall(void (*func)());
  void addFuncCall(void (*func)(Ptr user), Ptr user);
  void runFuncCalls(); // without argument first, each kind in the order queued
  // Drops the queued calls whose user pointer is `user` (its owner is going
  // away, so they must not run).
  void removeFuncCalls(CPtr user);

  // Drag and drop, by callback or by element name; null or empty stops.
  void drag(void (*func)(Ptr user), Ptr user = null);
  void drag(const Str& name);
  Bool dragActive() const;
  void drawDrag() const;

  void drawKbLit(const Rect& r) const;
  void drawShape(Int kind, const Vec2& center, Flt size, const Color& color) const;
  void drawDesc(TextDS& ds, CChar* text, const Vec2& pos, Bool under_mouse) const;
  // Where drawDesc puts the box.
  Rect descRect(const TextDS& ds, CChar* text, const Vec2& pos, Bool under_mouse) const;

  // Queues a message box with an "OK" button (any thread); the next update
  // makes it. Asking again for a message equal in title and text (ignoring
  // case) that is queued or shown brings its box to the front instead
  // (gui/msg_box.cpp).
  void msgBox(const Str& title, const Str& text);

  // After the screen size changed, with the previous half width and height.
  void screenResized(Flt old_w, Flt old_h);
  // Tab-key navigation from the focused object; true when it moved.
  Bool tabSwitch();

  GUI& operator+=(GuiObj& obj); // to the active desktop
  GUI& operator-=(GuiObj& obj);
  GUI& operator+=(GuiObjs& objs); // gui/gui_objs.h
  GUI& operator-=(GuiObjs& objs);

  // A new desktop in desktops (not activated).
  Desktop& newDesktop();

 private:
  void testMouse();
  void updateDrag();
  void updateDesc();
};
extern GUI Gui;
} // namespace MV
