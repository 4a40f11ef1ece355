// Graphics bindings performed one instruction at a time on the stand-in
// display: the rectangles the Image, DisplayDraw and batcher forms build
// from loose numbers (on the batcher's recording view), the creation
// shorthands, every Display setting read back through its getter, shader
// parameters set by name, the inline bodies (lights, font parameters,
// vertex normals, shader image slots), the engine globals, and the failing
// forms ending the program with the engine's message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "application/window_capture.h"
#include "base/app.h"
#include "bind_machine.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/image_type.h"
#include "graphics/light.h"
#include "graphics/renderer.h"
#include "graphics/screen_effects.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_format.h"
#include "graphics/vtx_ind_buf.h"
#include "gui/text_ds.h"
#include "math/circle.h"
#include "math/shape.h"
#include "mesh/material.h"
#include "physics/joint.h"
#include "platform/utf.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "testing/stand_in_display.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// The vertices of everything drawn by `draw`, batch by batch, with each
// batch's type: two draws agree when they give the same bytes.
std::vector<Byte> Drawn(const std::function<void()>& draw) {
  // Anything batched before the call is ended and thrown away first, so the recording holds only
  // what `draw` adds. The second end() comes before the batches are read, so that the last open
  // batch is among them.
  VI.end();
  VI.clearBatches();
  draw();
  VI.end();
  std::vector<Byte> bytes;
  for (Int i = 0; i < VI.batches().elms(); i++) {
    const DrawBatch& b = VI.batches()[i];
    // One type byte goes in front of each batch's vertices. Two draws with the same vertices but
    // different batch types, such as a filled rectangle and an outline, therefore still compare as
    // different.
    bytes.push_back(b.type);
    bytes.insert(bytes.end(), b.vtx.data(), b.vtx.data() + b.vtx.elms());
  }
  VI.clearBatches();
  return bytes;
}

// A pointer to an engine object at `slot` of the frame: BStackRef(slot)
// then designates the object, as a global's operand does.
template <typename T> void PutObject(BindMachine& m, Int slot, T& o) { m.put<T*>(slot, &o); }

// One instruction of `handler` with an operand list built at run time.
Long PerformOps(BindMachine& m, InstructionHandler handler, const std::vector<CodeOperand>& ops) {
  // The code buffer is emptied, so the new instruction is the only one in it. The operands are
  // copied in after AddInstruction has reserved room for ops.size() of them, and the handler is
  // then called directly. The result is the distance in bytes from the instruction to the pointer
  // the handler returned; the tests here ignore it and look at the frame instead.
  m.code.clear();
  Int at = AddInstruction(m.code, handler, Int(ops.size()));
  for (size_t i = 0; i < ops.size(); i++) InstructionAt(m.code, at).op()[i] = ops[i];
  CodeInstruction& ins = InstructionAt(m.code, at);
  return handler(ins, m.env()) - reinterpret_cast<Byte*>(&ins);
}

// The base SetUp runs first and coordsUpdate() after it, because the display has to be set up
// before its coordinates can be worked out. Tests that draw, create images or change D use this
// fixture; the inline-body tests further down do without it.
class BindGraphicsTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    D.coordsUpdate();
  }
};
} // namespace

// --- rectangles from loose numbers ----------------------------------------------------------------
// Image forms read a point and a size (the rectangle hangs below the point)
// or a centre; DisplayDraw and the batcher read four Flt as the minimum and
// maximum corners. Each row draws through its binding and through the
// engine's Rect form over the rectangle it must have built.
TEST_F(BindGraphicsTest, LooseNumbersMakeTheRectangleOfTheirFamily) {
  Image img;
  ASSERT_TRUE(img.create2DTry(4, 2, IMAGE_B8G8R8A8));
  const Color c(10, 20, 30, 255);
  // The family picks two things for a row: which operands the binding is given, and which engine
  // call must produce the same vertices. A new row with another operand layout needs a new family
  // and a case in both switches.
  enum FAMILY { IMAGE_FLT, IMAGE_POINT, IMAGE_CENTRE_FLT, IMAGE_CENTRE_POINT, DD_RECT, DD_RECT_L, VI_RECT, VI_RECT_L };
  struct Row {
    FAMILY      family;
    const char* text;
    Flt         a[4];
    // The order is minimum x, minimum y, maximum x, maximum y. For the point form, {10, 20, 4, 5}
    // gives 20 - 5 = 15 as minimum y and 10 + 4 = 14 as maximum x. For the centre form, {10, 20,
    // 4, 6} gives 10 - 2 = 8, 20 - 3 = 17, 12 and 23. The vertices are compared byte for byte, so
    // where a row spells out a sum, its order of operations matters: another order may round
    // differently.
    Rect        want;
  } rows[] = {
      {IMAGE_FLT, "void MV.Image.draw(Flt,Flt,Flt,Flt)const", {10, 20, 4, 5}, Rect(10, 15, 14, 20)},
      {IMAGE_POINT, "void MV.Image.draw(const MV.Vec2&,Flt,Flt)const", {0.1f, 0.2f, 0.5f, 0.6f}, Rect(0.1f, 0.2f - 0.6f, 0.6f, 0.2f)},
      {IMAGE_CENTRE_FLT, "void MV.Image.drawCenter(Flt,Flt,Flt,Flt)const", {10, 20, 4, 6}, Rect(8, 17, 12, 23)},
      // The minimum x and the maximum y first, the other corner from them.
      {IMAGE_CENTRE_POINT, "void MV.Image.drawCenter(const MV.Vec2&,Flt,Flt)const", {0.3f, -0.2f, 0.5f, 0.25f},
       Rect(0.3f - 0.25f, (-0.2f + 0.125f) - 0.25f, (0.3f - 0.25f) + 0.5f, -0.2f + 0.125f)},
      {DD_RECT, "void MV.DisplayDraw.rect(const MV.Color&,Flt,Flt,Flt,Flt)", {0.1f, 0.2f, 0.5f, 0.6f}, Rect(0.1f, 0.2f, 0.5f, 0.6f)},
      {DD_RECT_L, "void MV.DisplayDraw.rectL(const MV.Color&,Flt,Flt,Flt,Flt)", {-0.7f, 0.1f, 0.2f, 0.9f}, Rect(-0.7f, 0.1f, 0.2f, 0.9f)},
      {VI_RECT, "void MV.VtxIndBuf.rect(Flt,Flt,Flt,Flt)", {0.1f, 0.2f, 0.5f, 0.6f}, Rect(0.1f, 0.2f, 0.5f, 0.6f)},
      {VI_RECT_L, "void MV.VtxIndBuf.rectL(const MV.Color&,Flt,Flt,Flt,Flt)", {-0.7f, 0.1f, 0.2f, 0.9f}, Rect(-0.7f, 0.1f, 0.2f, 0.9f)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    PutObject(m, 0, img);
    m.put<Color>(8, c);
    // The frame holds the image's address at 0, the colour at 8 and the four numbers at 16, 20, 24
    // and 28. The forms that take a Vec2 get the operand at 16 alone, which covers a[0] and a[1]
    // together, and then go on at 24.
    for (Int i = 0; i < 4; i++) m.put<Flt>(16 + 4 * i, r.a[i]);
    std::vector<Byte> bound = Drawn([&] {
      // Image methods take the object as their first operand, through BStackRef(0). The
      // DisplayDraw and VtxIndBuf forms are given no object, so they start with the colour, or in
      // the case of VI_RECT with the first number.
      switch (r.family) {
        case IMAGE_FLT:
        case IMAGE_CENTRE_FLT: m.perform(r.text, {BStackRef(0), BStack(16), BStack(20), BStack(24), BStack(28)}); break;
        case IMAGE_POINT:
        case IMAGE_CENTRE_POINT: m.perform(r.text, {BStackRef(0), BStack(16), BStack(24), BStack(28)}); break;
        case DD_RECT:
        case DD_RECT_L:
        case VI_RECT_L: m.perform(r.text, {BStack(8), BStack(16), BStack(20), BStack(24), BStack(28)}); break;
        case VI_RECT: m.perform(r.text, {BStack(16), BStack(20), BStack(24), BStack(28)}); break;
      }
    });
    std::vector<Byte> engine = Drawn([&] {
      // The point and centre forms of Image share one engine call, since they differ only in how
      // the rectangle is worked out, and that is already done in r.want. For DisplayDraw the last
      // argument of Rect::draw chooses filled (true) or outline (false).
      switch (r.family) {
        case IMAGE_FLT:
        case IMAGE_POINT:
        case IMAGE_CENTRE_FLT:
        case IMAGE_CENTRE_POINT: img.draw(r.want); break;
        case DD_RECT: r.want.draw(c, true); break;
        case DD_RECT_L: r.want.draw(c, false); break;
        case VI_RECT: VI.rect(r.want); break;
        case VI_RECT_L: VI.rectL(c, r.want); break;
      }
    });
    // A batch without vertices still adds its type byte, so a size of 1 means that nothing was
    // drawn. Without this check two empty recordings would compare equal and the row would pass.
    EXPECT_GT(bound.size(), 1u) << "nothing drawn";
    EXPECT_EQ(bound, engine);
  }
}

// Circles are drawn filled or as outlines at the automatic resolution, the
// radius first; the shadows hang below their point or centre on it.
TEST_F(BindGraphicsTest, CirclesAndShadowsBuildTheirShapeInTheStatedOrder) {
  const Color c(200, 100, 50, 255);
  BindMachine m;
  m.put<Color>(0, c);
  // The three numbers all differ, so a binding that took the centre before the radius, or swapped
  // x and y, would give other vertices than Circle(0.25, 0.1, -0.3).
  m.put<Flt>(8, 0.25f);
  m.put<Flt>(12, 0.1f);
  m.put<Flt>(16, -0.3f);
  EXPECT_EQ(Drawn([&] { m.perform("void MV.DisplayDraw.circle(const MV.Color&,Flt,Flt,Flt)", {BStack(0), BStack(8), BStack(12), BStack(16)}); }),
            Drawn([&] { Circle(0.25f, 0.1f, -0.3f).draw(c, true, -1); }));
  EXPECT_EQ(Drawn([&] { m.perform("void MV.DisplayDraw.circleL(const MV.Color&,Flt,Flt,Flt)", {BStack(0), BStack(8), BStack(12), BStack(16)}); }),
            Drawn([&] { Circle(0.25f, 0.1f, -0.3f).draw(c, false, -1); }));
  m.put<Byte>(20, 128);
  m.put<Vec2>(24, Vec2(0.2f, 0.4f));
  m.put<Flt>(32, 0.6f);
  m.put<Flt>(36, 0.2f);
  m.put<Flt>(40, 0.05f);
  m.put<Flt>(44, 0.5f);
  // The point (0.2, 0.4) is the upper left corner. With a width of 0.6 and a height of 0.2 the
  // rectangle runs from 0.2 to 0.8 in x and from 0.4 - 0.2 = 0.2 to 0.4 in y. The last two numbers
  // are passed on unchanged.
  EXPECT_EQ(Drawn([&] { m.perform("void MV.DisplayDraw.shadow(Byte,const MV.Vec2&,Flt,Flt,Flt,Flt)", {BStack(20), BStack(24), BStack(32), BStack(36), BStack(40), BStack(44)}); }),
            Drawn([&] { DisplayDraw::shadow(128, Rect(0.2f, 0.2f, 0.8f, 0.4f), 0.05f, 0.5f); }));
  // The same operands, now with the point as the centre: half the width is 0.3 and half the height
  // 0.1, so x runs from -0.1 to 0.5 and y from 0.3 to 0.5.
  EXPECT_EQ(Drawn([&] { m.perform("void MV.DisplayDraw.shadowC(Byte,const MV.Vec2&,Flt,Flt,Flt,Flt)", {BStack(20), BStack(24), BStack(32), BStack(36), BStack(40), BStack(44)}); }),
            Drawn([&] { DisplayDraw::shadow(128, Rect(-0.1f, 0.3f, 0.5f, 0.5f), 0.05f, 0.5f); }));
}

// The text forms without a style draw in Text_ds, the point forms at the
// point's x and y.
TEST_F(BindGraphicsTest, TextWithoutAStyleDrawsInTheDefaultStyle) {
  BindMachine m;
  CChar8* text = "Bound";
  m.put<Flt>(0, -0.5f);
  m.put<Flt>(4, 0.25f);
  m.put<CChar8*>(8, text);
  m.put<Int>(16, -1);
  m.put<Vec2>(24, Vec2(-0.5f, 0.25f));
  // The expected vertices are recorded once, with Text_ds named explicitly. Both bound forms are
  // compared with this one recording, which also shows that they agree with each other. The Vec2
  // at 24 repeats the numbers at 0 and 4 for that reason.
  std::vector<Byte> want = Drawn([&] { DisplayDraw::text(Text_ds, -0.5f, 0.25f, text, -1); });
  EXPECT_EQ(Drawn([&] { m.perform("void MV.DisplayDraw.text(Flt,Flt,CChar8*,Int)", {BStack(0), BStack(4), BStack(8), BStack(16)}); }), want);
  EXPECT_EQ(Drawn([&] { m.perform("void MV.DisplayDraw.text(const MV.Vec2&,CChar8*,Int)", {BStack(24), BStack(8), BStack(16)}); }), want);
}

// The reference form of clip is the pointer form over the rectangle's
// address; null clears the clip.
TEST_F(BindGraphicsTest, ClipByReferenceIsClipByPointer) {
  BindMachine m;
  const Rect  r(-0.5f, -0.25f, 0.5f, 0.75f);
  // The reference form reads the rectangle straight from the frame at 0. The pointer form reads an
  // address from its slot, either that of the local `r` at 16 or null at 24.
  m.put<Rect>(0, r);
  m.put<const Rect*>(16, &r);
  m.put<const Rect*>(24, nullptr);
  m.perform("void MV.DisplayState.clip(const MV.Rect&)", {BStack(0)});
  EXPECT_TRUE(D.clipOn);
  EXPECT_EQ(std::memcmp(&D.clipRect, &r, sizeof(Rect)), 0);
  // Clearing between the two forms matters: clipOn has to go back to false, or the pointer form
  // below could pass on the state the reference form left behind.
  m.perform("void MV.DisplayState.clip(const MV.Rect*)", {BStack(24)});
  EXPECT_FALSE(D.clipOn);
  m.perform("void MV.DisplayState.clip(const MV.Rect*)", {BStack(16)});
  EXPECT_TRUE(D.clipOn);
  EXPECT_EQ(std::memcmp(&D.clipRect, &r, sizeof(Rect)), 0);
  // The clip is kept in the global D and not in this test, so it is switched off again before
  // other tests draw.
  DisplayState::clip(nullptr);
}

// --- creation ---------------------------------------------------------------------------------------
TEST_F(BindGraphicsTest, CreationShorthandsFillInModeDepthAndMipMaps) {
  struct Row {
    const char*         text;
    std::vector<Int>    ints; // the arguments, each 4 bytes (Bool ones as 0 or 1)
    // Expected size of the created image. A cube takes a single size, which is used for both x and
    // y while z stays 1; the 2D form fills in a depth of 1.
    Int                 x, y, z;
    IMAGE_MODE          mode;
    // Expected number of levels. In the row that asks for 0, an 8 x 8 image has the levels 8, 4, 2
    // and 1, which makes 4.
    Int                 mips;
  } rows[] = {
      {"Bool MV.Image.create2DTry(Int,Int,MV.IMAGE_TYPE,Int,Bool)", {16, 8, IMAGE_B8G8R8A8, 3, 1}, 16, 8, 1, IMAGE_TEXTURE, 3},
      {"Bool MV.Image.create3DTry(Int,Int,Int,MV.IMAGE_TYPE,Int,Bool)", {8, 4, 2, IMAGE_B8G8R8A8, 2, 1}, 8, 4, 2, IMAGE_VOLUME, 2},
      {"Bool MV.Image.createCubeTry(Int,MV.IMAGE_TYPE,Int,Bool)", {64, IMAGE_B8G8R8A8, 1, 1}, 64, 64, 1, IMAGE_CUBE, 1},
      // Always one level, whatever a full chain would be.
      {"Bool MV.Image.createSoftTry(Int,Int,Int,MV.IMAGE_TYPE)", {16, 8, 2, IMAGE_B8G8R8A8}, 16, 8, 2, IMAGE_SOFT, 1},
      // A mip-map count of 0 takes the whole chain.
      {"Bool MV.Image.createTry(Int,Int,Int,MV.IMAGE_TYPE,MV.IMAGE_MODE,Int,Bool)", {8, 8, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 0, 0}, 8, 8, 1, IMAGE_TEXTURE, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Image       img;
    BindMachine m;
    PutObject(m, 8, img);
    // The result slot comes first, then the object, then the arguments in the order of the
    // signature. The number of arguments differs from row to row, so the list is built here and
    // run through PerformOps.
    std::vector<CodeOperand> ops = {BStack(0), BStackRef(8)};
    for (size_t i = 0; i < r.ints.size(); i++) {
      m.put<Int>(16 + 4 * Int(i), r.ints[i]);
      ops.push_back(BStack(16 + 4 * Int(i)));
    }
    // The result byte is cleared beforehand, so the 1 checked below can only have been written by
    // the call.
    m.fill(0, 1, 0);
    PerformOps(m, Bound(r.text), ops);
    EXPECT_EQ(m.get<Byte>(0), 1);
    EXPECT_EQ(img.x(), r.x);
    EXPECT_EQ(img.y(), r.y);
    EXPECT_EQ(img.z(), r.z);
    EXPECT_EQ(img.mode(), r.mode);
    EXPECT_EQ(img.mipMaps(), r.mips);
  }
}

// The default constructor leaves an empty image over whatever the bytes
// held; the six-argument one zero-fills, then creates.
TEST_F(BindGraphicsTest, ConstructedImagesStartFromZero) {
  // Raw storage takes the place of an Image variable, because C++ would otherwise run a
  // constructor before the bound one. The 0xCD filling makes any field that the bound constructor
  // leaves alone stand out.
  alignas(Image) Byte bytes[sizeof(Image)];
  std::memset(bytes, 0xCD, sizeof(bytes));
  BindMachine m;
  // Slot 0 holds the address of the storage, so BStackRef(0) designates it for the constructors,
  // the getters and the destructor alike. No C++ destructor runs on raw bytes, which is why the
  // test performs the bound one itself after each construction.
  m.put<Byte*>(0, bytes);
  m.perform("MV.Image MV.Image.Image()", {BStackRef(0)});
  Image& img = *reinterpret_cast<Image*>(bytes);
  EXPECT_FALSE(img.is());
  EXPECT_EQ(img.type(), IMAGE_NONE);
  EXPECT_EQ(img.mode(), IMAGE_TEXTURE);
  m.perform("Int MV.Image.mipMaps()const", {BStack(16), BStackRef(0)});
  EXPECT_EQ(m.get<Int>(16), 0);
  m.perform("Flt MV.Image.aspect()const", {BStack(16), BStackRef(0)});
  // With no size there is no ratio to give: the aspect of an empty image is NaN, as 0 / 0 is.
  // Comparing it with == would fail even against NaN, hence isnan.
  EXPECT_TRUE(std::isnan(m.get<Flt>(16)));
  m.perform("void MV.Image.~Image()", {BStackRef(0)});

  // The storage is spoiled again after the first image has been destroyed. Otherwise the zeros
  // left from the first round could hide a six-argument constructor that does not clear its
  // fields.
  std::memset(bytes, 0xCD, sizeof(bytes));
  Int args[6] = {8, 4, 1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1};
  for (Int i = 0; i < 6; i++) m.put<Int>(16 + 4 * i, args[i]);
  m.perform("MV.Image MV.Image.Image(Int,Int,Int,MV.IMAGE_TYPE,MV.IMAGE_MODE,Int)",
            {BStackRef(0), BStack(16), BStack(20), BStack(24), BStack(28), BStack(32), BStack(36)});
  EXPECT_EQ(img.x(), 8);
  EXPECT_EQ(img.y(), 4);
  EXPECT_EQ(img.lMipMap(), 0);
  m.perform("Int MV.Image.lMipMap()const", {BStack(40), BStackRef(0)});
  EXPECT_EQ(m.get<Int>(40), 0);
  // Nothing to free on this platform: the image, untouched.
  Byte before[sizeof(Image)];
  // The snapshot is taken right before the call, so the comparison below covers every byte of the
  // object and not just what the getters show.
  std::memcpy(before, bytes, sizeof(bytes));
  m.perform("MV.Image& MV.Image.freeOpenGLESData()", {BStackRef(48), BStackRef(0)});
  // A returned reference arrives in its slot as an address. It must be that of the same image, so
  // that calls can be chained on the result.
  EXPECT_EQ(m.get<Image*>(48), &img);
  EXPECT_EQ(std::memcmp(before, bytes, sizeof(bytes)), 0);
  m.perform("void MV.Image.~Image()", {BStackRef(0)});
  // The storage outlives the image, so its fields can still be looked at here: the destructor
  // leaves it empty.
  EXPECT_FALSE(img.is());
}

// A width of 0 makes the creation fail. The two rows differ in what they start from: create2D
// needs an image that is already constructed and a slot for the returned reference, while the
// constructor is given nothing but raw storage.
TEST(BindGraphicsDeathTest, FailingCreationEndsTheProgramWithTheEnginesMessage) {
  struct Row {
    const char* text;
    Int         args;
  } rows[] = {
      {"MV.Image& MV.Image.create2D(Int,Int,MV.IMAGE_TYPE,Int,Bool)", 5},
      {"MV.Image MV.Image.Image(Int,Int,Int,MV.IMAGE_TYPE,MV.IMAGE_MODE,Int)", 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // The expected text comes from the engine's own ImageCreateError with the same size, type and
    // mode, so the test follows along when the wording of the message changes. The depth is 1 in
    // both rows, since create2D fills it in.
    std::string want = Platform::ToUtf8(ImageCreateError(0, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE)());
    auto run = [&] {
      // EXPECT_EXIT runs this lambda in a child process and matches what that process writes to
      // stderr. The exit hook therefore prints the message there, and setting it does not affect
      // the parent process. The angle brackets mark where the message begins and ends.
      App.onExit = [](CChar* message) { std::fprintf(stderr, "<<%s>>\n", Platform::ToUtf8(message).c_str()); };
      alignas(Image) static Byte bytes[sizeof(Image)];
      BindMachine m;
      m.put<Byte*>(0, bytes);
      std::vector<CodeOperand> ops = {BStackRef(0)};
      Int values[6] = {0, 4, 1, IMAGE_B8G8R8A8, IMAGE_TEXTURE, 1};
      if (r.args == 5) {
        ::new (bytes) Image();
        // Inserting at the front gives the order result, object, arguments, which is the order
        // method bindings expect. The constructor row has no separate result, as the object itself
        // is the first operand.
        ops.insert(ops.begin(), BStackRef(8)); // the result reference slot
        Int v5[5] = {0, 4, IMAGE_B8G8R8A8, 1, 1};
        for (Int i = 0; i < 5; i++) m.put<Int>(16 + 4 * i, v5[i]);
      } else {
        for (Int i = 0; i < 6; i++) m.put<Int>(16 + 4 * i, values[i]);
      }
      for (Int i = 0; i < r.args; i++) ops.push_back(BStack(16 + 4 * i));
      PerformOps(m, Bound(r.text), ops);
      // Reached only when the call comes back instead of ending the program. The child then does
      // not exit with 255, and this text in the output shows why the test failed.
      std::fprintf(stderr, "<<returned>>\n");
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(255), "<<" + want + ">>");
  }
}

// --- the display -------------------------------------------------------------------------------------
namespace {
// The Display settings whose setter and getter share a name, from the
// reviewed texts: {name, value type}.
std::vector<std::pair<std::string, std::string>> DisplayPairs() {
  std::ifstream in(std::string(MV_SCRIPT_TEST_DATA) + "/graphics_binding_texts.txt");
  std::map<std::string, std::string> setters, getters;
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    // Blank lines, lines starting with # and lines without a tab are skipped; the binding's text
    // is whatever follows the first tab.
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    std::string text = line.substr(tab + 1);
    const std::string set = "MV.Display& MV.Display.", cls = " MV.Display.";
    if (!text.compare(0, set.size(), set)) {
      size_t open = text.find('(');
      // The parameter list without its brackets: for "name(Flt)" the bracket is at 4 and the
      // length is 9, so 9 - 4 - 2 = 3 characters are taken. This relies on the closing bracket
      // being the last character of the line.
      std::string param = text.substr(open + 1, text.size() - open - 2);
      // Setters without a parameter or with several are left out, as the test puts exactly one
      // value. When a name has more than one setter with a single parameter, the one read last is
      // kept.
      if (param.find(',') == std::string::npos && !param.empty())
        setters[text.substr(set.size(), open - set.size())] = param;
    } else if (text.size() > 8 && !text.compare(text.size() - 7, 7, "()const")) {
      // The class prefix separates the type from the name. In "Flt MV.Display.ambientPower()const"
      // it is found at 3, so the type is "Flt", and the name is what lies between the 12
      // characters of the prefix and the 7 of "()const".
      size_t at = text.find(cls);
      if (at != std::string::npos) getters[text.substr(at + cls.size(), text.size() - 7 - at - cls.size())] = text.substr(0, at);
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& s : setters) {
    auto g = getters.find(s.first);
    // The two types must be spelled the same. A setter taking "const MV.Vec&" does not pair with a
    // getter returning "MV.Vec", so what is left are settings whose value fits in one plain
    // operand.
    if (g == getters.end() || g->second != s.second) continue;
    // The ambient power is derived, the viewport settings change together.
    if (s.first == "ambientPower" || !s.first.compare(0, 4, "view")) continue;
    pairs.push_back(s);
  }
  return pairs;
}
} // namespace

// Each setter stores what its getter reads, after its own clamp: two values
// each read back, through the global "MV.D".
TEST_F(BindGraphicsTest, EveryDisplaySettingReadsBackThroughItsGetter) {
  std::vector<std::pair<std::string, std::string>> pairs = DisplayPairs();
  // A text file that could not be opened or was read wrongly would give a short or empty list, and
  // the loop below would then pass without checking anything. This lower limit prevents that.
  EXPECT_GE(pairs.size(), 70u);
  // Values each setting keeps as they are (its clamp lets them through).
  const std::map<std::string, std::pair<Long, Long>> ints = {
      {"shadowMapSize", {256, 512}}, {"cloudsMapSize", {128, 256}}, {"multiSample", {1, 0}}, {"superSample", {1, 0}},
      {"texFilter", {1, 0}},         {"maxLights", {4, 8}},         {"shadowMapNum", {2, 3}}};
  const std::map<std::string, std::pair<Flt, Flt>> flts = {{"hdrSpeed", {2, 3}}};
  // What the clamps of the stand-in device make of the values: it cannot
  // multi-sample.
  const std::map<std::string, std::pair<Long, Long>> clamped = {{"multiSample", {0, 0}}};
  for (const auto& p : pairs) {
    const std::string& name = p.first;
    const std::string& type = p.second;
    SCOPED_TRACE(name + "(" + type + ")");
    std::string setter = "MV.Display& MV.Display." + name + "(" + type + ")", getter = type + " MV.Display." + name + "()const";
    // Two rounds with different values show that the getter follows the setter and does not merely
    // return a value that happened to be there. Unless a table above says otherwise, the first
    // round sets false, 2 or 0.25 and the second true, 1 or 0.5.
    for (Int round = 0; round < 2; round++) {
      BindMachine m;
      PutObject(m, 0, D);
      Flt  f = round ? 0.5f : 0.25f;
      Long i = round ? 1 : 2;
      auto it = ints.find(name);
      if (it != ints.end()) i = round ? it->second.second : it->second.first;
      auto fit = flts.find(name);
      if (fit != flts.end()) f = round ? fit->second.second : fit->second.first;
      if (type == "Bool") m.put<Byte>(16, Byte(round));
      else if (type == "Byte") m.put<Byte>(16, Byte(i));
      else if (type == "Flt") m.put<Flt>(16, f);
      else m.put<Int>(16, Int(i)); // Int and the enumerations
      m.perform(setter, {BStackRef(8), BStackRef(0), BStack(16)});
      EXPECT_EQ(m.get<Display*>(8), &D) << "the setter returns the display";
      // The result slot is spoiled first, so a getter that writes nothing, or fewer bytes than its
      // type has, does not pass by accident.
      m.fill(24, 8, 0xEE);
      m.perform(getter, {BStack(24), BStackRef(0)});
      // `i` is the argument first and the expected value afterwards, so it may be replaced only
      // once the setter has run. For multiSample the first round sets 1 and expects 0.
      auto cit = clamped.find(name);
      if (cit != clamped.end()) i = round ? cit->second.second : cit->second.first;
      if (type == "Bool") { EXPECT_EQ(m.get<Byte>(24), Byte(round)); }
      else if (type == "Byte") { EXPECT_EQ(m.get<Byte>(24), Byte(i)); }
      else if (type == "Flt") { EXPECT_EQ(m.get<Flt>(24), f); }
      else EXPECT_EQ(m.get<Int>(24), Int(i));
    }
  }
}

TEST_F(BindGraphicsTest, DerivedAndCopiedDisplayValues) {
  BindMachine m;
  PutObject(m, 0, D);
  D.ambientColor(Vec(0.3f, 0.6f, 0.9f));
  m.perform("Flt MV.Display.ambientPower()const", {BStack(16), BStackRef(0)});
  // Floating-point sums depend on their order, so the exact comparison adds z, y and x in that
  // order and multiplies by a rounded third rather than dividing by 3. The looser check that
  // follows confirms the plain meaning: 1.8 / 3 = 0.6.
  EXPECT_EQ(m.get<Flt>(16), (0.9f + 0.6f + 0.3f) * 0.33333334f);
  EXPECT_NEAR(m.get<Flt>(16), 0.6f, 1e-6f);
  m.perform("MV.Vec MV.Display.ambientColor()const", {BStack(16), BStackRef(0)});
  EXPECT_EQ(m.get<Vec>(16), D.ambientColor());
  D.ambientColor(Vec(0, 0, 0));
  m.perform("Flt MV.Display.ambientPower()const", {BStack(16), BStackRef(0)});
  EXPECT_EQ(m.get<Flt>(16), 0);
  m.perform("Int MV.Display.modes()const", {BStack(16), BStackRef(0)});
  m.perform("MV.VecI2* MV.Display.modeSize()const", {BStack(24), BStackRef(0)});
  ASSERT_EQ(m.get<Int>(16), D.modes());
  // At least one mode is needed, because the check below indexes with modes() - 1.
  ASSERT_GT(D.modes(), 0);
  VecI2* modes = m.get<VecI2*>(24);
  // Comparing the last element shows that the returned pointer and the returned count belong to
  // the same list.
  EXPECT_EQ(modes[D.modes() - 1], D.modeSize()[D.modes() - 1]);
  m.perform("Int MV.Display.maxTexFilter()const", {BStack(16), BStackRef(0)});
  EXPECT_EQ(m.get<Int>(16), Int(D.maxTexFilter()));
}

// --- shader parameters by name --------------------------------------------------------------------
namespace {
// What FindFixture hands out for the name "Fx". It points into a local object of the running test,
// so it is set anew for each call and cleared at the end.
ShaderParam* FoundParam = nullptr;
ShaderParam* FindFixture(CChar8* name) { return name && !std::strcmp(name, "Fx") ? FoundParam : nullptr; }

// A shader parameter that works without any shader: its data and its changed flag both live inside
// the fixture. Since p points into the same object, a copy would still refer to the original's
// bytes, so use it in place.
struct FixtureParam {
  alignas(16) Byte bytes[256];
  Bool        changed = false;
  ShaderParam p;
  FixtureParam() {
    // A known pattern, so that a byte which differs afterwards was written by a set, and two
    // fixtures start out identical.
    std::memset(bytes, 0xAB, sizeof(bytes));
    p.data = bytes;
    p.cpuSize = p.gpuSize = Int(sizeof(bytes));
    p.element = true; // the bytes are the fixture's
    p.changed = &changed;
    p.translationOptimized.setNum(1);
    // A single entry with both offsets at 0 and a size of 256 covers the whole block, so values
    // land in `bytes` at the place where they are set.
    p.translationOptimized[0].set(0, 0, Int(sizeof(bytes)));
  }
};
} // namespace

// Each of the seventeen forms sets the found parameter as its set of the
// same type does; a name that none bears changes nothing and does not end
// the program.
TEST_F(BindGraphicsTest, SPSetSetsAFoundParameterAndIgnoresAMissingOne) {
  // The arrays are sized to the 256 bytes of FixtureParam: 16 Vec4 of 16 bytes fill it exactly,
  // and 21 Vec of 12 bytes take 252. A count of 1 << 20 that is cut down to the whole elements
  // that fit therefore stays inside both arrays. Enlarging the fixture's block means enlarging
  // these as well.
  Vec4   vec4s[16];
  Matrix mats[5];
  Vec    vecs[21];
  for (Int i = 0; i < 16; i++) vec4s[i] = Vec4(Flt(i), Flt(i) + 0.5f, -Flt(i), 3);
  for (Int i = 0; i < 21; i++) vecs[i] = Vec(Flt(i), 2, -Flt(i));
  for (Int i = 0; i < 5; i++) {
    mats[i].x = Vec(Flt(i), 1, 2);
    mats[i].y = Vec(3, Flt(i), 4);
    mats[i].z = Vec(5, 6, Flt(i));
    mats[i].pos = Vec(7, 8, 9);
  }
  Matrix4 m4;
  m4.x = Vec4(1, 2, 3, 4);
  m4.y = Vec4(5, 6, 7, 8);
  m4.z = Vec4(9, 10, 11, 12);
  m4.pos = Vec4(13, 14, 15, 16);
  struct Row {
    const char*                         text;
    std::function<void(BindMachine&)>   put;  // the value at 16 (a pointer at 16 and a count at 24)
    // 1 for a value passed on its own, 2 for a pointer with its count; the second case adds the
    // operand at 24.
    Int                                 operands; // after the name
    std::function<void(ShaderParam&)>   engine;
  } rows[] = {
      {"void MV.SPSet(CChar8*,Bool)", [](BindMachine& m) { m.put<Byte>(16, 1); }, 1, [](ShaderParam& p) { p.set(true); }},
      {"void MV.SPSet(CChar8*,Int)", [](BindMachine& m) { m.put<Int>(16, -7); }, 1, [](ShaderParam& p) { p.set(-7); }},
      {"void MV.SPSet(CChar8*,Flt)", [](BindMachine& m) { m.put<Flt>(16, 0.75f); }, 1, [](ShaderParam& p) { p.set(0.75f); }},
      {"void MV.SPSet(CChar8*,const MV.Vec2&)", [](BindMachine& m) { m.put(16, Vec2(1, -2)); }, 1, [](ShaderParam& p) { p.set(Vec2(1, -2)); }},
      {"void MV.SPSet(CChar8*,const MV.Vec&)", [](BindMachine& m) { m.put(16, Vec(1, -2, 3)); }, 1, [](ShaderParam& p) { p.set(Vec(1, -2, 3)); }},
      {"void MV.SPSet(CChar8*,const MV.Vec4&)", [](BindMachine& m) { m.put(16, Vec4(1, -2, 3, -4)); }, 1, [](ShaderParam& p) { p.set(Vec4(1, -2, 3, -4)); }},
      {"void MV.SPSet(CChar8*,const MV.VecI2&)", [](BindMachine& m) { m.put(16, VecI2(5, -6)); }, 1, [](ShaderParam& p) { p.set(VecI2(5, -6)); }},
      {"void MV.SPSet(CChar8*,const MV.VecI&)", [](BindMachine& m) { m.put(16, VecI(5, -6, 7)); }, 1, [](ShaderParam& p) { p.set(VecI(5, -6, 7)); }},
      {"void MV.SPSet(CChar8*,const MV.VecI4&)", [](BindMachine& m) { m.put(16, VecI4(5, -6, 7, -8)); }, 1, [](ShaderParam& p) { p.set(VecI4(5, -6, 7, -8)); }},
      {"void MV.SPSet(CChar8*,const MV.Color&)", [](BindMachine& m) { m.put(16, Color(1, 2, 3, 4)); }, 1, [](ShaderParam& p) { p.set(Color(1, 2, 3, 4)); }},
      {"void MV.SPSet(CChar8*,const MV.Matrix3&)", [&](BindMachine& m) { m.put<Matrix3>(16, mats[1]); }, 1, [&](ShaderParam& p) { p.set(Matrix3(mats[1])); }},
      {"void MV.SPSet(CChar8*,const MV.Matrix&)", [&](BindMachine& m) { m.put(16, mats[2]); }, 1, [&](ShaderParam& p) { p.set(mats[2]); }},
      {"void MV.SPSet(CChar8*,const MV.Matrix4&)", [&](BindMachine& m) { m.put(16, m4); }, 1, [&](ShaderParam& p) { p.set(m4); }},
      // Counts beyond what fits copy only what fits.
      {"void MV.SPSet(CChar8*,const MV.Vec*,Int)", [&](BindMachine& m) { m.put<Vec*>(16, vecs); m.put<Int>(24, 1 << 20); }, 2,
       [&](ShaderParam& p) { p.set(static_cast<const Vec*>(vecs), 1 << 20); }},
      {"void MV.SPSet(CChar8*,const MV.Vec4*,Int)", [&](BindMachine& m) { m.put<Vec4*>(16, vec4s); m.put<Int>(24, 1 << 20); }, 2,
       [&](ShaderParam& p) { p.set(static_cast<const Vec4*>(vec4s), 1 << 20); }},
      {"void MV.SPSet(CChar8*,const MV.Matrix*,Int)", [&](BindMachine& m) { m.put<Matrix*>(16, mats); m.put<Int>(24, 5); }, 2,
       [&](ShaderParam& p) { p.set(static_cast<const Matrix*>(mats), 5); }},
      {"void MV.SPSet(CChar8*,CPtr,Int)", [&](BindMachine& m) { m.put<CPtr>(16, vec4s); m.put<Int>(24, 40); }, 2,
       [&](ShaderParam& p) { p.set(static_cast<CPtr>(vec4s), 40); }},
  };
  // From here on, looking up a parameter by name goes through FindFixture, which knows only "Fx".
  ShaderParamFinder = FindFixture;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    for (CChar8* name : {"Fx", "Nope"}) {
      FixtureParam bound, engine;
      // The parameter is offered in the "Nope" round as well. If the binding wrote to it in spite
      // of the null it gets for that name, the comparison with `untouched` would show it.
      FoundParam = &bound.p;
      BindMachine m;
      m.put<CChar8*>(0, name);
      r.put(m);
      std::vector<CodeOperand> ops = {BStack(0), BStack(16)};
      if (r.operands == 2) ops.push_back(BStack(24));
      PerformOps(m, Bound(r.text), ops);
      FixtureParam untouched;
      if (!std::strcmp(name, "Fx")) {
        // The engine's result is compared only after this check, which rules out a binding that
        // did not write at all.
        EXPECT_NE(std::memcmp(bound.bytes, untouched.bytes, sizeof(bound.bytes)), 0) << "nothing set";
        r.engine(engine.p);
        EXPECT_EQ(std::memcmp(bound.bytes, engine.bytes, sizeof(bound.bytes)), 0);
        EXPECT_TRUE(bound.changed);
      } else {
        EXPECT_EQ(std::memcmp(bound.bytes, untouched.bytes, sizeof(bound.bytes)), 0);
        EXPECT_FALSE(bound.changed);
      }
    }
  }
  // FoundParam still points at a fixture that went out of scope with the loop, so neither the
  // finder nor the pointer may outlive this test.
  ShaderParamFinder = nullptr;
  FoundParam = nullptr;
}

// The Get forms end the program when the name is unknown, while FindShaderParam returns null for
// it. The first part runs in child processes, as its calls must not return; the last part runs in
// the test itself.
TEST(BindGraphicsDeathTest, GettingAMissingShaderParameterOrImageEndsWithTheEnginesText) {
  const struct {
    const char* text;
    const char* message;
  } rows[] = {{"MV.ShaderParam* MV.GetShaderParam(CChar8*)", "<<Shader Param \"Nope\" not found.>>"},
              {"MV.ShaderImage* MV.GetShaderImage(CChar8*)", "<<Shader Image \"Nope\" not found.>>"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    auto run = [&] {
      App.onExit = [](CChar* message) { std::fprintf(stderr, "<<%s>>\n", Platform::ToUtf8(message).c_str()); };
      BindMachine m;
      m.put<CChar8*>(8, "Nope");
      m.perform(r.text, {BStack(0), BStack(8)});
      std::fprintf(stderr, "<<returned>>\n");
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(255), r.message);
  }
  BindMachine m;
  m.put<CChar8*>(8, "Nope");
  // The slot is filled with 0xEE so that the null read below must have been written by the call.
  m.fill(0, 8, 0xEE);
  m.perform("MV.ShaderParam* MV.FindShaderParam(CChar8*)", {BStack(0), BStack(8)});
  EXPECT_EQ(m.get<ShaderParam*>(0), nullptr);
}

// --- inline bodies -------------------------------------------------------------------------------
TEST(BindGraphicsInlineTest, LightConstructorsStoreInMemberOrder) {
  // The arguments lie from 64 upwards, clear of the 36 bytes that each constructor writes at 0.
  // The stored order is not the argument order: the light constructors put their three single
  // numbers first and the two vectors after them. For the point light the arguments 2, (1,2,3),
  // (4,5,6), 0.5, 1 are stored as 2, 0.5, 1, 1, 2, 3, 4, 5, 6.
  BindMachine m;
  m.put<Flt>(64, 2);
  m.put<Vec>(68, Vec(1, 2, 3));   // position or direction
  m.put<Vec>(80, Vec(4, 5, 6));   // colour
  m.put<Flt>(92, 0.5f);
  m.put<Flt>(96, 1);
  m.put<Flt>(100, 0.3f);
  m.perform("MV.LightPoint MV.LightPoint.LightPoint(Flt,const MV.Vec&,const MV.Vec&,Flt,Flt)",
            {BStack(0), BStack(64), BStack(68), BStack(80), BStack(92), BStack(96)});
  const Flt point[] = {2, 0.5f, 1, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::memcmp(m.at(0), point, sizeof(point)), 0);
  // LightSqr is expected to give the same bytes as LightPoint, so the previous result has to be
  // wiped or it would satisfy the next comparison.
  m.fill(0, 64, 0);
  m.perform("MV.LightSqr MV.LightSqr.LightSqr(Flt,const MV.Vec&,const MV.Vec&,Flt,Flt)",
            {BStack(0), BStack(64), BStack(68), BStack(80), BStack(92), BStack(96)});
  EXPECT_EQ(std::memcmp(m.at(0), point, sizeof(point)), 0);
  m.fill(0, 64, 0);
  m.put<Flt>(104, 2);
  // Here the three numbers come last in the argument list. They are taken from 100, 104 and 92,
  // and must end up at the front as 0.3, 2, 0.5.
  m.perform("MV.LightDir MV.LightDir.LightDir(const MV.Vec&,const MV.Vec&,Flt,Flt,Flt)",
            {BStack(0), BStack(68), BStack(80), BStack(100), BStack(104), BStack(92)});
  const Flt dir[] = {0.3f, 2, 0.5f, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::memcmp(m.at(0), dir, sizeof(dir)), 0);
}

// The adjustment follows two rules. A mip-map count of 1 is kept, while the other counts tried
// here, 3 and 0, give 0. The largest image size is capped at 2048, so 4096 becomes 2048 and 1024
// stays. The image type is replaced by the one passed in.
TEST(BindGraphicsInlineTest, FontParametersDefaultsAndTheirAdjustment) {
  struct Row {
    Byte mips;
    Int  maxSize;
    Byte wantMips;
    Int  wantMax;
  } rows[] = {{3, 2048, 0, 2048}, {1, 2048, 1, 2048}, {3, 1024, 0, 1024}, {0, 4096, 0, 2048}};
  for (const Row& r : rows) {
    BindMachine m;
    m.fill(0, 32, 0xCD);
    m.perform("MV.FontCreateParams MV.FontCreateParams.FontCreateParams()", {BStack(0)});
    // `p` refers to the object inside the frame, so the values assigned through it below are what
    // the second instruction works on.
    FontCreateParams& p = m.obj<FontCreateParams>(0);
    EXPECT_TRUE(p.shadowDiagonal);
    EXPECT_FALSE(p.colorFont);
    EXPECT_EQ(p.mipMaps, 3);
    EXPECT_EQ(p.shadowBlur, 0.04f);
    EXPECT_EQ(p.shadowOpacity, 1.0f);
    EXPECT_EQ(p.maxImageSize, 2048);
    EXPECT_EQ(Int(p.imageType), 10);
    p.mipMaps = r.mips;
    p.maxImageSize = r.maxSize;
    m.put<Int>(40, 5);
    m.perform("void MV.FontCreateParams.adjustForOpenGLES(MV.IMAGE_TYPE)", {BStack(0), BStack(40)});
    EXPECT_EQ(Int(p.imageType), 5);
    EXPECT_EQ(p.mipMaps, r.wantMips);
    EXPECT_EQ(p.maxImageSize, r.wantMax);
    // Fields that the adjustment has no business with must still hold their defaults.
    EXPECT_TRUE(p.shadowDiagonal);
    EXPECT_EQ(p.shadowBlur, 0.04f);
  }
  Font font;
  BindMachine m;
  PutObject(m, 0, font);
  m.fill(8, 8, 0xEE);
  m.perform("Bool MV.Font.is()const", {BStack(8), BStackRef(0)});
  m.perform("Int MV.Font.height()const", {BStack(12), BStackRef(0)});
  EXPECT_EQ(m.get<Byte>(8), 0);
  EXPECT_EQ(m.get<Int>(12), 0);
  // Only the height is set, and that alone makes is() true: a font counts as present when its
  // height is not 0.
  font.fontHeight = 200;
  m.perform("Bool MV.Font.is()const", {BStack(8), BStackRef(0)});
  m.perform("Int MV.Font.height()const", {BStack(12), BStackRef(0)});
  EXPECT_EQ(m.get<Byte>(8), 1);
  EXPECT_EQ(m.get<Int>(12), 200);
}

// The sign stored in the tangent's w is 1 when the binormal points the same way as normal x
// tangent, here (1,0,0) x (0,1,0) = (0,0,1), and -1 otherwise. A binormal of (0,0,-1) gives a dot
// product of -1 and so -1. A zero binormal gives 0, which is not positive, so it also ends up as
// -1. The form without a binormal stores 1.
TEST(BindGraphicsInlineTest, NormalAndTangentSetTheBinormalSign) {
  struct Row {
    Vec binormal; // none for the two-vector form
    Bool given;
    Flt  sign;
  } rows[] = {{Vec(0, 0, 0), false, 1}, {Vec(0, 0, 1), true, 1}, {Vec(0, 0, -1), true, -1}, {Vec(0, 0, 0), true, -1}};
  for (const Row& r : rows) {
    BindMachine m;
    m.fill(0, 60, 0xCD);
    m.put<Vec>(64, Vec(1, 0, 0)); // normal; its cross with the tangent is +z
    m.put<Vec>(76, Vec(0, 1, 0));
    m.put<Vec>(88, r.binormal);
    if (r.given)
      m.perform("void MV.Vtx3DStandard.setNrmTan(const MV.Vec&,const MV.Vec&,const MV.Vec&)", {BStack(0), BStack(64), BStack(76), BStack(88)});
    else
      m.perform("void MV.Vtx3DStandard.setNrmTan(const MV.Vec&,const MV.Vec&)", {BStack(0), BStack(64), BStack(76)});
    const Vtx3DStandard& v = m.obj<Vtx3DStandard>(0);
    EXPECT_EQ(v.nrm, Vec(1, 0, 0));
    EXPECT_EQ(v.tan, Vec4(0, 1, 0, r.sign));
    EXPECT_EQ(m.get<Byte>(0), 0xCD) << "the position stays";
  }
}

// The slot keeps the address it is given and does not look at the image. The reference form is
// handed the object through BStackRef(8), the pointer form the pointer value itself from 16, so
// null can be passed only to the latter, where it empties the slot.
TEST(BindGraphicsInlineTest, ShaderImageSlotsHoldThePlainPointer) {
  ShaderImage slot;
  Image       empty;
  BindMachine m;
  PutObject(m, 0, slot);
  PutObject(m, 8, empty);
  m.perform("void MV.ShaderImage.set(const MV.Image&)", {BStackRef(0), BStackRef(8)});
  EXPECT_EQ(slot.image, &empty) << "an empty image too";
  m.put<Image*>(16, nullptr);
  m.perform("void MV.ShaderImage.set(const MV.Image*)", {BStackRef(0), BStack(16)});
  EXPECT_EQ(slot.image, nullptr);
}

// Default constructors that write the first member only, and the effects
// built by their reset.
TEST(BindGraphicsInlineTest, EmptyRecordsWriteTheirFirstMemberOnly) {
  struct Row {
    const char* text;
    Int         first; // bytes of the first member
    Int         size;
  } rows[] = {
      {"MV.VtxFormat MV.VtxFormat.VtxFormat()", 8, Int(sizeof(VtxFormat))},
      {"MV.Joint MV.Joint.Joint()", 8, Int(sizeof(Joint))},
      {"MV.Shape MV.Shape.Shape()", 4, Int(sizeof(Shape))},
      {"MV.Sound MV.Sound.Sound()", 8, Int(sizeof(Sound))},
      {"MV.WindowCapture MV.WindowCapture.WindowCapture()", 8, Int(sizeof(WindowCapture))},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    m.fill(0, r.size, 0xCD);
    m.perform(r.text, {BStack(0)});
    // Each byte is checked by its index: zeros up to the end of the first member, the 0xCD filling
    // after it. A constructor that starts to clear more members fails here at the first byte
    // beyond r.first.
    for (Int i = 0; i < r.size; i++) EXPECT_EQ(m.get<Byte>(i), i < r.first ? 0 : 0xCD) << i;
  }
  BindMachine m;
  m.fill(0, 64, 0xCD);
  m.perform("MV.RippleFx MV.RippleFx.RippleFx()", {BStack(0)});
  // The expected bytes come from an object built in C++, so changed defaults need no change here.
  // The comparison covers the full size of the effect.
  EXPECT_EQ(std::memcmp(m.at(0), RippleFx().value, sizeof(RippleFx)), 0);
  m.perform("MV.TitlesFx MV.TitlesFx.TitlesFx()", {BStack(0)});
  EXPECT_EQ(std::memcmp(m.at(0), TitlesFx().value, sizeof(TitlesFx)), 0);
}

// Stage times are read as the renderer stored them; reading starts no
// measurement.
TEST(BindGraphicsInlineTest, RendererTimesAreReadAsStored) {
  BindMachine m;
  PutObject(m, 0, Renderer);
  // Checked before and after the reads: measuring is off at the start, and a getter that switched
  // it on would be caught by the second check. With nothing measured, the stored times are 0.
  EXPECT_FALSE(Renderer.timeMeasure());
  for (const char* t : {"Flt MV.RendererClass.timeSolid()const", "Flt MV.RendererClass.timeGpuWait()const"}) {
    m.fill(8, 4, 0xEE);
    m.perform(t, {BStack(8), BStackRef(0)});
    EXPECT_EQ(m.get<Flt>(8), 0.0f) << t;
  }
  EXPECT_FALSE(Renderer.timeMeasure());
  Renderer.simpleVertexFogColor(Vec(0.1f, 0.2f, 0.3f));
  m.perform("MV.Vec MV.RendererClass.simpleVertexFogColor()const", {BStack(8), BStackRef(0)});
  EXPECT_EQ(m.get<Vec>(8), Vec(0.1f, 0.2f, 0.3f));
}

// Addresses are compared, not contents: a script name must lead to the engine's own object, since
// a copy would miss later changes and changes made by scripts would be lost.
TEST(BindGraphicsInlineTest, TheGraphicsGlobalsAreTheEnginesObjects) {
  const struct {
    const char* name;
    CPtr        object;
  } rows[] = {{"MV.Shaders", &Shaders},   {"MV.ImageTI", &ImageTI},         {"MV.FontDefault", &FontDefault},
              {"MV.Text_ds", &Text_ds},   {"MV.Fog", &Fog},                 {"MV.Ambient", &Ambient},
              {"MV.MaterialLock", &MaterialLock}, {"MV.D", &D},              {"MV.VI", &VI}};
  for (const auto& r : rows) EXPECT_EQ(FindScriptGlobal(r.name), r.object) << r.name;
}
