// Edit::MaterialEditor2: "Get" and "Set" by the current editor mode (the
// data browser, the model editor, the world editor's heightmap and object
// modes), the file dialog's start folder, and what saving and changing a
// material refresh; the one window Edit::MaterialEdit and the shell's hooks.
//
// Section index: helpers; the hooks; the globals; the shell's hooks.
#include "base/global_order.h"
#include "base/mlt.h"
#include "base/path.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/material_editor_model.h"
#include "edit/browser/data_browser.h"
#include "edit/shell/editor.h"
#include "edit/shell/editor_hooks.h"
#include "edit/world/material_brush.h"
#include "edit/world/obj.h"
#include "edit/world/object_properties.h"
#include "edit/world/world_editor.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "gui/gui.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------
namespace {
void MtrlAddOnce(Memc<MaterialPtr>& list, const MaterialPtr& m) {
  if (!m) return;
  for (Int i = 0; i < list.elms(); i++)
    if (list[i] == m) return;
  list.New() = m;
}

// Every material of the mesh parts of level 0 that are selected (all of
// them when none is), each once.
void MtrlModelMaterials(Memc<MaterialPtr>& list) {
  Mesh* mesh = MaterialModel.mesh ? MaterialModel.mesh() : null;
  if (!mesh) return;
  Bool any = false;
  for (Int i = 0; i < mesh->parts.elms() && !any; i++)
    any = MaterialModel.partSelected && MaterialModel.partSelected(i);
  for (Int i = 0; i < mesh->parts.elms(); i++)
    if (!any || MaterialModel.partSelected(i))
      for (Int s = 0; s < 4; s++) MtrlAddOnce(list, mesh->parts[i].material(s));
}

// An unsaved own material cannot be referenced by anything: it asks to be saved.
Bool MtrlRefuseOwn(const MaterialEditor& e) {
  if (!e.isOwn()) return false;
  Gui.msgBox(MLT(u"Message", LANG_POLISH, u"Informacja", LANG_RUSSIAN, u"Сообщение", LANG_PORTUGUESE, u"Mensagem"),
             MLT(u"Please save the material first", LANG_GERMAN, u"Bitte speichern Sie das Material zuerst",
                 LANG_POLISH, u"Proszę pierw zapisać materiał", LANG_RUSSIAN, u"Пожалуйста, сохраните сперва материал",
                 LANG_PORTUGUESE, u"Por favor grave primeiro o material"));
  return true;
}
} // namespace

// --- the hooks -----------------------------------------------------------------------
void MaterialEditor2::mtrlGet() {
  Memc<MaterialPtr> list;
  switch (Mode()) {
    case MODE_DATA_BROWSER:
      if (MaterialModel.browserMaterials) MaterialModel.browserMaterials(list);
      from(list);
      break;
    case MODE_MODEL:
      MtrlModelMaterials(list);
      from(list);
      break;
    case MODE_WORLD:
      if (World.mode() == 0) {
        const MaterialPtr selected = MaterialBrushWindow.selectedMaterial(false);
        if (selected) {
          from(selected, true);
          break;
        }
        for (const MaterialPtr& m : MaterialBrushWindow.slotMaterials) MtrlAddOnce(list, m);
        from(list);
      } else if (World.mode() == 1 && World.objSel.elms()) {
        const Obj& o = *World.objSel[0];
        if (o.material()) {
          from(o.material(), true);
          break;
        }
        if (const Mesh* mesh = o.mesh()())
          for (Int i = 0; i < mesh->parts.elms(); i++) MtrlAddOnce(list, mesh->parts[i].material(0));
        from(list);
      }
      break;
    default: break;
  }
}

void MaterialEditor2::mtrlSet() {
  switch (Mode()) {
    case MODE_MODEL:
      if (MtrlRefuseOwn(*this)) return;
      Call(MaterialModel.applyMaterial);
      break;
    case MODE_WORLD:
      if (World.mode() == 0) {
        if (MtrlRefuseOwn(*this)) return;
        MaterialBrushWindow.setMaterial(MaterialBrushWindow.selectedSlot, editedRef);
      } else if (World.mode() == 1) {
        if (MtrlRefuseOwn(*this)) return;
        World.delUndo();
        for (Int i = World.objSel.elms() - 1; i >= 0; i--) {
          Obj& o = *World.objSel[i];
          o.setUndo();
          o.material(true, editedRef);
          o.setChanged(false);
        }
        ObjProps.refresh();
      }
      break;
    default: break;
  }
}

void MaterialEditor2::detectPath() {
  const Str mesh = Mode() == MODE_MODEL && MaterialModel.meshName ? MaterialModel.meshName() : Str();
  if (mesh.is()) io.path(GetPath(MakeFullDataPath(mesh)));
  else if (materialName().is()) io.path(GetPath(MakeFullDataPath(materialName())));
}

void MaterialEditor2::saved() {
  Mesh* mesh = MaterialModel.mesh ? MaterialModel.mesh() : null;
  if (!mesh || isOwn()) return;
  Bool any = false;
  for (Int i = 0; i < mesh->parts.elms(); i++) {
    MeshPart&   part = mesh->parts[i];
    MaterialPtr m[4];
    Bool        own = false;
    for (Int s = 0; s < 4; s++) {
      m[s] = part.material(s);
      if (m[s]() == &ownMaterial) m[s] = editedRef, own = true;
    }
    if (!own) continue;
    part.setMaterial(m[0], m[1], m[2], m[3]);
    any = true;
  }
  if (any) Call(MaterialModel.meshChanged);
}

void MaterialEditor2::changed() {
  if (Mesh* mesh = MaterialModel.mesh ? MaterialModel.mesh() : null) {
    Bool any = false;
    for (Int l = mesh->lods() - 1; l >= 0; l--) {
      MeshLod& lod = mesh->lod(l);
      for (Int p = lod.parts.elms() - 1; p >= 0; p--) {
        MeshPart& part = lod.parts[p];
        if (part.material(0)() != edited) continue;
        const UInt before = part.base.flag() & (VTX_TAN | VTX_BIN);
        part.setAutoTanBin();
        if ((part.base.flag() & (VTX_TAN | VTX_BIN)) == before) continue;
        part.setRender();
        any = true;
      }
    }
    if (any) Call(MaterialModel.meshChanged);
  }
  D.resetShaders(edited);
  MaterialBrushWindow.refreshSlots();
}

// --- the globals ---------------------------------------------------------------------
MV_GLOBAL_ORDER(GlobalOrder::EDITOR_MENUS) MaterialEditor2 MaterialEdit;
MaterialModelSeam MaterialModel;

// --- the shell's hooks ---------------------------------------------------------------
namespace material_editor_hooks {
void HookCreate() { MaterialEdit.create(); }
Window* HookWindow() { return &MaterialEdit; }
void HookSetShader() { MaterialEdit.setShader(); }
void HookGetChanges(Memc<SaveChangesElm>& changes) { MaterialEdit.getChanges(changes); }
void HookLoad(const Str& name, Bool ask) { MaterialEdit.load(name, ask); }
Bool HookDrop(const Str& name) { return MaterialEdit.drop(name); }
void HookDel() {
  MaterialEdit.editedRef.clear(); // before the material cache goes
  MaterialEdit.edited = &MaterialEdit.ownMaterial;
  MaterialEdit.unsaved = false;
  MaterialEdit.del();
  MaterialEdit.previewWindow.del();
}
// The named material files, each taken from the cache; the next of them
// after the edited one is edited.
void HookEditList(const Memc<Str>& names) {
  Memc<MaterialPtr> list;
  for (Int i = 0; i < names.elms(); i++) {
    MaterialPtr m;
    m.get(names[i]());
    MtrlAddOnce(list, m);
  }
  MaterialEdit.from(list);
}
} // namespace material_editor_hooks

void InstallMaterialEditor() {
  using namespace material_editor_hooks;
  MaterialEditorHooks& h = Editors.material;
  h.create = HookCreate;
  h.window = HookWindow;
  h.setShader = HookSetShader;
  h.getChanges = HookGetChanges;
  h.load = HookLoad;
  h.drop = HookDrop;
  h.del = HookDel;
  h.editList = HookEditList;
  // "Get" in the data browser takes the materials of its previewed element.
  MaterialModel.browserMaterials = PreviewMaterials;
}
} // namespace MV::Edit
