// The Skeleton mode's commands (see skel_tools.h).
//
// Section index: helpers; names; skinning; bones and points; parents;
// point meshes; menu table.
#include "edit/asset/skel_tools.h"

#include "application/mouse.h"
#include "base/lang.h"
#include "base/mlt.h"
#include "base/password.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "edit/asset/mesh_edit_util.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/asset/rename_window.h"
#include "graphics/camera.h"
#include "gui/gui.h"
#include "mesh/meshes.h"

namespace MV::Edit {
CChar* const SkelMenuPaintMode = u"Skeleton/Vertex Paint Mode";
CChar* const SkelSetParentUsage =
    u"Please select a bone or skeleton point,\nthen move the cursor over the desired parent bone and press Ctrl+P";
CChar* const SkelSetParentCycle = u"Can't assign to parent,\nbecause desired parent is a child of selected bone";

// --- helpers -------------------------------------------------------------------------------------
namespace {
// Bone indexes are Bytes with 255 for none: a skeleton holds at most 255 nameable bones.
constexpr Int MaxBones = 255;

// A bone index as the Byte a parent or point stores; 255 for none or past the limit.
Byte BoneByte(Int b) { return IsSkelBone(b) && b < MaxBones ? Byte(b) : Byte(255); }
// Undoes BoneByte: the stored 255 becomes -1 again, and other values are the index itself.
Int  Unbyte(Byte b) { return b == 255 ? -1 : Int(b); }

// The animated skeleton (and with `bind` the animation's binding) made
// again after the bones or points changed.
void Rebuild(Bool bind) {
  // Callers pass `bind` when bones were added, removed, copied or re-parented. Changes to points
  // alone pass false and leave the animation's binding as it is.
  ModelEditor& me = ME;
  me.cskel.create(&me.skel, 1, Matrix(1.0f));
  if (bind) me.skelAnim.create(me.skel, me.anim);
}

// After the bones were reordered or removed: the meshes follow by name.
void Relink(Bool background) {
  // Runs after the bone list has its final order and before Rebuild.
  ME.mesh.skeleton(&ME.skel);
  if (background) ME.backgroundMesh.skeleton(&ME.skel);
}

// The world point under the mouse at the camera's distance, when the mouse
// is over a view.
Bool MouseTarget(Vec& out) {
  // `out` is written only on success, so callers preset it or supply their own fallback when this
  // returns false.
  Viewport4::View* v = ME.lit();
  if (!v) return false;
  // The view's camera must be active first, because both ScreenToPos and Cam.dist below read the
  // current camera.
  v->setViewportCamera();
  out = ScreenToPos(Ms.pos(), Cam.dist);
  return true;
}

// Each chosen part in turn.
template <typename F> void ChosenParts(F f) {
  Int from, to;
  SkelChosenParts(from, to);
  for (Int i = from; i < to; i++) f(ME.mesh.parts[i]);
}
Bool AnyChosenPart() {
  Int from, to;
  SkelChosenParts(from, to);
  return from < to;
}
} // namespace

// The unsigned compare rejects negative indexes too: -1 turns into a huge number that is past any
// count.
Bool IsSkelBone(Int b) { return UInt(b) < UInt(ME.skel.bones.elms()); }
Bool IsSkelPoint(Int p) { return UInt(p) < UInt(ME.skel.points.elms()); }

void SkelChosenParts(Int& from, Int& to) {
  // With 3 parts, a selection of -1 gives [0, 3), 1 gives [1, 2) and 5 gives the empty [3, 3).
  const Int n = ME.mesh.parts.elms(), sel = ME.selectedPart;
  from = sel >= 0 ? Min(sel, n) : 0;
  to = sel >= 0 ? Min(sel + 1, n) : n;
}

// --- names ---------------------------------------------------------------------------------------
namespace {
Str8 DrawDigits() { return RandomPassword(5, false, true, false); }
} // namespace
Str8 (*SkelNameDraw)() = DrawDigits;

Str8 FreshSkelName() {
  const Skeleton& s = ME.skel;
  // Bounded: a generator that keeps repeating itself still gives a name.
  Str8 name;
  // The loop stops at the first name that neither a bone nor a point has. After 1000 taken draws
  // the last one is returned although it is in use.
  for (Int tries = 0; tries < 1000; tries++) {
    name = SkelNameDraw();
    if (s.findBoneI(name()) < 0 && s.findPointI(name()) < 0) break;
  }
  return name;
}

// --- skinning ------------------------------------------------------------------------------------
namespace {
// Shared body of SmoothSkin and FullSkin. Smooth needs a selected bone, since the weights are
// measured along it. Full also works without one, and then binds the vertices wholly to slot 0,
// the root.
void SkinFromBone(Bool smooth) {
  ModelEditor& me = ME;
  // Bone 254 is the last that fits, because slots store the index plus one in a Byte. Anything
  // past that counts as no bone.
  const Int b = IsSkelBone(me.selectedBone) && me.selectedBone < MaxBones ? me.selectedBone : -1;
  if (!AnyChosenPart() || (smooth && b < 0)) return;
  MEUndo.set();
  const Byte first = Byte(b + 1);
  // A parent of 255 means none and fails this test even with a full skeleton, as the bound never
  // exceeds 255; the second slot is then the root. For bone 3 with parent 1 the slots are 4 and 2.
  const Byte second = b >= 0 && me.skel.bones[b].parent < Min(me.skel.bones.elms(), MaxBones)
                          ? Byte(me.skel.bones[b].parent + 1)
                          : Byte(0);
  ChosenParts([&](MeshPart& p) {
    MeshBase& base = p.base;
    // The slots and weights are requested before their pointers are fetched, so a part that had
    // none can be skinned as well.
    IncludeZeroed(base, VTX_MATRIX | VTX_BLEND);
    VecB4*     m = base.vtx.matrix();
    Flt*       w = base.vtx.blend();
    const Vec* pos = base.vtx.pos();
    if (!m || !w) return;
    if (!smooth) {
      // Weight 1 gives the first slot everything; the second is still filled, so that lowering the
      // weight later blends toward the parent.
      for (Int v = 0; v < base.vtxs(); v++) m[v].x = first, m[v].y = second, w[v] = 1;
    } else if (pos) {
      const SkelBone& bone = me.skel.bones[b];
      // The distance along the bone over which the weight climbs from 0 to 1. With length 0.4 and
      // frac 0.5 it is 0.2: a vertex 0.05 ahead of the bone's start gets 0.25, and one 0.3 ahead
      // gets 1.5, capped to 1.
      const Flt       range = bone.frac * bone.length;
      for (Int v = 0; v < base.vtxs(); v++) {
        const Flt d = Dot(pos[v] - bone.pos, bone.dir) / range;
        // Skipped vertices keep the skinning they had. The negated form also catches the NaN of 0
        // / 0, which `d < 0` would let through; with a zero range, a vertex ahead of the start
        // gives infinity and so weight 1.
        if (!(d >= 0)) continue; // behind the bone's plane, or no range
        m[v].x = first, m[v].y = second, w[v] = Min(d, 1.0f);
      }
    }
    p.setRender(true);
  });
  me.meshChanged = true;
}
} // namespace

namespace SkelCmd {
// Needs no selected bone: each vertex is skinned from its own position. Unlike SkinFromBone, which
// sets two slots, this overwrites all four.
void AutoSkin() {
  if (!AnyChosenPart()) return;
  MEUndo.set();
  ChosenParts([](MeshPart& p) {
    MeshBase& base = p.base;
    const Vec* pos = base.vtx.pos();
    // Tested before the channels are added, so a part without positions is left unchanged.
    if (!pos) return;
    IncludeZeroed(base, VTX_MATRIX | VTX_BLEND);
    VecB4* m = base.vtx.matrix();
    Flt*   w = base.vtx.blend();
    for (Int v = 0; v < base.vtxs(); v++) {
      Byte matrix[4];
      // The weight goes straight into the vertex, while the slots come back in a local array and
      // are copied component by component.
      ME.skel.nearestBones(pos[v], &w[v], matrix, 0);
      m[v].x = matrix[0], m[v].y = matrix[1], m[v].z = matrix[2], m[v].w = matrix[3];
    }
    p.setRender(true);
  });
  ME.meshChanged = true;
}
void SmoothSkin() { SkinFromBone(true); }
void FullSkin() { SkinFromBone(false); }

void SplitByBone() {
  ModelEditor& me = ME;
  const Int part = me.selectedPart;
  // Here no selected part means nothing to do, whereas the skinning commands take it as every
  // part.
  if (UInt(part) >= UInt(me.mesh.parts.elms()) || !IsSkelBone(me.selectedBone)) return;
  MEUndo.set();
  MeshLod& base = me.mesh;
  base.splitBone(part, me.selectedBone);
  base.parts[part].setRender(true);
  // The split-off piece is looked for at the end of the list, so the count is read after the
  // split.
  base.parts[base.parts.elms() - 1].setRender(true);
  me.meshChanged = true;
}

// --- bones and points ----------------------------------------------------------------------------
void AddBone() {
  ModelEditor& me = ME;
  Skeleton&    s = me.skel;
  if (s.bones.elms() >= MaxBones) return; // the new bone could not be named by an index
  MEUndo.set();
  // A selection that names no usable bone becomes -1; the new bone then starts at the origin and
  // has no parent.
  const Int sel = BoneByte(me.selectedBone) == 255 ? -1 : me.selectedBone;
  const Vec from = sel >= 0 ? s.bones[sel].to() : Vec(0, 0, 0);
  Vec       to(0, 0, 0);
  // With no view under the mouse the new bone continues its parent's direction for 0.4. With no
  // parent either, both ends stay at the origin and the length check below takes over.
  if (!MouseTarget(to) && sel >= 0) to = s.bones[sel].to() + s.bones[sel].dir * 0.4f;
  // Drawn before the new entry exists, so the search covers only the bones already there.
  const Str8 name = FreshSkelName();
  SkelBone&  b = s.bones.New();
  Set(b.name, name(), 32);
  b.setFromTo(from, to);
  b.parent = sel >= 0 ? Byte(sel) : Byte(255);
  // Ends that nearly coincide give no usable direction, so the bone is made to point up the Y axis
  // with length 0.4, and its perpendicular is refitted to that direction.
  if (b.length <= 0.001f) {
    Orient o(Vec(0, 1, 0), b.perp);
    o.fixPerp();
    b.dir = o.dir, b.perp = o.perp, b.length = 0.4f;
  }
  // Sorting may move the new bone, so its index is noted first. The table gives the new index for
  // each old one, and `b` must not be used after the sort.
  const Int  added = s.bones.elms() - 1;
  Memc<Byte> table;
  s.sortBones(&table);
  Relink(false);
  Rebuild(true);
  me.selectedSlot = -1;
  me.selBone(Unbyte(table[added]));
  me.skelChanged = true;
}

void AddPoint() {
  ModelEditor& me = ME;
  Skeleton&    s = me.skel;
  MEUndo.set();
  const Int sel = BoneByte(me.selectedBone) == 255 ? -1 : me.selectedBone;
  Vec       at(0, 0, 0);
  // The position is the mouse's if a view is under it, else the middle of the selected bone, else
  // the origin.
  if (!MouseTarget(at) && sel >= 0) at = s.bones[sel].center();
  // A point added to a bone takes that bone's name; only a free point draws a fresh one.
  const Str8 name = sel >= 0 ? Str8(s.bones[sel].name) : FreshSkelName();
  SkelPoint& p = s.points.New();
  Set(p.name, name(), 32);
  p.pos = at;
  p.bone = sel >= 0 ? Byte(sel) : Byte(255);
  Rebuild(false);
  me.selectedBone = -1;
  me.selSlot(s.points.elms() - 1);
  me.skelChanged = true;
}

void DeleteSelected() {
  ModelEditor& me = ME;
  Skeleton&    s = me.skel;
  const Bool   bone = IsSkelBone(me.selectedBone), point = IsSkelPoint(me.selectedSlot);
  if (!bone && !point) return;
  MEUndo.set();
  if (bone) {
    s.removeBone(me.selectedBone);
    Relink(true);
    Rebuild(true);
    me.selectedBone = -1;
    me.skelChanged = true;
  }
  // Checked again instead of reusing `point`, so that the index is valid for the skeleton as it
  // stands after the bone's removal.
  if (IsSkelPoint(me.selectedSlot)) {
    s.points.remove(me.selectedSlot);
    Rebuild(false);
    me.selectedSlot = -1;
    me.skelChanged = true;
  }
  me.updateTarget();
}

void CopySelected() {
  ModelEditor& me = ME;
  Skeleton&    s = me.skel;
  // A copied bone needs a free index below the limit; points have no such bound here.
  const Bool   point = IsSkelPoint(me.selectedSlot), bone = IsSkelBone(me.selectedBone) && s.bones.elms() < MaxBones;
  if (!point && !bone) return;
  MEUndo.set();
  if (point) {
    // Copied to a local first, because New may move the array and leave a reference into it
    // dangling. The bone below is handled the same way.
    const SkelPoint copy = s.points[me.selectedSlot];
    s.points.New() = copy;
    Rebuild(false);
    me.selSlot(s.points.elms() - 1);
    me.skelChanged = true;
  }
  if (bone) {
    const SkelBone copy = s.bones[me.selectedBone];
    s.bones.New() = copy;
    Rebuild(true);
    me.selBone(s.bones.elms() - 1);
    me.skelChanged = true;
  }
}

void MirrorSelected() {
  ModelEditor& me = ME;
  Skeleton&    s = me.skel;
  const Bool   bone = IsSkelBone(me.selectedBone), point = IsSkelPoint(me.selectedSlot);
  if (!bone && !point) return;
  MEUndo.set();
  if (bone) {
    SkelBone& b = s.bones[me.selectedBone];
    // The mirroring is done on a separate orientation, and only position, direction and
    // perpendicular are written back; the bone's name, parent and length stay.
    OrientP   o = b.orientP();
    o.mirrorX();
    b.dir = o.dir, b.perp = o.perp, b.pos = o.pos;
  }
  if (point) {
    SkelPoint& p = s.points[me.selectedSlot];
    p.orientP(OrientP(p.orientP()).mirrorX());
  }
  me.skelChanged = true;
  me.updateTarget();
}

void RenameSelected() {
  ModelEditor& me = ME;
  // The model editor's rename names the point when one is selected, else the bone.
  if (IsSkelBone(me.selectedBone)) RenameWin.set(Str(me.skel.bones[me.selectedBone].name), u"Rename");
  if (IsSkelPoint(me.selectedSlot)) RenameWin.set(Str(me.skel.points[me.selectedSlot].name), u"Rename");
}

void ToggleRagdoll() {
  ModelEditor& me = ME;
  // The bone under the mouse takes precedence over the selected one.
  const Int    b = me.litBone >= 0 ? me.litBone : me.selectedBone;
  if (!IsSkelBone(b)) return;
  MEUndo.set();
  // Flips just the ragdoll bit and keeps the other flags, so running the command twice restores
  // the bone.
  me.skel.bones[b].flag = Byte(me.skel.bones[b].flag ^ BONE_RAGDOLL);
  me.skelChanged = true;
}

// --- parents -------------------------------------------------------------------------------------
void SetParent() {
  ModelEditor& me = ME;
  Skeleton&    s = me.skel;
  const Bool   bone = IsSkelBone(me.selectedBone), point = IsSkelPoint(me.selectedSlot);
  if (!bone && !point) {
    Gui.msgBox(MLT(u"Usage information", LANG_POLISH, u"Informacja"),
               MLT(SkelSetParentUsage, LANG_POLISH,
                   u"Zaznacz kość lub punkt szkieletu,\nnastępnie najedź kursorem na kość, która ma zostać "
                   u"rodzicem, i naciśnij Ctrl+P"));
    return;
  }
  // With no bone under the mouse this is -1, which BoneByte stores as 255: the selected bone or
  // point then loses its parent.
  const Int lit = IsSkelBone(me.litBone) ? me.litBone : -1;
  // Bones past the index limit can be neither parents nor sorted.
  const Bool rebone = bone && me.selectedBone != lit && s.bones.elms() <= MaxBones + 1 && lit < MaxBones;
  Bool       refused = false;
  if (rebone) {
    // The desired parent's ancestors, at most one walk over the bones (a
    // damaged file may hold a cycle).
    Int a = lit;
    // Climbs from the desired parent toward the root. If bone 2 hangs on 1 and 1 on 0, giving bone
    // 0 the parent 2 visits 2, 1 and 0, meets the selected bone and is refused.
    for (Int steps = 0; a >= 0 && steps <= s.bones.elms() && !refused; steps++) {
      refused = a == me.selectedBone;
      a = IsSkelBone(s.bones[a].parent) ? s.bones[a].parent : -1;
    }
    if (refused)
      Gui.msgBox(MLT(u"Error", LANG_POLISH, u"Błąd"),
                 MLT(SkelSetParentCycle, LANG_POLISH,
                     u"Nie można przypisać rodzica,\nponieważ wybrany rodzic jest dzieckiem zaznaczonej kości"));
  }
  // A refused bone does not stop a point selected along with it from being re-parented.
  if (!point && (!rebone || refused)) return; // nothing changes
  MEUndo.set();
  // 1.
  if (point) {
    // Must come before the sort below, because `lit` is an index in the old order.
    s.points[me.selectedSlot].bone = BoneByte(lit);
    me.skelChanged = true;
  }
  // 2.
  if (rebone && !refused) {
    s.bones[me.selectedBone].parent = BoneByte(lit);
    Memc<Byte> table;
    s.sortBones(&table);
    Relink(false);
    Rebuild(true);
    // selectedBone still holds the old index here; the table turns it into the new one.
    me.selBone(Unbyte(table[me.selectedBone]));
    me.skelChanged = true;
  }
}
} // namespace SkelCmd

// --- point meshes --------------------------------------------------------------------------------
namespace {
// Removes the point meshes hung on the named point (case ignored).
void RemovePointMeshes(const Str& point) {
  Memc<ModelEditor::SlotMesh>& list = ME.slotMeshes;
  // Goes backwards so that a removal does not shift entries still to be visited.
  for (Int i = list.elms() - 1; i >= 0; i--)
    if (Equal(list[i].slot(), point())) list.remove(i, true);
}
} // namespace

void SetSelectedPointMesh(const Str& file) {
  ModelEditor& me = ME;
  if (!IsSkelPoint(me.selectedSlot)) return;
  // Meshes are tied to the point by name, not by index. The list is for display, so neither an
  // undo snapshot nor a changed flag is needed.
  const Str point = Str(me.skel.points[me.selectedSlot].name);
  RemovePointMeshes(point);
  ModelEditor::SlotMesh& s = me.slotMeshes.New();
  s.slot = point;
  s.mesh = Meshes(file());
}

namespace SkelCmd {
void ClearPointMeshes() { ME.slotMeshes.clear(); }
void ClearPointMesh() {
  if (IsSkelPoint(ME.selectedSlot)) RemovePointMeshes(Str(ME.skel.points[ME.selectedSlot].name));
}
void SetPointMesh() {
  // This just opens the file dialog. SetSelectedPointMesh does the work once a file is chosen, and
  // tests the selection again.
  if (IsSkelPoint(ME.selectedSlot)) ME.ios[ModelEditor::IO_POINT_MESH].load();
}
} // namespace SkelCmd

// --- menu table ----------------------------------------------------------------------------------
const SkelCommand SkelCommands[] = {
    {u"Add Bone", u"Adds a new bone as a child to current bone", SkelCmd::AddBone},
    {u"Add Point", u"Adds a skeleton point to selected bone", SkelCmd::AddPoint},
    {u"Delete selected", u"Deletes selected bone or point", SkelCmd::DeleteSelected},
    {u"Copy selected", u"Copies selected bone or point", SkelCmd::CopySelected},
    {u"Mirror selected", u"", SkelCmd::MirrorSelected},
    {u"Rename selected", u"Renames selected bone or point", SkelCmd::RenameSelected},
    {u"Toggle Ragdoll Bone", u"Toggle including bone in Ragdoll creation", SkelCmd::ToggleRagdoll},
    {u"Set Parent",
     u"Set parent for bone or a point, to use:\n-Select a child\n-Move the cursor to the parent\n-Press the shortcut "
     u"setting the parent",
     SkelCmd::SetParent},
    {u"Split MeshPart according to bone", u"Splits selected mesh part according to current bone",
     SkelCmd::SplitByBone},
    {u"Set automatic Skinning", u"", SkelCmd::AutoSkin},
    {u"Set smooth Skinning from Bone", u"", SkelCmd::SmoothSkin},
    {u"Set full Skinning from Bone", u"", SkelCmd::FullSkin},
    {u"Clear all meshes", u"", SkelCmd::ClearPointMeshes},
    {u"Clear mesh in selected Point", u"", SkelCmd::ClearPointMesh},
    {u"Set mesh in selected Point", u"", SkelCmd::SetPointMesh},
};
// Computed from the table, so an added row is counted by itself.
const Int SkelCommandCount = Int(sizeof(SkelCommands) / sizeof(SkelCommands[0]));
} // namespace MV::Edit
