// The window kit: MLT's choice, the image tab bar's index check, the
// property window's refresh that leaves a field being typed in alone, and
// a picture dropped on an image row storing the converted engine image.
#include <gtest/gtest.h>

#include "base/app.h"
#include "base/mlt.h"
#include "edit/shell/image_controls.h"
#include "edit/shell/prop_win.h"
#include "shell_data.h"
#include "shell_frame.h"

using namespace MV;

namespace window_kit_test {
// The first text is the fallback and pairs of language and text follow. Polish is listed twice in
// the longer call and "pl" must win over "pl2"; French has no pair and gets the English text.
TEST(Mlt, FirstMatchingPairElseEnglish) {
  struct Case {
    LANG_TYPE   lang;
    const char* want;
  } cases[] = {{LANG_GERMAN, "de"}, {LANG_POLISH, "pl"}, {LANG_RUSSIAN, "ru"}, {LANG_FRENCH, "en"}, {LANG_ENGLISH, "en"}};
  // The language is a global that other tests read too, so it is put back at the end.
  const LANG_TYPE saved = App.lang;
  for (const Case& c : cases) {
    App.lang = c.lang;
    EXPECT_EQ(MVTest::Utf8(MLT(u"en", LANG_GERMAN, u"de", LANG_POLISH, u"pl", LANG_RUSSIAN, u"ru", LANG_POLISH, u"pl2")),
              c.want);
    // This call has no Russian pair, so Russian falls back to "en" while the other languages give
    // the same as before.
    EXPECT_EQ(MVTest::Utf8(MLT(u"en", LANG_GERMAN, u"de", LANG_POLISH, u"pl")),
              c.lang == LANG_RUSSIAN ? "en" : c.want);
  }
  App.lang = saved;
}

// The object behind the property window. Its rows reach the members by offset and size, so a
// member's type must match the description given to add().
struct Edited {
  Str name = u"stone", image;
};

class WindowKitFrame : public MVTest::ShellFrame {
 protected:
  // The middle of a widget on the screen.
  static Vec2 Centre(const GuiObj& o) { return o.screenPos() + Vec2(o.rect.w() / 2, -o.rect.h() / 2); }
};

TEST_F(WindowKitFrame, TabImagesOnlyForExistingTabs) {
  Edit::TabsImage t;
  CChar* names[] = {u"a", u"b"};
  t.create(names, 2);
  ImagePtr img;
  img.get(u"Gui/button.gfx");
  ASSERT_TRUE(img);
  // With two tabs, 2 is the first index past the end and -1 lies before the start; only the call
  // for tab 1 may store the image.
  t.image(1, img).image(2, img).image(-1, img);
  EXPECT_TRUE(t.tab(1).image);
  EXPECT_FALSE(t.tab(0).image);
  // An index equal to the tab count does nothing: a tab added later has none.
  t.New(u"c");
  ASSERT_EQ(t.tabs(), 3);
  EXPECT_FALSE(t.tab(2).image);
}

TEST_F(WindowKitFrame, UpdateLeavesTheFieldBeingTypedIn) {
  Edit::PropWin w;
  Edited        e;
  w.add(u"Name", MemberDesc(DATA_STR, offsetof(Edited, name), sizeof(Str)));
  w.add(u"Image", MemberDesc(DATA_STR, offsetof(Edited, image), sizeof(Str)));
  const Rect r = w.create(u"Props");
  EXPECT_GT(r.h(), 0);
  EXPECT_EQ(w.level(), 202);
  EXPECT_TRUE(w.hidden());
  // The window is created hidden in the lower right corner of the screen: the right edge is at
  // D.w() and the bottom at -D.h().
  EXPECT_NEAR(w.rect.max.x, D.w(), 1e-5f);
  EXPECT_NEAR(w.rect.min.y, -D.h(), 1e-5f);
  w.toGui(&e);
  w.activate();
  // The keyboard focus is what marks a field as being typed in. Both members then change, but
  // update() may refresh only the row without the focus, so the name line keeps the "stone" that
  // toGui() put there.
  w.props[0].textline.kbSet();
  e.name = u"marble";
  e.image = u"x.gfx";
  w.update(&e);
  EXPECT_EQ(MVTest::Utf8(w.props[0].textline()), "stone") << "being typed in";
  EXPECT_EQ(MVTest::Utf8(w.props[1].textline()), "x.gfx");
}

TEST_F(WindowKitFrame, ADroppedPictureStoresTheEngineImage) {
  struct Pictured {
    Str      text;
    ImagePtr image;
  } o;
  ASSERT_TRUE(MVEditData::WritePicture(data.path() + "/Pics/rock.png"));
  Edit::PropWin w;
  w.add(u"Text", MemberDesc(DATA_STR, offsetof(Pictured, text), sizeof(Str)));
  w.add(u"Image", MemberDesc(DATA_IMAGEPTR, offsetof(Pictured, image), sizeof(ImagePtr)));
  w.create(u"Props");
  w.activate();
  frame();
  const Str png = path("Pics/rock.png");
  EXPECT_FALSE(w.drop(png, &o)) << "nothing under the mouse";
  // The drop goes to the row under the mouse, and a frame has to run after the mouse moves for the
  // GUI to find that row.
  mouseTo(Centre(w.props[1].textline));
  frame();
  ASSERT_TRUE(w.drop(png, &o));
  // The image row shows the path of the converted file, which is written beside the picture with
  // the extension gfx.
  EXPECT_EQ(MVTest::Utf8(w.props[1].textline()), MVTest::Utf8(path("Pics/rock.gfx")));
  EXPECT_TRUE(FExistStd(path("Pics/rock.gfx")));
  mouseTo(Centre(w.props[0].textline));
  frame();
  ASSERT_TRUE(w.drop(png, &o));
  EXPECT_EQ(MVTest::Utf8(o.text), MVTest::Utf8(png)) << "a text row takes the name itself";
}
} // namespace window_kit_test
