// The mini data browser: its first listing with "Objects" chosen, the
// filter by tab and words (no tab and no words: every file), the folder
// level, and drops, which only the path line takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "browser_frame.h"
#include "edit/browser/mini_data_browser.h"

using namespace MV;

namespace browser_mini_browser_test {
class MiniBrowser : public MVTest::BrowserFrame {
 protected:
  void hooks() override {
    BrowserFrame::hooks();
    Edit::RegisterMiniDataBrowser();
  }
  static Edit::MiniDataBrowser& M() { return Edit::MiniBrowser; }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    // Only the browser's tree: the skin and font of the GUI live in the same data folder.
    for (Int i = 0; i < M().elmList.elms(); i++) {
      std::string folder = Utf8(M().elmList(i)->relFolder);
      std::transform(folder.begin(), folder.end(), folder.begin(), [](char c) { return char(std::tolower(c)); });
      if (folder.rfind("gui", 0) != 0 && folder.rfind("font", 0) != 0 && folder.rfind("enum", 0) != 0)
        out.push_back(Utf8(M().elmList(i)->name));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  void listed() {
    framesUntil([] { return M().elms.elms() >= 10; });
    frames(12); // past the 0.15 s between takes
  }
  void hover(GuiObj& o) {
    mouseTo(o.screenPos() + Vec2(o.rect.w() / 2, -o.rect.h() / 2));
    frame();
  }
};

TEST_F(MiniBrowser, FirstShowListsTheDataFolderWithObjectsChosen) {
  ASSERT_TRUE(M().hidden());
  M().show();
  EXPECT_FALSE(M().hidden());
  EXPECT_EQ(Utf8(M().fullPath), Utf8(Str(DataPath())));
  listed();
  EXPECT_EQ(M().filterTabs(), Int(Edit::MiniDataBrowser::TAB_OBJECTS));
  EXPECT_EQ(shown(), std::vector<std::string>({"b.obj"}));
  bool sub = false;
  for (Int i = 0; i < M().dirList.elms(); i++) sub |= Utf8(M().dirList(i)->name) == "Sub";
  EXPECT_TRUE(sub);
}

TEST_F(MiniBrowser, FilterByTabAndWords) {
  M().show();
  listed();
  struct Case {
    Int                      tab;
    const char*              words;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {-1, "", {"Alpha.gfx", "a10.mesh", "a2.mesh", "b.obj", "beta.MTRL", "c.skel", "d.anim", "e.phys", "h.pak",
                "inner.gfx", "notes.txt"}},
      {Edit::MiniDataBrowser::TAB_IMAGES, "", {"Alpha.gfx", "inner.gfx"}},
      {Edit::MiniDataBrowser::TAB_MATERIALS, "", {"beta.MTRL"}},
      {Edit::MiniDataBrowser::TAB_MESHES, "", {"a10.mesh", "a2.mesh"}},
      {Edit::MiniDataBrowser::TAB_PHYS_BODIES, "", {"e.phys"}},
      {-1, "A1", {"a10.mesh"}},
      {-1, "sub", {"inner.gfx"}}, // the words in the folder
      {Edit::MiniDataBrowser::TAB_IMAGES, "al gf", {"Alpha.gfx"}},
  };
  for (const Case& c : cases) {
    M().filterTabs.set(c.tab, true);
    M().filterLine.set(Str(c.words), true);
    M().refresh();
    EXPECT_EQ(shown(), c.names) << c.tab << " '" << c.words << "'";
  }
}

TEST_F(MiniBrowser, OnlyThePathLineTakesDrops) {
  M().show();
  listed();
  hover(M().elmRegion);
  EXPECT_FALSE(M().drop(dataStr("Sub")));
  EXPECT_EQ(Utf8(M().path), "");
  hover(M().pathLine);
  EXPECT_TRUE(M().drop(dataStr("Sub")));
  EXPECT_EQ(Utf8(M().fullPath), data.path() + "/Sub");
  EXPECT_TRUE(M().drop(dataStr("Town.world/h.pak")));
  EXPECT_EQ(Utf8(M().fullPath), data.path() + "/Town.world");
  M().hide();
  EXPECT_FALSE(M().drop(dataStr("Sub"))) << "a hidden window takes nothing";
}
} // namespace browser_mini_browser_test
