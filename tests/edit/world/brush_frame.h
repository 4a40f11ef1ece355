// The terrain brushes as a user drives them: the editor's frame with the
// world editor in its heightmap mode, 3 x 3 areas of 9² heightmaps around
// the camera (area size 32) on a ramp, and the cursor held on a chosen
// stroke segment (the cursor update replaced by a seam, so a stroke is an
// exact segment). Frames run on the manual clock with the mouse buttons
// through the stand-ins.
#pragma once
#include <vector>

#include "edit/shell/editor.h"
#include "edit/world/brush.h"
#include "edit/world/height_brush.h"
#include "edit/world/material_brush.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_install.h"
#include "graphics/display.h"
#include "gui/msg_box.h"
#include "testing/editor_frame.h"
#include "world_frame.h"
#include "world_materials.h"

namespace brush_frame_test {
struct TestCursor {
  static inline MV::Vec  pos{16, 0, 16}, prev{16, 0, 16};
  static inline MV::Bool valid = true;
  static void            update() {
    using namespace MV;
    Edit::WorldEditor& w = Edit::World;
    w.cursorPosPrev = prev;
    w.cursor.position = pos;
    w.cursor.isValid = valid;
    w.cursor.onView = true;
    w.cursor.areaPos = w.worldToAreaPos(pos);
    w.cursorSegment = Vec4(pos.x, pos.z, prev.x, prev.z);
  }
};

class BrushFrameTest : public MVTest::EditorFrame {
 protected:
  static constexpr MV::Int RES = 9;
  void (*savedCursor)() = nullptr;
  void (*savedShader)() = nullptr;
  void hooks() override {
    MV::Edit::InstallWorldEditor();
    world_test::NoWorldViews();
  }
  void SetUp() override {
    using namespace MV;
    world_test::InstallMaterialLoader();
    EditorFrame::SetUp();
    MsgBoxesDel();
    Edit::Mode(Edit::MODE_WORLD);
    Edit::WorldEditor& w = Edit::World;
    // The terrain meshes choose no techniques (the data folder holds no shaders).
    D.setShaderFunc(NoTech).setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; })
        .setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
    w.viewShaderFunc = NoTech;
    savedCursor = w.cursorUpdate;
    savedShader = w.setShaderFunc;
    w.setShaderFunc = nullptr; // the views' technique choice would put the engine's choosers back
    w.settings.areaSize(32).hmRes(RES);
    w.mode(0);
    w.areaRadius(1);
    w.cameraView(2);
    w.v4.view[2].camera.setSpherical(Vec(16, 0, 16), 0, -1.2f, 0, 34);
    w.cursorUpdate = TestCursor::update;
    at(Vec(16, 0, 16), Vec(16, 0, 16));
    frames(3); // the areas around the camera load
    for (Int z = -1; z <= 1; z++)
      for (Int x = -1; x <= 1; x++) {
        Edit::Area* a = w.area(VecI2(x, z));
        ASSERT_TRUE(a && a->loaded) << x << "," << z;
        a->hmCreate(false, false);
        Edit::Area::Heightmap& hm = *a->heightmap();
        for (Int j = 0; j < RES; j++)
          for (Int i = 0; i < RES; i++) hm.height(i, j, ramp(*a, i, j));
      }
    frame(); // their meshes
    w.delUndo();
  }
  void TearDown() override {
    using namespace MV;
    button(0, false);
    button(1, false);
    Edit::HeightBrushWindow.modeTabs.set(-1, true);
    Edit::MaterialBrushWindow.toolsOff();
    Edit::World.editModes.clear();
    EditorFrame::TearDown();
    D.setShaderFunc(nullptr).setShaderForwardFunc(nullptr).setShaderBlendLightFunc(nullptr);
    Edit::World.viewShaderFunc = nullptr;
    Edit::World.cursorUpdate = savedCursor;
    Edit::World.setShaderFunc = savedShader;
    world_test::RemoveMaterialLoader();
  }

  static MV::ShaderTech* NoTech(MV::RENDER_MODE, MV::Material*[4], MV::UInt, MV::Int, MV::Bool) { return nullptr; }
  // A gentle ramp along x and z, in area units (world height / area size).
  static MV::Flt ramp(const MV::Edit::Area& a, MV::Int i, MV::Int j) {
    const MV::Flt x = MV::Flt(a.xz().x * (RES - 1) + i), z = MV::Flt(a.xz().y * (RES - 1) + j);
    return 0.01f * x + 0.005f * z;
  }
  // The cursor for the next frames. The windows paint in the GUI's update,
  // before the world editor's update takes the cursor into the brush, so a
  // stroke paints with the cursor of the frame before.
  void at(const MV::Vec& pos, const MV::Vec& prev) {
    TestCursor::pos = pos;
    TestCursor::prev = prev;
    frame();
  }
  // One frame with the button held (pressed in it), then one without.
  void stroke(int b, int ms = 16) {
    button(b, true);
    frame(ms);
    button(b, false);
    frame(ms);
  }
  // Every height of the 3 x 3 areas, row by row.
  static std::vector<MV::Flt> heights() {
    std::vector<MV::Flt> out;
    for (MV::Int z = -1; z <= 1; z++)
      for (MV::Int x = -1; x <= 1; x++) {
        const MV::Edit::Area::Heightmap& hm = *MV::Edit::World.area(MV::VecI2(x, z))->heightmap();
        for (MV::Int j = 0; j < RES; j++)
          for (MV::Int i = 0; i < RES; i++) out.push_back(hm.height(i, j));
      }
    return out;
  }
};
} // namespace brush_frame_test
