// TextBox: a white box with a black frame and no data of its own.
#pragma once
#include "gui/gui_obj.h"

namespace MV {
struct TextBox : GuiObj {
  TextBox() = default;
  ~TextBox() override { del(); }

  TextBox& create(); // (0, -0.3) .. (0.3, 0)
  void     draw(const GuiPC& gpc) override;
  // The stored form is the base's alone; loading makes a text box of it.
  Bool     load(File& f) override;
};

inline TextBox& GuiObj::asTextBox() { return static_cast<TextBox&>(*this); }
inline const TextBox& GuiObj::asTextBox() const { return static_cast<const TextBox&>(*this); }
} // namespace MV
