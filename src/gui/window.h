// Window: the GUI's movable, resizable container. A rectangle with an
// optional title bar (title and three bar buttons) over a client area that
// holds child widgets, a background style and a whole-window opacity for
// fading. Windows order among their siblings by level, activate when
// pushed (or when the mouse enters them), and can be dragged, resized at
// their edges or with the right button, pinched with touches and scaled
// with Ctrl and the wheel. WindowAutoHide collapses a window to its bar
// while it is not in use.
//
// Sections of the code: window.cpp (life, setters, fades, rectangle),
// window_input.cpp (update and the mouse tests), window_draw.cpp,
// window_file.cpp (stored form), window_auto_hide.cpp.
#pragma once
#include "gui/button.h"
#include "gui/gui_style.h"

namespace MV {
struct RippleFx; // graphics/screen_effects.h

enum WIN_FLAG : Byte {
  WIN_MOVABLE = 1,             // dragging the window itself (or touches) moves it
  WIN_RESIZABLE = 2,           // edges, right button, touches and Ctrl+wheel resize it
  WIN_ACTIVATE_ON_ENTER = 4,   // activates itself when the mouse enters it
  WIN_DEACTIVATE_ON_LEAVE = 8, // deactivates itself when the mouse leaves it
  WIN_NO_AUTO_ACTIVATE = 16,   // never activated because another window hid
};

// The edges being resized or hovered (Window::resizeEdges).
enum WIN_EDGE : Int {
  WIN_EDGE_RIGHT = 1,
  WIN_EDGE_LEFT = 2,
  WIN_EDGE_TOP = 4,
  WIN_EDGE_BOTTOM = 8,
};

struct Window : GuiObj {
  Byte           flag = 0;          // WIN_FLAG
  Str            title;
  Rect           clientRect{0, 0, 0, 0}; // the rectangle less the bar, in the parent's coordinates
  Button         button[3];         // bar buttons: 0 minimize, 1 maximize, 2 close
  GuiStyle*      style = null;      // never null once created (the GUI's default window style)
  RippleFx*      ripple = null;     // not owned; the whole window is drawn through it
  Bool           _barVisible = false, wasLit = false;
  Byte           fadeState = 0;     // 0 steady, 1 fading in, 2 fading out
  Int            _level = 0;
  Int            resizeEdges = 0;   // WIN_EDGE bits
  Flt            _barHeight = 0, fadeAlpha = 0, _barHighlight = 0, _titleHighlight = 0, flashPhase = 0;
  GuiObjChildren _children;         // placed relative to the client area's top-left corner

  Window() = default;
  ~Window() override;

  Window& create(const Str& title = Str());
  Window& create(const Rect& rect, const Str& title = Str());
  Window& create(const Window& src);

  Window& set(const Str& title);
  Window& level(Int level); // re-sorts among the parent's windows
  Int     level() const { return _level; }
  Window& barVisible(Bool on);
  Bool    barVisible() const { return _barVisible; }
  Window& barHeight(Flt height);
  Flt     barHeight() const { return _barHeight; }
  Flt     barHighlight() const { return _barHighlight; }
  Flt     titleHighlight() const { return _titleHighlight; }
  // The window's opacity (the script-visible accessor).
  Flt     alpha() const { return fadeAlpha; }

  Window& flash(); // the bar pulses three times
  Window& fadeIn();
  Window& fadeOut();
  Window& fadeToggle();
  Window& fade(Bool in);
  Bool    hiding() const { return hidden() || fadeState == 2; }

  // The smallest (min) and largest (max) size.
  virtual Rect sizeLimit() const;

  GuiObj& del() override;
  GuiObj& hide() override;
  GuiObj& setRect(const Rect& r) override;
  GuiObj& move(const Vec2& delta) override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
  void    testMouse(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;

  GuiObjChildren* children() override { return &_children; }
  Int             sortLevel() const override { return _level; }
  Vec2            clientOffset() const override { return Vec2(clientRect.min.x, clientRect.max.y); }
  Vec2            clientSize() const override { return clientRect.max - clientRect.min; }
  void            copyCreate(const GuiObj& src) override { create(static_cast<const Window&>(src)); }

  // Whether b is one of the bar buttons (hiding or showing one lays the bar out).
  Bool hasBarButton(const GuiObj& b) const { return &b == &button[0] || &b == &button[1] || &b == &button[2]; }
  // The context of the children: the client area on screen, clipped, its
  // top-left corner on a whole pixel.
  GuiPC childrenPC(const GuiPC& gpc) const;

 private:
  void layoutBar();
  void updateInput(const GuiPC& gpc);
};

// Collapses a window to its title bar at the nearer screen edge while the
// user does not use it, and gives the height back when the user does.
struct WindowAutoHide {
  Bool    collapsed = false;
  Vec2    size{0, 0}; // the window's size when it was bound or last collapsed
  Window* window = null;

  WindowAutoHide() = default;
  explicit WindowAutoHide(Window& w) { bind(w); }
  WindowAutoHide& bind(Window& w); // takes the window's size
  void            update();        // once a frame
};

// Lets bar buttons reach their window's layout (set by create and load).
void WindowBarButtonsHook();
// The close button's call: hides the window through the virtual slot.
void WindowHideCall(Ptr window);

inline Window& GuiObj::asWindow() { return static_cast<Window&>(*this); }
inline const Window& GuiObj::asWindow() const { return static_cast<const Window&>(*this); }
} // namespace MV
