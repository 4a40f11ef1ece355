// The model editor's operations on the whole model or the selected part:
// the depth under the mouse, a material applied, a transform, the mirrors,
// the vertexes sharing a position, renaming, the new element of a mode, and
// the save prompts with the element writes behind them.
//
// Section index: picking; material; transform and mirrors; vertexes;
// rename; new element; elements; save prompts.
#include "application/mouse.h"
#include "base/text_copy.h"
#include "base/text_scan.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/shell/editor_hooks.h"
#include "edit/shell/save_changes_elm.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "mesh/mesh_sweep.h"

namespace MV::Edit {
namespace {
void UndoStore() { MEUndo.set(); }
Bool Valid(Int i, Int n) { return UInt(i) < UInt(n); }

// On the plane normal to axis 0 (x), 1 (y) or 2 (z).
template <typename T> void MirrorOn(T& t, Int axis) {
  if (axis == 0) t.mirrorX();
  else if (axis == 1) t.mirrorY();
  else t.mirrorZ();
}

// A name field of 32 8-bit characters: at most 31 of them, wide ones converted.
void SetName(Char8 (&dest)[32], const Str& name) { Set(dest, name(), 32); }
} // namespace

// --- picking -------------------------------------------------------------------------------------
Bool ModelEditor::pickDepth() {
  Vec pos, dir;
  ScreenToPosDir(Ms.pos(), pos, dir);
  const Vec start = pos + dir * D.viewFrom(), move = dir * D.viewRange();
  Flt  best = 2;
  Bool hit = false;
  Vec  hit_pos;
  for (Int i = mesh.parts.elms() - 1; i >= 0; i--) {
    if (selectedPart != -1 && i != selectedPart) continue;
    MeshBase& base = mesh.parts[i].base;
    // Two-sided: the faces are met from the front and, through a reversed
    // copy, from behind.
    MeshBase back;
    back.create(base, MESH_BASE_IND).reverse();
    for (const MeshBase* b : {static_cast<const MeshBase*>(&base), static_cast<const MeshBase*>(&back)}) {
      Flt frac;
      Vec p;
      if (Sweep(start, move, *b, null, &frac, &p) && frac < best) {
        best = frac;
        hit_pos = p;
        hit = true;
      }
    }
  }
  if (!hit) return false;
  pickDist = Dot(hit_pos - Cam.matrix.pos, Cam.matrix.z);
  return true;
}

// --- material ------------------------------------------------------------------------------------
Bool ModelEditor::applyMaterial(const MaterialPtr& m) {
  const MaterialPtr keep = m; // the caller's pointer may be one the parts release
  if (curMode == DESTRUCTIBLE) {
    if (MEHooks.destructMaterial) MEHooks.destructMaterial(keep);
    return true;
  }
  UndoStore();
  MeshLod& lod = curLod();
  for (Int i = 0; i < lod.parts.elms(); i++)
    if (selectedPart == -1 || i == selectedPart) {
      MeshPart& p = lod.parts[i];
      p.setMaterial(keep);
      p.setAutoTanBin();
      p.setRender(true);
      meshChanged = true;
    }
  return false;
}

// --- transform and mirrors -----------------------------------------------------------------------
Bool ModelEditor::transform(const Matrix& m, Int part) {
  UndoStore();
  const Matrix3& o = m;
  if (o.x == Vec(1, 0, 0) && o.y == Vec(0, 1, 0) && o.z == Vec(0, 0, 1) && m.pos == Vec(0, 0, 0)) return false;
  if (Valid(part, mesh.parts.elms())) {
    MeshPart& p = mesh.parts[part];
    p.base.transform(m);
    p.setRender();
    meshChanged = true;
    return mesh.setBox();
  }
  if (mesh.parts.elms()) {
    mesh.transform(m);
    meshChanged = true;
    mesh.setRender();
  }
  if (skel.is()) {
    skel.transform(m);
    skelChanged = true;
  }
  if (phys.is()) {
    phys.transform(m);
    physChanged = true;
  }
  if (anim.is()) {
    anim.transform(o, skel, false);
    updateTarget();
    animChanged = true;
  }
  return mesh.setBox();
}

void ModelEditor::mirror(Int axis) {
  UndoStore();
  if (Valid(selectedPart, mesh.parts.elms())) {
    MeshPart& p = mesh.parts[selectedPart];
    MirrorOn(p.base, axis);
    p.setRender();
    meshChanged = true;
    mesh.setBox();
    return;
  }
  if (mesh.parts.elms()) {
    MirrorOn(mesh, axis);
    mesh.setRender();
    meshChanged = true;
  }
  if (skel.is()) {
    MirrorOn(skel, axis);
    skelChanged = true;
  }
  if (phys.is()) {
    MirrorOn(phys, axis);
    physChanged = true;
  }
  if (anim.is()) {
    anim.mirror(axis); // on the same axis as the model, so the pose follows it
    animChanged = true;
  }
  mesh.setBox();
}
void ModelEditor::mirrorX() { mirror(0); }
void ModelEditor::mirrorY() { mirror(1); }
void ModelEditor::mirrorZ() { mirror(2); }

// --- vertexes ------------------------------------------------------------------------------------
void ModelEditor::samePosVtxs(Memc<Int>& out, Int vtx) const {
  out.clear();
  if (!Valid(selectedPart, mesh.parts.elms())) return;
  const MeshBase& b = mesh.parts[selectedPart].base;
  if (!Valid(vtx, b.vtxs()) || !b.vtx.pos()) return;
  const Vec p = b.vtx.pos(vtx);
  for (Int i = b.vtxs() - 1; i >= 0; i--)
    if (b.vtx.pos(i) == p) out.New() = i;
}

// --- rename --------------------------------------------------------------------------------------
void ModelEditor::rename(const Str& name) {
  UndoStore();
  switch (curMode) {
    case PHYSICS:
      phys.density = Max(0.0f, TextFlt(name()));
      physChanged = true;
      break;
    case ANIMATION:
      if (Valid(renameEvent, anim.events.elms())) {
        SetName(anim.events[renameEvent].name, name);
        animChanged = true;
      }
      break;
    case MESH:
      if (Valid(selectedPart, mesh.parts.elms())) {
        SetName(mesh.parts[selectedPart].name, name);
        meshChanged = true;
      }
      break;
    case SKELETON:
      if (Valid(selectedSlot, skel.points.elms())) {
        SetName(skel.points[selectedSlot].name, name);
        skelChanged = true;
      } else if (Valid(selectedBone, skel.bones.elms())) {
        SkelBone& b = skel.bones[selectedBone];
        Char8 fresh[32];
        SetName(fresh, name);
        if (mesh.boneRename(Str8(b.name), Str8(fresh))) meshChanged = true;
        // Slots hang on their bone by index and follow the new name with it.
        Set(b.name, fresh, 32);
        skelChanged = true;
        skelAnim.create(skel, anim);
      }
      break;
    default: break;
  }
}

// --- new element ---------------------------------------------------------------------------------
void ModelEditor::newCurrent() {
  switch (curMode) {
    case MESH:
      mesh.del();
      meshChanged = false;
      cskel.del();
      skel.del();
      skelChanged = false;
      setMeshPath(Str());
      setSkelPath(Str());
      skelRefresh();
      break;
    case SKELETON:
      if (mesh.parts.elms() && skel.is()) meshChanged = true; // the mesh loses its skeleton
      cskel.del();
      skel.del();
      skelChanged = false;
      setSkelPath(Str());
      skelRefresh();
      break;
    case ANIMATION:
      UndoStore();
      anim.del().length(1, false);
      skelAnim.create(skel, anim);
      updateTarget();
      setAnimPath(Str());
      animChanged = false;
      break;
    case PHYSICS:
      UndoStore();
      phys.del();
      selectedPhysPart = litPhysPart = -1;
      setPhysPath(Str());
      physChanged = false;
      break;
    case PARTICLE:
      if (MEHooks.defaultParticles) MEHooks.defaultParticles(particles);
      else particles.del();
      particlesChanged = false;
      break;
    default: return; // Destructible: nothing
  }
  MEUndo.del();
}

// --- elements ------------------------------------------------------------------------------------
Bool& ModelEditor::changed(Int e) {
  Bool* const flags[ELEMENTS] = {&meshChanged, &skelChanged, &animChanged, &physChanged, &particlesChanged};
  return *flags[Mid(e, 0, ELEMENTS - 1)];
}

Str& ModelEditor::elementName(Int e) {
  Str* const names[ELEMENTS] = {&meshName, &skelName, &animName, &physName, &particlesName};
  return *names[Mid(e, 0, ELEMENTS - 1)];
}

// --- save prompts --------------------------------------------------------------------------------
namespace {
CChar* const Labels[ModelEditor::ELEMENTS] = {u"Mesh - \"", u"Skeleton - \"", u"Animation - \"", u"PhysBody - \"",
                                              u"Particles - \""};

// With a file name the element is written there; without one its file
// dialog opens for saving and the element counts as not saved. A write
// that fails reports the element as not saved, so the prompt keeps it.
template <Int E> Bool SaveElm(SaveChangesElm& elm) {
  if (elm.name.is()) return ME.saveElement(E, elm.name);
  ME.ios[E].save();
  return false;
}
Bool (*const SaveFuncs[ModelEditor::ELEMENTS])(SaveChangesElm&) = {SaveElm<0>, SaveElm<1>, SaveElm<2>, SaveElm<3>,
                                                                    SaveElm<4>};
} // namespace

void ModelEditor::getChangesOf(Int e, Memc<SaveChangesElm>& changes) {
  if (!changed(e)) return;
  SaveChangesElm& elm = changes.New();
  elm.name = elementName(e);
  elm.displayName = Str(Labels[e]) + elm.name + u"\"";
  elm.save = SaveFuncs[e];
}

void ModelEditor::getChangesMesh(Memc<SaveChangesElm>& changes) { getChangesOf(ELM_MESH, changes); }
void ModelEditor::getChangesSkel(Memc<SaveChangesElm>& changes) { getChangesOf(ELM_SKEL, changes); }
void ModelEditor::getChangesAnim(Memc<SaveChangesElm>& changes) { getChangesOf(ELM_ANIM, changes); }
void ModelEditor::getChangesPhys(Memc<SaveChangesElm>& changes) { getChangesOf(ELM_PHYS, changes); }
void ModelEditor::getChangesParticles(Memc<SaveChangesElm>& changes) { getChangesOf(ELM_PARTICLES, changes); }

void ModelEditor::getChanges(Memc<SaveChangesElm>& changes) {
  getChangesMesh(changes);
  getChangesSkel(changes);
  getChangesAnim(changes);
  getChangesPhys(changes);
  getChangesParticles(changes);
}
} // namespace MV::Edit
