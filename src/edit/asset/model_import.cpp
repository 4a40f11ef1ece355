// Model import (see ModelEditor::import in model_editor.h): model files of
// other programs turned into the engine's element files beside them, through
// the import dispatcher.
//
// Every file lands through a temporary file renamed over the old one (the
// element saves and SaveAnimation); the animations' names come from the
// imported file, so each is reduced to a plain file name first and can
// never reach outside the model's folder.
//
// Section index: helpers; animation files; the three imports; hooks.
#include "animation/x_animation.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_install.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/shell/editor.h"
#include "edit/shell/element_files.h"
#include "import/import.h"
#include "mesh/x_material.h"

namespace MV::Edit {
// --- helpers -------------------------------------------------------------------------------------
namespace {
// "bvh" and "psa" files hold a skeleton and animations only.
Bool HoldsMesh(const Str& file) {
  const Str ext = GetExt(file);
  return !Equal(ext(), u"bvh") && !Equal(ext(), u"psa");
}

// The completion of the save-changes question: the import again with the
// waiting path, not asking.
template <Int P> void ImportAgain(Bool go_on, Ptr) {
  if (!go_on) return;
  ModelEditor& me = ME;
  const Str    file = me.pendingPath[P];
  switch (P) {
    case ModelEditor::PENDING_IMPORT: me.import(file, false); break;
    case ModelEditor::PENDING_IMPORT_ANIM: me.importAnim(file, false); break;
    case ModelEditor::PENDING_IMPORT_TO_MESH: me.importToMesh(file, false); break;
    default: break;
  }
}
template <Int P> Bool GoOn(const Str& file, Bool ask, std::initializer_list<Int> elements) {
  if (!ask) return true;
  ME.pendingPath[P] = file;
  return NothingToAsk(elements, ImportAgain<P>);
}

// Imported keys thinned: orientations, positions and scales within these
// tolerances of the curve dropped, and bones left without keys removed.
void Optimize(Memc<XAnimation>& animations) {
  for (Int i = 0; i < animations.elms(); i++) animations[i].anim.optimize(0.001f, 0.0002f, 0.0002f, 0.01f, true);
}

// The imported animations written; the first becomes the edited one.
void TakeAnimations(ModelEditor& me, const Str& file, Memc<XAnimation>& animations) {
  if (!animations.elms()) {
    me.setAnimPath(Str());
    return;
  }
  SaveAnimations(file, animations); // a file that could not be written still names the animation
  me.anim = animations[0].anim;
  me.setAnimPath(animations[0].name);
}

// The imported mesh's materials written and assigned, its render data made,
// and the mesh saved beside the model (so it links to the skeleton saved
// before it); a mesh without parts is not written and has no file.
void TakeMesh(ModelEditor& me, const Str& file, const Memc<XMaterial>& materials, const Memc<Int>& part_materials) {
  ApplyImportedMaterials(file, me.mesh, materials, part_materials);
  me.mesh.skeleton(&me.skel);
  me.mesh.setRender(true);
  if (me.mesh.parts.elms()) {
    me.saveMesh(GetExtNot(file) + u".mesh");
  } else {
    me.setMeshPath(Str());
    me.meshChanged = false;
  }
}
} // namespace

// --- animation files -----------------------------------------------------------------------------
Str AnimationFileName(const Str& name) {
  Str clean;
  for (CChar* c = GetBase(name()); c && *c; c++)
    if (*c >= 32 && *c != 127) clean += *c;
  clean = CleanFileName(clean);
  if (!clean.is() || Equal(clean(), u".") || Equal(clean(), u"..")) return Str(u"Animation");
  return clean;
}

Bool SaveAnimations(const Str& model, Memc<XAnimation>& animations) {
  // 1. A model named without a folder keeps its animations beside it, not
  // at the root.
  const Str folder = GetPath(model), prefix = folder.is() ? folder + u"/" : Str();
  Bool      all = true;
  // 2.
  for (Int i = animations.elms() - 1; i >= 0; i--) {
    XAnimation& a = animations[i];
    a.name = prefix + AnimationFileName(a.name) + u".anim";
    if (!SaveAnimation(a.anim, a.name)) all = false;
  }
  return all;
}

// --- the three imports ---------------------------------------------------------------------------
void ModelEditor::import(const Str& file, Bool ask) {
  // 1.
  const Bool with_mesh = HoldsMesh(file);
  // 2.
  if (with_mesh ? !GoOn<PENDING_IMPORT>(file, ask, {ELM_MESH, ELM_SKEL, ELM_ANIM})
                : !GoOn<PENDING_IMPORT>(file, ask, {ELM_SKEL, ELM_ANIM}))
    return;
  // 3.
  MEUndo.del();
  anim.del();
  // 4.
  Memc<XAnimation> animations;
  Memc<XMaterial>  materials;
  Memc<Int>        part_materials;
  if (Import(file, with_mesh ? &mesh : null, &skel, &animations, &materials, &part_materials)) {
    // 5.1
    if (skel.bones.elms() || skel.points.elms()) {
      saveSkel(GetExtNot(file) + u".skel");
    } else {
      setSkelPath(Str());
      skelChanged = false;
    }
    // 5.2, 5.3
    if (with_mesh) TakeMesh(*this, file, materials, part_materials);
    else mesh.skeleton(&skel);
    // 5.4
    Optimize(animations);
    TakeAnimations(*this, file, animations);
    animChanged = false;
  }
  // 6.
  skelRefresh();
  animTime = 0;
  const Int m = mode();
  if (with_mesh) {
    if (m != MESH && m != SKELETON && m != ANIMATION) mode(MESH);
  } else if (m != SKELETON && m != ANIMATION) {
    mode(SKELETON);
  }
  Mode(MODE_MODEL);
}

void ModelEditor::importAnim(const Str& file, Bool ask) {
  // 1.
  if (!GoOn<PENDING_IMPORT_ANIM>(file, ask, {ELM_ANIM})) return;
  // 2.
  MEUndo.del();
  anim.del();
  // 3.
  Skeleton         source;
  Memc<XAnimation> animations;
  if (Import(file, null, &source, &animations, null, null)) {
    // 4.
    Optimize(animations);
    for (Int i = 0; i < animations.elms(); i++) animations[i].anim.adjustToSkeleton(source, skel);
    TakeAnimations(*this, file, animations);
    animChanged = false;
  }
  // 5.
  skelRefresh();
  animTime = 0;
  if (mode() != SKELETON && mode() != ANIMATION) mode(ANIMATION);
}

void ModelEditor::importToMesh(const Str& file, Bool ask) {
  // 1.
  if (!GoOn<PENDING_IMPORT_TO_MESH>(file, ask, {ELM_MESH, ELM_SKEL})) return;
  // 2.
  MEUndo.del();
  // 3.
  Memc<XMaterial> materials;
  Memc<Int>       part_materials;
  // 4.
  if (Import(file, &mesh, null, null, &materials, &part_materials)) TakeMesh(*this, file, materials, part_materials);
  // 5.
  skelRefresh();
  const Int m = mode();
  if (m != MESH && m != SKELETON && m != ANIMATION) mode(MESH);
}

// --- hooks ---------------------------------------------------------------------------------------
void InstallModelImport() {
  MEHooks.import = [](const Str& file, Bool ask) { ME.import(file, ask); };
  MEHooks.importAnim = [](const Str& file, Bool ask) { ME.importAnim(file, ask); };
  MEHooks.importToMesh = [](const Str& file, Bool ask) { ME.importToMesh(file, ask); };
}
} // namespace MV::Edit
