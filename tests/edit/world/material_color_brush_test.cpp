// The material and colour brushes in the editor's frame: weights summing to
// 1 with a fourth material replacing the weakest, "Max 2", a full palette
// leaving the area alone, picking that cycles through a vertex's materials,
// the Scale tool's drag and save, and colour maps made, kept and removed
// around a stroke, with picking.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/mouse.h"
#include "brush_frame.h"
#include "edit/world/color_brush.h"
#include "file/file.h"
#include "graphics/image.h"
#include "math/scalar.h"
#include "mesh/material.h"

using namespace MV;

namespace brush_frame_test {
class MaterialBrushTest : public BrushFrameTest {
 protected:
  MaterialPtr m1, m2, m3, m4;
  void SetUp() override {
    BrushFrameTest::SetUp();
    m1 = world_test::Mtrl(1), m2 = world_test::Mtrl(2), m3 = world_test::Mtrl(3), m4 = world_test::Mtrl(4);
    // Every vertex of the middle area holds three materials.
    Edit::Area::Heightmap& hm = *Edit::World.area(VecI2(0, 0))->heightmap();
    for (Int j = 0; j < RES; j++)
      for (Int i = 0; i < RES; i++) hm.setMaterial(i, j, m1, 0.5f, m2, 0.3f, m3, 0.2f);
    Edit::Brush.sizeSlider.set(0.3f); // 8.2 m
    frame();                          // the brush takes it in the world editor's update
  }
  void TearDown() override {
    m1.clear(), m2.clear(), m3.clear(), m4.clear();
    BrushFrameTest::TearDown();
  }
  static const Edit::Area::Heightmap& middle() { return *Edit::World.area(VecI2(0, 0))->heightmap(); }
  static MaterialPtr at(Int i, Int j, Int k, Flt* weight = nullptr) {
    MaterialPtr m[3];
    Flt         w[3];
    middle().getMaterial(i, j, m[0], w[0], m[1], w[1], m[2], w[2]);
    if (weight) *weight = w[k];
    return m[k];
  }
};

TEST_F(MaterialBrushTest, AFourthMaterialReplacesTheWeakestAndWeightsSumToOne) {
  Edit::MaterialBrushWindow.setMaterial(0, m4);
  Edit::MaterialBrushWindow.select(0);
  EXPECT_EQ(Edit::World.hmCreateMaterial(), m4); // new heightmaps take the selected material
  stroke(1);
  Flt w = 0;
  EXPECT_EQ(at(4, 4, 2, &w), m4);
  EXPECT_GT(w, 0);
  EXPECT_EQ(at(4, 4, 0), m1);
  EXPECT_EQ(at(4, 4, 1), m2);
  Int touched = 0;
  for (Int j = 0; j < RES; j++)
    for (Int i = 0; i < RES; i++) {
      const Vec b = middle().blend(i, j);
      EXPECT_NEAR(b.x + b.y + b.z, 1, 1e-5f) << i << "," << j;
      if (at(i, j, 2) == m4) touched++;
    }
  EXPECT_GT(touched, 1);
  EXPECT_LT(touched, RES * RES); // the far corners are out of the brush
}

TEST_F(MaterialBrushTest, Max2LeavesAtMostTwoMaterials) {
  Edit::MaterialBrushWindow.max2Toggle.set(true);
  Edit::Brush.speedSlider.set(1);
  button(1, true);
  frames(30);
  button(1, false);
  frame();
  Int reduced = 0;
  for (Int j = 0; j < RES; j++)
    for (Int i = 0; i < RES; i++) {
      const Vec b = middle().blend(i, j);
      if (b.z == 0) reduced++;
      EXPECT_NEAR(b.x + b.y + b.z, 1, 1e-5f);
      EXPECT_GT(b.x, 0.5f - 1e-6f); // the strongest keeps its weight
    }
  EXPECT_GT(reduced, 4);
}

TEST_F(MaterialBrushTest, AFullPaletteLeavesTheAreaUnpainted) {
  Edit::Area::Heightmap& hm = *Edit::World.area(VecI2(0, 0))->heightmap();
  for (Int i = 5; hm.palette.elms() < Edit::MaterialPalette::MAX; i++)
    ASSERT_GE(hm.palette.getMaterialIndex(world_test::Mtrl(i)), 0);
  std::vector<VecB4> before;
  for (Int j = 0; j < RES; j++)
    for (Int i = 0; i < RES; i++) before.push_back(hm.index(i, j));
  const Vec   w = hm.blend(4, 4);
  Edit::MaterialBrushWindow.setMaterial(0, world_test::Mtrl(1000));
  Edit::MaterialBrushWindow.select(0);
  stroke(1);
  EXPECT_EQ(hm.blend(4, 4), w);
  for (Int j = 0, k = 0; j < RES; j++)
    for (Int i = 0; i < RES; i++, k++) {
      const VecB4 now = hm.index(i, j), was = before[size_t(k)];
      ASSERT_TRUE(now.x == was.x && now.y == was.y && now.z == was.z) << i << "," << j;
    }
  EXPECT_FALSE(Edit::World.area(VecI2(0, 0))->undoStored);
}

TEST_F(MaterialBrushTest, PickingCyclesThroughAVertexsMaterials) {
  Edit::MaterialBrushWindow.setMaterial(0, m1);
  Edit::MaterialBrushWindow.select(0);
  // The vertex under (16, 16): floor(0.5 x 9) = 4 on both axes.
  const MaterialPtr expected[] = {m2, m3, m1, m2};
  for (const MaterialPtr& m : expected) {
    stroke(0);
    EXPECT_EQ(Edit::MaterialBrushWindow.slotMaterials[0], m);
  }
  // Without a selected material in the vertex: the strongest.
  Edit::MaterialBrushWindow.setMaterial(0, m4);
  stroke(0);
  EXPECT_EQ(Edit::MaterialBrushWindow.slotMaterials[0], m1);
}

class ColorBrushTest : public BrushFrameTest {
 protected:
  static Edit::ColorBrush& brush() { return Edit::ColorBrushWindow; }
  static Image& map(const VecI2& xz) { return Edit::World.area(xz)->heightmap()->colors; }
};

TEST_F(ColorBrushTest, WhiteMakesNoMapAndAWhitenedMapGoesAfterTheStroke) {
  Edit::Brush.sizeSlider.set(0.3f);
  Edit::Brush.speedSlider.set(1); // 0.8 of the way per frame
  brush().select(0);              // white
  stroke(1);
  for (Int z = -1; z <= 1; z++)
    for (Int x = -1; x <= 1; x++) EXPECT_FALSE(map(VecI2(x, z)).is()) << x << "," << z;

  brush().swatches[1].color.set(1, 0.2f, 0.2f);
  brush().select(1);
  button(1, true);
  frame();
  EXPECT_EQ(map(VecI2(0, 0)).type(), IMAGE_F32_3); // float while the stroke lasts
  frame();
  button(1, false);
  frame();
  ASSERT_TRUE(map(VecI2(0, 0)).is());
  EXPECT_EQ(map(VecI2(0, 0)).type(), IMAGE_R8G8B8);
  EXPECT_LT(map(VecI2(0, 0)).color(4, 4).g, 100);
  EXPECT_EQ(map(VecI2(0, 0)).color(0, 0), Color(255, 255, 255, 255)); // out of the brush

  // Picking copies the colour under the cursor into the selected swatch.
  brush().select(2);
  stroke(0);
  EXPECT_NEAR(brush().swatches[2].color.x, 1, 0.01f);
  EXPECT_LT(brush().swatches[2].color.y, 0.4f);

  // White over all of it: the maps go away once the stroke ends.
  Edit::Brush.sizeSlider.set(1); // 25 m: every painted texel
  brush().select(0);
  button(1, true);
  frames(12);
  EXPECT_TRUE(map(VecI2(0, 0)).is());
  button(1, false);
  frame();
  for (Int z = -1; z <= 1; z++)
    for (Int x = -1; x <= 1; x++) EXPECT_FALSE(map(VecI2(x, z)).is()) << x << "," << z;
  // Picking where there is no map gives white.
  brush().select(3);
  stroke(0);
  EXPECT_EQ(brush().swatches[3].color, Vec(1, 1, 1));
}
} // namespace brush_frame_test

namespace brush_frame_test {
// The Scale tool: dragging with the right button scales the picked
// material's texture within 0.01 .. 16; the file is written once, on release.
TEST_F(MaterialBrushTest, ScaleDragsTheTextureScaleAndSavesOnRelease) {
  const std::string saved = data.path() + "/m1.mtrl";
  Edit::MaterialBrushWindow.scaleToggle.set(true);
  m1->tex_scale = 1;
  m1->validate();
  button(1, true);
  frame(); // picks the strongest material under the cursor
  ASSERT_EQ(Edit::MaterialBrushWindow.scaledMaterial, m1);
  Flt expected = 1;
  for (int i = 0; i < 3; i++) {
    MVTest::PW::Harness::DiMouseMove(5, 0);
    frame();
    const Flt d = Ms.d().x + Ms.d().y;
    expected *= d >= 0 ? 1 + d : 1 / (1 - d);
    EXPECT_NEAR(m1->tex_scale, Min(expected, 16.0f), 1e-3f * expected) << i;
  }
  EXPECT_GT(m1->tex_scale, 1);
  EXPECT_FALSE(std::filesystem::exists(saved));
  for (int i = 0; i < 40; i++) {
    MVTest::PW::Harness::DiMouseMove(40, -40); // right and up
    frame();
  }
  EXPECT_EQ(m1->tex_scale, 16);
  for (int i = 0; i < 80; i++) {
    MVTest::PW::Harness::DiMouseMove(-40, 40);
    frame();
  }
  EXPECT_NEAR(m1->tex_scale, 0.01f, 1e-6f);
  button(1, false);
  frame();
  EXPECT_FALSE(Edit::MaterialBrushWindow.scaledMaterial);
  ASSERT_TRUE(std::filesystem::exists(saved));
  // The file as the engine's reader takes it (the tests' material loader stands in for load).
  File f;
  ASSERT_TRUE(f.readTry(Str(saved.c_str())));
  char tag[4];
  ASSERT_TRUE(f.get(tag, 4));
  EXPECT_EQ(std::string(tag, 4), "MTRL");
  Material back;
  ASSERT_TRUE(back.loadData(f, null));
  EXPECT_NEAR(back.tex_scale, 0.01f, 1e-6f);
  std::filesystem::remove(saved);
  frame();
  EXPECT_FALSE(std::filesystem::exists(saved)); // once
}
} // namespace brush_frame_test

namespace brush_frame_test {
MV::Vec2 Centre(const MV::GuiObj& o) { return o.screenPos() + MV::Vec2(o.size().x / 2, -o.size().y / 2); }

// A slot click selects it, another deselects it; Delete over a slot empties it.
TEST_F(MaterialBrushTest, SlotClicksSelectDeselectAndDeleteEmpties) {
  Edit::MaterialBrush& b = Edit::MaterialBrushWindow;
  b.setMaterial(2, m2);
  b.activate(); // the slots take clicks while the window is the active one
  frame();
  const Vec2 at = Centre(b.slotImages[2]);
  mouseTo(at);
  frame(); // the slot is under the mouse before the press
  click(at);
  EXPECT_EQ(b.selectedSlot, 2);
  EXPECT_EQ(b.slotImages[2].rectColor, RED);
  frames(20); // not a double click
  click(at);
  EXPECT_EQ(b.selectedSlot, -1);
  mouseTo(at);
  tap(0xD3); // Delete
  frame();
  EXPECT_FALSE(b.slotMaterials[2]);
}

// A swatch click selects it, another deselects it; a double click opens the
// picker, whose changes go to that swatch.
TEST_F(ColorBrushTest, SwatchClicksAndThePicker) {
  const Vec2 at = Centre(brush().swatches[3]);
  mouseTo(at);
  frame(); // the swatch is under the mouse before the press
  click(at);
  EXPECT_EQ(brush().selectedColor, 3);
  frames(20);
  click(at);
  EXPECT_EQ(brush().selectedColor, -1);
  frames(20);
  mouseTo(at);
  button(0, true), frame(), button(0, false), frame();
  button(0, true), frame(), button(0, false), frame();
  EXPECT_EQ(brush().selectedColor, 3);
  EXPECT_TRUE(brush().picker.visible());
  brush().picker.setRGB(Vec(0.1f, 0.2f, 0.3f));
  frame();
  EXPECT_NEAR(brush().swatches[3].color.y, 0.2f, 1e-5f);
  // Selecting a swatch turns the other terrain tools off.
  Edit::MaterialBrushWindow.max1Toggle.set(true);
  brush().select(1);
  EXPECT_FALSE(Edit::MaterialBrushWindow.max1());
  EXPECT_TRUE(Edit::World.hmToolActive());
  brush().select(-1);
  EXPECT_FALSE(Edit::World.hmToolActive());
}
} // namespace brush_frame_test
