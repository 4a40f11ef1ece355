// Environment files: the exact text saveTxt writes, a round trip of every
// switch, mode and row through a file (and through ANSI and UTF-8 copies),
// the rules of loadTxt shown on small files, and the failures: unreadable
// files, files that cannot be written, missing images.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/text_scan.h"
#include "edit/shell/environment_options.h"
#include "file/file_text.h"
#include "graphics/display.h"
#include "graphics/fog.h"
#include "gui/color_picker.h"
#include "gui/gui.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"
#include "platform/utf.h"
#include "shell_frame.h"

using namespace MV;
using Env = MV::Edit::EnvironmentOptions;
using MVTest::Row;
using MVTest::Utf8;

namespace environment_file_test {
// Adds a decoder for saved files, a flat snapshot of a window's state and an image writer to the
// shell frame. The format test compares decoded text, while the round trip compares snapshots and
// raw bytes.
class EnvironmentFile : public MVTest::ShellFrame {
 protected:
  // The file's UTF-16 text (after its mark) as UTF-8.
  std::string text16(const std::string& name) const {
    // The low byte of each pair comes first, so the bytes 16 04 give U+0416. Byte() keeps a char
    // of 0x80 or more from spreading its sign into the other half. A text without the FF FE mark
    // comes back as a readable note, so the comparison that follows fails with a clear message.
    const std::string b = read(name);
    if (b.size() < 2 || b[0] != '\xFF' || b[1] != '\xFE') return "(no UTF-16 mark)";
    std::u16string u;
    for (size_t i = 2; i + 1 < b.size(); i += 2) u += char16_t(Byte(b[i]) | Byte(b[i + 1]) << 8);
    return Platform::ToUtf8(u);
  }
  // Every row of every group of the window, as text, in file order.
  static std::vector<std::string> Rows(Env& o) {
    // The panels' rows come first, then the sky's two further groups, then the switches and the
    // two modes. The comparison needs no more than the same order for both windows.
    std::vector<std::string> all;
    auto add = [&](Memx<Property>& rows) {
      for (Int i = 0; i < rows.elms(); i++) all.push_back(Utf8(rows[i].name()) + "=" + Utf8(rows[i].asText()));
    };
    for (Int i = 0; i < Env::PANELS; i++) add(o.panel(i).props);
    add(o.sky.atmospheric);
    add(o.sky.skybox);
    // One digit is enough for the index because there are eight panels; the switch itself adds '0'
    // or '1', as in "use7=1".
    for (Int i = 0; i < Env::PANELS; i++) all.push_back(std::string("use") + char('0' + i) + "=" + char('0' + o.use[i]()));
    all.push_back("sun=" + std::to_string(o.sunMode()));
    all.push_back("sky=" + std::to_string(o.skyMode()));
    return all;
  }
  // ASSERT_TRUE needs a void function and leaves just this helper, so after a failed write the
  // calling test still goes on.
  void writeImage(const char* name) const {
    Image img;
    ASSERT_TRUE(img.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
    ASSERT_TRUE(img.save(path(name)));
  }
};

TEST_F(EnvironmentFile, SaveWritesTheSwitchesModesAndPaddedSectionsInUtf16) {
  // Set before create(), which fills the rows from the engine: the 0.5 given here is the Exposure
  // expected in the Hdr section below.
  D.hdrWeighted(true).hdrExposure(0.5f).hdrContrast(0.25f).hdrMaxDark(0.125f).hdrMaxBright(2).hdrSpeed(4);
  MV::Sky.frac(0.5f);
  Env o;
  o.create();
  // Bloom off and Ocean on both differ from the defaults, while Fog keeps its default of off. The
  // expected head therefore shows changed and unchanged switches side by side.
  o.use[Env::BLOOM].set(false);
  o.use[Env::OCEAN].set(true);
  // The chosen tab is the number written as SunMode; SkyMode stays 0 because the sky's tab is not
  // touched.
  o.sun.tabs.set(1, true);
  ASSERT_TRUE(o.saveTxt(path("a.environment.txt")));
  const std::string t = text16("a.environment.txt");
  // Numbers are formatted with the engine's own text conversion, so the test fixes the layout
  // without fixing how many digits a number gets.
  auto value = [&](Flt v) { return Utf8(S + v); };
  // Keys are padded to the longest one of their own group, plus one space: UseHdr gets five spaces
  // to line up with the ten letters of UseAmbient, and Speed gets eight to line up with the twelve
  // of MaxDarkening.
  const std::string head = "UseHdr     = 1\r\nUseBloom   = 0\r\nUseAmbient = 1\r\nUseSun     = 1\r\n"
                           "UseSky     = 1\r\nUseClouds  = 1\r\nUseFog     = 0\r\nUseOcean   = 1\r\n\r\n"
                           "SunMode = 1\r\nSkyMode = 0\r\n\r\n"
                           "Hdr\r\n{\r\n"
                           "   WeightColor  = \"1\"\r\n"
                           "   Exposure     = \"" + value(0.5f) + "\"\r\n"
                           "   Contrast     = \"" + value(0.25f) + "\"\r\n"
                           "   MaxDarkening = \"" + value(0.125f) + "\"\r\n"
                           "   MaxBrighten  = \"" + value(2) + "\"\r\n"
                           "   Speed        = \"" + value(4) + "\"\r\n"
                           "}\r\n\r\nBloom\r\n{\r\n   Original   = \"";
  EXPECT_EQ(t.substr(0, head.size()), head);
  // The sky is the one section with nested groups, and each level indents by three more spaces:
  // the group names by three, their rows by six.
  EXPECT_NE(t.find("\r\n}\r\n\r\nSky\r\n{\r\n   General\r\n   {\r\n      Fraction = \"" + value(0.5f) +
                   "\"\r\n   }\r\n   Atmospheric\r\n   {\r\n      DensityExponent = \""),
            std::string::npos);
  EXPECT_NE(t.find("\r\n   }\r\n   Skybox\r\n   {\r\n      Skybox1     = \"\"\r\n      Skybox2     = \"\"\r\n"
                   "      SkyboxBlend = \""),
            std::string::npos);
  // Stars is followed by eleven spaces because DensityExponent, with 15 letters, is the longest
  // key of its group. An image row without an image is still written, with empty quotes.
  EXPECT_NE(t.find("\r\n      Stars           = \"\"\r\n   }\r\n"), std::string::npos);
  // The sections in panel order, each followed by an empty line; the Sun's rows are its Custom tab's.
  size_t at = 0;
  // Each search starts at the previous match, so a section written too early is not found. The
  // position moves only on a match, so one missing section is reported once and the later ones are
  // still looked for.
  for (const char* section : {"\r\nHdr\r\n{", "\r\nBloom\r\n{", "\r\nAmbient\r\n{", "\r\nSun\r\n{\r\n   Blend          = ",
                              "\r\nSky\r\n{", "\r\nClouds\r\n{\r\n   Layers          = ", "\r\nFog\r\n{", "\r\nOcean\r\n{"}) {
    const size_t next = t.find(section, at);
    EXPECT_NE(next, std::string::npos) << section;
    if (next != std::string::npos) at = next;
  }
  EXPECT_NE(t.find("   MaxDarkening = \""), std::string::npos) << "keys are labels without their spaces";
  const std::string end = "   FakeReflection           = \"\"\r\n}\r\n\r\n";
  EXPECT_EQ(t.substr(t.size() - end.size()), end) << "the file ends with the Ocean section and its empty line";
}

TEST_F(EnvironmentFile, EveryRowRoundTripsAndResavingGivesTheSameBytes) {
  // Both files exist before the rows name them, so the image rows refer to images that can be
  // loaded.
  writeImage("a.gfx");
  writeImage("b.gfx");
  Env o;
  o.create();
  // Every switch flipped, both tabs moved, every row given a value of its own.
  for (Int i = 0; i < Env::PANELS; i++) o.use[i].set(!o.use[i]());
  o.sun.tabs.set(0, true);
  o.sky.tabs.set(1, true);
  // Runs on through all the groups, so that neighbouring rows get different images and different
  // places within their limits.
  Int n = 0;
  auto vary = [&](Memx<Property>& rows) {
    for (Int i = 0; i < rows.elms(); i++, n++) {
      Property& p = rows[i];
      switch (p.kind) {
        case GO_CHECKBOX: p.checkbox.set(!p.checkbox(), true); break;
        // Takes choice 1, or 2 when 1 is already chosen, so the row changes in either case.
        case GO_COMBOBOX: p.combobox.set(p.combobox() == 1 ? 2 : 1, true); break;
        case GO_CUSTOM: p.color_picker->set(Vec4(0.2f, 0.4f, 0.6f, 0.8f), true); break;
        default:
          if (DataTypeIsImage(p.md.type)) {
            p.set(Str(n % 2 ? u"a.gfx" : u"b.gfx"), true);
          } else if (p.md.type == DATA_VEC2) {
            p.set(Str(u"0.25,-0.5"), true);
          } else {
            // A missing lower limit counts as -3 and a missing upper one as the lower plus 7, so a
            // row without limits varies between -3 and 4.
            const Dbl lo = p.min_use ? p.min() : -3, hi = p.max_use ? p.max() : lo + 7;
            // The remainder 0, 1 or 2 picks about 0.25, 0.42 or 0.58 of the range, well inside the
            // limits so that clamping does not level the values. A row without limits gets -1.25,
            // -0.083 or 1.083.
            p.set(Flt(lo + (hi - lo) * (0.25 + 0.5 * (n % 3) / 3)), true);
          }
      }
    }
  };
  for (Int i = 0; i < Env::PANELS; i++) vary(o.panel(i).props);
  vary(o.sky.atmospheric);
  vary(o.sky.skybox);
  // Taken from the rows and not from the texts given to them, so whatever a row does to its value
  // on being set is already part of the expectation.
  const std::vector<std::string> before = Rows(o);
  ASSERT_TRUE(o.saveTxt(path("a.environment.txt")));

  Env back;
  back.create();
  ASSERT_TRUE(back.loadTxt(path("a.environment.txt")));
  EXPECT_EQ(Rows(back), before);
  ASSERT_TRUE(back.saveTxt(path("b.environment.txt")));
  // Saving what was loaded must give identical bytes, so reading and writing a value must not
  // shift its digits.
  EXPECT_EQ(read("b.environment.txt"), read("a.environment.txt"));

  // The same text as UTF-8 and as ANSI loads the same.
  const std::string utf8 = text16("a.environment.txt");
  // The text holds ASCII characters alone, so its UTF-8 bytes without the mark are also its ANSI
  // bytes. The three-byte mark is the sole difference between the two copies.
  for (const std::string& bytes : {"\xEF\xBB\xBF" + utf8, utf8}) {
    write("c.environment.txt", bytes);
    Env other;
    other.create();
    ASSERT_TRUE(other.loadTxt(path("c.environment.txt")));
    EXPECT_EQ(Rows(other), before) << (bytes[0] == '\xEF' ? "UTF-8" : "ANSI");
  }
}

TEST_F(EnvironmentFile, LoadRules) {
  // A row that is found but holds nothing usable becomes 0 and does not keep its 0.75: this
  // happens to the value without quotes and to 1e39, which is beyond the largest float. A row that
  // is not reached keeps its old value. After a section without a block, reading goes on, so
  // UseOcean on the next line still counts.
  struct Case {
    const char* name;
    const char* text;
    bool        fog, ocean;         // the switches after loading
    const char* exposure;           // the Hdr Exposure row, "" for unchanged
    const char* fraction;           // the Sky Fraction row, "" for unchanged
  } cases[] = {
      {"one switch only", "UseFog = 1\r\n", true, false, "", ""},
      {"keys in any case", "usefog = 1\r\nUSEOCEAN = 1\r\nhdr\r\n{\r\n   EXPOSURE = \"1.5\"\r\n}\r\n", true, true, "1.5", ""},
      {"a key written with its spaces is not one",
       "Hdr\r\n{\r\n   Max Darkening = \"0.5\"\r\n   Exposure = \"1.5\"\r\n}\r\n", false, false, "1.5", ""},
      {"a value without quotes is empty text", "Hdr\r\n{\r\n   Exposure = 1.5\r\n}\r\n", false, false, "0", ""},
      {"an unknown section is skipped whole",
       "Foo\r\n{\r\n   UseFog = 1\r\n   Hdr\r\n   {\r\n      Exposure = \"1.5\"\r\n   }\r\n}\r\nUseOcean = 1\r\n", false, true,
       "", ""},
      {"a section whose block is missing", "Hdr\r\n}\r\nUseOcean = 1\r\n", false, true, "", ""},
      {"words between a section and its brace", "Hdr for the night\r\n{\r\n   Exposure = \"1.5\"\r\n}\r\n", false,
       false, "1.5", ""},
      {"sky groups", "Sky\r\n{\r\n   General\r\n   {\r\n      fraction = \"0.25\"\r\n   }\r\n}\r\nUseFog = 1\r\n", true,
       false, "", "0.25"},
      {"a sky group met at the sky's end", "Sky\r\n{\r\n   General\r\n}\r\nUseFog = 1\r\n", true, false, "", ""},
      {"a row outside its section is not read", "Exposure = \"1.5\"\r\nFraction = \"0.25\"\r\n", false, false, "", ""},
      {"unbalanced braces", "Hdr\r\n{\r\n   Exposure = \"1.5\"\r\n   {\r\n", false, false, "1.5", ""},
      {"an open quote", "Hdr\r\n{\r\n   Exposure = \"1.5\r\n}\r\nUseFog = 1\r\n", true, false, "1.5", ""},
      {"an infinite number is unparsable", "Hdr\r\n{\r\n   Exposure = \"1e39\"\r\n}\r\n", false, false, "0", ""},
  };
  for (const Case& c : cases) {
    Env o;
    o.create();
    // The starting values 0.75 and 0.5 occur in none of the files, so a kept value cannot be
    // mistaken for a loaded one.
    Row(o.hdr.props, "Exposure").set(Str(u"0.75"), true);
    Row(o.sky.props, "Fraction").set(Str(u"0.5"), true);
    write("rule.environment.txt", c.text);
    // Malformed text still counts as loaded: unbalanced braces and an open quote give true as
    // well, and what was read before them stays.
    ASSERT_TRUE(o.loadTxt(path("rule.environment.txt"))) << c.name;
    EXPECT_EQ(o.use[Env::FOG](), c.fog) << c.name;
    EXPECT_EQ(o.use[Env::OCEAN](), c.ocean) << c.name;
    // Fog and Ocean are the last two panels, so this loop covers the six switches that start on.
    for (Int i = 0; i < Env::FOG; i++) EXPECT_TRUE(o.use[i]()) << c.name << ": the other switches keep their values";
    // An empty expectation is recognised by its first character, the terminating zero, and stands
    // for the starting value.
    EXPECT_FLOAT_EQ(Row(o.hdr.props, "Exposure").asFlt(), *c.exposure ? Flt(TextFlt(c.exposure)) : 0.75f) << c.name;
    EXPECT_FLOAT_EQ(Row(o.sky.props, "Fraction").asFlt(), *c.fraction ? Flt(TextFlt(c.fraction)) : 0.5f) << c.name;
    // Then everything applies.
    EXPECT_FLOAT_EQ(D.hdrExposure(), Row(o.hdr.props, "Exposure").asFlt()) << c.name;
    // No fromGui() is called here, so these engine values show that loadTxt applies the window
    // itself.
    EXPECT_FLOAT_EQ(MV::Sky.frac(), Row(o.sky.props, "Fraction").asFlt()) << c.name;
    EXPECT_EQ(MV::Fog.draw, c.fog) << c.name;
  }
}

TEST_F(EnvironmentFile, LoadedValuesClampAndTheSunModeRunsItsCallback) {
  Env o;
  o.create();
  // Blurs 9 comes down to 4, ScaleBump 2 goes up to 5 and Speed -1 goes up to 1. The sections
  // stand in another order than saveTxt writes them, which loading must accept.
  write("e.environment.txt",
        "UseSun = 1\r\nSunMode = 0\r\nBloom\r\n{\r\n   Blurs = \"9\"\r\n}\r\nOcean\r\n{\r\n   ScaleBump = \"2\"\r\n}\r\n"
        "Hdr\r\n{\r\n   Speed = \"-1\"\r\n}\r\nSun\r\n{\r\n   RaysMode = \"7\"\r\n}\r\n");
  ASSERT_TRUE(o.loadTxt(path("e.environment.txt")));
  EXPECT_EQ(D.bloomBlurs(), 4);
  EXPECT_FLOAT_EQ(Water.scale_bump, 5);
  EXPECT_FLOAT_EQ(D.hdrSpeed(), 1);
  EXPECT_EQ(o.sunMode(), 0);
  EXPECT_FALSE(MV::Sun.draw);
  // The second file names the mode alone; UseSun stays on from the first load, and the sun needs
  // both to be drawn.
  write("e.environment.txt", "SunMode = 2\r\n");
  ASSERT_TRUE(o.loadTxt(path("e.environment.txt")));
  EXPECT_TRUE(MV::Sun.draw);
  // Loading has already applied the mode directly. Clearing the flag by hand leaves the tab's
  // queued callback as the one thing that can set it again.
  MV::Sun.draw = false;
  Gui.runFuncCalls(); // the tab's own call
  EXPECT_TRUE(MV::Sun.draw);
}

TEST_F(EnvironmentFile, MissingImagesLeaveTheImagesEmpty) {
  writeImage("n.gfx");
  Env o;
  o.create();
  // Skybox mode is chosen although its single image is missing, which forces the fall-back. Normal
  // follows the missing Diffuse in the same section, so it also shows that a failed image does not
  // stop the next row.
  write("i.environment.txt", "UseOcean = 1\r\nSkyMode = 1\r\n"
                             "Sky\r\n{\r\n   Skybox\r\n   {\r\n      Skybox1 = \"gone.gfx\"\r\n   }\r\n"
                             "   Atmospheric\r\n   {\r\n      Stars = \"gone.gfx\"\r\n   }\r\n}\r\n"
                             "Ocean\r\n{\r\n   Diffuse = \"gone.gfx\"\r\n   Normal = \"n.gfx\"\r\n}\r\n"
                             "Sun\r\n{\r\n   Image = \"gone.gfx\"\r\n}\r\n");
  // A missing image is no failure of the file: the load still gives true.
  ASSERT_TRUE(o.loadTxt(path("i.environment.txt")));
  EXPECT_EQ(o.sky.skybox_image[0](), nullptr);
  EXPECT_EQ(MV::Sky.skybox(0)(), nullptr) << "no skybox image: the atmospheric sky";
  EXPECT_EQ(MV::Sky.atmosphericStars()(), nullptr);
  EXPECT_EQ(Water.diffuse()(), nullptr);
  EXPECT_NE(Water.normal()(), nullptr);
  EXPECT_EQ(MV::Sun.image(), nullptr);
}

TEST_F(EnvironmentFile, FailuresChangeNothing) {
  Env o;
  o.create();
  Row(o.hdr.props, "Exposure").set(Str(u"0.75"), true);
  EXPECT_FALSE(o.loadTxt(path("none.environment.txt")));
  EXPECT_FLOAT_EQ(Row(o.hdr.props, "Exposure").asFlt(), 0.75f);

  // Saving does not create missing folders.
  EXPECT_FALSE(o.saveTxt(path("no folder/a.environment.txt")));
  // The file is written beside the old one and moved over it: when that
  // cannot be done the old file stays whole.
  write("old.environment.txt", "old");
  // A folder with the temporary name keeps the new file from being opened there, so the save stops
  // before the old file is touched. Once the folder is removed, the same save succeeds, which ties
  // the failure to it.
  std::filesystem::create_directory(fsPath("old.environment.txt@new"));
  EXPECT_FALSE(o.saveTxt(path("old.environment.txt")));
  EXPECT_EQ(read("old.environment.txt"), "old");
  std::filesystem::remove(fsPath("old.environment.txt@new"));
  EXPECT_TRUE(o.saveTxt(path("old.environment.txt")));
  EXPECT_NE(read("old.environment.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(fsPath("old.environment.txt@new")));
  // A folder in the file's place: the whole text is written, the move
  // fails, and nothing is left beside the folder.
  std::filesystem::create_directories(fsPath("taken.environment.txt/x"));
  // Here the temporary file can be written and the last step fails, so saveTxt has to remove it
  // again. The inner folder x shows that the contents of the folder in the way survive.
  EXPECT_FALSE(o.saveTxt(path("taken.environment.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(fsPath("taken.environment.txt/x")));
  EXPECT_FALSE(std::filesystem::exists(fsPath("taken.environment.txt@new")));
}
} // namespace environment_file_test
