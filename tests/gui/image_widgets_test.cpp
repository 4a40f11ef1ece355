// Images and progress bars: the progress text of each mode, the progress
// setters, the plain progress image cut (not squeezed) in rasterised
// pixels, the image's blending restored after drawing, and the stored
// forms of images, progress bars and custom widgets (every version, round
// trips byte for byte, damaged blocks failing with the widget deleted).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "graphics/display_state.h"
#include "graphics/graphics_state.h"
#include "graphics/shader_fixture.h"
#include "gui/gui.h"
#include "gui/gui_custom.h"
#include "gui/gui_image.h"
#include "gui/progress.h"
#include "platform/d3d9/d3d9.h"
#include "testing/temp_dir.h"
#include "testing/gui_block.h"

using namespace MV;

namespace image_widgets_test {
// Checks image, progress and custom widgets through their values, their pixels and their stored
// bytes. The value tests call the setters and read the progress or its text back. The pixel tests
// draw a striped image file into the Direct3D 9 back buffer, and need VI.end() after draw() and
// before a pixel is read. The file tests build each stored version by hand with Block, load it and
// compare fields, or save a widget, load the bytes and save again. One of them swaps the skin
// images in the shared Gui object and puts them back at its end.
typedef std::vector<Byte> Bytes;
using Block = MVTest::GuiBlock;
using MVTest::LoadBytes;
using MVTest::SavedBytes;
namespace D9 = Platform::D3D9;

// A std::u16string cannot be built from a null pointer, so an empty Str is turned into an empty
// string without reading its text.
std::u16string U16(const Str& s) { return s.is() ? std::u16string(s()) : std::u16string(); }

// A 4 x 1 image file: red, green, blue, white.
// With a display it is a texture, so that it draws.
Str WriteStripe(MVTest::TempDir& dir, Bool texture = false) {
  // The file lives in the caller's temporary directory, so dir must outlive each use of the
  // returned name.
  Image img;
  if (texture) { EXPECT_TRUE(img.create2DTry(4, 1, IMAGE_B8G8R8A8)); }
  else EXPECT_TRUE(img.createTry(4, 1, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
  EXPECT_TRUE(img.lock(LOCK_WRITE));
  // Four distinct colours let a single pixel tell which quarter of the image it came from.
  const Color c[4] = {Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255), Color(255, 255, 255, 255)};
  for (Int x = 0; x < 4; x++) img.color(x, 0, c[x]);
  // The pixels are written under the lock, which is released before the image is saved.
  img.unlock();
  const Str name = Str(dir.file("stripe.gfx").c_str());
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns a Str.
  EXPECT_TRUE(img.save(name));
  return name;
}

// --- progress -------------------------------------------------------------------------------------
TEST(ProgressText, EachModeShowsItsText) {
  // Percentages are rounded to whole numbers: 0.125 is 12.5 and gives 13, 0.994 is 99.4 and gives
  // 99, while 0.995 already shows 100. Mode none gives an empty text.
  struct Row { Int mode; Flt progress; const char16_t* text; } rows[] = {
      {PROGRESS_PERCENT, 0.004f, u"0%"},  {PROGRESS_PERCENT, 0.125f, u"13%"}, // halves away from zero
      {PROGRESS_PERCENT, 1, u"100%"},     {PROGRESS_PERCENT, 0.333f, u"33%"},
      {PROGRESS_PERCENT, 0.995f, u"100%"}, {PROGRESS_PERCENT, 0.994f, u"99%"},
      {PROGRESS_NONE, 0.5f, u""},
  };
  for (const Row& r : rows) {
    Progress p;
    p.create(PROGRESS_MODE(r.mode)).set(r.progress);
    EXPECT_EQ(U16(p.text()), std::u16string(r.text)) << r.progress;
  }
  Progress p;
  p.create(PROGRESS_VALUE).set(0.5f);
  // The expected text comes from the same Str conversion of a float, so the test does not fix a
  // number of decimals.
  EXPECT_EQ(U16(p.text()), U16(Str() + 0.5f));
  p.mode = 7; // any other value shows the value too
  EXPECT_EQ(U16(p.text()), U16(Str() + 0.5f));
}

TEST(ProgressSet, ClampedToZeroToOne) {
  Progress p;
  p.create();
  // A total of 0 gives 0 instead of a division by zero, and so does a negative total. 7 of 5 is
  // held at 1, and -2 of 4 at 0.
  struct Row { Int x, total; Flt want; } rows[] = {{5, 0, 0}, {7, 5, 1}, {3, 4, 0.75f}, {-2, 4, 0}, {1, -3, 0}};
  for (const Row& r : rows) EXPECT_EQ(p.set(r.x, r.total)(), r.want) << r.x << "/" << r.total;
  // NaN needs its own row, because comparisons with it are false and a clamp made of plain
  // comparisons can let it through.
  struct FRow { Flt f, want; } frows[] = {{-0.5f, 0}, {1.5f, 1}, {0.25f, 0.25f}, {std::numeric_limits<Flt>::quiet_NaN(), 0}};
  for (const FRow& r : frows) EXPECT_EQ(p.set(r.f)(), r.want) << r.f;
  EXPECT_EQ(p.clear()(), 0);
}

class ProgressPixels : public MVTest::GraphicsState {
 protected:
  // VI keeps using this shader's techniques after SetUp, so it has to live as long as the drawing
  // does.
  Shader          main;
  MVTest::TempDir dir;

  void SetUp() override {
    // The base class goes first, as the shader and the clear below need its device.
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadShaderText(main, MVTest::MainLikeShader(), "Main"));
    VI.setDefaultTechs(&main);
    D.coordsUpdate();
    D.alpha(ALPHA_BLEND);
    // The stripe is stretched across many pixels, and the exact colour checks need its texels
    // unmixed.
    D.texFilter(0);
    D.samplersDefault();
    // Starts from a black back buffer, so a pixel that reads 0 was not drawn on.
    D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  }
  void TearDown() override {
    // Pending drawing is dropped and VI lets go of the default techniques before the shader they
    // come from is deleted.
    VI.cancel();
    VI.setDefaultTechs(nullptr);
    D.clip(nullptr);
    main.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // The alpha byte is masked off, so expected values are written as plain 0xRRGGBB.
  static D9::D3DCOLOR Px(Int x, Int y) { return D9::Harness::BackBufferPixel(D3D, x, y) & 0xFFFFFFu; }
};

TEST_F(ProgressPixels, PlainProgressImageIsCutAtTheProgress) {
  Progress p;
  // The bar is 80 pixels wide, from x 100 up to but not including 180, and row 105 runs through
  // its middle.
  p.create(D.pixelToScreen(Rect(100, 100, 180, 110)), PROGRESS_NONE);
  // With alpha 0 for back and outline, whatever appears can only come from the progress image.
  p.backColor = Color(0, 0, 0, 0);   // no back
  p.rectColor = Color(0, 0, 0, 0);   // no outline
  p.imageMode = 1;
  ASSERT_TRUE(p.progressImage.get(WriteStripe(dir, true)()));
  // 0.25 of 80 pixels is 20, so the image must cover x 100 to 119.
  p.set(0.25f);
  GuiPC gpc;
  // Clip and client area span the whole screen, so a cut edge comes from the progress and not from
  // clipping.
  gpc.clip = gpc.client = Rect(-D.w(), -D.h(), D.w(), D.h());
  p.draw(gpc);
  VI.end();
  // A quarter of the bar (20 pixels) shows the image's left quarter (its
  // red texel) at the image's own scale; nothing to its right.
  for (Int x = 100; x < 120; x++) EXPECT_EQ(Px(x, 105), 0xFF0000u) << x;
  // Runs two pixels past the bar's right end, to catch drawing outside it as well.
  for (Int x = 120; x < 182; x++) EXPECT_EQ(Px(x, 105), 0u) << x;
  EXPECT_EQ(Px(99, 105), 0u);
}

TEST_F(ProgressPixels, ProgressWithoutImageIsFilledAndOtherImageModesDrawNoImage) {
  Progress p;
  p.create(D.pixelToScreen(Rect(100, 100, 180, 110)), PROGRESS_NONE);
  p.backColor = Color(0, 0, 0, 0), p.rectColor = Color(0, 0, 0, 0);
  p.progressColor = Color(0, 0, 200, 255);
  // The image is cleared by hand, so the test does not depend on what create() put there.
  p.progressImage.clear();
  // Half of 80 pixels is 40, so 139 is the last filled column and 140 the first empty one. The
  // blue of 200 reads back as 0xC8.
  p.set(0.5f);
  GuiPC gpc;
  gpc.clip = gpc.client = Rect(-D.w(), -D.h(), D.w(), D.h());
  p.draw(gpc);
  VI.end();
  EXPECT_EQ(Px(139, 105), 0x0000C8u);
  EXPECT_EQ(Px(140, 105), 0u);
  // With an image but image mode 2: nothing at all.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  ASSERT_TRUE(p.progressImage.get(WriteStripe(dir, true)()));
  p.imageMode = 2;
  p.draw(gpc);
  VI.end();
  EXPECT_EQ(Px(110, 105), 0u);
}

TEST_F(ProgressPixels, ImageBlendingIsSetBackAfterDrawing) {
  GuiImage g;
  ImagePtr img;
  ASSERT_TRUE(img.get(WriteStripe(dir, true)()));
  // Four by one pixels for a four by one image puts one texel on each pixel: red at x 10, white at
  // x 13.
  g.create(D.pixelToScreen(Rect(10, 10, 14, 11)), img);
  g.alphaMode = ALPHA_OFF;
  g.color = Color(255, 255, 255, 0); // transparent, yet drawn: blending is off for it
  g.rectColor = Color(0, 0, 0, 0);
  GuiPC gpc;
  gpc.clip = gpc.client = Rect(-D.w(), -D.h(), D.w(), D.h());
  // Drawing starts from a mode that is neither the widget's own nor the one expected afterwards.
  D.alpha(ALPHA_ADD);
  g.draw(gpc);
  VI.end();
  // The mode after drawing is ALPHA_BLEND and not the ALPHA_ADD set before the call, so a caller
  // that needs another mode must set it again.
  EXPECT_EQ(D.alphaMode, ALPHA_BLEND);
  EXPECT_EQ(Px(10, 10), 0xFF0000u);
  EXPECT_EQ(Px(13, 10), 0xFFFFFFu);
  // Hidden or outside the clip: nothing.
  D3D->Clear(0, nullptr, D9::D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  // The first flag marks the parent as hidden, which must suppress the image although the widget
  // itself is visible.
  g.draw(GuiPC(gpc, true, false));
  // This clip lies well away from the image at (10, 10).
  gpc.clip = D.pixelToScreen(Rect(50, 50, 60, 60));
  g.draw(gpc);
  VI.end();
  EXPECT_EQ(Px(10, 10), 0u);
}

// --- stored forms ---------------------------------------------------------------------------------
TEST(ImageFile, EveryVersionReadsWithOlderColoursSwapped) {
  // After the base block come the version, the blend mode, the outline, main and added colours of
  // four bytes each, and the image name.
  const Bytes v3 = Block().base().byte(3).byte(0).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).str(u"").done();
  const Bytes v2 = Block().base().byte(2).byte(3).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).str(u"").done();
  // Version 1 has the same fields as version 2, but with an 8-bit name.
  const Bytes v1 = Block().base().byte(1).byte(4).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).str8("").done();
  // Version 0 stores the outline colour alone; the other two must come out as opaque white and as
  // zero.
  const Bytes v0 = Block().base().byte(0).byte(5).bytes({1, 2, 3, 4}).str8("").done();
  // The colour bytes 1, 2, 3, 4 read as (1, 2, 3, 4) in version 3 but as (3, 2, 1, 4) before it:
  // red and blue change places, alpha stays.
  struct Row { const Bytes* b; Int alpha; Color rect, color, add; } rows[] = {
      {&v3, 0, Color(1, 2, 3, 4), Color(5, 6, 7, 8), Color(9, 10, 11, 12)},
      {&v2, 3, Color(3, 2, 1, 4), Color(7, 6, 5, 8), Color(11, 10, 9, 12)},
      {&v1, 4, Color(3, 2, 1, 4), Color(7, 6, 5, 8), Color(11, 10, 9, 12)},
      {&v0, 5, Color(3, 2, 1, 4), Color(255, 255, 255, 255), Color(0, 0, 0, 0)},
  };
  for (const Row& r : rows) {
    GuiImage g;
    ASSERT_TRUE(LoadBytes(g, *r.b)) << r.alpha;
    EXPECT_EQ(g.type(), GO_IMAGE);
    // This value comes from the base block, so it shows that the shared part was read too.
    EXPECT_EQ(g.rect.max.y, 0.4f);
    EXPECT_EQ(g.alphaMode, r.alpha);
    EXPECT_EQ(g.rectColor, r.rect) << r.alpha;
    EXPECT_EQ(g.color, r.color) << r.alpha;
    EXPECT_EQ(g.colorAdd, r.add) << r.alpha;
    EXPECT_EQ(g.image(), nullptr); // an empty name: no image
  }
}

TEST(ImageFile, RoundTripIsByteIdentical) {
  MVTest::TempDir dir;
  ImagePtr        img;
  ASSERT_TRUE(img.get(WriteStripe(dir)()));
  GuiImage a;
  a.create(Rect(-0.5f, -0.1f, 0.2f, 0.3f), img);
  // Each colour gets its own value, so a field that is lost or swapped changes the saved bytes.
  a.alphaMode = ALPHA_ADD, a.rectColor = Color(1, 2, 3, 4), a.color = Color(5, 6, 7, 8), a.colorAdd = Color(9, 9, 9, 0);
  a.desc(u"tip");
  const Bytes saved = SavedBytes(a);
  GuiImage b;
  ASSERT_TRUE(LoadBytes(b, saved));
  // Loading by name must give the very image that is already in memory, not a second copy, hence
  // the pointer comparison.
  EXPECT_EQ(b.image(), img());
  EXPECT_EQ(SavedBytes(b), saved);
  GuiImage c;
  c.create(b); // the copy keeps every field
  EXPECT_EQ(SavedBytes(c), saved);
}

TEST(ProgressFile, EveryVersionReadsWithTheSkinImagesAsFallback) {
  MVTest::TempDir dir;
  const Str       stripe = WriteStripe(dir);
  // Stand-ins for the skin's two images: the stripe and none.
  const ImagePtr old0 = Gui.image_progress[0], old1 = Gui.image_progress[1];
  ImagePtr       stripe_image;
  ASSERT_TRUE(stripe_image.get(stripe()));
  // One image set and one empty make it visible which of the two skin images a fallback took.
  Gui.image_progress[0] = stripe_image;
  Gui.image_progress[1].clear();
  // After the version come the mode and image mode, three colours, the progress as a float, then
  // the back and progress image names.
  const Bytes v3 = Block().base().byte(3).bytes({1, 2}).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).flt(0.5f)
                       .str(u"").str(stripe()).done();
  const Bytes v2 = Block().base().byte(2).bytes({1, 2}).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).flt(0.5f)
                       .str(u"").str(u"").done();
  // Version 1 has a single mode byte, so the image mode must load as 0, and its names are 8-bit.
  const Bytes v1 = Block().base().byte(1).byte(2).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).flt(0.5f)
                       .str8("").str8("").done();
  // Version 0 has two colours, back and outline, and one name, the one for the progress image.
  const Bytes v0 = Block().base().byte(0).byte(1).bytes({1, 2, 3, 4, 9, 10, 11, 12}).flt(0.5f).str8("").done();
  const Image* img = Gui.image_progress[0]();
  // Empty names in versions 1 to 3 give no image, even for the back image where the skin has one.
  // Only version 0 falls back to the skin.
  struct Row { const Bytes* b; Int mode, imageMode; Color back, prog, rect; const Image *backImage, *progImage; } rows[] = {
      {&v3, 1, 2, Color(1, 2, 3, 4), Color(5, 6, 7, 8), Color(9, 10, 11, 12), nullptr, img},
      {&v2, 1, 2, Color(3, 2, 1, 4), Color(7, 6, 5, 8), Color(11, 10, 9, 12), nullptr, nullptr},
      {&v1, 2, 0, Color(3, 2, 1, 4), Color(7, 6, 5, 8), Color(11, 10, 9, 12), nullptr, nullptr},
      // No progress colour stored; the back image is the skin's; an empty
      // progress image name falls back to the skin's (null here).
      {&v0, 1, 0, Color(3, 2, 1, 4), Color(255, 255, 255, 255), Color(11, 10, 9, 12), img, nullptr},
  };
  for (const Row& r : rows) {
    Progress p;
    ASSERT_TRUE(LoadBytes(p, *r.b)) << r.mode;
    EXPECT_EQ(p.type(), GO_PROGRESS);
    EXPECT_EQ(p.mode, r.mode);
    EXPECT_EQ(p.imageMode, r.imageMode);
    EXPECT_EQ(p.backColor, r.back);
    EXPECT_EQ(p.progressColor, r.prog);
    EXPECT_EQ(p.rectColor, r.rect);
    EXPECT_EQ(p.progress, 0.5f);
    EXPECT_EQ(p.backImage(), r.backImage);
    EXPECT_EQ(p.progressImage(), r.progImage);
  }
  // Version 0 with the progress image missing takes the skin's second one.
  Gui.image_progress[1] = stripe_image;
  Progress p;
  ASSERT_TRUE(LoadBytes(p, v0));
  // The same version 0 bytes gave null above; only the skin's second image has changed since.
  EXPECT_EQ(p.progressImage(), img);
  // Gui is shared with the other tests, so the real skin images go back in.
  Gui.image_progress[0] = old0;
  Gui.image_progress[1] = old1;
}

TEST(ProgressFile, RoundTripIsByteIdentical) {
  Progress a;
  a.create(Rect(-0.5f, -0.1f, 0.2f, 0.3f), PROGRESS_PERCENT);
  a.imageMode = 1, a.backColor = Color(1, 2, 3, 4), a.progressColor = Color(5, 6, 7, 8);
  a.set(0.75f);
  const Bytes saved = SavedBytes(a);
  Progress b;
  ASSERT_TRUE(LoadBytes(b, saved));
  EXPECT_EQ(SavedBytes(b), saved);
  Progress c;
  c.create(b);
  EXPECT_EQ(SavedBytes(c), saved);
}

TEST(CustomFile, RoundTripAndFocus) {
  int       user = 0;
  GuiCustom a;
  a.create(Rect(0, 0, 0.1f, 0.1f), &user);
  EXPECT_EQ(a.tag, &user);
  EXPECT_FALSE(a.focusable()); // keep 0 after create
  // Keep decides whether the widget can take the focus, and it is part of the stored block, as the
  // check after loading shows.
  a.keep = 1;
  EXPECT_TRUE(a.focusable());
  const Bytes saved = SavedBytes(a);
  GuiCustom b;
  ASSERT_TRUE(LoadBytes(b, saved));
  EXPECT_EQ(b.type(), GO_CUSTOM);
  EXPECT_EQ(b.keep, 1);
  EXPECT_EQ(SavedBytes(b), saved);
}

// Damaged or hostile blocks fail, leaving the widget deleted.
TEST(ImageWidgetFiles, DamagedBlocksFail) {
  const Bytes good_image = Block().base().byte(3).byte(0).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).str(u"").done();
  // The intact blocks exist to be cut: rows below drop their last 4, 5 or 1 bytes, so that the
  // data ends too early.
  const Bytes good_progress = Block().base().byte(3).bytes({1, 2}).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
                                  .flt(0.5f).str(u"").str(u"").done();
  const Bytes good_custom = Block().base().byte(0).byte(1).done();
  // The kind picks the widget that reads the row: 0 the image, 1 the progress bar, 2 the custom
  // widget.
  struct Row { const char* what; Int kind; Bytes bytes; } rows[] = {
      {"image version 4", 0, Block().base().byte(4).byte(0).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).str(u"").done()},
      {"image missing file", 0, Block().base().byte(3).byte(0).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).str(u"no/such.gfx").done()},
      {"image name longer than the file", 0, Bytes(good_image.begin(), good_image.end() - 4) },
      {"progress version 4", 1, Block().base().byte(4).bytes({1, 2}).done()},
      {"progress missing file", 1, Block().base().byte(3).bytes({1, 2}).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
                                        .flt(0.5f).str(u"").str(u"no/such.gfx").done()},
      {"progress cut short", 1, Bytes(good_progress.begin(), good_progress.end() - 5)},
      {"custom version 1", 2, Block().base().byte(1).byte(1).done()},
      {"custom cut short", 2, Bytes(good_custom.begin(), good_custom.end() - 1)},
      {"base version 3", 0, Block().byte(3).done()},
  };
  for (const Row& r : rows) {
    // New widgets for each row, so a failure cannot be explained by what an earlier row left
    // behind.
    GuiImage  g;
    Progress  p;
    GuiCustom c;
    // The casts give the branches a common type, so one reference can stand for any of the three
    // widgets.
    GuiObj&   w = r.kind == 0 ? static_cast<GuiObj&>(g) : r.kind == 1 ? static_cast<GuiObj&>(p) : c;
    File      f(r.bytes.data(), UInt(r.bytes.size()));
    EXPECT_FALSE(w.load(f)) << r.what;
    // A deleted widget is recognised by its kind having gone back to GO_NONE.
    EXPECT_EQ(w.type(), GO_NONE) << r.what;
  }
}
} // namespace image_widgets_test
