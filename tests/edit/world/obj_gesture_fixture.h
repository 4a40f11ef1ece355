// The object mode as a user drives it: the editor's frame with the world
// editor shown in the object mode, one view filling the viewport (view 2,
// the locked cameras' own), a camera looking down on the areas around
// (16, 0, 16), and cubes of 12 triangles ("cube*.mesh", 2 m a side, resting
// on the ground) that the cursor ray hits. Input goes through the stand-ins
// (mouse position, buttons, wheel, relative motion, keys) and each frame
// runs the editor's whole update on the manual clock. The object mode's
// properties window stands at the screen's right, as in the editor.
#pragma once
#include <string>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/editor.h"
#include "edit/world/object_pos.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "graphics/camera.h"
#include "gui/msg_box.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "testing/editor_frame.h"
#include "world_frame.h"

namespace world_gesture_test {
// DirectInput scan codes of the modifier keys and Insert.
constexpr int KEY_LCTRL = 0x1D, KEY_LSHIFT = 0x2A, KEY_LALT = 0x38, KEY_INSERT = 0xD2;

class ObjGestureTest : public MVTest::EditorFrame {
 protected:
  void hooks() override {
    MV::Edit::InstallWorldEditor();
    world_test::NoWorldViews();
  }
  void SetUp() override {
    using namespace MV;
    // "cube*.mesh": a closed box from (-1, 0, -1) to (1, 2, 1); "ball*.mesh" the same box under another name.
    ResourceLoader<Mesh> = [](Mesh& m, const Str& name) {
      if (!name.is() || (name[0] != u'c' && name[0] != u'b')) return false;
      const Box b(Vec(-1, 0, -1), Vec(1, 2, 1));
      m.create(1);
      m.parts[0].base.create(b).quadToTri(2);
      m.box = b;
      return true;
    };
    EditorFrame::SetUp();
    MsgBoxesDel(); // a message an earlier test left asked for would cover the view
    Edit::Mode(Edit::MODE_WORLD);
    Edit::WorldEditor& w = Edit::World;
    w.mode(1); // the other modes' menus, which share Insert, go off with their modes
    w.settings.areaSize(32);
    w.transformTabs.set(-1);
    w.cameraView(2);
    Camera& c = w.v4.view[2].camera;
    // The cubes stand left of the view's centre, away from the properties
    // window at the screen's right.
    c.setSpherical(Vec(26, 0, 16), 0, -1.2f, 0, 34);
    frames(3); // the areas around the camera load
  }
  void TearDown() override {
    using namespace MV;
    for (int k : {KEY_LCTRL, KEY_LSHIFT, KEY_LALT}) key(k, false);
    Edit::ObjPos.offset.zero();
    Edit::World.editModes.clear();
    EditorFrame::TearDown();
    _Meshes.del();
    ResourceLoader<Mesh> = nullptr;
  }

  // A cube standing at the position, loaded into the world as an area file would hold it.
  MV::Edit::Obj& cube(const MV::Vec& p, const char16_t* mesh = u"cube.mesh") {
    using namespace MV;
    Edit::Obj& o = Edit::World.objs.New();
    o.mesh(true, MeshPtr().get(mesh));
    o.matrix = Matrix(p);
    o.attach(false);
    return o;
  }
  // Where a world point is on screen in the view.
  static MV::Vec2 screen(const MV::Vec& p) {
    MV::Edit::World.v4.view[2].setViewportCamera();
    MV::Vec2 s(0, 0);
    MV::PosToScreen(p, s);
    return s;
  }
  // The top of a cube standing at p, where a click meets its mesh.
  static MV::Vec2 onTop(const MV::Vec& p) { return screen(p + MV::Vec(0, 2, 0)); }

  // A click with the modifiers held for its two frames.
  void clickWith(const MV::Vec2& p, std::initializer_list<int> mods = {}, int b = 0) {
    for (int k : mods) key(k, true);
    mouseTo(p);
    frame();
    click(p, b);
    for (int k : mods) key(k, false);
    frames(17); // a pause longer than a double click's (0.25 s)
  }
  void doubleClick(const MV::Vec2& p, std::initializer_list<int> mods = {}) {
    for (int k : mods) key(k, true);
    mouseTo(p);
    frame();
    click(p);
    click(p);
    for (int k : mods) key(k, false);
    frames(17);
  }
  void run(const std::string& path) { ASSERT_TRUE(barRun(path)) << path; }
  static std::string selected(std::initializer_list<const MV::Edit::Obj*> objs) {
    std::string s;
    for (const MV::Edit::Obj* o : objs) s += o->selected ? '1' : '0';
    return s;
  }
};
} // namespace world_gesture_test
