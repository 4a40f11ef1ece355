// The object mode: its windows, the parameter type menu and the position
// window shown with the Position tab.
#include "edit/world/edit_mode_object.h"

#include "base/enum.h"
#include "base/global_order.h"
#include "edit/shell/editor.h"
#include "edit/shell/main_menu.h"
#include "edit/world/object_grid.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "file/fs.h"
#include "file/file_find.h"

namespace MV::Edit {
// create loads the enumerations, builds the parameter type menu from them and makes the mode's
// windows, which visible then shows or hides with the mode. update copies the grid window's values
// into World each frame and keeps the position window in step with the tabs. The slots start as
// null and are tested before each call, so the mode also runs with some of them unfilled.
void (*EditModeObject::propsCreate)() = null;
void (*EditModeObject::listCreate)() = null;
void (*EditModeObject::brushCreate)() = null;
void (*EditModeObject::listHide)() = null;
void (*EditModeObject::brushHide)() = null;

void EditModeObject::loadEnums() {
  // The editor's cache keeps a dummy for a file it cannot read.
  for (FileFind ff(MakeFullDataPath(u"Enum"), u"enum"); ff();) Enums.require(ff.pathName()());
}

void EditModeObject::create() {
  // Must come before the menu is built: the "Enum" branch copies the cached names once, here.
  loadEnums();
  ParamTypes.children.del();
  for (CChar* t : {u"Bool", u"Int", u"Real", u"String", u"Enum"}) ParamTypes += t;
  // "Enum" is the last child only at this point, so its names are added before "Vec2" and the rest
  // follow.
  Node<CMenuElm>& e = ParamTypes.children.last();
  e.flag(Byte(e.flag() | CMENU_OPEN_ONLY));
  Enums.lock();
  for (Int i = 0; i < Enums.elms(); i++) e += Str(Str8(Enums.lockedData(i).name));
  Enums.unlock();
  for (CChar* t : {u"Vec2", u"Vec", u"Vec4", u"Color"}) ParamTypes += t;
  if (propsCreate) propsCreate();
  ObjPos.create();
  ObjGrid.create();
  if (listCreate) listCreate();
  if (brushCreate) brushCreate();
}

void EditModeObject::visible(Bool on) {
  MainMenu.setCommand(Str(u"Object"), on);
  if (on) {
    World.transformTabs.show();
    if (World.objPropsVisible) World.objPropsVisible(true);
  } else {
    World.transformTabs.hide();
    if (World.objPropsVisible) World.objPropsVisible(false);
    ObjGrid.hide();
    if (listHide) listHide();
    if (brushHide) brushHide();
    ObjPos.hide(); // the pending offset is applied first
  }
}

void EditModeObject::update() {
  World.objGridXZ = ObjGrid.sizeXZ();
  World.objGridY = ObjGrid.sizeY();
  World.objGridXZOn = ObjGrid.horizontalOn.on;
  World.objGridYOn = ObjGrid.verticalOn.on;
  // Checked every frame, so leaving the Position tab, this mode or the world editor's own mode
  // hides the window without a separate event.
  if (Mode() == MODE_WORLD && World.mode() == 1 && World.transformTabs() == 0) ObjPos.show();
  else ObjPos.hide();
}

MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) EditModeObject ModeObject;
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_TOOL_WINDOWS) Node<CMenuElm> ParamTypes;
} // namespace MV::Edit
