// Particles: creation, copying, sources, palette settings and the colour
// table, and the palette-to-blend conversion.
#include "graphics/particles.h"

#include <algorithm>
#include <cstring>

#include "base/global_order.h"
#include "math/random.h"

namespace MV {
// Assigning a default set runs the copying create, so that function's field list also decides what
// gets emptied here.
Particles& Particles::del() {
  *this = Particles{};
  return *this;
}

Particles& Particles::create(const ImagePtr& image, const Color& color, Int elms, Flt radius, Flt life) {
  del();
  // A negative count makes an empty set. The zeroed particles have no life span yet; their births
  // come from reset or update.
  particles.setNumZero(Max(elms, 0));
  reborn = true;
  this->color = color;
  this->radius = radius;
  this->life = life;
  radius_growth = 1;
  offset_speed = 1;
  fade_in = fade_out = 1;
  // radius_scale_time stays 0 after del, so radiusScale() is 1 at any age; life_total also stays
  // 0, which alive() takes as endless.
  radius_scale_base = 1;
  matrix = Matrix(1);
  shape = Shape(Ball(1, Vec(0, 0, 0)));
  inside_shape = true;
  this->image = image;
  image_x_frames = image_y_frames = 1;
  image_speed = 1;
  render_mode = RM_BLEND;
  source_type = PARTICLE_SRC_SHAPE;
  return *this;
}

// The copy constructor, assignment and del all end here, so a new field must be added to this list
// or it is neither copied nor cleared. The pointer in src_ptr is shared, and its object must
// outlive both sets.
Particles& Particles::create(const Particles& src) {
  if (&src == this) return *this;
  particles = src.particles;
  reborn = src.reborn;
  glow = src.glow;
  color = src.color;
  opacity_func = src.opacity_func;
  radius = src.radius;
  radius_growth = src.radius_growth;
  offset_range = src.offset_range;
  offset_speed = src.offset_speed;
  life = src.life;
  glue = src.glue;
  damping = src.damping;
  ang_vel = src.ang_vel;
  vel_random = src.vel_random;
  vel_constant = src.vel_constant;
  accel = src.accel;
  life_total = src.life_total;
  life_current = src.life_current;
  fade_in = src.fade_in;
  fade_out = src.fade_out;
  radius_scale_base = src.radius_scale_base;
  radius_scale_time = src.radius_scale_time;
  matrix = src.matrix;
  shape = src.shape;
  inside_shape = src.inside_shape;
  image = src.image;
  image_x_frames = src.image_x_frames;
  image_y_frames = src.image_y_frames;
  image_speed = src.image_speed;
  _palette = src._palette;
  palette_index = src.palette_index;
  _fade = src._fade;
  render_mode = src.render_mode;
  source_type = src.source_type;
  src_ptr = src.src_ptr;
  src_elms = src.src_elms;
  src_mesh = src.src_mesh;
  src_bones = src.src_bones;
  color_table = src.color_table;
  last_matrix = src.last_matrix;
  return *this;
}

// Copies the shape, so the caller's may go away afterwards. src_ptr and src_mesh keep their
// earlier values, and source_type tells that they do not apply.
Particles& Particles::source(const Shape& shape) {
  this->shape = shape;
  source_type = PARTICLE_SRC_SHAPE;
  return *this;
}
// Stores the address alone: the caller keeps the shape alive while the set uses it. Clearing
// src_mesh lets go of a mesh held by an earlier source.
Particles& Particles::source(Shape* shape) {
  source_type = PARTICLE_SRC_SHAPE_PTR;
  src_ptr = shape;
  src_elms = 1;
  src_mesh.clear();
  return *this;
}
Particles& Particles::source(Shape* shapes, Int elms) {
  source_type = PARTICLE_SRC_SHAPES;
  src_ptr = shapes;
  // A negative count is stored as 0.
  src_elms = Max(elms, 0);
  src_mesh.clear();
  return *this;
}
Particles& Particles::source(OrientP* orient) {
  source_type = PARTICLE_SRC_ORIENTP;
  src_ptr = orient;
  src_elms = 1;
  src_mesh.clear();
  return *this;
}

static RENDER_MODE ParticleRenderMode(Bool palette, Byte index) {
  return !palette ? RM_BLEND : index ? RM_PALETTE1 : RM_PALETTE;
}
// render_mode is derived from _palette and palette_index, so this must follow a change to either.
// An index set while palette is off leaves RM_BLEND and takes effect once palette is turned on.
void Particles::setRenderMode() { render_mode = ParticleRenderMode(_palette, palette_index); }

Particles& Particles::palette(Bool palette) {
  _palette = palette;
  setRenderMode();
  return *this;
}
Particles& Particles::paletteIndex(Byte index) {
  palette_index = index ? 1 : 0;
  setRenderMode();
  return *this;
}

Particles& Particles::colorTable(const Color2* colors, Int elms) {
  // 256 is the most a Byte color_index can address.
  if (!colors || elms < 1 || elms > 256) elms = 0;
  // Going from 4 entries to 2 would leave indices 2 and 3 past the end, so they are drawn anew.
  // With an equal count they stay, and each particle takes the new colours of its old entry.
  if (elms != color_table.elms())
    for (Int i = 0; i < particles.elms(); i++) particles[i].color_index = Byte(Random(UInt(elms)));
  color_table.setNum(elms);
  if (elms) std::memcpy(color_table.data(), colors, sizeof(Color2) * UIntPtr(elms));
  return *this;
}

// The four palette channel colours of a palette pass: the defaults, or the
// renderer's palette image when it is 4 pixels tall and can be read.
static void PaletteColors(Byte index, Vec4 (&p)[4]) {
  static const Color defaults[4] = {Color(255, 198, 17, 213), Color(64, 255, 0, 213), Color(204, 243, 249, 213),
                                    Color(128, 128, 128, 45)};
  // The defaults go in first, so they stand whenever the image below is absent, has another height
  // or cannot be locked.
  for (Int i = 0; i < 4; i++) p[i] = defaults[i].asVec4();
  Image* image = (index ? Renderer.palette1 : Renderer.palette0)();
  if (image && image->is() && image->y() == 4 && image->lock(LOCK_READ)) {
    // Samples the column three quarters across, one row per channel: a width of 256 gives x = 192,
    // and a width of 1 gives 0, so x stays inside the image.
    Int x = 3 * image->x() / 4;
    for (Int i = 0; i < 4; i++) p[i] = image->color(x, i).asVec4();
    image->unlock();
  }
}

// Averages the four channel colours, weighted by the components of c. With the defaults, equal z
// and w alone give an alpha of (213 + 45) / 2 = 129. Dividing by the sum means only the
// proportions count, not the overall intensity; a zero sum returns transparent black before the
// division.
Color PaletteToBlend(const Color& c, Byte index) {
  Vec4 p[4];
  PaletteColors(index, p);
  Vec4 v = c.asVec4();
  Flt  sum = v.x + v.y + v.z + v.w;
  if (sum <= 0) return Color(0, 0, 0, 0);
  return Color((p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3] * v.w) / sum);
}

Particles& Particles::convertToBlend() {
  if (_palette) {
    // Clearing the flag makes a second call do nothing; otherwise colours already converted would
    // be read as intensities again.
    _palette = false;
    color = PaletteToBlend(color, palette_index);
    for (Int i = 0; i < color_table.elms(); i++) {
      Color2& c = color_table[i];
      c.begin = PaletteToBlend(c.begin, palette_index);
      c.end = PaletteToBlend(c.end, palette_index);
    }
    render_mode = RM_BLEND;
  }
  return *this;
}

MV_GLOBAL_ORDER(GlobalOrder::PARTICLES_AND_SKY) Cache<Particles> ParticlesCache;
// The constant exists for its initializer, which registers the reload handler for "particle"
// during static initialisation.
[[maybe_unused]] static const Bool ParticlesReloadRegistered = SetReloadHandler("particle", ReloadCached<Particles, ParticlesCache>);
} // namespace MV
