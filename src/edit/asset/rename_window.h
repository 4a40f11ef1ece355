// Edit::RenameWindow (global Edit::RenameWin): the small window through
// which parts, bones, slots and events get new names (and the physical
// body its density). Enter while it is the active window hands the text to
// the model editor's rename and hides it.
#pragma once
#include "edit/shell/closable_window.h"
#include "gui/text_line.h"

namespace MV::Edit {
struct RenameWindow : ClosableWindow {
  TextLine textline;

  void create();
  // The title, the text (not quietly) all selected, and the window activated.
  void set(const Str& text, const Str& title);
  void update(const GuiPC& gpc) override;
};
extern RenameWindow RenameWin;
} // namespace MV::Edit
