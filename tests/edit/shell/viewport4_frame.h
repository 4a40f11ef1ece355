// The four-view viewport's fixture: the GUI's headless frame with a
// viewport created over the whole screen (pitch -0.4, yaw 0, distance 10,
// range 3000, as the world editor makes it), stepped on the manual clock the
// way its owner runs it: the GUI's frame, then the viewport's update.
// withCube() writes the view-cube mesh into the data folder first.
#pragma once
#include "edit/shell/viewport4.h"
#include "shell_data.h"
#include "shell_frame.h"

namespace MVTest {
class Viewport4Frame : public ShellFrame {
 protected:
  MV::Edit::Viewport4 vp;
  // The view cube's part names, or null for none written.
  virtual const char* (*cubeNames())(int part) { return nullptr; }
  virtual bool withCube() const { return false; }

  void prepareData(const std::string& dir) override {
    if (withCube()) {
      ASSERT_TRUE(MVEditData::WriteViewCube(dir, cubeNames()));
    }
  }
  void SetUp() override {
    ShellFrame::SetUp();
    vp.create(nullptr, -0.4f, 0, 10, 0.25f, 3000);
    vp.setRect(MV::Rect(-1, -1, 1, 1));
  }
  void TearDown() override {
    // The cached cube goes with this test's data folder.
    vp.cubeMesh.clear();
    MV::DelMeshesCache();
    ShellFrame::TearDown();
  }
  // One frame of input, then the viewport's update as its owner runs it.
  void step(int ms = 16) {
    frame(ms);
    vp.update();
  }
  void steps(int n, int ms = 16) {
    for (int i = 0; i < n; i++) step(ms);
  }
  MV::Vec2 centre(MV::Int i) const { return (vp.view[i].rect.min + vp.view[i].rect.max) / 2; }
  static MV::Vec2 centre(const MV::GuiObj& o) { return (o.rect.min + o.rect.max) / 2; }
};
} // namespace MVTest
