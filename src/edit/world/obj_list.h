// Edit::ObjList: the world editor's "Object List" window - every editor
// object of the loaded areas in a table (type, base, mesh, physical body,
// position), grouped by one of the first four columns, filtered by a text,
// and kept in step with the world editor's selection both ways: selecting
// rows selects the objects every frame while shown, and the rows show the
// objects' selection whenever the filter is applied. A double click on an
// object row moves the viewport to the object.
#pragma once
#include "base/memc.h"
#include "base/memx.h"
#include "edit/shell/closable_window.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/list.h"
#include "gui/region.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/text_line.h"

namespace MV::Edit {
struct Obj;

struct ObjList : ClosableWindow {
  struct Elm {
    Bool      open = false;
    UInt      group = 0;  // 2 x the group's index for a group row, 2 x index + 1 for its members
    Flt       offset = 0; // the text's indent: 0.03 inside a group
    Obj*      obj = null; // null for group rows
    Str       name;       // "<" + key + ">" for group rows
    Str       type, base, mesh, phys;
    Vec       pos{0, 0, 0};
    Memx<Elm> children;
  };

  Button     refreshButton;
  Text       groupText, filterText, paramsText, grassText;
  Tabs       groupBy; // "Type", "Base", "Mesh", "Phys"; none: no grouping
  TextLine   filter;
  CheckBox   includeParams, hideGrass;
  Region     region;
  List<Elm>  list;
  Memx<Elm>  elms{32};
  Memc<Str>  openGroups; // by name, for the program's life
  Bool       refreshWanted = false; // besides the world editor's objListRefresh
  Bool       created = false;

  ObjList() = default;
  ~ObjList() override;

  void create();
  void refresh();
  void applyFilter();
  // Drops the rows that point at the object (it is being destroyed).
  void forget(const Obj* o);

  GuiObj& del() override; // with the GUI it belongs to: not created any more
  GuiObj& setRect(const Rect& rect) override;
  void    update(const GuiPC& gpc) override;
  Rect    sizeLimit() const override;

  // Whether the filter text (slashes already turned into backslashes)
  // matches one of the object's parameters, down its base chain.
  static Bool ParamMatch(const Obj& o, const Str& filter);

 private:
  Memc<Bool> _shown; // one per element of the list, depth first
};
extern ObjList ObjListWindow;
} // namespace MV::Edit
