// The object properties window and the object list on the world editor's
// and the shell's seams: the world editor's object slots, the object mode's
// window creation, the shell's object-properties hooks, the drop rows of
// the properties window and the "Object/Object List" command.
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/shell/editor_hooks.h"
#include "edit/world/edit_mode_object.h"
#include "edit/world/obj_list.h"
#include "edit/world/object_properties.h"
#include "edit/world/world_commands.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "gui/gui.h"

namespace MV::Edit {
namespace {

// "obj", "mesh", "phys" and "mtrl" dropped on the properties window.
Bool DropOnProperties(const Str& name) {
  ObjectProperties& w = ObjProps;
  if (!w.created || w.hidden() || !w.contains(Gui.ms())) return false;
  const Str ext = GetExt(name);
  if (Equal(ext(), u"obj")) w.load(name, true);
  else if (Equal(ext(), u"mesh")) w.mesh(MeshPtr().get(ObjectProperties::DataName(name)()));
  else if (Equal(ext(), u"phys")) w.phys(PhysBodyPtr().get(ObjectProperties::DataName(name)()));
  else if (Equal(ext(), u"mtrl")) w.material(MaterialPtr().get(ObjectProperties::DataName(name)()));
  else return false;
  return true;
}
} // namespace

namespace WorldCmd {
void ObjectList() {
  if (ObjListWindow.hidden()) ObjListWindow.activate();
  else ObjListWindow.hide();
}
} // namespace WorldCmd

void InstallObjectProperties() {
  WorldEditor& w = World;
  w.objPropsSelChanged = [] { ObjProps.selChanged(); };
  w.objPropsRefresh = [](Obj& o) {
    if (ObjProps.cur == &o) ObjProps.refresh();
  };
  w.objPropsParams = []() -> Game::ObjParams* { return ObjProps.created ? ObjProps.cur : null; };
  w.objPropsFile = []() -> Str { return ObjProps.cur == &ObjProps.own ? ObjProps.file : Str(); };
  w.objPropsVisible = [](Bool on) {
    if (ObjProps.created) ObjProps.visible(on);
  };
  w.objPropsUpdate = [] { ObjProps.updateObjMode(); };
  w.objPropsChanged = [] { ObjProps.changedDone(true); };
  w.objListForget = [](Obj* o) { ObjListWindow.forget(o); };
  EditModeObject::propsCreate = [] { ObjProps.create(); };
  EditModeObject::listCreate = [] { ObjListWindow.create(); };
  EditModeObject::listHide = [] { ObjListWindow.hide(); };
  w.dropTargets.include(DropOnProperties);

  ObjectPropertiesHooks& h = Editors.objProps;
  h.getChanges = [](Memc<SaveChangesElm>& changes) { ObjProps.getChanges(changes); };
  h.refreshObjs = [] { ObjProps.refreshObjs(); };
  h.refreshMeshes = [] { ObjProps.refreshMeshes(); };
  h.refreshPhys = [] { ObjProps.refreshPhysBodies(); };
  h.refreshMaterials = [] { ObjProps.refreshMaterials(); };
  h.worldObjsRefresh = [] {
    for (Int i = 0; i < World.objs.elms(); i++) {
      Obj& o = World.objs[i];
      o.updateBaseAll();
      o.setClass();
      o.visible = o.updateVisibility();
      if (o.area) o.area->objsMoved(); // its box may have changed with its mesh
    }
    ObjProps.refresh();
  };
  h.objListRefresh = [] { World.objListRefresh = true; };
}
} // namespace MV::Edit
