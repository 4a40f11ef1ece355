// An editor area's blend record: queued at a position, sorted among the
// other blend records, its draw called once by the blend pass.
#include <gtest/gtest.h>

#include <vector>

#include "edit/area/area_data.h"
#include "graphics/camera.h"
#include "math/vec.h"
#include "mesh/draw_lists.h"

using namespace MV;

namespace area_draw_test {
std::vector<Int> Drawn;
struct Recorder : Edit::Area {
  Int id;
  explicit Recorder(Int i) : id(i) {}
  void draw() override { Drawn.push_back(id); }
};

TEST(EditAreaDraw, TheBlendPassDrawsAreasFarthestFirstOnce) {
  DrawListsClear();
  CamMatrix.identity();
  Renderer.sortBlend = true;
  Recorder near(1), far(2);
  near.scheduleDraw(Vec(0, 0, 3));
  far.scheduleDraw(Vec(0, 0, 30));
  DrawListsBlend();
  DrawListsBlend();
  EXPECT_EQ(Drawn, (std::vector<Int>{2, 1}));
}
} // namespace area_draw_test
