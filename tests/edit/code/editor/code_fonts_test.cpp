// The code editor's fonts as mvcodefonts makes them: the six sizes load,
// grow with the size, hold the characters of source text, and the editor's
// font choice finds them under the data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/code_options.h"
#include "graphics/font.h"
#include "testing/engine_text.h"
#include "testing/gui_frame.h"

namespace code_fonts_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

class CodeFontsFromTool : public GuiFrame {};

TEST_F(CodeFontsFromTool, SixSizesTheEditorFinds) {
  const char* made = std::getenv("MV_CODE_FONTS");
  if (!made) GTEST_SKIP() << "run through ctest's edit_code_editor.fonts_from_tool";
  std::filesystem::create_directories(data.path() + "/Font");
  Int last = 0;
  for (Int size = CODE_FONT_MIN; size <= CODE_FONT_MAX; size++) {
    const std::string name = "Font/Lucida Console " + std::to_string(size) + ".font";
    std::filesystem::copy_file(std::string(made) + "/" + name, data.path() + "/" + name);
    Font font;
    ASSERT_TRUE(font.load(P(data.path() + "/" + name))) << name;
    EXPECT_GT(font.height(), last) << name;
    last = font.height();
    for (Char c : {u'A', u'i', u'{', u'~', u'\u00E9'}) EXPECT_NE(font.glyph(c), nullptr) << name << " " << int(c);
  }
  // Size 14 chosen: the editor's measures come from the font's own height.
  CodeEditor ce;
  ce.create();
  ce.options.font_row = 2;
  ce.setFont();
  const Font* chosen = Fonts.get(CodeFontName(14)());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(ce.options.measures.line_height, MeasureCodeFonts(chosen->height(), 12).line_height);
  EXPECT_NE(ce.options.measures.line_height, 1.f) << "measured from a font of some height";
  ce.del();
}
} // namespace code_fonts_test
