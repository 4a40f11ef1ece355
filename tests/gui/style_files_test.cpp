// Text style ("TXDS") and GUI style ("GSTL") files: every stored version,
// byte-identical round trips, and truncated or hostile input failing into
// the documented state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/gui_style.h"
#include "gui/text_ds.h"

using namespace MV;

namespace style_files_test {
// Style files are built byte by byte in memory, loaded through a File over that memory, and
// checked field by field or by saving the result again. PutF and PutI append values, Saved turns a
// style back into bytes, and LoadBytes hands over a chosen prefix, so a test can cut or patch a
// valid file at a known offset. Equal saved bytes stand in for equal styles. The last test uses no
// file and checks the box a style takes up.
typedef std::vector<Byte> Bytes;

// memcpy takes the float's bytes in the machine's own order and avoids the aliasing trouble of a
// pointer cast.
void PutF(Bytes& b, Flt v) {
  Byte x[4];
  std::memcpy(x, &v, 4);
  b.insert(b.end(), x, x + 4);
}
void PutI(Bytes& b, Int v) {
  Byte x[4];
  std::memcpy(x, &v, 4);
  b.insert(b.end(), x, x + 4);
}
// Writing leaves the position at the end, so it returns to 0 before the bytes are read out. The
// check is an EXPECT because a gtest ASSERT needs a function that returns void.
Bytes Saved(const TextDS& ds) {
  File f;
  f.writeMem();
  EXPECT_TRUE(ds.save(f, Str()));
  Bytes b(size_t(f.size()));
  f.pos(0);
  f.get(b.data(), Int(b.size()));
  return b;
}
Bytes Saved(const GuiStyle& s) {
  File f;
  f.writeMem();
  EXPECT_TRUE(s.save(f, Str()));
  Bytes b(size_t(f.size()));
  f.pos(0);
  f.get(b.data(), Int(b.size()));
  return b;
}
// With n below b.size() this acts as a file cut short at n. After a failure t keeps what the load
// left in it, and the callers inspect that.
template <typename T> Bool LoadBytes(T& t, const Bytes& b, size_t n) {
  File f(b.data(), UInt(n));
  return t.load(f, Str());
}

TEST(TextStyleFile, EveryVersionReads) {
  // A body with spacing 1, shadow 2, shade or unused 3, the colour (10, 20,
  // 30, 40) and the six floats 1..6.
  struct Row { Byte version; Byte shade; Color color; } rows[] = {
      {0, 230, Color(30, 20, 10, 40)}, {1, 3, Color(30, 20, 10, 40)}, {2, 3, Color(10, 20, 30, 40)}, {3, 3, Color(10, 20, 30, 40)}};
  for (const Row& r : rows) {
    Bytes b = {'T', 'X', 'D', 'S', r.version, 1, 2, 3};
    // 99 differs from the expected 230, so a reader that took this byte as the shade would be
    // caught.
    if (r.version == 0) b.back() = 99; // unused there
    if (r.version <= 1) b.push_back(0);
    b.insert(b.end(), {10, 20, 30, 40});
    // The extra byte sits before the colour in versions 0 and 1 and after it in version 2. The
    // floats therefore start at offset 13 in those three and at 12 in version 3.
    if (r.version == 2) b.push_back(0);
    for (Int i = 1; i <= 6; i++) PutF(b, Flt(i));
    if (r.version == 0) PutI(b, 0), b.push_back(0); // old string: count and terminator
    else PutI(b, 0);
    TextDS ds;
    ASSERT_TRUE(LoadBytes(ds, b, b.size())) << int(r.version);
    EXPECT_EQ(ds.spacing, SPACING_WIDTH);
    EXPECT_EQ(ds.shadow, 2);
    EXPECT_EQ(ds.shade, r.shade) << int(r.version);
    EXPECT_EQ(ds.color, r.color) << int(r.version);
    EXPECT_EQ(ds.align, Vec2(1, 2));
    EXPECT_EQ(ds.scale, Vec2(3, 4));
    EXPECT_EQ(ds.space, Vec2(5, 6));
    EXPECT_EQ(ds.font, Text_ds.font); // an empty name is the default font
  }
}

TEST(TextStyleFile, RoundTripAndBadInput) {
  TextDS ds;
  ds.spacing = SPACING_CONST;
  ds.shadow = 7, ds.shade = 8, ds.color = Color(1, 2, 3, 4);
  ds.align.set(-1, 1), ds.scale.set(0.5f, 0.25f), ds.space.set(0.1f, 2);
  const Bytes b = Saved(ds);
  // The sum gives the offsets patched below: tag 0 to 3, version 4, body 5 to 35, name length from
  // 36.
  ASSERT_EQ(b.size(), 4u + 1 + 31 + 4); // tag, version 3, body, empty name
  EXPECT_EQ(b[4], 3);
  TextDS back;
  ASSERT_TRUE(LoadBytes(back, b, b.size()));
  EXPECT_EQ(Saved(back), b);
  for (size_t n = 0; n < b.size(); n++) {
    // Starting from the changed style shows that a failed load resets every stored field, not just
    // the ones it had reached.
    TextDS t = ds;
    EXPECT_FALSE(LoadBytes(t, b, n)) << n;
    EXPECT_EQ(Saved(t), Saved(TextDS())) << n; // the default style
  }
  struct Bad { size_t at; Byte v; } bad[] = {{0, 'X'}, {4, 4}, {36, 200}}; // tag, version, name length
  for (const Bad& x : bad) {
    Bytes c = b;
    c[x.at] = x.v;
    TextDS t = ds;
    EXPECT_FALSE(LoadBytes(t, c, c.size())) << x.at;
    EXPECT_EQ(t.shade, Text_ds.shade);
  }
  // A font that cannot be loaded fails the load instead of ending the program.
  Bytes named(b.begin(), b.end() - 4);
  // These bytes replace the empty name: a length of 3, then three characters without a terminator.
  PutI(named, 3);
  named.insert(named.end(), {'n', 'o', 'f'});
  TextDS t = ds;
  EXPECT_FALSE(LoadBytes(t, named, named.size()));
  EXPECT_EQ(t.color, Text_ds.color);
}

TEST(GuiStyleFile, EveryVersionReads) {
  // Version 3/2: the 54-byte layout; 1/0: the old 32/28-byte layouts.
  for (Byte version : {0, 1, 2, 3}) {
    Bytes b = {'G', 'S', 'T', 'L', version};
    if (version >= 2) {
      b.insert(b.end(), {5, 6, 1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24});
      for (Int i = 1; i <= 10; i++) PutF(b, Flt(i));
      for (Int i = 0; i < 4; i++) PutI(b, 0);
    } else {
      // The old layouts hold the shadow first and the fit flag second, the reverse of the newer
      // ones, so 6 is the shadow in both branches.
      b.insert(b.end(), {6, 5, 0, 0, 1, 2, 3, 4, 11, 12, 13, 14});
      if (version == 1) b.insert(b.end(), {21, 22, 23, 24});
      for (Int i = 1; i <= 4; i++) PutF(b, Flt(i));
      // Each of the four empty names is a count and one terminator byte here, against a bare count
      // in the newer layouts.
      for (Int i = 0; i < 4; i++) PutI(b, 0), b.push_back(0);
    }
    GuiStyle s;
    ASSERT_TRUE(LoadBytes(s, b, b.size())) << int(version);
    EXPECT_EQ(s.shadow, 6);
    EXPECT_TRUE(s.back_fit);
    const Bool swapped = version != 3;
    EXPECT_EQ(s.back_color, swapped ? Color(3, 2, 1, 4) : Color(1, 2, 3, 4)) << int(version);
    EXPECT_EQ(s.border_color, swapped ? Color(13, 12, 11, 14) : Color(11, 12, 13, 14));
    if (version >= 2) {
      EXPECT_EQ(s.blur_color, swapped ? Color(23, 22, 21, 24) : Color(21, 22, 23, 24));
      // The floats count up from 1 in file order, so an expected number is also the field's place:
      // top_scale is the sixth.
      EXPECT_EQ(s.shadow_offset, 1);
      EXPECT_EQ(s.border_size, 3);
      EXPECT_EQ(s.top_scale, 6);
      EXPECT_EQ(s.top_offset, Vec2(9, 10));
    } else {
      EXPECT_EQ(s.blur_color, version == 1 ? Color(23, 22, 21, 24) : Color(0, 0, 0, 0));
      EXPECT_EQ(s.back_scale, 1);
      // one border value for the width and both scales
      EXPECT_EQ(s.border_size, 2);
      EXPECT_EQ(s.corner_scale, 2);
      EXPECT_EQ(s.top_scale, 2);
      EXPECT_EQ(s.shadow_size, 3);
      EXPECT_EQ(s.shadow_offset, 4);
      EXPECT_EQ(s.corner_offset, Vec2(0, 0));
    }
  }
}

TEST(GuiStyleFile, RoundTripAndBadInput) {
  GuiStyle s;
  s.back_fit = true, s.border_size = -0.01f, s.corner_offset.set(0.5f, 0.25f), s.blur_color = Color(9, 8, 7, 6);
  const Bytes b = Saved(s);
  ASSERT_EQ(b.size(), 4u + 1 + 54 + 16);
  GuiStyle back;
  ASSERT_TRUE(LoadBytes(back, b, b.size()));
  EXPECT_EQ(Saved(back), b);
  // A failed load leaves a zeroed style here, not the default one that TextDS falls back to.
  GuiStyle zero;
  zero.zero();
  for (size_t n = 0; n < b.size(); n++) {
    GuiStyle t;
    EXPECT_FALSE(LoadBytes(t, b, n)) << n;
    EXPECT_EQ(Saved(t), Saved(zero)) << n;
  }
  Bytes c = b;
  c[4] = 4; // a newer version
  GuiStyle t;
  EXPECT_FALSE(LoadBytes(t, c, c.size()));
  EXPECT_EQ(t.back_color.a, 0);
  // An image that cannot be loaded fails the load.
  Bytes named(b.begin(), b.end() - 16);
  // Only the first of the four image names is set; the other three stay empty.
  PutI(named, 1), named.push_back('x');
  for (Int i = 0; i < 3; i++) PutI(named, 0);
  EXPECT_FALSE(LoadBytes(t, named, named.size()));
  EXPECT_EQ(t.shadow, 0);
}

TEST(GuiStyleRect, ShadowAndBorderGrowTheBox) {
  const Rect r(0, 0, 1, 1);
  GuiStyle s;
  s.shadow = 0;
  struct Row { Flt border; Byte alpha; Rect want; } rows[] = {
      {0.1f, 255, r}, {-0.1f, 255, Rect(-0.1f, -0.1f, 1.1f, 1.1f)}, {-0.1f, 0, r}};
  for (const Row& x : rows) {
    // A positive border stays inside the box, a negative one grows it by its size, and a border
    // with alpha 0 adds nothing.
    s.border_size = x.border, s.border_color.a = x.alpha;
    const Rect got = s.rect(r);
    EXPECT_NEAR(got.min.x, x.want.min.x, 1e-6f);
    EXPECT_NEAR(got.max.y, x.want.max.y, 1e-6f);
  }
  s.border_color.a = 0;
  s.shadow = 1, s.shadow_size = 0.1f, s.shadow_offset = 1; // moved (0.1, -0.1), grown 0.1
  // The shadow box runs from (0, -0.2) to (1.2, 1). The result encloses both it and r, and the
  // invisible border left from the last row adds nothing.
  const Rect got = s.rect(r);
  EXPECT_NEAR(got.min.x, 0, 1e-6f);
  EXPECT_NEAR(got.min.y, -0.2f, 1e-6f);
  EXPECT_NEAR(got.max.x, 1.2f, 1e-6f);
  EXPECT_NEAR(got.max.y, 1, 1e-6f);
}
} // namespace style_files_test
