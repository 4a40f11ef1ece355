// Button: the GUI's push button. A rectangle drawn with a skin image, an
// optional caption and soft shadow; it pushes on release, repeats while
// held or toggles, reacts to the mouse, touches and (focused) Enter, and
// brightens while the mouse holds it. Presses are reported through the
// GUI's queue of calls, never from inside the update.
#pragma once
#include "graphics/image.h"
#include "gui/gui_obj.h"
#include "math/color.h"

namespace MV {
enum BUTTON_MODE : Int {
  BUTTON_DEFAULT = 0,    // fires once, released over the button
  BUTTON_CONTINUOUS = 1, // fires every frame while held
  BUTTON_TOGGLE = 2,     // each press flips the state and fires
};

struct Button : GuiObj {
  Byte     keep = 0;      // takes part in keyboard focus and Tab when non-zero
  Int      mode = BUTTON_DEFAULT; // BUTTON_MODE; other values react to nothing
  Int      imageMode = 0; // 0 three-part button image, 1 plain image, other: none
  Byte     shadow = 0;
  Color    color{0, 0, 0, 0};
  Flt      textAlign = 0; // 0 centred, 1 at the left edge, -1 at the right
  Flt      shadowSize = 0;
  Str      text;
  ImagePtr image;
  Bool     pushed = false;   // push() waiting for the next update
  Bool     on = false;       // held, or the toggle state
  Bool     vertical = false; // the three-part image runs vertically (set by owners, not stored)

  Button() = default;
  ~Button() override { del(); }

  Button& create(const Str& text = Str());
  Button& create(const Rect& rect, const Str& text = Str());
  Button& create(const Button& src);
  Button& func(void (*func)(Ptr user), Ptr user = null);
  Bool    calls(void (*func)(Ptr user), Ptr user) const { return _func == func && _user == user; }
  Button& set(Bool on, Bool quiet = false); // toggle buttons only
  Button& push();                          // as if pressed, at the next update
  Bool    operator()() const { return on; }
  Flt     lit() const { return _lit; }

  GuiObj& del() override;
  GuiObj& hide() override;
  GuiObj& show() override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Bool    focusable() const override;
  void    copyCreate(const GuiObj& src) override { create(static_cast<const Button&>(src)); }

 protected:
  Flt  _lit = 0;
  Ptr  _user = null;
  void (*_func)(Ptr user) = null;

  void fire() const; // queues the callback
};

// Set by the window: whether the button is one of the window's bar buttons,
// which the window lays out again (through setRect) when one is hidden or
// shown. Null: no window has bar buttons.
extern Bool (*WindowHasBarButton)(const GuiObj& window, const Button& button);

inline Button& GuiObj::asButton() { return static_cast<Button&>(*this); }
inline const Button& GuiObj::asButton() const { return static_cast<const Button&>(*this); }
} // namespace MV
