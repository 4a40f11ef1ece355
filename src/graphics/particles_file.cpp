// The particle file ("PRTC"): the settings block, the particles, the colour
// table, the image name and the own source shape. Version 3 is written;
// versions 0 to 2 are read too. Every count is checked against the bytes
// left before anything is sized by it, and a file that ends early loads
// nothing.
#include <cstring>

#include "base/app.h"
#include "base/cache_loader.h"
#include "base/path.h"
#include "file/file.h"
#include "file/file_str_whole.h"
#include "graphics/image_anim_file.h"
#include "graphics/particles.h"

namespace MV {
namespace {
// P sits in the lowest byte, so in little-endian order the file starts with the letters P, R, T,
// C.
constexpr UInt PRTC_TAG = UInt('P') | UInt('R') << 8 | UInt('T') << 16 | UInt('C') << 24;
constexpr UInt PRTC_VERSION = 3;
// Seven single bytes, two counts at 7 and 11, a colour at 15, 17 floats from 19 and six vectors
// from 87 give 87 + 6 * 12 = 159.
constexpr Int  BLOCK_SIZE = 159;  // the settings block of version 3
// The colour index at 0, three unused bytes, four floats from 4 and two vectors from 20 give 20 +
// 24 = 44.
constexpr Int  RECORD_SIZE = 44;  // one particle
constexpr Int  COLOR2_SIZE = 8;   // one colour-table entry
// A particle's color_index is a Byte, so it cannot select more entries than this.
constexpr Int  MAX_COLORS = 256;
// Particles that the file does not hold load zeroed: without bytes to bound
// their count, this does.
constexpr Int  MAX_UNSTORED_PARTICLES = 1 << 20;

// Little-endian fields at fixed offsets of a block.
struct Block {
  // Borrowed storage: Block neither owns it nor knows its size, so callers must keep each offset
  // plus length inside the array.
  Byte* b;
  // Copied bytewise because many offsets, such as 7 and 19, are not aligned for a 4-byte access.
  void  put(Int at, CPtr v, Int n) { std::memcpy(b + at, v, size_t(n)); }
  void  get(Int at, Ptr v, Int n) const { std::memcpy(v, b + at, size_t(n)); }
  void  putFlt(Int at, Flt v) { put(at, &v, 4); }
  Flt   getFlt(Int at) const {
    Flt v;
    get(at, &v, 4);
    return v;
  }
  Int getInt(Int at) const {
    Int v;
    get(at, &v, 4);
    return v;
  }
  void putVec(Int at, const Vec& v) { putFlt(at, v.x), putFlt(at + 4, v.y), putFlt(at + 8, v.z); }
  Vec  getVec(Int at) const { return Vec(getFlt(at), getFlt(at + 4), getFlt(at + 8)); }
  void putColor(Int at, const Color& c) { b[at] = c.r, b[at + 1] = c.g, b[at + 2] = c.b, b[at + 3] = c.a; }
  Color getColor(Int at) const { return Color(b[at], b[at + 1], b[at + 2], b[at + 3]); }
};

// The floats from `radius` on, in block order (version 3 offsets 19 to 86).
template <typename P> auto BlockFloats(P& p) {
  struct Refs {
    decltype(&p.radius) f[17];
  };
  // This order is the file format, shared by save and load, so moving an entry breaks existing
  // files. A const P yields pointers to const for save, a mutable one yields writable pointers for
  // load.
  return Refs{{&p.radius, &p.radius_growth, &p.offset_range, &p.offset_speed, &p.life, &p.glue, &p.damping,
               &p.ang_vel, &p.vel_random, &p.life_total, &p.life_current, &p._fade, &p.fade_in, &p.fade_out,
               &p.radius_scale_base, &p.radius_scale_time, &p.image_speed}};
}

void SwapRB(Color& c) {
  const Byte r = c.r;
  c.r = c.b, c.b = r;
}
} // namespace

// --- saving -------------------------------------------------------------------------------------
Bool Particles::save(File& f, Bool with_particles, CChar* path) const {
  f.putUInt(PRTC_TAG).cmpUIntV(PRTC_VERSION);
  f.putBool(is());
  // An empty object is just the tag, the version and a false flag; load accepts that as success.
  if (!is()) return f.writeOK();

  // Left uninitialised because the puts below cover all 159 bytes.
  Byte  bytes[BLOCK_SIZE];
  Block b{bytes};
  bytes[0] = reborn, bytes[1] = _palette, bytes[2] = inside_shape, bytes[3] = palette_index;
  bytes[4] = glow, bytes[5] = opacity_func, bytes[6] = Byte(source_type);
  const Int elms = particles.elms(), colors = color_table.elms();
  b.put(7, &elms, 4);
  b.put(11, &colors, 4);
  b.putColor(15, color);
  Int        at = 19;
  const auto floats = BlockFloats(*this);
  for (const Flt* v : floats.f) b.putFlt(at, *v), at += 4;
  b.putVec(87, vel_constant);
  b.putVec(99, accel);
  b.putVec(111, matrix.x), b.putVec(123, matrix.y), b.putVec(135, matrix.z), b.putVec(147, matrix.pos);
  f.put(bytes, BLOCK_SIZE);

  // The block holds the particle count even when the records are left out; load then creates that
  // many zeroed particles.
  f.putBool(with_particles);
  if (with_particles)
    for (Int i = 0; i < elms; i++) {
      const Particle& p = particles[i];
      // Zeroed because bytes 1 to 3 are never assigned but still reach the file.
      Byte  r[RECORD_SIZE] = {};
      Block rb{r};
      r[0] = p.color_index;
      rb.putFlt(4, p.life), rb.putFlt(8, p.life_max), rb.putFlt(12, p.radius), rb.putFlt(16, p.ang_vel);
      rb.putVec(20, p.pos), rb.putVec(32, p.vel);
      f.put(r, RECORD_SIZE);
    }
  for (Int i = 0; i < colors; i++) {
    const Color2& c = color_table[i];
    Byte          e[COLOR2_SIZE];
    Block eb{e};
    eb.putColor(0, c.begin), eb.putColor(4, c.end);
    f.put(e, COLOR2_SIZE);
  }
  CChar* name = image ? _Images.name(image(), path) : null;
  f.putStr(name ? name : u"");
  const Bool shape_ok = shape.save(f);
  return shape_ok && f.writeOK();
}

Bool Particles::save(const Str& name, Bool with_particles) const {
  File f;
  if (!f.writeTry(name)) return false;
  const Str  path = GetPath(name);
  const Bool ok = save(f, with_particles, path.is() ? path() : null);
  // The close comes first in the expression so that it also runs after a failed save.
  return f.close() && ok;
}

// --- loading ------------------------------------------------------------------------------------
void Particles::readFrames() {
  // Frame counts change only if the image has a name and its animation data loads; otherwise the
  // current values stay.
  UShort x, y;
  if (CChar* full = _Images.name(image()))
    if (ImageAnimLoad(Str(full), x, y)) image_x_frames = x, image_y_frames = y;
}

Particles& Particles::create(const Str& image_name, const Color& color, Int elms, Flt radius, Flt life) {
  ImagePtr img;
  if (image_name.is()) img.get(image_name());
  create(img, color, elms, radius, life);
  // Has to follow the other create, since readFrames looks the name up through the image member.
  if (image) readFrames();
  return *this;
}

// Reads in exactly the order save writes. Old contents go first, and each failure calls del again,
// so a partly read file leaves an empty object rather than a mixture.
Bool Particles::load(File& f, CChar* path) {
  del();
  UInt tag = 0, version = 0;
  if (!f.get(&tag, 4) || tag != PRTC_TAG || !f.getUIntV(version) || version > PRTC_VERSION) return del(), false;
  // Version 0 has no emptiness flag: its settings block follows at once.
  if (version >= 1) {
    Byte not_empty;
    if (!f.get(&not_empty, 1)) return del(), false;
    if (!not_empty) return true;
  }

  // Version 3 added palette_index at 3: older blocks are one byte shorter
  // from there on. Read into place so that one set of offsets serves both.
  Byte  bytes[BLOCK_SIZE];
  Block b{bytes};
  if (version >= 3) {
    if (!f.get(bytes, BLOCK_SIZE)) return del(), false;
  } else {
    // Older blocks have 158 bytes: three go to 0 to 2 and the other 155 to 4 onwards, leaving a
    // gap at 3 that is filled with zero.
    if (!f.get(bytes, 3) || !f.get(bytes + 4, BLOCK_SIZE - 4)) return del(), false;
    bytes[3] = 0;
  }
  // Checked before the byte is cast to the enum, so source_type cannot hold a value past the last
  // kind.
  if (bytes[6] > PARTICLE_SRC_MESH_SKELETON) return del(), false;
  const Int elms = b.getInt(7), colors = b.getInt(11);

  Byte follows;
  if (!f.get(&follows, 1)) return del(), false;
  I64 left = f.left();
  // Dividing the bytes left avoids an overflowing product. With 100 bytes left at most 2 records
  // fit; they take 88, and the remaining 12 allow one colour entry.
  if (elms < 0 || (follows ? elms > left / RECORD_SIZE : elms > MAX_UNSTORED_PARTICLES)) return del(), false;
  if (follows) left -= I64(elms) * RECORD_SIZE;
  if (colors < 0 || colors > MAX_COLORS || colors > left / COLOR2_SIZE) return del(), false;

  reborn = bytes[0] != 0, _palette = bytes[1] != 0, inside_shape = bytes[2] != 0;
  palette_index = bytes[3] ? 1 : 0;
  glow = bytes[4], opacity_func = bytes[5], source_type = PARTICLE_SRC(bytes[6]);
  color = b.getColor(15);
  Int        at = 19;
  const auto floats = BlockFloats(*this);
  for (Flt* v : floats.f) *v = b.getFlt(at), at += 4;
  vel_constant = b.getVec(87);
  accel = b.getVec(99);
  matrix.x = b.getVec(111), matrix.y = b.getVec(123), matrix.z = b.getVec(135), matrix.pos = b.getVec(147);

  // Sized only after the checks above. Without stored records the zeroed particles are the final
  // result.
  particles.setNumZero(elms);
  if (follows)
    for (Int i = 0; i < elms; i++) {
      Particle& p = particles[i];
      Byte  r[RECORD_SIZE];
      Block rb{r};
      if (!f.get(r, RECORD_SIZE)) return del(), false;
      p.color_index = r[0];
      p.life = rb.getFlt(4), p.life_max = rb.getFlt(8), p.radius = rb.getFlt(12), p.ang_vel = rb.getFlt(16);
      p.pos = rb.getVec(20), p.vel = rb.getVec(32);
    }
  color_table.setNum(colors);
  for (Int i = 0; i < colors; i++) {
    Color2& c = color_table[i];
    Byte    e[COLOR2_SIZE];
    Block eb{e};
    if (!f.get(e, COLOR2_SIZE)) return del(), false;
    c.begin = eb.getColor(0), c.end = eb.getColor(4);
  }

  Str name;
  if (!GetWholeStr(f, name)) return del(), false;
  // An image that cannot be obtained does not fail the load; only the frame counts are then not
  // read.
  if (name.is() && image.get(name(), path)) readFrames();
  if (!shape.load(f)) return del(), false;

  // Versions 0 and 1 hold red and blue exchanged: stored bytes 10, 20, 30 become r 30, g 20, b 10.
  // This waits until the table is read so that both ends of each entry are corrected too.
  if (version <= 1) {
    SwapRB(color);
    for (Int i = 0; i < colors; i++) SwapRB(color_table[i].begin), SwapRB(color_table[i].end);
  }
  // Placed after the swap so that the conversion works on corrected colours, and before
  // paletteIndex so that render_mode is set last.
  if (App.flag & APP_PARTICLES_TO_BLEND) convertToBlend();
  paletteIndex(palette_index); // also sets render_mode from both
  return true;
}

Bool Particles::load(const Str& name) {
  if (ResourceLoader<Particles>) return ResourceLoader<Particles>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) return del(), false;
  const Str path = GetPath(name);
  return load(f, path.is() ? path() : null);
}
} // namespace MV
