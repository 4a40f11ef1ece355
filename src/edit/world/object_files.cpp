// The object properties window's files: the seven file dialogs, the own
// object's new, load, save, save as and overwrite with its part in the
// save-changes dialog, the quick-select menus from the catalogue of
// element files, the resource dialogs' start folder, and the quick
// creation of a physical body from the mesh.
//
// Saving writes through a temporary file and a rename; a failed write is
// told and leaves the changed flag, the old file name and the cache as
// they were. A quick-created body that would replace a file of the same
// name moves that file to the Trash first.
//
// Section index: dialogs; unsaved changes; load and new; save; menus;
// resource dialogs; quick create.
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/shell/editor.h"
#include "edit/shell/element_files.h"
#include "edit/shell/save_changes.h"
#include "edit/world/object_properties.h"
#include "edit/world/world_editor.h"
#include "file/data_path.h"
#include "file/file_replace.h"
#include "file/file_info.h"
#include "file/fs.h"
#include "gui/gui.h"
#include "math/capsule.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "physics/phys_body.h"

namespace MV::Edit {
// --- dialogs -------------------------------------------------------------------------------------
void ObjectProperties::createDialogs() {
  const Str data = DataPath(), obj = data + u"obj";
  ioFilePath.create(S, data, S, [](Str name, Ptr) {
    ObjectProperties& w = ObjProps;
    const Int i = w.filePathRow;
    if (i < 0 || i >= w.params.elms() || w.params[i].param.type != PARAM_STR) return;
    w.params[i].value.set(ObjectProperties::DataName(name)); // runs the value line's action
  });
  ioObject.create(u"obj", data, obj, [](Str name, Ptr) { ObjProps.load(name, false); },
                  [](Str name, Ptr) { ObjProps.saveAs(name); });
  ioOwnSave.create(u"obj", data, obj, null, [](Str name, Ptr) { ObjProps.save(name); });
  ioBase.create(u"obj", data, obj, [](Str name, Ptr) {
    ObjProps.base(Game::ObjParams::ObjParamsPtr().get(ObjectProperties::DataName(name)()));
  });
  ioMesh.create(u"mesh", data, obj, [](Str name, Ptr) { ObjProps.mesh(MeshPtr().get(ObjectProperties::DataName(name)())); });
  ioMaterial.create(u"mtrl", data, obj,
                    [](Str name, Ptr) { ObjProps.material(MaterialPtr().get(ObjectProperties::DataName(name)())); });
  ioPhys.create(u"phys", data, obj, [](Str name, Ptr) { ObjProps.phys(PhysBodyPtr().get(ObjectProperties::DataName(name)())); });
}

// --- unsaved changes -----------------------------------------------------------------------------
void ObjectProperties::getChanges(Memc<SaveChangesElm>& changes) {
  if (!changed) return;
  SaveChangesElm& e = changes.New();
  e.name = file;
  e.displayName = Str(u"Obj - \"") + file + u"\"";
  e.save = [](SaveChangesElm& elm) -> Bool {
    if (elm.name.is()) return ObjProps.save(elm.name);
    ObjProps.ioOwnSave.save();
    return false; // saved later, through the dialog
  };
}

// --- load and new --------------------------------------------------------------------------------
void ObjectProperties::load(const Str& name, Bool ask) {
  if (ask) {
    Memc<SaveChangesElm> changes;
    getChanges(changes);
    if (changes.elms()) {
      pendingLoad = name;
      SaveChangesDialog.set(changes, [](Bool all_saved, Ptr) {
        if (all_saved) ObjProps.load(ObjProps.pendingLoad, false);
      });
      return;
    }
  }
  Game::ObjParams loaded;
  if (loaded.load(name)) {
    own = loaded;
    setFile(name);
    changed = false;
  }
  // Either way the own object is what the window shows next.
  World.objSelClear();
  World.mode(1);
  Mode(MODE_WORLD);
  selChanged();
}

void ObjectProperties::newObject(Bool ask) {
  if (ask) {
    Memc<SaveChangesElm> changes;
    getChanges(changes);
    if (changes.elms()) {
      SaveChangesDialog.set(changes, [](Bool all_saved, Ptr) {
        if (all_saved) ObjProps.newObject(false);
      });
      return;
    }
  }
  own.del();
  file.del();
  World.objSelClear();
  changed = false;
  selChanged();
}

void ObjectProperties::setFile(const Str& name) { file = MakeFullDataPath(name); }

// --- save ----------------------------------------------------------------------------------------
namespace {
// The parameters as a file keeps them: a pure scale matrix, sorted; false
// (told) when the target is one of their bases or cannot be written.
Bool WriteParams(const Game::ObjParams& params, const Str& name) {
  if (params.hasBase(ObjectProperties::DataName(name))) {
    Gui.msgBox(u"Error", u"Can't save because object uses the file as Base");
    return false;
  }
  Game::ObjParams copy = params;
  const Vec       s = params.scale3();
  copy.matrix = MatrixIdentity;
  copy.matrix.x.set(s.x, 0, 0);
  copy.matrix.y.set(0, s.y, 0);
  copy.matrix.z.set(0, 0, s.z);
  copy.sortParams();
  if (!WriteReplace(name, [&](File& f) { return copy.save(f, GetPath(name)()); })) {
    Gui.msgBox(u"Error", Str(u"Can't save \"") + name + u"\"");
    return false;
  }
  UpdateCachedObjParams(copy, name);
  return true;
}
} // namespace

Bool ObjectProperties::save(const Str& name) {
  if (!WriteParams(own, name)) return false;
  setFile(name);
  changed = false;
  refresh();
  return true;
}

void ObjectProperties::saveAs(const Str& name) {
  const Game::ObjParams& params = cur ? *cur : own;
  if (!WriteParams(params, name)) return;
  own = params;
  setFile(name);
  changed = false;
  cur = &own;
  World.objSelClear();
  selChanged();
}

// --- menus ---------------------------------------------------------------------------------------
namespace {
void OpenObjectSave(Bool all_saved, Ptr) {
  if (all_saved) ObjProps.ioObject.save();
}
void OpenObjectLoad(Bool all_saved, Ptr) {
  if (all_saved) ObjProps.ioObject.load();
}
} // namespace

void ObjectProperties::menuSave() {
  if (cur != &own) {
    Memc<SaveChangesElm> changes;
    getChanges(changes);
    if (changes.elms()) {
      SaveChangesDialog.set(changes, OpenObjectSave);
      return;
    }
  }
  ioObject.save();
}

void ObjectProperties::menuLoad() {
  Memc<SaveChangesElm> changes;
  getChanges(changes);
  if (changes.elms()) SaveChangesDialog.set(changes, OpenObjectLoad);
  else ioObject.load();
}

void ObjectProperties::menuOverwrite() {
  if (cur == &own && file.is()) saveAs(file);
  else menuSave();
}

// --- quick-select menus --------------------------------------------------------------------------
Bool ObjectProperties::AddFiles(const Memc<CatalogueNode>& dir, Node<CMenuElm>& menu, const Str& ext,
                                const Str& path, Memb<Str>& names, void (*chose)(Ptr user)) {
  Bool any = false;
  for (Int i = 0; i < dir.elms(); i++) {
    const CatalogueNode& n = dir[i];
    const Str            full = path.is() ? path + u"\\" + n.name : n.name;
    if (n.file) {
      if (!Equal(GetExt(n.name)(), ext())) continue;
      Str& stored = names.New();
      stored = full;
      (menu += n.name).create(n.name, chose, &stored);
      any = true;
    } else {
      Node<CMenuElm>& sub = menu.New();
      sub.create(n.name).flag(CMENU_OPEN_ONLY);
      if (AddFiles(n.children, sub, ext, full, names, chose)) any = true;
      else menu.children.removeLast(); // a folder without files of the kind
    }
  }
  return any;
}

namespace {
void ChoseObj(Ptr u) { ObjProps.base(Game::ObjParams::ObjParamsPtr().get((*static_cast<Str*>(u))())); }
void ChoseMesh(Ptr u) { ObjProps.mesh(MeshPtr().get((*static_cast<Str*>(u))())); }
void ChosePhys(Ptr u) { ObjProps.phys(PhysBodyPtr().get((*static_cast<Str*>(u))())); }
void ChoseMaterial(Ptr u) { ObjProps.material(MaterialPtr().get((*static_cast<Str*>(u))())); }

void Rebuild(ComboBox& box, Node<CMenuElm>& menu, Memb<Str>& names, CChar* ext, void (*chose)(Ptr)) {
  menu.children.del();
  names.del();
  ObjectProperties::AddFiles(Catalogue, menu, ext, Str(), names, chose);
  box.setData(menu);
}
} // namespace

void ObjectProperties::refreshObjs() { Rebuild(baseQuick, baseFiles, baseNames, u"obj", ChoseObj); }
void ObjectProperties::refreshMeshes() { Rebuild(meshQuick, meshFiles, meshNames, u"mesh", ChoseMesh); }
void ObjectProperties::refreshPhysBodies() { Rebuild(physQuick, physFiles, physNames, u"phys", ChosePhys); }
void ObjectProperties::refreshMaterials() {
  Rebuild(materialQuick, materialFiles, materialNames, u"mtrl", ChoseMaterial);
}

// --- resource dialogs ----------------------------------------------------------------------------
Str ObjectProperties::browsePath() const {
  Str folder;
  if (cur == &own && file.is()) folder = GetPath(file);
  else if (cur && cur->base()) folder = GetPath(Str(Game::ObjParams::_Objs.name(cur->base()())));
  else if (meshLine().is()) folder = GetPath(meshLine());
  else if (physLine().is()) folder = GetPath(physLine());
  else if (materialLine().is()) folder = GetPath(materialLine());
  return folder.is() ? MakeFullDataPath(folder) : Str(DataPath());
}

// --- quick create --------------------------------------------------------------------------------
void ObjectProperties::quickCreatePhys() {
  // 1.
  const Int kind = quickCreate();
  quickCreate.set(-1, true);
  if (!cur || kind < 0) return;
  // 2.
  Mesh* mesh = cur->mesh();
  if (!mesh || !mesh->parts.elms()) {
    Gui.msgBox(u"Error", u"Can't create Physical Body from object without Mesh");
    return;
  }
  // 3.
  const Str target = MakeFullDataPath(GetExtNot(Str(_Meshes.name(mesh))) + u".phys");
  // 4.
  PhysBody body;
  body.parts.setNum(1);
  PhysPart& part = body.parts[0];
  const Box& b = mesh->box;
  switch (kind) {
    case 0: part.create(b, 1); break;
    case 1: {
      const Flt h = b.max.y - b.min.y;
      part.create(Capsule(h / 4, h, (b.min + b.max) * 0.5f, Vec(0, 1, 0)), 1);
    } break;
    case 2:
    case 3: {
      MeshBase base;
      base.createPhys(*mesh);
      base.createConvex(base.vtx.pos(), base.vtxs(), kind == 2 ? 16 : 32);
      if (!part.createConvexTry(base, 1, true)) {
        Gui.msgBox(u"Error", u"Error while creating Convex Physical Body");
        return;
      }
    } break;
    default:
      if (!part.createMeshTry(*mesh)) {
        Gui.msgBox(u"Error", u"Error while creating Mesh Physical Body");
        return;
      }
      break;
  }
  // 5. A body the user may have made by hand goes to the Trash first.
  FileInfo fi;
  if (fi.get(target) && !FRecycle(target, true)) {
    Gui.msgBox(u"Error", Str(u"Can't move \"") + target + u"\" to the recycle bin");
    return;
  }
  if (!WriteReplace(target, [&](File& f) { return body.save(f); })) {
    Gui.msgBox(u"Error", Str(u"Error while saving to path: ") + target);
    return;
  }
  UpdateCachedPhysBody(body, target);
  phys(PhysBodyPtr().get(ObjectProperties::DataName(target)()));
}
} // namespace MV::Edit
