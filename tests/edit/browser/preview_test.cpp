// The data browser's preview: the kind each element file loads as, its
// information lines, the text fallback of damaged files (at most 8192
// bytes), and that the same path in another letter case loads nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser_frame.h"
#include "graphics/shader.h"
#include "shell_data.h"
#include "verify_data.h"

using namespace MV;

namespace browser_preview_test {
class Preview : public MVTest::BrowserFrame {
 protected:
  using K = Edit::DataBrowser::PREVIEW_KIND;
  // The tests have no shader files: the material ball's techniques come
  // out empty instead of ending the program.
  UInt shaderMode = Shaders.mode(CACHE_DUMMY);
  void TearDown() override {
    BrowserFrame::TearDown();
    Shaders.mode(shaderMode);
  }
  void writeAll() {
    ASSERT_TRUE(MVEditData::WriteElements(data.path()));
    ASSERT_TRUE(MVEditData::WriteThumbSources(data.path()));
    ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  }
  // A copy of the file's first half.
  std::string truncated(const std::string& name) {
    const std::string bytes = file(name), cut = name + ".cut." + std::filesystem::path(name).extension().string().substr(1);
    std::ofstream(data.path() + "/" + cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return cut;
  }
};

TEST_F(Preview, EachKindLoadsAsItselfAndDamagedFilesAsText) {
  writeAll();
  struct Case {
    std::string name;
    K           kind;
    std::string info;
  };
  const Case cases[] = {
      {"Elements/b.gfx", K::PREVIEW_IMAGE, "4x4\n"},
      {"Thumbs/wide.png", K::PREVIEW_IMAGE, "512x256\n"},
      {"Elements/d.mesh", K::PREVIEW_MESH, "1 lod(s)\n1 part(s)\n0 vtxs\n0 tris"},
      {"Verify/two.mesh", K::PREVIEW_MESH, "1 lod(s)\n3 part(s)\n0 vtxs\n0 tris"},
      {"Elements/g.mv", K::PREVIEW_TEXT, ""},
      {"Verify/broken.mesh", K::PREVIEW_TEXT, ""},
      {truncated("Elements/b.gfx"), K::PREVIEW_TEXT, ""},
      {truncated("Verify/good.mtrl"), K::PREVIEW_TEXT, ""},
  };
  for (const Case& c : cases) {
    B().previewFile(dataStr(c.name));
    EXPECT_EQ(B().previewKind(), c.kind) << c.name;
    EXPECT_EQ(B().previewSize, Long(std::filesystem::file_size(data.path() + "/" + c.name))) << c.name;
    EXPECT_EQ(Utf8(B().previewInfo()).substr(0, c.info.size()), c.info) << c.name;
    EXPECT_EQ(B().channels.visible(), c.kind == K::PREVIEW_IMAGE) << c.name;
  }
  B().previewFile(dataStr("Elements/g.mv"));
  EXPECT_EQ(Utf8(B().previewText), "void Main() {}\n");
  // A material preview offers its material, a mesh its parts' materials, each once.
  Memc<MaterialPtr> m;
  B().previewFile(dataStr("Verify/two.mesh"));
  B().previewMaterials(m);
  EXPECT_EQ(m.elms(), 2);
  B().previewFile(S);
  EXPECT_EQ(B().previewKind(), K::PREVIEW_NONE);
  EXPECT_EQ(B().previewSize, -1);
}

TEST_F(Preview, TextIsCutAt8192BytesAndTheSamePathLoadsNothingAgain) {
  {
    std::ofstream out(data.path() + "/long.txt", std::ios::binary);
    for (int i = 0; i < 2000; i++) out << "line " << i << "\n"; // about 16 KB
  }
  B().previewFile(dataStr("long.txt"));
  const std::string text = Utf8(B().previewText);
  EXPECT_LE(text.size(), 8192u + 1);
  EXPECT_EQ(text.rfind("line 0\nline 1\n", 0), 0u);
  EXPECT_EQ(text.find("line 1999"), std::string::npos);
  // The same file in other letters: nothing is loaded again.
  B().previewText = u"kept";
  std::string upper = data.path() + "/LONG.TXT";
  B().previewFile(Str(upper.c_str()));
  EXPECT_EQ(Utf8(B().previewText), "kept");
  B().resetPreview();
  B().previewFile(dataStr("long.txt"));
  EXPECT_NE(Utf8(B().previewText), "kept") << "a reset preview loads again";
}

TEST_F(Preview, TheCursorElementIsPreviewedWhenDrawn) {
  ASSERT_TRUE(Pick("notes.txt"));
  frame();
  EXPECT_EQ(Utf8(B().previewPath), data.path() + "/notes.txt");
  EXPECT_EQ(B().previewKind(), K::PREVIEW_TEXT);
}
} // namespace browser_preview_test
