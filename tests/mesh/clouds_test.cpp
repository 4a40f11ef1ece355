// Clouds on the stand-in display: the layered clouds' settings and their
// constants, scrolling and the technique over their flags; the volumetric
// clouds' file bytes, their draws, constant block and shadow; and the sky
// pass's clouds step with the sun-ray mask and the scene's cloud parts.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/time.h"
#include "file/data_path.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/effect_groups.h"
#include "graphics/graphics_state.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/shader_fixture.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace clouds_test {
namespace D9 = Platform::D3D9;

// Drives the global cloud objects over a recording Direct3D 9 device and checks what they leave
// behind: shader parameter bytes, draw log entries and saved file bytes. The fixture writes the
// effect groups to a temporary data path and resets the shared Clouds, Sun and Renderer state.
// Drawing tests bind a target, clear the log, draw, then read the log through Route or Targets,
// which don't empty it. Constants come back through CloudFloats, which needs a parameter that was
// found and holds at least n floats.
std::vector<float> CloudFloats(const ShaderParam* p, int n) {
  std::vector<float> v(static_cast<size_t>(n));
  std::memcpy(v.data(), p->data, size_t(n) * 4);
  return v;
}

// Images by name: "vol..." a small "A8" volume texture, others a 1 x 1 texture.
Bool CloudImageLoad(Image& image, const Str& name) {
  // The letters count anywhere in the name, so "vol-clouds.img" gives a volume, while "sky.img"
  // and "flat.img" give the 2D texture that the volumetric clouds must skip.
  if (std::string(Str8(name)()).find("vol") != std::string::npos)
    return image.createTry(4, 4, 4, IMAGE_A8, IMAGE_VOLUME, 1);
  return image.create2DTry(1, 1, IMAGE_B8G8R8A8);
}

std::vector<Byte> Saved(const VolumetricClouds& c) {
  File f;
  f.writeMem();
  EXPECT_TRUE(c.save(f));
  std::vector<Byte> out(size_t(f.size()));
  f.pos(0);
  f.get(out.data(), Int(out.size()));
  return out;
}

// What the render function saw.
std::vector<RENDER_MODE> CloudPasses;
// Draws nothing, so the scene's cloud parts leave a mode in CloudPasses but no entry in the draw
// log.
void CloudRecordPass() { CloudPasses.push_back(Renderer()); }

class CloudsTest : public MVTest::GraphicsState {
 protected:
  // The shader maps are emptied before the main shader fills them, and the effect files are in
  // place under the new data path before the layered clouds are created and can ask for them.
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null);
    savedPath = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    for (const char* g : {"Layered Clouds", "Volumetric Clouds"}) {
      EngineShaderOptions o;
      o.model = D.shaderModel();
      std::string error;
      ASSERT_TRUE(EngineShaderWrite(dir.path(), o.model, g, EngineGroupText(g, o), error)) << error;
    }
    ResourceLoader<Image> = CloudImageLoad;
    Clouds.layered.create();
    Clouds.volumetric = VolumetricClouds();
    Sun = SunClass();
    Renderer.curType = RT_DEFERRED;
    // With this off, readable depth depends on the renderer type alone: tests lose it by changing
    // RT_DEFERRED to RT_FORWARD.
    Renderer.depthReadable = false;
    Renderer.renderFunc = CloudRecordPass;
    CloudPasses.clear();
  }
  // Puts back globals that outlive the fixture, so later tests don't call its helpers. The old
  // data path returns before the temporary folder, a member, is destroyed.
  void TearDown() override {
    Clouds.layered.del();
    Clouds.layered.set(0, ImagePtr());
    Clouds.volumetric = VolumetricClouds();
    Renderer.renderFunc = nullptr;
    ResourceLoader<Image> = nullptr;
    MainShader.del();
    MVTest::ClearShaderMaps();
    DataPath(savedPath);
    GraphicsState::TearDown();
  }
  static ImagePtr Img(CChar* name) {
    ImagePtr p;
    p.get(name);
    return p;
  }
  // Describes each draw as "technique source>target", such as "CloudsDraw quarter0>col". Images
  // are recognised by the address of their surface or base texture; an unknown address gives "?"
  // and an empty slot "-". Texture slot 0 and target 0 alone are shown.
  static std::vector<std::string> Route() {
    RendererClass&                     r = Renderer;
    std::map<const void*, std::string> n;
    auto add = [&](const Image& i, const std::string& name) {
      if (i.surface()) n[i.surface()] = name;
      if (i.baseTexture()) n[i.baseTexture()] = name;
    };
    add(r.col, "col"), add(r.pos, "pos"), add(r.quarter0, "quarter0"), add(r.half0, "half0");
    add(r.shdScreen, "shdScreen"), add(r.cloudsMap, "cloudsMap");
    auto name = [&](const void* p) { return p ? (n.count(p) ? n[p] : std::string("?")) : std::string("-"); };
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D))
      out.push_back(d.ps.substr(4) + " " + name(d.textures[0]) + ">" + name(d.targets[0]));
    return out;
  }
  // "Technique>target" of each draw (for draws whose source is no image of the test's).
  static std::vector<std::string> Targets() {
    std::vector<std::string> out;
    for (const std::string& r : Route()) out.push_back(r.substr(0, r.find(' ')) + r.substr(r.find('>')));
    return out;
  }
  MVTest::TempDir dir;
  Str             savedPath;
};

// --- layered ------------------------------------------------------------------------------------------------
TEST_F(CloudsTest, LayeredDefaults) {
  const LayeredClouds& l = Clouds.layered;
  EXPECT_EQ(l.layers(), 0);
  EXPECT_TRUE(l.blend());
  EXPECT_FLOAT_EQ(l.scaleY(), 1.05f);
  EXPECT_FLOAT_EQ(l.rayMaskContrast(), 4.0f);
  const Flt  scale[4] = {0.35714287f, 0.41666666f, 0.5f, 0.625f};
  const Vec2 position[4] = {Vec2(0, 0), Vec2(0.25f, 0.2f), Vec2(0.5f, 0.1f), Vec2(0.75f, 0.8f)};
  const Flt  velocity[4] = {0.01f, 0.008f, 0.006f, 0.004f};
  for (Int i = 0; i < 4; i++) {
    EXPECT_EQ(l.layer[i].color, Color(255, 255, 255, 255));
    EXPECT_EQ(l.layer[i].scale, scale[i]);
    EXPECT_EQ(l.layer[i].position, position[i]);
    EXPECT_EQ(l.layer[i].velocity, Vec2(velocity[i], velocity[i]));
  }
  EXPECT_EQ(CloudFloats(FindShaderParam("LCScaleY"), 1), std::vector<float>{1.05f});
  // The second number follows from the contrast c as (1 - c) / 2: 4 gives -1.5 here, and 1 gives 0
  // in the settings test.
  EXPECT_EQ(CloudFloats(FindShaderParam("LCMaskContrast"), 2), (std::vector<float>{4, -1.5f}));
  EXPECT_GT(l.mesh.tris(), 0);
}

TEST_F(CloudsTest, LayeredSettings) {
  LayeredClouds& l = Clouds.layered;
  ImagePtr       a = Img(u"a.img"), b = Img(u"b.img");
  // Six is cut to the four layers there are, and a given image goes to each layer within the
  // count.
  l.set(6, a);
  EXPECT_EQ(l.layers(), 4);
  for (Int i = 0; i < 4; i++) EXPECT_EQ(l.layer[i].image(), a());
  // An empty pointer changes the count alone: layers 1 and 3 still hold their image afterwards,
  // ready for when the count rises again.
  l.set(2, ImagePtr());
  EXPECT_EQ(l.layers(), 2);
  EXPECT_EQ(l.layer[3].image(), a());
  l.set(1, b);
  EXPECT_EQ(l.layer[0].image(), b());
  EXPECT_EQ(l.layer[1].image(), a());

  ShaderParam* y = FindShaderParam("LCScaleY");
  ShaderParam* c = FindShaderParam("LCMaskContrast");
  l.scaleY(3);
  EXPECT_EQ(l.scaleY(), 2.0f);
  EXPECT_EQ(CloudFloats(y, 1)[0], 2.0f);
  l.scaleY(0.5f);
  EXPECT_EQ(l.scaleY(), 1.0f);
  l.rayMaskContrast(0.5f);
  EXPECT_EQ(l.rayMaskContrast(), 1.0f);
  EXPECT_EQ(CloudFloats(c, 2), (std::vector<float>{1, 0}));
  // Equal values are not sent again.
  const float bad[4] = {-9, -9, -9, -9};
  std::memcpy(y->data, bad, 16);
  std::memcpy(c->data, bad, 16);
  // A second send would replace the -9 with 1. Both setters have a lower limit of 1, so a -9 can
  // only have stayed from the copy above.
  l.scaleY(1).rayMaskContrast(1);
  EXPECT_EQ(CloudFloats(y, 1)[0], -9.0f);
  EXPECT_EQ(CloudFloats(c, 1)[0], -9.0f);
  l.blend(false);
  EXPECT_FALSE(l.blend());
}

TEST_F(CloudsTest, LayeredScrollOnlyActiveLayers) {
  Time.smooth(SV_NONE);
  for (Int i = 0; i < 3; i++) {
    Platform::ClockAdvance(50000000);
    Time.update();
  }
  // With a zero frame time, an update that moved nothing would pass the comparison below.
  ASSERT_GT(Time.d(), 0);
  LayeredClouds& l = Clouds.layered;
  l.set(2, ImagePtr());
  Vec2 before[4];
  for (Int i = 0; i < 4; i++) before[i] = l.layer[i].position;
  l.update();
  for (Int i = 0; i < 4; i++)
    EXPECT_EQ(l.layer[i].position, i < 2 ? before[i] + l.layer[i].velocity * Time.d() : before[i]) << i;
}

// The technique name is the layer count, then B when blending is on and depth is readable, then M
// when rays_now is 2. Three layers with blending but no depth give "Clouds3"; four with everything
// give "Clouds4BM".
TEST_F(CloudsTest, LayeredDrawTechniqueAndConstants) {
  LayeredClouds& l = Clouds.layered;
  l.set(4, Img(u"sky.img"));
  l.layer[1].color = Color(255, 0, 51, 102);
  l.layer[1].image = Img(u"other.img");
  struct Row {
    Int         layers;
    Bool        blend, depth;
    Int         rays;
    const char* want;
  } rows[] = {
      {1, true, true, 0, "Clouds1B"},  {2, false, true, 0, "Clouds2"},  {3, true, false, 0, "Clouds3"},
      {4, true, true, 2, "Clouds4BM"}, {2, true, true, 1, "Clouds2B"},  {1, false, false, 2, "Clouds1M"},
  };
  for (const Row& r : rows) {
    l.set(Byte(r.layers), ImagePtr()).blend(r.blend);
    Renderer.curType = r.depth ? RT_DEFERRED : RT_FORWARD;
    Sun.rays_now = r.rays;
    Renderer.set(&Renderer.col, &Renderer.ds, true);
    D9::Harness::ClearDrawLog(D3D);
    l.draw();
    std::vector<D9::Harness::DrawRecord> draws = D9::Harness::DrawLog(D3D);
    ASSERT_EQ(draws.size(), 1u) << r.want;
    EXPECT_EQ(draws[0].ps, std::string("ref:") + r.want);
    EXPECT_EQ(draws[0].zWrite, 0u);
    EXPECT_FLOAT_EQ(ObjMatrix.x.x, r.depth ? 0.9f * D.viewRange() : D.viewRange()) << r.want;
  }
  // "CL[1]": the colour, the scale twice, the position.
  const LayeredClouds::Layer& one = l.layer[1];
  // Bytes 255, 0, 51, 102 become 1, 0, 0.2, 0.4. The last row drew a single layer, but layer 1
  // hasn't changed since an earlier row drew it, so its constants still hold.
  EXPECT_EQ(CloudFloats(LayeredCloudsFx.CL[1], 8),
            (std::vector<float>{1, 0, 0.2f, 0.4f, one.scale, one.scale, one.position.x, one.position.y}));
  EXPECT_EQ(MainShader.Col->image, l.layer[0].image());
  EXPECT_EQ(MainShader.Col1->image, one.image());
  // No layers: nothing.
  l.set(0, ImagePtr());
  D9::Harness::ClearDrawLog(D3D);
  l.draw();
  EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
}

// --- volumetric ----------------------------------------------------------------------------------------------
TEST_F(CloudsTest, VolumetricDefaultsAndUpdate) {
  VolumetricClouds v;
  EXPECT_FALSE(v.medium_res);
  EXPECT_EQ(v.value0, 3.0f);
  EXPECT_EQ(v.value1, 0.5f);
  EXPECT_EQ(v.value2, 0.25f);
  EXPECT_EQ(v.value3, 0.03f);
  EXPECT_EQ(v.height, 0.77f);
  EXPECT_EQ(v.color_a, Vec(0.38f, 0.38f, 0.38f));
  EXPECT_EQ(v.color_b, Vec(0.7f, 0.7f, 0.7f));
  Time.smooth(SV_NONE);
  for (Int i = 0; i < 3; i++) {
    Platform::ClockAdvance(20000000);
    Time.update();
  }
  D.viewRange(50);
  v.update(Vec2(10, -4));
  // The movement is taken relative to the view range: 10 / 50 * 0.25 moves x by 0.05 * Time.d(),
  // and -4 moves y by -0.02 * Time.d().
  EXPECT_FLOAT_EQ(v.pos.x, 10.0f / 50 * Time.d() * 0.25f);
  EXPECT_FLOAT_EQ(v.pos.y, -4.0f / 50 * Time.d() * 0.25f);
}

TEST_F(CloudsTest, VolumetricFileRoundTripsByteExactly) {
  VolumetricClouds v;
  v.value0 = 1.5f, v.value1 = -2, v.value2 = 7, v.value3 = 0.125f, v.height = 0.25f;
  v.pos.set(3, 4);
  v.color_a.set(0.1f, 0.2f, 0.3f);
  v.color_b.set(0.4f, 0.5f, 0.6f);
  const std::vector<Byte> bytes = Saved(v);
  // One version byte and thirteen floats, 1 + 13 * 4 = 53: five values, two of the position and
  // six of the colours. medium_res and the images aren't in the file.
  ASSERT_EQ(bytes.size(), 53u);
  EXPECT_EQ(bytes[0], 0);
  struct Field {
    size_t offset;
    float  value;
  } fields[] = {{1, 1.5f}, {5, -2}, {9, 7}, {13, 0.125f}, {17, 0.25f}, {21, 3}, {25, 4},
                {29, 0.1f}, {37, 0.3f}, {41, 0.4f}, {49, 0.6f}};
  for (const Field& f : fields) {
    float x;
    std::memcpy(&x, bytes.data() + f.offset, 4);
    EXPECT_EQ(x, f.value) << f.offset;
  }
  File f(bytes.data(), UInt(bytes.size()));
  VolumetricClouds back;
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(Saved(back), bytes);
  // Through a file on disk.
  const Str name((dir.path() + "/clouds.vcl").c_str());
  ASSERT_TRUE(v.save(name));
  VolumetricClouds disk;
  ASSERT_TRUE(disk.load(name));
  EXPECT_EQ(Saved(disk), bytes);
  EXPECT_FALSE(disk.load(Str((dir.path() + "/missing.vcl").c_str())));
  EXPECT_FALSE(v.save(Str((dir.path() + "/no/such/folder/clouds.vcl").c_str())));
}

// A load must read the whole record before it changes anything. In the row one byte short, twelve
// of thirteen floats can be read, yet the target has to stay as it was.
TEST_F(CloudsTest, VolumetricBadFilesChangeNothing) {
  VolumetricClouds v;
  v.value0 = 9;
  std::vector<Byte> good = Saved(v);
  std::vector<Byte> version1 = good;
  version1[0] = 1;
  struct Row {
    const char*       what;
    std::vector<Byte> bytes;
  } rows[] = {
      {"version 1", version1},
      {"one byte short", std::vector<Byte>(good.begin(), good.end() - 1)},
      {"only the version", std::vector<Byte>(1, 0)},
      {"empty", {}},
  };
  for (const Row& r : rows) {
    VolumetricClouds target;
    // 42 is neither the default 0.25 nor the value in the file, so both a reset and a partial load
    // would show.
    target.value2 = 42;
    const std::vector<Byte> before = Saved(target);
    File f(r.bytes.data(), UInt(r.bytes.size()));
    EXPECT_FALSE(target.load(f)) << r.what;
    EXPECT_EQ(Saved(target), before) << r.what;
  }
}

TEST_F(CloudsTest, VolumetricDraw) {
  VolumetricClouds& v = Clouds.volumetric;
  D.viewRange(80);
  Camera().setPosDir(Vec(1, 8, 2), Vec(0, 0, 1)).set();
  Renderer.set(&Renderer.col, &Renderer.ds, true);
  // Without a volume nothing is drawn.
  D9::Harness::ClearDrawLog(D3D);
  v.draw();
  v.image = Img(u"flat.img");
  v.draw();
  EXPECT_TRUE(Route().empty());

  v.image = Img(u"vol-clouds.img");
  v.pos.set(0.5f, 0.25f);
  v.value3 = 0; // at least 0.0002 in the block
  v.draw();
  // The clouds go to a smaller target first, which is then drawn onto the bound one. That target
  // is quarter0 while medium_res is off and half0 when it's on.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"Clouds>quarter0", "CloudsDraw>col"}));
  EXPECT_EQ(Route()[1], "CloudsDraw quarter0>col");
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.col);
  EXPECT_EQ(Renderer.depthTarget(), &Renderer.ds);
  // In order: the four values, the height less the camera's height over the view range (0.77 - 8 /
  // 80 = 0.67), the negated position with a zero between its parts, both colours, the view range
  // and the camera position: 4 + 1 + 3 + 3 + 3 + 1 + 3 = 18.
  EXPECT_EQ(CloudFloats(FindShaderParam("Cloud"), 18),
            (std::vector<float>{3, 0.5f, 0.25f, 0.0002f, 0.77f - 8.0f / 80, -0.5f, -0.0f, -0.25f, 0.38f, 0.38f,
                                0.38f, 0.7f, 0.7f, 0.7f, 80, 1, 8, 2}));
  EXPECT_EQ(MainShader.Vol->image, v.image());
  EXPECT_EQ(MainShader.Vol->sampler, nullptr); // the presets are cleared after the draw
  EXPECT_EQ(MainShader.Vol1->sampler, nullptr);

  v.detail = Img(u"vol-detail.img");
  v.medium_res = true;
  D9::Harness::ClearDrawLog(D3D);
  v.draw();
  EXPECT_EQ(Targets(), (std::vector<std::string>{"CloudsD>half0", "CloudsDraw>col"}));
  EXPECT_EQ(Route()[1], "CloudsDraw half0>col");
  EXPECT_EQ(MainShader.Vol1->image, v.detail());
}

TEST_F(CloudsTest, VolumetricShadow) {
  VolumetricClouds& v = Clouds.volumetric;
  ASSERT_TRUE(Renderer.cloudsMap.is());
  D.viewRange(60);
  Camera().setPosDir(Vec(3, 4, 5), Vec(0, 0, 1)).set();
  Renderer.set(&Renderer.cloudsMap, nullptr, false);
  D9::Harness::ClearDrawLog(D3D);
  v.drawShadow();
  EXPECT_TRUE(Route().empty());
  v.image = Img(u"vol-clouds.img");
  v.drawShadow();
  EXPECT_EQ(Targets(), std::vector<std::string>{"CloudsMap>cloudsMap"});
  std::vector<float> block = CloudFloats(FindShaderParam("Cloud"), 18);
  EXPECT_EQ(std::vector<float>(block.begin() + 14, block.end()), (std::vector<float>{60, 3, 4, 5}));
  EXPECT_EQ(MainShader.Vol->image, v.image());
}

// --- the sky pass's step ---------------------------------------------------------------------------------------
TEST_F(CloudsTest, PassWithAndWithoutDepth) {
  Clouds.layered.set(1, Img(u"sky.img"));
  Clouds.volumetric.image = Img(u"vol-clouds.img");
  Renderer.set(&Renderer.col, &Renderer.ds, true);
  D9::Harness::ClearDrawLog(D3D);
  EXPECT_EQ(Clouds.draw(), nullptr);
  // The volumetric clouds are drawn first, so the layered ones blend over them.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"Clouds>quarter0", "CloudsDraw>col", "Clouds1B>col"}));
  EXPECT_EQ(CloudPasses, std::vector<RENDER_MODE>{RM_CLOUD});
  // Without depth: the layered clouds only, no cloud parts.
  Renderer.curType = RT_FORWARD;
  CloudPasses.clear();
  D9::Harness::ClearDrawLog(D3D);
  EXPECT_EQ(Clouds.draw(), nullptr);
  ASSERT_EQ(Route().size(), 1u);
  // The space ends the technique name and so rules out "Clouds1B": blending is on, but it needs
  // depth.
  EXPECT_EQ(Route()[0].substr(0, 8), "Clouds1 ");
  EXPECT_TRUE(CloudPasses.empty());
}

TEST_F(CloudsTest, HighRaysGetTheMask) {
  ASSERT_TRUE(Renderer.shdScreen.is());
  Sun.rays_now = 2;
  Renderer.set(&Renderer.col, &Renderer.ds, true);
  D9::Harness::ClearDrawLog(D3D);
  EXPECT_EQ(Clouds.draw(), &Renderer.shdScreen);
  // No layer or volume is set, so preparing the mask from pos is the single draw.
  EXPECT_EQ(Route(), std::vector<std::string>{"SunRaysPre pos>shdScreen"});
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.col);
  // The mask stays bound as the second target after the step, and the returned pointer tells the
  // caller which image it is.
  EXPECT_EQ(Renderer.boundTarget(1), &Renderer.shdScreen);
  EXPECT_EQ(Renderer.depthTarget(), &Renderer.ds);
  EXPECT_EQ(D.colWriteMask[1], 15); // all writes on the mask again after the cloud parts
  EXPECT_EQ(CloudPasses, std::vector<RENDER_MODE>{RM_CLOUD});
  Sun.rays_now = 1;
  EXPECT_EQ(Clouds.draw(), nullptr);
}
} // namespace clouds_test
