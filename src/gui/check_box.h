// CheckBox: a small square with three looks (off, on, mixed) that toggles
// on a click, a touch or a typed space; changes are reported through the
// GUI's queue of calls.
#pragma once
#include "gui/gui_obj.h"

namespace MV {
struct CheckBox : GuiObj {
  Byte keep = 0;      // takes part in keyboard focus when non-zero (a new check box does not)
  Bool on = false;
  Bool multi = false; // the mixed look: stands for several values at once

  CheckBox() = default;
  ~CheckBox() override { del(); }

  CheckBox& create(Bool on = false); // (0, -0.04) .. (0.04, 0)
  CheckBox& create(const Rect& rect, Bool on = false);
  CheckBox& func(void (*func)(Ptr user), Ptr user = null);
  // Nothing when the state is already `on` and not mixed; else stored, the
  // mixed look cleared and, unless quiet, the callback queued.
  CheckBox& set(Bool on, Bool quiet = false);
  CheckBox& toggle(Bool quiet = false);
  CheckBox& setMulti(); // until the next set or toggle; no callback
  Bool      operator()() const { return on; }
  Flt       lit() const { return _lit; }

  GuiObj& del() override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Bool    focusable() const override;

 protected:
  Flt  _lit = 0;
  Ptr  _user = null;
  void (*_func)(Ptr user) = null;
};

inline CheckBox& GuiObj::asCheckBox() { return static_cast<CheckBox&>(*this); }
inline const CheckBox& GuiObj::asCheckBox() const { return static_cast<const CheckBox&>(*this); }
} // namespace MV
