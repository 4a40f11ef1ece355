// The stored forms of slide bars, sliders and regions: round trips byte
// for byte, every older version read (colours stored as b, g, r, a
// swapped back), and damaged blocks failing with the widget deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/region.h"
#include "gui/slide_bar.h"
#include "gui/slider.h"
#include "testing/gui_frame.h"
#include "testing/gui_block.h"

using namespace MV;

namespace scroll_widget_files_test {
typedef std::vector<Byte> Bytes;
using Block = MVTest::GuiBlock;
using MVTest::LoadBytes;
using MVTest::SavedBytes;



// Every prefix of a good block fails, leaving the widget deleted.
template <typename T> void ExpectEveryCutFails(const Bytes& good) {
  // The loop stops one byte short of the full size, because the whole block is valid and would
  // load.
  for (size_t n = 0; n < good.size(); n++) {
    T w;
    // Created first, so that finding GO_NONE afterwards proves the failed load deleted a live
    // widget; an object never created would have that type anyway.
    w.create();
    EXPECT_FALSE(LoadBytes(w, good, n)) << n;
    EXPECT_EQ(w.type(), GO_NONE) << n;
  }
}

class ScrollFiles : public MVTest::GuiFrame {};

// --- slide bar -------------------------------------------------------------------------------------
SlideBar& SampleBar(SlideBar& s) {
  s.create(Rect(0, -1, 0.05f, 0));
  // The lengths come first, so that an offset of 3 lies inside the scroll range of 10 - 2 = 8 when
  // it is set.
  s.setLengths(2, 10).offset(3);
  s.scrollOptions(0.5f, 0.1f, true);
  s.color = Color(1, 2, 3, 4);
  s.desc(u"tip");
  return s;
}

TEST_F(ScrollFiles, SlideBarRoundTripIsByteIdentical) {
  SlideBar a;
  const Bytes first = SavedBytes(SampleBar(a));
  SlideBar b;
  ASSERT_TRUE(LoadBytes(b, first));
  // Saving the loaded bar again compares all stored fields at once, including those with no check
  // of their own below.
  EXPECT_EQ(SavedBytes(b), first);
  EXPECT_EQ(b.type(), GO_SLIDEBAR);
  EXPECT_EQ(b.color, Color(1, 2, 3, 4));
  EXPECT_TRUE(b._immediate && b.vertical() && b.scrollable());
  EXPECT_EQ(b.offset(), 3);
  EXPECT_EQ(b.length(), 2);
  EXPECT_EQ(b.lengthTotal(), 10);
  // The step is a share of the visible length plus a fixed part: 0.5 * 2 + 0.1 = 1.1.
  EXPECT_EQ(b.step(), 0.5f * 2 + 0.1f);
  EXPECT_EQ(b.image(), Gui.image_slidebar());
  for (Int i = 0; i < 3; i++) {
    EXPECT_EQ(b.button[i].parent(), &b);
    EXPECT_TRUE(b.button[i].vertical);
    EXPECT_EQ(b.button[i].rect.min.y, a.button[i].rect.min.y); // the stored rectangles, not a new layout
    EXPECT_EQ(std::u16string(b.button[i].desc()), u"tip");
  }
}

TEST_F(ScrollFiles, SlideBarOlderVersionsRead) {
  MV::Button btn;
  btn.create(Rect(0, -0.05f, 0.05f, 0));
  const Bytes button = SavedBytes(btn);
  // Builds the stored layout by hand, with the version byte right after the base block. Offset 3,
  // length 2 and total 10 are the first three floats after the colour and flags, and three saved
  // buttons end the block.
  auto block = [&](Byte version, Bool name) {
    Block b;
    b.base(Rect(0, -1, 0.05f, 0)).byte(version).byte(1).bytes({10, 20, 30, 255}).bytes({0, 1, 1});
    b.flt(3).flt(2).flt(10).flt(1).flt(0).flt(0.05f);
    // Version 0 has no image name at all. Writing one would shift the buttons that follow.
    if (name) b.str(u"");
    b.raw(button).raw(button).raw(button);
    return b.done();
  };
  // All rows store the same colour bytes 10, 20, 30, 255. Versions 0 and 1 swap the first and
  // third on reading, giving 30, 20, 10. An absent name means the standard image, unlike an empty
  // one.
  struct Row { Byte version; Bool name; Color color; const Image* image; } rows[] = {
      {2, true, Color(10, 20, 30, 255), null},  // an empty name: no image (a gradient)
      {1, true, Color(30, 20, 10, 255), null},
      {0, false, Color(30, 20, 10, 255), Gui.image_slidebar()},
  };
  for (const Row& r : rows) {
    SlideBar s;
    ASSERT_TRUE(LoadBytes(s, block(r.version, r.name))) << Int(r.version);
    EXPECT_EQ(s.color, r.color) << Int(r.version);
    EXPECT_EQ(s.image(), r.image) << Int(r.version);
    EXPECT_EQ(s.offset(), 3);
    EXPECT_TRUE(s.vertical());
  }
}

TEST_F(ScrollFiles, SlideBarBadBlocksFailDeleted) {
  SlideBar a;
  Bytes good = SavedBytes(SampleBar(a));
  ExpectEveryCutFails<SlideBar>(good);
  // The version byte follows the base block.
  GuiObj base;
  base.rect = a.rect;
  base.desc(u"tip");
  // Saving a plain object with the same rectangle and description gives the length of the base
  // block, which is the index of the version byte. The description has to match because its text
  // is part of that length.
  const size_t at = SavedBytes(base).size();
  Bytes v3 = good;
  // A single byte differs from the good block, so the failure can come from nothing but the
  // unknown version.
  v3[at] = 3;
  SlideBar s;
  EXPECT_FALSE(LoadBytes(s, v3));
  EXPECT_EQ(s.type(), GO_NONE);
  // A thumb whose image cannot be loaded fails the bar.
  const Bytes thumb = Block().base(Rect(0, -0.1f, 0.05f, 0)).byte(2).bytes({1, 0, 0, 0, 255, 255, 255, 255}).flt(0)
                          .flt(0).byte(0).str(u"").str(u"no/such.gfx").done();
  const Bytes missing = Block().base(a.rect).byte(2).byte(1).bytes({1, 2, 3, 4, 0, 1, 1}).flt(0).flt(1).flt(2).flt(1)
                            .flt(0).flt(0.05f).str(u"").raw(thumb).raw(thumb).raw(thumb).done();
  EXPECT_FALSE(LoadBytes(s, missing));
  EXPECT_EQ(s.type(), GO_NONE);
}

// --- slider ----------------------------------------------------------------------------------------
TEST_F(ScrollFiles, SliderRoundTripAndOldVersion) {
  Slider a;
  // Taller than wide, 0.4 against 0.05, which makes the slider vertical. The version 0 block below
  // uses the opposite shape and must come out horizontal.
  a.create(Rect(0, -0.4f, 0.05f, 0), 0.75f);
  a.keep = 1;
  const Bytes first = SavedBytes(a);
  Slider b;
  ASSERT_TRUE(LoadBytes(b, first));
  EXPECT_EQ(SavedBytes(b), first);
  EXPECT_EQ(b(), 0.75f);
  EXPECT_TRUE(b.vertical()); // from the rectangle
  EXPECT_EQ(b.keep, 1);
  EXPECT_EQ(b.image(), Gui.image_slider[0]());
  EXPECT_EQ(b.sliderImage(), Gui.image_slider[1]());
  // Version 0: keep, 4 unused bytes, value, lit, the knob's 8-bit name.
  const Bytes v0 = Block().base(Rect(0, -0.05f, 0.4f, 0)).byte(0).byte(1).bytes({9, 9, 9, 9}).flt(0.25f).flt(0.5f).str8("")
                       .done();
  Slider c;
  // The four 9s have to be skipped; read as data they would push 0.25 and 0.5 out of place. The
  // empty knob name gives the standard knob image here, whereas in a slide bar an empty name means
  // no image.
  ASSERT_TRUE(LoadBytes(c, v0));
  EXPECT_EQ(c(), 0.25f);
  EXPECT_EQ(c.lit(), 0.5f);
  EXPECT_FALSE(c.vertical());
  EXPECT_EQ(c.image(), Gui.image_slider[0]());
  EXPECT_EQ(c.sliderImage(), Gui.image_slider[1]());
  ExpectEveryCutFails<Slider>(first);
  // Cut separately, because the old layout has different fields and so different places where the
  // data can run out.
  ExpectEveryCutFails<Slider>(v0);
  const Bytes v2 = Block().base(Rect(0, -0.05f, 0.4f, 0)).byte(2).byte(1).flt(0).flt(0).str(u"").str(u"").done();
  // The version is a known one and the layout is complete, so what fails is the knob image that
  // cannot be found.
  const Bytes missing = Block().base(Rect(0, -0.05f, 0.4f, 0)).byte(1).byte(1).flt(0).flt(0).str(u"").str(u"no/such.gfx")
                            .done();
  for (const Bytes* bad : {&v2, &missing}) {
    Slider s;
    s.create();
    EXPECT_FALSE(LoadBytes(s, *bad));
    EXPECT_EQ(s.type(), GO_NONE);
  }
}

// --- region ----------------------------------------------------------------------------------------
TEST_F(ScrollFiles, RegionRoundTripKeepsTheLayoutTheBarsAndTheStyle) {
  Region a;
  a.create(Rect(0, -1, 1, 0));
  // Content of 3 by 2 in a region of 1 by 1 brings up both bars, so the stored client area is
  // smaller than the region's rectangle.
  const Vec2 size(3, 2);
  a.setSize(&size);
  a.scrollY(0.5f, true);
  a.kbFrame = false;
  const Bytes first = SavedBytes(a);
  Region b;
  ASSERT_TRUE(LoadBytes(b, first));
  EXPECT_EQ(SavedBytes(b), first);
  EXPECT_EQ(b.type(), GO_REGION);
  EXPECT_FALSE(b.kbFrame);
  EXPECT_EQ(b.barSize, 0.05f);
  EXPECT_EQ(b.clientRect.max.x, a.clientRect.max.x);
  EXPECT_EQ(b.clientRect.min.y, a.clientRect.min.y);
  EXPECT_EQ(b.slidebar[1].offset(), 0.5f);
  EXPECT_EQ(b.slidebar[0].lengthTotal(), 3);
  EXPECT_EQ(b.style, &Gui.regionStyle); // stored as an empty name
  // Parents are addresses and cannot come from the file; loading has to point the parts at b.
  EXPECT_EQ(b.corner.parent(), &b);
  EXPECT_EQ(b.slidebar[0].parent(), &b);
  EXPECT_EQ(b.slidebar[1].parent(), &b);
  ExpectEveryCutFails<Region>(first);
}

TEST_F(ScrollFiles, RegionVersionsAndStyleNames) {
  Region a;
  a.create(Rect(0, -1, 1, 0));
  Bytes parts;
  {
    File f;
    f.writeMem();
    // The order matters: corner, horizontal bar, vertical bar is how the region's block holds
    // them.
    ASSERT_TRUE(a.corner.save(f) && a.slidebar[0].save(f) && a.slidebar[1].save(f));
    parts.resize(size_t(f.size()));
    // Writing leaves the position at the end, so it goes back to the start before the bytes are
    // read out.
    f.pos(0);
    f.get(parts.data(), Int(parts.size()));
  }
  // The name is passed as a function because version 0 stores it in 8-bit characters and the later
  // layout does not. The bar size 0.07 differs from the usual 0.05, which shows that it was read
  // from the block.
  auto block = [&](Byte version, auto name) {
    Block b;
    b.base(Rect(0, -1, 1, 0)).byte(version).byte(1).flt(0.07f).flt(0).flt(-1).flt(1).flt(0).raw(parts);
    name(b);
    return b.done();
  };
  const Bytes v1 = block(1, [](Block& b) { b.str(u""); }), v0 = block(0, [](Block& b) { b.str8(""); }),
              v2 = block(2, [](Block& b) { b.str(u""); }), missing = block(1, [](Block& b) { b.str(u"no/such.gstl"); });
  for (const Bytes* good : {&v1, &v0}) {
    Region r;
    ASSERT_TRUE(LoadBytes(r, *good));
    EXPECT_EQ(r.barSize, 0.07f);
    EXPECT_EQ(r.style, &Gui.regionStyle);
  }
  // One block has an unknown version, the other names a style that does not exist. Both must leave
  // the region deleted and without a style, even though create had run before.
  for (const Bytes* bad : {&v2, &missing}) {
    Region r;
    r.create();
    EXPECT_FALSE(LoadBytes(r, *bad));
    EXPECT_EQ(r.type(), GO_NONE);
    EXPECT_EQ(r.style, null);
  }
}
} // namespace scroll_widget_files_test
