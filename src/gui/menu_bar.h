// Menu: the horizontal menu bar across the top of its parent (a window, or
// the whole screen on a desktop). Each element opens a drop-down context
// menu built from one child of a node tree. The bar opens with the mouse,
// touches or the left Alt key pressed and released alone, moves between
// its menus while one is open, and forwards path commands to its menus.
#pragma once
#include "base/mems.h"
#include "gui/cmenu.h"
#include "math/color.h"

namespace MV {
struct Menu : GuiObj {
  struct Elm {
    Str   name;    // the first path name that reaches this element
    Str   display; // shown in the bar
    Bool  hidden = false;
    Flt   x = 0, width = 0; // extent inside the bar
    CMenu menu;    // on the desktop, owned by the bar; disabled disables the element
  };

  Byte  flags = 0;         // bit 0: the menus also run shortcuts of neighbouring combo boxes and bars
  Color litColor{0, 0, 0, 0};
  Bool  altArmed = false;  // the left Alt key went down alone and nothing else happened since
  Int   lit = -1;          // element highlighted this frame
  Int   request = -1;      // element whose menu opens at the next update
  Int   open = -1;         // element whose menu holds the active context menu

  Menu() = default;
  ~Menu() override { del(); }

  Menu& create(Node<CMenuElm>& node);

  Int  elms() const { return _elms.elms(); }
  Elm& elm(Int i) const { return _elms[i]; } // no check

  // The first name picks the element (ignoring case, the last of equal
  // names winning); the rest of the path goes to its menu.
  Menu& operator()(const Str& path, Bool on, Bool quiet = false);
  Bool  operator()(const Str& path) const;
  Bool  exists(const Str& path) const;
  // A bar element by its one name (longer paths change nothing).
  Menu& setCommand(const Str& name, Bool visible, Bool enabled);
  Menu& setCommand(const Str& name, Bool on) { return setCommand(name, on, on); }

  GuiObj& del() override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  void    parentRectChanged() override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Int     ownedMenuNum() override { return elms(); }
  CMenu*  ownedMenu(Int i) override { return ListIndexOK(i, elms()) ? &_elms[i].menu : null; }
  Bool    menuShortcutsExtended() const override { return flags & 1; }
  // Requests the next (dir 1) or previous (dir -1) element from the lit
  // one, wrapping, that is shown and whose menu is enabled.
  Bool    menuStep(Int dir) override;

 private:
  Mems<Elm> _elms;

  void layout();
  Int  find(const Str& name) const; // -1 none
  // The last element shown and enabled whose extent on screen holds p.
  Int  elmAt(const Rect& bar, const Vec2& p) const;
  void openMenu(Int i, Bool pointer);
};

inline Menu& GuiObj::asMenu() { return static_cast<Menu&>(*this); }
inline const Menu& GuiObj::asMenu() const { return static_cast<const Menu&>(*this); }
inline Int Elms(const Menu& m) { return m.elms(); }
} // namespace MV
