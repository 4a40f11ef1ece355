// GuiObjs: a GUI object file ("GOBJ", made by the GUI editor) loaded into
// one container per widget kind, with the parent links rebuilt and every
// object reachable by its name and kind. The objects are not on any desktop
// until the program adds the container to the GUI (or to another object),
// which attaches the top-level objects only.
#pragma once
#include "base/memb.h"
#include "base/mems.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/cmenu.h"
#include "gui/combo_box.h"
#include "gui/desktop.h"
#include "gui/gui_custom.h"
#include "gui/gui_image.h"
#include "gui/list.h"
#include "gui/menu_bar.h"
#include "gui/progress.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_box.h"
#include "gui/text_line.h"
#include "gui/viewport.h"
#include "gui/window.h"

namespace MV {
// The kinds in stored order: value, class, container, typed accessor suffix.
#define MV_GUI_OBJS_KINDS(X)                   \
  X(GO_BUTTON, Button, buttons, Button)        \
  X(GO_CHECKBOX, CheckBox, checkBoxes, CheckBox) \
  X(GO_COMBOBOX, ComboBox, comboBoxes, ComboBox) \
  X(GO_CMENU, CMenu, cmenus, CMenu)            \
  X(GO_CUSTOM, GuiCustom, customs, Custom)     \
  X(GO_DESKTOP, Desktop, desktops, Desktop)    \
  X(GO_IMAGE, GuiImage, images, Image)         \
  X(GO_LIST, _List, lists, List)               \
  X(GO_MENU, Menu, menus, Menu)                \
  X(GO_PROGRESS, Progress, progresses, Progress) \
  X(GO_REGION, Region, regions, Region)        \
  X(GO_SLIDEBAR, SlideBar, slideBars, SlideBar) \
  X(GO_SLIDER, Slider, sliders, Slider)        \
  X(GO_TABS, Tabs, tabs, Tabs)                 \
  X(GO_TEXT, Text, texts, Text)                \
  X(GO_TEXTBOX, TextBox, textBoxes, TextBox)   \
  X(GO_TEXTLINE, TextLine, textLines, TextLine) \
  X(GO_VIEWPORT, Viewport, viewports, Viewport) \
  X(GO_WINDOW, Window, windows, Window)

struct GuiObjs {
  // One loaded object (the stored record of the newest version).
  struct Obj {
    Char name[48] = {}; // zero-terminated within the field
    Byte type = 0, parent_type = 0; // GUI_OBJ_TYPE; parent 0: top-level
    Int  index = 0, parent_index = 0;
    Int  parent_tab = -1; // the tab holding the object when the parent is a Tabs
  };
  static constexpr Int RECORD_SIZE = 112, RECORD_SIZE_1 = 108, RECORD_SIZE_0 = 40;

  Mems<Obj> objs;
#define MV_GUI_OBJS_MEMBER(kind, cls, member, suffix) Memb<cls> member{32};
  MV_GUI_OBJS_KINDS(MV_GUI_OBJS_MEMBER)
#undef MV_GUI_OBJS_MEMBER

  GuiObjs() = default;
  GuiObjs(const GuiObjs&) = delete;
  GuiObjs& operator=(const GuiObjs&) = delete;
  ~GuiObjs() { del(); }

  // Loads a "GOBJ" file (versions 0 to 2). False for a missing file, another
  // tag or version, or damaged contents; the objects read before the failure
  // stay.
  Bool     load(const Str& name);
  Bool     load(File& f);
  GuiObjs& del(); // every object destroyed, the last kind first

  // The container of a kind, null outside 1..19.
  _Memb* container(GUI_OBJ_TYPE type);
  // Element `index` of the kind's container (null when out of range); for a
  // Tabs with a valid `tab`, that tab instead.
  GuiObj* objectAt(Int type, Int index, Int tab) const;

  // The object of that kind whose name equals `name` ignoring case, the last
  // record winning; null when none.
  GuiObj* find(const Str& name, GUI_OBJ_TYPE type) const;
  // As find; ends the program when there is none.
  GuiObj& get(const Str& name, GUI_OBJ_TYPE type) const;

#define MV_GUI_OBJS_TYPED(kind, cls, member, suffix)                                            \
  cls* find##suffix(const Str& name) const { return static_cast<cls*>(find(name, kind)); }      \
  cls& get##suffix(const Str& name) const { return static_cast<cls&>(get(name, kind)); }
  MV_GUI_OBJS_KINDS(MV_GUI_OBJS_TYPED)
#undef MV_GUI_OBJS_TYPED

  GuiObjs& hide();     // every top-level object
  GuiObjs& show();     // every top-level object
  GuiObjs& activate(); // the top-level object of the last record only

 private:
  GuiObj& add(Int type); // a new element of the kind (1..19)
};
} // namespace MV
