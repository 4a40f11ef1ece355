// The test frame of the Skeleton mode's tools: the view-drawing frame's
// menus (plus "ME View/Skeleton Ragdoll"), the editor in the model mode,
// the model editor in its Skeleton mode with the mode's input installed,
// names drawn from a known sequence, and a small fixture: "hip" (root,
// up from the origin, 0.5 long), its child "spine" (up from 0.5, 0.5 long)
// and the spine's child "arm" (along +x from 1, 0.4 long), and a point
// "hand" on the arm.
#pragma once
#include <string>
#include <vector>

#include "application/kb_codes.h"
#include "edit/asset/skel_mode.h"
#include "edit/asset/skel_tools.h"
#include "edit/shell/editor.h"
#include "model_editor_view_menus.h"

namespace skel_tools_test {
using namespace MV;
using Edit::ME;
using Edit::MEUndo;
using Edit::ModelEditor;

// The names the tools draw, in order; "n<count>" once they run out.
inline std::vector<std::string> Names;
inline int                      Drawn = 0;
inline Str8 NextName() {
  const int i = Drawn++;
  return i < int(Names.size()) ? Str8(Names[size_t(i)].c_str()) : Str8(("n" + std::to_string(i)).c_str());
}

inline void Menus(Node<CMenuElm>& bar) {
  model_editor_test::ViewMenus(bar);
  model_editor_test::MenuToggle(mesh_tools_test::Child(bar, u"ME View"), u"Skeleton Ragdoll");
}

inline SkelBone& Bone(Skeleton& s, CChar8* name, const Vec& pos, const Vec& dir, Flt length, Byte parent) {
  SkelBone& b = s.bones.New();
  Set(b.name, name, 32);
  b.pos = pos, b.dir = dir, b.length = length, b.parent = parent;
  b.perp = PerpN(dir);
  return b;
}

class SkelToolsFrame : public model_editor_test::ModelEditorViewFrame {
 protected:
  void hooks() override {
    ModelEditorViewFrame::hooks();
    Edit::MEHooks.createMenus = Menus;
    Edit::InstallSkeletonMode();
  }
  void SetUp() override {
    ModelEditorViewFrame::SetUp();
    Edit::Mode(Edit::MODE_MODEL);
    frame();
    ME.mode(ModelEditor::SKELETON);
    Names.clear();
    Drawn = 0;
    Edit::SkelNameDraw = NextName;
    // View 2 (the cameras' master while they are locked) looks at the
    // skeleton from the front, along +z.
    ME.view[2].camera.setSpherical(Vec(0.2f, 0.5f, 0), 0, 0, 0, 4);
    makeFixture();
  }
  void TearDown() override {
    Edit::SkelNameDraw = saved;
    ME.ragdoll.del(); // its actors go before the physics
    ME.slotMeshes.clear();
    ModelEditorViewFrame::TearDown();
  }
  // The skeleton afresh, nothing selected or lit, no snapshot.
  static void makeFixture() {
    Skeleton& s = ME.skel;
    s.del();
    Bone(s, "hip", Vec(0, 0, 0), Vec(0, 1, 0), 0.5f, 255);
    Bone(s, "spine", Vec(0, 0.5f, 0), Vec(0, 1, 0), 0.5f, 0);
    Bone(s, "arm", Vec(0, 1, 0), Vec(1, 0, 0), 0.4f, 1);
    SkelPoint& p = s.points.New();
    Set(p.name, "hand", 32);
    p.pos.set(0.4f, 1, 0), p.dir.set(1, 0, 0), p.perp.set(0, 1, 0), p.bone = 2;
    ME.selectedBone = ME.litBone = ME.selectedSlot = ME.litSlot = -1;
    ME.skelRefresh();
    ME.skelChanged = ME.meshChanged = false;
    MEUndo.del();
  }
  // The middle of view i on the screen.
  static Vec2 ViewCentre(int i) {
    const Edit::Viewport4::View& v = ME.view[i];
    return v.screenPos() + Vec2(v.size().x / 2, -v.size().y / 2);
  }
  // The screen position of a world point through view i's camera.
  static Vec2 OnScreen(int i, const Vec& p) {
    ME.view[i].setViewportCamera();
    return PosToScreen(p);
  }
  // Ctrl held or released, as the keyboard and the window both tell it.
  void ctrl(bool down) {
    key(KB_LCTRL, down);
    MVTest::PW::PostMessageW(Window(), down ? MVTest::PW::WM_KEYDOWN : MVTest::PW::WM_KEYUP,
                             MVTest::PW::WPARAM(MVTest::PW::VK_CONTROL), 0);
  }
  // The mouse moved off the views (onto the menu bar) for one frame.
  void offViews() {
    mouseTo(Vec2(0, D.h() - 0.01f));
    frame();
  }

 private:
  Str8 (*saved)() = Edit::SkelNameDraw;
};
} // namespace skel_tools_test
