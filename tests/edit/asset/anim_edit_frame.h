// The test frame of the animation editing and the length window: the model
// editor frame with the real length window, the editor in the model mode
// and the model editor in its Animation mode, and a small fixture: a
// two-bone skeleton ("hip" with its child "leg") and an animation of
// length 2 with root keys and a track for "leg".
#pragma once
#include "animation/anim_keys.h"
#include "edit/asset/anim_edit.h"
#include "edit/asset/anim_mode.h"
#include "edit/asset/anim_timeline.h"
#include "edit/asset/animation_length.h"
#include "edit/asset/model_editor_undo.h"
#include "edit/shell/editor.h"
#include "model_editor_frame.h"

namespace anim_edit_test {
using namespace MV;
using Edit::ME;
using Edit::MEUndo;
using Edit::ModelEditor;

inline AnimKeys::Orn OrnKey(Flt t) {
  AnimKeys::Orn k{};
  k.time = t;
  k.orn.identity();
  return k;
}
inline AnimKeys::Pos PosKey(Flt t, const Vec& p) {
  AnimKeys::Pos k{};
  k.time = t;
  k.pos = p;
  return k;
}

class AnimEditFrame : public model_editor_test::ModelEditorFrame {
 protected:
  void hooks() override {
    ModelEditorFrame::hooks();
    Edit::InstallAnimationLength();
    Edit::InstallAnimationMode();
    Edit::InstallAnimationTimeline();
  }
  void SetUp() override {
    ModelEditorFrame::SetUp();
    Edit::Mode(Edit::MODE_MODEL);
    frame();
    ME.mode(ModelEditor::ANIMATION);
    makeFixture();
  }
  // The skeleton and animation afresh, nothing selected, no snapshot.
  static void makeFixture() {
    ME.skel.del();
    ME.anim.del();
    ME.selectedBone = ME.selectedEvent = ME.renameEvent = -1;
    ME.animKeyMode = 0;
    ME.animTime = 0;
    ME.animMarkTime = -1;
    Skeleton& s = ME.skel;
    SkelBone& hip = s.bones.New();
    Set(hip.name, "hip", 32);
    hip.pos.set(0, 1, 0), hip.dir.set(0, 1, 0), hip.perp.set(0, 0, 1), hip.length = 0.5f;
    SkelBone& leg = s.bones.New();
    Set(leg.name, "leg", 32);
    leg.parent = 0;
    leg.pos.set(0, 1, 0), leg.dir.set(0, -1, 0), leg.perp.set(0, 0, 1), leg.length = 1;
    Animation& a = ME.anim;
    a.length(2, false);
    for (Flt t : {0.5f, 1.0f, 1.5f}) a.keys.orns.New() = OrnKey(t);
    AnimBone& b = a.getBone("leg");
    b.poss.New() = PosKey(1, Vec(0, 0, 1));
    ME.skelRefresh();
    ME.animChanged = false;
    MEUndo.del();
  }
  void TearDown() override {
    Edit::AnimLengthWin.hide();
    ModelEditorFrame::TearDown();
  }
  // The pick tolerance of keys and events at the cursor.
  static Flt Tolerance() { return ME.anim.length() / D.w() * 0.02f; }
  static AnimBone* Leg() {
    const Int i = ME.anim.findBoneI("leg");
    return i >= 0 ? &ME.anim.bones[i] : nullptr;
  }
};
} // namespace anim_edit_test
