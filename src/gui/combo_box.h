// ComboBox: shows one chosen value on a toggle button and opens a drop-down
// context menu below itself to choose another. The choices are menu
// elements built from a node tree or the rows of an outside container shown
// by the menu's list; the chosen index (in the list's visible order) and
// the shown text are the value, and every change is reported through a
// callback queued on the GUI.
#pragma once
#include "gui/button.h"
#include "gui/cmenu.h"

namespace MV {
struct ComboBox : GuiObj {
  Byte   keep = 0;  // takes part in keyboard focus when non-zero
  Byte   wheel = 0; // bit 0: the mouse wheel over the box steps the choice
  Button button;    // the face: its text is the shown text, on while the menu is open
  CMenu  menu;      // on the desktop, owned by this box
  Byte   shape = 5; // GUI::drawShape kind drawn at the right end
  Int    cur = -1;  // chosen index in the menu list's visible order, -1 none

  ComboBox() = default;
  ~ComboBox() override { del(); }

  ComboBox& create();
  ComboBox& create(const Rect& rect);
  ComboBox& create(CChar8* const texts[], Int n);
  ComboBox& create(CChar* const texts[], Int n);
  ComboBox& create(Node<CMenuElm>& node);
  ComboBox& create(const Rect& rect, CChar8* const texts[], Int n);
  ComboBox& create(const Rect& rect, CChar* const texts[], Int n);
  ComboBox& create(const Rect& rect, Node<CMenuElm>& node);
  ComboBox& create(const ComboBox& src);

  // One text column over the n pointers (the width of the box); the choice
  // and the shown text stay.
  ComboBox& setData(CChar8* const texts[], Int n);
  ComboBox& setData(CChar* const texts[], Int n);
  ComboBox& setData(Node<CMenuElm>& node, Bool hide_check = true);
  ComboBox& setData(_Memc& data, const Bool* visible = null, Bool keep_cur = false);
  ComboBox& setData(_Memb& data, const Bool* visible = null, Bool keep_cur = false);
  ComboBox& setData(_Memx& data, const Bool* visible = null, Bool keep_cur = false);
  ComboBox& setData(_Meml& data, const Bool* visible = null, Bool keep_cur = false);
  ComboBox& setColumns(const ListColumn* columns, Int n, Bool hidden = true);
  ComboBox& clear(); // the menu's list; the choice and the shown text stay

  // An index outside the visible elements chooses none (-1).
  ComboBox& set(Int index, Bool quiet = false);
  // The last visible element whose text equals text (ignoring case); when
  // none and text differs from the shown one: no choice, and the shown text
  // becomes text when force, else empty.
  ComboBox& setText(const Str& text, Bool force = false, Bool quiet = false);
  ComboBox& func(void (*func)(Ptr user), Ptr user = null);

  Int        operator()() const { return cur; }
  const Str& text() const { return button.text; }
  // The text column's text of a visible element, "" when there is none.
  Str        textOf(Int order, Int precision) const;

  GuiObj& del() override;
  GuiObj& desc(const Str& text) override;
  using GuiObj::desc;
  GuiObj& setRect(const Rect& r) override;
  GuiObj& move(const Vec2& delta) override;
  void    update(const GuiPC& gpc) override;
  void    draw(const GuiPC& gpc) override;
  GuiObj* test(const GuiPC& gpc, const Vec2& pos) override;
  void    testMouse(const GuiPC& gpc) override;
  Bool    save(File& f) const override;
  Bool    load(File& f) override;
  Bool    focusable() const override;
  void    copyCreate(const GuiObj& src) override { create(static_cast<const ComboBox&>(src)); }
  Int     ownedMenuNum() override { return 1; }
  CMenu*  ownedMenu(Int i) override { return i == 0 ? &menu : null; }

 private:
  Ptr  _user = null;
  void (*_func)(Ptr user) = null;

  void attachMenu();       // callbacks, the desktop and the owner link
  Int  textColumn() const; // the list column the texts come from, -1 none
  // The last visible element whose text equals text (ignoring case), -1 none.
  Int  lastWithText(const Str& text) const;
  void changed() const;    // queues the callback
  static void ButtonToggled(Ptr user);
  static void MenuChose(const Str& path, Ptr user);
};

inline ComboBox& GuiObj::asComboBox() { return static_cast<ComboBox&>(*this); }
inline const ComboBox& GuiObj::asComboBox() const { return static_cast<const ComboBox&>(*this); }
// The number of visible elements of the box's menu list.
inline Int Elms(const ComboBox& c) { return c.menu.list.elms(); }
} // namespace MV
