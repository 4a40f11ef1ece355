// The start screen's folder check: an empty or relative folder is refused
// and the dialog shows again; an accepted folder gets the six standard
// folders, the path file (UTF-16 with its mark), the enumeration header,
// and the continuation state with its fade.
#include <gtest/gtest.h>

#include "edit/shell/lang_select.h"
#include "file/data_path.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "gui/window_io.h"
#include "shell_frame.h"

using namespace MV;

namespace start_screen_test {
int Done = 0;

class StartScreenFrame : public MVTest::ShellFrame {
 protected:
  MVTest::TempDir chosen;
  void TearDown() override {
    if (StateActive == &Edit::StartScreen) ShutState();
    Edit::StartScreenPathFile.del();
    Edit::StartScreenNext = nullptr;
    Edit::StartScreenDone = nullptr;
    StateNext = &StateMain;
    MVTest::ShellFrame::TearDown();
  }
};

TEST_F(StartScreenFrame, RefusesEmptyAndRelativeFoldersAndPreparesAnAcceptedOne) {
  static State next(nullptr, nullptr);
  Edit::StartScreenNext = &next;
  Edit::StartScreenDone = [] { Done++; };
  Edit::StartScreenPathFile = path("Path.txt");
  Done = 0;
  Edit::StartScreen.set();
  ASSERT_TRUE(UpdateState());
  ASSERT_NE(Edit::StartScreenDialog, nullptr);
  for (const char16_t* bad : {u"", u"relative/Data"}) {
    Edit::StartScreenDialog->hide();
    Edit::StartScreenFolder(bad);
    EXPECT_FALSE(Edit::StartScreenDialog->hidden()) << "shown again";
    EXPECT_EQ(Done, 0);
    EXPECT_NE(StateNext, &next);
  }
  const Str folder = Str(chosen.path().c_str());
  Edit::StartScreenFolder(folder);
  EXPECT_EQ(Done, 1);
  EXPECT_EQ(StateNext, &next);
  for (const char* sub : {"Anim", "Enum", "Mtrl", "Obj", "Particle", "World"})
    EXPECT_TRUE(FExistStd(Str((chosen.path() + "/" + sub).c_str()))) << sub;
  EXPECT_TRUE(FExistStd(Str((chosen.path() + "/Enum/_enums.h").c_str())));
  const std::string file = read("Path.txt");
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");
  FileText t;
  ASSERT_TRUE(t.read(path("Path.txt")));
  EXPECT_EQ(MVTest::Utf8(t.fullLine()), chosen.path());
}
} // namespace start_screen_test
