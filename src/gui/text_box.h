// TextBox: a white box with a black frame and no data of its own.
#pragma once
#include "gui/gui_obj.h"

namespace MV {
struct TextBox : GuiObj {
  TextBox() = default;
  ~TextBox() override { del(); }

  TextBox& create(); // (0, -0.3) .. (0.3, 0)
  void     draw(const GuiPC& gpc) override;
};

inline TextBox& GuiObj::asTextBox() { return static_cast<TextBox&>(*this); }
} // namespace MV
