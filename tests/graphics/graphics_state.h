// Puts the global drawing state (batcher, view, camera, object matrix) back
// to a known start for each test, on a display of the stand-ins whose
// batcher records what it flushes.
#pragma once
#include <gtest/gtest.h>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/obj_matrix.h"
#include "graphics/vtx_ind_buf.h"
#include "testing/stand_in_display.h"

namespace MVTest {
class GraphicsState : public StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    StandInDisplayTest::TearDown();
  }

  static void Reset() {
    using namespace MV;
    VI.end();
    VI.clearBatches();
    VI.color(Color(255, 255, 255, 255));
    D.viewFrom(0.05f).viewRange(100).viewFov(1.3089969f, FOV_Y);
    Camera().set(MatrixIdentity).set(); // at the origin looking along +z
    SetMatrix(MatrixIdentity);
  }
  // A 90 degree vertical view: on the 4:3 screen a view-space point (x, y, z)
  // lands at (x/z, y/z).
  static void View90() { MV::D.viewFov(MV::Flt(MV::PI_2), MV::FOV_Y); }
};
} // namespace MVTest
