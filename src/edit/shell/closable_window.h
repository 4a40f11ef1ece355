// Edit::ClosableWindow: the base of the editor's tool windows. While it is
// the GUI's active window and its close button shows, Escape, the browser
// Back key or mouse button 2 (counted from 0) hides it, and the press is
// eaten so that no other widget sees it.
#pragma once
#include "gui/window.h"

namespace MV::Edit {
struct ClosableWindow : Window {
  void update(const GuiPC& gpc) override;
};
} // namespace MV::Edit
