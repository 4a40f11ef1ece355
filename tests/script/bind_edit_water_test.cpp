// The world editor's lakes and rivers drawn through their texts on the
// stand-in display, with the "Water" effect group written into the data
// folder by the shader tool's writer: setRender makes the water surface
// (again when it exists, with the depth of now), draw in the water pass
// draws it with the lake's or the river's technique (making it when
// missing), and draws nothing in the other passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/cache_loader.h"
#include "bind_machine.h"
#include "edit/world/water_areas.h"
#include "file/data_path.h"
#include "graphics/camera.h"
#include "graphics/color.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h" // tests/graphics
#include "mesh/water.h"
#include "mvshdr/engine_shaders.h"
#include "platform/d3d9/d3d9.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_water_test {
namespace D9 = Platform::D3D9;
constexpr Int OBJ = 16, ARGS = 64;

class BindWaterDrawTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    saved = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    std::string error;
    ASSERT_TRUE(EngineShaderWrite(dir.path(), D.shaderModel(), "Water", EngineGroupText("Water"), error)) << error;
    ResourceLoader<Image> = [](Image&, const Str&) { return true; };
    Water.images(Images.get(u"water/d.gfx"), Images.get(u"water/n.gfx"), ImagePtr());
    D.viewFrom(0.1f).viewRange(100);
    Camera().setFromAt(Vec(0, 10, -20), Vec(0, 0, 0)).set();
  }
  void TearDown() override {
    if (Water.drawing) Water.end();
    Water.images(ImagePtr(), ImagePtr(), ImagePtr());
    Water.del();
    ResourceLoader<Image> = nullptr;
    MainShader.del();
    MVTest::ClearShaderMaps();
    WaterParamsCache.del();
    DataPath(saved);
    StandInDisplayTest::TearDown();
  }
  MVTest::TempDir dir;
  Str             saved;
};

TEST_F(BindWaterDrawTest, SetRenderMakesTheSurfaceAndDrawDrawsItInTheWaterPassOnly) {
  Edit::Lake lake;
  lake.polys.New() = Memc<Vec>();
  for (const Vec& p : {Vec(-5, 1, -5), Vec(-5, 1, 5), Vec(5, 1, 5), Vec(5, 1, -5)}) lake.polys[0].New() = p;
  Edit::River river;
  river.vtxs.New() = {1, Vec(-5, 1, 0)};
  river.vtxs.New() = {1, Vec(5, 1, 0)};
  river.edges.New() = VecI2(0, 1);
  const struct Row {
    const char*               name;
    Ptr                       obj;
    std::function<WaterArea*()> mesh;
    std::function<void(Flt)>  depth;
    Bool                      isLake;
  } rows[] = {
      {"Lake", &lake, [&] { return lake.mesh; }, [&](Flt d) { lake.depth = d; }, true},
      {"River", &river, [&] { return river.mesh; }, [&](Flt d) { river.depth = d; }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string type = std::string("MV.Edit.") + r.name;
    BindMachine       m;
    m.put<Ptr>(OBJ, r.obj);
    m.make<Color>(ARGS, 255, 0, 0, 255);
    m.make<Color>(ARGS + 8, 0, 0, 255, 0);
    auto draw = [&](RENDER_MODE mode) {
      Renderer.mode(mode);
      D9::Harness::ClearDrawLog(D3D);
      m.perform("void " + type + ".draw(const MV.Color&,const MV.Color&)", {BStackRef(OBJ), BStack(ARGS), BStack(ARGS + 8)});
      if (Water.drawing) Water.end();
      return D9::Harness::DrawLog(D3D);
    };
    // Drawn in the water pass before any setRender: the surface is made.
    ASSERT_EQ(r.mesh(), nullptr);
    auto draws = draw(RM_WATER);
    ASSERT_NE(r.mesh(), nullptr) << "made by the draw";
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ps.rfind(std::string("ref:") + r.name, 0), 0u) << draws[0].ps;
    EXPECT_GT(draws[0].prims, 0u);
    // Nothing in a pass that is neither the water's nor the overlay's.
    EXPECT_TRUE(draw(RM_SOLID).empty());

    // setRender makes the surface again, with the depth of now.
    WaterArea* const made = r.mesh();
    r.depth(0.75f);
    EXPECT_NE(made->depth, 0.75f);
    m.perform("void " + type + ".setRender()", {BStackRef(OBJ)});
    ASSERT_EQ(r.mesh(), made) << "the same render object, made anew";
    EXPECT_EQ(made->depth, 0.75f);
    EXPECT_EQ(made->lake, r.isLake);
    EXPECT_GT(made->mesh.tris() + made->mesh.quads(), 0);
    EXPECT_NEAR(made->box.max.y, 1, 1e-5f);
    EXPECT_EQ(draw(RM_WATER).size(), 1u);
  }
}
} // namespace bind_edit_water_test
