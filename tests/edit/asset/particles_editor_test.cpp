// The particles editor in the model editor's frame: the windows and a
// particle system both ways, the parameter limits, the source entries, the
// colour rows, the frame counts by the wheel, the image opened from a
// picture and its frame counts, the defaults and the Particle mode's update.
#include <gtest/gtest.h>

#include <functional>

#include "base/path.h"
#include "edit/asset/particles_editor.h"
#include "edit/shell/editor.h"
#include "file/fs.h"
#include "graphics/image_anim_file.h"
#include "gui/gui.h"
#include "model_editor_frame.h"

namespace model_editor_test {
namespace {
using Edit::ME;
using Edit::ModelEditor;
using Edit::PE;

class ParticlesEditorTest : public ModelEditorFrame {
 protected:
  void hooks() override {
    ModelEditorFrame::hooks();
    Edit::InstallParticlesEditor(); // the recording hooks replaced these
  }
  // The row of a list by its caption.
  static Property& Row(Memx<Property>& rows, const char* caption) {
    for (Int i = 0; i < rows.elms(); i++)
      if (Utf8(rows[i].name()) == caption) return rows[i];
    ADD_FAILURE() << "no row " << caption;
    return rows[0];
  }
  static Property& Main(const char* caption) { return Row(PE.props, caption); }
  static std::string Selected() {
    const Int i = PE.source();
    return UInt(i) < UInt(PE.sources.elms()) ? Utf8(PE.sources[i].name) : std::string("none");
  }
  static void Select(const char* name) {
    for (Int i = 0; i < PE.sources.elms(); i++)
      if (Utf8(PE.sources[i].name) == name) PE.source.set(i);
  }
  // The Particle mode, current in the shell.
  void particleMode() {
    Edit::Mode(Edit::MODE_MODEL);
    ME.mode(ModelEditor::PARTICLE);
    frame();
  }
  static Vec2 Centre(const GuiObj& o) { return o.screenPos() + Vec2(o.size().x / 2, -o.size().y / 2); }
};

// Every value of the three lists, the image and the shape source, written
// into the windows and read back into an empty system.
TEST_F(ParticlesEditorTest, EveryParameterSurvivesTheWindows) {
  Particles p;
  p.create(ImagePtr(), Color(10, 20, 30, 40), 7, 0.25f, 2.5f);
  p.reborn = false;
  p.palette(true).paletteIndex(1);
  p.opacity_func = 1;
  p.glow = 77;
  p.radius_growth = 1.5f, p.offset_range = 0.3f, p.offset_speed = 2, p.glue = 0.4f, p.damping = 0.6f;
  p.ang_vel = 3, p.vel_random = 0.7f;
  p.vel_constant.set(1, -2, 3), p.accel.set(-4, 5, -6);
  p.inside_shape = true;
  p.life_total = 9, p.fade_in = 0.5f, p.fade_out = 1.5f, p.radius_scale_base = -2, p.radius_scale_time = 0.125f;
  p.image_speed = 4, p.image_x_frames = 3, p.image_y_frames = 5;
  p.source(Shape(Capsule(0.4f, 2, Vec(1, 2, 3), Vec(0, 1, 0))));
  PE.toGui(p);

  Particles q;
  PE.fromGui(q);
  EXPECT_FALSE(q.reborn);
  EXPECT_TRUE(q.palette());
  EXPECT_EQ(q.paletteIndex(), 1);
  EXPECT_EQ(q.renderMode(), RM_PALETTE1); // through the setters, not the bare members
  EXPECT_EQ(q.opacity_func, 1);
  EXPECT_EQ(Elms(q), 7);
  EXPECT_EQ(q.color, Color(10, 20, 30, 40));
  EXPECT_EQ(q.glow, 77);
  const std::pair<Flt, Flt> reals[] = {
      {q.radius, 0.25f},       {q.radius_growth, 1.5f},       {q.offset_range, 0.3f},   {q.offset_speed, 2},
      {q.life, 2.5f},          {q.glue, 0.4f},                {q.damping, 0.6f},        {q.ang_vel, 3},
      {q.vel_random, 0.7f},    {q.vel_constant.x, 1},         {q.vel_constant.y, -2},   {q.vel_constant.z, 3},
      {q.accel.x, -4},         {q.accel.y, 5},                {q.accel.z, -6},          {q.life_total, 9},
      {q.fade_in, 0.5f},       {q.fade_out, 1.5f},            {q.radius_scale_base, -2}, {q.radius_scale_time, 0.125f},
      {q.image_speed, 4}};
  for (size_t i = 0; i < std::size(reals); i++) EXPECT_FLOAT_EQ(reals[i].first, reals[i].second) << "value " << i;
  EXPECT_TRUE(q.inside_shape);
  EXPECT_EQ(q.image_x_frames, 3);
  EXPECT_EQ(q.image_y_frames, 5);
  EXPECT_EQ(q.source_type, PARTICLE_SRC_SHAPE);
  ASSERT_EQ(q.shape.type, SHAPE_CAPSULE);
  EXPECT_FLOAT_EQ(q.shape.capsule.r, 0.4f);
  EXPECT_EQ(q.shape.capsule.pos, Vec(1, 2, 3));
  EXPECT_TRUE(q.color_table.elms() == 0);
}

// Typed values are held to each row's range.
TEST_F(ParticlesEditorTest, RowsKeepTheirLimits) {
  struct Case {
    const char* caption;
    Memx<Property>* list;
    const char* typed;
    std::function<Flt(const Particles&)> read;
    Flt expected;
  };
  const Case cases[] = {
      {"Palette Index", &PE.props, "5", [](const Particles& p) { return Flt(p.paletteIndex()); }, 1},
      {"Elements", &PE.props, "70000", [](const Particles& p) { return Flt(Elms(p)); }, 65535},
      {"Elements", &PE.props, "-3", [](const Particles& p) { return Flt(Elms(p)); }, 0},
      {"Radius", &PE.props, "-1", [](const Particles& p) { return p.radius; }, 0},
      {"Glue", &PE.props, "2", [](const Particles& p) { return p.glue; }, 1},
      {"Velocity Damping", &PE.props, "-0.5", [](const Particles& p) { return p.damping; }, 0},
      {"Acceleration Y", &PE.props, "-7", [](const Particles& p) { return p.accel.y; }, -7},
      {"Life Total", &PE.life_props, "-2", [](const Particles& p) { return p.life_total; }, 0},
      {"Radius Scale Base", &PE.life_props, "-3", [](const Particles& p) { return p.radius_scale_base; }, -3},
      {"Frames X", &PE.image_props, "0", [](const Particles& p) { return Flt(p.image_x_frames); }, 1},
      {"Frames Y", &PE.image_props, "70000", [](const Particles& p) { return Flt(p.image_y_frames); }, 65535},
  };
  for (const Case& c : cases) {
    Row(*c.list, c.caption).set(Str(c.typed));
    Particles p;
    PE.fromGui(p);
    EXPECT_FLOAT_EQ(c.read(p), c.expected) << c.caption << " " << c.typed;
  }
}

TEST_F(ParticlesEditorTest, TheSourceEntryFollowsTheLoadedSource) {
  ASSERT_EQ(PE.sources.elms(), 12);
  struct Case {
    std::function<void(Particles&)> source;
    const char* selected;
    bool shape;
  };
  Skeleton skel;
  CSkeleton cskel;
  cskel.create(&skel, 1, Matrix(1.0f));
  const Case cases[] = {
      {[](Particles& p) { p.source(Shape(Ball(0.7f, Vec(1, 2, 3)))); }, "Ball", true},
      {[](Particles& p) { p.source(Shape(Torus(1, 0.2f, Vec(0, 0, 0), Vec(0, 1, 0)))); }, "Torus", true},
      // No entry for a plane: the first stays.
      {[](Particles& p) { p.source(Shape(Plane(Vec(0, 0, 0), Vec(0, 1, 0)))); }, "Point", true},
      {[&](Particles& p) { p.source(&cskel, true); }, "Skeleton", false},
      {[](Particles& p) { p.source(MeshPtr(&ME.mesh)); }, "Mesh", false},
  };
  for (const Case& c : cases) {
    Particles p;
    c.source(p);
    PE.toGui(p);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(PE.curShape() != nullptr, c.shape) << c.selected;
  }
  // The ball's entry took the loaded radius and position.
  Particles p;
  p.source(Shape(Ball(0.7f, Vec(1, 2, 3))));
  PE.toGui(p);
  ASSERT_NE(PE.curShape(), nullptr);
  EXPECT_FLOAT_EQ(PE.curShape()->ball.r, 0.7f);
  EXPECT_EQ(PE.curShape()->ball.pos, Vec(1, 2, 3));
  // The mesh and skeleton entries bind the model editor's own objects.
  Select("Skeleton");
  PE.fromGui(p);
  EXPECT_EQ(p.source_type, PARTICLE_SRC_SKELETON);
  EXPECT_EQ(p.src_ptr, &ME.cskel);
  Select("Mesh");
  PE.fromGui(p);
  EXPECT_EQ(p.source_type, PARTICLE_SRC_MESH);
  EXPECT_EQ(p.src_mesh(), &ME.mesh);
}

TEST_F(ParticlesEditorTest, ColourRowsAndTheMultipleColoursSwitch) {
  particleMode();
  Main("Color").set(Str(u"0.2,0.4,0.6,0.8"));
  ASSERT_FALSE(PE.multi_colors());
  // Added with the box off: a row, the box still off, no table in use.
  PE.add_color.push();
  frame();
  ASSERT_EQ(PE.color_rows.elms(), 1);
  EXPECT_FALSE(PE.multi_colors());
  EXPECT_EQ(PE.color_rows[0].begin, ME.particles.color);
  EXPECT_EQ(ME.particles.color_table.elms(), 0);
  EXPECT_TRUE(ME.particlesChanged);
  PE.add_color.push();
  frame();
  ASSERT_EQ(PE.color_rows.elms(), 2);
  // On: the particles take the rows; off again: the rows stay, the table goes.
  PE.multi_colors.set(true);
  frame();
  ASSERT_EQ(ME.particles.color_table.elms(), 2);
  EXPECT_EQ(ME.particles.color_table[1].end, PE.color_rows[1].end);
  PE.multi_colors.set(false);
  frame();
  EXPECT_EQ(ME.particles.color_table.elms(), 0);
  EXPECT_EQ(PE.color_rows.elms(), 2);
  PE.multi_colors.set(true);
  frame();
  EXPECT_EQ(ME.particles.color_table.elms(), 2);
  // "Remove" deletes its row only.
  PE.color_rows[1].props[1].set(Str(u"1,0,0,1"));
  PE.color_rows[0].remove.push();
  frame();
  ASSERT_EQ(PE.color_rows.elms(), 1);
  EXPECT_EQ(PE.color_rows[0].end, Color(255, 0, 0, 255));
  EXPECT_TRUE(PE.multi_colors());
  frame();
  EXPECT_EQ(ME.particles.color_table.elms(), 1);
  // Loaded particles with a table show their rows with the box on, so the
  // next frame keeps the table.
  Particles loaded;
  Particles::Color2 pair{Color(1, 2, 3, 4), Color(5, 6, 7, 8)};
  loaded.colorTable(&pair, 1);
  PE.multi_colors.set(false, true);
  PE.toGui(loaded);
  EXPECT_TRUE(PE.multi_colors());
  ASSERT_EQ(PE.color_rows.elms(), 1);
  EXPECT_EQ(PE.color_rows[0].begin, Color(1, 2, 3, 4));
}

TEST_F(ParticlesEditorTest, TheWheelStepsTheFrameCounts) {
  particleMode();
  Property& fx = *PE.frames_x;
  ASSERT_EQ(Utf8(fx.name()), "Frames X");
  PE.image_window.show().activate();
  frame();
  mouseTo(Centre(fx.textline));
  frame();
  ASSERT_EQ(Gui.ms(), &fx.textline);
  for (int step : {1, 1}) wheel(step), frame();
  EXPECT_EQ(ME.particles.image_x_frames, 3);
  EXPECT_TRUE(PE.framesEdited());
  for (int i = 0; i < 4; i++) wheel(-1), frame();
  EXPECT_EQ(ME.particles.image_x_frames, 1); // never below 1
  // Elsewhere the wheel leaves it alone.
  mouseTo(Centre(PE.image_view));
  frame();
  wheel(3);
  frame();
  EXPECT_EQ(ME.particles.image_x_frames, 1);
  EXPECT_FALSE(PE.framesEdited());
}

TEST_F(ParticlesEditorTest, APictureBecomesTheParticleImage) {
  particleMode();
  // 6 x 5 without alpha: its brightness becomes the alpha.
  Image pic;
  ASSERT_TRUE(pic.createTry(6, 5, 1, IMAGE_R8G8B8, IMAGE_SOFT, 1));
  for (Int y = 0; y < 5; y++)
    for (Int x = 0; x < 6; x++) pic.color(x, y, x < 3 ? Color(200, 100, 0, 255) : Color(0, 0, 0, 255));
  const Str png = dataName("spark.png");
  ASSERT_TRUE(pic.ExportPNG(png));
  const Str gfx = dataName("spark.gfx");
  ASSERT_TRUE(ImageAnimSave(gfx, 4, 2));
  ME.particlesChanged = false;
  ASSERT_TRUE(ME.openFile(png));
  ASSERT_TRUE(FExistStd(gfx));
  Image saved;
  ASSERT_TRUE(saved.load(gfx));
  EXPECT_EQ(saved.type(), IMAGE_DXT5);
  EXPECT_EQ(saved.x(), 4);
  EXPECT_EQ(saved.y(), 4);
  ASSERT_TRUE(ME.particles.image);
  EXPECT_EQ(Utf8(_Images.name(ME.particles.image())), "spark.gfx"); // the cache's name, in the data folder
  EXPECT_EQ(ME.particles.image_x_frames, 4); // from its ".imga"
  EXPECT_EQ(ME.particles.image_y_frames, 2);
  EXPECT_EQ(PE.frames_x->asInt(), 4);
  EXPECT_TRUE(ME.particlesChanged);
  EXPECT_TRUE(Edit::MEUndo.valid);
  {
    Image soft;
    ASSERT_TRUE(saved.copyTry(soft, -1, -1, -1, IMAGE_B8G8R8A8, IMAGE_SOFT, 1));
    EXPECT_GT(soft.color(0, 0).a, 150); // bright: opaque
    EXPECT_LT(soft.color(3, 0).a, 20);  // black: clear
  }
  // "Save" writes the frame counts beside the image.
  PE.frames_x->set(6);
  PE.frames_y->set(7);
  ASSERT_TRUE(PE.saveImageAnim());
  UShort x = 0, y = 0;
  ASSERT_TRUE(ImageAnimLoad(gfx, x, y));
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 7);
  // A single pixel stays one; frame counts of 0 read from its ".imga" are
  // held to 1 by the rows at the next frame.
  Image dot;
  ASSERT_TRUE(dot.createTry(1, 1, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
  dot.color(0, 0, Color(255, 255, 255, 10));
  ASSERT_TRUE(dot.ExportPNG(dataName("dot.png")));
  ASSERT_TRUE(ImageAnimSave(dataName("dot.gfx"), 0, 0));
  ASSERT_TRUE(ME.openFile(dataName("dot.png")));
  ASSERT_TRUE(saved.load(dataName("dot.gfx")));
  EXPECT_EQ(saved.x(), 1);
  EXPECT_EQ(saved.y(), 1);
  frame();
  EXPECT_EQ(ME.particles.image_x_frames, 1);
  EXPECT_EQ(ME.particles.image_y_frames, 1);
  // A file that is no picture changes nothing.
  const Str bad = dataName("bad.png");
  {
    File f;
    ASSERT_TRUE(f.writeTry(bad));
    f.putUInt(0x12345678);
  }
  const ImagePtr before = ME.particles.image;
  EXPECT_TRUE(ME.openFile(bad));
  EXPECT_EQ(ME.particles.image(), before());
  EXPECT_FALSE(FExistStd(dataName("bad.gfx")));
}

TEST_F(ParticlesEditorTest, DefaultsAndTheModeUpdate) {
  particleMode();
  ME.newCurrent();
  const Particles& p = ME.particles;
  EXPECT_EQ(Elms(p), 50);
  EXPECT_EQ(p.color, Color(30, 0, 0, 0));
  EXPECT_FLOAT_EQ(p.radius, 0.1f);
  EXPECT_FLOAT_EQ(p.life, 1);
  EXPECT_TRUE(p.palette());
  EXPECT_FLOAT_EQ(p.vel_random, 0.1f);
  EXPECT_EQ(p.accel, Vec(0, 0.5f, 0));
  ASSERT_EQ(p.shape.type, SHAPE_BALL);
  EXPECT_FLOAT_EQ(p.shape.ball.r, 0.3f);
  EXPECT_EQ(Selected(), "Ball");
  EXPECT_FALSE(ME.particlesChanged);
  // The windows are the master copy: a change behind them is undone by the
  // next frame, a change in them reaches the particles.
  ME.particles.radius = 5;
  frame();
  EXPECT_FLOAT_EQ(p.radius, 0.1f);
  Particle& first = ME.particles.particles[0];
  first.radius = 0.123f;
  Main("Elements").set(Str(u"60"));
  frame();
  EXPECT_EQ(Elms(p), 60);
  EXPECT_TRUE(ME.particlesChanged);
  // Existing particles are kept (born ones keep their radius unless reborn).
  EXPECT_GT(p.particles[0].life_max, 0);
  // "Reset Life" restarts the set's life.
  ME.particles.life_current = 3;
  PE.reset_life.push();
  frame();
  EXPECT_LT(p.life_current, 1);
}

// The right button drags the selected source shape in a view through the
// transform operation; one snapshot per drag, undone through the windows.
TEST_F(ParticlesEditorTest, TheSourceShapeIsDraggedInTheViews) {
  particleMode();
  Select("Ball");
  ME.op(0);
  const Vec start = PE.curShape()->ball.pos;
  mouseTo(Centre(ME.view[2]));
  frame();
  ASSERT_EQ(ME.focus(), &ME.view[2]);
  ME.particlesChanged = false;
  button(1, true);
  frame();
  EXPECT_TRUE(Edit::MEUndo.valid);
  const Vec snapshot = Edit::MEUndo.particles.shape.ball.pos;
  for (int i = 0; i < 2; i++) MVTest::PW::Harness::DiMouseMove(30, 0), frame();
  button(1, false);
  frame();
  EXPECT_TRUE(ME.particlesChanged);
  const Vec moved = PE.curShape()->ball.pos;
  EXPECT_GT(Dist(moved, start), 1e-3f);
  EXPECT_EQ(ME.particles.shape.ball.pos, moved); // the windows reach the particles
  EXPECT_EQ(Edit::MEUndo.particles.shape.ball.pos, snapshot); // taken once, at the press
  EXPECT_FLOAT_EQ(PE.curShape()->ball.r, 0.3f);              // moving keeps the size
  Edit::MEUndo.undo();
  EXPECT_EQ(PE.curShape()->ball.pos, start);
  frame();
  EXPECT_EQ(ME.particles.shape.ball.pos, start);
  // A mesh source has no shape: the same drag changes nothing.
  Select("Mesh");
  frame();
  Edit::MEUndo.del();
  ME.particlesChanged = false;
  button(1, true);
  MVTest::PW::Harness::DiMouseMove(30, 0);
  frame();
  button(1, false);
  frame();
  EXPECT_FALSE(Edit::MEUndo.valid);
  EXPECT_FALSE(ME.particlesChanged);
}

TEST_F(ParticlesEditorTest, TheSidePanelsAndVisibility) {
  ASSERT_EQ(Edit::AutoHides.elms(), 3);
  MV::Window* panels[3] = {&PE.image_window, &PE.life_window, &PE.colors_window};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Edit::Editors.particles.panel(i), panels[i]);
    EXPECT_EQ(Edit::AutoHides[i].window, panels[i]);
  }
  EXPECT_EQ(Edit::Editors.particles.panel(3), nullptr);
  EXPECT_TRUE(PE.hidden());
  particleMode();
  for (MV::Window* w : {static_cast<MV::Window*>(&PE), panels[0], panels[1], panels[2]}) EXPECT_TRUE(w->visible());
  ME.mode(ModelEditor::MESH);
  for (MV::Window* w : {static_cast<MV::Window*>(&PE), panels[0], panels[1], panels[2]}) EXPECT_FALSE(w->visible());
}
} // namespace
} // namespace model_editor_test
