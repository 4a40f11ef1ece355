// The single-instance hand-off. Sending: a running editor of this folder
// with a window gets the block; the same name in another folder, or a
// match without a window, is passed over. Receiving: a table of blocks
// (good, the tag in other letter case, a wrong tag, truncated, a length
// past the end, a NUL in the path) against the editor's window.
#include <gtest/gtest.h>

#include <cstring>

#include "edit/shell/editor.h"
#include "file/file.h"
#include "platform/utf.h"
#include "recording_hooks.h"
#include "testing/editor_frame.h"

using namespace MV;
namespace PW = Platform::Win32;

namespace handoff_test {
class HandOffFrame : public MVTest::EditorFrame {
 protected:
  void hooks() override { MVTest::RecordEditors(Edit::Editors); }

  // A block written with the engine's string coding: the tag, then the path.
  static std::string Block(const Str& tag, const Str& path) {
    File f;
    f.writeMem();
    f.putStr(tag());
    f.putStr(path());
    std::string s(size_t(f.size()), '\0');
    f.pos(0);
    f.get(s.data(), Int(s.size()));
    return s;
  }
};

TEST_F(HandOffFrame, TheFirstEditorOfThisFolderWithAWindowGetsTheCommandLine) {
  const std::u16string here = Platform::ToUtf16(exe.path());
  const auto windows = PW::Harness::SetProcessTable({
      {101, here + u"/Editor 64", true, false, false, true, {{u"first"}}},
      {102, u"/elsewhere/Editor", true, false, false, true, {{u"other folder"}}},
      {103, here + u"/Editor.exe", true, false, false, true, {{u"match"}}},
      {104, here + u"/Editor DX10+", true, false, false, true, {}}, // no window
  });
  PW::Log().clear();
  const UInt flags = App.flag;
  EXPECT_TRUE(Edit::HandOff(u"/data/Mtrl/a b.mtrl"));
  EXPECT_TRUE(App.flag & APP_EXIT_IMMEDIATELY);
  // Walked from the last process: 104 has no window, 103 matches.
  const std::string target = PW::Detail::Hex(uint64_t(reinterpret_cast<uintptr_t>(windows[2])));
  const auto sent = PW::Log().records("SendMessageW");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args.rfind(target + "|" + PW::Detail::Hex(0x4A) + "|", 0), 0u) << sent[0].args;
  App.flag = flags;

  PW::Harness::SetProcessTable({{102, u"/elsewhere/Editor", true, false, false, true, {{u"other folder"}}},
                                {104, here + u"/Editor DX10+", true, false, false, true, {}}});
  EXPECT_FALSE(Edit::HandOff(u"x.mtrl"));
  EXPECT_FALSE(Edit::HandOff(Str())) << "no argument: no hand-off";
  EXPECT_FALSE(App.flag & APP_EXIT_IMMEDIATELY);
  PW::Harness::ClearProcessTable();
}

TEST_F(HandOffFrame, ReceivedBlocksOpenOnlyWhenWhole) {
  const std::string good = Block(u"Editor Open File", u"/d/m.mtrl");
  std::string past = good;
  past[20] = '\x7F'; // the path's length reaches past the block
  std::string nul = Block(u"Editor Open File", Str(u"/d/m.mtrl"));
  nul[nul.size() - 5] = '\0';
  struct Case {
    const char*  name;
    std::string  block;
    bool         opens;
  } cases[] = {
      {"good", good, true},
      {"tag in other case", Block(u"EDITOR open FILE", u"/d/m.mtrl"), true},
      {"wide path", Block(u"Editor Open File", u"/d/\u0141.mtrl"), true},
      {"wrong tag", Block(u"Editor Open Files", u"/d/m.mtrl"), false},
      {"tag only", Block(u"Editor Open File", Str()).substr(0, 20), false},
      {"truncated length", good.substr(0, 22), false},
      {"truncated path", good.substr(0, good.size() - 1), false},
      {"length past the end", past, false},
      {"NUL in the path", nul, false},
      {"empty", std::string(), false},
  };
  for (const Case& c : cases) {
    MVTest::Calls().clear();
    copyData(c.block.data(), int(c.block.size()));
    const bool opened = !MVTest::Calls().empty() && MVTest::Calls()[0].rfind("material.load", 0) == 0;
    EXPECT_EQ(opened, c.opens) << c.name;
  }
  // The sending side's block opens its path.
  MVTest::Calls().clear();
  const Memc<Byte> b = Edit::OpenFileBlock(u"/d/x.mtrl");
  copyData(b.data(), b.elms());
  EXPECT_EQ(MVTest::Calls(), std::vector<std::string>{"material.load /d/x.mtrl"});
}
} // namespace handoff_test
