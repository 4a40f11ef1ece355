// Game objects, area data and blend objects in the draw lists: filed by the
// custom draws they ask for, called back once by the pass that draws their
// list, nothing filed while the forward renderer gathers for one light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/blend_object.h"
#include "game/game_area.h"
#include "game/game_obj.h"
#include "math/vec.h"
#include "graphics/camera.h"
#include "mesh/draw_lists.h"

using namespace MV;

namespace game_draw_test {
// Checks which draw callbacks run, and in what order, by having each one append a line to this
// shared log. Objects return a mask with one bit per render mode; preparing them files them in the
// matching global draw lists, and each DrawLists call then runs one list and empties it. The log
// and the lists outlive a test, so both are cleared before anything is filed.
std::vector<std::string> Calls;

struct Recorder : Game::Obj {
  std::string name;
  UInt        mask;
  Recorder(std::string n, UInt m) : name(std::move(n)), mask(m) {}
  void   create(Game::ObjParams&) override {}
  void   pos(const Vec&) override {}
  Vec    pos() override { return Vec(0, 0, 0); }
  void   matrix(const Matrix&) override {}
  Matrix matrix() override { return MatrixIdentity; }
  Bool   update() override { return true; }
  UInt   drawPrepare() override { return mask; }
  void drawSolid() override { Calls.push_back(name + " solid"); }
  void drawAmbient() override { Calls.push_back(name + " ambient"); }
  void drawOverlay() override { Calls.push_back(name + " overlay"); }
  void drawPalette() override { Calls.push_back(name + " palette"); }
  void drawPalette1() override { Calls.push_back(name + " palette1"); }
  void drawOutline() override { Calls.push_back(name + " outline"); }
  void drawBehind() override { Calls.push_back(name + " behind"); }
  void drawBlend() override { Calls.push_back(name + " blend"); }
};
struct AreaRecorder : Game::Area::Data {
  AreaRecorder() : Data(cell) {}
  Game::Area cell{VecI2(0, 0), nullptr};
  // Palette is left out of the mask although its callback is overridden, so an "area palette"
  // entry in the log would mean a list was filled without being asked for.
  UInt customDrawPrepare() override { return (1u << RM_BLEND) | (1u << RM_PALETTE1); }
  void customDrawBlend() override { Calls.push_back("area blend"); }
  void customDrawPalette() override { Calls.push_back("area palette"); }
  void customDrawPalette1() override { Calls.push_back("area palette1"); }
};
struct Glass : BlendObject {
  void drawBlend() override { Calls.push_back("glass"); }
};

UInt Bit(RENDER_MODE m) { return 1u << m; }

TEST(GameDraw, ObjectsAreCalledByThePassesTheyAskedFor) {
  CamMatrix.identity();
  DrawListsClear();
  Calls.clear();
  // Blend entries are then drawn from far to near instead of in filing order, which the depths
  // chosen below make visible.
  Renderer.sortBlend = true;
  Recorder     a("a", Bit(RM_SOLID) | Bit(RM_OUTLINE) | Bit(RM_BLEND) | Bit(RM_PALETTE));
  Recorder     b("b", Bit(RM_AMBIENT) | Bit(RM_BEHIND) | Bit(RM_OVERLAY) | Bit(RM_PALETTE1) | Bit(RM_BLEND));
  AreaRecorder area;
  Glass        glass;
  Game::DrawPrepareObj(a, Vec(0, 0, 5));
  Game::DrawPrepareObj(b, Vec(0, 0, 2));
  Game::DrawPrepareArea(area, Vec(0, 0, 9));
  glass.scheduleDrawBlend(Vec(0, 0, 7));
  // A second filing of a would repeat its entries, and the glass at depth 1 would come last among
  // the blends; neither may show up in the log.
  Renderer.lightGather = true; // one forward light's gathering: nothing is filed
  Game::DrawPrepareObj(a, Vec(0, 0, 5));
  glass.scheduleDrawBlend(Vec(0, 0, 1));
  Renderer.lightGather = false;

  DrawListsSolid();
  DrawListsAmbient();
  DrawListsOverlay();
  DrawListsBlend();
  DrawListsPalette();
  DrawListsPalette1();
  DrawListsOutline();
  DrawListsBehind();
  // The blend part runs by depth: area 9, glass 7, a 5, b 2. In palette1 b precedes the area, as
  // it was filed first.
  EXPECT_EQ(Calls, (std::vector<std::string>{"a solid", "b ambient", "b overlay", "area blend", "glass", "a blend",
                                             "b blend", "a palette", "b palette1", "area palette1", "a outline",
                                             "b behind"}));
  // Every list emptied by its pass.
  Calls.clear();
  DrawListsSolid(), DrawListsAmbient(), DrawListsOverlay(), DrawListsBlend(), DrawListsPalette(), DrawListsPalette1(),
      DrawListsOutline(), DrawListsBehind();
  EXPECT_TRUE(Calls.empty());
}
} // namespace game_draw_test
