/*
 * Checks the code editor's font settings and its search for installed Visual Studio versions. The
 * font tests go from the pure helpers, which turn a size into a font name and pixel heights into
 * spacing ratios, to an editor object that steps its size and updates both font names. The version
 * test points the process's registry at a temporary file, fills it in stages and follows the list
 * as it is shown, chosen from and shown again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/os_registry.h"
#include "edit/code/editor/code_editor.h"
#include "gui/msg_box.h"
#include "platform/registry.h"
#include "testing/engine_text.h"
#include "testing/temp_dir.h"

namespace code_options_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

TEST(CodeOptions, FontNamesAreClampedToTheSizesMade) {
  const struct {
    Int         size;
    const char* code;
    const char* small;
  } rows[] = {{12, "Font/Lucida Console 12.font", "Font/Lucida Console 11.font"},
              {13, "Font/Lucida Console 13.font", "Font/Lucida Console 11.font"},
              {14, "Font/Lucida Console 14.font", "Font/Lucida Console 12.font"},
              {16, "Font/Lucida Console 16.font", "Font/Lucida Console 14.font"},
              {40, "Font/Lucida Console 16.font", "Font/Lucida Console 16.font"}};
  for (const auto& r : rows) {
    EXPECT_EQ(Txt(CodeFontName(r.size)), r.code);
    // The small font is asked for two sizes below the code font and clamped by itself: 12 gives
    // 10, which becomes 11, while 40 gives 38, which becomes 16.
    EXPECT_EQ(Txt(CodeFontName(r.size - 2)), r.small);
  }
}

TEST(CodeOptions, MeasuresAreWholePixels) {
  // 1.05 h, 0.55 h2 and 0.9 h2 to the nearest integer, halves away from zero.
  const struct {
    Int h, h2, line, spacing, small_line;
  } rows[] = {{10, 10, 11, 6, 9}, {13, 11, 14, 6, 10}, {16, 14, 17, 8, 13}, {30, 30, 32, 17, 27}, {20, 20, 21, 11, 18}};
  for (const auto& r : rows) {
    CodeFontMeasures m = MeasureCodeFonts(r.h, r.h2);
    EXPECT_FLOAT_EQ(m.spacing, 0.59f);
    // The measures are ratios of the font height, so multiplying by the height gives pixels back:
    // for h = 10, 10.5 becomes 11, where rounding halves to even would give 10.
    EXPECT_FLOAT_EQ(m.line_height * r.h, Flt(r.line)) << r.h;
    EXPECT_FLOAT_EQ(m.small_spacing * r.h2, Flt(r.spacing)) << r.h2;
    EXPECT_FLOAT_EQ(m.small_line_height * r.h2, Flt(r.small_line)) << r.h2;
  }
}

TEST(CodeOptions, FontSizeStepsStopAtBothEnds) {
  CodeEditor ce;
  ce.create();
  EXPECT_EQ(ce.options.fontSize(), 13) << "the starting size";
  ce.fontSizeStep(2);
  EXPECT_EQ(ce.options.fontSize(), 15);
  // 15 + 5 would be 20, so the step stops at 16; the later -9 would reach 7 and stops at 12.
  ce.fontSizeStep(5);
  EXPECT_EQ(ce.options.fontSize(), 16);
  EXPECT_EQ(Txt(ce.options.small_font), "Font/Lucida Console 14.font");
  ce.fontSizeStep(-9);
  EXPECT_EQ(ce.options.fontSize(), 12);
  EXPECT_EQ(Txt(ce.options.code_font), "Font/Lucida Console 12.font");
  EXPECT_EQ(Txt(ce.options.small_font), "Font/Lucida Console 11.font");
  ce.del();
}

TEST(CodeOptions, VisualStudioDetection) {
  TempDir           dir;
  const std::string saved = Platform::RegistryFile();
  Platform::SetRegistryFile(dir.file("registry.txt"));
  CodeEditor ce;
  // The count taken beforehand is the index of the next message, so requests logged by earlier
  // tests don't matter.
  const Int  before = MsgRequests();
  ce.showVersions();
  EXPECT_FALSE(ce.options.versions_shown);
  Str t, x;
  ASSERT_TRUE(MsgRequestAt(before, t, x));
  EXPECT_EQ(Txt(t) + ": " + Txt(x), "Message: No Visual Studio Versions Detected");

  // ASSERT_TRUE returns from the enclosing function, so here a failed write leaves only the lambda
  // and the test goes on.
  auto set = [](const char* product, const char* version, const char* path) {
    ASSERT_TRUE(SetRegStr(RKG_LOCAL_MACHINE,
                          Str(u"Software/Microsoft/") + P(product) + u"/" + P(version) + u".0/Setup/VS/ProductDir",
                          P(path)));
  };
  set("VisualStudio", "10", "/vs2010");
  ce.showVersions();
  ASSERT_EQ(ce.options.versions.elms(), 1);
  EXPECT_EQ(Txt(ce.options.versions[0].name), "Visual Studio 2010");
  EXPECT_TRUE(ce.options.versions_shown);

  set("VCExpress", "10", "/vs2010x");
  set("VisualStudio", "9", "/vs2008");
  set("VCExpress", "9", "/vs2008x");
  ce.showVersions(); // already shown: nothing detected again
  EXPECT_EQ(ce.options.versions.elms(), 1);
  // Choosing stores the version's path and closes the list, which lets the next showVersions
  // detect the three products added since.
  ce.chooseVersion(0);
  EXPECT_EQ(Txt(ce.vs_path), "/vs2010");
  EXPECT_FALSE(ce.options.versions_shown);
  ce.showVersions();
  std::vector<std::string> got;
  for (Int i = 0; i < ce.options.versions.elms(); i++)
    got.push_back(Txt(ce.options.versions[i].name) + " " + Txt(ce.options.versions[i].path));
  // The expected order is by version, with the full product before Express, although version 10
  // was registered before 9.
  EXPECT_EQ(got, (std::vector<std::string>{"Visual Studio 2008 /vs2008", "Visual Studio 2008 Express /vs2008x",
                                           "Visual Studio 2010 /vs2010", "Visual Studio 2010 Express /vs2010x"}));
  Platform::SetRegistryFile(saved);
}
} // namespace code_options_test
