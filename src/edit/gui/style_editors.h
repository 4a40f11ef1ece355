// The GUI style editor ("gstl") and the text style editor ("txds"): property
// windows bound to the edited style, with a live preview, a File menu and a
// file dialog. Saving over a style in use changes its users at once.
#pragma once
#include "edit/shell/prop_win.h"
#include "gui/button.h"
#include "gui/cmenu.h"
#include "gui/gui_style.h"
#include "gui/menu_bar.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "gui/window_io.h"

namespace MV::Edit {
struct GuiStyleEditor : PropWin {
  GuiStyle       gs;
  Window         style; // the preview, drawn with gs
  Button         corner, top;
  WindowIO       win_io;
  Node<CMenuElm> menuTree;
  Menu           menu;

  using Window::load;
  using Window::save;
  GuiStyleEditor& create();
  void            newStyle(); // the GUI's default window style without its background image
  void            load(const Str& name);
  Bool            save(const Str& name); // false (with a message) when it could not be written
  Bool            drop(const Str& name); // true when an image row under the mouse took it
  void            cornerToBorder();      // "Set Corner Size to match Border Pixel Ratio"
  void            topToBorder();         // "Set Top Size to match Border Pixel Ratio"
};

struct TextDSEditor : PropWin {
  TextDS         tds;
  Text           sample; // the preview, drawn with tds
  GuiStyle       sample_style;
  WindowIO       win_io;
  Node<CMenuElm> menuTree;
  Menu           menu;

  using Window::load;
  using Window::save;
  TextDSEditor& create();
  void          newStyle();
  void          load(const Str& name);
  Bool          save(const Str& name);
  Bool          drop(const Str& name);
};

// Fills the shell's hooks of both editors.
void RegisterStyleEditors();
} // namespace MV::Edit
