// Path verification: which files are elements, the reasons a reference is
// bad and their order, one line per reference and file, the report after a
// run, a clean tree, cancelling, the UTF-16 export and the header line that
// leads the browser to its file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "base/cache.h"
#include "base/path.h"
#include "browser_frame.h"
#include "edit/browser/element_kinds.h"
#include "file/file_text.h"
#include "graphics/image.h"
#include "gui/msg_box.h"
#include "platform/clock.h"
#include "testing/wait_until.h"
#include "verify_data.h"

using namespace MV;

namespace browser_verify_paths_test {
TEST(ElementKinds, ByExtensionAndAreaPlace) {
  struct Case {
    const char*       path;
    Edit::ELEMENT_KIND kind;
  };
  const Case cases[] = {
      {"/d/a.mesh", Edit::ELEMENT_MESH},           {"/d/a.MSHG", Edit::ELEMENT_MESH},
      {"/d/a.mtrl", Edit::ELEMENT_MATERIAL},       {"/d/a.Obj", Edit::ELEMENT_OBJECT},
      {"/d/a.particle", Edit::ELEMENT_PARTICLES},  {"/d/a.clothmesh", Edit::ELEMENT_CLOTH_MESH},
      {"/d/a.destruct", Edit::ELEMENT_DESTRUCT},   {"/d/a.water", Edit::ELEMENT_WATER},
      {"/d/a.txds", Edit::ELEMENT_TEXT_STYLE},     {"/d/a.gstl", Edit::ELEMENT_GUI_STYLE},
      {"/d/a.gobj", Edit::ELEMENT_GUI_OBJECTS},    {"/d/w/Game/Area/0_0", Edit::ELEMENT_AREA},
      {"/d/w/game/AREA/3_-2", Edit::ELEMENT_AREA}, {"/d/w/Sub/Area/0_0", Edit::ELEMENT_NONE},
      {"/d/w/Game/Areas/0_0", Edit::ELEMENT_NONE}, {"/d/w/Game/Area/0_0.txt", Edit::ELEMENT_NONE},
      {"/d/a.gfx", Edit::ELEMENT_NONE},            {"/d/mesh", Edit::ELEMENT_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(Edit::ElementKind(Str(c.path)), c.kind) << c.path;
}

class VerifyPaths : public MVTest::BrowserFrame {
 protected:
  Edit::DataBrowser::VerifyPaths& V() { return B().verifyPaths; }

  // The report as lines per header (the files are listed in the finder's order).
  std::map<std::string, std::vector<std::string>> groups() {
    std::map<std::string, std::vector<std::string>> out;
    std::string                                     header;
    for (Int i = 0; i < V().report.elms(); i++) {
      const std::string t = Utf8(V().report[i].text);
      if (t.rfind("   ", 0) == 0) out[header].push_back(t);
      else header = t;
    }
    return out;
  }
  bool told(const char* text) {
    for (auto& [title, t] : messages())
      if (title == "Message" && t == text) return true;
    return false;
  }
};

TEST_F(VerifyPaths, ReportsEachBadReferenceOncePerFileWithItsReasonsInOrder) {
  ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  MsgBoxesDel();
  B().setPath(dataStr("Verify"));
  V().start(dataStr("Verify"));
  EXPECT_FALSE(V().hidden());
  EXPECT_EQ(Utf8(V().title), "Verify Paths - " + data.path() + "/Verify");
  frame();
  EXPECT_FALSE(V().running);
  const std::map<std::string, std::vector<std::string>> expected = {
      // References are the names the files store, relative to their own folder.
      {"\"Verify\\bad.mtrl\" uses:",
       {"   \"../outside.gfx\" - Path starts with '.', Doesn't exist",
        "   \"/abs/missing.gfx\" - Full path, Doesn't exist", "   \"Tex/nothere.gfx\" - Doesn't exist"}},
      {"\"Verify\\two.mesh\" uses:", {"   \"missing.mtrl\" - Doesn't exist"}},
      {"\"Verify\\Game\\Area\\0_0\" uses:", {"   \"../up.mtrl\" - Path starts with '.', Doesn't exist"}},
  };
  EXPECT_EQ(groups(), expected);
  // Each header carries the file's full path; each reason line its reference.
  for (Int i = 0; i < V().report.elms(); i++)
    if (Utf8(V().report[i].text) == "\"Verify\\two.mesh\" uses:") {
      EXPECT_TRUE(EqualPath(V().report[i].path, dataStr("Verify/two.mesh"))) << Utf8(V().report[i].path);
      EXPECT_EQ(Utf8(V().report[i + 1].path), "missing.mtrl");
    }
  EXPECT_EQ(V().list.elms(), V().report.elms());
  EXPECT_FALSE(told("All Paths are OK!"));
  V().hide();
  EXPECT_EQ(V().report.elms(), 0);
}

TEST_F(VerifyPaths, ReferenceReasonsTable) {
  ASSERT_TRUE(MVEditData::WriteCleanTree(data.path()));
  struct Case {
    const char* ref;
    const char* line; // "" none
  };
  const Case cases[] = {
      {"Clean/good.mtrl", ""},
      {"", ""},
      {"Clean/../Clean/good.mtrl", "   \"Clean/../Clean/good.mtrl\" - Path starts with '.'"},
      {"./Clean/good.mtrl", "   \"./Clean/good.mtrl\" - Path starts with '.'"},
      {"C:/x/y.mtrl", "   \"C:/x/y.mtrl\" - Full path, Doesn't exist"},
      {"/nowhere/y.mtrl", "   \"/nowhere/y.mtrl\" - Full path, Doesn't exist"},
      {"Clean/none.mtrl", "   \"Clean/none.mtrl\" - Doesn't exist"},
      {"../../x.mtrl", "   \"../../x.mtrl\" - Path starts with '.', Doesn't exist"},
  };
  for (const Case& c : cases) {
    Edit::DataBrowser::VerifyPaths::FileCheck check;
    check.check(Str(c.ref));
    check.check(Str(c.ref)); // the same again adds nothing
    if (!*c.line) {
      EXPECT_EQ(check.invalid.elms(), 0) << c.ref;
      continue;
    }
    ASSERT_EQ(check.invalid.elms(), 1) << c.ref;
    EXPECT_EQ(Utf8(check.invalid[0].text), c.line);
  }
  // An existing full path is only "Full path"; the same path in another case is one reference.
  Edit::DataBrowser::VerifyPaths::FileCheck check;
  check.check(dataStr("Clean/good.mtrl"));
  check.check(dataStr("CLEAN/GOOD.MTRL"));
  ASSERT_EQ(check.invalid.elms(), 1);
  EXPECT_EQ(Utf8(check.invalid[0].text), "   \"" + data.path() + "/Clean/good.mtrl\" - Full path");
}

TEST_F(VerifyPaths, CleanTreeAndEmptyFolderAreOk) {
  ASSERT_TRUE(MVEditData::WriteCleanTree(data.path()));
  for (const char* folder : {"Clean", "Sub"}) {
    MsgBoxesDel();
    V().start(dataStr(folder));
    frame();
    EXPECT_FALSE(V().running) << folder;
    EXPECT_EQ(V().report.elms(), 0) << folder;
    EXPECT_TRUE(told("All Paths are OK!")) << folder;
  }
}

// Each texture of one folder takes `ms` of the manual clock to load (on the
// test's thread only: the thumbnail worker may use the cache too).
class SlowTextures {
 public:
  SlowTextures(const Str& folder, int ms) : _folder(folder), _ms(ms), _thread(std::this_thread::get_id()) {
    _Images.setLoadUser(Load, this);
  }
  ~SlowTextures() { _Images.setLoadUser(null, null); }

 private:
  Str             _folder;
  int             _ms;
  std::thread::id _thread;

  static Bool Load(Image& image, const Str& file, Ptr user) {
    const SlowTextures& s = *static_cast<SlowTextures*>(user);
    if (std::this_thread::get_id() == s._thread && Contains(file(), s._folder()))
      Platform::ClockAdvance(uint64_t(s._ms) * 1000000u);
    return image.load(file);
  }
};

// A pass goes on while at most 300 ms have passed on the platform clock and
// ends after the first file that finishes later (the file in hand is always
// finished).
TEST_F(VerifyPaths, APassEndsAfterTheFirstFileFinishingPast300Ms) {
  // The thumbnails of the listing are done: nothing else loads textures meanwhile.
  ASSERT_TRUE(MVTest::WaitUntil([] {
    CritSectLock lock(B().icons.lock);
    return !B().icons.working;
  }));
  struct Case {
    int ms, firstPass, passes; // of five files
  };
  const Case cases[] = {{100, 4, 2}, {120, 3, 2}, {400, 1, 5}}; // exactly 300 ms goes on
  for (const Case& c : cases) {
    const std::string folder = "Sliced" + std::to_string(c.ms);
    ASSERT_TRUE(MVEditData::WriteSlicedTree(data.path(), folder, 5));
    SlowTextures slow(Str(folder.c_str()), c.ms);
    MsgBoxesDel();
    V().start(dataStr(folder));
    ASSERT_EQ(V().files.elms(), 5);
    frame();
    EXPECT_EQ(V().next, c.firstPass) << c.ms;
    int passes = 1;
    while (V().running && passes < 10) frame(), passes++;
    EXPECT_EQ(passes, c.passes) << c.ms;
    EXPECT_FALSE(V().running) << c.ms;
    EXPECT_TRUE(told("All Paths are OK!")) << c.ms;
  }
}

TEST_F(VerifyPaths, ClosingCancelsAndAStartBeginsAgain) {
  ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  V().start(dataStr("Verify"));
  const Int files = V().files.elms();
  EXPECT_EQ(files, 5) << "two meshes, two materials and the world's area file";
  V().hide();
  EXPECT_FALSE(V().running);
  EXPECT_EQ(V().next, 0);
  EXPECT_EQ(V().files.elms(), 0);
  EXPECT_TRUE(V().hidden());
  frame();
  V().start(dataStr("Verify"));
  EXPECT_EQ(V().next, 0);
  EXPECT_EQ(V().files.elms(), files);
  frame();
  EXPECT_EQ(V().next, files);
  EXPECT_EQ(groups().size(), 3u);
}

TEST_F(VerifyPaths, ExportWritesUtf16AndReportsAFailure) {
  ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  V().start(dataStr("Verify"));
  frame();
  ASSERT_GT(V().report.elms(), 0);
  const Str out = exeName("report.txt");
  V().exportTo(out);
  // The byte-order mark, then each line in UTF-16 (little-endian) ended by CR LF.
  std::u16string expected = u"\xFEFF";
  for (Int i = 0; i < V().report.elms(); i++) expected += std::u16string(V().report[i].text()) + u"\r\n";
  std::ifstream in(Utf8(out), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string got(bytes.size() / 2, 0);
  for (size_t i = 0; i < got.size(); i++) got[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
  EXPECT_TRUE(got == expected);
  EXPECT_FALSE(FExistStd(exeName("report.txt@new")));

  MsgBoxesDel();
  const Str bad = exeName("no/such/folder/report.txt");
  V().exportTo(bad);
  bool error = false;
  for (auto& [title, text] : messages())
    error |= title == "Error" && text == "Can't write to \"" + Utf8(bad) + "\"";
  EXPECT_TRUE(error);
}

TEST_F(VerifyPaths, HeaderLineLeadsTheBrowserToItsFile) {
  MsgBoxesDel(); // a message box left by another test would take the click
  ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  V().start(dataStr("Verify"));
  frame();
  for (Int i = 0; i < V().list.elms(); i++) {
    const std::string line = Utf8(V().list(i)->text);
    if (line != "\"Verify\\two.mesh\" uses:" && line != "   \"missing.mtrl\" - Doesn't exist") continue;
    B().setPath(dataStr());
    V().list.cur = i;
    mouseTo(V().list.screenPos() + Vec2(0.05f, -(Flt(i) + 0.5f) * V().list.elmHeight()));
    button(0, true);
    frame();
    button(0, false);
    frame();
    // A relative reference leads nowhere; the header to the file.
    if (line[0] == '"') {
      EXPECT_TRUE(EqualPath(B().localPath, dataStr("Verify"))) << Utf8(B().localPath);
      EXPECT_EQ(Cur(), "two.mesh");
    } else {
      EXPECT_TRUE(EqualPath(B().localPath, dataStr())) << Utf8(B().localPath);
    }
  }
}
} // namespace browser_verify_paths_test
