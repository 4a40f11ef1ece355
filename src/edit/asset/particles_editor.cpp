// The particles editor's windows: layout, the parameter table, the source
// entries, toGui/fromGui, the colour rows, the buttons and the preview.
//
// Section index: globals; parameter rows; creation; visibility and panels;
// per frame; the windows and a particle system; colour rows; buttons;
// preview.
#include "edit/asset/particles_editor.h"

#include "application/mouse.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "edit/asset/model_editor.h"
#include "edit/shell/main_menu.h"
#include "file/file.h"
#include "file/file_replace.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/image_anim_file.h"
#include "graphics/particles.h"
#include "gui/gui.h"
#include "gui/list.h"
#include "mesh/meshes.h"

namespace MV::Edit {
// --- globals -------------------------------------------------------------------------------------
ParticlesEditor PE;

namespace {
// Y grows upward in these layouts, so everything below places the next row by subtracting from the
// lower edge of the one before.
constexpr Flt BarH = 0.045f, RowH = 0.045f, ValueW = 0.15f, Margin = 0.01f;
// This comes to 2 * 0.045 + 0.05 + 0.01 = 0.15 for each colour row.
constexpr Flt ColorRowH = 2 * RowH + 0.05f + Margin; // two colours, "Remove", a gap

// The property rows call this on a change, and the source list, the colour box and rebuildColors
// reach it too. It only sets the flag; the values reach a record through fromGui.
void Changed() { ME.particlesChanged = true; }

// --- parameter rows ------------------------------------------------------------------------------
// The record the rows' members are measured on.
const Particles& Probe() {
  // Built once, on first use, and needed only for the addresses of its members. No edited value is
  // ever stored in it.
  static const Particles probe;
  return probe;
}
// The distance in bytes from the start of the record to the member. The member must lie inside the
// record itself, not behind a pointer, so that the same offset fits every record of that type.
template <typename R, typename T> UInt OffsetIn(const R& record, const T& member) {
  return UInt(reinterpret_cast<const Byte*>(&member) - reinterpret_cast<const Byte*>(&record));
}
// A row bound to a member of the Particles given to toGui and fromGui.
template <typename T> Property& Row(Memx<Property>& rows, CChar* caption, const T& member, CChar* help) {
  // The value type is deduced from the member and the offset is measured on it, so the two cannot
  // disagree. The member must belong to Probe(), or the offset means nothing.
  Property& r = rows.New().create<T>(OffsetIn(Probe(), member), caption);
  r.desc(help);
  return r;
}
// A member read and written through functions of the record (setters that
// keep derived state in step).
Property& FuncRow(Memx<Property>& rows, CChar* caption, DATA_TYPE type, Int size, Str (*get)(CPtr),
                  void (*set)(Ptr, const Str&), CChar* help) {
  // With offset 0 the value's address is the record's own address, which is what the functions
  // below cast back to Particles.
  MemberDesc md(type, 0, size);
  md.asTextFunc = get;
  md.fromTextFunc = set;
  Property& r = rows.New().create(md, caption);
  r.desc(help);
  return r;
}
Property& UShortRow(Memx<Property>& rows, CChar* caption, const UShort& member, CChar* help) {
  // The width of 2 bytes matches UShort; a wider value would also overwrite the member stored next
  // to it.
  Property& r = rows.New().create(MemberDesc(DATA_UINT, OffsetIn(Probe(), member), 2), caption);
  r.desc(help);
  return r;
}
void EmptyRow(Memx<Property>& rows) { rows.New().create(MemberDesc(), S); }

const Particles& P(CPtr data) { return *static_cast<const Particles*>(data); }
Particles&       P(Ptr data) { return *static_cast<Particles*>(data); }
// A text whose pointer is null counts as 0, so TextInt is never handed null here.
Int              Number(const Str& t) { return t() ? TextInt(t()) : 0; }

Str  PaletteGet(CPtr d) { return S + Int(P(d).palette()); }
void PaletteSet(Ptr d, const Str& t) { P(d).palette(Number(t) != 0); }
Str  PaletteIndexGet(CPtr d) { return S + Int(P(d).paletteIndex()); }
// The number is limited before it is narrowed to a Byte: 256 becomes 1, whereas narrowing first
// would turn it into 0.
void PaletteIndexSet(Ptr d, const Str& t) { P(d).paletteIndex(Byte(Mid(Number(t), 0, 1))); }
Str  ElementsGet(CPtr d) { return S + Elms(P(d)); }
void ElementsSet(Ptr d, const Str& t) {
  Particles& p = P(d);
  // Typing 70000 gives 65535 and -5 gives 0. fromGui runs this setter even when nothing was
  // edited, so the comparison below leaves the particle array alone while the count is the same.
  const Int  n = Mid(Number(t), 0, 65535);
  if (n != p.particles.elms()) p.particles.setNumZero(n); // kept; the new ones are born by the next update
}

// setEnum receives only these names and their count, so the position of a name stands for the
// value. A new function needs its name at the matching place and a higher count in CreateMainRows.
CChar* const OpacityNames[] = {u"Default", u"Sine"};

// The order of the calls is the order of the rows and also the order in which fromGui writes them.
// Palette mode, palette index and element count use functions of the record; the others are
// written straight to their offsets.
void CreateMainRows(Memx<Property>& r) {
  const Particles& z = Probe();
  Row(r, u"Reborn", z.reborn, u"If reborn particles after their death");
  FuncRow(r, u"Palette Mode", DATA_BOOL, sizeof(Bool), PaletteGet, PaletteSet,
          u"If draw particles using Palette or Blend mode\nParticles in Palette mode use only Alpha component from "
          u"the Texture adjusted by global Renderer.color_palette texture\nParticles in Blend mode use all RGBA "
          u"channels from the texture, they also need to have alpha color value enabled to make them visible");
  FuncRow(r, u"Palette Index", DATA_UINT, 1, PaletteIndexGet, PaletteIndexSet,
          u"Used for particles in palette mode\nThis specifies global palette texture index:\n0 - "
          u"Renderer.color_palette using RM_PALETTE\n1 - Renderer.color_palette1 using RM_PALETTE1")
      .range(0, 1);
  CChar* const opacity = u"Particle opacity function:\nDefault - fades in quickly, fades out slowly\nSine - fades "
                         u"in and fades out smoothly";
  Row(r, u"Opacity Function", z.opacity_func, opacity).setEnum(OpacityNames, 2).desc(opacity);
  FuncRow(r, u"Elements", DATA_INT, 4, ElementsGet, ElementsSet, u"Number of particles").range(0, 65535);
  CChar* const color =
      u"Specifies:\n-Color for Particles in Blend mode\n-Palette Intensities for Particles in Palette mode";
  Row(r, u"Color", z.color, color).setColor().desc(color);
  Row(r, u"Glow", z.glow, u"Glow amount\nThis is used only for Particles in Blend mode");
  EmptyRow(r);
  Row(r, u"Radius", z.radius,
      u"Particle radius at their creation time, 0..Inf\nThis is the initial value of 'Particle::radius' at their "
      u"creation time")
      .min(0)
      .mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  Row(r, u"Growth Factor", z.radius_growth,
      u"Particle radius growth factor, 0..Inf, default=1\nThis affects 'Particle::radius' in each frame, where a "
      u"value of:\n0..1 - decreases the radius\n1 - keeps it constant\n1..Inf - increases the radius")
      .min(0)
      .mouseEditMode(PROP_MOUSE_EDIT_SCALAR);
  Row(r, u"Offset Range", z.offset_range,
      u"Particle position offset range applied during drawing, 0..Inf, default=0\nThis simulates the range of "
      u"random position offsets for each particle during drawing\nvalue of 0 is the fastest")
      .min(0);
  Row(r, u"Offset Speed", z.offset_speed,
      u"Particle position offset speed applied during drawing, 0..Inf, default=1\nThis simulates the speed of "
      u"random potision offsets for each particle during drawing")
      .min(0);
  Row(r, u"Average Life", z.life,
      u"Particle average life, 0..Inf\nThis determines the average life of a single particle")
      .min(0);
  EmptyRow(r);
  Row(r, u"Glue", z.glue,
      u"Moves particles along with matrix movement, 0..1, default=0\nThis affects each single particle position "
      u"according to source generation object movement, value of 0 disables position adjustment and doesn't "
      u"require any additional calculations")
      .range(0, 1);
  Row(r, u"Velocity Damping", z.damping,
      u"Particle velocity damping, 0..1, default=0\nThis dampens particles velocity in each frame")
      .range(0, 1);
  Row(r, u"Angular Velocity", z.ang_vel,
      u"Determines the 'Particle::ang_vel' to simulate particle rotations, 0..Inf, default=0")
      .min(0);
  Row(r, u"Random Velocity", z.vel_random,
      u"Length of initial velocity applied at a random direction at particle creation, 0..Inf, default=0")
      .min(0);
  CChar* const vel = u"Constant velocity applied at particle creation";
  // A component of a vector also lies inside the record, so OffsetIn measures it like any other
  // member and each axis gets a row of its own.
  Row(r, u"Constant Velocity X", z.vel_constant.x, vel);
  Row(r, u"Constant Velocity Y", z.vel_constant.y, vel);
  Row(r, u"Constant Velocity Z", z.vel_constant.z, vel);
  CChar* const acc = u"Acceleration applied each frame";
  Row(r, u"Acceleration X", z.accel.x, acc);
  Row(r, u"Acceleration Y", z.accel.y, acc);
  Row(r, u"Acceleration Z", z.accel.z, acc);
  EmptyRow(r);
  Row(r, u"Inside Shape", z.inside_shape, u"If generate particles inside shape or on its surface");
}

void CreateLifeRows(Memx<Property>& r) {
  const Particles& z = Probe();
  Row(r, u"Life Total", z.life_total,
      u"Maximum life of the Particles Set, 0..Inf, default=0\nThis specifies the maximum life of the Particles "
      u"Set\nvalue <=0 specifies infinite life\nvalue >0 specifies finite life")
      .min(0);
  Row(r, u"Fade In Time", z.fade_in, u"Fade in time, 0..Inf, default=1\nThis affects global opacity of all particles.")
      .min(0);
  Row(r, u"Fade Out Time", z.fade_out,
      u"Fade out time, 0..Inf, default=1\nThis affects global opacity of all particles.")
      .min(0);
  // By the formula in the help text, base 1 and time 0.5 at a current life of 2 give 2 * 0.5 + 1,
  // so particles are drawn at twice their radius. Neither scale row has a lower limit, as negative
  // values are allowed.
  Row(r, u"Radius Scale Base", z.radius_scale_base,
      u"Particle radius global scale applied during drawing, -Inf..Inf, default=1\nThis is the global base scale "
      u"of all particles radius applied during drawing only\nFinal particle radius value = Particle::radius * "
      u"(CurrentLife * RadiusScaleTime + RadiusScaleBase)");
  Row(r, u"Radius Scale Time", z.radius_scale_time,
      u"Particle radius global scale applied during drawing, -Inf..Inf, default=0\nThis is the global time "
      u"relative scale of all particles radius applied during drawing only\nFinal particle radius value = "
      u"Particle::radius * (CurrentLife * RadiusScaleTime + RadiusScaleBase)");
}

// The two references receive the addresses of the stored frame rows, which update, framesEdited,
// saveImageAnim and the preview use later. Whoever clears the list must fill it again through this
// function, or those pointers are left dangling.
void CreateImageRows(Memx<Property>& r, Property*& fx, Property*& fy) {
  const Particles& z = Probe();
  Row(r, u"Speed", z.image_speed, u"Image animation speed, 0..Inf, default=1\nThis parameter is saved in Particles")
      .min(0);
  fx = &UShortRow(r, u"Frames X", z.image_x_frames,
                  u"Number of animation frames in image width, 1..65535, default=1\nThis parameter is saved in "
                  u"image animation info \".imga\"")
            .min(1)
            .mouseEditSpeed(3);
  fy = &UShortRow(r, u"Frames Y", z.image_y_frames,
                  u"Number of animation frames in image height, 1..65535, default=1\nThis parameter is saved in "
                  u"image animation info \".imga\"")
            .min(1)
            .mouseEditSpeed(3);
}

const ListColumn& SourceColumn() {
  // Static because the list is given the column's address, which must stay valid after this
  // function returns.
  static const ListColumn column(&ParticlesEditor::ParticleSource::name, -1, u"name");
  return column;
}

// The position of an entry is also its number in the source list, which fromGui and curShape use
// as an index. Entry 0 is the one chosen when nothing else fits.
void FillSources(Memc<ParticlesEditor::ParticleSource>& s) {
  using PS = ParticlesEditor::ParticleSource;
  s.clear();
  auto add = [&](CChar* name, const Shape& shape, Int kind) {
    PS& e = s.New();
    e.name = name;
    e.shape = shape;
    e.kind = kind;
  };
  const Vec  o(0, 0, 0), up(0, 1, 0);
  const Box  box(Vec(-0.3f, -0.3f, -0.3f), Vec(0.3f, 0.3f, 0.3f));
  add(u"Point", Shape(o), PS::SHAPE);
  add(u"Edge", Shape(Edge(Vec(-0.5f, 0, 0), Vec(0.5f, 0, 0))), PS::SHAPE);
  add(u"Box", Shape(box), PS::SHAPE);
  add(u"Oriented Box", Shape(OBox(box, Matrix(1.0f))), PS::SHAPE);
  add(u"Ball", Shape(Ball(0.3f, o)), PS::SHAPE);
  add(u"Capsule", Shape(Capsule(0.25f, 1, o, up)), PS::SHAPE);
  add(u"Tube", Shape(Tube(0.25f, 1, o, up)), PS::SHAPE);
  add(u"Torus", Shape(Torus(0.5f, 0.15f, o, up)), PS::SHAPE);
  add(u"Cone", Shape(Cone(0.5f, 0, 1, Vec(0, -0.5f, 0), up)), PS::SHAPE);
  // The cone above starts at y = -0.5 and points up, while this one starts at 0.5 and points down;
  // with a height of 1 both span -0.5 to 0.5 around the origin.
  add(u"Pyramid", Shape(Pyramid(0.5f, 1, Vec(0, 0.5f, 0), Vec(0, -1, 0))), PS::SHAPE);
  add(u"Mesh", Shape(), PS::MESH);
  add(u"Skeleton", Shape(), PS::SKELETON);
}

// The side window: hidden, its bar 0.045 high, on the desktop.
void MakeWindow(Window& w, const Rect& r, CChar* title) {
  // The bar height is set here, before create() reads clientSize() to place the controls.
  w.create(r, title);
  w.barHeight(BarH);
  w.hide();
  Gui += w;
}

void ResetLifePressed(Ptr) { PE.resetLife(); }
void SaveImgaPressed(Ptr) { PE.saveImageAnim(); }
void AddColorPressed(Ptr) { PE.addColor(); }
// The argument is used only as an address to compare. The row that gets removed is taken from the
// live list, so an address that is no longer there does nothing.
void RemoveColorPressed(Ptr row) {
  // The row may be gone when another call of the frame rebuilt the rows.
  for (Int i = 0; i < PE.color_rows.elms(); i++)
    if (&PE.color_rows[i] == row) return PE.removeColor(PE.color_rows[i]);
}
void MultiColorsChanged(Ptr) { Changed(); }
void SourceChanged(Ptr) { Changed(); }
// Declared ahead because create() hands it to the image view, while its body stands at the end
// with the other preview code.
void DrawImagePreview(Viewport& view);
} // namespace

// --- creation ------------------------------------------------------------------------------------
ParticlesEditor::~ParticlesEditor() = default;

void ParticlesEditor::create() {
  // The origin is in the middle of the screen, so windows lie between -W and W and between -H and
  // H. The main menu must already have its place, because its lower edge is the top of the main
  // window.
  const Flt W = D.w(), H = D.h(), menu = MainMenu.rect.min.y;
  text_style = TextDS();
  text_style.align.set(1, 0);
  text_style.scale.set(0.036f, 0.036f);
  const Vec2 rows(Margin, -Margin);

  // The main window, right under the editor's main menu.
  MakeWindow(*this, Rect(W - 0.46f, menu - 1.29f, W, menu), u"Particles Editor");
  props.clear();
  CreateMainRows(props);
  // The returned rectangle is the area the rows take up; its lower edge tells where the source
  // line goes.
  const Rect used = AddProperties(props, *this, rows, &text_style, Changed, ValueW);
  {
    // The middle of the next row, 0.0225 below the last property. The list is 0.041 high and
    // centred on it, so it fits within a row of 0.045.
    const Flt y = used.min.y - RowH / 2, w = clientSize().x;
    *this += source_text.create(Vec2(Margin, y), u"Source", &text_style);
    *this += source.create(Rect(w - 0.26f - Margin, y - 0.0205f, w - Margin, y + 0.0205f));
    source.setColumns(&SourceColumn(), 1);
    FillSources(sources);
    source.setData(sources);
    // Point is selected before the callback is attached, so this first choice cannot mark the
    // particles as changed.
    source.set(0, true);
    source.func(SourceChanged);
  }

  // Finite life, bottom right.
  MakeWindow(life_window, Rect(W - 0.44f, -H, W, -H + 0.38f), u"Finite Life Options");
  life_props.clear();
  CreateLifeRows(life_props);
  {
    const Rect r = AddProperties(life_props, life_window, rows, &text_style, Changed, ValueW);
    const Flt  cx = life_window.clientSize().x / 2, y = r.min.y - Margin;
    life_window += reset_life.create(Rect(cx - 0.125f, y - 0.05f, cx + 0.125f, y), u"Reset Life");
    reset_life.func(ResetLifePressed);
  }

  // The image with its frames, bottom left.
  MakeWindow(image_window, Rect(-W, -H, -W + 0.43f, -H + 0.63f), u"Image Options");
  image_props.clear();
  CreateImageRows(image_props, frames_x, frames_y);
  {
    // The rows' rectangle places both remaining controls: the button goes to its right, level with
    // its top, and the view takes the space below it.
    const Rect r = AddProperties(image_props, image_window, rows, &text_style, Changed, ValueW);
    const Vec2 c = image_window.clientSize();
    image_window += save_imga.create(Rect(r.max.x + Margin, r.max.y - 0.055f, r.max.x + Margin + 0.11f, r.max.y),
                                     u"Save");
    save_imga.func(SaveImgaPressed);
    save_imga.desc(u"Save number of animation frames information to \"image file name\"+\".imga\" extension\nThis "
                   u"file will be used by the particles automatically");
    // The editor is passed along as the view's tag, which DrawImagePreview casts back.
    image_window += image_view.create(DrawImagePreview, this);
    image_view.setRect(Rect(Margin, -c.y + Margin, c.x - Margin, r.min.y - Margin));
  }

  // Multiple colours, bottom centre.
  MakeWindow(colors_window, Rect(-0.2f, -H, 0.2f, -H + 0.8f), u"Multiple Colors");
  {
    const Vec2 c = colors_window.clientSize();
    colors_window += multi_colors.create(Rect(Margin, -Margin - 0.041f, Margin + 0.041f, -Margin));
    multi_colors.func(MultiColorsChanged);
    colors_window += multi_colors_text.create(Vec2(Margin + 0.05f, -Margin - 0.0205f), u"Use Multiple Colors",
                                              &text_style);
    // This is -0.01 - 0.045 - 0.01 = -0.065, so the button reaches down to -0.115 and the scrolled
    // region starts at -0.125.
    const Flt y = -Margin - RowH - Margin;
    colors_window += add_color.create(Rect(c.x / 2 - 0.15f, y - 0.045f, c.x / 2 + 0.15f, y), u"Add New Color");
    add_color.func(AddColorPressed);
    colors_window += colors_region.create(Rect(Margin, -c.y + Margin, c.x - Margin, y - 0.045f - Margin));
  }
  color_rows.clear();

  // This replaces whatever the edited record held. The controls are not filled here; they take the
  // values when toGui is called.
  DefaultParticles(ME.particles);
}

// --- visibility and panels -----------------------------------------------------------------------
void ParticlesEditor::visible(Bool on) {
  // The cast gives all four pointers the same type, which the braced list needs to have its
  // element type deduced.
  for (Window* w : {static_cast<Window*>(this), &image_window, &life_window, &colors_window}) w->visible(on);
}

// A number outside 0 to 2 gives null, so callers that count through the panels must test the
// result.
Window* ParticlesEditor::panel(Int i) {
  switch (i) {
    case 0: return &image_window;
    case 1: return &life_window;
    case 2: return &colors_window;
    default: return null;
  }
}

// --- per frame -----------------------------------------------------------------------------------
namespace {
// A row counts as touched through its text line or its button. Null on either side gives false, so
// callers may pass an empty Gui slot or a row that does not exist yet.
Bool IsControlOf(const GuiObj* o, const Property* p) { return p && o && (o == &p->textline || o == &p->button); }
} // namespace

void ParticlesEditor::update() {
  const Int w = Ms.wheel();
  if (!w) return;
  // The wheel's steps are added to the frame row under the pointer: 4 frames and 2 steps give 6.
  // Elsewhere the wheel changes nothing here.
  for (Property* p : {frames_x, frames_y})
    if (IsControlOf(Gui.ms(), p)) p->set(p->asInt() + w);
}

Bool ParticlesEditor::framesEdited() const {
  // Either the pointer resting on a frame row or the keyboard being in it is enough; the preview
  // draws its grid only during that time.
  for (const GuiObj* o : {Gui.ms(), Gui.kb()})
    if (IsControlOf(o, frames_x) || IsControlOf(o, frames_y)) return true;
  return false;
}

const Shape* ParticlesEditor::curShape() const { return const_cast<ParticlesEditor*>(this)->curShape(); }
Shape* ParticlesEditor::curShape() {
  const Int i = source();
  // The unsigned comparison rejects -1 for no selection together with numbers past the end.
  if (UInt(i) >= UInt(sources.elms())) return null;
  ParticleSource& s = sources[i];
  // Mesh and skeleton entries carry only an empty shape, so they give null. The pointer leads into
  // the sources array, so edits made through it reach the next fromGui.
  return s.kind == ParticleSource::SHAPE || s.kind == ParticleSource::SHAPE_PTR ? &s.shape : null;
}

// --- the windows and a particle system -----------------------------------------------------------
void ParticlesEditor::fromGui(Particles& p) {
  // The rows of all three windows were measured on Particles, so the same record address serves
  // every list.
  for (Memx<Property>* list : {&props, &image_props, &life_props})
    for (Int i = 0; i < list->elms(); i++) (*list)[i].fromGui(&p);
  // The image has no property row; the editor's own member carries it in both directions.
  p.image = image;
  const Int i = source();
  // With no valid selection the record keeps the source it had.
  if (UInt(i) < UInt(sources.elms())) {
    ParticleSource& s = sources[i];
    switch (s.kind) {
      case ParticleSource::SHAPE:
      case ParticleSource::SHAPE_PTR: p.source(s.shape); break;
      // The skeleton source is the address of the model editor's own object, so the record depends
      // on that object staying in place.
      case ParticleSource::SKELETON: p.source(&ME.cskel, true); break;
      case ParticleSource::MESH: p.source(MeshPtr(&ME.mesh)); break;
      default: break;
    }
  }
  Memc<Particles::Color2> table;
  for (Int r = 0; r < color_rows.elms(); r++) {
    ColorRow& row = color_rows[r];
    // These properties were measured on a ColorRow, not on Particles, so they write into the row
    // first and the table is then filled from it.
    for (Int k = 0; k < row.props.elms(); k++) row.props[k].fromGui(&row);
    Particles::Color2& c = table.New();
    c.begin = row.begin, c.end = row.end;
  }
  // With the box off the record gets no table, but the colour rows stay in the window and are used
  // again when it is switched on.
  if (multi_colors()) p.colorTable(table.data(), table.elms());
  else p.colorTable(null, 0);
}

void ParticlesEditor::toGui(Particles& p) {
  for (Memx<Property>* list : {&props, &image_props, &life_props})
    for (Int i = 0; i < list->elms(); i++) (*list)[i].toGui(&p);
  image = p.image;
  source.set(0, true);
  // From the last entry down, so the lowest entry of the shape's type stays
  // selected (the mesh and skeleton entries have no shape to take).
  const Shape& shape =
      p.source_type == PARTICLE_SRC_SHAPE_PTR && p.src_ptr ? *static_cast<const Shape*>(p.src_ptr) : p.shape;
  for (Int i = sources.elms() - 1; i >= 0; i--)
    if (sources[i].kind != ParticleSource::MESH && sources[i].kind != ParticleSource::SKELETON &&
        sources[i].shape.type == shape.type) {
      // The record's shape replaces the preset, so the next fromGui hands back the same dimensions
      // instead of the preset ones.
      sources[i].shape = shape;
      source.set(i, true);
    }
  // Zero stands for a shape source, so the selection made above remains. A mesh with skeleton has
  // no entry of its own and is shown as Mesh.
  const Int last = p.source_type == PARTICLE_SRC_SKELETON                                ? ParticleSource::SKELETON
                   : p.source_type == PARTICLE_SRC_MESH || p.source_type == PARTICLE_SRC_MESH_SKELETON
                       ? ParticleSource::MESH
                       : 0;
  // This must follow the shape loop, because p.shape may match an entry even when the record's
  // source is a mesh or skeleton.
  if (last)
    for (Int i = 0; i < sources.elms(); i++)
      if (sources[i].kind == last) source.set(i, true);
  // The rows follow the table; the box follows whether there is one, or the
  // next frame's fromGui would clear a loaded table.
  color_rows.clear();
  for (Int i = 0; i < p.color_table.elms(); i++) {
    ColorRow& row = color_rows.New();
    row.owner = this;
    row.begin = p.color_table[i].begin;
    row.end = p.color_table[i].end;
    // The offsets are measured on this very row, and the Remove button below keeps its address, so
    // a row must stay where it is once it is set up.
    row.props.New().create<Color>(OffsetIn(row, row.begin), u"Begin").setColor();
    row.props.New().create<Color>(OffsetIn(row, row.end), u"End").setColor();
    row.remove.create(u"Remove");
    row.remove.func(RemoveColorPressed, &row);
  }
  multi_colors.set(p.color_table.elms() > 0, true);
  // Comes last because it places the controls of the finished rows and then fills them with the
  // colours stored above.
  layoutColorRows();
}

// --- colour rows ---------------------------------------------------------------------------------
void ParticlesEditor::layoutColorRows() {
  for (Int i = 0; i < color_rows.elms(); i++) {
    ColorRow& row = color_rows[i];
    // Row 0 starts at y = -0.01, row 1 at -0.16 and row 2 at -0.31. The place follows from the
    // index alone, so removing a row means laying out the rest again.
    const Vec2 at(Margin, -Margin - Flt(i) * ColorRowH);
    const Rect r = AddProperties(row.props, colors_region, at, &text_style, Changed, ValueW);
    row.remove.setRect(Rect(at.x, r.min.y - 0.05f, at.x + 0.16f, r.min.y));
    colors_region += row.remove;
    for (Int k = 0; k < row.props.elms(); k++) row.props[k].toGui(&row);
  }
  colors_region.setSize(null);
}

// Carries the windows' values through a temporary record, lets edit change it and builds the
// windows anew from the result. ME.particles gets only its changed flag here; the new colours
// reach it with a later fromGui.
void ParticlesEditor::rebuildColors(void (*edit)(Particles& tmp, ParticlesEditor& pe)) {
  const Bool was = multi_colors();
  // With the box off, fromGui would give tmp no table and toGui would then delete every colour
  // row. The user's setting is put back at the end, after toGui has set the box by the table.
  multi_colors.set(true, true);
  Particles tmp;
  fromGui(tmp);
  if (edit) edit(tmp, *this);
  toGui(tmp);
  multi_colors.set(was, true);
  Changed();
}

// --- buttons -------------------------------------------------------------------------------------
void ParticlesEditor::resetLife() { ME.particles.resetFull(); }

// Gives false without an image, for an image without a name, or before the frame rows exist;
// otherwise the result is that of the write.
Bool ParticlesEditor::saveImageAnim() {
  CChar* name = image ? _Images.name(image()) : null;
  if (!name || !*name || !frames_x || !frames_y) return false;
  // Limited before narrowing: 70000 is saved as 65535, where a plain cast to UShort would give
  // 4464.
  const UShort x = UShort(Mid(frames_x->asInt(), 1, 65535)), y = UShort(Mid(frames_y->asInt(), 1, 65535));
  return WriteWhole(ImageAnimName(MakeFullDataPath(Str(name))), [&](File& f) { return ImageAnimSave(f, x, y); });
}

void ParticlesEditor::addColor() {
  rebuildColors([](Particles& tmp, ParticlesEditor& pe) {
    Particles::Color2 c;
    // The new entry begins and ends with the main colour as the windows show it, so it has no
    // gradient until one end is edited.
    c.begin = c.end = tmp.color;
    (void)pe;
    // The longer table is built in an array of its own, because colorTable replaces the one being
    // read.
    Memc<Particles::Color2> table;
    for (Int i = 0; i < tmp.color_table.elms(); i++) table.New() = tmp.color_table[i];
    table.New() = c;
    tmp.colorTable(table.data(), table.elms());
  });
}

void ParticlesEditor::removeColor(ColorRow& row) {
  for (Int i = 0; i < color_rows.elms(); i++)
    if (&color_rows[i] == &row) {
      // The reference passed in is dead after this line, so the loop ends at once and nothing
      // below uses row.
      color_rows.removeValid(i, true);
      break;
    }
  // No edit is needed: the round trip alone makes new rows from the remaining colours and closes
  // the gap.
  rebuildColors(null);
}

// --- preview -------------------------------------------------------------------------------------
namespace {
void DrawImagePreview(Viewport& view) {
  const ParticlesEditor& pe = *static_cast<const ParticlesEditor*>(view.tag);
  const Vec2 lu = view.screenPos();
  // The screen position is the upper left corner, so the height is subtracted to reach the lower
  // edge.
  const Rect r(lu.x, lu.y - view.rect.h(), lu.x + view.rect.w(), lu.y);
  if (pe.image) pe.image->draw(r);
  if (!pe.framesEdited()) return;
  // Both pointers can be used here: framesEdited is true only if one of the rows exists, and
  // CreateImageRows sets the two together.
  const Int fx = pe.frames_x->asInt(), fy = pe.frames_y->asInt();
  // Beyond a line per pixel the grid says nothing more.
  const Int nx = Mid(fx, 1, 1024), ny = Mid(fy, 1, 1024);
  // Only the inner borders are drawn: 4 frames give lines at 1/4, 2/4 and 3/4 of the width, and a
  // single frame gives none.
  for (Int i = 1; i < nx; i++) {
    const Flt x = r.min.x + r.w() * Flt(i) / Flt(nx);
    DisplayDraw::lineY(Color(255, 255, 255, 128), x, r.min.y, r.max.y);
  }
  for (Int i = 1; i < ny; i++) {
    // Measured from the top edge down, so line i lies below the first i rows of frames.
    const Flt y = r.max.y - r.h() * Flt(i) / Flt(ny);
    DisplayDraw::lineX(Color(255, 255, 255, 128), y, r.min.x, r.max.x);
  }
}
} // namespace
} // namespace MV::Edit
