// The leaf, fur and texture-mapping windows on the Mesh mode's fixture
// part: their layouts, the leaf window's texture and the texture position
// its clicks and drags hand to the attachment operation, the fur settings
// the brush paints with, the mapping shape's tab change, its right-button
// drag per tab, operation and Ctrl, "Apply" per tab, and the shape drawn in
// the views.
#include <gtest/gtest.h>

#include <map>

#include "edit/asset/material_editor.h"
#include "edit/asset/mesh_geometry.h"
#include "edit/asset/mesh_tool_windows.h"
#include "edit/asset/model_editor_draw.h"
#include "graphics/vtx_ind_buf.h"
#include "mesh_mode_frame.h"

namespace mesh_mode_test {
namespace {
using Edit::FurLength;
using Edit::FurLengthWin;
using Edit::MaterialLeafWin;
using Edit::TexMap;
using Edit::TexMapWin;

// The four tool windows run here as the real ones, on top of the frame's mesh part. Cases set up
// materials and texture coordinates, drive the windows with mouse, keys and menu entries, and then
// read the part, the mesh's changed mark and the undo snapshot. The three materials are members so
// that TearDown can let go of them at a known moment.
class MeshToolWindowsTest : public MeshModeFrame {
 protected:
  // The base goes first, so what these four calls install comes on top of whatever the base put in
  // place.
  void hooks() override {
    MeshModeFrame::hooks();
    Edit::InstallMaterialEditor();
    Edit::InstallMaterialLeaf();
    Edit::InstallFurLength();
    Edit::InstallTexMap();
  }
  void TearDown() override {
    // The materials are released, and the material editor is given an empty one, before the base
    // tears down, so that neither the fixture nor the editor still holds a material at that point.
    for (MaterialPtr* m : {&red, &green, &fur}) m->clear();
    Edit::MaterialEdit.from(MaterialPtr(), false);
    MeshModeFrame::TearDown();
  }
  // A material with a 2 x 2 base image of one colour (none: no image).
  MaterialPtr make(const char* name, const Color* c, MATERIAL_TECHNIQUE tech = MATERIAL_TECH_DEFAULT) {
    // The material is put together in memory, saved under a name of its own and read back through
    // the pointer, so callers get a loaded resource and not this local object. With c null the
    // image block is skipped and base_0 stays empty, which the cases with a plain material depend
    // on.
    MV::Material m;
    m.reset();
    m.technique = tech;
    if (c) {
      Image img;
      EXPECT_TRUE(img.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
      img.lock();
      for (Int y = 0; y < 2; y++)
        for (Int x = 0; x < 2; x++) img.color(x, y, *c);
      img.unlock();
      // The image has to be in its file before base_0 asks for it by the same name on the next
      // line.
      EXPECT_TRUE(img.save(dataName(std::string(name) + ".gfx")));
      m.base_0.get(dataName(std::string(name) + ".gfx")());
    }
    m.validate();
    EXPECT_TRUE(m.save(dataName(std::string(name) + ".mtrl")));
    MaterialPtr p;
    p.get(dataName(std::string(name) + ".mtrl")());
    EXPECT_TRUE(p);
    return p;
  }
  // Texture coordinates on the grid: (0, 0) at vertex 0 (top-left), (1, 1) at vertex 8.
  static void GridTex(Int part = 0) {
    MeshBase& b = Base(part);
    // The coordinate stream must exist before the writes below can index into it.
    b.include(VTX_TEX0);
    // The column is v % 3 and the row v / 3, each worth half the texture: vertex 5 is column 2,
    // row 1 and gets (1, 0.5).
    for (Int v = 0; v < 9; v++) b.vtx.tex0(v) = Vec2(Flt(v % 3) * 0.5f, Flt(v / 3) * 0.5f);
    // Vertexes 9 to 12 lie outside the 3 x 3 grid. Vertex 9 repeats the coordinates of the grid's
    // centre, vertex 4, and the other three take three corners of the texture.
    b.vtx.tex0(9) = Vec2(0.5f, 0.5f);
    b.vtx.tex0(10) = Vec2(0, 0), b.vtx.tex0(11) = Vec2(1, 0), b.vtx.tex0(12) = Vec2(0, 1);
    // The drawn data is made again from the base data that was just changed.
    ME.mesh.parts[part].setRender(true);
  }
  void openLeaf() {
    // The window is opened through its hook, and one frame then lets it update before a case reads
    // its image.
    Edit::MEHooks.toolShow[ModelEditor::TOOL_MATERIAL_LEAF](true);
    frame();
  }
  static Vec2 ImageAt(Flt u, Flt v) {
    // Screen y grows upwards while v counts down from the top edge, so v is subtracted: v = 0.5
    // lies half the image's height below its top. Values outside 0..1 give points outside the
    // image, which the drag cases use.
    const GuiImage& i = MaterialLeafWin.image;
    return i.screenPos() + Vec2(i.size().x * u, -i.size().y * v);
  }
  // The screen position is the top-left corner, so half the height is taken off to get to the
  // middle.
  static Vec2 Center(const GuiObj& o) { return o.screenPos() + Vec2(o.size().x / 2, -o.size().y / 2); }

  MaterialPtr red, green, fur;
};

static void ExpectRect(const Rect& r, const Rect& want, const char* what) {
  EXPECT_NEAR(r.min.x, want.min.x, 1e-5f) << what;
  EXPECT_NEAR(r.min.y, want.min.y, 1e-5f) << what;
  EXPECT_NEAR(r.max.x, want.max.x, 1e-5f) << what;
  EXPECT_NEAR(r.max.y, want.max.y, 1e-5f) << what;
}

// --- layouts -------------------------------------------------------------------------------------
TEST_F(MeshToolWindowsTest, Layouts) {
  // The fur and mapping windows sit against the right edge of the display, so their expected
  // rectangles are worked out from D.w() and not written as plain numbers.
  const struct {
    const Edit::ClosableWindow* w;
    const char*                 title;
    Rect                        rect;
  } windows[] = {{&MaterialLeafWin, "Select Leaf Attachment from Texture", Rect(-0.6f, -0.6f, 0.6f, 0.6f)},
                 {&FurLengthWin, "Fur Length Control", Rect(D.w() - 0.5f, 0.45f, D.w(), 0.8f)},
                 {&TexMapWin, "Texture Mapping", Rect(D.w() - 0.32f, -0.17f, D.w(), 0.17f)}};
  for (const auto& w : windows) {
    EXPECT_EQ(Utf8(w.w->title), w.title);
    ExpectRect(w.w->rect, w.rect, w.title);
    EXPECT_TRUE(w.w->hidden()) << w.title;
    EXPECT_TRUE(w.w->button[2].visible()) << w.title;
  }
  // Client coordinates start at the top-left with y going negative downwards. The image fills the
  // client area but for a margin of 0.01: a client of 1 x 1 would give (0.01, -0.99) to (0.99,
  // -0.01).
  const Vec2 leaf = MaterialLeafWin.clientSize();
  ExpectRect(MaterialLeafWin.image.rect, Rect(0.01f, -leaf.y + 0.01f, leaf.x - 0.01f, -0.01f), "leaf image");
  EXPECT_EQ(Utf8(MaterialLeafWin.image.desc()),
            "Click on the image to automatically set leaf attachment at selected position");

  // Only the width is needed, as the tabs and the slider have fixed heights and stretch between
  // margins of 0.04.
  const Flt fw = FurLengthWin.clientSize().x;
  ExpectRect(FurLengthWin.tabs.rect, Rect(0.04f, -0.16f, fw - 0.04f, -0.04f), "fur tabs");
  ExpectRect(FurLengthWin.slider.rect, Rect(0.04f, -0.30f, fw - 0.04f, -0.24f), "fur slider");
  ASSERT_EQ(FurLengthWin.tabs.tabs(), 2);
  EXPECT_EQ(Utf8(FurLengthWin.tabs.tab(0).text), "Increase/Decrease");
  EXPECT_EQ(Utf8(FurLengthWin.tabs.tab(1).text), "Set To Level");
  EXPECT_EQ(Edit::MEHooks.furTab(), FurLength::INCREASE_DECREASE);
  EXPECT_EQ(Edit::MEHooks.furLevel(), 0.5f);

  TexMap& t = TexMapWin;
  EXPECT_NEAR(t.barHeight(), 0.045f, 1e-6f);
  ASSERT_EQ(t.tabs.tabs(), 3);
  const char* shapes[] = {"Plane", "Ball", "Tube"};
  for (Int i = 0; i < 3; i++) EXPECT_EQ(Utf8(t.tabs.tab(i).text), shapes[i]);
  EXPECT_EQ(t.tabs(), TexMap::PLANE);
  const Vec2 c = t.clientSize();
  // The button is centred, 0.22 wide and 0.055 high, with its lower edge 0.03 above the bottom of
  // the client area.
  ExpectRect(t.apply.rect, Rect(c.x / 2 - 0.11f, -c.y + 0.03f, c.x / 2 + 0.11f, -c.y + 0.085f), "Apply");
  EXPECT_EQ(Utf8(t.apply.text), "Apply");
  EXPECT_EQ(t.plane.pos, Vec(0, 0, 0));
  EXPECT_EQ(t.plane.normal, Vec(0, 0, 1));
  EXPECT_EQ(t.ball.r, 0.1f);
  EXPECT_EQ(t.ball.pos, Vec(0, 0, 0));
  EXPECT_EQ(t.tube.r, 0.1f);
  EXPECT_EQ(t.tube.h, 0.25f);
  EXPECT_EQ(t.tube.up, Vec(0, 1, 0));
  // The rotation vector is zero until a tab change gives it a start.
  EXPECT_EQ(t.dir, Vec(0, 0, 0));
}

// --- leaf window ---------------------------------------------------------------------------------
TEST_F(MeshToolWindowsTest, LeafWindowShowsTheSelectedPartsTextureElseTheFirstElseTheMaterialEditors) {
  const Color r = RED, g = GREEN;
  red = make("red", &r);
  green = make("green", &g);
  const MaterialPtr plain = make("plain", nullptr);
  // The material editor gets the green material before the window opens, as the last choice when
  // no part has a texture.
  Edit::MaterialEdit.from(green, false);
  // The rows go through the order of choice: the selected part's texture, then that of the first
  // part having one, then the material editor's. In the second row part 0 is selected but has no
  // image, so part 1's green is shown although part 2 has one too.
  const struct Case {
    Int         sel;
    MaterialPtr parts[3];
    const Image* shown;
  } cases[] = {{1, {plain, red, green}, red->base_0()},
               {0, {plain, green, red}, green->base_0()},  // part 0 has no texture
               {-1, {MaterialPtr(), red, green}, red->base_0()},
               {-1, {plain, plain, MaterialPtr()}, green->base_0()}}; // none: the material editor's
  // The window is opened once and the materials are changed under it, so it has to choose its
  // image again while it stays open.
  makePart(3);
  openLeaf();
  for (const Case& c : cases) {
    for (Int i = 0; i < 3; i++) ME.mesh.parts[i].setMaterial(c.parts[i]);
    ME.selectedPart = c.sel;
    frame();
    // The pointers are compared, so the window must show the material's own image and not a copy
    // with the same pixels.
    EXPECT_EQ(MaterialLeafWin.image.image(), c.shown) << c.sel;
  }
}

TEST_F(MeshToolWindowsTest, LeafClicksAndDragsSetAttachmentsFromTheClampedTexturePosition) {
  const Color r = RED;
  red = make("red", &r);
  makePart(2, -1);
  // Both parts get coordinates and the same textured material, so that a drag with no part
  // selected has something to work on in each.
  for (Int p : {0, 1}) {
    GridTex(p);
    ME.mesh.parts[p].setMaterial(red);
  }
  openLeaf();
  ASSERT_TRUE(MaterialLeafWin.visible());
  // The helper positions the attachment operation gives a part for t.
  auto expected = [](Int part, const Vec2& t) {
    // The operation runs on a copy with all its data, so working out the reference leaves the part
    // itself alone.
    MeshBase copy;
    copy.create(Base(part), ~0u);
    EXPECT_TRUE(Edit::SetLeafAttachment(copy, t));
    return std::vector<Vec>(copy.vtx.hlp(), copy.vtx.hlp() + copy.vtxs());
  };
  auto hlp = [](Int part) {
    const MeshBase& b = Base(part);
    // A part without helper positions gives an empty list, which is how an untouched part is told
    // from a changed one.
    return b.vtx.hlp() ? std::vector<Vec>(b.vtx.hlp(), b.vtx.hlp() + b.vtxs()) : std::vector<Vec>();
  };
  // Releases outside the image end up at the nearest edge on each axis by itself: (3, -1) becomes
  // (1, 0), and (-0.5, -0.3) becomes (0, 0).
  const struct Case {
    const char* what;
    Int         sel;
    Vec2        press, release; // in image units: (0, 0) top-left, (1, 1) bottom-right
    Vec2        t;
  } cases[] = {{"dragged past the top-left corner", -1, {0.5f, 0.5f}, {-0.5f, -0.3f}, {0, 0}},
               {"dragged past the bottom-right corner", -1, {0.5f, 0.5f}, {1.4f, 2}, {1, 1}},
               {"dragged out to the right, above", 1, {0.25f, 0.75f}, {3, -1}, {1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The helper positions are dropped before each case, so those found afterwards come from this
    // drag.
    for (Int p : {0, 1}) Base(p).exclude(VTX_HLP);
    ME.selectedPart = c.sel;
    ME.meshChanged = false;
    Edit::MEUndo.del();
    mouseTo(ImageAt(c.press.x, c.press.y));
    // The pointer rests over the image for a frame before the press, so the press begins there and
    // the drag may then leave it.
    frame();
    button(0, true);
    frame();
    EXPECT_TRUE(Edit::MEUndo.valid);
    // The press's snapshot is thrown away, so a second one made while dragging would show up in
    // the check below.
    Edit::MEUndo.del();
    mouseTo(ImageAt(c.release.x, c.release.y));
    frame();
    EXPECT_FALSE(Edit::MEUndo.valid); // one snapshot, at the press
    for (Int p : {0, 1}) {
      // With a part selected the other must stay untouched; with -1 both are changed.
      if (c.sel >= 0 && p != c.sel) {
        EXPECT_TRUE(hlp(p).empty()) << p;
        continue;
      }
      const std::vector<Vec> want = expected(p, c.t), got = hlp(p);
      ASSERT_EQ(got.size(), want.size()) << p;
      // Exact equality is right here, as both sides come from the same operation with the same
      // texture position.
      for (size_t v = 0; v < want.size(); v++) EXPECT_EQ(got[v], want[v]) << p << " " << v;
    }
    EXPECT_TRUE(ME.meshChanged);
    button(0, false);
    frame();
  }
  // Without the button held nothing changes.
  ME.meshChanged = false;
  // The pointer is brought back over the image, so the missing button is the only reason left for
  // nothing to change.
  mouseTo(ImageAt(0.5f, 0.5f));
  frames(2);
  EXPECT_FALSE(ME.meshChanged);
}

// --- fur window ----------------------------------------------------------------------------------
TEST_F(MeshToolWindowsTest, TheFurBrushPaintsWithTheWindowsModeAndLevel) {
  // The technique alone makes this a fur material; it needs no image.
  fur = make("fur", nullptr, MATERIAL_TECH_FUR);
  ME.mesh.parts[0].setMaterial(fur);
  run("Vertex Fur Length/Paint");
  ASSERT_TRUE(FurLengthWin.visible());
  ASSERT_EQ(ME.meshTool(), ModelEditor::MESH_TOOL_FUR_LENGTH);
  // The mode is chosen by a click on the tab and the level through the slider, so the brush gets
  // both by way of the window.
  clickAt(Center(FurLengthWin.tabs.tab(FurLength::SET_TO_LEVEL)));
  FurLengthWin.slider.set(0.3f);
  EXPECT_EQ(Edit::MEHooks.furTab(), FurLength::SET_TO_LEVEL);
  // Vertex 4 is the centre of the grid. The pointer stands on it for a frame before the button
  // goes down, so the stroke starts there.
  mouseTo(ScreenOf(4));
  frame();
  button(0, true);
  frame();
  button(0, false);
  frame();
  ASSERT_TRUE(Base().vtx.size());
  // In this mode the brush writes the level itself, so one stroke brings the vertex to 0.3
  // whatever it had before.
  EXPECT_NEAR(Base().vtx.size(4), 0.3f, 1e-6f);
  EXPECT_EQ(Base().vtx.size(0), 1.0f); // beyond the brush
}

// --- texture mapping window ----------------------------------------------------------------------
TEST_F(MeshToolWindowsTest, TabChangesStartTheRotationFromTheShapesAxis) {
  run("Texture Operations/Set Texture Mapping");
  ASSERT_TRUE(TexMapWin.visible());
  TexMap& t = TexMapWin;
  // A height other than the starting 0.25 shows that the rotation vector follows the tube's
  // present height.
  t.tube.h = 0.5f;
  clickAt(Center(t.tabs.tab(TexMap::TUBE)));
  // The start is the tube's up axis times half its height: 0.5 / 2 = 0.25 along y.
  EXPECT_EQ(t.dir, Vec(0, 0.25f, 0));
  clickAt(Center(t.tabs.tab(TexMap::BALL)));
  // A ball has no axis, so the vector keeps what the tube left in it.
  EXPECT_EQ(t.dir, Vec(0, 0.25f, 0));
  clickAt(Center(t.tabs.tab(TexMap::PLANE)));
  // For the plane the start is its normal (0, 0, 1) at a length of 0.2.
  EXPECT_EQ(t.dir, Vec(0, 0, 0.2f));
}

TEST_F(MeshToolWindowsTest, TheRightDragMovesTurnsOrScalesTheShapeByTabOperationAndCtrl) {
  run("Texture Operations/Set Texture Mapping");
  TexMap& t = TexMapWin;
  const Vec2 from = Screen(At(-0.5f, 0.5f));
  // One drag to the right; the shape's fields before and after.
  auto drag = [&](Int tab, Int op, bool ctrl) {
    t.tabs.set(tab, true);
    t.plane.set(Vec(0, 0, 0), Vec(0, 0, 1));
    t.ball.set(0.1f, Vec(0, 0, 0));
    t.tube.set(0.1f, 0.25f, Vec(0, 0, 0), Vec(0, 1, 0));
    // The vector is written after the tab is set, so anything the tab change puts there is
    // replaced and each drag starts from the same value.
    t.dir.set(0, 0, 0.2f);
    ME.op(op);
    mouseTo(from);
    frames(5); // the mouse's smoothing forgets the way here
    key(KB_LCTRL, ctrl);
    button(1, true);
    frame();
    // The movement comes between two frames with the button down. It goes to the device because
    // moving the pointer alone is not what the drag reads.
    MVTest::PW::Harness::DiMouseMove(8, 0); // the device's movement, which Ms.d() reports
    frame();
    button(1, false);
    key(KB_LCTRL, false);
    // One more frame with button and key released ends the drag, so the next one starts afresh.
    frame();
  };
  // The world movement of that drag, from a plain move.
  drag(TexMap::PLANE, 0, false);
  // The plane started at the origin, so its position is now the movement itself. The cases below
  // use it as their measure.
  const Vec moved = t.plane.pos;
  const Vec right = View().camera.matrix.x;
  ASSERT_GT(Dot(moved, right), 0.0f);
  // The ! operator gives the unit vector, so a dot product of 1 means the shape moved straight
  // along the camera's right axis.
  EXPECT_NEAR(Dot(!moved, right), 1.0f, 1e-3f);
  enum Effect { MOVE, TURN, SCALE, NONE };
  // Operation 0 moves, 1 scales and 2 turns, where the shape has something to scale or turn. Ctrl
  // makes a move into a turn for the plane and the tube; the ball has no axis and still moves.
  // Ctrl makes no difference to operation 1.
  const struct Case {
    Int    tab, op;
    bool   ctrl;
    Effect effect;
  } cases[] = {{TexMap::PLANE, 0, false, MOVE}, {TexMap::PLANE, 1, false, NONE}, {TexMap::PLANE, 2, false, TURN},
               {TexMap::PLANE, 0, true, TURN},  {TexMap::PLANE, 1, true, NONE},  {TexMap::BALL, 0, false, MOVE},
               {TexMap::BALL, 1, false, SCALE}, {TexMap::BALL, 2, false, NONE},  {TexMap::BALL, 0, true, MOVE},
               {TexMap::TUBE, 0, false, MOVE},  {TexMap::TUBE, 1, false, SCALE}, {TexMap::TUBE, 2, false, TURN},
               {TexMap::TUBE, 0, true, TURN},   {TexMap::TUBE, 1, true, SCALE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " op " << c.op << " ctrl " << c.ctrl);
    ME.meshChanged = false;
    Edit::MEUndo.del();
    drag(c.tab, c.op, c.ctrl);
    // Dragging changes the mapping shape only, so the mesh is not marked and no snapshot is taken.
    EXPECT_FALSE(ME.meshChanged);
    EXPECT_FALSE(Edit::MEUndo.valid);
    // A turn adds the movement to the rotation vector and takes the unit vector as the new axis. A
    // movement of (0.1, 0, 0) would give (0.1, 0, 0.2), hence an axis of about (0.447, 0, 0.894).
    const Vec  start_dir(0, 0, 0.2f), turned = !(start_dir + moved);
    const Vec  pos = c.tab == TexMap::PLANE ? t.plane.pos : c.tab == TexMap::BALL ? t.ball.pos : t.tube.pos;
    const Vec* axis = c.tab == TexMap::PLANE ? &t.plane.normal : c.tab == TexMap::TUBE ? &t.tube.up : nullptr;
    const Vec  axis0 = c.tab == TexMap::PLANE ? Vec(0, 0, 1) : Vec(0, 1, 0);
    EXPECT_TRUE(Equal(pos, c.effect == MOVE ? moved : Vec(0, 0, 0)));
    if (axis) {
      const Vec want = c.effect == TURN ? turned : axis0;
      EXPECT_NEAR(Dist(*axis, want), 0, 1e-5f);
      // The vector keeps the plain sum and is not brought to unit length, unlike the axis made
      // from it.
      EXPECT_TRUE(Equal(t.dir, c.effect == TURN ? start_dir + moved : start_dir));
    }
    if (c.tab == TexMap::BALL) {
      EXPECT_EQ(t.ball.r > 0.1f, c.effect == SCALE);
    }
    if (c.tab == TexMap::TUBE) {
      EXPECT_EQ(t.tube.r > 0.1f, c.effect == SCALE); // sideways: the radius
      EXPECT_EQ(t.tube.h, 0.25f);                    // not the height
    }
  }
  // Without the right button the shape stays.
  t.tabs.set(TexMap::PLANE, true);
  ME.op(0);
  t.plane.pos.zero();
  mouseTo(from);
  frame();
  // This is the same device movement as in the drags, now with no button down.
  MVTest::PW::Harness::DiMouseMove(8, 0);
  frame();
  EXPECT_EQ(t.plane.pos, Vec(0, 0, 0));
}

TEST_F(MeshToolWindowsTest, ApplyMapsTheSelectedPartFromTheSelectedTabsShape) {
  run("Texture Operations/Set Texture Mapping");
  TexMap& t = TexMapWin;
  // The plane's normal points back along the view direction, towards the camera.
  t.plane.set(At(0, 0), -View().camera.matrix.z);
  t.ball.set(0.5f, At(0, 0));
  t.tube.set(0.5f, 1, At(0, 0), View().camera.matrix.y);
  for (Int tab : {TexMap::PLANE, TexMap::BALL, TexMap::TUBE}) {
    SCOPED_TRACE(tab);
    // A new pair of parts for each tab starts without texture coordinates, so those found
    // afterwards come from this click.
    makePart(2, 1);
    t.tabs.set(tab, true);
    clickAt(Center(t.apply));
    EXPECT_TRUE(ME.meshChanged);
    EXPECT_TRUE(Edit::MEUndo.valid);
    EXPECT_FALSE(Base(0).vtx.tex0()); // not the selected part
    ASSERT_TRUE(Base(1).vtx.tex0());
    // The coordinates are copied out, as the undo below takes their stream away.
    const std::vector<Vec2> got(Base(1).vtx.tex0(), Base(1).vtx.tex0() + Base(1).vtxs());
    // The same mapping straight from the shape.
    Edit::MEUndo.undo();
    // The part has to be back without coordinates, so that the direct command starts from the same
    // state as the button did.
    ASSERT_FALSE(Base(1).vtx.tex0());
    if (tab == TexMap::PLANE) Edit::MeshCmd::TexMap(t.plane);
    if (tab == TexMap::BALL) Edit::MeshCmd::TexMap(t.ball);
    if (tab == TexMap::TUBE) Edit::MeshCmd::TexMap(t.tube);
    // The counts must agree before the loop uses the part's vertex numbers to index the copied
    // list.
    ASSERT_EQ(Base(1).vtxs(), Int(got.size()));
    for (Int v = 0; v < Base(1).vtxs(); v++) EXPECT_EQ(Base(1).vtx.tex0(v), got[v]) << v;
  }
}

TEST_F(MeshToolWindowsTest, TheViewsDrawTheSelectedShape) {
  run("Texture Operations/Set Texture Mapping");
  auto colours = [] {
    // Batches recorded earlier are dropped, so the map holds the colours of this one drawing, each
    // with the sum of its primitives.
    VI.clearBatches();
    D.lock.on();
    Edit::DrawModelEditorAids();
    // The drawing is ended before the batches are read, so that the last one is among them.
    VI.end();
    D.lock.off();
    std::map<std::tuple<Byte, Byte, Byte, Byte>, Int> out;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const Color& c = VI.batches()[i].color;
      out[{c.r, c.g, c.b, c.a}] += VI.batches()[i].prims;
    }
    return out;
  };
  auto has = [](const auto& d, const Color& c) { return d.count({c.r, c.g, c.b, c.a}) > 0; };
  View();
  TexMap& t = TexMapWin;
  // All three shapes are placed, so whichever tab is chosen has its shape in view.
  t.plane.pos = t.ball.pos = t.tube.pos = At(0, 0); // in front of the camera
  for (Int tab : {TexMap::PLANE, TexMap::BALL, TexMap::TUBE}) {
    t.tabs.set(tab, true);
    const auto d = colours();
    EXPECT_TRUE(has(d, CYAN)) << tab;
    // Red belongs to the plane and the tube, the two shapes with a direction; the ball is drawn
    // without it.
    EXPECT_EQ(has(d, RED), tab != TexMap::BALL) << tab;
  }
  run("Texture Operations/Set Texture Mapping"); // closes it
  EXPECT_FALSE(has(colours(), CYAN));
}
} // namespace
} // namespace mesh_mode_test
