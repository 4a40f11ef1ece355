// The GUI as far as the frame, the display, the keyboard and text drawing
// ask of it: objects with their kind, screen rectangle and children; the
// desktops; the keyboard focus; the object under a position; the dragged
// element's image; the skin (its number and shadow image); the caret-hidden
// switch; and the layout after the screen space changed. The hooks the
// frame and the display call are registered with the global Gui.
#pragma once
#include "base/crit_sect.h"
#include "base/memc.h"
#include "graphics/image.h"
#include "math/rect.h"

namespace MV {
// The widget kinds (their values are stored in GUI object files).
enum GUI_OBJ_TYPE : Int {
  GO_NONE = 0,
  GO_BUTTON = 1,
  GO_CHECKBOX = 2,
  GO_COMBOBOX = 3,
  GO_CMENU = 4,
  GO_CUSTOM = 5,
  GO_DESKTOP = 6,
  GO_IMAGE = 7,
  GO_LIST = 8,
  GO_MENU = 9,
  GO_PROGRESS = 10,
  GO_REGION = 11,
  GO_SLIDEBAR = 12,
  GO_SLIDER = 13,
  GO_TABS = 14,
  GO_TEXT = 15,
  GO_TEXTBOX = 16,
  GO_TEXTLINE = 17,
  GO_VIEWPORT = 18,
  GO_WINDOW = 19,
};
// The kind's display name, or null for a value outside 1..19.
CChar* GuiObjTypeName(GUI_OBJ_TYPE type);

struct GuiObj {
  GUI_OBJ_TYPE type = GO_NONE;
  Rect         rect{0, 0, 0, 0}; // screen space
  Bool         visible = true;
  Bool         anchorRight = false, anchorBottom = false; // moves with the screen's right or bottom edge
  GuiObj*      parent = null;
  Memc<GuiObj*> children;        // not owned

  explicit GuiObj(GUI_OBJ_TYPE kind = GO_NONE) : type(kind) {}
  Bool    is(GUI_OBJ_TYPE kind) const { return type == kind; }
  GuiObj& add(GuiObj& child);
  // The deepest visible object whose rectangle holds the position (the
  // last added first), or null.
  GuiObj* atPos(const Vec2& pos);
};
// The object is not null and of that kind.
inline Bool Is(const GuiObj* o, GUI_OBJ_TYPE kind) { return o && o->is(kind); }

// The GUI's window as the frame sees it.
struct GuiWindow {
  void flash() const; // the caption and task-bar button, with the application's window
};

struct GUI {
  Byte     skin = 0;            // the skin number, kept by the configuration file
  Bool     caretHidden = false; // text drawing draws no caret (the code editor draws its own)
  Bool     imageShadows = false; // styles shadow opaque boxes with the skin's shadow image
  ImagePtr skinShadow;          // the skin's shadow image; may be empty
  ImagePtr dragImage;           // of the element being dragged; empty: nothing dragged
  Vec2     dragPos{0, 0};       // where the cursor holds it
  Memc<GuiObj*> desktops;       // not owned

  GuiObj*   kb() const { return _kb; } // the keyboard focus, or null
  GUI&      kb(GuiObj* obj) { _kb = obj; return *this; }
  GuiWindow window() const { return GuiWindow(); }
  GuiObj*   objAtPos(const Vec2& pos) const; // over every desktop, the last first
  // The dragged element's image beside the cursor (inside the display lock).
  void drawDrag() const;
  void createSkin(); // device resources, when the display is created
  void del();        // before the display is deleted
  // Desktops take the new screen; children anchored right or bottom move with it.
  void screenChanged(Flt old_w, Flt old_h);
  // Calls queued from any thread (a text line's change callback), run in
  // the order queued after the GUI's update; calls queued while they run
  // wait for the next run.
  void addFuncCall(void (*func)(Ptr user), Ptr user);
  void runFuncCalls();

 private:
  struct FuncCall {
    void (*func)(Ptr user);
    Ptr user;
  };
  GuiObj*        _kb = null;
  CritSect       _funcLock;
  Memc<FuncCall> _funcCalls;
};
extern GUI Gui;
} // namespace MV
