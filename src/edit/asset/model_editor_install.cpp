// The shell's model-editor hooks (Edit::Editors.model) filled with the
// model editor's operations; the loaders, the import and the menus reach
// the editing share through Edit::MEHooks. Also the material editor's seam
// to the model editor (Edit::MaterialModel): its Get and Set in the model
// mode work on the mesh's selected part.
#include "edit/asset/material_editor.h"
#include "edit/asset/anim_mode.h"
#include "edit/asset/anim_timeline.h"
#include "edit/asset/destruct_generate.h"
#include "edit/asset/animation_length.h"
#include "edit/asset/material_editor_model.h"
#include "edit/asset/mesh_edit_lod.h"
#include "edit/asset/mesh_mode.h"
#include "edit/asset/mesh_simplify.h"
#include "edit/asset/mesh_tool_windows.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_draw.h"
#include "edit/asset/model_editor_info.h"
#include "edit/asset/model_editor_install.h"
#include "edit/asset/particles_editor.h"
#include "edit/asset/skel_mode.h"
#include "edit/asset/trans_panel.h"
#include "edit/shell/editor_hooks.h"

namespace MV::Edit {
// Named apart: the library's unity batches join this file with the other
// editors' install files, whose helpers bear the same names.
namespace model_editor_hooks {
namespace {
// Connects the shell and the material editor to the one model editor object, ME, through plain
// function pointers. Each Hook and Seam function is a thin forwarder without state of its own, and
// InstallModelEditor stores their addresses in Editors.model and MaterialModel. Menus and import
// take a second step through MEHooks, whose entries are filled by the other Install functions it
// calls. A call from the shell thus goes to a Hook function and on to ME or to MEHooks, so the
// installation has to come before the shell's first call.
void HookCreate() { ME.create(); }
void HookVisible(Bool on) { ME.visible(on); }
void HookUpdate(Bool current) { ME.update(current); }
void HookResize() { ME.resize(); }
void HookSetShader() { ME.setShader(); }
void HookGetChanges(Memc<SaveChangesElm>& changes) { ME.getChanges(changes); }
// Goes through MEHooks rather than straight to ME; with no builder installed the bar is left as it
// is.
void HookCreateMenus(Node<CMenuElm>& bar) {
  if (MEHooks.createMenus) MEHooks.createMenus(bar);
}
void HookLoadMesh(const Str& name, Bool ask) { ME.loadMesh(name, ask); }
void HookLoadSkel(const Str& name, Bool ask) { ME.loadSkel(name, ask); }
void HookLoadAnim(const Str& name, Bool ask) { ME.loadAnim(name, ask); }
void HookLoadPhys(const Str& name, Bool ask) { ME.loadPhys(name, ask); }
void HookLoadParticles(const Str& name, Bool ask) { ME.loadParticles(name, ask); }
void HookLoadObj(Game::ObjParams& obj) { ME.loadObj(obj); }
Bool HookOpenFile(const Str& name) { return ME.openFile(name); }
void HookSaveSettings(XmlData& xml) { ME.saveSettings(xml); }
void HookLoadSettings(XmlData& xml) { ME.loadSettings(xml); }
// Does nothing while no importer is installed in MEHooks.
void HookImport(const Str& name, Bool ask) {
  if (MEHooks.import) MEHooks.import(name, ask);
}
Str HookMeshName() { return ME.meshName; }
Str HookSkelName() { return ME.skelName; }
Str HookAnimName() { return ME.animName; }
// The file name of what the current mode edits. Modes without a case, the destructible one among
// them, give an empty string.
Str HookElementPath() {
  switch (ME.mode()) {
    case ModelEditor::MESH: return ME.meshName;
    case ModelEditor::SKELETON: return ME.skelName;
    case ModelEditor::ANIMATION: return ME.animName;
    case ModelEditor::PHYSICS: return ME.physName;
    case ModelEditor::PARTICLE: return ME.particlesName;
    default: return Str();
  }
}
void HookMode(Int m) { ME.mode(m); }

// Hands out the address of the editor's own mesh, so changes through the seam act on the edited
// mesh itself and ME keeps the ownership.
Mesh* SeamMesh() { return &ME.mesh; }
Bool  SeamPartSelected(Int part) { return ME.selectedPart == part; } // -1 selects none: all parts
void  SeamApply() { ME.applyMaterial(MaterialEdit.editedRef); }
// Only raises the flag that marks the mesh as changed; nothing is saved or rebuilt here.
void  SeamMeshChanged() { ME.meshChanged = true; }
Str   SeamMeshName() { return ME.meshName; }
} // namespace
} // namespace model_editor_hooks

// Stores pointers and calls the other installers. An entry added to the hooks needs both a
// forwarder above and an assignment here.
void InstallModelEditor() {
  using namespace model_editor_hooks;
  ModelEditorHooks& h = Editors.model;
  h.create = HookCreate;
  h.visible = HookVisible;
  h.update = HookUpdate;
  h.resize = HookResize;
  h.setShader = HookSetShader;
  h.getChanges = HookGetChanges;
  h.createMenus = HookCreateMenus;
  h.loadMesh = HookLoadMesh;
  h.loadSkel = HookLoadSkel;
  h.loadAnim = HookLoadAnim;
  h.loadPhys = HookLoadPhys;
  h.loadParticles = HookLoadParticles;
  h.loadObj = HookLoadObj;
  h.openFile = HookOpenFile;
  h.saveSettings = HookSaveSettings;
  h.loadSettings = HookLoadSettings;
  h.import = HookImport;
  h.meshName = HookMeshName;
  h.skelName = HookSkelName;
  h.animName = HookAnimName;
  h.elementPath = HookElementPath;
  h.mode = HookMode;
  // These calls let each share of the editor register itself. InstallModelEditorMenus, for one,
  // sets the MEHooks.createMenus that HookCreateMenus tests before it calls.
  InstallPhysicsMode();
  InstallModelImport();
  InstallSkeletonMode();
  InstallTransPanel();
  InstallMaterialLeaf();
  InstallFurLength();
  InstallTexMap();
  InstallModelEditorInfo();
  InstallModelEditorDraw();
  InstallAnimationLength();
  InstallAnimationMode();
  InstallAnimationTimeline();
  InstallMeshMode();
  InstallParticlesEditor();
  InstallMeshEditLod();
  InstallModelEditorMenus();
  InstallMeshSimplify();
  InstallDestructGenerate();
  // The material editor reaches the mesh through these five pointers only: it gets the mesh, asks
  // which parts are meant, applies its material and marks the mesh as changed.
  MaterialModelSeam& m = MaterialModel;
  m.mesh = SeamMesh;
  m.partSelected = SeamPartSelected;
  m.applyMaterial = SeamApply;
  m.meshChanged = SeamMeshChanged;
  m.meshName = SeamMeshName;
}
} // namespace MV::Edit
