// The batcher on the stand-in device: what reaches the draw log with the
// techniques of a Main-like shader file, the device checks of every
// primitive, the colour and image constants, and the buffers across a reset.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/image.h"
#include "graphics/shader.h"
#include "graphics_state.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/win32/api_log.h"
#include "shader_fixture.h"

using namespace MV;

namespace vtx_ind_buf_draw_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// Gives each test a loaded shader as the batcher's default techniques and an empty draw log. The
// helpers read the log of the global D3D device, so a batch has to be closed before its draw can
// be looked up.
class BatcherDraws : public MVTest::GraphicsState {
 protected:
  Shader main;

  // The base comes first because the rest works on its state. The shader maps are emptied before
  // the new shader is loaded, and the log is cleared last so that the test starts with none of the
  // setup in it.
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadShaderText(main, MVTest::MainLikeShader(), "Main"));
    VI.setDefaultTechs(&main);
    D9::Harness::ClearDrawLog(D3D);
  }
  // Undoes SetUp backwards: the pending batch is dropped and the default techniques are unset
  // before main.del(), so the batcher's defaults no longer point to main when it is deleted. The
  // base goes last.
  void TearDown() override {
    VI.cancel();
    VI.setDefaultTechs(nullptr);
    main.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  static std::vector<D9::Harness::DrawRecord> Log() { return D9::Harness::DrawLog(D3D); }
  static std::vector<std::string> Problems() { return D9::Harness::DrawProblems(D3D); }
  static void Clear() { D9::Harness::ClearDrawLog(D3D); }
  // Copies vertex i out of the record's raw bytes; memcpy needs no alignment there. T must be the
  // vertex struct that was drawn, since its size serves as the stride. The index is not checked:
  // the caller has to stay within r.vertices, which can hold fewer vertices than were drawn.
  template <typename T> static T Vertex(const D9::Harness::DrawRecord& r, Int i) {
    T v;
    std::memcpy(&v, r.vertices.data() + size_t(i) * sizeof(T), sizeof(T));
    return v;
  }
};

TEST_F(BatcherDraws, AFullBufferIsDrawnAndANewSegmentBegins) {
  VI.setType(VI_2D_COL);
  Vtx2DCol* v = static_cast<Vtx2DCol*>(VI.addVtx(1365));
  ASSERT_NE(v, nullptr);
  for (Int i = 0; i < 1365; i++) v[i] = Vtx2DCol{Vec2(Flt(i), 1), Color(Byte(i), 2, 3, 255)};
  // The 1365 vertices of 12 bytes fill the buffer, yet that alone draws nothing. The request for
  // three more does, before it hands out room.
  EXPECT_TRUE(Log().empty());
  Vtx2DCol* w = static_cast<Vtx2DCol*>(VI.addVtx(3));
  ASSERT_NE(w, nullptr);
  for (Int i = 0; i < 3; i++) w[i] = Vtx2DCol{Vec2(-1, Flt(i)), Color(9, 9, 9, 255)};
  auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, D9::D3DPT_TRIANGLELIST);
  EXPECT_EQ(log[0].prims, 455u);
  EXPECT_FALSE(log[0].indexed);
  EXPECT_EQ(log[0].vs, "ref:Draw2DCol");
  EXPECT_EQ(log[0].ps, "ref:Draw2DCol");
  EXPECT_EQ(log[0].stride, 12u);
  // The record keeps 48 bytes, four vertices of 12, of the 1365 drawn, so 3 is the last index
  // Vertex may read here.
  ASSERT_EQ(log[0].vertices.size(), 48u);
  EXPECT_EQ(Vertex<Vtx2DCol>(log[0], 3).pos.x, 3.0f);
  EXPECT_EQ(log[0].zEnable, 0u); // 2D: no depth test
  VI.end();
  log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].prims, 1u);
  EXPECT_EQ(Vertex<Vtx2DCol>(log[1], 2).pos.y, 2.0f); // the new segment starts at the buffer's start
  EXPECT_TRUE(Problems().empty());
}

TEST_F(BatcherDraws, TypesWithoutADefaultTechniqueDrawNothing) {
  // Room is given and the batch is recorded even without a technique for the type; only the draw
  // is left out, which shows as drawn being false and an empty log.
  for (Int type : {VI_3D_BILLBOARD_FRAME, VI_3D_POS_NRM, VI_3D_FULL}) {
    VI.setType(type);
    ASSERT_NE(VI.addVtx(3), nullptr);
    VI.end();
    EXPECT_TRUE(Log().empty()) << type;
    ASSERT_FALSE(VI.batches().elms() == 0);
    EXPECT_FALSE(VI.batches().last().drawn) << type;
  }
  // With a technique set first they draw.
  const char* techs[] = {"Frame", "PosNrm", "Full"};
  Int         types[] = {VI_3D_BILLBOARD_FRAME, VI_3D_POS_NRM, VI_3D_FULL};
  for (Int i = 0; i < 3; i++) {
    // Set anew in each round because VI.end() drops the technique; set once before the loop, it
    // would serve only the first type.
    VI.shader(main.findTech(techs[i]));
    VI.setType(types[i]);
    ASSERT_NE(VI.addVtx(3), nullptr);
    VI.end();
    EXPECT_EQ(VI.shader(), nullptr); // the end forgets it
  }
  auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].vs, "ref:Frame");
  EXPECT_EQ(log[0].stride, 48u);
  EXPECT_EQ(log[1].stride, 24u);
  EXPECT_EQ(log[2].vs, "ref:Full");
  EXPECT_EQ(log[2].stride, 96u);
  EXPECT_TRUE(Problems().empty());
}

TEST_F(BatcherDraws, EveryPrimitivePassesTheDeviceChecks) {
  const Color c(10, 20, 30, 255), d(40, 50, 60, 255);
  const Rect  r(-0.5f, -0.25f, 0.5f, 0.25f);
  // Zeroed vertices will do, as the rows check the kind of draw and not the positions.
  Vtx3DSimple   s[4] = {};
  Vtx3DStandard t[4] = {};
  Vtx3DFull       f[4] = {};
  ShaderTech*   full = main.findTech("Full");
  ShaderTech*   frame = main.findTech("Frame");
  // One primitive call and what its draw record must show. The call only adds to a batch, which
  // the loop then ends, so it must leave exactly one batch to draw.
  struct Row {
    const char*            what;
    std::function<void()>  draw;
    const char*            vs;
    D9::D3DPRIMITIVETYPE   type;
    UInt                   prims;
    // Two triangles come either as six plain vertices or as four shared corners with six indices.
    // The flat dot and rect take the first way and the coloured ones the second, so the same shape
    // can differ here.
    Bool                   indexed;
  } rows[] = {
      {"dot", [&] { VI.dot(Vec2(0, 0), 0.1f); }, "ref:Draw2DFlat", D9::D3DPT_TRIANGLELIST, 2, false},
      {"dot colour", [&] { VI.dot(c, Vec2(0, 0), 0.1f); }, "ref:Draw2DCol", D9::D3DPT_TRIANGLELIST, 2, true},
      {"dot 3D", [&] { VI.dot(Vec(0, 0, 2), 0.1f); }, "ref:Draw2DFlat", D9::D3DPT_TRIANGLELIST, 2, false},
      {"dot 3D colour", [&] { VI.dot(c, Vec(0, 0, 2), 0.1f); }, "ref:Draw2DCol", D9::D3DPT_TRIANGLELIST, 2, true},
      {"rect", [&] { VI.rect(r); }, "ref:Draw2DFlat", D9::D3DPT_TRIANGLELIST, 2, false},
      {"rect colour", [&] { VI.rect(c, r); }, "ref:Draw2DCol", D9::D3DPT_TRIANGLELIST, 2, true},
      {"rectL", [&] { VI.rectL(r); }, "ref:Draw2DFlat", D9::D3DPT_LINELIST, 4, false},
      {"rectL colour", [&] { VI.rectL(c, r); }, "ref:Draw2DCol", D9::D3DPT_LINELIST, 4, false},
      {"line", [&] { VI.line(Vec2(0, 0), Vec2(1, 1)); }, "ref:Draw2DFlat", D9::D3DPT_LINELIST, 1, false},
      {"line colour", [&] { VI.line(c, Vec2(0, 0), Vec2(1, 1)); }, "ref:Draw2DCol", D9::D3DPT_LINELIST, 1, false},
      {"line colours", [&] { VI.line(c, d, Vec2(0, 0), Vec2(1, 1)); }, "ref:Draw2DCol", D9::D3DPT_LINELIST, 1, false},
      {"line 3D", [&] { VI.line(Vec(0, 0, 1), Vec(1, 1, 1)); }, "ref:Draw3DFlat", D9::D3DPT_LINELIST, 1, false},
      {"line 3D colour", [&] { VI.line(c, Vec(0, 0, 1), Vec(1, 1, 1)); }, "ref:Draw3DCol", D9::D3DPT_LINELIST, 1, false},
      {"tri", [&] { VI.tri(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)); }, "ref:Draw2DFlat", D9::D3DPT_TRIANGLELIST, 1, false},
      {"tri colours", [&] { VI.tri(c, d, c, Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)); }, "ref:Draw2DCol",
       D9::D3DPT_TRIANGLELIST, 1, false},
      {"tri 3D", [&] { VI.tri(Tri(Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1))); }, "ref:Draw3DFlat",
       D9::D3DPT_TRIANGLELIST, 1, false},
      {"tri 3D colour", [&] { VI.tri(c, Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1)); }, "ref:Draw3DCol",
       D9::D3DPT_TRIANGLELIST, 1, false},
      {"quad", [&] { VI.quad(Quad2(Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1))); }, "ref:Draw2DFlat",
       D9::D3DPT_TRIANGLELIST, 2, false},
      {"quad colour", [&] { VI.quad(c, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)); }, "ref:Draw2DCol",
       D9::D3DPT_TRIANGLELIST, 2, false},
      {"quad 3D", [&] { VI.quad(Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 1, 1), Vec(0, 1, 1)); }, "ref:Draw3DFlat",
       D9::D3DPT_TRIANGLELIST, 2, false},
      {"quad 3D colours", [&] { VI.quad(c, d, Vec(0, 0, 1), Vec(1, 0, 1), Vec(1, 1, 1), Vec(0, 1, 1)); },
       "ref:Draw3DCol", D9::D3DPT_TRIANGLELIST, 2, false},
      {"imagePart", [&] { VI.imagePart(0, 0, 1, 1, 0, 0, 1, 1); }, "ref:DrawTex", D9::D3DPT_TRIANGLELIST, 2, true},
      {"fontPart", [&] { VI.fontPart(0, 0, 1, 1, 0, 0, 1, 1); }, "ref:Font", D9::D3DPT_TRIANGLELIST, 2, true},
      {"billboard", [&] { VI.shader(frame); VI.billboard(c, 1, 2, Vec(0, 0, 1), Vec(0, 1, 0)); }, "ref:Frame",
       D9::D3DPT_TRIANGLELIST, 2, true},
      {"face simple", [&] { VI.face(s[0], s[1], s[2]); }, "ref:Simple", D9::D3DPT_TRIANGLELIST, 1, false},
      {"face simple 4", [&] { VI.face(s[0], s[1], s[2], s[3]); }, "ref:Simple", D9::D3DPT_TRIANGLELIST, 2, false},
      {"face standard", [&] { VI.face(t[0], t[1], t[2]); }, "ref:Simple", D9::D3DPT_TRIANGLELIST, 1, false},
      {"face standard 4", [&] { VI.face(t[0], t[1], t[2], t[3]); }, "ref:Simple", D9::D3DPT_TRIANGLELIST, 2, false},
      {"face full", [&] { VI.shader(full); VI.face(f[0], f[1], f[2]); }, "ref:Full", D9::D3DPT_TRIANGLELIST, 1, false},
      {"face full 4", [&] { VI.shader(full); VI.face(f[0], f[1], f[2], f[3]); }, "ref:Full", D9::D3DPT_TRIANGLELIST, 2,
       true},
  };
  for (const Row& row : rows) {
    Clear();
    row.draw();
    // Besides drawing, the end forgets the technique a row has set, so the rows with frame or full
    // do not affect the ones after them.
    VI.end();
    auto log = Log();
    ASSERT_EQ(log.size(), 1u) << row.what;
    EXPECT_EQ(log[0].vs, row.vs) << row.what;
    EXPECT_EQ(log[0].type, row.type) << row.what;
    EXPECT_EQ(log[0].prims, row.prims) << row.what;
    EXPECT_EQ(log[0].indexed, row.indexed) << row.what;
    EXPECT_TRUE(Problems().empty()) << row.what << ": " << (Problems().empty() ? "" : Problems()[0]);
  }
}

TEST_F(BatcherDraws, FourVertexPrimitivesNumberTheirTriangles) {
  // The arguments are left, top, width, height and two texture corners. From left -1 and top 1,
  // the right edge is -1 + 2 = 1 and the bottom is 1 - 0.5 = 0.5, as y points up.
  VI.imagePart(-1, 1, 2, 0.5f, 0.25f, 0, 0.75f, 1);
  VI.imagePart(0, 0, 1, 1, 0, 0, 1, 1); // the second quad continues the batch at vertex 4
  VI.end();
  auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].prims, 4u);
  // Corners run round the quad: 0 top left, 1 top right, 2 bottom right, 3 bottom left. The
  // triangles 0, 1, 3 and 3, 1, 2 share the diagonal from 1 to 3.
  const UInt want[6] = {0, 1, 3, 3, 1, 2};
  ASSERT_EQ(log[0].indices.size(), 6u);
  for (Int i = 0; i < 6; i++) EXPECT_EQ(log[0].indices[size_t(i)], want[i]) << i;
  const DrawBatch& b = VI.batches().last();
  // The draw record holds only six indices, so the second quad is checked in the batch: its
  // indices are the same six plus 4, the first being 4 + 0 and the last 4 + 2 = 6.
  ASSERT_EQ(b.ind.elms(), 12);
  EXPECT_EQ(b.ind[6], 4);
  EXPECT_EQ(b.ind[11], 6);
  struct Corner { Flt x, y, u, v; } corners[4] = {{-1, 1, 0.25f, 0}, {1, 1, 0.75f, 0}, {1, 0.5f, 0.75f, 1}, {-1, 0.5f, 0.25f, 1}};
  for (Int i = 0; i < 4; i++) {
    const Vtx2DTex& v = b.vtxAs<Vtx2DTex>(i);
    EXPECT_EQ(v.pos, Vec2(corners[i].x, corners[i].y)) << i;
    EXPECT_EQ(v.tex, Vec2(corners[i].u, corners[i].v)) << i;
  }
  VI.fontPart(0, 0, 1, 1, 0, 0, 1, 1);
  VI.billboard(Color(1, 2, 3, 4), 5, 6, Vec(1, 2, 3), Vec(0, 1, 0));
  VI.end();
  const DrawBatch& font = VI.batches()[VI.batches().elms() - 2];
  const Flt        shade[4] = {3.5f, 3.5f, -1.5f, -1.5f};
  for (Int i = 0; i < 4; i++) EXPECT_EQ(font.vtxAs<Vtx2DFont>(i).shade, shade[i]) << i;
  const DrawBatch& bb = VI.batches().last();
  EXPECT_EQ(bb.type, VI_3D_BILLBOARD);
  // The four billboard vertices carry the same position, size and colour, so the texture
  // coordinate is what tells the corners apart. Here v is 1 at the first two corners, the reverse
  // of the image quad above.
  const Vec2 tex[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  for (Int i = 0; i < 4; i++) {
    const Vtx3DBillboard& v = bb.vtxAs<Vtx3DBillboard>(i);
    EXPECT_EQ(v.tex, tex[i]) << i;
    EXPECT_EQ(v.size, Vec2(5, 6));
    EXPECT_EQ(v.pos, Vec(1, 2, 3));
    EXPECT_EQ(v.color, Color(1, 2, 3, 4));
  }
}

TEST_F(BatcherDraws, ColoursGoToTheColourConstants) {
  VI.line(Vec2(0, 0), Vec2(1, 1));
  VI.color(Color(255, 0, 128, 255)); // draws the line first
  EXPECT_EQ(Log().size(), 1u);
  ShaderParam* c0 = FindShaderParam("Color[0]");
  ASSERT_NE(c0, nullptr);
  // Channels are stored as fractions of 255, so 128 becomes 128 / 255 = 0.50196.
  const Flt* f = reinterpret_cast<const Flt*>(c0->data);
  EXPECT_FLOAT_EQ(f[0], 1);
  EXPECT_FLOAT_EQ(f[1], 0);
  EXPECT_NEAR(f[2], 0.50196f, 1e-5);
  VI.line(Vec2(0, 0), Vec2(1, 1));
  // Unlike VI.color(), this leaves the batch open, so the line already pending is drawn with the
  // new added colour.
  VtxIndBuf::SetColorAdd(Color(0, 255, 0, 0)); // no draw
  EXPECT_EQ(Log().size(), 1u);
  VI.end();
  ASSERT_EQ(Log().size(), 2u);
  // Draw2DFlat reads both colours from pixel registers 0 and 1.
  float regs[8];
  ASSERT_EQ(D3D->GetPixelShaderConstantF(0, regs, 2), D9::D3D_OK);
  EXPECT_FLOAT_EQ(regs[0], 1);
  EXPECT_FLOAT_EQ(regs[5], 1);
  EXPECT_FLOAT_EQ(regs[4], 0);
}

TEST_F(BatcherDraws, ImagesBindToColAndWrapOverridesItsSampler) {
  Image a, b;
  a.create(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE);
  b.create(4, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE);
  ASSERT_TRUE(a.is() && b.is());
  VI.image(&a);
  EXPECT_EQ(FindShaderImage("Col")->image, &a);
  EXPECT_EQ(FindShaderImage("ColMS")->image, &a);
  VI.imagePart(0, 0, 1, 1, 0, 0, 1, 1);
  VI.image(&a); // the same image: nothing drawn
  EXPECT_TRUE(Log().empty());
  // Wraps along U only; V keeps clamping. The override lasts until VI.end(), so it outlives the
  // change of image and covers the second quad as well.
  VI.wrapX();
  ASSERT_EQ(FindShaderImage("Col")->sampler, &SamplerVtxIndBufWrapX); // the Main shader's preset
  EXPECT_EQ(FindShaderImage("Col")->sampler->addressU, D9::D3DTADDRESS_WRAP);
  EXPECT_EQ(FindShaderImage("Col")->sampler->addressV, D9::D3DTADDRESS_CLAMP);
  VI.image(&b); // draws the first quad with a
  auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].textures[0], a.baseTexture());
  EXPECT_EQ(SamplerStages.count, 0); // the override was put back after the draw
  VI.imagePart(0, 0, 1, 1, 0, 0, 1, 1);
  VI.end();
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].textures[0], b.baseTexture());
  EXPECT_EQ(FindShaderImage("Col")->sampler, nullptr); // the end removes the override
  EXPECT_TRUE(Problems().empty());
  // A deleted image leaves the slots.
  b.del();
  EXPECT_EQ(FindShaderImage("Col")->image, nullptr);
  a.del();
}

TEST_F(BatcherDraws, CancelDropsWhatIsPending) {
  VI.tri(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1));
  VI.cancel();
  EXPECT_EQ(VI.type(), VI_NONE);
  VI.end(); // nothing left to draw
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(VI.batches().elms(), 0);
  // The next batch starts from a fresh buffer.
  VI.tri(Vec2(0, 0), Vec2(2, 0), Vec2(0, 2));
  VI.end();
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Vertex<Vtx2DFlat>(Log()[0], 1).pos, Vec2(2, 0));
}

TEST_F(BatcherDraws, DepthAndCullFollowTheType) {
  VI.cull(true);
  VI.tri(Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1));
  VI.end();
  VI.tri(Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1)); // the end cleared the cull flag
  VI.end();
  VI.tri(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1));
  VI.end();
  auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  // Depth testing follows the vertex type, on for a 3D triangle and off for a 2D one. Culling
  // follows the flag, which picks an entry of Renderer.cullValues and holds only until the next
  // end.
  EXPECT_NE(log[0].zEnable, 0u);
  EXPECT_EQ(log[0].cull, Renderer.cullValues[1]);
  EXPECT_EQ(log[1].cull, Renderer.cullValues[0]);
  EXPECT_EQ(log[2].zEnable, 0u);
}

TEST_F(BatcherDraws, NormalUnpackingIsPlainWhileABatchIsOpen) {
  ShaderParam* p = FindShaderParam("VtxNrmMulAdd");
  ASSERT_NE(p, nullptr);
  // The pointer stays on the parameter's data, so later reads see the values change as the batch
  // opens and closes. As a factor and an offset, 1 and 0 leave a normal as it is, while 2 and -1
  // spread 0..1 over -1..1: 0.75 gives 0.5.
  const Flt* f = reinterpret_cast<const Flt*>(p->data);
  VI.setType(VI_3D_SIMPLE);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f[1], 0);
  VI.end();
  EXPECT_EQ(f[0], 2);
  EXPECT_EQ(f[1], -1);
}

TEST_F(BatcherDraws, TheDynamicPairGoesBeforeAResetAndComesBack) {
  D.endScene(); // a device resets outside a scene
  D9::D3DPRESENT_PARAMETERS pp = D3DPP;
  Renderer.rtDel(); // the render targets go first, as in the display's reset
  // Direct3D 9 refuses a reset while resources in the default pool exist, so this try has to fail;
  // it shows that lost() is needed before the next one.
  EXPECT_EQ(D3D->Reset(&pp), D9::D3DERR_INVALIDCALL); // DEFAULT-pool buffers live
  VtxIndBuf::lost();
  // Reset takes the parameters by pointer and may write to them, so the second try starts from a
  // fresh copy.
  pp = D3DPP;
  ASSERT_EQ(D3D->Reset(&pp), D9::D3D_OK);
  ASSERT_TRUE(Renderer.rtCreate());
  D.viewRect(null); // the view and its "Coords" on the new targets
  VtxIndBuf::reset();
  DisplayState::reset();
  D.beginScene();
  D.vertexDecl = null; // the device forgot its declaration
  VI.tri(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1));
  VI.end();
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_TRUE(Problems().empty());
}

TEST_F(BatcherDraws, BuffersThatCannotBeMadeEndTheProgram) {
  VtxIndBuf::lost();
  // The statement runs in a child process, so neither the exit nor the armed failure touches this
  // one. Here the buffers are still released afterwards, and the last line makes them again before
  // the teardown.
  EXPECT_EXIT(
      {
        PW::FailNext("CreateIndexBuffer");
        VtxIndBuf::reset();
      },
      testing::ExitedWithCode(255), "Can't create Vertex/Index Buffer");
  VtxIndBuf::reset();
}

TEST_F(BatcherDraws, ShaderTechDrawCoversTheViewOrARect) {
  ShaderTech* tex = main.findTech("DrawTex");
  ASSERT_NE(tex, nullptr);
  Image img;
  img.create(8, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE);
  tex->draw(img);
  auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, D9::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(log[0].prims, 2u);
  EXPECT_EQ(Vertex<Vtx2DTex>(log[0], 0).pos, Vec2(-1, 1));
  EXPECT_EQ(Vertex<Vtx2DTex>(log[0], 3).tex, Vec2(1, 1));
  const Flt* pix = reinterpret_cast<const Flt*>(FindShaderParam("PixSize")->data);
  EXPECT_FLOAT_EQ(pix[0], 1.0f / img.hwX());
  EXPECT_FLOAT_EQ(pix[1], 1.0f / img.hwY());
  // The left half of the screen: half the clip space, half the texture.
  Rect left(-D.w(), -D.h(), 0, D.h());
  // Screen x runs from -D.w() to D.w(), so the right edge at 0 lies at clip x 0 and at u = 0.5,
  // while the full height keeps y and v at their whole range. In the strip, vertex 1 is the top
  // right corner and 3 the bottom right.
  tex->draw(img, &left);
  log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(Vertex<Vtx2DTex>(log[1], 0).pos, Vec2(-1, 1));
  EXPECT_EQ(Vertex<Vtx2DTex>(log[1], 3).pos, Vec2(0, -1));
  EXPECT_EQ(Vertex<Vtx2DTex>(log[1], 3).tex, Vec2(0.5f, 1));
  EXPECT_EQ(Vertex<Vtx2DTex>(log[1], 1).tex, Vec2(0.5f, 0));
  // A rectangle outside the view draws nothing.
  Rect outside(D.w() + 1, D.h() + 1, D.w() + 2, D.h() + 2);
  tex->draw(img, &outside);
  EXPECT_EQ(Log().size(), 2u);
  EXPECT_EQ(VI.type(), VI_NONE);
  img.del();
}
// Each draw appends its vertices and indices behind the previous draw's with
// a no-overwrite lock of just that range, vertices at a whole vertex of the
// new stride; a batch that does not fit behind them starts both afresh with
// a discarding lock. The draws still read their own vertices and indices.
TEST_F(BatcherDraws, DrawsAppendToTheBuffersAndDiscardOnlyWhenTheyWrap) {
  VtxIndBuf::lost(); // fresh buffers, as after a device reset
  VtxIndBuf::reset();
  PW::Log().clear();
  const Rect r(0, 0, 1, 1);
  VI.rect(Color(1, 2, 3, 255), r); // 4 x 12 bytes, 6 indices
  VI.end();
  DrawHeldNow(); // each a draw of its own (the batcher would join the rectangles)
  VI.rect(Color(4, 5, 6, 255), Rect(2, 2, 3, 3));
  VI.end();
  VI.setType(VI_2D_TEX); // 16-byte vertices: from 96 bytes, vertex 6
  Vtx2DTex* t = static_cast<Vtx2DTex*>(VI.addVtx(3));
  ASSERT_NE(t, nullptr);
  for (Int i = 0; i < 3; i++) t[i] = Vtx2DTex{Vec2(Flt(i), 7), Vec2(0, 0)};
  VI.end();
  DrawHeldNow();
  // 144 + 16380 = 16524 passes the 16384 bytes of the buffer, so this draw starts again at offset
  // 0.
  VI.setType(VI_2D_COL); // 16380 bytes do not fit behind the 144 used
  Vtx2DCol* v = static_cast<Vtx2DCol*>(VI.addVtx(1365));
  ASSERT_NE(v, nullptr);
  for (Int i = 0; i < 1365; i++) v[i] = Vtx2DCol{Vec2(Flt(i), 8), Color(9, 9, 9, 255)};
  VI.end();
  DrawHeldNow();
  // Only 4 vertex bytes are left behind the 16380, so the vertices start afresh once more, while
  // the indices go on at byte 24. The two buffers wrap each on its own.
  VI.rect(Color(7, 8, 9, 255), r); // indices still fit behind the 12 used
  VI.end();
  DrawHeldNow();

  std::vector<std::string> vtx_locks, ind_locks;
  for (const auto& c : PW::Log().records("IDirect3DVertexBuffer9_Lock")) vtx_locks.push_back(c.args);
  for (const auto& c : PW::Log().records("IDirect3DIndexBuffer9_Lock")) ind_locks.push_back(c.args);
  // Each entry is the offset, the size in bytes and the lock flags; in Direct3D 9, 0x2000 discards
  // and 0x1000 promises no overwrite.
  EXPECT_EQ(vtx_locks, (std::vector<std::string>{"0|48|0x2000", "48|48|0x1000", "96|48|0x1000", "0|16380|0x2000",
                                                 "0|48|0x2000"}));
  // Three index locks for five draws, since the textured and the 1365-vertex batches have no
  // indices. Six 16-bit indices take 12 bytes.
  EXPECT_EQ(ind_locks, (std::vector<std::string>{"0|12|0x2000", "12|12|0x1000", "24|12|0x1000"}));

  auto log = Log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(Vertex<Vtx2DCol>(log[1], 0).pos, Vec2(2, 3));
  EXPECT_EQ(Vertex<Vtx2DCol>(log[1], 0).color, Color(4, 5, 6, 255));
  // Indices count from the batch's own first vertex, although these vertices begin at vertex 4 of
  // the buffer (48 / 12).
  EXPECT_EQ(log[1].indices, (std::vector<uint32_t>{0, 1, 3, 3, 1, 2}));
  EXPECT_EQ(Vertex<Vtx2DTex>(log[2], 2).pos, Vec2(2, 7));
  EXPECT_EQ(log[3].prims, 455u);
  EXPECT_EQ(Vertex<Vtx2DCol>(log[3], 1).pos, Vec2(1, 8));
  EXPECT_EQ(Vertex<Vtx2DCol>(log[4], 3).color, Color(7, 8, 9, 255));
  EXPECT_TRUE(Problems().empty());
}

} // namespace vtx_ind_buf_draw_test
