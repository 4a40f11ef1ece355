// GuiCustom: a widget whose behaviour comes from a subclass (colour
// swatches, viewports of the editor, parts of the colour picker). The
// base keeps only whether it may hold the keyboard focus; the user
// pointer given to create is the object's tag.
#pragma once
#include "gui/gui_obj.h"

namespace MV {
struct GuiCustom : GuiObj {
  Byte keep = 0; // takes part in keyboard focus when non-zero

  GuiCustom() = default;
  ~GuiCustom() override { del(); }

  GuiCustom& create(Ptr user = null);
  GuiCustom& create(const Rect& rect, Ptr user = null);

  GuiObj& del() override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Bool    focusable() const override { return !hidden() && !disabled() && keep; }
};

inline GuiCustom& GuiObj::asCustom() { return static_cast<GuiCustom&>(*this); }
inline const GuiCustom& GuiObj::asCustom() const { return static_cast<const GuiCustom&>(*this); }
} // namespace MV
