// The renderer's frame on the stand-in display: which technique draws from
// which image into which target for each combination of settings (read
// from the device's draw log), the passes the render function sees, the
// mirror view's overrides, the type's refusals, the device-lifetime
// resources, the forward main-light rule, stage timing and depth rebuilding.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/app.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "graphics/display_hooks.h"
#include "graphics/effect_groups.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/scene_hooks.h"
#include "graphics_state.h"
#include "math/box.h"
#include "math/obox.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/api_log.h"
#include "shader_fixture.h"
#include "testing/math_near.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace renderer_frame_test {
namespace D9 = Platform::D3D9;

// The effect group files the frame loads on first use, complete, in the
// shader model's folder under the data path.
void WriteGroup(const MVTest::TempDir& dir, const char* group) {
  // The text is generated for the shader model the device reports, so the display must exist
  // before this runs. A failed ASSERT here leaves only this helper, not the test that called it.
  EngineShaderOptions o;
  o.model = D.shaderModel();
  std::string error;
  ASSERT_TRUE(EngineShaderWrite(dir.path(), o.model, group, EngineGroupText(group, o), error)) << error;
}

// What the render function saw.
std::vector<RENDER_MODE> FrameModes;
// Mirror passes are kept apart so that the main view's pass order can be compared as an exact
// list.
std::vector<RENDER_MODE> FrameMirrorModes;
// Null until a solid pass outside the mirror view has run. A later one overwrites it.
Image*                   FrameSolidTarget = nullptr;
// Handed to the renderer as its render function, it asks the renderer for the current pass and
// view each time it is called. The lists grow over several frames; only SetUp or a test empties
// them.
void RecordPass() {
  (Renderer.mirror() ? FrameMirrorModes : FrameModes).push_back(Renderer());
  if (Renderer() == RM_SOLID && !Renderer.mirror()) FrameSolidTarget = Renderer.boundTarget(0);
}

// Runs whole frames and turns the device's draw log into readable routes. A test changes settings,
// calls MakeOutput if it needs a target, then Frame, and compares Route with the steps it expects.
class RendererFrame : public MVTest::GraphicsState {
 protected:
  Image           output; // a `target` image, made after the settings (a render target keeps the device from resetting)
  // Holds the generated effect groups. The data path points into it from SetUp until TearDown puts
  // savedPath back, so it must stay alive between the two.
  MVTest::TempDir groups;
  Str             savedPath;
  void MakeOutput() { ASSERT_TRUE(output.createTry(800, 600, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1, false)); }

  // The order matters: the base class brings up the display, the main shader is loaded, the render
  // targets are made, and only then is the view set on them. Neutral comes last so that each test
  // starts from a frame without effects.
  void SetUp() override {
    GraphicsState::SetUp();
    RendererHooksSet();
    MVTest::ClearShaderMaps();
    std::vector<Byte> bytes = MVTest::ShaderFileBytes(MVTest::MainLikeShader());
    File              f(bytes.data(), UInt(bytes.size()));
    ASSERT_TRUE(MainShader.load(f));
    ASSERT_TRUE(Renderer.rtCreate());
    D.viewRect(null); // the view and its "Coords" on the new targets
    // The post effects' groups; the others only where a test writes them
    // (a group without its file stays unloaded and its stage is skipped).
    savedPath = DataPath();
    DataPath(Str((groups.path() + "/").c_str()));
    // This cache mode lasts for the length of the test; TearDown sets CACHE_EXIT again.
    Shaders.mode(CACHE_NULL);
    for (const char* g : {"Hdr", "Motion Blur", "Depth of Field"}) WriteGroup(groups, g);
    // Starts each test with default hooks, so none set by an earlier test can take part in its
    // frames.
    GraphicsSceneHooks = SceneHooks();
    FrameModes.clear();
    FrameMirrorModes.clear();
    FrameSolidTarget = nullptr;
    Neutral();
  }
  // Undone in dependency order: hooks and the target pointer first, then the image that pointer
  // may refer to, then the shaders, and the base class last.
  void TearDown() override {
    GraphicsSceneHooks = SceneHooks();
    // May hold the address of `output`, so it is cleared before that image is deleted.
    Renderer.target = nullptr;
    output.del();
    MainShader.del();
    Shaders.mode(CACHE_EXIT);
    DataPath(savedPath);
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }

  // Every effect at its neutral value, the forward type.
  static void Neutral() {
    // A bloom scale of 0 with original and contrast at 1 leaves the picture unchanged, so the
    // bloom stage drops out and a plain forward frame has an empty route.
    D.bloomScale(0).bloomOriginal(1).bloomContrast(1);
    Renderer.type(RT_FORWARD);
  }

  // Device shaders go before the device does.
  static void ReleaseShaders() {
    MainShader.del();
  }

  // Both logs are emptied first, so Route, the warnings and the call counts describe this one
  // frame. The recorded pass lists are not emptied here.
  static void Frame() {
    D9::Harness::ClearDrawLog(D3D);
    Platform::Win32::Log().clear();
    Renderer(RecordPass);
  }

  // Maps resource pointers to short names. It is rebuilt for each Route call because the images
  // may have been made again since the last one. Surface and texture are both entered, so an image
  // is found whether it was bound as a target or sampled.
  std::map<const void*, std::string> Names() {
    RendererClass& r = Renderer;
    std::map<const void*, std::string> n;
    auto add = [&](const Image& i, const std::string& name) {
      if (i.surface()) n[i.surface()] = name;
      if (i.baseTexture()) n[i.baseTexture()] = name;
    };
    // The labels are the ones used in the expected routes and sometimes differ from the fields:
    // col1 reads as "vel" and final as "tmp".
    add(r.col, "col"), add(r.nrm, "nrm"), add(r.col1, "vel"), add(r.pos, "pos"), add(r.lum, "lum");
    add(r.final, "tmp"), add(r.finalSS, "finalSS"), add(r.backBuffer, "back"), add(r.ds, "ds"), add(r.aux, "aux");
    add(r.shdScreen, "shdScreen"), add(r.half0, "half0"), add(r.half1, "half1"), add(r.quarter0, "quarter0");
    add(r.quarter1, "quarter1"), add(r.vol, "vol"), add(output, "target");
    for (Int i = 0; i < r.lumChain.elms(); i++) add(r.lumChain[i], "lumChain" + std::to_string(i));
    add(r.lumAdapt0, "lumAdapt0"), add(r.lumAdapt1, "lumAdapt1");
    return n;
  }
  // "Tag source>target" for every draw but the depth linearisations.
  std::vector<std::string> Route() {
    // An empty slot is written "-" and a resource outside the map "?". So "ApplyR ->col" is no
    // arrow: it means tag ApplyR, nothing bound at stage 0, drawn into col.
    std::map<const void*, std::string> n = Names();
    auto name = [&](const void* p) { return p ? (n.count(p) ? n[p] : std::string("?")) : std::string("-"); };
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) {
      // compare gives 0 on a match, so the prefix is cut only where it is present: "ref:Hdr"
      // becomes "Hdr" and any other name stays whole.
      std::string tag = d.ps.compare(0, 4, "ref:") ? d.ps : d.ps.substr(4);
      // 14 is the length of "LinearizeDepth", so both LinearizeDepthP0 and LinearizeDepth0 are
      // left out. Tests that care about them count them in the raw log.
      if (!tag.compare(0, 14, "LinearizeDepth")) continue;
      // Only texture stage 0 and render target 0 are shown. Images bound at other stages do not
      // appear in a route.
      out.push_back(tag + " " + name(d.textures[0]) + ">" + name(d.targets[0]));
    }
    return out;
  }
};

typedef std::vector<std::string> Steps;

// With no effect active the solid pass is already bound to the back buffer, so no closing copy is
// needed and the route stays empty.
TEST_F(RendererFrame, ANeutralForwardFrameGoesStraightToTheBackBuffer) {
  Frame();
  EXPECT_EQ(FrameSolidTarget, &Renderer.backBuffer);
  EXPECT_EQ(Route(), Steps{});
  EXPECT_EQ(Renderer.lastOutput, &Renderer.backBuffer);
  // The passes, and the renderer left in the simple pass on the back buffer.
  EXPECT_EQ(FrameModes, (std::vector<RENDER_MODE>{RM_PREPARE, RM_SOLID, RM_OVERLAY, RM_BLEND, RM_BEHIND, RM_OUTLINE}));
  EXPECT_EQ(Renderer(), RM_SIMPLE);
  EXPECT_EQ(Renderer.boundTarget(0), &Renderer.backBuffer);
  EXPECT_EQ(Renderer.depthTarget(), &Renderer.dsMain);
  // The depth is linearised after the solid pass and again after the blend pass.
  Int linearised = 0;
  // Each comparison adds 0 or 1. The full name is compared, so the orthographic variant would not
  // be counted.
  for (const auto& d : D9::Harness::DrawLog(D3D)) linearised += d.ps == "ref:LinearizeDepthP0";
  EXPECT_EQ(linearised, 2);
  EXPECT_TRUE(D9::Harness::DrawWarnings(D3D).empty());
}

// The world draws its own patches once per frame, inside the overlay pass,
// after the pass's list and before the program's render function.
TEST_F(RendererFrame, TheWorldDrawsInTheOverlayPassBetweenTheListAndTheRenderFunction) {
  // Static because the hooks below are lambdas without captures, which can reach only static or
  // global data. It is cleared by hand since it outlives a run of the test.
  static std::vector<std::string> calls;
  calls.clear();
  GraphicsSceneHooks.drawList = [](RENDER_MODE m) {
    if (m == RM_OVERLAY) calls.push_back("list");
  };
  // A call in another pass is recorded under a different word, and a second call adds an entry, so
  // either one breaks the exact comparison below.
  GraphicsSceneHooks.worldOverlayDraw = [] { calls.push_back(Renderer() == RM_OVERLAY ? "world" : "world elsewhere"); };
  D9::Harness::ClearDrawLog(D3D);
  Renderer([] {
    if (Renderer() == RM_OVERLAY) calls.push_back("render");
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"list", "world", "render"}));
}

// Each row sets up one combination and compares the complete route, in order. The pattern to look
// for: the last stage writes the back buffer directly, but with Renderer.target set it writes col,
// and a final Draw copies col into the target.
TEST_F(RendererFrame, PostProcessingRoutes) {
  struct Row {
    const char* why;
    void (*settings)(Image& output);
    Steps       want;
  };
  // The blur count shows in the routes. The first row leaves bloomBlurs alone and gets two
  // BlurXH/BlurYH pairs, while rows that set it to 1 get one. Each pair goes half0 to half1 and
  // back, so the result is in half0 again.
  const Row rows[] = {
      {"bloom alone into the back buffer",
       [](Image&) { D.bloomScale(0.3f); },
       {"BloomDSH col>half0", "BlurXH half0>half1", "BlurYH half1>half0", "BlurXH half0>half1", "BlurYH half1>half0",
        "Bloom col>back"}},
      {"tone mapping into the scene image, bloom into the back buffer",
       [](Image&) {
         // Tone mapping first shrinks the scene through lumChain0 to lumChain3, then HdrUpdate
         // writes lumAdapt1, and only then does Hdr draw the scene. Since bloom follows, Hdr stays
         // in col and bloom does the step to the back buffer.
         D.hdr(true);
         D.bloomScale(0.3f).bloomBlurs(1);
       },
       {"HdrDS0W col>lumChain0", "HdrDS1 lumChain0>lumChain1", "HdrDS1 lumChain1>lumChain2",
        "HdrDS1 lumChain2>lumChain3", "HdrUpdate lumChain3>lumAdapt1", "Hdr col>col",
        "BloomDSH col>half0", "BlurXH half0>half1", "BlurYH half1>half0", "Bloom col>back"}},
      {"with a target both draw into the scene image, copied into the target",
       [](Image& o) {
         D.hdr(true);
         // Turning the weighting off changes the first reduction step from HdrDS0W to HdrDS0; the
         // rest of the chain is the same as in the row above.
         D.bloomScale(0.3f).bloomBlurs(1).hdrWeighted(false);
         // Only the address is taken here. The image itself is created by MakeOutput once the
         // settings are in place.
         Renderer.target = &o;
       },
       {"HdrDS0 col>lumChain0", "HdrDS1 lumChain0>lumChain1", "HdrDS1 lumChain1>lumChain2",
        "HdrDS1 lumChain2>lumChain3", "HdrUpdate lumChain3>lumAdapt1", "Hdr col>col",
        "BloomDSH col>half0", "BlurXH half0>half1", "BlurYH half1>half0", "Bloom col>col", "Draw col>target"}},
      {"motion blur into final, depth of field into the back buffer",
       [](Image&) { D.motionMode(MOTION_CAMERA).dofMode(DOF_SIMPLE); },
       {"MBlurConvert vel>vol", "OverlapXH vol>quarter1", "OverlapYH quarter1>quarter0",
        "LeakRemove quarter0>quarter1", "MBlur col>tmp", "DofDS tmp>half0", "DofBX half0>half1", "DofBY half1>half0",
        "Dof tmp>back"}},
      {"motion blur alone into the back buffer",
       [](Image&) { D.motionMode(MOTION_CAMERA).motionLeaks(0); },
       {"MBlurConvert vel>vol", "OverlapX vol>quarter1", "OverlapY quarter1>quarter0", "MBlur col>back"}},
      {"a target alone: the scene image copied into it",
       [](Image& o) { Renderer.target = &o; },
       {"Draw col>target"}},
      {"combine into the back buffer",
       [](Image&) { Renderer.combine = true; },
       {"Combine col>back"}},
      {"combine with a target: into the scene image itself",
       [](Image& o) {
         Renderer.combine = true;
         Renderer.target = &o;
       },
       {"Combine col>col", "Draw col>target"}},
      {"FXAA into nrm, then onto the back buffer",
       [](Image&) { D.edgeSoftenMode(EDGE_SOFTEN_FXAA); },
       {"FXAA col>nrm", "Draw nrm>back"}},
      {"edge softening with its power",
       [](Image&) { D.edgeSoftenMode(EDGE_SOFTEN_SOFTEN); },
       {"EdgeSoften col>nrm", "Draw nrm>back"}},
      {"the finer edge softening",
       [](Image&) { D.edgeSoftenMode(EDGE_SOFTEN_SOFTEN_F); },
       {"EdgeSoftenF col>nrm", "Draw nrm>back"}},
      {"edge softening without power runs nothing",
       [](Image&) { D.edgeSoftenMode(EDGE_SOFTEN_SOFTEN).edgeSoftenPower(0); },
       {}},
      {"MLAA without its area map runs nothing",
       [](Image&) { D.edgeSoftenMode(EDGE_SOFTEN_MLAA); },
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Every row gets a fresh fixture, so settings cannot leak into the next one. The test
    // framework has already called SetUp and will call TearDown at the end, so tearing down first
    // keeps the calls paired.
    TearDown();
    SetUp();
    r.settings(output);
    MakeOutput();
    Frame();
    EXPECT_EQ(Route(), r.want);
    EXPECT_EQ(Renderer.lastOutput, Renderer.target ? &output : &Renderer.backBuffer);
  }
}

// A view smaller than the screen selects variants with a C in their names, such as BloomDSCH for
// BloomDSH, and the program's rectangle must be back in place after the frame.
TEST_F(RendererFrame, APartialViewTakesTheCutVariantsAndIsKept) {
  D.hdr(true);
  D.bloomScale(0.3f).bloomBlurs(1).motionMode(MOTION_CAMERA);
  const RectI view(100, 50, 500, 450);
  D.viewRect(&view);
  // The view is noted inside the solid pass, because checking it after the frame would not show
  // what the scene was drawn with.
  static RectI solid_view;
  GraphicsSceneHooks.drawList = [](RENDER_MODE m) {
    if (m == RM_SOLID) solid_view = D.viewRectI();
  };
  Frame();
  EXPECT_EQ(solid_view, view);
  EXPECT_EQ(D.viewRectI(), view);
  // The route is only searched for the steps listed; their order and the steps between them are
  // not checked. Bloom goes to col here, since motion blur still follows and takes the back
  // buffer.
  Steps route = Route();
  for (const char* step : {"HdrDS0CW col>lumChain0", "Hdr col>col", "BloomDSCH col>half0", "Bloom col>col",
                           "MBlurConvertC vel>vol", "LeakRemoveC quarter0>quarter1", "MBlurC col>back"})
    EXPECT_TRUE(std::find(route.begin(), route.end(), step) != route.end()) << step << " in " << testing::PrintToString(route);
}

TEST_F(RendererFrame, MlaaWithItsAreaMap) {
  // The area map comes through the image cache: a file in the data folder.
  MVTest::TempDir folder;
  // The pixels are never set: only the presence of the map matters, as the test looks at the route
  // and not at the picture.
  Image           area;
  ASSERT_TRUE(area.create2DTry(4, 4, IMAGE_B8G8R8A8));
  ASSERT_TRUE(FCreateDirs(Str(folder.file("gfx/fx").c_str())));
  ASSERT_TRUE(area.save(Str(folder.file("gfx/fx/MLAA Area Map.gfx").c_str())));
  const Str dir = CurDir();
  // The map is looked up relative to the current folder, so the folder is switched just around the
  // renderer's creation and put back at once.
  ASSERT_TRUE(CurDir(Str(folder.path().c_str())));
  // The display was made without the map, so the renderer's resources are created again to pick it
  // up.
  Renderer.create();
  CurDir(dir);
  ASSERT_TRUE(Renderer.mlaaArea);
  EXPECT_FALSE(Renderer.palette0); // no palette file there
  D.edgeSoftenMode(EDGE_SOFTEN_MLAA);
  Frame();
  // Draw first copies the scene into nrm, then MLAA draws over that copy. The last Draw brings nrm
  // to the back buffer.
  EXPECT_EQ(Route(), (Steps{"MLAAEdge col>tmp", "MLAABlend tmp>aux", "Draw col>nrm", "MLAA col>nrm",
                            "Draw nrm>back"}));
}

// With super-sampling on, motion blur writes finalSS instead of final, and depth of field reads
// its result from there.
TEST_F(RendererFrame, MotionBlurWritesIntoSsNrmWithSuperSampling) {
  D.motionMode(MOTION_CAMERA).dofMode(DOF_SIMPLE).superSample(1);
  ASSERT_TRUE(Renderer.finalSS.is());
  Frame();
  Steps route = Route();
  // Takes the last two steps. The min keeps the iterator inside the list if the route came out
  // shorter.
  Steps last(route.end() - std::min<size_t>(route.size(), 2), route.end());
  EXPECT_EQ(last, (Steps{"DofBY half1>half0", "Dof finalSS>back"}));
  EXPECT_NE(std::find(route.begin(), route.end(), "MBlur tmp>finalSS"), route.end());
}

// Tone mapping draws "Hdr col>col", so the same image is both source and target, which the device
// harness reports for each such draw.
TEST_F(RendererFrame, DrawsIntoTheImageTheySampleAreReported) {
  D.hdr(true);
  D.bloomScale(0.3f);
  Frame();
  std::vector<std::string> warnings = D9::Harness::DrawWarnings(D3D);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings[0], "render target bound as texture: stage 0 is render target 0");
  // Also in the call log, with the stage and the target.
  auto noted = Platform::Win32::Log().records("render target bound as texture");
  // Each warning must have exactly one entry in the call log. The arguments "0|0" are the stage,
  // then the target.
  ASSERT_EQ(noted.size(), warnings.size());
  EXPECT_EQ(noted[0].args, "0|0");
}

TEST_F(RendererFrame, PalettePasses) {
  // Remembers which lists were emptied without being drawn, which is how a skipped palette pass
  // shows.
  static std::vector<RENDER_MODE> emptied;
  emptied.clear();
  GraphicsSceneHooks.drawListEmpty = [](RENDER_MODE m) { emptied.push_back(m); };
  // Without either image both lists are only emptied.
  Frame();
  EXPECT_EQ(emptied, (std::vector<RENDER_MODE>{RM_PALETTE, RM_PALETTE1}));
  EXPECT_EQ(Route(), Steps{});
  // The first palette through the image cache: its pass runs over the scene.
  MVTest::TempDir folder;
  Image           palette;
  ASSERT_TRUE(palette.create2DTry(4, 1, IMAGE_B8G8R8A8));
  const Str file(folder.file("palette.gfx").c_str());
  ASSERT_TRUE(palette.save(file));
  Renderer.palette0.get(file());
  ASSERT_TRUE(Renderer.palette0);
  // Only the second frame is to be judged. With the first palette present its list is drawn, so
  // RM_PALETTE1 alone is left to be emptied.
  emptied.clear();
  Frame();
  EXPECT_EQ(emptied, std::vector<RENDER_MODE>{RM_PALETTE1});
  EXPECT_NE(std::find(FrameModes.begin(), FrameModes.end(), RM_PALETTE), FrameModes.end());
  EXPECT_EQ(Route(), Steps{"ParticleDraw aux>back"});
  // The renderer outlives this test, so the image is let go here and later tests start without a
  // palette.
  Renderer.palette0.clear();
}

// --- the mirror view ---------------------------------------------------------------------------------------
struct MirrorSeen {
  // Filled by position from a braced list in the test below, so the order of these fields must
  // match the order of the values there.
  Bool allowHdr, volLight, shadowJitter, tesselation;
  Int  ambient, motion, shadow, shadowSoft;
  RENDER_TYPE curType;
  RectI view;
  Image* target;
} MirrorSaw;

// The mirror is rendered inside the same frame as the main view, with costly settings switched off
// for its length. The test samples the settings during the mirror's solid pass, then checks that
// the program's values are back.
TEST_F(RendererFrame, TheMirrorViewSwitchesSettingsOffAndRestoresThem) {
  D.volLight(true).ambientMode(AMBIENT_HIGH).motionMode(MOTION_CAMERA).shadowMode(SHADOW_MAP);
  D.shadowSoft(1).shadowJitter(true).tesselation(true);
  Renderer.waterReflectionType = RT_SIMPLE;
  Renderer.mirrorShadows = false;
  // The arguments are plane position, plane normal, priority, shadows and size shift. Asking for
  // no shadows is why the mirror pass sees SHADOW_NONE, although the main view keeps its shadow
  // maps.
  GraphicsSceneHooks.waterPrepare = [] { Renderer.requestMirror(Vec(0, 0, 0), Vec(0, 1, 0), 1, false, 1); };
  // The value is read back instead of repeating SHADOW_MAP, so the check compares with what the
  // setter really accepted.
  const SHADOW_MODE shadow = D.shadowMode();
  // What the mirror pass sees.
  static void (*seen)() = [] {
    // Restricted to the mirror's solid pass; without the test the main view's later passes would
    // overwrite the record.
    if (Renderer.mirror() && Renderer() == RM_SOLID)
      MirrorSaw = {Renderer.allowHdr, D.volLight(), D.shadowJitter(), D.tesselation(), D.ambientMode(),
                   D.motionMode(), D.shadowMode(), D.shadowSoft(), Renderer.curType, D.viewRectI(),
                   Renderer.boundTarget(0)};
    RecordPass();
  };
  D9::Harness::ClearDrawLog(D3D);
  Renderer(seen);
  EXPECT_TRUE(Renderer.mirrorRendered);
  EXPECT_FALSE(MirrorSaw.allowHdr);
  EXPECT_FALSE(MirrorSaw.volLight);
  EXPECT_FALSE(MirrorSaw.shadowJitter);
  EXPECT_FALSE(MirrorSaw.tesselation);
  EXPECT_EQ(MirrorSaw.ambient, AMBIENT_FLAT);
  EXPECT_EQ(MirrorSaw.motion, MOTION_NONE);
  EXPECT_EQ(MirrorSaw.shadow, SHADOW_NONE);
  EXPECT_EQ(MirrorSaw.shadowSoft, 0);
  EXPECT_EQ(MirrorSaw.curType, RT_SIMPLE);
  // A shift of 1 halves each side: 800 x 600 becomes 400 x 300.
  EXPECT_EQ(MirrorSaw.view, RectI(0, 0, 400, 300));
  EXPECT_EQ(MirrorSaw.target, &Renderer.final); // where the water samples it: tmp is alike col
  // The mirror runs only these two passes; overlay, blend and outline belong to the main view.
  EXPECT_EQ(FrameMirrorModes, (std::vector<RENDER_MODE>{RM_PREPARE, RM_SOLID}));
  // All back for the main view and after it.
  EXPECT_TRUE(Renderer.allowHdr);
  EXPECT_TRUE(D.volLight());
  EXPECT_TRUE(D.shadowJitter());
  EXPECT_TRUE(D.tesselation());
  EXPECT_EQ(D.ambientMode(), AMBIENT_HIGH);
  EXPECT_EQ(D.motionMode(), MOTION_CAMERA);
  EXPECT_EQ(D.shadowMode(), shadow);
  EXPECT_EQ(D.shadowSoft(), 1);
  EXPECT_EQ(Renderer.curType, RT_FORWARD);
  EXPECT_FALSE(Renderer.mirror());
  EXPECT_EQ(D.viewRectI(), RectI(0, 0, 800, 600));
}

TEST_F(RendererFrame, MirrorRectangleAndRequests) {
  struct Row {
    Int   w, shift;
    RectI want;
  };
  // The mirror's size is the screen's divided by two to the power of the shift: 800 x 600 at shift
  // 2 gives 200 x 150. An odd size keeps its half pixel, so 801 at shift 1 gives 401 and not 400.
  const Row rows[] = {{801, 1, RectI(0, 0, 401, 300)}, {800, 0, RectI(0, 0, 800, 600)}, {800, 2, RectI(0, 0, 200, 150)}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.w * 10 + r.shift);
    D.mode(r.w, 600, false);
    // Static so that the capture-free hook can read it, and assigned on a line of its own because
    // a static's initialiser would run for the first row only.
    static Int shift;
    shift = r.shift;
    GraphicsSceneHooks.waterPrepare = [] { Renderer.requestMirror(Vec(0, 0, 0), Vec(0, 1, 0), 0, false, shift); };
    Frame();
    EXPECT_EQ(Renderer.mirrorRect, r.want);
  }
  // Requests: a higher priority replaces, an equal or lower one is ignored.
  Renderer.mirrorRequested = false;
  // The first request is taken since none is pending. The next has the same priority 2 and the
  // third has 1, so both are dropped and the plane at height 1 with shift 1 stays.
  Renderer.requestMirror(Vec(0, 1, 0), Vec(0, 1, 0), 2, false, 1);
  Renderer.requestMirror(Vec(0, 2, 0), Vec(0, 1, 0), 2, true, 2);
  Renderer.requestMirror(Vec(0, 3, 0), Vec(0, 1, 0), 1, true, 3);
  EXPECT_EQ(Renderer.mirrorPlane.pos, Vec(0, 1, 0));
  EXPECT_EQ(Renderer.mirrorShift, 1);
  EXPECT_FALSE(Renderer.mirrorShadows);
  // Priority 3 beats 2, and the whole request is replaced: plane, shift and shadow choice
  // together, never a mixture of two requests.
  Renderer.requestMirror(Vec(0, 4, 0), Vec(0, -1, 0), 3, true, 4);
  EXPECT_EQ(Renderer.mirrorPlane.pos, Vec(0, 4, 0));
  EXPECT_EQ(Renderer.mirrorPlane.normal, Vec(0, -1, 0));
  EXPECT_EQ(Renderer.mirrorPriority, 3);
  EXPECT_EQ(Renderer.mirrorShift, 4);
  EXPECT_TRUE(Renderer.mirrorShadows);
}

TEST_F(RendererFrame, CullValuesOfEachPass) {
  struct Row {
    Bool        mirror;
    RENDER_TYPE type;
    RENDER_MODE mode;
    // The expected cullValues[1] and cullValues[2]; entry 0 is 1 in every row.
    Byte        on, mirrored;
  };
  // In the forward solid pass the mirror swaps the pair from 3, 2 to 2, 3, because a reflection
  // reverses the winding of triangles. The forward shadow pass in the mirror gets 3 for both, and
  // the simple type has 0 in the last place.
  const Row rows[] = {
      {false, RT_FORWARD, RM_SOLID, 3, 2},  {true, RT_FORWARD, RM_SOLID, 2, 3},
      {true, RT_FORWARD, RM_SHADOW, 3, 3},  {false, RT_SIMPLE, RM_SOLID, 3, 0},
      {true, RT_SIMPLE, RM_SOLID, 2, 0},    {false, RT_DEFERRED, RM_SHADOW, 3, 2},
  };
  for (const Row& r : rows) {
    // Written directly and not through type(), so the row's type applies without the checks type()
    // makes.
    Renderer.curType = r.type;
    Renderer.mirror(r.mirror).mode(r.mode);
    EXPECT_EQ(Renderer.cullValues[0], 1);
    EXPECT_EQ(Renderer.cullValues[1], r.on) << Int(r.mirror) << r.type << r.mode;
    EXPECT_EQ(Renderer.cullValues[2], r.mirrored) << Int(r.mirror) << r.type << r.mode;
  }
  // paletteMode follows the current pass, so leaving the palette pass must clear it again.
  Renderer.mirror(false).mode(RM_PALETTE1);
  EXPECT_TRUE(Renderer.paletteMode);
  Renderer.mode(RM_SIMPLE);
  EXPECT_FALSE(Renderer.paletteMode);
}

// --- type ---------------------------------------------------------------------------------------------------
TEST_F(RendererFrame, TypeRefusesDeferredWithoutLinearDepthAndIsLimited) {
  Renderer.type(RT_SIMPLE);
  EXPECT_EQ(Renderer.type(), RT_SIMPLE);
  EXPECT_EQ(Renderer.curType, RT_SIMPLE);
  // A value outside the known types is ignored and the current one is kept.
  Renderer.type(RENDER_TYPE(7));
  EXPECT_EQ(Renderer.type(), RT_SIMPLE);
  // Takes the linear depth away, which the deferred type needs. The request is then refused and
  // RT_SIMPLE stays, until rtCreate makes the image again.
  Renderer.pos.del();
  Renderer.type(RT_DEFERRED);
  EXPECT_EQ(Renderer.type(), RT_SIMPLE);
  ASSERT_TRUE(Renderer.rtCreate());
  Renderer.type(RT_DEFERRED);
  EXPECT_EQ(Renderer.type(), RT_DEFERRED);
  EXPECT_EQ(Renderer.curType, RT_DEFERRED);
}

TEST_F(RendererFrame, TypeRefusesDeferredOnADeviceWithThreeTargets) {
  // The order is fixed: shaders go, then the device, then the caps are changed, and only the
  // device created afterwards reports them.
  ReleaseShaders();
  D.del();
  D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
  caps.NumSimultaneousRTs = 3;
  D9::Harness::SetCaps(caps);
  D.create();
  ASSERT_EQ(D.maxRT(), 3);
  EXPECT_EQ(Renderer.type(), RT_FORWARD); // moved there by the settings' adjustment
  Renderer.type(RT_DEFERRED);
  EXPECT_EQ(Renderer.type(), RT_FORWARD);
  D.del();
  // The caps belong to the harness and not to this display, so the defaults are put back for the
  // tests that follow.
  D9::Harness::SetCaps(D9::Harness::DefaultCaps());
}

// --- create ---------------------------------------------------------------------------------------------------
TEST_F(RendererFrame, CreateWithoutDataFilesLeavesTheirStagesOff) {
  // The display made the renderer's resources without any data folder.
  EXPECT_FALSE(Renderer.palette0);
  EXPECT_FALSE(Renderer.mlaaArea);
  // The mode can be selected without its area map; the stage is then reported as unavailable and
  // does not run.
  D.edgeSoftenMode(EDGE_SOFTEN_MLAA);
  EXPECT_FALSE(Renderer.edgeSoftenAvailable());
  // Without the mesh library's shapes the light-volume meshes stay empty.
  EXPECT_EQ(Renderer.volBox.pos.elms(), 0);
  EXPECT_EQ(Renderer.volBall.ind.elms(), 0);
}

// The light volumes' shapes come from the registered maker and go to device
// buffers as they are.
void StubVolumes(RendererClass::VolumeMesh& box, RendererClass::VolumeMesh& inside, RendererClass::VolumeMesh& ball) {
  // The ball gets other counts, 4 vertices and 6 indices against 3 and 3, so the test below would
  // notice a ball mixed up with a box.
  for (RendererClass::VolumeMesh* m : {&box, &inside, &ball}) {
    m->pos.setNum(3);
    m->pos[0].set(0, 0, 0), m->pos[1].set(1, 0, 0), m->pos[2].set(0, 1, 0);
    m->ind.setNum(3);
    m->ind[0] = 0, m->ind[1] = 1, m->ind[2] = 2;
  }
  ball.pos.setNum(4);
  ball.pos[3].set(0, 0, 1);
  ball.ind.setNum(6);
  ball.ind[3] = 0, ball.ind[4] = 2, ball.ind[5] = 3;
}

TEST_F(RendererFrame, LightVolumesComeFromTheRegisteredShapes) {
  ReleaseShaders();
  D.del();
  // The shapes are asked for while the display is being created, so the maker has to be registered
  // between D.del and D.create.
  GraphicsSceneHooks.volumeMeshes = StubVolumes;
  D.create();
  EXPECT_EQ(Renderer.volBox.vb.vtxs(), 3);
  EXPECT_EQ(Renderer.volBoxInside.ib.inds(), 3);
  EXPECT_EQ(Renderer.volBall.vb.vtxs(), 4);
  EXPECT_EQ(Renderer.volBall.ib.inds(), 6);
  // Afterwards both the arrays in memory and the device buffers must be empty.
  D.del(); // releases them with the renderer's resources
  EXPECT_EQ(Renderer.volBall.pos.elms(), 0);
  EXPECT_EQ(Renderer.volBall.vb.vtxs(), 0);
}

TEST_F(RendererFrame, TheMainShaderIsLoadedAsTheDisplayIsMade) {
  ReleaseShaders();
  D.del();
  MainShaderHooksSet();
  // The expected exit takes place in a child process, so this process goes on without a display
  // having been made.
  EXPECT_EXIT(D.create(), testing::ExitedWithCode(255), "Can't load the Main Shader");
  // With the loader still registered, the create call below would end the test process itself.
  GraphicsDisplayHooks.mainShaderLoad = nullptr;
  GraphicsDisplayHooks.mainShaderDel = nullptr;
  D.create();
}

// --- lights ---------------------------------------------------------------------------------------------------
std::vector<SceneLight> FrameLights;
// For example 2 is light 2 in the base pass and -4 is light 3 added. The extra 1 keeps light 0
// apart in the two cases: 0 and -1.
std::vector<Int>        FrameLightCalls; // base pass i, additive -1 - i

// One light may be drawn together with the scene's base pass; the others are added afterwards from
// the last index to the first. The stub hooks record which light went which way.
TEST_F(RendererFrame, TheForwardMainLightAndTheAdditiveLights) {
  SceneHooks& h = GraphicsSceneHooks;
  h.lightsNum = [] { return Int(FrameLights.size()); };
  h.light = [](Int i) { return FrameLights[size_t(i)]; };
  h.lightDrawForward = [](Int i, Image*) { FrameLightCalls.push_back(i); };
  h.lightDrawAdd = [](Int i, Image*) { FrameLightCalls.push_back(-1 - i); };
  // As the rows use them, the first value is 1 for a directional and 2 for a point light; the
  // second tells whether the light casts shadows.
  const SceneLight dir{1, false}, dir_shadow{1, true}, point{2, false}, point_shadow{2, true};
  struct Row {
    const char*             why;
    SHADOW_MODE             shadow;
    std::vector<SceneLight> lights;
    std::vector<Int>        calls;
  };
  // In the second row lights 1 and 2 are directional, the later one wins, and 3, 1, 0 are added:
  // {2, -4, -2, -1}. In the row with two shadowed lights no light qualifies for the base pass, so
  // both are added: {-2, -1}.
  const Row rows[] = {
      {"none", SHADOW_MAP, {}, {}},
      {"the last directional light", SHADOW_MAP, {point, dir, dir, point}, {2, -4, -2, -1}},
      {"a shadowed first: the last shadowed directional after it", SHADOW_MAP, {dir_shadow, dir, dir_shadow, point},
       {2, -4, -2, -1}},
      {"a shadowed first alone", SHADOW_MAP, {dir_shadow, point}, {0, -2}},
      {"a shadowed first and another shadowed light: none", SHADOW_MAP, {dir_shadow, point_shadow}, {-2, -1}},
      {"four shadow maps: the last unshadowed directional", SHADOW_MAP_4, {dir, dir_shadow, dir, point}, {2, -4, -2, -1}},
      {"no directional light", SHADOW_MAP, {point, point}, {-2, -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    D.shadowMode(r.shadow);
    FrameLights = r.lights;
    FrameLightCalls.clear();
    Frame();
    EXPECT_EQ(FrameLightCalls, r.calls);
    // An empty list or a negative first entry means that no light took the base pass.
    const Bool no_light = r.calls.empty() || r.calls[0] < 0;
    // Without a base light the renderer calls the render function for the solid pass itself. With
    // one, the stub hook is called in its place and draws nothing, so no solid pass is recorded.
    EXPECT_EQ(std::count(FrameModes.begin(), FrameModes.end(), RM_SOLID), no_light ? 1 : 0);
    EXPECT_FALSE(Renderer.forwardLightsAdding);
    // Frame leaves this list alone, so it is emptied here or the next row's count would include
    // this one.
    FrameModes.clear();
  }
}

TEST_F(RendererFrame, BlendPassShadowMapsOfTheShaderLight) {
  SceneHooks& h = GraphicsSceneHooks;
  h.lightsNum = [] { return Int(FrameLights.size()); };
  h.light = [](Int i) { return FrameLights[size_t(i)]; };
  struct Row {
    SceneLight  first;
    SHADOW_MODE mode;
    Byte        maps;
    RENDER_TYPE type;
    Int         want;
  };
  // The results fit four per shadow map. 6 maps give 24, 9 are limited to 6 and give 24 as well,
  // and with the forward type 3 become 4 and give 16. An unshadowed or non-directional first
  // light, or SHADOW_MAP_4, gives 0.
  const Row rows[] = {
      {{1, true}, SHADOW_MAP, 6, RT_SIMPLE, 24}, {{1, true}, SHADOW_MAP, 3, RT_FORWARD, 16},
      {{1, true}, SHADOW_MAP, 9, RT_SIMPLE, 24}, {{1, false}, SHADOW_MAP, 6, RT_SIMPLE, 0},
      {{2, true}, SHADOW_MAP, 6, RT_SIMPLE, 0},  {{1, true}, SHADOW_MAP_4, 6, RT_SIMPLE, 0},
  };
  for (const Row& r : rows) {
    FrameLights = {r.first};
    D.shadowMode(r.mode).shadowMapNum(r.maps);
    Renderer.type(r.type);
    Frame();
    EXPECT_EQ(Renderer.lightShadowMaps, r.want) << Int(r.maps) << r.type;
  }
  D.shadowMode(SHADOW_MAP_4).shadowMapNum(6);
  // The count in use depends on curType, the type of the view being drawn. Six requested maps are
  // cut to 4 under SHADOW_MAP_4, and 0 is raised to 1 for the simple type but to 2 for forward.
  Renderer.curType = RT_SIMPLE;
  EXPECT_EQ(D.shadowMapNumActual(), 4);
  D.shadowMapNum(0);
  EXPECT_EQ(D.shadowMapNumActual(), 1);
  Renderer.curType = RT_FORWARD;
  EXPECT_EQ(D.shadowMapNumActual(), 2);
}

// --- deferred passes --------------------------------------------------------------------------------------------
TEST_F(RendererFrame, TheDeferredFrameLightsTheAlbedo) {
  // Written for this test only; without the group's file the occlusion stage would be skipped in
  // the second half.
  WriteGroup(groups, "Ambient Occlusion");
  Renderer.type(RT_DEFERRED);
  D.ambientMode(AMBIENT_FLAT);
  Frame();
  // Compared with a forward frame, RM_AMBIENT is added between overlay and blend, at the point
  // where the lit colour is put together.
  EXPECT_EQ(FrameModes,
            (std::vector<RENDER_MODE>{RM_PREPARE, RM_SOLID, RM_OVERLAY, RM_AMBIENT, RM_BLEND, RM_BEHIND, RM_OUTLINE}));
  // Flat ambient needs no occlusion step, so the light is applied to col in place and the result
  // copied to the back buffer.
  EXPECT_EQ(Route(), (Steps{"ColLight0 col>col", "Draw col>back"}));
  // Ambient occlusion at half resolution: into half0, blurred into half1, drawn into the light buffer.
  D.ambientMode(AMBIENT_HIGH).ambientSoft(1).ambientHalfRes(true);
  Frame();
  EXPECT_EQ(Route(), (Steps{"AO2JN ->half0", "AOBlur0 half0>half1", "Draw half1>lum", "ColLight0 col>col",
                            "Draw col>back"}));
}

// --- the scene stages the effects' hooks bring in ----------------------------------------------------------
Image FrameMask; // the clouds' sun-ray mask

// Each row turns on one stage through a hook or a setting and checks its route. Here the fixture
// is not rebuilt between rows, so the loop itself puts hooks and settings back.
TEST_F(RendererFrame, SceneStagesAndTheirTargets) {
  WriteGroup(groups, "Water");
  WriteGroup(groups, "Volumetric Lights");
  struct Row {
    const char* why;
    void (*settings)();
    Steps       want;
  };
  const Row rows[] = {
      {"water drawn by the renderer: into col from the scene",
       [] {
         GraphicsSceneHooks.waterThroughRenderer = [] { return true; };
         // Both hooks are needed: the next row leaves this one out and no water step is drawn.
         GraphicsSceneHooks.waterVisible = [] { return true; };
         GraphicsSceneHooks.waterRefract = [] { return 0.5f; };
       },
       {"ApplyR ->col", "Draw col>back"}},
      {"water drawn by the renderer but not seen: nothing",
       [] { GraphicsSceneHooks.waterThroughRenderer = [] { return true; }; },
       {}},
      {"thin edges multiplied over the scene",
       [] { D.edgeDetect(EDGE_DETECT_THIN); },
       {"EdgeDetect pos>back"}},
      {"fat edges through shdScreen",
       [] { D.edgeDetect(EDGE_DETECT_FAT); },
       {"EdgeDetect pos>shdScreen", "EdgeDetectA shdScreen>back"}},
      {"the clouds' mask gets the sun-ray pre-pass",
       [] {
         // The hook returns only the address. The loop creates the image before the frame runs.
         GraphicsSceneHooks.cloudsDraw = []() -> Image* { return &FrameMask; };
       },
       {"SunRaysPre pos>mask"}},
      {"volumetric light from vol, added",
       [] {
         D.volAdd(true);
         GraphicsSceneHooks.drawList = [](RENDER_MODE m) {
           // Raised during the solid pass, so the flag is set by the time the volumetric stage
           // looks at it later in the same frame.
           if (m == RM_SOLID) Renderer.hasVolLight = true;
         };
       },
       {"VolumetricA vol>back"}},
      {"under water with refraction: into final, then onto the back buffer",
       [] {
         GraphicsSceneHooks.waterUnder = [](WaterUnder& u) {
           u.under = 2; // clamped to 1
           u.refract = 0.1f;
           return true;
         };
       },
       {"UnderR ->tmp", "Draw tmp>back"}},
      {"outlines: drawn into aux, then over the scene",
       [] {
         GraphicsSceneHooks.drawList = [](RENDER_MODE m) {
           if (m == RM_OUTLINE) {
             Renderer.beginOutline(Color(255, 0, 0, 255));
             // The second call must neither open nor clear the target again; the route still shows
             // a single Outline draw.
             Renderer.beginOutline(Color(0, 255, 0, 255)); // the target is opened once
           }
         };
       },
       {"Outline ->back"}}, // aux as "Col1"
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Hooks are assigned as a whole, so a row cannot inherit one from the row before.
    GraphicsSceneHooks = SceneHooks();
    D.edgeDetect(EDGE_DETECT_NONE).volAdd(false);
    r.settings();
    ASSERT_TRUE(FrameMask.createTry(800, 600, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1, false));
    Frame();
    Steps route = Route();
    // The mask is not among the images known to Names and comes out as "?". It is renamed for the
    // SunRaysPre step only, so an unknown target in another step still fails the comparison.
    for (std::string& step : route) {
      const std::string mask_target = ">?";
      if (step.size() > 2 && step.compare(step.size() - 2, 2, mask_target) == 0 &&
          !step.compare(0, 10, "SunRaysPre"))
        step.replace(step.size() - 1, 1, "mask");
    }
    EXPECT_EQ(route, r.want);
    FrameMask.del();
  }
  // The under-water constants of the last row: the fraction clamped, refraction times it.
  Flt under = 0, refract = 0;
  // The constants are read as raw bytes from the parameter's storage. The hook gave 2 and 0.1: 2
  // is clamped to 1, so the refraction is 0.1 x 1 = 0.1, where an unclamped fraction would have
  // given 0.2.
  std::memcpy(&under, FindShaderParam("WaterUnder")->data, 4);
  std::memcpy(&refract, FindShaderParam("WaterUnderRfr")->data, 4);
  EXPECT_EQ(under, 1);
  EXPECT_NEAR(refract, 0.1f, 1e-6f);
}

TEST_F(RendererFrame, DepthLinearisationNames) {
  // Orthographic views take the plain form.
  D.viewFov(2, FOV_ORTHO_Y);
  Frame();
  Int plain = 0;
  // The name has no P, unlike in the perspective view; the number of draws per frame is 2 in both.
  for (const auto& d : D9::Harness::DrawLog(D3D)) plain += d.ps == "ref:LinearizeDepth0";
  EXPECT_EQ(plain, 2);
}

TEST_F(RendererFrame, DefaultTechniquesFromTheChooser) {
  static std::vector<std::pair<RENDER_MODE, UInt>> asked;
  asked.clear();
  D.setShaderFunc([](RENDER_MODE m, Material*[4], UInt flags, Int, Bool) -> ShaderTech* {
    // Records every question and answers only the one for RM_EARLY_Z, so the shadow techniques are
    // asked for but left without a result.
    asked.push_back({m, flags});
    return m == RM_EARLY_Z ? MainShader.Draw : nullptr;
  });
  Renderer.create();
  EXPECT_EQ(asked, (std::vector<std::pair<RENDER_MODE, UInt>>{{RM_EARLY_Z, 1}, {RM_SHADOW, 1}, {RM_SHADOW, 193}}));
  EXPECT_EQ(Renderer.techEarlyZ, MainShader.Draw);
  // Preparing a forward frame begins it, so that objects drawn then lay down depth.
  static std::string preparing;
  GraphicsSceneHooks.drawList = [](RENDER_MODE m) {
    // The bound program has to be read inside the prepare pass, since later passes bind others.
    if (m == RM_PREPARE) preparing = D9::Harness::BoundProgram(D3D, true);
  };
  Frame();
  EXPECT_EQ(preparing, "ref:Draw");
  // The chooser is held by the display, so it is taken out before other tests create a renderer.
  D.setShaderFunc(nullptr);
}

TEST_F(RendererFrame, CreationPutsTheProgramsCameraInPlace) {
  // Placed by the program before the display, with an unusable distance and
  // stale motion: the renderer's creation keeps the orbit and makes it usable.
  Cam.at.set(1, 2, 3);
  Cam.yaw = Flt(PI_2);
  Cam.dist = 0;
  Cam.vel.set(4, 4, 4);
  Cam.angVel.set(0, 1, 0);
  Cam.matrixPrev = Matrix(Vec(9, 9, 9));
  Renderer.create();
  // A distance of 0 would put the camera on the very point it looks at; creation replaces it with
  // 1 and keeps the yaw.
  EXPECT_EQ(Cam.dist, 1.0f);
  EXPECT_EQ(Cam.yaw, Flt(PI_2));
  EXPECT_EQ(Cam.vel, Vec(0, 0, 0));
  EXPECT_EQ(Cam.angVel, Vec(0, 0, 0));
  Camera expected;
  // The same orbit is built independently, with the corrected distance of 1, to get the matrix the
  // renderer should have set.
  expected.setSpherical(Vec(1, 2, 3), Flt(PI_2), 0, 0, 1);
  EXPECT_TRUE(MVTest::VecNear(CamMatrix.pos, expected.matrix.pos));
  EXPECT_TRUE(MVTest::VecNear(CamMatrix.z, expected.matrix.z));
  // The previous matrix must equal the current one, or the first frame would see a jump from (9,
  // 9, 9) as motion.
  EXPECT_TRUE(MVTest::VecNear(Cam.matrixPrev.pos, expected.matrix.pos));
  // Transforming the camera's own position by the inverse gives the origin, which shows that the
  // inverse was updated along with the matrix.
  EXPECT_TRUE(MVTest::VecNear(expected.matrix.pos * CamMatrixInv, Vec(0, 0, 0)));
}

TEST_F(RendererFrame, BillboardsTakeTheParticlesFirstTechnique) {
  Image sprite;
  ASSERT_TRUE(sprite.create2DTry(2, 2, IMAGE_B8G8R8A8));
  GraphicsSceneHooks.particlesFirstTech = nullptr; // the billboards without a technique
  // The hook is read when the default techniques are set, so this call is repeated after each
  // change of the hook.
  VI.setDefaultTechs(MainShader.shader());
  D9::Harness::ClearDrawLog(D3D);
  sprite.draw3D(Color(255, 255, 255, 255), 1, 1, Vec(0, 0, 2), ALPHA_BLEND);
  EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty()); // no particles yet: nothing to draw with
  GraphicsSceneHooks.particlesFirstTech = [] { return MainShader.Simple; };
  VI.setDefaultTechs(MainShader.shader());
  sprite.draw3D(Color(255, 255, 255, 255), 1, 1, Vec(0, 0, 2), ALPHA_BLEND);
  auto log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].ps, "ref:Simple");
  // Puts the billboards back to no technique, so none is left pointing into the main shader that
  // TearDown deletes.
  GraphicsSceneHooks.particlesFirstTech = nullptr;
  VI.setDefaultTechs(MainShader.shader());
}

// --- timing and depth ---------------------------------------------------------------------------------------
TEST_F(RendererFrame, StageTimesPerSecond) {
  Renderer.timeMeasure(true);
  static void (*slow)() = [] {
    // The clock counts nanoseconds, and the two advances add up to exactly one second.
    if (Renderer() == RM_SOLID) Platform::ClockAdvance(250000000); // a quarter of a second
    if (Renderer() == RM_BLEND) Platform::ClockAdvance(750000000);
  };
  D9::Harness::ClearDrawLog(D3D);
  Renderer(slow);
  // The frame took 0.25 + 0.75 = 1 second, which is not yet more than a second; these 1000
  // nanoseconds push it over the limit.
  Platform::ClockAdvance(1000); // the averages come once more than a second has passed
  Renderer.update();
  EXPECT_NEAR(Renderer.timeSolid(), 0.25f, 1e-4f); // per frame, over the one frame
  EXPECT_NEAR(Renderer.timeBlend(), 0.75f, 1e-4f);
  // The test moves the clock only in the solid and blend passes, so the other stages measure
  // exactly 0.
  EXPECT_EQ(Renderer.timePrepare(), 0);
  EXPECT_EQ(Renderer.timePostProcess(), 0);
  Renderer.timeMeasure(false);
}

TEST_F(RendererFrame, RebuildDepthWritesDepthOnly) {
  D9::Harness::ClearDrawLog(D3D);
  // Sets a known blend mode that the rebuild has to change and restore. The setter returns the
  // previous mode, which is how it is read back below.
  D.alpha(ALPHA_ADD);
  Renderer.rebuildDepth();
  auto log = D9::Harness::DrawLog(D3D);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].ps, "ref:RebuildDepthP");
  EXPECT_EQ(D.alpha(ALPHA_ADD), ALPHA_ADD); // put back
  EXPECT_FALSE(Renderer.rebuildDepthNeededForDebugDrawing());
  // Super-sampling is what makes the rebuild necessary for debug drawing; without it the answer
  // above is no.
  D.superSample(1);
  EXPECT_TRUE(Renderer.rebuildDepthNeededForDebugDrawing());
}

// --- a volume -------------------------------------------------------------------------------------------------
// The light-volume box as the mesh library makes it: 8 corners, 12 triangles.
void TestVolumeBox(RendererClass::VolumeMesh& m) {
  m.pos.setNum(8);
  // The bits of the index choose the signs of x, y and z: corner 5 is binary 101 and lies at (1,
  // -1, 1).
  for (Int i = 0; i < 8; i++) m.pos[i].set((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
  // Two triangles per face, in the order +x, -x, +y, -y, +z, -z. The first six indices, 3 7 5 and
  // 3 5 1, use only corners with bit 0 set, which is the +x side.
  static const UShort IND[36] = {3, 7, 5, 3, 5, 1, 0, 4, 6, 0, 6, 2, 6, 7, 3, 6, 3, 2,
                                 0, 1, 5, 0, 5, 4, 7, 6, 4, 7, 4, 5, 1, 0, 2, 1, 2, 3};
  m.ind.setNum(36);
  for (Int i = 0; i < 36; i++) m.ind[i] = IND[i];
}

TEST_F(RendererFrame, VolumeTechniqueByTheCameraPlace) {
  // The fixture's display leaves these meshes empty, so they are filled by hand here; otherwise
  // there would be no triangles to draw.
  TestVolumeBox(Renderer.volBox);
  TestVolumeBox(Renderer.volBoxInside);
  Image vol;
  ASSERT_TRUE(vol.createTry(4, 4, 4, IMAGE_B8G8R8A8, IMAGE_VOLUME, 1, false));
  // A cube with sides of 2 centred at z = 5, so it reaches from z = 4 to z = 6 in front of the
  // origin.
  const OBox box(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), Matrix(Vec(0, 0, 5)));
  struct Row {
    Vec         cam;
    const char* tech;
    D9::DWORD   z;
  };
  // The camera stands outside the box, then right on its near face at z = 4, then at its centre.
  // Only from outside is the depth test on.
  const Row rows[] = {{Vec(0, 0, 0), "ref:Volume0", 1}, {Vec(0, 0, 4.0f), "ref:Volume1", 0}, {Vec(0, 0, 5), "ref:Volume2", 0}};
  for (const Row& r : rows) {
    Camera().set(Matrix(r.cam)).set();
    D9::Harness::ClearDrawLog(D3D);
    vol.drawVolume(Color(255, 255, 255, 255), Color(0, 0, 0, 0), box, 0.5f, 1, 1, 0);
    auto log = D9::Harness::DrawLog(D3D);
    ASSERT_EQ(log.size(), 1u) << r.tech;
    EXPECT_EQ(log[0].ps, r.tech);
    EXPECT_EQ(log[0].zEnable, r.z) << r.tech;
    EXPECT_EQ(log[0].prims, 12u);
  }
  // samples 1 becomes 2, max_steps below it becomes samples.
  Flt v[13] = {};
  // The constants are those of the last row's draw, where the camera was at the centre of the box.
  std::memcpy(v, MainShader.Volume->data, sizeof(v));
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 0.5f);
  EXPECT_EQ(v[4], 1);
  EXPECT_EQ(v[7], 4);
  EXPECT_EQ(v[12], 0); // the camera at the centre
  // Out of view: nothing.
  Camera().set(Matrix(Vec(0, 0, 0))).set();
  D9::Harness::ClearDrawLog(D3D);
  // This box lies between z = -10 and z = -8, behind a camera at the origin that looks along +z,
  // so it is culled before a draw is issued.
  vol.drawVolume(Color(255, 255, 255, 255), Color(0, 0, 0, 0), OBox(Box(Vec(-1, -1, -1), Vec(1, 1, 1)), Matrix(Vec(0, 0, -9))),
                 0.5f, 1, 8, 8);
  EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
}
} // namespace renderer_frame_test
