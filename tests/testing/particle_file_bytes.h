// Particle files laid out by hand, field by field, for the tests of the
// reader and writer and for the fuzz target's seeds.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/file.h"
#include "testing/file_bytes.h"
#include "math/ball.h"
#include "math/shape.h"

namespace MVTest {
using MV::Ball;
using MV::Byte;
using MV::File;
using MV::Flt;
using MV::Int;
using MV::Shape;
using MV::Vec;

// The fields of a hand-made file, with values whose bytes differ.
struct Fields {
  Byte reborn = 1, palette = 0, inside = 1, palette_index = 0, glow = 7, opacity_func = 1, source = 1;
  Int  elms = 2, colors = 2;
  Byte color[4] = {10, 20, 30, 255};
  // radius .. image_speed in file order.
  Flt  floats[17] = {0.5f, 1.25f, 0.125f, 3.5f, 2.75f, 0.375f, 0.0625f, 1.5f, 0.875f,
                     9.5f, 4.25f, 0.625f, 1.75f, 2.25f, 1.125f, 0.03125f, 6.5f};
  Flt  vel_constant[3] = {0.5f, -1, 2}, accel[3] = {0, -9.75f, 0.25f};
  Flt  matrix[12] = {1, 0, 0, 0, 0.5f, 0, 0, 0, 2, 10, 20, 30};
  Byte follows = 1;
  std::vector<std::vector<Byte>> table = {{1, 2, 3, 4, 5, 6, 7, 8}, {200, 100, 50, 25, 0, 9, 18, 27}};
  std::string image;           // 8-bit name
  Shape shape = Shape(Ball(0.5f, Vec(1, 2, 3)));
};

// One particle record as the file holds it.
struct Record {
  Byte color_index;
  Flt  life, life_max, radius, ang_vel;
  Vec  pos, vel;
};
inline Record RecordOf(Int i) {
  const Flt f = Flt(i);
  return {Byte(i + 1), 0.5f + f, 2 + f, 0.25f + f, -1.5f - f, Vec(f, f + 1, f + 2), Vec(-f, 0.5f, f * 3)};
}


inline std::string ShapeBytes(const Shape& s) {
  File f;
  f.writeMem();
  EXPECT_TRUE(s.save(f));
  return WrittenString(f);
}

// The file of the given version, laid out by hand.
inline std::string HandMade(Int version, const Fields& v) {
  ByteWriter o;
  o.raw("PRTC", 4).byte(Byte(version));
  if (version >= 1) o.byte(1);
  o.byte(v.reborn).byte(v.palette).byte(v.inside);
  if (version >= 3) o.byte(v.palette_index);
  o.byte(v.glow).byte(v.opacity_func).byte(v.source).i32(v.elms).i32(v.colors).raw(v.color, 4);
  for (Flt f : v.floats) o.flt(f);
  for (Flt f : v.vel_constant) o.flt(f);
  for (Flt f : v.accel) o.flt(f);
  for (Flt f : v.matrix) o.flt(f);
  o.byte(v.follows);
  if (v.follows)
    for (Int i = 0; i < v.elms; i++) {
      const Record r = RecordOf(i);
      o.byte(r.color_index).byte(0).byte(0).byte(0).flt(r.life).flt(r.life_max).flt(r.radius).flt(r.ang_vel);
      o.vec(r.pos).vec(r.vel);
    }
  for (const std::vector<Byte>& e : v.table) o.raw(e.data(), e.size());
  o.i32(Int(v.image.size())).raw(v.image.data(), v.image.size());
  o.b += ShapeBytes(v.shape);
  return o.b;
}

} // namespace MVTest
