// The model editor's selection: the current level of detail, the part with
// its line and check box, the level with its switching distance, the bone
// and slot, the orientation target, and the pose of the animated skeleton
// with the refresh after the skeleton changed.
//
// Section index: level and part; bone and slot; target; pose.
#include "base/member_desc.h"
#include "base/str.h"
#include "base/text_number.h"
#include "edit/asset/model_editor.h"
#include "math/matrix.h"

namespace MV::Edit {
// --- level and part ------------------------------------------------------------------------------
namespace {
Bool LodToolOpen() { return ME.meshTool() == ModelEditor::MESH_TOOL_LOD; }
} // namespace

// The selected level counts only while the LOD tool is open; otherwise edits go to the main mesh,
// which is level 0. With two extra levels, 1 and 2 pick an extra one.
MeshLod& ModelEditor::curLod() {
  const Int l = selectedLod;
  return LodToolOpen() && l > 0 && l <= mesh.extra_lods.elms() ? mesh.lod(l) : static_cast<MeshLod&>(mesh);
}
const MeshLod& ModelEditor::curLod() const { return const_cast<ModelEditor*>(this)->curLod(); }

// Here -1 means no part. The level is clamped first because curLod() reads it to bound the part:
// with 4 parts a request for 9 selects 3, and with none it gives -1. The text line counts from 1,
// so part 2 reads "3"; keep_text leaves it untouched.
void ModelEditor::selPart(Int part, Bool keep_text) {
  // 1.
  selectedLod = Mid(selectedLod, 0, mesh.extra_lods.elms());
  // 2.
  part = Mid(part, -1, curLod().parts.elms() - 1);
  // 3.
  if (part != selectedPart) {
    selectedPart = part;
    vtxSel.clear();
    faceSel.clear();
  }
  // 4.
  if (!keep_text) partLine.set(selectedPart >= 0 ? TextInt(I32(selectedPart + 1)) : Str(), true);
  // 5.
  showSelPart.set(selectedPart != -1, true);
}

void ModelEditor::toggleSelPart() {
  if (selectedPart == -1) {
    selPart(lastPart, false);
  } else {
    // Remembered for the next toggle; selPart clamps it then, in case the part count has shrunk.
    lastPart = selectedPart;
    selPart(-1, false);
  }
}

void ModelEditor::selLod(Int lod) {
  selectedLod = Mid(lod, 0, mesh.extra_lods.elms());
  // Cleared here because selPart does so only when the part index changes, and the same index on
  // another level is different geometry.
  vtxSel.clear();
  faceSel.clear();
  selPart(selectedPart, false);
  // dist2 holds the squared distance, so 400 is passed on as 20.
  if (MEHooks.lodDistance) MEHooks.lodDistance(TextFlt(Sqrt(mesh.lod(selectedLod).dist2), 0));
}

// --- bone and slot -------------------------------------------------------------------------------
void ModelEditor::selBone(Int bone) {
  selectedBone = bone;
  updateTarget();
}

void ModelEditor::selSlot(Int slot) {
  selectedSlot = slot;
  updateTarget();
}

// --- target --------------------------------------------------------------------------------------
void ModelEditor::updateTarget() {
  // 1.
  if (UInt(selectedSlot) < UInt(skel.points.elms())) {
    // A valid slot wins over the bone and needs no pose.
    target = skel.points[selectedSlot].dir * 0.15f;
    return;
  }
  // 2.
  poseSkel();
  // As unsigned, -1 becomes a huge number, so one comparison rejects both no selection and an
  // index past the end.
  const Bool valid = UInt(selectedBone) < UInt(skel.bones.elms());
  if (animKeyMode == 2) {
    target = cskel.boneRoot(Byte(selectedBone)).pos;
    if (valid) {
      const SkelBone& b = skel.bones[selectedBone];
      if (b.parent < skel.bones.elms()) target *= Matrix3(skel.bones[b.parent].orient());
      target *= Matrix3(cskel.boneRoot(b.parent).matrix());
    }
    return;
  }
  // 3.
  target = valid ? skel.bones[selectedBone].dir * skel.bones[selectedBone].length : Vec(0, 0, 0.4f);
  // Matrix3 drops the position, so the target is turned with the posed bone but not moved.
  target *= Matrix3(cskel.boneRoot(Byte(selectedBone)).matrix());
}

// --- pose ----------------------------------------------------------------------------------------
void ModelEditor::poseSkel() {
  cskel.clear();
  if (curMode == ANIMATION) {
    cskel.animate(skelAnim, animTime, 1);
    cskel.updateMatrix(Matrix(1.0f));
  } else {
    cskel.updateMatrix(MEHooks.transPanelPending ? MEHooks.transPanelPending() : Matrix(1.0f));
  }
}

// Rebuilds what derives from skel, then clamps the selections to the new counts; an emptied
// skeleton leaves bone and slot at -1.
void ModelEditor::skelRefresh() {
  importMenuPath.clear();
  cskel.create(&skel, 1, Matrix(1.0f));
  skelAnim.create(skel, anim);
  selectedBone = Mid(selectedBone, -1, skel.bones.elms() - 1);
  selectedSlot = Mid(selectedSlot, -1, skel.points.elms() - 1);
  selectedPhysPart = Mid(selectedPhysPart, -1, phys.parts.elms() - 1);
  selLod(selectedLod);
  selPart(selectedPart, false);
}
} // namespace MV::Edit
