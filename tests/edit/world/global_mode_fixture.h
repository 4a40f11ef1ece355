// The waypoint, water and path modes as a user drives them: the object
// mode's frame (one view looking down on the areas around (16, 0, 16),
// input through the stand-ins, the editor's whole update each frame) with
// another edit mode current. Only the current mode's menu is enabled, as
// in the editor, so Insert and Delete reach its commands.
#pragma once
#include <initializer_list>

#include "edit/world/area.h"
#include "edit/world/heightmap.h"
#include "edit/world/obj_global.h"
#include "edit/world/world_editor.h"
#include "edit_data.h"
#include "obj_gesture_fixture.h"

namespace world_gesture_test {
constexpr int KEY_DELETE = 0xD3;

class GlobalModeTest : public ObjGestureTest {
 protected:
  void TearDown() override {
    using namespace MV;
    button(0, false);
    button(1, false);
    Edit::World.v4.fppOn = false;
    Edit::World.delUndo();
    MVEditData::ClearGlobals();
    for (Int i = 0; i < Edit::World.globalGroups.elms(); i++) Edit::World.globalGroups[i].removed.clear();
    ObjGestureTest::TearDown();
  }

  // The world editor in edit mode m (every other mode's menu goes off with its mode).
  void enter(int m) {
    using namespace MV;
    Edit::World.mode(-1);
    Edit::World.mode(m);
    frame();
  }
  // A key (a menu shortcut) with the modifiers held, the mouse at p.
  void press(int k, const MV::Vec2& p, std::initializer_list<int> mods = {}) {
    for (int m : mods) key(m, true);
    mouseTo(p);
    frame();
    tap(k);
    frame();
    frame();
    for (int m : mods) key(m, false);
    frame();
  }
  void pressAt(int k, const MV::Vec& world, std::initializer_list<int> mods = {}) { press(k, screen(world), mods); }
  // A right-button drag starting with the mouse at p: `steps` frames of
  // (dx, dy) pixels of relative motion each, the modifiers held.
  void rightDrag(const MV::Vec2& p, int dx, int dy, int steps, std::initializer_list<int> mods = {}) {
    for (int m : mods) key(m, true);
    mouseTo(p);
    frame();
    button(1, true);
    frame();
    for (int i = 0; i < steps; i++) {
      mouseTo(p); // the relative motion alone, the pointer kept over the view
      MVTest::PW::Harness::DiMouseMove(dx, dy);
      frame();
    }
    button(1, false);
    frame();
    for (int m : mods) key(m, false);
    frame();
  }
  // The main menu's top entry is shown and enabled.
  static bool menuOn(const char* name) {
    for (MV::Int i = 0; i < MV::Edit::MainMenu.elms(); i++) {
      const MV::Menu::Elm& e = MV::Edit::MainMenu.elm(i);
      if (e.name == MV::Str(name)) return !e.hidden && !e.menu.disabled();
    }
    return false;
  }
  // The area's heightmap (made when missing) with the heights (in area
  // sizes) of f(x, z) at its samples. Its mesh is left empty and marked
  // built: the engine's shaders need files the generated data folder lacks.
  template <typename F> static void heights(const MV::VecI2& xz, F f) {
    using namespace MV;
    Edit::Area* a = Edit::World.area(xz);
    ASSERT_NE(nullptr, a);
    if (!a->heightmap()) a->hmCreate(false, false);
    Edit::Area::Heightmap& hm = *a->heightmap();
    const Int        n = hm.resolution();
    for (Int z = 0; z < n; z++)
      for (Int x = 0; x < n; x++) hm.height(x, z, f(Flt(x) / Flt(n - 1), Flt(z) / Flt(n - 1)));
    hm.mesh.create(1);
  }
  // The group of a kind's container.
  static MV::Edit::ObjGlobalGroup* group(const MV::_Memx& objs) {
    for (MV::Int i = 0; i < MV::Edit::World.globalGroups.elms(); i++)
      if (MV::Edit::World.globalGroups[i].objs == &objs) return &MV::Edit::World.globalGroups[i];
    return nullptr;
  }
};
} // namespace world_gesture_test
